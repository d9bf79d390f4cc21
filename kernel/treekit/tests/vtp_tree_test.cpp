/*
 * Checks how trees of the kit are navigated, edited, annotated, copied, compared and destroyed.
 * The tests build small trees from the shared formalism; an attached child goes with its parent,
 * while one that is taken out, or refused by an edit, is again the test's own to destroy. Edits
 * expected to fail run through RaisedBy, which yields the exception and the object it blames, and
 * the trees are then checked for changes. The destruction tests register a DestroyLog, which has
 * to be unregistered before it goes out of scope.
 */
#include "vtp_test_util.h"

#include <treekit/vtp_make.h>
#include <vmcore/mem.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

const TestFormalism& T() { return TestFormalism::Get(); }

TEST(Tree, DownWithNegativeRanksAndOutOfRange) {
  TreeHolder list(MakeList({MakeInt(1), MakeInt(2), MakeInt(3)}));
  EXPECT_EQ(VTP_TreeLength(list), 3);
  EXPECT_EQ(IntOf(VTP_TreeDown(list, -1)), 3);
  // A negative rank counts back from the end: with three children, -3 becomes 3 - 3 = 0, the first
  // child, and -4 falls before it. Navigation answers null for a bad rank, where the edits raise.
  EXPECT_EQ(IntOf(VTP_TreeDown(list, -3)), 1);
  EXPECT_EQ(VTP_TreeDown(list, -4), nullptr);
  EXPECT_EQ(VTP_TreeDown(list, 3), nullptr);
  TreeHolder atom(MakeInt(4));
  EXPECT_EQ(VTP_TreeLength(atom), 0);
  EXPECT_EQ(VTP_TreeDown(atom, 0), nullptr);
  EXPECT_EQ(VTP_TreeDown(atom, -1), nullptr);
}

TEST(Tree, NavigationAndPhylum) {
  TreeHolder root(MakeFixed(T().plus, {MakeInt(1), MakeList({MakeInt(2), MakeInt(3)})}));
  VTP_TreeP one = VTP_TreeDown(root, 0);
  VTP_TreeP list = VTP_TreeDown(root, 1);
  VTP_TreeP three = VTP_TreeDown(list, 1);
  EXPECT_EQ(VTP_TreeUp(one), root.tree);
  EXPECT_EQ(VTP_TreeRoot(three), root.tree);
  EXPECT_EQ(VTP_TreeRoot(root), root.tree);
  EXPECT_EQ(VTP_TreeRank(three), 1);
  // A root and a null node both give -1, so the rank alone does not tell them apart.
  EXPECT_EQ(VTP_TreeRank(root), -1);
  EXPECT_EQ(VTP_TreeRank(nullptr), -1);
  EXPECT_EQ(VTP_TreeRight(one), list);
  EXPECT_EQ(VTP_TreeRight(list), nullptr);
  EXPECT_EQ(VTP_TreeLeft(list), one);
  EXPECT_EQ(VTP_TreeLeft(one), nullptr);
  EXPECT_EQ(VTP_TreeRight(root), nullptr);
  // The test holds for an ancestor at any depth, here a grandparent, but a node is not its own
  // parent.
  EXPECT_EQ(VTP_TreeIsParent(root, three), 1);
  EXPECT_EQ(VTP_TreeIsParent(three, three), 0);
  EXPECT_EQ(VTP_TreeIsParent(three, root), 0);
  // The phylum is that of the place the node occupies in its parent, so a root has none.
  EXPECT_EQ(VTP_TreePhylum(one), T().expr);
  EXPECT_EQ(VTP_TreePhylum(three), T().expr);
  EXPECT_EQ(VTP_TreePhylum(root), nullptr);
  EXPECT_EQ(VTP_TreeFormalism(root), T().f);
  EXPECT_EQ(VTP_TreeAtomType(one), vtp_at_integer);
  EXPECT_EQ(VTP_TreeAtomType(root), nullptr);
}

struct AdoptCase {
  int length;
  // The rank names a gap between elements and not an element, so it may equal the length.
  int rank;
  bool raises;
  int position;  // where the new element lands
};

TEST(Tree, AdoptRanks) {
  // A list of n elements has n + 1 gaps, and a negative rank r means gap n + 1 + r. With n = 2, -1
  // gives 2 (the end), -3 gives 0 (the front) and -4 gives -1, which raises. The position in the
  // raising rows is not read.
  const AdoptCase cases[] = {
      {0, -1, false, 0}, {2, 0, false, 0}, {2, -1, false, 2}, {2, 2, false, 2},
      {2, -3, false, 0}, {2, 3, true, 0},  {2, -4, true, 0},
  };
  for (const AdoptCase& c : cases) {
    TreeHolder list(VTP_TreeMake(T().seq));
    for (int i = 0; i < c.length; ++i) VTP_TreeAdopt(list, MakeInt(i), -1);
    VTP_TreeP child = MakeInt(99);
    const void* value = nullptr;
    const Exception_ObjectS* raised = RaisedBy([&] { VTP_TreeAdopt(list, child, c.rank); }, &value);
    if (c.raises) {
      EXPECT_EQ(raised, &EX_VTP_TREE_RANK) << c.length << " " << c.rank;
      // The exception blames the list and not the child.
      EXPECT_EQ(value, list.tree);
      EXPECT_EQ(VTP_TreeLength(list), c.length);
      // The refused child was never linked, so the list's holder will not free it.
      VTP_TreeDestroy(child);
    } else {
      EXPECT_EQ(raised, nullptr);
      EXPECT_EQ(VTP_TreeDown(list, c.position), child) << c.length << " " << c.rank;
      EXPECT_EQ(VTP_TreeUp(child), list.tree);
    }
  }
}

