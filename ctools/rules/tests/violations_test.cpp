// The violation outputs against golden files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ccrules/lifetime.h"
#include "ccrules/violations.h"
#include "mrv_test/support.h"

namespace {

// Returns everything written to the stream so far. The flush and rewind are needed because a
// stream open for update must be flushed or repositioned between writing and reading. The position
// is left at the end.
std::string slurp(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

std::string golden(const char* name) {
  return mrv::test::ReadFile(std::string(MRV_TEST_SOURCE_DIR) + "/tests/golden/" + name);
}

// Gives each test three temporary streams, but only the standard output one is attached in SetUp.
// A test attaches the table or the old-format file itself, so a test that attaches neither
// exercises the fallback.
class Violations : public ::testing::Test {
 protected:
  void SetUp() override {
    table = std::tmpfile();
    old = std::tmpfile();
    out = std::tmpfile();
    ASSERT_TRUE(table && old && out);
    norms_violation_set_stdout(out);
  }
  void TearDown() override {
    // The streams are detached before they are closed, so the reporting code is not left holding a
    // closed FILE.
    norms_violation_set_table(nullptr);
    norms_violation_set_old(nullptr);
    norms_violation_set_stdout(nullptr);
    std::fclose(table);
    std::fclose(old);
    std::fclose(out);
  }
  // The fixture: a violation in a function, a whole-application violation, a rule mark, a
  // failed rule, and texts that would break a row.
  void report_fixture() {
    norms_report_violation("src/dir/file.c", "file/f", 12, "R1", "bad thing");
    // This call and the next two pass no module and no component; the line number 0, -1 or -2 sets
    // the three kinds apart.
    norms_report_violation(nullptr, nullptr, 0, "R2", "whole");
    norms_report_violation(nullptr, nullptr, -1, "R3", "");
    norms_report_violation(nullptr, nullptr, -2, "R4", "script error");
    norms_report_violation("a b/q\"x.c", "main", 3, "R\"5", "say \"hi\"\tthen\nmore");
  }
  FILE* table = nullptr;
  FILE* old = nullptr;
  FILE* out = nullptr;
};

TEST_F(Violations, TableHeaderAndRowsMatchTheGoldenFile) {
  // A fixed time, 5 March 2024 07:08:09, keeps the header equal to the golden file on every run;
  // tm_mon counts from 0, tm_year from 1900.
  std::tm when{};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 7;
  when.tm_min = 8;
  when.tm_sec = 9;
  norms_view_write_header(table, &when);
  norms_violation_set_table(table);
  report_fixture();
  EXPECT_EQ(slurp(table), golden("violations.tab"));
  EXPECT_EQ(slurp(out), "") << "nothing on the standard output while a table is open";
}

// Rows of every size are written whole, the long ones too, with their texts escaped.
TEST_F(Violations, RowsOfAnySizeAreWrittenWhole) {
  norms_violation_set_table(table);
  std::string expected;
  for (size_t size : {0, 7, 8, 9, 120, 255, 256, 600, 5000}) {
    std::string module(size, 'm'), message(size, 'x');
    // Steps of 7 taken modulo 5 reach all five characters: i = 0, 7, 14, 21, 28 picks the quote,
    // newline, letter a, tab and carriage return.
    for (size_t i = 0; i < size; i += 7) message[i] = "\"\t\n\ra"[i % 5];
    // The guard keeps the index inside the empty module text of size 0.
    if (size > 3) module[3] = '"';
    norms_report_violation(module.c_str(), "comp", -123456789, "Rule", message.c_str());
    expected += "\"" + norms_view_escape(module) + "\"\t\"comp\"\t-123456789\t\"Rule\"\t\"" +
                norms_view_escape(message) + "\"\n";
  }
  norms_violation_set_table(nullptr);
  EXPECT_EQ(slurp(table), expected);
}

TEST_F(Violations, HeaderWithoutClockHasAnEmptyDate) {
  norms_view_write_header(table, nullptr);
  EXPECT_NE(slurp(table).find("DATE string \"\"\n"), std::string::npos);
}

TEST_F(Violations, OldFormatFileMatchesTheGoldenFile) {
  norms_violation_set_old(old);
  report_fixture();
  EXPECT_EQ(slurp(old), golden("violations.old"));
  EXPECT_EQ(slurp(out), "");
}

TEST_F(Violations, StandardOutputFormWhenNoFileIsOpen) {
  report_fixture();
  EXPECT_EQ(slurp(out), golden("violations.out"));
}

// A quote is doubled, while a tab, carriage return or newline becomes one space each, so "\r\n"
// yields two spaces.
TEST(ViewEscape, QuotesTabsAndNewLines) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"plain", "plain"},
               {"a\"b", "a\"\"b"},
               {"a\tb\r\nc", "a b  c"},
               {"", ""},
               {"\"quoted\"", "\"\"quoted\"\""},
               {"\"\"", "\"\"\"\""},
               {"\n\tlead", "  lead"},
               {"trail\r", "trail "}};
  for (const Case& c : cases) EXPECT_EQ(norms_view_escape(c.in), c.out) << c.in;
}

