// The child walks that the node iterations run on, in both directions.
#include "iterators.h"
#include <functional>

#include "vtp_test_util.h"

namespace {

using morvane::PtrType;

const TestFormalism& T() { return TestFormalism::Get(); }

// Each step of a walk: the child's integer (-1 for null) and _End after it.
struct Step {
  int value;
  int end;
  bool operator==(const Step&) const = default;
};

std::vector<Step> Walk(
    VTP_TreeP node, bool backwards, int steps,
    const std::function<void(int)>& between = [](int) {}) {
  PtrType type = backwards ? PtrType::kTreeRChildIter : PtrType::kTreeChildIter;
  void* it = morvane::IteratorStart(type, node);
  std::vector<Step> out;
  EXPECT_EQ(morvane::ChildIteratorEnd(it), 0);
  for (int i = 0; i < steps; ++i) {
    auto* child = static_cast<VTP_TreeP>(morvane::ChildIteratorGet(it, backwards));
    out.push_back({child != nullptr ? IntOf(child) : -1, morvane::ChildIteratorEnd(it)});
    between(i);
  }
  morvane::FreeIteratorRecord(it, type);
  return out;
}

TEST(ChildWalk, BothDirectionsEachChildOnceThenNull) {
  TreeHolder list(MakeList({MakeInt(1), MakeInt(2), MakeInt(3)}));
  const std::vector<Step> forward = {{1, 0}, {2, 0}, {3, 0}, {-1, 1}, {-1, 1}};
  const std::vector<Step> backward = {{3, 0}, {2, 0}, {1, 0}, {-1, 1}, {-1, 1}};
  EXPECT_EQ(Walk(list, false, 5), forward);
  EXPECT_EQ(Walk(list, true, 5), backward);
  // An atom node has no children; an empty slot of a fixed node does not end the walk.
  TreeHolder atom(MakeInt(4));
  EXPECT_EQ(Walk(atom, false, 2), (std::vector<Step>{{-1, 1}, {-1, 1}}));
  TreeHolder pair(VTP_TreeMake(T().plus));
  VTP_TreeSetChild(pair, MakeInt(5), 1);
  EXPECT_EQ(Walk(pair, false, 3), (std::vector<Step>{{-1, 0}, {5, 0}, {-1, 1}}));
}

TEST(ChildWalk, ChildrenAddedOrRemovedDuringTheWalk) {
  // Many children added after the first step move the node's storage; the walk goes on over as
  // many children as the node had when it began.
  TreeHolder list(MakeList({MakeInt(1), MakeInt(2), MakeInt(3)}));
  auto grow = [&](int step) {
    if (step == 0)
      for (int i = 0; i < 40; ++i) VTP_TreeAdopt(list, MakeInt(100 + i), -1);
  };
  EXPECT_EQ(Walk(list, false, 4, grow), (std::vector<Step>{{1, 0}, {2, 0}, {3, 0}, {-1, 1}}));
  // A child removed before the walk reaches it: the others move up a rank, and the walk finds
  // nothing at the rank that is gone, but still ends after as many steps.
  TreeHolder shrinking(MakeList({MakeInt(1), MakeInt(2), MakeInt(3)}));
  auto shrink = [&](int step) {
    if (step == 0) VTP_TreeDestroyChild(shrinking, 0);
  };
  EXPECT_EQ(Walk(shrinking, false, 4, shrink),
            (std::vector<Step>{{1, 0}, {3, 0}, {-1, 0}, {-1, 1}}));
}

}  // namespace
