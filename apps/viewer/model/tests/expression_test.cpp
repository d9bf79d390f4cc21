/*
 * Checks the expression language of the viewer: which texts parse, what tree they give, and what
 * value and truth that tree yields for an element. Plain CExpression tests pass no element, since
 * identifiers there need no metrics. The MetricExpressions fixture builds a small quality model,
 * so that identifiers resolve to metrics whose values come from ValueOwner at each evaluation.
 * Shape turns a tree into text, which lets precedence and grouping be compared as strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvviewer/elements.h"
#include "mvviewer/errors.h"
#include "mvviewer/expression.h"
#include "mvviewer/quality.h"
#include "strings_env.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The shape of an expression tree, written with parentheses around every operator.
std::string Shape(const CExpressionItem* item) {
  // Leaves are tried before operators. A whole number prints without decimals, so 3. gives "3",
  // while 3.25 goes through std::to_string and gives "3.250000".
  if (auto* n = dynamic_cast<const CNumberOperand*>(item)) {
    const double v = n->GetValue();
    return v == std::floor(v) ? std::to_string(static_cast<long long>(v)) : std::to_string(v);
  }
  if (auto* i = dynamic_cast<const CIdentifierOperand*>(item)) return Utf8(i->GetName());
  if (auto* m = dynamic_cast<const CMetricOperand*>(item)) return Utf8(m->GetMetric()->GetName());
  if (auto* u = dynamic_cast<const CUnaryOperator*>(item)) {
    // Just two unary operators are told apart: whatever is not a logical not prints as "-".
    const char* op = dynamic_cast<const CLogicNotOperator*>(u) ? "^" : "-";
    return std::string("(") + op + Shape(u->GetOperand()) + ")";
  }
  auto* b = dynamic_cast<const CBinaryOperator*>(item);
  // A null item or an unknown node class ends here, so a wrong tree shows up as a "?" in the
  // comparison instead of a crash.
  if (!b) return "?";
  const std::pair<bool, const char*> ops[] = {
      {dynamic_cast<const CLogicOrOperator*>(b) != nullptr, "|"},
      {dynamic_cast<const CLogicAndOperator*>(b) != nullptr, "&"},
      {dynamic_cast<const CPlusOperator*>(b) != nullptr, "+"},
      {dynamic_cast<const CMinusOperator*>(b) != nullptr, "-"},
      {dynamic_cast<const CMultiplicationOperator*>(b) != nullptr, "*"},
      {dynamic_cast<const CDivisionOperator*>(b) != nullptr, "/"},
      {dynamic_cast<const CEqualOperator*>(b) != nullptr, "="},
      {dynamic_cast<const CDifferentOperator*>(b) != nullptr, "<>"},
      {dynamic_cast<const CLessThanOperator*>(b) != nullptr, "<"},
      {dynamic_cast<const CLessOrEqualOperator*>(b) != nullptr, "<="},
      {dynamic_cast<const CGreaterThanOperator*>(b) != nullptr, ">"},
      {dynamic_cast<const CGreaterOrEqualOperator*>(b) != nullptr, ">="},
  };
  const char* op = "?";
  // The loop does not stop at a match, so the last matching row would win if a class passed more
  // than one cast.
  for (const auto& [is, text] : ops) {
    if (is) op = text;
  }
  return "(" + Shape(b->GetLeft()) + " " + op + " " + Shape(b->GetRight()) + ")";
}

// Grouping rules the rows pin down: "&" and "|" nest to the right, arithmetic to the left, "&"
// binds tighter than "|", and a unary operator takes just the operand next to it, so ^a = b is
// (^a) = b. Comparisons do not chain.
TEST(Expressions, ParseShapes) {
  const struct {
    const wchar_t* text;
    const char* shape;  // null: the text is rejected
  } rows[] = {
      {L"vg > 10 & lines < 200", "((vg > 10) & (lines < 200))"},
      {L"a | b & c", "(a | (b & c))"},
      {L"a & b | c", "((a & b) | c)"},
      {L"a | b | c", "(a | (b | c))"},
      {L"a - b - c", "((a - b) - c)"},
      {L"a / b / c", "((a / b) / c)"},
      {L"a + b * c", "(a + (b * c))"},
      {L"-a*b", "((-a) * b)"},
      {L"^a = b", "((^a) = b)"},
      {L"--a", "(-(-a))"},
      {L"(a + b) * c", "((a + b) * c)"},
      {L"a <= b", "(a <= b)"},
      {L"a >= b", "(a >= b)"},
      {L"a <> b", "(a <> b)"},
      {L"x_1 > 3.25", "(x_1 > 3.250000)"},
      {L"3. = 3", "(3 = 3)"},
      {L"a == b", nullptr},
      {L"a != b", nullptr},
      {L"a < b < c", nullptr},
      {L"2x", nullptr},
      {L".5", nullptr},
      {L"a #", nullptr},
      {L"", nullptr},
      {L"(a", nullptr},
      {L"a)", nullptr},
      {L"a +", nullptr},
      {L"_a", nullptr},
  };
  for (const auto& row : rows) {
    CExpression expression;
    SCOPED_TRACE(Utf8(row.text));
    EXPECT_EQ(expression.SetText(row.text), row.shape ? 1 : 0);
    // The text is kept even when it is rejected; only the root is missing then.
    EXPECT_EQ(expression.GetText(), row.text);
    EXPECT_EQ(expression.HasRoot(), row.shape != nullptr);
    if (row.shape && expression.HasRoot()) {
      EXPECT_EQ(Shape(expression.GetRoot()), row.shape);
    }
  }
}

// An unbound identifier is worth the length of its name: abc = 3 holds and abc = 4 does not. Truth
// is not simply "not zero": plus infinity and NaN are not true, while -6 and minus infinity are.
TEST(Expressions, Values) {
  const struct {
    const wchar_t* text;
    double value;
    int isTrue;
  } rows[] = {
      {L"(1 + 2) * 3", 9, 1}, {L"-2 * 3", -6, 1},       {L"^0", 1, 1},
      {L"^5", 0, 0},          {L"1 / 0", kInf, 0},      {L"-1 / 0", -kInf, 1},
      {L"abc = 3", 1, 1},     {L"abc = 4", 0, 0},       {L"7 - 2 - 1", 4, 1},
      {L"8 / 4 / 2", 1, 1},   {L"1 < 2 & 3 > 4", 0, 0}, {L"0 | 2", 1, 1},
      {L"2.5 * 2", 5, 1},     {L"1 <> 1", 0, 0},        {L"2 >= 2 & 2 <= 2", 1, 1},
  };
  for (const auto& row : rows) {
    CExpression expression;
    ASSERT_EQ(expression.SetText(row.text), 1) << Utf8(row.text);
    EXPECT_EQ(expression.Evaluate(nullptr), row.value) << Utf8(row.text);
    EXPECT_EQ(expression.IsTrue(nullptr), row.isTrue) << Utf8(row.text);
    EXPECT_EQ(expression.IsFalse(nullptr), 1 - row.isTrue) << Utf8(row.text);
  }
  // NaN differs from itself, so it cannot be a row of the table, where values are compared with
  // EXPECT_EQ.
  CExpression nan;
  ASSERT_EQ(nan.SetText(L"0 / 0"), 1);
  EXPECT_TRUE(std::isnan(nan.Evaluate(nullptr)));
  EXPECT_EQ(nan.IsTrue(nullptr), 0);
}

// The right operand of "&" and "|" is not evaluated when the left one decides.
TEST(Expressions, LogicStopsEarly) {
  CExpression expression;
  // Parses as (0 & m) | (1 | m). The left part is 0 without its m, so the right part is evaluated,
  // and there the 1 decides before the second m.
  ASSERT_EQ(expression.SetText(L"0 & m | 1 | m"), 1);
  // m is bound to nothing here: replace it by an operand that counts its evaluations.
  struct Counting : COperand {
    int* count;
    explicit Counting(int* c) : count(c) {}
    // Counts the call, then yields 1.0. The count is what proves the point, because 0 & 1 and 1 |
    // 1 give the same results whether or not the operand is evaluated.
    double Evaluate(const CDomainElement*) const override { return ++*count, 1.0; }
  };
  int count = 0;
  auto* orTop = dynamic_cast<CBinaryOperator*>(expression.GetRoot());
  ASSERT_NE(orTop, nullptr);
  auto* andLeft = dynamic_cast<CBinaryOperator*>(orTop->GetLeft());
  auto* orRight = dynamic_cast<CBinaryOperator*>(orTop->GetRight());
  ASSERT_TRUE(andLeft && orRight);
  andLeft->SetRight(std::make_unique<Counting>(&count));
  orRight->SetRight(std::make_unique<Counting>(&count));
  EXPECT_EQ(expression.Evaluate(nullptr), 1.0);
  EXPECT_EQ(count, 0);
}

TEST(Expressions, LongTokensAreWhole) {
  CExpression expression;
  // The value of the name is its length, so a token cut short at some buffer size would no longer
  // equal 600.
  const std::wstring name(600, L'n');
  ASSERT_EQ(expression.SetText(name + L" = 600"), 1);
  EXPECT_EQ(expression.IsTrue(nullptr), 1);
}

// Requests that would nest too deeply for the recursive walks are refused whole; the largest
// allowed still parses and evaluates. Columns: the text, whether it parses.
TEST(Expressions, NestingIsBounded) {
  auto repeat = [](const std::wstring& part, int times) {
    std::wstring out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
  };
  // Each way of growing deep has a row: parentheses, the right-nested "&" chain, the left-nested
  // "+" chain and stacked unary minus.
  const struct {
    std::wstring text;
    int parses;
  } cases[] = {
      {repeat(L"(", 20000) + L"1" + repeat(L")", 20000), 0},
      {L"1" + repeat(L" & 1", 100000), 0},
      {L"1" + repeat(L" + 1", 100000), 0},
      {repeat(L"-", 100000) + L"1", 0},
      {L"1" + repeat(L" + 1", 4096), 1},
      {repeat(L"(", 2048) + L"1" + repeat(L")", 2048), 1},
  };
  for (const auto& c : cases) {
    CExpression expression;
    // On failure the length is printed, as the text itself may run to hundreds of thousands of
    // characters.
    EXPECT_EQ(expression.SetText(c.text), c.parses) << c.text.size();
    EXPECT_EQ(expression.HasRoot(), c.parses == 1) << c.text.size();
  }
  // 4096 additions on top of the first 1 make 4097, so no term is lost at this depth.
  CExpression sum;
  ASSERT_EQ(sum.SetText(L"1" + repeat(L" + 1", 4096)), 1);
  EXPECT_EQ(sum.Evaluate(nullptr), 4097.0);
}

// Metric values as a workspace gives them.
class ValueOwner : public CElementOwner {
 public:
  // Looks the metric up by its exact name. A missing one reports false and also sets out to the
  // undefined value, so out is written on both paths.
  bool GetMetricValue(CComponent* component, CMetricItem* metric, float& out) override {
    auto found = values.find(Utf8(metric->GetName()));
    if (found == values.end()) {
      out = CMvMetricBase::m_fUndefinedValue;
      return false;
    }
    out = found->second;
    return true;
  }
  std::map<std::string, float> values;
};

class MetricExpressions : public ::testing::Test {
 protected:
  // The order matters: the metrics are linked into the model and builtins is set up from it before
  // CViewerQualityModel receives both.
  MetricExpressions() {
    auto* base = new CMvMetricBase;
    project.SetMetricBase(base);
    auto* file = new CMvQualityModelFile(SPathName(u"/q/quality.ref"), u"h");
    project.LinkQualityModelFile(file);
    model = new CMvQualityModel;
    file->LinkQualityModel(model);
    // lines and methods differ, besides their names, just in the first argument, which sets the
    // scope: the tests find lines in function expressions and methods in class expressions.
    model->LinkMetric(MvNewMetric(0, u"", u"", -1, -kInf, kInf, 0, u"lines", nullptr));
    model->LinkMetric(MvNewMetric(1, u"", u"", -1, -kInf, kInf, 0, u"methods", nullptr));
    builtins.Init(model);
    quality = std::make_unique<CViewerQualityModel>(model, builtins);
    mvFunction = std::make_unique<CMvFunction>(u"function", 1, 0, 1, u"f", 0, u"", u"", 0, u"");
    function.SetMvComponent(mvFunction.get());
    element.SetComponent(&function);
  }

  // Members are destroyed in reverse order, so element goes before the owner and function it
  // points to, function before mvFunction, and quality before the project that holds its model.
  CMvProject project{SPathName(u"/q/p.prj")};
  CMvQualityModel* model;
  CBuiltinMetrics builtins;
  std::unique_ptr<CViewerQualityModel> quality;
  std::unique_ptr<CMvFunction> mvFunction;
  CFunction function;
  ValueOwner owner;
  CDomainElement element{&owner};
};

TEST_F(MetricExpressions, IdentifiersAreMetricsOfTheScope) {
  CFunctionExpression functions(quality.get());
  CClassExpression classes(quality.get());
  // VG is not linked by the fixture, yet it resolves here along with lines.
  EXPECT_EQ(functions.SetText(L"VG > 10 & lines < 200"), 1);
  EXPECT_EQ(Shape(functions.GetRoot()), "((VG > 10) & (lines < 200))");
  EXPECT_EQ(functions.SetText(L"methods > 1"), 0);  // a class metric
  // The failed SetText also dropped the tree of the earlier successful text.
  EXPECT_FALSE(functions.HasRoot());
  EXPECT_EQ(functions.SetText(L"Lines > 1"), 0);  // names compare exactly
  EXPECT_EQ(classes.SetText(L"methods > 1"), 1);
  EXPECT_EQ(classes.SetText(L"lines > 1"), 0);
  // With no quality model there is no metric to find, and the name is refused rather than taken as
  // a plain identifier.
  EXPECT_EQ(CFunctionExpression(nullptr).SetText(L"lines > 1"), 0);
}

TEST_F(MetricExpressions, ValuesComeFromTheWorkspace) {
  CFunctionExpression expression(quality.get());
  ASSERT_EQ(expression.SetText(L"VG > 10 & lines < 200"), 1);
  owner.values = {{"VG", 12.0f}, {"lines", 150.0f}};
  EXPECT_EQ(expression.IsTrue(&element), 1);
  // The tree is not parsed again: the new value is read at evaluation, and 250 < 200 turns the
  // result to 0.
  owner.values["lines"] = 250.0f;
  EXPECT_EQ(expression.IsTrue(&element), 0);
  // Without a value a metric counts as 1e10.
  ASSERT_EQ(expression.SetText(L"lines > 100 & lines = 10000000000"), 1);
  owner.values.clear();
  EXPECT_EQ(expression.IsTrue(&element), 1);
}

TEST_F(MetricExpressions, AnExternalComponentRaises) {
  CFunctionExpression expression(quality.get());
  ASSERT_EQ(expression.SetText(L"lines > 1"), 1);
  // Parsing does not depend on the component, so the text is accepted first and the exception
  // comes from evaluating it.
  function.SetExternal(1);
  EXPECT_THROW(expression.IsTrue(&element), CMrvException);
  // This element has no component set, which raises in the same way.
  CDomainElement group(&owner);
  EXPECT_THROW(expression.Evaluate(&group), CMrvException);
  // An expression without metrics does not look at the element.
  CExpression plain;
  // In a plain CExpression lines is an identifier worth 5, its length, so 5 > 1 holds although the
  // element's function is external.
  ASSERT_EQ(plain.SetText(L"lines > 1"), 1);
  EXPECT_EQ(plain.IsTrue(&element), 1);
}

}  // namespace
