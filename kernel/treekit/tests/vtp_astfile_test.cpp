/*
 * Checks how formalisms are written to and read from a textual description. MakeSample builds one
 * in memory, VTP_FormalismSave writes it to a scratch directory, and VTP_FormalismLoad reads it
 * back for VtpAstDifference or a comparison of the text. Other tests load hand-written text to
 * check names, octal controls, late atom types and errors. Loading registers things as it reads,
 * so section order matters: operators may name phyla that are declared later, while phyla may list
 * only operators already declared.
 */
#include <treekit/vtp_ast.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mrv_test/support.h"
#include "vtp_ast_compare.h"
#include "vtp_test_util.h"

namespace {

class AstFile : public ::testing::Test {
 protected:
  // VTP_Init comes first because MakeSample uses the built-in atom types, such as vtp_at_name.
  void SetUp() override { VTP_Init(); }

  std::string Path(const char* name) const { return scratch_ / name; }
  std::string Write(const char* name, const std::string& text) const {
    return scratch_.Write(name, text);
  }
  static std::string Read(const std::string& path) { return mrv::test::ReadFile(path); }

  mrv::test::ScratchDir scratch_{"vtp_ast"};
};

// A formalism with every kind of declaration, phyla met first as children, and frames.
VTP_FormalismP MakeSample(const char* name) {
  VTP_FormalismP f = VTP_FormalismMake(name, 3);
  // EVERY has to exist before the frames at the end are made, since VTP_FrameMake gives a new
  // frame the EVERY phylum of that moment.
  VTP_PhylumP every = VTP_PhylumMake("EVERY", f);
  VTP_PhylumP expr = VTP_PhylumMake("EXPR", f);
  VTP_PhylumP stmts = VTP_PhylumMake("STMTS", f);
  VTP_OperatorP id = VTP_OperatorMakeAtom("id", f);
  VTP_OperatorSetAtomType(id, vtp_at_name);
  VTP_OperatorP lit = VTP_OperatorMakeAtom("lit", f);
  VTP_OperatorSetAtomType(lit, vtp_at_string);
  VTP_OperatorP add = VTP_OperatorMakeFixArity("add", f, 2);
  VTP_OperatorSetNthPhylum(add, expr, 0);
  VTP_OperatorSetNthPhylum(add, expr, 1);
  VTP_OperatorP block = VTP_OperatorMakeList("block", f, VTP_LIST0_ARITY);
  VTP_OperatorSetPhylum(block, stmts);
  VTP_OperatorP args = VTP_OperatorMakeList("args", f, VTP_LIST1_ARITY);
  VTP_OperatorSetPhylum(args, expr);
  VTP_OperatorP call = VTP_OperatorMakeFixArity("call_2", f, 3);
  VTP_OperatorSetNthPhylum(call, expr, 0);
  VTP_OperatorSetNthPhylum(call, every, 1);
  VTP_OperatorSetNthPhylum(call, stmts, 2);
  // Members are added in another order than the operators were made, so the saved text shows that
  // a phylum keeps the order of addition: EVERY starts with call_2, the operator made last.
  for (VTP_OperatorP op : {call, id, lit, add, block, args}) VTP_PhylumAddOperator(every, op);
  for (VTP_OperatorP op : {add, id, lit, call}) VTP_PhylumAddOperator(expr, op);
  VTP_PhylumAddOperator(stmts, block);
  VTP_FrameP note = VTP_FrameMake("note", f);
  VTP_FrameSetAtomType(note, vtp_at_tree);
  VTP_FrameSetControls(note, 3);
  VTP_FrameP pos = VTP_FrameMake("pos", f);
  VTP_FrameSetAtomType(pos, vtp_at_integer);
  // Octal 012 is decimal 10; the file holds controls in octal, so it shows 12 again.
  VTP_FrameSetControls(pos, 012);
  return f;
}

TEST_F(AstFile, WritesTheDeclarationsInOrderWithTheirFormats) {
  VTP_FormalismP f = MakeSample("SAMPLE");
  // A global frame is not part of the description.
  VTP_FrameMake("GLOBAL_ONLY", nullptr);
  std::string path = Path("sample.ast");
  VTP_FormalismSave(f, path.c_str());
  EXPECT_EQ(Read(path),
            "(AST 1)\n"
            "(FORMALISM SAMPLE 3)\n"
            "(OPERATORS\n"
            " (id 0 name)\n"
            " (lit 0 string)\n"
            " (add 2 EXPR EXPR)\n"
            " (block * STMTS)\n"
            " (args + EXPR)\n"
            " (call_2 3 EXPR EVERY STMTS)\n"
            ")\n"
            "(PHYLUMS\n"
            " (EVERY call_2 id lit add block args)\n"
            " (EXPR add id lit call_2)\n"
            " (STMTS block)\n"
            ")\n"
            "(FRAMES\n"
            " (note tree 3)\n"
            " (pos integer 12)\n"
            ")\n");
}

TEST_F(AstFile, SavedThenLoadedIsTheSameFormalism) {
  VTP_FormalismP f = MakeSample("ROUND");
  std::string path = Path("round.ast");
  VTP_FormalismSave(f, path.c_str());
  // Loading reads operators first, so phyla appear as add, block and call_2 name them: EXPR,
  // STMTS, EVERY, against EVERY, EXPR, STMTS in MakeSample.
  VTP_FormalismP g = VTP_FormalismLoad(path.c_str());
  ASSERT_NE(g, nullptr);
  EXPECT_NE(g, f);
  EXPECT_EQ(VtpAstDifference(f, g), "");
  // Phyla met as children come first: numbering may differ, names and members do not.
  EXPECT_EQ(std::string(static_cast<VTP_PhylumP>(g->phyla.items[0])->name), "EXPR");
  // Written again, the loaded formalism gives the phyla in its own creation order.
  std::string again = Path("again.ast");
  VTP_FormalismSave(g, again.c_str());
  EXPECT_EQ(VtpAstDifference(g, VTP_FormalismLoad(again.c_str())), "");
}

TEST_F(AstFile, OctalControlsAndLongNames) {
  std::string longName(400, 'n');
  std::string text = "(AST 1)\n(FORMALISM L 1)\n(OPERATORS\n (" + longName +
                     " 0 integer)\n)\n(PHYLUMS\n (P " + longName +
                     ")\n)\n(FRAMES\n (a integer 3)\n (b string 10)\n)\n";
  // The name of 400 characters must come through reading and writing uncut. Controls are octal, so
  // 10 loads as 8. The text already has the writer's layout, which lets the last check compare it
  // whole.
  VTP_FormalismP f = VTP_FormalismLoad(Write("l.ast", text).c_str());
  ASSERT_EQ(f->frames.count, 2);
  EXPECT_EQ(static_cast<VTP_FrameP>(f->frames.items[0])->controls, 3u);
  EXPECT_EQ(static_cast<VTP_FrameP>(f->frames.items[1])->controls, 8u);
  EXPECT_EQ(static_cast<VTP_FrameP>(f->frames.items[0])->phylum, nullptr);  // no EVERY phylum
  ASSERT_NE(VTP_OperatorByName(longName.c_str(), f), nullptr);
  std::string path = Path("l2.ast");
  VTP_FormalismSave(f, path.c_str());
  EXPECT_EQ(Read(path), text);
}

TEST_F(AstFile, UndeclaredAtomTypeIsAPlaceholderFilledLater) {
  std::string text =
      "(AST 1)(FORMALISM LATE 1)(OPERATORS (v 0 lateKind))(PHYLUMS (P v))(FRAMES (fr lateKind 1))";
  // lateKind is not declared yet, so loading makes a placeholder type under that name, and the
  // operator and the frame share it.
  VTP_FormalismP f = VTP_FormalismLoad(Write("late.ast", text).c_str());
  VTP_OperatorP v = VTP_OperatorByName("v", f);
  VTP_AtomTypeP placeholder = VTP_OperatorAtomType(v);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(VTP_AtomTypeByName("lateKind"), placeholder);
  EXPECT_EQ(static_cast<VTP_FrameP>(f->frames.items[0])->atomType, placeholder);
  EXPECT_EQ(RaisedBy([&] { placeholder->copy(nullptr); }) != nullptr, true);

  // Static storage keeps the record alive after the test, because its address goes to
  // VTP_AtomTypeDeclare. The copy still bears the name integer, so it is renamed to match the
  // placeholder.
  static VTP_AtomTypeS real = *vtp_at_integer;
  real.name = "lateKind";
  VTP_AtomTypeDeclare(&real);
  VTP_AtomTypeP now = VTP_OperatorAtomType(v);
  EXPECT_EQ(now->copy, vtp_at_integer->copy);
  EXPECT_STREQ(now->name, "lateKind");
  // An integer atom is the number itself carried in the pointer, so copy gives back the same
  // value.
  VTP_AtomP value = reinterpret_cast<VTP_AtomP>(static_cast<intptr_t>(7));
  EXPECT_EQ(now->copy(value), value);
}

struct BadCase {
  const char* text;
  const char* message;
};

TEST_F(AstFile, MalformedDescriptionsPrintTheirMessageAndRaise) {
  const std::string head = "(AST 1)\n(FORMALISM B 1)\n";
  const std::string ops = "(OPERATORS\n (a 0 integer)\n (l * P)\n)\n";
  // An arity is a number, * or +; q is none of these and 70000 is a number out of range. An
  // operator name may not start with an underscore, though call_2 shows that one is allowed
  // further on.
  const BadCase cases[] = {
      {"(AST 2)\n", "(1) Expected '(AST 1)'\n"},
      {"", "(1) Expected '(AST 1)'\n"},
      {"(AST 1)\n(FORMALISM 1 B)\n", "(2) Bad formalism declaration\n"},
      {"(AST 1)\n(FORMALISM B 1\n", "(3) Bad formalism declaration\n"},
      {"(AST 1)\n(FORMALISM B 1)\n(OPS\n", "(3) 'OPERATORS' expected\n"},
      {"(AST 1)\n(FORMALISM B 1)\nOPERATORS\n", "(3) '(' expected\n"},
      {"(AST 1)\n(FORMALISM B 1)\n(OPERATORS\n a\n", "(4) Bad operator declaration\n"},
      {"(AST 1)\n(FORMALISM B 1)\n(OPERATORS\n (_a 0 integer)\n", "(4) Bad operator declaration\n"},
      {"(AST 1)\n(FORMALISM B 1)\n(OPERATORS\n (a q P)\n", "(4) Bad operator arity <q>\n"},
      {"(AST 1)\n(FORMALISM B 1)\n(OPERATORS\n (a 70000 P)\n", "(4) Bad operator arity <70000>\n"},
      {"(AST 1)\n(FORMALISM B 1)\n(OPERATORS\n (a 0 (\n", "(4) AtomType expected\n"},
      {"(AST 1)\n(FORMALISM B 1)\n(OPERATORS\n (a 2 P)\n", "(4) Bad phylum list\n"},
      {"(AST 1)\n(FORMALISM B 1)\n(OPERATORS\n (a + 1)\n", "(4) Bad phylum list\n"},
      {"(AST 1)\n(FORMALISM B 1)\n(OPERATORS\n (a 0 integer x)\n", "(4) ')' expected\n"},
      {"(AST 1)\n(FORMALISM B 1)\n(OPERATORS\n (a 0 integer)\n", "(5) Bad operator declaration\n"},
  };
  int n = 0;
  for (const BadCase& c : cases) {
    std::string path = Write(("bad" + std::to_string(n++) + ".ast").c_str(), c.text);
    // Only one capture of stderr can be active, so GetCapturedStderr has to end it in each turn
    // before the next one starts.
    testing::internal::CaptureStderr();
    // value starts as a non-null address, so finding null afterwards proves that the raise itself
    // supplied null.
    const void* value = &n;
    const Exception_ObjectS* raised = RaisedBy([&] { VTP_FormalismLoad(path.c_str()); }, &value);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
    EXPECT_EQ(raised, &EX_VTP_SYNTAX) << c.text;
    EXPECT_EQ(value, nullptr);
  }
  const BadCase later[] = {
      {"(PHY\n", "(7) 'PHYLUMS' expected\n"},
      {"(PHYLUMS\n (P a zz)\n", "(8) Unknown operator <zz>\n"},
      {"(PHYLUMS\n (P a 3)\n", "(8) Bad phylum declaration\n"},
      {"(PHYLUMS\n P\n", "(8) Bad phylum declaration\n"},
      {"(PHYLUMS\n)\n(FRAMES\n (f integer)\n)\n", "(10) Bad frame controls\n"},
      {"(PHYLUMS\n)\n(FRAMES\n (f integer 9)\n)\n", "(10) Bad frame controls\n"},
      {"(PHYLUMS\n)\n(FRAMES\n (f 1 1)\n)\n", "(10) AtomType expected\n"},
      {"(PHYLUMS\n)\n(FRAMES\n f integer 1\n", "(10) Bad frame declaration\n"},
      {"(PHYLUMS\n)\n(FRAMES\n (f integer 1\n", "(11) ')' expected\n"},
      {"(PHYLUMS\n)\n(FRAME\n", "(9) 'FRAMES' expected\n"},
  };
  for (const BadCase& c : later) {
    std::string text = head + ops + c.text;
    std::string path = Write(("later" + std::to_string(n++) + ".ast").c_str(), text);
    testing::internal::CaptureStderr();
    const Exception_ObjectS* raised = RaisedBy([&] { VTP_FormalismLoad(path.c_str()); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
    EXPECT_EQ(raised, &EX_VTP_SYNTAX) << c.text;
  }
}

TEST_F(AstFile, WhatWasMadeBeforeAnErrorStays) {
  std::string path =
      Write("partial.ast", "(AST 1)(FORMALISM PARTIAL 5)(OPERATORS (a 0 integer) (b 1 Q) (c 0))");
  testing::internal::CaptureStderr();
  EXPECT_EQ(RaisedBy([&] { VTP_FormalismLoad(path.c_str()); }), &EX_VTP_SYNTAX);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "(1) AtomType expected\n");
  // The entry (c 0) lacks its atom type, yet c is already counted, so an operator is registered
  // before its type is read. Q exists as well, made when b named it as a child, though no PHYLUMS
  // section was reached.
  VTP_FormalismP f = VTP_FormalismFind("PARTIAL", 5);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->operators.count, 3);
  EXPECT_NE(VTP_PhylumByName("Q", f), nullptr);
}

TEST_F(AstFile, FileErrorsRaiseWithTheFileName) {
  std::string missing = Path("missing.ast");
  const void* value = nullptr;
  EXPECT_EQ(RaisedBy([&] { VTP_FormalismLoad(missing.c_str()); }, &value), &EX_VTP_FILE);
  EXPECT_EQ(std::string(static_cast<const char*>(value)), missing);

  std::string unwritable = Path("no/such/dir/x.ast");
  // Opening fails because the parent directories do not exist. The raise is examined inside the
  // second function, and the test then goes on after Exception_Protect.
  Exception_Protect([&] { VTP_FormalismSave(MakeSample("UNWRITTEN"), unwritable.c_str()); },
                    [&] {
                      EXPECT_EQ(_exception_Raised, &EX_VTP_FILE);
                      EXPECT_EQ(std::string(Exception_Text()),
                                "input/output error, file " + unwritable);
                    });

  // A directory opens but cannot be read as a description.
  EXPECT_EQ(RaisedBy([&] { VTP_FormalismLoad(scratch_.Path().c_str()); }), &EX_VTP_FILE);
}

}  // namespace
