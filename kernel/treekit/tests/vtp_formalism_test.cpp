/*
 * Checks the parts of a formalism and the atom types its operators carry. A formalism has numbered
 * operators and phyla plus frames, and a frame made without a formalism serves as a fallback for
 * lookups by name. Formalisms are found through a shared registry, so each test uses names of its
 * own. Atom types work through function pointers in their records, and ownership differs by type:
 * an integer lives in the pointer, a string is an owned copy, a name is a counted shared record.
 * VTP_Init must run before the vtp_at_ variables are used.
 */
#include "vtp_test_util.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Formalism, FindPrefersExactVersionElseHighestForZero) {
  VTP_Init();
  // Zero or a negative version asks for the highest one, here 3. A positive version has to match
  // exactly, so 2 finds nothing although 1 and 3 exist.
  VTP_FormalismP v1 = VTP_FormalismMake("FINDME", 1);
  VTP_FormalismP v3 = VTP_FormalismMake("FINDME", 3);
  EXPECT_EQ(VTP_FormalismFind("FINDME", 0), v3);
  EXPECT_EQ(VTP_FormalismFind("FINDME", -1), v3);
  EXPECT_EQ(VTP_FormalismFind("FINDME", 2), nullptr);
  EXPECT_EQ(VTP_FormalismFind("FINDME", 1), v1);
  EXPECT_EQ(VTP_FormalismFind("findme", 1), nullptr);  // case matters
  EXPECT_EQ(VTP_FormalismFind("NOPE", 0), nullptr);
}

TEST(Formalism, IndexesCountAcrossKindsAndShapesFollowArity) {
  VTP_FormalismP f = VTP_FormalismMake("IDX", 1);
  VTP_OperatorP a = VTP_OperatorMake("a", f, 0);
  // One counter per formalism numbers operators of every shape, so m from VTP_OperatorMakeList
  // gets 3 after three from VTP_OperatorMake. Arity 0xFFFF makes a list; 3 makes a fixed operator
  // whose three child phyla start as null. Phyla have a separate count from 0.
  VTP_OperatorP l = VTP_OperatorMake("l", f, 0xFFFF);
  VTP_OperatorP x = VTP_OperatorMake("x", f, 3);
  VTP_OperatorP m = VTP_OperatorMakeList("m", f, VTP_LIST0_ARITY);
  EXPECT_EQ(a->index, 0);
  EXPECT_EQ(l->index, 1);
  EXPECT_EQ(x->index, 2);
  EXPECT_EQ(m->index, 3);
  EXPECT_EQ(l->arity, 0xFFFF);
  EXPECT_TRUE(VTP_OperatorIsList(l));
  EXPECT_TRUE(VTP_OperatorIsFixed(x));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(VTP_OperatorNthPhylum(x, i), nullptr);
  EXPECT_EQ(VTP_OperatorByName("x", f), x);
  EXPECT_EQ(VTP_OperatorByName("X", f), nullptr);
  EXPECT_EQ(std::strcmp(x->name, "x"), 0);
  EXPECT_EQ(x->formalism, f);

  VTP_PhylumP p0 = VTP_PhylumMake("P0", f);
  VTP_PhylumP p1 = VTP_PhylumMake("P1", f);
  EXPECT_EQ(p0->number, 0);
  EXPECT_EQ(p1->number, 1);
  EXPECT_EQ(VTP_PhylumByName("P1", f), p1);
}

TEST(Formalism, MembershipIsAddedOnceAndNeverStale) {
  VTP_FormalismP f = VTP_FormalismMake("MEMB", 1);
  VTP_OperatorP a = VTP_OperatorMake("a", f, 0);
  VTP_OperatorP b = VTP_OperatorMake("b", f, 2);
  VTP_PhylumP p = VTP_PhylumMake("P", f);
  VTP_PhylumP q = VTP_PhylumMake("Q", f);
  EXPECT_EQ(VTP_PhylumHasOperator(p, a), 0);  // remembered as "no"
  VTP_PhylumAddOperator(p, a);
  EXPECT_NE(VTP_PhylumHasOperator(p, a), 0);
  VTP_PhylumAddOperator(p, a);
  EXPECT_EQ(p->operators.count, 1);
  EXPECT_EQ(VTP_PhylumHasOperator(q, a), 0);
  EXPECT_EQ(VTP_PhylumHasOperator(p, b), 0);
  // b joins q after p has been asked about it, which must change the answer for q alone.
  VTP_PhylumAddOperator(q, b);
  EXPECT_NE(VTP_PhylumHasOperator(q, b), 0);
  EXPECT_EQ(VTP_PhylumHasOperator(p, b), 0);
}

