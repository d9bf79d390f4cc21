// The graph's metrics, instruction blocks and coverage, and its structuring and reduction
// operations, all on the swapped-in working set.
#include <algorithm>
#include <array>
#include <cwchar>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvviewer/builtin_metrics.h"
#include "mvviewer/components.h"
#include "mvviewer/control_graph_lcode.h"
#include "mvviewer/lcode_codes.h"
#include "mvviewer/lcode_structure.h"
#include "mvviewer/structure_codes.h"

using namespace lcodes;

namespace {

// Built-in indexes written here.
enum Metric : int {
  // Numbering runs on from 6, so kReturns is 30 and kDesign is 33. TableMetrics counts from
  // kStructures to kReturns in arrays indexed by these values, so a new entry in the middle shifts
  // every index after it. The three past kReturns lie outside MetricValues and are set by
  // ComputeAll alone.
  kEdges = 6,
  kNodes,
  kPendingNodes,
  kVG,
  kDensity,
  kLevel,
  kMaxDegree,
  kPath,
  kInputs,
  kOutputs,
  kStructures,
  kSequences,
  kJumps,
  kExceptions,
  kAccepts,
  kMaxNodes,
  kMaxStatements,
  kRaises,
  kUndefinedJumps,
  kEntryCalls,
  kCondJumps,
  kGotos,
  kCondStructures,
  kSacos,
  kReturns,
  kDirectCalls,
  kEssential,
  kDesign,
};

using MetricValues = std::array<float, kReturns + 1>;

// PATH values that are no count, and the saturation of the path sums.
constexpr int kPathHasJumps = -2;
constexpr int kPathOverflow = -3;
// PathCounter::Add keeps sums strictly below this, so 32766 is the largest count that can be
// reported.
constexpr int kPathLimit = 32767;
// Paths past this depth of the walk count as an overflow rather than risk the stack.
constexpr int kMaxPathDepth = 20000;
// Exits of a backward arc's range that the path count follows.
constexpr std::size_t kMaxLoopExits = 20;

bool IsPlain(int code) { return code == RIEN || code == PERROR; }
// A row with one of these codes is not counted as pending when all its successors are virtual.
bool EndsWithoutSuccessor(int code) { return code == RADA || code == RETU || code == SACO; }

// The statement count of a plain instruction: its operand as a number (0 for "0"), 1 when it
// has none or it does not read.
int StatementsOf(const LCodeInstr& x) {
  if (x.operand.empty()) return 1;
  const std::wstring& text = x.operand.front();
  wchar_t* end = nullptr;
  const long value = std::wcstol(text.c_str(), &end, 10);
  // The empty text needs its own test, because wcstol then stops on the terminator and yields 0,
  // which would read as a valid count. "12x", a negative number or one above the bound counts as
  // 1, which also keeps the cast to int in range.
  if (text.empty() || *end != L'\0' || value < 0 || value > 1000000000L) return 1;
  return static_cast<int>(value);
}

bool AllVirtual(const std::vector<LCodeSucc>& successors) {
  // all_of holds on an empty range, so an instruction without successors has to be ruled out
  // first.
  return !successors.empty() && std::all_of(successors.begin(), successors.end(),
                                            [](const LCodeSucc& s) { return s.isVirtual; });
}

int RealArcs(const std::vector<LCodeSucc>& successors) {
  return static_cast<int>(std::count_if(successors.begin(), successors.end(),
                                        [](const LCodeSucc& s) { return !s.isVirtual; }));
}

// Loop arcs are kept apart from the rows' successors, so both cyclomatic computations add them
// separately.
int RealLoopArcs(const LCodeWorkingSet& ws) {
  return static_cast<int>(std::count_if(ws.loopArcs.begin(), ws.loopArcs.end(),
                                        [](const auto& a) { return !a.second.isVirtual; }));
}

LCodeInstr* Entry(const LCodeWorkingSet& ws, int i) {
  // Table rows count from 1; row 0 and anything past the end give null, which lets callers ask for
  // i - 1 on the first row.
  return i >= 1 && i < static_cast<int>(ws.table.size()) ? ws.table[static_cast<std::size_t>(i)]
                                                         : nullptr;
}

// The UNTI of a REPE by a forward depth scan of the list; null when the list ends first.
LCodeInstr* UntilOf(LCodeInstr* repe) {
  // The depth starts at 1 for the REPE passed in, so in REPE REPE UNTI UNTI the outer one gets the
  // last UNTI.
  int depth = 1;
  for (LCodeInstr* y = repe->next; y; y = y->next) {
    if (y->code == REPE) ++depth;
    if (y->code == UNTI && --depth == 0) return y;
  }
  return nullptr;
}

// Counts paths by a depth-first walk over the successor arcs. Bit 1 of an arc's flags (value 2)
// means it is free; Count clears it while it follows the arc and sets it again afterwards, so one
// path takes an arc only once while other paths may reuse it. An overflow sticks for the life of
// the object, so each count needs a new one.
class PathCounter {
 public:
  int Run(LCodeWorkingSet& ws) {
    for (LCodeInstr* x = ws.head; x; x = x->next) {
      for (LCodeSucc& s : x->successors) s.flags |= 2;
    }
    int total = Count(ws.head);
    for (LCodeInstr* x = ws.head; x; x = x->next) {
      // Other entry points and exception parts are starts of their own, so the paths from the
      // instruction after each are added to those from the head.
      if ((x->code == ENTR || x->code == EXCP || x->code == EXAD) && x->next)
        total = Add(total, Count(x->next));
    }
    if (overflow_) return kPathOverflow;
    return total == 0 ? 1 : total;
  }

