// twinscan's token-cache reader on any text: the input is the cache file of the one source that
// an index of a fixed stamp lists, read with the shipped language definitions.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "twins/cache.h"

namespace {

struct Setup {
  std::string dir;
  twins::LanguageSet languages{0, false, 10};
  std::ostringstream out, err;
  twins::Console console{&out, &err, true};
  Setup() {
    const char* tmp = std::getenv("TMPDIR");
    dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/mrv_fuzz_twins_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    if (std::FILE* f = std::fopen((dir + "/__files__.txt").c_str(), "wb")) {
      std::fputs("N1\n0\ns=fuzz\n", f);
      std::fclose(f);
    }
    languages.Load(MRV_TWINS_LANGUAGES, console);
  }
  ~Setup() { std::filesystem::remove_all(dir); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (std::FILE* f = std::fopen((setup.dir + "/0.txt").c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  setup.out.str("");
  setup.err.str("");
  twins::LoadCaches(setup.dir, nullptr, setup.languages, twins::SequenceSettings{2, false},
                    setup.console);
  return 0;
}
