// The formalism "RIRI" 1 that libtreekit makes: the one zirorc builds from riri.zr, with its
// operators in the order that indexes the printing rules, its phyla and its frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Riri_f.h"
#include "Riri_tokens.h"

#include <treekit/riri.h>
#include <treekit/vtp_ast.h>

#include "formalism_test_util.h"

namespace {

TEST(RiriFormalism, IsTheOneTheCompilerBuildsFromTheDescription) {
  VTP_Init();
  RIRI_1_Init();
  // Fatal, unlike the other checks, because the comparisons that follow need a formalism to work
  // on.
  ASSERT_NE(RIRI_1_formalism, nullptr);
  // The formalism must also be registered under its name and version: the lookup has to give the
  // very same pointer, not an equal copy.
  EXPECT_EQ(VTP_FormalismFind("RIRI", 1), RIRI_1_formalism);
  formalism_test::ExpectWrittenAs(RIRI_1_formalism, RIRI_AST);

  // A second call changes nothing.
  VTP_FormalismP made = RIRI_1_formalism;
  // The operator is kept beside the formalism, so that a second call which reused the formalism
  // but made its operators again would be noticed too.
  VTP_OperatorP code = RIRI_1_op_code;
  RIRI_1_Init();
  EXPECT_EQ(RIRI_1_formalism, made);
  EXPECT_EQ(RIRI_1_op_code, code);
}

TEST(RiriFormalism, OperatorsPhylaAndFramesInTheirOrder) {
  // Both calls are repeated here so that this test can run alone or in another order; the test
  // above shows that repeating RIRI_1_Init is harmless.
  VTP_Init();
  RIRI_1_Init();
  // The operator order indexes the printing rules.
  const std::vector<std::string> operators = {"meta",
                                              "errortree",
                                              "edited_text",
                                              "comment",
                                              "comment_s",
                                              "pprinter",
                                              "zones",
                                              "chapter",
                                              "rule",
                                              "declarations",
                                              "pragma",
                                              "phylum_decl",
                                              "enum",
                                              "union",
                                              "differ",
                                              "context_decl",
                                              "global",
                                              "local",
                                              "constant_decl",
                                              "separator_decl",
                                              "filter",
                                              "contexts",
                                              "holoph",
                                              "node",
                                              "atom",
                                              "children",
                                              "frames",
                                              "frame",
                                              "elems",
                                              "context_elem",
                                              "box",
                                              "loop",
                                              "reccall",
                                              "sep",
                                              "params",
                                              "match",
                                              "alternatives",
                                              "alternative",
                                              "others",
                                              "if",
                                              "clause",
                                              "not",
                                              "and",
                                              "or",
                                              "eq",
                                              "gt",
                                              "ge",
                                              "ne",
                                              "lt",
                                              "le",
                                              "parenth",
                                              "funcall",
                                              "args",
                                              "plus",
                                              "minus",
                                              "ident",
                                              "xident",
                                              "string",
                                              "integer",
                                              "nlist",
                                              "ulist",
                                              "void",
                                              "code"};
  EXPECT_EQ(formalism_test::Names(RIRI_1_formalism->operators), operators);
  EXPECT_EQ(RIRI_1_op_meta->index, 0);
  // With meta at 0 and 63 names, the last index is 62. An operator inserted after box (30) would
  // move loop from 31 to 32 and code to 63, and printing rules indexed by the old numbers would no
  // longer match.
  EXPECT_EQ(RIRI_1_op_code->index, 62);
  const std::vector<std::string> phyla = {
      "COMMENT",     "EVERY",      "ZONES",     "ZONE",        "CODE_OPT",     "DECLARATIONS",
      "DECLARATION", "PHYLUM_DEF", "ENUM",      "CONTEXT_DEF", "FUNCALL",      "FILTER",
      "CONTEXTS",    "HOLOPH",     "NODE",      "IDENT_OPT",   "OPERATOR",     "CHILDHOOD",
      "CHILD",       "FRAMES",     "FRAME",     "FRAME_VALUE", "ELEMS",        "CONTEXT_OR_ELEM",
      "ELEM",        "SEP",        "PARAMS",    "PARAM",       "ALTERNATIVES", "ALTERNATIVE",
      "CLAUSE",      "BOOL_EXP",   "ARITH_EXP", "ARGS",        "SIGNED_VALUE", "VALUE",
      "IDENT",       "INTEGER",    "NLIST",     "LIST",        "VOID",         "TOPOP",
      "NOSELECT",    "NOEDIT"};
  // The order counts here as well as the names, and the search for void further down goes through
  // the phyla in this same order.
  EXPECT_EQ(formalism_test::Names(RIRI_1_formalism->phyla), phyla);

  // Members in the order they were added; meta and edited_text come last where they belong.
  struct Members {
    VTP_PhylumP phylum;
    std::vector<std::string> names;
  };
  // The RIRI_1_ph_ pointers are read when this array is built, so it must stay after RIRI_1_Init.
  // The rows cover phyla with and without meta and edited_text, and NOEDIT, which has no member.
  const Members members[] = {
      {RIRI_1_ph_CODE_OPT, {"code", "void", "meta", "edited_text"}},
      {RIRI_1_ph_CONTEXT_OR_ELEM,
       {"context_elem", "if", "match", "loop", "box", "sep", "reccall", "funcall", "string", "meta",
        "edited_text"}},
      {RIRI_1_ph_COMMENT, {"comment", "meta", "edited_text"}},
      {RIRI_1_ph_FUNCALL, {"funcall"}},
      {RIRI_1_ph_LIST, {"nlist", "ulist"}},
      {RIRI_1_ph_VOID, {"void", "zones", "children", "frames", "elems", "params", "args"}},
      {RIRI_1_ph_TOPOP, {"pprinter", "declarations", "chapter", "rule"}},
      {RIRI_1_ph_NOSELECT, {"zones"}},
      {RIRI_1_ph_NOEDIT, {}},
  };
  for (const Members& m : members) {
    SCOPED_TRACE(m.phylum->name);
    EXPECT_EQ(formalism_test::Names(m.phylum->operators), m.names);
  }
  // EVERY must hold all 63 operators, in the formalism's own order, so adding an operator means
  // extending one list here and not two.
  EXPECT_EQ(formalism_test::Names(RIRI_1_ph_EVERY->operators), operators);

  // void stands for the omitted optional parts, in these eight phyla and VOID alone.
  std::vector<std::string> withVoid;
  for (int i = 0; i < RIRI_1_formalism->phyla.count; ++i) {
    auto ph = static_cast<VTP_PhylumP>(RIRI_1_formalism->phyla.items[i]);
    // EVERY is passed over because it holds void like any other operator and would say nothing
    // about optional parts.
    if (ph != RIRI_1_ph_EVERY && VTP_PhylumHasOperator(ph, RIRI_1_op_void))
      withVoid.emplace_back(ph->name);
  }
  // Nine names, in the order of the phyla. If FRAMES gained void, for example, a tenth would
  // appear between CHILDHOOD and FRAME_VALUE and the comparison would fail.
  EXPECT_EQ(withVoid,
            (std::vector<std::string>{"CODE_OPT", "DECLARATIONS", "CONTEXTS", "HOLOPH", "IDENT_OPT",
                                      "OPERATOR", "CHILDHOOD", "FRAME_VALUE", "VOID"}));

  // Children count from 0, so 4 is the fifth child of pprinter. A parsed printer shows the same
  // shape: name, version, two optional parts, then the zones.
  EXPECT_EQ(VTP_OperatorNthPhylum(RIRI_1_op_pprinter, 4), RIRI_1_ph_ZONES);
  // A list operator has a single phylum, shared by its elements, hence no child number in this
  // call.
  EXPECT_EQ(VTP_OperatorPhylum(RIRI_1_op_elems), RIRI_1_ph_CONTEXT_OR_ELEM);
  // A contexts list can't be empty, so a rule without contexts needs void in its place, which the
  // phylum CONTEXTS admits. A children list may be empty and stands for itself.
  EXPECT_EQ(RIRI_1_op_contexts->arity, VTP_LIST1_ARITY);
  EXPECT_EQ(RIRI_1_op_children->arity, VTP_LIST0_ARITY);
  // Both operators belong to LIST, but only nlist carries a text; ulist is an atom with no value.
  EXPECT_EQ(VTP_OperatorAtomType(RIRI_1_op_ulist), vtp_at_void);
  EXPECT_EQ(VTP_OperatorAtomType(RIRI_1_op_nlist), vtp_at_string);

  formalism_test::ExpectCommentAndFocusFrames(RIRI_1_formalism, RIRI_1_fr_prefix, RIRI_1_fr_postfix,
                                              RIRI_1_fr_focus);
}

// The scanner and the grammar agree on these codes: selectors, then keywords, then the texts,
// then the punctuation, each in the order of its table.
TEST(RiriFormalism, TokenCodesFollowTheirTables) {
  namespace tok = Riri_tokens;
  // The rows pin the ends of each range. ENTR0 and KWRD0 are the codes just before their tables:
  // the first selector is 257 + 1, the first keyword 294 + 1, and the last keyword, the 25th, is
  // 319. One keyword more would push CBLOCK from 320 to 321 and every later code with it.
  const int codes[][2] = {
      {tok::ENTR0, 257},  {tok::E_SEP, 258},       {tok::E_CONTEXT_OR_ELEM, 293},
      {tok::KWRD0, 294},  {tok::K_do, 295},        {tok::K_prettyprinter, 319},
      {tok::CBLOCK, 320}, {tok::IDENT, 321},       {tok::NUMBER, 322},
      {tok::STRING, 323}, {tok::XIDENT, 324},      {tok::T_041, 325},
      {tok::T_175, 348},  {tok::ERROR_TOKEN, 349}, {tok::RarodVoidToken, 350}};
  // Each expected code occurs once in the table, so the number printed by a failure is enough to
  // find its row.
  for (const auto& c : codes) EXPECT_EQ(c[0], c[1]);
}

}  // namespace
