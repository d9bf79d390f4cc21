/*
 * Looks up a project's components, rules and files, and puts questions about its language to an
 * API services object. SetApiBase stores that object, builds the metric base through it and links
 * the application component; the later language and property queries go through the same object.
 * Components, rules and source files have keyed tables besides their lists, while static and
 * dynamic files are found by walking the lists. Free names for tests come from CMvTestNames, which
 * gathers the names in use when it is constructed and from then on keeps its own account.
 */
#include "mvdata/project.h"

#include <tcl.h>

#include <algorithm>
#include <utility>

#include "exchange_sort.h"
#include "mvdata/apiservices.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/rule.h"
#include "mvdata/sourcefile.h"
#include "mvdata/staticfile.h"
#include "mvdata/test.h"
#include "mvdata/testnames.h"
#include "nubbase/format.h"
#include "tclbridge/tclbridge.h"

namespace {

bool Same(const SString& a, const char16_t* b) { return a == std::u16string_view(b ? b : u""); }

// The key of the source-file table: the normalised path in lower case.
SString FileKey(const char16_t* path) {
  SString key = SPathName(path);
  key.MakeLower();
  return key;
}

// Takes key out of table whatever object it holds.
template <class V>
void DropKey(MMap<SString, V*>& table, const SString& key) {
  table.RemoveKey(key);
}

// The sort key for the file lists: files are ordered by the tail of the path, so the folder plays
// no part.
std::u16string_view Tail(const CMvFile* file) { return file->pathName.GetTail(); }

}  // namespace

CMvProject::CMvProject() = default;
CMvProject::CMvProject(const SPathName& path) : CMvFile(path) {}

// A hook registered twice is kept once, so ReleaseOwned calls it once; hooks run in the order of
// their first registration.
void CMvProject::AddReleaseHook(ReleaseHook hook) {
  if (std::ranges::find(m_releaseHooks, hook) == m_releaseHooks.end())
    m_releaseHooks.push_back(hook);
}

// The metric base went first (the destructor's first call): only the registries' hooks are left.
void CMvProject::ReleaseOwned() {
  // The member is emptied before the first hook runs, so a hook that registers another does not
  // disturb this loop, and a second call finds nothing to run again.
  for (ReleaseHook hook : std::exchange(m_releaseHooks, {})) hook(this);
}

// The pointer is cleared after the delete, so a repeated call deletes null, which does nothing.
void CMvProject::DeleteMetricBase() {
  delete m_pMetricBase;
  m_pMetricBase = nullptr;
}

// Stores the pointer only; a base held before is not deleted here.
void CMvProject::SetMetricBase(CMvMetricBase* base) { m_pMetricBase = base; }

// Enter and drop both take the key from the object's present name. A rename therefore has to drop
// the object first and enter it again afterwards, or the old key stays behind in the table.
void CMvProject::EnterRule(CMvRule* rule) { m_rules.SetAt(rule->name, rule); }
void CMvProject::DropRule(CMvRule* rule) { DropKey(m_rules, rule->name); }
void CMvProject::EnterComponent(CMvComponent* c) { m_components.SetAt(c->GetName(), c); }
void CMvProject::DropComponent(CMvComponent* c) { DropKey(m_components, c->GetName()); }
// Two paths that differ only in case give the same key and so share one entry.
void CMvProject::EnterSourceFile(CMvSourceFile* f) {
  m_sourceFiles.SetAt(FileKey(f->pathName.c_str()), f);
}
void CMvProject::DropSourceFile(CMvSourceFile* f) {
  DropKey(m_sourceFiles, FileKey(f->pathName.c_str()));
}

void CMvProject::SetApiBase(CMvApiServices* api) {
  // Must be set before InitMetricBase, which asks for the language through it.
  m_pApiBase = api;
  InitMetricBase();
  auto* application = new CMvApplication(u"", -1, -1, -1, pathName.c_str(), 0, u"");
  LinkComponent(application);
  m_pApplication = application;
}

namespace {

// The query of format ("api::%s::<question> <arguments> ") for a language. The command word,
// with the language in it, goes as one Tcl word: the language is the project's text, and none of
// it is evaluated.
SString LanguageQuery(const char16_t* format, const SString& language) {
  const std::u16string_view text(format);
  // Without a blank the whole text is the command word and the rest is empty. With
  // "api::%s::get_scope_separator " and "cpp", the word becomes "api::cpp::get_scope_separator"
  // and the trailing blank is put back after it.
  const size_t blank = std::min(text.find(u' '), text.size());
  SString command;
  command.Format(SString(text.substr(0, blank)).c_str(), language);
  return SString(nub::FromUtf8(TclWord(nub::ToUtf8(command)))) + SString(text.substr(blank));
}

}  // namespace

