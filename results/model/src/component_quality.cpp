// A component's view of its quality model: which metrics, criteria and factors apply to it, and
// their values, computed on demand and kept in the component's value sets.
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/values.h"

namespace {

// Whether a quality object's scope is the component's: its class is the scope's exact class.
bool Applies(const CMvComponent* c, const CMvMetric* m) {
  // MvScopeOf picks the row of the table, and each row names one metric, one criteria and one
  // factor kind. The three overloads let the walk templates filter any of them.
  return m->GetKind() == kMvScopeKinds[MvScopeOf(c)].metric;
}

bool Applies(const CMvComponent* c, const CMvCriteria* k) {
  return k->GetKind() == kMvScopeKinds[MvScopeOf(c)].criteria;
}

bool Applies(const CMvComponent* c, const CMvFactor* f) {
  return f->GetKind() == kMvScopeKinds[MvScopeOf(c)].factor;
}

// The model's positions from position on: the position of the next object that applies to the
// component, null when none does. Metric positions are the model's (1-based slots).
template <class Next>
MvPosition ApplicableFrom(const CMvComponent* c, MvPosition position, Next next) {
  // The next operation must return an object for every non-null position, because Applies
  // dereferences it. It also advances position, hence the saved copy.
  while (position) {
    MvPosition here = position;
    if (Applies(c, next(position))) return here;
  }
  return nullptr;
}

template <class Next>
auto ApplicableNext(const CMvComponent* c, MvPosition& position, Next next) {
  // The object at position is returned without a test, so position must come from ApplicableFrom
  // or an earlier call here. Skipping ahead now makes position null as soon as no applicable
  // object is left, which ends the caller's loop.
  auto* object = next(position);
  position = ApplicableFrom(c, position, next);
  return object;
}

// Stores a value at the object's index, giving the object an index when it has none yet.
template <class Add, class AddAt>
void Store(CMvQualityObject* object, Add add, AddAt addAt) {
  // The index belongs to the quality object and not to the component, so it is shared by all
  // components rated with that object. If a metric gets index 2 while one component is evaluated,
  // the next component stores its value at index 2 of its own set.
  if (object->valueIndex == -1) {
    object->valueIndex = add();
  } else {
    addAt(object->valueIndex);
  }
}

// Evaluates the object's formula for the component, finds the category the result falls in, and
// stores that category in the holder, replacing whatever was kept at the object's index.
template <class Object, class Holder, class Category>
Category* Categorize(CMvComponent* c, Object* object, Holder* holder) {
  // An object without a formula is still categorized, using the undefined value.
  double x = object->GetFormula() ? object->GetFormula()->Evaluate(c) : kMvUndefinedValue;
  Category* category = object->FindCategory(x);
  Store(
      object, [&] { return holder->Add(category); },
      [&](int index) { holder->AddInPosition(category, index); });
  return category;
}

}  // namespace

namespace {

// Count and map over a walk given by its first-position and next operations.
template <class First, class Next>
int CountWalk(First first, Next next) {
  int count = 0;
  // The result of next is ignored and only its advance of the position matters, so a count costs a
  // full walk.
  for (MvPosition p = first(); p; next(p)) ++count;
  return count;
}

// The first nonzero callback result ends the walk and is returned; 0 means that every object was
// visited.
template <class First, class Next>
int MapWalk(First first, Next next, MvMapCallback callback, void* data) {
  for (MvPosition p = first(); p;)
    if (int result = callback(next(p), data)) return result;
  return 0;
}

// Adapters over the criteria and factor value sets, so that both go through one path.
struct CriteriaSet {
  // Borrowed from the component and possibly null, so users test it before any call. Copying the
  // adapter copies only this pointer, and writes through a copy still reach the component's set.
  CMvCriteriaValues* values;
  int Add(CMvCriteriaCategory* c) { return values->AddCriteriaValue(c); }
  void AddInPosition(CMvCriteriaCategory* c, int i) { values->AddCriteriaValueInPosition(c, i); }
  CMvCriteriaCategory* Get(int i) const { return values->GetCriteriaValue(i); }
};
struct FactorSet {
  CMvFactorValues* values;
  int Add(CMvFactorCategory* c) { return values->AddFactorValue(c); }
  void AddInPosition(CMvFactorCategory* c, int i) { values->AddFactorValueInPosition(c, i); }
  CMvFactorCategory* Get(int i) const { return values->GetFactorValue(i); }
};

}  // namespace

