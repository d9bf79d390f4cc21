// The places a map hands over: which node lies in which place, asked lazily or as the walk goes,
// and the roots that the walk cannot follow.
#include <gtest/gtest.h>

#include <vector>

#include "parsed.h"
#include "rule_family.h"
#include "rule_regions.h"

namespace {

using qa_c::MapPlaces;
using qa_c_test::Parsed;

// The root among those that the node lies in or is, or null.
VTP_TreeP Holder(VTP_TreeP node, const std::vector<VTP_TreeP>& roots) {
  for (VTP_TreeP n = node; n != nullptr; n = VTP_TreeUp(n))
    for (VTP_TreeP root : roots)
      if (n == root) return root;
  return nullptr;
}

TEST(RuleRegions, FollowsTheWalkOrRefusesTheRoots) {
  Parsed p("int a = 1;\nvoid f() { x = 1; }\nvoid g() { y = 2; }\nint b = 2;\n");
  ASSERT_NE(p.tree, nullptr);
  std::vector<VTP_TreeP> functions = p.All(C_1_op_fndef);
  ASSERT_EQ(functions.size(), 2u);
  VTP_TreeP f = functions[0], g = functions[1];
  VTP_TreeP fBody = qa_c::Kid(f, 3), gBody = qa_c::Kid(g, 3);
  struct Case {
    std::vector<VTP_TreeP> roots;
    bool accepted;
  };
  const Case cases[] = {
      {{fBody, gBody}, true},  {{f, gBody}, true},      {{}, true},
      {{p.tree}, true},        {{gBody, fBody}, false}, {{f, fBody}, false},
      {{fBody, fBody}, false},
  };
  for (const Case& c : cases) {
    for (bool enterPlaces : {true, false}) {
      MapPlaces regions(C_MapStatements);
      ASSERT_EQ(regions.Follow(p.tree, c.roots), c.accepted) << c.roots.size();
      if (!c.accepted) continue;
      // A rule may stay out of what lies below a place's root; it enters everything else.
      qa_c::Descend(p.tree, [&](VTP_TreeP node) {
        VTP_TreeP at = regions.At(node);
        EXPECT_EQ(at, Holder(node, c.roots));
        return enterPlaces || at != node;
      });
    }
  }
}

int CollectPlace(VTP_TreeP node, int, void* client) {
  static_cast<std::vector<VTP_TreeP>*>(client)->push_back(node);
  return 0;
}

// The places a map hands over when it is told to enter none of them hold the nodes that a
// search of each place, whole, finds, in the order of a walk of the whole tree.
TEST(RuleRegions, MapPlacesHoldWhatTheMapHandsOver) {
  Parsed p(
      "#if LIMIT > 2\nint a;\n#endif\nint f(int b) { int c = b; if (c) { return c; } return "
      "b; }\nstruct S { int m; };\n");
  ASSERT_NE(p.tree, nullptr);
  std::vector<VTP_TreeP> nodes;
  qa_c::Descend(p.tree, [&](VTP_TreeP node) {
    nodes.push_back(node);
    return true;
  });
  VTP_TreeP conditional = p.All(C_1_op_pp_conditional).at(0);
  for (qa_c::RuleMapF map : {C_MapStatements, C_MapDeclarations}) {
    std::vector<VTP_TreeP> places, searched;
    map(p.tree, CollectPlace, &places);
    for (VTP_TreeP place : places)
      qa_c::Descend(place, [&](VTP_TreeP node) {
        searched.push_back(node);
        return true;
      });
    MapPlaces roots(map);
    std::vector<VTP_TreeP> covered;
    for (int pass = 0; pass < 2; ++pass) {  // the places are found once per tree
      covered.clear();
      for (VTP_TreeP node : nodes)
        if (roots.Covers(p.tree, node)) covered.push_back(node);
      EXPECT_EQ(covered, searched);
    }
    EXPECT_LT(covered.size(), nodes.size());
    // The declaration walk goes through a conditional group without handing it over.
    EXPECT_EQ(roots.Covers(p.tree, conditional), map == C_MapStatements);
    Parsed other("int z;\n");
    EXPECT_FALSE(roots.Covers(other.tree, conditional));
    roots.Reset();
    EXPECT_EQ(roots.Covers(p.tree, nodes.back()), searched.back() == nodes.back());
    // Followed along the walk, the same places hold the same nodes.
    MapPlaces followed(map);
    ASSERT_TRUE(followed.Follow(p.tree));
    EXPECT_EQ(followed.Roots(), places);
    covered.clear();
    for (VTP_TreeP node : nodes)
      if (followed.At(node) != nullptr) covered.push_back(node);
    EXPECT_EQ(covered, searched);
  }
}

}  // namespace
