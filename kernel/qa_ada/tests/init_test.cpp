/*
 * Checks the process-wide state that start-up leaves behind: the engine record with its function
 * slots, the tables of metrics, contexts and rules, the stored command line, and the selection
 * files the installation supplies. Each test calls InitLibrary itself, so it can also run alone
 * under a filter. The tables are globals shared by the tests of the process, so the test that
 * loads selections saves the flags first and writes them back at its end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>

#include "support.h"

namespace {

using qa_ada_test::InitLibrary;

TEST(StartUp, InitAfterTheShortOneDeclaresOnceAndFillsEverySlot) {
  AuditAda_ShortInit(0);
  audit_EnvironmentS* e = audit_Environment;
  ASSERT_NE(e, nullptr);
  InitLibrary();
  // The full start-up keeps the engine record the short one made.
  EXPECT_EQ(audit_Environment, e);
  // Taken after the full start-up, so that a repeated call of either initialiser which registered
  // its metrics again would show as a larger count.
  const int metrics = audit_Metrics.count;
  EXPECT_EQ(AuditAda_Init(), 1);
  AuditAda_ShortInit(0);
  EXPECT_EQ(audit_Metrics.count, metrics);
  EXPECT_EQ(audit_Environment, e);
  EXPECT_EQ(e->levelCount, 3);
  EXPECT_EQ(e->parseFile, AuditAda_ParseFile);
  EXPECT_EQ(e->userStandardFree, AuditAdaUserStandard_Free);
  EXPECT_EQ(e->measureString, AuditAda_MeasureString);
  EXPECT_EQ(e->currentItems, AuditAda_CurrentItems);
  // The slots have different function types, so each is reduced to a bool to fit one list. A
  // failure therefore does not tell which slot was empty.
  for (auto slot :
       {e->setApplication != nullptr, e->endApplication != nullptr,
        e->applicationDirectory != nullptr, e->dataDirectory != nullptr,
        e->applicationFiles != nullptr, e->endModule != nullptr, e->currentModule != nullptr,
        e->levelItems != nullptr, e->itemFirstList != nullptr, e->itemSecondList != nullptr,
        e->filePosition != nullptr, e->firstLine != nullptr, e->commandName != nullptr,
        e->levelName != nullptr})
    EXPECT_TRUE(slot);
  // With three levels, index 3 is the first value past the end and -1 the last before the start;
  // both must give the fallback text.
  const char* levels[] = {"module", "functions", "application", "unknown level"};
  for (int level = 0; level < 4; ++level) EXPECT_STREQ(e->levelName(level), levels[level]);
  EXPECT_STREQ(e->levelName(-1), "unknown level");
  // The identification metrics, then the signature and depth, in their order at their levels.
  struct Row {
    const char* name;
    int level;
    Query_TypeP type;
  } rows[] = {{"module", 0, query_StringType},  {"mtime", 0, query_StringType},
              {"module", 1, query_StringType},  {"function", 1, query_StringType},
              {"type", 1, query_StringType},    {"start", 1, query_IntegerType},
              {"stop", 1, query_IntegerType},   {"line", 1, query_IntegerType},
              {"funcsig", 1, query_StringType}, {"funcdepth", 1, query_IntegerType}};
  // The search stops at the first match because "module" is declared at two levels, and the rows
  // begin with the one at level 0. The value stays -1 when nothing matches, which must end the
  // test before it is used as an index.
  int first = -1;
  for (int i = 0; i < audit_Metrics.count && first < 0; ++i)
    if (std::string(static_cast<AuditMetricS*>(audit_Metrics.items[i])->name) == "module")
      first = i;
  ASSERT_GE(first, 0);
  // The last row reads items[first + 9], so first + 10 may equal the count: with 101 metrics,
  // first can be 91 at most.
  ASSERT_LE(first + 10, audit_Metrics.count);
  for (int i = 0; i < 10; ++i) {
    auto* m = static_cast<AuditMetricS*>(audit_Metrics.items[first + i]);
    EXPECT_STREQ(m->name, rows[i].name) << i;
    EXPECT_EQ(m->level, rows[i].level) << i;
    EXPECT_EQ(m->valueType, rows[i].type) << i;
  }
  // The views and the exception context, in the engine's order.
  std::vector<std::string> contexts;
  for (int i = 0; i < audit_Contexts.count; ++i)
    contexts.emplace_back(static_cast<AuditContextS*>(audit_Contexts.items[i])->name);
  EXPECT_EQ(contexts, (std::vector<std::string>{"browser", "units_graph", "call_graph", "excep"}));
}

TEST(StartUp, CommandAndDataFiles) {
  InitLibrary();
  // The null in the middle shows that the count, not a null entry, ends the list: "-adt" after it
  // must still arrive.
  const char* arguments[] = {"qa_ada_scan", nullptr, "-adt"};
  AuditAda_SetCommand(3, arguments, nullptr);
  EXPECT_EQ(auditAda_contents.argumentCount, 3);
  EXPECT_STREQ(AuditAda_CommandName(), "qa_ada_scan");
  EXPECT_EQ(auditAda_contents.arguments[1], nullptr);
  EXPECT_STREQ(auditAda_contents.arguments[2], "-adt");
  EXPECT_EQ(auditAda_contents.rulesFile, nullptr);
  AuditAda_SetCommand(1, arguments, "/r.cfg");
  EXPECT_STREQ(auditAda_contents.rulesFile, "/r.cfg");
  EXPECT_STREQ(audit_Environment->commandName(), "qa_ada_scan");

  // One buffer: the next call overwrites the text of the previous one.
  const char* first = AuditAda_InstallDataFile("Metrics.mst");
  std::string kept = first;
  EXPECT_NE(kept.find("/data/audit_ada/Metrics.mst"), std::string::npos) << kept;
  const char* second = AuditAda_InstallDataFile("ParserRules.cfg");
  // On two char pointers this compares addresses, not text, which is what proves that the buffer
  // is shared.
  EXPECT_EQ(first, second);
  EXPECT_NE(std::string(second).find("/data/audit_ada/ParserRules.cfg"), std::string::npos);
}

// The words of a selection file's lines of a kind ("METRIC": level and name; "STANDARD": name).
std::vector<std::string> Named(const char* file, const std::string& kind) {
  std::ifstream in(AuditAda_InstallDataFile(file));
  EXPECT_TRUE(in) << file;
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first, level, name;
    // For a STANDARD line the second word is already the name, so level holds it. A blank line
    // leaves first empty and is skipped.
    words >> first >> level;
    if (first != kind) continue;
    if (kind == "METRIC" && words >> name) level += " " + name;
    names.push_back(level);
  }
  return names;
}

// -adt and -rc select what the installation's files name: every metric the library declares,
// each once and at its level, and every rule, each with a value its parameter callback takes.
TEST(StartUp, TheShippedSelectionsNameEveryDeclaredMetricAndRule) {
  InitLibrary();
  // Multisets ignore the order of the lines but keep duplicates, so a metric named twice in the
  // files fails the comparison. The rules below are compared as vectors, where order counts too.
  std::multiset<std::string> declared, shipped;
  for (int i = 0; i < audit_Metrics.count; ++i) {
    auto* m = static_cast<AuditMetricS*>(audit_Metrics.items[i]);
    declared.insert(std::string(audit_Environment->levelName(m->level)) + " " + m->name);
  }
  for (const char* file : {"ParserMetrics.cfg", "Metrics.mst"})
    for (const std::string& metric : Named(file, "METRIC")) shipped.insert(metric);
  EXPECT_EQ(shipped, declared);
  // The fixed total catches a metric dropped from both the library and the files, which the
  // comparison alone would accept.
  EXPECT_EQ(declared.size(), 101u);

  std::vector<std::string> rules;
  for (int i = 0; i < audit_Standards.count; ++i)
    rules.emplace_back(static_cast<AuditStandardS*>(audit_Standards.items[i])->name);
  EXPECT_EQ(Named("ParserRules.cfg", "STANDARD"), rules);
  EXPECT_EQ(rules.size(), 39u);

  // Loading them refuses no line; what they select is put back for the other tests.
  std::vector<std::pair<int*, int>> kept;
  auto keep = [&](int* selected) { kept.emplace_back(selected, *selected); };
  for (int i = 0; i < audit_Metrics.count; ++i)
    keep(&static_cast<AuditMetricS*>(audit_Metrics.items[i])->selected);
  for (int i = 0; i < audit_Standards.count; ++i)
    keep(&static_cast<AuditStandardS*>(audit_Standards.items[i])->selected);
  for (int i = 0; i < audit_Contexts.count; ++i)
    keep(&static_cast<AuditContextS*>(audit_Contexts.items[i])->selected);
  // A refused file must not end the test here: a fatal assertion would return before the flags are
  // written back.
  for (const char* file : {"ParserMetrics.cfg", "Metrics.mst", "ParserRules.cfg"})
    EXPECT_EQ(Audit_LoadMetrics(AuditAda_InstallDataFile(file), 1), 0) << file;
  for (auto& [selected, value] : kept) *selected = value;
}

}  // namespace
