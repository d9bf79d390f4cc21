/*
 * Feeds short in-memory texts to the lexer and checks the return code, the token fields and what
 * is left unread. The local Lexer class ties a text to an open lexer, and its Rest() drains the
 * remaining input, which shows how far a scan really went. A scan that returns 0 must put back
 * what it read, so many cases compare Rest() with the original text. Most tests call one scanner
 * directly; the token, include and detach tests go through the operations table, whose order
 * decides the token numbers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vmcore/clex.h"
#include "vmcore/mem.h"

namespace {

// The position in the inner list fixes what CLex_GetToken returns: the first scanner is 3
// (symbol), then 4 string, 5 integer, 6 float, and nullptr ends the list. Integer must stay ahead
// of float, because the float scanner accepts "42" as well and would take it first.
const CLex_OpsS kOps = {
    CLex_GetSpaces,
    CLex_GetCComment,
    CLex_CheckSeparator,
    {CLex_GetCSymbol, CLex_GetDQString, CLex_GetInteger, CLex_GetFloat, nullptr}};

// The length includes the terminating zero, so the lexer receives a complete string in _mem_space
// memory and not a pointer to a literal.
char* Separators(const char* text) {
  std::size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(Mem_AllocSizeSpace(n, _mem_space));
  std::memcpy(copy, text, n);
  return copy;
}

// A lexer over a text that the fixture keeps alive.
class Lexer {
 public:
  // The input is created over text_.c_str(), so the string must already be in its final place.
  // That is why the lexer is opened in the body, after text_ has been initialised.
  explicit Lexer(std::string text, const char* separators = " =", CLex_OpsP ops = &kOps)
      : text_(std::move(text)) {
    lexer_ = CLex_Open(StringInput_Create(text_.c_str()), ops);
    lexer_->separators = Separators(separators);
  }
  ~Lexer() { CLex_Close(lexer_); }
  CLex_LexerP operator->() { return lexer_; }
  CLex_LexerP get() { return lexer_; }
  // What is left to read, through the lexer.
  std::string Rest() {
    // Reading stops at the first zero from CLex_Input. The call uses up the input, so a second one
    // would return an empty string.
    std::string rest;
    while (int c = CLex_Input(lexer_)) rest += static_cast<char>(c);
    return rest;
  }

 private:
  // Destroyed after the destructor body has closed the lexer, so the characters stay valid during
  // CLex_Close.
  std::string text_;
  CLex_LexerP lexer_;
};

TEST(Lexer, SymbolNeedsASeparatorAfterIt) {
  Lexer ok("abc=1");
  ASSERT_EQ(CLex_GetCSymbol(ok.get()), 1);
  EXPECT_STREQ(ok->text, "abc");
  EXPECT_STREQ(ok->value, "abc");
  EXPECT_EQ(ok.Rest(), "=1");

  // '#' is not among the separators " =", so the symbol is refused and "abc" goes back. The next
  // character read is therefore 'a' again, which CLex_GetChar also leaves in ivalue.
  Lexer bad("abc#1");
  EXPECT_EQ(CLex_GetCSymbol(bad.get()), 0);
  EXPECT_EQ(CLex_GetChar(bad.get()), 'a');
  EXPECT_EQ(bad->ivalue, 'a');
  EXPECT_EQ(bad.Rest(), "bc#1");
}

TEST(Lexer, QuotedStrings) {
  // A doubled quote inside the string stands for one quote in value, while text keeps the spelling
  // of the input.
  Lexer dq("\"say \"\"hi\"\"\" rest");
  ASSERT_EQ(CLex_GetDQString(dq.get()), 1);
  EXPECT_STREQ(dq->value, "say \"hi\"");
  EXPECT_STREQ(dq->text, "\"say \"\"hi\"\"\"");
  EXPECT_EQ(dq.Rest(), " rest");

  // The closing quote is the last character: the end of the input serves as a separator.
  Lexer q("'it''s'");
  ASSERT_EQ(CLex_GetQString(q.get()), 1);
  EXPECT_STREQ(q->value, "it's");

  // Three ways to be refused: no closing quote, a closing quote followed by a character that is no
  // separator, and a text that does not begin with a quote.
  for (const char* text : {"\"open", "\"a\"x", "x\"a\""}) {
    Lexer l(text);
    EXPECT_EQ(CLex_GetDQString(l.get()), 0) << text;
    EXPECT_EQ(l.Rest(), text);
  }
}

TEST(Lexer, Keywords) {
  Lexer ending("ENDING");
  // "END" matches the first three letters, but the 'I' after them is no separator, so the letters
  // are put back.
  EXPECT_EQ(CLex_CheckKeyword(ending.get(), "END"), 0);
  EXPECT_EQ(ending.Rest(), "ENDING");

  Lexer upper("END ");
  EXPECT_EQ(CLex_CheckIKeyword(upper.get(), "end"), 1);
  // text holds the word as the input spells it, not as the caller asked for it.
  EXPECT_STREQ(upper->text, "END");

  Lexer cased("END ");
  EXPECT_EQ(CLex_CheckKeyword(cased.get(), "end"), 0);

  // Operators need no separator after them; null tokens before them are skipped.
  Lexer op("  /* c */ ==x");
  EXPECT_EQ(CLex_CheckOperator(op.get(), "=="), 1);
  EXPECT_EQ(op.Rest(), "x");
  Lexer iop("AbC");
  EXPECT_EQ(CLex_CheckIOperator(iop.get(), "abc"), 1);
}

