/*
 * Turns the statements of a function into the nodes and arcs of a control graph. A source loads
 * the statements into a linked list of instructions; BuildTable numbers that list into an array
 * with arcs as indices, and MergeChains shortens it. Build then has the table laid out and makes
 * the drawn nodes and arcs from it. Graphs can share one engine, so each keeps its own working set
 * aside and swaps it into the engine while it works.
 */
#include "mvviewer/control_graph_lcode.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvviewer/lcode_codes.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/structure_codes.h"
#include "mvviewer/text.h"

using namespace lcodes;
using mvviewer::FromModel;
using mvviewer::ToModel;

namespace {

bool IsIf(int code) { return code == SI || code == HSI; }
bool IsElse(int code) { return code == SINO || code == HSINO; }

// Openers that get a structure number.
bool IsNumberedOpener(int code) {
  switch (code) {
    case SI:
    case ELSI:
    case REPE:
    case POUR:
    case TQUE:
    case CAS:
    case LOOP:
    case SWCH:
    case EXCP:
    case EXAD:
    case SELE:
    case HSI:
    case HELSI: return true;
    default: return false;
  }
}

// The codes a depth scan for the closer of `code` counts: an else-if looks for the end of the if
// around it.
std::pair<int, int> ScanCodes(int code) {
  if (code == ELSI) return {SI, FISI};
  if (code == HELSI) return {HSI, HFISI};
  return {code, ClosingCodeOf(code)};
}

// Starts at depth 1 for the opener itself: in SI, SI, FISI, FISI the depth runs 1, 2, 1, 0 and the
// last FISI is returned. Null when the code has no closer or the list ends first.
LCodeInstr* ListCloser(LCodeInstr* opener) {
  const auto [open, close] = ScanCodes(opener->code);
  if (close == 0) return nullptr;
  int depth = 1;
  for (LCodeInstr* x = opener->next; x; x = x->next) {
    if (x->code == open)
      ++depth;
    else if (x->code == close && --depth == 0)
      return x;
  }
  return nullptr;
}

bool IsCaseNest(int code) { return code == CAS || code == SELE || code == SWCH; }
bool IsCaseNestEnd(int code) { return code == FICA || code == FISE || code == FISW; }

// Alternatives of a case structure carry its number times 1000; openers add the counter, their
// closers take it.
void AssignStructureNumbers(LCodeWorkingSet& ws) {
  int counter = 1;
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    if (!IsNumberedOpener(x->code)) continue;
    LCodeInstr* closer = ListCloser(x);
    // An opener without a closer gets no number and uses none up.
    if (!closer) continue;
    if (IsCaseNest(x->code)) {
      const std::wstring& mark = x->code == SWCH ? std::wstring(L"*SD*") : std::wstring(L"*CD*");
      std::vector<LCodeInstr*> nest{x};
      for (LCodeInstr* y = x->next; y && y != closer; y = y->next) {
        // nest.back() is x as long as no inner case structure is open, so alternatives of an inner
        // one are left for its own turn.
        if (nest.back() == x && y->HasLabel(mark)) y->structureNumber = counter * 1000;
        if (IsCaseNest(y->code))
          nest.push_back(y);
        else if (IsCaseNestEnd(y->code) && nest.size() > 1)
          nest.pop_back();
      }
    }
    // Added, because an opener that is also an alternative already holds the thousands of the case
    // around it: 2000 and counter 3 give 2003.
    x->structureNumber += counter;
    closer->structureNumber = counter;
    ++counter;
  }
}

// A plain instruction's statement count as the merge adds them ("0" counts 0).
long long CountOf(const LCodeInstr& x) {
  if (x.operand.empty()) return 0;
  wchar_t* end = nullptr;
  const long long value = std::wcstoll(x.operand.front().c_str(), &end, 10);
  return value > 0 ? value : 0;
}

bool IsSingleRien(const LCodeInstr& x, int next) {
  return x.code == RIEN && x.tableInCount == 1 && x.tableOutCount == 1 &&
         x.tableSuccessors.size() == 1 && x.tableSuccessors.front().tableIndex == next;
}

}  // namespace

[[noreturn]] void RaiseControlGraphError(int id) { throw CMrvException(id); }

// ---------------------------------------------------------------------------------------------
// Statement sources and the engine

LCodeFunctionSource::LCodeFunctionSource(const CMvFctComponent& function) : function_(function) {}

