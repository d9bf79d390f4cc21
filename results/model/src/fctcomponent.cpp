// A function's control graph, its execution records and the coverage figures drawn from them.
#include <algorithm>

#include "decision_walk.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/test_rows.h"
#include "mvdata/testvector.h"

namespace {

// Accepts null and statements that are not control statements, and answers false for both, so
// callers need no check of their own. The cast relies on the IsStmtCtrl test before it.
bool HasBranch(const CMvStatement* s, int numDDP) {
  if (!s || !s->IsStmtCtrl()) return false;
  const auto* ctrl = static_cast<const CMvStmtCtrl*>(s);
  for (MvPosition p = ctrl->GetFirstDestinationBranchPosition(); p;)
    if (ctrl->GetNextDestinationBranch(p)->numDDP == numDDP) return true;
  return false;
}

CMvStmtCtrl* AsCtrl(CMvStatement* s) {
  return s && s->IsStmtCtrl() ? static_cast<CMvStmtCtrl*>(s) : nullptr;
}

// Calls f on every decision of every statement, statements in slot order.
template <class F>
void ForEachVector(const CMvDecision* d, F f) {
  for (MvPosition p = d->GetFirstTestFalsePosition(); p;) f(d->GetNextTestFalse(p));
  for (MvPosition p = d->GetFirstTestTruePosition(); p;) f(d->GetNextTestTrue(p));
}

}  // namespace

// ---- statement slots

void CMvFctComponent::NoteStatementIndex(CMvStatement* statement) {
  // Gives the statement the index of the last slot, so it must be called after the statement was
  // appended and before another one is.
  if (statement) statement->SetIndex(GetStatementCount() - 1);
}

void CMvFctComponent::DropTested(CMvStatementExec*) {
  // The record passed in plays no part: the tested state of all the function's statements is
  // reset, whichever execution is dropped.
  for (MvPosition p = GetFirstStatementPosition(); p;) GetNextStatement(p)->ResetTested();
}

bool CMvFctComponent::SetStatementAt(int index, CMvStatement* statement) {
  // If the slot cannot be set, nothing else changes: the statement keeps its old index and
  // function. A null statement empties the slot and needs neither.
  if (!m_vStatement.SetAt(index, statement)) return false;
  if (statement) {
    statement->SetIndex(index);
    // The function that holds a statement is the one it names, so that deleting either reaches
    // the other.
    if (statement->GetFctComponent() != this) statement->SetFctComponent(this);
  }
  return true;
}

// Slots can be empty, so the previous statement is the nearest filled slot below, not simply index
// - 1. Null if the statement is not in this function or nothing precedes it.
CMvStatement* CMvFctComponent::FindPrevStatement(CMvStatement* statement) const {
  const int index = FindStatementIndex(statement);
  if (index < 0) return nullptr;
  for (int i = index - 1; i >= 0; --i)
    if (CMvStatement* s = GetStatementAt(i)) return s;
  return nullptr;
}

CMvStatement* CMvFctComponent::FindNextStatement(CMvStatement* statement) const {
  const int index = FindStatementIndex(statement);
  if (index < 0) return nullptr;
  for (int i = index + 1; i < GetStatementCount(); ++i)
    if (CMvStatement* s = GetStatementAt(i)) return s;
  return nullptr;
}

// ---- executions and coverage

CMvStatementExec* CMvFctComponent::FindStatementExec(const CMvTest* test) const {
  // A linear search in record order. A null test matches a record that is linked to no test.
  for (MvPosition p = GetFirstStatementExecPosition(); p;) {
    CMvStatementExec* record = GetNextStatementExec(p);
    if (record->GetTest() == test) return record;
  }
  return nullptr;
}

