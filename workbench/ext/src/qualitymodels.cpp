/*
 * Presents metrics, criteria, factors, quality models, their files, basic metrics and languages as
 * host models. A wrapper holds no quality data of its own: it casts its entity to the expected
 * class at each call and answers with a neutral value when that fails. Walks and searches go to
 * the data object and wrap what they find. Questions about editing and modification climb from
 * object to quality model to file and end at the file's data model. Metric wrappers also register
 * their quality model with the basic metric's wrapper, on construction and reconnection, and
 * withdraw it on disconnection.
 */
#include "mvplugin/qualitymodels.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <tcl.h>
#include "hostcommon/commands.h"

#include "hostcommon/ateler.h"
#include "mvdata/category.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/filedatamodels.h"
#include "mvplugin/tclglue.h"
#include "nubbase/format.h"

// The second name is the wrapper's direct base, the same one its constructor passes the entity to;
// the two must change together.
MRV_WRAPPER_UPDATE(MrvQualityObjectModel, MrvMapObjectModel)
MRV_WRAPPER_UPDATE(MrvMetricModel, MrvQualityObjectModel)
MRV_WRAPPER_UPDATE(MrvCriteriaModel, MrvQualityObjectModel)
MRV_WRAPPER_UPDATE(MrvFactorModel, MrvQualityObjectModel)
MRV_WRAPPER_UPDATE(MrvQualityModelModel, MrvMapObjectModel)
MRV_WRAPPER_UPDATE(MrvQualityModelFileModel, MrvMapObjectModel)
MRV_WRAPPER_UPDATE(MrvBasicMetricModel, MrvEntityModel)
MRV_WRAPPER_UPDATE(MrvLanguageModel, MrvEntityModel)

bool MrvIsNameChar(wchar_t c) {
  // The range test has to come first, because isalnum is undefined for values that do not fit an
  // unsigned char. From 128 to 255 the answer depends on the C locale; above 255 a character is
  // refused.
  return c == L'_' || (c >= 0 && c <= 255 && std::isalnum(static_cast<int>(c)) != 0);
}

namespace {

std::wstring Wide(const SString& text) { return nub::ToWide(text); }

// Every character a letter, a digit, "_" or (with blanks) a blank.
bool NameCharsOk(const wchar_t* name, bool blanks) {
  // An empty name passes, as there is no character to refuse. Callers that need some text test for
  // that themselves.
  for (const wchar_t* p = name; *p; ++p) {
    if (!MrvIsNameChar(*p) && !(blanks && *p == L' ')) return false;
  }
  return true;
}

// The name shown for a criterion or factor: the first scope word it contains decides how many
// leading characters go; else the project's fifth-scope name in lower case with "_".
std::wstring WithoutScopePrefix(const CMvQualityObject* object) {
  const std::u16string& name = object->name;
  for (const std::u16string_view word : {u"application_", u"class_", u"function_", u"module_"}) {
    // For "function_testability" the word has 9 characters and "testability" is left. The
    // successful find also guarantees that the name is at least as long as the word, so substr
    // cannot throw.
    if (name.find(word) != std::u16string::npos) return Wide(SString(name.substr(word.size())));
  }
  // The project is reached through the model and its file. If a link is missing or the project has
  // no scope name of its own, the full name is shown.
  const CMvQualityModel* model = object->GetQualityModel();
  const CMvQualityModelFile* file = model ? model->GetQualityModelFile() : nullptr;
  const CMvProject* project = file ? file->GetProject() : nullptr;
  if (project && !project->userKind.empty()) {
    std::u16string word = project->userKind;
    for (char16_t& c : word) {
      // Only ASCII is lowered, since tolower takes no arbitrary UTF-16 unit. A scope name
      // "Package" becomes "package_", and "package_cohesion" is then shown as "cohesion".
      if (c < 128) c = static_cast<char16_t>(std::tolower(c));
    }
    word += u'_';
    if (name.find(word) != std::u16string::npos) return Wide(SString(name.substr(word.size())));
  }
  return Wide(object->name);
}

// Whether another object of the quality model's list (walked by first/next) bears this text.
template <class Object, class Text>
bool OtherHas(const CMvQualityModel* model, MvPosition (CMvQualityModel::*first)() const,
              Object* (CMvQualityModel::*next)(MvPosition&) const, const Object* self,
              const SString& text, Text textOf) {
  // The two member pointers select the list, so one loop serves metrics, criteria and factors. The
  // object itself is passed over, which lets it keep its present text without being reported as a
  // duplicate.
  MvPosition position = (model->*first)();
  while (position) {
    const Object* other = (model->*next)(position);
    if (other && other != self && textOf(other) == text) return true;
  }
  return false;
}

template <class Object>
Object* Wrapped(const MrvMapObjectModel* model) {
  // Null when the wrapper has no object or one of another class, which is why the methods below
  // test the result before they use it.
  return dynamic_cast<Object*>(model->GetObjectW());
}

// Sources the installation's DefaultCb.tcl in the workbench's interpreter and calls its
// OnDoubleClick with the model's Tcl identifier, passed as one word of the script. 1.
int RunDefaultCallback(IStdModel* model) {
  std::string id;
  IAtelerTcl* tcl = WkxGetAtelerTclInterface();
  // Without an interpreter or an identifier nothing runs, and the answer is still 1.
  if (!tcl || !GetModelTclId(model, id)) return 1;
  const char* words[] = {"OnDoubleClick", id.c_str()};
  // Tcl_Merge quotes the identifier as a list element, so blanks, brackets or dollar signs in it
  // are not evaluated by the script.
  char* call = Tcl_Merge(2, words);
  const std::string script =
      std::string("source [file join $ScriptsDirectory DefaultCb.tcl]\n") + call + "\n";
  // Tcl allocated the merged text, so Tcl frees it, and only after script has taken its copy.
  Tcl_Free(call);
  tcl->Eval(0, script.c_str());
  return 1;
}

// A list of a quality model's object walked to wrappers.
template <class Wrapper, class Object, class Element>
Wrapper* NextOf(const Object* object, Element* (Object::*next)(MvPosition&) const,
                MvPosition& position) {
  // An ended position gives null without a call to the list. Otherwise the member function
  // advances the caller's position by reference.
  return object && position ? MrvWrapAs<Wrapper>((object->*next)(position)) : nullptr;
}

}  // namespace

