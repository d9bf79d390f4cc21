/*
 * Builds a linked list of instructions and works out where control goes from each of them.
 * LoadInstructions fixes the order: the loader fills the list, numbering gives each instruction
 * its statement position, a terminal closes the list, relative operands become labels, aliases are
 * added, and Successors then draws the arcs. The order matters, since relative operands count in
 * numbers and jumps are found by label. The working set is shared by all steps: it owns the
 * records in a pool, recycles released ones through a free list, and holds the stacks of open
 * structures.
 */
#include "mvviewer/lcode.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

#include "mvviewer/lcode_codes.h"
#include "mvviewer/structure_codes.h"

namespace {

using namespace lcodes;

// An instruction with one of these labels begins a branch: Successors::Run draws an arc to it from
// the innermost open case structure.
const std::wstring kCaseLabel = L"*CD*";
const std::wstring kSwitchLabel = L"*SD*";

// The whole text must be one integer: "+5" gives 5, while "5x", an empty text or a value too large
// for long long gives nothing. The plus sign is stepped over by hand because from_chars does not
// accept it.
std::optional<long long> ParseInteger(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) {
    if (c > 127) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  const char* first = narrow.data();
  if (!narrow.empty() && narrow[0] == '+') ++first;
  long long value = 0;
  auto [end, ec] = std::from_chars(first, narrow.data() + narrow.size(), value);
  if (ec != std::errc() || end != narrow.data() + narrow.size() || first == end)
    return std::nullopt;
  return value;
}

// A plain instruction's statement count; 0 (or unreadable) counts as 1.
int StatementCount(const LCodeInstr& instr) {
  if (instr.operand.empty()) return 1;
  auto value = ParseInteger(instr.operand.front());
  if (!value || *value <= 0 || *value > INT_MAX / 2) return 1;
  return static_cast<int>(*value);
}

bool IsAlternativeOf(int ifCode, int code) {
  return ifCode == SI ? (code == SINO || code == ELSI) : (code == HSINO || code == HELSI);
}

// A new instruction linked right after `after`, from the pool.
LCodeInstr* InsertInstrAfter(LCodeWorkingSet& ws, LCodeInstr* after, int code, int number) {
  LCodeInstr* n = AppendInstr(ws);
  // AppendInstr linked it at the tail; move it after `after`.
  ws.last = n->previous;
  ws.last->next = nullptr;
  n->previous = after;
  n->next = after->next;
  if (after->next)
    after->next->previous = n;
  else
    ws.last = n;
  after->next = n;
  SetCode(*n, code);
  n->number = number;
  n->sourcePath = after->sourcePath;
  return n;
}

// The successor computation of one load; fails by returning false from any step.
class Successors {
 public:
  explicit Successors(LCodeWorkingSet& ws) : ws_(ws) {}

  // Three passes that must run in this order. The first gives the control instructions their arcs
  // and draws none for a plain one's fall-through; the merge relies on that, and on the
  // in-degrees, to see which runs can be joined; the last pass then adds the missing
  // fall-throughs.
  bool Run(LCodeInstr* terminal) {
    terminal_ = terminal;
    // Inserted instructions are numbered upward from the terminal, so their numbers are new. Arcs
    // between equal numbers are dropped, so a shared number would lose arcs.
    ws_.nextFreeNumber = terminal->number;
    ClearStacks();
    for (LCodeInstr* x = ws_.head; x; x = x->next) {
      if (x->HasLabel(kCaseLabel) || x->HasLabel(kSwitchLabel)) {
        if (ws_.caseStack.empty()) return false;
        // Drawn before Apply, while the stack top is still the structure this branch belongs to.
        Real(ws_.caseStack.back().first, x);
      }
      if (!Apply(x)) return false;
      if (x == terminal_) break;
    }
    MergePlainRuns();
    if (!FallThrough()) return false;
    ClearStacks();
    return true;
  }

 private:
  void ClearStacks() {
    ws_.caseStack.clear();
    ws_.ifStack.clear();
    ws_.elseIfStack.clear();
  }

  LCodeSucc* Find(LCodeInstr* from, LCodeInstr* to) {
    for (auto& s : from->successors) {
      if (s.target == to) return &s;
    }
    return nullptr;
  }

