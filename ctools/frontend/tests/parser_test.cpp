#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ccfront/parser.h"
#include "ccfront/productions.h"
#include "ccfront/tokens.h"
#include "frontend_fixture.h"

namespace {

struct parse_case {
  const char* dialect;
  const char* text;
  int errors;  // syntax errors expected
};

class ParseTable : public FrontendTest, public ::testing::WithParamInterface<parse_case> {};

std::vector<int>* g_reductions = nullptr;
void record(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  cc_track_declarations(production, rhs, count, value);
  if (g_reductions) g_reductions->push_back(production);
}

}  // namespace

TEST_P(ParseTable, Parses) {
  const parse_case& c = GetParam();
  cc_dialect_reset_for_tests();
  cc_select_dialect(c.dialect);
  auto [result, errors] = parse_text(c.text);
  EXPECT_EQ(errors, c.errors) << c.dialect << ": " << c.text;
  if (c.errors == 0) {
    EXPECT_EQ(result, 0) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTable,
    ::testing::Values(
        parse_case{"ansi", "", 0},
        parse_case{"kr78", "int f(a, b) int a; char *b; { return a; }\n", 0},
        parse_case{"ansi", "typedef int T; void f(void) { int T; T = 1; }\nT g;\n", 0},
        parse_case{"ansi", "typedef int T; int f(int T) { T = 2; return T; }\nT h;\n", 0},
        parse_case{"ansi", "typedef struct s { int a; } S, *PS; S v; PS p;\n", 0},
        parse_case{"ansi", "void f(void) { typedef struct node; node *n; }\n", 0},
        parse_case{"ansi", "typedef int (*F)(int T); F f; int T;\n", 0},
        parse_case{
            "c99",
            "struct p { int x, y; }; struct p a = { .y = 2, .x = 1 }; int v[4] = { [2] = 1 };\n",
            0},
        parse_case{"c99",
                   "struct p { int x, y; }; int f(void) { return ((struct p){ 1, 2 }).x; }\n", 0},
        parse_case{"c99",
                   "int f(int n) { for (int i = 0; i < n; i++) n--; int k = n; return k; }\n", 0},
        parse_case{"gnu", "int f(void) { return ({ int x = 1; x + 1; }); }\n", 0},
        parse_case{"gnu", "int x __attribute__((aligned(8))); typeof(x) y;\n", 0},
        parse_case{"gnu",
                   "void f(void) { __asm__ volatile (\"nop\" : : \"r\" (1) : \"memory\"); }\n", 0},
        parse_case{"msc70", "void f(void) { __try { f(); } __finally { f(); } }\n", 0},
        parse_case{"ansi", "int f(void) { int a; a = 1 +; return a; }\nint g(void) { return 2; }\n",
                   1},
        parse_case{
            "ansi",
            "int f(void) { return 4 ` 5; }\nint g(void) { return 2; }\nint h(void) { x y; }\n", 2},
        parse_case{"ansi", "int f(int 3);\nint g;\n", 1}));

TEST_F(FrontendTest, ErrorMessagesNameTheToken) {
  auto [result, errors] = parse_text("int f(void) { return 4 ` 5; }\n");
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(msg_file_error_count(), 1);
  auto [r2, e2] = parse_text("int f(void) {\n");
  EXPECT_EQ(e2, 1);
  EXPECT_EQ(r2, 1);  // recovery gives up at the end of input
}

// The message names the token, colons included, and an error found at the end of input is placed
// on the file's last line, not past it.
TEST_F(FrontendTest, ErrorMessagesGiveTokenAndLine) {
  struct message_case {
    const char* text;
    const char* message;
    int line;
  };
  const message_case cases[] = {
      {"int x = 1 : 2;\n", "syntax error before `:'", 1},
      {"__volatile int a;\n", "syntax error at end of file", 1},
      {"int a;\n__volatile int b;\n\n", "syntax error at end of file", 2},
      {"int f(void) {\n  return 1;\n", "syntax error at end of file", 2},
      {"int y;\nint f(void) { return 4 ` 5; }\n", "syntax error before ``'", 2},
  };
  for (const message_case& c : cases) {
    testing::internal::CaptureStderr();
    parse_text(c.text);
    std::string err = testing::internal::GetCapturedStderr();
    std::string expected = "(" + std::to_string(c.line) + "): Error:  " + c.message + "\n";
    EXPECT_NE(err.find(expected), std::string::npos) << c.text << "\n" << err;
  }
}

TEST_F(FrontendTest, PrecedenceGroupsOperators) {
  std::vector<int> reductions;
  g_reductions = &reductions;
  cc_set_actions(record);
  // b * c is reduced (64) before a + ... (62); in x = y = z the inner '=' first, both 81.
  parse_text("int f(int a, int b, int c) { return a + b * c; }\n");
  g_reductions = nullptr;
  std::vector<int> ops;
  for (int p : reductions)
    if (p >= 62 && p <= 82) ops.push_back(p);
  EXPECT_EQ(ops, (std::vector<int>{64, 62}));
  reductions.clear();
  g_reductions = &reductions;
  parse_text("int f(int a, int b, int c) { return a - b - c; }\n");
  g_reductions = nullptr;
  ops.clear();
  for (int p : reductions)
    if (p >= 62 && p <= 82) ops.push_back(p);
  EXPECT_EQ(ops, (std::vector<int>{63, 63}));
}

std::vector<std::pair<int, bool>>* g_lookahead = nullptr;
void record_lookahead(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  cc_track_declarations(production, rhs, count, value);
  if (g_lookahead) g_lookahead->emplace_back(production, cc_parse_holds_lookahead());
}

TEST_F(FrontendTest, DriverSaysWhetherALookAheadIsHeld) {
  std::vector<std::pair<int, bool>> seen;
  g_lookahead = &seen;
  cc_set_actions(record_lookahead);
  // Whether an if has an else is known only from the token after its branch: 317 (an if without
  // else) reduces holding `y`. The point after "if (" needs no look-ahead.
  parse_text("void f(int a) { if (a) a = 1; a = 2; }\n");
  g_lookahead = nullptr;
  cc_set_actions(nullptr);
  auto find = [&](int p) {
    for (auto& [prod, held] : seen)
      if (prod == p) return static_cast<int>(held);
    return -1;
  };
  EXPECT_EQ(find(317), 1);
  EXPECT_EQ(find(310), 0);
}

// Decision trees stand in as addresses handed out by the test: each must be released exactly once,
// whether the left side keeps it (the default copy of rhs[1], or one it takes from rhs[3]) or not.
struct tree_log {
  char space[4096];
  int made = 0;
  std::vector<const void*> released;
  cond_node* make() { return static_cast<cond_node*>(static_cast<void*>(&space[made++])); }
};
tree_log* g_trees = nullptr;
void make_trees(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  cc_track_declarations(production, rhs, count, value);
  if (cc_prod_is(production, cc_prod::expr_primaire_identificateur)) {
    value->cond_text = g_trees->make();
    value->cond_text_expanded = g_trees->make();
  } else if (cc_prod_is(production, cc_prod::expr_simple_plus)) {
    value->cond_text = rhs[3].cond_text;  // rhs[1]'s written tree is dropped, its expanded kept
    rhs[3].cond_text = nullptr;
  }
}

TEST_F(FrontendTest, DriverReleasesEachTreeOnce) {
  tree_log trees;
  g_trees = &trees;
  cc_set_cond_release([](cond_node* tree) { g_trees->released.push_back(tree); });
  cc_set_actions(make_trees);
  parse_text("int f(int a, int b, int c) { return a + b + c; }\nint g(int a) { return a; }\n");
  cc_set_actions(nullptr);
  cc_set_cond_release(nullptr);
  g_trees = nullptr;
  ASSERT_EQ(trees.made, 8);
  std::vector<const void*> all;
  for (int i = 0; i < trees.made; ++i) all.push_back(&trees.space[i]);
  std::sort(trees.released.begin(), trees.released.end());
  EXPECT_EQ(trees.released, all);
}

// Texts and name lists belong to the file being read: copies of what they were made from, valid
// while the file is read, and shared by records without being freed one by one.
TEST_F(FrontendTest, KeptTextsAreCopiesThatLastTheFile) {
  cc_begin_file();
  std::string word = "alpha";
  const char* kept = cc_keep_text(word);
  cc_name_node* list = name_list_push(name_list_push(nullptr, word.c_str()), "beta");
  word = "gamma";
  for (int i = 0; i < 10000; ++i) cc_keep_text(std::string(100, 'x'));  // the store grows
  EXPECT_STREQ(kept, "alpha");
  ASSERT_NE(list, cc_name_list_marker());
  EXPECT_STREQ(list->name, "beta");
  EXPECT_STREQ(list->next->name, "alpha");
  EXPECT_EQ(list->next->next, cc_name_list_marker());
  EXPECT_EQ(name_list_push(nullptr, nullptr), cc_name_list_marker());
  EXPECT_EQ(name_list_push(list, nullptr), list);
  EXPECT_STREQ(cc_keep_text(""), "");
  cc_end_file();
}

TEST_F(FrontendTest, DeepNestingExhaustsTheStacks) {
  std::string text = "int x = " + std::string(12000, '(') + "1" + std::string(12000, ')') + ";\n";
  auto [result, errors] = parse_text(text);
  EXPECT_EQ(result, 2);
  EXPECT_GE(msg_error_count(), 1);
}

TEST_F(FrontendTest, ProductionTableShape) {
  // Spot checks of the numbering that the programs' actions rely on.
  EXPECT_EQ(cc_production_length(1), 2);
  EXPECT_STREQ(cc_production_lhs(1), "$accept");
  EXPECT_EQ(cc_production_length(2), 0);
  EXPECT_STREQ(cc_production_lhs(3), "program");
  EXPECT_STREQ(cc_production_lhs(4), "$@1");
  EXPECT_EQ(cc_production_length(10), 5);
  EXPECT_STREQ(cc_production_lhs(113), "declaration");
  EXPECT_EQ(cc_production_length(356), 12);
  EXPECT_STREQ(cc_production_lhs(478), "t_non_bracket_non_semicolon");
  EXPECT_STREQ(cc_production_lhs(479), "start_recovery");
  EXPECT_STREQ(cc_production_lhs(480), "placeholder");
  EXPECT_EQ(cc_production_length(481), -1);
}

// The names that the actions switch on stand for the rules bison numbered: each name's left side
// and length agree with bison's own tables, including the runs that actions index by offset.
TEST_F(FrontendTest, ProductionNamesMatchTheGrammar) {
  struct named {
    cc_prod production;
    const char* lhs;  // nullptr: a mid-rule point
    int length;
  };
  const named table[] = {
      {cc_prod::program_empty, "program", 0},
      {cc_prod::definitions_definition_at0, nullptr, 0},
      {cc_prod::definition_asm_paren_string_semi, "definition", 5},
      {cc_prod::operateurs_unaires_amp, "operateurs_unaires", 1},
      {cc_prod::operateurs_unaires_not, "operateurs_unaires", 1},
      {cc_prod::expr_simple_plus, "expr_simple", 3},
      {cc_prod::expr_simple_caret, "expr_simple", 3},
      {cc_prod::string_more_string, "string", 2},
      {cc_prod::declaration_ellipsis, "declaration", 1},
      {cc_prod::opt_initializer_empty, ".initializer", 0},
      {cc_prod::initializer_list_more_comma_item, "initializer..", 3},
      {cc_prod::instruction_while_at3, nullptr, 0},
      {cc_prod::instruction_asm_clobbers, "instruction", 12},
      {cc_prod::instruction_semi, "instruction", 1},
      {cc_prod::start_recovery_empty, "start_recovery", 0},
      {cc_prod::placeholder_empty, "placeholder", 0},
  };
  for (const named& n : table) {
    const int number = static_cast<int>(n.production);
    SCOPED_TRACE(number);
    if (n.lhs)
      EXPECT_STREQ(cc_production_lhs(number), n.lhs);
    else
      EXPECT_EQ(cc_production_lhs(number)[0], '$');
    EXPECT_EQ(cc_production_length(number), n.length);
  }
  EXPECT_EQ(static_cast<int>(cc_prod::placeholder_empty), cc_prod_last);
  // The binary operators in the order of the operator tables indexed from the first of them.
  EXPECT_EQ(
      cc_prod_offset(static_cast<int>(cc_prod::expr_simple_lshift), cc_prod::expr_simple_plus), 5);
  EXPECT_EQ(cc_prod_offset(static_cast<int>(cc_prod::expr_simple_caret), cc_prod::expr_simple_plus),
            15);
  EXPECT_TRUE(cc_prod_in(static_cast<int>(cc_prod::expr_simple_eq), cc_prod::expr_simple_plus,
                         cc_prod::expr_simple_caret));
  EXPECT_FALSE(cc_prod_in(static_cast<int>(cc_prod::expr_simple_andand), cc_prod::expr_simple_plus,
                          cc_prod::expr_simple_caret));
}

// The named places of a right-hand side count every symbol and mid-rule slot as bison does, and
// name the records the actions get.
std::vector<std::string>* g_place_texts = nullptr;
void record_places(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  cc_track_declarations(production, rhs, count, value);
  auto keep = [](const char* text) { g_place_texts->push_back(text ? text : "<none>"); };
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case instruction_label: keep(rhs[instruction_label::identificateur].text); break;
    case instruction_goto_ident_semi:
      keep(rhs[instruction_goto_ident_semi::identificateur].text);
      break;
    case expr_primaire_more_acces_champ_ident:
      keep(rhs[expr_primaire_more_acces_champ_ident::identificateur].text);
      break;
    default: break;
  }
}