// ---- MrvQualityObjectModel

MrvQualityObjectModel::MrvQualityObjectModel(CMvQualityObject* object)
    : MrvMapObjectModel(object) {}

CMvQualityObject* MrvQualityObjectModel::GetQualityObject() const {
  return Wrapped<CMvQualityObject>(this);
}

// The owner is looked up at each call and not stored, so the answer follows the object's present
// quality model.
MrvQualityModelModel* MrvQualityObjectModel::GetQualityModel() const {
  const CMvQualityObject* object = GetQualityObject();
  return object ? MrvWrapAs<MrvQualityModelModel>(object->GetQualityModel()) : nullptr;
}

MrvQualityModelFileModel* MrvQualityObjectModel::GetQualityModelFileModel() const {
  const MrvQualityModelModel* model = GetQualityModel();
  return model ? model->GetQualityModelFile() : nullptr;
}

// An object has at most one quality model file, so the callback runs once or not at all. Its
// result is passed on, and 0 also stands for no call.
int MrvQualityObjectModel::MapQualityModelFileModel(int (*fn)(MrvQualityModelFileModel*, void*),
                                                    void* data) const {
  MrvQualityModelFileModel* file = GetQualityModelFileModel();
  return file && fn ? fn(file, data) : 0;
}

MrvMapObjectModel* MrvQualityObjectModel::GetFormula() const {
  const CMvQualityObject* object = GetQualityObject();
  return object ? FromEntity(object->GetFormula()) : nullptr;
}

// -1 tells a missing object apart from index 0.
int MrvQualityObjectModel::GetNum() const {
  const CMvQualityObject* object = GetQualityObject();
  return object ? object->valueIndex : -1;
}
void MrvQualityObjectModel::SetNum(int number) {
  if (CMvQualityObject* object = GetQualityObject()) object->valueIndex = number;
}
// The pointer refers to the object's own string and is valid only until the description changes or
// the object goes; callers that keep the text must copy it.
const char16_t* MrvQualityObjectModel::GetComment() const {
  const CMvQualityObject* object = GetQualityObject();
  return object ? object->description.c_str() : u"";
}
void MrvQualityObjectModel::SetComment(const char16_t* text) {
  if (CMvQualityObject* object = GetQualityObject()) object->description = text ? text : u"";
}

// Each use defines one const test that forwards to the data object's method of the same name and
// is false without an object. The wrapper and the data class must therefore spell these names
// alike.
#define MRV_PREDICATE(Name)                              \
  bool MrvQualityObjectModel::Name() const {             \
    const CMvQualityObject* object = GetQualityObject(); \
    return object && object->Name();                     \
  }
