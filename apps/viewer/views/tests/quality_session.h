// A viewer session whose current project has a quality model of its own over the model
// fixture's functions a to e and the external function x: the metric "m" (limits 0 and 3) and
// the metric "n"; the criterion "size" classes m's value ("low" 0–1 scoring 0, "mid" 2–3
// scoring 5, "high" 4–10 scoring 10); the factor "maintainability" classes size's score into
// "poor" (0), "fair" (5) and "good" (10); the factor "reuse" reaches n only. Function workspaces
// open in windows of the view class asked for.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvdata/category.h"
#include "mvdata/formula.h"
#include "mvdata/qualitymodel.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/workspace.h"
#include "mvviews/session.h"
#include "mvviews/workspace_document.h"
#include "shell_env.h"
#include "workspace_fixture.h"

namespace mvshell_test {

// A project of the session whose quality model the test gives it.
class QualityProject : public CEnvProject {
 public:
  using CEnvProject::CEnvProject;
  using CEnvProject::SetQualityModel;
};

class QualitySession : public ShellTest {
 protected:
  void SetUp() override {
    MakeApp();
    env = app_->GetEnvironment();
    mvviews::InstallResultViews(*env);
    app_->GetTemplate(mvshell::kTemplateFunctionWorkspace)->documentClass =
        &mvviews::CDomainDocument::kClass;
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"}) model.Function(name);
    model.Function(u"x", nullptr, true);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    m = MvNewMetric(kMvScopeFunction, u"m", u"", -1, 0, 3, 0, u"m", nullptr);
    n = MvNewMetric(kMvScopeFunction, u"n", u"", -1, -kInf, kInf, 0, u"n", nullptr);
    model.model->LinkMetric(m);
    model.model->LinkMetric(n);
    CMvCriteria* size =
        Criterion(u"size", m, {{u"low", 0, 1, 0}, {u"mid", 2, 3, 5}, {u"high", 4, 10, 10}});
    CMvCriteria* count = Criterion(u"count", n, {});
    Factor(u"maintainability", size, {{u"poor", 0, 0}, {u"fair", 5, 5}, {u"good", 10, 10}});
    Factor(u"reuse", count, {});
    // One wrapper over the model, for the session's project and the workspaces' alike.
    model.quality.reset();
    auto wrapper = std::make_unique<CViewerQualityModel>(model.model, model.builtins);
    quality = wrapper.get();
    model.project.quality = quality;
    auto owned = std::make_unique<QualityProject>(*env, L"/q/p.avp");
    project = owned.get();
    project->SetQualityModel(std::move(wrapper));
    env->AddProject(std::move(owned));
    env->SetCurrentProject(project, false);
  }
  void TearDown() override {
    const auto& documents = app_->GetTemplate(mvshell::kTemplateFunctionWorkspace)->Documents();
    while (!documents.empty()) {
      documents.front()->SetModifiedFlag(false);
      documents.front()->OnCloseDocument();
    }
    for (CWorkSpace* made : made_)
      if (env->IsLiveWorkspace(made)) env->DeleteWorkspace(made);
    // The wrapper goes before the model it wraps.
    model.project.quality = nullptr;
    project->SetQualityModel(nullptr);
  }

  CComponent* F(std::size_t index) const { return model.functions[index].get(); }
  CMetricItem* Item(CMvMetric* metric) const { return quality->MetricItemOf(metric); }
  // Sets the component's value of the metric (the undefined value for none).
  void Value(std::size_t index, CMvMetric* metric, std::optional<float> value) {
    SetGlobalMetricValue(F(index), Item(metric),
                         value ? *value : static_cast<float>(CMvMetricBase::m_fUndefinedValue));
  }
  CWorkSpace* Workspace(std::vector<CComponent*> components) {
    CWorkSpace* workspace = model.Over(std::move(components)).release();
    project->AddWorkspace(workspace);
    made_.push_back(workspace);
    return workspace;
  }
  // A window on the workspace showing the view class V.
  template <class V>
  V& Open(CWorkSpace& workspace) {
    env->SetCurrentWorkspace(&workspace);
    auto* functions = app_->GetTemplate(mvshell::kTemplateFunctionWorkspace);
    functions->viewClass = &V::kClass;
    auto* document =
        dynamic_cast<mvviews::CDomainDocument*>(functions->OpenDocumentFile(std::nullopt, true));
    env->SetCurrentDocument(document);
    return *dynamic_cast<V*>(document->Views().front());
  }

  workspace_test::WorkspaceModel model;
  mvshell::CEnvironment* env = nullptr;
  QualityProject* project = nullptr;
  CViewerQualityModel* quality = nullptr;
  CMvMetric* m = nullptr;
  CMvMetric* n = nullptr;

 private:
  struct Range {
    const char16_t* name;
    int lower;
    int upper;
    int score = 0;
  };
  static CMvMetricExpr* Ref(CMvMetric* metric, bool raw) {
    auto* node = new CMvMetricExpr(metric->mnemonic.c_str(), raw);
    node->LinkMetric(metric);
    return node;
  }
  CMvCriteria* Criterion(const char16_t* name, CMvMetric* metric, std::vector<Range> ranges) {
    auto* criterion = new CMvFunctionCriteria(name, u"", -1);
    criterion->LinkFormula(Ref(metric, true));
    for (const Range& r : ranges)
      criterion->LinkCriteriaCategory(new CMvCriteriaCategory(r.name, r.lower, r.upper, r.score));
    model.model->LinkCriteria(criterion);
    return criterion;
  }
  void Factor(const char16_t* name, CMvCriteria* criterion, std::vector<Range> ranges) {
    auto* factor = new CMvFunctionFactor(name, u"", -1);
    auto* node = new CMvCriteriaExpr(criterion->name.c_str(), false);
    node->LinkCriteria(criterion);
    factor->LinkFormula(node);
    for (const Range& r : ranges)
      factor->LinkFactorCategory(new CMvFactorCategory(r.name, r.lower, r.upper));
    model.model->LinkFactor(factor);
  }

  std::vector<CWorkSpace*> made_;
};

}  // namespace mvshell_test
