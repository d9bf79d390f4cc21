// The application object's members driven by one client script (tests/data/app_members.tcl) over
// the analysed examples/ project and, when it can be had, SQLite's.
#include <gtest/gtest.h>

#include <string>

#include "mvauto/automation.h"
#include "mvauto/embedded_document.h"
#include "mvviews/component_list.h"
#include "mvviews/workspace_document.h"
#include "real_code_session.h"

namespace mvauto {
namespace {

class AppMembersScript : public mvshell_test::RealCodeSession {
 protected:
  void SetUp() override {
    StartSession(mvviews::CDomainComponentListTable::kClass);
    InstallAutomation(*env);
    app_->GetTemplate(mvshell::kTemplateAutomation)->documentClass = &CEmbeddedDocument::kClass;
  }

  // The project's function workspace saved beside it, the project closed again: the script opens
  // it through the workspace file. Its status.
  int RunOver(const std::string& project, const std::string& large) {
    EXPECT_TRUE(env->OpenProject(project, true));
    const std::vector<mvshell::CMrvDocument*> documents = env->GetWorkspaceDocuments();
    auto* document =
        documents.empty() ? nullptr : dynamic_cast<mvviews::CDomainDocument*>(documents.front());
    if (!document) {
      ADD_FAILURE() << "no workspace document";
      return -1;
    }
    const std::string workspace = scratch_ / "functions.mws";
    EXPECT_TRUE(document->DoSave(workspace));
    EXPECT_TRUE(env->CloseProject(true));
    bool viewerRuns = true;
    const int status =
        RunAutomationScript(*app_, std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/app_members.tcl",
                            {workspace, scratch_.Path().string(), large}, viewerRuns);
    EXPECT_FALSE(viewerRuns);
    return status;
  }
};

TEST_F(AppMembersScript, OverTheExamples) {
  if (examples_.empty()) GTEST_SKIP() << "no analyzer results";
  EXPECT_EQ(RunOver(examples_, ""), 0);
}

TEST_F(AppMembersScript, OverSqlite) {
  if (sqlite_.empty()) GTEST_SKIP() << "the SQLite amalgamation or its analysis cannot be had";
  EXPECT_EQ(RunOver(sqlite_, "sqlite"), 0);
}

}  // namespace
}  // namespace mvauto
