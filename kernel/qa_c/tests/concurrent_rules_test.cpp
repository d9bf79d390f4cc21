// Rules whose walks run on worker threads in a large module report what they report on one
// thread, and the rules checked beside them fail as they fail alone.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <mrv_test/support.h>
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

// A rule, its parameters and a text where it reports.
struct Selected {
  const char* rule;
  const char* parameters;  // the rest of the STANDARD line
  const char* source;
};

// Where a report lies and what it is: slcom reports copies, made anew by each check.
std::vector<std::pair<int, unsigned>> Places(const std::vector<VTP_TreeP>& nodes) {
  std::vector<std::pair<int, unsigned>> places;
  for (VTP_TreeP node : nodes)
    places.emplace_back(audit_Environment->firstLine(node), node->op->index);
  return places;
}

// Selected together, the rules of the shared walks split between worker threads, those of a
// walk of their own share one, and the rows are those of one thread.
TEST_F(ConcurrentRules, SplitWalksReportWhatOneThreadReports) {
  const std::vector<Selected> selected{
      {"assexp", "", "void t1() {\n  i = i++;\n  x = (y = 2) + y;\n}\n"},
      {"brkcont", "", "void t2() {\n  while (ok) { if (d) break; }\n  for (;;) { continue; }\n}\n"},
      {"catchref", "", "void t3() {\n  try { f(); }\n  catch (Error e) {}\n}\n"},
      {"classuse", "", "struct Mid { In b; };\nvoid t4(Mid a) {\n  a.b.c = 0;\n}\n"},
      {"condop", "", "int t5() {\n  return a ? b : c;\n}\n"},
      {"const", "LIST ( )", "void t6(int x) {\n  x = 2;\n  int v[] = {1, 2, 3, 4, 5, 6, 7};\n}\n"},
      {"delarray", "", "void t7(int n) {\n  delete [n] p;\n}\n"},
      {"excepspec", "", "void t8() throw (X);\n"},
      {"exprcplx", "MINMAX 0 3", "void t9() {\n  a + b + c;\n}\n"},
      {"exprparenth", "STRING off", "void t10() {\n  x = a * b + c;\n}\n"},
      {"fntype", "", "f11() { return 0; }\n"},
      {"forinit", "", "void t12() {\n  for (j = 0; j < n; i++) {}\n}\n"},
      {"funcptr", "", "int (*t13)(int);\n"},
      {"funcres", "LIST ( gets )", "void t14(char *b) {\n  gets(b);\n}\n"},
      {"imptype", "", "void t15(count) {\n  name;\n}\nstatic k15;\n"},
      {"inlinevirt", "", "class T16 {\n  inline virtual void f();\n};\n"},
      {"macrocharset", "LIST ( constant +- )", "#define A17 (1 - 2)\n"},
      {"mfunc", "", "#define SQ18(x) ((x) * (x))\n"},
      {"multiass", "", "void t19() {\n  x = (y = 2) + 1;\n}\n"},
      {"nopreproc", "LIST ( )", "#if A20\n#endif\n"},
      {"nostruct", "STRING off", "struct S21 { int a; };\n"},
      {"nothrow", "", "void t22() {\n  throw 1;\n}\n"},
      {"notemplate", "", "template <class T> class C23 {};\n"},
      {"nounion", "", "union U24 { int a; };\n"},
      {"parammode", "LIST ( in out )", "void t25(int a) {}\n"},
      {"ptraccess", "", "void t26() {\n  x = (*p).m;\n}\n"},
      {"ptrinit", "", "void t27() {\n  int *p;\n}\n"},
      {"sgdecl", "", "int a28, b28;\n"},
      {"sglreturn", "", "int t29(int k) {\n  if (k) return 1;\n  return 0;\n}\n"},
      {"slcom", "", "void t30() {\n  /* before */\n  x = 1;\n  y = 2; /* after */\n}\n"},
      {"slstat", "", "void t31() {\n  a(); b();\n}\n"},
      {"trydestr", "", "struct A32 { ~A32(); };\nA32::~A32() { }\n"},
      {"vararg", "", "int t33(int a, ...) { return a; }\n"},
      {"varstruct", "STRING off", "struct { int a; } v34;\n"},
      {"voidptr", "", "void *t35(void *a) {\n  void *q;\n  return a;\n}\n"},
      // Rules first checked among the others, and concurrent ones already there.
      {"blockdecl", "", "void t36() {\n  if (ok) {\n    int inner;\n  }\n}\n"},
      {"rtnlocptr", "", "int *t37() {\n  int local;\n  return &local;\n}\n"},
  };
  std::string selection, source;
  for (const Selected& s : selected) {
    selection += std::string("STANDARD ") + s.rule + " " + s.parameters + "\n";
    source += s.source;
  }
  Load(selection);
  std::vector<AuditStandardS*> rules;
  for (const Selected& s : selected) {
    rules.push_back(AuditStandard_FromName(s.rule, nullptr));
    ASSERT_NE(rules.back(), nullptr) << s.rule;
  }
  Parsed p(source);
  ASSERT_NE(p.tree, nullptr);
  // The facts delarray reads across modules, from this text as the driver would collect them.
  AuditContextS* arrays = AuditContext_FromName("newarray", nullptr);
  ASSERT_NE(arrays, nullptr);
  arrays->start(arrays);
  auditC_contents.tree = p.tree;
  arrays->compute(arrays);

  // As CheckModule, reading the reports before the free that destroys slcom's copies; the
  // rules an earlier test selected are checked beside these, and freed with them.
  auto places = [&] {
    std::vector<std::vector<std::pair<int, unsigned>>> all;
    for (AuditStandardS* rule : rules) {
      rule->check(rule);
      auto* items = reinterpret_cast<VTP_TreeP*>(rule->violations.items);
      all.push_back(Places({items, items + rule->violations.count}));
    }
    for (int i = 0; i < audit_Standards.count; ++i) {
      auto* rule = static_cast<AuditStandardS*>(audit_Standards.items[i]);
      if (rule->computed) rule->free(rule);
    }
    return all;
  };
  qa_c::ConcurrentFloor() = std::numeric_limits<std::size_t>::max();
  auto alone = places();
  qa_c::ConcurrentFloor() = 0;
  auto threaded = places();
  auto again = places();
  auditC_contents.tree = nullptr;
  ASSERT_EQ(alone.size(), selected.size());
  for (std::size_t i = 0; i < selected.size(); ++i) {
    EXPECT_FALSE(alone[i].empty()) << selected[i].rule << " reports nothing here";
    EXPECT_EQ(threaded[i], alone[i]) << selected[i].rule;
    EXPECT_EQ(again[i], alone[i]) << selected[i].rule;
  }
}

