#include "mvdata/decision.h"

#include <algorithm>

#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/statement.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"

namespace {

// Calls f on every false vector, then every true vector.
template <class F>
void ForEachVector(const CMvDecision& d, F f) {
  for (MvPosition p = d.GetFirstTestFalsePosition(); p;) f(d.GetNextTestFalse(p));
  for (MvPosition p = d.GetFirstTestTruePosition(); p;) f(d.GetNextTestTrue(p));
}

int Dashes(const SString& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), u'-'));
}

// The character at position i; "-" beyond the text.
char16_t At(const SString& text, int i) {
  return i >= 0 && i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : u'-';
}

// The text with the condition at i inverted; empty when it is "-" there (or the text is shorter).
SString DualAt(const SString& text, int i) {
  const char16_t c = At(text, i);
  if (c != u'0' && c != u'1') return SString();
  SString dual = text;
  dual[static_cast<std::size_t>(i)] = c == u'0' ? u'1' : u'0';
  return dual;
}

}  // namespace

// ---- structure

int CMvDecision::condCount() const {
  int count = 0;
  for (const CMvDecision* d = this; d;) {
    count += d->GetDown() ? d->GetDown()->condCount() : 1;
    const CMvBooleanOperator* op = d->GetNext();
    d = op ? op->GetNext() : nullptr;
  }
  return count;
}

void CMvDecision::GetConditions(SVector<SString>& out) const {
  for (const CMvDecision* d = this; d;) {
    if (d->GetDown())
      d->GetDown()->GetConditions(out);
    else
      out.push_back(d->GetText());
    const CMvBooleanOperator* op = d->GetNext();
    d = op ? op->GetNext() : nullptr;
  }
}

// A statement's tested list may name a test through this vector.
void CMvDecision::DropTested(CMvTestVector*) {
  if (const CMvStatement* statement = GetStatement()) statement->ResetTested();
}

// ---- reduction

CMvProject* CMvDecision::FindProject() const {
  const CMvStatement* statement = GetStatement();
  const CMvFctComponent* function = statement ? statement->GetFctComponent() : nullptr;
  return function ? function->GetProject() : nullptr;
}

// The length of the first false vector's text; of the first true vector's when there is no false
// vector; 0 without vectors.
int CMvDecision::ConditionCount() const {
  MvPosition p = GetFirstTestFalsePosition();
  if (p) return static_cast<int>(GetNextTestFalse(p)->vector.size());
  p = GetFirstTestTruePosition();
  return p ? static_cast<int>(GetNextTestTrue(p)->vector.size()) : 0;
}

SString CMvDecision::Dual(const SString& text) const { return DualAt(text, m_nCurCond); }

void CMvDecision::GetDualVector(SString* text) { m_dualText = text ? Dual(*text) : SString(); }

// The first vector of the true (or false) list whose working text agrees with text.
CMvTestVector* CMvDecision::FirstCompatible(bool trueList, const SString& text) const {
  if (trueList) {
    for (MvPosition p = GetFirstTestTruePosition(); p;) {
      CMvTestVector* v = GetNextTestTrue(p);
      if (v->CmpVec(&text)) return v;
    }
  } else {
    for (MvPosition p = GetFirstTestFalsePosition(); p;) {
      CMvTestVector* v = GetNextTestFalse(p);
      if (v->CmpVec(&text)) return v;
    }
  }
  return nullptr;
}

void CMvDecision::InitMcdc() {
  ForEachVector(*this, [](CMvTestVector* v) {
    v->SetExec(false);
    v->SetKept(false);
    v->SetUsed(false);
    v->GetMCDCVector() = v->vector;
  });
  // A vector counts as executed when a test of one of the project's dynamic files produced it.
  // Links are kept at both ends, so each vector's own tests tell: the walk is over this
  // decision's vectors, not over every vector of every test.
  if (CMvProject* project = FindProject()) {
    auto inProject = [project](const CMvTest* test) {
      const CMvDynamicFile* file = test->GetDynamicFile();
      return file && file->GetProject() == project;
    };
    for (MvPosition p = GetFirstTestFalsePosition(); p;) {
      CMvTestVectorFalse* vector = GetNextTestFalse(p);
      for (MvPosition t = vector->GetFirstTestPosition(); t;) {
        if (!inProject(vector->GetNextTest(t))) continue;
        vector->SetExec(true);
        vector->SetKept(true);
        break;
      }
    }
    for (MvPosition p = GetFirstTestTruePosition(); p;) {
      CMvTestVectorTrue* vector = GetNextTestTrue(p);
      for (MvPosition t = vector->GetFirstTestPosition(); t;) {
        if (!inProject(vector->GetNextTest(t))) continue;
        vector->SetExec(true);
        vector->SetKept(true);
        break;
      }
    }
  }
  const int n = ConditionCount();
  m_nLastCond = n - 1;
  m_covered.assign(static_cast<std::size_t>(n), 0);
}

