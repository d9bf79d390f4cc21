#include <gtest/gtest.h>

#include <string>

#include <qa_java/qa_java.h>
#include <vmcore/cio.h>
#include <vql/vql.h>

#include "support.h"

namespace {

using qa_c_test::EvalQuery;

const char* CurrentModule() { return "m/A.java"; }

TEST(QueryFunctions, PathsAndTheCurrentModule) {
  qa_java_test::InitLibrary();
  VQL_Init();
  AuditJava_VQLInit();
  audit_Environment->setApplication("/app", "/data", nullptr, nullptr, nullptr);
  struct Case {
    const char* script;
    const char* printed;
  } cases[] = {
      {"print(AuditJavaViewFile(\"browser.dat\"));", "/data/browser.dat\n"},
      {"print(AuditJavaApplicationFile(\"src/A.java\"));", "/app/src/A.java\n"},
      // An undefined argument is reported once and gives the undefined value.
      {"print(AuditJavaApplicationFile(undefined));", "ARG_UNDEF\nundefined\n"},
      // Until the host names how the current module is found, it is undefined.
      {"print(AuditJavaCurrentModule());", "undefined\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(EvalQuery(c.script), c.printed) << c.script;
  AuditJava_SetCurrentModuleFct(CurrentModule);
  EXPECT_EQ(EvalQuery("print(AuditJavaCurrentModule());"), "m/A.java\n");
  AuditJava_SetCurrentModuleFct(nullptr);
  EXPECT_EQ(EvalQuery("print(AuditJavaCurrentModule());"), "undefined\n");
  audit_Environment->endApplication();
}

}  // namespace
