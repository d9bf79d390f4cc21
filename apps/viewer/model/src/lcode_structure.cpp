#include "mvviewer/lcode_structure.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "mvviewer/lcode_codes.h"
#include "mvviewer/structure_codes.h"

namespace {

using namespace lcodes;

bool IsPlain(int code) { return code == RIEN || code == PERROR; }
bool IsIf(int code) { return code == SI || code == HSI; }
bool IsEndIf(int code) { return code == FISI || code == HFISI; }

// A SAUT or CANS whose first successor is virtual and second a real jump arc.
bool IsSimpleJump(const LCodeInstr* x) {
  if (!x || (x->code != SAUT && x->code != CANS) || x->successors.size() != 2) return false;
  const LCodeSucc& first = x->successors[0];
  const LCodeSucc& second = x->successors[1];
  return first.isVirtual && !second.isVirtual && second.jump && second.target;
}

LCodeInstr* JumpTarget(const LCodeInstr* x) { return x->successors[1].target; }

bool IsForwardJump(const LCodeInstr* x) {
  const LCodeInstr* t = JumpTarget(x);
  return t->number > x->number && t != x->next;
}

bool IsBackwardJump(const LCodeInstr* x) {
  const LCodeInstr* t = JumpTarget(x);
  return t->number < x->number && t != x->next;
}

// The last statement of a then-part: a simple jump entered once, right before the if's end,
// which is entered by the jump and by the if's false branch.
bool IsThenEndJump(const LCodeInstr* x) {
  return IsSimpleJump(x) && x->inDegree == 1 && x->next && IsEndIf(x->next->code) &&
         x->next->inDegree == 2;
}

LCodeInstr* EnclosingIf(LCodeInstr* x) {
  int depth = 0;
  for (LCodeInstr* y = x->previous; y; y = y->previous) {
    if (IsEndIf(y->code)) {
      ++depth;
    } else if (IsIf(y->code)) {
      if (depth == 0) return y;
      --depth;
    }
  }
  return nullptr;
}

// Every opener from a to b is closed by its own closer inside the range.
bool Balanced(const LCodeInstr* a, const LCodeInstr* b) {
  if (!a || !b || a->number > b->number) return false;
  std::vector<int> open;
  for (const LCodeInstr* y = a;; y = y->next) {
    if (!y) return false;
    if (IsStructureOpener(y->code)) {
      open.push_back(ClosingCodeOf(y->code));
    } else if (IsStructureCloser(y->code)) {
      if (open.empty() || open.back() != y->code) return false;
      open.pop_back();
    }
    if (y == b) break;
  }
  return open.empty();
}

void CountDegrees(LCodeWorkingSet& ws) {
  for (LCodeInstr* x = ws.head; x; x = x->next) x->inDegree = x->outDegree = 0;
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    for (const LCodeSucc& s : x->successors) {
      ++x->outDegree;
      if (s.target) ++s.target->inDegree;
    }
  }
}

void SetTarget(LCodeSucc& s, LCodeInstr* target) {
  s.target = target;
  s.targetNumber = target ? target->number : 0;
}

// Unlinks first..last (a run of the list) and links it again before `before`, which lies
// outside the run.
void RelinkBefore(LCodeWorkingSet& ws, LCodeInstr* first, LCodeInstr* last, LCodeInstr* before) {
  LCodeInstr* p = first->previous;
  LCodeInstr* n = last->next;
  if (p)
    p->next = n;
  else
    ws.head = n;
  if (n)
    n->previous = p;
  else
    ws.last = p;
  first->previous = before->previous;
  last->next = before;
  if (before->previous)
    before->previous->next = first;
  else
    ws.head = first;
  before->previous = last;
}

// A new instruction before y with one real arc to y; the caller renumbers.
LCodeInstr* InsertBefore(LCodeWorkingSet& ws, LCodeInstr* y, int code) {
  LCodeInstr* n = AppendInstr(ws);
  RelinkBefore(ws, n, n, y);
  SetCode(*n, code);
  n->inDegree = 1;
  n->outDegree = 1;
  n->nestingLevel = y->nestingLevel;
  n->sourcePath = y->sourcePath;
  n->sourceLine = y->sourceLine;
  LCodeSucc s;
  SetTarget(s, y);
  n->successors.push_back(s);
  ++y->inDegree;
  return n;
}