bool LCodeFunctionSource::IsExternal() const { return function_.IsExternal(); }

// slots_ runs parallel to statements_: slot i is the instruction made from statement i and may be
// null.
int LCodeFunctionSource::LoadStatements(LCodeWorkingSet& ws) {
  slots_.clear();
  merged_.clear();
  statements_.clear();
  if (function_.IsExternal()) return kLoadExternal;
  statements_ = StatementsOfFunction(function_);
  const std::wstring language = FromModel(function_.GetLanguageName());
  const CMvSourceFile* file = function_.GetSourceFile();
  const std::wstring path = file ? FromModel(file->GetPathName()) : std::wstring();
  return LoadStatementList(ws, statements_, language, path, &slots_);
}

// A statement whose instruction was merged into the one before it belongs to that one now; its
// own record went back to the pool and must not be written.
void LCodeFunctionSource::FollowMerges(const LCodeWorkingSet& ws) {
  std::unordered_set<const LCodeInstr*> live;
  for (const LCodeInstr* x = ws.head; x; x = x->next) live.insert(x);
  merged_.assign(slots_.size(), 0);
  LCodeInstr* before = nullptr;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    // Null slots are passed over. With the second of three instructions A, B, C merged away, the
    // slots become A, A, C and merged_ 0, 1, 0.
    if (!slots_[i]) continue;
    if (live.count(slots_[i])) {
      before = slots_[i];
    } else {
      slots_[i] = before;
      merged_[i] = 1;
    }
  }
}

void LCodeFunctionSource::SetArcDdpNumbers(LCodeWorkingSet& ws) {
  FollowMerges(ws);
  ::SetArcDdpNumbers(statements_, slots_);
}

int LCodeFunctionSource::AddCallAnnotations(LCodeWorkingSet&) {
  // Relies on SetArcDdpNumbers having run: the slots must already point at the instructions that
  // absorbed merged ones, so that their calls land there.
  return ::AddCallAnnotations(function_, slots_);
}

// A merged statement's text would hide the text of the instruction's first statement.
void LCodeFunctionSource::AttachConditionTexts(LCodeWorkingSet& ws) {
  std::vector<LCodeInstr*> own = slots_;
  for (std::size_t i = 0; i < own.size() && i < merged_.size(); ++i) {
    if (merged_[i]) own[i] = nullptr;
  }
  ::AttachConditionTexts(ws, statements_, own);
}

LCodeEngine::LCodeEngine() = default;
LCodeEngine::~LCodeEngine() = default;

void SetControlGraphProject(LCodeEngine& engine, CMvProject* project) {
  engine.project = project;
  engine.source.reset();
}

bool SelectControlGraphFunction(LCodeEngine& engine, std::wstring_view name,
                                std::wstring_view fileName) {
  // Dropped first, so a failed selection leaves no source and a later Load raises kCgErrLoad.
  engine.source.reset();
  if (!engine.project) return false;
  const std::u16string wanted = ToModel(name);
  CMvComponent* component = nullptr;
  if (!fileName.empty()) {
    if (CMvSourceFile* file = engine.project->FindSourceFile(ToModel(fileName).c_str()))
      component = file->FindComponent(wanted.c_str());
  }
  // The file narrows the search but does not bind it: if the file or the name in it is missing,
  // the whole project is searched.
  if (!component) component = engine.project->FindComponent(wanted.c_str());
  if (!component || !component->IsFctComponent()) return false;
  engine.source = std::make_unique<LCodeFunctionSource>(*static_cast<CMvFctComponent*>(component));
  return true;
}

void SetControlGraphSource(LCodeEngine& engine, std::unique_ptr<LCodeSource> source) {
  engine.source = std::move(source);
}

// ---------------------------------------------------------------------------------------------
// The numbered table

void FreeTable(LCodeWorkingSet& ws) {
  // Dummies and the blanks of unreachable entries belong to the table alone.
  for (std::size_t i = 1; i < ws.table.size(); ++i) {
    LCodeInstr* x = ws.table[i];
    // List members have a previous link, apart from the head, and stay alive for the list.
    if (x && x != ws.head && !x->previous) ReleaseInstr(ws, x);
  }
  ws.table.clear();
  ws.count = 0;
  ws.lastEntry = 0;
  ws.loopArcs.clear();
}