// Membership is kept by operator index: operators on both sides of the 64-operator words, and
// phyla that grow after being asked about.
TEST(Formalism, MembershipHoldsAcrossManyOperators) {
  VTP_FormalismP f = VTP_FormalismMake("MANY", 1);
  std::vector<VTP_OperatorP> ops;
  for (int i = 0; i < 200; ++i)
    ops.push_back(VTP_OperatorMake(("o" + std::to_string(i)).c_str(), f, 0));
  VTP_PhylumP p = VTP_PhylumMake("P", f);
  VTP_PhylumP q = VTP_PhylumMake("Q", f);
  // Operator i belongs to word i / 64, so 63 and 64 lie on either side of a boundary, as do 127
  // and 128. Starting with 199 needs word 3 at once, and adding smaller indexes must not lose it.
  // In inQ, 1 and 65 have the same place in words 0 and 1, so mixed-up words would show.
  const std::vector<int> inP{199, 0, 63, 64, 127, 128};
  const std::vector<int> inQ{1, 65};
  for (int i : inP) VTP_PhylumAddOperator(p, ops[i]);
  EXPECT_EQ(VTP_PhylumHasOperator(q, ops[65]), 0);
  for (int i : inQ) VTP_PhylumAddOperator(q, ops[i]);
  for (int i = 0; i < 200; ++i) {
    bool wantP = std::find(inP.begin(), inP.end(), i) != inP.end();
    bool wantQ = std::find(inQ.begin(), inQ.end(), i) != inQ.end();
    EXPECT_EQ(VTP_PhylumHasOperator(p, ops[i]) != 0, wantP) << i;
    EXPECT_EQ(VTP_PhylumHasOperator(q, ops[i]) != 0, wantQ) << i;
  }
  // The list keeps the order of addition.
  ASSERT_EQ(p->operators.count, 6);
  EXPECT_EQ(p->operators.items[0], ops[199]);
  EXPECT_EQ(p->operators.items[5], ops[128]);
  EXPECT_EQ(VTP_PhylumHasOperator(nullptr, ops[0]), 0);
  EXPECT_EQ(VTP_PhylumHasOperator(p, nullptr), 0);
}

TEST(Formalism, FramesTakeEveryAndGlobalFramesAreFallback) {
  VTP_FormalismP f = VTP_FormalismMake("FRM", 1);
  // A frame takes EVERY only if that phylum exists when the frame is made: early has none, late
  // gets it.
  VTP_FrameP early = VTP_FrameMake("early", f);
  EXPECT_EQ(early->phylum, nullptr);
  VTP_PhylumP every = VTP_PhylumMake("EVERY", f);
  VTP_FrameP late = VTP_FrameMake("late", f);
  EXPECT_EQ(late->phylum, every);
  EXPECT_EQ(late->controls, 0u);
  EXPECT_EQ(late->atomType, nullptr);

  VTP_FrameP global = VTP_FrameMake("shared_frame_name", nullptr);
  VTP_FormalismP other = VTP_FormalismMake("FRM2", 1);
  EXPECT_EQ(VTP_FrameByName("shared_frame_name", other), global);
  EXPECT_EQ(VTP_FrameByName("shared_frame_name", nullptr), global);
  // other now has its own frame of this name, which hides the global one there; f has none and
  // still gets the global.
  VTP_FrameP own = VTP_FrameMake("shared_frame_name", other);
  EXPECT_EQ(VTP_FrameByName("shared_frame_name", other), own);
  EXPECT_EQ(VTP_FrameByName("shared_frame_name", f), global);

  // Controls are bits: 1 joined with 4 gives 5, and removing 1 leaves 4.
  VTP_FrameSetControls(late, 1);
  VTP_FrameAddControl(late, 4);
  EXPECT_EQ(late->controls, 5u);
  VTP_FrameRemoveControl(late, 1);
  EXPECT_EQ(late->controls, 4u);
}

TEST(Formalism, InitTwiceMakesOneCoordinateFrame) {
  VTP_Init();
  // The second VTP_Init must keep this very record, or pointers taken after the first call would
  // no longer match vtp_frame_coord.
  VTP_FrameP frame = vtp_frame_coord;
  VTP_Init();
  EXPECT_EQ(vtp_frame_coord, frame);
  EXPECT_EQ(VTP_FrameByName("VTP_COORD", nullptr), frame);
  EXPECT_EQ(frame->atomType, vtp_at_coord);
  EXPECT_EQ(frame->controls, 0u);
}

