/*
 * Answers questions about a component by walking its two relation lists, m_lTo and m_lFrom, and
 * keeping the relations of one kind. The walks share a few templates: SkipTo finds the next
 * matching node, NextOf hands out the far end and moves on, and CountOf and MapOf run whole walks
 * on top of them. Class queries filter on inheritance and use, function queries on calls with a
 * component at the far end. A walk starts with a GetFirst call and passes the position it returns
 * to the matching GetNext until that position is null. The rest settles whether a component is
 * external, which language it has, and which value holders it owns.
 */
#include "mvdata/component.h"

#include <functional>

#include "mvdata/domain.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"

#include "mvdata/relation.h"
#include "mvdata/values.h"

bool CMvComponent::IsExternal() const { return !GetSourceFile() && !IsOther(); }

// A class with a source file is still external when its line is 0 or -1. IsOther plays no part
// here, unlike in the base version.
bool CMvClass::IsExternal() const { return !GetSourceFile() || GetLine() == 0 || GetLine() == -1; }

MvPosition CMvComponent::GetFirstEntryPosition() const {
  // A position is a 1-based index stored in a pointer, which leaves null free to mean the end of
  // the walk. It must never be dereferenced.
  return m_entries.empty() ? nullptr : reinterpret_cast<MvPosition>(std::uintptr_t{1});
}

// With three entries, position 1 returns entry 0 and becomes 2, and position 3 returns entry 2 and
// becomes null. A null or too large position gives null and ends the walk. The returned text
// belongs to the stored entry.
const char16_t* CMvComponent::GetNextEntry(MvPosition& position) const {
  auto index = reinterpret_cast<std::uintptr_t>(position);
  if (index == 0 || index > m_entries.size()) {
    position = nullptr;
    return nullptr;
  }
  position = index < m_entries.size() ? reinterpret_cast<MvPosition>(index + 1) : nullptr;
  return m_entries[index - 1].c_str();
}

// Replaces the three value holders with new ones, which discards the values kept so far. Pointers
// to the old holders must not be used after this call.
void CMvComponent::InitQualityArrayValues() {
  // The holders linked before are this component's own: they go with the link they lose.
  if (CMvMetricValues* old = GetMetricValues()) {
    // Unlinking comes before the delete, so that the component does not stay linked to a holder
    // that is gone.
    UnlinkMetricValues(old);
    delete old;
  }
  if (CMvCriteriaValues* old = GetCriteriaValues()) {
    UnlinkCriteriaValues(old);
    delete old;
  }
  if (CMvFactorValues* old = GetFactorValues()) {
    UnlinkFactorValues(old);
    delete old;
  }
  LinkMetricValues(new CMvMetricValues);
  LinkCriteriaValues(new CMvCriteriaValues);
  LinkFactorValues(new CMvFactorValues);
}

// ---- class queries: walks over the tos or froms list, keeping relations of one kind.

namespace {

// A test is a member predicate of the relation or any callable taking the relation.
template <class Test>
MvPosition SkipTo(const MList<CMvRelation*>& list, MvPosition position, Test test) {
  while (position) {
    // GetNext moves position past the node it reads, so the node's own position has to be saved
    // first in order to return it.
    MvPosition here = position;
    if (std::invoke(test, list.GetNext(position))) return here;
  }
  return nullptr;
}

// Returns the component at the relation's far end and moves to the next matching node.
template <class Test>
CMvComponent* NextOf(const MList<CMvRelation*>& list, MvPosition& position, Test test,
                     bool towards) {
  // The relation is not tested again: position must be non-null and come from SkipTo or an earlier
  // NextOf with the same test. The next match is looked up before the component is returned, so a
  // callback must not remove the node that position already names.
  CMvRelation* relation = list.GetNext(position);
  position = SkipTo(list, position, test);
  return towards ? relation->GetTo() : relation->GetFrom();
}

// Counts only relations with a component at the far end. A walk over the same list may take more
// steps, because it also stops at relations whose far end is null.
template <class Test>
int CountOf(const MList<CMvRelation*>& list, Test test, bool towards) {
  int count = 0;
  for (MvPosition p = SkipTo(list, list.GetHeadPosition(), test); p;)
    if (NextOf(list, p, test, towards)) ++count;
  return count;
}

// Stops at the first callback result that is not zero and returns it; 0 means that the walk was
// completed. The callback may receive null when the test does not look at the far end, as with
// inheritance and use.
template <class Test>
int MapOf(const MList<CMvRelation*>& list, Test test, bool towards, MvMapCallback callback,
          void* data) {
  for (MvPosition p = SkipTo(list, list.GetHeadPosition(), test); p;)
    if (int result = callback(NextOf(list, p, test, towards), data)) return result;
  return 0;
}

}  // namespace

