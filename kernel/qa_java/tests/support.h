// What the library's tests share: the one-per-process start-up, and the scratch folders, parsed
// texts and history's messages of the language libraries' shared test support.
#pragma once

#include <qa_java/qa_java.h>
#include <syn_java/java.h>

#include "../../qa_c/tests/language_support.h"

namespace qa_java_test {

// The library starts once per process: every test shares it.
inline void InitLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  AuditJava_Init();
}

struct Scratch : qa_c_test::Scratch {
  Scratch() : qa_c_test::Scratch("/tmp/mrv_qa_java_XXXXXX") {}
};

using Parsed = qa_c_test::Parsed<JAVA_Parse, InitLibrary>;
using qa_c_test::Messages;

}  // namespace qa_java_test