TEST(Tree, EditErrorsComeBeforeAnyChange) {
  TreeHolder a(MakeFixed(T().plus, {MakeInt(1), MakeInt(2)}));
  TreeHolder b(MakeFixed(T().plus, {MakeInt(3), MakeInt(4)}));
  VTP_TreeP shared = VTP_TreeDown(b, 0);
  const void* value = nullptr;
  // The child still hangs under b. Taking it would give one node two parents, so it must be
  // detached before it can be placed elsewhere.
  EXPECT_EQ(RaisedBy([&] { VTP_TreeSetChild(a, shared, 0); }, &value), &EX_VTP_TREE_SHARED);
  EXPECT_EQ(value, shared);
  EXPECT_EQ(IntOf(VTP_TreeDown(a, 0)), 1);
  EXPECT_EQ(VTP_TreeUp(shared), b.tree);

  TreeHolder atom(MakeInt(5));
  // This call breaks two rules, since shared also has a parent. The atomic check is the one
  // reported, so it comes first.
  EXPECT_EQ(RaisedBy([&] { VTP_TreeSetChild(atom, shared, 0); }, &value), &EX_VTP_TREE_IS_ATOMIC);
  EXPECT_EQ(value, atom.tree);

  VTP_TreeP loose = MakeInt(6);
  // The slots of plus have ranks 0 and 1, and unlike a list it cannot grow to take rank 2.
  EXPECT_EQ(RaisedBy([&] { VTP_TreeSetChild(a, loose, 2); }, &value), &EX_VTP_TREE_RANK);
  EXPECT_EQ(RaisedBy([&] { VTP_TreeAdopt(a, loose, 0); }, &value), &EX_VTP_TREE_NOT_LIST);
  EXPECT_EQ(value, a.tree);
  EXPECT_EQ(RaisedBy([&] { VTP_TreeDisown(a, 0); }), &EX_VTP_TREE_NOT_LIST);
  EXPECT_EQ(RaisedBy([&] { VTP_TreeDestroyChild(a, 0); }), &EX_VTP_TREE_NOT_LIST);
  // Replacing works through the parent's slot, so a root cannot be replaced.
  EXPECT_EQ(RaisedBy([&] { VTP_TreeReplace(a, loose); }, &value), &EX_VTP_TREE_NO_PARENT);
  EXPECT_EQ(value, a.tree);
  EXPECT_EQ(RaisedBy([&] { VTP_TreeReplace(VTP_TreeDown(a, 0), shared); }, &value),
            &EX_VTP_TREE_SHARED);
  // Changing plus to triple would need three slots where the node has two. The change to minus
  // further down keeps the arity of 2 and leaves the children in place.
  EXPECT_EQ(RaisedBy([&] { VTP_TreeSetOperator(a, T().triple); }, &value), &EX_VTP_OP_MISMATCH);
  EXPECT_EQ(VTP_TreeOperator(a), T().plus);
  VTP_TreeSetOperator(a, T().plus2);
  EXPECT_EQ(VTP_TreeOperator(a), T().plus2);
  EXPECT_EQ(IntOf(VTP_TreeDown(a, 1)), 2);
  // Each call that was given loose raised, so it is still without a parent and has to be freed
  // here.
  VTP_TreeDestroy(loose);
}

TEST(Tree, SetChildReturnsDetachedPrevious) {
  TreeHolder list(MakeList({MakeInt(1), MakeInt(2)}));
  // Here -1 names the last element, as in VTP_TreeDown, and not the gap after it as in
  // VTP_TreeAdopt: the 2 is swapped for 7 and the length stays the same.
  VTP_TreeP old = VTP_TreeSetChild(list, MakeInt(7), -1);
  EXPECT_EQ(IntOf(old), 2);
  EXPECT_EQ(VTP_TreeUp(old), nullptr);
  EXPECT_EQ(IntOf(VTP_TreeDown(list, 1)), 7);
  VTP_TreeDestroy(old);

  TreeHolder fixed(VTP_TreeMake(T().plus));
  // Filling an empty slot returns null, so there is no previous child to destroy.
  EXPECT_EQ(VTP_TreeSetChild(fixed, MakeInt(1), 0), nullptr);
  VTP_TreeDestroySetChild(fixed, MakeInt(2), 0);  // the replaced child is destroyed (ASan checks)
  EXPECT_EQ(IntOf(VTP_TreeDown(fixed, 0)), 2);
}