TEST(AtomTypes, BuiltinsInOrderAndByName) {
  VTP_Init();
  const char* names[] = {"void", "integer", "string", "name", "coord", "tree"};
  VTP_AtomTypeP types[] = {vtp_at_void, vtp_at_integer, vtp_at_string,
                           vtp_at_name, vtp_at_coord,   vtp_at_tree};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(VTP_AtomTypeByName(names[i]), types[i]) << names[i];
    EXPECT_STREQ(types[i]->name, names[i]);
  }
  // A null member means the type lacks that operation, so test the pointer before calling through
  // it.
  EXPECT_EQ(vtp_at_coord->equal, nullptr);
  EXPECT_EQ(vtp_at_tree->fromText, nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(vtp_at_void->fromText("x")), 0x1234);
  EXPECT_STREQ(vtp_at_void->toText(nullptr), "");
}

TEST(AtomTypes, IntegerTextSharesOneBuffer) {
  VTP_Init();
  // toText for integers returns one shared buffer, so the second call overwrites what five points
  // to. Copy the text before the next call.
  const char* five = vtp_at_integer->toText(reinterpret_cast<VTP_AtomP>(5));
  const char* seven = vtp_at_integer->toText(reinterpret_cast<VTP_AtomP>(7));
  EXPECT_STREQ(five, "7");
  EXPECT_STREQ(seven, "7");
  EXPECT_EQ(reinterpret_cast<intptr_t>(vtp_at_integer->fromText("-42")), -42);
}

TEST(AtomTypes, StringsAreOwnedCopies) {
  VTP_Init();
  char text[] = "hello";
  VTP_AtomP a = vtp_at_string->fromText(text);
  // Changing the source after fromText shows that the atom has its own characters. Each copy is a
  // further block, so a and b both need a free.
  text[0] = 'j';
  EXPECT_STREQ(vtp_at_string->toText(a), "hello");
  VTP_AtomP b = vtp_at_string->copy(a);
  EXPECT_NE(a, b);
  EXPECT_TRUE(vtp_at_string->equal(a, b));
  EXPECT_EQ(vtp_at_string->copy(nullptr), nullptr);
  vtp_at_string->free(nullptr);
  vtp_at_string->free(a);
  vtp_at_string->free(b);
}

TEST(AtomTypes, NamesAreInternedAndCounted) {
  VTP_Init();
  VTP_AtomP a = vtp_at_name->fromText("interned_once");
  VTP_AtomP b = vtp_at_name->fromText("interned_once");
  ASSERT_EQ(a, b);
  // Both calls gave one record and each added a reference. Every fromText or copy therefore needs
  // its own free, and the record goes with the last one.
  EXPECT_EQ(static_cast<VTP_NameP>(a)->count, 2);
  EXPECT_TRUE(vtp_at_name->equal(a, b));
  vtp_at_name->free(a);
  EXPECT_EQ(static_cast<VTP_NameP>(b)->count, 1);
  EXPECT_STREQ(vtp_at_name->toText(b), "interned_once");
  vtp_at_name->free(b);  // removed from the table
  // The text starts again with a count of 1. Comparing addresses with the earlier record would
  // prove nothing, since freed memory may be reused.
  VTP_AtomP c = vtp_at_name->fromText("interned_once");
  EXPECT_EQ(static_cast<VTP_NameP>(c)->count, 1);
  VTP_AtomP d = vtp_at_name->copy(c);
  EXPECT_EQ(d, c);
  EXPECT_EQ(static_cast<VTP_NameP>(c)->count, 2);
  vtp_at_name->free(c);
  vtp_at_name->free(d);
  vtp_at_name->free(nullptr);
}

// Enough names to grow the table several times, then every third one dropped: the names left
// must still be the same records (a removal that loses the entries probed past it would give
// them new ones), and the dropped ones come back as new records.
TEST(AtomTypes, NamesStayFoundAcrossGrowthAndRemovals) {
  VTP_Init();
  constexpr int kNames = 6000;
  std::vector<VTP_AtomP> names;
  for (int i = 0; i < kNames; ++i)
    names.push_back(vtp_at_name->fromText(("grown_" + std::to_string(i)).c_str()));
  // 2000 of the 6000 names lose their only reference here and leave the table; the other 4000 keep
  // a count of 1.
  for (int i = 0; i < kNames; i += 3) vtp_at_name->free(names[i]);
  for (int i = 0; i < kNames; ++i) {
    const std::string text = "grown_" + std::to_string(i);
    VTP_AtomP again = vtp_at_name->fromText(text.c_str());
    EXPECT_STREQ(vtp_at_name->toText(again), text.c_str());
    if (i % 3 != 0) {
      EXPECT_EQ(again, names[i]) << text;
      EXPECT_EQ(static_cast<VTP_NameP>(again)->count, 2) << text;
      vtp_at_name->free(again);
    } else {
      EXPECT_EQ(static_cast<VTP_NameP>(again)->count, 1) << text;
      // The old pointer is dead after its free, so the new record takes its place and the final
      // loop frees each name exactly once.
      names[i] = again;
    }
  }
  for (VTP_AtomP name : names) vtp_at_name->free(name);
}

