// The modal dialog in which the user edits the formula of one metric, criterion or factor: the
// formula as text, the operators and the admissible operands to insert at the caret, a check by
// the formula parser, and on OK the new tree in place of the old one as one undoable step.
#pragma once

#include <QMenu>
#include <memory>
#include <string>

#include "winkit/form.h"

class CMvBaseExpr;
class CMvCriteria;
class CMvFactor;
class CMvMetric;
class CMvQualityObject;

// The dialog template and its controls.
inline constexpr int kExpressionDlgTemplate = 1020;
inline constexpr int kExpressionText = 1104;
inline constexpr int kExpressionCheck = 1100;
inline constexpr int kExpressionOperators = 1105;
inline constexpr int kExpressionOperands = 1106;
inline constexpr int kExpressionCheckBitmap = 1022;
// Menu commands: the operators from 12000 in the order of their menu, the operands after them in
// the order they were appended.
inline constexpr int kFirstOperatorCmd = 12000;
inline constexpr int kFirstOperandCmd = 12008;

class CExpressionDlg : public winkit::Dialog {
 public:
  explicit CExpressionDlg(winkit::Application& app, QWidget* parent = nullptr);
  ~CExpressionDlg() override;
  CExpressionDlg(const CExpressionDlg&) = delete;
  CExpressionDlg& operator=(const CExpressionDlg&) = delete;

  // Set by the caller before the run: the kind (kFormulaOfMetric, kFormulaOfCriteria or
  // kFormulaOfFactor) and the edited object of that kind.
  int m_nKind = 0;
  CMvMetric* m_pMetric = nullptr;
  CMvCriteria* m_pCriteria = nullptr;
  CMvFactor* m_pFactor = nullptr;
  // The formula text (UTF-8), exchanged with the edit control.
  std::string m_strText;

  QMenu& OperatorsMenu() const { return *m_operators; }
  QMenu& OperandsMenu() const { return *m_operands; }

  // A command of either menu: its text inserted at the caret (an operator with a blank on each
  // side); an identifier of neither does nothing.
  void OnMenuCommand(int id);
  // Parses the text and writes the message of a failure to the output window; the dialog stays.
  void OnCheck();

 protected:
  void DoDataExchange(winkit::DataExchange& dx) override;
  bool OnInitDialog() override;
  // The parsed tree replaces the formula (a failure's message goes to the output window); closes
  // with OK either way. A text left as it was shown changes nothing.
  void OnOK() override;

 private:
  CMvQualityObject* Edited() const;
  // The parse of the edit control's text, or null with the message written out.
  CMvBaseExpr* ParseText();
  void ReplaceFormula(CMvBaseExpr* formula);
  void FillOperands();

  std::unique_ptr<QMenu> m_operators;
  std::unique_ptr<QMenu> m_operands;
  // The text as the dialog showed it first.
  std::string m_strShown;
};