void ResetWorkingSet(LCodeWorkingSet& ws) {
  std::wstring language = std::move(ws.language);
  ws = LCodeWorkingSet{};
  ws.language = std::move(language);
}

// Returns 0 or an error code. Slot 0 stays null so that entries count from 1 and 0 can mean none.
// Six instructions give count 5 and lastEntry 6: the last instruction is the terminal and is left
// out of count.
int BuildTable(LCodeWorkingSet& ws) {
  FreeTable(ws);
  NumberInstructions(ws);
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    // AssignStructureNumbers adds to this field, so old numbers have to go before it runs.
    x->structureNumber = 0;
    for (LCodeSucc& s : x->successors) {
      if (s.target) s.targetNumber = s.target->number;
    }
  }
  ws.table.assign(1, nullptr);
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    if (x->code == BLOC || x->code == FIBL) {
      // Block marks become plain instructions, counting as one statement when they had no operand,
      // so MergeChains can absorb them.
      SetCode(*x, RIEN);
      if (x->operand.empty()) PushOperand(*x, L"1");
    }
  }
  AssignStructureNumbers(ws);
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    // Slot 0 is part of the size, so exactly kTableSize instructions fit.
    if (static_cast<int>(ws.table.size()) > kTableSize) return kCgErrMaxInstructions;
    ws.table.push_back(x);
  }
  // Numbers grow along the list, so an entry is found by its number with a binary search.
  auto entryOf = [&](int number) {
    auto it = std::lower_bound(ws.table.begin() + 1, ws.table.end(), number,
                               [](const LCodeInstr* x, int n) { return x->number < n; });
    return it != ws.table.end() && (*it)->number == number ? static_cast<int>(it - ws.table.begin())
                                                           : 0;
  };
  for (std::size_t i = 1; i < ws.table.size(); ++i) {
    LCodeInstr* x = ws.table[i];
    x->tableSuccessors.clear();
    for (LCodeSucc& s : x->successors) {
      const int index = s.target ? entryOf(s.targetNumber) : 0;
      if (index == 0 || ws.table[static_cast<std::size_t>(index)] != s.target)
        return kCgErrInstructionNotFound;
      // Written to the list's arc before the copy, since MergeChains later translates the indices
      // of both.
      s.tableIndex = index;
      x->tableSuccessors.push_back(s);
    }
    if (x->operand.empty()) PushOperand(*x, L"0");
  }
  ws.count = static_cast<int>(ws.table.size()) - 2;
  ws.lastEntry = ws.count + 1;
  return 0;
}

bool ValidateTable(const LCodeWorkingSet& ws) {
  if (ws.table.size() < 2) return false;
  const int terminal = ws.count + 1;
  // The counts are rebuilt here, and MergeChains reads them, so validation must come before
  // merging even for a table known to be good.
  for (int i = 1; i <= ws.lastEntry; ++i) {
    ws.table[static_cast<std::size_t>(i)]->tableInCount = 0;
    ws.table[static_cast<std::size_t>(i)]->tableOutCount = 0;
  }
  for (int i = 1; i <= ws.lastEntry; ++i) {
    LCodeInstr* x = ws.table[static_cast<std::size_t>(i)];
    for (const LCodeSucc& s : x->tableSuccessors) {
      const int j = std::abs(s.tableIndex);
      if (j < 1 || j > ws.lastEntry) return false;
      ++x->tableOutCount;
      ++ws.table[static_cast<std::size_t>(j)]->tableInCount;
    }
  }
  // Allowed shapes: the first entry has no way in, the terminal no way out, those between have
  // both, and entries past the terminal have no arcs at all.
  for (int i = 1; i <= ws.lastEntry; ++i) {
    const LCodeInstr& x = *ws.table[static_cast<std::size_t>(i)];
    bool ok = true;
    if (i == 1)
      ok = x.tableInCount == 0 && x.tableOutCount >= 1;
    else if (i < terminal)
      ok = x.tableInCount >= 1 && x.tableOutCount >= 1;
    else if (i == terminal)
      ok = x.tableOutCount == 0 && x.tableInCount >= 1;
    else
      ok = x.tableOutCount == 0 && x.tableInCount == 0;
    if (!ok) return false;
  }
  return true;
}

