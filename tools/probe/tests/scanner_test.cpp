// The scanner's tokens: codes by language, line counting, directives, literals and push-back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "probe/scanner.h"

namespace {

using probe::Scanner;

// Takes the directive opener alone as the white token and records the directives copied.
class RecordingHost : public probe::ScannerHost {
 public:
  void DirectiveOpener(Scanner&, const std::string&) override {}
  void PreprocessorClause(int, int) override {}
  bool CopyDirective(const std::string& text, bool) override {
    copied.push_back(text);
    // The answer true becomes the scanner's note that the directive was copied.
    return true;
  }
  std::vector<std::string> copied;
};

// One scanner over one input.
struct Scan {
  Scan(int language, const std::string& input) : lang(language), scanner(&host, &lang) {
    scanner.SetInput(input);
  }
  std::vector<int> Codes() {
    std::vector<int> codes;
    // Code 0 is the end of the input and is not recorded. The limit of 100 tokens stops a scanner
    // that does not reach the end, so the test fails instead of hanging.
    for (int code; (code = scanner.NextToken()) != 0 && codes.size() < 100;) codes.push_back(code);
    return codes;
  }
  // The scanner receives the addresses of host and lang, so both are declared before it and
  // destroyed after it.
  RecordingHost host;
  int lang;
  Scanner scanner;
};

std::vector<int> Codes(int language, const std::string& input) {
  return Scan(language, input).Codes();
}

struct Case {
  // 0 selects C, 1 C++ and 2 Java.
  int language;
  std::string input;
  std::vector<int> codes;
};

TEST(Scanner, TokenCodes) {
  // Codes are given as plain numbers, so a renumbered token constant fails here. In the cases
  // below 318 is a name, 319 white space and 324 a type word, while single characters stand for
  // themselves, such as 58 for ':'. Bytes above 0x7F are negative, and "\xff" gives -1 without
  // ending the scan.
  const Case cases[] = {
      {1, "class bool", {314, 319, 324}},
      {1, "x::y", {318}},
      {1, "x : y", {318, 319, 58, 319, 318}},
      {1, ":: ", {58, 58, 319}},
      {1, "A::~b ::x x:: 123", {318, 319, 318, 319, 318, 319, 318}},
      {0, "s.class = 1;", {318, 46, 318, 319, 61, 319, 318, 59}},
      {2, "Foo.class;", {318, 46, 318, 59}},
      {2, "Foo. class X", {318, 46, 319, 318, 319, 318}},
      {1, "a.\n class", {318, 46, 319, 319, 314}},
      {1, "0x1F 5e3 1.5", {318, 319, 318, 319, 318, 46, 318}},
      {0, "namespace union operator template", {318, 319, 318, 319, 318, 319, 318}},
      {1, "namespace union operator template", {313, 319, 315, 319, 317, 319, 333}},
      {2, "union finally synchronized package", {318, 319, 321, 319, 322, 319, 334}},
      {2, "unsigned public bool", {318, 319, 324, 319, 318}},
      {0, "unsigned public bool", {324, 319, 318, 319, 318}},
      {1, "'\\n' \"a\\\"b\"", {326, 319, 325}},
      {1, "'\\\n'", {39, 92, 319, 39}},
      {1, "''", {326}},
      {1, "a\r\nb\f", {318, 319, 318, 12}},
      {1, "\xe9", {-23}},
      {1, "\xff x", {-1, 319, 318}},
      // A NUL byte is a character of the text: only the end of the input is 0.
      {1, std::string("a\0 \0", 4), {318, 340, 319, 340}},
      {1, std::string("\"\0\" '\0'", 7), {325, 319, 326}},
      {1,
       "?\?< <% ?\?> %> <: :> ?\?-",
       {123, 319, 123, 319, 125, 319, 125, 319, 91, 319, 93, 319, 126}},
      {1, "// c\nx /* a\nb */y", {319, 318, 319, 319, 318}},
      {1, "#endif // x\n", {319, 330, 319, 319}},
      {1, "#line 5\nint", {319, 332, 324}},
      {1, "a # b\n", {318, 319, 319, 332}},
      {1, "#ifdef X\n#elif Y\n#else\n", {319, 327, 319, 329, 319, 328}},
      {1, "/* open", {319}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.language, c.input), c.codes) << c.input;
}

TEST(Scanner, LinesDepthsAndIndent) {
  struct Values {
    const char* input;
    int line, brace, paren;
    const char* indent;
  };
  // Lines start at 1, so two line feeds give 3, whether they lie in a directive or in literals. In
  // the third case three braces open, two of them in other spellings, and one closes, which leaves
  // 2. Its indent is the first run of blanks on the line, although a brace comes before it.
  const Values cases[] = {
      {"#define A \\\n  1\n", 3, 0, 0, ""},
      {"\"a\\\nb\" 'x\ny'", 3, 0, 0, " "},
      {"{ ( <% ?\?< } )", 1, 2, 0, " "},
      {"x\n    y  z", 2, 0, 0, "    "},
      {"x y\nz", 2, 0, 0, ""},
  };
  for (const Values& c : cases) {
    Scan scan(1, c.input);
    // The codes are dropped; the call serves to run the scanner to the end of the input.
    scan.Codes();
    EXPECT_EQ(scan.scanner.lineNumber, c.line) << c.input;
    EXPECT_EQ(scan.scanner.braceDepth, c.brace) << c.input;
    EXPECT_EQ(scan.scanner.parenDepth, c.paren) << c.input;
    EXPECT_EQ(scan.scanner.lineIndent, c.indent) << c.input;
  }
}

TEST(Scanner, DirectiveTextsAndCopies) {
  RecordingHost host;
  int lang = 1;
  Scanner s(&host, &lang);
  s.SetInput("#define A \\\n  1\n#include <x.h>\n#if B\n#pragma once\n");
  std::vector<std::string> texts;
  for (int code; (code = s.NextToken()) != 0;)
    if (code != probe::TK_WHITE) texts.push_back(s.TokenText());
  EXPECT_EQ(texts, (std::vector<std::string>{"define A \\\n  1\n", "include <x.h>\n", "if B\n",
                                             "pragma once\n"}));
  // Conditional directives are the parser's business, not copied.
  EXPECT_EQ(host.copied,
            (std::vector<std::string>{"define A \\\n  1\n", "include <x.h>\n", "pragma once\n"}));
}

TEST(Scanner, ReaderAddsALineFeed) {
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  fputs("x // last", f);
  rewind(f);
  std::string data;
  ASSERT_TRUE(Scanner::ReadInput(f, data));
  fclose(f);
  EXPECT_EQ(data, "x // last\n");
  // The last 319 is the comment together with the added line feed, so no further white token
  // follows.
  EXPECT_EQ(Codes(1, data), (std::vector<int>{318, 319, 319}));
}

TEST(Scanner, PushBackGrows) {
  RecordingHost host;
  int lang = 1;
  Scanner s(&host, &lang);
  s.SetInput("end");
  std::string text(200000, 'a');
  // The blank separates the long name from the input; without it "end" would be read as part of
  // the same word.
  text += ' ';
  // Pushed from the last character to the first, because the character pushed last is read first.
  for (size_t i = text.size(); i-- > 0;) s.PushBackChar(static_cast<unsigned char>(text[i]));
  EXPECT_EQ(s.NextToken(), probe::TK_IDENT);
  EXPECT_EQ(s.TokenText().size(), 200000u);
  EXPECT_EQ(s.NextToken(), probe::TK_WHITE);
  // Once the pushed-back text is used up, reading goes on in the input at the place where it
  // stood.
  EXPECT_EQ(s.NextToken(), probe::TK_IDENT);
  EXPECT_EQ(s.TokenText(), "end");
}

}  // namespace
