// The views of the three editor windows, each the form of its own template over the view base:
// the metric view (mnemonic, name, description, formula, type and limits, and the metrics,
// criteria and factors that use the metric) and the criterion and factor views (name,
// description, formula, categories; a criterion also the factors that use it).
#pragma once

#include <QComboBox>
#include <cstdint>
#include <string>

#include "mvqmodel/refedview.h"
#include "mvqmodel/reflistctrl.h"
#include "winkit/controls.h"

class CMvMetric;
class CMvQualityObject;

// The text of a scope code: "Function", "Class", "Application", "Module", the document's fifth
// scope for 4, empty for anything else.
std::string RefScopeText(int scope, const CRefEdDoc* doc);
// A limit as the metric view shows it: "+oo" for a high limit of +inf, "-oo" for a low limit of
// -inf, else two decimals for a float metric and none for any other.
std::string RefLimitText(double value, bool high, bool real);

class CRefMetricView : public CRefEdView {
  WINKIT_DECLARE_DYNAMIC(CRefMetricView)
 public:
  CRefMetricView();

  void OnInitialUpdate() override;
  void OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) override;

  // The handlers of the fields left and of the expression button.
  void OnChangeMnemonic();
  void OnChangeName();
  void OnChangeDescription();
  void OnChangeLow();
  void OnChangeHigh();
  void OnChangeType();
  void OnExpression();

  winkit::TreeCtrl* Tree() const { return m_pTree; }

 protected:
  void DoDataExchange(winkit::DataExchange& dx) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CMvMetric* Metric() const;
  void Refresh();
  void FillTree(CMvMetric* metric);
  // The limit's text (read from its field first) as the metric's low or high limit.
  void CommitLimit(const std::string& text, double CMvMetric::*limit);

  winkit::TreeCtrl* m_pTree = nullptr;
  QComboBox* m_pType = nullptr;
  std::string m_strMnemonic;
  std::string m_strName;
  std::string m_strDescription;
  std::string m_strFormula;
  std::string m_strHigh;
  std::string m_strLow;
  std::string m_strType;
};

// What the criterion and the factor view differ in.
struct CRefCategoryViewIds {
  uint32_t templateId;
  int32_t name;
  int32_t description;
  int32_t formula;
  int32_t button;
  int32_t list;
  int listKind;
  int32_t tree;  // 0: none
  int32_t usedByLabel;
  int32_t language;
  int32_t scope;
  int32_t expressionLabel;
  int32_t categoriesLabel;
  int32_t labels[6];
  const char* formulaWarning;
  int expressionKind;
};

// The one design of the criterion and the factor view.
class CRefCategoryView : public CRefEdView {
  WINKIT_DECLARE_DYNAMIC(CRefCategoryView)
 public:
  explicit CRefCategoryView(const CRefCategoryViewIds& ids);

  void OnInitialUpdate() override;
  void OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) override;

  void OnChangeName();
  void OnChangeDescription();
  void OnExpression();

  CRefListCtrl& List() { return m_list; }
  winkit::TreeCtrl* Tree() const { return m_pTree; }

 protected:
  void DoDataExchange(winkit::DataExchange& dx) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CMvQualityObject* Object() const;
  void Refresh();

  const CRefCategoryViewIds& m_ids;
  CRefListCtrl m_list;
  winkit::TreeCtrl* m_pTree = nullptr;
  std::string m_strName;
  std::string m_strDescription;
  std::string m_strFormula;
};

class CRefCriteriaView : public CRefCategoryView {
  WINKIT_DECLARE_DYNAMIC(CRefCriteriaView)
 public:
  CRefCriteriaView();
};

class CRefFactorView : public CRefCategoryView {
  WINKIT_DECLARE_DYNAMIC(CRefFactorView)
 public:
  CRefFactorView();
};
