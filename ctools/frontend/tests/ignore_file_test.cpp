// Ignore and substitution file: loading and matching.
#include <string>

#include "ccfront/ignore.h"
#include "pp_test_support.h"

using pp_test::pp_fixture;

namespace {

// A character input over a string, as the lexer's would be.
class string_source : public ign_char_source {
 public:
  explicit string_source(std::string text) : text_(std::move(text)) {}
  int getc() override {
    if (!back_.empty()) {
      int c = static_cast<unsigned char>(back_.back());
      back_.pop_back();
      return c;
    }
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : 0;
  }
  void ungetc(int ch) override {
    if (ch) back_.push_back(static_cast<char>(ch));
  }
  void push_back_text(const std::string& text) override {
    for (auto it = text.rbegin(); it != text.rend(); ++it) back_.push_back(*it);
  }
  // Everything not read yet.
  std::string rest() {
    std::string r;
    for (int c; (c = getc()) != 0;) r += static_cast<char>(c);
    return r;
  }

 private:
  std::string text_;
  size_t pos_ = 0;
  std::string back_;
};

class IgnoreFile : public pp_fixture {
 protected:
  void SetUp() override {
    pp_fixture::SetUp();
    ign_free();
    ign_set_instrument_text(nullptr);
  }
  void TearDown() override {
    ign_set_source(nullptr);
    ign_set_instrument_text(nullptr);
    ign_free();
    pp_fixture::TearDown();
  }
  void load(const std::string& rules) {
    std::string path = dir_.Write("RULES.ign", rules);
    ASSERT_EQ(ign_load(path.c_str()), 1) << stderr_text();
  }
};

struct match_case {
  const char* rules;
  const char* word;   // the identifier the lexer just scanned
  const char* input;  // what follows it
  int matched;
  const char* rest;  // left in the stream
  int counting;
};

class IgnoreMatch : public IgnoreFile, public ::testing::WithParamInterface<match_case> {};

TEST_P(IgnoreMatch, DropsTheSequence) {
  const match_case& c = GetParam();
  load(c.rules);
  string_source src(c.input);
  ign_set_source(&src);
  int counting = -1, hit_end = -1;
  EXPECT_EQ(ign_match(c.word, &counting, &hit_end), c.matched) << c.rules << " / " << c.input;
  EXPECT_EQ(src.rest(), c.rest) << c.rules << " / " << c.input;
  if (c.matched) {
    EXPECT_EQ(counting, c.counting);
  }
  EXPECT_EQ(hit_end, 0);
}

const match_case kMatches[] = {
    {"__asm --> $\n", "__asm", " mov ax, bx\nint x;\n", 1, "int x;\n", 0},
    {"__asm --> $\n", "__asm", "\nint x;\n", 1, "int x;\n", 0},
    {"__declspec --> )\n", "__declspec", "(dllexport) int f(void);\n", 1, " int f(void);\n", 0},
    {"__declspec --> )\n", "__declspec", "(align(8)) struct s;\n", 1, " struct s;\n", 0},
    {"U: X --> }\n", "X", " { a { b } c } d", 1, " c } d", 0},
    {"X --> }\n", "X", " { a { b } c } d", 1, " d", 0},
    {"C: _Pragma -->\n", "_Pragma", "(\"once\") x", 1, "(\"once\") x", 1},
    {"c: u: __inline -->\n", "__inline", " int", 1, " int", 1},
    // a start word followed by words that match no child and no rule stays with them
    {"__far __ptr --> ;\n", "__far", " char *p;", 0, " char *p;", 0},
    {"__asm --> END ASM\n", "__asm", " a END X b END ASM tail", 1, " tail", 0},
    {"__asm --> END ASM\n", "__asm", " a END END ASM tail", 1, " tail", 0},
    // longer start sequences; a later line with the same start replaces the earlier one
    {"# pragma asm --> # pragma endasm\n", "#", " pragma asm\n mov\n# pragma endasm\nx", 1, "\nx",
     0},
    {"__x --> )\n__x --> ;\n", "__x", "(a); b", 1, " b", 0},
    // an empty end at a node wins over the longer sequences below it
    {"// comment\n\n__a __b --> $\n__a -->\n", "__a", " __b q\nz", 1, " __b q\nz", 0},
    {"__a __b --> $\n__a --> ;\n", "__a", " __b q\nz", 1, "z", 0},
    {"__a __b --> $\n__a -->\n", "__a", " __c q", 1, " __c q", 0},
    {"__w --> )\n", "other", "(x)", 0, "(x)", 0},
    // a start word alone on its line with a longer start sequence defined
    {"__asm --> $\nU: __asm { --> }\n", "__asm", "\nint x;", 1, "int x;", 0},
    {"__asm --> $\nU: __asm { --> }\n", "__asm", "\n{ mov { } }\nint x;", 1, " }\nint x;", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, IgnoreMatch, ::testing::ValuesIn(kMatches));

TEST_F(IgnoreFile, EndOfInputWhileSearching) {
  load("__declspec --> )\n__asm --> $\n");
  string_source a("(dllexport");
  ign_set_source(&a);
  int counting = 0, hit_end = 0;
  EXPECT_EQ(ign_match("__declspec", &counting, &hit_end), 0);
  EXPECT_EQ(hit_end, 1);
  // The end of the line is also found at the end of input.
  string_source b(" mov");
  ign_set_source(&b);
  EXPECT_EQ(ign_match("__asm", &counting, &hit_end), 1);
  EXPECT_EQ(hit_end, 0);
}

TEST_F(IgnoreFile, SyntaxErrorLeavesTheFileUnused) {
  std::string bad = dir_.Write("BAD.ign", "__good --> ;\n__x __y\n");
  EXPECT_EQ(ign_load(bad.c_str()), 0);
  EXPECT_EQ(ign_loaded(), 0);
  EXPECT_EQ(ign_file_name(), nullptr);
  EXPECT_NE(stderr_text().find("syntax error in ignore file"), std::string::npos);
  string_source src(" ;");
  ign_set_source(&src);
  EXPECT_EQ(ign_match("__good", nullptr, nullptr), 0);  // none of its lines was taken
  std::string no_start = dir_.Write("NOSTART.ign", "C: --> ;\n");
  EXPECT_EQ(ign_load(no_start.c_str()), 0);
}

TEST_F(IgnoreFile, SecondFileAddsRulesAndNamesTheLoadedFile) {
  load("__one -->\n");
  std::string second = dir_.Write("SECOND.ign", "__two -->\n");
  ASSERT_EQ(ign_load(second.c_str()), 1);
  EXPECT_STREQ(ign_file_name(), second.c_str());
  string_source src("");
  ign_set_source(&src);
  EXPECT_EQ(ign_match("__one", nullptr, nullptr), 1);
  EXPECT_EQ(ign_match("__two", nullptr, nullptr), 1);
}

TEST_F(IgnoreFile, MissingFileWarns) {
  EXPECT_EQ(ign_load((dir_ / "none.ign").c_str()), 0);
  EXPECT_EQ(msg_warning_count(), 1);
}

TEST_F(IgnoreFile, InstrumentedCopyKeepsTheDroppedText) {
  load("__declspec --> )\n");
  std::string copy;
  ign_set_instrument_text([&](const std::string& t) { copy += t; });
  string_source src(" ( dllimport ) int");
  ign_set_source(&src);
  EXPECT_EQ(ign_match("__declspec", nullptr, nullptr), 1);
  EXPECT_EQ(copy, "__declspec ( dllimport )");
  EXPECT_EQ(src.rest(), " int");
}

// The dialect files that the installation ships load without error.
TEST_F(IgnoreFile, ShippedIgnoreFilesLoad) {
  const std::string util = std::string(MRV_SOURCE_DIR) + "/install/util/";
  for (const char* name : {"MSC70.ign", "GNU.ign", "ANSI.ign", "IAR.ign"}) {
    ign_free();
    EXPECT_EQ(ign_load((util + name).c_str()), 1) << name;
  }
  EXPECT_EQ(msg_warning_count(), 0) << stderr_text();
}

}  // namespace
