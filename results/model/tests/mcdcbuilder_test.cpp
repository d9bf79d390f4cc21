// Decision trees built from the word-based descriptions of the control-graph files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "diag_capture.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/mcdcbuilder.h"
#include "mvdata/statement.h"
#include "mvdata/testvector.h"
#include "nubbase/format.h"

namespace {

std::string U8(const std::u16string& s) { return nub::ToUtf8(s); }

// The tree below a decision as text: a leaf is its text with its negations; a combined
// decision is its chain in brackets, operators as & | ^.
std::string Shape(const CMvDecision* d) {
  // The count constructor repeats the character, so a notOperator of 2 gives "!!" and 0 gives an
  // empty prefix.
  std::string out(static_cast<size_t>(d->notOperator) * 1, '!');
  if (!d->GetDown()) return out + U8(d->GetText());
  out += "[";
  // The chain alternates: a decision's GetNext is the operator after it, and the operator's
  // GetNext is the decision after that. The walk ends at a decision with no operator, or at an
  // operator with nothing behind it, which would still show in the text.
  for (const CMvDecision* c = d->GetDown(); c;) {
    out += Shape(c);
    const CMvBooleanOperator* op = c->GetNext();
    if (!op) break;
    out += op->kind == 0 ? " & " : op->kind == 1 ? " | " : " ^ ";
    c = op->GetNext();
  }
  return out + "]";
}

class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    function = std::make_unique<CMvFunction>(u"function", 1, 0, 10, u"f", 0, u"", u"", 0, u"f");
    statement = new CMvStatement(u"x", 5, -1, -1, 315, 0, u"");
    statement->LinkFctComponent(function.get());
  }
  // Gives null unless the statement holds exactly one decision, so no root and two roots both show
  // up as "none" in Built.
  CMvDecision* Root() {
    if (statement->GetDecisionCount() != 1) return nullptr;
    MvPosition p = statement->GetFirstDecisionPosition();
    return statement->GetNextDecision(p);
  }
  // Builds one description at line 5 and gives the root's tree.
  std::string Built(const std::string& description) {
    // Clears what an earlier call left, since Root accepts a single decision only. The first
    // position is fetched anew each round because the decision behind it has just been deleted;
    // the loop ends because a dying decision leaves its statement's list.
    while (MvPosition p = statement->GetFirstDecisionPosition())
      delete statement->GetNextDecision(p);
    CMcdcDecisionBuilder builder;
    builder.decisionNumber = 3;
    builder.line = 5;
    // The description's fields are separated by colons: the DDP number, the count of conditions
    // and their texts, the count of true vectors and the vectors, the same for false ones, then
    // the expression. ParseDescription must run before Build, which works from the parsed fields.
    builder.description = SString(nub::FromUtf8(description));
    builder.ParseDescription();
    builder.Build(function.get(), u"/d/f.cgr", MvTablePosition{7, 2});
    CMvDecision* root = Root();
    return root ? Shape(root) : "none";
  }

  std::unique_ptr<CMvFunction> function;
  CMvStatement* statement = nullptr;
};

// The cases fix precedence as well as spelling: "a or b and c" must give [a | [b & c]], so "and"
// binds tighter, and parentheses override that. A condition may itself contain spaces and symbols,
// as "x > 0" does.
TEST_F(Builder, ExpressionsBuildTrees) {
  const std::pair<const char*, const char*> cases[] = {
      {"0:2:a:b:0:0:a and b", "[a & b]"},
      {"0:2:a:b:0:0:a and then b", "[a & b]"},
      {"0:2:a:b:0:0:a or else b", "[a | b]"},
      {"0:2:a:b:0:0:a xor b", "[a ^ b]"},
      {"0:1:a:0:0:not not a", "!!(not not a)"},
      {"0:2:x > 0:y:0:0:x > 0 or y", "[x > 0 | y]"},
      {"0:3:a:b:c:0:0:a and b or c", "[[a & b] | c]"},
      {"0:3:a:b:c:0:0:a or b and c", "[a | [b & c]]"},
      {"0:3:a:b:c:0:0:(a or b) and not c", "[[a | b] & !c]"},
  };
  for (const auto& [description, shape] : cases)
    EXPECT_EQ(Built(description), shape) << description;
}

TEST_F(Builder, DeepParenthesesTakeTimeInTheirNumber) {
  // A million levels: wrapping a text once a level would copy it a million times.
  const std::string nested = std::string(1000000, '(') + "a" + std::string(1000000, ')');
  // The left operand keeps all its parentheses, 2,000,001 characters in all. Copying the growing
  // text at each level would move about a million characters a million times.
  EXPECT_EQ(Built("0:2:a:b:0:0:" + nested + " and (b)"), "[" + nested + " & (b)]");
}

TEST_F(Builder, RootCarriesNumberLineTextAndVectors) {
  // Reads as DDP 0, two conditions a and b, two true vectors TT and TF, one false vector FF, then
  // the expression.
  Built("0:2:a:b:2:TT:TF:1:FF:a and b");
  CMvDecision* root = Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->decisionNumber, 3);
  EXPECT_EQ(root->GetLine(), 5);
  EXPECT_EQ(root->GetDDPNumber(), 0);
  // The root's text is the whole expression wrapped in one pair of parentheses.
  EXPECT_EQ(U8(root->GetText()), "(a and b)");
  EXPECT_EQ(root->GetTestTrueCount(), 2);
  EXPECT_EQ(root->GetTestFalseCount(), 1);
}

TEST_F(Builder, NoConditionFoundGivesAnEmptyRootThatStillCarriesTheDescription) {
  // The only condition, q, does not occur in "a and b", so the root gets no children and Shape
  // prints its own text as a leaf.
  EXPECT_EQ(Built("0:1:q:1:T:0:a and b"), "(a and b)");
  CMvDecision* root = Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(U8(root->GetText()), "(a and b)");
  EXPECT_EQ(root->decisionNumber, 3);
  EXPECT_EQ(root->GetTestTrueCount(), 1);
}

// The assertion only asks that each text still gives exactly one root; a leak shows only when the
// test runs under a leak checker.
TEST_F(Builder, MalformedExpressionsBuildWithoutLeaks) {
  // Operands no operator joins, operators without operands, an empty expression.
  for (const char* description : {"0:2:a:b:0:0:a b", "0:1:a:0:0:and or a",
                                  "0:0:0:0:", "0:1:a:0:0:((a", "0:1:a:0:0:a))", "::::"})
    EXPECT_NE(Built(description), "none") << description;
}

TEST_F(Builder, MissingStatementWarns) {
  mrv::test::CapturedErrors errors;
  CMcdcDecisionBuilder builder;
  builder.line = 2;  // before the function's only statement
  builder.description = u"4:1:a:0:0:a";
  builder.ParseDescription();
  // The DDP number comes from parsing alone, so it is set although Build later finds no statement.
  EXPECT_EQ(builder.ddp, 4);
  builder.Build(function.get(), u"/d/f.cgr", MvTablePosition{7, 2});
  EXPECT_EQ(statement->GetDecisionCount(), 0);
  // The warning shows the path without its directory and the table position as (7,2), while the
  // line it names is the builder's 2.
  EXPECT_EQ(errors.Text(),
            "f.cgr(7,2): Warning(228): For \"f\" component cannot find the statement from \"2\" "
            "line\n");
}

}  // namespace
