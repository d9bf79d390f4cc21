// The commands over trees, annotations and source coordinates, on small trees of the kit's test
// formalism.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <vmcore/cio.h>

#include "host.h"
#include "vtp_test_util.h"

namespace {

const TestFormalism& T() { return TestFormalism::Get(); }

// The integer is carried in the pointer itself, with nothing allocated behind it. Word(0) would
// therefore be a null pointer, which is why an integer atom of 0 shows up as "NULL" in scripts.
VTP_AtomP Word(std::intptr_t value) { return reinterpret_cast<VTP_AtomP>(value); }

// seq: 7, plus(0, x), "s"
class Trees : public ::testing::Test {
 protected:
  // The order matters: the tree is built first, then given to the interpreter as $root, and only
  // then can the script navigate from it.
  void SetUp() override {
    root_ =
        MakeList({MakeInt(7), MakeFixed(T().plus, {MakeInt(0), MakeName("x")}), MakeString("s")});
    host_.Give("root", root_, "_VTP_TreeP");
    host_.Get(kWalkProc);
    // Leaves the variables the tests share: $c0 is the integer 7, $c1 is plus(0, x), $c2 is the
    // string "s" and $zero is the integer 0 below plus. The proc op turns a node into its
    // operator's name, so [op $c1] gives plus.
    host_.Get(R"(
      set F [morvane::treeFormalism $root]
      foreach i {0 1 2} { set c$i [morvane::treeDown $root $i] }
      set zero [morvane::treeDown $c1 0]
      proc op {n} { morvane::opName [morvane::treeOperator $n] }
    )");
  }
  // Runs before the fixture's members are destroyed, so the interpreter still exists while the
  // tree goes. It frees whatever still hangs from root_; a test that detaches a subtree has to
  // destroy that part itself.
  void TearDown() override { VTP_TreeDestroy(root_); }

