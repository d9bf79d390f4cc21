// Layout of the numbered table on levels and columns: arcs that would run upward or only stand
// for a jump leave the layered drawing, long arcs get a bend point.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "mvviewer/control_graph_lcode.h"
#include "mvviewer/lcode_codes.h"
#include "mvviewer/structure_codes.h"

using namespace lcodes;

namespace {

using Lists = std::vector<std::vector<int>>;  // successor entries by entry, 1-based

// The passes share the working set's table and read meaning into three fields. Level 0 is an entry
// not reached, column 0 one not yet placed, and a negative tableIndex an arc kept against its real
// direction. terminal_ is the index of the last real entry; ws_.lastEntry grows beyond it when
// bend points are added.
class Layout {
 public:
  explicit Layout(LCodeWorkingSet& ws) : ws_(ws), terminal_(ws.count + 1) {}

  // The order is fixed. CutLoops works on the arcs that DetachJumpArcs left, Levels marks the back
  // arcs that remain, Reverse turns those, and Order and Dummies compare finished levels. Place,
  // called from Columns, counts on the successor order that Order sets, and Align moves entries
  // that already have columns.
  int Run() {
    DetachJumpArcs();
    if (!Reach()) return kCgErrInvalidNode;
    CutLoops();
    Levels();
    Reverse();
    Order();
    if (!Dummies()) return kCgErrTableSize;
    Columns();
    Align();
    return 0;
  }

 private:
  LCodeInstr* At(int i) const { return ws_.table[static_cast<std::size_t>(i)]; }
  int Last() const { return ws_.lastEntry; }

  // The table's arcs as lists of entries.
  Lists TableLists() const {
    Lists lists(static_cast<std::size_t>(Last()) + 1);
    for (int i = 1; i <= Last(); ++i) {
      for (const LCodeSucc& s : At(i)->tableSuccessors) {
        if (s.tableIndex != 0) lists[static_cast<std::size_t>(i)].push_back(std::abs(s.tableIndex));
      }
    }
    return lists;
  }

  static Lists Reversed(const Lists& lists) {
    Lists reverse(lists.size());
    for (std::size_t i = 0; i < lists.size(); ++i) {
      for (int t : lists[i]) reverse[static_cast<std::size_t>(t)].push_back(static_cast<int>(i));
    }
    return reverse;
  }

  // Every entry with arcs is reachable from `from` and reaches `to`; `reverse` holds the same
  // arcs backward.
  bool Connected(const Lists& lists, const Lists& reverse, int from, int to) {
    const std::size_t n = lists.size();
    auto walk = [&](const Lists& arcs, int start, std::vector<char>& seen) {
      seen.assign(n, 0);
      stack_.assign(1, start);
      seen[static_cast<std::size_t>(start)] = 1;
      while (!stack_.empty()) {
        const int x = stack_.back();
        stack_.pop_back();
        for (int t : arcs[static_cast<std::size_t>(x)]) {
          if (!seen[static_cast<std::size_t>(t)]) {
            seen[static_cast<std::size_t>(t)] = 1;
            stack_.push_back(t);
          }
        }
      }
    };
    walk(lists, from, down_);
    walk(reverse, to, up_);
    for (std::size_t i = 0; i < n; ++i) {
      // Entries without arcs, such as slot 0, are exempt.
      const bool hasArcs = !lists[i].empty() || !reverse[i].empty();
      if (hasArcs && (!down_[i] || !up_[i])) return false;
    }
    return true;
  }

