// Scripts run against the application object of a real session over the examples/ project.
#include "mvauto/automation.h"

#include <gtest/gtest.h>

#include "mvauto/embedded_document.h"
#include "real_code_session.h"

namespace mvauto {
namespace {

class AutomationScript : public mvshell_test::ExamplesSession {
 protected:
  void SetUp() override {
    ExamplesSession::SetUp();
    // Has to come before a script runs, and the template needs its document class by then as well,
    // since the script's application object is such a document.
    InstallAutomation(*env);
    app_->GetTemplate(mvshell::kTemplateAutomation)->documentClass = &CEmbeddedDocument::kClass;
  }
  // Returns the script's exit status. The script is written to the same file name each time, which
  // is why the expected output mentions s.tcl.
  int Run(const std::string& text, const std::vector<std::string>& arguments, bool& viewerRuns) {
    const std::string script = scratch_.Write("s.tcl", text);
    return RunAutomationScript(*app_, script, arguments, viewerRuns);
  }
  size_t AutomationDocuments() const {
    return app_->GetTemplate(mvshell::kTemplateAutomation)->Documents().size();
  }
};

TEST_F(AutomationScript, TheScriptGetsTheApplicationObjectAndItsArguments) {
  if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
  const std::string script =
      "set f [open [lindex $argv 0] w]\n"
      "puts $f \"$argc [lindex $argv 1] [file tail $argv0]\"\n"
      "puts $f [tclapi::call $::mvviewer::app projectfile]\n"
      "close $f\n";
  // Starts with the opposite of the expected value, so the check below shows that the run has set
  // it.
  bool viewerRuns = true;
  EXPECT_EQ(Run(script, {scratch_ / "out", "two words"}, viewerRuns), 0);
  EXPECT_FALSE(viewerRuns);
  // The argument with a blank in it stays one argument, so the count is 2. None is the project
  // file while no project is open.
  EXPECT_EQ(mrv::test::ReadFile(scratch_ / "out"), "2 two words s.tcl\nNone\n");
  // The application object went with the script.
  EXPECT_EQ(AutomationDocuments(), 0u);
  EXPECT_EQ(env->GetEmbeddedDocument(), nullptr);

  ASSERT_TRUE(env->OpenProject(project_, true));
  // The same script again, now printing the project's path where it printed None.
  EXPECT_EQ(Run(script, {scratch_ / "out", "x"}, viewerRuns), 0);
  EXPECT_EQ(mrv::test::ReadFile(scratch_ / "out"), "2 x s.tcl\n" + project_ + "\n");
}

TEST_F(AutomationScript, StatusesErrorsAndAVisibleViewer) {
  struct Case {
    std::string script;
    int status;
    std::string error;  // a part of what goes to stderr
  };
  // A script that ends normally gives 0, exit gives its own number even inside catch, and an
  // uncaught error gives 1 with its message on stderr. The line after exit 3 is not reached.
  const Case cases[] = {
      {"set x 1\n", 0, ""},
      {"exit 3\nset never 1\n", 3, ""},
      {"catch {exit 4}\n", 4, ""},
      {"exit\n", 0, ""},
      {"error {no luck}\n", 1, "no luck"},
      {"tclapi::call $::mvviewer::app Nowhere\n", 1,
       "no method \"Nowhere\" in class CEmbeddedDocument"},
  };
  for (const Case& c : cases) {
    bool viewerRuns = true;
    // Capturing has to surround the run alone and end before the text is compared.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(c.script, {}, viewerRuns), c.status) << c.script;
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(viewerRuns);
    if (c.error.empty())
      EXPECT_EQ(error, "") << c.script;
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  EXPECT_EQ(AutomationDocuments(), 0u);
  // A viewer the script leaves visible runs on with its application object.
  app_->MainFrame()->show();
  bool viewerRuns = false;
  EXPECT_EQ(Run("set x 1\n", {}, viewerRuns), 0);
  EXPECT_TRUE(viewerRuns);
  EXPECT_EQ(AutomationDocuments(), 1u);
  EXPECT_NE(AutomationDocument(*env), nullptr);
}

}  // namespace
}  // namespace mvauto
