// Viewer sessions over the analyzer's results of real sources: the examples/ project and the
// SQLite amalgamation (scripts/fetch-sqlite.sh), analysed once per test suite, with the result
// views installed and the function workspace template showing the view class the suite names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/components.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_document.h"
#include "mvviews/component_list.h"
#include "mvviews/control_graph_view.h"
#include "mvviews/intstruct_document.h"
#include "mvviews/session.h"
#include "mvviews/workspace_document.h"
#include "nubbase/format.h"
#include "shell_env.h"

namespace mvshell_test {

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
  // Function workspaces open as workspace documents shown in the component table.
  void ShowFunctionWorkspacesInTables() {
    mvshell::CViewerDocTemplate* functions = app_->GetTemplate(mvshell::kTemplateFunctionWorkspace);
    functions->documentClass = &mvviews::CDomainDocument::kClass;
    functions->viewClass = &mvviews::CDomainComponentListTable::kClass;
  }

  mvshell::CEnvironment* env = nullptr;
};

// The examples/ project alone, analysed once per test suite into project_ (empty when the
// analyzer is not installed).
class ExamplesSession : public InstalledSession {
 protected:
  static void SetUpTestSuite() {
    dir_ = new mrv::test::ScratchDir("mvviews_examples_only");
    project_ = WriteAnalyzedProject(*dir_, ExampleSources());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    project_.clear();
  }
  static inline mrv::test::ScratchDir* dir_ = nullptr;
  static inline std::string project_;
};

// The examples/ project open, its function workspace current, and control-graph windows made as
// internal-structure documents showing the control graph view.
class ControlGraphExamplesSession : public ExamplesSession {
 protected:
  void SetUp() override {
    InstalledSession::SetUp();
    if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
    app_->GetTemplate(mvshell::kTemplateFunctionWorkspace)->documentClass =
        &mvviews::CDomainDocument::kClass;
    mvshell::CViewerDocTemplate* graphs = app_->GetTemplate(mvshell::kTemplateInternalStructure);
    graphs->documentClass = &mvviews::CIntStructDocument::kClass;
    graphs->viewClass = &mvviews::CCompControlGraphView::kClass;
    ASSERT_TRUE(env->OpenProject(project_, true));
    const std::vector<mvshell::CMrvDocument*> workspaces = env->GetWorkspaceDocuments();
    ASSERT_EQ(workspaces.size(), 1u);
    workspace_ = workspaces.front();
    env->SetCurrentDocument(workspace_);
    env->ClearMessages();
  }
  CEnvProject& Project() const { return *env->GetCurrentProject(); }
  CDomainElement* ElementOf(const CFunction& function) const {
    return workspace_->GetWorkspace()->FindElementByName(function.GetName(), L"");
  }
  // A control-graph window on the function, opened from the workspace window.
  mvviews::CIntStructDocument* OpenGraph(const CFunction& function) {
    CDomainElement* element = ElementOf(function);
    EXPECT_NE(element, nullptr);
    workspace_->AttachSubject(element);
    return dynamic_cast<mvviews::CIntStructDocument*>(
        app_->GetTemplate(mvshell::kTemplateInternalStructure)
            ->OpenDocumentFile(std::string(mvviews::kComponentDocumentPath), true));
  }

  mvshell::CMrvDocument* workspace_ = nullptr;
};

class RealCodeSession : public InstalledSession {
 protected:
  static void SetUpTestSuite() {
    examplesDir_ = new mrv::test::ScratchDir("mvviews_examples");
    examples_ = WriteAnalyzedProject(*examplesDir_, ExampleSources());
    const std::string sqlite = FetchSqliteSource();
    if (sqlite.empty()) return;
    sqliteDir_ = new mrv::test::ScratchDir("mvviews_sqlite");
    sqlite_ = WriteAnalyzedProject(*sqliteDir_, {sqlite}, "-dial c99");
  }
  static void TearDownTestSuite() {
    delete examplesDir_;
    delete sqliteDir_;
    examplesDir_ = sqliteDir_ = nullptr;
    examples_.clear();
    sqlite_.clear();
  }
  // The session, its function workspaces shown in views of viewClass.
  void StartSession(const winkit::RuntimeClass& viewClass) {
    InstalledSession::SetUp();
    mvshell::CViewerDocTemplate* functions = app_->GetTemplate(mvshell::kTemplateFunctionWorkspace);
    functions->documentClass = &mvviews::CDomainDocument::kClass;
    functions->viewClass = &viewClass;
  }
  static inline mrv::test::ScratchDir* examplesDir_ = nullptr;
  static inline mrv::test::ScratchDir* sqliteDir_ = nullptr;
  static inline std::string examples_;
  static inline std::string sqlite_;
};

}  // namespace mvshell_test
