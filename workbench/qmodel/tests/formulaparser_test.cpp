// The formula parser: binding, scanner rules, name resolution with its scope test and the exact
// error messages; then a differential run against the quality-model file reader's formulas.
#include "mvqmodel/formulaparser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/formula.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/refreader.h"
#include "nubbase/format.h"

namespace {

std::string Narrow(const std::u16string& s) { return nub::ToUtf8(s); }

// A tree in prefix form: (op left right), a constant by "%g", a reference by its name, VAL(name)
// with the value flag, C:name for a criterion.
std::string Show(const CMvBaseExpr* node) {
  // A missing node prints as "-", so the failure messages of SameTree can show incomplete trees.
  if (!node) return "-";
  if (node->IsBinaryExpr()) {
    const auto* b = static_cast<const CMvBinaryExpr*>(node);
    std::string text = "(" + Narrow(b->operatorText) + " " + Show(b->GetLeftExpr());
    // LOG and LOG2 have a left operand alone and print as "(LOG2 x)".
    if (b->GetRightExpr()) text += " " + Show(b->GetRightExpr());
    return text + ")";
  }
  if (node->IsIdentifierExpr()) {
    const auto* r = static_cast<const CMvIdentifierExpr*>(node);
    const std::string name = (node->IsCriteriaExpr() ? "C:" : "") + Narrow(r->name);
    return r->valueFlag ? "VAL(" + name + ")" : name;
  }
  char number[64];
  // "%g" keeps six significant digits, enough for the hand-written rows and messages; SameTree
  // compares the values themselves.
  std::snprintf(number, sizeof number, "%g", node->value);
  return number;
}

std::string Upper(std::string text) {
  // The cast matters: toupper is undefined for a negative char, which a UTF-8 byte can be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The parse of text, its tree shown, or its message; the tree is deleted.
struct Outcome {
  std::string tree;
  std::string message;
};

// ParseFormula hands out a reference to a result that later parses write again, so the message is
// copied and the tree taken over before anything else runs. A parse without a tree gives an empty
// tree text.
Outcome Parse(const std::string& text, int kind, CMvQualityModel* model, CMvQualityObject* object) {
  ResetFormulaParse();
  FormulaParseResult& result = ParseFormula(text.c_str(), kind, model, object);
  const std::unique_ptr<CMvBaseExpr> tree(result.formula);
  Outcome out{tree ? Show(tree.get()) : "", result.message};
  FreeFormulaScanner();
  // The status is -1 after a failed parse as well as after a good one, so success has to be read
  // from the tree and the message.
  EXPECT_EQ(result.status, -1);
  // A parse gives a tree or a message, not both.
  EXPECT_TRUE(tree == nullptr || out.message.empty()) << text;
  return out;
}

// A quality model with the function metrics a, b, c, x, m and mod, the class metric k, the
// function criteria r and s, the class criterion kc, and one edited object of each kind.
struct Model {
  // The model takes the objects linked in the constructor; the three pointers stay as handles to
  // the edited ones.
  CMvQualityModel model;
  CMvMetric* self = new CMvFunctionMetric(u"", u"", 0, 0, 1, 0, u"self", u"self");
  CMvCriteria* criterion = new CMvFunctionCriteria(u"edited", u"", 0);
  CMvFactor* factor = new CMvFunctionFactor(u"q", u"", 0);
  Model() {
    int i = 1;
    for (const char16_t* m : {u"a", u"b", u"c", u"x", u"m", u"mod"})
      model.LinkMetric(new CMvFunctionMetric(u"", u"", i++, 0, 1, 0, m, m));
    // The loop has left i at 7, so k follows the six function metrics, which have 1 to 6, while
    // self has 0.
    model.LinkMetric(new CMvClassMetric(u"", u"", i, 0, 1, 0, u"k", u"k"));
    model.LinkMetric(self);
    model.LinkCriteria(new CMvFunctionCriteria(u"r", u"", 1));
    model.LinkCriteria(new CMvFunctionCriteria(u"s", u"", 2));
    model.LinkCriteria(new CMvClassCriteria(u"kc", u"", 0));
    model.LinkCriteria(criterion);
    model.LinkFactor(factor);
  }
  // The object has to fit the kind, because the names allowed in a formula depend on both: a
  // criterion's formula may name metrics, a factor's may name criteria.
  CMvQualityObject* Edited(int kind) const {
    if (kind == kFormulaOfMetric) return self;
    return kind == kFormulaOfCriteria ? static_cast<CMvQualityObject*>(criterion) : factor;
  }
};

constexpr int kM = kFormulaOfMetric;
constexpr int kC = kFormulaOfCriteria;
constexpr int kF = kFormulaOfFactor;

// The rows pin three levels of binding: + and - lowest, then * and /, then ** and MOD. The first
// two levels group from the left, so "a - b - c" is (- (- a b) c), while the third does not chain.
// MAX, MIN, + and - can also be written before a bracketed pair of operands.
TEST(FormulaParser, TreesAndMessages) {
  Model fixture;
  // A minus directly before a digit belongs to the number: "a-2" is a followed by -2 and fails,
  // while "a - 2" and "a-b" subtract. The text after the last colon of a parse error is the token
  // at which it stopped, empty at the end of the input. In a metric's formula a plain name gets
  // the value flag as if VAL had been written.
  const struct {
    const char* text;
    int kind;
    const char* tree;     // empty for a failed parse
    const char* message;  // null: not checked beyond its start, "parse error"
  } rows[] = {
      {"a + b * c", kC, "(+ a (* b c))", ""},
      {"a * b + c", kC, "(+ (* a b) c)", ""},
      {"a * (b + c)", kC, "(* a (+ b c))", ""},
      {"a - b - c", kC, "(- (- a b) c)", ""},
      {"a / b * c", kC, "(* (/ a b) c)", ""},
      {"a ** 2 * b", kC, "(* (** a 2) b)", ""},
      {"a ** 2", kC, "(** a 2)", ""},
      {"a ** b ** c", kC, "", nullptr},
      {"a MOD b ** c", kC, "", nullptr},
      {"a MOD 3", kC, "(MOD a 3)", ""},
      {"MAX(a, 3)", kC, "(MAX a 3)", ""},
      {"MIN(a, b) + 1", kC, "(+ (MIN a b) 1)", ""},
      {"+(a, b) * -(0, c)", kC, "(* (+ a b) (- 0 c))", ""},
      {"LOG2(x)", kC, "(LOG2 x)", ""},
      {"LOG(a + 1)", kC, "(LOG (+ a 1))", ""},
      {"LOG2 x", kC, "", "parse error, expecting `'('': x"},
      {"VAL x", kC, "", "parse error, expecting `'('': x"},
      {"VAL(2)", kC, "", "parse error, expecting `TK_IDENT': 2"},
      {"VAL(a", kC, "", "parse error, expecting `')'': "},
      {"m", kM, "VAL(m)", ""},
      {"VAL(m)", kM, "VAL(m)", ""},
      {"m", kC, "m", ""},
      {"VAL(m)", kC, "VAL(m)", ""},
      {"r + VAL(s)", kF, "(+ C:r VAL(C:s))", ""},
      {"k", kC, "", "Unknown identifier or bad scope: k"},
      {"a + k", kM, "", "Unknown identifier or bad scope: k"},
      {"kc", kF, "", "Unknown identifier or bad scope: kc"},
      {"a", kF, "", "Unknown identifier or bad scope: a"},
      {"r", kC, "", "Unknown identifier or bad scope: r"},
      {"nosuch * 2", kC, "", "Unknown identifier or bad scope: nosuch"},
      {"a-2", kC, "", "parse error, expecting `$': -2"},
      {"a - 2", kC, "(- a 2)", ""},
      {"a-b", kC, "(- a b)", ""},
      {"-a", kC, "", "parse error, expecting `'('': a"},
      {"-2 + a", kC, "(+ -2 a)", ""},
      {"mod(a, b)", kC, "", "parse error, expecting `$': ("},
      {"max(a, b)", kC, "", "Unknown identifier or bad scope: max"},
      {"", kC, "", "parse error: "},
      {"2.5e-3", kC, "0.0025", ""},
      {"-.5e1 * 1E2 + 3.", kC, "", "parse error, expecting `$': ."},
      {"-.5e1 * 1E2", kC, "(* -5 100)", ""},
      {"-1e999 + 1e999 + 1e-999", kC, "(+ (+ -inf inf) 0)", ""},  // as strtod: sign kept
      {".5", kC, "", "parse error: ."},
      {"5.", kC, "", "parse error, expecting `$': ."},
      {"\xC3\xA9", kC, "", "parse error: \xC3\xA9"},
      {"a +\n\tb\f", kC, "(+ a b)", ""},
      {"a\r", kC, "", "parse error, expecting `$': \r"},
      {"a + b +", kC, "", "parse error: "},
      {"(a + b))", kC, "", "parse error, expecting `$': )"},
  };
  for (const auto& row : rows) {
    const Outcome out = Parse(row.text, row.kind, &fixture.model, fixture.Edited(row.kind));
    EXPECT_EQ(out.tree, row.tree) << row.text;
    // With a null message the wording after "parse error" is left open.
    if (row.message)
      EXPECT_EQ(out.message, row.message) << row.text;
    else
      EXPECT_EQ(out.message.rfind("parse error", 0), 0U) << row.text << ": " << out.message;
  }
  // A chained operator of the third level fails at the second operator.
  EXPECT_EQ(Parse("a ** b ** c", kC, &fixture.model, fixture.criterion).message.substr(0, 11),
            "parse error");
  // The token named is the second **, so "a ** b" was read before the parse failed.
  EXPECT_TRUE(
      Parse("a ** b ** c", kC, &fixture.model, fixture.criterion).message.ends_with(": **"));
}

TEST(FormulaParser, ReferencesAreResolved) {
  Model fixture;
  ResetFormulaParse();
  FormulaParseResult& result = ParseFormula("a + VAL(r)", kF, &fixture.model, fixture.factor);
  // The names are looked up during the parse, so a well-formed text still yields no tree when one
  // name is out of scope.
  EXPECT_EQ(result.formula, nullptr);  // a is a metric: not in a factor
  ResetFormulaParse();
  // The return value is not needed: result refers to the same storage and shows the new parse.
  ParseFormula("r * 2", kF, &fixture.model, fixture.factor);
  std::unique_ptr<CMvBaseExpr> tree(result.formula);
  ASSERT_NE(tree, nullptr);
  auto* ref = static_cast<CMvCriteriaExpr*>(static_cast<CMvBinaryExpr*>(tree.get())->GetLeftExpr());
  // The reference must point at the model's own criterion, not merely carry its name.
  EXPECT_EQ(ref->GetCriteria(), fixture.model.FindCriteria(u"r"));
  ResetFormulaParse();
  ParseFormula("x", kC, &fixture.model, fixture.criterion);
  // Frees the tree of the previous parse and takes over the new one.
  tree.reset(result.formula);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(static_cast<CMvMetricExpr*>(tree.get())->GetMetric(), fixture.model.FindMetric(u"x"));
  // Without a model or an object nothing is known.
  EXPECT_EQ(Parse("x", kC, nullptr, fixture.criterion).message,
            "Unknown identifier or bad scope: x");
  EXPECT_EQ(Parse("x", kC, &fixture.model, nullptr).message, "Unknown identifier or bad scope: x");
  // A constant needs no lookup, so it parses without a model and an object.
  EXPECT_EQ(Parse("2", kC, nullptr, nullptr).tree, "2");
  FreeFormulaScanner();
}

TEST(FormulaParser, LimitsOfStackAndMessage) {
  Model fixture;
  // Each open bracket stays on the parser's stack until it is closed. 9000 levels fit and 10000 do
  // not, so the limit lies between the two.
  const std::string deep = std::string(9000, '(') + "a" + std::string(9000, ')');
  EXPECT_EQ(Parse(deep, kC, &fixture.model, fixture.criterion).tree, "a");
  const std::string deeper = std::string(10000, '(') + "a" + std::string(10000, ')');
  EXPECT_EQ(Parse(deeper, kC, &fixture.model, fixture.criterion).message,
            "parser stack overflow: (");
  // The stack's nodes go with the failed parse (the sanitizer's leak check).
  EXPECT_EQ(Parse(std::string(5000, '(') + "a + " + std::string(6000, '('), kC, &fixture.model,
                  fixture.criterion)
                .message,
            "parser stack overflow: (");
  const std::string name(600, 'n');
  const std::string message = Parse(name, kC, &fixture.model, fixture.criterion).message;
  // The text before the name has 33 characters, so 478 of the 600 n's remain when the message is
  // cut at 511.
  EXPECT_EQ(message.size(), 511U);
  EXPECT_EQ(message, ("Unknown identifier or bad scope: " + name).substr(0, 511));
}

TEST(FormulaParser, LongSumParsesInLinearTime) {
  // As the file reader: the leaves of a chain of terms gather at its root once.
  Model fixture;
  const auto parseSum = [&](int terms, double& seconds) {
    std::string text = "a";
    // Odd positions add b and even ones subtract a: three terms give "a + b - a". The number of
    // leaves equals the number of terms.
    for (int i = 1; i < terms; ++i) text += i % 2 ? " + b" : " - a";
    ResetFormulaParse();
    // The clock covers the parse alone, not building the text or freeing the tree.
    const auto start = std::chrono::steady_clock::now();
    FormulaParseResult& result = ParseFormula(text.c_str(), kC, &fixture.model, fixture.criterion);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::unique_ptr<CMvBaseExpr> tree(result.formula);
    FreeFormulaScanner();
    EXPECT_STREQ(result.message, "") << terms;
    const std::vector<CMvIdentifierExpr*> leaves = MvFormulaLeaves(tree.get());
    // The last leaf must name the root of the whole chain as its binary expression, not one of the
    // inner sums.
    EXPECT_TRUE(leaves.empty() || leaves.back()->GetBinaryExpr() == tree.get());
    return leaves.size();
  };
  double small = 0, large = 0;
  EXPECT_EQ(parseSum(10000, small), 10000U);
  EXPECT_EQ(parseSum(100000, large), 100000U);
  std::printf("10,000 terms %.3f s, 100,000 terms %.3f s, ratio %.1f\n", small, large,
              large / small);
  // Ten times the terms cost about ten times the time when linear and about a hundred times when
  // quadratic; 30 separates the two with room for noise.
  EXPECT_LT(large / small, 30.0);
  // The ratio tells linear from quadratic; the bound only catches a hang, with room for a loaded
  // machine under the sanitizers.
  EXPECT_LT(large, 5.0);
}

// ---- the differential run

bool SameTree(const CMvBaseExpr* a, const CMvBaseExpr* b, std::string& why) {
  if (!a || !b) {
    if (a != b) why = "operand missing";
    return a == b;
  }
  // The kinds must agree before the casts below, which rely on both nodes being of the same class.
  if (a->IsBinaryExpr() != b->IsBinaryExpr() || a->IsConstExpr() != b->IsConstExpr() ||
      a->IsMetricExpr() != b->IsMetricExpr() || a->IsCriteriaExpr() != b->IsCriteriaExpr()) {
    why = Show(a) + " / " + Show(b);
    return false;
  }
  if (a->IsBinaryExpr()) {
    const auto* x = static_cast<const CMvBinaryExpr*>(a);
    const auto* y = static_cast<const CMvBinaryExpr*>(b);
    // The case of an operator's text is not counted as a difference.
    if (Upper(Narrow(x->operatorText)) != Upper(Narrow(y->operatorText))) {
      why = Narrow(x->operatorText) + " / " + Narrow(y->operatorText);
      return false;
    }
    return SameTree(x->GetLeftExpr(), y->GetLeftExpr(), why) &&
           SameTree(x->GetRightExpr(), y->GetRightExpr(), why);
  }
  if (a->IsIdentifierExpr()) {
    const auto* x = static_cast<const CMvIdentifierExpr*>(a);
    const auto* y = static_cast<const CMvIdentifierExpr*>(b);
    if (x->name == y->name && x->valueFlag == y->valueFlag) return true;
    why = Show(a) + " / " + Show(b);
    return false;
  }
  // The comparison is exact: both readers have to turn the same digits into the same double.
  if (a->value == b->value) return true;
  why = Show(a) + " / " + Show(b);
  return false;
}

// Random formulas of one kind, as the quality-model file reads them: a metric's may use MAX and
// MIN, a criterion's and a factor's VAL; constants are non-negative with two decimals.
class RandomFormulas {
 public:
  explicit RandomFormulas(unsigned seed) : random_(seed) {}

  CMvBaseExpr* Make(int kind) {
    CMvBaseExpr* tree = Node(kind, 0);
    // A formula must name something for the file reader to find its scope.
    if (!HasName(tree)) tree = Binary(u"+", tree, Reference(kind));
    return tree;
  }

 private:
  // The distribution includes both ends, hence n - 1: Pick(3) gives 0, 1 or 2.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  CMvBaseExpr* Node(int kind, int depth) {
    // The recursion ends at depth 4 at the latest. Above that one node in three is a leaf, and one
    // leaf in three is a constant from 0 to 999.99.
    if (depth >= 4 || Pick(3) == 0)
      return Pick(3) == 0 ? new CMvConstExpr(Pick(100000) / 100.0) : Reference(kind);
    static const char16_t* const kMetricOps[] = {u"+",   u"-",   u"*",   u"/",   u"**",
                                                 u"MOD", u"MAX", u"MIN", u"LOG", u"LOG2"};
    static const char16_t* const kOtherOps[] = {u"+",  u"-",   u"*",   u"/",
                                                u"**", u"MOD", u"LOG", u"LOG2"};
    // The numbers given to Pick must match the lengths of the two arrays; an operator added to one
    // of them needs its count raised.
    const char16_t* op = kind == kM ? kMetricOps[Pick(10)] : kOtherOps[Pick(8)];
    // The left side is built in a statement of its own, so it draws its random numbers before the
    // right side does and a seed gives the same tree again.
    CMvBaseExpr* left = Node(kind, depth + 1);
    // LOG and LOG2 are the entries that start with L, and they take one operand.
    const bool unary = op[0] == u'L';
    return Binary(op, left, unary ? nullptr : Node(kind, depth + 1));
  }

  CMvBaseExpr* Reference(int kind) {
    const std::u16string name = (kind == kF ? u"c" : u"m") + nub::FromUtf8(std::to_string(Pick(5)));
    // A metric's references always carry the value flag, since the parser sets it there even for a
    // plain name.
    const bool byValue = kind == kM || Pick(2) == 0;
    if (kind == kF) return new CMvCriteriaExpr(name.c_str(), byValue);
    return new CMvMetricExpr(name.c_str(), byValue);
  }

  static CMvBaseExpr* Binary(const char16_t* op, CMvBaseExpr* left, CMvBaseExpr* right) {
    auto* node = new CMvBinaryExpr(op);
    node->LinkLeftExpr(left);
    if (right) node->LinkRightExpr(right);
    return node;
  }

  // Accepts null, so the missing right operand of LOG needs no test of its own.
  static bool HasName(const CMvBaseExpr* node) {
    if (!node) return false;
    if (node->IsIdentifierExpr()) return true;
    if (!node->IsBinaryExpr()) return false;
    const auto* b = static_cast<const CMvBinaryExpr*>(node);
    return HasName(b->GetLeftExpr()) || HasName(b->GetRightExpr());
  }

  std::mt19937 random_;
};

// A project whose metric base knows C with the function metrics m0 to m4.
struct RefProject {
  CMvProject project{SPathName(u"/prj/demo.prj")};
  CMvMetricBase* base = new CMvMetricBase;
  CMvQualityModelFile* file = nullptr;
  RefProject() {
    project.SetMetricBase(base);
    CMvLanguage* c = base->NewLanguage(u"1", u"C");
    for (int i = 0; i < 5; ++i) {
      // The mnemonics m0 to m4 must cover the names that RandomFormulas draws for metrics.
      const std::u16string mnemonic = u"m" + nub::FromUtf8(std::to_string(i));
      const std::u16string id = nub::FromUtf8(std::to_string(10 + i));
      CMvBasicMetric* basic = base->NewBasicMetric(id.c_str(), mnemonic.c_str(), u"", u"", 0);
      basic->LinkLanguage(c);
      basic->SetValueIndex(base->GetBasicMetricIndex(mnemonic.c_str(), 0, true));
    }
  }
  // The project owns the file it read.
  ~RefProject() { ReleaseRefReaderBuffer(); }
  RefProject(const RefProject&) = delete;
  RefProject& operator=(const RefProject&) = delete;

