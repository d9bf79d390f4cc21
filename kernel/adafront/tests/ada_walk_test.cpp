// The walkers: what each reports, in source order, and how a statement callback keeps the walk
// out of a statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ada_test_util.h"

namespace {

// "op name" for units and declarations, "op" for statements.
std::string Describe(VTP_TreeP node) {
  // Follows first children only, at most three levels below the node, and appends the first
  // identifier met. The name is therefore whatever stands leftmost: "subunit P" carries the
  // parent's name from "separate (P)", not Q, and "if_statement X" takes X from the condition X >
  // 0. A node with no identifier on that path is shown by its operator alone, as
  // generic_declaration is.
  std::string out = VTP_TreeOperator(node)->name;
  VTP_TreeP first = VTP_TreeDown(node, 0);
  for (int depth = 0; first != nullptr && depth < 3; ++depth) {
    if (VTP_TreeOperator(first) == ADA_4_op_identifier) {
      out += std::string(" ") + static_cast<const char*>(VTP_TreeAtomValue(first));
      break;
    }
    first = VTP_TreeDown(first, 0);
  }
  return out;
}

struct Seen {
  std::vector<std::string> nodes;
  // Nonzero lets the statement walk go on into the statement just reported; 0 keeps it out.
  int answer = 1;  // what the statement callback returns
};

// Callback shared by the three walkers; data must point to a Seen. The node is recorded before the
// answer is returned, so a refused statement is still listed itself.
int Record(VTP_TreeP node, void* data) {
  auto* seen = static_cast<Seen*>(data);
  seen->nodes.push_back(Describe(node));
  return seen->answer;
}

// The expected lists of the next three tests spell out this text's nodes in order, so a change
// here means updating them all.
const char* kSource =
    "package body P is\n"
    "   X : Integer;\n"
    "   procedure Q is separate;\n"
    "   task body T is begin accept E do null; end E; end T;\n"
    "   protected body R is\n"
    "      procedure S is begin null; end S;\n"
    "   end R;\n"
    "   generic procedure G;\n"
    "   function F return Integer is\n"
    "      procedure Inner;\n"
    "   begin\n"
    "      <<L>> loop exit when X > 0; end loop;\n"
    "      declare Y : Integer; begin return Y; end;\n"
    "   end F;\n"
    "begin\n"
    "   if X > 0 then X := 0; end if;\n"
    "end P;\n"
    "separate (P) procedure Q is begin null; end Q;\n";

// Owns the parsed tree and destroys it at the end of the test. Copying is deleted because two
// owners would destroy the same root.
struct Tree {
  VTP_TreeP root;
  // The error flag is dropped here: a syntax error leaves root null, which the tests' ASSERT_NE
  // catches before walking.
  explicit Tree(const char* text) : root(ada_test::Parse(text).tree) {}
  ~Tree() { VTP_TreeDestroy(root); }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
};

TEST(AdaWalk, FunctionsReportsEveryProgramUnitInSourceOrder) {
  Tree t(kSource);
  ASSERT_NE(t.root, nullptr);
  Seen seen;
  ADA_MapFunctions(t.root, Record, &seen);
  const std::vector<std::string> expected = {"package_body P",    "subprogram_body Q",
                                             "task_body T",       "protected_body R",
                                             "subprogram_body S", "generic_declaration",
                                             "subprogram_body F", "subprogram_declaration Inner",
                                             "subunit P"};
  // The generic's own declaration and the subunit's proper body are those units: once each.
  EXPECT_EQ(seen.nodes, expected);
}

TEST(AdaWalk, StatementsAreReportedAndZeroKeepsTheWalkOut) {
  Tree t(kSource);
  ASSERT_NE(t.root, nullptr);
  Seen all;
  ADA_MapStatements(t.root, Record, &all);
  // An enclosing statement comes before those inside it: the accept, then its null; the label,
  // then its loop, then the exit.
  const std::vector<std::string> expected = {
      "accept_statement E", "null_statement",         "null_statement",  "labeled_statement L",
      "loop_statement",     "exit_statement",         "block_statement", "return_statement Y",
      "if_statement X",     "assignment_statement X", "null_statement"};
  EXPECT_EQ(all.nodes, expected);
  // A statement refused keeps the walk out of it; the bodies of units are no statements, so the
  // statements of nested units are still reported.
  Seen outer;
  // Of the eleven statements above, five lie inside another one (the accept's null, the loop, the
  // exit, the return and the assignment), which leaves six.
  outer.answer = 0;
  ADA_MapStatements(t.root, Record, &outer);
  const std::vector<std::string> outermost = {"accept_statement E",  "null_statement",
                                              "labeled_statement L", "block_statement",
                                              "if_statement X",      "null_statement"};
  EXPECT_EQ(outer.nodes, outermost);
}

TEST(AdaWalk, DeclarationsOfEveryDeclarativePartAndEachUnit) {
  Tree t(kSource);
  ASSERT_NE(t.root, nullptr);
  Seen seen;
  ADA_MapDeclarations(t.root, Record, &seen);
  // The nine units of the functions test plus the objects X and Y. Y is declared in a block
  // statement, so this walk has to pass through statements too.
  const std::vector<std::string> expected = {"package_body P",
                                             "object_declaration X",
                                             "subprogram_body Q",
                                             "task_body T",
                                             "protected_body R",
                                             "subprogram_body S",
                                             "generic_declaration",
                                             "subprogram_body F",
                                             "subprogram_declaration Inner",
                                             "object_declaration Y",
                                             "subunit P"};
  EXPECT_EQ(seen.nodes, expected);
}

TEST(AdaWalk, NothingToWalk) {
  Seen seen;
  ADA_MapFunctions(nullptr, Record, &seen);
  ADA_MapStatements(nullptr, Record, &seen);
  ADA_MapDeclarations(nullptr, Record, &seen);
  Tree empty("");
  ADA_MapFunctions(empty.root, Record, &seen);
  ADA_MapDeclarations(empty.root, Record, &seen);
  EXPECT_TRUE(seen.nodes.empty());
}

// A long chain of operators costs no recursion.
TEST(AdaWalk, DeepExpressionsAreWalked) {
  // Builds one assignment whose expression has 20001 operands. Parsing and destroying the tree
  // also have to cope with that chain, and the single expected entry shows that operands are not
  // reported as statements.
  std::string text = "procedure P is begin X := 1";
  for (int i = 0; i < 20000; ++i) text += " & 1";
  text += "; end;";
  Tree t(text.c_str());
  ASSERT_NE(t.root, nullptr);
  Seen seen;
  ADA_MapStatements(t.root, Record, &seen);
  EXPECT_EQ(seen.nodes, std::vector<std::string>{"assignment_statement X"});
}

}  // namespace