MRV_PREDICATE(IsMetric)
MRV_PREDICATE(IsCriteria)
MRV_PREDICATE(IsFactor)
MRV_PREDICATE(IsClassMetric)
MRV_PREDICATE(IsApplicationMetric)
MRV_PREDICATE(IsFunctionMetric)
MRV_PREDICATE(IsModuleMetric)
MRV_PREDICATE(IsClassCriteria)
MRV_PREDICATE(IsApplicationCriteria)
MRV_PREDICATE(IsFunctionCriteria)
MRV_PREDICATE(IsModuleCriteria)
MRV_PREDICATE(IsClassFactor)
MRV_PREDICATE(IsApplicationFactor)
MRV_PREDICATE(IsFunctionFactor)
MRV_PREDICATE(IsModuleFactor)

int MrvQualityObjectModel::OnActivate() { return RunDefaultCallback(this); }

// The operation bits are dropped here. Subclasses that care about them check their dependents
// first and then come here for the file's answer.
int MrvQualityObjectModel::IsEditable(unsigned long) {
  MrvQualityModelModel* model = GetQualityModel();
  return model ? model->IsEditable(0) : 0;
}

// The modified state belongs to the file as a whole, so all objects of one file give the same
// answer. The wrapper's own flag is used only when no file is reached.
int MrvQualityObjectModel::IsModified() {
  MrvQualityModelFileModel* file = GetQualityModelFileModel();
  return file ? file->IsModified() : MrvMapObjectModel::IsModified();
}

// Goes up through the quality model to the file, so a change to one object marks the file that
// stores it.
int MrvQualityObjectModel::SetModifiedFlag(int flag) {
  MrvQualityModelModel* model = GetQualityModel();
  return model ? model->SetModifiedFlag(flag) : MrvMapObjectModel::SetModifiedFlag(flag);
}

// ---- MrvMetricModel

MrvMetricModel::MrvMetricModel(CMvQualityObject* metric) : MrvQualityObjectModel(metric) {
  // Registration lets the basic metric know which quality models use it. A metric without a basic
  // metric registers nowhere.
  if (MrvBasicMetricModel* basic = BasicMetricWrapper())
    basic->AddQualityModelMdl(GetQualityModel());
}

MrvBasicMetricModel* MrvMetricModel::BasicMetricWrapper() const {
  const auto* metric = Wrapped<CMvMetric>(this);
  return metric ? MrvEntryAs<MrvBasicMetricModel>(metric->GetBasicMetric()) : nullptr;
}

void MrvMetricModel::Deconnect() {
  // Must precede the base call, because both the basic metric and the quality model are found
  // through the connected object.
  if (MrvBasicMetricModel* basic = BasicMetricWrapper())
    basic->RemoveQualityModelMdl(GetQualityModel());
  MrvQualityObjectModel::Deconnect();
}

void MrvMetricModel::Reconnect() {
  // The reverse order of Deconnect: the object has to be connected again before the basic metric
  // and the quality model can be looked up.
  MrvQualityObjectModel::Reconnect();
  if (MrvBasicMetricModel* basic = BasicMetricWrapper())
    basic->AddQualityModelMdl(GetQualityModel());
}

std::wstring MrvMetricModel::NameText() const {
  const auto* metric = Wrapped<CMvMetric>(this);
  if (!metric) return {};
  std::wstring name = Wide(metric->mnemonic);
  const CMvBasicMetric* basic = metric->GetBasicMetric();
  // With a basic metric its name is shown and the metric's own name is not consulted. Mnemonic
  // "PATH" and name "Paths" give "PATH: Paths"; an empty name leaves the mnemonic alone, without
  // the colon.
  const std::wstring text = basic ? Wide(basic->GetName()) : Wide(metric->name);
  if (!text.empty()) name += L": " + text;
  return name;
}

std::wstring MrvMetricModel::EditNameText() const {
  const auto* metric = Wrapped<CMvMetric>(this);
  // The bare name, without the mnemonic that NameText puts before it, so that an edited text can
  // go straight to SetName.
  return metric ? Wide(metric->name) : std::wstring();
}

int MrvMetricModel::SetName(const wchar_t* name) {
  // No rule is checked here; whether a name is acceptable is for OnRename to say beforehand. The
  // result is 1 even if nothing was stored.
  if (auto* metric = Wrapped<CMvMetric>(this); metric && name)
    metric->name = SString(nub::FromWide(name));
  return 1;
}

int MrvMetricModel::GetImage() const {
  return Wrapped<CMvMetric>(this) ? MrvImages().basicMetric : -1;
}

int MrvMetricModel::OnRename(const wchar_t* name) {
  const auto* metric = Wrapped<CMvMetric>(this);
  if (!metric || !name) return 0;
  // Blanks are allowed, and so is an empty name. Other metrics are not searched for the same name,
  // since it is the mnemonic that has to be unique. A metric with a basic metric cannot be
  // renamed.
  return NameCharsOk(name, true) && !metric->GetBasicMetric() ? 1 : 0;
}