void CMvProject::InitMetricBase() {
  // The base is linked first because the language entry below is added through m_pMetricBase.
  LinkMetricBase(new CMvMetricBase);
  SString language, readable;
  m_pApiBase->GetProjectStringProp(u"api::get_project_language ", language);
  // If the query fails, the language entry gets an empty name instead of whatever the call left in
  // readable.
  if (m_pApiBase->GetProjectStringProp(
          LanguageQuery(u"api::%s::get_readable_language ", language).c_str(), readable) != 0)
    readable.clear();
  auto* entry = new CMvLanguage(0, readable.c_str());
  m_pMetricBase->AddEntity(entry);
  m_pLanguage = entry;
  m_pMetricBase->PrepareTcl(m_pApiBase->GetInterp());
}

CMvComponent* CMvProject::FindComponent(const char16_t* name) const {
  CMvComponent* found = nullptr;
  m_components.Lookup(SString(name), found);
  return found;
}

// Name and scope are compared separately, so this walks the component list instead of using the
// table. Only functions count, a null argument matches an empty text, and the first match in list
// order is returned.
CMvComponent* CMvProject::FindComponent(const char16_t* name, const char16_t* scope) const {
  for (MvPosition p = GetFirstComponentPosition(); p;) {
    CMvComponent* c = GetNextComponent(p);
    if (!c->IsFctComponent()) continue;
    const auto* f = static_cast<const CMvFctComponent*>(c);
    if (Same(f->GetName(), name) && Same(f->GetScope(), scope)) return c;
  }
  return nullptr;
}

// Compares the signatures of classes; other components are passed over.
CMvComponent* CMvProject::FindFuncSigComponent(const char16_t* signature) const {
  for (MvPosition p = GetFirstComponentPosition(); p;) {
    CMvComponent* c = GetNextComponent(p);
    if (c->IsClass() && Same(static_cast<const CMvClass*>(c)->GetSignature(), signature)) return c;
  }
  return nullptr;
}

CMvSourceFile* CMvProject::FindSourceFile(const char16_t* path) const {
  CMvSourceFile* found = nullptr;
  m_sourceFiles.Lookup(FileKey(path), found);
  return found;
}

// The path is normalised once before the walk, and the comparison ignores case.
CMvStaticFile* CMvProject::FindStaticFile(const char16_t* path) const {
  const SPathName wanted(path);
  for (MvPosition p = GetFirstStaticFilePosition(); p;) {
    CMvStaticFile* f = GetNextStaticFile(p);
    if (f->pathName.CompareNoCase(wanted.c_str()) == 0) return f;
  }
  return nullptr;
}

CMvDynamicFile* CMvProject::FindDynamicFile(const char16_t* path) const {
  for (MvPosition p = GetFirstDynamicFilePosition(); p;) {
    CMvDynamicFile* f = GetNextDynamicFile(p);
    if (f->pathName.CompareNoCase(path) == 0) return f;
  }
  return nullptr;
}

CMvRule* CMvProject::FindRule(const char16_t* name) const {
  CMvRule* found = nullptr;
  m_rules.Lookup(SString(name), found);
  return found;
}

MvPosition CMvProject::GetSourceFilePosition(const char16_t* path) const {
  const SPathName wanted(path);
  for (MvPosition p = GetFirstSourceFilePosition(); p;) {
    if (GetNextSourceFile(p)->pathName.CompareNoCase(wanted.c_str()) == 0) return p;
  }
  return nullptr;
}

int CMvProject::GetClassCount() const {
  int count = 0;
  for (MvPosition p = GetFirstComponentPosition(); p;) count += GetNextComponent(p)->IsClass();
  return count;
}

// External functions are left out, whereas GetClassCount takes external classes as well.
int CMvProject::GetFunctionCount() const {
  int count = 0;
  for (MvPosition p = GetFirstComponentPosition(); p;) {
    const CMvComponent* c = GetNextComponent(p);
    count += c->IsFctComponent() && !c->IsExternal();
  }
  return count;
}

// The model is looked up on first use and kept. A lookup that finds nothing is not remembered, so
// the next call tries again, for instance after a quality model file has been set.
CMvQualityModel* CMvProject::GetQualityModel() const {
  if (!m_pQualityModel && GetQualityModelFile())
    m_pQualityModel = GetQualityModelFile()->FindQualityModel(m_pLanguage);
  return m_pQualityModel;
}

void CMvProject::EvaluateQualityModel() {
  if (!GetQualityModel()) return;
  for (MvPosition p = GetFirstComponentPosition(); p;) {
    CMvComponent* c = GetNextComponent(p);
    // The application is evaluated even when it counts as external; other components only when
    // they are not.
    if (c->IsApplication() || !c->IsExternal()) c->EvaluateQualityModel();
  }
}