 private:
  int Add(int a, int b) {
    // Comparing against the limit less b avoids computing too large a sum: 20000 + 12766 gives
    // 32766, while 20000 + 12767 sets the overflow. The 1 returned then is a filler, since Run
    // reports kPathOverflow instead.
    if (a < kPathLimit - b) return a + b;
    overflow_ = true;
    return 1;
  }

  int Count(LCodeInstr* x) {
    // A null instruction ends one path. Once the overflow is set each further call returns at
    // once, so the recursion unwinds quickly.
    if (overflow_ || !x) return 1;
    if (depth_ >= kMaxPathDepth) {
      overflow_ = true;
      return 1;
    }
    ++depth_;
    int sum = 0;
    for (std::size_t k = 0; k < x->successors.size(); ++k) {
      LCodeSucc& e = x->successors[k];
      if (e.isVirtual || !(e.flags & 2) || !e.target) continue;
      LCodeInstr* t = e.target;
      // Arcs forward or to the instruction itself are followed directly, and so are all arcs of
      // FITQ and FIPO, which may lead back. The cleared flag is what stops such a cycle from
      // recursing forever.
      if (t->number >= x->number || x->code == FITQ || x->code == FIPO) {
        e.flags &= ~2;
        sum = Add(sum, Count(t));
      } else {
        // A loop closed by a backward arc: the paths go on through the loop's exits.
        std::vector<LCodeInstr*> exits;
        // The scan runs from the arc's target through x itself and gathers the arcs that land
        // after x. With x numbered 9 and an arc back to 4, an arc from 6 to 12 adds Count of 12.
        // An exit reached by two arcs is listed twice and counted twice. These targets all lie
        // beyond x, so no flag is needed to make progress.
        for (LCodeInstr* y = t; y && exits.size() < kMaxLoopExits; y = y->next) {
          for (const LCodeSucc& s : y->successors) {
            if (!s.isVirtual && s.target && s.target->number > x->number &&
                exits.size() < kMaxLoopExits)
              exits.push_back(s.target);
          }
          if (y == x) break;
        }
        for (LCodeInstr* z : exits) sum = Add(sum, Count(z));
      }
      e.flags |= 2;
    }
    if (x->code == REPE) {
      // These paths come on top of those found through the REPE's own arcs.
      LCodeInstr* until = UntilOf(x);
      if (until && until->arcCount > 2) sum = Add(sum, Count(until));
    }
    --depth_;
    // An instruction with no arc left to follow ends a path, so it counts as one.
    return sum == 0 ? 1 : sum;
  }

