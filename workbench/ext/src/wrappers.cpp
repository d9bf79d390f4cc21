#include "mvplugin/wrappers.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "hostproj/entity.h"
#include "mvdata/category.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/generic.h"
#include "mvdata/mapobject.h"
#include "mvdata/metricbase.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/relation.h"
#include "mvdata/rule.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/test.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/editors.h"
#include "mvplugin/objectmodels.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/wrapper_steps.h"
#include "nubbase/format.h"

int MrvMapObjectModel::m_nMrvKind = -1;
TsoUaoList MrvMapObjectModel::m_listUaos;
int MrvEntityModel::m_nMrvKind = -1;
TsoUaoList MrvEntityModel::m_listUaos;

namespace {

// The wrappers of one family by their objects; an entry goes when the object dies or its wrapper
// is destroyed.
template <class Object, class Wrapper>
class CWrapperTable {
 public:
  Wrapper* Find(const Object* object) const {
    const auto it = m_map.find(object);
    return it == m_map.end() ? nullptr : it->second;
  }
  void Add(const Object* object, Wrapper* wrapper) { m_map[object] = wrapper; }
  void Forget(const Object* object, const Wrapper* wrapper) {
    const auto it = m_map.find(object);
    if (it != m_map.end() && it->second == wrapper) m_map.erase(it);
  }
  // The object died: its wrapper wraps nothing from now on and gives up the object's reference.
  void Died(const Object* object) {
    Wrapper* wrapper = Find(object);
    if (!wrapper) return;
    m_map.erase(object);
    wrapper->LinkWrappedObject(nullptr);
    wrapper->Release();
  }

 private:
  std::unordered_map<const Object*, Wrapper*> m_map;
};

CWrapperTable<CMvMapObject, MrvMapObjectModel>& MapWrappers() {
  static CWrapperTable<CMvMapObject, MrvMapObjectModel> wrappers;
  return wrappers;
}

CWrapperTable<CEntity, MrvEntityModel>& EntityWrappers() {
  static CWrapperTable<CEntity, MrvEntityModel> wrappers;
  return wrappers;
}

bool IsGenericKind(int kind) {
  return kind == mvkind::kContainer || kind == mvkind::kGenericObject || kind == mvkind::kLeaf ||
         kind == mvkind::kLink;
}

void OnObjectDeath(const CMvMapObject* object) { MapWrappers().Died(object); }
void OnEntryDeath(CEntity* entry) { EntityWrappers().Died(entry); }

void AddModelRef() {
  if (CMrvDataServer* server = GetMrvDataServer()) server->AddModelRef();
}

void ReleaseModelRef() {
  if (CMrvDataServer* server = GetMrvDataServer()) server->ReleaseModelRef();
}

IStdTclServer* TclServer() {
  CMrvDataServer* server = GetMrvDataServer();
  return server ? static_cast<IStdTclServer*>(server) : nullptr;
}

// The caller's function and data of a MapRef walk.
struct MapContext {
  StdMapRefProc proc;
  void* data;
};

// A step of a MapRef walk: the object's wrapper to the caller's function.
template <class Wrapper, class Object>
long MapThrough(Object* object, void* context) {
  const auto* walk = static_cast<const MapContext*>(context);
  Wrapper* wrapper = Wrapper::FromEntity(object);
  return wrapper ? walk->proc(wrapper, walk->data) : 0;
}

// The project of an activated source file or function, for its dynamic file's editor.
CMvProject* ActivatedProject(CMvMapObject* object, int kind) {
  const bool served =
      kind == mvkind::kSourceFile || kind == mvkind::kFunction || kind == mvkind::kMethod;
  return served ? MrvOwningProject(object) : nullptr;
}

// Calls fn(step, end) for each object at the ends of the object's steps (the owned ones only,
// when ownedOnly), in Deconnect order; each end's list is read before fn runs on it.
template <class Fn>
void WalkSteps(CMvMapObject* object, bool ownedOnly, Fn fn) {
  for (const mrvwrap::Step& step : mrvwrap::StepsOfKind(object->GetKind())) {
    if (ownedOnly && !step.owned) continue;
    std::vector<CMvMapObject*> ends;
    step.ends(object, ends);
    for (CMvMapObject* end : ends) fn(step, end);
  }
}

// A new wrapper of the class the kind table names for the object's kind; null for none.
MrvMapObjectModel* NewMapWrapper(CMvMapObject* object) {
  using mrvwrap::WrapperClass;
  switch (mrvwrap::ClassOfKind(object->GetKind())) {
    case WrapperClass::kNone: return nullptr;
    case WrapperClass::kComponentModel:
      return new MrvComponentModel(static_cast<CMvComponent*>(object));
    case WrapperClass::kTestModel: return new MrvTestModel(static_cast<CMvTest*>(object));
    case WrapperClass::kSourceFileModel:
      return new MrvSourceFileModel(static_cast<CMvSourceFile*>(object));
    case WrapperClass::kDynamicFileModel:
      return new MrvDynamicFileModel(static_cast<CMvDynamicFile*>(object));
    case WrapperClass::kProjectModel: return new MrvProjectModel(static_cast<CMvProject*>(object));
    case WrapperClass::kCriteriaModel:
      return new MrvCriteriaModel(static_cast<CMvQualityObject*>(object));
    case WrapperClass::kFactorModel:
      return new MrvFactorModel(static_cast<CMvQualityObject*>(object));
    case WrapperClass::kMetricModel:
      return new MrvMetricModel(static_cast<CMvQualityObject*>(object));
    case WrapperClass::kQualityModelModel:
      return new MrvQualityModelModel(static_cast<CMvQualityModel*>(object));
    case WrapperClass::kQualityModelFileModel:
      return new MrvQualityModelFileModel(static_cast<CMvQualityModelFile*>(object));
    case WrapperClass::kMapObjectModel: return new MrvMapObjectModel(object);
  }
  return nullptr;
}

}  // namespace