int CMvProject::GetLanguageString(SString& out) const {
  // A project read without a root (a bare model, a test) has no language to ask for.
  if (!m_pApiBase) {
    out = SString();
    return TCL_ERROR;
  }
  return m_pApiBase->GetProjectStringProp(u"api::get_project_language ", out);
}

namespace {
// The language is asked for on each query, so no copy of it is kept that could go stale.
SString Query(const CMvProject& project, const char16_t* format) {
  SString language;
  project.GetLanguageString(language);
  return LanguageQuery(format, language);
}
}  // namespace

// SetApiBase must have run before this and the other property queries, as they go straight through
// m_pApiBase.
int CMvProject::GetStringProp(const char16_t* format, SString& out) const {
  return m_pApiBase->GetProjectStringProp(Query(*this, format).c_str(), out);
}

int CMvProject::GetBoolProp(const char16_t* format) const {
  return m_pApiBase->GetProjectBoolProp(Query(*this, format).c_str());
}

int CMvProject::GetStringListProp(const char16_t* format, SVector<SString>& out) const {
  return m_pApiBase->GetProjectStringListProp(Query(*this, format).c_str(), out);
}

int CMvProject::ModuleActivated(const char16_t* module) const {
  return m_pApiBase->ModuleActivated(module);
}

// With scope "A" and name "f" the result is "A::f" for cpp, "A.f" for java and plain "f" for ada.
// Other languages supply their own separator, and an empty one leaves the name without its scope.
void CMvProject::MakeComponentName(const SString& scope, const SString& name, SString& out) const {
  SString language;
  GetLanguageString(language);
  if (language == u"cpp") {
    out = scope + u"::" + name;
  } else if (language == u"java") {
    out = scope + u"." + name;
  } else if (language == u"ada") {
    out = name;
  } else {
    SString separator;
    GetStringProp(u"api::%s::get_scope_separator ", separator);
    out = separator.empty() ? name : SString(scope + separator + name);
  }
}

// Nothing is reserved: the same candidate gives the same name again until a test of that name is
// in the project.
SString CMvProject::GetTestName(SString candidate) const {
  return CMvTestNames(*this).Free(std::move(candidate), false);
}

namespace {

std::u16string Folded(SString name) {
  name.MakeLower();
  return name;
}

}  // namespace

// The names are read once, here. Tests added to the project later are unknown to this object
// unless their names came from Free with take set.
CMvTestNames::CMvTestNames(const CMvProject& project) {
  for (MvPosition p = project.GetFirstDynamicFilePosition(); p;) {
    const CMvDynamicFile* file = project.GetNextDynamicFile(p);
    for (MvPosition t = file->GetFirstTestPosition(); t;)
      taken_.insert(Folded(file->GetNextTest(t)->name));
  }
}

bool CMvTestNames::Taken(const SString& name) const { return taken_.count(Folded(name)) != 0; }

SString CMvTestNames::Free(SString candidate, bool take) {
  SString& n = candidate;
  // The '#' and the character before it give way to '_': "Run5#" becomes "Run_", which is then
  // numbered as "Run_1", "Run_2" and so on.
  if (n.size() > 2 && n.back() == u'#') {
    n.resize(n.size() - 2);
    n += u'_';
  }
  // An empty text is taken as it stands when free, else numbered like "_".
  const bool numbered = !n.empty() && n.back() == u'_';
  if (!numbered) {
    if (!Taken(n)) {
      if (take) taken_.insert(Folded(n));
      return n;
    }
    n += u'_';
  }
  // The number to start from is remembered for each stem, so a long series is not searched from 1
  // again. This holds because names are only ever added to taken_ here.
  int& next = next_.try_emplace(Folded(n), 1).first->second;
  for (int k = next;; ++k) {
    SString c = n;
    c += SString(nub::FromUtf8(std::to_string(k)));
    if (Taken(c)) continue;
    // A name that is merely asked for may be offered again, so the start stays at k; a name that
    // is taken moves it to k + 1.
    next = k;
    if (take) {
      taken_.insert(Folded(c));
      next = k + 1;
    }
    return c;
  }
}

// Components are sorted within each source file, then the two file lists themselves.
void CMvProject::SortSourceAndDynamicFile() {
  for (MvPosition p = GetFirstSourceFilePosition(); p;) GetNextSourceFile(p)->SortComponent();
  ExchangeSort(m_lSourceFile, Tail);
  ExchangeSort(m_lDynamicFile, Tail);
}

void CMvProject::SortStaticAndDynamicFile() {
  for (MvPosition p = GetFirstStaticFilePosition(); p;) GetNextStaticFile(p)->SortSourceFile();
  ExchangeSort(m_lStaticFile, Tail);
  ExchangeSort(m_lDynamicFile, Tail);
}
