// The wrappers of a project's quality model: its file, the quality models it holds, their
// metrics, criteria and factors, and the metric-base entries they rest on (basic metrics,
// languages). FromEntity makes them by the object's kind.
#pragma once

#include <string>
#include <vector>

#include "mvplugin/wrappers.h"

class CMvBasicMetric;
class CMvLanguage;
class CMvQualityModel;
class CMvQualityModelFile;
class CMvQualityObject;
class MrvBasicMetricModel;
class MrvQualityModelModel;

class MrvQualityObjectModel : public MrvMapObjectModel {
  MRV_WRAPPER_UAOS
  MrvQualityObjectModel() = default;
  explicit MrvQualityObjectModel(CMvQualityObject* object);
  MrvQualityObjectModel(const MrvQualityObjectModel&) = default;
  MrvQualityObjectModel& operator=(const MrvQualityObjectModel&) = default;
  ~MrvQualityObjectModel() override = default;

  CMvQualityObject* GetQualityObject() const;
  MrvQualityModelModel* GetQualityModel() const;

  int GetImage() const override { return -1; }
  int SetName(const wchar_t*) override { return 1; }
  // Accepts every name; the subclasses check theirs.
  int OnRename(const wchar_t*) override { return 1; }

 protected:
  std::wstring NameText() const override { return {}; }
  std::wstring EditNameText() const override { return {}; }
};

class MrvMetricModel : public MrvQualityObjectModel {
  MRV_WRAPPER_UAOS
  MrvMetricModel() = default;
  explicit MrvMetricModel(CMvQualityObject* metric);
  MrvMetricModel(const MrvMetricModel&) = default;
  MrvMetricModel& operator=(const MrvMetricModel&) = default;
  ~MrvMetricModel() override = default;

  int GetImage() const override;
  int SetName(const wchar_t* name) override;
  // Letters, digits, "_" and blanks, and only for a metric without basic metric.
  int OnRename(const wchar_t* name) override;
  // Letters, digits and "_", not empty, no other metric of the quality model with it.
  virtual int OnChangeMnemonic(const wchar_t* mnemonic, IStdCommand* command);
  // The basic metric's list of quality models loses this metric's first, and gets it back last.
  void Deconnect() override;
  void Reconnect() override;

 protected:
  // The mnemonic, then ": " and the basic metric's title (the metric's name without one) when
  // that text is not empty.
  std::wstring NameText() const override;
  std::wstring EditNameText() const override;

 private:
  // The wrappers of the basic metric and of the quality model; null without either.
  MrvBasicMetricModel* BasicMetricWrapper() const;
};

class MrvCriteriaModel : public MrvQualityObjectModel {
  MRV_WRAPPER_UAOS
  MrvCriteriaModel() = default;
  explicit MrvCriteriaModel(CMvQualityObject* criterion);
  MrvCriteriaModel(const MrvCriteriaModel&) = default;
  MrvCriteriaModel& operator=(const MrvCriteriaModel&) = default;
  ~MrvCriteriaModel() override = default;

  int GetImage() const override;
  int SetName(const wchar_t* name) override;
  // Letters, digits and "_", not empty, no other criterion of the quality model with it.
  int OnRename(const wchar_t* name) override;

 protected:
  // The name without its scope prefix.
  std::wstring NameText() const override;
  std::wstring EditNameText() const override;
};

class MrvFactorModel : public MrvQualityObjectModel {
  MRV_WRAPPER_UAOS
  MrvFactorModel() = default;
  explicit MrvFactorModel(CMvQualityObject* factor);
  MrvFactorModel(const MrvFactorModel&) = default;
  MrvFactorModel& operator=(const MrvFactorModel&) = default;
  ~MrvFactorModel() override = default;

  int GetImage() const override;
  int SetName(const wchar_t* name) override;
  // As a criterion's, against the other factors.
  int OnRename(const wchar_t* name) override;

 protected:
  std::wstring NameText() const override;
  std::wstring EditNameText() const override;
};

class MrvQualityModelModel : public MrvMapObjectModel {
  MRV_WRAPPER_UAOS
  MrvQualityModelModel() = default;
  explicit MrvQualityModelModel(CMvQualityModel* model);
  MrvQualityModelModel(const MrvQualityModelModel&) = default;
  MrvQualityModelModel& operator=(const MrvQualityModelModel&) = default;
  ~MrvQualityModelModel() override = default;

  CMvQualityModel* GetQualityModel() const;

  int GetImage() const override;
  int SetName(const wchar_t*) override { return 1; }

 protected:
  // Its languages' names in list order, joined with "/".
  std::wstring NameText() const override;
  std::wstring EditNameText() const override { return {}; }
};

class MrvQualityModelFileModel : public MrvMapObjectModel {
  MRV_WRAPPER_UAOS
  MrvQualityModelFileModel() = default;
  explicit MrvQualityModelFileModel(CMvQualityModelFile* file);
  MrvQualityModelFileModel(const MrvQualityModelFileModel&) = default;
  MrvQualityModelFileModel& operator=(const MrvQualityModelFileModel&) = default;
  ~MrvQualityModelFileModel() override = default;

  CMvQualityModelFile* GetQualityModelFile() const;

  int GetImage() const override;
  int SetName(const wchar_t*) override { return 1; }

 protected:
  std::wstring NameText() const override;
  std::wstring EditNameText() const override { return {}; }
};

class MrvBasicMetricModel : public MrvEntityModel {
  MRV_WRAPPER_UAOS
  MrvBasicMetricModel() = default;
  explicit MrvBasicMetricModel(CMvBasicMetric* basic);
  MrvBasicMetricModel(const MrvBasicMetricModel&) = default;
  MrvBasicMetricModel& operator=(const MrvBasicMetricModel&) = default;
  ~MrvBasicMetricModel() override = default;

  CMvBasicMetric* GetBasicMetric() const;

  // Its name, then ": " and its title when that is not empty.
  int GetName(wchar_t* buffer, int size) const override;
  int GetImage() const override;

  // The wrappers of the quality models with a metric on this basic metric, each once.
  void AddQualityModelMdl(MrvQualityModelModel* model);
  // Takes it out and, when it was listed, tells the observers (no sender, no message).
  void RemoveQualityModelMdl(MrvQualityModelModel* model);
  bool QualityModelMdlPresent(const MrvQualityModelModel* model) const;

 private:
  std::vector<MrvQualityModelModel*> m_qualityModels;
};

class MrvLanguageModel : public MrvEntityModel {
  MRV_WRAPPER_UAOS
  MrvLanguageModel() = default;
  explicit MrvLanguageModel(CMvLanguage* language);
  MrvLanguageModel(const MrvLanguageModel&) = default;
  MrvLanguageModel& operator=(const MrvLanguageModel&) = default;
  ~MrvLanguageModel() override = default;

  CMvLanguage* GetLanguage() const;

  int GetName(wchar_t* buffer, int size) const override;
  int GetImage() const override;
  int SetName(const wchar_t* name) override;
};
