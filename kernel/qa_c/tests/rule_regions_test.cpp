// The places a rule of the shared walk searches: which node lies in which place as the walk
// goes, and the roots that cannot be followed that way.
#include <gtest/gtest.h>

#include <vector>

#include "parsed.h"
#include "rule_family.h"
#include "rule_regions.h"

namespace {

using qa_c::Regions;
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
      Regions regions;
      ASSERT_EQ(regions.Reset(p.tree, c.roots), c.accepted) << c.roots.size();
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

}  // namespace