  // Adds the arc at a clamped position and counts it in both degrees, virtual or not; arcCount
  // covers real arcs only and is left to the callers. The reference holds until the next insertion
  // into the same vector.
  LCodeSucc& Insert(LCodeInstr* from, LCodeInstr* to, std::size_t at) {
    LCodeSucc s;
    s.target = to;
    s.targetNumber = to->number;
    at = std::min(at, from->successors.size());
    auto it =
        from->successors.insert(from->successors.begin() + static_cast<std::ptrdiff_t>(at), s);
    ++from->outDegree;
    ++to->inDegree;
    return *it;
  }

  // An arc that already exists is not doubled: a virtual one is turned real, and only then enters
  // arcCount. New arcs normally go to the front, so the one added last comes first. For SI the
  // false branch is added before the true one and thus ends up second.
  void Real(LCodeInstr* from, LCodeInstr* to, bool markJump = false) {
    if (!from || !to || from->number == to->number) return;
    if (LCodeSucc* s = Find(from, to)) {
      s->jump = markJump;
      if (s->isVirtual) {
        s->isVirtual = false;
        ++from->arcCount;
        ++to->arcCount;
      }
      return;
    }
    // The loop-back arc of UNTI goes second, after its fall-through.
    std::size_t at = (from->code == UNTI && !from->successors.empty() && to->code == REPE) ? 1 : 0;
    Insert(from, to, at).jump = markJump;
    ++from->arcCount;
    ++to->arcCount;
  }

  void Virtual(LCodeInstr* from, LCodeInstr* to) {
    if (!from || !to || from->number == to->number || Find(from, to)) return;
    Insert(from, to, 0).isVirtual = true;
  }

  void Jump(LCodeInstr* from, LCodeInstr* to) {
    if (!from || !to || from->number == to->number) return;
    if (LCodeSucc* s = Find(from, to)) {
      if (s->isVirtual) {
        s->isVirtual = false;
        s->jump = true;
        ++from->arcCount;
        ++to->arcCount;
      }
      return;
    }
    Insert(from, to, 0).jump = true;
    ++from->arcCount;
    ++to->arcCount;
  }

  void Entry(LCodeInstr* to) {
    LCodeInstr* from = ws_.head;
    if (from->number == to->number) return;
    Insert(from, to, from->successors.size()).isVirtual = true;
  }

  LCodeInstr* Insert(LCodeInstr* after, int code, int number) {
    return InsertInstrAfter(ws_, after, code, number);
  }

  // Depth scan for the structure that `from` lies in: depth 1, up at `deeper`, down at
  // `shallower`; forward finds the closer, backward (loop-back arcs) the opener.
  static LCodeInstr* Scan(LCodeInstr* from, int deeper, int shallower, bool forward) {
    // `from` itself is examined, so callers pass the neighbour of the structure's own instruction.
    // In SI SI FISI FISI, a scan from the second SI takes the depth through 1, 2, 1, 0 and returns
    // the last FISI.
    int depth = 1;
    for (LCodeInstr* x = from; x; x = forward ? x->next : x->previous) {
      if (x->code == deeper)
        ++depth;
      else if (x->code == shallower && --depth == 0)
        return x;
    }
    return nullptr;
  }
  static LCodeInstr* ForwardScan(LCodeInstr* from, int open, int close) {
    return Scan(from, open, close, true);
  }
  static LCodeInstr* BackwardScan(LCodeInstr* from, int open, int close) {
    return Scan(from, close, open, false);
  }

  // The closer of the innermost structure around `from` among a group of openers.
  template <typename IsOpen>
  static LCodeInstr* EnclosingCloser(LCodeInstr* from, IsOpen isOpen) {
    int depth = 1;
    for (LCodeInstr* x = from; x; x = x->next) {
      if (isOpen(x->code))
        ++depth;
      else if (isOpen(OpeningCodeOf(x->code)) && --depth == 0)
        return x;
    }
    return nullptr;
  }

