/*
 * Checks the edits on list trees: deleting a sublist, replacing one and deleting a single tree,
 * plus a phylum membership test. ListOf builds a list of 0 to n-1 and Ints reads it back, so the
 * result shows which positions went. The checks also follow ownership: a detached tree has no
 * parent and its holder must destroy it.
 */
#include "vtp_test_util.h"

#include <treekit/trans.h>

namespace {

const TestFormalism& T() { return TestFormalism::Get(); }

std::vector<int> Ints(VTP_TreeP list) {
  std::vector<int> out;
  for (int i = 0; i < VTP_TreeLength(list); ++i) out.push_back(IntOf(VTP_TreeDown(list, i)));
  return out;
}

VTP_TreeP ListOf(int n) {
  VTP_TreeP list = VTP_TreeMake(T().seq);
  for (int i = 0; i < n; ++i) VTP_TreeAdopt(list, MakeInt(i), -1);
  return list;
}

VTP_OperatorP opA, opB;

TEST(Trans, PhylumHasOpReadsTheVariables) {
  VTP_OperatorP* const empty[] = {nullptr};
  // The array holds addresses of variables, not operators. A listed variable that is itself null,
  // as opB is at first, matches nothing yet.
  VTP_OperatorP* const set[] = {&opA, &opB, nullptr};
  opA = T().plus;
  opB = nullptr;
  EXPECT_EQ(_Trans_PhylumHasOp(empty, T().plus), 0);
  EXPECT_EQ(_Trans_PhylumHasOp(set, T().plus), 1);
  EXPECT_EQ(_Trans_PhylumHasOp(set, T().triple), 0);
  opB = T().triple;  // filled later, as formalism start-up does
  EXPECT_EQ(_Trans_PhylumHasOp(set, T().triple), 1);
}

TEST(Trans, DeleteSublist) {
  TreeHolder list(ListOf(5));
  // The range is half-open: {list, 1, 3} covers positions 1 and 2, while {list, 2, 2} is empty and
  // removes nothing.
  Trans_SublistS sub = {list, 1, 3};
  _Trans_DeleteSublist(&sub, 1);
  EXPECT_EQ(Ints(list), (std::vector<int>{0, 3, 4}));
  Trans_SublistS none = {list, 2, 2};
  _Trans_DeleteSublist(&none, 1);
  EXPECT_EQ(VTP_TreeLength(list), 3);

  VTP_TreeP keep = VTP_TreeDown(list, 0);
  Trans_SublistS first = {list, 0, 1};
  _Trans_DeleteSublist(&first, 0);  // detached, still ours
  EXPECT_EQ(VTP_TreeUp(keep), nullptr);
  EXPECT_EQ(Ints(list), (std::vector<int>{3, 4}));
  VTP_TreeDestroy(keep);
}

TEST(Trans, ReplaceSublistCopiesTheNode) {
  TreeHolder list(ListOf(4));
  std::vector<VTP_TreeP> old = {VTP_TreeDown(list, 1), VTP_TreeDown(list, 2),
                                VTP_TreeDown(list, 3)};
  VTP_TreeP n = MakeInt(9);
  Trans_SublistS sub = {list, 1, 4};
  _Trans_ReplaceSublist(&sub, n);
  // Positions 1 to 3 all read 9: the first holds n itself and the others hold copies, because a
  // tree has one parent.
  EXPECT_EQ(Ints(list), (std::vector<int>{0, 9, 9, 9}));
  EXPECT_EQ(VTP_TreeDown(list, 1), n);
  EXPECT_NE(VTP_TreeDown(list, 2), n);
  for (VTP_TreeP t : old) {
    EXPECT_EQ(VTP_TreeUp(t), nullptr);
    VTP_TreeDestroy(t);
  }
  VTP_TreeP unused = MakeInt(1);
  Trans_SublistS none = {list, 2, 2};
  _Trans_ReplaceSublist(&none, unused);
  EXPECT_EQ(VTP_TreeUp(unused), nullptr);
  VTP_TreeDestroy(unused);
}

TEST(Trans, DeleteTree) {
  TreeHolder list(ListOf(3));
  VTP_TreeP one = VTP_TreeDown(list, 1);
  EXPECT_EQ(_Trans_DeleteTree(one, 0), one);
  EXPECT_EQ(VTP_TreeUp(one), nullptr);
  EXPECT_EQ(Ints(list), (std::vector<int>{0, 2}));
  EXPECT_EQ(_Trans_DeleteTree(one, 0), one);  // parentless, kept
  EXPECT_EQ(_Trans_DeleteTree(one, 1), nullptr);
  EXPECT_EQ(_Trans_DeleteTree(VTP_TreeDown(list, 0), 1), nullptr);
  EXPECT_EQ(Ints(list), (std::vector<int>{2}));

  TreeHolder fixed(MakeFixed(T().plus, {MakeInt(1), MakeInt(2)}));
  // A fixed-arity parent cannot lose a child, and the raise leaves it whole: child 0 still reads
  // 1.
  EXPECT_EQ(RaisedBy([&] { _Trans_DeleteTree(VTP_TreeDown(fixed, 0), 1); }), &EX_VTP_TREE_NOT_LIST);
  EXPECT_EQ(IntOf(VTP_TreeDown(fixed, 0)), 1);
}

}  // namespace
