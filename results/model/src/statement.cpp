/*
 * Implements statements, control statements and the copying of branches, with the queries that
 * tell which tests ran a statement. Those queries draw on the execution records of the function
 * and on the test vectors of the statement's decisions. They share one list, m_lTested, which is
 * filled at the first question and reused while it is not empty. A walk through it must start with
 * GetFirstTestedPosition, because GetNextTested does not fill the list. Control statements also
 * keep their outgoing branches in step with the order index stored in each branch.
 */
#include "mvdata/statement.h"

#include <vector>

#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/relation.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"

CMvStatement::CMvStatement(const char16_t* code, int line, int start, int length, int kind, int num,
                           const char16_t* instruction)
    : CMvCtxtObject(code, line, start, length), kind(kind), num(num), instruction(instruction) {}

// Copies the text, position and function of other but takes its incoming branches over, so other
// is changed too. Labels, successors, decisions and call instances are not carried across.
CMvStatement::CMvStatement(CMvStatement* other)
    : CMvCtxtObject(other->GetText().c_str(), other->GetLine(), other->GetStart(),
                    other->GetLength()),
      kind(other->kind),
      num(other->num),
      instruction(other->instruction) {
  SetFctComponent(other->GetFctComponent());
  // The branches are gathered first because linking one takes it out of the list that is being
  // walked.
  std::vector<CMvBranch*> branches;
  for (MvPosition p = other->GetFirstSrcBranchPosition(); p;)
    branches.push_back(other->GetNextSrcBranch(p));
  // A branch's destination end leaves other before it reaches this statement.
  for (CMvBranch* branch : branches) LinkSrcBranch(branch);
}

// The whole label must match, with case.
int CMvStatement::LabelPresent(const char16_t* label) const {
  const SString wanted(label);
  for (const SString& l : m_labels)
    if (l == wanted) return 1;
  return 0;
}

// Returns the position of the new entry, counted from 0. An index already present is added again.
int CMvStatement::AddSuccesor(int index) {
  m_successors.push_back(index);
  return static_cast<int>(m_successors.size()) - 1;
}

// Gives the position of the first match, not the index itself, and -1 when there is none.
int CMvStatement::FindSuccesor(int index) const {
  for (std::size_t i = 0; i < m_successors.size(); ++i)
    if (m_successors[i] == index) return static_cast<int>(i);
  return -1;
}

// ---- tested list

namespace {

// Whether record counts a call made from one of the statement's call sites on its line: the
// call relation's callee is looked up among the function's callees, whose calls the record
// counts.
bool CallMadeHere(const CMvStatement& statement, const CMvFctComponent& function,
                  const CMvStatementExec& record) {
  for (MvPosition p = statement.GetFirstCallInstancePosition(); p;) {
    const CMvCallInstance* instance = statement.GetNextCallInstance(p);
    // A call site on another line than the statement's own does not count, nor does one without a
    // call relation.
    if (instance->line != statement.GetLine() || !instance->GetCall()) continue;
    const CMvComponent* callee = instance->GetCall()->GetTo();
    if (!callee || !callee->IsFctComponent()) continue;
    const int index = function.GetCallingIndex(static_cast<const CMvFctComponent*>(callee));
    if (record.GetCallValue(index) != 0) return true;
  }
  return false;
}

bool BranchExecuted(const CMvBranch* branch, const CMvStatementExec& record) {
  // DDP numbers start at 1 and the recorded values at 0, so DDP 1 is read from value 0. A null
  // branch counts as not executed.
  return branch && record.GetDDPValue(branch->numDDP - 1) != 0;
}

// A template because the vectors of the true and the false side are both passed through it; either
// type only needs the test list functions used here.
template <class Vector>
void AddVectorTests(MList<CMvTest*>& tested, const Vector* vector) {
  for (MvPosition p = vector->GetFirstTestPosition(); p;) {
    CMvTest* test = vector->GetNextTest(p);
    if (!tested.IsPresent(test)) tested.AddTail(test);
  }
}

}  // namespace