TEST(Tree, DisownDestroyChildAndReplace) {
  TreeHolder list(MakeList({MakeInt(1), MakeInt(2), MakeInt(3)}));
  // Disowning closes the gap, so the 3 moves from rank 2 to rank 1 and is what -1 names in the
  // next edit.
  VTP_TreeP two = VTP_TreeDisown(list, 1);
  EXPECT_EQ(IntOf(two), 2);
  EXPECT_EQ(VTP_TreeUp(two), nullptr);
  EXPECT_EQ(VTP_TreeLength(list), 2);
  VTP_TreeDestroyChild(list, -1);
  EXPECT_EQ(VTP_TreeLength(list), 1);
  VTP_TreeP one = VTP_TreeDown(list, 0);
  // The list takes over two again, while one is detached but not destroyed. That is why one, and
  // not two, is freed at the end.
  VTP_TreeReplace(one, two);
  EXPECT_EQ(VTP_TreeDown(list, 0), two);
  EXPECT_EQ(VTP_TreeUp(two), list.tree);
  EXPECT_EQ(VTP_TreeUp(one), nullptr);
  VTP_TreeDestroy(one);
}

TEST(Tree, IteratorsVisitEmptySlots) {
  TreeHolder fixed(VTP_TreeMake(T().plus));
  VTP_TreeP second = MakeInt(2);
  VTP_TreeSetChild(fixed, second, 1);
  VTP_ChildIteratorS it;
  // A null child does not mean the end of the walk: slot 0 is empty and more is still 1. Only more
  // tells an empty slot from the end, so loops must test it and not the child.
  EXPECT_EQ(VTP_TreeChild_First(fixed, &it), nullptr);
  EXPECT_EQ(it.more, 1);
  EXPECT_EQ(VTP_TreeChild_Next(&it), second);
  EXPECT_EQ(it.more, 1);
  EXPECT_EQ(VTP_TreeChild_Next(&it), nullptr);
  EXPECT_EQ(it.more, 0);
  // Going on past the end is allowed and keeps answering null with more at 0.
  EXPECT_EQ(VTP_TreeChild_Next(&it), nullptr);
  EXPECT_EQ(it.more, 0);

  TreeHolder list(MakeList({MakeInt(1), MakeInt(2), MakeInt(3)}));
  std::vector<int> seen;
  for (VTP_TreeP c = VTP_TreeRChild_First(list, &it); it.more; c = VTP_TreeRChild_Next(&it))
    seen.push_back(IntOf(c));
  EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));

  TreeHolder empty(VTP_TreeMake(T().seq));
  EXPECT_EQ(VTP_TreeChild_First(empty, &it), nullptr);
  EXPECT_EQ(it.more, 0);
  TreeHolder atom(MakeInt(1));
  EXPECT_EQ(VTP_TreeRChild_First(atom, &it), nullptr);
  EXPECT_EQ(it.more, 0);
}

TEST(Tree, Annotations) {
  TreeHolder t(MakeInt(1));
  VTP_TreeAddAnnot(t, VTP_AnnotMake(T().focus, reinterpret_cast<VTP_AtomP>(1)));
  VTP_TreeAddAnnot(t, VTP_AnnotMake(T().note, MakeInt(9)));
  // A node holds at most one annotation of a frame. The new focus takes the place of the old one,
  // so the count stays 2 and focus stays at index 0.
  VTP_TreeAddAnnot(t,
                   VTP_AnnotMake(T().focus, reinterpret_cast<VTP_AtomP>(2)));  // replaces in place
  ASSERT_EQ(VTP_TreeAnnotCount(t.tree), 2);
  EXPECT_EQ(VTP_TreeAnnotAt(t.tree, 0)->frame, T().focus);
  EXPECT_EQ(VTP_TreeGetAnnotValue(t, T().focus), reinterpret_cast<VTP_AtomP>(2));
  // An annotation can itself hold a null value, so looking for the annotation is the sure way to
  // learn whether it is present.
  EXPECT_EQ(VTP_TreeGetAnnot(t, T().mark), nullptr);
  EXPECT_EQ(VTP_TreeGetAnnotValue(t, T().mark), nullptr);
  // Removal hands the annotation to the caller, who must destroy it. A second removal finds
  // nothing and gives null.
  VTP_AnnotP removed = VTP_TreeRemoveAnnot(t, T().note);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(VTP_TreeAnnotCount(t.tree), 1);
  EXPECT_EQ(VTP_TreeRemoveAnnot(t, T().note), nullptr);
  VTP_AnnotDestroy(removed);  // releases the annotation tree
}

TEST(Tree, Coordinates) {
  TreeHolder t(MakeInt(1));
  CIO_PositionS start{0, 0, 0}, end{0, 0, 0};
  // A result of -1 means the node has no coordinates, and the single getters answer -1 too.
  EXPECT_EQ(VTP_TreeGetCoord(t, &start, &end), -1);
  EXPECT_EQ(start.line, 0);
  EXPECT_EQ(VTP_TreeGetStartLine(t), -1);
  EXPECT_EQ(VTP_TreeGetEndLine(t), -1);
  EXPECT_EQ(VTP_TreeGetStartChar(t), -1);
  EXPECT_EQ(VTP_TreeGetEndChar(t), -1);

  CIO_PositionS s1{1, 2, 3}, e1{4, 5, 6};
  VTP_TreeSetCoord(t, &s1, &e1);
  CIO_PositionS s2{3, 5, 7}, e2{3, 6, 10};
  VTP_TreeSetCoord(t, &s2, &e2);  // the second replaces the first: one record
  EXPECT_EQ(VTP_TreeAnnotCount(t.tree), 1);
  ASSERT_EQ(VTP_TreeGetCoord(t, &start, &end), 0);
  EXPECT_EQ(start.line, 3);
  EXPECT_EQ(start.column, 5);
  EXPECT_EQ(start.offset, 7);
  EXPECT_EQ(end.line, 3);
  EXPECT_EQ(end.column, 6);
  EXPECT_EQ(end.offset, 10);
  EXPECT_EQ(VTP_TreeGetStartLine(t), 3);
  EXPECT_EQ(VTP_TreeGetStartChar(t), 7);
  // The end position lies just after the last character, so an end offset of 10 gives 9 here,
  // while the start offset is returned as it is.
  EXPECT_EQ(VTP_TreeGetEndChar(t), 9);
}

