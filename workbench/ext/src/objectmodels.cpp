#include "mvplugin/objectmodels.h"

#include <string>

#include "hostcommon/commands.h"
#include "mvdata/category.h"
#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/relation.h"
#include "mvdata/rule.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statementexec.h"
#include "mvdata/staticfile.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"
#include "mvdata/values.h"
#include "mvplugin/qualitymodels.h"
#include "nubbase/format.h"

MRV_WRAPPER_UPDATE(MrvComponentModel, MrvMapObjectModel)
MRV_WRAPPER_UPDATE(MrvTestModel, MrvMapObjectModel)
MRV_WRAPPER_UPDATE(MrvSourceFileModel, MrvMapObjectModel)
MRV_WRAPPER_UPDATE(MrvDynamicFileModel, MrvMapObjectModel)
MRV_WRAPPER_UPDATE(MrvProjectModel, MrvMapObjectModel)

namespace {

std::wstring Wide(const char16_t* text) { return text ? nub::ToWide(text) : std::wstring(); }

// The image of the base class for the kinds of the class, -1 for any other.
int ImageIf(bool ofClass, const MrvMapObjectModel& model) {
  return ofClass ? model.MrvMapObjectModel::GetImage() : -1;
}

// The model behind a test wrapper of a pasted or dropped data object; null for anything else.
MrvTestModel* TestOf(IStdModel* model) {
  if (!model || model->GetKind() != MrvMapObjectModel::m_nMrvKind) return nullptr;
  auto* test = dynamic_cast<MrvTestModel*>(model);
  return test && test->GetSubKind() == mvkind::kTest ? test : nullptr;
}

template <class Fn>
void ForEachTest(IStdDataObject* data, Fn fn) {
  IStdModels* models = data ? data->GetModels() : nullptr;
  if (!models) return;
  for (int i = 0; i < models->GetCount(); ++i) {
    if (MrvTestModel* test = TestOf(models->Item(i))) {
      if (!fn(test)) return;
    }
  }
}

template <class Object>
Object* WrappedAs(const MrvMapObjectModel* model) {
  return model ? dynamic_cast<Object*>(static_cast<CMvMapObject*>(model->GetWrappedObject()))
               : nullptr;
}

}  // namespace

// ---- MrvComponentModel

MrvComponentModel::MrvComponentModel(CMvComponent* component) : MrvMapObjectModel(component) {}

CMvComponent* MrvComponentModel::GetComponent() const {
  return dynamic_cast<CMvComponent*>(GetObjectW());
}

std::wstring MrvComponentModel::NameText() const {
  const CMvComponent* component = GetComponent();
  if (!component) return {};
  const SString& name = component->GetName();
  switch (component->GetKind()) {
    case mvkind::kApplication: return Wide(SPathName(name.c_str()).GetBaseName().c_str());
    case mvkind::kModule: return Wide(SPathName(name.c_str()).GetTail());
    default: return Wide(name.c_str());
  }
}

std::wstring MrvComponentModel::EditNameText() const {
  const CMvComponent* component = GetComponent();
  return component ? Wide(component->GetName().c_str()) : std::wstring();
}

int MrvComponentModel::SetName(const wchar_t* name) {
  if (CMvComponent* component = GetComponent(); component && name)
    component->SetName(nub::FromWide(name).c_str());
  return 1;
}

int MrvComponentModel::GetImage() const { return ImageIf(GetComponent() != nullptr, *this); }

