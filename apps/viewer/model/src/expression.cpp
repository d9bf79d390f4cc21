/*
 * Turns the text of a condition into a tree of operands and operators and computes its value for
 * an element. SetText drops the old tree and parses: ReadToken cuts the text into tokens, and one
 * method per precedence level, from ParseOr down to ParsePrimary, builds the nodes while looking
 * one token ahead. A failure below sets error_, and the levels above then return null. Identifiers
 * go through the virtual NewIdentifierOperand, where a scoped expression binds them to metrics of
 * the quality model.
 */
#include "mvviewer/expression.h"

#include <cmath>
#include <cwctype>
#include <limits>

#include "mvdata/metricbase.h"
#include "mvviewer/elements.h"
#include "mvviewer/errors.h"
#include "mvviewer/quality.h"

// An element without a component, or with an external one, has no value at all and throws; a
// metric that merely cannot be read gives the undefined value instead.
double CMetricOperand::Evaluate(const CDomainElement* element) const {
  CComponent* component = element ? element->GetComponent() : nullptr;
  if (!component || component->IsExternal()) {
    // The request that asked counts the element as not selected.
    throw CMrvException(
        0, component ? L"external component " + component->GetName() : L"no component");
  }
  float value = CMvMetricBase::m_fUndefinedValue;
  if (CElementOwner* owner = element->GetOwner()) {
    if (!owner->GetMetricValue(component, metric_, value)) {
      // Set again so that nothing the failed call may have stored is returned.
      value = CMvMetricBase::m_fUndefinedValue;
    }
  }
  return value;
}

// ---- the expression

double CExpression::Evaluate(const CDomainElement* element) const {
  return root_ ? root_->Evaluate(element) : 0.0;
}

int CExpression::IsTrue(const CDomainElement* element) const {
  // With no tree the value is 0, so an expression that did not parse is never true. NaN and
  // positive infinity also count as not true; other non-zero values, negative ones included, are
  // true.
  const double value = Evaluate(element);
  if (std::isnan(value)) return 0;
  return value != 0 && value != std::numeric_limits<double>::infinity() ? 1 : 0;
}

int CExpression::SetText(std::wstring text) {
  // Dropped before parsing, so a text that fails leaves no tree of the previous one behind.
  root_.reset();
  text_ = std::move(text);
  return Parse() ? 1 : 0;
}

std::unique_ptr<CExpressionItem> CExpression::NewNumberOperand(double value) const {
  return std::make_unique<CNumberOperand>(value);
}

std::unique_ptr<CExpressionItem> CExpression::NewIdentifierOperand(const std::wstring& name) const {
  // The plain expression accepts any name; the scoped one refuses names it cannot find, which
  // ParsePrimary turns into an error.
  return std::make_unique<CIdentifierOperand>(name);
}

std::unique_ptr<CExpressionItem> CScopedExpression::NewIdentifierOperand(
    const std::wstring& name) const {
  // The name is resolved while parsing, not at each evaluation, and only within the scope mask.
  CMetricItem* metric = model_ ? model_->FindMetric(name, scopeMask_) : nullptr;
  if (!metric) return nullptr;
  return std::make_unique<CMetricOperand>(metric);
}

CFunctionExpression::CFunctionExpression(const CViewerQualityModel* model)
    : CScopedExpression(model, kScopeBitFunction) {}

CClassExpression::CClassExpression(const CViewerQualityModel* model)
    : CScopedExpression(model, kScopeBitClass) {}

namespace {
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
}  // namespace