// Unlinks x; the previous instruction's arcs to x go on to x's next.
void RemoveInstr(LCodeWorkingSet& ws, LCodeInstr* x) {
  LCodeInstr* next = x->next;
  for (const LCodeSucc& s : x->successors) {
    if (s.target && s.target != next) --s.target->inDegree;
  }
  if (LCodeInstr* prev = x->previous) {
    for (LCodeSucc& s : prev->successors) {
      if (s.target == x) {
        SetTarget(s, next);
        if (next) ++next->inDegree;
      }
    }
  }
  ReleaseInstr(ws, x);
}

// Arcs of the instructions from p up to (not including) q that point at t point at n instead;
// false when q is given and the walk runs off the list before meeting it.
bool Redirect(LCodeInstr* p, const LCodeInstr* q, LCodeInstr* t, LCodeInstr* n) {
  int moved = 0;
  for (LCodeInstr* y = p; y != q; y = y->next) {
    if (!y) return q == nullptr;
    for (LCodeSucc& s : y->successors) {
      if (s.target == t) {
        SetTarget(s, n);
        ++moved;
      }
    }
  }
  t->inDegree -= moved;
  n->inDegree += moved;
  return true;
}

class Structuring {
 public:
  explicit Structuring(LCodeWorkingSet& ws) : ws_(ws), counts_(ws.counts) {}

  int Run() {
    if (!RenumberInstructions(ws_)) return kStructureFailed;
    CountNestingAndDegrees(ws_);
    auto backward = [this](LCodeInstr* x) {
      if ((x->code == SAUT || x->code == CANS) && !IsSimpleJump(x)) noTarget_ = true;
      return IsSimpleJump(x) && IsBackwardJump(x);
    };
    if (!Walk(backward, &Structuring::Backward)) return kStructureFailed;
    auto forward = [](LCodeInstr* x) { return IsThenEndJump(x) && IsForwardJump(x); };
    if (!Walk(forward, &Structuring::Forward)) return kStructureFailed;
    if (noTarget_ && rewriteFailed_) return kStructureBoth;
    if (rewriteFailed_) return kStructureRewriteFailed;
    return noTarget_ ? kStructureNoTarget : kStructureNothing;
  }

 private:
  // Rewrites every jump that `match` selects, walking the list; the degree counts are refreshed
  // when anything was tried. False when a rewrite fails to renumber or move.
  template <class Match>
  bool Walk(Match match, bool (Structuring::*rewrite)(LCodeInstr*, LCodeInstr*&)) {
    bool tried = false;
    for (LCodeInstr* x = ws_.head; x;) {
      if (!match(x)) {
        x = x->next;
        continue;
      }
      tried = true;
      LCodeInstr* after = nullptr;
      if (!(this->*rewrite)(x, after)) return false;
      x = after;
    }
    if (tried) CountNestingAndDegrees(ws_);
    return true;
  }

  // One backward jump x; `after` is where the walk goes on. False only when renumbering fails.
  bool Backward(LCodeInstr* x, LCodeInstr*& after) {
    LCodeInstr* target = JumpTarget(x);
    after = x->next;
    if (IsThenEndJump(x)) {
      // L: A; if (c) goto L;  =>  repeat A until (not c)
      LCodeInstr* s = EnclosingIf(x);
      LCodeInstr* j = s ? s->next : nullptr;
      if (s && s->successors.size() >= 2 && j == x && target != ws_.head &&
          Balanced(target, s->previous)) {
        after = s;
        return Repeat(s, j, target);
      }
      return true;
    }
    const bool balanced = target != ws_.head && Balanced(target, x->previous);
    LCodeInstr* j = target->next;
    if (IsIf(target->code) && target->successors.size() >= 2 && IsSimpleJump(j) &&
        j->inDegree == 1 && j->next && IsEndIf(j->next->code) && j->next->inDegree == 2 &&
        JumpTarget(j) == x->next) {
      // L: if (c) goto E; A; goto L; E:  =>  while (not c) A
      if (!balanced) {
        rewriteFailed_ = true;
        return true;
      }
      return While(target, j, x);
    }
    if (!balanced) {
      rewriteFailed_ = true;
      return true;
    }
    return Loop(target, x);
  }