  bool overflow_ = false;
  int depth_ = 0;
};

// Indexes 6 to 30 on the built and merged table; PATH before the NPATH rule.
MetricValues TableMetrics(LCodeWorkingSet& ws) {
  MetricValues v{};
  int maxDegree = 0;
  v[kLevel] = static_cast<float>(CountNestingAndDegrees(ws, &maxDegree));
  v[kMaxDegree] = static_cast<float>(maxDegree);

  // Depth 1 is outside any structure. Node and statement totals start afresh at an outermost
  // opener and are compared with the maxima at its closer, neither of which is counted. An opener
  // holding a plain instruction of 3 statements and a nested opener and closer gives 3 nodes and 3
  // + 1 + 1 = 5 statements. A structure that never closes does not reach the maxima.
  int depth = 1;
  long long inNodes = 0, inStatements = 0, maxNodes = 0, maxStatements = 0;
  // The first row's entry is already in inputs, hence the i != 1 test below.
  int nodes = 0, edges = 0, pending = 0, inputs = 1, outputs = 0, exads = 0;
  std::array<int, kReturns + 1> n{};
  for (int i = 1; i <= ws.count; ++i) {
    LCodeInstr* x = Entry(ws, i);
    if (!x) break;
    const int c = x->code;
    if (IsStructureCloser(c) && depth == 2) {
      maxNodes = std::max(maxNodes, inNodes);
      maxStatements = std::max(maxStatements, inStatements);
      depth = 1;
    } else {
      if (depth >= 2) {
        ++inNodes;
        inStatements += IsPlain(c) ? StatementsOf(*x) : 1;
      }
      if (IsStructureOpener(c)) {
        if (depth == 1) inNodes = inStatements = 0;
        ++depth;
      } else if (IsStructureCloser(c)) {
        depth = std::max(1, depth - 1);
      }
    }
    // Rows without successors take part in the nesting above but in none of the counts below.
    if (x->tableSuccessors.empty()) continue;
    ++nodes;
    edges += RealArcs(x->tableSuccessors);
    if (AllVirtual(x->tableSuccessors) && !EndsWithoutSuccessor(c)) ++pending;
    if (i != 1 && (c == ENTR || c == DEBU)) ++inputs;
    const LCodeInstr* before = Entry(ws, i - 1);
    // A RETU adds an output of its own, so an end right after one is not counted again.
    if ((c == FIN || c == FINC) && !(before && before->code == RETU)) ++outputs;
    switch (c) {
      case SI:
      case ELSI:
      case UNTI:
      case POUR:
      case TQUE:
      case CAS:
      case LOOP:
      case SWCH:
      case SELE:
      case HSI:
      case HELSI: ++n[kStructures]; break;
      case APPE:
      case SINO:
      case DECT:
      case FIDT:
      case BLOC:
      case FIBL:
      case ETIQ:
      case EXPA:
      case HSINO: ++n[kSequences]; break;
      case EXCP: ++n[kExceptions]; break;
      case EXAD: ++n[kExceptions], ++exads; break;
      case ENAD: ++n[kAccepts]; break;
      case RADA: ++n[kRaises]; break;
      case FNAD: ++n[kEntryCalls]; break;
      case CANS:
      case IFNS: ++n[kCondJumps]; break;
      case SAUT: ++n[kGotos]; break;
      case SACO: ++n[kSacos]; break;
      case RETU: ++n[kReturns], ++outputs; break;
      default:
        // The two tests are independent, so one code can raise both counts.
        if (c < 2 || c > 65) ++n[kSequences];
        if (IsExitOrRestart(c)) ++n[kCondStructures];
        break;
    }
  }
  edges += RealLoopArcs(ws);
  // This also writes zeros into the slots that n never counts, such as kJumps and kMaxNodes, so
  // their real values must be assigned after the loop.
  for (int i = kStructures; i <= kReturns; ++i) v[i] = static_cast<float>(n[i]);
  v[kEdges] = static_cast<float>(edges);
  v[kNodes] = static_cast<float>(nodes + 1);
  v[kPendingNodes] = static_cast<float>(pending);
  v[kInputs] = static_cast<float>(inputs);
  v[kOutputs] = static_cast<float>(outputs + 1);
  v[kMaxNodes] = static_cast<float>(maxNodes);
  v[kMaxStatements] = static_cast<float>(maxStatements);
  v[kUndefinedJumps] = v[kCondStructures];
  v[kJumps] = static_cast<float>(n[kCondJumps] + n[kGotos] + n[kCondStructures]);
  // With any conditional jump or goto the path walk is skipped and the marker is stored instead of
  // a count.
  v[kPath] = n[kCondJumps] || n[kGotos] ? static_cast<float>(kPathHasJumps)
                                        : static_cast<float>(PathCounter().Run(ws));
  // With 5 edges, 4 nodes, one return and one input this is 5 - 4 + 1 + 1 = 3, and the density is
  // (3 - 1) / (4 + 1) = 0.4. A result below 1 is stored as 0 with density 0.
  const int vg = edges - nodes + n[kSacos] + n[kReturns] + n[kRaises] + inputs + pending + exads;
  v[kVG] = static_cast<float>(vg >= 1 ? vg : 0);
  v[kDensity] = vg >= 1 ? static_cast<float>(vg - 1) / static_cast<float>(nodes + 1) : 0.0f;
  return v;
}

// Unlike TableMetrics this subtracts every row, with or without successors. Take three rows: the
// first with 2 real arcs, the second with 1, the third a RETU with only a virtual one. They add 1
// + 2, 1 and 1, and 5 - 3 gives 2.
int ReducedCyclomatic(const LCodeWorkingSet& ws) {
  int sum = 0;
  for (int i = 1; i <= ws.count; ++i) {
    const LCodeInstr* x = Entry(ws, i);
    if (!x) break;
    const int c = x->code;
    if (AllVirtual(x->tableSuccessors) && !EndsWithoutSuccessor(c)) ++sum;
    if ((c == EXAD || EndsWithoutSuccessor(c)) && i != 1) ++sum;
    if (c == ENTR || c == DEBU || i == 1) ++sum;
    sum += RealArcs(x->tableSuccessors);
  }
  return sum + RealLoopArcs(ws) - ws.count;
}

// How many statements an entry stands for as a block; 0: it starts no block.
int BlockWeight(const LCodeInstr& x) {
  switch (x.code) {
    case RIEN:
    // A plain instruction of 0 statements weighs 0 and so starts no block.
    case PERROR: return StatementsOf(x);
    case SYNO:
    case APPE:
    case SINO:
    case DECT:
    case FIDT:
    case BLOC:
    case FIBL:
    case RETU:
    case DEBU:
    case HSINO: return 1;
    default: return x.code < 1 || x.code > kStructureCodeCount ? 1 : 0;
  }
}

// The first pass makes the blocks, the second carries coverage from each arc to the block at its
// target row. blockAt maps a row to its list position, or -1 for none: if rows 2 and 4 start
// blocks and row 3 does not, it holds 0, -1, 1 for them and the blocks are numbered 1 and 2.
std::vector<LCodeIB> BuildIBEntries(const LCodeWorkingSet& ws) {
  std::vector<LCodeIB> list;
  const int last = static_cast<int>(ws.table.size()) - 1;
  std::vector<int> blockAt(ws.table.size(), -1);
  for (int i = 2; i <= last; ++i) {
    LCodeInstr* x = Entry(ws, i);
    if (!x || x->code == 0) break;
    if (BlockWeight(*x) == 0) continue;
    blockAt[static_cast<std::size_t>(i)] = static_cast<int>(list.size());
    list.push_back({static_cast<int>(list.size()) + 1, i, 0, x, 0});
  }
  for (int i = 1; i <= last; ++i) {
    const LCodeInstr* x = Entry(ws, i);
    if (!x || x->code == 0) break;
    for (const LCodeSucc& s : x->tableSuccessors) {
      if (s.isVirtual) continue;
      // An arc without a usable target row is credited to the row it leaves.
      int block = s.tableIndex > 0 && s.tableIndex <= last ? s.tableIndex : i;
      const LCodeInstr* target = Entry(ws, block);
      // A dummy row hands the arc on to its first successor, but only when both have the same
      // column. The index may be negative, hence the abs.
      if (target && target->dummy && !target->tableSuccessors.empty()) {
        const int beyond = std::abs(target->tableSuccessors.front().tableIndex);
        const LCodeInstr* t = Entry(ws, beyond);
        if (t && t->column == target->column) block = beyond;
      }
      const int at = blockAt[static_cast<std::size_t>(block)];
      if (at < 0) continue;
      LCodeIB& ib = list[static_cast<std::size_t>(at)];
      // One executed arc is enough to cover a block; later unexecuted arcs cannot clear it. The
      // first nonzero DDP number is kept likewise.
      if (ib.covered == 0) ib.covered = s.flags & 1;
      if (ib.ddpNumber == 0) ib.ddpNumber = s.ddpNumber;
    }
  }
  return list;
}

void MarkExecuted(LCodeInstr* from, LCodeSucc& s) {
  s.flags |= 1;
  from->covered = true;
  ++from->outDegree;
  if (s.target) {
    s.target->covered = true;
    ++s.target->inDegree;
  }
}

// Coverage marks: the executed arcs (bit 0), the covered instructions, and the executed arcs
// into and out of each instruction (kept in its in- and out-degree).
void MarkCoverageMarks(LCodeWorkingSet& ws, const std::vector<int>& executed, bool fortran) {
  // Everything is cleared first, including the path counter's bit, so marks never add up over
  // repeated calls.
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    x->covered = false;
    x->inDegree = x->outDegree = 0;
    for (LCodeSucc& s : x->successors) s.flags = 0;
  }
  for (std::size_t i = 0; i < executed.size(); ++i) {
    if (!executed[i]) continue;
    const int ddp = static_cast<int>(i) + 1;
    // The lambda lets the return leave both loops, so only the first arc in list order with this
    // number is marked.
    [&] {
      for (LCodeInstr* x = ws.head; x; x = x->next) {
        for (LCodeSucc& s : x->successors) {
          if (s.ddpNumber == ddp) return MarkExecuted(x, s);
        }
      }
    }();
  }
  // The second pass infers arcs that carry no executed number of their own. It goes in list order,
  // so a mark given to a later instruction is seen when the walk gets there.
  for (LCodeInstr* x = ws.head; x;) {
    LCodeInstr* next = x->next;
    if (x->successors.empty()) {
      x = next;
      continue;
    }
    LCodeInstr* before = x->previous;
    // When the selection after an EXAD has an executed exit, the EXAD must have led into it, so
    // the arc between them is marked too.
    if ((x->code == CAS || x->code == SELE) && before && before->code == EXAD && x->outDegree > 0) {
      before->outDegree = 1;
      for (LCodeSucc& s : before->successors) {
        if (s.target == x) s.flags |= 1;
      }
      x->covered = true;
      ++x->inDegree;
    }
    const int realArcs = RealArcs(x->successors);
    const bool held = x->code == SI || x->code == ELSI || x->code == POUR || x->code == TQUE ||
                      x->code == ETIQ || x->code == EXPA || x->code == HSI || x->code == HELSI;
    // An instruction that was reached and has a single real way out must have taken it. The codes
    // in held are left out, so their arcs stay as recorded.
    if (x->inDegree > 0 && x->outDegree == 0 && realArcs == 1 && !held) {
      LCodeSucc& s = *std::find_if(x->successors.begin(), x->successors.end(),
                                   [](const LCodeSucc& e) { return !e.isVirtual; });
      if (!(s.flags & 1) && s.target) {
        s.flags |= 1;
        x->outDegree = 1;
        s.target->covered = true;
        ++s.target->inDegree;
        // A jump back: what follows its target was run again.
        if (x->code == SAUT && s.target->number < x->number) next = s.target;
      }
    }
    // In FORTRAN a loop head with executed exits but no executed arc into it loses its marks, and
    // its targets give back the inDegree they gained.
    if (fortran && (x->code == TQUE || x->code == POUR) && x->outDegree > 0 && x->inDegree == 0) {
      x->covered = false;
      x->outDegree = 0;
      for (LCodeSucc& s : x->successors) {
        if (!(s.flags & 1)) continue;
        s.flags &= ~1;
        if (s.target) --s.target->inDegree;
      }
    }
    x = next;
  }
}

}  // namespace