  // A jump whose target stays reachable without it is drawn apart.
  void DetachJumpArcs() {
    // Both directions are kept in step with each trial removal, since Connected walks forward from
    // entry 1 and backward from the terminal.
    Lists lists = TableLists();
    Lists reverse = Reversed(lists);
    auto drop = [](std::vector<int>& l, int v) { l.erase(std::find(l.begin(), l.end(), v)); };
    for (int i = 1; i <= terminal_; ++i) {
      LCodeInstr* x = At(i);
      // Entries without a virtual arc keep their jumps, as do jumps whose removal would cut
      // something off.
      const bool hasVirtual = std::any_of(x->tableSuccessors.begin(), x->tableSuccessors.end(),
                                          [](const LCodeSucc& s) { return s.isVirtual; });
      if (!hasVirtual) continue;
      for (std::size_t k = 0; k < x->tableSuccessors.size();) {
        const LCodeSucc s = x->tableSuccessors[k];
        if (!s.jump || s.isVirtual) {
          ++k;
          continue;
        }
        const int t = std::abs(s.tableIndex);
        drop(lists[static_cast<std::size_t>(i)], t);
        drop(reverse[static_cast<std::size_t>(t)], i);
        if (Connected(lists, reverse, 1, terminal_)) {
          x->tableSuccessors.erase(x->tableSuccessors.begin() + static_cast<std::ptrdiff_t>(k));
          ws_.loopArcs.insert(ws_.loopArcs.begin(), {i, s});
        } else {
          lists[static_cast<std::size_t>(i)].push_back(t);
          reverse[static_cast<std::size_t>(t)].push_back(i);
          ++k;
        }
      }
    }
    for (int i = 1; i <= Last(); ++i) {
      At(i)->tableOutCount = static_cast<int>(At(i)->tableSuccessors.size());
      At(i)->tableInCount = 0;
    }
    for (int i = 1; i <= Last(); ++i) {
      for (const LCodeSucc& s : At(i)->tableSuccessors) ++At(std::abs(s.tableIndex))->tableInCount;
    }
  }

  // Entries nothing reaches are blanked. The list's record stays as it was: the table takes a
  // blank record of its own in its place.
  bool Reach() {
    std::vector<char> seen(static_cast<std::size_t>(Last()) + 1, 0);
    std::deque<int> queue{1};
    seen[1] = 1;
    while (!queue.empty()) {
      const int x = queue.front();
      queue.pop_front();
      for (const LCodeSucc& s : At(x)->tableSuccessors) {
        const int t = std::abs(s.tableIndex);
        if (!seen[static_cast<std::size_t>(t)]) {
          seen[static_cast<std::size_t>(t)] = 1;
          queue.push_back(t);
        }
      }
    }
    for (int i = 1; i <= Last(); ++i) {
      if (seen[static_cast<std::size_t>(i)]) {
        // A reached entry with nowhere to go, other than the terminal, makes the layout fail.
        if (i != terminal_ && At(i)->tableSuccessors.empty()) return false;
        continue;
      }
      // The new record has no previous link, which is how FreeTable recognises it as the table's
      // own and releases it.
      LCodeInstr* blank = AcquireInstr(ws_);
      blank->nestingLevel = 1;
      blank->serial = 0;
      At(i)->tableSuccessors.clear();
      ws_.table[static_cast<std::size_t>(i)] = blank;
    }
    return true;
  }

  // Folds entries into their predecessor while the graph allows; true when something merged.
  // `represent` records which entry stands for which.
  static bool Collapse(Lists& lists, std::vector<int>* represent, int first, int terminal) {
    // Works on arc counts per entry. The diamond 1 -> {2, 3}, 2 -> 4, 3 -> 4 folds fully: 2 goes
    // into 1, then 3, whose arc to 4 is now a duplicate and drops the count of 4 to 1, then the
    // terminal 4 goes into 1.
    const std::size_t n = lists.size();
    std::vector<int> in(n, 0);
    for (const auto& l : lists) {
      for (int t : l) ++in[static_cast<std::size_t>(t)];
    }
    // Entry i takes over the arcs of a. An arc back to i or to a target i already has is dropped,
    // so its target loses one incoming arc; this is what makes simple loops vanish.
    auto merge = [&](int i, int a) {
      auto& li = lists[static_cast<std::size_t>(i)];
      li.erase(std::find(li.begin(), li.end(), a));
      --in[static_cast<std::size_t>(a)];
      for (int t : lists[static_cast<std::size_t>(a)]) {
        if (t == i || std::find(li.begin(), li.end(), t) != li.end())
          --in[static_cast<std::size_t>(t)];
        else
          li.push_back(t);
      }
      lists[static_cast<std::size_t>(a)].clear();
      if (represent) (*represent)[static_cast<std::size_t>(a)] = i;
    };
    // The terminal may fold into the first entry and no other, so a fully folded graph ends as the
    // first entry alone.
    auto mergeable = [&](int i, int a) { return a != i && (a != terminal || i == first); };
    bool any = false;
    for (bool round = true; round;) {
      round = false;
      for (int i = 0; i < static_cast<int>(n); ++i) {
        for (bool again = true; again;) {
          again = false;
          const auto& li = lists[static_cast<std::size_t>(i)];
          if (li.empty()) break;
          // 0 also means nothing found, so entry 0 is never folded away; in the compact lists that
          // number is the first entry.
          int a = 0;
          if (li.size() == 1 && in[static_cast<std::size_t>(li[0])] == 1 && mergeable(i, li[0])) {
            a = li[0];
          } else {
            for (int t : li) {
              if (in[static_cast<std::size_t>(t)] == 1 &&
                  lists[static_cast<std::size_t>(t)].size() == 1 && mergeable(i, t)) {
                a = t;
                break;
              }
            }
          }
          if (a != 0) {
            merge(i, a);
            // A fold lowers counts elsewhere, so the entry is tried again and a further round over
            // all entries follows.
            again = round = any = true;
          }
        }
      }
    }
    return any;
  }

