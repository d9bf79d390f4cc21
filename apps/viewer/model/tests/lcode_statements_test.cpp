/*
 * Checks how the statements of a function become the instruction list that structuring works on. A
 * statement's kind, language and text choose its structure code; LoadStatementList appends the
 * instructions and fills slots, which maps a statement's index to its instruction. Later steps use
 * those slots to put DDP numbers on arcs, condition texts on instructions and call counts per
 * callee. Most tests build LCodeStatement values by hand, while the last two start from
 * results-model objects and go through StatementsOfFunction.
 */
#include "mvviewer/lcode_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvviewer/structure_codes.h"
#include "mvviewer/text.h"
#include "strings_env.h"

using mvviewer::FromModel;

namespace {

// A kind alone does not settle the code. A closing 306 takes its code from the kind and text of
// the statement it closes, and a 310 is UNTI after a 311 but TQUE otherwise. The text matters for
// some Ada kinds: 307 splits into CAS and SELE, 309 into LOOP and POUR, whereas C always gets SWCH
// and POUR in these rows. The language name is matched in any case.
TEST(LCodeStatements, StructureCodes) {
  const struct {
    const wchar_t* language;
    int kind;
    int openKind;
    const wchar_t* openText;
    const wchar_t* text;
    const wchar_t* code;  // empty: 0
  } rows[] = {
      {L"C", 304, 0, L"", L"\"if (x)\"", L"SI"},
      {L"C", 306, 304, L"", L"", L"FISI"},
      {L"C", 306, 303, L"", L"", L"FIN"},
      {L"C", 311, 0, L"", L"", L"REPE"},
      {L"C", 310, 311, L"", L"\"while (x)\"", L"UNTI"},  // do ... while
      {L"C", 310, 0, L"", L"\"while (x)\"", L"TQUE"},
      {L"C", 306, 310, L"", L"", L"FITQ"},
      {L"C", 306, 311, L"", L"", L"UNTI"},
      {L"C", 307, 0, L"", L"\"switch (x)\"", L"SWCH"},
      {L"C", 306, 307, L"\"switch (x)\"", L"", L"FISW"},
      {L"Ada", 307, 0, L"", L"\"case x is\"", L"CAS"},
      {L"ADA", 306, 307, L"\"case x is\"", L"", L"FICA"},
      {L"ada", 307, 0, L"", L"\"select\"", L"SELE"},
      {L"Ada", 306, 307, L"\"select\"", L"", L"FISE"},
      {L"C", 307, 0, L"", L"\"select\"", L"SWCH"},
      {L"Ada", 309, 0, L"", L"\"Outer: LOOP \"", L"LOOP"},
      {L"Ada", 306, 309, L"\"loop\"", L"", L"FILO"},
      {L"Ada", 309, 0, L"", L"\"for I in 1 .. 3 loop\"", L"POUR"},
      {L"C", 309, 0, L"", L"\"loop\"", L"POUR"},
      {L"Ada", 312, 0, L"", L"\"exit when x > 0;\"", L"SORT"},
      {L"Ada", 312, 0, L"", L"\"exit;\"", L"SORT"},
      {L"Ada", 312, 0, L"", L"\"exit Outer;\"", L"RIEN"},
      {L"C", 313, 0, L"", L"\"continue\"", L"REBO"},
      {L"C", 313, 0, L"", L"\"continue outer\"", L"RIEN"},
      {L"C", 321, 0, L"", L"", L"#SI"},
      {L"C", 306, 321, L"", L"", L"#FISI"},
      {L"C", 325, 0, L"", L"", L"PERROR"},
      {L"C", 331, 0, L"", L"", L"ELSI"},
      {L"C", 306, 0, L"", L"", L""},
      {L"C", 308, 0, L"", L"", L""},
      {L"C", 330, 0, L"", L"", L""},
  };
  for (const auto& r : rows) {
    // The code is compared by name, and the value 0 has an empty name. An exit or continue that
    // names a loop gives RIEN, as it may leave more than the innermost one.
    EXPECT_EQ(StructureCodeName(
                  StructureCodeForStatement(r.language, r.kind, r.openKind, r.openText, r.text)),
              r.code)
        << r.kind << " " << Utf8(r.text);
  }
}

// The text must start with a quote to be cut at all. The keyword goes first, then one pair of
// parentheses if it encloses the whole condition: ((a) && (b)) loses its outer pair, but (a) &&
// (b) stays, since its first and last parentheses do not match each other. Cutting "#if" off
// "#ifndef FOO" leaves "ndef FOO".
TEST(LCodeStatements, ConditionTexts) {
  const struct {
    int kind;
    const char16_t* text;
    bool alternative;
    const wchar_t* expected;
  } rows[] = {
      {304, u"\"if (x > 0) then\"", false, L"x > 0"},
      {304, u"\"if (a) && (b)\"", false, L"(a) && (b)"},
      {304, u"\"if ((a) && (b))\"", false, L"(a) && (b)"},
      {321, u"\"#ifndef FOO\"", false, L"ndef FOO"},
      {321, u"\"#if X\"", false, L"X"},
      {321, u"\"#ifdef A_B\"", false, L"def A_B"},
      {310, u"\"while (n)\"", false, L"n"},
      {308, u"\"case 3:\"", true, L"3"},
      {312, u"\"exit when done;\"", false, L"when done"},
      {304, u"if (x > 0)", false, L"if (x > 0)"},  // no quote: unchanged
      {305, u"\"else\"", false, L""},
      {311, u"\"do\"", false, L""},
      {315, u"\"x = 1;\"", false, L"x = 1;"},
  };
  for (const auto& r : rows) {
    // Only the kind and the text vary; the other arguments are the same for every row.
    CMvStatement statement(u":X", 1, 0, 0, r.kind, 1, r.text);
    EXPECT_EQ(GetConditionText(statement, r.alternative), r.expected) << Utf8(FromModel(r.text));
  }
}

using Statements = std::vector<LCodeStatement>;

// Code names of the loaded list with each instruction's labels and operands in brackets.
std::string Load(const Statements& statements, const wchar_t* language = L"C") {
  LCodeWorkingSet ws;
  const int result = LoadInstructions(
      ws, [&](LCodeWorkingSet& w) { return LoadStatementList(w, statements, language, L"f.c"); });
  // A failed load comes back as text too, so a comparison with an expected list fails and shows
  // the result code.
  if (result != kLoadOk) return "result " + std::to_string(result);
  std::string out;
  for (const LCodeInstr* x : InstrList(ws)) {
    out += Utf8(x->codeName);
    for (const auto& l : x->labels) out += " L" + Utf8(l);
    for (const auto& o : x->operand) out += " " + Utf8(o);
    out += "; ";
  }
  return out;
}

// controlling is the index of the controlling statement in the same vector, not a line number; -1
// means none.
LCodeStatement S(int kind, int line, const wchar_t* context, const wchar_t* text = L"",
                 int controlling = -1) {
  LCodeStatement s;
  s.kind = kind;
  s.line = line;
  s.context = context;
  s.text = text;
  s.controlling = controlling;
  return s;
}

// A plain sequence, whose finalNumber becomes the operand of its RIEN: Seq(3, 2) loads as "RIEN
// 2".
LCodeStatement Seq(int line, int count, int controlling = -1) {
  LCodeStatement s = S(315, line, L":RIEN", L"\"x++;\"", controlling);
  s.sequence = true;
  s.finalNumber = count;
  return s;
}

// Kind 310 also opens a while loop, so the flag is what marks this one as the end of a do ...
// while.
LCodeStatement DoWhileEnd(int line) {
  LCodeStatement s = S(310, line, L":UNTI", L"\"while (x)\"");
  s.doWhileEnd = true;
  return s;
}

// Expected lists show what loading adds: a leading "RIEN 1" when the first statement is not the
// 303 one, a "RIEN 0" for an empty else, and a single closing FFFF with or without a FIN
// statement. A case or when makes no instruction; the next one carries the label instead, *SD*
// under SWCH and *CD* under CAS and SELE, and so does the closing instruction. The text can
// overrule the context: "exit Outer;" has :SORT but loads as RIEN.
TEST(LCodeStatements, InstructionsFromStatements) {
  const struct {
    Statements statements;
    const wchar_t* language;
    const char* expected;
  } cases[] = {
      {{S(303, 1, L":DEBU"), S(304, 2, L":SI", L"\"if (x > 0)\""), Seq(3, 2), S(305, 4, L":SINO"),
        S(306, 5, L":FISI"), S(306, 6, L":FIN")},
       L"C",
       "DEBU 1; SI; RIEN 2; SINO; RIEN 0; FISI; FFFF; "},
      {{S(311, 1, L":REPE"), Seq(2, 1), DoWhileEnd(3)}, L"C", "RIEN 1; REPE; RIEN 1; UNTI; FFFF; "},
      {{S(310, 1, L":TQUE", L"\"while (x)\""), Seq(2, 1), S(306, 3, L":FITQ")},
       L"C",
       "RIEN 1; TQUE; RIEN 1; FITQ; FFFF; "},
      {{S(307, 1, L":SWCH", L"\"switch (x)\""), S(308, 2, L":CASE", L"\"case 1:\"", 0),
        Seq(3, 1, 0), S(308, 4, L":CASE", L"\"case 2:\"", 0), Seq(5, 1, 0),
        S(306, 6, L":FISW", L"", 0), Seq(7, 1)},
       L"C",
       "RIEN 1; SWCH; RIEN L*SD* 1; RIEN L*SD* 1; FISW L*SD*; RIEN 1; FFFF; "},
      {{S(307, 1, L":CAS", L"\"case x is\""), S(308, 2, L":WHEN", L"\"when 1 =>\"", 0),
        Seq(3, 1, 0), S(306, 4, L":FICA", L"", 0), Seq(5, 1)},
       L"Ada",
       "RIEN 1; CAS; RIEN L*CD* 1; FICA L*CD*; RIEN 1; FFFF; "},
      {{S(307, 1, L":SELE", L"\"select\""), S(308, 2, L":WHEN", L"\"accept A;\"", 0), Seq(3, 1, 0),
        S(306, 4, L":FISE", L"", 0), Seq(5, 1)},
       L"ADA",
       "RIEN 1; SELE; RIEN L*CD* 1; FISE L*CD*; RIEN 1; FFFF; "},
      {{S(311, 1, L":REPE"), S(312, 2, L":SORT", L"\"exit when x;\""),
        S(312, 3, L":SORT", L"\"exit Outer;\""), DoWhileEnd(4)},
       L"Ada",
       "RIEN 1; REPE; SORT; RIEN 1; UNTI; FFFF; "},
      // Statements without lines make nothing.
      {{S(304, 0, L":SI"), S(306, 0, L":FISI")}, L"C", "RIEN 1; FFFF; "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.statements, c.language), c.expected);
  }
}