int MrvMetricModel::OnChangeMnemonic(const wchar_t* mnemonic, IStdCommand*) {
  const auto* metric = Wrapped<CMvMetric>(this);
  // Stricter than a rename: the mnemonic must have at least one character and no blanks.
  if (!metric || !mnemonic || !*mnemonic || !NameCharsOk(mnemonic, false)) return 0;
  const CMvQualityModel* model = metric->GetQualityModel();
  // Outside a quality model there is no list to clash with, so the spelling check alone decides.
  if (!model) return 1;
  return OtherHas(model, &CMvQualityModel::GetFirstMetricPosition, &CMvQualityModel::GetNextMetric,
                  metric, SString(nub::FromWide(mnemonic)),
                  [](const CMvMetric* m) -> const SString& { return m->mnemonic; })
             ? 0
             : 1;
}

int MrvMetricModel::IsEditable(unsigned long operations) {
  const CMvMetric* metric = GetMetric();
  // When either bit of 0x18 is asked for, one dependent metric or criterion is enough to refuse.
  // For 0x08 with one dependent criterion the answer is 0; for 0 the dependents are not looked at
  // and the file decides.
  if (metric && (operations & 0x18UL) &&
      (metric->GetMetricDependsCount() > 0 || metric->GetCriteriaDependsCount() > 0))
    return 0;
  return MrvQualityObjectModel::IsEditable(operations);
}

CMvMetric* MrvMetricModel::GetMetric() const { return Wrapped<CMvMetric>(this); }

MvPosition MrvMetricModel::GetFirstMetricDependsPosition() const {
  // A default position ends a walk before it starts, so a loop over a wrapper without a metric
  // needs no test of its own.
  const CMvMetric* m = GetMetric();
  return m ? m->GetFirstMetricDependsPosition() : MvPosition{};
}
MrvMetricModel* MrvMetricModel::GetNextMetricDepends(MvPosition& position) const {
  return NextOf<MrvMetricModel>(GetMetric(), &CMvMetric::GetNextMetricDepends, position);
}
MvPosition MrvMetricModel::GetFirstCriteriaDependsPosition() const {
  const CMvMetric* m = GetMetric();
  return m ? m->GetFirstCriteriaDependsPosition() : MvPosition{};
}
MrvCriteriaModel* MrvMetricModel::GetNextCriteriaDepends(MvPosition& position) const {
  return NextOf<MrvCriteriaModel>(GetMetric(), &CMvMetric::GetNextCriteriaDepends, position);
}
MrvBasicMetricModel* MrvMetricModel::GetBasicMetric() const { return BasicMetricWrapper(); }
// The 0 for a missing metric cannot be told from a real minimum of 0; callers that care have to
// ask GetMetric.
double MrvMetricModel::GetMin() const {
  const CMvMetric* m = GetMetric();
  return m ? m->minimum : 0;
}
void MrvMetricModel::SetMin(double value) {
  if (CMvMetric* m = GetMetric()) m->minimum = value;
}
double MrvMetricModel::GetMax() const {
  const CMvMetric* m = GetMetric();
  return m ? m->maximum : 0;
}
void MrvMetricModel::SetMax(double value) {
  if (CMvMetric* m = GetMetric()) m->maximum = value;
}
int MrvMetricModel::GetType() const {
  const CMvMetric* m = GetMetric();
  return m ? m->valueType : 0;
}
void MrvMetricModel::SetType(int type) {
  if (CMvMetric* m = GetMetric()) m->valueType = type;
}
const char16_t* MrvMetricModel::GetMnemonic() const {
  const CMvMetric* m = GetMetric();
  return m ? m->mnemonic.c_str() : u"";
}
// Stores the text without the checks of OnChangeMnemonic. A null clears the mnemonic.
void MrvMetricModel::SetMnemonic(const char16_t* text) {
  if (CMvMetric* m = GetMetric()) m->mnemonic = text ? text : u"";
}
const char16_t* MrvMetricModel::GetVisualMnemo() const {
  const CMvMetric* m = GetMetric();
  return m ? m->visualMnemonic.c_str() : u"";
}
void MrvMetricModel::SetVisualMnemo(const char16_t* text) {
  if (CMvMetric* m = GetMetric()) m->visualMnemonic = text ? text : u"";
}

// ---- MrvCriteriaModel, MrvFactorModel