TEST_F(FrontendTest, RightHandPlacesMatchTheGrammar) {
  const std::pair<cc_prod, int> lengths[] = {
      {cc_prod::instruction_for, cc_rhs::instruction_for::length},
      {cc_prod::instruction_do_while, cc_rhs::instruction_do_while::length},
      {cc_prod::instruction_asm_clobbers, cc_rhs::instruction_asm_clobbers::length},
      {cc_prod::initialisation_declaration_assign,
       cc_rhs::initialisation_declaration_assign::length},
      {cc_prod::expr_simple_question_opt_expr_colon,
       cc_rhs::expr_simple_question_opt_expr_colon::length},
      {cc_prod::initializer_error_end, cc_rhs::initializer_error_end::length},
  };
  for (const auto& [production, length] : lengths)
    EXPECT_EQ(cc_production_length(static_cast<int>(production)), length)
        << static_cast<int>(production);
  std::vector<std::string> texts;
  g_place_texts = &texts;
  cc_set_actions(record_places);
  parse_text("struct s { int f; } *p;\nvoid g(void) { top: p->f = 1; goto top; }\n");
  cc_set_actions(nullptr);
  g_place_texts = nullptr;
  EXPECT_EQ(texts, (std::vector<std::string>{"f", "top", "top"}));
}

TEST_F(FrontendTest, TokenCodes) {
  EXPECT_EQ(IDENTIFICATEUR, 258);
  EXPECT_EQ(NOM_DE_TYPE, 265);
  EXPECT_EQ(CONSTANT, 269);
  EXPECT_EQ(ASM, 288);
  EXPECT_EQ(ASSIGNMENT, 297);
  EXPECT_EQ(ACCES_CHAMP, 312);
  EXPECT_STREQ(cc_token_name(IDENTIFICATEUR), "IDENTIFICATEUR");
  EXPECT_STREQ(cc_token_name('{'), "'{'");
  EXPECT_STREQ(cc_token_name('`'), "$undefined");
  EXPECT_STREQ(cc_token_name(400), "$undefined");
  EXPECT_STREQ(cc_token_name(0), "$end");
}
