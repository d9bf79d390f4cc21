// The Java lexer: token codes and texts over the edge cases of its rules, the comments it
// registers whole, and where comments are attached after a parse.
#include "java_lexer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <syn_java/java.h>
#include <treekit/parser.h>

#include "Java_tokens.h"

namespace {

namespace tok = Java_tokens;

// The token codes the parser's clients and traces know.
static_assert(tok::ENTR0 == 257 && tok::E_COMMENT == 258 && tok::KWRD0 == 259 && tok::K_do == 260 &&
              tok::K_if == 261 && tok::K_threadsafe == 307 && tok::K_synchronized == 308 &&
              tok::CHARACTER == 309 && tok::EMPTY == 310 && tok::FLOAT == 311 &&
              tok::HYPERUNARY == 312 && tok::IDENT == 313 && tok::INTEGER == 314 &&
              tok::STRING == 315 && tok::UNARY == 316 && tok::T_041 == 317 &&
              tok::T_076076 == 349 && tok::T_076076076075 == 352 && tok::T_default == 359 &&
              tok::T_interface == 360 && tok::T_176 == 366 && tok::ERROR_TOKEN == 367 &&
              tok::RarodVoidToken == 368);

// Equality is what lets EXPECT_EQ compare whole vectors of tokens, by code and by text.
struct Tok {
  int code;
  std::string text;
  bool operator==(const Tok& o) const { return code == o.code && text == o.text; }
};
// Must stay in the namespace of Tok, where gtest finds it by argument lookup; otherwise a failure
// would show raw bytes in place of code and text.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << t.code << ", \"" << t.text << "\"}";
}

// Holds copies, so it stays valid after Scan has dropped the parser's tokens and comments.
struct Scanned {
  std::vector<Tok> tokens;
  std::vector<std::string> comments;  // registered, in order
};

// Drives the lexer alone, with no parser to consume the comments, so they are still on the shared
// stack when the tokens run out. The text is passed as a C string and ends at its first NUL.
Scanned Scan(const std::string& text) {
  VTP_Init();
  JAVA_1_Init();
  CIO_InputP in = StringInput_Create(text.c_str());
  JAVA_LexBegin(in);
  Scanned out;
  // The bound turns a lexer that never reports the end into a failed comparison instead of a hang;
  // the cases need far fewer tokens.
  for (int guard = 0; guard < 1000; ++guard) {
    int index = -1;
    const int code = JAVA_Lex(&index);
    // Code 0 is the end of input and is not recorded.
    if (code == 0) break;
    out.tokens.push_back({code, Parser_GetToken(index)->text});
  }
  // Has to run before Parser_Abort, which frees the texts read here.
  for (int i = 0; i < _parser_AnnotStack.count; ++i)
    out.comments.emplace_back(
        static_cast<const char*>(static_cast<Parser_AnnotP>(_parser_AnnotStack.items[i])->data));
  Parser_Abort();  // drops the comments through their free function
  CIO_InputDestroy(in);
  return out;
}

// The name becomes part of the gtest name, so it must be unique and use only letters and digits.
struct Case {
  const char* name;
  std::string text;
  std::vector<Tok> tokens;
  // Left out, it still asserts something: that no comment was registered.
  std::vector<std::string> comments = {};
};

class LexerCases : public ::testing::TestWithParam<Case> {};

// Both checks are non-fatal, so wrong tokens do not hide wrong comments.
TEST_P(LexerCases, TokensAndComments) {
  const Case& c = GetParam();
  const Scanned s = Scan(c.text);
  EXPECT_EQ(s.tokens, c.tokens);
  EXPECT_EQ(s.comments, c.comments);
}

const int kIdent = tok::IDENT;

