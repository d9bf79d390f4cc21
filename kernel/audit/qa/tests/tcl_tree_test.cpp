#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include <treekit/vtp.h>

#include "fake_library.h"
#include "mrv_test/support.h"
#include "vtp_test_util.h"

namespace {

const TestFormalism& T() { return TestFormalism::Get(); }

class SavedTreeTest : public ::testing::Test {
 protected:
  Tcl_Interp* Interp() { return lib_.env.interp; }

  // Evaluates a script file the way a language library reloads its parse cache.
  VTP_TreeP Load(const std::string& script, int* code) {
    std::string file = dir_.File("tree" + std::to_string(++files_) + ".dmp", script);
    Audit_TclResetValues();
    *code = Tcl_EvalFile(Interp(), file.c_str());
    return static_cast<VTP_TreeP>(Audit_TclGetTree());
  }

  fake::ScratchDir dir_;
  fake::Library lib_;
  int files_ = 0;
};

TEST_F(SavedTreeTest, ASavedTreeComesBackEqual) {
  TreeHolder tree(MakeFixed(T().plus, {MakeInt(1), MakeList({MakeName("x y"), MakeString("{a")})}));
  CIO_PositionS start{2, 1, 10}, end{3, 4, 30};
  VTP_TreeSetCoord(tree, &start, &end);
  // An annotation tree keeps its coordinates, on the list and on an atom of it.
  VTP_TreeP note = MakeList({MakeString("/* c */"), MakeInt(7)});
  CIO_PositionS noteStart{1, 0, 0}, noteEnd{1, 7, 7};
  VTP_TreeSetCoord(note, &noteStart, &noteEnd);
  VTP_TreeSetCoord(VTP_TreeDown(note, 0), &noteStart, &noteEnd);
  VTP_TreeAddAnnot(tree, VTP_AnnotMake(T().note, note));

  std::string file = dir_.path + "/saved.dmp";
  FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  VTP_ResetHead();
  VTP_SaveTree(out, tree);
  std::fclose(out);

  Audit_TclResetValues();
  ASSERT_EQ(Tcl_EvalFile(Interp(), file.c_str()), TCL_OK) << Tcl_GetStringResult(Interp());
  auto* rebuilt = static_cast<VTP_TreeP>(Audit_TclGetTree());
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(VTP_TreeEqual(tree, rebuilt), 1);
  EXPECT_EQ(VTP_TreeEqual(static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(tree, T().note)),
                          static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(rebuilt, T().note))),
            1);
  CIO_PositionS s{}, e{};
  ASSERT_EQ(VTP_TreeGetCoord(rebuilt, &s, &e), 0);
  EXPECT_EQ(s.line, 2);
  EXPECT_EQ(e.offset, 30);
  auto* rebuiltNote = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(rebuilt, T().note));
  for (VTP_TreeP part : {rebuiltNote, VTP_TreeDown(rebuiltNote, 0)}) {
    s = e = CIO_PositionS{};
    ASSERT_EQ(VTP_TreeGetCoord(part, &s, &e), 0);
    EXPECT_EQ(s.line, 1);
    EXPECT_EQ(e.column, 7);
  }
  EXPECT_EQ(VTP_TreeGetCoord(VTP_TreeDown(rebuiltNote, 1), &s, &e), -1) << "no coordinates";
  VTP_TreeDestroy(rebuilt);
  EXPECT_EQ(Audit_TclGetTree(), nullptr);  // handed over once
}