// Rewrites the jumps on the swapped-in graph, then marks coverage again on the resulting arcs. A
// failed rewrite raises an error, while missing targets or ends only add warnings, and
// kStructureBoth adds both. The metrics come last so that they describe the rewritten graph.
int CControlGraphLCode::Structure() {
  ClearMessages();
  return Catching([&] {
    {
      Swapped in(*this);
      FreeTable(Engine());  // the rewriting drops instructions the table holds
      const int result = StructureJumps(Engine());
      if (result == kStructureFailed) RaiseControlGraphError(kCgErrNullSuccessor);
      if (result == kStructureNoTarget || result == kStructureBoth) AddWarning(kCgWarnNotGoto, L"");
      if (result == kStructureRewriteFailed || result == kStructureBoth)
        AddWarning(kCgWarnEndNotFound, L"");
      MarkCoverage(nullptr);
    }
    if (!ComputeMetrics()) RaiseControlGraphError(kCgErrNoMetrics);
    return 1;
  });
}

int CControlGraphLCode::ReduceOnce() { return ReduceAndRecompute(false); }

int CControlGraphLCode::ReduceFully() { return ReduceAndRecompute(true); }

int CControlGraphLCode::ReduceAndRecompute(bool fully) {
  ClearMessages();
  return Catching([&] {
    if (fully)
      ReduceFullyMode(kReduceEssential);
    else
      ReduceOnceMode(kReduceEssential);
    // The marks are set again on the reduced graph before its table is rebuilt by ComputeMetrics.
    MarkCoverage(nullptr);
    if (!ComputeMetrics()) RaiseControlGraphError(kCgErrNoMetrics);
    return 1;
  });
}