// Coordinates keep the extremes of their fields (columns are shorts, offsets ints) whatever the
// node holds already: nothing, another annotation, a coordinates annotation without a record, or
// coordinates set before; and the node still holds one coordinates annotation.
TEST(Tree, CoordinatesKeepTheEdgesOfTheirRangesOnEveryNode) {
  const int kMax = std::numeric_limits<int>::max();
  const int kColumnMax = std::numeric_limits<short>::max();
  // In the first row the end character is 0 - 1 = -1, the same answer as for a node without
  // coordinates. Only the result of VTP_TreeGetCoord tells the two cases apart.
  const CIO_PositionS edges[][2] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{1, 0, 0}, {1, 0, 1}},
      {{kMax, kColumnMax, kMax}, {kMax, kColumnMax, kMax}},
      {{7, kColumnMax, 123456789}, {kMax, 0, kMax}},
  };
  // Each letter adds one annotation before the coordinates under test are set: f a focus, m a
  // mark, n a coordinates annotation whose value is null, c coordinates that must be overwritten.
  const char* priors[] = {"", "f", "fm", "n", "c", "fc", "nf"};
  for (const char* prior : priors) {
    for (const auto& edge : edges) {
      TreeHolder t(MakeInt(1));
      for (const char* p = prior; *p != 0; ++p) {
        if (*p == 'f') VTP_TreeAddAnnot(t, VTP_AnnotMake(T().focus, nullptr));
        if (*p == 'm') VTP_TreeAddAnnot(t, VTP_AnnotMake(T().mark, nullptr));
        if (*p == 'n') VTP_TreeAddAnnot(t, VTP_AnnotMake(vtp_frame_coord, nullptr));
        if (*p == 'c') {
          CIO_PositionS s{9, 9, 9}, e{9, 9, 99};
          VTP_TreeSetCoord(t, &s, &e);
        }
      }
      const std::string kinds = prior;
      // Only f and m count as others, because n and c use the coordinates frame and are replaced.
      // For "fc" that is one other, so the node must end with two annotations.
      const auto others =
          std::count_if(kinds.begin(), kinds.end(), [](char k) { return k == 'f' || k == 'm'; });
      VTP_TreeSetCoord(t, &edge[0], &edge[1]);
      const std::string label = std::string(prior) + " " + std::to_string(edge[1].offset);
      // No edge holds -5, so a field that the getter fails to write shows up as a mismatch.
      CIO_PositionS start{-5, -5, -5}, end{-5, -5, -5};
      ASSERT_EQ(VTP_TreeGetCoord(t, &start, &end), 0) << label;
      EXPECT_EQ(start.line, edge[0].line) << label;
      EXPECT_EQ(start.column, edge[0].column) << label;
      EXPECT_EQ(start.offset, edge[0].offset) << label;
      EXPECT_EQ(end.line, edge[1].line) << label;
      EXPECT_EQ(end.column, edge[1].column) << label;
      EXPECT_EQ(end.offset, edge[1].offset) << label;
      EXPECT_EQ(VTP_TreeGetStartLine(t), edge[0].line) << label;
      EXPECT_EQ(VTP_TreeGetEndLine(t), edge[1].line) << label;
      EXPECT_EQ(VTP_TreeGetStartChar(t), edge[0].offset) << label;
      EXPECT_EQ(VTP_TreeGetEndChar(t), edge[1].offset - 1) << label;
      ASSERT_NE(VTP_TreeCoord(t), nullptr);
      // The record is the value of the annotation under vtp_frame_coord, so both ways of reaching
      // it must give the same pointer.
      EXPECT_EQ(VTP_TreeCoord(t), VTP_TreeGetAnnotValue(t, vtp_frame_coord)) << label;
      EXPECT_EQ(VTP_TreeAnnotCount(t.tree), others + 1) << label;
    }
  }
  EXPECT_EQ(VTP_TreeCoord(nullptr), nullptr);
}

