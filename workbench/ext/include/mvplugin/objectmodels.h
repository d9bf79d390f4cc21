// The wrappers of components, tests, source files, dynamic files and projects: their workbench
// names, images and editing rules, and navigation that answers wrappers instead of results
// objects. FromEntity makes them by the object's kind; one of another kind answers empty names.
#pragma once

#include "mvdata/assoc_support.h"
#include "mvplugin/filedatamodels.h"
#include "mvplugin/wrappers.h"
#include "nubbase/strings.h"

class CMvComponent;
class CMvDynamicFile;
class CMvProject;
class CMvSourceFile;
class CMvTest;
class MrvBasicMetricModel;
class MrvCriteriaModel;
class MrvDynamicFileModel;
class MrvFactorModel;
class MrvMetricModel;
class MrvProjectModel;
class MrvQualityModelFileModel;
class MrvQualityModelModel;
class MrvSourceFileModel;
class MrvTestModel;

class MrvComponentModel : public MrvMapObjectModel {
  MRV_WRAPPER_MEMBERS(MrvComponentModel)
  explicit MrvComponentModel(CMvComponent* component);

  // Null when the wrapped object is no component.
  CMvComponent* GetComponent() const;

  int GetImage() const override;
  int SetName(const wchar_t* name) override;

  MrvProjectModel* GetProject() const;
  MrvSourceFileModel* GetSourceFile() const;
  MrvEntityModel* GetLanguage() const;
  MrvQualityModelModel* GetQualityModel() const;
  MrvMapObjectModel* GetMetricValues() const;
  MrvMapObjectModel* GetCriteriaValues() const;
  MrvMapObjectModel* GetFactorValues() const;
  MvPosition GetFirstMetricPosition() const;
  MrvMetricModel* GetNextMetric(MvPosition& position) const;
  MvPosition GetFirstCriteriaPosition() const;
  MrvCriteriaModel* GetNextCriteria(MvPosition& position) const;
  MvPosition GetFirstFactorPosition() const;
  MrvFactorModel* GetNextFactor(MvPosition& position) const;
  MvPosition GetFirstBasicMetricPosition() const;
  MrvBasicMetricModel* GetNextBasicMetric(MvPosition& position) const;
  MvPosition GetFirstRuleViolationPosition() const;
  MrvMapObjectModel* GetNextRuleViolation(MvPosition& position) const;
  MvPosition GetFirstApiDomainPosition() const;
  MrvMapObjectModel* GetNextApiDomain(MvPosition& position) const;
  MvPosition GetFirstFromPosition() const;
  MrvMapObjectModel* GetNextFrom(MvPosition& position) const;
  MvPosition GetFirstToPosition() const;
  MrvMapObjectModel* GetNextTo(MvPosition& position) const;
  // The argument's wrapped object, read through its IStdWrapperModel face; 0 or null without.
  double GetMetricValue(MrvMetricModel* metric) const;
  double GetBasicMetricValue(MrvBasicMetricModel* basic) const;
  MrvMapObjectModel* GetCriteriaValue(MrvCriteriaModel* criterion) const;
  MrvMapObjectModel* GetFactorValue(MrvFactorModel* factor) const;
  void EvaluateComputedMetrics();
  void EvaluateCriterias();
  void EvaluateFactors();
  void EvaluateQualityModel();
  int CalcCRC() const;
  // Null for an external component, else the language's name.
  const char16_t* GetLanguageName() const;
  const char16_t* GetDate() const;
  void SetDate(const char16_t* date);

 protected:
  std::wstring NameText() const override;
  std::wstring EditNameText() const override;
};

class MrvTestModel : public MrvMapObjectModel {
  MRV_WRAPPER_MEMBERS(MrvTestModel)
  explicit MrvTestModel(CMvTest* test);

  CMvTest* GetTest() const;

  int GetImage() const override;
  int SetName(const wchar_t* name) override;
  // Any of the bits 0x3B: the dynamic file's answer (0 without one); else bit 0x4.
  int IsEditable(unsigned long operations) override;
  // Passed to the dynamic file's wrapper; the host's flag without one.
  int SetModifiedFlag(int flag) override;

  MrvDynamicFileModel* GetDynamicFile() const;
  MvPosition GetFirstTestTruePosition() const;
  MrvMapObjectModel* GetNextTestTrue(MvPosition& position) const;
  MvPosition GetFirstTestFalsePosition() const;
  MrvMapObjectModel* GetNextTestFalse(MvPosition& position) const;
  MvPosition GetFirstStatementExecPosition() const;
  MrvMapObjectModel* GetNextStatementExec(MvPosition& position) const;
  double GetDDPCoverage() const;
  double GetMCDCCoverage() const;
  double GetDDPImprovement(int global) const;
  double GetMCDCImprovement(int global) const;
  const char16_t* GetExecCmd() const;
  void SetExecCmd(const char16_t* text);
  const char16_t* GetExecParam() const;
  void SetExecParam(const char16_t* text);
  const char16_t* GetExecDate() const;
  void SetExecDate(const char16_t* text);
  int GetExecStatus() const;
  void SetExecStatus(int status);
  bool GetMode() const;
  void SetMode(bool mode);
  // Makes the name unique among the tests of the dynamic file: the base name, then base_1,
  // base_2 ... while another test bears it, at most 100 passes.
  void SetNextCorrectName();

 protected:
  std::wstring NameText() const override;
  std::wstring EditNameText() const override { return NameText(); }
};