namespace {

// Shared by criteria and factors. The list given is that of the object's own class, so a criterion
// and a factor of one model may bear the same name, but two criteria may not.
template <class Object>
int RenameChecked(const MrvMapObjectModel* wrapper, const wchar_t* name,
                  MvPosition (CMvQualityModel::*first)() const,
                  Object* (CMvQualityModel::*next)(MvPosition&) const) {
  const auto* object = dynamic_cast<const Object*>(wrapper->GetObjectW());
  // Unlike a metric's name, this one may be neither empty nor contain blanks.
  if (!object || !name || !*name || !NameCharsOk(name, false)) return 0;
  const CMvQualityModel* model = object->GetQualityModel();
  if (!model) return 1;
  return OtherHas(model, first, next, object, SString(nub::FromWide(name)),
                  [](const Object* o) -> const SString& { return o->name; })
             ? 0
             : 1;
}

// -1 stands for no image, used when the wrapped object is missing or of another class.
int ScopedImage(const CMvMapObject* object, int plain) { return object ? plain : -1; }

}  // namespace

MrvCriteriaModel::MrvCriteriaModel(CMvQualityObject* criterion)
    : MrvQualityObjectModel(criterion) {}

std::wstring MrvCriteriaModel::NameText() const {
  const auto* object = Wrapped<CMvCriteria>(this);
  // Shows the shortened name, while EditNameText gives the full one, so an edit does not lose the
  // scope prefix.
  return object ? WithoutScopePrefix(object) : std::wstring();
}
std::wstring MrvCriteriaModel::EditNameText() const {
  const auto* object = Wrapped<CMvCriteria>(this);
  return object ? Wide(object->name) : std::wstring();
}
int MrvCriteriaModel::SetName(const wchar_t* name) {
  // Takes the full name with its scope prefix, which WithoutScopePrefix removes again for display.
  if (auto* object = Wrapped<CMvCriteria>(this); object && name)
    object->name = SString(nub::FromWide(name));
  return 1;
}
int MrvCriteriaModel::GetImage() const {
  return ScopedImage(Wrapped<CMvCriteria>(this), MrvImages().criteria);
}
int MrvCriteriaModel::OnRename(const wchar_t* name) {
  return RenameChecked<CMvCriteria>(this, name, &CMvQualityModel::GetFirstCriteriaPosition,
                                    &CMvQualityModel::GetNextCriteria);
}

int MrvCriteriaModel::IsEditable(unsigned long operations) {
  const CMvCriteria* criterion = GetCriteria();
  // The same rule as for metrics, with factors as the dependents: a criterion that some factor
  // uses refuses operations with either bit of 0x18.
  if (criterion && (operations & 0x18UL) && criterion->GetFactorDependsCount() > 0) return 0;
  return MrvQualityObjectModel::IsEditable(operations);
}

CMvCriteria* MrvCriteriaModel::GetCriteria() const { return Wrapped<CMvCriteria>(this); }
MvPosition MrvCriteriaModel::GetFirstCriteriaCategoryPosition() const {
  const CMvCriteria* c = GetCriteria();
  return c ? c->GetFirstCriteriaCategoryPosition() : MvPosition{};
}
MrvMapObjectModel* MrvCriteriaModel::GetNextCriteriaCategory(MvPosition& position) const {
  // Categories come back as general map-object wrappers, not as one of the classes defined here.
  return NextOf<MrvMapObjectModel>(GetCriteria(), &CMvCriteria::GetNextCriteriaCategory, position);
}
MvPosition MrvCriteriaModel::GetFirstFactorDependsPosition() const {
  const CMvCriteria* c = GetCriteria();
  return c ? c->GetFirstFactorDependsPosition() : MvPosition{};
}
MrvFactorModel* MrvCriteriaModel::GetNextFactorDepends(MvPosition& position) const {
  return NextOf<MrvFactorModel>(GetCriteria(), &CMvCriteria::GetNextFactorDepends, position);
}

MrvFactorModel::MrvFactorModel(CMvQualityObject* factor) : MrvQualityObjectModel(factor) {}

CMvFactor* MrvFactorModel::GetFactor() const { return Wrapped<CMvFactor>(this); }
MvPosition MrvFactorModel::GetFirstFactorCategoryPosition() const {
  const CMvFactor* f = GetFactor();
  return f ? f->GetFirstFactorCategoryPosition() : MvPosition{};
}
MrvMapObjectModel* MrvFactorModel::GetNextFactorCategory(MvPosition& position) const {
  return NextOf<MrvMapObjectModel>(GetFactor(), &CMvFactor::GetNextFactorCategory, position);
}