// Gathers each test once, in the order found, first from the execution records and then from the
// decisions. An empty list is the sign that nothing was built, so a statement without tests is
// searched again at each query, while a filled list is not refreshed here.
void CMvStatement::BuildTested() const {
  if (!m_lTested.IsEmpty()) return;
  if (const CMvFctComponent* function = GetFctComponent()) {
    for (MvPosition p = function->GetFirstStatementExecPosition(); p;) {
      const CMvStatementExec* record = function->GetNextStatementExec(p);
      CMvTest* test = record->GetTest();
      if (!test || m_lTested.IsPresent(test)) continue;
      bool executed = false;
      // A control statement counts as executed when its first destination branch was taken. Any
      // other statement needs a call made on its line or one of its incoming branches taken.
      if (IsStmtCtrl()) {
        const auto* ctrl = static_cast<const CMvStmtCtrl*>(this);
        MvPosition first = ctrl->GetFirstDestinationBranchPosition();
        executed = first && BranchExecuted(ctrl->GetNextDestinationBranch(first), *record);
      } else {
        executed = CallMadeHere(*this, *function, *record);
        for (MvPosition b = GetFirstSrcBranchPosition(); b && !executed;)
          executed = BranchExecuted(GetNextSrcBranch(b), *record);
      }
      if (executed) m_lTested.AddTail(test);
    }
  }
  // Decisions are searched even when the statement belongs to no function, and add the tests of
  // their vectors without looking at the records.
  for (MvPosition p = GetFirstDecisionPosition(); p;) {
    const CMvDecision* decision = GetNextDecision(p);
    for (MvPosition v = decision->GetFirstTestFalsePosition(); v;)
      AddVectorTests(m_lTested, decision->GetNextTestFalse(v));
    for (MvPosition v = decision->GetFirstTestTruePosition(); v;)
      AddVectorTests(m_lTested, decision->GetNextTestTrue(v));
  }
}

MvPosition CMvStatement::GetFirstTestedPosition() const {
  BuildTested();
  return m_lTested.GetHeadPosition();
}

CMvTest* CMvStatement::GetNextTested(MvPosition& position) const {
  return m_lTested.GetNext(position);
}

int CMvStatement::GetTestedCount() const {
  BuildTested();
  return m_lTested.GetCount();
}

bool CMvStatement::TestedPresent(CMvTest* test) const {
  BuildTested();
  return m_lTested.IsPresent(test);
}

// Stops at the first nonzero result of the callback and returns it; 0 means that all tests were
// visited or that there were none.
int CMvStatement::MapTesteds(MvMapCallback callback, void* data) {
  BuildTested();
  for (MvPosition p = m_lTested.GetHeadPosition(); p;)
    if (int result = callback(m_lTested.GetNext(p), data)) return result;
  return 0;
}

// ---- whole-word replacement

namespace {

// Letters, digits and "_" continue a word; characters beyond ASCII are taken as letters, since
// identifiers may hold them.
bool WordChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || c >= 0x80;
}

// Empty items are kept so that patterns and replacements stay paired by position: "a;;b" gives
// "a", "" and "b", and "a;" gives "a" and "". A null or empty text gives no items.
SVector<SString> SplitItems(const char16_t* text) {
  SVector<SString> items;
  const std::u16string_view all(text ? text : u"");
  if (all.empty()) return items;
  for (std::size_t from = 0;;) {
    const std::size_t semi = all.find(u';', from);
    items.push_back(SString(all.substr(from, semi == all.npos ? all.npos : semi - from)));
    if (semi == all.npos) break;
    from = semi + 1;
  }
  return items;
}

}  // namespace

SString CMvStatement::ConditionMultipleReplace(const char16_t* patterns,
                                               const char16_t* replacements) const {
  // Works on a copy, so instruction itself stays as it is. The patterns are applied one after
  // another, and a later one also sees what an earlier one put in.
  SString text = instruction;
  const SVector<SString> from = SplitItems(patterns);
  const SVector<SString> to = SplitItems(replacements);
  for (std::size_t k = 0; k < from.size(); ++k) {
    const SString& pattern = from[k];
    if (pattern.empty()) continue;  // would match everywhere and never move on
    // A pattern with no partner in the shorter list is replaced by nothing.
    const SString replacement = k < to.size() ? to[k] : SString();
    for (std::size_t pos = text.find(pattern); pos != text.npos; pos = text.find(pattern, pos)) {
      const std::size_t end = pos + pattern.size();
      const bool before = pos > 0 && WordChar(text[pos - 1]);
      const bool after = end < text.size() && WordChar(text[end]);
      // Inside a longer word the match is passed over by a single character, so that a match
      // overlapping it is still found.
      if (before || after) {
        ++pos;
        continue;
      }
      // The word goes with the character on each side of it.
      const std::size_t cutFrom = pos > 0 ? pos - 1 : 0;
      // In "(a && b)" the match "a" removes "(a ", so the replacement has to bring the neighbours
      // that should remain: "(x " gives "(x && b)", while "x" gives "x&& b)". At either end of the
      // text there is no neighbour to take.
      const std::size_t cutTo = end < text.size() ? end + 1 : end;
      text.replace(cutFrom, cutTo - cutFrom, replacement);
      // The search goes on behind the inserted text. Otherwise a replacement that contains its own
      // pattern would be matched again without end.
      pos = cutFrom + replacement.size();
    }
  }
  const std::size_t first = text.find_first_not_of(u' ');
  if (first == text.npos) return SString();
  return SString(text.substr(first, text.find_last_not_of(u' ') - first + 1));
}