  bool Repeat(LCodeInstr* s, LCodeInstr* j, LCodeInstr* target) {
    LCodeInstr* repe = InsertBefore(ws_, target, REPE);
    if (!RenumberInstructions(ws_)) return false;
    LCodeInstr* end = j->next;
    Redirect(ws_.head, repe, target, repe);
    Redirect(end, nullptr, target, repe);
    RemoveInstr(ws_, j);
    RemoveInstr(ws_, end);
    const int in = s->inDegree, out = s->outDegree, nesting = s->nestingLevel;
    SetCode(*s, UNTI);
    s->inDegree = in, s->outDegree = out, s->nestingLevel = nesting;
    s->rewritten = true;
    SetTarget(s->successors[0], repe);
    ++repe->inDegree;
    SetTarget(s->successors[1], s->next);
    ++counts_.repeat;
    return RenumberInstructions(ws_);
  }

  bool While(LCodeInstr* head, LCodeInstr* j, LCodeInstr* x) {
    LCodeInstr* end = j->next;
    LCodeInstr* exit = x->next;
    SetCode(*head, TQUE);
    head->rewritten = true;
    head->outDegree = 2;
    // The loop-back arc keeps the jump's DDP number and coverage.
    LCodeSucc back = x->successors[1];
    back.jump = false;
    SetTarget(back, head);
    LCodeSucc leave;
    leave.isVirtual = true;
    SetTarget(leave, exit);
    SetCode(*x, FITQ);
    x->successors = {leave, back};
    x->outDegree = 2;
    RemoveInstr(ws_, j);
    RemoveInstr(ws_, end);
    SetTarget(head->successors[1], exit);
    ++exit->inDegree;
    ++counts_.whileLoops;
    return RenumberInstructions(ws_);
  }

  bool Loop(LCodeInstr* target, LCodeInstr* x) {
    LCodeInstr* loop = InsertBefore(ws_, target, LOOP);
    if (!RenumberInstructions(ws_)) return false;
    Redirect(ws_.head, loop, target, loop);
    Redirect(x, nullptr, target, loop);
    SetCode(*x, FILO);
    x->inDegree = 1;
    x->outDegree = 2;
    x->successors[1].jump = false;
    ++counts_.loop;
    return RenumberInstructions(ws_);
  }

  // One forward then-end jump x; `after` is where the walk goes on.
  bool Forward(LCodeInstr* x, LCodeInstr*& after) {
    LCodeInstr* target = JumpTarget(x);
    LCodeInstr* s = EnclosingIf(x);
    LCodeInstr* end = x->next;
    after = end;
    if (!s) return true;
    LCodeInstr* alternative = nullptr;
    for (std::size_t k = 0; k < std::min<std::size_t>(2, s->successors.size()); ++k) {
      LCodeInstr* t = s->successors[k].target;
      if (t && (t->code == SINO || t->code == HSINO)) alternative = t;
    }
    if (alternative) {
      after = target;
      return ElseJumpsOver(s, alternative, x, end, target);
    }
    LCodeInstr* before = target->previous;
    if (IsSimpleJump(before) && IsForwardJump(before)) {
      after = end;
      return ThenJumpsOver(s, x, end, before, target);
    }
    const bool bEmpty = end->next == target;
    const bool bBalanced = !bEmpty && Balanced(end->next, target->previous);
    if (s->next == x) {
      // if (c) goto L; B; L:  =>  if (not c) B; L:
      if (!bBalanced) {
        rewriteFailed_ = true;
        return true;
      }
      after = target;
      return InvertIf(s, x, end, target);
    }
    // if (c) { A; goto L; } B; L:  =>  if (c) A else B; L:
    if (!Balanced(s->next, x->previous) || !(bEmpty || bBalanced)) {
      rewriteFailed_ = true;
      return true;
    }
    after = end;
    return IfElse(s, x, end, target);
  }

