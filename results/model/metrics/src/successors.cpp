// Successor and predecessor lists of a function's statements: the control flow that the
// statement kinds and branches describe, as indexes into the function's statement list.
#include "mvdata/component.h"
#include "mvdata/metricengine.h"
#include "mvdata/project.h"
#include "mvdata/statement.h"
#include "nubbase/format.h"

namespace {

bool TextIs(const CMvStatement* s, std::initializer_list<const char16_t*> texts) {
  for (const char16_t* t : texts)
    if (s->GetCode() == t) return true;
  return false;
}
// ENDDO counts as a closer here, unlike in the same-named helper of npath.cpp.
bool IsLoopCloser(const CMvStatement* s) {
  return s && s->kind == 310 && TextIs(s, {u"ENDFOR", u"ENDDO", u":UNTI"});
}
bool ClosesForLoop(const CMvStatement* s) {
  return s->kind == 306 && TextIs(s, {u"ENDFOR", u":FIPO", u":FITQ"});
}
bool ClosesSwitch(const CMvStatement* s) {
  return s->kind == 306 && TextIs(s, {u"ENDSWITCH", u":FISW"});
}
// Build gives such a marker no sequential successor, and AddFallThrough steps over it as a target.
bool IsElseMarkerWithoutLine(const CMvStatement* s) {
  return (s->kind == 305 || s->kind == 323) && s->GetLine() == 0;
}
const CMvStmtCtrl* AsCtrl(const CMvStatement* s) {
  return s && s->IsStmtCtrl() ? static_cast<const CMvStmtCtrl*>(s) : nullptr;
}

// Walks over a function's statement slots by index (the statements know their slot).
class Walk {
 public:
  explicit Walk(const CMvFctComponent* f) : f_(f), count_(f->GetStatementCount()) {}
  int Count() const { return count_; }
  CMvStatement* At(int i) const { return i >= 0 && i < count_ ? f_->GetStatementAt(i) : nullptr; }
  bool Holds(const CMvStatement* s) const { return s && At(s->GetIndex()) == s; }
  CMvStatement* Next(const CMvStatement* s) const {
    if (!Holds(s)) return nullptr;
    for (int i = s->GetIndex() + 1; i < count_; ++i)
      if (CMvStatement* n = At(i)) return n;
    return nullptr;
  }
  CMvStatement* Prev(const CMvStatement* s) const {
    if (!Holds(s)) return nullptr;
    for (int i = s->GetIndex() - 1; i >= 0; --i)
      if (CMvStatement* n = At(i)) return n;
    return nullptr;
  }
  CMvStatement* SkipMarkers(CMvStatement* s) const {
    while (s && s->kind == 126) s = Next(s);
    return s;
  }
  // The source of the first branch arriving at s whose source passes keep.
  template <class Keep>
  CMvStmtCtrl* ArrivingSource(const CMvStatement* s, Keep keep) const {
    if (!s) return nullptr;
    for (MvPosition p = s->GetFirstSrcBranchPosition(); p;) {
      CMvStmtCtrl* src = s->GetNextSrcBranch(p)->GetSrc();
      if (src && keep(src)) return src;
    }
    return nullptr;
  }
  // The statement that closes the construct opened at opener.
  CMvStatement* ConstructEnd(const CMvStatement* opener) const {
    // Returns the closer itself, where NPath takes the statement after it for alternatives. Loop
    // closers open no level, and ENDEXCEPTION belongs to a handler block, which HandlerEnd pairs.
    int depth = 1;
    for (CMvStatement* s = Next(opener); s; s = Next(s)) {
      if (IsLoopCloser(s)) continue;
      if (s->IsStmtCtrl())
        ++depth;
      else if ((s->kind == 306 && s->GetCode() != u"ENDEXCEPTION") || s->kind == 324)
        --depth;
      if (depth == 0) return s;
    }
    return nullptr;
  }
  CMvStatement* HandlerEnd(const CMvStatement* h) const {
    int depth = 1;
    for (CMvStatement* s = Next(h); s; s = Next(s)) {
      if (s->kind == 326)
        ++depth;
      else if (s->kind == 306 && TextIs(s, {u"ENDEXCEPTION", u":FXAD"}))
        --depth;
      if (depth == 0) return s;
    }
    return nullptr;
  }