  LCodeInstr* FindLabelled(const std::wstring& label) {
    for (LCodeInstr* x = ws_.head; x; x = x->next) {
      if (x->HasLabel(label)) return x;
    }
    return nullptr;
  }

  static LCodeInstr* SkipEntries(LCodeInstr* x) {
    while (x && x->code == ENTR) x = x->next;
    return x;
  }

  // Finds where control really arrives when it runs on to `x`. An else or else-if means that a
  // branch has ended, so the arrival is the end of the if; a case label means the same for a
  // branch of the innermost case structure. Null means that no destination exists or the
  // structures do not match, and makes the load fail.
  LCodeInstr* Resolve(LCodeInstr* x) {
    x = SkipEntries(x);
    if (!x) return nullptr;
    // Control passes over handler blocks: they are entered by a virtual arc only.
    while (x->code == EXCP || x->code == EXAD) {
      const int close = x->code == EXCP ? FIEX : FXAD;
      LCodeInstr* end = ForwardScan(x->next, x->code, close);
      if (!end || !end->next) return nullptr;
      x = end->next;
    }
    if (IsAlternativeCode(x->code)) {
      if (ws_.ifStack.empty()) return nullptr;
      const bool hash = x->code == HSINO || x->code == HELSI;
      return ForwardScan(x->next, hash ? HSI : SI, hash ? HFISI : FISI);
    }
    if (x->HasLabel(kCaseLabel)) {
      if (ws_.caseStack.empty()) return nullptr;
      return ws_.caseStack.back().second;
    }
    return x;
  }

  // The same question for a jump out of a case structure that is still on the stack. A following
  // case label therefore belongs to the enclosing structure, one below the top, and an else leads
  // to the closer of the innermost open if.
  LCodeInstr* CaseEnd(LCodeInstr* x) {
    if (ws_.caseStack.empty()) return nullptr;
    x = SkipEntries(x);
    if (!x) return nullptr;
    if (IsAlternativeCode(x->code))
      return ws_.ifStack.empty() ? nullptr : ws_.ifStack.back().second;
    if (x->HasLabel(kCaseLabel)) {
      if (ws_.caseStack.size() < 2) return nullptr;
      return ws_.caseStack[ws_.caseStack.size() - 2].second;
    }
    return x;
  }

  // The false branch of an if or else-if: the next alternative at the same depth, else the end.
  static LCodeInstr* FalseBranch(LCodeInstr* from, int ifCode) {
    const int close = ifCode == SI ? FISI : HFISI;
    // In SI SI SINO FISI ELSI FISI the inner SINO stands at depth 1 and is passed over, so the
    // outer SI gets ELSI.
    int depth = 0;
    for (LCodeInstr* x = from->next; x; x = x->next) {
      if (x->code == ifCode)
        ++depth;
      else if (x->code == close) {
        if (depth == 0) return x;
        --depth;
      } else if (depth == 0 && IsAlternativeOf(ifCode, x->code)) {
        return x;
      }
    }
    return nullptr;
  }

  bool VirtualNext(LCodeInstr* x) {
    LCodeInstr* t = Resolve(x->next);
    if (!t) return false;
    Virtual(x, t);
    return true;
  }

  bool RealNext(LCodeInstr* x) {
    LCodeInstr* t = Resolve(x->next);
    if (!t) return false;
    Real(x, t);
    return true;
  }

  // Where leaving through `closer` arrives.
  LCodeInstr* AfterCloser(LCodeInstr* closer, bool caseEnd) {
    if (!closer->next) return nullptr;
    return caseEnd ? CaseEnd(closer->next) : Resolve(closer->next);
  }

  // A label names the structure to leave, and its opener must have the expected code; without one
  // it is the innermost structure of that kind. A restart aims at the closer, which for a loop
  // leads back to its opener, and an exit at what follows the closer.
  bool Exit(LCodeInstr* x, int open, int close, bool restart) {
    LCodeInstr* closer = nullptr;
    if (!x->operand.empty()) {
      LCodeInstr* opener = FindLabelled(x->operand.front());
      if (!opener || opener->code != open) return false;
      closer = ForwardScan(opener->next, open, close);
    } else {
      closer = ForwardScan(x->next, open, close);
    }
    if (!closer) return false;
    LCodeInstr* t = restart ? closer
                            : AfterCloser(closer, close == FICA || close == FISE ||
                                                      x->code == EXCA || x->code == EXSE);
    if (!t) return false;
    Real(x, t, true);
    return VirtualNext(x);
  }

