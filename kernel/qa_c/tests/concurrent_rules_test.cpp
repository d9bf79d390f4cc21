// Rules whose walks run on worker threads in a large module report what they report on one
// thread, and the rules checked beside them fail as they fail alone.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <vmcore/exception.h>

#include "parsed.h"
#include "rule_family.h"

namespace {

using qa_c_test::Load;
using qa_c_test::Parsed;

// Many functions of 9 lines, each with an uninitialised use (varinit, line 3 of the function),
// a switch without default (swdef, line 4), an assignment in a call (asscal, line 5), a cast
// (cast, line 6) and the address of a local returned (rtnlocptr, line 8).
constexpr int kLines = 9;
std::string ManyViolations(int functions) {
  std::string text;
  for (int i = 0; i < functions; ++i)
    text += "int* f" + std::to_string(i) +
            "(int p) {\n  int x;\n  int y = x + p;\n  switch (p) { case 1: y++; }\n"
            "  g(y = p);\n  g((char) p);\n  int local = y;\n  return &local;\n}\n";
  return text;
}

// The first lines of the nodes.
std::vector<int> Lines(const std::vector<VTP_TreeP>& nodes) {
  std::vector<int> lines;
  for (VTP_TreeP node : nodes) lines.push_back(audit_Environment->firstLine(node));
  return lines;
}

// Reports identifiers and raises at the third one, in the shared walk.
bool RaiseAtThirdIdentifier(qa_c::RuleRecord* rule, VTP_TreeP node) {
  if (!qa_c::Is(node, C_1_op_identifier)) return true;
  qa_c::Report(rule, node);
  if (rule->violations.count == 3) _Exception_Raise(&EX_HASH, node);
  return true;
}

// A group walk that fails on its own, outside any member: reports the root, then raises.
void FailingGroupWalk(qa_c::RuleGroup* group, VTP_TreeP tree) {
  qa_c::Report(group->members.front(), tree);
  _Exception_Raise(&EX_HASH, tree);
}

struct Outcome {
  std::vector<VTP_TreeP> reported;
  bool raised = false;
  bool operator==(const Outcome&) const = default;
};

// Checks every rule over the tree in order, as the engine does for a module, each check under
// a frame of its own; then frees them for the next module.
std::vector<Outcome> CheckModule(const std::vector<AuditStandardS*>& rules, VTP_TreeP tree) {
  auditC_contents.tree = tree;
  std::vector<Outcome> outcomes;
  for (AuditStandardS* rule : rules) {
    Outcome o;
    o.raised = !Exception_Protect([&] { rule->check(rule); },
                                  [] { EXPECT_TRUE(_Exception_Raised(&EX_HASH)); });
    auto* items = reinterpret_cast<VTP_TreeP*>(rule->violations.items);
    o.reported.assign(items, items + rule->violations.count);
    outcomes.push_back(o);
  }
  for (AuditStandardS* rule : rules) rule->free(rule);
  auditC_contents.tree = nullptr;
  return outcomes;
}

// Declared for one test and taken off the engine's list again, so that the catalogue's own
// tests see only the catalogue.
class TestRules {
 public:
  TestRules() {
    qa_c::StartSharedWalk();
    raising_ =
        qa_c::DeclareVisitRule("test_raise_visit", RaiseAtThirdIdentifier, qa_c::RuleParamNone);
    group_.walk = FailingGroupWalk;
    failing_ = qa_c::DeclareGroupRule("test_failing_walk", &group_, qa_c::RuleParamNone);
    qa_c::StartSharedWalk();
    raising_->selected = failing_->selected = 1;
  }
  ~TestRules() {
    for (AuditStandardS* record : {failing_, raising_})
      for (int i = audit_Standards.count; i-- > 0;)
        if (audit_Standards.items[i] == record) TList_Remove(&audit_Standards, i);
    TList_Destroy(&raising_->violations);
    TList_Destroy(&failing_->violations);
    delete raising_->group;
    delete raising_;
    delete failing_;
  }
  AuditStandardS* Raising() const { return raising_; }
  AuditStandardS* Failing() const { return failing_; }

