/*
 * Keeps a catalogue of languages, metrics, alias metrics and rules, and answers look-ups by
 * mnemonic, scope and language. The New functions parse an id, create the entry and hand it to the
 * base class, which may refuse it. An alias and its basic metric point at each other, and the link
 * functions and destructors keep the two sides in step. Searches walk the entity maps, with basic
 * metrics tried before aliases, and some keep their answers in caches. Column indexes are given
 * out per scope on request.
 */
#include "mvdata/metricbase.h"

#include "mvdata/values.h"
#include "tclbridge/tclbridge.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Drops the pointer from the list without deleting the object; an absent item changes nothing.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
  std::erase(list, item);
}

// Null and repeated items are ignored, so linking the same pair twice leaves one entry.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

bool Same(const SString& a, const char16_t* b) { return a == std::u16string_view(b ? b : u""); }

// Key of the lookup caches: "%s %d %x" (mnemonic, scope, language address) or "%s %x".
SString CacheKey(const char16_t* mnemonic, const int* scope, const void* language) {
  // The longest tail is 30 characters with its terminator: two blanks, 11 for the smallest int and
  // 16 hex digits.
  char tail[48];
  const auto address = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(language));
  // The language is identified by its address, not its name; null gives 0, which keys searches for
  // any language.
  if (scope)
    std::snprintf(tail, sizeof tail, " %d %llx", *scope, address);
  else
    std::snprintf(tail, sizeof tail, " %llx", address);
  SString key(mnemonic);
  for (const char* c = tail; *c; ++c) key.push_back(static_cast<char16_t>(*c));
  return key;
}

// An id text in decimal; null or empty gives no entry.
bool ParseId(const char16_t* text, int& id) {
  if (!text || !*text) return false;
  const AString digits(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // The whole text must be a number. "12x" stops early and is refused, although id then already
  // holds 12, so id counts only after a true return.
  return error == std::errc() && end == digits.data() + digits.size();
}

template <class T>
long MapKind(const CBase& base, int kind, long (*fn)(T*, void*), void* data) {
  const CEntityMap* map = base.GetMap(kind);
  if (!map) return 0;
  for (const auto& [id, entity] : *map) {
    // The first non-zero answer ends the walk and becomes the result, so 0 means that the callback
    // asked to continue every time or was not called.
    if (long r = fn(static_cast<T*>(entity), data)) return r;
  }
  return 0;
}

}  // namespace

int CMvReferenceMetric::GetLanguageCount() const {
  // A metric without a language list counts as having none.
  const MvLanguageList* list = GetLanguages();
  return list ? static_cast<int>(list->size()) : 0;
}

long CMvReferenceMetric::MapLanguages(long (*fn)(CMvLanguage*, void*), void* data) const {
  if (const MvLanguageList* list = GetLanguages()) {
    for (CMvLanguage* language : *list) {
      if (long r = fn(language, data)) return r;
    }
  }
  return 0;
}

bool CMvReferenceMetric::HasLanguage(const CMvLanguage* language) const {
  const MvLanguageList* list = GetLanguages();
  return list && std::find(list->begin(), list->end(), language) != list->end();
}

CMvBasicMetric::CMvBasicMetric(int id, const char16_t* mnemonic, const char16_t* name,
                               const char16_t* comment, int scope)
    : CMvReferenceMetric(id, mnemonic), m_name(name), m_comment(comment), m_nScope(scope) {}

CMvBasicMetric::~CMvBasicMetric() {
  // Leaves no alias pointing at the dying metric, whose RemoveAliasMetric the alias destructor
  // would otherwise call. UnlinkAliasMetric would not do here, as it erases from the list being
  // walked.
  for (CMvAliasMetric* alias : m_aliases) alias->UnsetBasicMetric();
}

void CMvBasicMetric::AddAliasMetric(CMvAliasMetric* alias) { AddOnce(m_aliases, alias); }
void CMvBasicMetric::RemoveAliasMetric(CMvAliasMetric* alias) { Erase(m_aliases, alias); }
void CMvBasicMetric::AddLanguage(CMvLanguage* language) { AddOnce(m_languages, language); }
void CMvBasicMetric::RemoveLanguage(CMvLanguage* language) { Erase(m_languages, language); }

