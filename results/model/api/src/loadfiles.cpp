// The API root's result-file loaders: static and dynamic archives, metric files, control
// graphs, rule checks, the rules of the metric base and the quality model.
#include <array>

#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/cgrfile.h"
#include "mvdata/component.h"
#include "mvdata/derivedfile.h"
#include "mvdata/diagnostics.h"
#include "mvdata/dynfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/metricfile.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/refreader.h"
#include "mvdata/rule.h"
#include "mvdata/stafile.h"
#include "mvdata/values.h"

namespace {

using Predicate = bool (CMvQualityObject::*)() const;

// The first scope, in the order function, class, application, module, other, whose predicate
// accepts the object; -1 for none.
int ScopeOf(const CMvQualityObject* object, const Predicate (&tests)[5]) {
  for (int scope = 0; scope < 5; ++scope)
    if ((object->*tests[scope])()) return scope;
  return -1;
}

// An entry's place in the table is its scope number, so both tables must keep the order function,
// class, application, module, other. Moving one entry would change the counter it draws from in
// PrepareModel.
constexpr Predicate kCriteriaTests[5] = {
    &CMvQualityObject::IsFunctionCriteria, &CMvQualityObject::IsClassCriteria,
    &CMvQualityObject::IsApplicationCriteria, &CMvQualityObject::IsModuleCriteria,
    &CMvQualityObject::IsOtherCriteria};
constexpr Predicate kFactorTests[5] = {
    &CMvQualityObject::IsFunctionFactor, &CMvQualityObject::IsClassFactor,
    &CMvQualityObject::IsApplicationFactor, &CMvQualityObject::IsModuleFactor,
    &CMvQualityObject::IsOtherFactor};

void Resolve(CMvQualityModel* model, CMvQualityObject* object) {
  // An object without a formula has no dependencies and is left as it is.
  if (CMvBaseExpr* formula = object->GetFormula()) formula->ResolveDependencies(model, object);
}

// Resolves the model's formulas and numbers its criteria and factors within their scopes.
void PrepareModel(CMvQualityModel* model) {
  for (MvPosition p = model->GetFirstMetricPosition(); p;) {
    if (CMvMetric* metric = model->GetNextMetric(p)) Resolve(model, metric);
  }
  // One counter per scope, so numbering is dense within a scope and follows the model's list
  // order. Criteria met as function, class, function get the indices 0, 0 and 1.
  std::array<int, 5> next{};
  for (MvPosition p = model->GetFirstCriteriaPosition(); p;) {
    CMvCriteria* criteria = model->GetNextCriteria(p);
    Resolve(model, criteria);
    const int scope = ScopeOf(criteria, kCriteriaTests);
    // A criterion that no test accepts takes no number and keeps the valueIndex it had.
    if (scope >= 0) criteria->valueIndex = next[scope]++;
  }
  // Factors are numbered separately from criteria, so every scope starts again at 0.
  next = {};
  for (MvPosition p = model->GetFirstFactorPosition(); p;) {
    CMvFactor* factor = model->GetNextFactor(p);
    Resolve(model, factor);
    const int scope = ScopeOf(factor, kFactorTests);
    if (scope >= 0) factor->valueIndex = next[scope]++;
  }
}

// The first ".ref" file reference of a project walk and how many there are.
struct RefWalk {
  CFileRef* first = nullptr;
  int count = 0;
};

// Callback for MapFileRefs, with data pointing to a RefWalk. It returns 0 after a match too,
// because LoadMrvRef needs the full count to warn about more than one file.
long CountRef(CEntity* entity, void* data) {
  if (entity->GetKind() != hostkind::kFileRef) return 0;
  auto* ref = static_cast<CFileRef*>(entity);
  const SPathName path(ref->GetPathName());
  const char16_t* suffix = path.GetSuffix();
  SString lower(suffix ? suffix : u"");
  // Lowering the suffix lets "MODEL.REF" match as well.
  lower.MakeLower();
  if (lower != u".ref") return 0;
  auto* walk = static_cast<RefWalk*>(data);
  if (!walk->first) walk->first = ref;
  ++walk->count;
  return 0;
}

}  // namespace

// The returned code is that of the static archive alone; the result of the metric file read after
// it is dropped.
int CMvApiBase::LoadMrvSta(const char16_t* path, CMvProject* results) {
  const SPathName archive(path);
  const int result = MvLoadStaticArchive(archive, results);
  SString language;
  results->GetLanguageString(language);
  if (language == u"c" && results->ModuleActivated(u"audit")) {
    // The metric file is looked for beside the archive under the same base name: for base name app
    // in /w, that is /w/app.mtr.
    SPathName metrics(archive.GetDirectory());
    metrics.AddPathElement((archive.GetBaseName() + u".mtr").c_str());
    LoadMrvMtr(metrics.c_str(), results);
  }
  return result;
}

int CMvApiBase::LoadMrvMtr(const char16_t* path, CMvProject* results) {
  CMetricFileReader reader(path);
  reader.SetProject(results);
  return reader.Load();
}

int CMvApiBase::LoadMrvDyn(const char16_t* path, CMvProject* results) {
  MvVerboseScope verbose;
  // The braces matter: with parentheses this line would declare a function named file instead of
  // an object.
  CDynFile file{SPathName(path)};
  file.LinkToProject(results);
  return file.Load();
}