// A node keeps a lone annotation without a list record and more in one; coordinates made by
// VTP_TreeSetCoord hold their record in the annotation's own block. Every mix, added and then
// partly removed, keeps the order of addition, answers each question and gives back every
// block it took, whichever way its annotations go.
TEST(Tree, AnnotationsOfEveryCountKeepTheirOrderAndGiveBackTheirMemory) {
  struct Case {
    const char* add;     // c: coordinates, f: focus, m: mark, in order
    const char* remove;  // removed (and destroyed on their own) afterwards, in order
    const char* left;    // what the node still holds, in order
  };
  // In "cfmc" the second c replaces the first where it stands, so the order stays "cfm" and does
  // not become "fmc".
  const Case cases[] = {
      {"c", "", "c"},     {"c", "c", ""},      {"f", "f", ""},     {"cf", "c", "f"},
      {"cf", "f", "c"},   {"fc", "", "fc"},    {"cfm", "f", "cm"}, {"cfm", "cm", "f"},
      {"mfc", "mfc", ""}, {"cfmc", "", "cfm"}, {"fcm", "c", "fm"},
  };
  auto frame = [](char kind) {
    return kind == 'c' ? vtp_frame_coord : kind == 'f' ? T().focus : T().mark;
  };
  // The dump goes to standard error, so it is captured there and compared as text: a block still
  // held after the tree is gone makes the two dumps differ.
  auto inUse = [] {
    testing::internal::CaptureStderr();
    Mem_Dump();
    return testing::internal::GetCapturedStderr();
  };
  VTP_Init();
  TreeHolder warm(MakeInt(0));  // the formalism is made before the first count
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.add) + " less " + c.remove);
    // The dump is taken before the node is made, so the comparison at the end covers the node as
    // well as its annotations.
    const std::string before = inUse();
    VTP_TreeP t = MakeInt(1);
    for (const char* k = c.add; *k != '\0'; ++k) {
      CIO_PositionS s{5, 1, 40}, e{6, 2, 80};
      if (*k == 'c')
        VTP_TreeSetCoord(t, &s, &e);
      else
        VTP_TreeAddAnnot(t, VTP_AnnotMake(frame(*k), reinterpret_cast<VTP_AtomP>(7)));
    }
    for (const char* k = c.remove; *k != '\0'; ++k) {
      VTP_AnnotP removed = VTP_TreeRemoveAnnot(t, frame(*k));
      ASSERT_NE(removed, nullptr);
      if (*k == 'c') {
        // The record lies in the annotation's own block, so it has to be read before the
        // annotation is destroyed. Its field keeps the end offset 80 as given; the subtraction of
        // one is done by VTP_TreeGetEndChar.
        EXPECT_EQ(static_cast<VTP_CoordP>(removed->value)->endChar, 80);  // still readable
      }
      VTP_AnnotDestroy(removed);
    }
    // Walking the annotations by index and naming each one rebuilds the node's own order, so a
    // wrong order fails as well as a missing annotation.
    std::string left;
    for (int i = 0; i < VTP_TreeAnnotCount(t); ++i)
      for (char kind : {'c', 'f', 'm'})
        if (VTP_TreeAnnotAt(t, i)->frame == frame(kind)) left += kind;
    EXPECT_EQ(left, c.left);
    for (char kind : {'c', 'f', 'm'})
      EXPECT_EQ(VTP_TreeGetAnnot(t, frame(kind)) != nullptr, left.find(kind) != std::string::npos)
          << kind;
    // The 5 is the start line given above; once c has been removed the answer goes back to -1.
    EXPECT_EQ(VTP_TreeGetStartLine(t), left.find('c') != std::string::npos ? 5 : -1);
    VTP_TreeDestroy(t);
    EXPECT_EQ(inUse(), before);
  }
}

TEST(Tree, CopyCarriesCopyFramesOnlyAndHandlesEmptySlots) {
  TreeHolder t(VTP_TreeMake(T().triple));
  VTP_TreeSetChild(t, MakeName("x"), 0);
  VTP_TreeSetChild(t, MakeString("s"), 2);  // slot 1 stays empty
  VTP_TreeAddAnnot(t, VTP_AnnotMake(T().focus, reinterpret_cast<VTP_AtomP>(1)));
  VTP_TreeAddAnnot(t, VTP_AnnotMake(T().mark, reinterpret_cast<VTP_AtomP>(5)));
  CIO_PositionS s{1, 0, 0}, e{1, 4, 4};
  VTP_TreeSetCoord(t, &s, &e);

  TreeHolder copy(VTP_TreeCopy(t));
  EXPECT_EQ(VTP_TreeUp(copy), nullptr);
  EXPECT_EQ(VTP_TreeDown(copy, 1), nullptr);
  // The names must share one value by pointer, whereas the strings must not: each tree has its own
  // string, so destroying one tree does not take the other's text.
  EXPECT_EQ(VTP_TreeAtomValue(VTP_TreeDown(copy, 0)),
            VTP_TreeAtomValue(VTP_TreeDown(t, 0)));  // interned
  EXPECT_NE(VTP_TreeAtomValue(VTP_TreeDown(copy, 2)),
            VTP_TreeAtomValue(VTP_TreeDown(t, 2)));  // own copy
  // Of the three annotations only focus has the copy bit. The mark and the coordinates stay with
  // the original, so the copy has no start line.
  EXPECT_EQ(VTP_TreeGetAnnotValue(copy, T().focus), reinterpret_cast<VTP_AtomP>(1));
  EXPECT_EQ(VTP_TreeGetAnnot(copy, T().mark), nullptr);
  EXPECT_EQ(VTP_TreeGetStartLine(copy), -1);
  EXPECT_TRUE(VTP_TreeEqual(t, copy) == 0);  // t's "mark" (equal bit) is missing from the copy
}

