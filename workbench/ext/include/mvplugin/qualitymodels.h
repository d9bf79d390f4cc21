// The wrappers of a project's quality model: its file, the quality models it holds, their
// metrics, criteria and factors, and the metric-base entries they rest on (basic metrics,
// languages). FromEntity makes them by the object's kind.
#pragma once

#include <string>
#include <vector>

#include "mvdata/assoc_support.h"

#include "mvplugin/filedatamodels.h"
#include "mvplugin/wrappers.h"

class CMvBasicMetric;
class CMvLanguage;
class CMvQualityModel;
class CMvQualityModelFile;
class CMvQualityObject;
class CMvBaseExpr;
class CMvCriteria;
class CMvFactor;
class CMvMetric;
class MrvBasicMetricModel;
class MrvCriteriaModel;
class MrvFactorModel;
class MrvLanguageModel;
class MrvMetricModel;
class MrvQualityModelFileModel;
class MrvQualityModelModel;

// A character that may stand in a name or mnemonic: a letter or digit by the default locale's
// classification, which covers the values up to 255 (anything above is neither), or "_".
bool MrvIsNameChar(wchar_t c);

// A walk over a metric-base entry's list: the index of the next element.
using MrvAliasMetricPositions = std::size_t;

class MrvQualityObjectModel : public MrvMapObjectModel {
  MRV_WRAPPER_MEMBERS(MrvQualityObjectModel)
  explicit MrvQualityObjectModel(CMvQualityObject* object);

  CMvQualityObject* GetQualityObject() const;
  MrvQualityModelModel* GetQualityModel() const;
  // The file wrapper of the quality model; null without one.
  virtual MrvQualityModelFileModel* GetQualityModelFileModel() const;
  // fn(file wrapper, data) when there is one, else 0.
  int MapQualityModelFileModel(int (*fn)(MrvQualityModelFileModel*, void*), void* data) const;
  MrvMapObjectModel* GetFormula() const;
  int GetNum() const;
  void SetNum(int number);
  const char16_t* GetComment() const;
  void SetComment(const char16_t* text);
  bool IsMetric() const;
  bool IsCriteria() const;
  bool IsFactor() const;
  bool IsClassMetric() const;
  bool IsApplicationMetric() const;
  bool IsFunctionMetric() const;
  bool IsModuleMetric() const;
  bool IsClassCriteria() const;
  bool IsApplicationCriteria() const;
  bool IsFunctionCriteria() const;
  bool IsModuleCriteria() const;
  bool IsClassFactor() const;
  bool IsApplicationFactor() const;
  bool IsFunctionFactor() const;
  bool IsModuleFactor() const;

  int GetImage() const override { return -1; }
  int SetName(const wchar_t*) override { return 1; }
  // Accepts every name; the subclasses check theirs.
  int OnRename(const wchar_t*) override { return 1; }
  // Sources DefaultCb.tcl and calls OnDoubleClick with the object's Tcl identifier. 1.
  int OnActivate() override;
  // The quality model's IsEditable(0); an object without quality model is not editable.
  int IsEditable(unsigned long operations) override;
  // The file wrapper's state; the host's without one.
  int IsModified() override;
  // To the quality model; the host's without one.
  int SetModifiedFlag(int flag) override;

 protected:
  std::wstring NameText() const override { return {}; }
  std::wstring EditNameText() const override { return {}; }
};

class MrvMetricModel : public MrvQualityObjectModel {
  MRV_WRAPPER_MEMBERS(MrvMetricModel)
  explicit MrvMetricModel(CMvQualityObject* metric);

  int GetImage() const override;
  int SetName(const wchar_t* name) override;
  // Letters, digits, "_" and blanks, and only for a metric without basic metric.
  int OnRename(const wchar_t* name) override;
  // Letters, digits and "_", not empty, no other metric of the quality model with it.
  virtual int OnChangeMnemonic(const wchar_t* mnemonic, IStdCommand* command);
  // The basic metric's list of quality models loses this metric's first, and gets it back last.
  void Deconnect() override;
  void Reconnect() override;
  // With the bit 0x8 or 0x10: only while no metric and no criterion depends on it.
  int IsEditable(unsigned long operations) override;

