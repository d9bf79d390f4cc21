// Essential and design complexity of a function's control graph: properly nested structures
// are reduced away, then the cyclomatic number of what remains is counted.
#include "mvdata/component.h"
#include "mvdata/statement.h"

namespace {

// RetrieveEndStatement skips these closers before its depth test, so a kind 310 statement with one
// of these codes neither opens nor closes a level.
bool IsLoopEnd(const CMvStatement* s) {
  const SString& code = s->GetCode();
  return s->kind == 310 && (code == u"ENDFOR" || code == u"ENDDO" || code == u":UNTI");
}

// Both bounds are inside the range, and an empty list has nothing outside, so it returns false.
bool AnyOutside(const SVector<int>& indices, int first, int last) {
  for (int i : indices)
    if (i < first || i > last) return true;
  return false;
}

}  // namespace

// Finds the closer that matches a control statement by counting nesting depth forward from it.
// Returns null for a null statement, for one that is not in this component and for one that never
// closes.
CMvStatement* CMvFctComponent::RetrieveEndStatement(CMvStatement* statement) const {
  const int start = statement ? FindStatementIndex(statement) : -1;
  if (start < 0) return nullptr;
  // The statement itself is the first open level. With control, control, 306, 306 the depth runs
  // 1, 2, 1, 0, so the second 306 is the end of the first control statement.
  int depth = 1;
  for (int i = start + 1; i < GetStatementCount(); ++i) {
    CMvStatement* s = GetStatementAt(i);
    if (IsLoopEnd(s)) continue;
    if (s->IsStmtCtrl()) ++depth;
    if ((s->kind == 306 && s->GetCode() != u"ENDEXCEPTION") || s->kind == 324) --depth;
    if (depth == 0) return s;
  }
  return nullptr;
}

// Gives the inclusive index range of a structure. When no end is found, last is -1, and callers
// must test for that before using the range.
void CMvFctComponent::GetCtrlLimits(CMvStatement* statement, int& first, int& last) const {
  first = FindStatementIndex(statement);
  const CMvStatement* end = RetrieveEndStatement(statement);
  last = end ? end->GetIndex() : -1;
  if (!end) return;
  // A loop whose test follows its body spans from the body's start to the test.
  for (int i = 0; i < statement->GetSuccesorCount(); ++i) {
    // A successor before the statement is a jump back. With the test at 8 and a successor at 3,
    // the range becomes 3 to 8 and the closer found above is dropped. first is lowered as the loop
    // runs, so the earliest such successor wins.
    const int a = statement->GetSuccesor(i);
    if (a < first) {
      first = a;
      last = statement->GetIndex();
    }
  }
}

// Starts with an empty active list, so no structure counts as being under reduction. Marks, in
// contrast, belong to the caller and carry the result out.
bool CMvFctComponent::ReduceStmtCtrl(SVector<int>& marks, int mode, int index) const {
  SVector<char> active;
  return ReduceStmtCtrl(marks, mode, index, active);
}

