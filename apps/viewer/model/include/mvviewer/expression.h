// Selection expressions: the properties criterion of a selection request, an arithmetic and
// logical expression over metric values evaluated for a workspace element.
#pragma once

#include <memory>
#include <string>

#include "mvviewer/object.h"

class CDomainElement;
class CMetricItem;
class CViewerQualityModel;

class CExpressionItem : public CObject {
 public:
  // The item's value for the element.
  virtual double Evaluate(const CDomainElement* element) const = 0;
};

class COperator : public CExpressionItem {};
class COperand : public CExpressionItem {};

class CUnaryOperator : public COperator {
 public:
  virtual void SetOperand(std::unique_ptr<CExpressionItem> operand) {
    operand_ = std::move(operand);
  }
  virtual CExpressionItem* GetOperand() const { return operand_.get(); }

 protected:
  double Operand(const CDomainElement* element) const { return operand_->Evaluate(element); }

 private:
  std::unique_ptr<CExpressionItem> operand_;
};

class CBinaryOperator : public COperator {
 public:
  virtual void SetLeft(std::unique_ptr<CExpressionItem> left) { left_ = std::move(left); }
  virtual CExpressionItem* GetLeft() const { return left_.get(); }
  virtual void SetRight(std::unique_ptr<CExpressionItem> right) { right_ = std::move(right); }
  virtual CExpressionItem* GetRight() const { return right_.get(); }

 protected:
  double Left(const CDomainElement* element) const { return left_->Evaluate(element); }
  double Right(const CDomainElement* element) const { return right_->Evaluate(element); }

 private:
  std::unique_ptr<CExpressionItem> left_;
  std::unique_ptr<CExpressionItem> right_;
};

#define MV_UNARY_OPERATOR(name, value)                              \
  class name : public CUnaryOperator {                              \
   public:                                                          \
    double Evaluate(const CDomainElement* element) const override { \
      const double a = Operand(element);                            \
      return value;                                                 \
    }                                                               \
  };
MV_UNARY_OPERATOR(CLogicNotOperator, a == 0 ? 1.0 : 0.0)
MV_UNARY_OPERATOR(CUnaryMinusOperator, -a)
#undef MV_UNARY_OPERATOR

// The left operand is evaluated before the right one.
#define MV_BINARY_OPERATOR(name, value)                             \
  class name : public CBinaryOperator {                             \
   public:                                                          \
    double Evaluate(const CDomainElement* element) const override { \
      const double a = Left(element);                               \
      const double b = Right(element);                              \
      return value;                                                 \
    }                                                               \
  };
MV_BINARY_OPERATOR(CPlusOperator, a + b)
MV_BINARY_OPERATOR(CMinusOperator, a - b)
MV_BINARY_OPERATOR(CMultiplicationOperator, a* b)
MV_BINARY_OPERATOR(CDivisionOperator, a / b)
MV_BINARY_OPERATOR(CEqualOperator, a == b ? 1.0 : 0.0)
MV_BINARY_OPERATOR(CDifferentOperator, a != b ? 1.0 : 0.0)
MV_BINARY_OPERATOR(CLessThanOperator, a < b ? 1.0 : 0.0)
MV_BINARY_OPERATOR(CLessOrEqualOperator, a <= b ? 1.0 : 0.0)
MV_BINARY_OPERATOR(CGreaterThanOperator, a > b ? 1.0 : 0.0)
MV_BINARY_OPERATOR(CGreaterOrEqualOperator, a >= b ? 1.0 : 0.0)
#undef MV_BINARY_OPERATOR

// The right operand is evaluated only when the left one does not decide.
class CLogicAndOperator : public CBinaryOperator {
 public:
  double Evaluate(const CDomainElement* element) const override {
    return Left(element) != 0 && Right(element) != 0 ? 1.0 : 0.0;
  }
};

class CLogicOrOperator : public CBinaryOperator {
 public:
  double Evaluate(const CDomainElement* element) const override {
    return Left(element) != 0 || Right(element) != 0 ? 1.0 : 0.0;
  }
};

