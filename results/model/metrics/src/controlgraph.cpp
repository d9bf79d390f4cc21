// Path counts of functions over their successor lists, and the class sums drawn from them.
#include <algorithm>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/metricengine.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/values.h"
#include "nubbase/format.h"

namespace {

constexpr double kUndefined = kMvUndefinedValue;
// Every basic metric's bound: a path count above it ends the closure at once.
constexpr float kPathCap = 32767.0f;

// Calls f(method) for the methods of a class that have metric values (members arrive through
// child relations).
template <class F>
void ForEachMethod(const CMvComponent* cls, F f) {
  for (MvPosition p = cls->GetFirstFromPosition(); p;) {
    CMvRelation* r = cls->GetNextFrom(p);
    CMvComponent* member = r->IsChild() ? r->GetFrom() : nullptr;
    if (member && member->IsMethod() && member->GetMetricValues())
      f(static_cast<CMvMethod*>(member));
  }
}

}  // namespace

// ---- closure matrix

CClosureMatrix::CClosureMatrix(CMvFctComponent* function) : m_pFunction(function) {}

float CClosureMatrix::Get(int row, int column) const {
  const auto r = m_rows.find(row);
  if (r == m_rows.end()) return 0.0f;
  const auto c = r->second.find(column);
  return c == r->second.end() ? 0.0f : c->second;
}

void CClosureMatrix::Set(int row, int column, float value) { m_rows[row][column] = value; }

// Paths combine only forward (i <= k <= j), so loops add nothing. A run never changes the
// entries: they stay those that were loaded, whatever the run's outcome.
float CClosureMatrix::Close() {
  const int n = m_pFunction ? m_pFunction->GetStatementCount() : 0;
  bool arcsOnly = true;
  for (const auto& [i, row] : m_rows)
    for (const auto& [j, value] : row)
      if (i == j || (value != 0.0f && value != 1.0f)) arcsOnly = false;
  return arcsOnly ? CloseArcs(n) : CloseGeneral(n);
}

// The closure of plain arcs (entries 1, no statement its own successor). Before step k of the
// closure, the entry (i, k) of an i below k holds the number of forward paths from i to k and
// row k its own arcs: the run stops at the first (k, i), in that order, whose count exceeds the
// cap, else it answers the count from `from` to `to`. One forward count per source gives the
// same figures, added in the same order, without the n^2 entries of the closed matrix.
float CClosureMatrix::CloseArcs(int n) const {
  std::vector<std::vector<int>> out(static_cast<std::size_t>(n));  // forward arcs, in order
  for (const auto& [i, row] : m_rows)
    for (const auto& [j, value] : row)
      if (value != 0.0f && i >= 0 && i < j && j < n) out[i].push_back(j);
  int stopAt = n;  // the step of the first count above the cap; n for none
  float stopValue = 0.0f;
  float result = Get(from, to);  // what the run leaves at (from, to) unless from < to
  std::vector<float> count(static_cast<std::size_t>(n));
  for (int i = 0; i + 1 < stopAt; ++i) {
    if (out[i].empty()) continue;
    std::fill(count.begin() + i, count.end(), 0.0f);
    // Counts flow forward in statement order: each count is whole, and its terms were added in
    // the closure's order, when its statement comes.
    int reach = 0;
    for (const int j : out[i]) {
      count[j] += 1.0f;
      reach = std::max(reach, j);
    }
    for (int k = i + 1; k <= reach && k < stopAt; ++k) {
      const float paths = count[k];
      if (paths == 0.0f) continue;
      if (paths > kPathCap) {
        stopAt = k;
        stopValue = paths;
        break;
      }
      for (const int j : out[k]) {
        count[j] += paths;
        reach = std::max(reach, j);
      }
    }
    if (i == from && from < to && to < stopAt) result = count[to];
  }
  return stopAt < n ? stopValue : result;
}