  bool Jumps(LCodeInstr* x) {
    for (const std::wstring& label : std::vector<std::wstring>(x->operand)) {
      LCodeInstr* t = FindLabelled(label);
      if (t && t->code == ENTR) t = t->next;
      if (t) {
        Jump(x, t);
      } else {
        // A label that no instruction carries ends in a FIN of its own placed right after x, so
        // that the jump still has a target.
        LCodeInstr* fin = Insert(x, FIN, ++ws_.nextFreeNumber);
        fin->sourceLine = x->sourceLine;
        Jump(x, fin);
      }
    }
    return true;
  }

  // Adds the arcs that leave x and keeps the stacks in step with the structures around it. False
  // means unmatched structures or a missing destination.
  bool Apply(LCodeInstr* x) {
    switch (x->code) {
      case RIEN:
      case SYNO:
      case APPE:
      case DECT:
      case FIDT:
      case BLOC:
      case FIBL: SetCode(*x, RIEN); [[fallthrough]];
      case PERROR:
      case DEBU:
        if (x->operand.empty()) PushOperand(*x, L"1");
        return true;
      case CANS:
      // The virtual arc keeps the next instruction connected although control does not fall
      // through to it; IFNS, which can continue, gets a real one.
      case SAUT: Jumps(x); return VirtualNext(x);
      case IFNS: Jumps(x); return RealNext(x);
      case FIN:
      case RETU:
      case FIEX:
      case RADA:
      case SACO: return VirtualNext(x);
      case FFFF: return true;
      case FINC: Jump(x, terminal_); return RealNext(x);
      case ENTR:
        if (!RealNext(x)) return false;
        if (x->number != 1) {
          Entry(x);
          ++ws_.extraEntries;
        }
        return true;
      case SORT: return Leave(x, IsSortStructureOpener, {REPE, POUR, TQUE, BLOC, CAS, SWCH, SELE});
      case EXBO:
      case REBO: {
        auto isLoop = [](int c) { return IsLoopOpener(c, false); };
        return Leave(x, isLoop, {REPE, POUR, TQUE});
      }
      case SI:
      case HSI: {
        LCodeInstr* f = FalseBranch(x, x->code);
        LCodeInstr* end = ForwardScan(x->next, x->code, ClosingCodeOf(x->code));
        if (!f || !end) return false;
        Real(x, f);
        // Pushed before RealNext: when the true branch is empty the next instruction is an
        // alternative, and Resolve accepts that only inside an open if.
        ws_.ifStack.emplace_back(x, end);
        InsertAfterIf(x);
        return RealNext(x);
      }
      case SINO:
      case HSINO:
        if (ws_.ifStack.empty()) return false;
        PopElseIf(x);
        Real(x, x->next);
        return true;
      case ELSI:
      case HELSI: {
        if (ws_.ifStack.empty()) return false;
        PopElseIf(x);
        LCodeInstr* f = FalseBranch(x, x->code == ELSI ? SI : HSI);
        if (!f) return false;
        Real(x, f);
        ws_.elseIfStack.emplace_back(x, f);
        InsertAfterIf(x);
        return RealNext(x);
      }
      case FISI:
      case HFISI:
        PopElseIf(x);
        if (ws_.ifStack.empty()) return false;
        ws_.ifStack.pop_back();
        return RealNext(x);
      case REPE:
      case LOOP:
      case ENAD:
      case FNAD:
      case FXAD:
      case ETIQ: return RealNext(x);
      case UNTI: {
        if (!RealNext(x)) return false;
        LCodeInstr* o = BackwardScan(x->previous, REPE, UNTI);
        if (!o) return false;
        Real(x, o);
        return true;
      }
      case POUR:
      case TQUE: {
        // The loop's head holds both ways on, into the body and past the closer; the closer itself
        // only returns to the head and gets a virtual arc onward.
        if (!RealNext(x)) return false;
        LCodeInstr* c = ForwardScan(x->next, x->code, ClosingCodeOf(x->code));
        LCodeInstr* t = c ? Resolve(c->next) : nullptr;
        if (!t) return false;
        Real(x, t);
        return true;
      }
      case FIPO:
      case FITQ:
      case FILO: {
        LCodeInstr* o = BackwardScan(x->previous, OpeningCodeOf(x->code), x->code);
        if (!o) return false;
        Real(x, o);
        return VirtualNext(x);
      }
      case EXIF: return Exit(x, SI, FISI, false);
      case EXRE: return Exit(x, REPE, UNTI, false);
      case EXPO: return Exit(x, POUR, FIPO, false);
      case EXTQ: return Exit(x, TQUE, FITQ, false);
      case EXDT: return Exit(x, DECT, FIDT, false);
      case EXBL: return Exit(x, BLOC, FIBL, false);
      case EXCA: return Exit(x, CAS, FICA, false);
      case EXLO: return Exit(x, LOOP, FILO, false);
      case EXSE: return Exit(x, SELE, FISE, false);
      case RERE: return Exit(x, REPE, UNTI, true);
      case REPO: return Exit(x, POUR, FIPO, true);
      case RETQ: return Exit(x, TQUE, FITQ, true);
      case REDT: return Exit(x, DECT, FIDT, true);
      case LEAV: {
        auto n = x->operand.empty() ? std::nullopt : ParseInteger(x->operand.front());
        if (!n || *n < 1 || *n > INT_MAX) return false;
        // Starting at the number of loops to leave makes the scan pass that many unmatched
        // closers: with 2, the inner closer gives 1 and the outer one 0.
        int depth = static_cast<int>(*n);
        LCodeInstr* closer = nullptr;
        for (LCodeInstr* y = x->next; y; y = y->next) {
          if (IsLoopOpener(y->code, true))
            ++depth;
          else if (IsLoopOpener(OpeningCodeOf(y->code), true) && --depth == 0) {
            closer = y;
            break;
          }
        }
        if (!closer || !closer->next) return false;
        Jump(x, closer->next);
        return VirtualNext(x);
      }
      case CAS:
      case SELE:
      case SWCH: {
        LCodeInstr* end = ForwardScan(x->next, x->code, ClosingCodeOf(x->code));
        if (!end) return false;
        ws_.caseStack.emplace_back(x, end);
        const std::wstring& mark = x->code == SWCH ? kSwitchLabel : kCaseLabel;
        // Run draws the arc to a labelled first branch, so none is needed here.
        if (x->next && x->next->HasLabel(mark)) return true;
        return VirtualNext(x);
      }
      case FICA:
      case FISW:
      case FISE:
        if (ws_.caseStack.empty()) return false;
        // Popped before RealNext, so that a case label after the closer is resolved against the
        // enclosing structure and not the one just ended.
        ws_.caseStack.pop_back();
        return RealNext(x);
      case EXCP:
      case EXAD:
        if (x->previous) Virtual(x->previous, x);
        return RealNext(x);
      case EXPA: {
        LCodeInstr* fin = Insert(x, FIN, ++ws_.nextFreeNumber);
        fin->sourceLine = x->sourceLine;
        Real(x, fin);
        LCodeInstr* t = Resolve(fin->next);
        if (!t) return false;
        Real(x, t);
        return true;
      }
      default: return true;
    }
  }