TEST(AtomTypes, PrintWritesValueRecords) {
  VTP_Init();
  VTP_AtomP s = vtp_at_string->fromText("a {b} c");
  VTP_AtomP n = vtp_at_name->fromText("x");
  VTP_CoordS coord = {3, 4, 10, 20, 1, 2};
  // Braces inside a string are written as they are. The coordinate record has no tag and no line
  // end, and a null tree prints nothing, so the output stops at 1 2.
  std::string out = Captured([&](FILE* f) {
    vtp_at_void->print(f, nullptr);
    vtp_at_integer->print(f, reinterpret_cast<VTP_AtomP>(-3));
    vtp_at_string->print(f, s);
    vtp_at_name->print(f, n);
    vtp_at_coord->print(f, &coord);
    vtp_at_tree->print(f, nullptr);
  });
  EXPECT_EQ(out, "ATV\nATI -3\nATS {a {b} c}\nATN x\n3 4 10 20 1 2");
  vtp_at_string->free(s);
  vtp_at_name->free(n);
}

TEST(AtomTypes, PlaceholderRaisesUntilDeclared) {
  VTP_Init();
  VTP_AtomTypeP tmp = VTP_AtomTypeMakeTmp("later_type");
  EXPECT_EQ(VTP_AtomTypeByName("later_type"), tmp);
  EXPECT_EQ(tmp->print, nullptr);
  const Exception_ObjectS* raised = RaisedBy([&] { tmp->copy(nullptr); });
  ASSERT_NE(raised, nullptr);
  EXPECT_STREQ(raised->name, "EX_VTP_TMP_ATOM_TYPE");

  VTP_FormalismP f = VTP_FormalismMake("TMPF", 1);
  VTP_OperatorP op = VTP_OperatorMake("v", f, 0);
  // op gets the placeholder before the type is declared. VTP_AtomTypeDeclare fills that same
  // record, so op needs no update and its trees can be copied and compared afterwards.
  VTP_OperatorSetAtomType(op, tmp);

  static VTP_AtomTypeS declared = *vtp_at_string;
  declared.name = "later_type";
  VTP_AtomTypeDeclare(&declared);
  EXPECT_EQ(VTP_AtomTypeByName("later_type"), tmp);  // same record, now filled
  VTP_TreeP a = VTP_TreeMake(op);
  VTP_TreeSetAtomValue(a, tmp->fromText("v"));
  VTP_TreeP b = VTP_TreeCopy(a);
  EXPECT_TRUE(VTP_TreeEqual(a, b));
  VTP_TreeDestroy(a);
  VTP_TreeDestroy(b);
}

TEST(Exceptions, FamilyAndFileText) {
  const Exception_ObjectS* raised = RaisedBy([] { _Exception_Raise(&EX_VTP_TREE_RANK, nullptr); });
  EXPECT_EQ(raised, &EX_VTP_TREE_RANK);
  // parent is a function that returns the next wider exception: from EX_VTP_TREE_RANK to
  // EX_VTP_TREE, then EX_VTP, then null.
  EXPECT_EQ(EX_VTP_TREE_RANK.parent(), &EX_VTP_TREE);
  EXPECT_EQ(EX_VTP_TREE.parent(), &EX_VTP);
  EXPECT_EQ(EX_VTP.parent(), nullptr);
  EXPECT_EQ(EX_VTP_FILE.parent(), &EX_VTP);
  EXPECT_EQ(ExceptionFunc_EX_VTP_OP_MISMATCH(), &EX_VTP_OP_MISMATCH);

  std::string text;
  Exception_Protect([] { _Exception_Raise(&EX_VTP_FILE, "a/b.fml"); },
                    [&] { text = Exception_Text(); });
  EXPECT_EQ(text, "input/output error, file a/b.fml");
}

}  // namespace