void CMvBasicMetric::LinkAliasMetric(CMvAliasMetric* alias) {
  if (!alias) return;
  // An alias has one basic metric at a time, so it leaves the old one's list before it is attached
  // here; otherwise both would list it.
  if (CMvBasicMetric* old = alias->GetBasicMetric(); old && old != this)
    old->RemoveAliasMetric(alias);
  alias->SetBasicMetric(this);
  AddAliasMetric(alias);
}

void CMvBasicMetric::UnlinkAliasMetric(CMvAliasMetric* alias) {
  // An alias attached to another metric is left as it is, which keeps that metric's list in
  // agreement with the alias.
  if (!alias || alias->GetBasicMetric() != this) return;
  alias->UnsetBasicMetric();
  RemoveAliasMetric(alias);
}

CMvAliasMetric* CMvBasicMetric::FindAliasMetric(const char16_t* mnemonic) const {
  for (CMvAliasMetric* alias : m_aliases) {
    if (Same(alias->GetMnemonic(), mnemonic)) return alias;
  }
  return nullptr;
}

void CMvBasicMetric::SetRef(int refKind, CEntity* target) {
  // The reference kind tells what target is, and the casts rely on it: 2 is a language, 3 an alias
  // metric.
  if (refKind == 2)
    LinkLanguage(static_cast<CMvLanguage*>(target));
  else if (refKind == 3)
    LinkAliasMetric(static_cast<CMvAliasMetric*>(target));
  else
    CMvReferenceMetric::SetRef(refKind, target);
}

void CMvBasicMetric::UnsetRef(int refKind, CEntity* target) {
  if (refKind == 2)
    RemoveLanguage(static_cast<CMvLanguage*>(target));
  else if (refKind == 3)
    UnlinkAliasMetric(static_cast<CMvAliasMetric*>(target));
  else
    CMvReferenceMetric::UnsetRef(refKind, target);
}

void CMvBasicMetric::ZeroRef() {
  // The lists are emptied without a call to the aliases or languages, which keep their own side of
  // the link.
  m_aliases.clear();
  m_languages.clear();
  CMvReferenceMetric::ZeroRef();
}

CMvAliasMetric::~CMvAliasMetric() {
  // The basic metric must forget this alias, or its own destructor would later reach a deleted
  // object.
  if (m_pBasic) m_pBasic->RemoveAliasMetric(this);
}

void CMvAliasMetric::SetRef(int refKind, CEntity* target) {
  // Linking goes through the basic metric, so both sides are set whichever end the reference comes
  // from.
  if (refKind == 4)
    static_cast<CMvBasicMetric*>(target)->LinkAliasMetric(this);
  else
    CMvReferenceMetric::SetRef(refKind, target);
}

void CMvAliasMetric::UnsetRef(int refKind, CEntity* target) {
  if (refKind == 4) {
    // The target is not consulted: whatever basic metric is linked now gets unlinked.
    if (m_pBasic) m_pBasic->UnlinkAliasMetric(this);
  } else {
    CMvReferenceMetric::UnsetRef(refKind, target);
  }
}

void CMvBasicRule::AddLanguage(CMvLanguage* language) { AddOnce(m_languages, language); }
void CMvBasicRule::RemoveLanguage(CMvLanguage* language) { Erase(m_languages, language); }

bool CMvBasicRule::HasLanguage(const CMvLanguage* language) const {
  return std::find(m_languages.begin(), m_languages.end(), language) != m_languages.end();
}

void CMvBasicRule::SetRef(int refKind, CEntity* target) {
  // Kind 14 is the rule's link to a language; other kinds go to the base class.
  if (refKind == 14)
    LinkLanguage(static_cast<CMvLanguage*>(target));
  else
    CEntity::SetRef(refKind, target);
}

void CMvBasicRule::UnsetRef(int refKind, CEntity* target) {
  if (refKind == 14)
    RemoveLanguage(static_cast<CMvLanguage*>(target));
  else
    CEntity::UnsetRef(refKind, target);
}

