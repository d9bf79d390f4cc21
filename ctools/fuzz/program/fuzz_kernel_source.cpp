// The kernel's Java and Ada parsers on any text, the whole tree destroyed after each input. One
// source builds both targets: FUZZ_ADA picks the Ada parser. A syntax error the parser raises
// ends its input.
#include <cstdint>
#include <string>

#include <vmcore/exception.h>

#ifdef FUZZ_ADA
#include <adafront/adafront.h>
#else
#include <syn_java/java.h>
#endif

namespace {

#ifndef FUZZ_ADA
int Quiet(int, CIO_PositionS*) { return 0; }
#endif

bool Ready() {
  VTP_Init();
#ifdef FUZZ_ADA
  ADA_4_Init();
  parser_buildCoord = 1;
#else
  JAVA_1_Init();
  JAVA_SetErrorHandler(Quiet);
#endif
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Ready();
  (void)ready;
  // The input's text ends at its first NUL, as a C string's does.
  const std::string text(reinterpret_cast<const char*>(data), size);
  CIO_InputP input = StringInput_Create(text.c_str());
  Exception_Frame frame;
  try {
#ifdef FUZZ_ADA
    VTP_TreeDestroy(ADA_Parse(input));
#else
    VTP_TreeDestroy(JAVA_Parse(input));
#endif
  } catch (const Exception_Unwind& unwind) {
    frame.Catch(unwind);
  }
  CIO_InputDestroy(input);
  return 0;
}