// The project's current model comes first, and the search by language runs only when there is
// none. Null when there is no project, or when no model file or language is available for that
// search.
CMvQualityModel* CMvComponent::GetQualityModel() const {
  CMvProject* project = GetProject();
  if (!project) return nullptr;
  if (CMvQualityModel* model = project->GetQualityModel()) return model;
  // Without a model for the project's language, a component of another language is rated
  // against the model of its own.
  CMvLanguage* language = GetLanguage();
  CMvQualityModelFile* file = project->GetQualityModelFile();
  return language && file ? file->FindQualityModel(language) : nullptr;
}

int CMvComponent::MapQualityModel(MvMapCallback callback, void* data) {
  CMvQualityModel* model = GetQualityModel();
  return model ? callback(model, data) : 0;
}

MvPosition CMvComponent::GetFirstMetricPosition() const {
  const CMvQualityModel* model = GetQualityModel();
  // The model numbers the positions, and the filter only skips some of them. A first position may
  // therefore be well past the model's first slot when earlier metrics are of another scope.
  return model ? ApplicableFrom(this, model->GetFirstMetricPosition(),
                                [model](MvPosition& p) { return model->GetNextMetric(p); })
               : nullptr;
}

CMvMetric* CMvComponent::GetNextMetric(MvPosition& position) const {
  // The model is looked up again at each step, so neither the project's model nor the component's
  // language may change during a walk: the position would then be applied to another model.
  const CMvQualityModel* model = GetQualityModel();
  if (!model) {
    // Clearing the position ends the caller's loop when there is no model.
    position = nullptr;
    return nullptr;
  }
  return ApplicableNext(this, position, [model](MvPosition& p) { return model->GetNextMetric(p); });
}

// Counts the metrics of this component's scope and not all metrics of the model.
int CMvComponent::GetMetricCount() const {
  return CountWalk([&] { return GetFirstMetricPosition(); },
                   [&](MvPosition& p) { return GetNextMetric(p); });
}

int CMvComponent::MapMetrics(MvMapCallback callback, void* data) {
  return MapWalk([&] { return GetFirstMetricPosition(); },
                 [&](MvPosition& p) { return GetNextMetric(p); }, callback, data);
}

MvPosition CMvComponent::GetFirstCriteriaPosition() const {
  const CMvQualityModel* model = GetQualityModel();
  return model ? ApplicableFrom(this, model->GetFirstCriteriaPosition(),
                                [model](MvPosition& p) { return model->GetNextCriteria(p); })
               : nullptr;
}

CMvCriteria* CMvComponent::GetNextCriteria(MvPosition& position) const {
  const CMvQualityModel* model = GetQualityModel();
  // As for metrics, a missing model ends the walk rather than leaving the position standing.
  if (!model) {
    position = nullptr;
    return nullptr;
  }
  return ApplicableNext(this, position,
                        [model](MvPosition& p) { return model->GetNextCriteria(p); });
}

int CMvComponent::GetCriteriaCount() const {
  return CountWalk([&] { return GetFirstCriteriaPosition(); },
                   [&](MvPosition& p) { return GetNextCriteria(p); });
}

int CMvComponent::MapCriterias(MvMapCallback callback, void* data) {
  return MapWalk([&] { return GetFirstCriteriaPosition(); },
                 [&](MvPosition& p) { return GetNextCriteria(p); }, callback, data);
}

// Factors follow the same pattern as metrics and criteria: the model's own walk, filtered by
// Applies.
MvPosition CMvComponent::GetFirstFactorPosition() const {
  const CMvQualityModel* model = GetQualityModel();
  return model ? ApplicableFrom(this, model->GetFirstFactorPosition(),
                                [model](MvPosition& p) { return model->GetNextFactor(p); })
               : nullptr;
}