// The labels of the opening statement do not stay on DEBU: top moves on to the SAUT, which prints
// it as label "Ltop" and then its jump target "top" as operand. The second load and the size check
// show that the move leaves the caller's statements as they were.
TEST(LCodeStatements, BodyLabelGoesToNextInstructionOnEveryLoad) {
  Statements statements = {S(303, 1, L":DEBU"), S(314, 2, L":SAUT"), Seq(3, 1), S(306, 4, L":FIN")};
  statements[0].labels = {L"top", L"other"};
  statements[1].jump = true;
  statements[1].jumpLabel = L"top";
  statements[2].labels = {L"mid"};
  const std::string first = Load(statements);
  EXPECT_EQ(first, "DEBU 1; SAUT Ltop top; RIEN Lmid 1; FFFF; ");
  EXPECT_EQ(Load(statements), first);
  EXPECT_EQ(statements[0].labels.size(), 2u);
}

// Loads a C function's statements with the DDP step; `slots` as LoadStatementList fills it.
int LoadWithDdp(LCodeWorkingSet& ws, const Statements& statements,
                std::vector<LCodeInstr*>& slots) {
  // The second callback needs the slots that the first one fills, so the numbers are set after the
  // statements are loaded.
  return LoadInstructions(
      ws,
      [&](LCodeWorkingSet& w) { return LoadStatementList(w, statements, L"C", L"f.c", &slots); },
      [&](LCodeWorkingSet&) { SetArcDdpNumbers(statements, slots); });
}