MrvProjectModel* MrvComponentModel::GetProject() const {
  const CMvComponent* c = GetComponent();
  return c ? MrvWrapAs<MrvProjectModel>(c->GetProject()) : nullptr;
}
MrvSourceFileModel* MrvComponentModel::GetSourceFile() const {
  const CMvComponent* c = GetComponent();
  return c ? MrvWrapAs<MrvSourceFileModel>(c->GetSourceFile()) : nullptr;
}
MrvEntityModel* MrvComponentModel::GetLanguage() const {
  const CMvComponent* c = GetComponent();
  return c ? MrvEntityModel::FromEntity(c->GetLanguage()) : nullptr;
}
MrvQualityModelModel* MrvComponentModel::GetQualityModel() const {
  const CMvComponent* c = GetComponent();
  return c ? MrvWrapAs<MrvQualityModelModel>(c->GetQualityModel()) : nullptr;
}
MrvMapObjectModel* MrvComponentModel::GetMetricValues() const {
  const CMvComponent* c = GetComponent();
  return c ? FromEntity(c->GetMetricValues()) : nullptr;
}
MrvMapObjectModel* MrvComponentModel::GetCriteriaValues() const {
  const CMvComponent* c = GetComponent();
  return c ? FromEntity(c->GetCriteriaValues()) : nullptr;
}
MrvMapObjectModel* MrvComponentModel::GetFactorValues() const {
  const CMvComponent* c = GetComponent();
  return c ? FromEntity(c->GetFactorValues()) : nullptr;
}

// A list of the wrapped object: its first position (0 without object) and the next element's
// wrapper (null at the end).
#define MRV_LIST(Class, Object, Getter, End, Wrapper)                               \
  MvPosition Class::GetFirst##End##Position() const {                               \
    const Object* o = Getter();                                                     \
    return o ? o->GetFirst##End##Position() : MvPosition{};                         \
  }                                                                                 \
  Wrapper* Class::GetNext##End(MvPosition& position) const {                        \
    const Object* o = Getter();                                                     \
    return o && position ? MrvWrapAs<Wrapper>(o->GetNext##End(position)) : nullptr; \
  }

MRV_LIST(MrvComponentModel, CMvComponent, GetComponent, Metric, MrvMetricModel)
MRV_LIST(MrvComponentModel, CMvComponent, GetComponent, Criteria, MrvCriteriaModel)
MRV_LIST(MrvComponentModel, CMvComponent, GetComponent, Factor, MrvFactorModel)
MRV_LIST(MrvComponentModel, CMvComponent, GetComponent, RuleViolation, MrvMapObjectModel)
MRV_LIST(MrvComponentModel, CMvComponent, GetComponent, ApiDomain, MrvMapObjectModel)
MRV_LIST(MrvComponentModel, CMvComponent, GetComponent, From, MrvMapObjectModel)
MRV_LIST(MrvComponentModel, CMvComponent, GetComponent, To, MrvMapObjectModel)

MvPosition MrvComponentModel::GetFirstBasicMetricPosition() const {
  const CMvComponent* c = GetComponent();
  return c ? c->GetFirstBasicMetricPosition() : MvPosition{};
}
MrvBasicMetricModel* MrvComponentModel::GetNextBasicMetric(MvPosition& position) const {
  const CMvComponent* c = GetComponent();
  return c && position ? MrvEntryAs<MrvBasicMetricModel>(c->GetNextBasicMetric(position)) : nullptr;
}