 private:
  const CMvFctComponent* f_;
  int count_;
};

// Null on either side adds no edge, so callers can pass the result of a search that failed. The
// edge is kept as a slot index.
void Add(CMvStatement* s, const CMvStatement* t) {
  if (s && t) s->AddSuccesor(t->GetIndex());
}

}  // namespace

int CSuccessorBuilder::Build() {
  const Walk w(m_pFunction);
  for (int i = 0; i < w.Count(); ++i) {
    CMvStatement* s = w.At(i);
    if (!s) continue;
    // Edges are added only to the statement at hand, so one that already has some shows an earlier
    // run. Leaving here keeps the successors from being added twice, and the predecessors too,
    // which are appended without clearing.
    if (s->GetSuccesorCount() > 0) return 0;  // built before
    const bool fallsThrough = AddKindSuccessors(i, s);
    if (fallsThrough && !IsElseMarkerWithoutLine(s) && i != w.Count() - 1)
      AddFallThrough(s, w.Next(s));
  }
  BuildPredecessors();
  return 0;
}

// Adds the edges that the kind and the branches fix, and returns whether the statement also runs
// on to its neighbour; Build then leaves that edge to AddFallThrough.
bool CSuccessorBuilder::AddKindSuccessors(int index, CMvStatement* s) {
  const Walk w(m_pFunction);
  const CMvStmtCtrl* ctrl = AsCtrl(s);
  const bool defaultMarker = s->GetCode() == u"!*SD*:";
  switch (s->kind) {
    case 304:
    case 321: {
      if (!ctrl) return false;
      bool first = true;
      for (MvPosition p = ctrl->GetFirstDestinationBranchPosition(); p;) {
        CMvStatement* d = ctrl->GetNextDestinationBranch(p)->GetDestination();
        if (!w.Holds(d)) {
          first = false;
          continue;
        }
        // The first destination gets a direct edge. A later one that is not the closer is entered
        // through the marker before it: an if at 1 with destinations 2 and 4 and a 305 at 3 gets
        // successors 2 and 3.
        if (first) {
          Add(s, w.SkipMarkers(d));
          first = false;
        } else if (d->kind == 306 || d->kind == 324) {
          Add(s, d);
        } else {
          for (CMvStatement* b = w.Prev(d); b; b = w.Prev(b)) {
            if (b->kind == 305 || b->kind == 322 || b->kind == 323 || b->kind == 331) {
              Add(s, b);
              break;
            }
          }
        }
      }
      return false;
    }
    case 306:
      // The statement behind a for closer is where the loop head branches on leaving, so the head
      // is found as its source. The closer gets this back edge and, through true, the edge onward.
      if (ClosesForLoop(s))
        Add(s, w.ArrivingSource(w.Next(s), [](const CMvStmtCtrl* src) {
          return src->kind == 310 || src->kind == 309;
        }));
      return true;
    case 307:
    case 316:
      if (ctrl)
        for (MvPosition p = ctrl->GetFirstDestinationBranchPosition(); p;) {
          CMvStatement* d = ctrl->GetNextDestinationBranch(p)->GetDestination();
          if (w.Holds(d)) Add(s, w.SkipMarkers(d));
        }
      return false;
    case 309:
    case 310: {
      if (!ctrl) return false;
      // A closer at 3 that branches to 2 and 4, with a 311 at 1, gets the back edge to 1 here; the
      // edge to 4 comes from AddFallThrough. If no 311 is met, neither is added.
      if (IsLoopCloser(s)) {
        bool added = false;
        for (MvPosition p = ctrl->GetFirstDestinationBranchPosition(); p;) {
          CMvStatement* d = ctrl->GetNextDestinationBranch(p)->GetDestination();
          CMvStatement* before = w.Holds(d) ? w.Prev(d) : nullptr;
          if (before && before->kind == 311) {
            Add(s, before);
            added = true;
          }
        }
        return added;
      }
      MvPosition p = ctrl->GetFirstDestinationBranchPosition();
      if (!p) return false;
      CMvStatement* d = ctrl->GetNextDestinationBranch(p)->GetDestination();
      if (w.Holds(d)) Add(s, w.SkipMarkers(d));
      if (p) {
        // Leaving goes through the closer: for a head at 1 with destinations 2 and 4 the second
        // edge goes to 3, which then runs on to 4.
        CMvStatement* second = ctrl->GetNextDestinationBranch(p)->GetDestination();
        if (w.Holds(second)) Add(s, w.SkipMarkers(w.Prev(second)));
      }
      return false;
    }
    case 311: AddRepeat(index, s); return true;
    case 312: AddBreakTarget(s); return false;
    case 313: AddContinueTarget(s); return false;
    case 314: {
      const auto* jump = s->IsStmtJump() ? static_cast<const CMvStmtJump*>(s) : nullptr;
      if (jump && w.Holds(jump->GetDestination())) Add(s, jump->GetDestination());
      return !defaultMarker;
    }
    case 303:
    case 305:
    case 315:
    case 325:
    case 327: return !defaultMarker;
    case 320:
      if (index != w.Count() - 1) Add(s, w.At(w.Count() - 1));
      return index == w.Count() - 1;
    case 317:
    case 322:
    case 323:
    case 324:
    case 326:
    case 331: return true;
    default: return false;
  }
}