// "FROM->TO=DDP " for every arc that carries a DDP number, in list order.
std::string DdpArcs(const LCodeWorkingSet& ws) {
  std::string arcs;
  for (const LCodeInstr* x : InstrList(ws)) {
    for (const auto& e : x->successors) {
      // Zero stands for an arc without a number, which is why arcs that loading adds by itself do
      // not appear.
      if (e.ddpNumber) {
        arcs += Utf8(x->codeName) + "->" + Utf8(e.target->codeName) + "=" +
                std::to_string(e.ddpNumber) + " ";
      }
    }
  }
  return arcs;
}

TEST(LCodeStatements, DdpNumbersAndTextsOfAnIfElse) {
  Statements statements = {S(303, 1, L":DEBU"), S(304, 2, L":SI", L"\"if (x > 0)\""),
                           Seq(3, 1),           S(305, 4, L":SINO", L"\"else\""),
                           Seq(5, 1),           S(306, 6, L":FISI"),
                           S(306, 7, L":FIN")};
  // Each pair holds the index of the destination statement and the DDP number: {3, 3} on the SI is
  // its arc to statement 3, the SINO.
  statements[0].branches = {{1, 1}};
  statements[1].branches = {{2, 2}, {3, 3}};
  LCodeWorkingSet ws;
  std::vector<LCodeInstr*> slots;
  ASSERT_EQ(LoadWithDdp(ws, statements, slots), kLoadOk);
  // Texts go to the instruction in the statement's slot. The else has no condition, yet it still
  // gets one entry, an empty string.
  AttachConditionTexts(ws, statements, slots);
  EXPECT_EQ(DdpArcs(ws), "DEBU->SI=1 SI->RIEN=2 SI->SINO=3 ");
  EXPECT_TRUE(ws.textsAttached);
  EXPECT_EQ(slots[1]->texts, std::vector<std::wstring>{L"x > 0"});
  EXPECT_EQ(slots[3]->texts, std::vector<std::wstring>{L""});
}