// Not a plain lookup: a test that has no record for this function gets a new one, linked to both
// sides before Init runs. Use FindStatementExec to ask without creating.
CMvStatementExec* CMvFctComponent::GetStatementExec(CMvTest* test) {
  if (CMvStatementExec* record = FindStatementExec(test)) return record;
  auto* record = new CMvStatementExec;
  record->LinkFctComponent(this);
  record->LinkTest(test);
  record->Init(this);
  return record;
}

int CMvFctComponent::GetDDPsCount() {
  // The count is kept once it is not 0, and later calls here do not look at the branches again. 0
  // doubles as "not yet counted", so a function without DDPs is walked on each call.
  if (m_nDDPCount) return m_nDDPCount;
  int count = 0;
  for (MvPosition p = GetFirstStatementPosition(); p;) {
    const CMvStmtCtrl* ctrl = AsCtrl(GetNextStatement(p));
    // Branches of Ada loops are left out of the total on which the coverage percentages are based.
    if (ctrl && !ctrl->IsAdaLoop()) count += ctrl->GetDestinationBranchCount();
  }
  m_nDDPCount = count;
  return count;
}

int CMvFctComponent::GetExecutedDDPsCount(CMvTest* test) {
  int count = 0;
  if (const CMvStatementExec* record = test ? FindStatementExec(test) : nullptr) {
    const SVector<int>& ddp = record->GetDDPCounts();
    count = static_cast<int>(std::count_if(ddp.begin(), ddp.end(), [](int c) { return c != 0; }));
  }
  // The count is also stored in the function, so asking about one test replaces the stored figure.
  // A null test, or one without a record here, stores 0.
  SetExecDDP(count);
  return count;
}

// An index only has meaning within its own function, so a record of another function counts as not
// covered.
bool CMvFctComponent::GetDDPCovered(int index, const CMvStatementExec* record) const {
  return record && record->GetFctComponent() == this && record->GetDDPValue(index) != 0;
}

double CMvFctComponent::GetDDPCoverage(CMvTest* test) {
  if (!test) return GetDDPCoverage();
  const int ddps = GetDDPsCount();
  // 3 executed DDPs out of 8 give 37.5. A function without DDPs gives 0.0 rather than a division
  // by zero.
  return ddps ? GetExecutedDDPsCount(test) * 100.0 / ddps : 0.0;
}

bool CMvFctComponent::HasMcdc() const {
  for (MvPosition p = GetFirstStatementPosition(); p;)
    if (GetNextStatement(p)->GetDecisionCount() > 0) return true;
  return false;
}

CMvDecision* CMvFctComponent::GetDecision(int decisionNumber) const {
  CMvDecision* found = nullptr;
  ForEachDecision(*this, [&](CMvDecision* d) {
    // The walk does not stop at a match, so the check on found is what keeps the first decision
    // when a number occurs twice.
    if (!found && d->decisionNumber == decisionNumber) found = d;
  });
  return found;
}

int CMvFctComponent::GetStaticVectorsCount() const {
  int count = 0;
  ForEachDecision(*this, [&](const CMvDecision* d) { count += d->GetKeptCount(); });
  return count;
}

// For a test, adds up TestPresent over the false and true vectors of each decision. With a null
// test it returns the figure already stored by GetExecMCDC instead.
int CMvFctComponent::GetExecutedVectorsCount(CMvTest* test) const {
  if (!HasMcdc()) return 0;
  if (!test) return GetExecMCDC();
  int count = 0;
  ForEachDecision(*this, [&](const CMvDecision* d) {
    for (MvPosition p = d->GetFirstTestFalsePosition(); p;)
      count += d->GetNextTestFalse(p)->TestPresent(test);
    for (MvPosition p = d->GetFirstTestTruePosition(); p;)
      count += d->GetNextTestTrue(p)->TestPresent(test);
  });
  return count;
}

double CMvFctComponent::GetMCDCCoverage(CMvTest* test) const {
  if (!test) return GetMCDCCoverage();
  const int vectors = GetStaticVectorsCount();
  return vectors ? GetExecutedVectorsCount(test) * 100.0 / vectors : 0.0;
}

