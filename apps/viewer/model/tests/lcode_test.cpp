/*
 * Feeds small tables of statements through LoadInstructions and compares the instruction list it
 * builds, written out as text. Rows turns a table into the loader callback, the loader appends to
 * an LCodeWorkingSet, and LoadInstructions then numbers the instructions, links their successors
 * and answers a result code. The working set holds the list head, the record pool and the count of
 * extra entries, and it can be loaded again without being cleared by the caller.
 */
#include "mvviewer/lcode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lcode_rows.h"
#include "mvviewer/structure_codes.h"
#include "strings_env.h"

namespace {

using Row = LCodeRow;

// A loader that appends one instruction per row after the first RIEN.
LCodeStatementLoader Rows(std::vector<Row> rows) {
  // The rows are captured by copy, so the loader does not depend on the caller's vector. An empty
  // table answers with its own code before anything is appended.
  return [rows](LCodeWorkingSet& ws) {
    if (rows.empty()) return kLoadNoStatements;
    AppendRows(ws, rows);
    return kLoadOk;
  };
}

// In the text, "SAUT#2 ->5j" is a code name, its number and its arcs in stored order; a trailing j
// marks a jump and v a virtual arc.
std::string Dump(const LCodeWorkingSet& ws) { return DumpInstrList(ws); }

// The count 5 stays inside one instruction. FFFF is numbered one past the last instruction's own
// number, here 3, whatever count that instruction carries.
TEST(LCode, OnePlainGroupGivesThreeInstructions) {
  LCodeWorkingSet ws;
  ASSERT_EQ(LoadInstructions(ws, Rows({{L"RIEN", L"5"}})), kLoadOk);
  EXPECT_EQ(Dump(ws), "RIEN#1 ->2; RIEN#2 ->3; FFFF#3; ");
}

// The list runs in flow order, not number order. Generated instructions get numbers after FFFF but
// stand where they are needed: FIN#5 follows SAUT#2 although FFFF is #4.
TEST(LCode, SuccessorsByCode) {
  const struct {
    std::vector<Row> rows;
    const char* expected;
  } cases[] = {
      // Unknown label: a generated FIN takes the jump, its next only a virtual arc.
      {{{L"SAUT", L"nowhere"}, {L"RIEN", L"1"}},
       "RIEN#1 ->2; SAUT#2 ->5j; FIN#5 ->3v; RIEN#3 ->4; FFFF#4; "},
      {{{L"SAUT", L"L"}, {L"RIEN", L"1"}, {L"RIEN", L"1", L"L"}},
       "RIEN#1 ->2; SAUT#2 ->3v ->4j; RIEN#3 ->4; RIEN#4 ->5; FFFF#5; "},
      // if/else: false branch to the else, both branches to the end.
      {{{L"SI"}, {L"RIEN", L"1"}, {L"SINO"}, {L"RIEN", L"1"}, {L"FISI"}},
       "RIEN#1 ->2; SI#2 ->3 ->4; RIEN#3 ->6; SINO#4 ->5; RIEN#5 ->6; FISI#6 ->7; FFFF#7; "},
      // A handler block after an if gets a plain instruction before it.
      {{{L"SI"}, {L"EXCP"}, {L"RIEN", L"1"}, {L"FIEX"}, {L"FISI"}},
       "RIEN#1 ->2; SI#2 ->8 ->6; RIEN#8 ->6 ->3v; EXCP#3 ->4; RIEN#4 ->5; FIEX#5 ->6v; FISI#6 "
       "->7; "
       "FFFF#7; "},
      {{{L"TQUE"}, {L"RIEN", L"1"}, {L"FITQ"}},
       "RIEN#1 ->2; TQUE#2 ->5 ->3; RIEN#3 ->4; FITQ#4 ->5v ->2; FFFF#5; "},
      {{{L"REPE"}, {L"RIEN", L"1"}, {L"EXRE"}, {L"UNTI"}},
       "RIEN#1 ->2; REPE#2 ->3; RIEN#3 ->4; EXRE#4 ->5v ->6j; UNTI#5 ->6 ->2; FFFF#6; "},
      {{{L"SWCH"}, {L"RIEN", L"1", L"*SD*"}, {L"RIEN", L"1", L"*SD*"}, {L"FISW"}},
       "RIEN#1 ->2; SWCH#2 ->4 ->3; RIEN#3 ->4; RIEN#4 ->5; FISW#5 ->6; FFFF#6; "},
      // Later entry: an entry arc from the first instruction, appended last.
      {{{L"RIEN", L"1"}, {L"ENTR"}, {L"RIEN", L"1"}},
       "RIEN#1 ->2 ->3v; RIEN#2 ->4; ENTR#3 ->4; RIEN#4 ->5; FFFF#5; "},
  };
  for (const auto& c : cases) {
    LCodeWorkingSet ws;
    ASSERT_EQ(LoadInstructions(ws, Rows(c.rows)), kLoadOk) << c.expected;
    EXPECT_EQ(Dump(ws), c.expected);
  }
}

TEST(LCode, LaterEntryCountsAsExtra) {
  LCodeWorkingSet ws;
  ASSERT_EQ(LoadInstructions(ws, Rows({{L"RIEN", L"1"}, {L"ENTR"}, {L"RIEN", L"1"}})), kLoadOk);
  EXPECT_EQ(ws.extraEntries, 1);
  // The entry arc comes after the normal arc ("->2 ->3v"), so back() picks it.
  EXPECT_TRUE(ws.head->successors.back().isVirtual);
}

// The offset counts from the SAUT's own number. The RIEN with count 3 takes numbers 2 to 4, so the
// SAUT is #5: "-4" resolves to 1, while "-9" and "+50" fall outside the list and leave a bare "?".
TEST(LCode, RelativeOperands) {
  const struct {
    const wchar_t* operand;
    std::vector<std::wstring> after;  // the SAUT's operand after loading
    const char* expected;
  } cases[] = {
      {L"+0", {}, "RIEN#1 ->2; RIEN#2 ->5; SAUT#5 ->6v; RIEN#6 ->7; FFFF#7; "},
      {L"+50", {L"?"}, nullptr},
      {L"+99999999999", {L"?"}, nullptr},
      {L"-9", {L"?"}, nullptr},
      {L"-4", {L"?1"}, "RIEN#1 ->2; RIEN#2 ->5; SAUT#5 ->6v ->1j; RIEN#6 ->7; FFFF#7; "},
      // Inside a plain group: a RIEN carrying the target number is inserted.
      {L"-2",
       {L"?3"},
       "RIEN#1 ->2; RIEN#2 ->3; RIEN#3 ->5; SAUT#5 ->6v ->3j; RIEN#6 ->7; FFFF#7; "},
      {L"+1", {L"?6"}, "RIEN#1 ->2; RIEN#2 ->5; SAUT#5 ->6j; RIEN#6 ->7; FFFF#7; "},
  };
  for (const auto& c : cases) {
    LCodeWorkingSet ws;
    ASSERT_EQ(LoadInstructions(ws, Rows({{L"RIEN", L"3"}, {L"SAUT", c.operand}, {L"RIEN", L"1"}})),
              kLoadOk)
        << Utf8(c.operand);
    LCodeInstr* saut = nullptr;
    // The SAUT is searched by code because its place varies: the "-2" case inserts RIEN#3 before
    // it.
    for (LCodeInstr* x : InstrList(ws)) {
      if (x->codeName == L"SAUT") saut = x;
    }
    ASSERT_NE(saut, nullptr);
    EXPECT_EQ(saut->operand, c.after) << Utf8(c.operand);
    if (c.expected) {
      EXPECT_EQ(Dump(ws), c.expected) << Utf8(c.operand);
    }
  }
}

// The two counts add up, 2 + 3 = "5", in the record of the first. APPE also ends up as a plain
// RIEN but stays separate.
TEST(LCode, PlainRunsMerge) {
  LCodeWorkingSet ws;
  ASSERT_EQ(LoadInstructions(ws, Rows({{L"APPE"}, {L"RIEN", L"2"}, {L"RIEN", L"3"}})), kLoadOk);
  EXPECT_EQ(Dump(ws), "RIEN#1 ->2; RIEN#2 ->3; RIEN#3 ->6; FFFF#6; ");
  EXPECT_EQ(InstrList(ws)[2]->operand, std::vector<std::wstring>{L"5"});

  // A label on the second RIEN prevents the merge. The first keeps numbers 3 and 4, so the
  // labelled one is #5.
  ASSERT_EQ(LoadInstructions(ws, Rows({{L"APPE"}, {L"RIEN", L"2"}, {L"RIEN", L"3", L"L"}})),
            kLoadOk);
  EXPECT_EQ(Dump(ws), "RIEN#1 ->2; RIEN#2 ->3; RIEN#3 ->5; RIEN#5 ->6; FFFF#6; ");
}

// A block end without its start, a block left open and a loop exit with too few loops around it
// all fail at the successor step. An unknown label is fatal for SORT, whereas SAUT gets a
// generated FIN.
TEST(LCode, ResultCodes) {
  const struct {
    std::vector<Row> rows;
    int result;
  } cases[] = {
      {{}, kLoadNoStatements},
      {{{L"RIEN"}}, kLoadNoCount},
      {{{L"FISI"}}, kLoadSuccessorsFailed},
      {{{L"EXRE"}}, kLoadSuccessorsFailed},
      {{{L"SI"}, {L"RIEN", L"1"}}, kLoadSuccessorsFailed},
      {{{L"RIEN", L"1", L"*CD*"}}, kLoadSuccessorsFailed},
      {{{L"SORT", L"nowhere"}}, kLoadSuccessorsFailed},
      {{{L"REPE"}, {L"LEAV", L"2"}, {L"UNTI"}}, kLoadSuccessorsFailed},
  };
  for (const auto& c : cases) {
    LCodeWorkingSet ws;
    EXPECT_EQ(LoadInstructions(ws, Rows(c.rows)), c.result);
  }
  // A loader's own failure code comes back unchanged.
  LCodeWorkingSet ws;
  EXPECT_EQ(LoadInstructions(ws, [](LCodeWorkingSet&) { return kLoadExternal; }), kLoadExternal);
}

TEST(LCode, ReloadGivesEqualListFromRecycledRecords) {
  const std::vector<Row> rows = {{L"SI"},         {L"SAUT", L"-1"}, {L"SINO"},
                                 {L"RIEN", L"2"}, {L"FISI"},        {L"SAUT", L"gone"}};
  LCodeWorkingSet ws;
  ASSERT_EQ(LoadInstructions(ws, Rows(rows)), kLoadOk);
  const std::string first = Dump(ws);
  // Labels are compared on their own because the dumped text does not show them.
  std::vector<std::vector<std::wstring>> labels;
  for (const LCodeInstr* x : InstrList(ws)) labels.push_back(x->labels);
  // An unchanged pool size after the second load shows that the records were reused, generated
  // ones included.
  const std::size_t records = ws.pool.size();
  ASSERT_EQ(LoadInstructions(ws, Rows(rows)), kLoadOk);
  EXPECT_EQ(Dump(ws), first);
  std::vector<std::vector<std::wstring>> again;
  for (const LCodeInstr* x : InstrList(ws)) again.push_back(x->labels);
  EXPECT_EQ(again, labels);
  EXPECT_EQ(ws.pool.size(), records);
  // A graph keeps its working set by swapping it out; the list survives the move.
  LCodeWorkingSet saved;
  std::swap(saved, ws);
  EXPECT_EQ(ws.head, nullptr);
  EXPECT_EQ(Dump(saved), first);
}

}  // namespace
