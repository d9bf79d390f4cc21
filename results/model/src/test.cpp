#include "mvdata/test.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test_rows.h"
#include "mvdata/testvector.h"

// ---- vectors

SString CMvTestVector::GetMatchingArea(const SString* other) const {
  SString area;
  for (std::size_t p = 0; p < m_working.size(); ++p) {
    const char16_t w = m_working[p];
    const char16_t o = other && p < other->size() ? (*other)[p] : u'-';
    if (w == o || o == u'-')
      area += w;
    else if (w == u'-')
      area += o;
  }
  return area;
}

void CMvTestVector::DropTested(CMvTest*) {
  const CMvDecision* decision = IsTestVectorTrue()
                                    ? static_cast<CMvTestVectorTrue*>(this)->GetDecision()
                                    : static_cast<CMvTestVectorFalse*>(this)->GetDecision();
  if (const CMvStatement* statement = decision ? decision->GetStatement() : nullptr)
    statement->ResetTested();
}

int CMvTestVector::CmpVec(const SString* other) const {
  for (std::size_t p = 0; p < m_working.size(); ++p) {
    const char16_t w = m_working[p];
    const char16_t o = other && p < other->size() ? (*other)[p] : u'-';
    if (w != u'-' && o != u'-' && w != o) return 0;
  }
  return 1;
}

// ---- execution records

void CMvStatementExec::Init(CMvFctComponent* function) {
  if (!function) return;
  if (const int d = function->GetDDPsCount()) m_ddp.assign(static_cast<std::size_t>(d), 0);
  if (const int c = function->GetCallingCount()) m_calls.assign(static_cast<std::size_t>(c), 0);
}

namespace {
void StoreAt(SVector<int>& counts, int index, int value) {
  if (index >= 0 && index < static_cast<int>(counts.size()))
    counts[static_cast<std::size_t>(index)] = value;
}
int ValueAt(const SVector<int>& counts, int index) {
  return index >= 0 && index < static_cast<int>(counts.size())
             ? counts[static_cast<std::size_t>(index)]
             : 0;
}
}  // namespace

void CMvStatementExec::AddDdpValueInPosition(int index, int value) { StoreAt(m_ddp, index, value); }
void CMvStatementExec::AddCallValueInPosition(int index, int value) {
  StoreAt(m_calls, index, value);
}
int CMvStatementExec::GetDDPValue(int index) const { return ValueAt(m_ddp, index); }
int CMvStatementExec::GetCallValue(int index) const { return ValueAt(m_calls, index); }

// ---- tests

CMvTest* CMvTest::Copy() const {
  std::unique_ptr<CMvTest> copy;
  try {
    copy = std::make_unique<CMvTest>(name.c_str(), u"", mode, u"", execCmd.c_str(),
                                     execParam.c_str(), execStatus);
    for (MvPosition p = GetFirstStatementExecPosition(); p;) {
      const CMvStatementExec* record = GetNextStatementExec(p);
      auto made = std::make_unique<CMvStatementExec>();
      made->Init(record->GetFctComponent());
      made->GetDDPCounts() = record->GetDDPCounts();
      made->GetCallCounts() = record->GetCallCounts();
      // Once in the copy's list the record is the copy's to free.
      made->LinkTest(copy.get());
      CMvStatementExec* linked = made.release();
      if (record->GetFctComponent()) linked->LinkFctComponent(record->GetFctComponent());
    }
    for (MvPosition p = GetFirstTestFalsePosition(); p;) copy->LinkTestFalse(GetNextTestFalse(p));
    for (MvPosition p = GetFirstTestTruePosition(); p;) copy->LinkTestTrue(GetNextTestTrue(p));
  } catch (const std::bad_alloc&) {
    return nullptr;  // the partial copy goes with its records
  }
  copy->comment = comment;
  copy->execDate = execDate;
  copy->workingDirectory = workingDirectory;
  return copy.release();
}

void CMvTest::TestMerge(CMvTest* other) {
  if (!other || other == this) return;
  std::vector<CMvStatementExec*> records;
  for (MvPosition p = other->GetFirstStatementExecPosition(); p;)
    records.push_back(other->GetNextStatementExec(p));
  // Each record changes test (and leaves other's list), so that it is freed once.
  for (CMvStatementExec* record : records) record->LinkTest(this);
  for (MvPosition p = other->GetFirstTestFalsePosition(); p;) {
    CMvTestVectorFalse* v = other->GetNextTestFalse(p);
    if (!TestFalsePresent(v)) LinkTestFalse(v);
  }
  for (MvPosition p = other->GetFirstTestTruePosition(); p;) {
    CMvTestVectorTrue* v = other->GetNextTestTrue(p);
    if (!TestTruePresent(v)) LinkTestTrue(v);
  }
}

void CMvTest::DeleteRecords() {
  while (!m_lStatementExec.IsEmpty()) {
    MvPosition p = GetFirstStatementExecPosition();
    CMvStatementExec* record = GetNextStatementExec(p);
    record->UnlinkTest(this);
    if (CMvFctComponent* function = record->GetFctComponent())
      function->UnlinkStatementExec(record);
    delete record;
  }
}

void CMvTest::Reset() {
  DeleteRecords();
  while (!m_lTestFalse.IsEmpty()) {
    MvPosition p = GetFirstTestFalsePosition();
    UnlinkTestFalse(GetNextTestFalse(p));
  }
  while (!m_lTestTrue.IsEmpty()) {
    MvPosition p = GetFirstTestTruePosition();
    UnlinkTestTrue(GetNextTestTrue(p));
  }
  m_nExecDDP = 0;
  m_nExecMCDC = 0;
  execStatus = -1;
  m_fDDPCoverage = m_fDDPGain = m_fDDPGlobalGain = 0;
  m_fMCDCCoverage = m_fMCDCGain = m_fMCDCGlobalGain = 0;
}

void CMvTest::Destroy() {
  DeleteRecords();
  delete this;
}

void CMvTest::GetComponentsMCDC(CMvProject* project, SVector<float>& coverage,
                                SVector<int>& covered, SVector<int>& minimum,
                                SVector<SString>& names) const {
  if (!project) return;
  for (MvPosition f = project->GetFirstSourceFilePosition(); f;) {
    const CMvSourceFile* file = project->GetNextSourceFile(f);
    for (MvPosition c = file->GetFirstComponentPosition(); c;) {
      CMvComponent* component = file->GetNextComponent(c);
      if (!component->IsFctComponent()) continue;
      auto* function = static_cast<CMvFctComponent*>(component);
      if (!function->HasMcdc()) continue;
      MvTestRows rows;
      rows.ReadMCDC(*function);
      const int m = function->GetMinMCDC();
      for (std::size_t row = 0; row < rows.tests.size(); ++row) {
        if (rows.tests[row] != this) continue;
        const float share = rows.coverage[row];
        coverage.push_back(share);
        // The share of the minimum vectors, to the nearest whole vector.
        covered.push_back(static_cast<int>(std::lround(static_cast<float>(m) * share * 0.01f)));
        minimum.push_back(m);
        names.push_back(function->GetName());
      }
    }
  }
}