// Bare numbers are token codes, so renumbering the tokens breaks these rows. In "1e" the exponent
// has no digits, which leaves INTEGER "1" and the identifier "e". A quote that opens nothing valid
// is skipped alone, so "open without its end gives the identifier open. An entry such as [COMMENT]
// counts only before the first token; after "package" the bracket is an ordinary 355. A line
// comment is registered with its newline, and without one at the end of input it yields neither
// token nor comment, like an unclosed block comment.
INSTANTIATE_TEST_SUITE_P(
    Java, LexerCases,
    ::testing::Values(
        Case{"Keywords",
             "ifx if IF threadsafe synchronized do",
             {{kIdent, "ifx"},
              {261, "if"},
              {kIdent, "IF"},
              {307, "threadsafe"},
              {308, "synchronized"},
              {260, "do"}}},
        Case{"NotKeywords",
             "goto const strictfp defaults interfaces",
             {{kIdent, "goto"},
              {kIdent, "const"},
              {kIdent, "strictfp"},
              {kIdent, "defaults"},
              {kIdent, "interfaces"}}},
        Case{"WordTokens", "default interface", {{359, "default"}, {360, "interface"}}},
        Case{"LongestOperator", "a>>>=b", {{kIdent, "a"}, {352, ">>>="}, {kIdent, "b"}}},
        Case{"ShiftClosesGenerics",
             "List<List<String>>",
             {{kIdent, "List"},
              {341, "<"},
              {kIdent, "List"},
              {341, "<"},
              {kIdent, "String"},
              {349, ">>"}}},
        Case{"Dots",
             "a.b ... .. .",
             {{kIdent, "a"},
              {335, "."},
              {kIdent, "b"},
              {336, "..."},
              {335, "."},
              {335, "."},
              {335, "."}}},
        Case{"Floats",
             "1.5e-3f .5 2. 3e10 4d 1.5L",
             {{tok::FLOAT, "1.5e-3f"},
              {tok::FLOAT, ".5"},
              {tok::FLOAT, "2."},
              {tok::FLOAT, "3e10"},
              {tok::FLOAT, "4d"},
              {tok::FLOAT, "1.5L"}}},
        Case{"Integers",
             "1e 0xFFL 12UL 019 7l",
             {{tok::INTEGER, "1"},
              {kIdent, "e"},
              {tok::INTEGER, "0xFFL"},
              {tok::INTEGER, "12UL"},
              {tok::INTEGER, "019"},
              {tok::INTEGER, "7l"}}},
        Case{"Characters",
             R"('\'' 'ab' '' x)",
             {{tok::CHARACTER, R"('\'')"}, {tok::CHARACTER, "'ab'"}, {kIdent, "x"}}},
        Case{"Strings",
             "\"a\\\"b\" \"over\\\nlines\" \"open",
             {{tok::STRING, "\"a\\\"b\""}, {tok::STRING, "\"over\\\nlines\""}, {kIdent, "open"}}},
        Case{"UnmatchedSkipped", "a # b \\ c", {{kIdent, "a"}, {kIdent, "b"}, {kIdent, "c"}}},
        Case{"Utf8Names",
             "int \xc3\xa9t\xc3\xa9 = caf\xc3\xa9;",
             {{tok::K_int, "int"},
              {kIdent, "\xc3\xa9t\xc3\xa9"},
              {345, "="},
              {kIdent, "caf\xc3\xa9"},
              {340, ";"}}},
        Case{"EntryComment", "  \n[COMMENT] x", {{258, "COMMENT"}, {kIdent, "x"}}},
        Case{"EntryOther", "[FOO]", {{367, "FOO"}}},
        Case{"EntryLeftAtOnce",
             "package [COMMENT]",
             {{tok::K_package, "package"}, {355, "["}, {kIdent, "COMMENT"}, {356, "]"}}},
        Case{"Comments",
             "a /**/ b /** doc */ c /* block\n */ d // line\ne",
             {{kIdent, "a"}, {kIdent, "b"}, {kIdent, "c"}, {kIdent, "d"}, {kIdent, "e"}},
             {"/**/", "/** doc */", "/* block\n */", "// line\n"}},
        Case{"CommentOverBackslashNewline",
             "/\\\n* x *\\\n/ y",
             {{kIdent, "y"}},
             {"/\\\n* x *\\\n/"}},
        Case{"UnclosedComment", "a /* b", {{kIdent, "a"}}},
        Case{"LineCommentAtEnd", "a // b", {{kIdent, "a"}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
