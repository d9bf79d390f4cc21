// Rules that read what the contexts collect over the whole application, run through the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa_c/qa_c.h>

#include "context_run.h"

namespace {

using qa_c_test::Cells;
using qa_c_test::ContextRun;

// (module, line) of each violation of the rule.
std::vector<Cells> Violations(const ContextRun& run, const std::string& rule) {
  std::vector<Cells> found;
  for (const Cells& row : run.Rows("standards.chk"))
    if (row.size() >= 5 && row[4] == rule && row[3] != "-1" && row[3] != "-2")
      found.push_back({row[0].substr(row[0].rfind('/') + 1), row[3]});
  return found;
}

// Without a configured root the first root met becomes the reference, in later modules too.
// The rule selects the class table and the class-relation graph it reads.
TEST(RulesThroughTheEngine, FirstRootIsTheReference) {
  AuditC_Init_Cxx();
  AuditC_SetLanguage(1);
  ContextRun run({{"a.cpp", "class Base {};\nclass A : public Base {};\n"},
                  {"b.cpp", "class Other {};\nclass B : public Other {};\n"}},
                 {}, "*.cpp", 2, {}, {"STANDARD sgancstr STRING \"\""});
  ASSERT_EQ(run.Status(), 0);
  EXPECT_EQ(Violations(run, "sgancstr"), (std::vector<Cells>{{"b.cpp", "1"}, {"b.cpp", "2"}}));
}

}  // namespace
