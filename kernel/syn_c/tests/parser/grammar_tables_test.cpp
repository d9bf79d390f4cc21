// The parse tables that the build generates from the two grammar descriptions: how many rules
// and nonterminals they have, where the recovery rules and the conflict markers stand (traces
// print rule numbers), and which constructs are recoverable with which error alternatives.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "parser_engines.h"

// Checks the generated C and C++ parse tables against figures and lists written out here, working
// only on the counts and the printed rule texts that the tables carry. Rule texts are split into
// left and right sides, and from those the test rebuilds one line per recoverable construct with
// its error alternatives. One table-driven test runs the same checks on both grammars. Because
// names and rule numbers are compared exactly, a grammar change that adds, removes or renumbers
// rules has to be matched by new figures here.
extern const LR_TablesS C_ParseTables;
// Both declarations stay outside the unnamed namespace: inside it they would name objects private
// to this file instead of the generated tables.
extern const LR_TablesS Cxx_ParseTables;

namespace {

// One rule cut at its " :" separator; rhs is empty for a rule that derives nothing.
struct RuleText {
  std::string lhs, rhs;
};

// Expects a text of the form "lhs : rhs", or "lhs :" for an empty rule.
RuleText Split(const char* text) {
  const std::string s = text;
  const std::size_t colon = s.find(" :");
  // An empty rule ends right after the colon, so there is no space to skip. "RarodPushContext :"
  // has its separator at 16 and a length of 18, so rhs becomes 18 and substr gives an empty
  // string; starting at 19 would throw std::out_of_range.
  const std::size_t rhs = colon + 2 < s.size() ? colon + 3 : s.size();
  return {s.substr(0, colon), s.substr(rhs)};
}

// The number is the zero-based index of the first rule whose whole text matches, spacing included,
// so an empty rule is looked up without a trailing space. A text that is not found gives -1, which
// equals no expected number and so fails the caller's check.
int RuleNumber(const LR_TablesS& t, const char* text) {
  for (int r = 0; r < t.ruleCount; ++r)
    if (std::strcmp(t.ruleTexts[r], text) == 0) return r;
  return -1;
}

// "EX: alternatives" for each recoverable X in rule order: the alternatives of EEX after the
// one that holds X itself (or, for a list, its pushed element).
std::vector<std::string> Recoverables(const LR_TablesS& t) {
  std::vector<RuleText> rules;
  for (int r = 0; r < t.ruleCount; ++r) rules.push_back(Split(t.ruleTexts[r]));
  std::vector<std::string> out;
  for (const RuleText& r : rules) {
    // Matches "EN" only at position 0, which keeps out the "EEN..." helper nonterminals; their
    // alternatives are gathered by the inner loop.
    if (r.lhs.rfind("EN", 0) != 0) continue;
    const std::string plain = r.lhs.substr(1);
    // Of the rules of an EN nonterminal, only the one that pushes the recovery context opens a
    // line. For EN2_extdef that is "RarodPushContext EEN2_extdef" or "N2_extdef RarodPushContext".
    if (r.rhs != "RarodPushContext E" + r.lhs && r.rhs != plain + " RarodPushContext") continue;
    std::string line = r.lhs + ":";
    bool first = true;
    int seen = 0;
    for (const RuleText& a : rules) {
      // The counter moves only when the left side matches, because || stops at the first true
      // operand; so exactly the first alternative is dropped, wherever the rules stand in the
      // table.
      if (a.lhs != "E" + r.lhs || seen++ == 0) continue;
      line += first ? " " : " | ";
      line += a.rhs;
      first = false;
    }
    out.push_back(line);
  }
  return out;
}

// Starts at rule 1 because rule 0 is the "$accept" rule, whose left side is not part of
// nontermCount.
int DistinctLeftSides(const LR_TablesS& t) {
  std::set<std::string> names;
  for (int r = 1; r < t.ruleCount; ++r) names.insert(Split(t.ruleTexts[r]).lhs);
  return static_cast<int>(names.size());
}

// Compared in order with what Recoverables builds, so entries stand in rule order and keep its
// exact spacing and " | " separators. An entry split over two source lines is one string; a comma
// between the halves would make it two entries and shift all that follow.
const char* const kCRecoverables[] = {
    "EN2_extdef: N2_extdef RarodVoidToken | error RarodVoidToken | error",
    "EN8_prog_extdefs: RarodPushContext error RarodVoidToken | RarodPushContext error",
    "EN11_datadef: error T_073",
    "EN10_fndef: error N19_fnbody",
    "EN21_fnbody1: N21_fnbody1 RarodVoidToken | error RarodVoidToken | error",
    "EN5_expr: N5_expr RarodVoidToken | error RarodVoidToken | error",
    "EN26_expr_stmt: N26_expr_stmt RarodVoidToken | error RarodVoidToken | error",
    "EN28_exprlist: N28_exprlist RarodVoidToken | error RarodVoidToken | error",
    "EN30_expr_no_commas1: N30_expr_no_commas1 RarodVoidToken | error RarodVoidToken | error",
    "EN36_parenth_expr: N36_parenth_expr RarodVoidToken | error RarodVoidToken | error",
    "EN37_parenth_exprlist: N37_parenth_exprlist RarodVoidToken | error RarodVoidToken | error",
    "EN38_array_expr: N38_array_expr RarodVoidToken | error RarodVoidToken | error",
    "EN34_parenth_typename: N34_parenth_typename RarodVoidToken | error RarodVoidToken | error",
    "EN43_decl: error T_073",
    "EN57_initlist_maybe_comma: N57_initlist_maybe_comma RarodVoidToken | error RarodVoidToken | "
    "error",
    "EN60_parenth_declarator: N60_parenth_declarator RarodVoidToken | error RarodVoidToken | error",
    "EN6_component_decl_list: N6_component_decl_list RarodVoidToken | error RarodVoidToken | error",
    "EN63_enumlist_maybecomma: N63_enumlist_maybecomma RarodVoidToken | error RarodVoidToken | "
    "error",
    "EN40_typename: N40_typename RarodVoidToken | error RarodVoidToken | error",
    "EN74_parenth_absdcl: N74_parenth_absdcl RarodVoidToken | error RarodVoidToken | error",
    "EN81_compstmt1: N81_compstmt1 RarodVoidToken | error RarodVoidToken | error",
    "EN79_stmts1: RarodPushContext error RarodVoidToken | RarodPushContext error",
    "EN85_labeled_stmt_list: error T_073",
    "EN88_label: error T_072",
    "EN75_parmlist: N75_parmlist RarodVoidToken | error RarodVoidToken | error",
    "EN61_parmlist_or_identifiers: N61_parmlist_or_identifiers RarodVoidToken | error "
    "RarodVoidToken | error",
    "EN97_extdefs__pp_conditional: error N102_pp_endif",
    "EN99_pp_extdefs: RarodPushContext error RarodVoidToken | RarodPushContext error",
    "EN107_externc: error T_173",
    "EN108_component_decl_list__pp_conditional: error N102_pp_endif",
    "EN119_pp_stmts1: RarodPushContext error RarodVoidToken | RarodPushContext error",
    "EN140_sql_stmt1: N140_sql_stmt1 RarodVoidToken | error RarodVoidToken | error",
};

// The numbers inside the names belong to each grammar: datadef is EN11 in the C list and EN12
// here, so entries cannot be copied from one list to the other.
const char* const kCxxRecoverables[] = {
    "EN2_extdef: N2_extdef RarodVoidToken | error RarodVoidToken | error",
    "EN8_prog_extdefs: RarodPushContext error RarodVoidToken | RarodPushContext error",
    "EN12_datadef: error T_073",
    "EN11_fndef: error N27_fnbody",
    "EN31_fnbody1: N31_fnbody1 RarodVoidToken | error RarodVoidToken | error",
    "EN33_comp_extdefs: RarodPushContext error RarodVoidToken | RarodPushContext error",
    "EN5_expr: N5_expr RarodVoidToken | error RarodVoidToken | error",
    "EN61_expr_stmt: N61_expr_stmt RarodVoidToken | error RarodVoidToken | error",
    "EN63_exprlist: N63_exprlist RarodVoidToken | error RarodVoidToken | error",
    "EN65_simple_expr: N65_simple_expr RarodVoidToken | error RarodVoidToken | error",
    "EN81_decl: error T_073",
    "EN103_declarator1: N103_declarator1 RarodVoidToken | error RarodVoidToken | error",
    "EN112_parenth_absdcl: N112_parenth_absdcl RarodVoidToken | error RarodVoidToken | error",
    "EN3_stmts: N3_stmts RarodVoidToken | error RarodVoidToken | error",
    "EN113_stmts1: RarodPushContext error RarodVoidToken | RarodPushContext error",
    "EN121_labeled_stmt_list: error T_073",
    "EN124_label: error T_072",
    "EN127_condition: N127_condition RarodVoidToken | error RarodVoidToken | error",
    "EN101_parmlist: N101_parmlist RarodVoidToken | error RarodVoidToken | error",
    "EN142_base_class_list: N142_base_class_list RarodVoidToken | error RarodVoidToken | error",
    "EN6_component_decl_list: N6_component_decl_list RarodVoidToken | error RarodVoidToken | error",
    "EN152_component_datadecl: error T_073",
    "EN159_member_init_list: N159_member_init_list RarodVoidToken | error RarodVoidToken | error",
    "EN36_template_arg_list: N36_template_arg_list RarodVoidToken | error RarodVoidToken | error",
    "EN175_raise_types: N175_raise_types RarodVoidToken | error RarodVoidToken | error",
    "EN182_pp_extdefs: RarodPushContext error RarodVoidToken | RarodPushContext error",
    "EN226_externc: error T_173",
    "EN201_pp_stmts1: RarodPushContext error RarodVoidToken | RarodPushContext error",
    "EN222_sql_stmt1: N222_sql_stmt1 RarodVoidToken | error RarodVoidToken | error",
};

// What one grammar is expected to hold. rules counts rule 0 as well, while pushContextRule is a
// zero-based index. The list is held as a pointer with its length, since the two arrays differ in
// size.
struct GrammarCase {
  const char* name;
  const LR_TablesS* tables;
  int rules;
  int nonterminals;
  int pushContextRule;
  const char* const* recoverables;
  std::size_t recoverableCount;
};

// The C grammar has one rule and one nonterminal more than its recovery layers and markers
// account for: the check that parameter declarations follow a function declarator ($$4).
const GrammarCase kGrammars[] = {
    {"C", &C_ParseTables, 532, 218, 389, kCRecoverables, std::size(kCRecoverables)},
    {"C++", &Cxx_ParseTables, 824, 315, 695, kCxxRecoverables, std::size(kCxxRecoverables)},
};

// The checks are EXPECTs, so one run reports every mismatch in both grammars, each tagged with the
// grammar's name.
TEST(GrammarTables, CountsMarkersAndRecoverableConstructs) {
  for (const GrammarCase& g : kGrammars) {
    const LR_TablesS& t = *g.tables;
    EXPECT_EQ(t.ruleCount, g.rules) << g.name;
    EXPECT_EQ(t.nontermCount, g.nonterminals) << g.name;
    EXPECT_EQ(DistinctLeftSides(t), t.nontermCount) << g.name;
    EXPECT_STREQ(t.ruleTexts[0], "$accept : N0_entry_point") << g.name;
    // The recovery rules follow the grammar's own rules; the two conflict markers come last.
    EXPECT_EQ(RuleNumber(t, "RarodPushContext :"), g.pushContextRule) << g.name;
    // For C, with 532 rules, the markers must be rules 530 and 531; for C++, with 824, they are
    // 822 and 823.
    EXPECT_EQ(RuleNumber(t, "RarodConflictStart :"), t.ruleCount - 2) << g.name;
    EXPECT_EQ(RuleNumber(t, "RarodConflictEnd :"), t.ruleCount - 1) << g.name;
    // Copying into std::string makes the comparison one of contents, not of pointers.
    const std::vector<std::string> expected(g.recoverables, g.recoverables + g.recoverableCount);
    EXPECT_EQ(Recoverables(t), expected) << g.name;
  }
}

}  // namespace