std::wstring MrvFactorModel::NameText() const {
  const auto* object = Wrapped<CMvFactor>(this);
  return object ? WithoutScopePrefix(object) : std::wstring();
}
std::wstring MrvFactorModel::EditNameText() const {
  const auto* object = Wrapped<CMvFactor>(this);
  return object ? Wide(object->name) : std::wstring();
}
int MrvFactorModel::SetName(const wchar_t* name) {
  if (auto* object = Wrapped<CMvFactor>(this); object && name)
    object->name = SString(nub::FromWide(name));
  return 1;
}
int MrvFactorModel::GetImage() const {
  return ScopedImage(Wrapped<CMvFactor>(this), MrvImages().factor);
}
int MrvFactorModel::OnRename(const wchar_t* name) {
  // The factor lists passed here keep the duplicate search among factors of the same quality
  // model.
  return RenameChecked<CMvFactor>(this, name, &CMvQualityModel::GetFirstFactorPosition,
                                  &CMvQualityModel::GetNextFactor);
}

// ---- MrvQualityModelModel, MrvQualityModelFileModel

MrvQualityModelModel::MrvQualityModelModel(CMvQualityModel* model) : MrvMapObjectModel(model) {}

CMvQualityModel* MrvQualityModelModel::GetQualityModel() const {
  return Wrapped<CMvQualityModel>(this);
}

std::wstring MrvQualityModelModel::NameText() const {
  const CMvQualityModel* model = GetQualityModel();
  if (!model) return {};
  std::wstring name;
  MvPosition position = model->GetFirstLanguagePosition();
  // The flag is cleared after the first pass, so the slash goes between names: "C" and "Ada" give
  // "C/Ada". A null language adds no text but keeps its slash.
  for (bool first = true; position; first = false) {
    const CMvLanguage* language = model->GetNextLanguage(position);
    if (!first) name += L'/';
    if (language) name += Wide(language->GetName());
  }
  return name;
}

int MrvQualityModelModel::GetImage() const { return GetQualityModel() ? MrvImages().language : -1; }

int MrvQualityModelModel::OnActivate() {
  // Opening a quality model opens its file; a model without a file reports 0 for not handled.
  MrvQualityModelFileModel* file = GetQualityModelFile();
  return file ? file->OnActivate() : 0;
}

int MrvQualityModelModel::IsEditable(unsigned long) {
  MrvQualityModelFileModel* file = GetQualityModelFile();
  // Without a file the model cannot be edited, in contrast to SetModifiedFlag below, which falls
  // back to the wrapper's own flag.
  return file ? file->IsEditable(0) : 0;
}

int MrvQualityModelModel::SetModifiedFlag(int flag) {
  MrvQualityModelFileModel* file = GetQualityModelFile();
  return file ? file->SetModifiedFlag(flag) : MrvMapObjectModel::SetModifiedFlag(flag);
}

MvPosition MrvQualityModelModel::GetFirstMetricPosition() const {
  const CMvQualityModel* m = GetQualityModel();
  return m ? m->GetFirstMetricPosition() : MvPosition{};
}
MrvMetricModel* MrvQualityModelModel::GetNextMetric(MvPosition& position) const {
  // The wrapper is made or found when the walk reaches the object, so the positions are those of
  // the data object's list and must not be used with another list.
  return NextOf<MrvMetricModel>(GetQualityModel(), &CMvQualityModel::GetNextMetric, position);
}
MvPosition MrvQualityModelModel::GetFirstCriteriaPosition() const {
  const CMvQualityModel* m = GetQualityModel();
  return m ? m->GetFirstCriteriaPosition() : MvPosition{};
}
MrvCriteriaModel* MrvQualityModelModel::GetNextCriteria(MvPosition& position) const {
  return NextOf<MrvCriteriaModel>(GetQualityModel(), &CMvQualityModel::GetNextCriteria, position);
}
MvPosition MrvQualityModelModel::GetFirstFactorPosition() const {
  const CMvQualityModel* m = GetQualityModel();
  return m ? m->GetFirstFactorPosition() : MvPosition{};
}
MrvFactorModel* MrvQualityModelModel::GetNextFactor(MvPosition& position) const {
  return NextOf<MrvFactorModel>(GetQualityModel(), &CMvQualityModel::GetNextFactor, position);
}
MvPosition MrvQualityModelModel::GetFirstLanguagePosition() const {
  const CMvQualityModel* m = GetQualityModel();
  return m ? m->GetFirstLanguagePosition() : MvPosition{};
}
MrvLanguageModel* MrvQualityModelModel::GetNextLanguage(MvPosition& position) const {
  const CMvQualityModel* m = GetQualityModel();
  // Written out instead of using NextOf because languages are wrapped through MrvEntryAs; the
  // guard against an ended position is the same.
  return m && position ? MrvEntryAs<MrvLanguageModel>(m->GetNextLanguage(position)) : nullptr;
}
MrvQualityModelFileModel* MrvQualityModelModel::GetQualityModelFile() const {
  const CMvQualityModel* m = GetQualityModel();
  return m ? MrvWrapAs<MrvQualityModelFileModel>(m->GetQualityModelFile()) : nullptr;
}

