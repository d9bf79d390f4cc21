// Handles are accepted only while their object lives: atom values, annotations and trees die with
// what holds them, iterators at their _Done, and nothing a script names reaches freed memory.
#include <cstdint>
#include <string>
#include <vector>

#include "host.h"
#include "iterators.h"
#include "registry.h"
#include "vtp_test_util.h"

namespace {

VTP_AtomP Word(std::intptr_t value) { return reinterpret_cast<VTP_AtomP>(value); }

const TestFormalism& T() { return TestFormalism::Get(); }

// Gives the script the value of an atom node, owned by that node.
std::string GiveValue(Host& host, const char* name, VTP_TreeP node) {
  return host.Give(name, Morvane_NewAtomHandleObj(host.interp(), VTP_TreeAtomValue(node),
                                                  VTP_TreeAtomType(node), node));
}

// A host command that destroys a tree and answers "cget -this" with the handle in ::answer.
int DestroyAndAnswer(ClientData data, Tcl_Interp* interp, int, Tcl_Obj* const[]) {
  auto* tree = static_cast<VTP_TreeP*>(data);
  VTP_TreeDestroy(*tree);
  *tree = nullptr;
  Tcl_SetObjResult(interp, Tcl_GetVar2Ex(interp, "answer", nullptr, 0));
  return TCL_OK;
}

class Lifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeFixed(T().plus, {MakeInt(42), MakeString("text")});
    for (const char* type : {"integer", "string", "name", "void", "coord", "tree"})
      host_.Give(type, VTP_AtomTypeByName(type), "_VTP_AtomTypeP");
    GiveValue(host_, "int", VTP_TreeDown(root_, 0));
    GiveValue(host_, "str", VTP_TreeDown(root_, 1));
  }
  void TearDown() override { VTP_TreeDestroy(root_); }

  Host host_;
  VTP_TreeP root_;
};

TEST_F(Lifetime, AtomValuesDieWithTheirNode) {
  EXPECT_EQ(host_.Eval("list [morvane::integerValue $int] [morvane::stringValue $str]"),
            Ok("42 text"));
  VTP_TreeDestroy(root_);
  root_ = nullptr;
  for (const char* script : {"morvane::integerValue $int", "morvane::stringValue $str"})
    EXPECT_EQ(host_.Eval(script), NotLive("_VTP_AtomP")) << script;
}

TEST_F(Lifetime, ACommandStandingForALaterWordCannotFreeAnEarlierOne) {
  // The string atom of a node that "killer" destroys when asked for its handle; it answers with a
  // string that lives on, so that only a second look at the first word can refuse the call.
  VTP_TreeP doomed = MakeString("doomed");
  GiveValue(host_, "dying", doomed);
  VTP_AtomP lasting = vtp_at_string->fromText("lasting");
  host_.Give("answer", Morvane_NewAtomHandleObj(host_.interp(), lasting, vtp_at_string, nullptr));
  Tcl_CreateObjCommand(host_.interp(), "killer", DestroyAndAnswer, &doomed, nullptr);
  EXPECT_EQ(host_.Eval("morvane::atomEqual $dying $string killer"), NotLive("_VTP_AtomP"));
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(host_.Eval("morvane::atomEqual $answer $string killer"), Ok("1"));
  Morvane_ForgetHandle(host_.interp(), lasting, "_VTP_AtomP");
  EXPECT_EQ(host_.Eval("morvane::stringValue $answer"), NotLive("_VTP_AtomP"));
  vtp_at_string->free(lasting);
}

TEST_F(Lifetime, AnnotationsAndTheTreesTheyHoldDieWhenTheKitDestroysThem) {
  VTP_TreeP held = MakeInt(7);
  VTP_AnnotP note = VTP_AnnotMake(T().note, held);
  VTP_TreeAddAnnot(root_, note);
  host_.Give("note", note, "_VTP_AnnotP");
  host_.Give("held", Morvane_NewAtomHandleObj(host_.interp(), held, vtp_at_tree, note));
  std::string tree = host_.Get("morvane::atomToTree $held");
  EXPECT_EQ(tree, host_.Get("morvane::atomToTree $held"));
  EXPECT_EQ(tree.substr(tree.size() - 10), "_VTP_TreeP");
  morvane::Registry* registry = morvane::Registry::Of(host_.interp());
  EXPECT_TRUE(registry->IsLive(held, morvane::PtrType::kTree));
  EXPECT_TRUE(registry->IsLive(note, morvane::PtrType::kAnnot));
  // Replacing the annotation frees it and the tree it held, while the node lives on.
  VTP_TreeAddAnnot(root_, VTP_AnnotMake(T().note, nullptr));
  EXPECT_FALSE(registry->IsLive(held, morvane::PtrType::kTree));
  EXPECT_FALSE(registry->IsLive(note, morvane::PtrType::kAnnot));
  EXPECT_EQ(host_.Eval("morvane::atomToTree $held"), NotLive("_VTP_AtomP"));
}

TEST_F(Lifetime, IteratorsOverANodeGoWithIt) {
  // Recorded as a _Start over a node records its iterator: the record goes with the node.
  morvane::Registry* registry = morvane::Registry::Of(host_.interp());
  VTP_TreeP node = VTP_TreeDown(root_, 0);
  void* walk = morvane::IteratorStart(morvane::PtrType::kTreeChildIter, node);
  registry->Record(walk, morvane::PtrType::kTreeChildIter, node);
  EXPECT_TRUE(registry->IsLive(walk, morvane::PtrType::kTreeChildIter));
  VTP_TreeDestroy(root_);
  root_ = nullptr;
  EXPECT_FALSE(registry->IsLive(walk, morvane::PtrType::kTreeChildIter));
}