  CMvMetric* GetMetric() const;
  MvPosition GetFirstMetricDependsPosition() const;
  MrvMetricModel* GetNextMetricDepends(MvPosition& position) const;
  MvPosition GetFirstCriteriaDependsPosition() const;
  MrvCriteriaModel* GetNextCriteriaDepends(MvPosition& position) const;
  MrvBasicMetricModel* GetBasicMetric() const;
  double GetMin() const;
  void SetMin(double value);
  double GetMax() const;
  void SetMax(double value);
  int GetType() const;
  void SetType(int type);
  const char16_t* GetMnemonic() const;
  void SetMnemonic(const char16_t* text);
  const char16_t* GetVisualMnemo() const;
  void SetVisualMnemo(const char16_t* text);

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
  MRV_WRAPPER_MEMBERS(MrvCriteriaModel)
  explicit MrvCriteriaModel(CMvQualityObject* criterion);

  int GetImage() const override;
  int SetName(const wchar_t* name) override;
  // Letters, digits and "_", not empty, no other criterion of the quality model with it.
  int OnRename(const wchar_t* name) override;
  // With the bit 0x8 or 0x10: only while no factor depends on it.
  int IsEditable(unsigned long operations) override;

  CMvCriteria* GetCriteria() const;
  MvPosition GetFirstCriteriaCategoryPosition() const;
  MrvMapObjectModel* GetNextCriteriaCategory(MvPosition& position) const;
  MvPosition GetFirstFactorDependsPosition() const;
  MrvFactorModel* GetNextFactorDepends(MvPosition& position) const;

 protected:
  // The name without its scope prefix.
  std::wstring NameText() const override;
  std::wstring EditNameText() const override;
};

class MrvFactorModel : public MrvQualityObjectModel {
  MRV_WRAPPER_MEMBERS(MrvFactorModel)
  explicit MrvFactorModel(CMvQualityObject* factor);

  int GetImage() const override;
  int SetName(const wchar_t* name) override;
  // As a criterion's, against the other factors.
  int OnRename(const wchar_t* name) override;

  CMvFactor* GetFactor() const;
  MvPosition GetFirstFactorCategoryPosition() const;
  MrvMapObjectModel* GetNextFactorCategory(MvPosition& position) const;

 protected:
  std::wstring NameText() const override;
  std::wstring EditNameText() const override;
};

class MrvQualityModelModel : public MrvMapObjectModel {
  MRV_WRAPPER_MEMBERS(MrvQualityModelModel)
  explicit MrvQualityModelModel(CMvQualityModel* model);

  CMvQualityModel* GetQualityModel() const;

  int GetImage() const override;
  int SetName(const wchar_t*) override { return 1; }
  // The file wrapper's OnActivate (its editor).
  int OnActivate() override;
  // The file wrapper's IsEditable(0); 0 without one.
  int IsEditable(unsigned long operations) override;
  // To the file wrapper; the host's without one.
  int SetModifiedFlag(int flag) override;

  MvPosition GetFirstMetricPosition() const;
  MrvMetricModel* GetNextMetric(MvPosition& position) const;
  MvPosition GetFirstCriteriaPosition() const;
  MrvCriteriaModel* GetNextCriteria(MvPosition& position) const;
  MvPosition GetFirstFactorPosition() const;
  MrvFactorModel* GetNextFactor(MvPosition& position) const;
  MvPosition GetFirstLanguagePosition() const;
  MrvLanguageModel* GetNextLanguage(MvPosition& position) const;
  MrvQualityModelFileModel* GetQualityModelFile() const;
  MrvMetricModel* FindFunctionMetric(const char16_t* mnemonic) const;
  MrvMetricModel* FindClassMetric(const char16_t* mnemonic) const;
  MrvMetricModel* FindApplicationMetric(const char16_t* mnemonic) const;
  MrvMetricModel* FindModuleMetric(const char16_t* mnemonic) const;
  MrvCriteriaModel* FindFunctionCriteria(const char16_t* name) const;
  MrvCriteriaModel* FindClassCriteria(const char16_t* name) const;
  MrvCriteriaModel* FindApplicationCriteria(const char16_t* name) const;
  MrvCriteriaModel* FindModuleCriteria(const char16_t* name) const;
  MrvFactorModel* FindFunctionFactor(const char16_t* name) const;
  MrvFactorModel* FindClassFactor(const char16_t* name) const;
  MrvFactorModel* FindApplicationFactor(const char16_t* name) const;
  MrvFactorModel* FindModuleFactor(const char16_t* name) const;