// ---- MrvMapObjectModel

MrvMapObjectModel::MrvMapObjectModel() : MrvMapObjectModel(nullptr) {}

MrvMapObjectModel::MrvMapObjectModel(CMvMapObject* object) : TsoModel(object) {
  if (m_nMrvKind < 0) m_nMrvKind = RegisterKind("mrvapi MapObject");
  m_nKind = m_nMrvKind;
  m_nConnected = object ? 1 : 0;
  // The construction's count, given back by the destructor, so that the count can reach zero.
  AddModelRef();
}

MrvMapObjectModel::MrvMapObjectModel(const MrvMapObjectModel& other)
    : TsoModel(other), m_nConnected(other.m_nConnected) {
  AddModelRef();
}

MrvMapObjectModel& MrvMapObjectModel::operator=(const MrvMapObjectModel& other) {
  if (this != &other) {
    TsoModel::operator=(other);
    m_nConnected = other.m_nConnected;
  }
  return *this;
}

MrvMapObjectModel::~MrvMapObjectModel() {
  CloseAllObservers();
  CMvMapObject* object = GetObjectW();
  if (object) {
    MapWrappers().Forget(object, this);
    // Out of the results model, the wrapper owns its object; a connected one belongs to the
    // model. The other listeners still hear of the death.
    LinkWrappedObject(nullptr);
    if (!m_nConnected) delete object;
  }
  ReleaseModelRef();
}

MrvMapObjectModel* MrvMapObjectModel::Find(const CMvMapObject* object) {
  return object ? MapWrappers().Find(object) : nullptr;
}

MrvMapObjectModel* MrvMapObjectModel::FromEntity(CMvMapObject* object) {
  if (!object) return nullptr;
  if (MrvMapObjectModel* wrapper = Find(object)) return wrapper;
  if (mrvwrap::ClassOfKind(object->GetKind()) == mrvwrap::WrapperClass::kNone) return nullptr;
  // A wrapper whose object could die unheard would be left pointing at it: none rather.
  if (!MvAddDeathListener(OnObjectDeath)) return nullptr;
  if (object->GetUserData() == 0) object->SetUserData(reinterpret_cast<std::uintptr_t>(object));
  MrvMapObjectModel* wrapper = NewMapWrapper(object);
  MapWrappers().Add(object, wrapper);
  wrapper->AddRef();  // the object's link to its wrapper
  wrapper->m_bLinked = true;
  return wrapper;
}

int MrvMapObjectModel::MapObjectMapProc(CMvMapObject* object, void* context) {
  return static_cast<int>(MapThrough<MrvMapObjectModel>(object, context));
}

CMvMapObject* MrvMapObjectModel::GetObjectW() const {
  return static_cast<CMvMapObject*>(GetWrappedObject());
}

std::uintptr_t MrvMapObjectModel::GetUserData() const {
  const CMvMapObject* object = GetObjectW();
  return object ? object->GetUserData() : 0;
}

void MrvMapObjectModel::SetUserData(std::uintptr_t data) {
  if (CMvMapObject* object = GetObjectW()) object->SetUserData(data);
}