  // An arc left over after the first collapse. nodes and arcs measure what remains when it is
  // removed and the rest folded; less is better. eligible turns false when the graph falls apart
  // without the arc.
  struct Candidate {
    int from = 0;
    int to = 0;
    bool chosen = false;
    bool eligible = true;
    int nodes = 0;
    int arcs = 0;
  };

  // Cycles the collapse cannot fold are cut at the arcs whose removal folds the most.
  void CutLoops() {
    // Simple nesting and simple loops fold away completely, which leaves no candidates and nothing
    // to cut.
    Lists lists = TableLists();
    std::vector<int> represent(lists.size());
    for (std::size_t i = 0; i < represent.size(); ++i) represent[i] = static_cast<int>(i);
    Collapse(lists, &represent, 1, terminal_);
    std::vector<Candidate> candidates;
    for (int i = 1; i < static_cast<int>(lists.size()); ++i) {
      for (int t : lists[static_cast<std::size_t>(i)]) candidates.push_back({i, t});
    }
    if (candidates.empty()) return;
    // Arcs back up the table are tried first: cutting a loop's return keeps its body in place.
    std::stable_partition(candidates.begin(), candidates.end(),
                          [](const Candidate& c) { return c.to <= c.from; });
    // The tries work on the few entries left, numbered 0 (entry 1), 1 (terminal), 2...
    std::vector<int> compact(lists.size(), -1);
    // These numbers match the 0 and 1 passed to Connected and Collapse below.
    compact[1] = 0;
    compact[static_cast<std::size_t>(terminal_)] = 1;
    int nodes = 2;
    for (const Candidate& c : candidates) {
      for (int e : {c.from, c.to}) {
        if (compact[static_cast<std::size_t>(e)] < 0)
          compact[static_cast<std::size_t>(e)] = nodes++;
      }
    }
    Lists rest(static_cast<std::size_t>(nodes));
    Lists reverse(static_cast<std::size_t>(nodes));
    // Each round removes every open candidate in turn on top of the arcs already chosen. A removal
    // that folds all the rest ends the search; otherwise the best results are chosen and the next
    // round starts from there.
    for (bool searching = true; searching;) {
      bool tried = false;
      int bestNodes = 0;
      int bestArcs = 0;
      for (Candidate& c : candidates) {
        if (c.chosen || !c.eligible) continue;
        for (auto& l : rest) l.clear();
        for (auto& l : reverse) l.clear();
        for (const Candidate& o : candidates) {
          if (&o != &c && !o.chosen) {
            const int from = compact[static_cast<std::size_t>(o.from)];
            const int to = compact[static_cast<std::size_t>(o.to)];
            rest[static_cast<std::size_t>(from)].push_back(to);
            reverse[static_cast<std::size_t>(to)].push_back(from);
          }
        }
        if (!Connected(rest, reverse, 0, 1)) {
          // Final for all later rounds: taking away more arcs cannot join the graph again.
          c.eligible = false;
          c.nodes = c.arcs = 9999;
          continue;
        }
        Collapse(rest, nullptr, 0, 1);
        c.nodes = c.arcs = 0;
        for (const auto& l : rest) {
          if (!l.empty()) ++c.nodes;
          c.arcs += static_cast<int>(l.size());
        }
        if (c.nodes == 0 && c.arcs == 0) {
          c.chosen = true;
          searching = false;
          break;
        }
        if (!tried || c.nodes < bestNodes || (c.nodes == bestNodes && c.arcs < bestArcs)) {
          bestNodes = c.nodes;
          bestArcs = c.arcs;
        }
        tried = true;
      }
      if (!searching || !tried) break;
      for (Candidate& c : candidates) {
        if (!c.chosen && c.eligible && c.nodes == bestNodes && c.arcs == bestArcs) c.chosen = true;
      }
    }
    // Folding can chain: with 5 folded into 4 and 4 into 2, entry 5 is represented by 2.
    auto top = [&](int x) {
      while (represent[static_cast<std::size_t>(x)] != x)
        x = represent[static_cast<std::size_t>(x)];
      return x;
    };
    for (int i = 1; i <= Last(); ++i) {
      auto& succ = At(i)->tableSuccessors;
      for (std::size_t k = 0; k < succ.size();) {
        // A chosen arc stands for a pair of folded groups, so each table arc running between the
        // same two groups is cut with it.
        const int from = top(i);
        const int to = top(std::abs(succ[k].tableIndex));
        const bool cut = std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
          return c.chosen && c.from == from && c.to == to;
        });
        if (cut) {
          ws_.loopArcs.insert(ws_.loopArcs.begin(), {i, succ[k]});
          succ.erase(succ.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
          ++k;
        }
      }
    }
  }