// Each use defines a search that passes the text to the quality model's method of the same name
// and wraps the result. A null text or a missing model gives null without a search.
#define MRV_FIND(Wrapper, Name)                                     \
  Wrapper* MrvQualityModelModel::Name(const char16_t* text) const { \
    const CMvQualityModel* m = GetQualityModel();                   \
    return m && text ? MrvWrapAs<Wrapper>(m->Name(text)) : nullptr; \
  }
MRV_FIND(MrvMetricModel, FindFunctionMetric)
MRV_FIND(MrvMetricModel, FindClassMetric)
MRV_FIND(MrvMetricModel, FindApplicationMetric)
MRV_FIND(MrvMetricModel, FindModuleMetric)
MRV_FIND(MrvCriteriaModel, FindFunctionCriteria)
MRV_FIND(MrvCriteriaModel, FindClassCriteria)
MRV_FIND(MrvCriteriaModel, FindApplicationCriteria)
MRV_FIND(MrvCriteriaModel, FindModuleCriteria)
MRV_FIND(MrvFactorModel, FindFunctionFactor)
MRV_FIND(MrvFactorModel, FindClassFactor)
MRV_FIND(MrvFactorModel, FindApplicationFactor)
MRV_FIND(MrvFactorModel, FindModuleFactor)

MrvQualityModelFileModel::MrvQualityModelFileModel(CMvQualityModelFile* file)
    : MrvMapObjectModel(file) {}

int MrvQualityModelFileModel::IsEditable(unsigned long) {
  // The end of the chain for editing: an object, its model and its file can be edited only if the
  // file's data model exists and is not read-only.
  const MrvRefDataModel* data = GetFileDataModel();
  return data && data->IsReadOnly() == 0 ? 1 : 0;
}

int MrvQualityModelFileModel::IsModified() {
  // All wrappers of one file share this state. A file without a data model falls back on the
  // wrapper's own flag.
  MrvRefDataModel* data = GetFileDataModel();
  return data ? data->IsModified() : MrvMapObjectModel::IsModified();
}

int MrvQualityModelFileModel::SetModifiedFlag(int flag) {
  MrvRefDataModel* data = GetFileDataModel();
  return data ? data->SetModifiedFlag(flag) : MrvMapObjectModel::SetModifiedFlag(flag);
}

MvPosition MrvQualityModelFileModel::GetFirstQualityModelPosition() const {
  const CMvQualityModelFile* f = GetQualityModelFile();
  return f ? f->GetFirstQualityModelPosition() : MvPosition{};
}
MrvQualityModelModel* MrvQualityModelFileModel::GetNextQualityModel(MvPosition& position) const {
  return NextOf<MrvQualityModelModel>(GetQualityModelFile(),
                                      &CMvQualityModelFile::GetNextQualityModel, position);
}
MrvQualityModelModel* MrvQualityModelFileModel::FindQualityModel(MrvLanguageModel* language) const {
  const CMvQualityModelFile* f = GetQualityModelFile();
  // The search needs the language entity, not its wrapper, so a wrapper that has lost its language
  // finds nothing.
  CMvLanguage* entry = language ? language->GetLanguage() : nullptr;
  return f && entry ? MrvWrapAs<MrvQualityModelModel>(f->FindQualityModel(entry)) : nullptr;
}
const char16_t* MrvQualityModelFileModel::GetVersion() const {
  const CMvQualityModelFile* f = GetQualityModelFile();
  // The version is the file's header text. The pointer is into that string, so a later SetVersion
  // makes it invalid.
  return f ? f->header.c_str() : u"";
}
void MrvQualityModelFileModel::SetVersion(const char16_t* text) {
  if (CMvQualityModelFile* f = GetQualityModelFile()) f->header = text ? text : u"";
}

CMvQualityModelFile* MrvQualityModelFileModel::GetQualityModelFile() const {
  return Wrapped<CMvQualityModelFile>(this);
}

std::wstring MrvQualityModelFileModel::NameText() const {
  const CMvQualityModelFile* file = GetQualityModelFile();
  // Taken from the path at each call, so the label follows a changed path.
  return file ? nub::ToWide(file->GetPathName().GetTail()) : std::wstring();
}

int MrvQualityModelFileModel::GetImage() const {
  return GetQualityModelFile() ? MrvImages().qualityModelFile : -1;
}

// ---- MrvBasicMetricModel, MrvLanguageModel