TEST(Tree, Equality) {
  auto build = [](const char* name, int value) {
    return MakeFixed(T().plus, {MakeName(name), MakeList({MakeInt(value), MakeString("s")})});
  };
  TreeHolder a(build("x", 1));
  TreeHolder b(build("x", 1));
  TreeHolder c(build("x", 2));
  TreeHolder d(build("y", 1));
  EXPECT_EQ(VTP_TreeEqual(a, a), 1);
  EXPECT_EQ(VTP_TreeEqual(a, b), 1);
  EXPECT_EQ(VTP_TreeEqual(a, c), 0);
  EXPECT_EQ(VTP_TreeEqual(a, d), 0);

  // The new element makes b's inner list three long against two in a, so a difference below the
  // root is enough to make the trees unequal.
  VTP_TreeAdopt(VTP_TreeDown(b, 1), MakeInt(3), -1);
  EXPECT_EQ(VTP_TreeEqual(a, b), 0);  // lengths differ

  // Equal-bit annotations of the first tree must be matched; others are ignored.
  TreeHolder e(MakeInt(1));
  TreeHolder f(MakeInt(1));
  // Equality is not symmetric where annotations are concerned. The mark counts when f comes first,
  // because e has none to match it, and is ignored when e comes first.
  VTP_TreeAddAnnot(f, VTP_AnnotMake(T().mark, reinterpret_cast<VTP_AtomP>(1)));
  EXPECT_EQ(VTP_TreeEqual(e, f), 1);
  EXPECT_EQ(VTP_TreeEqual(f, e), 0);
  // A mark with another value is no match; the later mark of 1 replaces this 2 and makes the trees
  // equal.
  VTP_TreeAddAnnot(e, VTP_AnnotMake(T().mark, reinterpret_cast<VTP_AtomP>(2)));
  EXPECT_EQ(VTP_TreeEqual(f, e), 0);
  VTP_TreeAddAnnot(e, VTP_AnnotMake(T().mark, reinterpret_cast<VTP_AtomP>(1)));
  EXPECT_EQ(VTP_TreeEqual(f, e), 1);

  // Empty slots compare equal only to empty slots.
  TreeHolder g(VTP_TreeMake(T().plus));
  // An empty slot against a filled one is tried in both argument orders, since either side may be
  // the null one.
  TreeHolder h(VTP_TreeMake(T().plus));
  EXPECT_EQ(VTP_TreeEqual(g, h), 1);
  VTP_TreeSetChild(h, MakeInt(1), 0);
  EXPECT_EQ(VTP_TreeEqual(g, h), 0);
  EXPECT_EQ(VTP_TreeEqual(h, g), 0);
}

// A list's storage grows in several steps (small ones first): children added at the front,
// the end and the middle through all of them stay in order.
TEST(Tree, ListsKeepTheirOrderWhileTheirStorageGrows) {
  TreeHolder list(MakeList({}));
  std::vector<int> expected;
  for (int i = 0; i < 40; ++i) {
    // The ranks cycle through front, end and middle. The first four steps give [0], [0, 1], [0, 2,
    // 1] (rank 2 / 2 = 1) and [3, 0, 2, 1].
    const int rank = i % 3 == 0 ? 0 : i % 3 == 1 ? -1 : VTP_TreeLength(list) / 2;
    VTP_TreeAdopt(list, MakeInt(i), rank);
    // For the kit -1 means the end, but begin() - 1 would be an invalid iterator, so that case is
    // mapped to end().
    expected.insert(rank == -1 ? expected.end() : expected.begin() + rank, i);
    std::vector<int> got;
    for (int k = 0; k < VTP_TreeLength(list); ++k) got.push_back(IntOf(VTP_TreeDown(list, k)));
    ASSERT_EQ(got, expected) << "after " << i;
  }
}

// Nodes made with their children in one call equal those made a child at a time, each child
// linked to its new parent, across the lengths at which a list's storage grows.
TEST(Tree, MakeWithEqualsMakingChildByChild) {
  struct Case {
    VTP_OperatorP op;
    int count;
    int emptySlot;  // -1: none
  };
  // The count may be below the arity: triple with one child leaves two slots empty. A list may
  // hold an empty slot too, as the nine-element case does at rank 4.
  const Case cases[] = {
      {T().plus, 2, -1}, {T().triple, 3, 1}, {T().triple, 1, -1}, {T().seq, 0, -1},
      {T().seq, 1, -1},  {T().seq, 3, -1},   {T().seq, 9, 4},     {T().seq, 25, -1},
  };
  for (const Case& c : cases) {
    // Two sets of equal children are needed, because a node can have only one parent and the two
    // trees are built side by side.
    std::vector<VTP_TreeP> made, expected;
    for (int i = 0; i < c.count; ++i) {
      made.push_back(i == c.emptySlot ? nullptr : MakeInt(i));
      expected.push_back(i == c.emptySlot ? nullptr : MakeInt(i));
    }
    TreeHolder tree(VTP_TreeMakeWith(c.op, made.data(), c.count));
    TreeHolder oneByOne(VTP_TreeMake(c.op));
    for (int i = 0; i < c.count; ++i) {
      // A list starts without slots and has to be grown by adopting, a null included, while a
      // fixed node already has its slots and takes each child by rank.
      if (VTP_OperatorIsList(c.op))
        VTP_TreeAdopt(oneByOne, expected[i], -1);
      else
        VTP_TreeSetChild(oneByOne, expected[i], i);
    }
    EXPECT_TRUE(VTP_TreeEqual(tree, oneByOne)) << c.op->name << " " << c.count;
    EXPECT_EQ(VTP_TreeLength(tree), VTP_TreeLength(oneByOne));
    for (int i = 0; i < c.count; ++i) {
      // Equality would also accept copies; this checks that the very nodes passed in were linked.
      EXPECT_EQ(VTP_TreeDown(tree, i), made[i]);
      if (made[i] != nullptr) {
        EXPECT_EQ(VTP_TreeUp(made[i]), tree.tree);
      }
    }
    // The list keeps growing as any list does.
    if (VTP_OperatorIsList(c.op)) {
      VTP_TreeAdopt(tree, MakeInt(99), 0);
      EXPECT_EQ(IntOf(VTP_TreeDown(tree, 0)), 99);
      EXPECT_EQ(VTP_TreeLength(tree), c.count + 1);
    }
  }
}