const float CMvMetricBase::m_fUndefinedValue = kMvUndefinedValue;
const int CMvMetricBase::m_nRefArray[6] = {1, 2, 0, 3, -1, 4};

CMvMetricBase::CMvMetricBase() : CBase(4, m_nRefArray) {}

CMvMetricBase::~CMvMetricBase() {
  TclForgetObject(static_cast<CBase*>(this));
  WithdrawTcl();
  m_mnemonicCache.RemoveAll();
  m_metricCache.RemoveAll();
  m_ruleCache.RemoveAll();
  for (auto& table : m_columns) table.RemoveAll();
}

// The base keeps the entry once AddEntity accepts it. After a null result the caller has nothing
// to free.
template <class T>
T* CMvMetricBase::Adopt(T* entry) {
  if (AddEntity(entry)) return entry;
  delete entry;  // the id is taken already
  return nullptr;
}

CMvLanguage* CMvMetricBase::NewLanguage(const char16_t* id, const char16_t* name) {
  int n;
  // A null result covers both an unreadable id and one already in use.
  return ParseId(id, n) ? Adopt(new CMvLanguage(n, name)) : nullptr;
}

CMvBasicMetric* CMvMetricBase::NewBasicMetric(const char16_t* id, const char16_t* mnemonic,
                                              const char16_t* name, const char16_t* comment,
                                              int scope) {
  int n;
  return ParseId(id, n) ? Adopt(new CMvBasicMetric(n, mnemonic, name, comment, scope)) : nullptr;
}

CMvAliasMetric* CMvMetricBase::NewAliasMetric(const char16_t* id, const char16_t* mnemonic,
                                              const char16_t* basicId) {
  int n;
  if (!ParseId(id, n)) return nullptr;
  CMvAliasMetric* alias = Adopt(new CMvAliasMetric(n, mnemonic));
  int basic;
  // An alias whose basicId is empty or unreadable is still returned, just without a link.
  // Reference kind 4 is the one CMvAliasMetric::SetRef handles.
  if (alias && ParseId(basicId, basic)) ResolveRef(alias, basic, MV_KIND_BASIC_METRIC, 4);
  return alias;
}

CMvBasicRule* CMvMetricBase::NewBasicRule(const char16_t* id, const char16_t* mnemonic,
                                          const char16_t* name, const char16_t* comment) {
  int n;
  return ParseId(id, n) ? Adopt(new CMvBasicRule(n, mnemonic, name, comment)) : nullptr;
}

CEntity* CMvMetricBase::RetrieveEntity(int id, int kind) const {
  // A request for a reference metric is answered from the alias metrics.
  if (kind == MV_KIND_REFERENCE_METRIC) return CBase::RetrieveEntity(id, MV_KIND_ALIAS_METRIC);
  if (kind == MV_KIND_BASIC_METRIC) return CBase::RetrieveEntity(id, MV_KIND_BASIC_METRIC);
  return CBase::RetrieveEntity(id, kind);
}

CMvLanguage* CMvMetricBase::FindLanguage(const char16_t* name) const {
  const CEntityMap* map = GetMap(MV_KIND_LANGUAGE);
  if (!map) return nullptr;
  for (const auto& [id, entity] : *map) {
    auto* language = static_cast<CMvLanguage*>(entity);
    // Language names match without regard to case, while mnemonics are compared exactly.
    if (language->GetName().CompareNoCase(name) == 0) return language;
  }
  return nullptr;
}