  // Arcs into an entry on the current walk path close a cycle and are marked (negated); every
  // entry then sits on the longest path from entry 1 over the other arcs.
  void Levels() {
    const std::size_t n = static_cast<std::size_t>(Last()) + 1;
    for (int i = 1; i <= Last(); ++i) At(i)->level = 0;
    std::vector<char> state(n, 0);  // 1 on the path, 2 done
    struct Frame {
      int entry;
      std::size_t next;
    };
    std::vector<Frame> path{{1, 0}};
    state[1] = 1;
    while (!path.empty()) {
      // push_back below can move the frames, so f must not be touched after it.
      Frame& f = path.back();
      auto& succ = At(f.entry)->tableSuccessors;
      if (f.next == succ.size()) {
        state[static_cast<std::size_t>(f.entry)] = 2;
        path.pop_back();
        continue;
      }
      LCodeSucc& s = succ[f.next++];
      if (s.tableIndex <= 0) continue;
      const int t = s.tableIndex;
      if (state[static_cast<std::size_t>(t)] == 1) {
        s.tableIndex = -t;
      } else if (state[static_cast<std::size_t>(t)] == 0) {
        state[static_cast<std::size_t>(t)] = 1;
        path.push_back({t, 0});
      }
    }
    // Longest paths over the remaining (acyclic) arcs, in topological order.
    std::vector<int> in(n, 0);
    for (int i = 1; i <= Last(); ++i) {
      for (const LCodeSucc& s : At(i)->tableSuccessors) {
        if (s.tableIndex > 0) ++in[static_cast<std::size_t>(s.tableIndex)];
      }
    }
    std::vector<int> ready;
    for (int i = 1; i <= Last(); ++i) {
      if (in[static_cast<std::size_t>(i)] == 0 && state[static_cast<std::size_t>(i)] != 0)
        ready.push_back(i);
    }
    At(1)->level = 1;
    while (!ready.empty()) {
      const int x = ready.back();
      ready.pop_back();
      if (At(x)->level == 0) continue;  // unreached
      for (const LCodeSucc& s : At(x)->tableSuccessors) {
        if (s.tableIndex <= 0) continue;
        LCodeInstr* t = At(s.tableIndex);
        // With arcs 1 -> 2, 2 -> 3 and 1 -> 3, entry 3 ends on level 3, not 2. It is queued when
        // its last incoming arc has been counted, so its level is final by then.
        t->level = std::max(t->level, At(x)->level + 1);
        if (--in[static_cast<std::size_t>(s.tableIndex)] == 0) ready.push_back(s.tableIndex);
      }
    }
  }