int CControlGraphLCode::ComputeCoverage() {
  return Catching([&] {
    Swapped in(*this);
    Load();
    if (!ComputeIBRate()) RaiseControlGraphError(kCgErrIBRate);
    if (!ComputeMetrics()) RaiseControlGraphError(kCgErrNoMetrics);
    return 1;
  });
}

int CControlGraphLCode::GetIBCount() const {
  // While the graph is swapped in, its data is in the engine and not in saved_, so the list must
  // be read from whichever side holds it now.
  const LCodeWorkingSet& ws = swapDepth_ > 0 ? engine_.ws : saved_;
  return static_cast<int>(ws.ibList.size());
}

// Returns 1 or 0 for a covered or uncovered block, -1 when no block has that number and -2 when
// there is no list. Each call rebuilds the list and its marks from source, or from the element
// when source is null. Block numbers start at 1.
int CControlGraphLCode::IsIBCovered(int ib, CIterator<int>* source) {
  if (!BuildIBList(source) || GetIBCount() == 0) {
    messages_.emplace_back(CErrorRecord::kError, kCgErrNoIBList, L"");
    return -2;
  }
  Swapped in(*this);
  for (const LCodeIB& entry : Engine().ibList) {
    if (entry.number == ib) return entry.covered ? 1 : 0;
  }
  AddWarning(kCgWarnIBNotFound, L"");
  return -1;
}

