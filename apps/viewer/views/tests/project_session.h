// A viewer session with the result views installed, the function template's windows made as
// workspace documents, and a current project of its own that lists the model fixture's
// components (they stay the fixture's: the project lets them go at the end).
#pragma once

#include <QTest>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mvdata/apibase.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/session.h"
#include "mvviews/workspace_document.h"
#include "nubbase/format.h"
#include "shell_env.h"
#include "workspace_fixture.h"

namespace mvshell_test {

class ProjectSession : public ShellTest {
 protected:
  void SetUp() override {
    MakeApp();
    env = app_->GetEnvironment();
    mvviews::InstallResultViews(*env);
    functions = app_->GetTemplate(mvshell::kTemplateFunctionWorkspace);
    functions->documentClass = &mvviews::CDomainDocument::kClass;
    auto owned = std::make_unique<CEnvProject>(*env, L"/q/p.avp");
    project = owned.get();
    env->AddProject(std::move(owned));
    env->SetCurrentProject(project, false);
  }
  void TearDown() override {
    for (const auto& held : functions->Documents()) held->SetModifiedFlag(false);
    while (!functions->Documents().empty()) functions->Documents().front()->OnCloseDocument();
    // Closing the last window on a workspace deleted it.
    for (CWorkSpace* made : made_)
      if (env->IsLiveWorkspace(made)) env->DeleteWorkspace(made);
    project->ClearComponents();
  }
  CComponent* F(const std::string& name) const {
    return project->FindFunction(mvshell::Wide(name));
  }
  // A workspace of the project over the components.
  CWorkSpace* Workspace(const std::string& title, std::vector<CComponent*> components,
                        int kind = kWorkspaceKindFunction) {
    CWorkSpace* workspace = model.Over(std::move(components), kind).release();
    workspace->SetTitle(mvshell::Wide(title));
    project->AddWorkspace(workspace);
    made_.push_back(workspace);
    return workspace;
  }

  // A window of the function template on the workspace, made current and shown at a working
  // size; its first view, of the class View.
  template <class View>
  View& OpenWindow(CWorkSpace* workspace, mvviews::CDomainDocument*& document) {
    env->SetCurrentWorkspace(workspace);
    winkit::Document* opened = functions->OpenDocumentFile(std::nullopt, true);
    EXPECT_NE(opened, nullptr);
    document = dynamic_cast<mvviews::CDomainDocument*>(opened);
    env->SetCurrentDocument(document);
    auto* view = dynamic_cast<View*>(opened->Views().front());
    QWidget* frame = app_->MainFrame();
    frame->resize(900, 700);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    view->window()->show();
    if (QWidget* child = view->parentWidget()) child->resize(700, 500);
    return *view;
  }

  workspace_test::WorkspaceModel model;
  mvshell::CEnvironment* env = nullptr;
  mvshell::CViewerDocTemplate* functions = nullptr;
  CEnvProject* project = nullptr;

 private:
  std::vector<CWorkSpace*> made_;
};

// The C sources of the sample project (examples/).
inline std::vector<std::string> ExampleSources() {
  std::vector<std::string> sources;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(MRV_SOURCE_DIR) / "examples"))
    if (entry.path().extension() == ".c") sources.push_back(entry.path().string());
  return sources;
}

// A viewer session with the result views installed and the display settings loaded, whose
// results-model API finds the installed tools, for projects the installed analyzer wrote.
class InstalledSession : public ShellTest {
 protected:
  void SetUp() override {
    CMvApiBase::m_BinPath =
        SPathName(nub::FromUtf8(std::string(MRV_INSTALL_DIR) + "/bin/x").c_str());
    MakeApp();
    app_->LoadDisplaySettings();
    env = app_->GetEnvironment();
    mvviews::InstallResultViews(*env);
  }
  void TearDown() override { CMvApiBase::m_BinPath = SPathName(); }

  mvshell::CEnvironment* env = nullptr;
};

}  // namespace mvshell_test
