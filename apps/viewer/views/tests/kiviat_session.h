// A viewer session whose current project holds the small quality model of the items fixture and,
// when a test gives it one, an application component; windows on its workspaces and the
// application.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/app_document.h"
#include "mvviews/session.h"
#include "mvviews/workspace_document.h"
#include "quality_items_fixture.h"
#include "shell_env.h"
#include "winkit/recording.h"

namespace mvshell_test {

// The views tests' data folder, with a trailing slash.
inline const std::string kViewsData =
    std::string(MRV_SOURCE_DIR) + "/apps/viewer/views/tests/data/";

// A dump against the stored one; on a mismatch the actual dump is written to the test temp dir.
inline void ExpectStoredDump(const std::string& name, const std::string& actual) {
  const std::string path = kViewsData + name;
  const std::string want = std::filesystem::exists(path) ? mrv::test::ReadFile(path) : "";
  if (actual != want) mrv::test::WriteFile(testing::TempDir() + name, actual);
  EXPECT_EQ(actual, want) << "actual in " << testing::TempDir() << name;
}

class KiviatProject : public CEnvProject {
 public:
  using CEnvProject::CEnvProject;
  using CViewerProject::SetApplication;
  using CViewerProject::SetQualityModel;
};

class KiviatSession : public ShellTest {
 protected:
  explicit KiviatSession(bool applicationFactor = true) : m(applicationFactor) {}
  void SetUp() override {
    MakeApp();
    env = app_->GetEnvironment();
    mvviews::InstallResultViews(*env);
    auto owned = std::make_unique<KiviatProject>(*env, L"/q/p.avp");
    project = owned.get();
    env->AddProject(std::move(owned));
    env->SetCurrentProject(project, false);
    project->SetQualityModel(std::move(m.quality));
    m.project.quality = project->GetQualityModel();
  }
  void TearDown() override {
    for (int row = 0; row < mvshell::kTemplateCount; ++row) {
      mvshell::CViewerDocTemplate* held = app_->GetTemplate(row);
      if (!held) continue;
      while (!held->Documents().empty()) {
        held->Documents().front()->SetModifiedFlag(false);
        held->Documents().front()->OnCloseDocument();
      }
    }
    for (CWorkSpace* made : made_)
      if (env->IsLiveWorkspace(made)) env->DeleteWorkspace(made);
    project->SetApplication(nullptr);
    project->SetQualityModel(nullptr);
    m.project.quality = nullptr;
  }
  CWorkSpace* Workspace(std::vector<CComponent*> components) {
    CWorkSpace* workspace = m.Over(std::move(components)).release();
    project->AddWorkspace(workspace);
    made_.push_back(workspace);
    return workspace;
  }
  // A function workspace window on the workspace showing a view of class V, with the element
  // of the component as its subject.
  template <class V>
  V& OpenOn(CWorkSpace* workspace, CComponent* subject = nullptr) {
    mvshell::CViewerDocTemplate* functions = app_->GetTemplate(mvshell::kTemplateFunctionWorkspace);
    functions->documentClass = &mvviews::CDomainDocument::kClass;
    functions->viewClass = &V::kClass;
    env->SetCurrentWorkspace(workspace);
    winkit::Document* document = functions->OpenDocumentFile(std::nullopt, true);
    EXPECT_NE(document, nullptr);
    auto* viewer = dynamic_cast<mvshell::CMrvDocument*>(document);
    if (subject) viewer->AttachSubject(workspace->ElementOfComponent(subject));
    return *dynamic_cast<V*>(document->Views().front());
  }
  // The application window showing a view of class V.
  template <class V>
  V& OpenApplication() {
    mvshell::CViewerDocTemplate* application = app_->GetTemplate(mvshell::kTemplateApplication);
    application->documentClass = &mvviews::CAppDocument::kClass;
    application->viewClass = &V::kClass;
    winkit::Document* document = application->OpenDocumentFile(std::nullopt, true);
    EXPECT_NE(document, nullptr);
    return *dynamic_cast<V*>(document->Views().front());
  }
  // The project's application component with a value of the application metric.
  void GiveApplication(float size) {
    application_ = std::make_unique<CMvApplication>(u"Application", 0, 0, 0, u"app", 0, u"");
    application_->InitQualityArrayValues();
    CMvApiDomain::SetGlobalMetricValue(application_.get(), m.size, size);
    project->SetApplication(application_.get());
  }
  static std::string Draw(winkit::View& view, bool printing = false) {
    const winkit::FixedFontMetrics metrics;
    winkit::DeviceInfo info;
    info.printing = printing;
    winkit::RecordingDC dc(info, metrics);
    view.OnDraw(dc);
    return dc.Dump();
  }

  workspace_test::QualityItemsModel m;
  mvshell::CEnvironment* env = nullptr;
  KiviatProject* project = nullptr;

 private:
  std::vector<CWorkSpace*> made_;
  std::unique_ptr<CMvApplication> application_;
};

}  // namespace mvshell_test