// After the first branch of an #if with an #elif, its later branches are the #elif's own.
TEST(LCodeStatements, DdpNumbersPassFromHashIfToItsElif) {
  Statements statements = {S(303, 1, L":DEBU"), S(321, 2, L":#SI", L"\"#if A\""),
                           Seq(3, 1),           S(322, 4, L":#ELSI", L"\"#elif B\""),
                           Seq(5, 1),           S(323, 6, L":#SINO"),
                           Seq(7, 1),           S(324, 8, L":#FISI"),
                           S(306, 9, L":FIN")};
  // All three branches are given on the #if, statement 1. The one to statement 2 stays there as
  // 11; those to statements 4 and 5 land on the arcs of the #ELSI as 12 and 13.
  statements[1].branches = {{2, 11}, {4, 12}, {5, 13}};
  LCodeWorkingSet ws;
  std::vector<LCodeInstr*> slots;
  ASSERT_EQ(LoadWithDdp(ws, statements, slots), kLoadOk);
  EXPECT_EQ(DdpArcs(ws), "#SI->RIEN=11 #ELSI->RIEN=12 #ELSI->#SINO=13 ");
}

// Builds do { again: x++; goto again; } while (x < 9) from model objects and reads it back.
// Statement references become indexes into the returned vector, in the order in which the
// statements were linked.
TEST(LCodeStatements, ReadsAResultsModelFunction) {
  CMvProject project;
  auto* mv = new CMvFunction(u"function", 1, -1, -1, u"f", 0, u"", u"", 0, u"f()");
  mv->LinkProject(&project);
  auto* repeat = new CMvStmtCtrl(u":REPE", 1, -1, -1, 311, 1, u"\"do\"");
  auto* body = new CMvStmtSequence(u":RIEN", 2, -1, -1, 315, 2, u"\"x++;\"", 3);
  body->AddLabel(u"again");
  auto* jump = new CMvStmtJump(u":SAUT", 3, -1, -1, 314, 3, u"\"goto again\"", u"again", 0);
  auto* end = new CMvStmtCtrl(u":UNTI", 4, -1, -1, 310, 4, u"\"while (x < 9)\"");
  for (CMvStatement* st : std::vector<CMvStatement*>{repeat, body, jump, end})
    mv->LinkStatement(st);
  // The back arc from the loop's end to its body is what statements[3].branches must show as {1,
  // 1}: destination index 1, branch number 1.
  auto* back = new CMvBranch(1);
  back->LinkSrc(end);
  back->LinkDestination(body);
  auto* out = new CMvBranch(2);
  out->LinkSrc(repeat);
  out->LinkDestination(body);

  const Statements statements = StatementsOfFunction(*mv);
  ASSERT_EQ(statements.size(), 4u);
  EXPECT_TRUE(statements[3].doWhileEnd);
  // Both the do and the loop's end branch to the body; the index recorded is 3, that of the end.
  EXPECT_EQ(statements[1].controlling, 3);
  EXPECT_EQ(statements[1].finalNumber, 3);
  EXPECT_EQ(statements[2].jumpLabel, L"again");
  EXPECT_EQ(statements[3].branches, (std::vector<std::pair<int, int>>{{1, 1}}));
  // The sequence's label and its count of 3 survive the whole way to the instruction, as does the
  // target of the goto.
  EXPECT_EQ(Load(statements), "RIEN 1; REPE; RIEN Lagain 3; SAUT again; UNTI; FFFF; ");
}

