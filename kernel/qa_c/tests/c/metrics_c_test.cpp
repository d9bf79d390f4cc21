// The data and interface metrics of a C application through the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa_c/qa_c.h>

#include "context_run.h"

namespace {

using qa_c_test::Cells;
using qa_c_test::ContextRun;

constexpr int kAnsiC = 1;

TEST(CDataMetrics, ModulesAndFunctions) {
  AuditC_Init_C();
  AuditC_SetLanguage(0);
  // The call and variable analysis is C++ only.
  EXPECT_EQ(AuditMetric_FromName(auditC_functionLevel, "dc_calls", nullptr), nullptr);
  EXPECT_EQ(AuditMetric_FromName(auditC_functionLevel, "ic_vare", nullptr), nullptr);
  std::vector<std::string> lines;
  for (const char* m : {"md_consts", "md_types", "md_vars", "md_expva", "md_expfn", "md_impmo"})
    lines.push_back(std::string("METRIC module ") + m + " MINMAX 0 100");
  for (const char* m :
       {"dc_consts", "dc_types", "dc_vars", "dc_lvars", "ic_param", "ic_parvar", "ic_usedp"})
    lines.push_back(std::string("METRIC functions ") + m + " MINMAX 0 100");
  ContextRun run({{"m.c",
                   "struct P { int x; } p;\n"
                   "enum { A, B };\n"
                   "static int hidden;\n"
                   "extern int e = 1;\n"
                   "extern int declared;\n"
                   "int old(a, b) int a; int b; { return a; }\n"
                   "static int f(void) { int local; return 0; }\n"}},
                 {}, "*.c", kAnsiC, {}, lines);
  ASSERT_EQ(run.Status(), 0);
  // consts: two enumerators; types: the tagged struct; vars: p, hidden, e, declared and the
  // local; exported: p and the initialised extern e, old but not the static f.
  EXPECT_EQ(run.Rows("module.dat"), (std::vector<Cells>{{"2", "1", "5", "2", "1", "0"}}));
  EXPECT_EQ(run.Rows("functions.dat"), (std::vector<Cells>{{"0", "0", "0", "0", "2", "0", "1"},
                                                           {"0", "0", "1", "1", "0", "0", "0"}}));
}

}  // namespace
