#include "mvviewer/lcode_structure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lcode_rows.h"
#include "mvviewer/structure_codes.h"
#include "strings_env.h"

namespace {

using Row = LCodeRow;

LCodeStatementLoader Rows(std::vector<Row> rows) {
  return [rows](LCodeWorkingSet& ws) {
    AppendRows(ws, rows);
    return kLoadOk;
  };
}

std::string Dump(const LCodeWorkingSet& ws) { return DumpInstrList(ws); }

std::string Counts(const LCodeCounts& c) {
  return "loops " + std::to_string(c.loop) + " whiles " + std::to_string(c.whileLoops) +
         " repeats " + std::to_string(c.repeat) + " inverted " + std::to_string(c.invertedIf) +
         " if-else " + std::to_string(c.ifElse);
}

TEST(LCodeStructure, JumpsBecomeStructures) {
  const struct {
    std::vector<Row> rows;
    int result;
    const char* after;  // nullptr: the list is left as loaded
    const char* counts;
  } cases[] = {
      {{{L"SI"}, {L"RIEN", L"1"}, {L"FISI"}},
       kStructureNothing,
       nullptr,
       "loops 0 whiles 0 repeats 0 inverted 0 if-else 0"},
      // L: A; goto L;
      {{{L"RIEN", L"1", L"L"}, {L"SAUT", L"L"}},
       kStructureNothing,
       "RIEN#1 ->2; LOOP#2 ->3; RIEN#3 ->4; FILO#4 ->5v ->2; FFFF#5; ",
       "loops 1 whiles 0 repeats 0 inverted 0 if-else 0"},
      // A jump back into the middle of an if is no structure.
      {{{L"SI"}, {L"RIEN", L"1", L"L"}, {L"FISI"}, {L"SAUT", L"L"}},
       kStructureRewriteFailed,
       nullptr,
       "loops 0 whiles 0 repeats 0 inverted 0 if-else 0"},
      // if (c) goto L; B; L:
      {{{L"SI"}, {L"SAUT", L"L"}, {L"FISI"}, {L"RIEN", L"1"}, {L"RIEN", L"1", L"L"}},
       kStructureNothing,
       "RIEN#1 ->2; SI!#2 ->4 ->3; RIEN#3 ->4; FISI#4 ->5; RIEN#5 ->6; FFFF#6; ",
       "loops 0 whiles 0 repeats 0 inverted 1 if-else 0"},
      // if (c) { A; goto L; } B; L:
      {{{L"SI"},
        {L"RIEN", L"1"},
        {L"SAUT", L"L"},
        {L"FISI"},
        {L"RIEN", L"1"},
        {L"RIEN", L"1", L"L"}},
       kStructureNothing,
       "RIEN#1 ->2; SI#2 ->3 ->4; RIEN#3 ->6; SINO#4 ->5; RIEN#5 ->6; FISI#6 ->7; RIEN#7 ->8; "
       "FFFF#8; ",
       "loops 0 whiles 0 repeats 0 inverted 0 if-else 1"},
      // if (c) { A; goto L; } B; goto M; L: C; M:
      {{{L"SI"},
        {L"RIEN", L"1"},
        {L"SAUT", L"L"},
        {L"FISI"},
        {L"RIEN", L"1"},
        {L"SAUT", L"M"},
        {L"RIEN", L"1", L"L"},
        {L"RIEN", L"1", L"M"}},
       kStructureNothing,
       "RIEN#1 ->2; SI#2 ->3 ->5; RIEN#3 ->4; RIEN#4 ->7; SINO#5 ->6; RIEN#6 ->7; FISI#7 ->8; "
       "RIEN#8 ->9; FFFF#9; ",
       "loops 0 whiles 0 repeats 0 inverted 0 if-else 1"},
      // The same without B: no else.
      {{{L"SI"},
        {L"RIEN", L"1"},
        {L"SAUT", L"L"},
        {L"FISI"},
        {L"SAUT", L"M"},
        {L"RIEN", L"1", L"L"},
        {L"RIEN", L"1", L"M"}},
       kStructureNothing,
       "RIEN#1 ->2; SI#2 ->3 ->5; RIEN#3 ->4; RIEN#4 ->5; FISI#5 ->6; RIEN#6 ->7; FFFF#7; ",
       "loops 0 whiles 0 repeats 0 inverted 1 if-else 0"},
      // if (c) A else { B; goto L; } C; L:
      {{{L"SI"},
        {L"RIEN", L"1"},
        {L"SINO"},
        {L"RIEN", L"1"},
        {L"SAUT", L"L"},
        {L"FISI"},
        {L"RIEN", L"1"},
        {L"RIEN", L"1", L"L"}},
       kStructureNothing,
       "RIEN#1 ->2; SI#2 ->3 ->5; RIEN#3 ->4; RIEN#4 ->7; SINO#5 ->6; RIEN#6 ->7; FISI#7 ->8; "
       "RIEN#8 ->9; FFFF#9; ",
       "loops 0 whiles 0 repeats 0 inverted 0 if-else 1"},
      // L: if (c) goto E; A; goto L; E:
      {{{L"SI", nullptr, L"L"},
        {L"SAUT", L"E"},
        {L"FISI"},
        {L"RIEN", L"1"},
        {L"SAUT", L"L"},
        {L"RIEN", L"1", L"E"}},
       kStructureNothing,
       "RIEN#1 ->2; TQUE!#2 ->3 ->5; RIEN#3 ->4; FITQ#4 ->5v ->2; RIEN#5 ->6; FFFF#6; ",
       "loops 0 whiles 1 repeats 0 inverted 0 if-else 0"},
      // L: A; if (c) goto L;
      {{{L"RIEN", L"1", L"L"}, {L"SI"}, {L"SAUT", L"L"}, {L"FISI"}},
       kStructureNothing,
       "RIEN#1 ->2; REPE#2 ->3; RIEN#3 ->4; UNTI!#4 ->2 ->5; FFFF#5; ",
       "loops 0 whiles 0 repeats 1 inverted 0 if-else 0"},
      // A jump to a label that no instruction carries has no target to structure.
      // (The generated FIN is numbered in list order like every instruction.)
      {{{L"SAUT", L"nowhere"}, {L"RIEN", L"1"}},
       kStructureNoTarget,
       "RIEN#1 ->2; SAUT#2 ->3j; FIN#3 ->4v; RIEN#4 ->5; FFFF#5; ",
       "loops 0 whiles 0 repeats 0 inverted 0 if-else 0"},
      // Both: a jump without target, and a jump into an if.
      {{{L"SAUT", L"nowhere"}, {L"SI"}, {L"RIEN", L"1", L"L"}, {L"FISI"}, {L"SAUT", L"L"}},
       kStructureBoth,
       "RIEN#1 ->2; SAUT#2 ->3j; FIN#3 ->4v; SI#4 ->5 ->6; RIEN#5 ->6; FISI#6 ->7; SAUT#7 ->8v "
       "->5j; FFFF#8; ",
       "loops 0 whiles 0 repeats 0 inverted 0 if-else 0"},
  };
  for (const auto& c : cases) {
    LCodeWorkingSet ws;
    ASSERT_EQ(LoadInstructions(ws, Rows(c.rows)), kLoadOk);
    const std::string loaded = Dump(ws);
    EXPECT_EQ(StructureJumps(ws), c.result) << loaded;
    EXPECT_EQ(Dump(ws), c.after ? c.after : loaded) << loaded;
    EXPECT_EQ(Counts(ws.counts), c.counts) << loaded;
  }
}

TEST(LCodeStructure, CountsGrowOverSuccessiveStructurings) {
  LCodeWorkingSet ws;
  ASSERT_EQ(LoadInstructions(ws, Rows({{L"RIEN", L"1", L"L"}, {L"SAUT", L"L"}})), kLoadOk);
  ASSERT_EQ(StructureJumps(ws), kStructureNothing);
  const std::string once = Dump(ws);
  // Nothing is left to structure: the list and the counts stay.
  ASSERT_EQ(StructureJumps(ws), kStructureNothing);
  EXPECT_EQ(Dump(ws), once);
  EXPECT_EQ(ws.counts.loop, 1);
}

TEST(LCodeStructure, ReductionCollapsesStructures) {
  const struct {
    std::vector<Row> rows;
    int mode;
    const char* after;  // nullptr: the list is left as loaded
    int reduction;
  } cases[] = {
      // Nested ifs without jumps: one SYNO between the first instruction and the terminal.
      {{{L"SI"},
        {L"RIEN", L"1"},
        {L"SI"},
        {L"RIEN", L"2"},
        {L"SINO"},
        {L"RIEN", L"1"},
        {L"FISI"},
        {L"FISI"}},
       kReduceEssential,
       "RIEN#1 ->2; SYNO#2 ->3; FFFF#3; ",
       3},
      // A loop left by an exit keeps its structure in mode 0; the if inside it does not.
      {{{L"TQUE"}, {L"SI"}, {L"EXTQ"}, {L"FISI"}, {L"RIEN", L"1"}, {L"FITQ"}},
       kReduceEssential,
       nullptr,
       0},
      // The loop's exit does not matter in mode 1: the loop becomes its exit arc.
      {{{L"TQUE"}, {L"SI"}, {L"EXTQ"}, {L"FISI"}, {L"RIEN", L"1"}, {L"FITQ"}},
       kReduceDesign,
       "RIEN#1 ->2; SYNO#2 ->3; FFFF#3; ",
       3},
      // An endless loop becomes a SYNO without a real way out, not a SYNO looping on itself.
      {{{L"LOOP"}, {L"RIEN", L"1"}, {L"FILO"}},
       kReduceEssential,
       "RIEN#1 ->2; SYNO#2 ->3v; FFFF#3; ",
       1},
      {{{L"REPE"}, {L"RIEN", L"1"}, {L"UNTI"}},
       kReduceEssential,
       "RIEN#1 ->2; SYNO#2 ->3; FFFF#3; ",
       1},
      // A structure with a return in it is not reduced.
      {{{L"SI"}, {L"RETU"}, {L"FISI"}},
       kReduceEssential,
       "RIEN#1 ->2; SI#2 ->3 ->4; RETU#3 ->4v; FISI#4 ->5; FFFF#5; ",
       0},
  };
  for (const auto& c : cases) {
    LCodeWorkingSet ws;
    ASSERT_EQ(LoadInstructions(ws, Rows(c.rows)), kLoadOk);
    const std::string loaded = Dump(ws);
    ASSERT_TRUE(ReduceAll(ws, c.mode)) << loaded;
    EXPECT_EQ(Dump(ws), c.after ? c.after : loaded) << loaded;
    EXPECT_EQ(ws.counts.reduction, c.reduction) << loaded;
  }
}

TEST(LCodeStructure, StructuresWithCallsStayInDesignMode) {
  for (int mode : {kReduceEssential, kReduceDesign}) {
    LCodeWorkingSet ws;
    ASSERT_EQ(LoadInstructions(ws, Rows({{L"SI"}, {L"RIEN", L"1"}, {L"FISI"}, {L"RIEN", L"1"}})),
              kLoadOk);
    ws.head->next->next->calls.push_back({L"f", 1, 0});
    ASSERT_TRUE(ReduceAll(ws, mode));
    if (mode == kReduceDesign) {
      EXPECT_EQ(Dump(ws), "RIEN#1 ->2; SI#2 ->3 ->4; RIEN#3 ->4; FISI#4 ->5; RIEN#5 ->6; FFFF#6; ");
      EXPECT_EQ(ws.head->next->arcCount, kIrreducibleMark);
    } else {
      EXPECT_EQ(Dump(ws), "RIEN#1 ->2; SYNO#2 ->3; FFFF#3; ");
    }
  }
}

TEST(LCodeStructure, ReducedStructureWithCallsCarriesACall) {
  LCodeWorkingSet ws;
  ASSERT_EQ(LoadInstructions(ws, Rows({{L"SI"}, {L"SI"}, {L"RIEN", L"1"}, {L"FISI"}, {L"FISI"}})),
            kLoadOk);
  LCodeInstr* inner = ws.head->next->next;
  inner->calls.push_back({L"f", 1, 0});  // a call in the inner condition
  ASSERT_TRUE(ReduceAll(ws, kReduceDesign));
  // The inner if becomes a SYNO with a call, which keeps the outer if.
  EXPECT_EQ(Dump(ws), "RIEN#1 ->2; SI#2 ->3 ->4; SYNO#3 ->4; FISI#4 ->5; FFFF#5; ");
  EXPECT_EQ(ws.head->next->next->calls.size(), 1u);
}

TEST(LCodeStructure, StructuringThenReduction) {
  LCodeWorkingSet ws;
  ASSERT_EQ(LoadInstructions(ws, Rows({{L"SI", nullptr, L"L"},
                                       {L"SAUT", L"E"},
                                       {L"FISI"},
                                       {L"RIEN", L"1"},
                                       {L"SAUT", L"L"},
                                       {L"RIEN", L"1", L"E"}})),
            kLoadOk);
  ASSERT_EQ(StructureJumps(ws), kStructureNothing);
  ASSERT_TRUE(ReduceAll(ws, kReduceEssential));
  EXPECT_EQ(Dump(ws), "RIEN#1 ->2; SYNO#2 ->3; FFFF#3; ");
  EXPECT_EQ(ws.counts.whileLoops, 1);
  // The while and the SYNO it leaves with the plain group after it.
  EXPECT_EQ(ws.counts.reduction, 2);
}

}  // namespace
