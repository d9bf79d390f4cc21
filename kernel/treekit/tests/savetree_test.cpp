#include "vtp_test_util.h"

#include <tcl.h>
#include <vmcore/mem.h>

#include <map>
#include <memory>

namespace {

const TestFormalism& T() { return TestFormalism::Get(); }

const char* const kHeader =
    "catch {source \"[file join [file dirname [info nameofexecutable]] audit_cache.tcl]\"} err\n";

// A reader of saved trees for the tests: the commands that a cache script calls, each line's
// result kept under its number.
class Reader {
 public:
  Reader() : interp_(Tcl_CreateInterp()) {
    Tcl_CreateObjCommand(interp_, "FORM", Form, this, nullptr);
    Tcl_CreateObjCommand(interp_, "ATV", Value, this, nullptr);
    Tcl_CreateObjCommand(interp_, "ATI", Value, this, nullptr);
    Tcl_CreateObjCommand(interp_, "ATS", Value, this, nullptr);
    Tcl_CreateObjCommand(interp_, "ATN", Value, this, nullptr);
    Tcl_CreateObjCommand(interp_, "OP", Op, this, nullptr);
  }
  ~Reader() {
    Tcl_DeleteInterp(interp_);
    for (VTP_TreeP root : leftovers_) VTP_TreeDestroy(root);
  }

  // Evaluates the script and hands over the tree of the given line.
  VTP_TreeP Run(const std::string& script, int number) {
    if (Tcl_Eval(interp_, script.c_str()) != TCL_OK) {
      ADD_FAILURE() << Tcl_GetStringResult(interp_);
      return nullptr;
    }
    // Nodes that no later line took as a part are roots; all but the one handed over are ours.
    for (auto& [n, item] : items_)
      if (item.isTree && n != number && VTP_TreeUp(static_cast<VTP_TreeP>(item.word)) == nullptr)
        leftovers_.push_back(static_cast<VTP_TreeP>(item.word));
    return static_cast<VTP_TreeP>(items_[number].word);
  }

 private:
  struct Item {
    void* word = nullptr;
    bool isTree = false;
    std::string kind;  // value command of a value line
  };

  static int Form(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    auto* self = static_cast<Reader*>(data);
    Tcl_Obj** words;
    int count;
    if (objc != 2 || Tcl_ListObjGetElements(interp, objv[1], &count, &words) != TCL_OK ||
        count != 2)
      return TCL_ERROR;
    int version;
    Tcl_GetIntFromObj(interp, words[1], &version);
    self->formalism_ = VTP_FormalismFind(Tcl_GetString(words[0]), version);
    return self->formalism_ != nullptr ? TCL_OK : TCL_ERROR;
  }

  static int Value(ClientData data, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
    auto* self = static_cast<Reader*>(data);
    Item item;
    item.kind = Tcl_GetString(objv[0]);
    const char* text = objc > 1 ? Tcl_GetString(objv[1]) : "";
    if (item.kind == "ATI") item.word = vtp_at_integer->fromText(text);
    if (item.kind == "ATS") item.word = vtp_at_string->fromText(text);
    if (item.kind == "ATN") item.word = vtp_at_name->fromText(text);
    if (item.kind == "ATV") item.word = vtp_at_void->fromText(text);
    self->items_[++self->count_] = item;
    return TCL_OK;
  }

  VTP_TreeP ParseInline(Tcl_Obj** words, int count, int* pos) {
    VTP_OperatorP op = VTP_OperatorByName(Tcl_GetString(words[(*pos)++]), formalism_);
    VTP_TreeP tree = VTP_TreeMake(op);
    if (VTP_OperatorIsAtom(op)) {
      VTP_TreeSetAtomValue(tree,
                           VTP_OperatorAtomType(op)->fromText(Tcl_GetString(words[(*pos)++])));
      (*pos)++;  // the 0 after an atom
      return tree;
    }
    Tcl_Obj** kids;
    int kidCount;
    Tcl_ListObjGetElements(nullptr, words[(*pos)++], &kidCount, &kids);
    int rank = 0;
    for (int k = 0; k < kidCount;) {
      VTP_TreeP child = ParseInline(kids, kidCount, &k);
      if (VTP_OperatorIsList(op))
        VTP_TreeAdopt(tree, child, -1);
      else
        VTP_TreeSetChild(tree, child, rank++);
    }
    return tree;
  }