  // Balanced, or nothing between first and stop.
  static bool EmptyOrBalanced(const LCodeInstr* first, const LCodeInstr* stop) {
    return first == stop || (stop && Balanced(first, stop->previous));
  }

  // if (c) { A; goto L; } B; goto M; L: C; M:  =>  if (c) { A; C } else B; M:
  // (without the else when B is empty).
  bool ThenJumpsOver(LCodeInstr* s, LCodeInstr* x, LCodeInstr* end, LCodeInstr* j2,
                     LCodeInstr* target) {
    LCodeInstr* m = JumpTarget(j2);
    LCodeInstr* last = m->previous;
    const bool bEmpty = end->next == j2;
    const bool lastEntersM = std::any_of(last->successors.begin(), last->successors.end(),
                                         [m](const LCodeSucc& e) { return e.target == m; });
    // L must be entered only by the two jumps that go away.
    if (!EmptyOrBalanced(s->next, x) || !Balanced(target, last) ||
        !EmptyOrBalanced(end->next, j2) || !lastEntersM || target->inDegree != 2) {
      rewriteFailed_ = true;
      return true;
    }
    LCodeInstr* fisi = InsertBefore(ws_, m, s->code == SI ? FISI : HFISI);
    Redirect(target, fisi, m, fisi);
    Redirect(s, x, x, target);
    Redirect(end, j2, j2, fisi);
    if (!MoveBlock(target, last, x)) return false;
    RemoveInstr(ws_, x);
    RemoveInstr(ws_, j2);
    if (bEmpty) {
      Redirect(s, end, end, fisi);
      RemoveInstr(ws_, end);
      ++counts_.invertedIf;
    } else {
      MakeElse(s, end);
      ++counts_.ifElse;
    }
    return RenumberInstructions(ws_);
  }

  // if (c) A else { B; goto L; } C; L:  =>  if (c) { A; C } else B; L:
  bool ElseJumpsOver(LCodeInstr* s, LCodeInstr* alternative, LCodeInstr* x, LCodeInstr* end,
                     LCodeInstr* target) {
    LCodeInstr* first = end->next;
    if (first == target || !Balanced(first, target->previous) ||
        !EmptyOrBalanced(s->next, alternative) || !EmptyOrBalanced(alternative->next, x) ||
        alternative->number > x->number) {
      rewriteFailed_ = true;
      return true;
    }
    LCodeInstr* last = target->previous;
    // The then-part now goes on into C, and C ends the then-part.
    Redirect(s, alternative, end, first);
    Redirect(first, target, target, end);
    Redirect(alternative, x, x, end);
    Redirect(end, first, first, target);  // the if's end now falls into L
    if (!MoveBlock(first, last, alternative)) return false;
    RemoveInstr(ws_, x);
    ++counts_.ifElse;
    return RenumberInstructions(ws_);
  }

  // Moves first..last before `before`; false when `before` lies inside the block.
  bool MoveBlock(LCodeInstr* first, LCodeInstr* last, LCodeInstr* before) {
    for (LCodeInstr* y = first;; y = y->next) {
      if (!y || y == before) return false;
      if (y == last) break;
    }
    RelinkBefore(ws_, first, last, before);
    return true;
  }

  // The end of an if's then-part becomes its else.
  void MakeElse(const LCodeInstr* s, LCodeInstr* end) {
    const int in = end->inDegree;
    SetCode(*end, s->code == SI ? SINO : HSINO);
    end->inDegree = in;
    end->outDegree = 1;
    end->nestingLevel = s->nestingLevel;
  }

  bool InvertIf(LCodeInstr* s, LCodeInstr* x, LCodeInstr* end, LCodeInstr* target) {
    LCodeInstr* fisi = InsertBefore(ws_, target, s->code == SI ? FISI : HFISI);
    if (!RenumberInstructions(ws_)) return false;
    LCodeInstr* first = end->next;
    for (LCodeSucc& e : s->successors) {
      if (e.target == end) {
        SetTarget(e, first);
        --end->inDegree, ++first->inDegree;
      } else if (e.target == x) {
        SetTarget(e, fisi);
        --x->inDegree, ++fisi->inDegree;
      }
    }
    // B's way into L now passes the new end of the if.
    Redirect(first, fisi, target, fisi);
    s->rewritten = true;
    if (s->successors.size() >= 2)
      std::swap(s->successors[0].ddpNumber, s->successors[1].ddpNumber);
    RemoveInstr(ws_, x);
    RemoveInstr(ws_, end);
    ++counts_.invertedIf;
    return RenumberInstructions(ws_);
  }

