// The editor in a project: mvplugin loaded into a bench workbench with windows loads the editor
// from the installation's list when the quality-model file is activated, and the editor opens on
// the quality model of the file's project. One workbench for the program: the extension starts
// once per process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "benchhost/windows.h"
#include "benchproject.h"
#include "mvdata/formula.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/objectmodels.h"
#include "mvplugin/qualitymodels.h"
#include "mvqmodel/refeddoc.h"
#include "mvqmodel/refeditor.h"
#include "mvqmodel/reflistctrl.h"
#include "platform/file.h"
#include "platform/settings.h"
#include "winkit/command.h"
#include "winkit/test_env.h"

namespace {

// Registered during static initialisation, before a test body can run. The tests reach the
// environment through WidgetEnv::Get(), so the pointer itself is never read.
[[maybe_unused]] winkit::test::WidgetEnv* const kQt =
    winkit::test::WidgetEnv::Register("mvqmodel_project_tests");
// googletest takes ownership of the environment, so nothing here may delete it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new BenchEnvironment);

TEST(EditorInProject, ActivatingTheQualityModelFileOpensTheEditorsOnItsProject) {
  benchhost::CWorkbench& bench = *BenchWorkbench();
  mrv::test::ScratchDir dir("mvqmodel_project");
  plat::SettingsStore store("", dir / "user.ini");
  winkit::Profile profile(store);
  // Declared after the store and the profile it is built on, so it is destroyed before them.
  benchhost::CWindows windows(winkit::test::WidgetEnv::Get().Fonts(),
                              winkit::test::WidgetEnv::Get().Metrics(), profile);
  // The workbench outlives this test while the application belongs to the local windows object, so
  // the pointer has to be taken back before the test ends.
  bench.SetWindowApplication(&windows.App());

  std::string model;
  // The test later empties and saves the model, so it works on a scratch copy and leaves the
  // installation's file alone.
  ASSERT_TRUE(plat::ReadWholeFile(std::string(MRV_INSTALL_DIR) + "/ref/default.ref", model));
  dir.Write("model.ref", model);
  const std::string path = WriteBenchProject(dir, "quality", BenchAuditProps(), {"model.ref"});
  std::string error;
  ASSERT_TRUE(bench.OpenProject(path, error)) << error;
  MrvDataModel* data = MrvDataModel::GetDataModel(bench.GetActiveProject());
  ASSERT_NE(data, nullptr);
  CMvProject* project = data->GetMrvProject();
  ASSERT_NE(project, nullptr);
  auto* projectModel = dynamic_cast<MrvProjectModel*>(MrvMapObjectModel::FromEntity(project));
  ASSERT_NE(projectModel, nullptr);
  MrvQualityModelFileModel* file = projectModel->GetQualityModelFile();
  ASSERT_NE(file, nullptr);
  ASSERT_NE(file->GetFileDataModel(), nullptr);

  // Nothing selected: the file's project gives the quality model.
  bench.Reset(0);
  EXPECT_EQ(file->OnActivate(), 1);
  std::string titles;
  for (QMdiSubWindow* frame : windows.MainFrame().MdiArea().subWindowList()) {
    // Fifteen characters keep the view kind and the start of the object's name: "[Metric] COMF: "
    // is exactly that long. subWindowList() returns creation order by default, so the expected
    // string also fixes the order factor, criteria, metric.
    titles += frame->windowTitle().toStdString().substr(0, 15) + "|";
  }
  EXPECT_EQ(titles, "[Factor] MAINTA|[Criteria] ANAL|[Metric] COMF: |");
  CRefEditor& editor = CRefEditor::Get();
  ASSERT_NE(editor.GetHelpContext(), nullptr);  // initialised by the editor manager
  CRefDocTemplate* metrics = editor.GetEditorTemplate(kRefEdMetric);
  ASSERT_NE(metrics, nullptr);
  ASSERT_EQ(metrics->Documents().size(), 1u);
  auto* doc = dynamic_cast<CRefEdDoc*>(metrics->Documents().front().get());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetContextModel(), file);
  EXPECT_NE(doc->GetQualityModel(), nullptr);

  // File Save writes the quality-model file through its data model.
  dir.Write("model.ref", "");
  bench.TakeEvents();
  winkit::Command save(57603);
  EXPECT_TRUE(doc->RouteCommand(save));
  std::string saved;
  ASSERT_TRUE(plat::ReadWholeFile(dir / "model.ref", saved));
  // The file was emptied before the command, so the name can only come from the save and not from
  // the copy made at the start.
  EXPECT_NE(saved.find("ANALYSABILITY"), std::string::npos) << saved;

