/*
 * Turns a formula's text into an expression tree or an error message, both delivered in the one
 * shared g_result. ParseFormula fills a Parse record, points it at the shared scanner and runs the
 * grammar, while the Parse methods build nodes, resolve names and record errors. Each parse
 * overwrites the result of the one before, so a caller has to take the tree out first and parses
 * must not overlap.
 */
#include "mvqmodel/formulaparser.h"

#include <cstring>
#include <memory>

#include "formula_internal.h"
#include "formulagrammar.h"
#include "mvdata/formula.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "nubbase/format.h"

namespace {

// One parse at a time: the result and the scanner's text are the library's.
FormulaParseResult g_result;
mvqformula::Scanner g_scanner;

// The longest head of text that fits n bytes without cutting a UTF-8 character.
std::size_t FittingLength(std::string_view text, std::size_t n) {
  // Past this test text[n] is a valid byte, the first one cut off. For "aé" (61 C3 A9) and n = 2
  // it is the continuation A9, so n drops to 1, where the lead byte C3 stops the loop and just "a"
  // is kept.
  if (text.size() <= n) return text.size();
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

namespace mvqformula {

void Parse::Error(std::string_view what, std::string_view token) {
  // Later errors are counted but leave the first message standing.
  if (errors++ != 0) return;
  message.assign(what).append(": ").append(token);
}

CMvBaseExpr* Parse::Binary(const char16_t* op, CMvBaseExpr* left, CMvBaseExpr* right) {
  return CMvBinaryExpr::Ungathered(op, left, right);
}

CMvBaseExpr* Parse::Constant(double value) { return new CMvConstExpr(value); }

CMvBaseExpr* Parse::Reference(std::string* nameText, bool byValue) {
  const std::unique_ptr<std::string> owned(nameText);
  const std::u16string name = nub::FromUtf8(*owned);
  // Without an object the scope is -1, so every name is reported as unknown.
  const int scope = object ? MvScopeOf(object) : -1;
  if (model && scope >= 0) {
    if (kind == kFormulaOfFactor) {
      if (CMvCriteria* criterion = model->FindCriteria(name.c_str());
          criterion && MvScopeOf(criterion) == scope) {
        auto* node = new CMvCriteriaExpr(name.c_str(), byValue);
        node->LinkCriteria(criterion);
        return node;
      }
    } else if (kind == kFormulaOfMetric || kind == kFormulaOfCriteria) {
      if (CMvMetric* metric = model->FindMetric(name.c_str());
          metric && MvScopeOf(metric) == scope) {
        // A metric's formula reads the metrics it names by value, with or without VAL.
        auto* node = new CMvMetricExpr(name.c_str(), byValue || kind == kFormulaOfMetric);
        node->LinkMetric(metric);
        return node;
      }
    }
  }
  Error("Unknown identifier or bad scope", *owned);
  return nullptr;
}

}  // namespace mvqformula

void ResetFormulaParse() { g_result = FormulaParseResult(); }

FormulaParseResult& ParseFormula(const char* text, int kind, CMvQualityModel* model,
                                 CMvQualityObject* object) {
  mvqformula::Parse parse;
  parse.kind = kind;
  parse.model = model;
  parse.object = object;
  parse.scanner = &g_scanner;
  // The start rule wants the "=" that the user does not type.
  g_scanner.Reset(std::string(" = ") + (text ? text : ""));
  const int failed = mvqf_parse(parse);
  std::unique_ptr<CMvBaseExpr> formula(MvGatherFormula(parse.formula));
  // Both tests are needed: Reference records an error and returns null, which Binary accepts as an
  // operand, so errors can be set even if the grammar itself reports no failure. The tree is
  // already owned at this point, so a partly built one is freed.
  if (failed != 0 || parse.errors != 0) {
    formula.reset();
    if (parse.errors == 0) parse.Error("parse error", g_scanner.TokenText());
  }
  const std::size_t n = FittingLength(parse.message, sizeof g_result.message - 1);
  std::memcpy(g_result.message, parse.message.data(), n);
  g_result.message[n] = '\0';
  g_result.formula = formula.release();
  return g_result;
}

void FreeFormulaScanner() { g_scanner.Release(); }