  static int Op(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    auto* self = static_cast<Reader*>(data);
    if (objc < 4) return TCL_ERROR;
    VTP_OperatorP op = VTP_OperatorByName(Tcl_GetString(objv[2]), self->formalism_);
    if (op == nullptr) return TCL_ERROR;
    VTP_TreeP node = VTP_TreeMake(op);
    Tcl_Obj** nums;
    int numCount;
    Tcl_ListObjGetElements(interp, objv[1], &numCount, &nums);
    TListS parts = {};
    for (int i = 0; i < numCount; ++i) {
      int n;
      Tcl_GetIntFromObj(interp, nums[i], &n);
      TList_Append(&parts, n == 0 ? nullptr : self->items_[n].word);
    }
    VTP_BuildTree(node, &parts);
    TList_Destroy(&parts);
    Tcl_Obj** coord;
    int coordCount;
    Tcl_ListObjGetElements(interp, objv[3], &coordCount, &coord);
    if (coordCount == 6) {
      int v[6];
      for (int i = 0; i < 6; ++i) Tcl_GetIntFromObj(interp, coord[i], &v[i]);
      CIO_PositionS start{v[0], v[4], v[2]}, end{v[1], v[5], v[3]};
      VTP_TreeSetCoord(node, &start, &end);
    }
    for (int a = 4; a < objc; ++a) {
      Tcl_Obj** words;
      int count;
      Tcl_ListObjGetElements(interp, objv[a], &count, &words);
      VTP_FrameP frame = VTP_FrameByName(Tcl_GetString(words[0]), self->formalism_);
      int pos = 1;
      VTP_TreeAddAnnot(node, VTP_AnnotMake(frame, self->ParseInline(words, count, &pos)));
    }
    Item item;
    item.word = node;
    item.isTree = true;
    self->items_[++self->count_] = item;
    return TCL_OK;
  }

  Tcl_Interp* interp_;
  VTP_FormalismP formalism_ = nullptr;
  std::map<int, Item> items_;
  int count_ = 0;
  std::vector<VTP_TreeP> leftovers_;
};

TEST(SaveTree, ExampleLinesAndRoundTrip) {
  TreeHolder plus(MakeFixed(T().plus, {MakeInt(1), MakeName("x")}));
  int root = -1;
  std::string out = Captured([&](FILE* f) {
    VTP_ResetHead();
    root = VTP_SaveTree(f, plus);
  });
  EXPECT_EQ(root, 5);
  EXPECT_EQ(out, std::string(kHeader) +
                     "FORM {TEST 1}\n"
                     "ATI 1\n"
                     "OP {1 } int {}\n"
                     "ATN x\n"
                     "OP {3 } id {}\n"
                     "OP {2 4 } plus {}\n");
  Reader reader;
  TreeHolder rebuilt(reader.Run(out, root));
  ASSERT_NE(rebuilt.tree, nullptr);
  EXPECT_EQ(VTP_TreeEqual(plus, rebuilt), 1);
}

TEST(SaveTree, NullTreeWritesNothingNotEvenTheHeader) {
  std::string out = Captured([&](FILE* f) {
    VTP_ResetHead();
    EXPECT_EQ(VTP_SaveTree(f, nullptr), 0);
  });
  EXPECT_EQ(out, "");
}

TEST(SaveTree, NumberingContinuesUntilReset) {
  TreeHolder a(MakeInt(1));
  TreeHolder b(MakeInt(2));
  std::string out = Captured([&](FILE* f) {
    VTP_ResetHead();
    EXPECT_EQ(VTP_SaveTree(f, a), 2);
    EXPECT_EQ(VTP_SaveTree(f, b), 4);
  });
  EXPECT_EQ(out,
            std::string(kHeader) + "FORM {TEST 1}\nATI 1\nOP {1 } int {}\nATI 2\nOP {3 } int {}\n");
  out = Captured([&](FILE* f) {
    VTP_ResetHead();
    EXPECT_EQ(VTP_SaveTree(f, b), 2);
  });
  EXPECT_EQ(out, std::string(kHeader) + "FORM {TEST 1}\nATI 2\nOP {1 } int {}\n");
}

TEST(SaveTree, EmptySlotsQuotedStringsCoordinatesAndComments) {
  TreeHolder t(VTP_TreeMake(T().triple));
  VTP_TreeSetChild(t, MakeString("a {b} c d"), 0);
  VTP_TreeSetChild(t, MakeList({MakeInt(4)}), 2);  // slot 1 stays empty
  CIO_PositionS s{2, 1, 10}, e{3, 4, 30};
  VTP_TreeSetCoord(t, &s, &e);
  VTP_TreeAddAnnot(t, VTP_AnnotMake(T().focus, reinterpret_cast<VTP_AtomP>(1)));  // not written
  VTP_TreeAddAnnot(t, VTP_AnnotMake(T().note, MakeList({MakeString("/* c */"), MakeInt(7)})));

  std::string out = Captured([&](FILE* f) {
    VTP_ResetHead();
    EXPECT_EQ(VTP_SaveTree(f, t), 6);
  });
  EXPECT_EQ(out, std::string(kHeader) +
                     "FORM {TEST 1}\n"
                     "ATS {a {b} c d}\n"
                     "OP {1 } str {}\n"
                     "ATI 4\n"
                     "OP {3 } int {}\n"
                     "OP {4 } seq {}\n"
                     "OP {2 0 5 } triple {2 3 10 30 1 4} {note seq {str {/* c */} 0 int 7 0 }} \n");

  Reader reader;
  TreeHolder rebuilt(reader.Run(out, 6));
  ASSERT_NE(rebuilt.tree, nullptr);
  EXPECT_EQ(VTP_TreeEqual(t, rebuilt), 1);
  EXPECT_STREQ(static_cast<const char*>(VTP_TreeAtomValue(VTP_TreeDown(rebuilt, 0))), "a {b} c d");
  EXPECT_EQ(VTP_TreeDown(rebuilt, 1), nullptr);
  EXPECT_EQ(VTP_TreeGetEndChar(rebuilt), 29);
  EXPECT_EQ(VTP_TreeEqual(static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(t, T().note)),
                          static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(rebuilt, T().note))),
            1);
}