// The merged instruction also leaves the list, so that the next table build does not add its
// count a second time. Entries keep their indices during the pass and close up at its end.
void MergeChains(LCodeWorkingSet& ws) {
  std::vector<char> gone(ws.table.size(), 0);
  // Entry i takes in its followers while both are plain, have one arc in and one out, and lead to
  // the next entry. After each step its arc points past the absorbed entry, so the same test works
  // for the next one.
  for (int i = 1; i <= ws.count;) {
    int j = i + 1;  // the entry after i once the merged ones have left
    for (; j <= ws.count; ++j) {
      LCodeInstr* a = ws.table[static_cast<std::size_t>(i)];
      LCodeInstr* b = ws.table[static_cast<std::size_t>(j)];
      if (!IsSingleRien(*a, j) || !IsSingleRien(*b, j + 1)) break;
      LCodeSucc& arc = a->tableSuccessors.front();
      const LCodeSucc& next = b->tableSuccessors.front();
      // A jump anywhere in the chain is kept, while isVirtual follows the last arc, the one that
      // now leaves the merged instruction.
      arc.jump = arc.jump || next.jump;
      arc.isVirtual = next.isVirtual;
      arc.target = next.target;
      arc.targetNumber = next.targetNumber;
      arc.tableIndex = j + 1;
      // The first nonzero DDP number in the chain wins; flags of both arcs are combined, so
      // coverage of either is kept.
      if (arc.ddpNumber == 0) arc.ddpNumber = next.ddpNumber;
      arc.flags |= next.flags;
      const std::wstring sum = std::to_wstring(CountOf(*a) + CountOf(*b));
      if (a->operand.empty())
        PushOperand(*a, sum);
      else
        a->operand.front() = sum;
      a->successors.assign(1, arc);
      // The calls of the statements it stands for go with it.
      for (const LCodeCall& call : b->calls) {
        auto same = std::find_if(a->calls.begin(), a->calls.end(),
                                 [&](const LCodeCall& c) { return c.callee == call.callee; });
        if (same != a->calls.end())
          same->count += call.count;
        else
          a->calls.push_back(call);
      }
      // Comes last because next and the calls above still belong to b.
      ReleaseInstr(ws, b);
      gone[static_cast<std::size_t>(j)] = 1;
    }
    i = j;
  }
  // Old index to new one: if entry 3 of 5 was merged, 4 becomes 3 and 5 becomes 4. The sign of a
  // reversed arc is kept below.
  std::vector<int> moved(ws.table.size(), 0);
  std::size_t kept = 1;
  for (std::size_t k = 1; k < ws.table.size(); ++k) {
    if (gone[k]) continue;
    moved[k] = static_cast<int>(kept);
    ws.table[kept++] = ws.table[k];
  }
  const int removed = static_cast<int>(ws.table.size() - kept);
  ws.table.resize(kept);
  ws.count -= removed;
  ws.lastEntry -= removed;
  for (std::size_t k = 1; k < ws.table.size(); ++k) {
    for (auto* list : {&ws.table[k]->tableSuccessors, &ws.table[k]->successors}) {
      for (LCodeSucc& s : *list) {
        // No arc leads to a merged entry any more, as its one incoming arc came from the entry
        // that took it in.
        const int to = moved[static_cast<std::size_t>(std::abs(s.tableIndex))];
        s.tableIndex = s.tableIndex < 0 ? -to : to;
      }
    }
  }
}

