/*
 * Checks how Ada tree nodes are named and how the reset callbacks treat their parameters. Most
 * tests parse a short source, pick nodes by operator with All, and compare full names, unit kinds
 * or measure strings; others pass a callback to the walk over all units. Full names come in upper
 * case, while a measure string taken from the text keeps the source's case. The last test calls
 * the reset callbacks directly, with hand-built parameter lists and the phases 0, 1 and 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>
#include <vmcore/list.h>

#include "support.h"

namespace {

using qa_ada_test::InitLibrary;
using qa_ada_test::Parsed;

const char* const kStatements =
    "procedure P is\n"
    "begin\n"
    "   X := Ada.Text_IO.Count;\n"
    "   Y := T'First;\n"
    "   null;\n"
    "   Outer : loop\n"
    "      exit;\n"
    "   end loop Outer;\n"
    "   if A then\n"
    "      null;\n"
    "   elsif B then\n"
    "      null;\n"
    "   end if;\n"
    "end P;\n";

TEST(Names, FullNamesAndMeasureStrings) {
  Parsed p(kStatements);
  ASSERT_NE(p.tree, nullptr);
  // The selected component of three parts and the attribute without argument.
  std::vector<VTP_TreeP> selected = p.All(ADA_4_op_selected_component);
  ASSERT_FALSE(selected.empty());
  EXPECT_STREQ(AuditAda_GetFullName(selected[0]), "ADA.TEXT_IO.COUNT");
  std::vector<VTP_TreeP> attributes = p.All(ADA_4_op_attribute);
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_STREQ(AuditAda_GetFullName(attributes[0]), "T.FIRST");
  // A statement has no name: its measure string is its text.
  std::vector<VTP_TreeP> nulls = p.All(ADA_4_op_null_statement);
  ASSERT_FALSE(nulls.empty());
  EXPECT_STREQ(AuditAda_GetFullName(nulls[0]), "");
  EXPECT_STREQ(AuditAda_MeasureString(nulls[0]), "null;");
  std::vector<VTP_TreeP> named = p.All(ADA_4_op_named_statement);
  ASSERT_EQ(named.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests how the text
  // begins; the rest of the loop may follow.
  EXPECT_EQ(std::string(AuditAda_MeasureString(named[0])).rfind("Outer : loop", 0), 0u)
      << AuditAda_MeasureString(named[0]);
  // The first clause of an if loses the "if " its text begins with; a later one keeps its own.
  std::vector<VTP_TreeP> clauses = p.All(ADA_4_op_conditional_clause);
  ASSERT_EQ(clauses.size(), 2u);
  EXPECT_EQ(std::string(AuditAda_MeasureString(clauses[0])).rfind("A then", 0), 0u)
      << AuditAda_MeasureString(clauses[0]);
  EXPECT_STREQ(AuditAda_MeasureString(p.tree), "module");
  EXPECT_STREQ(AuditAda_MeasureString(p.All(ADA_4_op_comp_unit)[0]), "module");
}

// The statement has 108 characters: six up to the opening quote, 100 letters, then the closing
// quote and the semicolon. The first 77 and "..." make the 80 expected.
TEST(Names, ALongTextIsCutAfterItsFirst77Characters) {
  const std::string literal(100, 'a');
  Parsed p("procedure P is\nbegin\n   X := \"" + literal + "\";\nend P;\n");
  std::vector<VTP_TreeP> assignments = p.All(ADA_4_op_assignment_statement);
  ASSERT_EQ(assignments.size(), 1u);
  const std::string text = AuditAda_MeasureString(assignments[0]);
  ASSERT_EQ(text.size(), 80u) << text;
  EXPECT_EQ(text.substr(0, 6), "X := \"");
  EXPECT_EQ(text.substr(77), "...");
}

TEST(Names, UnitKindsAndNames) {
  Parsed p(
      "package body Outer is\n"
      "   procedure Sep is separate;\n"
      "   function F (X : Integer) return Integer is\n"
      "      procedure Nested is begin null; end Nested;\n"
      "   begin return X; end F;\n"
      "   task body T is begin null; end T;\n"
      "end Outer;\n"
      "generic\n"
      "   type E is private;\n"
      "procedure G (Item : E);\n"
      "package S is\n"
      "   procedure Q;\n"
      "   function R return Boolean;\n"
      "end S;\n"
      "separate (Outer)\n"
      "procedure Sep is begin null; end Sep;\n");
  ASSERT_NE(p.tree, nullptr);
  struct Unit {
    std::string name, kind;
  };
  std::vector<Unit> units;
  // The callback captures nothing, so that it converts to a plain function pointer; the result
  // list travels through the data argument instead. It returns 1 each time, and the walk goes on.
  AuditAda_MapAllFunctions(
      p.tree,
      [](VTP_TreeP node, void* data) {
        static_cast<std::vector<Unit>*>(data)->push_back(
            {AuditAda_GetFullName(node), AuditAda_FunctionType(node)});
        return 1;
      },
      &units);
  // Units come in source order, an outer one before those inside it. SEP is there twice, the stub
  // as "proc_decl" and the subunit as "proc_body". The generic G gives a single entry, "gen_proc".
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"OUTER", "pack_body"}, {"SEP", "proc_decl"}, {"F", "func_body"}, {"NESTED", "proc_body"},
      {"T", "task_body"},     {"G", "gen_proc"},    {"S", "pack_decl"}, {"Q", "proc_decl"},
      {"R", "func_decl"},     {"SEP", "proc_body"}};
  // The loop indexes both lists by the length of one, so unequal lengths must stop the test first.
  ASSERT_EQ(units.size(), expected.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    EXPECT_EQ(units[i].name, expected[i].first) << i;
    EXPECT_EQ(units[i].kind, expected[i].second) << i;
  }
  // The expanded name joins the enclosing units and the unit's signature; a subunit's begins with
  // its parent.
  std::vector<VTP_TreeP> bodies = p.All(ADA_4_op_subprogram_body);
  std::vector<std::string> expanded;
  for (VTP_TreeP body : bodies) {
    // The caller owns the returned string, so it is copied and then freed.
    char* names = AuditAda_GetFullNames(body);
    expanded.emplace_back(names);
    Audit_StrFree(names);
  }
  // The stub is a subprogram body node too, hence two times OUTER.SEP. A signature stands only at
  // the end: F has "(INTEGER) RETURN INTEGER", but as the parent of NESTED it is plain F.
  EXPECT_EQ(expanded, (std::vector<std::string>{"OUTER.SEP", "OUTER.F (INTEGER) RETURN INTEGER",
                                                "OUTER.F.NESTED", "OUTER.SEP"}));
  std::vector<VTP_TreeP> subunits = p.All(ADA_4_op_subunit);
  ASSERT_EQ(subunits.size(), 1u);
  EXPECT_STREQ(AuditAda_FunctionType(subunits[0]), "proc_body");
  EXPECT_STREQ(AuditAda_FunctionType(p.All(ADA_4_op_null_statement)[0]), "");
}

TEST(Names, AWalkGoesOnWhenTheCallbackChangesTheList) {
  Parsed p(
      "package body K is\n"
      "   procedure A is begin null; end A;\n"
      "   procedure B is begin null; end B;\n"
      "   procedure C is begin null; end C;\n"
      "end K;\n");
  // Removing the unit being visited: the next one comes next.
  std::vector<std::string> seen;
  AuditAda_MapAllFunctions(
      p.tree,
      [](VTP_TreeP node, void* data) {
        auto* out = static_cast<std::vector<std::string>*>(data);
        // The name is copied before the node may be destroyed; after that, node must not be used.
        out->emplace_back(AuditAda_GetFullName(node));
        if (out->back() == "A") {
          // Once A is gone, B moves to its rank. A walk that simply counted ranks would go on with
          // C and miss B.
          VTP_TreeDestroyChild(VTP_TreeUp(node), VTP_TreeRank(node));
        }
        return 1;
      },
      &seen);
  EXPECT_EQ(seen, (std::vector<std::string>{"K", "A", "B", "C"}));
}

TEST(Names, TextHelpers) {
  // Each empty pair goes together with the blank before it. In the next case the text after the
  // pair, which does not go on with a dot, is dropped too.
  EXPECT_STREQ(AuditAda_StripEmptyParams("P ().Q ()"), "P.Q");
  EXPECT_STREQ(AuditAda_StripEmptyParams("P () tail"), "P");
  const char* plain = "P (X)";
  // Compares pointers: a text without an empty pair comes back as it is, not as a copy.
  EXPECT_EQ(AuditAda_StripEmptyParams(plain), plain);
  EXPECT_STREQ(AuditAda_CutParams("P (X, Y)"), "P");
  EXPECT_EQ(AuditAda_CutParams("P"), std::string("P"));
  EXPECT_STREQ(AuditAda_LastComponent("A.B.C"), "C");
  EXPECT_STREQ(AuditAda_LastComponent("C"), "C");
  // Despite its name the function gives 0 for equal names, as strcmp does, and 1 here for
  // different ones. Case does not count.
  EXPECT_EQ(AuditAda_NameEqual("Text_IO", "TEXT_io"), 0);
  EXPECT_EQ(AuditAda_NameEqual("Text_IO", "Text"), 1);
  char* upper = AuditAda_UpperCopy("ada.text_io");
  EXPECT_STREQ(upper, "ADA.TEXT_IO");
  Audit_StrFree(upper);
  EXPECT_EQ(AuditAda_UpperCopy(nullptr), nullptr);
  Parsed p("procedure P is begin null; end P;\n");
  VTP_TreeP body = p.All(ADA_4_op_subprogram_body)[0];
  // The body's own block must come back, as the same node; a node that is no unit gives null.
  EXPECT_EQ(AuditAda_UnitBlock(body), p.All(ADA_4_op_block_statement)[0]);
  EXPECT_EQ(AuditAda_UnitBlock(p.All(ADA_4_op_null_statement)[0]), nullptr);
}

// A MINMAX parameter of two reals, as the selection files give it.
struct MinMax {
  // Builds the nested form ("LIST", ("MINMAX", min, max)). The outer list holds the address of the
  // member typed, so a copy of this object would still point into the first one.
  MinMax(float min, float max) {
    TList_Append(&typed, const_cast<char*>("MINMAX"));
    TList_Append(&typed, Audit_FloatItem(min));
    TList_Append(&typed, Audit_FloatItem(max));
    TList_Append(&outer, const_cast<char*>("LIST"));
    TList_Append(&outer, &typed);
  }
  ~MinMax() {
    TList_Destroy(&typed);
    TList_Destroy(&outer);
  }
  TListS typed{}, outer{};
};

TEST(RecordCallbacks, ResetsTruncateBoundsAndRefuseParameters) {
  InitLibrary();
  // Records live as long as the engine keeps them: the format stays with this one.
  static AuditMetricS metric{};
  metric.name = const_cast<char*>("m");
  metric.valueType = query_IntegerType;
  // The fractions show that bounds are cut, not rounded: 2.9 becomes 2 and 10.7 becomes 10.
  MinMax bounds(2.9f, 10.7f);
  // Phase 0 sets the defaults along with the current bounds, and 0 means accepted.
  ASSERT_EQ(AuditAdaMetric_ResetMinmax(&metric, nullptr, &bounds.outer, 0), 0);
  EXPECT_EQ(metric.currentMin.i, 2);
  EXPECT_EQ(metric.currentMax.i, 10);
  EXPECT_EQ(metric.defaultMin.i, 2);
  // Phase 1 sets the current bounds only; phase 2 gives the defaults back.
  MinMax other(5.0f, 6.0f);
  ASSERT_EQ(AuditAdaMetric_ResetMinmax(&metric, nullptr, &other.outer, 1), 0);
  EXPECT_EQ(metric.currentMin.i, 5);
  EXPECT_EQ(metric.defaultMin.i, 2);
  ASSERT_EQ(AuditAdaMetric_ResetMinmax(&metric, nullptr, nullptr, 2), 0);
  EXPECT_EQ(metric.currentMax.i, 10);
  // Bounds beyond an int are refused, as is a text metric's.
  MinMax huge(0.0f, 1e12f);
  // 1e12 lies far above 2147483647, the greatest 32-bit int, so the callback gives 1 for refused.
  EXPECT_EQ(AuditAdaMetric_ResetMinmax(&metric, nullptr, &huge.outer, 1), 1);
  metric.valueType = query_StringType;
  // These bounds were accepted while the record was an integer metric, so the refusal comes from
  // the changed type.
  EXPECT_EQ(AuditAdaMetric_ResetMinmax(&metric, nullptr, &bounds.outer, 1), 1);
  // The reset callbacks without parameters refuse one in phases 0 and 1, never in phase 2.
  AuditStandardS standard{};
  AuditContextS context{};
  for (int phase : {0, 1, 2}) {
    // Phase 2 only gives defaults back, so even with a parameter passed it returns 0.
    const int refused = phase == 2 ? 0 : 1;
    EXPECT_EQ(AuditAdaMetric_ResetNone(&metric, nullptr, &bounds.outer, phase), refused) << phase;
    EXPECT_EQ(AuditAdaStandard_ResetNone(&standard, &bounds.outer, phase), refused) << phase;
    EXPECT_EQ(AuditAdaContext_ResetNone(&context, &bounds.outer, phase), refused) << phase;
  }
}

}  // namespace