unsigned long MrvMapObjectModel::AddRef() {
  AddModelRef();
  return TsoModel::AddRef();
}

unsigned long MrvMapObjectModel::Release() {
  ReleaseModelRef();
  CMvMapObject* object = GetObjectW();
  if (!object || m_nConnected) return TsoModel::Release();
  if (m_bLinked && !m_bOwnedOut && GetRefCount() == 2) {
    // The last holder of an object that the workbench took out of the model (its delete command
    // dropped with the history): the object's link to its wrapper goes too.
    m_bLinked = false;
    ReleaseOwned(object);
    ReleaseModelRef();
    TsoModel::Release();
  } else if (GetRefCount() == 1) {
    ReleaseOwned(object);
  }
  return TsoModel::Release();
}

void MrvMapObjectModel::ReleaseOwned(CMvMapObject* object) {
  // The owned objects' wrappers give up the reference that stands for their link to this object
  // (each one nobody else holds frees its own tree in turn), then the object forgets everything
  // it points at, so that deleting it touches nothing else.
  WalkSteps(object, true, [](const mrvwrap::Step& step, CMvMapObject* end) {
    // An owned object that lives on, held elsewhere, keeps no pointer to its parent.
    if (step.forget) step.forget(end);
    MrvMapObjectModel* wrapper = Find(end);
    if (!wrapper || !wrapper->m_bLinked) return;
    wrapper->m_bLinked = false;
    wrapper->Release();
  });
  object->ZeroRef();
}

void MrvMapObjectModel::UpdateAllObservers(IStdObserver* sender, IStdMessage* message) {
  TsoDefModel::UpdateAllObservers(sender, message);
  m_listUaos.Call(this, message);
}

int MrvMapObjectModel::OnActivate() {
  CMvMapObject* object = GetObjectW();
  CMrvDataServer* server = GetMrvDataServer();
  if (!object) return 0;
  TsoEdManager* editors = TsoEdManager::GetInstance();
  ITsoEditor* editor = nullptr;
  CMvProject* project = ActivatedProject(object, GetSubKind());
  if (project && project->ModuleActivated(u"test") && project->GetDynamicFileCount() > 0) {
    MvPosition position = project->GetFirstDynamicFilePosition();
    if (MrvMapObjectModel* file = FromEntity(project->GetNextDynamicFile(position)))
      editor = editors->GetEditor(file, server, nullptr);
  }
  if (!editor) editor = editors->GetEditor(this, server, nullptr);
  if (!editor) return 0;
  editor->Activate(this);
  return 1;
}

long MrvMapObjectModel::MapRef(int kind, StdMapRefProc proc, void* data) const {
  CMvMapObject* object = GetObjectW();
  if (!object || !proc) return 0;
  MapContext context{proc, data};
  return object->MapRef(kind, &MapObjectMapProc, &context);
}

IStdModel* MrvMapObjectModel::GetOwner() {
  CMvMapObject* object = GetObjectW();
  if (auto* quality = dynamic_cast<CMvQualityObject*>(object))
    return FromEntity(quality->GetQualityModel());
  if (auto* test = dynamic_cast<CMvTest*>(object)) return FromEntity(test->GetDynamicFile());
  return nullptr;
}

std::wstring MrvMapObjectModel::NameText() const {
  const CMvMapObject* object = GetObjectW();
  if (!object) return {};
  const int kind = object->GetKind();
  if (IsGenericKind(kind))
    return nub::ToWide(static_cast<const CMvGenericObject*>(object)->GetName());
  switch (kind) {
    case mvkind::kCriteriaCategory:
    case mvkind::kFactorCategory: return nub::ToWide(static_cast<const CMvCategory*>(object)->name);
    case mvkind::kOther: return nub::ToWide(static_cast<const CMvOther*>(object)->GetText());
    case mvkind::kRule: return nub::ToWide(static_cast<const CMvRule*>(object)->name);
    case mvkind::kRuleViolation:
      return L"Line " + std::to_wstring(static_cast<const CMvRuleViolation*>(object)->GetLine());
    default: return {};
  }
}

std::wstring MrvMapObjectModel::EditNameText() const {
  const CMvMapObject* object = GetObjectW();
  if (!object) return {};
  switch (object->GetKind()) {
    case mvkind::kCriteriaCategory:
    case mvkind::kFactorCategory:
    case mvkind::kOther:
    case mvkind::kRule: return NameText();
    default: return {};
  }
}