// Reads one token and leaves position_ on the character after it; identifier_ and number_ hold the
// text or value until the next token of the same kind.
void CExpression::ReadToken() {
  while (position_ < text_.size() && std::iswspace(static_cast<wint_t>(text_[position_]))) {
    ++position_;
  }
  if (position_ >= text_.size()) {
    token_ = Token::kEnd;
    return;
  }
  const wchar_t c = text_[position_++];
  if (std::iswalpha(static_cast<wint_t>(c))) {
    identifier_.assign(1, c);
    while (position_ < text_.size() &&
           (std::iswalnum(static_cast<wint_t>(text_[position_])) || text_[position_] == L'_')) {
      identifier_.push_back(text_[position_++]);
    }
    token_ = Token::kIdentifier;
    return;
  }
  if (IsDigit(c)) {
    // For "12.5" number_ goes 1, 12, then 12 + 0.1 * 5 = 12.5. A trailing point is accepted, a
    // leading one is not, and there is no exponent form.
    number_ = c - L'0';
    while (position_ < text_.size() && IsDigit(text_[position_])) {
      number_ = number_ * 10 + (text_[position_++] - L'0');
    }
    if (position_ < text_.size() && text_[position_] == L'.') {
      ++position_;
      double weight = 0.1;
      while (position_ < text_.size() && IsDigit(text_[position_])) {
        number_ += weight * (text_[position_++] - L'0');
        weight /= 10;
      }
    }
    token_ = Token::kNumber;
    return;
  }
  const wchar_t next = position_ < text_.size() ? text_[position_] : 0;
  auto two = [&](Token token) {
    ++position_;
    token_ = token;
  };
  switch (c) {
    case L'<':
      if (next == L'=') return two(Token::kLessOrEqual);
      if (next == L'>') return two(Token::kDifferent);
      token_ = Token::kLess;
      return;
    case L'>':
      if (next == L'=') return two(Token::kGreaterOrEqual);
      token_ = Token::kGreater;
      return;
    case L'&': token_ = Token::kAnd; return;
    case L'|': token_ = Token::kOr; return;
    case L'^': token_ = Token::kNot; return;
    case L'(': token_ = Token::kOpen; return;
    case L')': token_ = Token::kClose; return;
    case L'*': token_ = Token::kTimes; return;
    case L'+': token_ = Token::kPlus; return;
    case L'-': token_ = Token::kMinus; return;
    case L'/': token_ = Token::kDivide; return;
    case L'=': token_ = Token::kEqual; return;
    default: token_ = Token::kInvalid;
  }
}

// The parser advances only through this method, so the limit on nesting covers every route into
// the recursion.
void CExpression::NextToken() {
  ReadToken();
  switch (token_) {
    case Token::kEnd:
    case Token::kInvalid:
    case Token::kIdentifier:
    case Token::kNumber:
    case Token::kClose: return;
    default:
      // Each operator or parenthesis may add a level that parsing, evaluating and freeing the
      // tree walk recursively: no request needs this many, and more would exhaust the stack.
      if (++operators_ > kMaxOperators) token_ = Token::kInvalid;
  }
}

bool CExpression::Parse() {
  position_ = 0;
  operators_ = 0;
  error_ = false;
  NextToken();
  Item root = ParseOr();
  // Everything must be used up: "1 2" parses the 1, finds a number left over and fails.
  if (error_ || !root || token_ != Token::kEnd) return false;
  root_ = std::move(root);
  return true;
}

// or: and ["|" or]
CExpression::Item CExpression::ParseOr() {
  Item left = ParseAnd();
  if (error_) return nullptr;
  if (token_ != Token::kOr) return left;
  NextToken();
  // The right side takes the rest of the chain, so "a | b | c" groups as a | (b | c).
  Item right = ParseOr();
  if (error_) return nullptr;
  return NewOperator(std::move(left), Token::kOr, std::move(right));
}

// and: comparison ["&" and]
CExpression::Item CExpression::ParseAnd() {
  Item left = ParseComparison();
  if (error_) return nullptr;
  if (token_ != Token::kAnd) return left;
  NextToken();
  Item right = ParseAnd();
  if (error_) return nullptr;
  return NewOperator(std::move(left), Token::kAnd, std::move(right));
}

// comparison: sum [relation sum]
CExpression::Item CExpression::ParseComparison() {
  Item left = ParseSum();
  if (error_) return nullptr;
  switch (token_) {
    case Token::kEqual:
    case Token::kDifferent:
    case Token::kLess:
    case Token::kLessOrEqual:
    case Token::kGreater:
    case Token::kGreaterOrEqual: break;
    default: return left;
  }
  // One relation at most: in "1 < 2 < 3" the second sign is left over and Parse rejects the text.
  const Token op = token_;
  NextToken();
  Item right = ParseSum();
  if (error_) return nullptr;
  return NewOperator(std::move(left), op, std::move(right));
}

