/*
 * Checks the start-up of the Java engine and the callbacks that its metrics share. Initialisation
 * fills the table behind audit_Environment, and the command line is kept in auditJava_contents, so
 * the first two tests call InitLibrary before they read either global. The last test needs no
 * application: it builds a metric by hand and applies the bounds checks to the nodes of a parsed
 * text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_java/qa_java.h>
#include <syn_java/java.h>

#include "support.h"

namespace {

using qa_java_test::InitLibrary;
using qa_java_test::Parsed;

TEST(StartUp, InitRunsOnceAndFillsEverySlot) {
  InitLibrary();
  // The count is taken after the first initialisation, so metrics registered a second time by the
  // calls below would raise it.
  const int metrics = audit_Metrics.count;
  EXPECT_EQ(AuditJava_Init(), 1);
  AuditJava_ShortInit(0);
  EXPECT_EQ(audit_Metrics.count, metrics);
  audit_EnvironmentS* e = audit_Environment;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->levelCount, 4);
  EXPECT_EQ(e->parseFile, AuditJava_ParseFile);
  EXPECT_EQ(e->levelName, AuditJava_LevelName);
  EXPECT_EQ(e->userStandardFree, AuditJavaUserStandard_Free);
  EXPECT_EQ(e->currentItems, AuditJava_CurrentItems);
  for (auto slot :
       {e->setApplication != nullptr, e->endApplication != nullptr,
        e->applicationDirectory != nullptr, e->dataDirectory != nullptr,
        e->applicationFiles != nullptr, e->endModule != nullptr, e->currentModule != nullptr,
        e->levelItems != nullptr, e->itemFirstList != nullptr, e->itemSecondList != nullptr,
        e->measureString != nullptr, e->filePosition != nullptr, e->firstLine != nullptr,
        e->commandName != nullptr})
    EXPECT_TRUE(slot);
  const char* levels[] = {"module", "classes", "functions", "application", "unknown level"};
  // Levels 0 to 3 have names. Level 4, and -1 below, give a text too, not null.
  for (int level = 0; level < 5; ++level) EXPECT_STREQ(e->levelName(level), levels[level]);
  EXPECT_STREQ(e->levelName(-1), "unknown level");
  AuditMetricS* methsig = AuditMetric_FromName(2, "methsig", nullptr);
  ASSERT_NE(methsig, nullptr);
  EXPECT_EQ(methsig->valueType, query_StringType);
}

TEST(StartUp, CommandAndDataFiles) {
  InitLibrary();
  // The null in the middle shows that arguments keep their positions: "-adt" stays at index 2 and
  // is not moved down to 1.
  const char* arguments[] = {"qa_java_scan", nullptr, "-adt"};
  AuditJava_SetCommand(3, arguments, nullptr);
  EXPECT_EQ(auditJava_contents.argumentCount, 3);
  EXPECT_STREQ(AuditJava_CommandName(), "qa_java_scan");
  EXPECT_EQ(auditJava_contents.arguments[1], nullptr);
  EXPECT_STREQ(auditJava_contents.arguments[2], "-adt");
  EXPECT_EQ(auditJava_contents.rulesFile, nullptr);
  AuditJava_SetCommand(1, arguments, "/r.cfg");
  EXPECT_STREQ(auditJava_contents.rulesFile, "/r.cfg");
  EXPECT_STREQ(audit_Environment->commandName(), "qa_java_scan");

  // One buffer: the next call overwrites the text of the previous one.
  const char* first = AuditJava_InstallDataFile("Metrics.mst");
  std::string kept = first;
  EXPECT_NE(kept.find("/data/audit_java/Metrics.mst"), std::string::npos) << kept;
  const char* second = AuditJava_InstallDataFile("ParserRules.cfg");
  // Two char pointers are compared by address here, not by text.
  EXPECT_EQ(first, second);
  EXPECT_NE(std::string(second).find("/data/audit_java/ParserRules.cfg"), std::string::npos);
}

TEST(SharedCallbacks, BoundsTreatJavaErrorTreesAsWithin) {
  Parsed p("class A { void f() { int x = ; } }");
  std::vector<VTP_TreeP> errors = p.All(JAVA_1_op_errortree);
  ASSERT_FALSE(errors.empty());
  AuditMetricS metric{};
  metric.valueType = query_IntegerType;
  // A constant 50 lies outside 0..10 for every node, so a different result can come only from the
  // kind of node or the check used.
  metric.value = [](AuditMetricS*, void*) -> Audit_Word { return 50; };
  metric.currentMin.i = 0;
  metric.currentMax.i = 10;
  EXPECT_EQ(AuditJavaMetric_CheckBounds(&metric, errors[0]), 1);
  // The same error tree fails here, because this check applies the bounds to it as well.
  EXPECT_EQ(AuditJavaMetric_AlwaysCheckBounds(&metric, errors[0]), 0);
  EXPECT_EQ(AuditJavaMetric_CheckBounds(&metric, p.tree), 0);
  // With 100 as maximum the 50 is within, which shows that the 0 just above came from the bounds.
  metric.currentMax.i = 100;
  EXPECT_EQ(AuditJavaMetric_CheckBounds(&metric, p.tree), 1);
}

}  // namespace
