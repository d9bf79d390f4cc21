/*
 * Registers the result views, tables and documents in the application's class registry, where
 * templates, view switching and companion lookups find them by name, and gives the environment its
 * snapshot maker and its component query. It has to run before anything looks up one of these
 * classes.
 */
#include "mvviews/session.h"

#include <memory>

#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvshell/environment.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/app_document.h"
#include "mvviews/component_document.h"
#include "mvviews/component_list.h"
#include "mvviews/component_query.h"
#include "mvviews/control_center_pages.h"
#include "mvviews/control_graph_view.h"
#include "mvviews/coverage_views.h"
#include "mvviews/distribution_views.h"
#include "mvviews/domain_graph_views.h"
#include "mvviews/intstruct_document.h"
#include "mvviews/kiviat_tables.h"
#include "mvviews/kiviat_views.h"
#include "mvviews/metric_table.h"
#include "mvviews/pseudo_code_view.h"
#include "mvviews/quality_report.h"
#include "mvviews/relative_views.h"
#include "mvviews/snapshot.h"
#include "mvviews/source_view.h"
#include "mvviews/workspace_document.h"
#include "winkit/frame.h"

namespace mvviews {

void InstallResultViews(mvshell::CEnvironment& env) {
  // The workspace templates, made after the session, find the document class by its name.
  env.App().Classes().Add(CDomainDocument::kClass);
  env.App().Classes().Add(CDomainComponentListTable::kClass);
  env.App().Classes().Add(CDomainCritDistributionView::kClass);
  env.App().Classes().Add(CDomainMetricDistributionView::kClass);
  env.App().Classes().Add(CCompSourceView::kClass);
  env.App().Classes().Add(CCompControlGraphView::kClass);
  env.App().Classes().Add(CCompPseudoCodeView::kClass);
  env.App().Classes().Add(CCompCoverageDDPView::kClass);
  env.App().Classes().Add(CCompCoverageIBView::kClass);
  env.App().Classes().Add(CCompCoveragePPPView::kClass);
  // The two tables must be registered along with the graphs: each graph's GetCompanionViewClass
  // looks its table up by name and gets null if the name is unknown.
  for (const winkit::RuntimeClass* relative :
       {&CCompRelativeCallView::kClass, &CCompRelativeUseView::kClass,
        &CCompRelativeCallTable::kClass, &CCompRelativeUseTable::kClass})
    env.App().Classes().Add(*relative);
  env.App().Classes().Add(CDomainMetricTable::kClass);
  env.App().Classes().Add(CDomainQualityReportView::kClass);
  RegisterComponentDocuments(env);
  env.App().Classes().Add(CIntStructDocument::kClass);
  RegisterControlCenterPages(env);
  // The Kiviat family and the application level, for their templates and the view switch.
  for (const winkit::RuntimeClass* kiviat :
       {&CMetricKiviatView::kClass, &CAppMetricKiviatView::kClass, &CCompMetricKiviatView::kClass,
        &CCritKiviatView::kClass, &CAppCritKiviatView::kClass, &CCompCritKiviatView::kClass,
        &CDomainMetricKiviatView::kClass, &CMetricKiviatTable::kClass,
        &CAppMetricKiviatTable::kClass, &CCompMetricKiviatTable::kClass, &CCritKiviatTable::kClass,
        &CAppCritKiviatTable::kClass, &CAppDocument::kClass, &CAppReport::kClass})
    env.App().Classes().Add(*kiviat);
  env.App().Classes().Add(CDomainCallGraphView::kClass);
  env.App().Classes().Add(CDomainUseGraphView::kClass);
  // Every call makes a fresh, empty snapshot that the caller owns; filling it is a separate step
  // through Capture or ReadFromClipboard.
  env.SetSnapshotMaker([] { return std::make_unique<CElementSnapshot>(); });
  // The lambda keeps a reference to the environment and is stored in that same environment, so it
  // must not be copied to something that outlives it.
  env.componentQuery = [&env](mvshell::CMrvDocument& document) -> CFunctionRequest* {
    CWorkSpace* workspace = document.GetWorkspace();
    // The cast gives null both for a workspace without a project and for a project of another
    // type, so one test covers both, and the query then answers null without being run.
    auto* project = workspace ? dynamic_cast<CViewerProject*>(workspace->GetProject()) : nullptr;
    if (!project) return nullptr;
    return RunComponentQuery(env, CComponentQuerySource::Of(*project), document.App().MainFrame());
  };
}

}  // namespace mvviews