// Adds the edge from a 311 to its loop's closer; the edge into the body is the sequential one.
// With the 311 at 1, the body at 2 and the closer at 3 branching to 2 and 4, the closer is found
// as the source arriving at 2 and recognised as the statement before 4.
void CSuccessorBuilder::AddRepeat(int index, CMvStatement* s) {
  const Walk w(m_pFunction);
  CMvStatement* t = nullptr;
  for (int i = index + 1; i < w.Count() && !t; ++i) {
    CMvStatement* c = w.At(i);
    if (c && c->kind != 126 && c->GetSrcBranchCount() > 0) t = c;
  }
  const CMvStmtCtrl* src = w.ArrivingSource(t, [](const CMvStmtCtrl*) { return true; });
  if (!src) return;
  for (MvPosition p = src->GetLastDestinationBranchPosition(); p;) {
    CMvStatement* d = w.SkipMarkers(src->GetPrevDestinationBranch(p)->GetDestination());
    CMvStatement* before = w.Holds(d) ? w.Prev(d) : nullptr;
    if (!before) return;
    if (IsLoopCloser(before)) {
      Add(s, before);
      return;
    }
  }
}

// A next statement that marks another branch means that s has finished its own, so s goes to the
// end of the construct: with an if at 1, a body at 2, a 305 with a line at 3 and the closer at 5,
// 2 gets an edge to 5, not to 3.
void CSuccessorBuilder::AddFallThrough(CMvStatement* s, CMvStatement* t) {
  const Walk w(m_pFunction);
  while (t && IsElseMarkerWithoutLine(t)) t = w.Next(t);
  if (!t) return;
  switch (t->kind) {
    case 126: Add(s, w.SkipMarkers(t)); return;
    case 305: AddOpenerEnd(s, t, t->GetCode() == u"!*SD*:" ? 307 : 304); return;
    case 308: {
      const CMvStatement* before = w.Prev(t);
      if (t->GetCode() == u"CATCH")
        AddOpenerEnd(s, t, 316);
      else if (before && before->kind == 312)
        AddOpenerEnd(s, t, 307);
      else
        Add(s, w.SkipMarkers(w.Next(t)));
      return;
    }
    case 322:
    case 323: AddOpenerEnd(s, t, 321); return;
    case 331: AddOpenerEnd(s, t, 304); return;
    case 326: {
      // Normal flow passes over handler blocks in a row to the closer of the last: with blocks at
      // 4 to 6 and 7 to 9, s goes to 9. A block without a closer gives no edge.
      CMvStatement* end = nullptr;
      while (t && t->kind == 326) {
        end = w.HandlerEnd(t);
        if (!end) return;
        t = w.Next(end);
      }
      Add(s, end);
      return;
    }
    default:
      if (s->kind != 314) Add(s, t);
  }
}

// The statement after marker t is a destination of the opener. The kind is needed because other
// branches, such as a loop's, may arrive there too.
void CSuccessorBuilder::AddOpenerEnd(CMvStatement* s, CMvStatement* t, int kind) {
  const Walk w(m_pFunction);
  const CMvStmtCtrl* opener = w.ArrivingSource(
      w.SkipMarkers(w.Next(t)), [kind](const CMvStmtCtrl* src) { return src->kind == kind; });
  if (opener) Add(s, w.ConstructEnd(opener));
}

