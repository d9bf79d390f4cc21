/*
 * Drives user checks written in Tcl through the forwarders that a language library would call.
 * Each test builds a record with its Tcl part, links the two, loads a definition and then calls
 * the callbacks, comparing results, record fields and the messages in the history. The Value class
 * builds the parameter lists that the reset functions read. History and evaluation limits are
 * shared by the process, so the fixture clears the one and the test that lowers the other restores
 * it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tclqa/tclqa.h"
#include "vtp_test_util.h"

namespace {

// User records as a language library lays them out: the engine's record, then the Tcl part.
struct UserStandard {
  // Value-initialized, so computed, the counts and the pointers start at zero.
  AuditStandardS record{};
  AuditTclStandardPartS part{};
};
struct UserMetric {
  AuditMetricS record{};
  AuditTclMetricPartS part{};
};
struct UserContext {
  AuditContextS record{};
  AuditTclContextPartS part{};
};

// A parameter value: the selected name, then typed values.
class Value {
 public:
  explicit Value(const char* name) { TList_Append(&top_, const_cast<char*>(name)); }
  // The typed lists were made with new and need both steps; top_ is a member, so only its contents
  // are released.
  ~Value() {
    for (TListS* list : lists_) {
      TList_Destroy(list);
      delete list;
    }
    TList_Destroy(&top_);
  }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  // Gives the three items kind, low and high, the exact count that Vuvodi_MetricReset demands for
  // bounds.
  Value& MinMax(float low, float high) {
    TListS* typed = Typed(&top_, "MINMAX");
    TList_Append(typed, Audit_FloatItem(low));
    TList_Append(typed, Audit_FloatItem(high));
    return *this;
  }
  Value& String(const char* text) {
    TList_Append(Typed(&top_, "STRING"), const_cast<char*>(text));
    return *this;
  }
  // Each text becomes a STRING list of its own inside the LIST, because the reader takes item 1 of
  // each inner list as the text.
  Value& List(std::vector<const char*> texts) {
    TListS* list = Typed(&top_, "LIST");
    for (const char* text : texts) TList_Append(Typed(list, "STRING"), const_cast<char*>(text));
    return *this;
  }
  TListS* get() { return &top_; }

 private:
  // The kind always goes in first, as readers expect it at item 0. The new list is also noted in
  // lists_, which owns it; parents only point to it.
  TListS* Typed(TListS* parent, const char* kind) {
    auto* typed = new TListS{};
    lists_.push_back(typed);
    TList_Append(typed, const_cast<char*>(kind));
    TList_Append(parent, typed);
    return typed;
  }
  TListS top_{};
  std::vector<TListS*> lists_;
};

// An empty history gives an empty text, so a search for a message fails instead of reading index
// -1.
std::string LastMessage() {
  int count = AuditHistory_Count();
  return count > 0 ? AuditHistory_Message(count - 1) : "";
}

class UserChecks : public testing::Test {
 protected:
  void SetUp() override {
    Vuvodi_Initialize("user_checks_test");
    AuditHistory_Clear();
  }
  void TearDown() override { AuditHistory_Clear(); }

  // The link through tclPart is what lets the forwarders find the check; without it they treat the
  // record as having none.
  bool MakeStandard(UserStandard& s, const char* definition) {
    s.record.name = "mine";
    s.record.tclPart = &s.part;
    return AuditTclStandard_Init(&s.part, "mine", "C++", definition) != 0;
  }

  TreeHolder tree_{MakeFixed(TestFormalism::Get().plus, {MakeInt(1), MakeInt(2)})};
};

TEST_F(UserChecks, AStandardReportsTheViolationsItsCheckReturns) {
  UserStandard s;
  ASSERT_TRUE(MakeStandard(s,
                           "proc describe {} { return \"$::name for $::language\" }\n"
                           "proc check {tree} {\n"
                           "  if {$tree eq \"NULL\"} { error {no tree} }\n"
                           "  return {{0 4 1 {first [exec] $x}} {10 12 3} {bad} {5 2 1} {0 1 -1}}\n"
                           "}\n"))
      << LastMessage();
  // The definition sees its name and language as global variables, set before it is evaluated.
  EXPECT_STREQ(Vuvodi_StandardString(&s.record), "mine for C++");

  EXPECT_EQ(Vuvodi_StandardCompute(&s.record, tree_.tree, &s.record.violations), 0);
  // The first call set computed, so this one returns 0 without running the procedure. A second run
  // would have doubled the violations and the messages.
  EXPECT_EQ(Vuvodi_StandardCompute(&s.record, tree_.tree, &s.record.violations), 0);  // once
  // Of the five entries, {bad} has too few parts, {5 2 1} ends before it starts and {0 1 -1} has a
  // negative line. The other two are kept, in order.
  ASSERT_EQ(s.record.userViolations.count, 2);
  auto* first = static_cast<AuditUserViolationS*>(s.record.userViolations.items[0]);
  auto* second = static_cast<AuditUserViolationS*>(s.record.userViolations.items[1]);
  EXPECT_EQ(first->start, 0);
  EXPECT_EQ(first->end, 4);
  EXPECT_EQ(first->line, 1);
  EXPECT_STREQ(first->text, "first [exec] $x");  // a text, never evaluated
  EXPECT_EQ(second->line, 3);
  EXPECT_STREQ(second->text, "");
  // The three malformed entries are reported and left out.
  EXPECT_EQ(AuditHistory_Count(), 3);
  EXPECT_NE(LastMessage().find("not a violation: 0 1 -1"), std::string::npos);

  // Also resets computed, without which the next compute would return 0 and run nothing.
  Vuvodi_StandardFree(&s.record);
  EXPECT_EQ(s.record.userViolations.count, 0);
  EXPECT_EQ(s.record.computed, 0);

  // A failing check is reported, said to have failed and finds nothing; the next module is
  // checked again.
  EXPECT_EQ(Vuvodi_StandardCompute(&s.record, nullptr, &s.record.violations), 1);
  EXPECT_EQ(s.record.userViolations.count, 0);
  // A null tree reaches the procedure as the text NULL, which makes this definition raise its own
  // error.
  EXPECT_NE(LastMessage().find("user check mine: check: no tree"), std::string::npos);
  Vuvodi_StandardFree(&s.record);
  // Vuvodi_StandardFree frees the violations and resets the count, but leaves the list itself to
  // its owner.
  TList_Destroy(&s.record.userViolations);
}

// Definitions run in a safe interpreter: what could reach files or programs is not there.
TEST_F(UserChecks, DefinitionsThatFailAreRefused) {
  struct Case {
    const char* definition;
    const char* message;
  } cases[] = {
      {"proc check {tree} {", "missing close-brace"},
      {"error {not today}", "not today"},
      {"exec /bin/true", "invalid command name \"exec\""},
      {"open /etc/hostname", "invalid command name \"open\""},
      {"source /dev/null", "invalid command name \"source\""},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the last message belongs to this definition.
    AuditHistory_Clear();
    UserStandard s;
    EXPECT_FALSE(MakeStandard(s, c.definition)) << c.definition;
    // Checks are numbered from 1, so 0 stands for no check.
    EXPECT_EQ(s.part.check, 0);
    EXPECT_NE(LastMessage().find(c.message), std::string::npos) << LastMessage();
    // A record whose part was refused is inert.
    EXPECT_STREQ(Vuvodi_StandardString(&s.record), "mine");
    EXPECT_EQ(Vuvodi_StandardReset(&s.record, nullptr, 0), 1);
  }
}

// A check that runs away (forever, through too many commands, or making values too long to keep)
// is stopped, reported and said to have failed; after its limits it is not run again. A
// definition that runs away is refused.
TEST_F(UserChecks, RunawayChecksAreStoppedAndFail) {
  // Low limits let the endless cases end quickly. They are read anew before each evaluation, so
  // they hold for definitions as well as calls.
  Vuvodi_SetLimits(0.5, 2000000);
  // The cases meet different stops. The repeat commands are refused before they build anything:
  // 67108864 / 100000000 is 0, and the two characters of "xy" exceed it. The 50000000 characters
  // of x are still allowed, but the list holding them twice is over the bound when it is handed
  // back.
  struct Case {
    const char* definition;
    const char* message;
    // Too long a value is an ordinary error and leaves the check usable; passing a time or command
    // limit marks it as exhausted.
    bool again;  // run again on the next module
  } cases[] = {
      {"proc check {tree} { while 1 {} }", "time limit exceeded", false},
      {"proc check {tree} { while 1 { incr x } }", "limit exceeded", false},
      {"proc check {tree} { string repeat x 2000000000 }", "the result would be too long", true},
      {"proc check {tree} { string repeat xy 100000000 }", "the result would be too long", true},
      {"proc check {tree} { lrepeat 2000000000 a b }", "the list would be too long", true},
      {"proc check {tree} { set x [string repeat x 50000000]; list $x $x }",
       "the result is too long", true},
      {"proc info args { return 0 }\nproc check {tree} { while 1 { incr x } }", "limit exceeded",
       false},
      {"rename ::tcl::info::cmdcount {}\nproc check {tree} { while 1 { incr x } }",
       "limit exceeded", false},
  };
  // The last two definitions replace or remove the command counter. The limits still work, because
  // its implementation was saved before the definition ran.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    AuditHistory_Clear();
    UserStandard s;
    ASSERT_TRUE(MakeStandard(s, c.definition)) << LastMessage();
    EXPECT_EQ(Vuvodi_StandardCompute(&s.record, tree_.tree, &s.record.violations), 1);
    EXPECT_NE(LastMessage().find(c.message), std::string::npos) << LastMessage();
    // The quoted reason is cut at 200 characters, so a long script result cannot flood the
    // history.
    EXPECT_LT(LastMessage().size(), 400u);
    // Resets computed, so the next call really tries the check again.
    Vuvodi_StandardFree(&s.record);
    AuditHistory_Clear();
    EXPECT_EQ(Vuvodi_StandardCompute(&s.record, tree_.tree, &s.record.violations), 1);
    // An exhausted check fails without running and without a new message; the others run and
    // report once more.
    EXPECT_EQ(AuditHistory_Count(), c.again ? 1 : 0);
    Vuvodi_StandardFree(&s.record);
    TList_Destroy(&s.record.userViolations);
  }
  AuditHistory_Clear();
  UserStandard endless;
  // The limits are set before the definition is evaluated, so an endless one is refused like any
  // other that fails.
  EXPECT_FALSE(MakeStandard(endless, "while 1 {}"));
  EXPECT_NE(LastMessage().find("definition: time limit exceeded"), std::string::npos)
      << LastMessage();
  // Puts back the defaults, since the limits outlast this test.
  Vuvodi_SetLimits(30, 100000000);
}

TEST_F(UserChecks, ParametersGoToTheParameterProcedureOrAreRefused) {
  UserStandard plain;
  ASSERT_TRUE(MakeStandard(plain, "proc check {tree} { return {} }"));
  Value alone("mine");
  Value withString("mine");
  withString.String("x");
  // With no parameter procedure, a list holding only the selected name is accepted and one more
  // item is refused. Phase 2 is accepted without looking at the list.
  EXPECT_EQ(Vuvodi_StandardReset(&plain.record, alone.get(), 0), 0);
  EXPECT_EQ(Vuvodi_StandardReset(&plain.record, withString.get(), 1), 1);
  EXPECT_EQ(Vuvodi_StandardReset(&plain.record, withString.get(), 2), 0);

  UserStandard taking;
  ASSERT_TRUE(MakeStandard(taking,
                           "proc parameter {values phase} {\n"
                           "  set ::seen [list $values $phase]\n"
                           "  return [expr {[llength $values] > 2}]\n"
                           "}\n"
                           "proc describe {} { return $::seen }"));
  Value all("mine");
  all.String("a b").List({"x", "{y"}).MinMax(2.5f, 4.0f);
  // Three values exceed the two this procedure allows, so it returns 1. It has stored its
  // arguments by then, which lets describe show them below.
  EXPECT_EQ(Vuvodi_StandardReset(&taking.record, all.get(), 1), 1);
  // The selected name is not passed on, and the LIST arrives flattened to its texts. Tcl escapes
  // the unmatched brace, so it remains one element.
  EXPECT_STREQ(Vuvodi_StandardString(&taking.record),
               "{{STRING {a b}} {LIST x \\{y} {MINMAX 2.5 4.0}} 1");
  EXPECT_EQ(Vuvodi_StandardReset(&taking.record, withString.get(), 0), 0);
}

TEST_F(UserChecks, AMetricGivesIntegerValuesWithinItsBounds) {
  UserMetric m;
  m.record.name = "visits";
  m.record.tclPart = &m.part;
  // Without a value type the reset would make no format.
  m.record.valueType = query_IntegerType;
  ASSERT_NE(AuditTclMetric_Init(&m.part, "visits", "C",
                                "set n 0\n"
                                "proc compute {tree} { incr ::n }\n"
                                "proc value {item} {\n"
                                "  if {$item eq \"NULL\"} { return oops }\n"
                                "  return $::n\n"
                                "}\n"
                                "proc release {} { set ::n [expr {$::n * 3}] }\n"),
            0)
      << LastMessage();
  EXPECT_EQ(Vuvodi_MetricCheck(&m.record), 1);
  // Without bounds every value is within them.
  EXPECT_EQ(Vuvodi_MetricCheckBounds(&m.record, tree_.tree), 1);

  Value bounds("visits");
  bounds.MinMax(2.9f, 7.9f);
  // Phase 0 stores the bounds both as current and as default, and keeps a copy of the format text.
  ASSERT_EQ(Vuvodi_MetricReset(&m.record, "%4d", bounds.get(), 0), 0);
  EXPECT_EQ(m.record.currentMin.i, 2);
  EXPECT_EQ(m.record.currentMax.i, 7);
  Vuvodi_MetricCompute(&m.record, tree_.tree);
  Vuvodi_MetricCompute(&m.record, tree_.tree);
  // Two computes raised n from 0 to 2, which is also the lower bound and still within it.
  EXPECT_EQ(Vuvodi_MetricMeasureValue(&m.record, tree_.tree), 2);
  EXPECT_EQ(Vuvodi_MetricCheckBounds(&m.record, tree_.tree), 1);
  Vuvodi_MetricFree(&m.record);  // 6
  Vuvodi_MetricCompute(&m.record, tree_.tree);
  EXPECT_EQ(Vuvodi_MetricMeasureValue(&m.record, tree_.tree), 7);
  EXPECT_EQ(Vuvodi_MetricCheckBounds(&m.record, tree_.tree), 1);  // the maximum is within
  Vuvodi_MetricCompute(&m.record, tree_.tree);
  // The count is now 8, one above the maximum of 7.
  EXPECT_EQ(Vuvodi_MetricCheckBounds(&m.record, tree_.tree), 0);

  // A value that is no integer is reported and counts as 0.
  EXPECT_EQ(Vuvodi_MetricMeasureValue(&m.record, nullptr), 0);
  // The null item arrives as NULL, for which the procedure returns a word instead of a number.
  EXPECT_NE(LastMessage().find("value: not an integer"), std::string::npos);

  // Phase 1 changes the bounds and the format for now; phase 2 brings back those of phase 0.
  Value narrow("visits");
  narrow.MinMax(0, 1);
  ASSERT_EQ(Vuvodi_MetricReset(&m.record, "%-3d", narrow.get(), 1), 0);
  EXPECT_EQ(m.record.currentMax.i, 1);
  Value restore("visits");
  // Phase 2 ignores the null format passed here and rebuilds the format from the text kept in
  // phase 0.
  ASSERT_EQ(Vuvodi_MetricReset(&m.record, nullptr, restore.get(), 2), 0);
  EXPECT_EQ(m.record.currentMin.i, 2);
  EXPECT_EQ(m.record.currentMax.i, 7);
  char buffer[16];
  EXPECT_STREQ(m.record.valueType->print(5, m.record.format, buffer, sizeof buffer), "   5");

  // Values that are no bounds leave the bounds as they were.
  Value text("visits");
  text.String("x");
  Value huge("visits");
  // 3e9 is above 2147483647, the largest int, so converting it is refused.
  huge.MinMax(0, 3e9f);
  Value notANumber("visits");
  notANumber.MinMax(0, std::numeric_limits<float>::quiet_NaN());
  for (Value* refused : {&text, &huge, &notANumber})
    EXPECT_EQ(Vuvodi_MetricReset(&m.record, nullptr, refused->get(), 1), 1);
  // The refusals return before the bounds are assigned.
  EXPECT_EQ(m.record.currentMax.i, 7);
  // Vuvodi_MetricFree only runs the release procedure, so the format and its kept text are freed
  // here.
  QueryFormat_Destroy(m.record.format);
  Audit_StrFree(m.record.formatText);

  UserMetric none;
  none.record.tclPart = &none.part;
  ASSERT_NE(AuditTclMetric_Init(&none.part, "none", "C", "proc compute {tree} {}"), 0);
  EXPECT_EQ(Vuvodi_MetricCheck(&none.record), 0);  // no value procedure
}

TEST_F(UserChecks, AContextRunsItsProceduresInTheEnginesOrder) {
  UserContext c;
  c.record.name = "ctx";
  c.record.tclPart = &c.part;
  ASSERT_NE(AuditTclContext_Init(&c.part, "ctx", "C",
                                 "set steps {}\n"
                                 "proc start {} { lappend ::steps start }\n"
                                 "proc compute {tree} { lappend ::steps compute }\n"
                                 "proc end {} { lappend ::steps end }\n"
                                 "proc describe {} { return $::steps }\n"),
            0);
  // Restart, compute and free run the procedures start, compute and end; each adds its word to the
  // list that describe returns.
  Vuvodi_ContextRestart(&c.record);
  Vuvodi_ContextCompute(&c.record, tree_.tree);
  Vuvodi_ContextCompute(&c.record, tree_.tree);
  Vuvodi_ContextFree(&c.record);
  EXPECT_STREQ(Vuvodi_ContextString(&c.record), "start compute compute end");
  Value alone("ctx");
  EXPECT_EQ(Vuvodi_ContextReset(&c.record, alone.get(), 0), 0);

  // Procedures a definition leaves out are skipped.
  UserContext bare;
  bare.record.name = "bare";
  bare.record.tclPart = &bare.part;
  // An empty definition evaluates without error and is therefore accepted.
  ASSERT_NE(AuditTclContext_Init(&bare.part, "bare", "C", ""), 0);
  Vuvodi_ContextRestart(&bare.record);
  Vuvodi_ContextCompute(&bare.record, tree_.tree);
  Vuvodi_ContextFree(&bare.record);
  // With no describe procedure the text falls back to the check's name.
  EXPECT_STREQ(Vuvodi_ContextString(&bare.record), "bare");
  // A missing procedure is noticed before the call, so nothing is reported.
  EXPECT_EQ(AuditHistory_Count(), 0);
}

}  // namespace