// For each DDP, counts the records of the given file's tests that executed it and notes the first
// such test. Where the count is 1, that first test is the only one, which is what the single-test
// overload looks for. Earlier contents of both vectors are replaced.
void CMvFctComponent::GetDDPImprovement(CMvDynamicFile* file, SVector<int>& counts,
                                        SVector<CMvTest*>& firstTests) {
  const auto ddps = static_cast<std::size_t>(GetDDPsCount());
  counts.assign(ddps, 0);
  firstTests.assign(ddps, nullptr);
  for (MvPosition p = GetFirstStatementExecPosition(); p;) {
    const CMvStatementExec* record = GetNextStatementExec(p);
    CMvTest* test = record->GetTest();
    if (!test || test->GetDynamicFile() != file) continue;
    const SVector<int>& executed = record->GetDDPCounts();
    // Bounded by both sizes, since a record may hold more or fewer counts than the function has
    // DDPs.
    for (std::size_t i = 0; i < executed.size() && i < ddps; ++i) {
      if (executed[i] == 0) continue;
      if (counts[i] == 0) firstTests[i] = test;
      ++counts[i];
    }
  }
}

// The share of DDPs that this test alone executes among the tests of its own dynamic file. With 10
// DDPs of which 2 have this test as their only one, the result is 20.0.
double CMvFctComponent::GetDDPImprovement(CMvTest* test) {
  if (!test) return 0.0;
  SVector<int> counts;
  SVector<CMvTest*> first;
  GetDDPImprovement(test->GetDynamicFile(), counts, first);
  // Empty means that the function has no DDPs, so this also guards the division below.
  if (counts.empty()) return 0.0;
  int alone = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) alone += counts[i] == 1 && first[i] == test;
  return alone * 100.0 / GetDDPsCount();
}

// Appends one row per record that has a test. The vectors are parallel and are not cleared, so
// they must have equal lengths on entry for a row to share one index in all of them.
void CMvFctComponent::GetTestsDDP(SVector<SString>& names, SVector<float>& coverage,
                                  SVector<float>& improvement, SVector<int>& statuses,
                                  SVector<SString>& descriptions, SVector<CMvTest*>& tests) {
  const int ddps = GetDDPsCount();
  for (MvPosition p = GetFirstStatementExecPosition(); p;) {
    const CMvStatementExec* record = GetNextStatementExec(p);
    CMvTest* test = record->GetTest();
    if (!test) continue;
    if (ddps) {
      const SVector<int>& executed = record->GetDDPCounts();
      const auto hit = std::count_if(executed.begin(), executed.end(), [](int c) { return c; });
      coverage.push_back(static_cast<float>(static_cast<double>(hit) * 100.0 / ddps));
      improvement.push_back(static_cast<float>(GetDDPImprovement(test)));
    } else {
      // With no DDPs to execute, a test that reached the function counts as full coverage, where
      // GetDDPCoverage(test) gives 0.0. It counts as an improvement only if it is the sole record.
      coverage.push_back(100.0f);
      improvement.push_back(GetStatementExecCount() == 1 ? 100.0f : 0.0f);
    }
    names.push_back(test->name);
    statuses.push_back(test->execStatus);
    descriptions.push_back(test->comment);
    tests.push_back(test);
  }
}

