#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <map>
#include <string>

#include <qa/audit.h>
#include <qa_c/qa_c.h>

#include "parsed.h"

namespace {

using qa_c_test::Load;
using qa_c_test::Parsed;

using Values = std::map<std::string, long>;

// The named line counts of the module and of its last function definition.
Values Measure(const char* text, std::initializer_list<const char*> names) {
  Parsed p(text);
  int lines = 0;
  for (const char* c = text; *c != 0; ++c) lines += *c == '\n' ? 1 : 0;
  auditC_contents.tree = p.tree;
  auditC_contents.lastLine = lines;
  std::vector<VTP_TreeP> classes = p.All(C_1_op_class);
  for (VTP_TreeP c : classes) TList_Append(&auditC_contents.classItems, c);
  AuditMetricS* any = AuditMetric_FromName(0, "md_synt", nullptr);
  any->compute(any);
  any->compute(any);  // a second call in the module changes nothing
  std::vector<VTP_TreeP> functions = p.All(C_1_op_fndef);
  Values v;
  for (const char* name : names) {
    std::string prefix = std::string(name).substr(0, 3);
    int level = prefix == "md_" ? 0 : prefix == "cl_" ? auditC_classLevel : auditC_functionLevel;
    AuditMetricS* m = AuditMetric_FromName(level, name, nullptr);
    const std::vector<VTP_TreeP>& items = prefix == "cl_" ? classes : functions;
    VTP_TreeP item = level == 0 ? p.tree : items.empty() ? nullptr : items.back();
    v[name] = static_cast<long>(m->value(m, item));
  }
  any->release(any);
  auditC_contents.tree = nullptr;
  auditC_contents.classItems.count = 0;
  return v;
}

TEST(LineCounts, SnippetTable) {
  AuditC_Init_Cxx();
  struct Case {
    const char* text;
    Values expected;
  } cases[] = {
      // The header is one declaration item and one statement, the body's compound a statement.
      {"int f(int a) {\n  return a;\n}\n",
       {{"md_line_old", 3}, {"lc_line", 3}, {"lc_stat", 3}, {"md_stat_old", 3}, {"lc_comm", 0}}},
      // A line comment before the function is one line and one block before it.
      {"// c\nint f() { return 0; }\n",
       {{"lc_line", 2}, {"lc_comm", 1}, {"lc_bcob", 1}, {"lc_bcom", 0}, {"md_comm_old", 1}}},
      // A block comment over two lines is two lines.
      {"/* a\n b */\nint g() { return 0; }\n", {{"lc_line", 3}, {"lc_comm", 2}, {"lc_bcob", 1}}},
      // Declarations outside functions count in the module only.
      {"int x;\nint y = 2;\nvoid h() {}\n", {{"md_stat_old", 4}, {"lc_stat", 2}}},
      {"#define N 1\n#include <a.h>\nint k() { return N; }\n", {{"md_cpp_old", 2}, {"lc_cpp", 0}}},
      // The block before a template function is within the function, not before it.
      {"// t\ntemplate <class T> T id(T v) { return v; }\n",
       {{"lc_bcob", 0}, {"lc_bcom", 1}, {"lc_comm", 1}, {"md_comm_old", 1}}},
      {"// k\nclass K {\n  int a;\n};\n", {{"cl_bcob", 1}, {"cl_bcom", 0}, {"md_comm_old", 1}}},
      // A function next to an error tree, which may hold its lost end or head, is flagged by
      // one unparsed line; the module counts the error tree's lines once.
      {"int x y z;\nint g() { return 0; }\n", {{"lc_parse", 1}, {"md_parse", 1}}},
      {"int g() { return 0; }\nint x y z;\n", {{"lc_parse", 1}, {"md_parse", 1}}},
      {"int g() {\n  x y z;\n  return 0;\n}\n", {{"lc_parse", 1}, {"md_parse", 1}}},
      {"int x;\nint g() { return 0; }\n", {{"lc_parse", 0}, {"md_parse", 0}}},
      // A conditional branch that ends with "else" before the block after it: no error, the
      // function keeps its whole span.
      {"int f(int a) {\n  do {\n#ifndef Q\n    if (a) { a = 1; } else\n#endif\n    { a = 2; }\n"
       "  } while (a);\n  return a;\n}\n",
       {{"lc_line", 9}, {"lc_parse", 0}, {"md_parse", 0}}},
  };
  for (const Case& c : cases) {
    Values got =
        Measure(c.text, {"md_line_old", "md_synt",     "md_decl", "md_algo",  "md_comm_old",
                         "md_cpp_old",  "md_stat_old", "lc_line", "lc_synt",  "lc_decl",
                         "lc_algo",     "lc_comm",     "lc_bcob", "lc_bcom",  "lc_cpp",
                         "lc_stat",     "cl_bcob",     "cl_bcom", "md_parse", "lc_parse"});
    for (const auto& [name, value] : c.expected) EXPECT_EQ(got[name], value) << c.text << name;
    EXPECT_EQ(got["md_synt"], got["md_decl"] + got["md_algo"]) << c.text;
    EXPECT_EQ(got["lc_synt"], got["lc_decl"] + got["lc_algo"]) << c.text;
    EXPECT_GE(got["md_decl"], got["lc_decl"]) << c.text;
  }
}

// Runs after the table: the option stays set for the rest of the process.
TEST(LineCounts, NoNullStatementsOnTheFunctionLevel) {
  AuditC_Init_Cxx();
  const char* text = "void h() { ; }\n";
  Values before = Measure(text, {"lc_stat", "lc_algo"});
  EXPECT_EQ(before["lc_stat"], 3);  // header, compound, empty statement
  Load("METRIC functions lc_stat MINMAX 0 10 STRING no_null_stat\n");
  Values after = Measure(text, {"lc_stat", "lc_algo", "md_stat_old"});
  EXPECT_EQ(after["lc_stat"], 1);
  EXPECT_EQ(after["lc_algo"], before["lc_algo"]);
  EXPECT_EQ(after["md_stat_old"], 1);  // the module adds the function's statements
  // A value without bounds is refused and changes nothing.
  Load("METRIC functions lc_stat STRING other\n");
  EXPECT_EQ(Measure(text, {"lc_stat"})["lc_stat"], 1);
}

TEST(LineCounts, UnmeasuredItemIsZero) {
  AuditC_Init_Cxx();
  AuditMetricS* m = AuditMetric_FromName(auditC_functionLevel, "lc_line", nullptr);
  EXPECT_EQ(m->value(m, nullptr), 0);
}

// Text the parser cannot read counts as unparsed lines and as nothing else.
TEST(LineCounts, UnparsedModule) {
  AuditC_Init_Cxx();
  Values v = Measure("int f( {\n  x ) ;;\n}\n", {"md_parse", "md_line_old", "md_stat_old"});
  EXPECT_EQ(v["md_parse"], 3);
  EXPECT_EQ(v["md_line_old"], 3);
  EXPECT_EQ(v["md_stat_old"], 0);
}

}  // namespace
