// The project's coverage passes: DDP and MC/DC figures of functions, decisions, source files,
// dynamic files, tests and the project, recomputed from scratch on each call.
#include "decision_walk.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"

namespace {

float Percent(int count, int total) {
  // Multiplying by 100.0 first moves the calculation to floating point, so 3 of 8 gives 37.5 and
  // not 0. A total of 0 gives 0 rather than a division by zero.
  return total ? static_cast<float>(count * 100.0 / total) : 0.0f;
}

template <class F>
void ForEachFunction(const CMvSourceFile* file, F f) {
  for (MvPosition p = file->GetFirstComponentPosition(); p;) {
    CMvComponent* c = file->GetNextComponent(p);
    if (c->IsFctComponent()) f(static_cast<CMvFctComponent*>(c));
  }
}

template <class F>
void ForEachTest(const CMvDynamicFile* file, F f) {
  for (MvPosition p = file->GetFirstTestPosition(); p;) f(file->GetNextTest(p));
}

}  // namespace

// Works in three passes: reset every figure, count per function, then turn the counts into
// percentages. Returns the number of DDPs executed in the project, not a percentage.
int CMvProject::GetDDPCoverage() {
  // The counting pass only adds to these figures, so without the reset a second call would add its
  // counts to those of the first.
  m_nStaticDDP = m_nExecDDP = 0;
  for (MvPosition p = GetFirstSourceFilePosition(); p;) {
    CMvSourceFile* file = GetNextSourceFile(p);
    file->m_nStaticDDP = file->m_nExecDDP = 0;
    file->m_fDDPCoverage = 0;
    for (MvPosition c = file->GetFirstComponentPosition(); c;) {
      CMvComponent* component = file->GetNextComponent(c);
      component->SetExecDDP(0);
      component->SetDDPCoverage(0);
    }
  }
  for (MvPosition p = GetFirstDynamicFilePosition(); p;) {
    CMvDynamicFile* file = GetNextDynamicFile(p);
    file->m_nExecDDP = 0;
    file->m_fDDPCoverage = file->m_fDDPGain = 0;
    ForEachTest(file, [](CMvTest* t) {
      t->SetExecDDP(0);
      t->SetDDPCoverage(0);
      t->SetDDPImprovement(0, 0);
      t->SetDDPImprovement(1, 0);
    });
  }

  for (MvPosition p = GetFirstSourceFilePosition(); p;) {
    CMvSourceFile* file = GetNextSourceFile(p);
    ForEachFunction(file, [&](CMvFctComponent* function) {
      const int d = function->GetDDPsCount();
      const auto ddps = static_cast<std::size_t>(d);
      for (MvPosition r = function->GetFirstStatementExecPosition(); r;) {
        const CMvStatementExec* record = function->GetNextStatementExec(r);
        CMvTest* test = record->GetTest();
        // Records without a test add nothing to any test's count. For the others, each nonzero
        // entry adds one, however often that DDP ran.
        if (!test) continue;
        for (int count : record->GetDDPCounts())
          if (count != 0) test->IncExecDDP();
      }
      // Per DDP over the whole project: how many tests ran it, and the first of them.
      SVector<int> all;
      SVector<CMvTest*> first;
      for (MvPosition f = GetFirstDynamicFilePosition(); f;) {
        CMvDynamicFile* dynamic = GetNextDynamicFile(f);
        SVector<int> counts;
        SVector<CMvTest*> tests;
        function->GetDDPImprovement(dynamic, counts, tests);
        // The loop relies on GetDDPImprovement filling both lists with an entry for each of the
        // function's DDPs, in the same order for every dynamic file.
        for (std::size_t i = 0; i < ddps; ++i) {
          if (counts[i] != 0) ++dynamic->m_nExecDDP;
          // Only one test of this dynamic file ran the DDP, so that test gets the gain within its
          // file, kept as improvement 0.
          if (counts[i] == 1) tests[i]->SetDDPImprovement(0, tests[i]->GetDDPImprovement(0) + 1.0f);
          if (all.size() <= i) {
            all.push_back(counts[i]);
            first.push_back(tests[i]);
          } else if (counts[i] != 0) {
            // The first test is replaced only while no earlier dynamic file ran the DDP, so it
            // stays the sole runner whenever the total ends at 1.
            if (all[i] == 0) first[i] = tests[i];
            all[i] += counts[i];
          }
        }
      }
      int executed = 0;
      for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == 0) continue;
        ++executed;
        // The global gain needs exactly one test in the whole project. A DDP run by one test in
        // each of two dynamic files gives both a gain within their file, but its total is 2 and
        // neither gets a global gain.
        if (all[i] == 1) first[i]->IncDDPGlobalGain();
      }
      function->SetExecDDP(executed);
      // A function without DDPs counts as fully covered once it has an execution record. With
      // neither, it keeps the 0 from the reset.
      if (d > 0)
        function->SetDDPCoverage(static_cast<float>(executed * 100.0f) / static_cast<float>(d));
      else if (function->GetStatementExecCount() > 0)
        function->SetDDPCoverage(100.0f);
      file->m_nStaticDDP += d;
      m_nStaticDDP += d;
      // A DDP counts once here however many dynamic files ran it, while each of those files counts
      // it in its own figure. The files' figures can therefore add up to more than the project's.
      file->m_nExecDDP += executed;
      m_nExecDDP += executed;
    });
    if (file->m_nStaticDDP) file->m_fDDPCoverage = Percent(file->m_nExecDDP, file->m_nStaticDDP);
  }

  // This has to be a separate pass, because the percentages are taken of the project's DDP total,
  // which is complete only after the last source file.
  for (MvPosition p = GetFirstDynamicFilePosition(); p;) {
    CMvDynamicFile* file = GetNextDynamicFile(p);
    file->m_fDDPCoverage = Percent(file->m_nExecDDP, m_nStaticDDP);
    if (!m_nStaticDDP) continue;
    // Turns gains counted in DDPs into percentage points. With 40 DDPs the scale is 2.5, so a gain
    // of 3 becomes 7.5.
    const float scale = 100.0f / static_cast<float>(m_nStaticDDP);
    ForEachTest(file, [&](CMvTest* t) {
      t->SetDDPCoverage(Percent(t->GetExecDDP(), m_nStaticDDP));
      t->SetDDPImprovement(0, t->GetDDPImprovement(0) * scale);
      t->SetDDPImprovement(1, t->GetDDPImprovement(1) * scale);
      // Added after scaling, so the file's gain is in percentage points like those of its tests.
      file->m_fDDPGain += t->GetDDPImprovement(1);
    });
  }
  return m_nExecDDP;
}