int MrvMapObjectModel::GetName(wchar_t* buffer, int size) const {
  return TsoCopyName(NameText(), buffer, size);
}

int MrvMapObjectModel::GetEditName(wchar_t* buffer, int size) const {
  return TsoCopyName(EditNameText(), buffer, size);
}

int MrvMapObjectModel::SetName(const wchar_t* name) {
  CMvMapObject* object = GetObjectW();
  if (!object || !name) return 1;
  const std::u16string text = nub::FromWide(name);
  switch (object->GetKind()) {
    case mvkind::kCriteriaCategory:
    case mvkind::kFactorCategory: static_cast<CMvCategory*>(object)->name = text.c_str(); break;
    case mvkind::kOther: static_cast<CMvOther*>(object)->SetText(text.c_str()); break;
    case mvkind::kRule: static_cast<CMvRule*>(object)->name = text.c_str(); break;
    default: break;
  }
  return 1;
}

int MrvMapObjectModel::GetImage() const {
  const CMvMapObject* object = GetObjectW();
  if (!object) return -1;
  const MrvImageStatics& images = MrvImages();
  const int kind = object->GetKind();
  if (IsGenericKind(kind)) {
    const std::wstring type =
        nub::ToWide(static_cast<const CMvGenericObject*>(object)->GetKindText());
    const auto& registered = MrvState().genericImages;
    const auto it = registered.find(type);
    return it != registered.end() ? it->second : images.generic;
  }
  switch (kind) {
    case mvkind::kApplication: return images.application;
    case mvkind::kModule:
    case mvkind::kSourceFile: return images.module;
    case mvkind::kClass: return images.classImage;
    case mvkind::kFunction:
    case mvkind::kMethod: return images.function;
    case mvkind::kComponent: return images.component;
    case mvkind::kDynamicFile: return images.dynamicFile;
    case mvkind::kTest: return images.test;
    case mvkind::kQualityModel: return images.language;
    case mvkind::kQualityModelFile: return images.qualityModelFile;
    case mvkind::kApplicationCriteria:
    case mvkind::kClassCriteria:
    case mvkind::kCriteria:
    case mvkind::kFunctionCriteria:
    case mvkind::kModuleCriteria: return images.criteria;
    case mvkind::kApplicationFactor:
    case mvkind::kClassFactor:
    case mvkind::kFactor:
    case mvkind::kFunctionFactor:
    case mvkind::kModuleFactor: return images.factor;
    case mvkind::kApplicationMetric:
    case mvkind::kClassMetric:
    case mvkind::kFunctionMetric:
    case mvkind::kMetric:
    case mvkind::kModuleMetric: return images.basicMetric;
    case mvkind::kBranch: return images.branch;
    case mvkind::kCriteriaCategory:
    case mvkind::kFactorCategory: return images.category;
    case mvkind::kMetricValues: return images.metricValues;
    case mvkind::kRule: return images.rule;
    case mvkind::kRuleViolation: return images.ruleViolation;
    case mvkind::kStatement:
    case mvkind::kStmtCtrl:
    case mvkind::kStmtJump:
    case mvkind::kStmtSequence: return images.statement;
    default: return -1;
  }
}

int MrvMapObjectModel::GetSubKind() const {
  const CMvMapObject* object = GetObjectW();
  return object ? object->GetKind() : 0;
}

IStdTclServer* MrvMapObjectModel::GetTclServer() { return TclServer(); }

int MrvMapObjectModel::GetTclRtti() const { return TclReflect_KindOfModelKind(GetSubKind()); }

void MrvMapObjectModel::Deconnect() {
  m_nConnected = 0;
  TsoNotify(this, kTsoMsgLeaves);
  TsoModel::Deconnect();
  CMvMapObject* object = GetObjectW();
  if (!object) return;
  // An owned object's link to this one is cleared before its own Deconnect runs, so that it
  // leaves this object's lists alone: the whole tree leaves with its lists as they were.
  WalkSteps(object, false, [object](const mrvwrap::Step& step, CMvMapObject* end) {
    if (step.clear) step.clear(end, object);
    if (!step.owned) return;
    if (MrvMapObjectModel* wrapper = FromEntity(end)) {
      wrapper->m_bOwnedOut = true;
      wrapper->Deconnect();
    }
  });
}