  // GoogleTest builds a new fixture for each test, so variables, procs and handles made in one
  // test are not seen by the next.
  Host host_;
  VTP_TreeP root_;
};

TEST_F(Trees, RelativesAndMissingOnes) {
  // Each pair is a script and its expected result. In the rank row lsearch turns each child into
  // its index in {c0 c1 c2 NULL}: 0 gives c0 (0), 2 and -1 both give c2 (2), -3 gives c0 (0),
  // while 3 and -4 fall outside and give index 3, the "NULL" entry.
  const std::vector<std::pair<const char*, const char*>> cases = {
      // A root: no parent, itself as root, rank -1, no phylum, no siblings.
      {"morvane::treeUp $root", "NULL"},
      {"morvane::treeParent $root", "NULL"},
      {"expr {[morvane::treeRoot $root] eq $root}", "1"},
      {"morvane::treeRank $root", "-1"},
      {"morvane::treePhylum $root", "NULL"},
      {"morvane::treeLeft $root", "NULL"},
      {"morvane::treeRight $root", "NULL"},
      // Ranks on three children, from both ends; out of range and an atom node give "NULL".
      {"lmap r {0 2 -1 -3 3 -4} {lsearch [list $c0 $c1 $c2 NULL] [morvane::treeDown $root $r]}",
       "0 2 2 0 3 3"},
      {"morvane::treeDown $c0 0", "NULL"},
      {"list [morvane::treeLength $root] [morvane::treeLength $c1] [morvane::treeLength $c0]",
       "3 2 0"},
      {"lmap n [list $c0 $c1 $c2] {morvane::treeRank $n}", "0 1 2"},
      {"list [expr {[morvane::treeRight $c0] eq $c1}] [expr {[morvane::treeLeft $c1] eq $c0}]",
       "1 1"},
      {"list [morvane::treeLeft $c0] [morvane::treeRight $c2]", "NULL NULL"},
      {"expr {[morvane::treeUp $zero] eq $c1 && [morvane::treeParent $zero] eq $c1}", "1"},
      {"expr {[morvane::treeRoot $zero] eq $root}", "1"},
      {"morvane::phylumName [morvane::treePhylum $c1]", "EXPR"},
      {"list [op $root] [op $c1] [morvane::formName $F]", "seq plus TEST"},
      // Ancestry: proper ancestors only.
      {"lmap p [list $root $c1 $zero] {morvane::treeIsParent $p $zero}", "1 1 0"},
      {"morvane::treeIsParent $zero $root", "0"},
      // The rows that accept "NULL" for a node.
      {"list [morvane::treeRank NULL] [morvane::treePhylum NULL]", "-1 NULL"},
      {"list [morvane::treeIsParent $root NULL] [morvane::treeEqual NULL NULL]", "0 1"},
      {"list [morvane::treeEqual $c1 $c1] [morvane::treeEqual $c1 NULL] "
       "[morvane::treeEqual $c0 $c2]",
       "1 0 0"},
  };
  for (const auto& [script, expected] : cases)
    EXPECT_EQ(host_.Eval(script), Ok(expected)) << script;
}

TEST_F(Trees, ANodeRowRefusesNull) {
  // treeIsParent refuses "NULL" only as the supposed ancestor; as the second argument it is
  // accepted and answers 0. The other three rows need a node to read from.
  for (const char* script : {"morvane::treeUp NULL", "morvane::treeLength NULL",
                             "morvane::treeIsParent NULL $root", "morvane::treeAtomValue NULL"})
    EXPECT_EQ(host_.Eval(script), Error("Type error. Expected _VTP_TreeP")) << script;
}

TEST_F(Trees, AtomNodesGiveTheirValuesAndOtherNodesRefuse) {
  // A "NULL" value is not a sign of failure: $zero answers "NULL" and that still reads back as 0.
  // What marks a node without an atom is a "NULL" atom type, or the error treeAtomValue raises
  // with the operator's name.
  const std::vector<std::pair<const char*, Outcome>> cases = {
      {"morvane::atomTypeName [morvane::treeAtomType $c0]", Ok("integer")},
      {"morvane::integerValue [morvane::treeAtomValue $c0]", Ok("7")},
      // The integer 0 travels as "NULL".
      {"morvane::treeAtomValue $zero", Ok("NULL")},
      {"morvane::integerValue [morvane::treeAtomValue $zero]", Ok("0")},
      {"morvane::nameString [morvane::treeAtomValue [morvane::treeDown $c1 1]]", Ok("x")},
      {"morvane::stringValue [morvane::treeAtomValue $c2]", Ok("s")},
      {"set v [morvane::treeAtomValue $c2]; "
       "morvane::atomToString $v [morvane::treeAtomType $c2]",
       Ok("s")},
      // A value is read with its own atom type only.
      {"morvane::integerValue [morvane::treeAtomValue $c2]",
       Error("Type error. Expected an atom of type integer")},
      {"morvane::treeAtomType $c1", Ok("NULL")},
      {"morvane::treeAtomValue $c1", Error("Not an atom node: operator plus")},
      {"morvane::treeAtomValue $root", Error("Not an atom node: operator seq")},
  };
  for (const auto& [script, expected] : cases) EXPECT_EQ(host_.Eval(script), expected) << script;
}

TEST_F(Trees, ChildIterationsGoBothWaysAndAnAtomHasNoChildren) {
  // op names the operator of each child, so the atoms appear as int, id and str rather than by
  // their values 7, x and "s".
  EXPECT_EQ(host_.Get("walk treeChild $root op"), "int plus str");
  EXPECT_EQ(host_.Get("walk treeRChild $root op"), "str plus int");
  EXPECT_EQ(host_.Get("walk treeChild $c1 op"), "int id");
  EXPECT_EQ(host_.Get("walk treeRChild $c1 op"), "id int");
  EXPECT_EQ(host_.Get("walk treeChild $c0 op"), "");
  EXPECT_EQ(host_.Get("walk treeRChild $c0 op"), "");
  // $c0 carries no annotation, so the walk has nothing to hand to annotFrame and the result is
  // empty.
  EXPECT_EQ(host_.Get("walk treeAnnot $c0 morvane::annotFrame"), "");
}

TEST_F(Trees, AnnotationsInOrderOfAttachment) {
  // A pointer into the tree that root_ holds; it is not destroyed separately here.
  VTP_TreeP plus = VTP_TreeDown(root_, 1);
  VTP_TreeAddAnnot(plus, VTP_AnnotMake(T().mark, Word(9)));
  VTP_TreeAddAnnot(plus, VTP_AnnotMake(T().focus, Word(5)));
  // A replacement keeps the place of the annotation it replaces.
  VTP_TreeAddAnnot(plus, VTP_AnnotMake(T().mark, Word(11)));
  // set $f assigns to the variable whose name is in f, so the loop creates $focus, $mark and
  // $note. No annotation is attached for note, which makes it the missing case below.
  host_.Get(R"(
    foreach f {focus mark note} { set $f [morvane::frameByName $f $F] }
    proc annotText {a} {
      list [morvane::frameName [morvane::annotFrame $a]] \
           [morvane::integerValue [morvane::annotValue $a]]
    }
  )");
  // The frame mark was attached first with 9 and given 11 after focus was added, so the walk must
  // give {mark 11} before {focus 5}. A move to the end would reverse the two.
  const std::vector<std::pair<const char*, Outcome>> cases = {
      {"walk treeAnnot $c1 annotText", Ok("{mark 11} {focus 5}")},
      {"annotText [morvane::treeGetAnnot $c1 $focus]", Ok("focus 5")},
      {"morvane::integerValue [morvane::treeGetAnnotValue $c1 $mark]", Ok("11")},
      {"expr {[morvane::annotType [morvane::treeGetAnnot $c1 $mark]] eq "
       "[morvane::frameAtomType $mark]}",
       Ok("1")},
      {"list [morvane::treeGetAnnot $c1 $note] [morvane::treeGetAnnotValue $c1 $note]",
       Ok("NULL NULL")},
      {"morvane::treeGetAnnot $c0 $focus", Ok("NULL")},
  };
  for (const auto& [script, expected] : cases) EXPECT_EQ(host_.Eval(script), expected) << script;
}

TEST_F(Trees, CoordinatesAreWrittenIntoTheHostsPositions) {
  VTP_TreeP plus = VTP_TreeDown(root_, 1);
  CIO_PositionS from = {3, 4, 40};
  CIO_PositionS to = {5, 2, 71};
  VTP_TreeSetCoord(plus, &from, &to);
  // -7 differs from the coordinates set above and from the -1 that reports missing ones, so a
  // field left unwritten can be told from one that was filled in.
  CIO_PositionS start = {-7, -7, -7};
  CIO_PositionS end = {-7, -7, -7};
  // The script gets a handle to this local record, and treeGetCoord writes through it; the C++
  // side then reads the result directly from start and end.
  host_.Give("start", &start, "_CIO_PositionP");
  host_.Give("end", &end, "_CIO_PositionP");
  EXPECT_EQ(host_.Eval("morvane::treeGetCoord $c1 $start $end"), Ok("0"));
  EXPECT_EQ(
      std::vector<long>({start.line, start.column, start.offset, end.line, end.column, end.offset}),
      std::vector<long>({3, 4, 40, 5, 2, 71}));
  // The proc name is put together from c, giving treeGetStartLine, treeGetEndLine and so on. The
  // node comes from $n, which each use sets in front of this text.
  const char* lines = "lmap c {StartLine EndLine StartChar EndChar} {morvane::treeGet$c $n}";
  // EndChar is 70 although the end offset is 71: the end position lies one past the last
  // character, while StartChar is the start offset 40 unchanged.
  EXPECT_EQ(host_.Eval(std::string("set n $c1; ") + lines), Ok("3 5 40 70"));

  // Without coordinates: -1 everywhere and nothing written.
  start = end = {-7, -7, -7};
  EXPECT_EQ(host_.Eval("morvane::treeGetCoord $c0 $start $end"), Ok("-1"));
  EXPECT_EQ(host_.Eval(std::string("set n $c0; ") + lines), Ok("-1 -1 -1 -1"));
  EXPECT_EQ(std::vector<long>({start.line, start.offset, end.line, end.offset}),
            std::vector<long>({-7, -7, -7, -7}));

  // A position is a host's record: the package makes none and takes no other handle for one.
  EXPECT_EQ(host_.Eval("morvane::treeGetCoord $c1 $start $root"),
            Error("Type error. Expected _CIO_PositionP"));
  EXPECT_EQ(host_.Eval("morvane::treeGetCoord $c1 NULL $end"),
            Error("Type error. Expected _CIO_PositionP"));
  // Only the handle is withdrawn; the record itself still exists, and $start keeps its old text.
  // The call must now fail as not live, which is a different error from the type error for a wrong
  // or "NULL" handle.
  Morvane_ForgetHandle(host_.interp(), &start, "_CIO_PositionP");
  EXPECT_EQ(host_.Eval("morvane::treeGetCoord $c1 $start $end"), NotLive("_CIO_PositionP"));
}

// What a script reached through a node goes with it: its children, iterators over it, its
// annotations and the values they hold.
TEST_F(Trees, WhatANodeHoldsDiesWithIt) {
  VTP_TreeP plus = VTP_TreeDown(root_, 1);
  VTP_TreeAddAnnot(plus, VTP_AnnotMake(T().focus, Word(5)));
  // Everything is fetched while the node still exists, and the last line reads the value to show
  // that its handle works before the node goes. The annotation holds 5 because a 0 would travel as
  // "NULL" and leave no handle to test.
  host_.Get(R"(
    set it [morvane::treeChild_Start $c1]
    set rit [morvane::treeRChild_Start $c1]
    set ait [morvane::treeAnnot_Start $c1]
    set annot [morvane::treeAnnot_Get $ait]
    set value [morvane::annotValue $annot]
    set kid [morvane::treeChild_Get $it]
    morvane::integerValue $value
  )");
  // Disown takes plus out of root_ and passes it to the caller, who destroys it. Destroying it
  // while still attached would leave root_ with a freed child for TearDown to reach. From here on
  // the pointer plus must not be used.
  VTP_TreeDestroy(VTP_TreeDisown(root_, 1));
  // Pairs a call on each stale handle with the type its error must name. The iterators are tried
  // through Get, End and Done, so each of these has to check the handle before using it.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"morvane::treeChild_Get $it", "_VTP_TreeChild_IteratorQ"},
      {"morvane::treeRChild_End $rit", "_VTP_TreeRChild_IteratorQ"},
      {"morvane::treeAnnot_Done $ait", "_VTP_TreeAnnot_IteratorQ"},
      {"morvane::annotFrame $annot", "_VTP_AnnotP"},
      {"morvane::integerValue $value", "_VTP_AtomP"},
      {"morvane::treeUp $kid", "_VTP_TreeP"},
      {"morvane::treeLength $c1", "_VTP_TreeP"},
  };
  for (const auto& [script, type] : cases) EXPECT_EQ(host_.Eval(script), NotLive(type)) << script;
  // The root and its other children stay usable: with plus gone, the walk goes straight from int
  // to str.
  EXPECT_EQ(host_.Eval("walk treeChild $root op"), Ok("int str"));
}

}  // namespace
