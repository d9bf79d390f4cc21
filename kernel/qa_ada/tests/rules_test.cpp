#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>
#include <vmcore/list.h>

#include "rules.h"
#include "support.h"

namespace {

using qa_ada_test::InitLibrary;
using qa_ada_test::Parsed;
using qa_c_test::Values;

AuditStandardS* Standard(const char* name) {
  InitLibrary();
  return qa_c_test::DeclaredStandard(name);
}

// Makes the tree the current module's for the test's time.
struct Current : qa_c_test::CurrentTree {
  explicit Current(VTP_TreeP tree) : CurrentTree(auditAda_contents.moduleTree, tree) {}
};

// How many violations the rule records in the current module, the record freed after.
int Violations(AuditStandardS* record) {
  record->check(record);
  int count = record->violations.count;
  record->free(record);
  return count;
}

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
  ASSERT_EQ(loopname->parameter(loopname, v.One(v.Text("subprogram")), 0), 0);
  EXPECT_EQ(Violations(loopname), 0);
  for (TListS* refused : {v.One(v.Text("Unit")), v.One(v.Text("units")), v.One(v.MinMax(0, 1)),
                          v.List({const_cast<char*>("rule")})}) {
    EXPECT_EQ(loopname->parameter(loopname, refused, 1), 1);
    EXPECT_EQ(Violations(loopname), 0);
  }
  ASSERT_EQ(loopname->parameter(loopname, v.One(v.Text("unit")), 1), 0);
  EXPECT_EQ(Violations(loopname), 1);
  // Phase 2 gives back the default, without reading the value.
  ASSERT_EQ(loopname->parameter(loopname, nullptr, 2), 0);
  EXPECT_EQ(Violations(loopname), 0);
  ASSERT_EQ(loopname->parameter(loopname, v.One(v.Text("unit")), 0), 0);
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

TEST(RuleFrame, LimitsKeepTheMaximumAndRefuseOneBeyondAnInt) {
  qa_ada::LimitSetting limit;
  EXPECT_EQ(limit.current, 314159);
  Values v;
  ASSERT_EQ(qa_ada::LimitParam(&limit, v.One(v.MinMax(0, 3.7f)), 0), 0);
  ASSERT_EQ(qa_ada::LimitParam(&limit, v.One(v.MinMax(1, 5)), 1), 0);
  EXPECT_EQ(limit.current, 5);
  EXPECT_EQ(limit.byDefault, 3);
  for (TListS* refused : {v.One(v.MinMax(0, 1e30f)), v.One(v.MinMax(0, -1e30f)), v.One(v.Text("5")),
                          v.List({const_cast<char*>("rule")})})
    EXPECT_EQ(qa_ada::LimitParam(&limit, refused, 1), 1);
  EXPECT_EQ(limit.current, 5);
  ASSERT_EQ(qa_ada::LimitParam(&limit, nullptr, 2), 0);
  EXPECT_EQ(limit.current, 3);
}

TEST(RuleFrame, TextListsAreCopiedAndRestored) {
  qa_ada::TextsSetting texts;
  Values v;
  ASSERT_EQ(qa_ada::TextsParam(&texts, v.ListValue({v.Text("Done")}), 0), 0);
  ASSERT_EQ(qa_ada::TextsParam(&texts, v.ListValue({v.Text("A"), v.Text("b")}), 1), 0);
  EXPECT_EQ(texts.current.count, 2);
  EXPECT_TRUE(qa_ada::ListedName(texts.current, "B"));
  EXPECT_FALSE(qa_ada::ListedName(texts.current, "Done"));
  ASSERT_EQ(qa_ada::TextsParam(&texts, nullptr, 2), 0);
  ASSERT_EQ(texts.current.count, 1);
  EXPECT_STREQ(static_cast<const char*>(texts.current.items[0]), "Done");
  EXPECT_EQ(qa_ada::TextsParam(&texts, v.One(v.Text("A")), 1), 1);
  for (TListS* list : {&texts.current, &texts.byDefault}) {
    AuditC_FreeStringList(list);
    TList_Destroy(list);
  }
}

// The limit rules judge by their own limit: truncated toward zero, kept when a value beyond an
// int's range is refused, the default again in phase 2.
TEST(LimitRules, TheRuleJudgesByItsLimit) {
  struct Case {
    const char* rule;
    const char* text;
    float count;  // the largest count or level of the text
  } cases[] = {
      {"enum", "package P is type Four is (A, B, C, D); end P;\n", 4},
      {"exprlevel", "procedure P is begin X := A + B * C; end P;\n", 3},
      {"recnest",
       "package P is type L is record A : Integer; end record;\n"
       "type M is record X : L; Y : L; end record; end P;\n",
       2},
  };
  for (const Case& c : cases) {
    AuditStandardS* rule = Standard(c.rule);
    ASSERT_NE(rule, nullptr) << c.rule;
    Parsed p(c.text);
    Current current(p.tree);
    Values v;
    ASSERT_EQ(rule->parameter(rule, v.One(v.MinMax(0, c.count)), 0), 0) << c.rule;
    EXPECT_EQ(Violations(rule), 0) << c.rule;
    ASSERT_EQ(rule->parameter(rule, v.One(v.MinMax(0, c.count - 0.5f)), 1), 0) << c.rule;
    EXPECT_EQ(Violations(rule), 1) << c.rule << ": the maximum truncated toward zero";
    for (int phase : {0, 1})
      EXPECT_EQ(rule->parameter(rule, v.One(v.MinMax(0, 1e30f)), phase), 1) << c.rule;
    EXPECT_EQ(Violations(rule), 1) << c.rule;
    ASSERT_EQ(rule->parameter(rule, nullptr, 2), 0) << c.rule;
    EXPECT_EQ(Violations(rule), 0) << c.rule;
    ASSERT_EQ(rule->parameter(rule, v.One(v.MinMax(0, 314159)), 0), 0) << c.rule;
  }
}

// The mode in force stays when phase 2 restores the default names of that mode; a value whose
// first item is not exactly one of the modes is refused and changes nothing.
TEST(PragmaRule, ModesAndTheirNames) {
  AuditStandardS* pragma = Standard("pragma");
  ASSERT_NE(pragma, nullptr);
  Parsed p("package P is pragma Pure; procedure Q; pragma INLINE (Q); end P;\n");
  Current current(p.tree);
  Values v;
  ASSERT_EQ(pragma->parameter(pragma, v.ListValue({v.Text("forbidden"), v.Text("Inline")}), 0), 0);
  EXPECT_EQ(Violations(pragma), 1);
  ASSERT_EQ(pragma->parameter(pragma, v.ListValue({v.Text("authorized"), v.Text("Inline")}), 1), 0);
  EXPECT_EQ(Violations(pragma), 1);
  for (TListS* refused : {v.ListValue({v.Text("Forbidden"), v.Text("Inline")}), v.ListValue({}),
                          v.ListValue({v.MinMax(0, 1)}), v.One(v.Text("forbidden"))})
    EXPECT_EQ(pragma->parameter(pragma, refused, 1), 1);
  EXPECT_EQ(Violations(pragma), 1);
  // The authorised names have no default: every pragma is reported.
  ASSERT_EQ(pragma->parameter(pragma, nullptr, 2), 0);
  EXPECT_EQ(Violations(pragma), 2);
  ASSERT_EQ(pragma->parameter(pragma, v.ListValue({v.Text("forbidden")}), 1), 0);
  EXPECT_EQ(Violations(pragma), 0);
  ASSERT_EQ(pragma->parameter(pragma, nullptr, 2), 0);
  EXPECT_EQ(Violations(pragma), 1);
  ASSERT_EQ(pragma->parameter(pragma, v.ListValue({v.Text("authorized")}), 0), 0);
}

// Record types that hold each other (not valid Ada) are as deep as any limit.
TEST(RecnestRule, RecordsHoldingEachOtherAreReportedAtTheDefaultLimit) {
  AuditStandardS* recnest = Standard("recnest");
  ASSERT_NE(recnest, nullptr);
  Parsed p(
      "package P is type A is record X : B; end record;\n"
      "type B is record Y : A; end record; type C is record Z : Integer; end record; end P;\n");
  Current current(p.tree);
  Values v;
  ASSERT_EQ(recnest->parameter(recnest, nullptr, 2), 0);
  EXPECT_EQ(qa_ada::LimitOf(recnest).current, 314159);
  EXPECT_EQ(Violations(recnest), 2);
}

// Before a list is set "use" reports the first name of every use clause of a context clause.
TEST(UseRule, AnEmptyListReportsEachClause) {
  AuditStandardS* use = Standard("use");
  ASSERT_NE(use, nullptr);
  Parsed p("with A, B; use A, B; use B; procedure M is use A; begin null; end M;\n");
  Current current(p.tree);
  Values v;
  ASSERT_EQ(use->parameter(use, v.ListValue({}), 0), 0);
  EXPECT_EQ(Violations(use), 2);
  ASSERT_EQ(use->parameter(use, v.ListValue({v.Text("a")}), 1), 0);
  EXPECT_EQ(Violations(use), 2);
  ASSERT_EQ(use->parameter(use, v.ListValue({v.Text("a"), v.Text("B")}), 1), 0);
  EXPECT_EQ(Violations(use), 0);
  EXPECT_EQ(use->parameter(use, v.One(v.Text("A")), 1), 1);
  EXPECT_EQ(Violations(use), 0);
}

// The identifier rules examine a module once like the others: a second check adds nothing.
TEST(IdentifierRules, ASecondCheckRecordsNothingMore) {
  Parsed p("package P is X : Integer; Y : constant := 1; end P;\n");
  Current current(p.tree);
  Values v;
  AuditStandardS* identfmt = Standard("identfmt");
  AuditStandardS* identl = Standard("identl");
  ASSERT_NE(identfmt, nullptr);
  ASSERT_NE(identl, nullptr);
  ASSERT_EQ(identfmt->parameter(identfmt, v.ListValue({v.Text("any"), v.Text("[a-z]+")}), 0), 0);
  ASSERT_EQ(identl->parameter(identl, v.ListValue({v.Text("any"), v.MinMax(2, 30)}), 0), 0);
  for (AuditStandardS* rule : {identfmt, identl}) {
    rule->check(rule);
    rule->check(rule);
    EXPECT_EQ(rule->violations.count, 3) << rule->name;
    rule->free(rule);
    EXPECT_EQ(rule->computed, 0) << rule->name;
    EXPECT_EQ(Violations(rule), 3) << rule->name;
    ASSERT_EQ(rule->parameter(rule, v.ListValue({}), 0), 0) << rule->name;
  }
}

// What the identifier rules refuse, and that identfmt shows a pattern that does not compile.
TEST(IdentifierRules, MalformedValuesAreRefused) {
  AuditStandardS* identfmt = Standard("identfmt");
  AuditStandardS* identl = Standard("identl");
  Values v;
  struct Case {
    AuditStandardS* rule;
    TListS* value;
  } cases[] = {
      {identfmt, v.ListValue({v.Text("Constant"), v.Text("[A-Z]+")})},  // kinds are exact
      {identfmt, v.ListValue({v.Text("constant"), v.Text("[A-Z")})},
      {identfmt, v.One(v.Text("constant"))},
      {identl, v.ListValue({v.Text("any"), v.MinMax(0, 1e30f)})},
      {identl, v.ListValue({v.Text("any"), v.Text("3")})},
      {identl, v.List({const_cast<char*>("identl"), v.Text("bodies"),
                       v.ListValue({v.Text("any"), v.MinMax(1, 2)})->items[1]})},
  };
  qa_c_test::Shown shown;
  for (const Case& c : cases) EXPECT_EQ(c.rule->parameter(c.rule, c.value, 1), 1) << c.rule->name;
  EXPECT_NE(shown.text.find("identfmt"), std::string::npos) << shown.text;
  EXPECT_NE(shown.text.find("bad regular expression"), std::string::npos) << shown.text;
  for (AuditStandardS* rule : {identfmt, identl}) ASSERT_EQ(rule->parameter(rule, nullptr, 2), 0);
}

// A pattern that does not compile ends the header list: those before it stay, the value is taken.
TEST(HeaderRules, APatternThatDoesNotCompileKeepsThoseBefore) {
  AuditStandardS* rule = Standard("Headercom");
  ASSERT_NE(rule, nullptr);
  Values v;
  qa_c_test::Shown shown;
  ASSERT_EQ(rule->parameter(rule, v.ListValue({v.Text("Author"), v.Text("(x"), v.Text("Zzz")}), 1),
            0);
  EXPECT_NE(shown.text.find("Headercom/headercom"), std::string::npos) << shown.text;
  for (auto [text, expected] : {std::pair{"-- Author\nprocedure P is begin null; end P;\n", 0},
                                std::pair{"-- Date\nprocedure P is begin null; end P;\n", 1}}) {
    Parsed p(text);
    Current current(p.tree);
    EXPECT_EQ(Violations(rule), expected) << text;
  }
  EXPECT_EQ(rule->parameter(rule, v.ListValue({}), 1), 1);  // a list without a pattern
  ASSERT_EQ(rule->parameter(rule, nullptr, 2), 0);
}

// A generic unit is matched once, as its unit's kind, and a subunit once, through its proper
// body; a stub is not examined.
TEST(HeaderRules, GenericsAndSubunitsAreMatchedOnce) {
  AuditStandardS* rule = Standard("headercom");
  ASSERT_NE(rule, nullptr);
  Values v;
  ASSERT_EQ(rule->parameter(rule,
                            v.List({const_cast<char*>("headercom"),
                                    v.ListValue({v.Text("proc_decl"), v.Text("Doc")})->items[1],
                                    v.ListValue({v.Text("proc_body"), v.Text("Doc")})->items[1]}),
                            1),
            0);
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"generic\n   type T is private;\nprocedure Swap (A, B : in out T);\n", 1},
      {"-- Doc\ngeneric\n   type T is private;\nprocedure Swap (A, B : in out T);\n", 0},
      {"separate (P)\nprocedure Q is begin null; end Q;\n", 1},
      {"package body P is procedure Q is separate; end P;\n", 0},
  };
  for (const Case& c : cases) {
    Parsed p(c.text);
    ASSERT_NE(p.tree, nullptr) << c.text;
    Current current(p.tree);
    EXPECT_EQ(Violations(rule), c.expected) << c.text;
  }
  ASSERT_EQ(rule->parameter(rule, nullptr, 2), 0);
}

}  // namespace