// ---- control statements

int CMvStmtCtrl::IsAdaLoop() const {
  // The first and last characters are dropped, and the rest must be "loop" or end in the word
  // "loop" after a blank. "(while x loop)" gives 1, "(myloop)" gives 0.
  if (instruction.empty()) return 0;
  const std::u16string_view inner =
      instruction.size() > 2 ? std::u16string_view(instruction).substr(1, instruction.size() - 2)
                             : std::u16string_view();
  if (inner == u"loop") return 1;
  const std::size_t blank = inner.rfind(u' ');
  return blank != inner.npos && inner.substr(blank + 1) == u"loop" ? 1 : 0;
}

CMvBranch* CMvStmtCtrl::FindNextBranch(CMvBranch* branch) const {
  // Reading a branch moves p on, so at a match p already stands on the one after it; it is null
  // when branch was the last.
  for (MvPosition p = GetFirstDestinationBranchPosition(); p;)
    if (GetNextDestinationBranch(p) == branch) return p ? GetNextDestinationBranch(p) : nullptr;
  return nullptr;
}

CMvBranch* CMvStmtCtrl::GetDestinationBranchAt(MvPosition position) const {
  MvPosition p = position;
  return position ? GetNextDestinationBranch(p) : nullptr;
}

// A branch added with order index -1 goes last and takes its place as index; one with an index
// goes before the first branch whose index is not lower, and that branch and the later ones with
// an index not lower move up by one.
void CMvStmtCtrl::PlaceBranch(CMvBranch* branch) {
  // The branch must already be at the tail of the list when this is called: the count, the break
  // below and the shifting all depend on it.
  const int order = branch->GetOrderIndex();
  if (order == -1) {
    branch->SetOrderIndex(m_lDestinationBranch.GetCount() - 1);
    return;
  }
  MvPosition at = nullptr;
  for (MvPosition p = m_lDestinationBranch.GetHeadPosition(); p;) {
    MvPosition here = p;
    CMvBranch* b = m_lDestinationBranch.GetNext(p);
    if (b == branch) break;  // reached the new branch, at the tail: it stays there
    if (!at && b->GetOrderIndex() >= order) at = here;
    // With the indices 0, 1, 2 and a new branch of index 1, the old 1 and 2 become 2 and 3, and at
    // marks the place of the old 1.
    if (at && b->GetOrderIndex() >= order) b->SetOrderIndex(b->GetOrderIndex() + 1);
  }
  if (!at) return;
  // Move the new branch from the tail to its place, shifting the entries between one node on.
  CMvBranch* carried = branch;
  // With A, B, C, N and at on B, the swaps put N in B's place, B in C's and C in the last, giving
  // A, N, B, C. The nodes stay where they are and only their contents move, so a position held
  // elsewhere may now yield another branch.
  for (MvPosition p = at; p;) {
    CMvBranch*& slot = m_lDestinationBranch.GetAt(p);
    std::swap(slot, carried);
    m_lDestinationBranch.GetNext(p);
  }
}

// Closes the gap that branch leaves in the numbering, so it has to run while branch is still in
// the list: 0, 1, 2, 3 with the second one leaving becomes 0, 1, 1, 2. If branch is not found,
// nothing changes.
void CMvStmtCtrl::RenumberAfter(CMvBranch* branch) {
  bool after = false;
  for (MvPosition p = m_lDestinationBranch.GetHeadPosition(); p;) {
    CMvBranch* b = m_lDestinationBranch.GetNext(p);
    if (after) b->SetOrderIndex(b->GetOrderIndex() - 1);
    if (b == branch) after = true;
  }
}

// Sets both ends directly, without entering the copy in the branch lists of either statement. The
// order index is not taken over.
CMvBranch::CMvBranch(CMvBranch* other) : numDDP(other->numDDP) {
  m_pSrc.p = other->m_pSrc.p;
  m_pDestination.p = other->m_pDestination.p;
}