TEST(Tree, MakeWithRefusesBeforeChangingAnything) {
  TreeHolder owner(MakeFixed(T().plus, {MakeInt(1), MakeInt(2)}));
  VTP_TreeP shared = VTP_TreeDown(owner, 1);
  VTP_TreeP loose = MakeInt(3);
  struct Case {
    VTP_OperatorP op;
    std::vector<VTP_TreeP> children;
    const Exception_ObjectS* raised;
    // The object the exception must carry: the child when it already has a parent, and the
    // operator when the count or the kind is wrong, as no node exists to be blamed.
    const void* value;
  };
  // In the first two cases loose stands before shared, so linking children while checking them
  // would leave loose with a parent. The plus case passes three children for two slots.
  const Case cases[] = {
      {T().seq, {loose, shared}, &EX_VTP_TREE_SHARED, shared},
      {T().triple, {loose, shared}, &EX_VTP_TREE_SHARED, shared},
      {T().plus, {loose, nullptr, loose}, &EX_VTP_TREE_RANK, T().plus},
      {T().integer, {loose}, &EX_VTP_TREE_IS_ATOMIC, T().integer},
  };
  for (const Case& c : cases) {
    const void* value = nullptr;
    EXPECT_EQ(
        RaisedBy(
            [&] { VTP_TreeMakeWith(c.op, c.children.data(), static_cast<int>(c.children.size())); },
            &value),
        c.raised)
        << c.op->name;
    EXPECT_EQ(value, c.value) << c.op->name;
    EXPECT_EQ(VTP_TreeUp(loose), nullptr);
    EXPECT_EQ(VTP_TreeUp(shared), owner.tree);
  }
  // No call took loose, so it is freed here, while shared goes with its owner.
  VTP_TreeDestroy(loose);
}

TEST(Tree, PackShrinksListStorage) {
  TreeHolder list(MakeList({MakeInt(1), MakeList({MakeInt(2)}), MakeInt(4)}));
  // The capacity is visible only through the list's own struct, so the cast is valid only for list
  // nodes. Three adoptions have left room for 4.
  EXPECT_EQ(reinterpret_cast<VTP_ListTreeS*>(list.tree)->sons.capacity, 4);
  VTP_TreePack(list);
  EXPECT_EQ(reinterpret_cast<VTP_ListTreeS*>(list.tree)->sons.capacity, 3);
  // Packing goes down the tree: the inner list, which was not passed to the call, is cut to its
  // one element too.
  EXPECT_EQ(reinterpret_cast<VTP_ListTreeS*>(VTP_TreeDown(list, 1))->sons.capacity, 1);
  // The packed list is full, so this adoption has to make its storage grow again.
  VTP_TreeAdopt(list, MakeInt(3), -1);
  EXPECT_EQ(VTP_TreeLength(list), 4);
}

}  // namespace

// Records what a watcher is told of; optionally unregisters itself at the first call.
struct DestroyLog {
  // The addresses are kept only to be compared. The objects are being destroyed, so they must not
  // be read through this list later.
  std::vector<const void*> objects;
  bool leaveAtFirst = false;
  static void Watch(void* data, const void* object) {
    auto* log = static_cast<DestroyLog*>(data);
    log->objects.push_back(object);
    // The size is tested after the push, so 1 means the first call. A watcher is named by function
    // and data together, which lets several logs share Watch and leave one by one.
    if (log->leaveAtFirst && log->objects.size() == 1) VTP_UnwatchDestroy(Watch, data);
  }
};

TEST(Tree, DestroyWatchersSeeEveryFreedNodeAndAnnotationUntilTheyLeave) {
  DestroyLog first, second;
  first.leaveAtFirst = true;
  // Two logs are watching, and the one registered first leaves in the middle of a notification,
  // which must not make the kit skip the other.
  VTP_WatchDestroy(DestroyLog::Watch, &first);
  VTP_WatchDestroy(DestroyLog::Watch, &second);

  // A tree-valued annotation holds a tree of its own, freed with it.
  VTP_TreeP held = MakeInt(9);
  VTP_AnnotP note = VTP_AnnotMake(T().note, held);
  VTP_TreeP one = MakeInt(1);
  VTP_TreeP list = MakeList({MakeInt(2)});
  VTP_TreeP two = VTP_TreeDown(list, 0);
  VTP_TreeP root = MakeFixed(T().plus, {one, list});
  VTP_TreeAddAnnot(one, note);
  VTP_TreeDestroy(root);

  // The one that left at its first call did not stop the other from being told.
  EXPECT_EQ(first.objects, std::vector<const void*>{root});
  // A node is told before what hangs from it, and an annotation before the tree it holds: one is
  // followed by its note, then held, and only then by its sibling list.
  const std::vector<const void*> all = {root, one, note, held, list, two};
  EXPECT_EQ(second.objects, all);

  // An annotation replaced on a living node is freed, and told of, on its own.
  TreeHolder three(MakeInt(3));
  VTP_AnnotP old = VTP_AnnotMake(T().focus, nullptr);
  VTP_TreeAddAnnot(three, old);
  // The second focus pushes out the first, so old is freed during this call and must be the last
  // object told.
  VTP_TreeAddAnnot(three, VTP_AnnotMake(T().focus, nullptr));
  EXPECT_EQ(second.objects.back(), old);

  // The log must leave before it goes out of scope, and before the holder of three destroys its
  // tree.
  VTP_UnwatchDestroy(DestroyLog::Watch, &second);
  std::size_t told = second.objects.size();
  VTP_TreeDestroy(MakeInt(4));
  EXPECT_EQ(second.objects.size(), told);
}

