/*
 * Checks the script language through its C interface: how values print, what scripts output and
 * return, which errors stop them, and what the table functions write. Script text goes through one
 * helper, which runs it with named variables and hands back the result with the captured stdout
 * and stderr, so the cases compare plain strings. Declared functions outlive a single evaluation,
 * so the fixtures call VQL_Init before each test to start from a known set. The table tests also
 * work in a temporary folder, whose path reaches their scripts as the variable dir.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vql/vql.h"

namespace {

namespace fs = std::filesystem;

// Lets the type print into a memory stream, since its print function takes only a FILE*. The
// result is the printed form, which for a text includes quotes and escapes.
std::string Printed(VQL_ValueU value) {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  VQL_stringType->print(stream, value);
  // The buffer and its size are final only after the stream is closed, so the copy below must come
  // later. The buffer then belongs to the caller and is released with free.
  std::fclose(stream);
  std::string printed(text, size);
  std::free(text);
  return printed;
}

// The printed form is a literal the language could read back: quotes, backslashes, line breaks and
// tabs come out escaped. An undefined value prints as the bare word, which keeps it apart from the
// text "undefined", printed in quotes.
TEST(VqlStringType, PrintsLiteralsOfTheLanguage) {
  struct Case {
    const char* text;
    const char* printed;
  } cases[] = {
      {"", "\"\""},
      {"if (a) b;", "\"if (a) b;\""},
      {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
      {"l1\nl2\tx", "\"l1\\nl2\\tx\""},
      {nullptr, "undefined"},
  };
  for (const Case& c : cases) {
    // A null text goes through the same copy and must stay null, because a null string is how an
    // undefined value is represented. An empty text is a defined value.
    VQL_ValueU value{VQL_StrDup(c.text)};
    EXPECT_EQ(Printed(value), c.printed);
    EXPECT_EQ(VQL_stringType->isUndefined(value), c.text == nullptr ? 1 : 0);
    VQL_stringType->free(value);
  }
  EXPECT_EQ(VQL_stringType->undefined().string, nullptr);
}

struct Outcome {
  int result;
  std::string out;
  std::string err;
};

// Runs one script with names[i] bound to values[i]. Only the number of names is passed on, so
// values must have at least as many entries; a null value makes its variable undefined.
Outcome Evaluate(const std::string& script, std::vector<const char*> names = {},
                 std::vector<const char*> values = {}) {
  CIO_InputP input = StringInput_Create(script.c_str());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int result = VQL_Eval(input, static_cast<int>(names.size()), names.data(), values.data());
  // Braced initialisers are evaluated from left to right, and each of these calls also ends its
  // capture. Both must be ended on every run, or the next call could not start capturing again.
  Outcome outcome{result, testing::internal::GetCapturedStdout(),
                  testing::internal::GetCapturedStderr()};
  CIO_InputDestroy(input);
  return outcome;
}

class Vql : public testing::Test {
 protected:
  void SetUp() override { VQL_Init(); }
};

// Each script runs with flag set to "1" and none undefined. "10" > "9" holds only as a comparison
// of numbers, since as texts "10" sorts first, while "b" > "a" compares texts. "0", the empty text
// and undefined all count as false, so the fourth script prints nothing. Adding a text to
// undefined gives undefined.
TEST_F(Vql, ScriptsRunStatementByStatement) {
  struct Case {
    const char* script;
    const char* out;
  } cases[] = {
      {"let a = \"x\" + flag; print(a + \"y\");", "x1y\n"},
      {"if flag == \"1\" { print(\"on\"); } else { print(\"off\"); }", "on\n"},
      {"if flag { if !(flag == \"1\") { print(1); } else { print(2); } }", "2\n"},
      {"if \"0\" { print(1); } if \"\" { print(2); } if undefined { print(3); }", ""},
      {"print(\"10\" > \"9\"); print(\"b\" > \"a\"); print(\"-2\" <= \"-2.0\");", "1\n1\n1\n"},
      {"print(undefined + \"x\"); print(defined(none)); print(none == undefined);",
       "undefined\n0\n1\n"},
      // The right side is not evaluated when the left one decides.
      {"print(\"0\" && nosuchname); print(flag || nosuchname);", "0\n1\n"},
      {"# a comment\nprint(\"a#b\"); # another\n", "a#b\n"},
      {"print(\"q\\\"\\\\\");", "q\"\\\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = Evaluate(c.script, {"flag", "none"}, {"1", nullptr});
    EXPECT_EQ(outcome.result, 0) << c.script << "\n" << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << c.script;
  }
}

// A refused script runs no statement at all; a failure at run time stops where it happens.
TEST_F(Vql, ErrorsAreReportedWithTheirLine) {
  struct Case {
    const char* script;
    const char* out;
    const char* err;
  } cases[] = {
      {"print(\"a\");\nprint(\"b\")\n", "", ":3: ';' expected"},
      {"print(\"a\");\nnosuch(\"b\");", "", ":2: unknown function nosuch"},
      {"print(\"a\", \"b\");", "", "print takes 1 argument"},
      {"print(\"a);", "", "no closing"},
      {"let = 3;", "", "variable name expected"},
      {"if flag { print(1);", "", "'}' expected"},
      {"print(1) $", "", "unexpected character '$'"},
      {"print(\"a\");\nprint(b);\nprint(\"c\");", "a\n", "line 2: unknown name b"},
  };
  for (const Case& c : cases) {
    Outcome outcome = Evaluate(c.script, {"flag"}, {"1"});
    EXPECT_EQ(outcome.result, 1) << c.script;
    EXPECT_EQ(outcome.out, c.out) << c.script;
    // Only a part of the message is compared, so the wording around it may change without breaking
    // the case.
    EXPECT_NE(outcome.err.find(c.err), std::string::npos) << c.script << "\n" << outcome.err;
  }
  // Thousands of nested openings must come back as an ordinary refusal. A parser that recurses for
  // each of them needs a depth limit to keep its stack.
  std::string deep(5000, '(');
  EXPECT_EQ(Evaluate("print(" + deep + ");").result, 1);
  // Chains of operators as long as a statement may hold run; longer ones are refused whole.
  auto chain = [](const char* op, int operators) {
    // The count is of operators, not operands: "+" with 2 gives print("1" + "1" + "1");. The limit
    // is inclusive, so 1024 operators over 1025 operands still run.
    std::string text = "\"1\"";
    for (int i = 0; i < operators; ++i) text += std::string(" ") + op + " \"1\"";
    return "print(" + text + ");";
  };
  for (const char* op : {"&&", "||", "+", "=="}) {
    Outcome refused = Evaluate(chain(op, 100000));
    EXPECT_EQ(refused.result, 1) << op;
    EXPECT_NE(refused.err.find("expression too long (more than 1024 operators)"), std::string::npos)
        << op << "\n"
        << refused.err;
    EXPECT_EQ(Evaluate(chain(op, 1024)).result, 0) << op;
  }
}

// A query function declared from outside, written the way language libraries write theirs:
// evaluate the argument, free it, store the result in the result cell and return that.
VQL_ValueU Shout(VQL_ExprP* arguments) {
  // The argument arrives unevaluated. It has to be evaluated before the result cell is filled,
  // because a nested call such as Shout(Shout(x)) stores its own result in that same cell.
  VQL_ValueU argument = VQL_ExprEval(arguments[0]);
  // This test must come before the text is built, as a std::string cannot be made from a null
  // pointer.
  if (VQL_stringType->isUndefined(argument)) return VQL_stringType->undefined();
  std::string text = std::string(argument.string) + "!";
  VQL_ExprFreeValue(arguments[0], argument);
  // The result is a fresh copy, because the local text is gone once the function returns.
  vql_valueUnion.string = VQL_StrDup(text.c_str());
  return vql_valueUnion;
}

// Takes no arguments and gives a function result that is undefined, to be passed on to another
// function.
VQL_ValueU Nothing(VQL_ExprP*) { return VQL_stringType->undefined(); }

TEST_F(Vql, DeclaredFunctionsAreCalledWithTheirArguments) {
  const VQL_TypeP types[] = {VQL_stringType};
  ASSERT_EQ(VQL_DeclareFunction(Shout, "Shout", VQL_stringType, 1, types), 0);
  ASSERT_EQ(VQL_DeclareFunction(Nothing, "Nothing", VQL_stringType, 0, nullptr), 0);
  // A declaration without a result type or without a function is refused with 1, where success is
  // 0.
  EXPECT_EQ(VQL_DeclareFunction(Shout, "Bad", nullptr, 1, types), 1);
  EXPECT_EQ(VQL_DeclareFunction(nullptr, "Bad", VQL_stringType, 0, nullptr), 1);

  // With x as "b", the inner call gives "b!", the addition "ab!" and the outer call "ab!!". The
  // undefined result of Nothing passes through Shout unchanged.
  Outcome outcome =
      Evaluate("print(Shout(\"a\" + Shout(x))); print(Shout(Nothing()));", {"x"}, {"b"});
  EXPECT_EQ(outcome.result, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "ab!!\nundefined\n");

  VQL_Init();  // forgets what was declared
  EXPECT_EQ(Evaluate("print(Shout(\"a\"));").result, 1);
}

class VqlViews : public Vql {
 protected:
  // This override replaces the base version, so it has to call it, or functions declared by an
  // earlier test would remain. The process id in the folder name keeps test programs running at
  // the same time apart.
  void SetUp() override {
    Vql::SetUp();
    dir_ = fs::temp_directory_path() / ("vql_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The temporary stream closes at the end of the statement, so the table is complete on disk
    // before a script reads it. Its rows end in a tab, which tables written from it do not keep.
    std::ofstream(dir_ / "standards.chk")
        << "VQL VIEW\nDATE string \"2026.12.17 05:00:00\"\nAPPLICATION string \"/app\"\n"
           "COLUMNS 4\n"
           "module\tline\trule\tviolation\t\nstring\tinteger\tstring\tstring\t\nDATA\n"
           "\"a.c\"\t3\t\"swend\"\t\"no \"\"default\"\"\"\t\n"
           "\"b.c\"\t9\t\"goto\"\t\"\"\t\n"
           "\"a.c\"\t12\t\"swend\"\t\"\"\t\n"
           "\"\"\t-1\t\"swend\"\t\"checked\"\t\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A file that cannot be opened reads as an empty text, so a missing table shows up as a failed
  // comparison.
  std::string Read(const char* name) {
    std::ifstream in(dir_ / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Scripts see the folder as dir and a true value as keep, a name that is no column of the
  // tables.
  Outcome EvaluateHere(const std::string& script) {
    return Evaluate(script, {"dir", "keep"}, {dir_.c_str(), "1"});
  }

  fs::path dir_;
};

TEST_F(VqlViews, FilterKeepsTheRowsItsConditionAccepts) {
  Outcome outcome = EvaluateHere(
      "print(filter(dir + \"/standards.chk\", dir + \"/found.dat\","
      " line > \"0\" && rule == \"swend\" && keep));");
  EXPECT_EQ(outcome.result, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "2\n");
  EXPECT_EQ(Read("found.dat"),
            "VQL VIEW\nDATE string \"2026.12.17 05:00:00\"\nAPPLICATION string \"/app\"\n"
            "COLUMNS 4\nmodule\tline\trule\tviolation\t\nstring\tinteger\tstring\tstring\t\n"
            "DATA\n\"a.c\"\t3\t\"swend\"\t\"no \"\"default\"\"\"\n"
            "\"a.c\"\t12\t\"swend\"\t\"\"\n");
}

// "swend" stands in three rows and "goto" in one, so the call returns 2, the number of distinct
// values. Sorted output would put "goto" first, which is how the expected text pins the order.
TEST_F(VqlViews, CountByCountsInOrderOfFirstAppearance) {
  Outcome outcome =
      EvaluateHere("print(countby(dir + \"/standards.chk\", \"rule\", dir + \"/rules.dat\"));");
  EXPECT_EQ(outcome.result, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "2\n");
  EXPECT_EQ(Read("rules.dat"),
            "VQL VIEW\nDATE string \"2026.12.17 05:00:00\"\nAPPLICATION string \"/app\"\n"
            "COLUMNS 2\nrule\tcount\t\nstring\tinteger\t\nDATA\n\"swend\"\t3\n\"goto\"\t1\n");
}

// A table that cannot be read is reported and gives the undefined value; the script goes on
// and nothing is written.
TEST_F(VqlViews, UnreadableTablesAreReported) {
  std::ofstream(dir_ / "bad.dat") << "COLUMNS 2\na\tb\nstring\tstring\nDATA\n\"x\"\n";
  struct Case {
    const char* call;
    const char* err;
  } cases[] = {
      {"countby(dir + \"/none.dat\", \"rule\", dir + \"/out.dat\")", "cannot open"},
      {"countby(dir + \"/standards.chk\", \"nosuch\", dir + \"/out.dat\")", "no column nosuch"},
      {"filter(dir + \"/bad.dat\", dir + \"/out.dat\", \"1\")", "no VQL VIEW header"},
      {"filter(dir + \"/standards.chk\", dir + \"/no/such/dir.dat\", \"1\")", "cannot write"},
  };
  // The script's result stays 0 and "next" is printed, so a table error, unlike an unknown name,
  // does not stop the run.
  for (const Case& c : cases) {
    Outcome outcome = EvaluateHere(std::string("print(") + c.call + "); print(\"next\");");
    EXPECT_EQ(outcome.result, 0) << c.call;
    EXPECT_EQ(outcome.out, "undefined\nnext\n") << c.call;
    EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.dat"));
  }
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

// The summary step's functions: a column joined by keys, rows appended under mapped columns.
TEST_F(VqlViews, UpdateJoinsAColumnByItsKeys) {
  std::ofstream(dir_ / "classes.dat")
      << "VQL VIEW\nCOLUMNS 3\nmodule\tstart\tcl_locm\nstring\tinteger\tnumber\nDATA\n"
         "\"a.c\"\t3\t0\n\"a.c\"\t9\t0\n\"b.c\"\t3\t0\n";
  std::ofstream(dir_ / "locm.dat")
      << "VQL VIEW\nCOLUMNS 3\nmodule\tstart\tcl_locm\nstring\tinteger\tnumber\nDATA\n"
         "\"b.c\"\t3\t0.25\n\"a.c\"\t9\t0.5\n\"a.c\"\t9\t0.75\n";
  Outcome outcome = EvaluateHere(
      "if exists(dir + \"/locm.dat\") && !exists(dir + \"/none.dat\") {"
      " print(update(dir + \"/classes.dat\", dir + \"/locm.dat\", \"module start\", \"cl_locm\"));"
      " print(update(dir + \"/standards.chk\", dir + \"/locm.dat\", \"module\", \"cl_locm\")); }");
  EXPECT_EQ(outcome.result, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "2\n0\n");  // a table without the column is left alone
  EXPECT_EQ(Read("classes.dat"),
            "VQL VIEW\nDATE string \"\"\nAPPLICATION string \"\"\nCOLUMNS "
            "3\nmodule\tstart\tcl_locm\t\nstring\tinteger\tnumber\t\nDATA\n"
            "\"a.c\"\t3\t0\n\"a.c\"\t9\t0.5\n\"b.c\"\t3\t0.25\n");
}

TEST_F(VqlViews, AppendAddsRowsUnderMappedColumns) {
  // Columns separated by blanks are readable but are not the form the writer produces, so even a
  // rewrite with the same cells would show in the comparison below.
  const std::string kOdd = "VQL VIEW\nCOLUMNS 2\nmodule  line\nstring integer\nDATA\n\"a.c\"   1\n";
  std::ofstream(dir_ / "odd.chk") << kOdd;
  std::ofstream(dir_ / "metrics.chk")
      << "VQL VIEW\nCOLUMNS 4\nmodule\tline\tname\trule\nstring\tinteger\tstring\tstring\n"
         "DATA\n\"c.c\"\t7\t\"f (int)\"\t\"ct_cyclo\"\n\"c.c\"\t8\t\"g ()\"\t\"ct_nest\"\n";
  // Cells go to columns of the same name unless the last argument maps them: violation=name takes
  // the source's name column, and a text in single quotes is a constant. A table that does not
  // exist yet gets the source's columns plus the mapped ones. A mapping from an unknown column
  // gives undefined.
  Outcome outcome = EvaluateHere(
      "print(append(dir + \"/metrics.chk\", dir + \"/standards.chk\", rule == \"ct_cyclo\","
      " \"violation=name\"));"
      "print(append(dir + \"/metrics.chk\", dir + \"/made.chk\", line > 7,"
      " \"rule='fixed' violation=name\"));"
      "print(append(dir + \"/metrics.chk\", dir + \"/never.chk\", 0, \"\"));"
      "print(append(dir + \"/metrics.chk\", dir + \"/odd.chk\", line > 9, \"\"));"
      "print(append(dir + \"/metrics.chk\", dir + \"/never.chk\", 1, \"violation=nosuch\"));");
  EXPECT_EQ(outcome.result, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "1\n1\n0\n0\nundefined\n");
  // A table no row is added to is left as it was, not written again in the writer's form.
  EXPECT_EQ(Read("odd.chk"), kOdd);
  EXPECT_NE(Read("standards.chk").find("\"c.c\"\t7\t\"ct_cyclo\"\t\"f (int)\"\n"),
            std::string::npos);
  EXPECT_EQ(Read("made.chk"),
            "VQL VIEW\nDATE string \"\"\nAPPLICATION string \"\"\nCOLUMNS "
            "5\nmodule\tline\tname\trule\tviolation\t\n"
            "string\tinteger\tstring\tstring\tstring\t\nDATA\n"
            "\"c.c\"\t8\t\"g ()\"\t\"fixed\"\t\"g ()\"\n");
  // The last call names this table too, so a refused mapping must not create it either.
  EXPECT_FALSE(fs::exists(dir_ / "never.chk"));  // no row, no table
}

}  // namespace