void CSuccessorBuilder::AddContinueTarget(CMvStatement* s) {
  const Walk w(m_pFunction);
  // The enclosing loop is open at the start. A nested loop raises this to 2 and its closer lowers
  // it to 1, so the next closer is the target. Closers are tested first because those of kind 310
  // would pass as openers.
  int open = 1;
  for (CMvStatement* t = w.Next(s); t; t = w.Next(t)) {
    if (ClosesForLoop(t) || IsLoopCloser(t))
      --open;
    else if (t->kind == 309 || t->kind == 310 || t->kind == 311)
      ++open;
    if (open == 0) {
      Add(s, t);
      return;
    }
  }
}

void CSuccessorBuilder::AddBreakTarget(CMvStatement* s) {
  const Walk w(m_pFunction);
  // The construct to leave counts as 1 from the start. A switch opened on the way is counted
  // apart, so that its labels and closer do not end the search; with none open, a 308 or a switch
  // closer belongs to the break's own switch.
  int loops = 1;
  int switches = 0;
  CMvStatement* t = w.Next(s);
  for (; t; t = w.Next(t)) {
    if (t->kind < 306 || t->kind > 311) continue;
    if (ClosesForLoop(t)) {
      --loops;
    } else if (ClosesSwitch(t)) {
      if (switches != 0)
        --switches;
      else
        --loops;
    } else if (t->kind == 307) {
      ++switches;
    } else if (t->kind == 308 || IsLoopCloser(t)) {
      if (switches == 0) --loops;
    } else if (t->kind != 306 && switches == 0) {
      ++loops;  // 311 and the other loops
    }
    if (loops == 0) break;
  }
  if (!t) return;
  if (t->kind == 126) {
    AddFallThrough(s, t);
  } else if (ClosesSwitch(t)) {
    Add(s, t);
  } else if (t->kind == 308) {
    // The search stopped at the next label of the break's own switch, and the switch is found as
    // the source of a branch to that label's body.
    const CMvStmtCtrl* sw = w.ArrivingSource(
        w.SkipMarkers(w.Next(t)), [](const CMvStmtCtrl* src) { return src->kind == 307; });
    if (sw) Add(s, w.ConstructEnd(sw));
  } else {
    // Not a plain Add, as the statement after the loop may be the marker of another branch.
    AddFallThrough(s, w.Next(t));
  }
}

void CSuccessorBuilder::BuildPredecessors() {
  const Walk w(m_pFunction);
  for (int i = 0; i < w.Count(); ++i) {
    const CMvStatement* s = w.At(i);
    if (!s) continue;
    for (int j : s->GetSuccessors())
      if (CMvStatement* t = w.At(j)) t->GetPredecessors().push_back(i);
  }
}

// Reads the lists as they stand, so Build has to run first. The second column holds the
// statement's text, and an empty slot shows as a gap in the numbers.
void CSuccessorBuilder::WriteSuccessorFile(CMvProject* project) {
  if (!MetricSwitchOn(kMvSwitchSuccessorDump)) return;
  MvDebugFile file = OpenDebugFile(project, u"Succesors.txt", "wt");
  if (!file) return;
  std::FILE* out = file.get();
  std::fputs("no//Kind//no. line// \"succesor1\",\"succesor2\"...\n", out);
  for (MvPosition p = project->GetFirstComponentPosition(); p;) {
    const CMvComponent* c = project->GetNextComponent(p);
    if (!c->IsFctComponent()) continue;
    const auto* f = static_cast<const CMvFctComponent*>(c);
    std::fprintf(out, " %s\n", nub::ToUtf8(f->GetName()).c_str());
    for (int i = 0; i < f->GetStatementCount(); ++i) {
      const CMvStatement* s = f->GetStatementAt(i);
      if (!s) continue;
      std::fprintf(out, "%d / %s / %d /", i, nub::ToUtf8(s->GetCode()).c_str(), s->GetLine());
      for (int j : s->GetSuccessors()) std::fprintf(out, " \"%d\" , ", j);
      std::fputs("\n", out);
    }
  }
}