// Calls are grouped by callee: the body calls g twice and h once, which makes two annotations, not
// three.
TEST(LCodeStatements, CallAnnotationsByCallee) {
  CMvProject project;
  auto* f = new CMvFunction(u"function", 1, -1, -1, u"f", 0, u"", u"", 0, u"f()");
  auto* g = new CMvFunction(u"function", 1, -1, -1, u"g", 0, u"", u"", 0, u"g()");
  auto* h = new CMvFunction(u"function", 1, -1, -1, u"h", 0, u"", u"", 0, u"h()");
  for (CMvFunction* x : {f, g, h}) x->LinkProject(&project);
  auto* file = new CMvSourceFile(SPathName(u"/prj/f.c"), 0, u"", 0);
  project.LinkSourceFile(file);
  // The source file link is what makes f a function with a body here; the last check removes it
  // again.
  f->LinkSourceFile(file);
  auto* body = new CMvStmtSequence(u":RIEN", 1, -1, -1, 315, 1, u"\"g(); g(); h();\"", 3);
  f->LinkStatement(body);
  auto* toG = new CMvCall;
  f->LinkTo(toG);
  toG->LinkTo(g);
  auto* toH = new CMvCall;
  f->LinkTo(toH);
  toH->LinkTo(h);
  // toG is listed twice on purpose, giving one call relation with two instances in the same
  // statement. Each instance is linked to both its call and its statement, which ties the callee
  // to an instruction.
  for (CMvCall* call : {toG, toG, toH}) {
    auto* instance = new CMvCallInstance(0, 1);
    instance->LinkCall(call);
    instance->LinkStatement(body);
  }
  LCodeWorkingSet ws;
  std::vector<LCodeInstr*> slots;
  const Statements statements = StatementsOfFunction(*f);
  ASSERT_EQ(LoadInstructions(ws,
                             [&](LCodeWorkingSet& w) {
                               return LoadStatementList(w, statements, L"C", L"f.c", &slots);
                             }),
            kLoadOk);
  // The result is the number of annotations, one for each callee of a statement. The function
  // passed must be the one the slots were loaded from, since the slots are indexed by its
  // statements.
  EXPECT_EQ(AddCallAnnotations(*f, slots), 2);
  ASSERT_NE(slots[0], nullptr);
  ASSERT_EQ(slots[0]->calls.size(), 2u);
  EXPECT_EQ(slots[0]->calls[0].callee, L"g");
  EXPECT_EQ(slots[0]->calls[0].count, 2);
  EXPECT_EQ(slots[0]->calls[1].callee, L"h");
  EXPECT_EQ(slots[0]->calls[1].count, 1);
  f->UnlinkSourceFile(file);  // an external function has no calls to count
  EXPECT_EQ(AddCallAnnotations(*f, slots), 0);
}

}  // namespace