  bool IfElse(LCodeInstr* s, LCodeInstr* x, LCodeInstr* end, LCodeInstr* target) {
    LCodeInstr* fisi = InsertBefore(ws_, target, s->code == SI ? FISI : HFISI);
    if (!RenumberInstructions(ws_)) return false;
    if (!Redirect(s, fisi, target, fisi)) return false;
    for (LCodeSucc& e : x->previous->successors) {
      if (e.target == x) {
        SetTarget(e, fisi);
        --x->inDegree, ++fisi->inDegree;
      }
    }
    MakeElse(s, end);
    RemoveInstr(ws_, x);
    ++counts_.ifElse;
    return RenumberInstructions(ws_);
  }

  LCodeWorkingSet& ws_;
  LCodeCounts& counts_;
  bool noTarget_ = false;
  bool rewriteFailed_ = false;
};

class Reduction {
 public:
  Reduction(LCodeWorkingSet& ws, int mode) : ws_(ws), mode_(mode), counts_(ws.counts) {}

  bool Pass(bool& changed) {
    changed = false;
    if (!RenumberInstructions(ws_)) return false;
    CountDegrees(ws_);
    LCodeInstr* pending = nullptr;
    LCodeInstr* outermost = nullptr;
    int depth = 0;
    for (LCodeInstr* x = ws_.head; x;) {
      if (LCodeInstr* y = ChainPartner(x)) {
        x = Reduce(x, y);
        if (!x) return false;
        changed = true;
        continue;
      }
      if (IsStructureOpener(x->code)) {
        if (depth == 0) outermost = x;
        pending = x;
        ++depth;
      } else if (IsStructureCloser(x->code)) {
        depth = std::max(0, depth - 1);
        if (LCodeInstr* o = std::exchange(pending, nullptr)) {
          if (ClosingCodeOf(o->code) == x->code && Reducible(o, x)) {
            LCodeInstr* syno = Reduce(o, x);
            if (!syno) return false;
            changed = true;
            x = syno->next;
            continue;
          }
          MarkIrreducible(o, outermost);
        }
      }
      x = x->next;
    }
    return true;
  }

 private:
  // A plain instruction or SYNO that is entered once and only falls through into a SYNO (or a
  // SYNO falling into a plain instruction): the pair becomes one SYNO.
  LCodeInstr* ChainPartner(LCodeInstr* x) const {
    if (x == ws_.head || !x->next) return nullptr;
    if (!IsPlain(x->code) && x->code != SYNO) return nullptr;
    if (x->inDegree != 1 || x->outDegree != 1 || x->successors.size() != 1 ||
        x->successors[0].target != x->next)
      return nullptr;
    LCodeInstr* y = x->next;
    const bool pair = x->code == SYNO ? (IsPlain(y->code) || y->code == SYNO) : y->code == SYNO;
    return pair ? y : nullptr;
  }

  bool Reducible(const LCodeInstr* o, const LCodeInstr* c) const {
    if (o->arcCount == kIrreducibleMark) return false;
    if (mode_ == kReduceDesign && o->next && !o->next->calls.empty()) return false;
    const LCodeInstr* y = o->next;
    for (; y && y != c; y = y->next) {
      if (y->successors.empty()) return false;
      if (std::all_of(y->successors.begin(), y->successors.end(),
                      [](const LCodeSucc& s) { return s.isVirtual; }))
        return false;
      for (const LCodeSucc& s : y->successors) {
        if (!s.target) return false;
        if (mode_ == kReduceEssential &&
            (s.target->number < o->number || s.target->number > c->number))
          return false;
        if (mode_ == kReduceDesign && !s.target->calls.empty()) return false;
      }
    }
    return y == c;
  }