// Each character to change, and characters a bit away from one, at every place of texts of
// every length up to past two words of eight bytes.
TEST(ViewEscape, EveryPlaceInShortAndLongTexts) {
  // The unchanged characters sit close to the changed ones in value: '#' is 0x23 beside the
  // quote's 0x22, and 0xa2 and 0x8a are the quote and newline with the top bit set.
  struct Case {
    char in;
    const char* out;
  } cases[] = {{'"', "\"\""}, {'\t', " "},  {'\r', " "},  {'\n', " "},      {'#', "#"},
               {'\b', "\b"},  {'\v', "\v"}, {'\f', "\f"}, {'\xa2', "\xa2"}, {'\x8a', "\x8a"}};
  for (const Case& c : cases) {
    for (size_t length = 1; length <= 20; ++length) {
      for (size_t at = 0; at < length; ++at) {
        std::string in(length, 'x');
        in[at] = c.in;
        // At the last place, at + 1 equals the length, for which substr yields an empty text
        // rather than throwing.
        std::string expected = in.substr(0, at) + c.out + in.substr(at + 1);
        EXPECT_EQ(norms_view_escape(in), expected) << int(c.in) << " at " << at << " of " << length;
      }
    }
  }
}

class ComponentNames : public ::testing::Test {
 protected:
  void SetUp() override { norms_model_init(); }
  // The unit is ended while the model still exists. SetUp begins none, so a test must call
  // norms_unit_begin itself.
  void TearDown() override {
    norms_unit_end();
    norms_model_free();
  }
  // Builds a function in definedIn with its own scope, which carries the file number, and a
  // symbol, which carries the name. The cast requires cls to be a function class.
  MFunction* function(MScope* definedIn, MFile* file, const char* name,
                      int cls = NC_FunctionBuiltout) {
    auto* fn = static_cast<MFunction*>(norms_new(cls));
    norms_scope_add_function(definedIn, fn);
    MScope* fs = norms_new_ScopeFunction();
    fs->fileNumber = file->fileNumber;
    fn->scopeFunction = fs;
    MSymbol* s = norms_new_SymbolFunction();
    norms_set_name(&s->name, name);
    norms_function_add_symbol(fn, s);
    return fn;
  }
};

TEST_F(ComponentNames, FileScopeAndMainCarryTheFileStem) {
  MFile* f = norms_file_for_path("src/dir/file.c");
  norms_unit_begin(f);
  EXPECT_EQ(norms_component_name(function(norms_unit_scope, f, "f")), "file/f");
  EXPECT_EQ(norms_component_name(function(norms_global_scope, f, "main")), "file/main");
  EXPECT_EQ(norms_component_name(function(norms_global_scope, f, "g")), "g");
  EXPECT_EQ(norms_component_name(function(norms_unit_scope, f, "M", NC_FunctionMacro)), "");
  EXPECT_EQ(norms_component_name(nullptr), "");
  MFile* w = norms_file_for_path("C:\\w\\x.y.c");
  // The unit begun is still that of file.c, yet the stem expected is x.y: it follows the file
  // number of the function's own scope. Backslashes separate folders too, and only the last
  // extension is dropped.
  EXPECT_EQ(norms_component_name(function(norms_unit_scope, w, "h")), "x.y/h");
}

}  // namespace