// Works in two passes: first it gathers, over all dynamic files, how often each vector was
// produced and by which tests, then it makes a row for each test that produced one. "Alone"
// therefore means alone in the whole project, whereas the DDP improvement looks only at the test's
// own file.
void CMvFctComponent::GetTestsMCDC(SVector<SString>& names, SVector<float>& coverage,
                                   SVector<float>& improvement, SVector<int>& statuses,
                                   SVector<SString>& descriptions, SVector<CMvTest*>& tests) {
  if (!HasMcdc()) return;
  CMvProject* project = GetProject();
  // Every vector of every decision, with the tests of all dynamic files that produced it.
  SVector<int> counts;
  // Runs parallel to counts: entry k of both belongs to the same vector, with the decisions laid
  // end to end. Both inserts below must stay together.
  SVector<SVector<CMvTest*>> producers;
  ForEachDecision(*this, [&](CMvDecision* d) {
    const auto n = static_cast<std::size_t>(d->GetTestTrueCount() + d->GetTestFalseCount());
    SVector<int> sum(n, 0);
    SVector<SVector<CMvTest*>> joined(n);
    for (MvPosition f = project ? project->GetFirstDynamicFilePosition() : nullptr; f;) {
      SVector<int> c;
      SVector<SVector<CMvTest*>> t;
      d->GetMCDCGain(project, project->GetNextDynamicFile(f), &c, &t);
      for (std::size_t k = 0; k < n && k < c.size(); ++k) {
        sum[k] += c[k];
        joined[k].insert(joined[k].end(), t[k].begin(), t[k].end());
      }
    }
    counts.insert(counts.end(), sum.begin(), sum.end());
    producers.insert(producers.end(), joined.begin(), joined.end());
  });
  const int minimum = GetMinMCDC();
  // Percentages are taken against GetMinMCDC, not against the number of static vectors. With a
  // minimum of 4, a test that produced 3 vectors, 1 of them alone, gets 75 and 25. With a minimum
  // of 0 both figures are 0, but the row is still made.
  const double factor = minimum ? 100.0 / minimum : 0.0;
  for (MvPosition f = project ? project->GetFirstDynamicFilePosition() : nullptr; f;) {
    const CMvDynamicFile* file = project->GetNextDynamicFile(f);
    for (MvPosition t = file->GetFirstTestPosition(); t;) {
      CMvTest* test = file->GetNextTest(t);
      int executed = 0, alone = 0;
      for (std::size_t k = 0; k < counts.size(); ++k) {
        if (counts[k] == 0) continue;
        const auto times = std::count(producers[k].begin(), producers[k].end(), test);
        executed += static_cast<int>(times);
        if (counts[k] == 1) alone += static_cast<int>(times);
      }
      // A test that produced no vector of this function gets no row.
      if (!executed && !alone) continue;
      names.push_back(test->name);
      coverage.push_back(static_cast<float>(executed * factor));
      improvement.push_back(static_cast<float>(alone * factor));
      statuses.push_back(test->execStatus);
      descriptions.push_back(test->comment);
      tests.push_back(test);
    }
  }
}

void CMvFctComponent::GetTestsDDPMCDC(SVector<SString>& names, SVector<float>& ddpCoverage,
                                      SVector<float>& ddpImprovement, SVector<float>& mcdcCoverage,
                                      SVector<float>& mcdcImprovement, SVector<int>& statuses,
                                      SVector<SString>& descriptions, SVector<CMvTest*>& tests) {
  // The caller's vectors may already hold rows. Only those added by GetTestsDDP from here on get
  // MCDC figures, which keeps all the columns the same length.
  const std::size_t from = tests.size();
  GetTestsDDP(names, ddpCoverage, ddpImprovement, statuses, descriptions, tests);
  MvTestRows mcdc;
  mcdc.ReadMCDC(*this);
  for (std::size_t row = from; row < tests.size(); ++row) {
    // Rows are joined by test, as the MCDC rows come in another order and may lack some tests. The
    // DDP rows decide which tests appear: a missing MCDC row gives 0, and a test with only an MCDC
    // row is left out.
    const int k = mcdc.RowOf(tests[row]);
    mcdcCoverage.push_back(k < 0 ? 0.0f : mcdc.coverage[static_cast<std::size_t>(k)]);
    mcdcImprovement.push_back(k < 0 ? 0.0f : mcdc.improvement[static_cast<std::size_t>(k)]);
  }
}