// sum: product {("+" | "-") product}
CExpression::Item CExpression::ParseSum() {
  Item left = ParseProduct();
  // The loop groups from the left: "8 - 3 - 2" is (8 - 3) - 2 = 3, where recursion on the right
  // would give 7.
  while (!error_ && (token_ == Token::kPlus || token_ == Token::kMinus)) {
    const Token op = token_;
    NextToken();
    Item right = ParseProduct();
    if (error_) break;
    left = NewOperator(std::move(left), op, std::move(right));
  }
  return error_ ? nullptr : std::move(left);
}

// product: unary {("*" | "/") unary}
CExpression::Item CExpression::ParseProduct() {
  Item left = ParseUnary();
  while (!error_ && (token_ == Token::kTimes || token_ == Token::kDivide)) {
    const Token op = token_;
    NextToken();
    Item right = ParseUnary();
    if (error_) break;
    left = NewOperator(std::move(left), op, std::move(right));
  }
  return error_ ? nullptr : std::move(left);
}

// unary: "-" unary | "^" unary | "(" or ")" | primary
CExpression::Item CExpression::ParseUnary() {
  // The signs bind tighter than any binary operator, so "^a = b" negates a and then compares.
  if (token_ == Token::kMinus || token_ == Token::kNot) {
    const Token op = token_;
    NextToken();
    Item operand = ParseUnary();
    if (error_) return nullptr;
    return NewOperator(std::move(operand), op, nullptr);
  }
  if (token_ == Token::kOpen) {
    NextToken();
    // Parentheses start again at the lowest precedence.
    Item inner = ParseOr();
    if (error_ || token_ != Token::kClose) {
      error_ = true;
      return nullptr;
    }
    NextToken();
    return inner;
  }
  return ParsePrimary();
}

// primary: identifier | number
CExpression::Item CExpression::ParsePrimary() {
  Item item;
  if (token_ == Token::kIdentifier) {
    item = NewIdentifierOperand(identifier_);
  } else if (token_ == Token::kNumber) {
    item = NewNumberOperand(number_);
  }
  // Null comes either from a token that cannot start an operand or from a name that was not found.
  if (!item) {
    error_ = true;
    return nullptr;
  }
  // Advances only now, because reading on could overwrite identifier_ or number_ before the node
  // has them.
  NextToken();
  return item;
}

// Takes over both operands; a null right side marks a unary operator, which is how the two uses of
// the minus sign are told apart.
CExpression::Item CExpression::NewOperator(Item left, Token op, Item right) {
  auto binary = [&](auto made) -> Item {
    made->SetLeft(std::move(left));
    made->SetRight(std::move(right));
    return made;
  };
  auto unary = [&](auto made) -> Item {
    made->SetOperand(std::move(left));
    return made;
  };
  switch (op) {
    case Token::kOr: return binary(std::make_unique<CLogicOrOperator>());
    case Token::kAnd: return binary(std::make_unique<CLogicAndOperator>());
    case Token::kEqual: return binary(std::make_unique<CEqualOperator>());
    case Token::kDifferent: return binary(std::make_unique<CDifferentOperator>());
    case Token::kLess: return binary(std::make_unique<CLessThanOperator>());
    case Token::kLessOrEqual: return binary(std::make_unique<CLessOrEqualOperator>());
    case Token::kGreater: return binary(std::make_unique<CGreaterThanOperator>());
    case Token::kGreaterOrEqual: return binary(std::make_unique<CGreaterOrEqualOperator>());
    case Token::kPlus: return binary(std::make_unique<CPlusOperator>());
    case Token::kTimes: return binary(std::make_unique<CMultiplicationOperator>());
    case Token::kDivide: return binary(std::make_unique<CDivisionOperator>());
    case Token::kMinus:
      return right ? binary(std::make_unique<CMinusOperator>())
                   : unary(std::make_unique<CUnaryMinusOperator>());
    case Token::kNot: return unary(std::make_unique<CLogicNotOperator>());
    default: return nullptr;
  }
}
