// Condition vectors, decision descriptions and condition probes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analyzer/instrument.h"

namespace {

cond_node* L(const char* t) { return cond_leaf(t); }
cond_node* And(cond_node* a, cond_node* b) { return cond_op(COND_AND, a, b); }
cond_node* Or(cond_node* a, cond_node* b) { return cond_op(COND_OR, a, b); }
cond_node* Not(cond_node* a) { return cond_op(COND_NOT, a, nullptr); }

class McdcTest : public ::testing::Test {
 protected:
  void SetUp() override { mcdc_state() = mcdc_function_state{}; }
};

struct ChainCase {
  const char* name;
  cond_node* (*make)();
  int conditions;
  const char* true_chain;
  const char* false_chain;
};

TEST_F(McdcTest, ChainsUnderShortCircuitEvaluation) {
  const ChainCase cases[] = {
      {"a && b", [] { return And(L("a"), L("b")); }, 2, "1:11", "2:10:0-"},
      {"a || b", [] { return Or(L("a"), L("b")); }, 2, "2:01:1-", "1:00"},
      {"!a", [] { return Not(L("a")); }, 1, "1:0", "1:1"},
      // OR over AND: b and c are not evaluated when a is true.
      {"a || b && c", [] { return Or(L("a"), And(L("b"), L("c"))); }, 3, "2:011:1--", "2:00-:010"},
      {"!(a && b)", [] { return Not(And(L("a"), L("b"))); }, 2, "2:0-:10", "1:11"},
  };
  for (const auto& c : cases) {
    cond_node* tree = c.make();
    EXPECT_EQ(mcdc_conditions(tree), c.conditions) << c.name;
    EXPECT_EQ(mcdc_chain_text(tree->true_chain), c.true_chain) << c.name;
    EXPECT_EQ(mcdc_chain_text(tree->false_chain), c.false_chain) << c.name;
    cond_tree_free(tree);
  }
}

TEST_F(McdcTest, NodesOfAReleasedTreeComeBackFresh) {
  // Released nodes are handed out again: nothing of the old tree may show through.
  cond_node* old =
      Or(Not(And(L("a-long-condition-text-past-the-short-string-size"), L("b"))), L("c"));
  old->span = "(!(a && b) || c)";
  old->left->span = "!(a && b)";
  ASSERT_EQ(mcdc_conditions(old), 3);
  cond_tree_free(old);
  std::vector<cond_node*> fresh;
  for (int i = 0; i < 6; ++i) fresh.push_back(i % 2 ? cond_op(COND_AND, nullptr, nullptr) : L(""));
  for (const cond_node* n : fresh) {
    EXPECT_TRUE(n->text.empty());
    EXPECT_TRUE(n->span.empty());
    EXPECT_EQ(n->left, nullptr);
    EXPECT_EQ(n->right, nullptr);
    EXPECT_EQ(n->index, -1);
    EXPECT_TRUE(n->true_chain.empty());
    EXPECT_TRUE(n->false_chain.empty());
  }
  for (size_t i = 0; i < fresh.size(); ++i)
    EXPECT_EQ(fresh[i]->kind, i % 2 ? COND_AND : COND_LEAF) << i;
  for (cond_node* n : fresh) cond_tree_free(n);
  // A leaf takes its whole text, however long, from a view.
  std::string long_text(300, 'x');
  cond_node* leaf = cond_leaf(std::string_view(long_text));
  EXPECT_EQ(leaf->text, long_text);
  cond_tree_free(leaf);
}

TEST_F(McdcTest, IfAandBGivesProbeAndDescription) {
  // The condition of an `if` on line 12, listing line 5, first decision of component 3 `f`.
  cond_node* written = And(L("a"), L("b"));
  cond_node* expanded = And(L("a"), L("b"));
  std::string descriptions;
  int n = mcdc_write_decision(descriptions, "f", 3, written, 12, 5);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(descriptions, "\n{1, 3, \"1:12:5:2:a:b:1:11:2:10:0-:(a && b)\"}");
  EXPECT_EQ(mcdc_probe_text("f", 3, expanded, 12, 5, n, 1),
            "KVT_CM_0(0,f,3,12,5,2,1, (KVT_EVAL_0(0, 0, a) && KVT_EVAL_0(0, 1, b))) ");
  // Vector entries: the true chain's first, then the false chain's.
  const auto& e = mcdc_state().entries;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].vector, "11");
  EXPECT_EQ(e[0].outcome, 1);
  EXPECT_EQ(e[1].vector, "10");
  EXPECT_EQ(e[2].vector, "0-");
  EXPECT_EQ(e[2].outcome, 0);
  EXPECT_EQ(mcdc_state().largest, 2);
  // A second decision follows with a comma and the next number.
  cond_node* second = Not(L("x"));
  mcdc_write_decision(descriptions, "f", 3, second, 14, 0);
  EXPECT_NE(descriptions.find(",\n{1, 3, \"2:14:0:1:x:1:0:1:1:( !x)\"}"), std::string::npos);
  cond_tree_free(written);
  cond_tree_free(expanded);
  cond_tree_free(second);
}

TEST_F(McdcTest, NotProbeAndNesting) {
  cond_node* tree = Not(L("a"));
  EXPECT_EQ(mcdc_probe_text("g", 1, tree, 3, 2, 1, 1),
            "KVT_CM_0(0,g,1,3,2,1,1, ! KVT_EVAL_0(0, 0, a)) ");
  // A second decision in the same statement nests one deeper.
  EXPECT_EQ(mcdc_probe_text("g", 1, tree, 3, 2, 1, 2).substr(0, 11), "KVT_CM_0(1,");
  EXPECT_EQ(mcdc_state().deepest, 1);
  cond_tree_free(tree);
}

TEST_F(McdcTest, EscapesInDescriptionNotInProbe) {
  cond_node* tree = And(L("s[\":\\\"]"), L("b"));
  std::string d;
  mcdc_write_decision(d, "f", 1, tree, 1, 0);
  EXPECT_NE(d.find("s[\\\"\\\\:\\\\\\\"]:b:"), std::string::npos) << d;
  EXPECT_NE(mcdc_probe_text("f", 1, tree, 1, 0, 2, 1).find("KVT_EVAL_0(0, 0, s[\":\\\"])"),
            std::string::npos);
  cond_tree_free(tree);
}

TEST_F(McdcTest, ComponentTableEntries) {
  EXPECT_EQ(mcdc_component_entry(true, 4, "f"), "\n{4, \"f\"}");
  EXPECT_EQ(mcdc_component_entry(false, 5, "m/g"), ",\n{5, \"m/g\"}");
}

}  // namespace
