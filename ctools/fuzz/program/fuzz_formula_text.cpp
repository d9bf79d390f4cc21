// The quality-model editor's formula parser on any text, as the formula of a metric, a
// criterion or a factor (the input's first byte picks), against a model with metrics and
// criteria of two scopes.
#include <cstdint>
#include <memory>
#include <string>

#include "mvdata/formula.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvqmodel/formulaparser.h"

namespace {

// The three pointers keep hold of the objects whose formulas are parsed; the constructor links
// these same objects into the model.
struct Model {
  CMvQualityModel model;
  CMvMetric* self = new CMvFunctionMetric(u"", u"", 0, 0, 1, 0, u"self", u"self");
  CMvCriteria* criterion = new CMvFunctionCriteria(u"edited", u"", 0);
  CMvFactor* factor = new CMvFunctionFactor(u"q", u"", 0);
  Model() {
    // The third argument runs from 1 to 4 over the function metrics and is 5 for the class metric
    // k; self has 0.
    int i = 1;
    for (const char16_t* m : {u"a", u"b", u"lc", u"VG"})
      model.LinkMetric(new CMvFunctionMetric(u"", u"", i++, 0, 1, 0, m, m));
    model.LinkMetric(new CMvClassMetric(u"", u"", i, 0, 1, 0, u"k", u"k"));
    model.LinkMetric(self);
    model.LinkCriteria(new CMvFunctionCriteria(u"r", u"", 1));
    model.LinkCriteria(new CMvClassCriteria(u"kc", u"", 0));
    model.LinkCriteria(criterion);
    model.LinkFactor(factor);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Built at the first non-empty input and kept for the whole run, so all inputs share one model.
  static Model* fixture = new Model;
  const int kinds[] = {kFormulaOfMetric, kFormulaOfCriteria, kFormulaOfFactor};
  // The remainder is 0 to 2, so any byte picks a kind: 7 % 3 is 1, a criterion.
  const int kind = kinds[data[0] % 3];
  CMvQualityObject* object =
      kind == kFormulaOfMetric     ? static_cast<CMvQualityObject*>(fixture->self)
      : kind == kFormulaOfCriteria ? static_cast<CMvQualityObject*>(fixture->criterion)
                                   : fixture->factor;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  ResetFormulaParse();
  FormulaParseResult& result = ParseFormula(text.c_str(), kind, &fixture->model, object);
  // Owns the parsed tree, if there is one, and deletes it on return, so trees do not pile up
  // across inputs.
  const std::unique_ptr<CMvBaseExpr> formula(result.formula);
  if (formula) formula->GetFormulaString(object, kMvFormulaPrecedence);
  FreeFormulaScanner();
  return 0;
}
