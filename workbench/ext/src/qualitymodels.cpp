#include "mvplugin/qualitymodels.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "hostcommon/commands.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/dataserver.h"
#include "nubbase/format.h"

MRV_WRAPPER_UPDATE(MrvQualityObjectModel, MrvMapObjectModel)
MRV_WRAPPER_UPDATE(MrvMetricModel, MrvQualityObjectModel)
MRV_WRAPPER_UPDATE(MrvCriteriaModel, MrvQualityObjectModel)
MRV_WRAPPER_UPDATE(MrvFactorModel, MrvQualityObjectModel)
MRV_WRAPPER_UPDATE(MrvQualityModelModel, MrvMapObjectModel)
MRV_WRAPPER_UPDATE(MrvQualityModelFileModel, MrvMapObjectModel)
MRV_WRAPPER_UPDATE(MrvBasicMetricModel, MrvEntityModel)
MRV_WRAPPER_UPDATE(MrvLanguageModel, MrvEntityModel)

namespace {

std::wstring Wide(const SString& text) { return nub::ToWide(text); }

// Letters and digits by the default locale's classification, which covers the values up to
// 255; anything above is neither.
bool IsAlnum(wchar_t c) { return c >= 0 && c <= 255 && std::isalnum(static_cast<int>(c)) != 0; }

// Every character a letter, a digit, "_" or (with blanks) a blank.
bool NameCharsOk(const wchar_t* name, bool blanks) {
  for (const wchar_t* p = name; *p; ++p) {
    if (!IsAlnum(*p) && *p != L'_' && !(blanks && *p == L' ')) return false;
  }
  return true;
}

// The name shown for a criterion or factor: the first scope word it contains decides how many
// leading characters go; else the project's fifth-scope name in lower case with "_".
std::wstring WithoutScopePrefix(const CMvQualityObject* object) {
  const std::u16string& name = object->name;
  for (const std::u16string_view word : {u"application_", u"class_", u"function_", u"module_"}) {
    if (name.find(word) != std::u16string::npos) return Wide(SString(name.substr(word.size())));
  }
  const CMvQualityModel* model = object->GetQualityModel();
  const CMvQualityModelFile* file = model ? model->GetQualityModelFile() : nullptr;
  const CMvProject* project = file ? file->GetProject() : nullptr;
  if (project && !project->userKind.empty()) {
    std::u16string word = project->userKind;
    for (char16_t& c : word) {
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
  MvPosition position = (model->*first)();
  while (position) {
    const Object* other = (model->*next)(position);
    if (other && other != self && textOf(other) == text) return true;
  }
  return false;
}

template <class Object>
Object* Wrapped(const MrvMapObjectModel* model) {
  return dynamic_cast<Object*>(model->GetObjectW());
}

}  // namespace

// ---- MrvQualityObjectModel

MrvQualityObjectModel::MrvQualityObjectModel(CMvQualityObject* object)
    : MrvMapObjectModel(object) {}

CMvQualityObject* MrvQualityObjectModel::GetQualityObject() const {
  return Wrapped<CMvQualityObject>(this);
}

MrvQualityModelModel* MrvQualityObjectModel::GetQualityModel() const {
  const CMvQualityObject* object = GetQualityObject();
  return object ? MrvWrapAs<MrvQualityModelModel>(object->GetQualityModel()) : nullptr;
}

// ---- MrvMetricModel

MrvMetricModel::MrvMetricModel(CMvQualityObject* metric) : MrvQualityObjectModel(metric) {
  if (MrvBasicMetricModel* basic = BasicMetricWrapper())
    basic->AddQualityModelMdl(GetQualityModel());
}

MrvBasicMetricModel* MrvMetricModel::BasicMetricWrapper() const {
  const auto* metric = Wrapped<CMvMetric>(this);
  return metric ? MrvEntryAs<MrvBasicMetricModel>(metric->GetBasicMetric()) : nullptr;
}

void MrvMetricModel::Deconnect() {
  if (MrvBasicMetricModel* basic = BasicMetricWrapper())
    basic->RemoveQualityModelMdl(GetQualityModel());
  MrvQualityObjectModel::Deconnect();
}

void MrvMetricModel::Reconnect() {
  MrvQualityObjectModel::Reconnect();
  if (MrvBasicMetricModel* basic = BasicMetricWrapper())
    basic->AddQualityModelMdl(GetQualityModel());
}

std::wstring MrvMetricModel::NameText() const {
  const auto* metric = Wrapped<CMvMetric>(this);
  if (!metric) return {};
  std::wstring name = Wide(metric->mnemonic);
  const CMvBasicMetric* basic = metric->GetBasicMetric();
  const std::wstring text = basic ? Wide(basic->GetName()) : Wide(metric->name);
  if (!text.empty()) name += L": " + text;
  return name;
}

std::wstring MrvMetricModel::EditNameText() const {
  const auto* metric = Wrapped<CMvMetric>(this);
  return metric ? Wide(metric->name) : std::wstring();
}

int MrvMetricModel::SetName(const wchar_t* name) {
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
  return NameCharsOk(name, true) && !metric->GetBasicMetric() ? 1 : 0;
}

int MrvMetricModel::OnChangeMnemonic(const wchar_t* mnemonic, IStdCommand*) {
  const auto* metric = Wrapped<CMvMetric>(this);
  if (!metric || !mnemonic || !*mnemonic || !NameCharsOk(mnemonic, false)) return 0;
  const CMvQualityModel* model = metric->GetQualityModel();
  if (!model) return 1;
  return OtherHas(model, &CMvQualityModel::GetFirstMetricPosition, &CMvQualityModel::GetNextMetric,
                  metric, SString(nub::FromWide(mnemonic)),
                  [](const CMvMetric* m) -> const SString& { return m->mnemonic; })
             ? 0
             : 1;
}

// ---- MrvCriteriaModel, MrvFactorModel

namespace {

template <class Object>
int RenameChecked(const MrvMapObjectModel* wrapper, const wchar_t* name,
                  MvPosition (CMvQualityModel::*first)() const,
                  Object* (CMvQualityModel::*next)(MvPosition&) const) {
  const auto* object = dynamic_cast<const Object*>(wrapper->GetObjectW());
  if (!object || !name || !*name || !NameCharsOk(name, false)) return 0;
  const CMvQualityModel* model = object->GetQualityModel();
  if (!model) return 1;
  return OtherHas(model, first, next, object, SString(nub::FromWide(name)),
                  [](const Object* o) -> const SString& { return o->name; })
             ? 0
             : 1;
}

int ScopedImage(const CMvMapObject* object, int plain) { return object ? plain : -1; }

}  // namespace

MrvCriteriaModel::MrvCriteriaModel(CMvQualityObject* criterion)
    : MrvQualityObjectModel(criterion) {}

std::wstring MrvCriteriaModel::NameText() const {
  const auto* object = Wrapped<CMvCriteria>(this);
  return object ? WithoutScopePrefix(object) : std::wstring();
}
std::wstring MrvCriteriaModel::EditNameText() const {
  const auto* object = Wrapped<CMvCriteria>(this);
  return object ? Wide(object->name) : std::wstring();
}
int MrvCriteriaModel::SetName(const wchar_t* name) {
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

MrvFactorModel::MrvFactorModel(CMvQualityObject* factor) : MrvQualityObjectModel(factor) {}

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
  for (bool first = true; position; first = false) {
    const CMvLanguage* language = model->GetNextLanguage(position);
    if (!first) name += L'/';
    if (language) name += Wide(language->GetName());
  }
  return name;
}

int MrvQualityModelModel::GetImage() const { return GetQualityModel() ? MrvImages().language : -1; }

MrvQualityModelFileModel::MrvQualityModelFileModel(CMvQualityModelFile* file)
    : MrvMapObjectModel(file) {}

CMvQualityModelFile* MrvQualityModelFileModel::GetQualityModelFile() const {
  return Wrapped<CMvQualityModelFile>(this);
}

std::wstring MrvQualityModelFileModel::NameText() const {
  const CMvQualityModelFile* file = GetQualityModelFile();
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

void MrvBasicMetricModel::AddQualityModelMdl(MrvQualityModelModel* model) {
  if (model && !QualityModelMdlPresent(model)) m_qualityModels.push_back(model);
}

void MrvBasicMetricModel::RemoveQualityModelMdl(MrvQualityModelModel* model) {
  const auto it = std::find(m_qualityModels.begin(), m_qualityModels.end(), model);
  if (it == m_qualityModels.end()) return;
  m_qualityModels.erase(it);
  UpdateAllObservers(nullptr, nullptr);
}

bool MrvBasicMetricModel::QualityModelMdlPresent(const MrvQualityModelModel* model) const {
  return std::find(m_qualityModels.begin(), m_qualityModels.end(), model) != m_qualityModels.end();
}

MrvLanguageModel::MrvLanguageModel(CMvLanguage* language) : MrvEntityModel(language) {}

CMvLanguage* MrvLanguageModel::GetLanguage() const {
  return dynamic_cast<CMvLanguage*>(GetEntity());
}

int MrvLanguageModel::GetName(wchar_t* buffer, int size) const {
  const CMvLanguage* language = GetLanguage();
  return TsoCopyName(language ? Wide(language->GetName()) : std::wstring(), buffer, size);
}

int MrvLanguageModel::GetImage() const { return GetLanguage() ? MrvImages().language : -1; }

int MrvLanguageModel::SetName(const wchar_t* name) {
  if (CMvLanguage* language = GetLanguage(); language && name)
    language->SetName(nub::FromWide(name).c_str());
  return 1;
}