double MrvComponentModel::GetMetricValue(MrvMetricModel* metric) const {
  CMvComponent* c = GetComponent();
  auto* object = WrappedAs<CMvMetric>(metric);
  return c && object ? c->GetMetricValue(object) : 0;
}
double MrvComponentModel::GetBasicMetricValue(MrvBasicMetricModel* basic) const {
  CMvComponent* c = GetComponent();
  auto* entry = basic ? dynamic_cast<CMvBasicMetric*>(basic->GetEntity()) : nullptr;
  return c && entry ? c->GetBasicMetricValue(entry) : 0;
}
MrvMapObjectModel* MrvComponentModel::GetCriteriaValue(MrvCriteriaModel* criterion) const {
  CMvComponent* c = GetComponent();
  auto* object = WrappedAs<CMvCriteria>(criterion);
  return c && object ? FromEntity(c->GetCriteriaValue(object)) : nullptr;
}
MrvMapObjectModel* MrvComponentModel::GetFactorValue(MrvFactorModel* factor) const {
  CMvComponent* c = GetComponent();
  auto* object = WrappedAs<CMvFactor>(factor);
  return c && object ? FromEntity(c->GetFactorValue(object)) : nullptr;
}
void MrvComponentModel::EvaluateComputedMetrics() {
  if (CMvComponent* c = GetComponent()) c->EvaluateComputedMetrics();
}
void MrvComponentModel::EvaluateCriterias() {
  if (CMvComponent* c = GetComponent()) c->EvaluateCriterias();
}
void MrvComponentModel::EvaluateFactors() {
  if (CMvComponent* c = GetComponent()) c->EvaluateFactors();
}
void MrvComponentModel::EvaluateQualityModel() {
  if (CMvComponent* c = GetComponent()) c->EvaluateQualityModel();
}
int MrvComponentModel::CalcCRC() const {
  const CMvComponent* c = GetComponent();
  return c ? c->CalcCRC() : -1;
}
const char16_t* MrvComponentModel::GetLanguageName() const {
  const CMvComponent* c = GetComponent();
  return c ? c->GetLanguageName() : nullptr;
}
const char16_t* MrvComponentModel::GetDate() const {
  const CMvComponent* c = GetComponent();
  return c ? c->GetDate().c_str() : u"";
}
void MrvComponentModel::SetDate(const char16_t* date) {
  if (CMvComponent* c = GetComponent()) c->SetDate(date ? date : u"");
}

// ---- MrvTestModel

MrvTestModel::MrvTestModel(CMvTest* test) : MrvMapObjectModel(test) {}

CMvTest* MrvTestModel::GetTest() const { return dynamic_cast<CMvTest*>(GetObjectW()); }

std::wstring MrvTestModel::NameText() const {
  const CMvTest* test = GetTest();
  return test ? Wide(test->name.c_str()) : std::wstring();
}

int MrvTestModel::SetName(const wchar_t* name) {
  if (CMvTest* test = GetTest(); test && name) test->name = nub::FromWide(name).c_str();
  return 1;
}

int MrvTestModel::GetImage() const { return ImageIf(GetTest() != nullptr, *this); }

int MrvTestModel::IsEditable(unsigned long operations) {
  if (operations & 0x3BUL) {
    MrvDynamicFileModel* file = GetDynamicFile();
    return file ? file->IsEditable(0) : 0;
  }
  return (operations & 0x4UL) ? 1 : 0;
}

int MrvTestModel::SetModifiedFlag(int flag) {
  if (MrvDynamicFileModel* file = GetDynamicFile()) return file->SetModifiedFlag(flag);
  return MrvMapObjectModel::SetModifiedFlag(flag);
}

MrvDynamicFileModel* MrvTestModel::GetDynamicFile() const {
  const CMvTest* test = GetTest();
  return test ? MrvWrapAs<MrvDynamicFileModel>(test->GetDynamicFile()) : nullptr;
}

MRV_LIST(MrvTestModel, CMvTest, GetTest, TestTrue, MrvMapObjectModel)
MRV_LIST(MrvTestModel, CMvTest, GetTest, TestFalse, MrvMapObjectModel)
MRV_LIST(MrvTestModel, CMvTest, GetTest, StatementExec, MrvMapObjectModel)

double MrvTestModel::GetDDPCoverage() const {
  const CMvTest* test = GetTest();
  return test ? test->GetDDPCoverage() : 0;
}
double MrvTestModel::GetMCDCCoverage() const {
  const CMvTest* test = GetTest();
  return test ? test->GetMCDCCoverage() : 0;
}
double MrvTestModel::GetDDPImprovement(int global) const {
  const CMvTest* test = GetTest();
  return test ? test->GetDDPImprovement(global) : 0;
}
double MrvTestModel::GetMCDCImprovement(int global) const {
  const CMvTest* test = GetTest();
  return test ? test->GetMCDCImprovement(global) : 0;
}

// A text member of the wrapped object: its own string (empty without object), and its setter.
#define MRV_TEXT(Class, Getter, Name, member)              \
  const char16_t* Class::Get##Name() const {               \
    const auto* o = Getter();                              \
    return o ? o->member.c_str() : u"";                    \
  }                                                        \
  void Class::Set##Name(const char16_t* text) {            \
    if (auto* o = Getter()) o->member = text ? text : u""; \
  }

