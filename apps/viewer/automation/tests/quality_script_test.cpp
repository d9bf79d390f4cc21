// A script walks the quality model's objects through the binding, over the analysed examples/.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "mvauto/automation.h"
#include "mvauto/embedded_document.h"
#include "mvdata/metricbase.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_list.h"
#include "mvviews/workspace_document.h"
#include "real_code_session.h"

namespace mvshell_test {
namespace {

// Opens the analysed project, runs a Tcl script against it through the binding and compares the
// text the script writes with the expected lines. The test changes metric bounds in the live model
// first, so the script reads those changes. It also counts the functions within the bounds in C++,
// which gives SatisfyingComponents an independent figure to match.
class QualityScript : public ExamplesSession {
 protected:
  // The classes are bound to their templates here, before the test opens its project and so needs
  // a function workspace.
  void SetUp() override {
    InstalledSession::SetUp();
    mvauto::InstallAutomation(*env);
    app_->GetTemplate(mvshell::kTemplateAutomation)->documentClass =
        &mvauto::CEmbeddedDocument::kClass;
    mvshell::CViewerDocTemplate* functions = app_->GetTemplate(mvshell::kTemplateFunctionWorkspace);
    functions->documentClass = &mvviews::CDomainDocument::kClass;
    functions->viewClass = &mvviews::CDomainComponentListTable::kClass;
  }
};

// What the script writes, one line per question.
constexpr const char* kScript = R"(
set app $::mvviewer::app
set out [open [lindex $argv 0] w]
set metrics [tclapi::call $app Metrics]
set n [tclapi::get $metrics Number]
for {set i 1} {$i <= $n} {incr i} {
  set m [tclapi::call $metrics Metric $i]
  set metric([tclapi::get $m ShortName]) $m
}
puts $out "Min VG [tclapi::get $metric(VG) Min]"
puts $out "Min LEVL [format %.1f [tclapi::get $metric(LEVL) Min]]"
puts $out "Max DDP [format %.1f [tclapi::get $metric(DDP) Max]]"
puts $out "Max COMF [tclapi::get $metric(COMF) Max]"
set type [tclapi::get $metric(STMT) Type]
puts $out "Type [string length $type] [scan $type %c]"
puts $out "Outside [list [tclapi::call $metrics Metric 0] [tclapi::call $metrics Metric [expr {$n + 1}]]]"
set criterion [tclapi::call [tclapi::call $app Criteria] Criterion 1]
set weights [tclapi::call $criterion MetricWeights]
puts $out "Weight [format %.1f [tclapi::call $weights Weight -1]] [format %.1f [tclapi::call $weights Weight 1]]"
set satisfying [tclapi::call $metric(STMT) SatisfyingComponents "" ""]
set names {}
for {set i 1} {$i <= [tclapi::get $satisfying Number]} {incr i} {
  lappend names [tclapi::get [tclapi::call $satisfying Component $i] Name]
}
puts $out "Satisfying [expr {[lindex $argv 1] in $names}] [llength $names]"
close $out
)";

TEST_F(QualityScript, BoundsTypeWeightsAndSatisfyingComponents) {
  if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
  ASSERT_TRUE(env->OpenProject(project_, true));
  CViewerQualityModel* model = env->GetCurrentProject()->GetQualityModel();
  ASSERT_NE(model, nullptr);
  // The cyclomatic number without a lower bound; statements between 0 and the count of the
  // first function with statements, which then lies on the upper bound.
  model->FindMetric(L"VG", kScopeBitFunction)->GetMetric()->minimum =
      -std::numeric_limits<double>::infinity();
  // Only tested for null two lines below, together with the workspace, because both are used in
  // the loop.
  CMetricItem* statements = model->FindMetric(L"STMT", kScopeBitFunction);
  CWorkSpace* workspace = env->GetCurrentWorkspace();
  ASSERT_TRUE(statements && workspace);
  CFunction* top = nullptr;
  float bound = 0;
  // Takes the first internal function with a value above zero, in iterator order. Zero is passed
  // over so that the upper bound stays above the lower one.
  for (CFunction* function : DrainNewIterator(env->GetCurrentProject()->NewFunctionIterator())) {
    float value = 0;
    if (!function->IsExternal() && workspace->GetMetricValue(function, statements, value) &&
        value > 0) {
      top = function;
      bound = value;
      break;
    }
  }
  ASSERT_NE(top, nullptr);
  // Set before the script runs. With a bound of 7, functions of 0, 3 and 7 statements satisfy the
  // metric and one of 9 does not.
  statements->GetMetric()->minimum = 0;
  statements->GetMetric()->maximum = bound;
  int within = 0;
  // A new iterator, since the first loop stops early. A function without a value for the metric is
  // left out of the count, and both ends of the range are included.
  for (CFunction* function : DrainNewIterator(env->GetCurrentProject()->NewFunctionIterator())) {
    float value = 0;
    if (!function->IsExternal() && workspace->GetMetricValue(function, statements, value) &&
        value >= 0 && value <= bound)
      ++within;
  }

  const std::string script = scratch_.Write("quality.tcl", kScript);
  bool viewerRuns = true;
  // The script receives its output path as argument 0 and the chosen function's name as argument
  // 1.
  ASSERT_EQ(mvauto::RunAutomationScript(
                *app_, script, {scratch_ / "out", mvshell::Narrow(top->GetName())}, viewerRuns),
            0);
  // Infinite bounds come back as text, -oo or +oo. The type is one character with code 1, metric
  // indices 0 and n + 1 give empty strings, and weight -1 gives 0. The 1 after Satisfying means
  // the function lying on the upper bound was found.
  EXPECT_EQ(mrv::test::ReadFile(scratch_ / "out"),
            "Min VG -oo\n"
            "Min LEVL 0.0\n"
            "Max DDP 100.0\n"
            "Max COMF +oo\n"
            "Type 1 1\n"
            "Outside {} {}\n"
            "Weight 0.0 1.0\n"
            "Satisfying 1 " +
                std::to_string(within) + "\n");
}

}  // namespace
}  // namespace mvshell_test