TEST(Lexer, GetTokenSlotsEndAndUnknown) {
  Lexer l("  name \"s\" 42 1.5 # ");
  EXPECT_EQ(CLex_GetToken(l.get()), 3);
  EXPECT_STREQ(l->value, "name");
  EXPECT_EQ(CLex_GetToken(l.get()), 4);
  EXPECT_STREQ(l->value, "s");
  EXPECT_EQ(CLex_GetToken(l.get()), 5);
  EXPECT_EQ(l->ivalue, 42);
  EXPECT_EQ(CLex_GetToken(l.get()), 6);
  EXPECT_DOUBLE_EQ(l->dvalue, 1.5);
  // No scanner accepts '#', so the result is 0 and the character stays unread. The caller has to
  // consume it, as the next line does, or the following call would meet it again. After that just
  // a blank remains, which is skipped, and the end gives -1.
  EXPECT_EQ(CLex_GetToken(l.get()), 0);
  EXPECT_EQ(CLex_GetChar(l.get()), '#');
  EXPECT_EQ(CLex_GetToken(l.get()), -1);
}

TEST(Lexer, Numbers) {
  // "12." is a float but no integer. "1e" and "1.5e+" fail because the exponent has no digits, and
  // "12a" because 'a' is no separator.
  struct Case {
    const char* text;
    int integer;  // CLex_GetInteger result
    int number;   // CLex_GetFloat result
    double value;
  } cases[] = {
      {"12", 1, 1, 12},    {"12.", 0, 1, 12}, {"12.5", 0, 1, 12.5}, {"-1.5e-3", 0, 1, -1.5e-3},
      {"1.e5", 0, 1, 1e5}, {"1e", 0, 0, 0},   {"1.5e+", 0, 0, 0},   {"+7", 1, 1, 7},
      {"-", 0, 0, 0},      {"12a", 0, 0, 0},  {"x", 0, 0, 0},       {"3e2", 0, 1, 300},
  };
  for (const Case& c : cases) {
    Lexer i(c.text);
    EXPECT_EQ(CLex_GetInteger(i.get()), c.integer) << c.text;
    if (!c.integer) {
      EXPECT_EQ(i.Rest(), c.text) << c.text;
    }
    // A fresh lexer is needed, since an integer that was accepted has been consumed from the first
    // one.
    Lexer f(c.text);
    EXPECT_EQ(CLex_GetFloat(f.get()), c.number) << c.text;
    if (c.number) {
      EXPECT_DOUBLE_EQ(f->dvalue, c.value) << c.text;
    } else {
      EXPECT_EQ(f.Rest(), c.text) << c.text;
    }
  }
  Lexer big("-99999999999");
  EXPECT_EQ(CLex_GetInteger(big.get()), 1);  // saturated, then cut: no overflow
}

TEST(Lexer, DatesAndCharacters) {
  Lexer date("12/31/99 x");
  ASSERT_EQ(CLex_GetDate(date.get()), 1);
  EXPECT_STREQ(date->value, "12/31/99");
  // A missing year, an empty year and the wrong divider.
  for (const char* text : {"12/31", "12/31/", "12-31-99"}) {
    Lexer l(text);
    EXPECT_EQ(CLex_GetDate(l.get()), 0) << text;
    EXPECT_EQ(l.Rest(), text);
  }
  // A backslash just makes the next character literal: '\n' in the input gives the letter n, not a
  // newline, and '\'' gives the quote.
  struct Case {
    const char* text;
    int result;
    int value;
  } chars[] = {{"'a'", 1, 'a'}, {"'\\n'", 1, 'n'}, {"'\\''", 1, '\''}, {"'a", 0, 0}, {"a'", 0, 0}};
  for (const Case& c : chars) {
    Lexer l(c.text);
    EXPECT_EQ(CLex_GetCChar(l.get()), c.result) << c.text;
    if (c.result) {
      EXPECT_EQ(l->ivalue, c.value) << c.text;
    } else {
      EXPECT_EQ(l.Rest(), c.text);
    }
  }
}