// Among the unused true vectors, the first with the fewest "-"; an unused false vector with
// strictly fewer replaces it. The minimum starts at 0, so a false vector is only taken after a
// true vector with a "-", and none once every true vector is used.
CMvTestVector* CMvDecision::GetVectorDashMinim() {
  CMvTestVector* chosen = nullptr;
  int minimum = 0;
  for (MvPosition p = GetFirstTestTruePosition(); p;) {
    CMvTestVector* v = GetNextTestTrue(p);
    if (v->IsUsed()) continue;
    const int d = Dashes(v->GetMCDCVector());
    if (!chosen || d < minimum) {
      chosen = v;
      minimum = d;
      m_nSide = 1;
    }
  }
  for (MvPosition p = GetFirstTestFalsePosition(); p;) {
    CMvTestVector* v = GetNextTestFalse(p);
    if (v->IsUsed()) continue;
    const int d = Dashes(v->GetMCDCVector());
    if (d < minimum) {
      chosen = v;
      minimum = d;
      m_nSide = 0;
    }
  }
  m_pCurrent = chosen;
  if (chosen) {
    chosen->SetUsed(true);
    m_curText = chosen->GetMCDCVector();
  }
  return chosen;
}

void CMvDecision::ReduceVectors1() {
  ForEachVector(*this, [](CMvTestVector* v) { v->SetUsed(false); });
  std::fill(m_covered.begin(), m_covered.end(), 0);
  while (CMvTestVector* current = GetVectorDashMinim()) {
    for (m_nCurCond = m_nLastCond; m_nCurCond >= 0; --m_nCurCond) {
      GetDualVector(&m_curText);
      if (m_dualText.empty()) continue;
      CMvTestVector* matched = FirstCompatible(m_nSide == 0, m_dualText);
      if (!matched) continue;
      matched->GetMCDCVector() = matched->GetMatchingArea(&m_dualText);
      const SString back = Dual(matched->GetMCDCVector());
      current->GetMCDCVector() = current->GetMatchingArea(&back);
    }
  }
}

// Kept vectors first, true before false; then the others.
CMvTestVector* CMvDecision::SetFirstTestedVector() {
  auto pick = [this](bool trueList, bool kept) -> CMvTestVector* {
    if (trueList) {
      for (MvPosition p = GetFirstTestTruePosition(); p;) {
        CMvTestVector* v = GetNextTestTrue(p);
        if (!v->IsUsed() && (!kept || v->IsKept())) return v;
      }
    } else {
      for (MvPosition p = GetFirstTestFalsePosition(); p;) {
        CMvTestVector* v = GetNextTestFalse(p);
        if (!v->IsUsed() && (!kept || v->IsKept())) return v;
      }
    }
    return nullptr;
  };
  CMvTestVector* chosen = nullptr;
  int side = 1;
  if ((chosen = pick(true, true))) {
    side = 1;
  } else if ((chosen = pick(false, true))) {
    side = 0;
  } else if ((chosen = pick(true, false))) {
    side = 1;
  } else if ((chosen = pick(false, false))) {
    side = 0;
  }
  m_pCurrent = chosen;
  if (chosen) {
    chosen->SetUsed(true);
    m_nSide = side;
    m_curText = chosen->GetMCDCVector();
  }
  return chosen;
}

CMvTestVector* CMvDecision::SetMatchingVector() {
  m_pMatched = m_dualText.empty() ? nullptr : FirstCompatible(m_nSide == 0, m_dualText);
  return m_pMatched;
}

// Whether another kept vector of the false list (side 1) or the true list (side 0) can pair the
// current condition: it has the dual's character there and its own dual agrees with a vector of
// the other list.
bool CMvDecision::NextMatchingVector(CMvTestVector*, CMvTestVector* excluded, int side) {
  const char16_t wanted = At(m_dualText, m_nCurCond);
  auto pairs = [&](CMvTestVector* v) {
    if (v == excluded || !v->IsKept() || At(v->GetMCDCVector(), m_nCurCond) != wanted) return false;
    const SString dual = Dual(v->GetMCDCVector());
    return FirstCompatible(side == 1, dual) != nullptr;
  };
  if (side == 1) {
    for (MvPosition p = GetFirstTestFalsePosition(); p;)
      if (pairs(GetNextTestFalse(p))) return true;
  } else {
    for (MvPosition p = GetFirstTestTruePosition(); p;)
      if (pairs(GetNextTestTrue(p))) return true;
  }
  return false;
}

