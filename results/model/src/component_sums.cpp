// Application and module sums of function and class metrics, computed on demand.
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"

namespace {

// Looks the metric up by mnemonic, scope and the language of c. The callers here pass scope 0 for
// function metrics and 1 for class metrics. Null without a project or a metric base.
CMvBasicMetric* FindMetric(const CMvComponent* c, const char16_t* mnemonic, int scope) {
  const CMvProject* project = c->GetProject();
  CMvMetricBase* base = project ? project->GetMetricBase() : nullptr;
  return base ? base->FindBasicMetric(mnemonic, scope, c->GetLanguage()) : nullptr;
}

double AddValue(CMvComponent* c, const CMvBasicMetric* metric) {
  const double value = c->GetBasicMetricValue(metric);
  // An undefined value counts as 0, so that one component without a figure does not distort the
  // sum: 12, undefined and 30 give 42.
  return value == CMvMetricBase::m_fUndefinedValue ? 0.0 : value;
}

// Sums the metric over the project's internal components that pass keep.
template <class Keep>
double ProjectSum(CMvComponent* application, const char16_t* mnemonic, int scope, Keep keep) {
  // The metric is looked up once, in the application's language, and the same one is then read for
  // every component. If it is not found, the sum is 0.
  const CMvBasicMetric* metric = FindMetric(application, mnemonic, scope);
  const CMvProject* project = application->GetProject();
  if (!metric || !project) return 0.0;
  double sum = 0.0;
  for (MvPosition p = project->GetFirstComponentPosition(); p;) {
    CMvComponent* c = project->GetNextComponent(p);
    if (keep(c) && !c->IsExternal()) sum += AddValue(c, metric);
  }
  return sum;
}

}  // namespace

double CMvApplication::ComputeLcLine() {
  return ProjectSum(this, u"lc_line", 0, [](CMvComponent* c) { return c->IsFctComponent(); });
}

double CMvApplication::ComputeLcStat() {
  return ProjectSum(this, u"lc_stat", 0, [](CMvComponent* c) { return c->IsFctComponent(); });
}

double CMvApplication::ComputeClFuncPubl() {
  return ProjectSum(this, u"cl_func_publ", 1, [](CMvComponent* c) { return c->IsClass(); });
}

// Adds up a count taken from each internal class's relations, so it needs no metric from the
// metric base. Without a project the first position is null and the result is 0.
double CMvApplication::ComputeInterfFunc() {
  const CMvProject* project = GetProject();
  int count = 0;
  for (MvPosition p = project ? project->GetFirstComponentPosition() : nullptr; p;) {
    const CMvComponent* c = project->GetNextComponent(p);
    if (c->IsClass() && !c->IsExternal())
      count += static_cast<const CMvClass*>(c)->CountInterfFunc();
  }
  return count;
}

double CMvModule::ComputeLcStat() {
  const CMvSourceFile* file = GetSourceFile();
  const CMvBasicMetric* metric = file ? FindMetric(this, u"lc_stat", 0) : nullptr;
  // Covers a missing source file as well, since metric is then null, so file can be used below
  // without another test.
  if (!metric) return 0.0;
  double sum = 0.0;
  // Only the components of the module's own file are visited, and external functions are left out,
  // as in the application's sum.
  for (MvPosition p = file->GetFirstComponentPosition(); p;) {
    CMvComponent* c = file->GetNextComponent(p);
    if (c->IsFctComponent() && !c->IsExternal()) sum += AddValue(c, metric);
  }
  return sum;
}

// Counts the functions that are children of this class and have no statements. A class with three
// child functions, two of them without statements, gives 2. Child relations with no component at
// the From end are passed over.
int CMvClass::CountInterfFunc() const {
  int count = 0;
  for (MvPosition p = GetFirstFromPosition(); p;) {
    const CMvRelation* r = GetNextFrom(p);
    const CMvComponent* from = r->IsChild() ? r->GetFrom() : nullptr;
    if (from && from->IsFctComponent() &&
        static_cast<const CMvFctComponent*>(from)->GetStatementCount() == 0)
      ++count;
  }
  return count;
}