CMvBasicMetric* CMvMetricBase::FindBasicMetric(const char16_t* mnemonic, int scope,
                                               const CMvLanguage* language) {
  const SString key = CacheKey(mnemonic, &scope, language);
  CMvBasicMetric* found = nullptr;
  if (m_metricCache.Lookup(key, found)) return found;
  if (const CEntityMap* map = GetMap(MV_KIND_BASIC_METRIC)) {
    for (const auto& [id, entity] : *map) {
      auto* metric = static_cast<CMvBasicMetric*>(entity);
      // A null language accepts a metric of any language; otherwise the metric must list it.
      if (Same(metric->GetMnemonic(), mnemonic) && metric->GetScope() == scope &&
          (!language || metric->HasLanguage(language))) {
        found = metric;
        break;
      }
    }
  }
  // Aliases come second, so a mnemonic that is both a basic metric's own and another's alias gives
  // the former.
  if (!found) found = AliasedMetric(mnemonic, scope, language);
  // Only hits are stored, so a metric added after a failed search can still be found.
  if (found) m_metricCache.SetAt(key, found);
  return found;
}

CMvBasicMetric* CMvMetricBase::AliasedMetric(const char16_t* mnemonic, int scope,
                                             const CMvLanguage* language) const {
  if (const CEntityMap* map = GetMap(MV_KIND_ALIAS_METRIC)) {
    for (const auto& [id, entity] : *map) {
      auto* alias = static_cast<CMvAliasMetric*>(entity);
      CMvBasicMetric* basic = alias->GetBasicMetric();
      // Scope and language are those of the basic metric behind the alias, and an alias without
      // one is passed over.
      if (basic && Same(alias->GetMnemonic(), mnemonic) && basic->GetScope() == scope &&
          (!language || basic->HasLanguage(language)))
        return basic;
    }
  }
  return nullptr;
}

SString CMvMetricBase::FindBasicMnemonic(const char16_t* mnemonic, int scope,
                                         const CMvLanguage* language) {
  const SString key = CacheKey(mnemonic, &scope, language);
  SString answer;
  if (m_mnemonicCache.Lookup(key, answer)) return answer;
  const CMvBasicMetric* basic = AliasedMetric(mnemonic, scope, language);
  // Without a matching alias the given mnemonic is itself the answer, and it is cached like any
  // other, so this search remembers misses too.
  answer = basic ? basic->GetMnemonic() : SString(mnemonic);
  m_mnemonicCache.SetAt(key, answer);
  return answer;
}

CMvBasicMetric* CMvMetricBase::FindMetric(const char16_t* mnemonic) const {
  // With an empty list the language test holds for any metric, so the mnemonic alone decides.
  return FindMetric(mnemonic, MvLanguageList{});
}

CMvBasicMetric* CMvMetricBase::FindMetric(const char16_t* mnemonic,
                                          const MvLanguageList& languages) const {
  // The metric must have every language in the list, not just one of them.
  auto accepts = [&](const CMvReferenceMetric& metric) {
    return std::all_of(languages.begin(), languages.end(),
                       [&](const CMvLanguage* l) { return metric.HasLanguage(l); });
  };
  if (const CEntityMap* map = GetMap(MV_KIND_BASIC_METRIC)) {
    for (const auto& [id, entity] : *map) {
      auto* metric = static_cast<CMvBasicMetric*>(entity);
      if (Same(metric->GetMnemonic(), mnemonic) && accepts(*metric)) return metric;
    }
  }
  if (const CEntityMap* map = GetMap(MV_KIND_ALIAS_METRIC)) {
    for (const auto& [id, entity] : *map) {
      auto* alias = static_cast<CMvAliasMetric*>(entity);
      // Here the alias itself is asked for its languages, but the basic metric is what gets
      // returned.
      if (alias->GetBasicMetric() && Same(alias->GetMnemonic(), mnemonic) && accepts(*alias))
        return alias->GetBasicMetric();
    }
  }
  return nullptr;
}

CMvBasicRule* CMvMetricBase::FindBasicRule(const char16_t* mnemonic, const CMvLanguage* language) {
  // Rules have no scope, so their key leaves it out; the separate cache keeps such keys from
  // mixing with those of metrics.
  const SString key = CacheKey(mnemonic, nullptr, language);
  CMvBasicRule* found = nullptr;
  if (m_ruleCache.Lookup(key, found)) return found;
  if (const CEntityMap* map = GetMap(MV_KIND_BASIC_RULE)) {
    for (const auto& [id, entity] : *map) {
      auto* rule = static_cast<CMvBasicRule*>(entity);
      if (Same(rule->GetMnemonic(), mnemonic) && (!language || rule->HasLanguage(language))) {
        found = rule;
        break;
      }
    }
  }
  if (found) m_ruleCache.SetAt(key, found);
  return found;
}

