// The C front end on any text: its first byte chooses the built-in preprocessor or the outside
// one (full_prepro beside the fuzzer, whose output the front end reads back with its line
// markers); the rest is the source.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>

#include "fuzz_front_end.h"
#include "fuzz_support.h"

namespace {
std::string g_prepro;  // full_prepro beside the fuzzer; none: the outside path is not tried
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  dir = dir.substr(0, dir.find_last_of('/') + 1);
  if (!dir.empty() && access((dir + "full_prepro").c_str(), X_OK) == 0)
    g_prepro = dir + "full_prepro";
  mrv::fuzz::FrontEndInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mrv::fuzz::InputFile source(".c");
  if (size == 0) return 0;
  const bool outside = (data[0] & 1) && !g_prepro.empty();
  const std::string& path = source.Write(data + 1, size - 1);
  mrv::fuzz::Guarded([&] { mrv::fuzz::ParseFile(path, outside, g_prepro); }, [] { cc_end_file(); });
  return 0;
}
