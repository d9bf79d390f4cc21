// The link editor on any two archives: the input, after its first byte, cut in two where that
// byte says, each half a file of its own, linked into a scratch output.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "linker/link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static mrv::fuzz::InputFile first(".sta"), second("_2.sta");
  const size_t rest = size - 1;
  const size_t cut = data[0] % (rest + 1);
  const std::string& a = first.Write(data + 1, cut);
  const std::string& b = second.Write(data + 1 + cut, rest - cut);
  std::FILE* out = std::tmpfile();
  if (!out) return 0;
  mrv::fuzz::Guarded([&] { linker::LinkArchives({{a, a}, {b, b}}, "fuzz", out); }, [] {});
  std::fclose(out);
  return 0;
}