// Parents are the To ends of the inheritance relations in m_lTo. Children, below, are the From
// ends of those in m_lFrom.
MvPosition CMvClass::GetFirstParentPosition() const {
  return SkipTo(m_lTo, m_lTo.GetHeadPosition(), &CMvRelation::IsInheritance);
}
CMvComponent* CMvClass::GetNextParent(MvPosition& position) const {
  return NextOf(m_lTo, position, &CMvRelation::IsInheritance, true);
}
int CMvClass::GetParentCount() const { return CountOf(m_lTo, &CMvRelation::IsInheritance, true); }
int CMvClass::MapParents(MvMapCallback callback, void* data) {
  return MapOf(m_lTo, &CMvRelation::IsInheritance, true, callback, data);
}

MvPosition CMvClass::GetFirstChildPosition() const {
  return SkipTo(m_lFrom, m_lFrom.GetHeadPosition(), &CMvRelation::IsInheritance);
}
CMvComponent* CMvClass::GetNextChild(MvPosition& position) const {
  return NextOf(m_lFrom, position, &CMvRelation::IsInheritance, false);
}
int CMvClass::GetChildCount() const { return CountOf(m_lFrom, &CMvRelation::IsInheritance, false); }
int CMvClass::MapChildren(MvMapCallback callback, void* data) {
  return MapOf(m_lFrom, &CMvRelation::IsInheritance, false, callback, data);
}

// Uses goes through m_lFrom and yields the From ends, the same direction as children. UsedBy goes
// through m_lTo and yields the To ends, like parents. Keep list and direction paired, since NextOf
// does not check that they match.
MvPosition CMvClass::GetFirstUsesPosition() const {
  return SkipTo(m_lFrom, m_lFrom.GetHeadPosition(), &CMvRelation::IsUse);
}
CMvComponent* CMvClass::GetNextUses(MvPosition& position) const {
  return NextOf(m_lFrom, position, &CMvRelation::IsUse, false);
}
int CMvClass::GetUsesCount() const { return CountOf(m_lFrom, &CMvRelation::IsUse, false); }
int CMvClass::MapUseses(MvMapCallback callback, void* data) {
  return MapOf(m_lFrom, &CMvRelation::IsUse, false, callback, data);
}

MvPosition CMvClass::GetFirstUsedByPosition() const {
  return SkipTo(m_lTo, m_lTo.GetHeadPosition(), &CMvRelation::IsUse);
}
CMvComponent* CMvClass::GetNextUsedBy(MvPosition& position) const {
  return NextOf(m_lTo, position, &CMvRelation::IsUse, true);
}
int CMvClass::GetUsedByCount() const { return CountOf(m_lTo, &CMvRelation::IsUse, true); }
int CMvClass::MapUsedBies(MvMapCallback callback, void* data) {
  return MapOf(m_lTo, &CMvRelation::IsUse, true, callback, data);
}

// The source file's language wins over the project's, so a file in another language gives its
// components their own. Null when neither supplies one.
CMvLanguage* CMvComponent::GetLanguage() const {
  if (const CMvSourceFile* file = GetSourceFile(); file && file->GetLanguage())
    return file->GetLanguage();
  return GetProject() ? GetProject()->GetLanguage() : nullptr;
}

// Null means an external component, while an empty string means an internal one without a known
// language, so callers must tell the two apart.
const char16_t* CMvComponent::GetLanguageName() const {
  if (IsExternal()) return nullptr;
  const CMvLanguage* language = GetLanguage();
  return language ? language->GetName().c_str() : u"";
}

int CMvComponent::MapLanguage(int (*callback)(CEntity*, void*), void* data) {
  CMvLanguage* language = GetLanguage();
  return language ? callback(language, data) : 0;
}

// ---- callers and callees of a function, over its call relations.