// Any other entries: the closure walked over the non-zero entries of rows and columns only, in
// index order, which gives the results and the early stops of the dense walk over every
// (k, i, j).
float CClosureMatrix::CloseGeneral(int n) const {
  std::vector<std::map<int, float>> rows(static_cast<std::size_t>(n));
  // The rows holding a non-zero entry in each column; a column only gains rows before its own
  // step, so it is sorted once, when its step comes.
  std::vector<std::vector<int>> columns(static_cast<std::size_t>(n));
  for (const auto& [i, row] : m_rows) {
    if (i < 0 || i >= n) continue;
    for (const auto& [j, value] : row) {
      if (j < 0 || j >= n || value == 0.0f) continue;
      rows[i][j] = value;
      columns[j].push_back(i);
    }
  }
  for (int k = 0; k < n; ++k) {
    std::vector<int>& column = columns[k];
    std::sort(column.begin(), column.end());
    std::map<int, float>& rowK = rows[k];
    for (const int i : column) {
      std::map<int, float>& row = rows[i];
      const float a = row.find(k)->second;
      if (a > kPathCap) return a;
      if (i > k) continue;
      // Row k changes in place only (at the entry just read) when i is k.
      for (auto& [j, b] : rowK) {
        if (b > kPathCap) return b;
        if (k > j) continue;
        auto [at, inserted] = row.try_emplace(j, 0.0f);
        at->second = at->second + b * a;
        if (inserted) columns[j].push_back(i);
      }
    }
  }
  if (from < 0 || from >= n) return 0.0f;
  const auto c = rows[from].find(to);
  return c == rows[from].end() ? 0.0f : c->second;
}

// ---- ct_path

void CControlGraphMetrics::LoadClosureTranzitive(CMvFctComponent* function) {
  if (!function->GetClosureMatrix())
    function->SetClosureMatrix(new CClosureMatrix(function),
                               [](CClosureMatrix* matrix) { delete matrix; });
  CClosureMatrix* matrix = function->GetClosureMatrix();
  for (int i = 0; i < function->GetStatementCount(); ++i)
    if (const CMvStatement* s = function->GetStatementAt(i))
      for (int j : s->GetSuccessors()) matrix->Set(i, j, 1.0f);
}

float CControlGraphMetrics::CalculatePath(CMvFctComponent* function) {
  CClosureMatrix* matrix = function->GetClosureMatrix();
  matrix->from = 0;
  matrix->to = function->GetStatementCount() - 1;
  float total = matrix->Close();
  bool failed = total == -1.0f;
  // The paths from each handler block to the end count too.
  for (const CMvStatement* h = function->FindStatementException(0, 326); h;
       h = function->FindStatementException(h->GetIndex() + 1, 326)) {
    matrix->from = h->GetIndex();
    const float v = matrix->Close();
    failed = failed || v == -1.0f;
    total += v;
  }
  return failed ? -1.0f : total;
}

double CControlGraphMetrics::CalculatePATH(CMvComponent* component) {
  if (!component || !component->IsFctComponent() || component->IsExternal()) return kUndefined;
  bool present = false;
  const double stored = GetValues(component, u"ct_path", 0, present);
  if (present) return stored;
  auto* function = static_cast<CMvFctComponent*>(component);
  if (function->GetStatementCount() == 0) return 0.0;
  LoadClosureTranzitive(function);
  const float p = CalculatePath(function);
  const double value = p == 0.0f ? 1.0 : p == -1.0f ? kUndefined : p;
  SetValues(component, u"ct_path", value, 0);
  return value;
}

// ---- class sums

double CControlGraphMetrics::CalculateLMPxPATH(CMvComponent* component, int which) {
  if (!component || !component->IsClass()) return kUndefined;
  double priv = 0, publ = 0, prot = 0;
  ForEachMethod(component, [&](CMvMethod* method) {
    double path = GetValues(method, u"ct_path", 0);
    if (path == kUndefined) path = CalculatePATH(method);
    double* sum = method->GetAccess() == 11   ? &priv
                  : method->GetAccess() == 12 ? &publ
                  : method->GetAccess() == 13 ? &prot
                                              : nullptr;
    if (!sum) return;
    *sum = path == kUndefined || *sum == kUndefined ? kUndefined : *sum + path;
  });
  SetValues(component, u"cl_fpriv_path", priv, 1);
  SetValues(component, u"cl_fpubl_path", publ, 1);
  SetValues(component, u"cl_fprot_path", prot, 1);
  return which == 602 ? publ : which == 603 ? prot : priv;
}