void MrvMapObjectModel::Reconnect() {
  m_nConnected = 1;
  m_bOwnedOut = false;
  if (CMvMapObject* object = GetObjectW()) {
    // Every list is read before the first change; the steps are undone last first.
    const std::span<const mrvwrap::Step> steps = mrvwrap::StepsOfKind(object->GetKind());
    std::vector<std::vector<CMvMapObject*>> ends(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) steps[i].ends(object, ends[i]);
    for (std::size_t i = steps.size(); i-- > 0;) {
      const mrvwrap::Step& step = steps[i];
      for (auto it = ends[i].rbegin(); it != ends[i].rend(); ++it) {
        if (step.owned) {
          if (MrvMapObjectModel* wrapper = FromEntity(*it)) wrapper->Reconnect();
        }
        if (step.restore) step.restore(*it, object);
      }
    }
  }
  TsoNotify(this, kTsoMsgBack);
  TsoModel::Reconnect();
}

void MrvMapObjectModel::PrepareCommand(IStdCommand* command, int& flag) {
  // A decision and the boolean operator after it own each other: each is prepared once a walk.
  if (m_bPreparing) return;
  flag = 0;
  TsoModel::PrepareCommand(command, flag);
  CMvMapObject* object = GetObjectW();
  if (!object) return;
  m_bPreparing = true;
  WalkSteps(object, true, [command, &flag](const mrvwrap::Step&, CMvMapObject* end) {
    if (MrvMapObjectModel* wrapper = FromEntity(end)) wrapper->PrepareCommand(command, flag);
  });
  m_bPreparing = false;
}

int MrvMapObjectModel::LinkRef(int kind, void* target, int, int) {
  if (CMvMapObject* object = GetObjectW()) object->SetRef(static_cast<CMvMapObject*>(target), kind);
  return 0;
}

int MrvMapObjectModel::UnlinkRef(int kind, void* target, int*, int*) {
  if (CMvMapObject* object = GetObjectW())
    object->UnsetRef(static_cast<CMvMapObject*>(target), kind);
  return 0;
}

// ---- MrvEntityModel

MrvEntityModel::MrvEntityModel() : MrvEntityModel(nullptr) {}

MrvEntityModel::MrvEntityModel(CEntity* entry) : TsoEntityModel(entry) {
  if (m_nMrvKind < 0) m_nMrvKind = RegisterKind("metric Entity");
  m_nKind = m_nMrvKind;
  AddModelRef();
}

MrvEntityModel::MrvEntityModel(const MrvEntityModel& other) : TsoEntityModel(other) {
  AddModelRef();
}

MrvEntityModel& MrvEntityModel::operator=(const MrvEntityModel& other) {
  if (this != &other) TsoEntityModel::operator=(other);
  return *this;
}

MrvEntityModel::~MrvEntityModel() {
  CloseAllObservers();
  if (CEntity* entry = GetEntity()) EntityWrappers().Forget(entry, this);
  ReleaseModelRef();
}

MrvEntityModel* MrvEntityModel::Find(const CEntity* entry) {
  return entry ? EntityWrappers().Find(entry) : nullptr;
}

MrvEntityModel* MrvEntityModel::FromEntity(CEntity* entry) {
  if (!entry) return nullptr;
  if (MrvEntityModel* wrapper = Find(entry)) return wrapper;
  switch (entry->GetKind()) {
    case MV_KIND_LANGUAGE:
    case MV_KIND_BASIC_METRIC:
    case MV_KIND_ALIAS_METRIC:
    case MV_KIND_BASIC_RULE: break;
    default: return nullptr;
  }
  if (!AddEntityDeathListener(OnEntryDeath) || !WatchEntityDeath(entry)) return nullptr;
  MrvEntityModel* wrapper = nullptr;
  if (entry->GetKind() == MV_KIND_LANGUAGE)
    wrapper = new MrvLanguageModel(static_cast<CMvLanguage*>(entry));
  else if (entry->GetKind() == MV_KIND_BASIC_METRIC)
    wrapper = new MrvBasicMetricModel(static_cast<CMvBasicMetric*>(entry));
  else
    wrapper = new MrvEntityModel(entry);
  EntityWrappers().Add(entry, wrapper);
  wrapper->AddRef();  // the entry's link to its wrapper
  return wrapper;
}

long MrvEntityModel::EntityMapProc(CEntity* entry, void* context) {
  return MapThrough<MrvEntityModel>(entry, context);
}

unsigned long MrvEntityModel::AddRef() {
  AddModelRef();
  return TsoEntityModel::AddRef();
}

unsigned long MrvEntityModel::Release() {
  ReleaseModelRef();
  return TsoEntityModel::Release();
}