int CControlGraphLCode::ComputeAll() {
  ClearMessages();
  return Catching([&] {
    {
      // A fresh start: the engine forgets the list, loop arcs and blocks of the last load.
      Swapped in(*this);
      LCodeWorkingSet& ws = Engine();
      ws.serial = 0;
      ws.engineCounter = 0;
      ws.language.clear();
    }
    Load();
    metrics_->Set(kDirectCalls, static_cast<float>(saved_.callRelations));
    int cyclomatic = 0;
    ComputeReducedCyclomatic(kReduceDesign, cyclomatic);
    metrics_->Set(kDesign, static_cast<float>(cyclomatic));
    // The design reduction has changed the graph in place, so it is loaded again before the
    // essential one. ComputeCoverage loads once more, so the table metrics come from the unreduced
    // graph.
    Load();
    ComputeReducedCyclomatic(kReduceEssential, cyclomatic);
    metrics_->Set(kEssential, static_cast<float>(cyclomatic));
    if (!ComputeCoverage()) RaiseControlGraphError(kCgErrLoad);
    return 1;
  });
}

// Leaves the graph reduced. The reduction frees the table, so it has to be rebuilt before the rows
// are counted. Errors are not caught here but pass to the caller.
void CControlGraphLCode::ComputeReducedCyclomatic(int mode, int& out) {
  ReduceFullyMode(mode);
  Swapped in(*this);
  BuildMergedTable();
  out = ReducedCyclomatic(Engine());
}