class MrvSourceFileModel : public MrvMapObjectModel {
  MRV_WRAPPER_MEMBERS(MrvSourceFileModel)
  explicit MrvSourceFileModel(CMvSourceFile* file);

  CMvSourceFile* GetSourceFile() const;

  int GetImage() const override;
  int SetName(const wchar_t*) override { return 1; }

  MrvProjectModel* GetProject() const;
  MrvEntityModel* GetLanguage() const;
  MvPosition GetFirstIncludedPosition() const;
  MrvSourceFileModel* GetNextIncluded(MvPosition& position) const;
  MvPosition GetFirstIncludesPosition() const;
  MrvSourceFileModel* GetNextIncludes(MvPosition& position) const;
  MvPosition GetFirstRuleViolationPosition() const;
  MrvMapObjectModel* GetNextRuleViolation(MvPosition& position) const;
  MvPosition GetFirstComponentPosition() const;
  MrvComponentModel* GetNextComponent(MvPosition& position) const;
  int CalcCRC() const;
  int GetLineCount() const;
  void SetLineCount(int count);
  int GetCrc() const;
  void SetCrc(int crc);
  const char16_t* GetDate() const;
  void SetDate(const char16_t* date);

 protected:
  // The path relative to the project file's folder, by its last element, then " (in <dir>)".
  std::wstring NameText() const override;
  std::wstring EditNameText() const override { return {}; }
};

class MrvDynamicFileModel : public MrvMapObjectModel {
  MRV_WRAPPER_MEMBERS(MrvDynamicFileModel)
  explicit MrvDynamicFileModel(CMvDynamicFile* file);

  CMvDynamicFile* GetDynamicFile() const;
  // The data model of the same ".dyn" file (not counted); null until set or once it is gone.
  MrvDynDataModel* GetFileDataModel() const { return m_dataModel.Get(); }
  void SetFileDataModel(MrvDynDataModel* model) { m_dataModel.Set(model); }

  int GetImage() const override;
  int SetName(const wchar_t*) override { return 1; }
  int IsEditable(unsigned long) override { return 1; }
  // The linked data model's state; the host's without the link.
  int IsModified() override;
  int SetModifiedFlag(int flag) override;

  // Whether the data carries a test wrapper (then this file's IsEditable(0)).
  int CanPaste(IStdDataObject* data) override;
  // Each test of the data copied into this file and taken out of the model, all under one
  // creation command handed back in command (1); 0 and command left alone when no test came.
  int OnPaste(IStdDataObject* data, IStdCommand*& command) override;
  // 0 without a test; 1 (copy) with the control key (bit 0x8), else 2 (move).
  int OnDragOver(IStdDataObject* data, unsigned long keyState) override;
  // OnPaste, then the effect unchanged.
  unsigned long OnDropEx(IStdDataObject* data, unsigned long effect, unsigned long,
                         IStdCommand*& command) override;

  MrvProjectModel* GetProject() const;
  MvPosition GetFirstTestPosition() const;
  MrvTestModel* GetNextTest(MvPosition& position) const;

 protected:
  std::wstring NameText() const override;
  std::wstring EditNameText() const override { return {}; }

 private:
  MrvDataModelLink<MrvDynDataModel> m_dataModel;
};

class MrvProjectModel : public MrvMapObjectModel {
  MRV_WRAPPER_MEMBERS(MrvProjectModel)
  explicit MrvProjectModel(CMvProject* project);

  CMvProject* GetProject() const;

  int GetImage() const override;
  int SetName(const wchar_t*) override { return 1; }

  MrvQualityModelModel* GetQualityModel() const;
  MrvQualityModelFileModel* GetQualityModelFile() const;
  MrvMapObjectModel* GetCrtDomain() const;
  MvPosition GetFirstComponentPosition() const;
  MrvComponentModel* GetNextComponent(MvPosition& position) const;
  MvPosition GetLastComponentPosition() const;
  MrvComponentModel* GetPrevComponent(MvPosition& position) const;
  MvPosition GetFirstSourceFilePosition() const;
  MrvSourceFileModel* GetNextSourceFile(MvPosition& position) const;
  MvPosition GetFirstDynamicFilePosition() const;
  MrvDynamicFileModel* GetNextDynamicFile(MvPosition& position) const;
  MvPosition GetFirstStaticFilePosition() const;
  MrvMapObjectModel* GetNextStaticFile(MvPosition& position) const;
  MvPosition GetFirstRulePosition() const;
  MrvMapObjectModel* GetNextRule(MvPosition& position) const;
  MrvComponentModel* FindComponent(const char16_t* name) const;
  MrvSourceFileModel* FindSourceFile(const char16_t* path) const;
  MrvMapObjectModel* FindStaticFile(const char16_t* path) const;
  MrvMapObjectModel* FindRule(const char16_t* name) const;
  int Load();
  int Save();
  void EvaluateQualityModel();
  const char16_t* GetCreationDate() const;
  void SetCreationDate(const char16_t* text);
  const char16_t* GetBuildCmd() const;
  void SetBuildCmd(const char16_t* text);
  const char16_t* GetBuildArgs() const;
  void SetBuildArgs(const char16_t* text);
  const char16_t* GetBinary() const;
  void SetBinary(const char16_t* text);
  const char16_t* GetBinaryArgs() const;
  void SetBinaryArgs(const char16_t* text);
  bool GetBinaryTypeW() const;
  void SetBinaryType(bool type);

 protected:
  std::wstring NameText() const override;
  std::wstring EditNameText() const override { return {}; }
};