// What the engine makes of a module: every selected metric's values over the items of its
// level (texts as texts), then every selected rule's reports.
struct ModuleResults {
  std::vector<std::string> values;
  std::vector<std::vector<std::pair<int, unsigned>>> reports;
  bool operator==(const ModuleResults&) const = default;
};

// Makes the module current, computes the selected metrics and checks the selected rules in the
// engine's order, reads them and ends the module. `startedAhead`: whether a rule of its own
// concurrent walk had been made by the time the module was current, before any check.
ModuleResults RunModule(const char* file, bool* startedAhead, AuditStandardS* ownWalk) {
  audit_EnvironmentS* env = audit_Environment;
  env->parseFile(file, "module");
  *startedAhead = ownWalk->computed != 0;
  auto selected = [](const TListS& list) {
    std::vector<void*> records;
    for (int i = 0; i < list.count; ++i)
      if (static_cast<AuditMetricS*>(list.items[i])->selected) records.push_back(list.items[i]);
    return records;
  };
  std::vector<void*> metrics = selected(audit_Metrics);
  std::vector<void*> standards;
  for (int i = 0; i < audit_Standards.count; ++i)
    if (static_cast<AuditStandardS*>(audit_Standards.items[i])->selected)
      standards.push_back(audit_Standards.items[i]);
  ModuleResults r;
  for (void* record : metrics) {
    auto* m = static_cast<AuditMetricS*>(record);
    if (!Exception_Protect([&] { m->compute(m); }, [] {})) r.values.push_back("compute failed");
  }
  for (void* record : standards) {
    auto* s = static_cast<AuditStandardS*>(record);
    bool checked = Exception_Protect([&] { s->check(s); }, [] {});
    auto* items = reinterpret_cast<VTP_TreeP*>(s->violations.items);
    r.reports.push_back(Places({items, items + s->violations.count}));
    if (!checked) r.reports.back().emplace_back(-1, 0);
  }
  for (void* record : metrics) {
    auto* m = static_cast<AuditMetricS*>(record);
    if (m->level == auditC_applicationLevel) continue;  // they add up over the modules
    TListS* items = env->levelItems(m->level);
    for (int i = 0; items != nullptr && i < items->count; ++i) {
      Audit_Word word = m->value(m, items->items[i]);
      const char* text = reinterpret_cast<const char*>(word);
      r.values.push_back(std::string(m->name) + " " +
                         (m->valueType != query_StringType ? std::to_string(word)
                          : text != nullptr                ? text
                                                           : "(null)"));
    }
  }
  env->endModule();
  return r;
}

// A module of classes and functions that most rules and metrics report on or count.
std::string ClassesAndFunctions() {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    std::string n = std::to_string(i);
    text += "struct Plain" + n + " { int a; };\n" + "class C" + n + " : public Plain" + n +
            " {\n public:\n  inline virtual void f();\n  int g(int p) { return p ? q.r.s : 0; }\n"
            " private:\n  int q;\n};\n" +
            "/* a function */\nint* h" + n +
            "(int p, ...) {\n  int x;\n  int y = x + p;\n  switch (p) { case 1: y++; }\n"
            "  g(y = p);\n  g((char) p);\n  for (;;) { break; }\n  int local = y;\n"
            "  return &local;\n}\n";
  }
  return text;
}

