// The component side as scripts reach it: a script over the examples/ project.
#include <gtest/gtest.h>

#include <string>

#include "mrv_test/support.h"
#include "mvauto/automation.h"
#include "mvauto/embedded_document.h"
#include "mvviews/component_document.h"
#include "mvviews/component_list.h"
#include "mvviews/intstruct_document.h"
#include "mvviews/workspace_document.h"
#include "real_code_session.h"

namespace mvauto {
namespace {

// The document classes are put on the app's templates here, before the test body opens the
// project, so every template the script needs is already set when a graph or collection is asked
// for.
class ComponentScripts : public mvshell_test::ExamplesSession {
 protected:
  // The base SetUp runs first because the lines after it already use env and app_.
  void SetUp() override {
    ExamplesSession::SetUp();
    InstallAutomation(*env);
    app_->GetTemplate(mvshell::kTemplateAutomation)->documentClass = &CEmbeddedDocument::kClass;
    ShowFunctionWorkspacesInTables();
    app_->GetTemplate(mvshell::kTemplateInternalStructure)->documentClass =
        &mvviews::CIntStructDocument::kClass;
    app_->GetTemplate(mvshell::kTemplateRelativeCall)->documentClass =
        &mvviews::CRelatifCallDocument::kClass;
  }
};

// The script names the components it needs by their names in the sorted collection.
constexpr const char* kScript = R"(
set out [open [lindex $argv 0] w]
set app $::mvviewer::app
set all [tclapi::call $app DomainComponents {} {}]
set n [tclapi::call $all Number]
puts $out "zero=[tclapi::call $all Component 0] past=[tclapi::call $all Component [expr {$n + 1}]]"
set files [tclapi::call $app Files]
puts $out "file0=[tclapi::call $files File 0] file1=[tclapi::call $files File 1]"
puts $out "kind=[tclapi::call [tclapi::call $app CurrentWorkSpace] Kind]"
for {set i 1} {$i <= $n} {incr i} {
  set c [tclapi::call $all Component $i]
  set names([tclapi::call $c Name]) $c
}
puts $out "called=[tclapi::call $names(rpn/op_add) CalledComponents {} {}]"
set callers [tclapi::call $names(rpn/push) CallingComponents {} {}]
puts $out "callers=[tclapi::call [tclapi::call $callers Component 1] Name]"
proc saved {graph path} {
  tclapi::call $graph SaveToFile $path
  set f [open $path rb]
  set bytes [read $f]
  close $f
  return $bytes
}
set dir [lindex $argv 1]
set gcd $names(gcd)
set normal [saved [tclapi::call $gcd ControlGraph normal] $dir/normal.wmf]
set five [saved [tclapi::call $gcd ControlGraph 5] $dir/five.wmf]
set coverage [saved [tclapi::call $gcd ControlGraph Coverage] $dir/coverage.wmf]
puts $out "five=[expr {$five eq $normal}] coverage=[expr {$coverage ne $normal}]"
set eval $names(rpn_eval)
set reduced [saved [tclapi::call $eval RelCallGraph names REDUCED] $dir/reduced.wmf]
set small [saved [tclapi::call $eval RelCallGraph names reduced] $dir/small.wmf]
set full [saved [tclapi::call $eval RelCallGraph names {}] $dir/full.wmf]
puts $out "reduced=[expr {$reduced eq $small}] sizes=[expr {[string length $full] > 22}]"
puts $out "inheritance=[tclapi::call $eval RelInheritanceGraph {} {}]"
close $out
)";

// The script writes one line per question to a file, and the test compares that file as a whole. A
// Tcl error shows up as a non-zero status rather than as a wrong line.
TEST_F(ComponentScripts, ComponentsCollectionsAndViewsAnswerAScript) {
  if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
  ASSERT_TRUE(env->OpenProject(project_, true));
  // The script asks for CurrentWorkSpace and for components, so a workspace document is made
  // current before it starts.
  env->SetCurrentDocument(env->GetWorkspaceDocuments().front());
  const std::string script = scratch_.Write("s.tcl", kScript);
  bool viewerRuns = true;
  // The script's error output is captured so that it can be printed with a failed status.
  testing::internal::CaptureStderr();
  // The list becomes the script's argv: element 0 is the file it writes its answers to, element 1
  // the directory for the saved graphs.
  const int status =
      RunAutomationScript(*app_, script, {scratch_ / "out", scratch_.Path().string()}, viewerRuns);
  const std::string error = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << error;
  // Empty values are the expected answers for indexes 0 and n + 1, and for a component that calls
  // nothing. In the lines of flags, 1 means the comparison held: "five=1" says ControlGraph 5
  // saved the same bytes as normal, "coverage=1" that Coverage saved different ones, and
  // "reduced=1" that the case of the option makes no difference.
  EXPECT_EQ(mrv::test::ReadFile(scratch_ / "out"),
            "zero= past=\n"
            "file0= file1=External\n"
            "kind=0\n"
            "called=\n"
            "callers=rpn_eval\n"
            "five=1 coverage=1\n"
            "reduced=1 sizes=1\n"
            "inheritance=\n");
}

}  // namespace
}  // namespace mvauto
