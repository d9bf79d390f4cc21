/*
 * Checks the functions that the C audit adds to the query language by running one-line scripts and
 * comparing their printed text, then checks how user metrics and standards are declared from
 * source text.
 */
#include <gtest/gtest.h>

#include <string>

#include <qa_c/qa_c.h>
#include <vmcore/cio.h>
#include <vql/vql.h>

#include "language_support.h"

namespace {

using qa_c_test::EvalQuery;

const char* g_module = nullptr;
const char* CurrentModule() { return g_module; }

TEST(QueryFunctions, PathsAndTheCurrentModule) {
  AuditC_Init_Cxx();
  VQL_Init();
  AuditC_VQLInit();
  // The first two arguments are the roots the path functions prepend: "v.dat" becomes
  // "/data/v.dat", "src/a.cpp" becomes "/app/src/a.cpp".
  audit_Environment->setApplication("/app", "/data", "*.cpp", nullptr, nullptr);
  struct Case {
    const char* script;
    const char* printed;
  } cases[] = {
      {"print(AuditCViewFile(\"v.dat\"));", "/data/v.dat\n"},
      {"print(AuditCApplicationFile(\"src/a.cpp\"));", "/app/src/a.cpp\n"},
      // An undefined argument is reported once and gives the undefined value.
      {"print(AuditCViewFile(undefined));", "ARG_UNDEF\nundefined\n"},
      {"print(AuditCCurrentModule());", "undefined\n"},
  };
  // Must run before the callback is installed below, since the last case expects no current
  // module.
  for (const Case& c : cases) EXPECT_EQ(EvalQuery(c.script), c.printed) << c.script;
  g_module = "m.cpp";
  // The setter returns the function just installed, not the previous one.
  EXPECT_EQ(AuditC_SetCurrentModuleFct(CurrentModule), CurrentModule);
  EXPECT_EQ(EvalQuery("print(AuditCCurrentModule());"), "m.cpp\n");
  AuditC_SetCurrentModuleFct(nullptr);
  audit_Environment->endApplication();
}

TEST(UserChecks, UserMetricsAreIntegerMetrics) {
  AuditC_Init_Cxx();
  AuditMetricS* metric = AuditC_DeclareUserMetric("halfway", 0, "proc value item { return 2.5 }");
  ASSERT_NE(metric, nullptr);
  // The type stays integer although the body returns 2.5.
  EXPECT_EQ(metric->valueType, query_IntegerType);
  EXPECT_STREQ(metric->name, "halfway");
  // A definition that does not load is not declared.
  EXPECT_EQ(AuditC_DeclareUserStandard("broken", "proc check {"), nullptr);
  EXPECT_EQ(AuditStandard_FromName("broken", nullptr), nullptr);
}

}  // namespace