bool CMvFctComponent::ReduceStmtCtrl(SVector<int>& marks, int mode, int index,
                                     SVector<char>& active) const {
  const int count = GetStatementCount();
  // In marks, -1 is a statement still in the graph, 0 one inside a reduced structure, and a
  // positive value, set on the first statement of such a structure, is the index just after it.
  // The resize comes before every return because ComputeCPX reads an entry for each statement even
  // when nothing is reduced.
  if (static_cast<int>(marks.size()) < count) marks.resize(static_cast<std::size_t>(count), -1);
  if (static_cast<int>(active.size()) < count) active.resize(static_cast<std::size_t>(count), 0);
  if (index < 0 || index >= count) return false;
  CMvStatement* s = GetStatementAt(index);
  if (!s->IsStmtCtrl() || active[static_cast<std::size_t>(index)]) return false;
  int first = 0, last = 0;
  GetCtrlLimits(s, first, last);
  // A structure that never closes has no extent to reduce.
  if (last < 0 || first < 0) return false;
  // Set while the structure is being walked, so that a branch leading back to it returns false
  // instead of recursing without end. No return may be added between here and the reset below the
  // loops.
  active[static_cast<std::size_t>(index)] = 1;

  const auto at = [&](int i) { return marks[static_cast<std::size_t>(i)]; };
  bool flag = true;
  for (int n = 0; n < s->GetSuccesorCount(); ++n) {
    int c = s->GetSuccesor(n);
    while (c >= 0 && c < count) {
      while (c < count && at(c) == 0) ++c;
      // With 4 to 7 reduced, marks[4] is 8 and marks[5] to marks[7] are 0. A walk landing on 4
      // jumps to 8, and one landing on 6 steps over the zeros to 8.
      if (c < count && at(c) > 0) c = at(c);
      if (c >= count) break;  // a mark past the array is not followed
      CMvStatement* t = GetStatementAt(c);
      // Each branch is walked only up to the structure's last statement, where the branches meet.
      if (t->GetIndex() >= last) break;
      if (t->kind == 311) {
        ++c;
      } else if (t->kind == 326) {
        flag = false;
        ++c;
      } else if (t->IsStmtCtrl()) {
        // A nested structure that cannot be reduced keeps the enclosing one as well, but the walk
        // goes on so that later nested structures still get their marks.
        if (!ReduceStmtCtrl(marks, mode, c, active)) flag = false;
        int tFirst = 0, tLast = 0;
        GetCtrlLimits(t, tFirst, tLast);
        if (tLast < c) {  // unclosed: nothing beyond it can be walked
          flag = false;
          break;
        }
        // Continues after the nested structure. For a loop with its test at the end, tLast equals
        // c, so the walk moves on by one statement.
        c = tLast;
        if (c >= last) break;
        ++c;
      } else {
        // A jump out of the range, or below a jump into it, breaks proper nesting and blocks the
        // reduction. In mode 1 a statement with calls blocks it too, so structures that make calls
        // stay in the count.
        if (AnyOutside(t->GetSuccessors(), first, last)) flag = false;
        if (t->kind == 317 || t->kind == 320) {
          flag = false;
        } else if (AnyOutside(t->GetPredecessors(), first, last) ||
                   (mode == 1 && t->GetCallInstanceCount() > 0)) {
          flag = false;
        }
        ++c;
      }
    }
  }
  active[static_cast<std::size_t>(index)] = 0;
  // The control statement's own calls count in mode 1 as well. The marks of nested structures
  // reduced on the way are kept.
  if (mode == 1 && s->GetCallInstanceCount() > 0) return false;
  // The structure at index 0, where ComputeCPX starts, is never marked by its own call, even when
  // the result is true.
  if (flag && index != 0) {
    marks[static_cast<std::size_t>(first)] = last + 1;
    for (int i = first + 1; i <= last; ++i) marks[static_cast<std::size_t>(i)] = 0;
  }
  return flag;
}

// Returns the cyclomatic number of what is left after reduction, or -1 for a function without
// statements. Mode 1 keeps structures containing calls.
int CMvFctComponent::ComputeCPX(int mode) const {
  const int count = GetStatementCount();
  if (count == 0) return -1;
  SVector<int> marks;
  ReduceStmtCtrl(marks, mode, 0);
  int nodes = 0, edges = 0;
  for (int i = 0; i < count; ++i) {
    const CMvStatement* s = GetStatementAt(i);
    // Any mark of 0 or more means reduced away. An edge from a remaining statement into a reduced
    // structure is still counted at its source, so the structure acts as a plain connection.
    if (marks[static_cast<std::size_t>(i)] >= 0 || s->kind < 301 || s->kind > 331) continue;
    // These kinds add one node and one edge whatever their successors are, so they leave the
    // result unchanged.
    if (s->kind == 306 || s->kind == 311) {
      ++nodes;
      ++edges;
    } else if (s->kind != 305 && s->kind != 308) {
      ++nodes;
      edges += s->GetSuccesorCount();
    }
  }
  // Three remaining statements with one successor each give 3 - 3 + 1 = 1. Giving one of them a
  // second successor makes it 2.
  return edges - nodes + 1;
}