CMvBasicRule* CMvMetricBase::FindRule(const char16_t* mnemonic) const {
  if (const CEntityMap* map = GetMap(MV_KIND_BASIC_RULE)) {
    for (const auto& [id, entity] : *map) {
      auto* rule = static_cast<CMvBasicRule*>(entity);
      if (Same(rule->GetMnemonic(), mnemonic)) return rule;
    }
  }
  return nullptr;
}

int CMvMetricBase::GetBasicMetricIndex(const char16_t* mnemonic, int scope, bool create) {
  if (scope < 0 || scope >= kScopeCount) return -1;
  MMap<SString, int>& table = m_columns[scope];
  SString name(mnemonic);
  int index = -1;
  // The name is tried as given first, which spares the metric search when a column already carries
  // it.
  if (table.Lookup(name, index)) return index;
  if (CMvBasicMetric* metric = FindBasicMetric(name.c_str(), scope, nullptr)) {
    // An alias is replaced by its basic mnemonic, so both share one column: if "B" has index 3 and
    // "A" is its alias, asking for "A" gives 3.
    name = metric->GetMnemonic();
    if (name.empty()) return -1;
    if (table.Lookup(name, index)) return index;
  }
  // An unknown mnemonic is no error: with create set it gets a column under its own name.
  if (!create) return -1;
  // Each scope has its own counter, so the same index can occur in several scopes and means
  // nothing without one.
  index = ++m_highest[scope];
  table.SetAt(name, index);
  return index;
}

SString CMvMetricBase::GetBasicMetricMnemonicAt(int index, int scope) const {
  if (scope < 0 || scope >= kScopeCount) return SString();
  const MMap<SString, int>& table = m_columns[scope];
  void* pos = table.GetStartPosition();
  while (pos) {
    SString key;
    int value;
    table.GetNextAssoc(pos, key, value);
    // The table is keyed by mnemonic, so finding one by index takes a walk through it; empty text
    // means no column has that index.
    if (value == index) return key;
  }
  return SString();
}

long CMvMetricBase::MapLanguages(long (*fn)(CMvLanguage*, void*), void* data) const {
  return MapKind(*this, MV_KIND_LANGUAGE, fn, data);
}
long CMvMetricBase::MapBasicMetrics(long (*fn)(CMvBasicMetric*, void*), void* data) const {
  return MapKind(*this, MV_KIND_BASIC_METRIC, fn, data);
}
long CMvMetricBase::MapAliasMetrics(long (*fn)(CMvAliasMetric*, void*), void* data) const {
  return MapKind(*this, MV_KIND_ALIAS_METRIC, fn, data);
}
long CMvMetricBase::MapBasicRules(long (*fn)(CMvBasicRule*, void*), void* data) const {
  return MapKind(*this, MV_KIND_BASIC_RULE, fn, data);
}

namespace {
// Scope names; the position is the scope number.
constexpr const char16_t* kScopeNames[CMvMetricBase::kScopeCount] = {
    u"functions", u"classes", u"application", u"module", u"other"};
}  // namespace

const SString& CMvMetricBase::scope2String(int scope, SString& text) {
  // A scope out of range leaves the caller's text as it was. The result refers to that same
  // string, so it lives no longer than the argument.
  if (scope >= 0 && scope < kScopeCount) text = kScopeNames[scope];
  return text;
}

int CMvMetricBase::string2Scope(const char16_t* name) {
  for (int s = 0; s < kScopeCount; ++s) {
    // The match is exact, with case; a null or unknown name gives -1.
    if (Same(SString(kScopeNames[s]), name)) return s;
  }
  return -1;
}

void CMvMetricBase::Release() {
  // The count is compared before it drops, so the call that finds 1 deletes the object. The object
  // must have come from new, and the caller must not use it after giving up its reference.
  if (m_nRefCount-- == 1) delete this;
}
