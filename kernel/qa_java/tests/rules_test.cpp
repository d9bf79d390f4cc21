/*
 * Runs the Java audit rules on short Java texts and compares the names or number of the violations
 * recorded. A rule is fetched by name, given a value through its parameter entry, and run on a
 * parsed text that stands as the current module's tree; the violations are read and then freed.
 * The parameter entry takes a phase: 0 sets the base value, 1 replaces it, and 2 with a null value
 * brings the base back. The rule objects live as long as the process, so a value set by one test
 * would reach the next; tests that set values therefore end by putting a neutral one in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_java/qa_java.h>
#include <syn_java/java.h>
#include <vmcore/list.h>

#include "rules.h"
#include "support.h"

namespace {

using qa_c_test::Values;
using qa_java_test::InitLibrary;
using qa_java_test::Parsed;

// Starts the library before the lookup, so a test also works when it runs alone. Callers check the
// answer for null before they use the rule.
AuditStandardS* Standard(const char* name) {
  InitLibrary();
  return qa_c_test::DeclaredStandard(name);
}

// Makes the tree the current module's for the test's time.
struct Current : qa_c_test::CurrentTree {
  explicit Current(VTP_TreeP tree) : CurrentTree(auditJava_contents.moduleTree, tree) {}
};

// The names the rule records in the text, in order.
std::vector<std::string> Recorded(AuditStandardS* record, const char* text) {
  Parsed p(text);
  // Declared after the parsed text, so it is destroyed first and the tree stops being the current
  // one before the text goes.
  Current current(p.tree);
  record->check(record);
  std::vector<std::string> names;
  // The names are copied into strings here because the violations are given up by the free that
  // follows.
  for (int i = 0; i < record->violations.count; ++i)
    names.emplace_back(AuditJava_MeasureString(record->violations.items[i]));
  // Besides emptying the violations, this lets the rule examine the next text; a rule that has
  // already checked its module adds nothing when checked again.
  record->free(record);
  return names;
}

// Pins the full list of catalogue names, then checks that the rows with a declare function reach
// the engine in the same order.
TEST(RuleCatalogue, DeclaresItsRulesInOrder) {
  int count = 0;
  const qa_java::RuleRow* rows = qa_java::RuleCatalogue(&count);
  std::vector<std::string> names, built;
  for (int i = 0; i < count; ++i) {
    names.emplace_back(rows[i].name);
    // A row with a null declare function counts as a name of the catalogue only and is not
    // expected among the engine's standards.
    if (rows[i].declare != nullptr) built.emplace_back(rows[i].name);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "asscal",      "asscon",    "assexp",     "blockdecl", "brkcont",   "condop",
                "const",       "constrdef", "ctrlblock",  "declord",   "dmaccess",  "exprcplx",
                "exprparenth", "identl",    "identfmt",   "identres",  "headercom", "mclass",
                "mname",       "nobreak",   "nocontinue", "packres",   "parse",     "proxdecl",
                "sgdecl",      "slstat",    "swdef",      "swend",     "varinit"}));
  // The engine lists the declared rules in the catalogue's order.
  InitLibrary();
  // Walks the engine's list and keeps just the names found in the catalogue, so other standards in
  // it do no harm, while a rule out of order or declared twice makes the comparison fail.
  std::vector<std::string> declared;
  for (int i = 0; i < audit_Standards.count; ++i) {
    std::string name = static_cast<AuditStandardS*>(audit_Standards.items[i])->name;
    for (const std::string& rule : built)
      if (rule == name) declared.push_back(name);
  }
  EXPECT_EQ(declared, built);
}

TEST(RuleFrame, ExaminesEachModuleOnce) {
  AuditStandardS* parse = Standard("parse");
  ASSERT_NE(parse, nullptr);
  // Three initializers lack their expression, those of a, b and c, with a sound method between
  // them, so the count of 3 also shows that parsing goes on after each error.
  Parsed three("class T {\n  int a = ;\n  void f() {}\n  int b = ;\n  int c = ;\n}\n");
  {
    Current current(three.tree);
    parse->check(parse);
    // The second check must find the module already examined; a repeated examination would bring
    // the count to 6.
    parse->check(parse);
    EXPECT_EQ(parse->violations.count, 3);
    parse->free(parse);
    EXPECT_EQ(parse->violations.count, 0);
    EXPECT_EQ(parse->computed, 0);
  }
  Parsed clean("class T { int a = 1; }");
  Current current(clean.tree);
  parse->check(parse);
  EXPECT_EQ(parse->violations.count, 0);
  parse->free(parse);
}

TEST(RuleFrame, IdentifierRulesRecordOncePerModule) {
  Values v;
  for (const char* name : {"identfmt", "identl"}) {
    AuditStandardS* rule = Standard(name);
    ASSERT_NE(rule, nullptr);
    // The two rules take different values for a kind: identfmt a pattern, identl a pair of bounds.
    // Both are chosen so that Ab and X each break them: neither is all lower case, and their
    // lengths 2 and 1 are below 3.
    TListS* value = std::strcmp(name, "identfmt") == 0
                        ? v.ListValue({v.Text("any"), v.Text("[a-z]+")})
                        : v.ListValue({v.Text("any"), v.MinMax(3, 9)});
    ASSERT_EQ(rule->parameter(rule, value, 1), 0);
    Parsed p("class Ab { int X; }");
    Current current(p.tree);
    rule->check(rule);
    rule->check(rule);
    EXPECT_EQ(rule->violations.count, 2) << name;
    rule->free(rule);
    // After the free the same tree is examined afresh and gives 2 again, not 0 and not 4.
    rule->check(rule);
    EXPECT_EQ(rule->violations.count, 2) << name;
    rule->free(rule);
    EXPECT_EQ(rule->parameter(rule, v.ListValue({}), 1), 0);
  }
}

// The words of a kind must come in one order and in lower case: class-local-abstract is kind 9,
// but class-abstract-local and Any are unknown and give 0, as does the empty text.
TEST(IdentifierRules, KindsByName) {
  struct Case {
    const char* text;
    int kind;
  } cases[] = {{"package", 1},
               {"class-local-abstract", 9},
               {"class-abstract-local", 0},
               {"method-abstract", 18},
               {"constant", 22},
               {"parameter-constant", 34},
               {"any", 35},
               {"Any", 0},
               {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(AuditJavaIdent_KindByName(c.text), c.kind) << c.text;
}

TEST(IdentifierRules, PhasesReplaceTheConfiguration) {
  AuditStandardS* rule = Standard("identfmt");
  ASSERT_NE(rule, nullptr);
  Values v;
  const char* text = "class lower { void Upper() {} }";
  ASSERT_EQ(rule->parameter(rule, v.ListValue({v.Text("class"), v.Text("[A-Z].*")}), 0), 0);
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"lower"}));
  // Phase 1 replaces the whole configuration: the class has no pattern any more.
  ASSERT_EQ(rule->parameter(rule, v.ListValue({v.Text("method"), v.Text("[a-z]+")}), 1), 0);
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"Upper()"}));
  // Phase 2 restores the class pattern of phase 0, so lower is recorded again and Upper() no
  // longer is.
  ASSERT_EQ(rule->parameter(rule, nullptr, 2), 0);
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"lower"}));
  // A refused value keeps the pairs before the fault.
  EXPECT_EQ(
      rule->parameter(
          rule, v.ListValue({v.Text("method"), v.Text("[a-z]+"), v.Text("nokind"), v.Text("x")}),
          1),
      1);
  // Though the call answered 1, the method pair ahead of the unknown kind is in force and the
  // class pattern is gone, hence Upper() alone.
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"Upper()"}));
  EXPECT_EQ(rule->parameter(rule, v.ListValue({}), 0), 0);
}

TEST(IdentifierRules, LengthBounds) {
  AuditStandardS* rule = Standard("identl");
  ASSERT_NE(rule, nullptr);
  Values v;
  struct Case {
    float low, high;
    int answer;
  } cases[] = {{2.9f, 8.9f, 0}, {2, 1e30f, 1}, {-1e30f, 3, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(rule->parameter(rule, v.ListValue({v.Text("any"), v.MinMax(c.low, c.high)}), 1),
              c.answer)
        << c.low << " " << c.high;
  // The refused values left none: nothing is judged.
  EXPECT_EQ(Recorded(rule, "class A { int abcdefghij; }"), std::vector<std::string>{});
  EXPECT_EQ(rule->parameter(rule, v.ListValue({v.Text("any"), v.Text("long")}), 1), 1);
  EXPECT_EQ(rule->parameter(rule, v.ListValue({}), 1), 0);
}

TEST(NameRules, ModuleNameBounds) {
  AuditStandardS* rule = Standard("mname");
  ASSERT_NE(rule, nullptr);
  Values v;
  // A value list begins with the rule's name; with nothing after it, it is an empty value, which
  // is accepted.
  TListS* none = v.List({const_cast<char*>("mname")});
  EXPECT_EQ(rule->parameter(rule, v.List({const_cast<char*>("mname"), v.MinMax(1, 3)}), 1), 0);
  // 3e9 is above the largest 32-bit int, 2147483647, so the maximum is refused.
  EXPECT_EQ(rule->parameter(rule, v.List({const_cast<char*>("mname"), v.MinMax(1, 3e9f)}), 1), 1);
  EXPECT_EQ(rule->parameter(rule, v.List({const_cast<char*>("mname"), v.Text("x")}), 1), 1);
  EXPECT_EQ(rule->parameter(rule, none, 1), 0);
}

TEST(NameRules, ListsRefuseItemsOfAnotherKind) {
  for (const char* name : {"identres", "packres"}) {
    AuditStandardS* rule = Standard(name);
    ASSERT_NE(rule, nullptr);
    Values v;
    EXPECT_EQ(rule->parameter(rule, v.ListValue({v.Text("x"), v.MinMax(1, 2)}), 1), 1) << name;
    EXPECT_EQ(rule->parameter(rule, v.ListValue({v.Text("x")}), 1), 0) << name;
    EXPECT_EQ(rule->parameter(rule, v.ListValue({}), 1), 0) << name;
  }
}

TEST(HeaderComments, APatternThatDoesNotCompileIsDropped) {
  AuditStandardS* rule = Standard("headercom");
  ASSERT_NE(rule, nullptr);
  Values v;
  const char* text =
      "class A {\n  // ok\n  void kept() {}\n  // nope\n  public void other() {}\n}\n";
  // Both streams are captured, so the test does not depend on which one carries the message about
  // the pattern "[z".
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(rule->parameter(rule,
                            v.List({const_cast<char*>("headercom"),
                                    v.List({const_cast<char*>("LIST"), v.Text("method"),
                                            v.Text("ok"), v.Text("[z"), v.Text("zzz")})}),
                            1),
            0);
  std::string shown =
      testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("headercom"), std::string::npos) << shown;
  // The comment "ok" matches the first pattern, so kept() passes; "nope" matches neither "ok" nor
  // "zzz", so other() is recorded.
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"other()"}));
  // A value of another shape or an unknown kind is refused.
  EXPECT_EQ(rule->parameter(rule, v.List({const_cast<char*>("h"), v.Text("method")}), 1), 1);
  EXPECT_EQ(rule->parameter(rule,
                            v.List({const_cast<char*>("h"),
                                    v.List({const_cast<char*>("LIST"), v.Text("field")})}),
                            1),
            1);
  // A kind with no patterns after it is accepted, and it replaces the patterns set above for
  // whatever runs next.
  EXPECT_EQ(rule->parameter(rule,
                            v.List({const_cast<char*>("h"),
                                    v.List({const_cast<char*>("LIST"), v.Text("method")})}),
                            1),
            0);
}

}  // namespace

TEST(SwitchedRules, PhasesAndValuesOfAnotherKind) {
  struct Case {
    const char* rule;
    const char* on;
    const char* text;
    // Violations expected with the keyword on and off. Most keywords permit something, so they
    // give 0 and then 1; "last" demands that default come last, so its row gives 1 and then 0.
    std::size_t whenOn, whenOff;
  } cases[] = {
      {"exprparenth", "partpar", "class A { int f(int a, int b) { return a + b; } }", 0, 1},
      {"sgdecl", "forinit", "class A { void f() { for (int i = 0, j = 0; ; ) {} } }", 0, 1},
      {"swdef", "last", "class A { void f(int x) { switch (x) { default: case 1: } } }", 1, 0},
      {"brkcont", "with_label", "class A { void f() { L: for (;;) { break L; } } }", 0, 1},
      {"nocontinue", "without_label", "class A { void f() { for (;;) { continue; } } }", 0, 1},
  };
  for (const Case& c : cases) {
    AuditStandardS* rule = Standard(c.rule);
    ASSERT_NE(rule, nullptr) << c.rule;
    Values v;
    ASSERT_EQ(rule->parameter(rule, v.One(v.Text(c.on)), 0), 0) << c.rule;
    EXPECT_EQ(Recorded(rule, c.text).size(), c.whenOn) << c.rule;
    // An unknown word is accepted with 0 and merely leaves the keyword off, unlike the value of
    // another kind below, which answers 1.
    ASSERT_EQ(rule->parameter(rule, v.One(v.Text("other")), 1), 0) << c.rule;
    EXPECT_EQ(Recorded(rule, c.text).size(), c.whenOff) << c.rule;
    ASSERT_EQ(rule->parameter(rule, nullptr, 2), 0) << c.rule;
    EXPECT_EQ(Recorded(rule, c.text).size(), c.whenOn) << c.rule;
    // A value of another kind is refused and switches the rule's keyword off.
    EXPECT_EQ(rule->parameter(rule, v.One(v.MinMax(1, 2)), 1), 1) << c.rule;
    EXPECT_EQ(Recorded(rule, c.text).size(), c.whenOff) << c.rule;
    ASSERT_EQ(rule->parameter(rule, v.One(v.Text("other")), 0), 0) << c.rule;
  }
}

TEST(ExpressionRules, SizeBoundsOutsideAnIntAreRefused) {
  AuditStandardS* rule = Standard("exprcplx");
  ASSERT_NE(rule, nullptr);
  Values v;
  const char* text = "class A { void f() { x = a + b * c; int y = a + b * c; } }";
  // Without a maximum nothing is recorded.
  EXPECT_EQ(Recorded(rule, text), std::vector<std::string>{});
  // The assignment exceeds 5.7 but the initializer a + b * c does not; with the maximum of 4
  // further down, both are recorded.
  ASSERT_EQ(rule->parameter(rule, v.One(v.MinMax(0, 5.7f)), 0), 0);
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"x = a + b * c"}));
  EXPECT_EQ(rule->parameter(rule, v.One(v.MinMax(0, 3e9f)), 1), 1);
  EXPECT_EQ(rule->parameter(rule, v.One(v.MinMax(0, -3e9f)), 1), 1);
  EXPECT_EQ(rule->parameter(rule, v.One(v.Text("5")), 1), 1);
  // Here a refused value leaves the earlier maximum of 5.7 in force, whereas the switched rules
  // lose their keyword on refusal.
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"x = a + b * c"}));
  ASSERT_EQ(rule->parameter(rule, v.One(v.MinMax(0, 4)), 1), 0);
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"x = a + b * c", "a + b * c"}));
  ASSERT_EQ(rule->parameter(rule, nullptr, 2), 0);
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"x = a + b * c"}));
  // A maximum far above the size of such small expressions takes the place of 5.7 in the base
  // value.
  ASSERT_EQ(rule->parameter(rule, v.One(v.MinMax(0, 314159)), 0), 0);
}

TEST(ControlFlowRules, SwitchEndValues) {
  AuditStandardS* rule = Standard("swend");
  ASSERT_NE(rule, nullptr);
  Values v;
  const char* text =
      "class A { void f(int x) { switch (x) { case 1: x++; /* fall through */ case 2: x--; } } }";
  // Builds a value list: the rule's name first, then one text for each word given.
  auto values = [&](std::vector<const char*> texts) {
    std::vector<void*> items{const_cast<char*>("swend")};
    for (const char* t : texts) items.push_back(v.Text(t));
    return v.List(items);
  };
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"x++;", "x--;"}));
  // "nolast" spares x--, which ends the last case, and the comment pattern spares x++. The blanks
  // after the word "comment" are not part of the pattern, or the single blank before "fall" in the
  // source would not match.
  ASSERT_EQ(rule->parameter(rule, values({"nolast", "comment   fall +through"}), 0), 0);
  EXPECT_EQ(Recorded(rule, text), std::vector<std::string>{});
  // The new value replaces both words, so x-- is recorded again along with x++, whose comment does
  // not match "other".
  ASSERT_EQ(rule->parameter(rule, values({"comment other"}), 1), 0);
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"x++;", "x--;"}));
  ASSERT_EQ(rule->parameter(rule, nullptr, 2), 0);
  EXPECT_EQ(Recorded(rule, text), std::vector<std::string>{});
  EXPECT_EQ(rule->parameter(rule, values({"nolast", "last"}), 1), 1);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // A pattern that does not compile makes this rule refuse the value, where headercom drops the
  // pattern and answers 0.
  EXPECT_EQ(rule->parameter(rule, values({"comment [z"}), 1), 1);
  std::string shown =
      testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("swend"), std::string::npos) << shown;
  ASSERT_EQ(rule->parameter(rule, values({}), 0), 0);
  EXPECT_EQ(Recorded(rule, text), (std::vector<std::string>{"x++;", "x--;"}));
}