// Far more records than the registry starts out sized for, among destructions of nodes it never
// saw: every record still goes with its node, whether the node was handed out itself or only
// owns an atom value, and nothing goes before its node.
TEST_F(Lifetime, EveryRecordGoesWithItsNodeAmongMany) {
  morvane::Registry* registry = morvane::Registry::Of(host_.interp());
  constexpr int kNodes = 30000;
  std::vector<VTP_TreeP> nodes;
  std::vector<VTP_AtomP> values;
  for (int i = 0; i < kNodes; ++i) {
    VTP_TreeP node = MakeString(std::to_string(i).c_str());
    nodes.push_back(node);
    values.push_back(VTP_TreeAtomValue(node));
    if (i % 2 == 0)
      registry->Record(node, morvane::PtrType::kTree);
    else
      registry->RecordAtom(values.back(), vtp_at_string, node);
    VTP_TreeDestroy(MakeString("never handed out"));
  }
  auto live = [&](int i) {
    return i % 2 == 0 ? registry->IsLive(nodes[i], morvane::PtrType::kTree)
                      : registry->AtomHasType(values[i], vtp_at_string);
  };
  // The odd nodes first: the even ones are not touched.
  for (int i = 1; i < kNodes; i += 2) VTP_TreeDestroy(nodes[i]);
  for (int i = 0; i < kNodes; ++i) ASSERT_EQ(live(i), i % 2 == 0) << i;
  for (int i = 0; i < kNodes; i += 2) VTP_TreeDestroy(nodes[i]);
  for (int i = 0; i < kNodes; ++i) ASSERT_FALSE(live(i)) << i;
}

TEST_F(Lifetime, IteratorsEndAtTheirDone) {
  host_.Give("form", T().f, "_VTP_FormalismP");
  host_.Get("set it [morvane::formalismOperator_Start $form]");
  EXPECT_EQ(host_.Eval("morvane::opName [morvane::formalismOperator_Get $it]"), Ok("int"));
  EXPECT_EQ(host_.Eval("morvane::formalismOperator_Done $it"), Ok(""));
  // After its _Done the record is gone; given to another family the handle has the wrong type.
  for (const char* script :
       {"morvane::formalismOperator_Get $it", "morvane::formalismOperator_End $it",
        "morvane::formalismOperator_Done $it", "morvane::formalismPhylum_Get $it"}) {
    Outcome want = std::string(script).find("Phylum") != std::string::npos
                       ? Error("Type error. Expected _VTP_FormalismPhylum_IteratorQ")
                       : NotLive("_VTP_FormalismOperator_IteratorQ");
    EXPECT_EQ(host_.Eval(script), want) << script;
  }
  // One left running is freed with the interpreter.
  host_.Get("morvane::formalismFrame_Get [morvane::formalismFrame_Start $form]");
}

TEST_F(Lifetime, ValuesAreReadOnlyAsTheirAtomType) {
  VTP_TreeP a = MakeName("x");
  VTP_TreeP b = MakeName("x");
  VTP_TreeP c = MakeName("y");
  VTP_TreeP list[] = {a, b, c};
  GiveValue(host_, "x1", a);
  GiveValue(host_, "x2", b);
  GiveValue(host_, "y", c);
  VTP_CoordS coord{1, 2, 3, 4, 5, 6};
  host_.Give("where", Morvane_NewAtomHandleObj(host_.interp(), &coord, vtp_at_coord, nullptr));
  host_.Give("nothing",
             Morvane_NewAtomHandleObj(host_.interp(), Word(0x1234), vtp_at_void, nullptr));
  struct Case {
    const char* script;
    Outcome expected;
  };
  const Case cases[] = {
      {"morvane::atomToString $int $integer", Ok("42")},
      {"morvane::atomToString $str $string", Ok("text")},
      {"morvane::atomToString $nothing $void", Ok("")},
      {"list [morvane::nameString $x1] [morvane::nameValue $x1]", Ok("x x")},
      {"morvane::atomEqual $x1 $name $x2", Ok("1")},
      {"morvane::atomEqual $x1 $name $y", Ok("0")},
      {"morvane::atomEqual $int $integer NULL", Ok("0")},
      {"morvane::atomEqual $nothing $void NULL", Ok("1")},
      {"morvane::integerValue $str", Error("Type error. Expected an atom of type integer")},
      {"morvane::stringValue $int", Error("Type error. Expected an atom of type string")},
      {"morvane::nameString $str", Error("Type error. Expected an atom of type name")},
      {"morvane::atomToTree $int", Error("Type error. Expected an atom of type tree")},
      {"morvane::atomToString $str $integer",
       Error("Type error. Expected an atom of type integer")},
      {"morvane::atomEqual $int $integer $str",
       Error("Type error. Expected an atom of type integer")},
      {"morvane::atomEqual $where $coord $where", Error("Atom type coord has no equal operation")},
      {"morvane::atomToString $where $coord", Error("Atom type coord has no to-text operation")},
      {"morvane::atomToString NULL $tree", Error("Atom type tree has no to-text operation")},
      {"morvane::atomToString $int NULL", Error("Type error. Expected _VTP_AtomTypeP")},
  };
  for (const Case& c : cases) EXPECT_EQ(host_.Eval(c.script), c.expected) << c.script;
  for (VTP_TreeP t : list) VTP_TreeDestroy(t);
}

}  // namespace
