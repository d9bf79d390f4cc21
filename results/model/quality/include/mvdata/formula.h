// Formulas: trees of expression nodes that compute a value for one component. A metric's formula
// combines metrics, a criterion's metrics (each 1 within its limits, else 0, unless read by
// value), a factor's criteria (each the score of its category, unless read by value). A quality
// object owns the root of its formula; a binary node owns its operands.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "mvdata/mapobject.h"

class CMvComponent;
class CMvCriteria;
class CMvMetric;
class CMvQualityModel;
class CMvQualityObject;

// Scope answers of CheckScope beyond the scope codes 0 to 4.
inline constexpr int kMvScopeNone = 5;
inline constexpr int kMvScopeInconsistent = -1;

// The precedence with which a whole formula is printed.
inline constexpr short kMvFormulaPrecedence = 3;

// How an operator combines its operands and how it prints.
struct MvOperator {
  const char16_t* text;  // matched without regard to case
  int code;
  enum Form { kInfix, kFunction } form;
  // The result for defined operands; the undefined value where the operator has none.
  double (*apply)(double left, double right);
};

// The operator table, in lookup order. An operator text outside it has code 16 and evaluates to
// the undefined value.
std::span<const MvOperator> MvOperators();
// The table's entry for an operator text; null for a text outside it.
const MvOperator* MvFindOperator(std::u16string_view text);

class CMvBaseExpr : public CMvMapObject {
  MV_ASSOC_CMvBaseExpr

      public : CMvBaseExpr() = default;
  explicit CMvBaseExpr(double value_) : value(value_) {}
  CMvBaseExpr(const CMvBaseExpr&) = delete;
  CMvBaseExpr& operator=(const CMvBaseExpr&) = delete;

  // The node's value for the component; a bare node answers the value it holds.
  virtual double Evaluate(CMvComponent* /*component*/) { return value; }
  // Points the references at the model's metrics and criteria (creating the metrics the metric
  // base defines and the model lacks) and records owner as their dependent.
  virtual void ResolveDependencies(CMvQualityModel* /*model*/, CMvMapObject* /*owner*/) {}
  // The scope code the formula's names agree on; kMvScopeNone for a formula without names,
  // kMvScopeInconsistent for mixed scopes or unknown names.
  virtual int CheckScope(CMvQualityModel* /*model*/) { return kMvScopeNone; }
  virtual bool IsMetricExpr() const { return false; }
  virtual bool IsIdentifierExpr() const { return false; }
  virtual bool IsConstExpr() const { return false; }
  virtual bool IsBinaryExpr() const { return false; }
  virtual bool IsCriteriaExpr() const { return false; }
  // The formula as text; owner is the metric whose formula this is, or null.
  virtual SString GetFormulaString(CMvMapObject* /*owner*/, short /*precedence*/) { return {}; }
  // Records (forgets) owner as a dependent of every metric and criterion the formula names.
  virtual void SetObjectDepends(CMvQualityObject* /*owner*/) {}
  virtual void UnsetObjectDepends(CMvQualityObject* /*owner*/) {}

  // The constant of a constant node; the last result of any other node.
  double value = 0.0;
};

class CMvConstExpr : public CMvBaseExpr {
  MV_ASSOC_CMvConstExpr

      public : CMvConstExpr() = default;
  explicit CMvConstExpr(double value_) : CMvBaseExpr(value_) {}

  bool IsConstExpr() const override { return true; }
  SString GetFormulaString(CMvMapObject* owner, short precedence) override;
};

class CMvIdentifierExpr;

class CMvBinaryExpr : public CMvBaseExpr {
  MV_ASSOC_CMvBinaryExpr

      public : CMvBinaryExpr() = default;
  // A null operator text counts as empty.
  explicit CMvBinaryExpr(const char16_t* op) : operatorText(op) {}
  CMvBinaryExpr(double value_, const char16_t* op) : CMvBaseExpr(value_), operatorText(op) {}

  double Evaluate(CMvComponent* component) override;
  void ResolveDependencies(CMvQualityModel* model, CMvMapObject* owner) override;
  int CheckScope(CMvQualityModel* model) override;
  bool IsBinaryExpr() const override { return true; }
  SString GetFormulaString(CMvMapObject* owner, short precedence) override;
  void SetObjectDepends(CMvQualityObject* owner) override;
  void UnsetObjectDepends(CMvQualityObject* owner) override;

  // The operator as written; its case is kept for printing.
  SString operatorText;

