#include <gtest/gtest.h>

#include <unistd.h>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>

#include "parsed.h"
#include "rule_family.h"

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

// A large module's own walk runs on a worker thread beside its functions' walks: every measure of
// the module and of each function, class members among them, is the one a single thread makes.
TEST(Halstead, ThreadedModuleWalkCountsWhatOneThreadCounts) {
  AuditC_Init_Cxx();
  std::string text = "enum E { A, B = 2 };\nstruct S { int m(int x) { return x * B; } };\n";
  for (int i = 0; i < 80; ++i)
    text += "int f" + std::to_string(i) + "(int a, char* s) {\n  if (a > " + std::to_string(i) +
            ") a = g(s, \"t" + std::to_string(i % 7) + "\", 'c');\n  return a + " +
            std::to_string(i % 5) + ";\n}\n";
  Parsed p(text);
  ASSERT_NE(p.tree, nullptr);
  auditC_contents.tree = p.tree;
  std::vector<VTP_TreeP> functions = p.All(C_1_op_fndef);
  ASSERT_EQ(functions.size(), 81u);
  const std::size_t floor = qa_c::ConcurrentFloor();
  auto measure = [&](std::size_t atLeast) {
    qa_c::ConcurrentFloor() = atLeast;
    std::vector<Audit_Word> values;
    for (int i = 0; i < auditHals_nbrMetrics; ++i) {
      AuditMetricS* md = AuditMetric_FromName(0, auditHals_names_md[i], nullptr);
      AuditMetricS* m = AuditMetric_FromName(auditC_functionLevel, auditHals_names[i], nullptr);
      if (i == 0) md->compute(md);
      values.push_back(md->value(md, p.tree));
      for (VTP_TreeP f : functions) values.push_back(m->value(m, f));
    }
    AuditMetricS* any = AuditMetric_FromName(0, auditHals_names_md[0], nullptr);
    any->release(any);
    return values;
  };
  std::vector<Audit_Word> alone = measure(std::numeric_limits<std::size_t>::max());
  std::vector<Audit_Word> threaded = measure(0);
  qa_c::ConcurrentFloor() = floor;
  auditC_contents.tree = nullptr;
  EXPECT_EQ(threaded, alone);
  EXPECT_GT(alone[0], Audit_Word{0});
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