// Builds the MCDC rows of all tests to read one of them, so it is costly to call in a loop. A test
// without a row gives 0.0.
double CMvFctComponent::GetMCDCImprovement(CMvTest* test) {
  MvTestRows mcdc;
  mcdc.ReadMCDC(*this);
  const int k = mcdc.RowOf(test);
  return k < 0 ? 0.0 : mcdc.improvement[static_cast<std::size_t>(k)];
}

// ---- searches of the control-graph loaders

CMvStmtCtrl* CMvFctComponent::FindStatement(int kind, int numDDP) const {
  for (MvPosition p = GetFirstStatementPosition(); p;) {
    CMvStmtCtrl* ctrl = AsCtrl(GetNextStatement(p));
    if (ctrl && ctrl->kind == kind && HasBranch(ctrl, numDDP)) return ctrl;
  }
  return nullptr;
}

CMvStatement* CMvFctComponent::FindNumStatement(int num) const {
  for (MvPosition p = GetFirstStatementPosition(); p;) {
    CMvStatement* s = GetNextStatement(p);
    if (s->num == num) return s;
  }
  return nullptr;
}

CMvStatement* CMvFctComponent::FindStatementException(int from, int kind) const {
  // A negative start is taken as slot 0, and a start past the end finds nothing.
  for (int i = std::max(from, 0); i < GetStatementCount(); ++i) {
    CMvStatement* s = GetStatementAt(i);
    if (s && s->kind == kind) return s;
  }
  return nullptr;
}

CMvStmtCtrl* CMvFctComponent::FindLastCtrlStatement(int kind) const {
  for (int i = GetStatementCount() - 1; i >= 0; --i) {
    CMvStmtCtrl* ctrl = AsCtrl(GetStatementAt(i));
    if (ctrl && ctrl->kind == kind && ctrl->IsClosed()) return ctrl;
  }
  return nullptr;
}

// Searches backwards for a control statement of this kind whose last branch is still free to use:
// there is no branch, the branch has no destination, or the statement just before the destination
// is none of the three kinds tested at the end.
CMvStmtCtrl* CMvFctComponent::FindLastCtrlStatement(int kind, CMvBranch*) const {
  for (int i = GetStatementCount() - 1; i >= 0; --i) {
    CMvStmtCtrl* ctrl = AsCtrl(GetStatementAt(i));
    if (!ctrl || ctrl->kind != kind) continue;
    MvPosition last = ctrl->GetLastDestinationBranchPosition();
    if (!last) return ctrl;
    CMvStatement* destination = ctrl->GetPrevDestinationBranch(last)->GetDestination();
    if (!destination) return ctrl;  // a branch that leads nowhere yet leaves the statement open
    CMvStatement* before = FindPrevStatement(destination);
    // When the destination is the first statement, or nothing precedes it, the destination itself
    // is tested in place of its predecessor.
    if (FindStatementIndex(destination) == 0 || !before) before = destination;
    if (before->kind != 305 && before->kind != 306 && before->kind != 324) return ctrl;
  }
  return nullptr;
}

// Takes the latest control statement of the kind that is still open, so with nested statements the
// innermost is found first. CloseStmtCtrl closes that same one, and the next call then reaches the
// one before it.
CMvStmtCtrl* CMvFctComponent::FindBranchSource(int kind) const {
  for (int i = GetStatementCount() - 1; i >= 0; --i) {
    CMvStmtCtrl* ctrl = AsCtrl(GetStatementAt(i));
    if (!ctrl || ctrl->kind != kind || ctrl->IsClosed()) continue;
    if (kind == 310 && ctrl->GetCode() == u":UNTI") continue;
    return ctrl;
  }
  return nullptr;
}

void CMvFctComponent::CloseStmtCtrl(int kind) {
  if (CMvStmtCtrl* ctrl = FindBranchSource(kind)) ctrl->SetClosed(true);
}

