/*
 * Checks three parameter counts of C++ functions against a table of snippets. Measure parses a
 * snippet, makes its tree the current module's, computes the metrics and reads their values for
 * one function; the test then compares these with the expected triple. The tree is shared through
 * auditC_contents, so it must be set before compute.
 */
#include <gtest/gtest.h>

#include <string>

#include <qa/audit.h>
#include <qa_c/qa_c.h>

#include "parsed.h"

namespace {

using qa_c_test::Parsed;

struct Interface {
  long param, parvar, usedp;
};

// The interface counts of the module's last function definition.
Interface Measure(const char* text) {
  Parsed p(text);
  auditC_contents.tree = p.tree;
  auto functions = p.All(C_1_op_fndef);
  EXPECT_FALSE(functions.empty()) << text;
  // The -1 values match no expected count, so a snippet without a function also fails the
  // comparisons.
  Interface got{-1, -1, -1};
  if (functions.empty()) return got;
  VTP_TreeP function = functions.back();
  AuditMetricS* param = AuditMetric_FromName(auditC_functionLevel, "ic_param", nullptr);
  AuditMetricS* parvar = AuditMetric_FromName(auditC_functionLevel, "ic_parvar", nullptr);
  AuditMetricS* usedp = AuditMetric_FromName(auditC_functionLevel, "ic_usedp", nullptr);
  param->compute(param);
  usedp->compute(usedp);  // one walk serves the family
  // Values must be read before the release below, after which param answers 0.
  got.param = static_cast<long>(param->value(param, function));
  got.parvar = static_cast<long>(parvar->value(parvar, function));
  got.usedp = static_cast<long>(usedp->value(usedp, function));
  param->release(param);
  EXPECT_EQ(static_cast<long>(param->value(param, function)), 0) << "records outlive release";
  // Cleared before p is destroyed, since its destructor frees this tree.
  auditC_contents.tree = nullptr;
  return got;
}

TEST(Interface, ParameterCounts) {
  struct Case {
    const char* text;
    // In order param, parvar, usedp: "int a, int b, ..." returning a gives {2, 1, 1}, the ellipsis
    // counting only in parvar.
    Interface want;
  } cases[] = {
      {"int f(void) { return 0; }", {0, 0, 0}},
      {"int f() { return 0; }", {0, 0, 0}},
      {"int f(int a, int b, ...) { return a; }", {2, 1, 1}},
      {"int f(int, int) { return 0; }", {2, 0, 0}},
      // Used twice counts once; a name only called is no use; a member name is no use.
      {"struct S { int a; };\nint f(int a, int g, struct S* s) { return a + a + s->a; }",
       {3, 0, 2}},
      {"int f(int a, int g) { g(1); return 0; }", {2, 0, 0}},
      {"int f(int a, int b) { int c = b; int a2; return c; }", {2, 0, 1}},
  };
  for (const Case& c : cases) {
    Interface got = Measure(c.text);
    EXPECT_EQ(got.param, c.want.param) << c.text;
    EXPECT_EQ(got.parvar, c.want.parvar) << c.text;
    EXPECT_EQ(got.usedp, c.want.usedp) << c.text;
  }
}

}  // namespace