  // o and every opener back to the outermost one that encloses o.
  static void MarkIrreducible(LCodeInstr* o, const LCodeInstr* outermost) {
    o->arcCount = kIrreducibleMark;
    if (!outermost || o == outermost) return;
    int depth = 0;
    for (LCodeInstr* y = o->previous; y; y = y->previous) {
      if (IsStructureCloser(y->code)) {
        ++depth;
      } else if (IsStructureOpener(y->code)) {
        if (depth == 0)
          y->arcCount = kIrreducibleMark;
        else
          --depth;
      }
      if (y == outermost) break;
    }
  }

  // [o .. c] becomes one SYNO; returns it, or null when renumbering fails.
  LCodeInstr* Reduce(LCodeInstr* o, LCodeInstr* c) {
    ++counts_.reduction;
    const int low = o->number, high = c->number;
    LCodeInstr* syno = InsertBefore(ws_, o, SYNO);
    if (mode_ == kReduceDesign && (!o->calls.empty() || !c->calls.empty()))
      syno->calls.emplace_back();
    for (LCodeInstr* y = ws_.head; y; y = y->next) {
      if (y == syno) continue;
      for (LCodeSucc& s : y->successors) {
        if (s.target && s.target != syno && s.target->number >= low && s.target->number <= high)
          SetTarget(s, syno);
      }
    }
    std::vector<LCodeSucc> taken;
    if (o->code == TQUE || o->code == POUR) {
      // The loop's own exit; its arc into the body now points at the SYNO.
      taken = o->successors;
      if (!taken.empty() && taken.front().target == syno) taken.erase(taken.begin());
      if (taken.size() > 1) taken.resize(1);
    } else {
      taken = c->successors;
    }
    syno->successors = std::move(taken);
    for (LCodeInstr* y = o;;) {
      LCodeInstr* next = y->next;
      const bool last = y == c;
      ReleaseInstr(ws_, y);
      if (last || !next) break;
      y = next;
    }
    // An arc of the structure back to its own start (a loop's) now leaves the SYNO for itself:
    // it goes, unless it is the SYNO's only way out.
    auto& succ = syno->successors;
    auto self = [syno](const LCodeSucc& s) { return s.target == syno; };
    if (!std::all_of(succ.begin(), succ.end(), self))
      succ.erase(std::remove_if(succ.begin(), succ.end(), self), succ.end());
    else if (succ.size() > 1)
      succ.resize(1);
    if (!RenumberInstructions(ws_)) return nullptr;
    CountDegrees(ws_);
    return syno;
  }

  LCodeWorkingSet& ws_;
  int mode_;
  LCodeCounts& counts_;
};

}  // namespace

int CountNestingAndDegrees(LCodeWorkingSet& ws, int* maxArcs) {
  int level = 1;
  int deepest = 1;
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    x->nestingLevel = level;
    if (IsNestingOpener(x->code)) {
      ++level;
      deepest = std::max(deepest, level);
    } else if (IsAlternativeCode(x->code)) {
      x->nestingLevel = level - 1;
    } else if (IsNestingOpener(OpeningCodeOf(x->code))) {
      --level;
      x->nestingLevel = level;
    }
  }
  CountDegrees(ws);
  for (LCodeInstr* x = ws.head; x; x = x->next) x->arcCount = 0;
  for (LCodeInstr* x = ws.head; x; x = x->next) {
    for (const LCodeSucc& s : x->successors) {
      if (s.isVirtual || !s.target) continue;
      ++x->arcCount;
      ++s.target->arcCount;
    }
  }
  if (maxArcs) {
    *maxArcs = 0;
    for (LCodeInstr* x = ws.head; x; x = x->next) *maxArcs = std::max(*maxArcs, x->arcCount);
  }
  return deepest;
}

int StructureJumps(LCodeWorkingSet& ws) {
  if (!ws.head) return kStructureNothing;
  return Structuring(ws).Run();
}

bool ReducePass(LCodeWorkingSet& ws, int mode, bool& changed) {
  changed = false;
  if (!ws.head) return true;
  return Reduction(ws, mode).Pass(changed);
}

bool ReduceAll(LCodeWorkingSet& ws, int mode) {
  bool changed = true;
  while (changed) {
    if (!ReducePass(ws, mode, changed)) return false;
  }
  return ReducePass(ws, mode, changed);
}