// A subtree taken out of its tree outlives the tree's destruction untouched (the sanitizer build
// sees any read of what was freed) and is destroyed on its own later, each node and annotation
// told once.
TEST(Tree, DetachedSubtreesOutliveTheirTreeAndAreDestroyedAlone) {
  DestroyLog log;
  VTP_WatchDestroy(DestroyLog::Watch, &log);
  CIO_PositionS s{2, 3, 40}, e{2, 9, 46};
  VTP_TreeP kept = MakeList({MakeInt(5), MakeInt(6)});
  VTP_TreeSetCoord(kept, &s, &e);
  VTP_TreeP keptChild = VTP_TreeDown(kept, 1);
  VTP_TreeSetCoord(keptChild, &e, &e);
  VTP_TreeP swapped = MakeInt(7);
  VTP_TreeP gone = MakeInt(8);
  VTP_TreeP list = MakeList({MakeInt(1), kept, MakeInt(3)});
  VTP_TreeP root = MakeFixed(T().plus, {swapped, list});

  // Both calls give the subtree back to the test, so root no longer reaches kept or swapped when
  // it is destroyed.
  EXPECT_EQ(VTP_TreeDisown(list, 1), kept);
  EXPECT_EQ(VTP_TreeSetChild(root, gone, 0), swapped);
  VTP_TreeDestroy(root);
  for (const void* freed : log.objects) {
    EXPECT_NE(freed, kept);
    EXPECT_NE(freed, keptChild);
    EXPECT_NE(freed, swapped);
  }
  EXPECT_EQ(log.objects.size(), 5u);  // root, gone, list and its two elements

  EXPECT_EQ(VTP_TreeUp(kept), nullptr);
  EXPECT_EQ(VTP_TreeGetStartChar(kept), 40);
  // The child was given e as both start and end, so its end character is 46 - 1 = 45.
  EXPECT_EQ(VTP_TreeGetEndChar(keptChild), 45);
  EXPECT_EQ(IntOf(VTP_TreeDown(kept, 0)), 5);
  log.objects.clear();
  VTP_TreeP keptFirst = VTP_TreeDown(kept, 0);
  // The annotation addresses are taken while the nodes still live, since they cannot be asked for
  // after the destruction.
  const void* keptCoord = VTP_TreeAnnotAt(kept, 0);
  const void* childCoord = VTP_TreeAnnotAt(keptChild, 0);
  VTP_TreeDestroy(kept);
  // A node's own annotations come after its children: the coordinates of kept are told last,
  // behind both elements and the second element's coordinates.
  const std::vector<const void*> told = {kept, keptFirst, keptChild, childCoord, keptCoord};
  EXPECT_EQ(log.objects, told);
  VTP_TreeDestroy(swapped);
  VTP_UnwatchDestroy(DestroyLog::Watch, &log);
}

// A lone watcher is told of every node, bare leaves among them, and every annotation, in the
// order they go; one that leaves at its first call hears nothing more.
TEST(Tree, ALoneWatcherSeesEveryNodeAndCanLeaveAtItsFirstCall) {
  for (bool leave : {false, true}) {
    // Each round has its own log, so it must be unregistered by the end of the round, either by
    // itself or by the test.
    DestroyLog log;
    log.leaveAtFirst = leave;
    VTP_WatchDestroy(DestroyLog::Watch, &log);
    CIO_PositionS s{1, 0, 0}, e{1, 4, 4};
    VTP_TreeP bare = MakeInt(1);
    VTP_TreeP placed = MakeInt(2);
    VTP_TreeSetCoord(placed, &s, &e);
    VTP_TreeP root = MakeList({bare, placed});
    const void* coord = VTP_TreeAnnotAt(placed, 0);
    VTP_TreeDestroy(root);
    const std::vector<const void*> all = {root, bare, placed, coord};
    if (leave) {
      // The root is told first, and the log leaves during that call, so the nodes below it are
      // freed without being recorded.
      EXPECT_EQ(log.objects, std::vector<const void*>{root});
    } else {
      EXPECT_EQ(log.objects, all);
      // Only the log that stayed is still registered here; the other one unregistered itself
      // inside Watch.
      VTP_UnwatchDestroy(DestroyLog::Watch, &log);
    }
    const std::size_t told = log.objects.size();
    // Whichever way the log left, destroying another tree must add nothing to it.
    VTP_TreeDestroy(MakeInt(3));
    EXPECT_EQ(log.objects.size(), told);
  }
}
