// The reader of a dialect's definition file (.def) on any text, then the built-in preprocessor on
// a small fixed source that uses what such files define.
#include <cstdint>
#include <string>

#include "fuzz_front_end.h"
#include "fuzz_support.h"

namespace {
constexpr char kSource[] =
    "#if defined(__STDC__) && #system(unix)\nint a = __LINE__;\n#endif\n"
    "#ifdef F\nint b = F(1, 2);\n#endif\nint c = A + B;\n";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mrv::fuzz::FrontEndInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mrv::fuzz::InputFile definitions(".def");
  static mrv::fuzz::InputFile source(".c");
  static const std::string& sourcePath = source.WriteText(kSource);
  const std::string& path = definitions.Write(data, size);
  mrv::fuzz::Guarded([&] { mrv::fuzz::ParseFile(sourcePath, false, "", path); },
                     [] { cc_end_file(); });
  return 0;
}
