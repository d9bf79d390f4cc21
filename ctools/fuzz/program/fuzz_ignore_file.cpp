// The ignore-file reader on any text, then its rules on a small fixed source, so that what it
// loads is also matched.
#include <cstdint>
#include <string>

#include "ccfront/ignore.h"
#include "fuzz_front_end.h"
#include "fuzz_support.h"

namespace {
constexpr char kSource[] =
    "#define W(x) x\n__declspec(dllexport) int f(void);\nint __asm { mov ax, 1 } g;\n"
    "__attribute__((unused)) static int h = W(1);\nint k(int a) { return a ? 1 : 0; }\n";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mrv::fuzz::FrontEndInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mrv::fuzz::InputFile rules(".ign");
  static mrv::fuzz::InputFile source(".c");
  static const std::string& sourcePath = source.WriteText(kSource);
  const std::string& path = rules.Write(data, size);
  mrv::fuzz::Guarded(
      [&] {
        if (ign_load(path.c_str())) mrv::fuzz::ParseFile(sourcePath, false);
      },
      [] { cc_end_file(); });
  ign_free();
  return 0;
}
