// The workspace fixture with a small quality model of its own: function metrics with limits, two
// criteria and a factor over them, and application metrics and factors.
//   metric  limits      criterion  factor
//   alpha   0 .. 10     quick      speed (quick, lone)
//   beta    5 .. 5      quick
//   gamma   0 .. 100    lone
//                                   solo (lone)
//   size    0 .. 10     (application) app_c  app_f (application, no category; left out on
//                                                   request)
#pragma once

#include <memory>
#include <vector>

#include "mvdata/domain.h"
#include "mvdata/formula.h"
#include "workspace_fixture.h"

namespace workspace_test {

struct QualityItemsModel : WorkspaceModel {
  explicit QualityItemsModel(bool applicationFactor = true) {
    alpha = Metric(kMvScopeFunction, u"alpha", 0, 10);
    beta = Metric(kMvScopeFunction, u"beta", 5, 5);
    gamma = Metric(kMvScopeFunction, u"gamma", 0, 100);
    size = Metric(kMvScopeApplication, u"size", 0, 10);
    quick = Criterion(new CMvFunctionCriteria(u"quick", u"", -1), {alpha, beta});
    lone = Criterion(new CMvFunctionCriteria(u"lone", u"", -1), {gamma});
    appCriterion = Criterion(new CMvApplicationCriteria(u"app_c", u"", -1), {size});
    Factor(new CMvFunctionFactor(u"speed", u"", -1), {quick, lone});
    Factor(new CMvFunctionFactor(u"solo", u"", -1), {lone});
    if (applicationFactor) Factor(new CMvApplicationFactor(u"app_f", u"", -1), {appCriterion});
    // The wrapper again, over the items just added.
    quality.reset();
    quality = std::make_unique<CViewerQualityModel>(model, builtins);
    project.quality = quality.get();
  }

  CMvMetric* Metric(int scope, const char16_t* name, double low, double high) {
    CMvMetric* metric = MvNewMetric(scope, name, u"", -1, low, high, 0, name, nullptr);
    model->LinkMetric(metric);
    return metric;
  }
  static CMvBaseExpr* Sum(std::vector<CMvBaseExpr*> terms) {
    CMvBaseExpr* sum = terms.front();
    for (size_t i = 1; i < terms.size(); ++i) {
      auto* node = new CMvBinaryExpr(u"+");
      node->LinkLeftExpr(sum);
      node->LinkRightExpr(terms[i]);
      sum = node;
    }
    return sum;
  }
  CMvCriteria* Criterion(CMvCriteria* criterion, const std::vector<CMvMetric*>& metrics) {
    std::vector<CMvBaseExpr*> terms;
    for (CMvMetric* metric : metrics) {
      auto* ref = new CMvMetricExpr(metric->mnemonic.c_str(), false);
      ref->LinkMetric(metric);
      terms.push_back(ref);
    }
    criterion->LinkFormula(Sum(terms));
    model->LinkCriteria(criterion);
    return criterion;
  }
  void Factor(CMvFactor* factor, const std::vector<CMvCriteria*>& criteria) {
    std::vector<CMvBaseExpr*> terms;
    for (CMvCriteria* criterion : criteria) {
      auto* ref = new CMvCriteriaExpr(criterion->name.c_str(), false);
      ref->LinkCriteria(criterion);
      terms.push_back(ref);
    }
    factor->LinkFormula(Sum(terms));
    model->LinkFactor(factor);
  }
  CMetricItem* Item(const wchar_t* name, int scope = kScopeBitFunction) const {
    return quality->FindMetric(name, scope);
  }
  // A function with values of alpha, beta and gamma (none where the value is missing).
  CFunction* Measured(const char16_t* name, std::vector<float> values) {
    CFunction* f = Function(name);
    CMvMetric* metrics[] = {alpha, beta, gamma};
    for (size_t i = 0; i < values.size() && i < 3; ++i)
      CMvApiDomain::SetGlobalMetricValue(f->GetMvComponent(), metrics[i], values[i]);
    return f;
  }

  CMvMetric* alpha = nullptr;
  CMvMetric* beta = nullptr;
  CMvMetric* gamma = nullptr;
  CMvMetric* size = nullptr;
  CMvCriteria* quick = nullptr;
  CMvCriteria* lone = nullptr;
  CMvCriteria* appCriterion = nullptr;
};

}  // namespace workspace_test
