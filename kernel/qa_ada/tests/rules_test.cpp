#include <gtest/gtest.h>

#include <cstring>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>
#include <vmcore/list.h>

#include "support.h"

namespace {

using qa_ada_test::InitLibrary;
using qa_ada_test::Parsed;
using qa_c_test::Values;

AuditStandardS* Standard(const char* name) {
  InitLibrary();
  for (int i = 0; i < audit_Standards.count; ++i) {
    auto* record = static_cast<AuditStandardS*>(audit_Standards.items[i]);
    if (std::strcmp(record->name, name) == 0) return record;
  }
  return nullptr;
}

// Makes the tree the current module's for the test's time.
struct Current {
  explicit Current(VTP_TreeP tree) : saved(auditAda_contents.moduleTree) {
    auditAda_contents.moduleTree = tree;
  }
  ~Current() { auditAda_contents.moduleTree = saved; }
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;
  VTP_TreeP saved;
};

// How many violations the rule records in the current module, the record freed after.
int Violations(AuditStandardS* record) {
  record->check(record);
  int count = record->violations.count;
  record->free(record);
  return count;
}

TListS* One(Values& v, TListS* typed) { return v.List({const_cast<char*>("rule"), typed}); }

TEST(LoopnameRule, WordsAreExactAndARefusedValueKeepsTheMode) {
  AuditStandardS* loopname = Standard("loopname");
  ASSERT_NE(loopname, nullptr);
  // One loop name in two subprograms: a violation when the package body is one scope.
  Parsed p(
      "package body P is\n"
      "   procedure A is begin Scan : loop exit when True; end loop Scan; end A;\n"
      "   procedure B is begin SCAN : loop exit when True; end loop SCAN; end B;\n"
      "end P;\n");
  Current current(p.tree);
  Values v;
  ASSERT_EQ(loopname->parameter(loopname, One(v, v.Text("subprogram")), 0), 0);
  EXPECT_EQ(Violations(loopname), 0);
  for (TListS* refused : {One(v, v.Text("Unit")), One(v, v.Text("units")), One(v, v.MinMax(0, 1)),
                          v.List({const_cast<char*>("rule")})}) {
    EXPECT_EQ(loopname->parameter(loopname, refused, 1), 1);
    EXPECT_EQ(Violations(loopname), 0);
  }
  ASSERT_EQ(loopname->parameter(loopname, One(v, v.Text("unit")), 1), 0);
  EXPECT_EQ(Violations(loopname), 1);
  // Phase 2 gives back the default, without reading the value.
  ASSERT_EQ(loopname->parameter(loopname, nullptr, 2), 0);
  EXPECT_EQ(Violations(loopname), 0);
  ASSERT_EQ(loopname->parameter(loopname, One(v, v.Text("unit")), 0), 0);
}

TEST(RuleFrame, ExaminesAModuleOnceUntilFreed) {
  AuditStandardS* noabort = Standard("noabort");
  ASSERT_NE(noabort, nullptr);
  Parsed p("procedure S is task T; task body T is begin null; end T; begin abort T; end S;\n");
  Current current(p.tree);
  noabort->check(noabort);
  noabort->check(noabort);
  EXPECT_EQ(noabort->violations.count, 1);
  noabort->free(noabort);
  EXPECT_EQ(noabort->violations.count, 0);
  EXPECT_EQ(noabort->computed, 0);
  EXPECT_EQ(Violations(noabort), 1);
}

// The limit rules: a maximum beyond an int's range is refused, in either phase, and the limits
// in force stay; phase 2 gives back the default.
TEST(LimitRules, AMaximumBeyondAnIntIsRefusedAndTheLimitsStay) {
  struct Case {
    const char* rule;
    const char* text;
    float count;  // the largest count or level of the text
  } cases[] = {
      {"enum", "package P is type Four is (A, B, C, D); end P;\n", 4},
      {"exprlevel", "procedure P is begin X := A + B * C; end P;\n", 3},
  };
  for (const Case& c : cases) {
    AuditStandardS* rule = Standard(c.rule);
    ASSERT_NE(rule, nullptr) << c.rule;
    Parsed p(c.text);
    Current current(p.tree);
    Values v;
    ASSERT_EQ(rule->parameter(rule, One(v, v.MinMax(0, c.count)), 0), 0) << c.rule;
    EXPECT_EQ(Violations(rule), 0) << c.rule;
    ASSERT_EQ(rule->parameter(rule, One(v, v.MinMax(0, c.count - 0.5f)), 1), 0) << c.rule;
    EXPECT_EQ(Violations(rule), 1) << c.rule << ": the maximum truncated toward zero";
    for (float beyond : {1e30f, -1e30f, 3e9f})
      for (int phase : {0, 1})
        EXPECT_EQ(rule->parameter(rule, One(v, v.MinMax(0, beyond)), phase), 1)
            << c.rule << " " << beyond << " in phase " << phase;
    EXPECT_EQ(Violations(rule), 1) << c.rule;
    ASSERT_EQ(rule->parameter(rule, nullptr, 2), 0) << c.rule;
    EXPECT_EQ(Violations(rule), 0) << c.rule;
    ASSERT_EQ(rule->parameter(rule, One(v, v.MinMax(0, 314159)), 0), 0) << c.rule;
  }
}

}  // namespace
