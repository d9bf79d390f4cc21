// Helpers of the front-end tests: sources written to temporary files, one session per text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/parser.h"
#include "ccfront/session.h"
#include "ctutil/msg.h"
#include "mrv_test/support.h"

struct scanned_token {
  int code;
  std::string text;
  int line;
};

class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    msg_reset_all();
    cc_dialect_reset_for_tests();
    cc_select_dialect("ansi");
    cc_set_actions(nullptr);
    cc_front() = cc_front_settings{};
  }
  std::string write_source(const std::string& text, const std::string& suffix = ".c") {
    return scratch_.Write("source" + std::to_string(++sources_) + suffix, text);
  }

  // Tokens of a text read directly (no preprocessor program).
  std::vector<scanned_token> scan(const std::string& text) {
    std::string path = write_source(text);
    cc_begin_file();
    EXPECT_EQ(cpp_start(path.c_str(), 0), 1);
    std::vector<scanned_token> out;
    for (int code; (code = lex_scan()) != -1;) out.push_back({code, lex_text(), lex_value()->line});
    cc_end_file();
    return out;
  }

  // Parses a text read directly; yields cc_parse's result and the syntax-error count.
  std::pair<int, int> parse_text(const std::string& text) {
    std::string path = write_source(text);
    return parse_file(path, false);
  }

  std::pair<int, int> parse_file(const std::string& path, bool outside) {
    cc_begin_file();
    int result = -1;
    if (cpp_start(path.c_str(), outside ? 1 : 0)) {
      result = cc_parse();
      while (!lex_at_end()) lex_scan();
    }
    int errors = cc_parse_syntax_errors();
    cc_end_file();
    return {result, errors};
  }

  mrv::test::ScratchDir scratch_{"ccfront"};
  int sources_ = 0;
};