  // A marked arc j -> i is kept at i, pointing down at j, with a negative index.
  void Reverse() {
    // For a marked arc 5 -> 3, entry 3 gets a successor with index -5 and entry 5 keeps a slot
    // with index 0, which Order erases.
    for (int i = 1; i <= Last(); ++i) {
      auto& succ = At(i)->tableSuccessors;
      for (std::size_t k = 0; k < succ.size(); ++k) {
        if (succ[k].tableIndex >= 0) continue;
        LCodeSucc copy = succ[k];
        const int j = -copy.tableIndex;
        copy.tableIndex = -i;
        copy.target = At(i);
        succ[k].tableIndex = 0;
        At(j)->tableSuccessors.push_back(copy);
      }
    }
  }

  void Order() {
    for (int i = 1; i <= Last(); ++i) {
      auto& succ = At(i)->tableSuccessors;
      succ.erase(std::remove_if(succ.begin(), succ.end(),
                                [](const LCodeSucc& s) { return s.tableIndex == 0; }),
                 succ.end());
      // The deepest target comes first, which is the one Place follows and places before the
      // others; equal levels keep their order.
      std::stable_sort(succ.begin(), succ.end(), [&](const LCodeSucc& a, const LCodeSucc& b) {
        return At(std::abs(a.tableIndex))->level > At(std::abs(b.tableIndex))->level;
      });
    }
  }

  bool Dummies() {
    // Bounded by the real entries, so the bend points added on the way are not visited themselves.
    const int entries = ws_.count;
    for (int i = 1; i <= entries; ++i) {
      for (std::size_t k = 0; k < At(i)->tableSuccessors.size(); ++k) {
        LCodeSucc& s = At(i)->tableSuccessors[k];
        LCodeInstr* t = At(std::abs(s.tableIndex));
        if (t->level <= At(i)->level + 1) continue;
        if (Last() >= kTableSize) return false;
        LCodeInstr* dummy = AcquireInstr(ws_);
        dummy->dummy = true;
        // One bend point per arc, just above the target: from level 2 to level 6 it sits on level
        // 5.
        dummy->level = t->level - 1;
        // The bend point takes the original arc, sign included, before s is redirected to it.
        // Growing the table does not move s, which lives in the instruction's record.
        dummy->tableSuccessors.push_back(s);
        ws_.table.push_back(dummy);
        ++ws_.lastEntry;
        s.tableIndex = s.tableIndex < 0 ? -Last() : Last();
        s.target = dummy;
      }
    }
    return true;
  }

  void Place(int x) {
    LCodeInstr* e = At(x);
    const int level = e->level;
    // counter_ holds the next free column of each level. A nonzero column marks an entry as
    // placed, which keeps the recursion to one visit per entry.
    e->column = counter_[static_cast<std::size_t>(level)];
    // Follow the first successors down to an entry already placed: the entry goes no further
    // left than the levels in between already reach.
    int y = x;
    for (;;) {
      const auto& succ = At(y)->tableSuccessors;
      if (succ.empty()) {
        y = 0;
        break;
      }
      y = std::abs(succ.front().tableIndex);
      LCodeInstr* t = At(y);
      // Stops at a placed entry that leads on. A placed entry without successors, such as the
      // terminal, sets y to 0 and puts no demand on the column.
      if (t->column != 0 && !t->tableSuccessors.empty()) break;
      if (t->column != 0 && !t->dummy) {
        y = 0;
        break;
      }
    }
    if (y != 0) {
      for (int l = level + 1; l < At(y)->level; ++l)
        e->column = std::max(e->column, counter_[static_cast<std::size_t>(l)]);
      counter_[static_cast<std::size_t>(level)] = e->column;
    }
    for (const LCodeSucc& s : e->tableSuccessors) {
      const int t = std::abs(s.tableIndex);
      if (At(t)->column != 0) continue;
      const int to = At(t)->level;
      int top = 0;
      // All levels the arc crosses move up to the same column: with counters 1 and 3 on levels 2
      // and 3, both become 3.
      for (int l = level; l <= to; ++l) top = std::max(top, counter_[static_cast<std::size_t>(l)]);
      for (int l = level; l <= to; ++l) counter_[static_cast<std::size_t>(l)] = top;
      Place(t);
      // The next arm starts one column further right.
      ++counter_[static_cast<std::size_t>(level)];
    }
  }