double CControlGraphMetrics::CalculateLMPIPATH(CMvComponent* c) {
  if (!c || !c->IsClass()) return kUndefined;
  const double stored = GetValues(c, u"cl_fpriv_path", 1);
  return stored != kUndefined ? stored : CalculateLMPxPATH(c, 601);
}
double CControlGraphMetrics::CalculateLMPOPATH(CMvComponent* c) {
  if (!c || !c->IsClass()) return kUndefined;
  const double stored = GetValues(c, u"cl_fprot_path", 1);
  return stored != kUndefined ? stored : CalculateLMPxPATH(c, 603);
}
double CControlGraphMetrics::CalculateLMPUPATH(CMvComponent* c) {
  if (!c || !c->IsClass()) return kUndefined;
  const double stored = GetValues(c, u"cl_fpubl_path", 1);
  return stored != kUndefined ? stored : CalculateLMPxPATH(c, 602);
}

double CControlGraphMetrics::CalculateCL_WMC(CMvComponent* component) {
  if (!component || !component->IsClass()) return kUndefined;
  const double stored = GetValues(component, u"cl_wmc", 1);
  if (stored != kUndefined) return stored;
  double sum = 0;
  ForEachMethod(component, [&](CMvMethod* method) {
    bool present = false;
    const double cyclo = GetValues(method, u"ct_cyclo", 0, present);
    // -1 without presence: the base has no ct_cyclo.
    if (cyclo != kUndefined && !(cyclo == -1.0 && !present)) sum += cyclo;
  });
  SetValues(component, u"cl_wmc", sum, 1);
  return sum;
}

// ---- passes and their files

void CControlGraphMetrics::CalculatePath() {
  if (!m_pProject) return;
  for (MvPosition p = m_pProject->GetFirstComponentPosition(); p;) {
    CMvComponent* c = m_pProject->GetNextComponent(p);
    if (c->IsFctComponent() && !c->IsExternal()) CalculatePATH(c);
  }
  DisplayPathInFile();
  CSuccessorBuilder::WriteSuccessorFile(m_pProject);
}

void CControlGraphMetrics::CalculateOtherNPath() {
  if (!m_pProject) return;
  for (MvPosition p = m_pProject->GetFirstComponentPosition(); p;) {
    CMvComponent* c = m_pProject->GetNextComponent(p);
    if (!c->IsClass()) continue;
    CalculateCL_WMC(c);
    CalculateLMPIPATH(c);
    CalculateLMPOPATH(c);
    CalculateLMPUPATH(c);
  }
  if (MetricSwitchOn(kMvSwitchClassPathDump)) SaveInFile();
}

void CControlGraphMetrics::DisplayPathInFile() {
  if (!MetricSwitchOn(kMvSwitchPathDump)) return;
  MvDebugFile file = OpenDebugFile(m_pProject, u"NPathWarshall.txt", "wt");
  if (!file) return;
  for (MvPosition p = m_pProject->GetFirstComponentPosition(); p;) {
    CMvComponent* c = m_pProject->GetNextComponent(p);
    if (!c->IsFctComponent() || c->IsExternal()) continue;
    const CMvSourceFile* source = c->GetSourceFile();
    bool present = false;
    const double path = GetValues(c, u"ct_path", 0, present);
    std::fprintf(file.get(), "%s\t%s\t%g\n",
                 source ? nub::ToUtf8(source->GetPathName()).c_str() : "",
                 nub::ToUtf8(c->GetName()).c_str(), present ? path : -1.0);
  }
}

void CControlGraphMetrics::SaveInFile() {
  MvDebugFile file = OpenDebugFile(m_pProject, u"LMPxPATH.txt", "wt");
  if (!file) return;
  auto value = [&](CMvComponent* c, const char16_t* mnemonic) {
    bool present = false;
    const double v = GetValues(c, mnemonic, 1, present);
    return v == -1.0 && !present ? 0.0 : v;
  };
  for (MvPosition p = m_pProject->GetFirstComponentPosition(); p;) {
    CMvComponent* c = m_pProject->GetNextComponent(p);
    if (!c->IsClass()) continue;
    std::fprintf(file.get(), "%s\t\tLMPIPATH = %g,\tLMPOPATH = %g,\tLMPUPATH = %g\n",
                 nub::ToUtf8(c->GetName()).c_str(), value(c, u"LMPIPATH"), value(c, u"LMPOPATH"),
                 value(c, u"LMPUPATH"));
  }
}