CMvFactor* CMvComponent::GetNextFactor(MvPosition& position) const {
  const CMvQualityModel* model = GetQualityModel();
  if (!model) {
    position = nullptr;
    return nullptr;
  }
  return ApplicableNext(this, position, [model](MvPosition& p) { return model->GetNextFactor(p); });
}

int CMvComponent::GetFactorCount() const {
  return CountWalk([&] { return GetFirstFactorPosition(); },
                   [&](MvPosition& p) { return GetNextFactor(p); });
}

int CMvComponent::MapFactors(MvMapCallback callback, void* data) {
  return MapWalk([&] { return GetFirstFactorPosition(); },
                 [&](MvPosition& p) { return GetNextFactor(p); }, callback, data);
}

// Returns a metric's value, computing and keeping it on first use. The result is -1 for a null
// metric, one of another scope, an external component other than the application, or a component
// without a value set.
double CMvComponent::GetMetricValue(CMvMetric* metric) {
  if (!metric || (IsExternal() && !IsApplication()) || !Applies(this, metric)) return -1.0;
  // Metrics defined by a basic metric are delegated at once. They neither use valueIndex nor store
  // anything here.
  if (metric->GetBasicMetric()) return GetBasicMetricValue(metric->GetBasicMetric());
  CMvMetricValues* values = GetMetricValues();
  if (!values) return -1.0;
  if (metric->valueIndex == -1) {
    // Without a formula there is nothing to compute, and no index is taken.
    if (!metric->GetFormula()) return kMvUndefinedValue;
    double value = metric->GetFormula()->Evaluate(this);
    // The set keeps floats. The call that computes returns the full double and later calls return
    // the stored float, so a value of 0.1 comes back later as about 0.1000000015. Compare results
    // with a tolerance.
    metric->valueIndex = values->AddMetricValue(static_cast<float>(value));
    return value;
  }
  bool defined = false;
  float stored = values->GetMetricValue(metric->valueIndex, defined);
  // The slot may exist only because another component caused the index to be assigned. An
  // undefined value there means that nothing is kept for this component yet, and the formula is
  // evaluated now. A formula that yields the undefined value is thus run again on each call.
  if (stored != kMvUndefinedValue) return stored;
  if (!metric->GetFormula()) return kMvUndefinedValue;
  double value = metric->GetFormula()->Evaluate(this);
  values->AddMetricValueInPosition(static_cast<float>(value), metric->valueIndex);
  return value;
}

// Recomputes every metric that has a formula, even when a value is already kept, whereas
// GetMetricValue reuses what it finds.
void CMvComponent::EvaluateComputedMetrics() {
  CMvMetricValues* values = GetMetricValues();
  if (!values) return;
  for (MvPosition p = GetFirstMetricPosition(); p;) {
    CMvMetric* metric = GetNextMetric(p);
    // Metrics without a formula are skipped before Store, so they take no index.
    if (!metric->GetFormula()) continue;
    auto value = static_cast<float>(metric->GetFormula()->Evaluate(this));
    Store(
        metric, [&] { return values->AddMetricValue(value); },
        [&](int index) { values->AddMetricValueInPosition(value, index); });
  }
}

namespace {

// The category kept for the object, or evaluated and kept when none is.
template <class Object, class Set, class Category>
Category* CategoryOf(CMvComponent* c, Object* object, Set set) {
  // The object must belong to the very model that rates this component, since an object of another
  // model may be of the right scope and yet not apply. Any failed condition gives null, and
  // nothing is evaluated or stored.
  if (!object || (c->IsExternal() && !c->IsApplication()) || !Applies(c, object) ||
      object->GetQualityModel() != c->GetQualityModel() || !set.values)
    return nullptr;
  if (object->valueIndex != -1) {
    // An index alone does not prove that this component has a category, because another component
    // may have caused it to be assigned. An empty slot leads to evaluation.
    if (Category* kept = set.Get(object->valueIndex)) return kept;
  }
  return Categorize<Object, Set, Category>(c, object, &set);
}

}  // namespace