MRV_TEXT(MrvTestModel, GetTest, ExecCmd, execCmd)
MRV_TEXT(MrvTestModel, GetTest, ExecParam, execParam)
MRV_TEXT(MrvTestModel, GetTest, ExecDate, execDate)

int MrvTestModel::GetExecStatus() const {
  const CMvTest* test = GetTest();
  return test ? test->execStatus : 0;
}
void MrvTestModel::SetExecStatus(int status) {
  if (CMvTest* test = GetTest()) test->execStatus = status;
}
bool MrvTestModel::GetMode() const {
  const CMvTest* test = GetTest();
  return test && test->mode;
}
void MrvTestModel::SetMode(bool mode) {
  if (CMvTest* test = GetTest()) test->mode = mode;
}

void MrvTestModel::SetNextCorrectName() {
  CMvTest* test = GetTest();
  CMvDynamicFile* file = test ? test->GetDynamicFile() : nullptr;
  if (!file) return;
  const SString base = test->name;
  int counter = 1;
  bool clash = true;
  for (int pass = 0; pass < 100 && clash; ++pass) {
    clash = false;
    MvPosition position = file->GetFirstTestPosition();
    while (position) {
      const CMvTest* other = file->GetNextTest(position);
      if (other != test && other->name == test->name) {
        clash = true;
        break;
      }
    }
    if (clash) {
      test->name = base;
      test->name += u"_";
      test->name += nub::FromUtf8(std::to_string(counter++));
    }
  }
}

// ---- MrvSourceFileModel

MrvSourceFileModel::MrvSourceFileModel(CMvSourceFile* file) : MrvMapObjectModel(file) {}

CMvSourceFile* MrvSourceFileModel::GetSourceFile() const {
  return dynamic_cast<CMvSourceFile*>(GetObjectW());
}

std::wstring MrvSourceFileModel::NameText() const {
  const CMvSourceFile* file = GetSourceFile();
  if (!file) return {};
  SPathName path = file->GetPathName();
  if (const CMvProject* project = file->GetProject(); project && path.IsAbsolutePath())
    path.MakeRelativePath(project->GetPathName());
  std::wstring name = Wide(path.GetTail());
  const SString folder = path.GetDirectory();
  if (!folder.IsEmpty() && folder != u".") name += L" (in " + Wide(folder.c_str()) + L")";
  return name;
}

int MrvSourceFileModel::GetImage() const { return ImageIf(GetSourceFile() != nullptr, *this); }

MrvProjectModel* MrvSourceFileModel::GetProject() const {
  const CMvSourceFile* f = GetSourceFile();
  return f ? MrvWrapAs<MrvProjectModel>(f->GetProject()) : nullptr;
}
MrvEntityModel* MrvSourceFileModel::GetLanguage() const {
  const CMvSourceFile* f = GetSourceFile();
  return f ? MrvEntityModel::FromEntity(f->GetLanguage()) : nullptr;
}

MRV_LIST(MrvSourceFileModel, CMvSourceFile, GetSourceFile, Included, MrvSourceFileModel)
MRV_LIST(MrvSourceFileModel, CMvSourceFile, GetSourceFile, Includes, MrvSourceFileModel)
MRV_LIST(MrvSourceFileModel, CMvSourceFile, GetSourceFile, RuleViolation, MrvMapObjectModel)
MRV_LIST(MrvSourceFileModel, CMvSourceFile, GetSourceFile, Component, MrvComponentModel)

int MrvSourceFileModel::CalcCRC() const { return CMvSourceFile::CalcCRC(); }
int MrvSourceFileModel::GetLineCount() const {
  const CMvSourceFile* f = GetSourceFile();
  return f ? f->lineCount : 0;
}
void MrvSourceFileModel::SetLineCount(int count) {
  if (CMvSourceFile* f = GetSourceFile()) f->lineCount = count;
}
int MrvSourceFileModel::GetCrc() const {
  const CMvSourceFile* f = GetSourceFile();
  return f ? f->crc : 0;
}
void MrvSourceFileModel::SetCrc(int crc) {
  if (CMvSourceFile* f = GetSourceFile()) f->crc = crc;
}
MRV_TEXT(MrvSourceFileModel, GetSourceFile, Date, date)