MrvBasicMetricModel::MrvBasicMetricModel(CMvBasicMetric* basic) : MrvEntityModel(basic) {}

CMvBasicMetric* MrvBasicMetricModel::GetBasicMetric() const {
  return dynamic_cast<CMvBasicMetric*>(GetEntity());
}

// Builds the same "mnemonic: name" form as a metric's label. A lost basic metric leaves the text
// empty, and TsoCopyName is still called so that the caller's buffer gets that empty name.
int MrvBasicMetricModel::GetName(wchar_t* buffer, int size) const {
  std::wstring name;
  if (const CMvBasicMetric* basic = GetBasicMetric()) {
    name = Wide(basic->GetMnemonic());
    if (!basic->GetName().empty()) name += L": " + Wide(basic->GetName());
  }
  return TsoCopyName(name, buffer, size);
}

int MrvBasicMetricModel::GetImage() const {
  return GetBasicMetric() ? MrvImages().basicMetric : -1;
}

int MrvBasicMetricModel::OnActivate() { return RunDefaultCallback(this); }

MrvEntityModel* MrvBasicMetricModel::GetNextAliasMetric(MrvAliasMetricPositions& position) const {
  const CMvBasicMetric* basic = GetBasicMetric();
  // The position is an index into the alias list. With three aliases, 0 to 2 each return one and
  // move on; at 3 the answer is null and the index stays, so further calls stay null.
  if (!basic || position >= basic->GetAliasMetrics().size()) return nullptr;
  return MrvEntityModel::FromEntity(basic->GetAliasMetrics()[position++]);
}
MrvEntityModel* MrvBasicMetricModel::FindAliasMetric(const char16_t* mnemonic) const {
  const CMvBasicMetric* basic = GetBasicMetric();
  return basic && mnemonic ? MrvEntityModel::FromEntity(basic->FindAliasMetric(mnemonic)) : nullptr;
}
const char16_t* MrvBasicMetricModel::GetComment() const {
  const CMvBasicMetric* basic = GetBasicMetric();
  // The pointer is used after basic goes out of scope, which needs GetComment to refer to the
  // metric's own string and callers to copy what they keep.
  return basic ? basic->GetComment().c_str() : u"";
}
int MrvBasicMetricModel::GetIndex() const {
  const CMvBasicMetric* basic = GetBasicMetric();
  return basic ? basic->GetValueIndex() : -1;
}
void MrvBasicMetricModel::SetIndex(int index) {
  if (CMvBasicMetric* basic = GetBasicMetric()) basic->SetValueIndex(index);
}

void MrvBasicMetricModel::AddQualityModelMdl(MrvQualityModelModel* model) {
  // A null is ignored and a wrapper already listed is not added again, so several metrics of one
  // quality model that share this basic metric leave a single entry.
  if (model && !QualityModelMdlPresent(model)) m_qualityModels.push_back(model);
}

void MrvBasicMetricModel::RemoveQualityModelMdl(MrvQualityModelModel* model) {
  const auto it = std::find(m_qualityModels.begin(), m_qualityModels.end(), model);
  // A wrapper that is not listed, or null, changes nothing and notifies nobody.
  if (it == m_qualityModels.end()) return;
  m_qualityModels.erase(it);
  // Sent after the erase, so observers that ask QualityModelMdlPresent already see the shorter
  // list.
  UpdateAllObservers(nullptr, nullptr);
}

bool MrvBasicMetricModel::QualityModelMdlPresent(const MrvQualityModelModel* model) const {
  // Compares wrapper addresses, not names, so two quality models with the same languages count as
  // different.
  return std::find(m_qualityModels.begin(), m_qualityModels.end(), model) != m_qualityModels.end();
}

MrvLanguageModel::MrvLanguageModel(CMvLanguage* language) : MrvEntityModel(language) {}

CMvLanguage* MrvLanguageModel::GetLanguage() const {
  return dynamic_cast<CMvLanguage*>(GetEntity());
}

int MrvLanguageModel::GetName(wchar_t* buffer, int size) const {
  const CMvLanguage* language = GetLanguage();
  // A missing language is copied as an empty name, so the buffer is handled the same way in both
  // cases.
  return TsoCopyName(language ? Wide(language->GetName()) : std::wstring(), buffer, size);
}

int MrvLanguageModel::GetImage() const { return GetLanguage() ? MrvImages().language : -1; }

int MrvLanguageModel::SetName(const wchar_t* name) {
  // Stored without a check of characters or duplicates; a null name or missing language is
  // ignored, and the result is 1 either way.
  if (CMvLanguage* language = GetLanguage(); language && name)
    language->SetName(nub::FromWide(name).c_str());
  return 1;
}
