// The documents of the editor's windows. A document reads and stores no file: it observes one
// metric, criterion or factor wrapper (the shown model), the quality-model file's wrapper on
// which the editor was activated (the context) and the workbench selection, and turns their
// notifications into view updates. File Save writes the quality-model file through its data model.
#pragma once

#include <initializer_list>
#include <string>

#include "hostcommon/models.h"
#include "nubbase/strings.h"
#include "winkit/document.h"

class CMvQualityModel;

// Hints the documents send their views.
inline constexpr int kRefHintRefresh = 0;
inline constexpr int kRefHintAttached = 1;
inline constexpr int kRefHintShow = 2;
inline constexpr int kRefHintForward = 3;

// Further commands after which the documents refresh their views.
inline constexpr int kRefMsgRefresh1 = 1037;
inline constexpr int kRefMsgRefresh2 = 1042;

class CRefEdDoc : public winkit::Document, public TsoObserver {
  WINKIT_DECLARE_DYNAMIC(CRefEdDoc)
 public:
  CRefEdDoc();
  ~CRefEdDoc() override;

  // Observes model as the context (null: none).
  virtual void SetContextModel(IStdModel* model);
  virtual bool IsMetricDoc() const { return false; }
  virtual bool IsCriteriaDoc() const { return false; }
  virtual bool IsFactorDoc() const { return false; }
  // Whether the model is a wrapper of an object of the document's kind.
  virtual bool CanShow(IStdModel* model) const;

  IStdModel* GetContextModel() const { return m_pContext; }
  // The quality model of the shown object while there is a context; else null.
  CMvQualityModel* GetQualityModel();
  // The shown model's IsEditable(2); false without a shown or an editable model.
  bool IsModelEditable();
  const std::string& GetLanguages() const { return m_strLanguages; }
  const SString& GetFifthScopeName() const { return m_strFifthScope; }
  // "[Metric] " and so on.
  virtual std::string TitlePrefix() const { return "[] "; }

  // The document follows the model: title, languages, fifth-scope name; its views get hint 1.
  void SetModel(IStdModel* model) override;
  void OnUpdate(IStdModel* model, IStdMessage* message) override;
  void OnCloseModel(IStdModel* model) override;

  // Nothing is read or written by the document itself.
  bool OnOpenDocument(const std::string& path) override;
  bool OnSaveDocument(const std::string& path) override;
  // File Save through the context's data model; nothing without a context. 0 when written.
  int SaveQualityModelFile();

 protected:
  // Whether the model wraps an object of one of the kinds listed.
  static bool WrapsKind(IStdModel* model, std::initializer_list<int> kinds);

 private:
  IStdModel* SelectionModel() const;
  void Hint(int hint, winkit::Object* object = nullptr);
  void ShowFirstView();

  std::string m_strLanguages;
  SString m_strFifthScope;
  IStdModel* m_pContext = nullptr;
};

class CRefMetricDoc final : public CRefEdDoc {
  WINKIT_DECLARE_DYNAMIC(CRefMetricDoc)
 public:
  bool IsMetricDoc() const override { return true; }
  bool CanShow(IStdModel* model) const override;
  std::string TitlePrefix() const override { return "[Metric] "; }
};

class CRefCriteriaDoc final : public CRefEdDoc {
  WINKIT_DECLARE_DYNAMIC(CRefCriteriaDoc)
 public:
  bool IsCriteriaDoc() const override { return true; }
  bool CanShow(IStdModel* model) const override;
  std::string TitlePrefix() const override { return "[Criteria] "; }
};

class CRefFactorDoc final : public CRefEdDoc {
  WINKIT_DECLARE_DYNAMIC(CRefFactorDoc)
 public:
  bool IsFactorDoc() const override { return true; }
  bool CanShow(IStdModel* model) const override;
  std::string TitlePrefix() const override { return "[Factor] "; }
};
