// What the library's tests share: the one-per-process start-up, and the scratch folders, parsed
// texts and history's messages of the language libraries' shared test support.
#pragma once

#include <adafront/adafront.h>
#include <qa_ada/qa_ada.h>

#include "../../qa_c/tests/language_support.h"

namespace qa_ada_test {

// The library starts once per process, the short start-up first as the instrumenter's does.
inline void InitLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  AuditAda_ShortInit(0);
  AuditAda_Init();
}

struct Scratch : qa_c_test::Scratch {
  Scratch() : qa_c_test::Scratch("/tmp/mrv_qa_ada_XXXXXX") {}
};

using Parsed = qa_c_test::Parsed<ADA_Parse, InitLibrary>;
using qa_c_test::Messages;

}  // namespace qa_ada_test
