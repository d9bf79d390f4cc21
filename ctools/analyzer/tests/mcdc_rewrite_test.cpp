// Decision-text operations and the rewriting of a decision in the pending instrumented line.
#include <gtest/gtest.h>

#include <string>

#include "analyzer/instrument.h"
#include "ctutil/text.h"

namespace {

cond_node* L(const char* t) { return t ? cond_leaf(t) : nullptr; }
cond_node* And(cond_node* a, cond_node* b) { return cond_op(COND_AND, a, b); }

// The text of a result (none as "<none>"), freeing it.
std::string text(cond_node* n) {
  // A leaf gives its text as it is, while an operator node is rendered behind a "<tree>" mark.
  // Without the mark, a tree (a && b) and a leaf with the same characters would compare equal.
  if (!n) return "<none>";
  std::string s = n->kind == COND_LEAF ? n->text : "<tree>" + cond_tree_text(n);
  cond_tree_free(n);
  return s;
}

// A missing operand is treated in three ways. The joins, the pair and the parentheses then give no
// node at all; join4 leaves the part out and keeps its brackets; prefix, brace and call text give
// a leaf with empty text.
TEST(DecisionTexts, OperationsAndMissingOperands) {
  struct row {
    const char* name;
    cond_node* result;
    const char* expected;
  };
  // Built one at a time: every operation consumes its operands.
  const row rows[] = {
      {"join", cond_join(L("a"), L("b"), " + "), "a + b"},
      {"join, left none", cond_join(nullptr, L("b"), " "), "<none>"},
      {"join, right none", cond_join(L("a"), nullptr, " "), "<none>"},
      {"join renders a tree", cond_join(And(L("a"), L("b")), L("c"), " == "), "(a && b) == c"},
      {"join4", cond_join4(L("v"), "[", L("3"), "]"), "v[3]"},
      {"join4, none counts as empty", cond_join4(L("int "), "[", nullptr, "]"), "int []"},
      {"join4, both none", cond_join4(nullptr, "[", nullptr, "]"), "[]"},
      {"prefix", cond_prefix("*", L("p")), "*p"},
      {"prefix of none", cond_prefix("*", nullptr), ""},
      {"suffix", cond_suffix(L("i"), "++ "), "i++ "},
      {"brace", cond_brace(L("1, 2")), "{1, 2}"},
      {"brace of none", cond_brace(nullptr), ""},
      {"paren of a leaf", cond_paren(L("a + b")), "(a + b)"},
      {"paren of none", cond_paren(nullptr), "<none>"},
      {"paren keeps a tree", cond_paren(And(L("a"), L("b"))), "<tree>(a && b)"},
      {"call text", cond_call_text("typeof(", L("x")), "typeof(x)"},
      {"call text of none", cond_call_text("typeof(", nullptr), ""},
      {"spaced operator", cond_join_spaced(L("i"), "<<=", L("2")), "i <<= 2"},
      {"spaced operator, none", cond_join_spaced(L("i"), "+", nullptr), "<none>"},
      {"pair", cond_pair_text("asm(", L("int"), L("x")), "asm(int, x)"},
      {"pair, none", cond_pair_text("asm(", nullptr, L("x")), "<none>"},
      // The separators keep blanks next to empty parts: "unsigned", " char", then the empty
      // abstract declarator.
      {"type name",
       cond_join(cond_join(L("unsigned"), cond_join(L(""), L("char"), " "), " "), L(""), " "),
       "unsigned  char "},
  };
  // text() frees the node, so a row can be used once only.
  for (const auto& r : rows) EXPECT_EQ(text(r.result), r.expected) << r.name;
}

class WrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The decision state is shared by the whole process. Without a fresh one, the nesting numbers
    // in the expected probes would depend on the tests run before.
    mcdc_state() = mcdc_function_state{};
    buffer_ = tbuf_new(16);
  }
  void TearDown() override { tbuf_free(buffer_); }
  tbuf* buffer_ = nullptr;
};