 protected:
  // Its languages' names in list order, joined with "/".
  std::wstring NameText() const override;
  std::wstring EditNameText() const override { return {}; }
};

class MrvQualityModelFileModel : public MrvMapObjectModel {
  MRV_WRAPPER_MEMBERS(MrvQualityModelFileModel)
  explicit MrvQualityModelFileModel(CMvQualityModelFile* file);

  CMvQualityModelFile* GetQualityModelFile() const;
  // The ".ref" file's data model (not counted), recorded when the project loads; null until then.
  MrvRefDataModel* GetFileDataModel() const { return m_dataModel.Get(); }
  void SetFileDataModel(MrvRefDataModel* model) { m_dataModel.Set(model); }

  int GetImage() const override;
  int SetName(const wchar_t*) override { return 1; }
  // While the data model's read-only flag is 0; 0 without data model.
  int IsEditable(unsigned long operations) override;
  // The data model's state; the host's without one.
  int IsModified() override;
  int SetModifiedFlag(int flag) override;

  MvPosition GetFirstQualityModelPosition() const;
  MrvQualityModelModel* GetNextQualityModel(MvPosition& position) const;
  // The quality model of that language; null for none.
  MrvQualityModelModel* FindQualityModel(MrvLanguageModel* language) const;
  const char16_t* GetVersion() const;
  void SetVersion(const char16_t* text);

 protected:
  std::wstring NameText() const override;
  std::wstring EditNameText() const override { return {}; }

 private:
  MrvDataModelLink<MrvRefDataModel> m_dataModel;
};

class MrvBasicMetricModel : public MrvEntityModel {
  MRV_WRAPPER_MEMBERS(MrvBasicMetricModel)
  explicit MrvBasicMetricModel(CMvBasicMetric* basic);

  CMvBasicMetric* GetBasicMetric() const;

  using TsoDefModel::GetName;
  // Its name, then ": " and its title when that is not empty.
  int GetName(wchar_t* buffer, int size) const override;
  int GetImage() const override;
  // Sources DefaultCb.tcl and calls OnDoubleClick with the entry's Tcl identifier. 1.
  int OnActivate() override;

  MrvAliasMetricPositions GetFirstAliasMetricPosition() const { return 0; }
  MrvEntityModel* GetNextAliasMetric(MrvAliasMetricPositions& position) const;
  MrvEntityModel* FindAliasMetric(const char16_t* mnemonic) const;
  const char16_t* GetComment() const;
  int GetIndex() const;
  void SetIndex(int index);

  // The wrappers of the quality models with a metric on this basic metric, each once.
  void AddQualityModelMdl(MrvQualityModelModel* model);
  // Takes it out and, when it was listed, tells the observers (no sender, no message).
  void RemoveQualityModelMdl(MrvQualityModelModel* model);
  bool QualityModelMdlPresent(const MrvQualityModelModel* model) const;

 private:
  std::vector<MrvQualityModelModel*> m_qualityModels;
};

class MrvLanguageModel : public MrvEntityModel {
  MRV_WRAPPER_MEMBERS(MrvLanguageModel)
  explicit MrvLanguageModel(CMvLanguage* language);

  CMvLanguage* GetLanguage() const;

  using TsoDefModel::GetName;
  int GetName(wchar_t* buffer, int size) const override;
  int GetImage() const override;
  int SetName(const wchar_t* name) override;
};
