// What the fuzz targets share: the input written to a file of the process's own (the readers
// take file names), and a fatal error that ends the input instead of the process.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ctutil/msg.h"

namespace mrv::fuzz {

// A file that holds the current input; removed with the process's last input.
class InputFile {
 public:
  explicit InputFile(const char* suffix) {
    const char* tmp = std::getenv("TMPDIR");
    path_ =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/mrv_fuzz_" + std::to_string(getpid()) + suffix;
  }
  ~InputFile() { std::remove(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& Write(const uint8_t* data, size_t size) {
    if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
      if (size) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
    return path_;
  }
  const std::string& WriteText(const std::string& text) {
    return Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }

 private:
  std::string path_;
};

struct FatalExit {
  int status;
};

[[noreturn]] inline void ThrowExit(int status) { throw FatalExit{status}; }

// Runs one input; a fatal error (a clean refusal of the input) unwinds back here, after which
// cleanUp puts the reader's state back.
template <typename Run, typename CleanUp>
void Guarded(Run&& run, CleanUp&& cleanUp) {
  msg_reset_all();
  msg_set_exit_handler(ThrowExit);
  try {
    run();
  } catch (const FatalExit&) {
    cleanUp();
  }
}

}  // namespace mrv::fuzz