  // A node over operands stored as they are, their leaves left where they are: a parser builds
  // its whole tree so and gathers once at the root (MvGatherFormula), where storing through
  // Set<End> moves every leaf up at each level, quadratic in a long chain of terms.
  static CMvBinaryExpr* Ungathered(const char16_t* op, CMvBaseExpr* left, CMvBaseExpr* right);

 private:
  // An operand just stored: its identifier leaves move to this node's depends list.
  void GatherLeft() { Gather(GetLeftExpr()); }
  void GatherRight() { Gather(GetRightExpr()); }
  void Gather(CMvBaseExpr* operand);
  // The teardown's first step: deletes the tree below without recursing, in the order the
  // generated teardown would.
  void DeleteOperands();
  // The operator over the operands' values; the value is kept unless an operand is undefined.
  double Apply(double left, double right);
};

class CMvIdentifierExpr : public CMvBaseExpr {
  MV_ASSOC_CMvIdentifierExpr

      public : CMvIdentifierExpr() = default;
  // A null name counts as empty. With valueFlag the name was written inside "VAL(" and ")".
  CMvIdentifierExpr(double value_, const char16_t* name_, bool valueFlag_)
      : CMvBaseExpr(value_), name(name_), valueFlag(valueFlag_) {}

  bool IsIdentifierExpr() const override { return true; }
  SString GetFormulaString(CMvMapObject* owner, short precedence) override;

  SString name;
  bool valueFlag = false;

 protected:
  // Guards a reference against itself: a formula that reaches its own metric again (m = m + 1)
  // sees the undefined value there instead of recursing without end.
  class Visit {
   public:
    explicit Visit(CMvIdentifierExpr* node) : node_(node), entered_(!node->m_bVisiting) {
      node_->m_bVisiting = true;
    }
    ~Visit() {
      if (entered_) node_->m_bVisiting = false;
    }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;
    bool Entered() const { return entered_; }

   private:
    CMvIdentifierExpr* node_;
    bool entered_;
  };

  // Reports a name the model and the metric base do not know, against the model's file.
  static void Warn(CMvQualityModel* model, int number, const char16_t* format, const SString& name);

 private:
  bool m_bVisiting = false;
};

class CMvMetricExpr : public CMvIdentifierExpr {
  MV_ASSOC_CMvMetricExpr

      public : CMvMetricExpr() = default;
  CMvMetricExpr(const char16_t* mnemonic, bool valueFlag_)
      : CMvIdentifierExpr(0.0, mnemonic, valueFlag_) {}
  CMvMetricExpr(double value_, const char16_t* mnemonic, bool valueFlag_)
      : CMvIdentifierExpr(value_, mnemonic, valueFlag_) {}

  double Evaluate(CMvComponent* component) override;
  void ResolveDependencies(CMvQualityModel* model, CMvMapObject* owner) override;
  int CheckScope(CMvQualityModel* model) override;
  bool IsMetricExpr() const override { return true; }
  SString GetFormulaString(CMvMapObject* owner, short precedence) override;
  void SetObjectDepends(CMvQualityObject* owner) override;
  void UnsetObjectDepends(CMvQualityObject* owner) override;
};

class CMvCriteriaExpr : public CMvIdentifierExpr {
  MV_ASSOC_CMvCriteriaExpr

      public : CMvCriteriaExpr() = default;
  CMvCriteriaExpr(const char16_t* name_, bool valueFlag_)
      : CMvIdentifierExpr(0.0, name_, valueFlag_) {}
  CMvCriteriaExpr(double value_, const char16_t* name_, bool valueFlag_)
      : CMvIdentifierExpr(value_, name_, valueFlag_) {}

  double Evaluate(CMvComponent* component) override;
  void ResolveDependencies(CMvQualityModel* model, CMvMapObject* owner) override;
  int CheckScope(CMvQualityModel* model) override;
  bool IsCriteriaExpr() const override { return true; }
  SString GetFormulaString(CMvMapObject* owner, short precedence) override;
  void SetObjectDepends(CMvQualityObject* owner) override;
  void UnsetObjectDepends(CMvQualityObject* owner) override;
};

// Links every identifier leaf of a formula to its root, left to right, as storing each operand
// through Set<End> would have; for a tree built with CMvBinaryExpr::Ungathered. Returns formula.
CMvBaseExpr* MvGatherFormula(CMvBaseExpr* formula);

// The identifier leaves a formula names: itself when it is one, else those gathered at its root
// (a binary expression's depends list); empty for none.
std::vector<CMvIdentifierExpr*> MvFormulaLeaves(CMvBaseExpr* formula);