TEST(MemberRules, ValuesRefused) {
  Values v;
  AuditStandardS* order = Standard("declord");
  ASSERT_NE(order, nullptr);
  const char* text = "class A { private int x; public void f() {} }";
  // Words are read by prefix: "pri var" is private variable.
  ASSERT_EQ(order->parameter(order, v.ListValue({v.Text("pri var"), v.Text("meth")}), 0), 0);
  EXPECT_EQ(Recorded(order, text), std::vector<std::string>{});
  // A word must be a beginning of a known one: "meth" is accepted, but "publik" departs from
  // "public" at its last letter.
  EXPECT_EQ(order->parameter(order, v.ListValue({v.Text("publik")}), 1), 1);
  EXPECT_EQ(order->parameter(order, v.ListValue({v.MinMax(1, 2)}), 1), 1);
  EXPECT_EQ(Recorded(order, text), std::vector<std::string>{});
  // With methods asked for first, the private variable x ahead of f breaks the order once.
  ASSERT_EQ(order->parameter(order, v.ListValue({v.Text("meth"), v.Text("pri var")}), 1), 0);
  EXPECT_EQ(Recorded(order, text).size(), 1u);
  ASSERT_EQ(order->parameter(order, v.ListValue({}), 0), 0);

  AuditStandardS* constructor = Standard("constrdef");
  ASSERT_NE(constructor, nullptr);
  // The word must match in full: "defaults" is refused although it begins with "default".
  EXPECT_EQ(constructor->parameter(constructor, v.One(v.Text("defaults")), 1), 1);
  EXPECT_EQ(constructor->parameter(constructor, v.One(v.Text("default")), 1), 0);
  // B has only a constructor that takes a parameter, so the class is recorded while "default" is
  // set; the value without a word then switches this off.
  EXPECT_EQ(Recorded(constructor, "class B { B(int x) {} }"), (std::vector<std::string>{"B"}));
  EXPECT_EQ(constructor->parameter(constructor, v.List({const_cast<char*>("constrdef")}), 1), 0);
  EXPECT_EQ(Recorded(constructor, "class B { B(int x) {} }"), std::vector<std::string>{});
}