// ---- MrvDynamicFileModel

MrvDynamicFileModel::MrvDynamicFileModel(CMvDynamicFile* file) : MrvMapObjectModel(file) {}

CMvDynamicFile* MrvDynamicFileModel::GetDynamicFile() const {
  return dynamic_cast<CMvDynamicFile*>(GetObjectW());
}

std::wstring MrvDynamicFileModel::NameText() const {
  const CMvDynamicFile* file = GetDynamicFile();
  return file ? Wide(file->GetPathName().GetTail()) : std::wstring();
}

int MrvDynamicFileModel::GetImage() const { return ImageIf(GetDynamicFile() != nullptr, *this); }

int MrvDynamicFileModel::IsModified() {
  MrvDynDataModel* data = GetFileDataModel();
  return data ? data->IsModified() : MrvMapObjectModel::IsModified();
}

int MrvDynamicFileModel::SetModifiedFlag(int flag) {
  MrvDynDataModel* data = GetFileDataModel();
  return data ? data->SetModifiedFlag(flag) : MrvMapObjectModel::SetModifiedFlag(flag);
}

int MrvDynamicFileModel::CanPaste(IStdDataObject* data) {
  int answer = 0;
  ForEachTest(data, [this, &answer](MrvTestModel*) {
    answer = IsEditable(0);
    return false;
  });
  return answer;
}

int MrvDynamicFileModel::OnPaste(IStdDataObject* data, IStdCommand*& command) {
  CMvDynamicFile* file = GetDynamicFile();
  if (!file) return 0;
  auto* pasted = new TsoModels;
  pasted->AddRef();
  ForEachTest(data, [file, pasted](MrvTestModel* test) {
    const CMvTest* source = test->GetTest();
    CMvTest* copy = source ? source->Copy() : nullptr;
    if (!copy) return true;
    copy->LinkDynamicFile(file);
    MrvMapObjectModel* wrapper = FromEntity(copy);
    if (!wrapper) {
      // Nothing can hold it out of the model: it goes at once.
      copy->UnlinkDynamicFile(file);
      copy->Destroy();
      return true;
    }
    // Out of the model until the command puts it in; the reference FromEntity made stays the
    // object's link to its wrapper, which the release of the dropped command gives up.
    wrapper->Deconnect();
    pasted->Add(wrapper);
    return true;
  });
  const int count = pasted->GetCount();
  if (count > 0) {
    // One creation command: the first test's, the others' joined to it.
    auto* create = new TsoCreateCmd(pasted->Item(0), nullptr);
    for (int i = 1; i < count; ++i) new TsoCreateCmd(pasted->Item(i), create);
    command = create;
  }
  pasted->Release();
  return count > 0 ? 1 : 0;
}

int MrvDynamicFileModel::OnDragOver(IStdDataObject* data, unsigned long keyState) {
  if (!CanPaste(data)) return 0;
  return (keyState & 0x8UL) ? 1 : 2;
}

unsigned long MrvDynamicFileModel::OnDropEx(IStdDataObject* data, unsigned long effect,
                                            unsigned long, IStdCommand*& command) {
  OnPaste(data, command);
  return effect;
}

MrvProjectModel* MrvDynamicFileModel::GetProject() const {
  const CMvDynamicFile* f = GetDynamicFile();
  return f ? MrvWrapAs<MrvProjectModel>(f->GetProject()) : nullptr;
}

MRV_LIST(MrvDynamicFileModel, CMvDynamicFile, GetDynamicFile, Test, MrvTestModel)

// ---- MrvProjectModel

MrvProjectModel::MrvProjectModel(CMvProject* project) : MrvMapObjectModel(project) {}

CMvProject* MrvProjectModel::GetProject() const { return dynamic_cast<CMvProject*>(GetObjectW()); }