  // Works for a group of structures where Exit takes one kind. REBO aims at the closer so that the
  // loop can run again, and a FISW is itself the target; leaving through FICA or FISE goes by
  // CaseEnd, since that structure is still on the stack.
  template <typename IsOpen>
  bool Leave(LCodeInstr* x, IsOpen isOpen, std::initializer_list<int> labelled) {
    LCodeInstr* closer = nullptr;
    if (!x->operand.empty()) {
      LCodeInstr* opener = FindLabelled(x->operand.front());
      if (!opener || std::find(labelled.begin(), labelled.end(), opener->code) == labelled.end())
        return false;
      closer = ForwardScan(opener->next, opener->code, ClosingCodeOf(opener->code));
    } else {
      closer = EnclosingCloser(x->next, isOpen);
    }
    if (!closer) return false;
    LCodeInstr* t = nullptr;
    if (x->code == REBO || closer->code == FISW)
      t = closer;
    else if (closer->code == FICA || closer->code == FISE)
      t = AfterCloser(closer, true);
    else
      t = AfterCloser(closer, false);
    if (!t) return false;
    Real(x, t, true);
    return VirtualNext(x);
  }

  void PopElseIf(LCodeInstr* x) {
    if (!ws_.elseIfStack.empty() && ws_.elseIfStack.back().second == x) ws_.elseIfStack.pop_back();
  }

