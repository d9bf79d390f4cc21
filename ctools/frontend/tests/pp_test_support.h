// Helpers shared by the preprocessor, ignore-file and macros-file tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ccfront/cpp.h"
#include "ccfront/session.h"
#include "ctutil/msg.h"
#include "mrv_test/support.h"

namespace pp_test {

// A fatal error of the message layer, turned into an exception so that a test can see it.
struct fatal_exit {
  int status;
};

inline void throwing_exit(int status) { throw fatal_exit{status}; }

// Resets the preprocessor and the message layer for each test; captures the error stream.
class pp_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    msg_reset_all();
    msg_set_exit_handler(throwing_exit);
    // A dialect an earlier test selected (the front-end tests select "ansi") would keep its
    // switches on.
    cc_dialect_reset_for_tests();
    cpp_builtin_reset();
    cpp_reset_sizes();
    cpp_enable_ansi(1);
    cpp_set_slash_paths(0);
    cpp_set_macro_output(nullptr);
    unsetenv("MRV_CC_INC_WARN");
    ::testing::internal::CaptureStderr();
    capturing_ = true;
  }
  void TearDown() override {
    stderr_text();
    cpp_builtin_reset();
    cpp_enable_ansi(0);
  }
  // Everything printed on the error stream so far (capture ends at the first call).
  const std::string& stderr_text() {
    if (capturing_) {
      err_ = ::testing::internal::GetCapturedStderr();
      capturing_ = false;
    }
    return err_;
  }
  // Preprocesses a text stored as a file of the given name (relative to the scratch dir).
  std::string run(const std::string& text, const std::string& name = "src.c") {
    std::string path = dir_.Write(name, text);
    std::string out;
    EXPECT_TRUE(cpp_run(path, out));
    return out;
  }
  // The preprocessed text without line markers and blank lines, lines joined by one blank.
  std::string tokens(const std::string& text, const std::string& name = "src.c") {
    std::string out = run(text, name), joined, line;
    size_t start = 0;
    while (start < out.size()) {
      size_t end = out.find('\n', start);
      if (end == std::string::npos) end = out.size();
      line = out.substr(start, end - start);
      start = end + 1;
      if (line.empty() || line[0] == '#') continue;
      size_t a = line.find_first_not_of(' ');
      if (a == std::string::npos) continue;
      if (!joined.empty()) joined += ' ';
      joined += line.substr(a);
    }
    return joined;
  }

  mrv::test::ScratchDir dir_{"pp_test"};

 private:
  bool capturing_ = false;
  std::string err_;
};

}  // namespace pp_test