std::wstring MrvProjectModel::NameText() const {
  const CMvProject* project = GetProject();
  return project ? Wide(project->GetFileName().c_str()) : std::wstring();
}

int MrvProjectModel::GetImage() const { return ImageIf(GetProject() != nullptr, *this); }

MrvQualityModelModel* MrvProjectModel::GetQualityModel() const {
  const CMvProject* p = GetProject();
  return p ? MrvWrapAs<MrvQualityModelModel>(p->GetQualityModel()) : nullptr;
}
MrvQualityModelFileModel* MrvProjectModel::GetQualityModelFile() const {
  const CMvProject* p = GetProject();
  return p ? MrvWrapAs<MrvQualityModelFileModel>(p->GetQualityModelFile()) : nullptr;
}
MrvMapObjectModel* MrvProjectModel::GetCrtDomain() const {
  const CMvProject* p = GetProject();
  return p ? FromEntity(p->GetCrtDomain()) : nullptr;
}

MRV_LIST(MrvProjectModel, CMvProject, GetProject, Component, MrvComponentModel)
MRV_LIST(MrvProjectModel, CMvProject, GetProject, SourceFile, MrvSourceFileModel)
MRV_LIST(MrvProjectModel, CMvProject, GetProject, DynamicFile, MrvDynamicFileModel)
MRV_LIST(MrvProjectModel, CMvProject, GetProject, StaticFile, MrvMapObjectModel)
MRV_LIST(MrvProjectModel, CMvProject, GetProject, Rule, MrvMapObjectModel)

MvPosition MrvProjectModel::GetLastComponentPosition() const {
  const CMvProject* p = GetProject();
  return p ? p->GetLastComponentPosition() : MvPosition{};
}
MrvComponentModel* MrvProjectModel::GetPrevComponent(MvPosition& position) const {
  const CMvProject* p = GetProject();
  return p && position ? MrvWrapAs<MrvComponentModel>(p->GetPrevComponent(position)) : nullptr;
}

MrvComponentModel* MrvProjectModel::FindComponent(const char16_t* name) const {
  const CMvProject* p = GetProject();
  return p && name ? MrvWrapAs<MrvComponentModel>(p->FindComponent(name)) : nullptr;
}
MrvSourceFileModel* MrvProjectModel::FindSourceFile(const char16_t* path) const {
  const CMvProject* p = GetProject();
  return p && path ? MrvWrapAs<MrvSourceFileModel>(p->FindSourceFile(path)) : nullptr;
}
MrvMapObjectModel* MrvProjectModel::FindStaticFile(const char16_t* path) const {
  const CMvProject* p = GetProject();
  return p && path ? FromEntity(p->FindStaticFile(path)) : nullptr;
}
MrvMapObjectModel* MrvProjectModel::FindRule(const char16_t* name) const {
  const CMvProject* p = GetProject();
  return p && name ? FromEntity(p->FindRule(name)) : nullptr;
}
int MrvProjectModel::Load() {
  CMvProject* p = GetProject();
  return p ? p->Load() : -1;
}
int MrvProjectModel::Save() {
  CMvProject* p = GetProject();
  return p ? p->Save() : -1;
}
void MrvProjectModel::EvaluateQualityModel() {
  if (CMvProject* p = GetProject()) p->EvaluateQualityModel();
}

MRV_TEXT(MrvProjectModel, GetProject, CreationDate, creationDate)
MRV_TEXT(MrvProjectModel, GetProject, BuildCmd, buildCmd)
MRV_TEXT(MrvProjectModel, GetProject, BuildArgs, buildArgs)
MRV_TEXT(MrvProjectModel, GetProject, Binary, binary)
MRV_TEXT(MrvProjectModel, GetProject, BinaryArgs, binaryArgs)

bool MrvProjectModel::GetBinaryTypeW() const {
  const CMvProject* p = GetProject();
  return p && p->binaryType;
}
void MrvProjectModel::SetBinaryType(bool type) {
  if (CMvProject* p = GetProject()) p->binaryType = type;
}