// Not a plain search: a match is closed and given the instruction before its follower is looked
// up, so false does not mean that nothing changed. True means that a following statement exists
// and that the branch, if there is one, was linked to it as a source.
bool CMvFctComponent::FindLastStatement(int kind, CMvBranch* branch, const char16_t* instruction) {
  for (int i = GetStatementCount() - 1; i >= 0; --i) {
    CMvStatement* s = GetStatementAt(i);
    if (!s || s->kind != kind || s->IsClosed()) continue;
    s->SetClosed(true);
    s->SetInstruction(instruction);
    if (CMvStatement* next = GetStatementAt(i + 1)) {
      if (branch) next->LinkSrcBranch(branch);
      return true;
    }
  }
  return false;
}

CMvStatement* CMvFctComponent::FindStatementAtLine(int line, int numDDP) const {
  const bool known = GetStart() != -1 && GetLength() != -1;
  auto matches = [&](const CMvStatement* s) {
    // When the function's start and length are both known, a branch numbered one higher is
    // accepted too: for DDP 4, a statement with branch 4 or 5 matches.
    return HasBranch(s, numDDP) || (known && HasBranch(s, numDDP + 1));
  };
  for (MvPosition p = GetFirstStatementPosition(); p;) {
    CMvStatement* s = GetNextStatement(p);
    // Looks ahead with a copy of the position, so that the loop itself still moves one statement
    // at a time.
    MvPosition q = p;
    CMvStatement* next = q ? GetNextStatement(q) : nullptr;
    const bool qualifies =
        s->GetLine() <= line &&
        (!next || line < next->GetLine() || (s->GetLine() == line && next->GetLine() == line));
    if (qualifies && s->IsStmtCtrl() && numDDP != 0) {
      if (matches(s)) return s;
      continue;
    }
    // With DDP 0 only a statement that is not a control statement can be returned.
    // FindDecisionStatement relies on that null result to try the enclosing control statement.
    if (qualifies && !s->IsStmtCtrl() && (numDDP == 0 || known)) return s;
    // Here the branch number alone decides: the line of the next statement is not compared.
    if (numDDP != 0 && next && next->IsStmtCtrl() && matches(next)) return next;
  }
  return nullptr;
}

// A decision outside the conditions of control statements (DDP 0) in the declarations at the
// head of a block, "int t = a || b;", lies within the lines of the control statement that opens
// the block (the function's entry, an "if"), before any statement that is not a control
// statement: it runs on that statement's way, so it goes with it.
CMvStatement* CMvFctComponent::FindDecisionStatement(int line, int numDDP) const {
  if (CMvStatement* s = FindStatementAtLine(line, numDDP)) return s;
  if (numDDP != 0) return nullptr;
  for (MvPosition p = GetFirstStatementPosition(); p;) {
    CMvStatement* s = GetNextStatement(p);
    MvPosition q = p;
    CMvStatement* next = q ? GetNextStatement(q) : nullptr;
    if (s->GetLine() <= line && (!next || line < next->GetLine()))
      return s->IsStmtCtrl() ? s : nullptr;
  }
  return nullptr;
}

// Can return any type of statement. A control statement must start on the line and own branch
// numDDP + 1, so DDP 4 asks for branch 5. For other statements the DDP is not checked.
CMvStatement* CMvFctComponent::FindStmtCtrlAtLine(int line, int numDDP) const {
  if (line == 0 && numDDP == 0) return nullptr;
  for (MvPosition p = GetFirstStatementPosition(); p;) {
    CMvStatement* s = GetNextStatement(p);
    if (s->IsStmtSequence()) {
      const int count = static_cast<const CMvStmtSequence*>(s)->stmtCount;
      if (s->GetLine() <= line && line <= s->GetLine() + count - 1) return s;
    }
    if (s->GetLine() != line) continue;
    if (!s->IsStmtCtrl() || HasBranch(s, numDDP + 1)) return s;
  }
  return nullptr;
}