  // A handler block cannot be the true branch itself: it is reached by a virtual arc only.
  void InsertAfterIf(LCodeInstr* x) {
    if (x->next && (x->next->code == EXAD || x->next->code == EXCP)) {
      LCodeInstr* r = Insert(x, RIEN, ++ws_.nextFreeNumber);
      PushOperand(*r, L"1");
      r->sourceLine = x->sourceLine;
    }
  }

  void MergePlainRuns() {
    LCodeInstr* x = ws_.head && ws_.head->next ? ws_.head->next->next : nullptr;
    for (; x && x != terminal_; x = x->next) {
      if ((x->code != RIEN && x->code != PERROR) || !x->labels.empty() || !x->successors.empty())
        continue;
      while (LCodeInstr* y = x->next) {
        const bool same = y->code == x->code || y->code == BLOC || y->code == FIBL;
        // A label or an incoming arc makes y a target in its own right, so a run must break before
        // it.
        if (y == terminal_ || !same || !y->labels.empty() || y->inDegree != 0) break;
        const long long sum = static_cast<long long>(StatementCount(*x)) + StatementCount(*y);
        // Numbers stay right: a count of 2 at number 5 and one of 3 at number 7 become 5 at number
        // 5, and the next instruction is still 10.
        x->operand.assign(1, std::to_wstring(sum));
        for (const LCodeSucc& s : y->successors) x->successors.push_back(s);
        x->outDegree += y->outDegree;
        ReleaseInstr(ws_, y);
      }
    }
  }

  // Resolve depends on the open structures, so the stacks are built up again while the plain
  // instructions get their real arcs; the control instructions already have theirs.
  bool FallThrough() {
    ClearStacks();
    for (LCodeInstr* x = ws_.head; x && x != terminal_; x = x->next) {
      switch (x->code) {
        case CAS:
        case SELE:
        case SWCH: {
          LCodeInstr* end = ForwardScan(x->next, x->code, ClosingCodeOf(x->code));
          if (!end) return false;
          ws_.caseStack.emplace_back(x, end);
          break;
        }
        case FICA:
        case FISE:
        case FISW:
          if (ws_.caseStack.empty()) return false;
          ws_.caseStack.pop_back();
          break;
        case SI:
        // No closer is needed here: this pass asks only whether an if is open.
        case HSI: ws_.ifStack.emplace_back(x, nullptr); break;
        case FISI:
        case HFISI:
          if (ws_.ifStack.empty()) return false;
          ws_.ifStack.pop_back();
          break;
        case RIEN:
        case SYNO:
        case APPE:
        case SINO:
        case DECT:
        case FIDT:
        case BLOC:
        case FIBL:
        case DEBU:
        case HSINO:
        case PERROR:
          if (!RealNext(x)) return false;
          break;
        default: break;
      }
    }
    return true;
  }

  LCodeWorkingSet& ws_;
  LCodeInstr* terminal_ = nullptr;
};

}  // namespace

// A plain instruction takes up as many numbers as it has statements: counts 1, 3 and 1 get the
// numbers 1, 2 and 5, and lastNumber is 5. A plain instruction without a count makes the result
// false, yet it counts as 1 and the numbering goes on to the end.
bool NumberInstructions(LCodeWorkingSet& ws) {
  int counter = 1;
  bool counted = true;
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    x->number = counter;
    if (x->code == RIEN || x->code == PERROR) {
      if (x->operand.empty()) counted = false;
      counter += StatementCount(*x);
    } else {
      ++counter;
    }
  }
  ws.lastNumber = counter - 1;
  return counted;
}