// The position counts as constant in the first argument of __builtin_choose_expr but not in its
// second, and no longer once the call's parenthesis has closed. A builtin's name inside a string
// literal or at the end of a longer identifier does not count.
TEST(ConstantArguments, PositionsWhereAProbeWouldBreakAConstant) {
  struct Case {
    const char* line;
    const char* at;  // the position is that of this text's first occurrence
    bool constant;
  };
  const Case cases[] = {
      {"x = __builtin_choose_expr ( a && b , c , d ) ;", "a &&", true},
      {"x = __builtin_choose_expr ( a , c && e , d ) ;", "c &&", false},
      {"if ( __builtin_constant_p ( n > 0 ) && n ) ;", "n > 0", true},
      {"if ( __builtin_constant_p ( n ) && ( n > 0 ) ) ;", "n > 0", false},
      {"y = f ( __builtin_object_size ( p , a || b ) ) ;", "a ||", true},
      {"y = g ( \"__builtin_constant_p(\" , a || b ) ;", "a ||", false},
      {"y = my__builtin_constant_p ( a || b ) ;", "a ||", false},
      {"while ( a && b ) ;", "a &&", false},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    size_t pos = line.find(c.at);
    // Stops on a text that is not in its line, before npos is passed on as a position.
    ASSERT_NE(pos, std::string::npos) << c.line;
    EXPECT_EQ(inst_in_constant_argument(line, pos), c.constant) << c.line;
  }
}

TEST_F(WrapTest, ReplacesTheDecisionAndMovesItsEnd) {
  tbuf_append(buffer_, "x = a && b ; y ");
  cond_node* expanded = And(L("a"), L("b"));
  int end = 11;  // "a && b " ends before ";"
  // Replaces the 7 characters from 4 up to, not including, 11. The numbers 7, 0, 2, 1 reappear in
  // the probe after the nesting level 0 and the component's name and number, which are empty and 0
  // in a fresh state.
  int delta = inst_wrap_condition(buffer_, 4, &end, &expanded, 7, 0, 2, 1);
  const std::string probe = "KVT_CM_0(0,,0,7,0,2,1, (KVT_EVAL_0(0, 0, a) && KVT_EVAL_0(0, 1, b))) ";
  EXPECT_EQ(std::string(tbuf_text(buffer_)), "x = " + probe + "; y ");
  EXPECT_EQ(end, 4 + static_cast<int>(probe.size()));
  EXPECT_EQ(delta, static_cast<int>(probe.size()) - 7);
  // An enclosing decision sees the rewritten one as a single condition.
  ASSERT_NE(expanded, nullptr);
  EXPECT_EQ(expanded->kind, COND_LEAF);
  // The leaf drops the blank that ends the probe in the line.
  EXPECT_EQ(expanded->text, probe.substr(0, probe.size() - 1));
  cond_tree_free(expanded);
  // The next decision of the statement nests one deeper.
  cond_node* second = And(L("c"), L("d"));
  tbuf_append(buffer_, "c && d ");
  // The text just appended is 7 characters long and ends the line, so the decision starts 7 before
  // the end.
  int start = static_cast<int>(tbuf_length(buffer_)) - 7;
  end = start + 7;
  inst_wrap_condition(buffer_, start, &end, &second, 8, 0, 2, 2);
  EXPECT_NE(std::string(tbuf_text(buffer_)).find("KVT_CM_0(1,,0,8,0,2,2, (KVT_EVAL_0(1, 0, c)"),
            std::string::npos);
  // Levels count from 0, so two nested decisions give 1.
  EXPECT_EQ(mcdc_state().deepest, 1);
  cond_tree_free(second);
}

TEST_F(WrapTest, PositionsOutsideTheLineChangeNothing) {
  tbuf_append(buffer_, "a && b ");
  cond_node* expanded = And(L("a"), L("b"));
  // A negative start, a start behind the end, and an end past the 7 characters of the line.
  for (auto [start, end] : {std::pair{-1, 3}, std::pair{5, 3}, std::pair{0, 40}}) {
    int e = end;
    EXPECT_EQ(inst_wrap_condition(buffer_, start, &e, &expanded, 1, 0, 2, 1), 0);
    EXPECT_EQ(e, end);
    EXPECT_EQ(std::string(tbuf_text(buffer_)), "a && b ");
    ASSERT_NE(expanded, nullptr);
    // The tree is still the caller's and unchanged after a refused call, which is why one tree
    // serves all three passes and is freed once at the end.
    EXPECT_EQ(expanded->kind, COND_AND);
  }
  // Still the value from before the first decision: a refused call opens no nesting level.
  EXPECT_EQ(mcdc_state().nesting, -1);
  cond_tree_free(expanded);
}

}  // namespace