  void Columns() {
    int deepest = 1;
    for (int i = 1; i <= Last(); ++i) {
      At(i)->column = 0;
      deepest = std::max(deepest, At(i)->level);
    }
    counter_.assign(static_cast<std::size_t>(std::max(deepest, ws_.count + 1)) + 1, 0);
    counter_[1] = 1;
    counter_[static_cast<std::size_t>(ws_.count + 1)] = 1;
    // Placed in advance, so Place treats the terminal as fixed.
    At(terminal_)->column = 1;
    Place(1);
    At(1)->column = std::max(At(1)->column, 1);
    if (At(terminal_)->column == 0) At(terminal_)->column = 1;
  }

  // Moves an entry right with the bend points that hang below it.
  void Shift(int i, int by) {
    At(i)->column += by;
    for (const LCodeSucc& s : At(i)->tableSuccessors) {
      LCodeInstr* t = At(std::abs(s.tableIndex));
      // One step down suffices, since a bend point leads straight to a real entry.
      if (t->dummy) t->column += by;
    }
  }

  // Every opener goes to its closer's column. Inner structures come later in the table, so
  // walking back aligns them first; an outer move then shifts an inner pair as a whole.
  void Align() {
    while (Last() > 0 && At(Last())->code == 0 && !At(Last())->dummy) --ws_.lastEntry;
    for (int o = terminal_ - 1; o >= 1; --o) {
      const int code = At(o)->code;
      if (!IsStructureOpener(code)) continue;
      const int c = TableCloser(ws_, o);
      if (c == 0) continue;
      const int openerColumn = At(o)->column;
      const int closerColumn = At(c)->column;
      if (openerColumn != closerColumn) {
        // The one further left moves. With the opener in column 3 and the closer in column 1, the
        // closer moves by 2, and so does each entry between them left of column 3; the opposite
        // case, 1 and 3, moves the opener and what lies left of column 1.
        const int by = std::abs(openerColumn - closerColumn);
        Shift(openerColumn < closerColumn ? o : c, by);
        for (int i = o + 1; i < c; ++i) {
          if (At(i)->column < openerColumn) Shift(i, by);
        }
      }
      if (code == TQUE || code == POUR) TakeBackLoopArc(o, c);
    }
  }

  // A loop whose back arc was drawn apart gets it back, reversed, beside its body.
  void TakeBackLoopArc(int o, int c) {
    auto& succ = At(o)->tableSuccessors;
    if (succ.size() != 1 || std::abs(succ.front().tableIndex) != o + 1) return;
    auto it = std::find_if(ws_.loopArcs.begin(), ws_.loopArcs.end(), [&](const auto& arc) {
      return arc.first == c && arc.second.target == At(o);
    });
    if (it == ws_.loopArcs.end()) return;
    LCodeSucc back = it->second;
    // Stored at the opener but running from the closer, hence the negative index. The copy carries
    // no DDP number.
    back.tableIndex = -c;
    back.target = At(c);
    back.ddpNumber = 0;
    ws_.loopArcs.erase(it);
    succ.push_back(back);
    // Makes room for the returning arc in the column the body has left.
    for (int i = o + 1; i < c; ++i) Shift(i, 1);
  }

  LCodeWorkingSet& ws_;
  const int terminal_;
  std::vector<int> counter_;
  std::vector<int> stack_;  // scratch of the reachability walks
  std::vector<char> down_;
  std::vector<char> up_;
};

}  // namespace

// Slot 0 is unused, so a table of fewer than 2 slots has no entry. Returns 0 or a kCgErr code; on
// failure the table may be left half changed.
int LayoutTable(LCodeWorkingSet& ws) {
  if (ws.table.size() < 2 || ws.count < 0) return kCgErrInvalidNode;
  return Layout(ws).Run();
}