TEST(Lexer, Comments) {
  struct Case {
    const char* text;
    int result;
    const char* rest;
  } cases[] = {
      {"/** x **/y", 1, "y"},      {"/* x", -1, ""},
      {"/* \\*/ */z", 1, "z"},     {"/* \\\\*/z", 1, "z"},
      {"/ * x */", 0, "/ * x */"}, {"x", 0, "x"},
  };
  for (const Case& c : cases) {
    Lexer l(c.text);
    EXPECT_EQ(CLex_GetCComment(l.get()), c.result) << c.text;
    EXPECT_EQ(l.Rest(), c.rest) << c.text;
  }
  Lexer whole("/** x **/");
  CLex_GetCComment(whole.get());
  EXPECT_STREQ(whole->value, "/** x **/");

  Lexer ada("-- note\nnext");
  ASSERT_EQ(CLex_GetAdaComment(ada.get()), 1);
  EXPECT_STREQ(ada->text, "-- note");
  EXPECT_EQ(ada.Rest(), "\nnext");
}

TEST(Lexer, SkipNullTokensMixesCommentsAndSpaces) {
  Lexer l("/*a*/ /*b*/  \n /*c*//*d*/ x");
  CLex_SkipNullTokens(l.get());
  EXPECT_EQ(l.Rest(), "x");
  Lexer none("x");
  EXPECT_EQ(CLex_CheckEnd(none.get()), 0);
  EXPECT_EQ(none.Rest(), "x");
  EXPECT_EQ(CLex_CheckEnd(none.get()), 1);
}

TEST(Lexer, IncludedInputIsReadFirst) {
  // Once "outer" is read, the included text is used up first and reading resumes at " tail". The
  // loop then ends because the next token is not a symbol.
  Lexer l("outer tail");
  ASSERT_EQ(CLex_GetCSymbol(l.get()), 1);
  const char inner[] = " in1 in2";
  CLex_Include(l.get(), StringInput_Create(inner));
  std::vector<std::string> words;
  while (CLex_GetToken(l.get()) == 3) words.push_back(l->value);
  EXPECT_EQ(words, (std::vector<std::string>{"in1", "in2", "tail"}));
  // An include still stacked when the lexer closes is destroyed with it (checked by the sanitizer).
  CLex_Include(l.get(), StringInput_Create(inner));
  CLex_Include(l.get(), StringInput_Create(inner));
}

TEST(Lexer, DetachLeavesTheInput) {
  // Uses bare handles because the fixture would close the lexer, and with it the input. After the
  // detach the input still stands just behind the 'a', and the test has to destroy it itself.
  const char text[] = "abc";
  CIO_InputP input = StringInput_Create(text);
  CLex_LexerP l = CLex_Open(input, &kOps);
  EXPECT_EQ(CLex_GetChar(l), 'a');
  CLex_Detach(l);
  EXPECT_EQ(CIO_InputGetChar(input), 'b');
  CIO_InputDestroy(input);
}

// The list borrows the vector's storage without copying, so the vector must outlive it and must
// not be resized meanwhile.
TListS Words(std::vector<const char*>& words) {
  return TListS{static_cast<int>(words.size()), static_cast<int>(words.size()),
                reinterpret_cast<void**>(const_cast<char**>(words.data()))};
}

TEST(Lexer, CheckCommandEnd) {
  std::vector<const char*> endIf = {"END", "IF"};
  TListS words = Words(endIf);

  Lexer match("END    IF rest");
  EXPECT_EQ(CheckCommandEnd(match.get(), &words), 1);
  // The words are put back, each followed by one blank: "END " and "IF " before the unread "
  // rest". The four blanks between the words become one, and two now stand before "rest".
  EXPECT_EQ(match.Rest(), "END IF  rest");

  Lexer other("END ELSE");
  EXPECT_EQ(CheckCommandEnd(other.get(), &words), 0);
  EXPECT_EQ(other.Rest(), "END ELSE");

  // The leading comment and blank stay skipped even though no word matched.
  Lexer none("/*c*/ x");
  EXPECT_EQ(CheckCommandEnd(none.get(), &words), 0);
  EXPECT_EQ(none.Rest(), "x");
  EXPECT_EQ(CheckCommandEnd(none.get(), nullptr), 0);
}

}  // namespace