namespace {

// Leaves the list ending in a terminal with code FFFF. Trailing blank records go first; a run of
// unlabelled FINs shrinks to one, which becomes the terminal, and otherwise a new record is added.
// The head is never released.
LCodeInstr* CloseList(LCodeWorkingSet& ws) {
  while (ws.last != ws.head && ws.last->code == 0) ReleaseInstr(ws, ws.last);
  LCodeInstr* terminal = nullptr;
  if (ws.last->code == FIN) {
    while (ws.last->labels.empty() && ws.last->previous && ws.last->previous->code == FIN)
      ReleaseInstr(ws, ws.last);
    terminal = ws.last;
  } else {
    LCodeInstr* before = ws.last;
    terminal = AppendInstr(ws);
    terminal->number = before->number + 1;
    terminal->sourcePath = before->sourcePath;
  }
  SetCode(*terminal, FFFF);
  terminal->calls.clear();
  return terminal;
}

// "?" followed by the target number's digits in reverse order.
std::wstring GeneratedLabel(int number) {
  std::wstring digits = std::to_wstring(number);
  std::reverse(digits.begin(), digits.end());
  return L"?" + digits;
}

// Turns relative jumps into labelled ones: at number 10 the operand "-3" aims at 7, so the
// instruction numbered 7 gets the label "?7" and the operand becomes that label.
void ResolveRelative(LCodeWorkingSet& ws, LCodeInstr* terminal) {
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    if (x->code != CANS && x->code != IFNS && x->code != SAUT) continue;
    for (std::size_t i = 0; i < x->operand.size();) {
      std::wstring& text = x->operand[i];
      if (text.empty() || (text[0] != L'+' && text[0] != L'-')) {
        ++i;
        continue;
      }
      auto rel = ParseInteger(text);
      const long long target = rel ? static_cast<long long>(x->number) + *rel : 0;
      if (!rel || *rel < INT_MIN || *rel > INT_MAX || target < 1 || target > terminal->number) {
        text = L"?";
        ++i;
        continue;
      }
      if (target == x->number) {
        // A jump to itself is dropped; i stays, since the next operand has moved into this place.
        x->operand.erase(x->operand.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      LCodeInstr* hit = nullptr;
      LCodeInstr* below = nullptr;
      for (LCodeInstr* y = ws.head; y; y = y->next) {
        if (y->number == target) {
          hit = y;
          break;
        }
        if (y->number < target && (!below || y->number > below->number)) below = y;
      }
      if (!hit) {
        // The target lies inside a plain instruction of several statements: if number 5 covers 5
        // to 7, a jump to 6 finds no record, so one numbered 6 is inserted after it. `below` is
        // set, because the head has number 1 and a target that reaches this line is above that.
        hit = InsertInstrAfter(ws, below, RIEN, static_cast<int>(target));
        PushOperand(*hit, L"1");
      }
      std::wstring label = GeneratedLabel(static_cast<int>(target));
      if (!hit->HasLabel(label)) PushLabel(*hit, label);
      x->operand[i] = label;  // `text` may dangle after the insertion above
      ++i;
    }
  }
}

void ApplyAliases(LCodeWorkingSet& ws) {
  for (const auto& [label, target] : ws.aliases) {
    for (LCodeInstr* x = ws.head; x; x = x->next) {
      if (x->HasLabel(target)) {
        PushLabel(*x, label);
        break;
      }
    }
  }
  ws.aliases.clear();
}

}  // namespace

bool LCodeInstr::HasLabel(const std::wstring& label) const {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

void InitInstrList(LCodeWorkingSet& ws) {
  while (ws.last) ReleaseInstr(ws, ws.last);
  ws.head = nullptr;
  ws.aliases.clear();
  ws.caseStack.clear();
  ws.ifStack.clear();
  ws.elseIfStack.clear();
  ws.lastNumber = 0;
  ws.nextFreeNumber = 0;
  ws.extraEntries = 0;
  ws.textsAttached = false;
  AppendInstr(ws);
}

// The pool owns the records and the free list only lends them, so addresses stay valid as the pool
// grows. A reused record gets a new serial too, and comes back unlinked.
LCodeInstr* AcquireInstr(LCodeWorkingSet& ws) {
  LCodeInstr* n = nullptr;
  if (!ws.freeList.empty()) {
    n = ws.freeList.back();
    ws.freeList.pop_back();
  } else {
    ws.pool.push_back(std::make_unique<LCodeInstr>());
    n = ws.pool.back().get();
  }
  n->serial = ++ws.serial;
  return n;
}

LCodeInstr* AppendInstr(LCodeWorkingSet& ws) {
  LCodeInstr* n = AcquireInstr(ws);
  n->previous = ws.last;
  if (ws.last)
    ws.last->next = n;
  else
    ws.head = n;
  ws.last = n;
  return n;
}

// Unlinks the record and then resets its fields, because AcquireInstr sets only the serial. Arcs
// and stack entries that point to it are not searched for, so the caller must know there are none.
void ReleaseInstr(LCodeWorkingSet& ws, LCodeInstr* instr) {
  if (instr->previous)
    instr->previous->next = instr->next;
  else if (ws.head == instr)
    ws.head = instr->next;
  if (instr->next)
    instr->next->previous = instr->previous;
  else if (ws.last == instr)
    ws.last = instr->previous;
  // Keep the vectors' capacity: the next use of the record needs no allocation.
  auto keep = [](auto& v) { v.clear(); };
  LCodeInstr& r = *instr;
  keep(r.labels), keep(r.calls), keep(r.operand), keep(r.successors), keep(r.tableSuccessors);
  keep(r.texts), keep(r.savedSuccessors);
  r.sourcePath.clear();
  r.codeName.clear();
  r.serial = r.structureNumber = r.number = r.sourceLine = r.code = 0;
  r.covered = r.rewritten = r.dummy = false;
  r.inDegree = r.outDegree = r.tableOutCount = r.tableInCount = r.arcCount = 0;
  r.nestingLevel = r.level = r.column = 0;
  r.work[0] = r.work[1] = r.work[2] = 0;
  r.previous = r.next = nullptr;
  ws.freeList.push_back(instr);
}

// Goes to the front, so operands end up in the reverse of the order they were pushed, and
// StatementCount reads the latest.
void PushOperand(LCodeInstr& instr, std::wstring text) {
  instr.operand.insert(instr.operand.begin(), std::move(text));
}

void PushLabel(LCodeInstr& instr, std::wstring text) {
  instr.labels.insert(instr.labels.begin(), std::move(text));
}

// Sets code and codeName together; assigning code alone would leave the old name.
void SetCode(LCodeInstr& instr, int code) {
  instr.code = code;
  instr.codeName = std::wstring(StructureCodeName(code));
}

int LoadInstructions(LCodeWorkingSet& ws, const LCodeStatementLoader& loader,
                     const LCodeDdpNumbering& ddp) {
  InitInstrList(ws);
  SetCode(*ws.head, RIEN);
  PushOperand(*ws.head, L"1");
  const int loaded = loader ? loader(ws) : kLoadNoStatements;
  if (loaded == kLoadNoStatements || loaded == kLoadExternal) return loaded;
  if (!NumberInstructions(ws)) return kLoadNoCount;
  LCodeInstr* terminal = CloseList(ws);
  ResolveRelative(ws, terminal);
  ApplyAliases(ws);
  if (!Successors(ws).Run(terminal)) return kLoadSuccessorsFailed;
  if (ddp) ddp(ws);
  return kLoadOk;
}

bool RenumberInstructions(LCodeWorkingSet& ws) {
  if (!NumberInstructions(ws)) return false;
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    for (LCodeSucc& s : x->successors) {
      // Each arc keeps a copy of its target's number, which would otherwise go on showing the old
      // numbering.
      if (s.target) s.targetNumber = s.target->number;
    }
  }
  return true;
}

std::vector<LCodeInstr*> InstrList(const LCodeWorkingSet& ws) {
  std::vector<LCodeInstr*> out;
  for (LCodeInstr* x = ws.head; x; x = x->next) out.push_back(x);
  return out;
}