namespace {

// A call relation with a callee (Callee) or a caller (Caller) at its far end.
bool Callee(const CMvRelation* r) { return r->IsCall() && r->GetTo(); }
// Since the far end is part of the test, walks with Callee or Caller never yield a null component,
// and their counts equal the number of steps.
bool Caller(const CMvRelation* r) { return r->IsCall() && r->GetFrom(); }

CMvFctComponent* AsFunction(CMvComponent* c) {
  return c && c->IsFctComponent() ? static_cast<CMvFctComponent*>(c) : nullptr;
}

// The position of function in a walk over list, -1 when absent.
int IndexIn(const MList<CMvRelation*>& list, bool towards, const CMvFctComponent* function) {
  // The index counts every matching relation, including those that lead to components which are
  // not functions, so it agrees with GetCallingAt. For callees A, B, C, the index of C is 2. A
  // function called through several relations gets the index of the first.
  const auto test = towards ? &Callee : &Caller;
  int index = 0;
  for (MvPosition p = SkipTo(list, list.GetHeadPosition(), test); p; ++index)
    if (NextOf(list, p, test, towards) == function) return index;
  return -1;
}

// Counts callers or callees within the project's current domain. Without a domain this is the
// plain count, and a function outside the domain gets 0 whatever it calls. Two relations to the
// same component are counted separately.
int DomainCount(const CMvFctComponent& f, const MList<CMvRelation*>& list, bool towards) {
  const CMvProject* project = f.GetProject();
  CMvApiDomain* domain = project ? project->GetCrtDomain() : nullptr;
  const auto test = towards ? &Callee : &Caller;
  if (!domain) return CountOf(list, test, towards);
  if (!domain->ComponentPresent(const_cast<CMvFctComponent*>(&f))) return 0;
  int count = 0;
  for (MvPosition p = SkipTo(list, list.GetHeadPosition(), test); p;)
    count += domain->ComponentPresent(NextOf(list, p, test, towards));
  return count;
}

}  // namespace

// The calling functions follow m_lTo to the components this function calls; the called functions
// follow m_lFrom to those that call it.
MvPosition CMvFctComponent::GetFirstCallingPosition() const {
  return SkipTo(m_lTo, m_lTo.GetHeadPosition(), &Callee);
}
// Null is returned for a callee that is not a function, even in mid-walk, so the position and not
// the result tells when the walk is over.
CMvFctComponent* CMvFctComponent::GetNextCalling(MvPosition& position) const {
  return AsFunction(NextOf(m_lTo, position, &Callee, true));
}
MvPosition CMvFctComponent::GetFirstCalledPosition() const {
  return SkipTo(m_lFrom, m_lFrom.GetHeadPosition(), &Caller);
}
CMvFctComponent* CMvFctComponent::GetNextCalled(MvPosition& position) const {
  return AsFunction(NextOf(m_lFrom, position, &Caller, false));
}
int CMvFctComponent::GetCallingCount() const { return CountOf(m_lTo, &Callee, true); }
int CMvFctComponent::GetCalledCount() const { return CountOf(m_lFrom, &Caller, false); }
int CMvFctComponent::GetCallingIndex(const CMvFctComponent* function) const {
  return IndexIn(m_lTo, true, function);
}
int CMvFctComponent::GetCalledIndex(const CMvFctComponent* function) const {
  return IndexIn(m_lFrom, false, function);
}
// Null for a negative index, an index past the end, or a callee that is not a function.
CMvFctComponent* CMvFctComponent::GetCallingAt(int index) const {
  if (index < 0) return nullptr;
  for (MvPosition p = GetFirstCallingPosition(); p; --index) {
    CMvFctComponent* callee = GetNextCalling(p);
    if (index == 0) return callee;
  }
  return nullptr;
}
// The callback gets each callee as a plain component, including those GetNextCalling would turn
// into null.
int CMvFctComponent::MapCallings(MvMapCallback callback, void* data) {
  return MapOf(m_lTo, &Callee, true, callback, data);
}
int CMvFctComponent::MapCalleds(MvMapCallback callback, void* data) {
  return MapOf(m_lFrom, &Caller, false, callback, data);
}
int CMvFctComponent::GetDomainCallingCount() const { return DomainCount(*this, m_lTo, true); }
int CMvFctComponent::GetDomainCalledCount() const { return DomainCount(*this, m_lFrom, false); }