// The rule threads a large module's parse starts run beside the metric computations: every
// metric and rule makes what it makes on one thread, after a module that ended unchecked too.
// They do not start where a check or a computation could not share the module with them.
TEST_F(ConcurrentRules, ChecksStartedAtTheParseMakeWhatOneThreadMakes) {
  mrv::test::ScratchDir app("mrv_qa_c_app"), data("mrv_qa_c_data");
  app.Write("m.cpp", ClassesAndFunctions());
  Load("USERMETRIC functions one \"proc value item { return 1 }\"\n");
  AuditMetricS* user = AuditMetric_FromName(auditC_functionLevel, "one", nullptr);
  ASSERT_NE(user, nullptr);
  AuditStandardS* varinit = AuditStandard_FromName("varinit", nullptr);
  AuditStandardS* nonleafabs = AuditStandard_FromName("nonleafabs", nullptr);
  ASSERT_NE(varinit, nullptr);
  ASSERT_NE(nonleafabs, nullptr);
  // Every metric and rule of the library, as a driver selects them all; the selections of
  // earlier tests come back after.
  std::vector<std::pair<int*, int>> before;
  for (const TListS* list : {&audit_Metrics, &audit_Standards})
    for (int i = 0; i < list->count; ++i) {
      int* flag = &static_cast<AuditMetricS*>(list->items[i])->selected;
      before.emplace_back(flag, *flag);
    }
  for (int i = 0; i < audit_Metrics.count; ++i) {
    auto* m = static_cast<AuditMetricS*>(audit_Metrics.items[i]);
    m->selected = m->tclPart == nullptr;
  }
  for (int i = 0; i < audit_Standards.count; ++i)
    static_cast<AuditStandardS*>(audit_Standards.items[i])->selected = 1;
  nonleafabs->selected = 0;
  audit_Environment->setApplication(app.Path().c_str(), data.Path().c_str(), "*.cpp", nullptr,
                                    nullptr);

  bool ahead = false;
  qa_c::ConcurrentFloor() = std::numeric_limits<std::size_t>::max();
  ModuleResults alone = RunModule("m.cpp", &ahead, varinit);
  EXPECT_FALSE(ahead);
  qa_c::ConcurrentFloor() = 0;
  ModuleResults threaded = RunModule("m.cpp", &ahead, varinit);
  EXPECT_TRUE(ahead);
  audit_Environment->parseFile("m.cpp", "module");
  audit_Environment->endModule();
  ModuleResults again = RunModule("m.cpp", &ahead, varinit);
  EXPECT_TRUE(ahead);
  EXPECT_FALSE(alone.values.empty());
  EXPECT_GT(alone.reports.size(), 40u);
  for (const ModuleResults* r : {&threaded, &again}) {
    ASSERT_EQ(r->values.size(), alone.values.size());
    for (std::size_t i = 0; i < alone.values.size(); ++i) EXPECT_EQ(r->values[i], alone.values[i]);
    ASSERT_EQ(r->reports.size(), alone.reports.size());
    for (std::size_t i = 0; i < alone.reports.size(); ++i)
      EXPECT_EQ(r->reports[i], alone.reports[i]) << "rule " << i;
  }

  // A first rule whose check is its own, a user's metric: the rules wait for their checks.
  struct Case {
    const char* what;
    AuditStandardS* standard;
    AuditMetricS* metric;
  };
  for (const Case& c :
       {Case{"nonleafabs first", nonleafabs, nullptr}, Case{"a user metric", nullptr, user}}) {
    // The rules declared before the first one are left out.
    std::vector<int> selected;
    for (int i = 0, first = 1; i < audit_Standards.count; ++i) {
      auto* s = static_cast<AuditStandardS*>(audit_Standards.items[i]);
      selected.push_back(s->selected);
      first = first && s != c.standard;
      if (c.standard != nullptr) s->selected = !first;
    }
    if (c.metric != nullptr) c.metric->selected = 1;
    ModuleResults lazily = RunModule("m.cpp", &ahead, varinit);
    EXPECT_FALSE(ahead) << c.what;
    EXPECT_FALSE(lazily.reports.empty()) << c.what;
    for (int i = 0; i < audit_Standards.count; ++i)
      static_cast<AuditStandardS*>(audit_Standards.items[i])->selected = selected[i];
    if (c.metric != nullptr) c.metric->selected = 0;
  }
  audit_Environment->endApplication();
  for (auto [flag, value] : before) *flag = value;
  user->selected = 0;  // declared for the process, as a selection file's would be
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
