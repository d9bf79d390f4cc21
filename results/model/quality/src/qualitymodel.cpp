/*
 * Maps components and quality objects to scopes, and walks or searches a model's metrics, criteria
 * and factors by scope. A scope is a row of kMvScopeKinds, whose entries give the exact kind that
 * one walk or look-up accepts. The look-ups without a scope try the rows in turn through the
 * per-scope ones, so table order decides between equal names.
 */
#include "mvdata/qualitymodel.h"

#include <string_view>

#include "mvdata/component.h"
#include "mvdata/metricbase.h"

// The tests run in this order and the first that holds decides; a component that passes none gets
// kMvScopeOther.
int MvScopeOf(const CMvComponent* c) {
  if (c->IsApplication()) return kMvScopeApplication;
  if (c->IsClass()) return kMvScopeClass;
  if (c->IsModule()) return kMvScopeModule;
  if (c->IsFctComponent()) return kMvScopeFunction;
  return kMvScopeOther;
}

// The row whose metric, criteria or factor kind equals the object's is its scope; -1 means that no
// row has the kind. Don't pass -1 on to the per-scope methods, which index the table without a
// check.
int MvScopeOf(const CMvQualityObject* object) {
  const int kind = object->GetKind();
  for (int scope = 0; scope < static_cast<int>(std::size(kMvScopeKinds)); ++scope) {
    const MvScopeKinds& kinds = kMvScopeKinds[scope];
    if (kind == kinds.metric || kind == kinds.criteria || kind == kinds.factor) return scope;
  }
  return -1;
}

namespace {

// The scope views and look-ups are one walk over a collection (the metric slots or a list),
// keeping the objects of one exact kind.
template <class Collection>
int MapOfKind(const Collection& objects, int kind, MvMapCallback callback, void* data) {
  for (MvPosition p = objects.GetHeadPosition(); p;) {
    // GetNext also moves p on, so the position is already past the object when the callback runs.
    auto* object = objects.GetNext(p);
    if (object->GetKind() != kind) continue;
    // A nonzero result stops the walk and is handed back to the caller; 0 means that every
    // matching object was visited.
    if (int result = callback(object, data)) return result;
  }
  return 0;
}

// The key is a pointer to the member compared: the mnemonic for metrics, the name for criteria and
// factors. The match is exact, case included, and the first one in collection order wins.
template <class Collection, class Key>
auto FindOfKind(const Collection& objects, int kind, const char16_t* text, Key key)
    -> decltype(objects.GetNext(std::declval<MvPosition&>())) {
  // A null text is searched for as an empty one.
  std::u16string_view wanted = text ? text : u"";
  for (MvPosition p = objects.GetHeadPosition(); p;) {
    auto* object = objects.GetNext(p);
    if (object->GetKind() == kind && object->*key == wanted) return object;
  }
  return nullptr;
}

}  // namespace

int CMvQualityModel::MapMetricsOf(int scope, MvMapCallback cb, void* data) const {
  return MapOfKind(m_vMetric, kMvScopeKinds[scope].metric, cb, data);
}

int CMvQualityModel::MapCriteriasOf(int scope, MvMapCallback cb, void* data) const {
  return MapOfKind(m_lCriteria, kMvScopeKinds[scope].criteria, cb, data);
}

int CMvQualityModel::MapFactorsOf(int scope, MvMapCallback cb, void* data) const {
  return MapOfKind(m_lFactor, kMvScopeKinds[scope].factor, cb, data);
}

CMvMetric* CMvQualityModel::FindMetricOf(int scope, const char16_t* mnemonic) const {
  return FindOfKind(m_vMetric, kMvScopeKinds[scope].metric, mnemonic, &CMvMetric::mnemonic);
}

CMvCriteria* CMvQualityModel::FindCriteriaOf(int scope, const char16_t* name) const {
  return FindOfKind(m_lCriteria, kMvScopeKinds[scope].criteria, name, &CMvQualityObject::name);
}

CMvFactor* CMvQualityModel::FindFactorOf(int scope, const char16_t* name) const {
  return FindOfKind(m_lFactor, kMvScopeKinds[scope].factor, name, &CMvQualityObject::name);
}

namespace {

// The first hit of a per-scope look-up over the scopes in table order.
template <class Find>
auto FirstOverScopes(Find find) -> decltype(find(0)) {
  for (int scope = 0; scope < static_cast<int>(std::size(kMvScopeKinds)); ++scope)
    if (auto* hit = find(scope)) return hit;
  return nullptr;
}

}  // namespace

CMvMetric* CMvQualityModel::FindMetric(const char16_t* mnemonic) const {
  return FirstOverScopes([&](int scope) { return FindMetricOf(scope, mnemonic); });
}

CMvCriteria* CMvQualityModel::FindCriteria(const char16_t* name) const {
  return FirstOverScopes([&](int scope) { return FindCriteriaOf(scope, name); });
}

CMvFactor* CMvQualityModel::FindFactor(const char16_t* name) const {
  return FirstOverScopes([&](int scope) { return FindFactorOf(scope, name); });
}

// The vector is a fresh copy in list order, but its pointers are those the model's list holds.
std::vector<CMvLanguage*> CMvQualityModel::GetListLanguages() const {
  std::vector<CMvLanguage*> languages;
  for (MvPosition p = m_lLanguage.GetHeadPosition(); p;)
    languages.push_back(m_lLanguage.GetNext(p));
  return languages;
}