// A saved cache ends with "END n": a script cut short at any line, or whose END does not count
// its lines, rebuilds no tree.
TEST_F(SavedTreeTest, ACacheCutShortRebuildsNoTree) {
  TreeHolder tree(MakeFixed(T().plus, {MakeInt(1), MakeList({MakeName("x"), MakeInt(2)})}));
  std::string file = dir_.path + "/saved.dmp";
  FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  VTP_ResetHead();
  const int lines = VTP_SaveTree(out, tree);
  std::fclose(out);
  const std::string saved = mrv::test::ReadFile(file);
  auto ended = [&](const std::string& text) {
    Audit_TclResetValues();
    Tcl_Eval(Interp(), text.c_str());
    auto* rebuilt = static_cast<VTP_TreeP>(Audit_TclGetEndedTree());
    const bool whole = rebuilt != nullptr && VTP_TreeEqual(tree, rebuilt) == 1;
    VTP_TreeDestroy(rebuilt);
    return whole;
  };
  const std::string end = "END " + std::to_string(lines) + "\n";
  EXPECT_TRUE(ended(saved + end));
  for (std::size_t at = saved.find('\n'); at != std::string::npos; at = saved.find('\n', at + 1))
    EXPECT_FALSE(ended(saved.substr(0, at + 1))) << at;
  EXPECT_FALSE(ended(saved));
  EXPECT_FALSE(ended(saved + "END " + std::to_string(lines + 1) + "\n"));
  EXPECT_FALSE(ended(saved + end + end));
  EXPECT_FALSE(ended(saved + "END\n"));
  EXPECT_FALSE(ended(saved + end + "ATI 9\n"));
}

// A cache file is outside input: only the tree-building commands run, and a malformed one
// fails without building anything half-way.
TEST_F(SavedTreeTest, OnlyTreeBuildingCommandsRunAndBadLinesFail) {
  T();
  const char* head = "FORM {TEST 1}\n";
  const char* cases[] = {
      "exec /bin/true\n",
      "open /etc/passwd\n",
      "set x 1\n",
      "proc p {} {}\n",
      "while 1 {}\n",
      "interp create\n",
      "::tcl::string::repeat a 10\n",
      "ATI 1\nOP {1 1} plus {}\n",               // one line taken twice
      "ATI 1\nOP {1} plus {}\nOP {1} seq {}\n",  // a value where a tree is wanted
      "ATI 1\nATI 2\nOP {1 2} int {}\n",         // an atom takes one value
      "ATN x\nOP {1} int {}\n",                  // a name where an integer is wanted
      "ATI 1\nOP {1} int {}\nOP {2 2 2} plus {}\n",
      "ATI 1\nOP {1} int {1 2 3}\n",  // coordinates come in six
      "ATI 1\nOP {1} nosuch {}\n",
      "ATI 1\nOP {1} int {} {note nosuch 1 0}\n",
      "ATI 1\nOP {7} int {}\n",
  };
  for (const char* body : cases) {
    int code = TCL_OK;
    VTP_TreeP tree = Load(std::string(head) + body, &code);
    EXPECT_EQ(code, TCL_ERROR) << body;
    if (tree != nullptr) VTP_TreeDestroy(tree);
  }
  // The heading's guarded source does no harm, and a sound script still works afterwards.
  int code = TCL_ERROR;
  VTP_TreeP tree = Load(
      "catch {source \"[file join [file dirname [info nameofexecutable]] audit_cache.tcl]\"} err\n"
      "FORM {TEST 1}\nATI 5\nOP {1 } int {}\n",
      &code);
  EXPECT_EQ(code, TCL_OK) << Tcl_GetStringResult(Interp());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(IntOf(tree), 5);
  VTP_TreeDestroy(tree);
}

TEST(SavedTreeInterp, ACallersInterpreterIsPreparedAndReleased) {
  T();
  Tcl_Interp* interp = Tcl_CreateInterp();
  ASSERT_EQ(Audit_TclInit(interp), TCL_OK);
  EXPECT_EQ(Tcl_Eval(interp, "set a 1"), TCL_ERROR);
  Audit_TclResetValues();
  ASSERT_EQ(Tcl_Eval(interp, "FORM {TEST 1}\nATI 3\nOP {1 } int {}\nATI 4\n"), TCL_OK);
  auto* tree = static_cast<VTP_TreeP>(Audit_TclGetTree());
  ASSERT_NE(tree, nullptr);
  VTP_TreeDestroy(tree);
  Audit_TclEnd(interp);
  EXPECT_EQ(Tcl_Eval(interp, "FORM {TEST 1}"), TCL_ERROR);
  Tcl_DeleteInterp(interp);
}

}  // namespace