void CMvApiBase::LoadMrvCgr(const char16_t* path, CMvProject* results) {
  CCtrlGraphFile file(SPathName(path), results);
  file.Load();
}

// Only the directory part of path counts, as its last element is replaced by the file name. With
// /w/data/D and a project named app, the files are /w/data/app.chk and /w/data/app.drg.
void CMvApiBase::LoadMrvCChk(const char16_t* path, CMvProject* results) {
  SPathName base(path);
  if (!base.IsAbsolutePath()) base.MakeAbsolutePath(results->pathName);
  const SString name = results->pathName.GetBaseName();
  SPathName check(name + u".chk");
  check.MakeAbsolutePath(base);
  SPathName derogation(name + u".drg");
  derogation.MakeAbsolutePath(base);
  {
    // The block ends the first loader's life before the second is built. The flag tells the two
    // passes apart: false for the .chk file, true for the .drg file.
    CDerivedFileLoader loader(check, results);
    loader.LoadCheckerResults(check, false);
  }
  CDerivedFileLoader loader(derogation, results);
  loader.LoadCheckerResults(derogation, true);
}

// Adds a project rule for each basic rule that has the project's language. Without a metric base
// it does nothing.
void CMvApiBase::LoadRules(CMvProject* results, CProject* /*project*/) {
  CMvMetricBase* base = results->GetMetricBase();
  if (!base) return;
  // The lambda captures nothing so that it can serve as a plain callback; the project reaches it
  // through this struct and the void pointer.
  struct Walk {
    CMvProject* results;
  } walk{results};
  base->MapBasicRules(
      [](CMvBasicRule* basic, void* data) -> long {
        CMvProject* project = static_cast<Walk*>(data)->results;
        if (!basic->HasLanguage(project->GetLanguage())) return 0;
        // A mnemonic the project already has keeps its existing rule, so a repeated call adds no
        // duplicates.
        if (project->FindRule(basic->GetMnemonic().c_str())) return 0;
        auto* rule = new CMvRule(basic->GetMnemonic().c_str(), u"", u"UNCHECK");
        project->LinkRule(rule);
        rule->LinkBasicRule(basic);
        return 0;
      },
      &walk);
}

// Returns 1 once a reference was found, whatever the load itself gave, and 0 when there is none.
// The warn argument affects messages only.
int CMvApiBase::LoadMrvRef(CProject* project, CMvProject* results, int warn) {
  RefWalk walk;
  if (project) project->MapFileRefs(CountRef, &walk);
  if (warn) {
    const SString where =
        SString(u"\"") + (project ? project->GetPathName() : std::u16string()) + u"\".\n";
    if (walk.count > 1) {
      ReportError(
          (SString(u"Warning: More than one ") + u".ref" + u" files in the project " + where)
              .c_str());
      ReportError(
          (SString(u"Warning: Only file ") + walk.first->GetPathName() + u" will be used.\n")
              .c_str());
    } else if (walk.count == 0) {
      ReportError((SString(u"Warning: No ") + u".ref" + u" file in the project " + where).c_str());
    }
  }
  // Leaving here keeps a quality model loaded earlier. Past this point project is not null, since
  // only its walk can set walk.first.
  if (!walk.first) return 0;
  // A relative reference is taken from the project file's directory.
  SPathName path(walk.first->GetPathName());
  if (!path.IsAbsolutePath()) path.MakeAbsolutePath(SPathName(project->GetPathName()));
  LoadMrvRef(path.c_str(), results);
  return 1;
}

int CMvApiBase::LoadMrvRef(const char16_t* path, CMvProject* results) {
  // Values computed under the old model do not fit the new one, so each component starts again
  // with empty criteria and factor values.
  if (CMvQualityModelFile* old = results->GetQualityModelFile()) {
    results->UnlinkQualityModelFile(old);
    delete old;
    for (MvPosition p = results->GetFirstComponentPosition(); p;) {
      CMvComponent* component = results->GetNextComponent(p);
      CMvCriteriaValues* criteria = component->GetCriteriaValues();
      CMvFactorValues* factors = component->GetFactorValues();
      // The new holders are linked before the old ones are deleted, so a component never points to
      // freed values.
      component->LinkCriteriaValues(new CMvCriteriaValues);
      component->LinkFactorValues(new CMvFactorValues);
      delete criteria;
      delete factors;
    }
  }
  CMvQualityModelFile* file = nullptr;
  int result = 0;
  {
    MvVerboseScope verbose;
    if (ResetRefReader(results)) result = ReadRefFile(path, &file, 0);
    // The buffer is released even when the reset failed and nothing was read.
    ReleaseRefReaderBuffer();
  }
  // file is still null if the reset failed or the reader delivered no model file. The former model
  // is already deleted by now and does not come back.
  if (!file) {
    ReportDiagnostic(MV_DIAG_WARNING, 425, path, -1, -1, u"Unrecognized Quality Model File type");
    return 425;
  }
  // Preparation depends on file alone, so it also runs when the reader returned a nonzero result
  // along with a file.
  for (MvPosition p = file->GetFirstQualityModelPosition(); p;)
    PrepareModel(file->GetNextQualityModel(p));
  return result;
}