class CNumberOperand : public COperand {
 public:
  explicit CNumberOperand(double value) : value_(value) {}
  double Evaluate(const CDomainElement*) const override { return value_; }
  virtual double GetValue() const { return value_; }
  virtual void SetValue(double value) { value_ = value; }

 private:
  double value_;
};

// An identifier bound to nothing: its value is its length.
class CIdentifierOperand : public COperand {
 public:
  explicit CIdentifierOperand(std::wstring name) : name_(std::move(name)) {}
  double Evaluate(const CDomainElement*) const override {
    return static_cast<double>(name_.size());
  }
  virtual const std::wstring& GetName() const { return name_; }
  virtual void SetName(std::wstring name) { name_ = std::move(name); }

 private:
  std::wstring name_;
};

// A metric of the quality model (not owned): its value for the element's component, through the
// element's workspace; 1e10 when there is none. An external component raises CMrvException.
class CMetricOperand : public COperand {
 public:
  explicit CMetricOperand(CMetricItem* metric) : metric_(metric) {}
  double Evaluate(const CDomainElement* element) const override;
  CMetricItem* GetMetric() const { return metric_; }

 private:
  CMetricItem* metric_;
};

class CExpression : public CObject {
 public:
  // The value of the expression for the element; only with a root.
  virtual double Evaluate(const CDomainElement* element) const;
  // Neither 0, nor positive infinity (a positive number divided by zero), nor not-a-number.
  virtual int IsTrue(const CDomainElement* element) const;
  virtual int IsFalse(const CDomainElement* element) const { return IsTrue(element) ? 0 : 1; }
  virtual bool HasRoot() const { return root_ != nullptr; }
  virtual const std::wstring& GetText() const { return text_; }
  // Parses text: 1 with a root, 0 without one. The text is kept either way.
  virtual int SetText(std::wstring text);
  virtual CExpressionItem* GetRoot() const { return root_.get(); }
  virtual void SetRoot(std::unique_ptr<CExpressionItem> root) { root_ = std::move(root); }
  virtual std::unique_ptr<CExpressionItem> NewNumberOperand(double value) const;
  // Null when the name stands for nothing.
  virtual std::unique_ptr<CExpressionItem> NewIdentifierOperand(const std::wstring& name) const;

 private:
  enum class Token {
    kEnd,
    kInvalid,
    kIdentifier,
    kNumber,
    kAnd,
    kOr,
    kNot,
    kOpen,
    kClose,
    kTimes,
    kPlus,
    kMinus,
    kDivide,
    kLess,
    kEqual,
    kGreater,
    kLessOrEqual,
    kGreaterOrEqual,
    kDifferent,
  };
  using Item = std::unique_ptr<CExpressionItem>;

  bool Parse();
  void ReadToken();
  // ReadToken, counting operators and parentheses up to kMaxOperators.
  void NextToken();
  Item ParseOr();
  Item ParseAnd();
  Item ParseComparison();
  Item ParseSum();
  Item ParseProduct();
  Item ParseUnary();
  Item ParsePrimary();
  static Item NewOperator(Item left, Token op, Item right);

  std::wstring text_;
  std::unique_ptr<CExpressionItem> root_;
  // Reading state of a parse.
  std::size_t position_ = 0;
  Token token_ = Token::kEnd;
  std::wstring identifier_;
  double number_ = 0;
  bool error_ = false;
  static constexpr int kMaxOperators = 4096;
  int operators_ = 0;
};

// Identifiers name metrics of one scope of the quality model (not owned).
class CScopedExpression : public CExpression {
 public:
  CScopedExpression(const CViewerQualityModel* model, int scopeMask)
      : model_(model), scopeMask_(scopeMask) {}
  std::unique_ptr<CExpressionItem> NewIdentifierOperand(const std::wstring& name) const override;
  const CViewerQualityModel* GetQualityModel() const { return model_; }

 private:
  const CViewerQualityModel* model_;
  int scopeMask_;
};

class CFunctionExpression : public CScopedExpression {
 public:
  explicit CFunctionExpression(const CViewerQualityModel* model);
};

class CClassExpression : public CScopedExpression {
 public:
  explicit CClassExpression(const CViewerQualityModel* model);
};