// Follows the same three passes as GetDDPCoverage, but counts the vectors of each decision and
// returns the number executed. Functions without MC/DC data are skipped in both the reset and the
// counting.
int CMvProject::GetMCDCCoverage() {
  m_nMinMCDC = m_nExecMCDC = 0;
  for (MvPosition p = GetFirstSourceFilePosition(); p;) {
    CMvSourceFile* file = GetNextSourceFile(p);
    file->m_nMinMCDC = file->m_nExecMCDC = 0;
    file->m_fMCDCCoverage = 0;
    ForEachFunction(file, [](CMvFctComponent* function) {
      if (!function->HasMcdc()) return;
      function->SetMinMCDC(0);
      function->SetExecMCDC(0);
      function->SetMCDCCoverage(0);
      ForEachDecision(*function, [](CMvDecision* d) { d->SetMCDCCoverage(0); });
    });
  }
  for (MvPosition p = GetFirstDynamicFilePosition(); p;) {
    CMvDynamicFile* file = GetNextDynamicFile(p);
    file->m_nExecMCDC = 0;
    file->m_fMCDCCoverage = file->m_fMCDCGain = 0;
    ForEachTest(file, [](CMvTest* t) {
      t->SetExecMCDC(0);
      t->SetMCDCCoverage(0);
      t->SetMCDCImprovement(0, 0);
      t->SetMCDCImprovement(1, 0);
    });
  }

  // Built once for the whole project and handed to every GetMCDCGain call below, so it must
  // outlive the counting loop.
  const CMvProducedVectors produced(*this);
  for (MvPosition p = GetFirstSourceFilePosition(); p;) {
    CMvSourceFile* file = GetNextSourceFile(p);
    ForEachFunction(file, [&](CMvFctComponent* function) {
      if (!function->HasMcdc()) return;
      ForEachDecision(*function, [&](CMvDecision* decision) {
        // Runs the reduction and counts the kept and executed vectors afresh.
        decision->CalcNewNbKeptVectors();
        const int m = decision->GetKeptCount();
        const int e = decision->GetExecutedCount();
        // A decision with no kept vectors gets 0, as Percent does for any empty total.
        decision->SetMCDCCoverage(Percent(e, m));
        function->SetMinMCDC(function->GetMinMCDC() + m);
        function->SetExecMCDC(function->GetExecMCDC() + e);
        file->m_nMinMCDC += m;
        file->m_nExecMCDC += e;
        AddtoMinMCDC(m);
        m_nExecMCDC += e;

        // Per vector over the whole project: how many tests achieved it, and which.
        SVector<int> all;
        SVector<SVector<CMvTest*>> achievers;
        for (MvPosition f = GetFirstDynamicFilePosition(); f;) {
          CMvDynamicFile* dynamic = GetNextDynamicFile(f);
          SVector<int> counts;
          SVector<SVector<CMvTest*>> lists;
          // The return value is the number of vectors reported for this dynamic file, and it
          // bounds the reads of both lists. Index i must stand for the same vector in every file,
          // because the totals are added up by index.
          const auto k = static_cast<std::size_t>(
              decision->GetMCDCGain(this, dynamic, &counts, &lists, &produced));
          for (std::size_t i = 0; i < k; ++i) {
            if (counts[i] != 0) {
              ++dynamic->m_nExecMCDC;
              // The vector was achieved by a single test of this file, which gets the gain within
              // the file. A nonzero count must come with a non-empty list, because front is read
              // here.
              if (counts[i] == 1)
                lists[i].front()->SetMCDCImprovement(
                    0, lists[i].front()->GetMCDCImprovement(0) + 1.0f);
              // Every test that achieved the vector is credited, not just a sole one, so the
              // tests' executed counts can add up to more than the file's.
              for (CMvTest* t : lists[i]) t->IncExecMCDC();
            }
            if (all.size() <= i) {
              all.push_back(counts[i]);
              achievers.push_back(lists[i]);
            } else if (counts[i] != 0) {
              if (all[i] == 0)
                achievers[i] = lists[i];
              else
                achievers[i].insert(achievers[i].end(), lists[i].begin(), lists[i].end());
              all[i] += counts[i];
            }
          }
        }
        for (std::size_t i = 0; i < all.size(); ++i)
          if (all[i] == 1) achievers[i].front()->IncMCDCGlobalGain();
      });
      // Taken once all decisions of the function have added their counts, so it weighs them by
      // their number of vectors instead of averaging their percentages.
      function->SetMCDCCoverage(Percent(function->GetExecMCDC(), function->GetMinMCDC()));
    });
    file->m_fMCDCCoverage = Percent(file->m_nExecMCDC, file->m_nMinMCDC);
  }

  for (MvPosition p = GetFirstDynamicFilePosition(); p;) {
    CMvDynamicFile* file = GetNextDynamicFile(p);
    file->m_fMCDCCoverage = Percent(file->m_nExecMCDC, m_nMinMCDC);
    // Without any kept vectors in the project the scale is 0, which avoids the division, and the
    // tests below return early with a coverage of 0.
    const float scale = m_nMinMCDC ? 100.0f / static_cast<float>(m_nMinMCDC) : 0.0f;
    ForEachTest(file, [&](CMvTest* t) {
      if (!m_nMinMCDC) {
        t->SetMCDCCoverage(0);
        return;
      }
      t->SetMCDCCoverage(Percent(t->GetExecMCDC(), m_nMinMCDC));
      t->SetMCDCImprovement(0, t->GetMCDCImprovement(0) * scale);
      t->SetMCDCImprovement(1, t->GetMCDCImprovement(1) * scale);
      // Sums improvement 1 once it is scaled. Improvement 0 does not enter the file's gain.
      file->m_fMCDCGain += t->GetMCDCImprovement(1);
    });
  }
  return m_nExecMCDC;
}
