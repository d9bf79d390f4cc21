// #if expressions of the built-in preprocessor.
#include <string>

#include "pp_test_support.h"

using pp_test::pp_fixture;

namespace {

// One condition with its expected truth value and the exact number of warnings and errors it
// gives.
struct expr_case {
  const char* expr;
  bool value;
  int warnings;
  int errors;
  const char* message;  // expected on the error stream, or null
};

class CppExpr : public pp_fixture, public ::testing::WithParamInterface<expr_case> {};

// The condition is placed in an #if with an #else, so its truth shows as yes or no in the output.
// Exact counts also catch messages a row does not expect.
TEST_P(CppExpr, EvaluatesAndReports) {
  const expr_case& c = GetParam();
  // These names are there for each row: TWO is a plain macro, max takes two parameters and has its
  // body encoded with their names, and system(unix) is an assertion.
  cpp_def_define("TWO", "2", -1);
  cpp_def_define("max", cpp_encode_body("((a)>(b)?(a):(b))", {"a", "b"}).c_str(), 2);
  cpp_def_assert("system(unix)");
  std::string out = tokens(std::string("#if ") + c.expr + "\nyes\n#else\nno\n#endif\n");
  EXPECT_EQ(out, c.value ? "yes" : "no") << c.expr;
  EXPECT_EQ(msg_warning_count(), c.warnings) << c.expr;
  EXPECT_EQ(msg_error_count(), c.errors) << c.expr;
  if (c.message) {
    EXPECT_NE(stderr_text().find(c.message), std::string::npos) << stderr_text();
  }
}

// Some rows rest on precedence: 7 & 3 ^ 1 | 8 is 3, then 2, then 10, so true. In 'ab' the first
// character is the high byte, 0x61 * 256 + 0x62. A row with an error mostly expects true, so the
// #if branch is kept, whereas division by zero and unsupported sizeof forms only warn and give
// false. In the overflow rows the lowest value divided by -1 stays negative, and a shift by 70
// gives 0.
const expr_case kCases[] = {
    // arithmetic and precedence
    {"1 + 2 * 3 == 7", true, 0, 0, nullptr},
    {"(1 + 2) * 3 == 9", true, 0, 0, nullptr},
    {"-1 < 0 && ~0 == -1 && !0", true, 0, 0, nullptr},
    {"1 << 4 == 16 && 256 >> 4 == 16", true, 0, 0, nullptr},
    {"7 & 3 ^ 1 | 8", true, 0, 0, nullptr},
    {"0x10 == 16 && 010 == 8 && 10UL == 10 && 0xffL == 255", true, 0, 0, nullptr},
    {"'a' == 97 && '\\n' == 10 && '\\x41' == 65 && '\\101' == 65", true, 0, 0, nullptr},
    {"'ab' == 0x6162", true, 0, 0, nullptr},
    {"1 ? 0 : 1", false, 0, 0, nullptr},
    {"0 ? 1 : 2 ? 3 : 0", true, 0, 0, nullptr},
    // division by zero: warned and 0, silent where not evaluated
    {"1/0", false, 1, 0, "divide by zero in #if, zero result assumed"},
    {"5 % 0", false, 1, 0, "mod by zero in #if, zero result assumed"},
    {"0 && 1/0", false, 0, 0, nullptr},
    {"1 || 1%0", true, 0, 0, nullptr},
    {"1 ? 2 : 1/0", true, 0, 0, nullptr},
    // macros and names
    {"FOO", false, 0, 0, nullptr},
    {"TWO + 1 == 3", true, 0, 0, nullptr},
    {"max(2, 3) == 3", true, 0, 0, nullptr},
    {"defined(TWO) && defined TWO && !defined(FOO)", true, 0, 0, nullptr},
    {"defined(", true, 0, 1, "bad #if ... defined() syntax"},
    // sizeof and _argt$
    {"sizeof(unsigned long) == 4 && sizeof(char *) == 4 && sizeof(short int) == 2", true, 0, 0,
     nullptr},
    {"sizeof(double) == 8 && sizeof(char) == 1 && sizeof(int (*)) == 0", false, 0, 0, nullptr},
    {"sizeof(struct s)", false, 1, 0, "not supported #if ... sizeof() syntax"},
    {"_argt$(unsigned char) == 1 && _argt$(long) == 8 && _argt$(int *) == 12", true, 0, 0, nullptr},
    {"_argt$(struct s)", false, 1, 0, "not supported #if ... argt$() syntax"},
    // assertions
    {"#system(unix)", true, 0, 0, nullptr},
    {"#system( unix )", true, 0, 0, nullptr},
    {"#system(vms)", false, 0, 0, nullptr},
    {"# 0", true, 0, 0, nullptr},
    // errors: the condition counts as true
    {"=", true, 0, 1, "= not allowed in #if"},
    {"1 2", true, 0, 1, "misplaced constant in #if"},
    {"(1", true, 0, 1, "unbalanced paren's"},
    {"1)", true, 0, 1, "unbalanced paren's"},
    {"* 1", true, 0, 1, "operator * in incorrect context"},
    // (the message layer prints a message only up to its second colon)
    {"1 ? 2", true, 0, 1, "misplaced '?' or '"},
    {"\"s\"", true, 0, 1, "can't use a string in an #if"},
    {"@", true, 0, 1, "illegal character '@' in #if"},
    {"1 \\ 2", true, 0, 1, "Unexpected \\ in #if"},
    // an operator without a rule is false
    {"1 , 2", false, 0, 1, "syntax error"},
    // overflow stays defined
    {"(-9223372036854775807 - 1) / -1 < 0", true, 0, 0, nullptr},
    {"1 << 70 == 0", true, 0, 0, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, CppExpr, ::testing::ValuesIn(kCases));

class CppExprLimits : public pp_fixture {};

// 200 open parentheses exceed the expression stack. This must end in one reported error, after
// which the condition counts as true and yes is kept.
TEST_F(CppExprLimits, DeepNestingIsAnErrorNotACrash) {
  std::string deep(200, '(');
  deep += "1" + std::string(200, ')');
  EXPECT_EQ(tokens("#if " + deep + "\nyes\n#endif\n"), "yes");
  EXPECT_EQ(msg_error_count(), 1);
  EXPECT_NE(stderr_text().find("expression stack overflow"), std::string::npos);
}

// An empty condition is reported and, like other faulty ones, counts as true.
TEST_F(CppExprLimits, EmptyConditionReportsMissingArgument) {
  EXPECT_EQ(tokens("#if\nyes\n#endif\n"), "yes");
  EXPECT_NE(stderr_text().find("#if, #ifdef, or #ifndef without an argument"), std::string::npos);
}

// The table above has 4 bytes for a char pointer; -S*8 raises that to 8, while the list in the
// first option makes int 2 bytes.
TEST_F(CppExprLimits, SizeOptionChangesSizeof) {
  cpp_options({"-S1,2,2,4,4,8", "-S*8"});
  EXPECT_EQ(tokens("#if sizeof(int) == 2 && sizeof(char *) == 8\nyes\n#endif\n"), "yes");
}

}  // namespace
