// The control-graph engine's instruction list: structure-code instructions of one function,
// numbered, with labels and relative jumps resolved, closed by a terminal instruction, and the
// successor arcs of every instruction.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct LCodeInstr;

struct LCodeSucc {
  int targetNumber = 0;
  int ddpNumber = 0;
  int flags = 0;  // bit 0: executed by the tests; bit 1: scratch mark of the path count
  LCodeInstr* target = nullptr;
  bool jump = false;
  bool isVirtual = false;
  int tableIndex = 0;
};

struct LCodeCall {
  std::wstring callee;
  int count = 0;
  int value = 0;
};

struct LCodeInstr {
  int serial = 0;
  int structureNumber = 0;
  int number = 0;
  int sourceLine = 0;
  std::wstring sourcePath;
  std::vector<std::wstring> labels;  // head first
  std::wstring codeName;
  int code = 0;
  bool covered = false;
  int inDegree = 0;
  int outDegree = 0;
  std::vector<LCodeCall> calls;
  bool rewritten = false;
  std::vector<std::wstring> operand;  // head first
  std::vector<LCodeSucc> successors;  // head first
  std::vector<LCodeSucc> tableSuccessors;
  std::vector<std::wstring> texts;
  int tableOutCount = 0;
  int tableInCount = 0;
  int arcCount = 0;
  int nestingLevel = 0;
  bool dummy = false;
  int work[3] = {0, 0, 0};
  std::vector<LCodeSucc> savedSuccessors;
  int level = 0;
  int column = 0;
  LCodeInstr* previous = nullptr;
  LCodeInstr* next = nullptr;

  bool HasLabel(const std::wstring& label) const;
};

// Room of the numbered table: instructions, terminal and layout dummies together.
inline constexpr int kTableSize = 4000;

// One instruction block of the coverage, in table order.
struct LCodeIB {
  int number = 0;      // from 1
  int tableIndex = 0;  // the block's table entry
  int ddpNumber = 0;
  LCodeInstr* instr = nullptr;
  int covered = 0;
};

// What structuring and reduction did to the loaded list; cleared by a new load.
struct LCodeCounts {
  int reduction = 0;
  int whileLoops = 0;
  int invertedIf = 0;
  int ifElse = 0;
  int repeat = 0;
  int loop = 0;
};

// Everything the engine works on for one graph. A graph keeps its own and swaps it in around
// each operation, so it is a plain movable record.
struct LCodeWorkingSet {
  LCodeInstr* head = nullptr;
  LCodeInstr* last = nullptr;
  int serial = 0;
  int lastNumber = 0;
  int nextFreeNumber = 0;
  int extraEntries = 0;
  bool textsAttached = false;
  std::vector<std::pair<std::wstring, std::wstring>> aliases;  // (label, target label)
  std::vector<std::pair<LCodeInstr*, LCodeInstr*>> caseStack;  // top at back
  std::vector<std::pair<LCodeInstr*, LCodeInstr*>> ifStack;
  std::vector<std::pair<LCodeInstr*, LCodeInstr*>> elseIfStack;
  // Instruction records: every record ever made is owned here; released ones wait on the
  // free list, so reloading a function does no allocation.
  std::vector<std::unique_ptr<LCodeInstr>> pool;
  std::vector<LCodeInstr*> freeList;

  // The numbered table, built from the list: entry 0 unused, 1..count the instructions,
  // count + 1 the terminal, then the layout's dummies up to lastEntry. Dummy records come from
  // the pool and are not in the list. Empty until built.
  std::vector<LCodeInstr*> table;
  int count = 0;
  int lastEntry = 0;
  // Arcs the layout took out of the layered drawing: (source table index, arc), newest first.
  std::vector<std::pair<int, LCodeSucc>> loopArcs;
  std::vector<LCodeIB> ibList;
  std::wstring language;  // coverage marking treats "FORTRAN" apart
  int engineCounter = 0;
  int callRelations = 0;  // counted by the last load's call annotations
  LCodeCounts counts;
};

// Result codes of LoadInstructions.
inline constexpr int kLoadOk = 0;
inline constexpr int kLoadNoStatements = 1;
inline constexpr int kLoadNoCount = 6;
inline constexpr int kLoadSuccessorsFailed = 7;
inline constexpr int kLoadExternal = -1;

// Fills the list after InitInstrList: appends one instruction per control statement, returns
// 0, or 1 (no statements) or -1 (external function).
using LCodeStatementLoader = std::function<int(LCodeWorkingSet&)>;
// Writes DDP numbers into the successor entries once successors are known.
using LCodeDdpNumbering = std::function<void(LCodeWorkingSet&)>;

// Empties the list and makes the first instruction (head and last record).
void InitInstrList(LCodeWorkingSet& ws);
// An empty record from the pool, linked nowhere (the layout's dummies).
LCodeInstr* AcquireInstr(LCodeWorkingSet& ws);
// Links a new empty record after the last one and makes it the last.
LCodeInstr* AppendInstr(LCodeWorkingSet& ws);
// Unlinks an instruction and gives it back to the pool.
void ReleaseInstr(LCodeWorkingSet& ws, LCodeInstr* instr);
void PushOperand(LCodeInstr& instr, std::wstring text);
void PushLabel(LCodeInstr& instr, std::wstring text);
// Sets code and code name together.
void SetCode(LCodeInstr& instr, int code);

// Numbers the list from 1 (a plain instruction counts its statements); false when a plain
// instruction has no count (the others are numbered all the same).
bool NumberInstructions(LCodeWorkingSet& ws);

int LoadInstructions(LCodeWorkingSet& ws, const LCodeStatementLoader& loader,
                     const LCodeDdpNumbering& ddp = {});

// Numbers the list again from the head (plain groups advance by their statement count) and
// refreshes every successor's target number; false when a plain instruction has no count.
bool RenumberInstructions(LCodeWorkingSet& ws);

// The instruction list in order, head first.
std::vector<LCodeInstr*> InstrList(const LCodeWorkingSet& ws);