void CMvDecision::ReduceVectors() {
  if (CMvProject* project = FindProject();
      project && project->GetLanguage() && project->GetLanguage()->GetName() == u"ADA") {
    ForEachVector(*this, [](CMvTestVector* v) { v->SetKept(true); });
    return;
  }
  ForEachVector(*this, [](CMvTestVector* v) { v->SetUsed(false); });
  std::fill(m_covered.begin(), m_covered.end(), 0);
  auto allCovered = [this] {
    return std::all_of(m_covered.begin(), m_covered.end(), [](int c) { return c != 0; });
  };
  while (CMvTestVector* current = SetFirstTestedVector()) {
    for (m_nCurCond = m_nLastCond; m_nCurCond >= 0; --m_nCurCond) {
      int& covered = m_covered[static_cast<std::size_t>(m_nCurCond)];
      if (covered) continue;
      GetDualVector(&m_curText);
      CMvTestVector* matched = SetMatchingVector();
      if (!matched) continue;
      auto mark = [&covered] { covered = 1; };
      auto q = [&](int side, CMvTestVector* excluded) {
        return NextMatchingVector(current, excluded, side);
      };
      // The pair's true vector T and false vector F; the rule reads the same from either side.
      // A vector is kept for the condition unless another kept vector of its list can pair it.
      CMvTestVector* t = m_nSide == 1 ? current : matched;
      CMvTestVector* f = m_nSide == 1 ? matched : current;
      const bool tKept = t->IsKept(), fKept = f->IsKept();
      if (!tKept && !fKept) {
        if (!q(0, t) && !q(1, f)) {
          mark();
          t->SetKept(true);
          f->SetKept(true);
        }
        if (!q(0, t)) {
          mark();
          t->SetKept(true);
        }
      } else if (fKept && !tKept) {
        if (!q(0, t)) {
          mark();
          t->SetKept(true);
        }
      } else if (tKept && !fKept) {
        if (!q(1, f)) {
          mark();
          f->SetKept(true);
        }
      } else {
        mark();
      }
    }
    if (allCovered()) break;
  }
}

int CMvDecision::CalcNewNbKeptVectors() {
  const int before = m_nKept;
  m_nKept = 0;
  m_nExecuted = 0;
  InitMcdc();
  ReduceVectors1();
  ReduceVectors();
  int kept = 0, executed = 0;
  ForEachVector(*this, [&](CMvTestVector* v) {
    kept += v->IsKept();
    executed += v->IsExec();
  });
  m_nKept = kept;
  m_nExecuted = executed;
  m_pCurrent = m_pMatched = nullptr;
  return m_nKept - before;
}

// ---- use by the tests of one dynamic file

CMvProducedVectors::CMvProducedVectors(CMvProject& project) {
  for (MvPosition f = project.GetFirstDynamicFilePosition(); f;) {
    CMvDynamicFile* file = project.GetNextDynamicFile(f);
    for (MvPosition t = file->GetFirstTestPosition(); t;) {
      const CMvTest* test = file->GetNextTest(t);
      for (MvPosition v = test->GetFirstTestTruePosition(); v;)
        pairs_.insert({test, test->GetNextTestTrue(v)});
      for (MvPosition v = test->GetFirstTestFalsePosition(); v;)
        pairs_.insert({test, test->GetNextTestFalse(v)});
    }
  }
}

int CMvDecision::GetMCDCGain(CMvProject*, CMvDynamicFile* file, SVector<int>* counts,
                             SVector<SVector<CMvTest*>>* tests,
                             const CMvProducedVectors* produced) {
  std::size_t k = 0;
  auto account = [&](CMvTestVector* vector, bool isTrue) {
    counts->insert(counts->begin() + static_cast<std::ptrdiff_t>(k), 0);
    tests->insert(tests->begin() + static_cast<std::ptrdiff_t>(k), SVector<CMvTest*>());
    if (file) {
      for (MvPosition t = file->GetFirstTestPosition(); t;) {
        CMvTest* test = file->GetNextTest(t);
        const bool made = produced ? produced->Produced(test, vector)
                          : isTrue
                              ? test->TestTruePresent(static_cast<CMvTestVectorTrue*>(vector))
                              : test->TestFalsePresent(static_cast<CMvTestVectorFalse*>(vector));
        if (!made) continue;
        ++(*counts)[k];
        (*tests)[k].push_back(test);
      }
    }
    ++k;
  };
  for (MvPosition p = GetFirstTestTruePosition(); p;) account(GetNextTestTrue(p), true);
  for (MvPosition p = GetFirstTestFalsePosition(); p;) account(GetNextTestFalse(p), false);
  return static_cast<int>(k);
}