void CControlGraphLCode::ReduceOnceMode(int mode) {
  Swapped in(*this);
  FreeTable(Engine());  // the reduction drops instructions the table holds
  bool changed = false;
  if (!ReducePass(Engine(), mode, changed)) RaiseControlGraphError(kCgErrNullSuccessor);
}

void CControlGraphLCode::ReduceFullyMode(int mode) {
  Swapped in(*this);
  FreeTable(Engine());
  if (!ReduceAll(Engine(), mode)) RaiseControlGraphError(kCgErrNullSuccessor);
}

int CControlGraphLCode::ComputeMetrics() {
  return Catching([&] {
    // Declared outside the inner scope so that the values outlive the swap and are stored after it
    // ends.
    MetricValues values{};
    {
      Swapped in(*this);
      BuildMergedTable();
      values = TableMetrics(Engine());
      // An unreduced graph shows the path count the results hold for the function, when they
      // hold one: a metric base declares NPATH whether or not a value was ever stored.
      CMvComponent* component = element_ ? element_->GetMvComponent() : nullptr;
      CMvMetricBase* base = engine_.project ? engine_.project->GetMetricBase() : nullptr;
      if (Engine().counts.reduction == 0 && component && base) {
        if (CMvBasicMetric* npath = base->FindBasicMetric(u"NPATH", 0, component->GetLanguage())) {
          const auto held = static_cast<float>(component->GetBasicMetricValue(npath));
          // The held value replaces the computed one even if that is a jump or overflow marker; an
          // undefined one leaves it alone.
          if (held != CMvMetricBase::m_fUndefinedValue) values[kPath] = held;
        }
      }
    }
    for (int i = kEdges; i <= kReturns; ++i) metrics_->Set(i, values[static_cast<std::size_t>(i)]);
    return 1;
  });
}

int CControlGraphLCode::BuildIBList(CIterator<int>* source) {
  return Catching([&] {
    Swapped in(*this);
    FreeTable(Engine());
    // Marks go on the instructions' successors, but the blocks read the table's, so marking has to
    // come before the table is built.
    MarkCoverage(source);
    BuildMergedTable();
    Engine().ibList = BuildIBEntries(Engine());
    return 1;
  });
}

// The rate is the share of covered blocks in percent: 3 of 4 gives 75. An empty list is no
// failure; it stores 0 with a warning, which also avoids dividing by zero.
int CControlGraphLCode::ComputeIBRate() {
  return Catching([&] {
    if (!BuildIBList(nullptr)) RaiseControlGraphError(kCgErrNoIBList);
    Swapped in(*this);
    const std::vector<LCodeIB>& list = Engine().ibList;
    if (list.empty()) {
      AddWarning(kCgWarnNullIBRate, L" : " + (element_ ? element_->GetName() : std::wstring()));
      metrics_->Set(kBuiltinIB, 0.0f);
      return 1;
    }
    const auto covered =
        std::count_if(list.begin(), list.end(), [](const LCodeIB& ib) { return ib.covered != 0; });
    metrics_->Set(kBuiltinIB,
                  static_cast<float>(covered) * 100.0f / static_cast<float>(list.size()));
    return 1;
  });
}

// Position i stands for DDP number i + 1. A source that ends early leaves the rest unexecuted, and
// extra values are ignored. Without an element the count is 0, so the loop that reads element_
// never runs.
void CControlGraphLCode::MarkCoverage(CIterator<int>* source) {
  Swapped in(*this);
  const unsigned count = element_ ? element_->GetDDPCount() : 0;
  std::vector<int> executed(count, 0);
  if (source) {
    source->Reset();
    for (unsigned i = 0; i < count && source->HasNext(); ++i) executed[i] = source->Next();
  } else {
    for (unsigned i = 0; i < count; ++i) executed[i] = element_->IsDDPCovered(i + 1) ? 1 : 0;
  }
  MarkCoverageMarks(Engine(), executed, Engine().language == L"FORTRAN");
}