// The table's counterpart of ListCloser; 0 means none, which no real entry uses.
int TableCloser(const LCodeWorkingSet& ws, int index) {
  if (index < 1 || index > ws.lastEntry) return 0;
  const auto [open, close] = ScanCodes(ws.table[static_cast<std::size_t>(index)]->code);
  if (close == 0) return 0;
  int depth = 1;
  for (int j = index + 1; j <= ws.lastEntry; ++j) {
    const int code = ws.table[static_cast<std::size_t>(j)]->code;
    if (code == open)
      ++depth;
    else if (code == close && --depth == 0)
      return j;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The graph

CControlGraphLCode::CControlGraphLCode(LCodeEngine& engine) : engine_(engine) {}

CControlGraphLCode::~CControlGraphLCode() {
  // The reset works on the set inside the engine, so this graph's own set has to be swapped in
  // first.
  SwapIn();
  ResetWorkingSet(Engine());
  SwapOut();
}

void CControlGraphLCode::SwapIn() {
  // Nested calls only raise the depth; the outermost one exchanges the sets.
  if (swapDepth_++ > 0) return;
  std::swap(engine_.ws, saved_);
  engine_.holder = this;
}

void CControlGraphLCode::SwapOut() {
  if (swapDepth_ == 0 || --swapDepth_ > 0) return;
  std::swap(engine_.ws, saved_);
  engine_.holder = nullptr;
  // After the swap back saved_ holds this graph's set again, so the counts must be read here and
  // not before.
  SyncCounts();
}

void CControlGraphLCode::SyncCounts() {
  reductionCount_ = saved_.counts.reduction;
  whileCount_ = saved_.counts.whileLoops;
  invertedIfCount_ = saved_.counts.invertedIf;
  ifElseCount_ = saved_.counts.ifElse;
  repeatCount_ = saved_.counts.repeat;
  loopCount_ = saved_.counts.loop;
}

void CControlGraphLCode::ResetEngine() {
  ClearMessages();
  instrToNode_.clear();
  nodeToInstr_.clear();
  Swapped in(*this);
  ResetWorkingSet(Engine());
}

void CControlGraphLCode::DeleteNodesAndArcs() {
  DeleteAllInList(nodes_);
  DeleteAllInList(arcs_);
  instrToNode_.clear();
  nodeToInstr_.clear();
  elseArcs_.clear();
}

void CControlGraphLCode::Clear() {
  DeleteNodesAndArcs();
  ResetEngine();
}

void CControlGraphLCode::Load() {
  Swapped in(*this);
  if (!engine_.source) RaiseControlGraphError(kCgErrLoad);
  LCodeSource& source = *engine_.source;
  if (source.IsExternal()) return;  // the graph keeps what it had
  instrToNode_.clear();
  nodeToInstr_.clear();
  LCodeWorkingSet& ws = Engine();
  // The table goes before the list is loaded anew, because it points into the old one.
  FreeTable(ws);
  ws.ibList.clear();
  ws.counts = LCodeCounts{};
  ws.engineCounter = 0;
  ws.callRelations = 0;
  const int result = LoadInstructions(
      ws, [&](LCodeWorkingSet& w) { return source.LoadStatements(w); },
      [&](LCodeWorkingSet& w) { source.SetArcDdpNumbers(w); });
  // RaiseControlGraphError does not return, so the error cases need no break.
  switch (result) {
    case kLoadOk: break;
    case kLoadExternal: return;
    case kLoadNoStatements: RaiseControlGraphError(kCgErrNoStatements);
    case kLoadNoCount: RaiseControlGraphError(kCgErrOperandMissing);
    case kLoadSuccessorsFailed: RaiseControlGraphError(kCgErrNesting);
    default: RaiseControlGraphError(kCgErrLoad);
  }
  ws.callRelations = source.AddCallAnnotations(ws);
  source.AttachConditionTexts(ws);
}

void CControlGraphLCode::BuildMergedTable() {
  LCodeWorkingSet& ws = Engine();
  if (const int r = BuildTable(ws); r != 0) RaiseControlGraphError(r);
  if (!ValidateTable(ws)) RaiseControlGraphError(kCgErrInvalidGraph);
  MergeChains(ws);
}

int CControlGraphLCode::Build() {
  ClearMessages();
  DeleteNodesAndArcs();
  const int built = Catching([&] {
    {
      // The swap ends with this block. After it the graph reads its table from saved_, so the code
      // below must stay outside the swap.
      Swapped in(*this);
      if (!ComputeMetrics()) RaiseControlGraphError(kCgErrNoMetrics);
      if (const int r = LayoutTable(Engine()); r != 0) RaiseControlGraphError(r);
    }
    maxLevel_ = 0;
    maxColumn_ = 0;
    const std::vector<LCodeInstr*>& table = saved_.table;
    const int last = saved_.lastEntry;
    // An else drawn beside its if waits for the entry its branch leads to.
    std::unordered_map<int, LCodeInstr*> pending;
    for (int e = 1; e <= last; ++e) {
      LCodeInstr* x = table[static_cast<std::size_t>(e)];
      // The key is the number of the instruction the else branch leads to, so the else node is
      // made just before that one. Entries with code 0 do not claim it.
      if (auto it = pending.find(x->number); it != pending.end() && x->code != 0) {
        MakeNode(it->second);
        pending.erase(it);
      }
      MakeNode(x);
      if (!IsIf(x->code)) continue;
      for (const LCodeSucc& s : x->successors) {
        LCodeInstr* alternative = s.target;
        if (!alternative || !IsElse(alternative->code)) continue;
        // The else is put on the spot of its if and shares the if's own number: 2003 % 1000 = 3,
        // without the case number in front.
        alternative->structureNumber = x->structureNumber % 1000;
        alternative->level = x->level;
        alternative->column = x->column;
        alternative->nestingLevel = x->nestingLevel;
        if (!alternative->successors.empty() && alternative->successors.front().target)
          pending[alternative->successors.front().target->number] = alternative;
        break;
      }
    }
    const int terminal = saved_.count + 1;
    for (int e = 1; e <= std::min(terminal, last); ++e) {
      LCodeInstr* x = table[static_cast<std::size_t>(e)];
      for (const LCodeSucc& s : x->tableSuccessors) {
        if (s.isVirtual || s.tableIndex == 0) continue;
        const bool reversed = s.tableIndex < 0;
        // A reversed arc is drawn in the direction it had before the layout turned it.
        auto make = [&](const LCodeSucc& entry, LCodeInstr* from, LCodeInstr* to) {
          if (reversed) std::swap(from, to);
          MakeArc(entry, NodeOfInstr(from), NodeOfInstr(to));
        };
        LCodeInstr* y = table[static_cast<std::size_t>(std::abs(s.tableIndex))];
        if (!y->dummy || y->tableSuccessors.empty()) {
          make(s, x, y);
          continue;
        }
        const LCodeSucc& onward = y->tableSuccessors.front();
        LCodeInstr* z = table[static_cast<std::size_t>(std::abs(onward.tableIndex))];
        // In these cases the bend point is skipped and one arc runs from x to z; otherwise two
        // arcs meet at it. A SAUT also skips a bend point in its own column.
        if (x->column == z->column || y->column == z->column ||
            (y->column == x->column && x->code == SAUT)) {
          make(s, x, z);
          y->work[0] = 1;  // bend point not needed
        } else {
          make(s, x, y);
          make(onward, y, z);
        }
      }
    }
    // Arcs the layout took out of the table are drawn from their stored entry to their target and
    // marked with loopBack.
    for (const auto& [index, s] : saved_.loopArcs) {
      if (s.isVirtual || index < 1 || index > last) continue;
      CControlArc* arc =
          MakeArc(s, NodeOfInstr(table[static_cast<std::size_t>(index)]), NodeOfInstr(s.target));
      arc->loopBack = 1;
    }
    return 1;
  });
  elseArcs_.clear();
  // A zero result deletes what was made so far, so callers see a whole graph or none.
  if (!built) DeleteNodesAndArcs();
  return built;
}

CControlNode* CControlGraphLCode::MakeNode(LCodeInstr* instr) {
  auto* node = new CControlNode;
  node->covered = instr->covered ? 1 : 0;
  node->level = instr->level;
  node->column = instr->column;
  node->nestingLevel = instr->nestingLevel;
  node->number = instr->number;
  node->structureNumber = instr->structureNumber;
  node->sourceLine = instr->sourceLine;
  node->dummy = instr->dummy ? 1 : 0;
  node->hasCalls = instr->calls.empty() ? 0 : 1;
  node->code = instr->code;
  for (const LCodeIB& ib : saved_.ibList) {
    if (ib.instr == instr) {
      node->ibNumber = ib.number;
      break;
    }
  }
  if (!instr->sourcePath.empty() && engine_.sourceFiles) {
    CViewerSourceFile* file = engine_.sourceFiles->FindSourceFile(instr->sourcePath);
    if (!file) {
      engine_.madeSourceFiles.push_back(
          std::make_unique<CViewerSourceFile>(*engine_.sourceFiles, instr->sourcePath));
      file = engine_.madeSourceFiles.back().get();
    }
    node->SetSourceFile(file);
  } else {
    node->ClearSourceFile();
  }
  // May delete node and redirect the pointer to the previous alternative, so the maps are filled
  // afterwards. Two instructions can then share a node, and nodeToInstr_ keeps the later one.
  AddNode(node);
  maxLevel_ = std::max(maxLevel_, instr->level);
  maxColumn_ = std::max(maxColumn_, instr->column);
  instrToNode_[instr] = node;
  nodeToInstr_[node] = instr;
  return node;
}

CControlArc* CControlGraphLCode::MakeArc(const LCodeSucc& entry, CControlNode* from,
                                         CControlNode* to) {
  auto* arc = new CControlArc;
  arc->SetFrom(from);
  arc->SetTo(to);
  // The lowest flag bit means covered.
  arc->covered = entry.flags & 1;
  arc->ddpNumber = entry.ddpNumber;
  AddArc(arc);
  // The branch into an else part is counted on the arc that leaves the else node.
  if (from && to && IsIf(from->code) && IsElse(to->code)) {
    elseArcs_.push_back(arc);
  } else if (from && IsElse(from->code) && !elseArcs_.empty()) {
    // Just the latest waiting arc is checked; its number moves to the arc leaving the else when
    // that arc starts at the node the waiting one led to.
    CControlArc* into = elseArcs_.back();
    if (into->GetTo() && into->GetTo()->number == from->number) {
      arc->ddpNumber = into->ddpNumber;
      into->ddpNumber = 0;
      elseArcs_.pop_back();
    }
  }
  return arc;
}

LCodeInstr* CControlGraphLCode::InstrOfNode(const CControlNode* node) const {
  auto it = nodeToInstr_.find(node);
  return it == nodeToInstr_.end() ? nullptr : it->second;
}

CControlNode* CControlGraphLCode::NodeOfInstr(const LCodeInstr* instr) const {
  auto it = instrToNode_.find(instr);
  return it == instrToNode_.end() ? nullptr : it->second;
}

CIterator<CControlNode*>* CControlGraphLCode::NewStructureNodeIterator(const CControlNode* node,
                                                                       int mode) const {
  std::vector<CControlNode*> selected;
  if (node) {
    // 2003 splits into own number 3 and case number 2.
    int a = node->structureNumber % 1000;
    int b = node->structureNumber / 1000;
    // A missing half gets a negative filler, with different values for node and n, so two missing
    // halves never match each other.
    if (b == 0)
      b = -2;
    else if (a == 0)
      a = -1;
    for (CControlNode* n : nodes_) {
      if (n == node || n->structureNumber == 0) continue;
      int c = n->structureNumber % 1000;
      int d = n->structureNumber / 1000;
      if (d == 0)
        d = -4;
      else if (c == 0)
        c = -3;
      const bool own = a == c || a == d;
      const bool outer = b == c || b == d;
      // Mode 0 selects nodes of the node's own structure, 1 those of the case around it, 2 both.
      // For node 2003, another node with 3 matches in mode 0 and the case opener with 2 in mode 1.
      if ((mode == 0 && own) || (mode == 1 && outer) || (mode == 2 && (own || outer)))
        selected.push_back(n);
    }
  }
  return new CVectorIterator<CControlNode*>(std::move(selected));
}

// The reference is to a member that the next call overwrites, so callers that keep the text must
// copy it.
const std::wstring& CControlGraphLCode::GetConditionText(const CControlNode* node, int second) {
  conditionText_.clear();
  const LCodeInstr* x = InstrOfNode(node);
  if (!x || x->texts.empty()) return conditionText_;
  // Asking for the second text when there is just one falls back to the first.
  if (second && x->texts.size() > 1) {
    conditionText_ = x->texts[1];
  } else {
    // A rewritten condition is shown negated: x > 0 becomes not x > 0.
    if (x->rewritten) conditionText_ = L" not ";
    conditionText_ += x->texts.front();
  }
  return conditionText_;
}

const std::wstring& CControlGraphLCode::GetOperandText(const CControlNode* node) {
  operandText_.clear();
  const LCodeInstr* x = InstrOfNode(node);
  if (!x || x->operand.empty()) return operandText_;
  // A count of 0 shows as void on a plain instruction and as an empty text on others.
  if (x->operand.front() != L"0")
    operandText_ = x->operand.front();
  else if (x->code == RIEN)
    operandText_ = L"void";
  return operandText_;
}

const std::wstring& CControlGraphLCode::GetLabelText(const CControlNode* node) {
  labelText_.clear();
  const LCodeInstr* x = InstrOfNode(node);
  // Of several labels the first is shown; an unknown node gives an empty text.
  if (x && !x->labels.empty()) labelText_ = x->labels.front();
  return labelText_;
}
