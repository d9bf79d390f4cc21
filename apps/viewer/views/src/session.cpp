#include "mvviews/session.h"

#include <memory>

#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvshell/environment.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_list.h"
#include "mvviews/component_query.h"
#include "mvviews/domain_graph_views.h"
#include "mvviews/snapshot.h"
#include "mvviews/workspace_document.h"
#include "winkit/frame.h"

namespace mvviews {

void InstallResultViews(mvshell::CEnvironment& env) {
  // The workspace templates, made after the session, find the document class by its name.
  env.App().Classes().Add(CDomainDocument::kClass);
  env.App().Classes().Add(CDomainComponentListTable::kClass);
  env.App().Classes().Add(CDomainCallGraphView::kClass);
  env.App().Classes().Add(CDomainUseGraphView::kClass);
  env.SetSnapshotMaker([] { return std::make_unique<CElementSnapshot>(); });
  env.componentQuery = [&env](mvshell::CMrvDocument& document) -> CFunctionRequest* {
    CWorkSpace* workspace = document.GetWorkspace();
    auto* project = workspace ? dynamic_cast<CViewerProject*>(workspace->GetProject()) : nullptr;
    if (!project) return nullptr;
    return RunComponentQuery(env, CComponentQuerySource::Of(*project), document.App().MainFrame());
  };
}

}  // namespace mvviews