void MrvEntityModel::UpdateAllObservers(IStdObserver* sender, IStdMessage* message) {
  TsoEntityModel::UpdateAllObservers(sender, message);
  m_listUaos.Call(this, message);
}

void MrvEntityModel::Deconnect() {
  TsoEntityModel::Deconnect();
  CEntity* entry = GetEntity();
  if (!entry) return;
  if (entry->GetKind() == MV_KIND_BASIC_METRIC) {
    const std::vector<CMvAliasMetric*> aliases =
        static_cast<CMvBasicMetric*>(entry)->GetAliasMetrics();
    for (CMvAliasMetric* alias : aliases) alias->UnsetBasicMetric();
  } else if (entry->GetKind() == MV_KIND_ALIAS_METRIC) {
    auto* alias = static_cast<CMvAliasMetric*>(entry);
    if (CMvBasicMetric* basic = alias->GetBasicMetric()) basic->RemoveAliasMetric(alias);
  }
}

void MrvEntityModel::Reconnect() {
  if (CEntity* entry = GetEntity()) {
    if (entry->GetKind() == MV_KIND_BASIC_METRIC) {
      auto* basic = static_cast<CMvBasicMetric*>(entry);
      const std::vector<CMvAliasMetric*> aliases = basic->GetAliasMetrics();
      for (CMvAliasMetric* alias : aliases) alias->SetBasicMetric(basic);
    } else if (entry->GetKind() == MV_KIND_ALIAS_METRIC) {
      auto* alias = static_cast<CMvAliasMetric*>(entry);
      if (CMvBasicMetric* basic = alias->GetBasicMetric()) basic->AddAliasMetric(alias);
    }
  }
  TsoEntityModel::Reconnect();
}

long MrvEntityModel::MapRef(int kind, StdMapRefProc proc, void* data) const {
  CEntity* entry = GetEntity();
  if (!entry || !proc) return 0;
  MapContext context{proc, data};
  return entry->MapRef(kind, &EntityMapProc, &context);
}

int MrvEntityModel::GetName(wchar_t* buffer, int size) const {
  std::wstring name;
  if (const CEntity* entry = GetEntity()) {
    if (entry->GetKind() == MV_KIND_ALIAS_METRIC)
      name = nub::ToWide(static_cast<const CMvAliasMetric*>(entry)->GetMnemonic());
    else if (entry->GetKind() == MV_KIND_BASIC_RULE)
      name = nub::ToWide(static_cast<const CMvBasicRule*>(entry)->GetName());
  }
  return TsoCopyName(name, buffer, size);
}

int MrvEntityModel::GetImage() const {
  const CEntity* entry = GetEntity();
  if (!entry) return -1;
  switch (entry->GetKind()) {
    case MV_KIND_LANGUAGE: return MrvImages().language;
    case MV_KIND_BASIC_METRIC: return MrvImages().basicMetric;
    case MV_KIND_ALIAS_METRIC: return MrvImages().aliasMetric;
    case MV_KIND_BASIC_RULE: return MrvImages().rule;
    default: return -1;
  }
}

IStdTclServer* MrvEntityModel::GetTclServer() { return TclServer(); }

int MrvEntityModel::GetTclRtti() const { return TclReflect_KindOfEntityKind(GetSubKind()); }

CMvProject* MrvOwningProject(CMvMapObject* object) {
  if (!object) return nullptr;
  const auto functionProject = [](const CMvStatement* statement) -> CMvProject* {
    CMvFctComponent* function = statement ? statement->GetFctComponent() : nullptr;
    return function ? function->GetProject() : nullptr;
  };
  switch (object->GetKind()) {
    case mvkind::kBranch: return functionProject(static_cast<CMvBranch*>(object)->GetSrc());
    case mvkind::kComponent:
    case mvkind::kFunction:
    case mvkind::kMethod: return static_cast<CMvComponent*>(object)->GetProject();
    case mvkind::kDecision:
      return functionProject(static_cast<CMvDecision*>(object)->GetStatement());
    case mvkind::kDynamicFile: return static_cast<CMvDynamicFile*>(object)->GetProject();
    case mvkind::kProject: return static_cast<CMvProject*>(object);
    case mvkind::kSourceFile: return static_cast<CMvSourceFile*>(object)->GetProject();
    case mvkind::kTest: {
      CMvDynamicFile* file = static_cast<CMvTest*>(object)->GetDynamicFile();
      return file ? file->GetProject() : nullptr;
    }
    default: return nullptr;
  }
}