// Reuses the kept category if there is one. EvaluateCriterias is the call that forces a new
// evaluation.
CMvCriteriaCategory* CMvComponent::GetCriteriaValue(CMvCriteria* criterion) {
  return CategoryOf<CMvCriteria, CriteriaSet, CMvCriteriaCategory>(
      this, criterion, CriteriaSet{GetCriteriaValues()});
}

CMvFactorCategory* CMvComponent::GetFactorValue(CMvFactor* factor) {
  return CategoryOf<CMvFactor, FactorSet, CMvFactorCategory>(this, factor,
                                                             FactorSet{GetFactorValues()});
}

// Categorizes every applicable criterion again and overwrites what was kept. Without a value set
// there is nowhere to store, so nothing is evaluated.
void CMvComponent::EvaluateCriterias() {
  if (!GetCriteriaValues()) return;
  CriteriaSet set{GetCriteriaValues()};
  for (MvPosition p = GetFirstCriteriaPosition(); p;)
    Categorize<CMvCriteria, CriteriaSet, CMvCriteriaCategory>(this, GetNextCriteria(p), &set);
}

void CMvComponent::EvaluateFactors() {
  if (!GetFactorValues()) return;
  FactorSet set{GetFactorValues()};
  for (MvPosition p = GetFirstFactorPosition(); p;)
    Categorize<CMvFactor, FactorSet, CMvFactorCategory>(this, GetNextFactor(p), &set);
}

// The order matters for formulas that read other values: GetMetricValue and GetCriteriaValue
// return what is kept, so a criterion or factor evaluated before its inputs would be based on
// their old values.
void CMvComponent::EvaluateQualityModel() {
  EvaluateComputedMetrics();
  EvaluateCriterias();
  EvaluateFactors();
}

namespace {
// From position on, the position of the next metric defined by a basic metric; null when none.
MvPosition BasicFrom(const CMvComponent* c, MvPosition position) {
  while (position) {
    MvPosition here = position;
    // position must come from this component's metric walk, since the metric returned is
    // dereferenced without a test.
    if (c->GetNextMetric(position)->GetBasicMetric()) return here;
  }
  return nullptr;
}
}  // namespace

MvPosition CMvComponent::GetFirstBasicMetricPosition() const {
  return BasicFrom(this, GetFirstMetricPosition());
}

CMvBasicMetric* CMvComponent::GetNextBasicMetric(MvPosition& position) const {
  // This moves position to the next applicable metric, and BasicFrom then skips those without a
  // basic metric. Without a model, metric is null and position is already cleared, so the walk
  // ends.
  CMvMetric* metric = GetNextMetric(position);
  position = BasicFrom(this, position);
  return metric ? metric->GetBasicMetric() : nullptr;
}

int CMvComponent::GetBasicMetricCount() const {
  return CountWalk([&] { return GetFirstBasicMetricPosition(); },
                   [&](MvPosition& p) { return GetNextBasicMetric(p); });
}

// The callback receives the basic metric behind each applicable metric, not the metric itself, and
// a nonzero result stops the walk.
int CMvComponent::MapBasicMetrics(int (*callback)(CEntity*, void*), void* data) {
  for (MvPosition p = GetFirstBasicMetricPosition(); p;)
    if (int result = callback(GetNextBasicMetric(p), data)) return result;
  return 0;
}

// A basic metric with a compute routine is computed afresh on each call and not stored; the others
// are read from the value set by the basic metric's own index. A component without a value set
// gets the undefined value, even where a routine exists.
double CMvComponent::GetBasicMetricValue(const CMvBasicMetric* basic) {
  CMvMetricValues* values = GetMetricValues();
  if (!values || !basic) return CMvMetricBase::m_fUndefinedValue;
  if (CMvBasicMetric::ComputeFn compute = basic->GetComputeRoutine()) return compute(this);
  bool defined = false;
  return values->GetMetricValue(basic->GetValueIndex(), defined);
}