 private:
  qa_c::RuleGroup group_;
  qa_c::RuleRecord* raising_;
  qa_c::RuleRecord* failing_;
};

class ConcurrentRules : public ::testing::Test {
 protected:
  void SetUp() override { AuditC_Init_Cxx(); }
  void TearDown() override { qa_c::ConcurrentFloor() = floor_; }

 private:
  std::size_t floor_ = qa_c::ConcurrentFloor();
};

TEST_F(ConcurrentRules, ThreadsReportWhatOneThreadReports) {
  constexpr int kFunctions = 300;
  // Rules on threads of their own, in the concurrent shared walks, and in the shared walks of
  // this thread.
  const std::vector<const char*> names{"varinit", "rtnlocptr", "swdef",     "asscal",
                                       "cast",    "swend",     "blockdecl", "exprparenth",
                                       "goto",    "slstat",    "mconst"};
  std::string selection;
  for (const char* name : names) selection += std::string("STANDARD ") + name + "\n";
  Load(selection);
  TestRules test;
  std::vector<AuditStandardS*> rules;
  for (const char* name : names) {
    rules.push_back(AuditStandard_FromName(name, nullptr));
    ASSERT_NE(rules.back(), nullptr) << name;
  }
  // The rule checked first is a concurrent one, so the failing walks run beside the threads.
  rules.push_back(test.Raising());
  rules.push_back(test.Failing());
  Parsed p(ManyViolations(kFunctions));
  ASSERT_NE(p.tree, nullptr);

  qa_c::ConcurrentFloor() = std::numeric_limits<std::size_t>::max();
  std::vector<Outcome> alone = CheckModule(rules, p.tree);
  qa_c::ConcurrentFloor() = 0;
  std::vector<Outcome> threaded = CheckModule(rules, p.tree);
  std::vector<Outcome> again = CheckModule(rules, p.tree);

  ASSERT_EQ(alone.size(), rules.size());
  // varinit, rtnlocptr, swdef, asscal and cast: one violation per function, at its line.
  for (auto [rule, line] :
       {std::pair{0, 3}, std::pair{1, 8}, std::pair{2, 4}, std::pair{3, 5}, std::pair{4, 6}}) {
    std::vector<int> expected;
    for (int i = 0; i < kFunctions; ++i) expected.push_back(kLines * i + line);
    EXPECT_EQ(Lines(alone[rule].reported), expected) << names[rule];
  }
  // The failing rules fail alone, with what they reported before.
  std::size_t raising = names.size(), failing = names.size() + 1;
  EXPECT_TRUE(alone[raising].raised);
  EXPECT_EQ(alone[raising].reported.size(), 3u);
  EXPECT_TRUE(alone[failing].raised);
  EXPECT_EQ(alone[failing].reported, std::vector<VTP_TreeP>{p.tree});
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_FALSE(alone[i].raised) << names[i];

  for (std::size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(threaded[i], alone[i]) << rules[i]->name;
    EXPECT_EQ(again[i], alone[i]) << rules[i]->name;
  }
}

// A small module pays for no thread: the concurrent rules run in their own checks.
TEST_F(ConcurrentRules, SmallModuleChecksEachRuleInItsOwnCall) {
  Load("STANDARD varinit\nSTANDARD rtnlocptr\n");
  AuditStandardS* varinit = AuditStandard_FromName("varinit", nullptr);
  AuditStandardS* rtnlocptr = AuditStandard_FromName("rtnlocptr", nullptr);
  ASSERT_NE(varinit, nullptr);
  ASSERT_NE(rtnlocptr, nullptr);
  Parsed p(ManyViolations(2));
  ASSERT_NE(p.tree, nullptr);
  auditC_contents.tree = p.tree;
  varinit->check(varinit);
  EXPECT_EQ(varinit->violations.count, 2);
  EXPECT_EQ(rtnlocptr->computed, 0) << "the other rule was checked before its turn";
  rtnlocptr->check(rtnlocptr);
  EXPECT_EQ(rtnlocptr->violations.count, 2);
  varinit->free(varinit);
  rtnlocptr->free(rtnlocptr);
  auditC_contents.tree = nullptr;
}

}  // namespace