  // The editors close while the window application is still set and the project still open, then
  // the application is withdrawn, then the project goes.
  editor.CloseEditors();
  bench.SetWindowApplication(nullptr);
  bench.CloseProject(bench.GetActiveProject());
  // Objects given to deleteLater() wait for an event loop, which this test does not run.
  // Delivering the deletions here frees them while the windows object still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The value positions of every metric, criterion and factor of a quality model.
std::vector<int> ValuePositions(const CMvQualityModel& model) {
  std::vector<int> positions;
  for (int i = 0; i < model.GetMetricCount(); ++i)
    if (const CMvMetric* metric = model.GetMetricAt(i)) positions.push_back(metric->valueIndex);
  // GetNextCriteria moves p on as it returns an object, and a null position ends the loop, so the
  // for statement has no step of its own.
  for (MvPosition p = model.GetFirstCriteriaPosition(); p;)
    positions.push_back(model.GetNextCriteria(p)->valueIndex);
  for (MvPosition p = model.GetFirstFactorPosition(); p;)
    positions.push_back(model.GetNextFactor(p)->valueIndex);
  // Metrics, criteria and factors follow each other in one vector, so comparing two results also
  // notices an object added or removed in between, not just a changed index.
  return positions;
}

// Each case changes the metric's limits and the list limit, has the list work out its bound, then
// compares the model with its state just before.
TEST(EditorInProject, TheUpperBoundIsTheFormulaAtTheLimitsMiddleCappedAndLeavesNoTrace) {
  benchhost::CWorkbench& bench = *BenchWorkbench();
  mrv::test::ScratchDir dir("mvqmodel_bound");
  std::string model;
  ASSERT_TRUE(plat::ReadWholeFile(std::string(MRV_INSTALL_DIR) + "/ref/default.ref", model));
  dir.Write("model.ref", model);
  const std::string path = WriteBenchProject(dir, "bound", BenchAuditProps(), {"model.ref"});
  std::string error;
  ASSERT_TRUE(bench.OpenProject(path, error)) << error;
  CMvProject* project = MrvDataModel::GetDataModel(bench.GetActiveProject())->GetMrvProject();
  ASSERT_NE(project, nullptr);
  CMvQualityModel* quality = project->GetQualityModel();
  ASSERT_NE(quality, nullptr);

  // A computed metric of the function scope and a criterion on its value.
  auto* mid = new CMvFunctionMetric(u"middle", u"", -1, 0, 500, 13, u"MID", u"MID");
  quality->LinkMetric(mid);
  auto* criterion = new CMvFunctionCriteria(u"MIDDLE", u"", -1);
  quality->LinkCriteria(criterion);
  auto* value = new CMvMetricExpr(u"MID", true);
  value->LinkMetric(mid);
  criterion->LinkFormula(value);
  CRefListCtrl list;
  list.SetKind(kRefCriteriaList);
  // The limit is shared beyond this list, so the value found here is put back at the end. The
  // checks in between are EXPECTs, which do not leave the test early.
  const int limit = ListLimit();
  // Limits 0 and 500 have the middle 250, which a list limit of 100 cuts to 100; 0 and 5.9 give
  // 2.95, stored as 2. With an infinite limit there is no usable middle, and the list limit itself
  // is the bound.
  const struct {
    double low, high;
    int limit;
    int bound;
  } cases[] = {
      {0, 500, 2000, 250},
      {0, 500, 100, 100},
      {0, 5.9, 2000, 2},  // truncated
      {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 2000,
       2000},
      {0, std::numeric_limits<double>::infinity(), 2000, 2000},
  };
  for (const auto& c : cases) {
    mid->minimum = c.low;
    mid->maximum = c.high;
    SetListLimit(c.limit);
    const std::vector<int> before = ValuePositions(*quality);
    // The owner is the same object in every pass; setting it again is what makes the list compute
    // the bound from the new limits.
    list.SetCategoryOwner(criterion);
    EXPECT_EQ(list.upperBound, c.bound) << c.high << " " << c.limit;
    EXPECT_EQ(ValuePositions(*quality), before);
    // A second trace to look for besides the value positions: no component of this name may remain
    // in the project after the evaluation.
    EXPECT_EQ(project->FindComponent(u"@@@dummy@@@"), nullptr);
  }
  // A factor of the shipped model evaluates its criteria's formulas just as well.
  MvPosition p = quality->GetFirstFactorPosition();
  CMvFactor* factor = quality->GetNextFactor(p);
  CRefListCtrl factors;
  factors.SetKind(kRefFactorList);
  const std::vector<int> before = ValuePositions(*quality);
  factors.SetCategoryOwner(factor);
  // The list limit is still the 2000 of the last case, as it is restored further down.
  EXPECT_LE(factors.upperBound, 2000);
  EXPECT_EQ(ValuePositions(*quality), before);
  SetListLimit(limit);
  bench.CloseProject(bench.GetActiveProject());
}

}  // namespace