  CMvQualityModel* Read(const std::string& path) {
    ResetRefReader(&project);
    ReadRefFile(nub::FromUtf8(path).c_str(), &file, 0);
    MvPosition p = file ? file->GetFirstQualityModelPosition() : nullptr;
    // Null stands for a file that could not be read as well as for one without a quality model.
    return p ? file->GetNextQualityModel(p) : nullptr;
  }
};

// Parses the object's formula printed, expecting the object's own tree back.
void ExpectReadsBack(const std::string& text, int kind, CMvQualityModel* model,
                     CMvQualityObject* object, int& checked) {
  // A failed ASSERT leaves this helper but not the calling test. The count then stays one short,
  // and the callers' final check of it fails as well.
  ASSERT_NE(object, nullptr) << text;
  ResetFormulaParse();
  FormulaParseResult& result = ParseFormula(text.c_str(), kind, model, object);
  const std::unique_ptr<CMvBaseExpr> tree(result.formula);
  ASSERT_NE(tree, nullptr) << text << ": " << result.message;
  std::string why;
  EXPECT_TRUE(SameTree(tree.get(), object->GetFormula(), why)) << text << ": " << why;
  ++checked;
}

// Random trees are printed, written into one quality-model file and read back by the file reader.
// Then the formula parser reads the same texts, and its trees are compared with the reader's. The
// generated trees themselves are not compared; they serve to produce valid texts.
TEST(FormulaParser, AgreesWithTheFileReader) {
  constexpr int kCount = 10000;
  RandomFormulas random(20261219);
  CMvFunctionMetric printer(u"", u"", 0, 0, 1, 0, u"p", u"p");
  std::vector<std::string> texts[3];
  for (int i = 0; i < kCount; ++i) {
    // The remainder is used directly as the kind and as the index into texts, so the three kinds
    // must have the values 0, 1 and 2. Of the 10000 formulas the first kind gets 3334 and the
    // others 3333 each.
    const int kind = i % 3;
    const std::unique_ptr<CMvBaseExpr> tree(random.Make(kind));
    texts[kind].push_back(
        Narrow(tree->GetFormulaString(kind == kM ? &printer : nullptr, kMvFormulaPrecedence)));
  }
  std::string ref = "<Morvane quality model 6.6>\n/C\n*MD*\n";
  for (std::size_t i = 0; i < texts[kM].size(); ++i)
    ref += "\"t\": d" + std::to_string(i) + " = " + texts[kM][i] + "\n";
  ref += "*ME*\n";
  for (int i = 0; i < 5; ++i) ref += "\tm" + std::to_string(i) + "\tI\t0\t10\n";
  ref += "*MC*\n";
  // These five criteria give the factors' formulas something to name, as RandomFormulas draws c0
  // to c4. They are not counted in checked.
  for (int i = 0; i < 5; ++i) ref += "c" + std::to_string(i) + " = m" + std::to_string(i) + "\n";
  for (std::size_t i = 0; i < texts[kC].size(); ++i)
    ref += "k" + std::to_string(i) + " = " + texts[kC][i] + "\n";
  ref += "*BQ*\n";
  for (std::size_t i = 0; i < texts[kF].size(); ++i)
    ref += "f" + std::to_string(i) + ": component = " + texts[kF][i] + "\n\tok\t0\t1\n";
  mrv::test::ScratchDir dir;
  RefProject project;
  CMvQualityModel* model = project.Read(dir.Write("random.ref", ref));
  ASSERT_NE(model, nullptr);
  int checked = 0;
  for (std::size_t i = 0; i < texts[kM].size(); ++i) {
    const std::u16string name = u"d" + nub::FromUtf8(std::to_string(i));
    // The names carry the position in texts, so d7 in the file belongs to texts[kM][7]; the k and
    // f names work the same way.
    ExpectReadsBack(texts[kM][i], kM, model, model->FindMetric(name.c_str()), checked);
  }
  for (std::size_t i = 0; i < texts[kC].size(); ++i) {
    const std::u16string name = u"k" + nub::FromUtf8(std::to_string(i));
    ExpectReadsBack(texts[kC][i], kC, model, model->FindCriteria(name.c_str()), checked);
  }
  for (std::size_t i = 0; i < texts[kF].size(); ++i) {
    const std::u16string name = u"f" + nub::FromUtf8(std::to_string(i));
    ExpectReadsBack(texts[kF][i], kF, model, model->FindFactor(name.c_str()), checked);
  }
  // Without the count, a formula that was never compared could go unnoticed.
  EXPECT_EQ(checked, kCount);
  FreeFormulaScanner();
}

TEST(FormulaParser, ShippedModelReadsBack) {
  const char* installDir = std::getenv("MRV_INSTALL_DIR");
  // When the variable is not set the path is empty and the files are looked for relative to the
  // working directory, so the test is normally skipped.
  const std::filesystem::path install = installDir ? installDir : "";
  const std::filesystem::path ref = install / "ref" / "default.ref";
  if (!std::filesystem::exists(install / "Scripts" / "environment" / "metric_base.tcl") ||
      !std::filesystem::exists(ref))
    GTEST_SKIP() << "no installation tree";
  CMvProject shipped(SPathName(u"/prj/shipped.prj"));
  auto* base = new CMvMetricBase;
  shipped.SetMetricBase(base);
  base->NewLanguage(u"1", u"C");
  base->LoadTcl(SPathName((install / "bin").c_str()), u"C");
  ResetRefReader(&shipped);
  CMvQualityModelFile* file = nullptr;  // the project's
  ReadRefFile(ref.u16string().c_str(), &file, 0);
  ASSERT_NE(file, nullptr);
  MvPosition p = file->GetFirstQualityModelPosition();
  CMvQualityModel* model = p ? file->GetNextQualityModel(p) : nullptr;
  ASSERT_NE(model, nullptr);
  // As a project's load does: the formulas' names resolved, the metrics that the metric base
  // defines and the model lacks made.
  for (MvPosition m = model->GetFirstMetricPosition(); m;) {
    // GetNextMetric moves the position on before the formula is resolved, which may add metrics to
    // the list.
    CMvMetric* metric = model->GetNextMetric(m);
    if (CMvBaseExpr* formula = metric->GetFormula()) formula->ResolveDependencies(model, metric);
  }
  int checked = 0;
  // Objects without a formula are passed over and not counted. The object itself is given to the
  // printer, so that its formula is written as seen from its owner.
  const auto check = [&](CMvQualityObject* object, int kind) {
    if (CMvBaseExpr* formula = object->GetFormula())
      ExpectReadsBack(Narrow(formula->GetFormulaString(object, kMvFormulaPrecedence)), kind, model,
                      object, checked);
  };
  for (MvPosition m = model->GetFirstMetricPosition(); m;) check(model->GetNextMetric(m), kM);
  for (MvPosition c = model->GetFirstCriteriaPosition(); c;) check(model->GetNextCriteria(c), kC);
  for (MvPosition f = model->GetFirstFactorPosition(); f;) check(model->GetNextFactor(f), kF);
  EXPECT_EQ(checked, 8);  // three metrics, four criteria, one factor
  FreeFormulaScanner();
  ReleaseRefReaderBuffer();
}

}  // namespace
