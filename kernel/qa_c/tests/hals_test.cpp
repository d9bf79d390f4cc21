#include <gtest/gtest.h>

#include <unistd.h>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>

#include "parsed.h"

namespace {

using qa_c_test::Load;
using qa_c_test::Parsed;

// The Halstead counts (n1, n2, N1, N2) of the module and of its first function.
struct Counts {
  long module[4];
  long function[4];
};

Counts Measure(const char* text) {
  Parsed p(text);
  auditC_contents.tree = p.tree;
  VTP_TreeP function = p.All(C_1_op_fndef).front();
  Counts c{};
  const char* names[] = {"n1", "n2", "N1", "N2"};
  AuditMetricS* any = AuditMetric_FromName(auditC_functionLevel, "n1", nullptr);
  any->compute(any);
  any->compute(any);  // a second call in the module changes nothing
  for (int i = 0; i < 4; ++i) {
    AuditMetricS* m = AuditMetric_FromName(auditC_functionLevel, names[i], nullptr);
    AuditMetricS* md = AuditMetric_FromName(0, (std::string("md_") + names[i]).c_str(), nullptr);
    c.function[i] = static_cast<long>(m->value(m, function));
    c.module[i] = static_cast<long>(md->value(md, p.tree));
  }
  any->release(any);
  auditC_contents.tree = nullptr;
  return c;
}

TEST(Halstead, CountsOfSmallFunctions) {
  AuditC_Init_Cxx();
  struct Case {
    const char* text;
    long n1, n2, N1, N2;
  } cases[] = {
      // void func_dcltr g parmlist int a compound f exprlist*2 a 1: the call node counts nothing,
      // the called name is an operator and the argument list one operator of two occurrences.
      {"void g(int a) { f(a, 1); }", 7, 3, 8, 4},
      // An empty parameter list is no operator occurrence.
      {"enum E { A, B = 2 };\nint h() { return B; }", 4, 2, 4, 2},
      // Comments and preprocessor text add nothing.
      {"int k() {\n  // note\n  return 0; /* x */\n}", 4, 2, 4, 2},
  };
  for (const Case& c : cases) {
    Counts got = Measure(c.text);
    EXPECT_EQ(got.function[0], c.n1) << c.text;
    EXPECT_EQ(got.function[1], c.n2) << c.text;
    EXPECT_EQ(got.function[2], c.N1) << c.text;
    EXPECT_EQ(got.function[3], c.N2) << c.text;
  }
  // The module holds the whole text.
  Counts one = Measure("void g(int a) { f(a, 1); }");
  EXPECT_EQ(one.module[0], 7);
  EXPECT_EQ(one.module[3], 4);
  // An enumerator with a value counts as an operator, one without counts nothing:
  // enum enumlist*2 enumerator int func_dcltr compound return; E A B 2 h B.
  Counts enumerators = Measure("enum E { A, B = 2 };\nint h() { return B; }");
  EXPECT_EQ(enumerators.module[0], 7);
  EXPECT_EQ(enumerators.module[1], 5);
  EXPECT_EQ(enumerators.module[2], 8);
  EXPECT_EQ(enumerators.module[3], 6);

  // With in_body the functions are measured on their bodies, the module still whole.
  Load("METRIC functions n2 MINMAX 0 100 STRING in_body\n");
  Counts body = Measure("void g(int a) { f(a, 1); }");
  EXPECT_EQ(body.function[0], 3);  // compound f exprlist
  EXPECT_EQ(body.function[1], 2);  // a 1
  EXPECT_EQ(body.function[2], 4);
  EXPECT_EQ(body.module[0], 7);
  // A refused value leaves the option as it was; DEFAULT restores the first value.
  Load("METRIC functions n1 STRING in_body\nMETRIC functions n2 DEFAULT\n");
  EXPECT_EQ(Measure("void g(int a) { f(a, 1); }").function[0], 3);
}

// Every function of a module has its own Halstead and line counts, whatever the order its items
// are asked in; a second module, whose functions grow the other way, does not see the first's.
TEST(Halstead, EachFunctionOfALargeModuleHasItsOwnCounts) {
  AuditC_Init_Cxx();
  constexpr int kFunctions = 60;
  for (bool growing : {true, false}) {
    auto statements = [&](int i) { return growing ? i : kFunctions - 1 - i; };
    std::string text;
    for (int i = 0; i < kFunctions; ++i) {
      text += "void f" + std::to_string(i) + "(int a) {\n";
      for (int j = 0; j < statements(i); ++j) text += "  a = 1;\n";
      text += "}\n";
    }
    Parsed p(text.c_str());
    auditC_contents.tree = p.tree;
    std::vector<VTP_TreeP> functions = p.All(C_1_op_fndef);
    ASSERT_EQ(functions.size(), static_cast<std::size_t>(kFunctions));
    AuditMetricS* operands = AuditMetric_FromName(auditC_functionLevel, "N2", nullptr);
    AuditMetricS* lines = AuditMetric_FromName(auditC_functionLevel, "lc_line", nullptr);
    operands->compute(operands);
    lines->compute(lines);
    auto value = [&](AuditMetricS* m, int i) {
      return static_cast<long>(m->value(m, functions[i]));
    };
    for (int i = kFunctions - 1; i >= 0; --i) {
      EXPECT_EQ(value(lines, i), statements(i) + 2) << i;
      // Each "a = 1;" adds two operand occurrences.
      if (i > 0) {
        EXPECT_EQ(value(operands, i) - value(operands, i - 1),
                  2 * (statements(i) - statements(i - 1)))
            << i;
      }
    }
    operands->release(operands);
    lines->release(lines);
    auditC_contents.tree = nullptr;
  }
}

// The module's counts take each function's where its walk meets the function: every measure of
// the module is the one a walk of the whole tree makes, which it still makes when the functions
// are measured on their bodies only. Nested functions (a local class's, a class member), empty
// lists (known operators with no occurrence), functions in preprocessor branches, linkage blocks,
// namespaces and templates, and operator functions.
TEST(Halstead, ModuleCountsMadeFromItsFunctionsAreThoseOfTheWholeTree) {
  AuditC_Init_Cxx();
  std::string many = "enum E { A, B = 2 };\nstruct S { int m(int x) { return x * B; } };\n";
  for (int i = 0; i < 80; ++i)
    many += "int f" + std::to_string(i) + "(int a, char* s) {\n  if (a > " + std::to_string(i) +
            ") a = g(s, \"t" + std::to_string(i % 7) + "\", 'c');\n  return a + " +
            std::to_string(i % 5) + ";\n}\n";
  const std::string texts[] = {
      many,
      "int outer(int a) {\n  struct L { int in(int b) { return b + 1; } };\n  L l;\n"
      "  return l.in(a) * 2;\n}\nint after = outer(1);\n",
      "void e() { f(); }\nint g();\nint h() { return g(); }\n",
      "#ifdef X\nint p(int a) { return a; }\n#else\nint p(int a) { return -a; }\n#endif\n"
      "extern \"C\" { int q(void) { return 1; } }\n"
      "namespace n { template <class T> T t(T x) { return x; } }\n",
      "struct V { int x; };\nbool operator==(V a, V b) { return a.x == b.x; }\n"
      "int z = sizeof(V);\n",
      "struct S {\n  S(int v) : m(v) {}\n  int m;\n  int get() const;\n};\n"
      "int S::get() const {\n  try { return m; } catch (...) { return 0; }\n}\n",
  };
  auto measure = [](VTP_TreeP tree, VTP_TreeP function) {
    std::vector<Audit_Word> values;
    for (int i = 0; i < auditHals_nbrMetrics; ++i) {
      AuditMetricS* md = AuditMetric_FromName(0, auditHals_names_md[i], nullptr);
      AuditMetricS* m = AuditMetric_FromName(auditC_functionLevel, auditHals_names[i], nullptr);
      if (i == 0) md->compute(md);
      values.push_back(md->value(md, tree));
      values.push_back(m->value(m, function));
    }
    AuditMetricS* any = AuditMetric_FromName(0, auditHals_names_md[0], nullptr);
    any->release(any);
    return values;
  };
  for (const std::string& text : texts) {
    Parsed p(text);
    ASSERT_NE(p.tree, nullptr) << text;
    auditC_contents.tree = p.tree;
    ASSERT_FALSE(p.All(C_1_op_fndef).empty()) << text;
    VTP_TreeP function = p.All(C_1_op_fndef).front();
    Load("METRIC functions n2 MINMAX 0 100\n");
    std::vector<Audit_Word> merged = measure(p.tree, function);
    Load("METRIC functions n2 MINMAX 0 100 STRING in_body\n");
    std::vector<Audit_Word> whole = measure(p.tree, function);
    Load("METRIC functions n2 MINMAX 0 100\n");
    auditC_contents.tree = nullptr;
    ASSERT_EQ(merged.size(), whole.size());
    EXPECT_GT(merged[0], Audit_Word{0}) << text;
    for (std::size_t i = 0; i < merged.size(); i += 2)
      EXPECT_EQ(merged[i], whole[i]) << auditHals_names_md[i / 2] << "\n" << text;
    // The function's own operator count did change: the module did not take it.
    EXPECT_NE(merged[5], whole[5]) << text;
  }
}

TEST(Halstead, UnmeasuredItemIsZero) {
  AuditC_Init_Cxx();
  Parsed p("int x;");
  auditC_contents.tree = p.tree;
  AuditMetricS* m = AuditMetric_FromName(auditC_functionLevel, "N", nullptr);
  m->compute(m);
  EXPECT_EQ(m->value(m, p.All(C_1_op_extdecl).front()), 0);
  m->release(m);
  auditC_contents.tree = nullptr;
}

}  // namespace