TEST(SaveTree, CoordinateAtomLineIsEnded) {
  VTP_Init();
  VTP_FormalismP f = VTP_FormalismMake("COORDF", 1);
  VTP_OperatorP at = VTP_OperatorMake("at", f, 0);
  VTP_OperatorSetAtomType(at, vtp_at_coord);
  TreeHolder t(VTP_TreeMake(at));
  auto* c = static_cast<VTP_CoordP>(Mem_AllocSizeSpace(sizeof(VTP_CoordS), _mem_space));
  *c = VTP_CoordS{1, 2, 3, 4, 5, 6};
  VTP_TreeSetAtomValue(t, c);
  std::string out = Captured([&](FILE* file) {
    VTP_ResetHead();
    VTP_SaveTree(file, t);
  });
  EXPECT_EQ(out, std::string(kHeader) + "FORM {COORDF 1}\n1 2 3 4 5 6\nOP {1 } at {}\n");
}

TEST(BuildTree, AtomNeedsExactlyOnePart) {
  TreeHolder t(MakeInt(3));
  TListS parts = {};
  TList_Append(&parts, reinterpret_cast<void*>(1));
  TList_Append(&parts, reinterpret_cast<void*>(2));
  testing::internal::CaptureStderr();
  VTP_BuildTree(t, &parts);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error in tree reconstruction (atom)\n");
  EXPECT_EQ(IntOf(t), 3);
  TList_Destroy(&parts);
}

TEST(TreeWrite, DumpWithAndWithoutAnnotations) {
  TreeHolder t(MakeFixed(T().plus, {MakeInt(7), MakeName("x")}));
  VTP_TreeP seven = VTP_TreeDown(t, 0);
  CIO_PositionS s{3, 5, 20}, e{3, 6, 21};
  VTP_TreeSetCoord(seven, &s, &e);
  VTP_TreeAddAnnot(seven, VTP_AnnotMake(T().focus, reinterpret_cast<VTP_AtomP>(1)));
  VTP_TreeAddAnnot(t, VTP_AnnotMake(T().note, MakeString("c")));

  EXPECT_EQ(Captured([&](FILE* f) { VTP_TreeWrite(t, f); }),
            "plus\n"
            "  <3, 5/3, 6> int[ 7 ]\n"
            "  id[ x ]\n");
  EXPECT_EQ(Captured([&](FILE* f) { VTP_TreeWriteWithAnnot(t, f); }),
            "plus\n"
            "        > note\n"
            "          str[ c ]\n"
            "  <3, 5/3, 6> int[ 7 ]\n"
            "          > focus [1]\n"
            "  id[ x ]\n");
}

}  // namespace
