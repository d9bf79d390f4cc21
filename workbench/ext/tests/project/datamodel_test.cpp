// The project data models in the bench workbench: one workbench with the extension for the whole
// program, because the extension starts once per process.
#include "mvplugin/datamodel.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fixture/benchproject.h"
#include "benchhost/workbench.h"
#include "hostcommon/options.h"
#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/metricbase.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/project.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/filedatamodels.h"
#include "mvplugin/preferences.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/wrappers.h"
#include "nubbase/format.h"
#include "platform/settings.h"
#include "winkit/dialog_driver.h"

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new BenchEnvironment);

using Prop = BenchProp;

std::string WriteProject(const mrv::test::ScratchDir& dir, const std::string& name,
                         const std::vector<Prop>& props,
                         const std::vector<std::string>& files = {}) {
  return WriteBenchProject(dir, name, props, files);
}

class ProjectDataModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(BenchWorkbench(), nullptr);
    bench().TakeEvents();
  }
  void TearDown() override {
    while (IStdModels* projects = bench().GetProjects()) {
      if (projects->GetCount() == 0) break;
      bench().CloseProject(static_cast<PrjProjectModel*>(projects->Item(0)));
    }
    bench().SetDialogDriver(nullptr);
  }
  static benchhost::CWorkbench& bench() { return *BenchWorkbench(); }

  PrjProjectModel* Open(const std::string& path) {
    std::string error;
    EXPECT_TRUE(bench().OpenProject(path, error)) << error;
    return bench().GetActiveProject();
  }
  static MrvDataModel* DataModelOf(PrjProjectModel* project) {
    return MrvDataModel::GetDataModel(project);
  }
  // The events of the tab MRV.
  std::vector<std::string> MrvLines() {
    std::vector<std::string> lines;
    for (const std::string& event : bench().TakeEvents())
      if (event.rfind("MRV: ", 0) == 0) lines.push_back(event.substr(5));
    return lines;
  }
  std::vector<std::string> Panes() {
    std::vector<std::string> panes;
    for (const std::string& event : bench().TakeEvents())
      if (event.rfind("pane ", 0) == 0) panes.push_back(event);
    return panes;
  }

  mrv::test::ScratchDir dir_{"mvplugin_project"};
};

TEST_F(ProjectDataModel, LoadReportsTheBuildAndItsLog) {
  const std::string built =
      WriteProject(dir_, "built", {{"MRV:STATE", {"ok"}}, {"MRV:BUILD_LOG", {"/tmp/build.log"}}});
  PrjProjectModel* project = Open(built);
  ASSERT_NE(project, nullptr);
  const std::vector<std::string> opened = {
      "Loading project \"" + built + "\":", "Last build log available in:",
      "/tmp/build.log: Double click to open.", "Project \"" + built + "\" loaded.", " "};
  EXPECT_EQ(MrvLines(), opened);
  MrvDataModel* model = DataModelOf(project);
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model->GetMrvProject(), nullptr);
  EXPECT_EQ(model->Reload(), 0);
  EXPECT_EQ(MrvLines(), opened);

  // Never built (no build state): no data, and nothing of a log.
  const std::string unbuilt = WriteProject(dir_, "unbuilt", {});
  PrjProjectModel* other = Open(unbuilt);
  EXPECT_EQ(MrvLines(),
            (std::vector<std::string>{"Loading project \"" + unbuilt + "\":",
                                      "No Data loaded for project \"" + unbuilt + "\".", " "}));
  EXPECT_EQ(DataModelOf(other)->Load(), -1);
  EXPECT_EQ(DataModelOf(other)->GetDataKind(), MrvDataModel::m_nDataKind);
  EXPECT_GT(MrvDataModel::m_nDataKind, 0);
}

// A syntax error of the quality model: the reader's positioned message, in the block, before the
// loaded line.
TEST_F(ProjectDataModel, ErrorsOfTheLoadComeBeforeTheLoadedLine) {
  dir_.Write("model.ref", "this is not a quality model {\n");
  const std::string path = WriteProject(dir_, "badref", BenchAuditProps(), {"model.ref"});
  Open(path);
  const std::vector<std::string> lines = MrvLines();
  ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.front(), "Loading project \"" + path + "\":");
  EXPECT_EQ(lines[lines.size() - 2], "Project \"" + path + "\" loaded.");
  const auto message = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(dir_ / "model.ref") != std::string::npos;
  });
  ASSERT_NE(message, lines.end()) << ::testing::PrintToString(lines);
  EXPECT_NE(message->find("(1"), std::string::npos) << *message;  // positioned
  EXPECT_LT(message - lines.begin(), static_cast<long>(lines.size()) - 2);
}

TEST_F(ProjectDataModel, NonProjectsUnloadAndLookups) {
  PrjProjectModel* project = Open(WriteProject(dir_, "one", {{"MRV:STATE", {"ok"}}}));
  MrvDataModel* first = DataModelOf(project);
  ASSERT_NE(first, nullptr);
  CProject* entity = project->GetObjectW();
  EXPECT_EQ(MrvDataModel::GetApiBase(entity), first->GetApiRoot());
  EXPECT_EQ(MrvDataModel::GetApiBase(project), first->GetApiRoot());
  EXPECT_EQ(MrvDataModel::GetActiveApiBase(), first->GetApiRoot());
  EXPECT_EQ(MrvDataModel::GetApiBase(static_cast<CProject*>(nullptr)), nullptr);
  EXPECT_EQ(MrvDataModel::GetApiBase(static_cast<PrjProjectModel*>(nullptr)), nullptr);
  EXPECT_EQ(MrvDataModel::GetDataModel(static_cast<PrjProjectModel*>(nullptr)), nullptr);
  EXPECT_EQ(first->IsAvailable(u"test"), 0);
  ASSERT_NE(first->GetAppModel(), nullptr);
  EXPECT_EQ(first->GetAppModel()->GetDataModel(), static_cast<IStdDataModel*>(first));
  EXPECT_EQ(first->GetAppModel()->GetTclApplication(), first->GetAppModel());
  EXPECT_EQ(first->GetAppModel()->GetName(), L"x");
  EXPECT_EQ(first->GetAppModel()->MapRef(0, nullptr, nullptr), 0);

  // A second data model of the same project: the first in the loaded list answers.
  PrjDataModel* record = PrjDataModel::FromEntity(entity);
  ASSERT_NE(record, nullptr);
  IStdDataModel* second = GetMrvDataServer()->CreateDataModel(record);
  second->AddRef();
  EXPECT_EQ(MrvDataModel::GetApiBase(entity), first->GetApiRoot());
  EXPECT_NE(static_cast<MrvDataModel*>(second)->GetApiRoot(), first->GetApiRoot());
  // Out of the loaded list and back: the second answers meanwhile, then the first again.
  first->Deconnect();
  EXPECT_EQ(MrvDataModel::GetApiBase(entity), static_cast<MrvDataModel*>(second)->GetApiRoot());
  first->Reconnect();
  EXPECT_EQ(MrvDataModel::GetApiBase(entity), static_cast<MrvDataModel*>(second)->GetApiRoot());
  second->Release();
  EXPECT_EQ(MrvDataModel::GetApiBase(entity), first->GetApiRoot());
  bench().TakeEvents();

  // A data model on a file of the project: Load answers -1 and writes nothing.
  CFileRef* file = nullptr;
  entity->MapFileRefs(
      [](CEntity* e, void* data) -> long {
        *static_cast<CFileRef**>(data) = dynamic_cast<CFileRef*>(e);
        return 1;
      },
      &file);
  ASSERT_NE(file, nullptr);
  auto* onFile = new MrvDataModel(PrjDataModel::FromEntity(file));
  onFile->AddRef();
  EXPECT_EQ(onFile->Load(), -1);
  EXPECT_TRUE(MrvLines().empty());
  onFile->Release();
  bench().TakeEvents();

  // Unload twice: -1 both times; then nothing is there to load or look up.
  EXPECT_EQ(first->Unload(), -1);
  EXPECT_EQ(first->GetApiRoot(), nullptr);
  EXPECT_EQ(first->GetAppModel(), nullptr);
  EXPECT_EQ(first->Unload(), -1);
  EXPECT_TRUE(MrvLines().empty());
  EXPECT_EQ(first->Load(), -1);
  EXPECT_EQ(first->LoadProject(entity), -1);
  EXPECT_EQ(first->GetMrvProject(), nullptr);
  EXPECT_EQ(first->IsAvailable(u"test"), 0);
  EXPECT_TRUE(MrvLines().empty());
  EXPECT_EQ(MrvDataModel::GetApiBase(entity), nullptr);
  // Reload loads it again.
  EXPECT_EQ(first->Reload(), 0);
  EXPECT_NE(first->GetMrvProject(), nullptr);
}

// The Tcl server's answers: each loaded project's application model, found from its API root;
// the reflection's root follows the active project.
TEST_F(ProjectDataModel, TclServerFindsTheApplicationModels) {
  PrjProjectModel* one = Open(WriteProject(dir_, "one", {{"MRV:STATE", {"ok"}}}));
  PrjProjectModel* two = Open(WriteProject(dir_, "two", {{"MRV:STATE", {"ok"}}}));
  MrvDataModel* first = DataModelOf(one);
  MrvDataModel* second = DataModelOf(two);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  IStdTclServer* tcl = GetMrvDataServer();
  struct Collector : IStdTclCollector {
    std::vector<IStdModel*> models;
    void Add(IStdModel* model) override { models.push_back(model); }
  } collected;
  tcl->GetApplications(&collected);
  EXPECT_EQ(collected.models,
            (std::vector<IStdModel*>{first->GetAppModel(), second->GetAppModel()}));
  const int rootKind = MorvaneContext().applicationKind;
  EXPECT_EQ(tcl->GetModel(first->GetApiRoot(), rootKind), first->GetAppModel());
  EXPECT_EQ(tcl->GetModel(second->GetApiRoot(), rootKind), second->GetAppModel());
  int other = 0;
  EXPECT_EQ(tcl->GetModel(&other, rootKind), nullptr);
  // A results object: its wrapper.
  CMvProject* results = first->GetMrvProject();
  ASSERT_NE(results, nullptr);
  CMvMapObject* object = results;
  IStdModel* wrapper = tcl->GetModel(object, TclReflect_KindOfObject(object));
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper, MrvMapObjectModel::FromEntity(results));
  EXPECT_EQ(MrvMapObjectModel::FromEntity(results)->GetSubKind(), results->GetKind());
  EXPECT_EQ(tcl->GetModel(nullptr, rootKind), nullptr);
  EXPECT_EQ(tcl->GetTclRoot(), second->GetApiRoot());
  bench().SetActiveProject(one);
  EXPECT_EQ(tcl->GetTclRoot(), first->GetApiRoot());
  // Unloaded: no application model to collect.
  first->Unload();
  collected.models.clear();
  tcl->GetApplications(&collected);
  EXPECT_EQ(collected.models, std::vector<IStdModel*>{second->GetAppModel()});
  EXPECT_EQ(tcl->GetTclRoot(), nullptr);
}

// Below version 620 with "rule": Load asks once, Reload never; Yes converts the project.
TEST_F(ProjectDataModel, ConversionQuestion) {
  struct Row {
    int answer;
    const char* version;  // MRV_BUILDER VERSION after the load
  };
  for (const Row row : {Row{winkit::kIdNo, "600"}, Row{winkit::kIdYes, "620"}}) {
    std::vector<std::string> unexpected;
    winkit::ScriptedDialogDriver dialogs(
        [&](const std::string& what) { unexpected.push_back(what); });
    dialogs.Expect(winkit::QuestionKind::kMessage, "Morvane", winkit::Answer::Button(row.answer));
    bench().SetDialogDriver(&dialogs);
    const std::string path = WriteProject(
        dir_, "old" + std::string(row.version),
        {{"MRV:STATE", {"ok"}}, {"MRV:MODULES", {"rule"}}, {"MRV_BUILDER:VERSION", {"600"}}});
    PrjProjectModel* project = Open(path);
    EXPECT_TRUE(dialogs.Finished());
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_NE(dialogs.Asked()[0].text.find("The project " + path +
                                           " needs to be converted to the new format."),
              std::string::npos);
    EXPECT_EQ(dialogs.Asked()[0].buttons, winkit::kYesNo);
    CProject* entity = project->GetObjectW();
    EXPECT_EQ(nub::ToUtf8(entity->GetToolProp(u"MRV_BUILDER", u"VERSION", nullptr)), row.version);
    // The results are loaded whatever the answer.
    EXPECT_NE(DataModelOf(project)->GetMrvProject(), nullptr);
    // Reload never asks (the driver would report an unexpected question).
    entity->SetToolProp(u"MRV_BUILDER", u"VERSION", u"600", nullptr);
    EXPECT_EQ(DataModelOf(project)->Reload(), 0);
    EXPECT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
    bench().SetDialogDriver(nullptr);
    bench().CloseProject(project);
  }
}

TEST_F(ProjectDataModel, UpdateUnloadsDeactivatedModulesAndRebuildsTheQualityPane) {
  const std::string path = WriteProject(dir_, "upd",
                                        {{"MRV:STATE", {"ok"}},
                                         {"MRV:STATE_test", {"ok"}},
                                         {"MRV:STATE_audit", {"ok"}},
                                         {"MRV:MODULES", {"test"}},
                                         {"MRV:LANGUAGE", {"c"}},
                                         {"MRV:DATA_DIR", {"."}}});
  PrjProjectModel* project = Open(path);
  MrvDataModel* model = DataModelOf(project);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->IsAvailable(u"test"), 1);
  project->GetObjectW()->SetToolProp(u"MRV", u"MODULES", u"audit", nullptr);
  bench().TakeEvents();
  EXPECT_EQ(model->Update(project), 0);
  std::vector<std::string> lines, panes;
  for (const std::string& event : bench().TakeEvents()) {
    if (event.rfind("MRV: ", 0) == 0) lines.push_back(event.substr(5));
    if (event.rfind("pane ", 0) == 0) panes.push_back(event);
  }
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "Updating loaded modules for project \"" + path + "\":");
  EXPECT_EQ(lines[lines.size() - 2], "Project \"" + path + "\" loaded modules updated.");
  EXPECT_EQ(lines.back(), " ");
  EXPECT_EQ(model->IsAvailable(u"test"), 0);
  EXPECT_EQ(panes, std::vector<std::string>{"pane shown: QUALITY"});
  EXPECT_NE(GetMrvDataServer()->GetQualityPane(), nullptr);
  // Made again on the next update.
  EXPECT_EQ(model->Update(project), 0);
  EXPECT_EQ(Panes(), (std::vector<std::string>{"pane removed: QUALITY", "pane shown: QUALITY"}));
}

TEST_F(ProjectDataModel, PanesFollowTheProjects) {
  const std::vector<Prop> test = {{"MRV:MODULES", {"test"}}};
  PrjProjectModel* one = Open(WriteProject(dir_, "t1", test));
  EXPECT_EQ(Panes(), (std::vector<std::string>{"pane shown: TESTS", "pane shown: COMPONENTS"}));
  PrjProjectModel* two = Open(WriteProject(dir_, "t2", test));
  EXPECT_TRUE(Panes().empty());
  bench().CloseProject(one);
  EXPECT_TRUE(Panes().empty());
  bench().CloseProject(two);
  EXPECT_EQ(Panes(), (std::vector<std::string>{"pane removed: TESTS", "pane removed: COMPONENTS"}));

  // "test" and "audit": no Quality pane; "audit" alone: the Quality pane, gone with it.
  Open(WriteProject(dir_, "both", {{"MRV:MODULES", {"test", "audit"}}}));
  EXPECT_EQ(Panes(), (std::vector<std::string>{"pane shown: TESTS", "pane shown: COMPONENTS"}));
  PrjProjectModel* audit = Open(WriteProject(dir_, "audit", {{"MRV:MODULES", {"audit"}}}));
  EXPECT_EQ(Panes(), std::vector<std::string>{"pane shown: QUALITY"});

  // The last model reference released: every pane goes, though the projects stay open.
  CMrvDataServer* server = GetMrvDataServer();
  const int references = server->GetModelRefCount();
  ASSERT_GT(references, 0);
  for (int i = 0; i < references; ++i) server->ReleaseModelRef();
  const std::vector<std::string> gone = Panes();
  EXPECT_EQ(gone.size(), 3u);
  for (const char* pane : {"QUALITY", "TESTS", "COMPONENTS"})
    EXPECT_NE(std::find(gone.begin(), gone.end(), std::string("pane removed: ") + pane),
              gone.end());
  EXPECT_EQ(server->GetTestsPane(), nullptr);
  for (int i = 0; i < references; ++i) server->AddModelRef();
  bench().CloseProject(audit);
}

// The Tests and Components trees fill only while the active project has "test": a project opened
// after one with tests (and so active) waits for the idle refresh, which fills it once the
// project with tests is active again; waiting again meanwhile does not keep idle time busy.
TEST_F(ProjectDataModel, TestTreesWaitForTheIdleRefresh) {
  PrjProjectModel* tests = Open(WriteProject(dir_, "withtests", {{"MRV:MODULES", {"test"}}}));
  PrjProjectModel* plain = Open(WriteProject(dir_, "plain", {{"MRV:STATE", {"ok"}}}));
  ASSERT_EQ(bench().GetActiveProject(), plain);
  auto trees = [] {
    const std::string dump = bench().Dump("panes");
    return dump.substr(0, dump.find("  COMPONENTS \""));
  };
  const std::string waiting = trees();
  EXPECT_NE(waiting.find("    withtests.wkp:\n      withtests.wkp [-1]\n"), std::string::npos)
      << waiting;
  EXPECT_NE(waiting.find("    plain.wkp:\n       [-1]\n"), std::string::npos) << waiting;
  bench().Idle();
  EXPECT_EQ(trees(), waiting);
  bench().SetActiveProject(tests);
  bench().Idle();
  EXPECT_NE(trees().find("    plain.wkp:\n      plain.wkp [-1]\n"), std::string::npos) << trees();
  bench().CloseProject(plain);
  bench().CloseProject(tests);
}

// Closing the results project's wrapper empties the project's Quality tree; the pane stays.
TEST_F(ProjectDataModel, ClosingTheResultsProjectEmptiesTheQualityTree) {
  dir_.Write("model.ref", mrv::test::ReadFile(std::string(MRV_INSTALL_DIR) + "/ref/default.ref"));
  PrjProjectModel* project = Open(WriteProject(dir_, "quality",
                                               {{"MRV:STATE", {"ok"}},
                                                {"MRV:STATE_audit", {"ok"}},
                                                {"MRV:MODULES", {"audit"}},
                                                {"MRV:LANGUAGE", {"c"}},
                                                {"MRV:DATA_DIR", {"."}}},
                                               {"model.ref"}));
  const std::string shown = bench().Dump("panes");
  EXPECT_NE(shown.find("      quality.wkp [-1]\n        model.ref ["), std::string::npos) << shown;
  EXPECT_NE(shown.find("            Metric [4]\n              Function [-1]\n"), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Module"), std::string::npos) << shown;
  MrvDataModel* model = DataModelOf(project);
  ASSERT_NE(model, nullptr);
  MrvMapObjectModel::FromEntity(model->GetMrvProject())->CloseAllObservers();
  EXPECT_EQ(bench().Dump("panes"),
            "panes QUALITY\n  QUALITY \"Quality\" 1002.png\n    quality.wkp:\n      quality.wkp "
            "[-1]\n");
  bench().CloseProject(project);
}

// A results file of a project comes back (1036; its suffix in any case): each of the project's data
// models is queued once and the next idle time reloads each once.
TEST_F(ProjectDataModel, ResultsFileChangesReloadAtIdle) {
  dir_.Write("run.Dyn", "");
  PrjProjectModel* project = Open(WriteProject(dir_, "dyn", {{"MRV:STATE", {"ok"}}}, {"run.Dyn"}));
  MrvDataModel* first = DataModelOf(project);
  PrjDataModel* record = PrjDataModel::FromEntity(project->GetObjectW());
  IStdDataModel* second = GetMrvDataServer()->CreateDataModel(record);
  second->AddRef();
  bench().TakeEvents();
  auto* file = dynamic_cast<PrjFileRefModel*>(bench().FindModel("dyn.wkp/run.Dyn"));
  ASSERT_NE(file, nullptr);
  file->Reconnect();
  file->Reconnect();
  const std::vector<MrvDataModel*> queued = {first, static_cast<MrvDataModel*>(second)};
  EXPECT_EQ(GetMrvDataServer()->GetReloadQueue(), queued);
  // Another kind of file queues nothing.
  GetMrvDataServer()->OnIdle(0);
  EXPECT_TRUE(GetMrvDataServer()->GetReloadQueue().empty());
  int loads = 0;
  for (const std::string& line : MrvLines())
    if (line.rfind("Loading project", 0) == 0) ++loads;
  EXPECT_EQ(loads, 2);
  dynamic_cast<PrjFileRefModel*>(bench().FindModel("dyn.wkp/main.c"))->Reconnect();
  EXPECT_TRUE(GetMrvDataServer()->GetReloadQueue().empty());
  // A model that left the loaded list is not reloaded.
  file->Reconnect();
  second->Release();
  EXPECT_EQ(GetMrvDataServer()->GetReloadQueue(), std::vector<MrvDataModel*>{first});
}

// The results files' data models: made for ".dyn", ".ref" and ".rst" in any case, linked to their
// project's data model; a ".dyn" that comes back after Unload reloads its project once.
TEST_F(ProjectDataModel, ResultsFilesGetDataModels) {
  dir_.Write("run.DYN", "");
  dir_.Write("q.ref", "");
  dir_.Write("r.rst", "");
  PrjProjectModel* project =
      Open(WriteProject(dir_, "files", {{"MRV:STATE", {"ok"}}}, {"run.DYN", "q.ref", "r.rst"}));
  MrvDataModel* model = DataModelOf(project);
  ASSERT_NE(model, nullptr);
  const auto dataOf = [](const char* name) -> MrvFileDataModel* {
    auto* file =
        dynamic_cast<PrjFileRefModel*>(bench().FindModel(std::string("files.wkp/") + name));
    PrjDataModel* record = file ? PrjDataModel::FromEntity(file->GetObjectW()) : nullptr;
    if (!record) return nullptr;
    int position = record->GetFirstDataModelPosition();
    while (position) {
      if (auto* data = dynamic_cast<MrvFileDataModel*>(record->GetNextDataModel(position)))
        return data;
    }
    return nullptr;
  };
  auto* dyn = dynamic_cast<MrvDynDataModel*>(dataOf("run.DYN"));
  auto* ref = dynamic_cast<MrvRefDataModel*>(dataOf("q.ref"));
  auto* rst = dynamic_cast<MrvRstDataModel*>(dataOf("r.rst"));
  ASSERT_NE(dyn, nullptr);
  ASSERT_NE(ref, nullptr);
  ASSERT_NE(rst, nullptr);
  EXPECT_EQ(dataOf("main.c"), nullptr);
  for (MrvFileDataModel* data :
       {static_cast<MrvFileDataModel*>(dyn), static_cast<MrvFileDataModel*>(ref),
        static_cast<MrvFileDataModel*>(rst)}) {
    EXPECT_EQ(data->GetProjectDataModel(), model);
    EXPECT_EQ(data->GetTclApplication(), model->GetAppModel());
  }
  EXPECT_EQ(model->GetRefDataModel(), ref);
  EXPECT_EQ(ref->GetDataKind(), MrvRefDataModel::m_nKind);
  EXPECT_NE(MrvRefDataModel::m_nKind, MrvDynDataModel::m_nKind);
  EXPECT_EQ(rst->Save(u"/nowhere/r.rst"), 0);
  // Nothing loaded from the ".dyn": saving elsewhere fails, onto itself there is nothing to do.
  EXPECT_EQ(dyn->Save(nub::FromUtf8(dir_ / "other.dyn").c_str()), -1);
  EXPECT_EQ(dyn->Save(nub::FromUtf8(dir_ / "run.DYN").c_str()), 0);

  MrvLines();
  ASSERT_EQ(dyn->Unload(), 0);
  EXPECT_TRUE(MrvLines().empty());  // the results stay until the file comes back
  ASSERT_EQ(dyn->Load(), 0);
  int loads = 0;
  for (const std::string& line : MrvLines())
    if (line.rfind("Loading project", 0) == 0) ++loads;
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(dyn->Load(), 0);  // loaded already: no reload
  EXPECT_TRUE(MrvLines().empty());

  // A ".dyn" of a project whose data model is not loaded gets none.
  model->Deconnect();
  auto* file = dynamic_cast<PrjFileRefModel*>(bench().FindModel("files.wkp/run.DYN"));
  EXPECT_EQ(GetMrvDataServer()->CreateDataModel(PrjDataModel::FromEntity(file->GetObjectW())),
            nullptr);
  model->Reconnect();

  // Closing the project while the ".ref" model is held: the model forgets its project's.
  ref->AddRef();
  bench().CloseProject(project);
  EXPECT_EQ(ref->GetProjectDataModel(), nullptr);
  EXPECT_EQ(ref->GetFileModel(), nullptr);
  EXPECT_EQ(ref->Save(u"/tmp/q.ref"), -1);
  ref->Release();  // ASan: freed once, nothing left pointing at it
}

// Saving the quality model into the installation's reference folder: a project that references
// that file gets a copy beside its project file instead, with its reference and watch moved; a
// file of that folder that it does not reference is written where asked.
TEST_F(ProjectDataModel, SavingIntoTheReferenceFolder) {
  const std::string refFolder = std::string(MRV_INSTALL_DIR) + "/ref";
  const std::string shipped = refFolder + "/default.ref";
  const std::string path = dir_ / "audit.wkp";
  dir_.Write("audit.wkp",
             "MORVANE PROJECT FILE 1\nproject \"" + path + "\"\n" + "fileref 2 0 0 0 \"" +
                 std::string(MRV_SOURCE_DIR) + "/examples/main.c\" \"\"\nfileref 3 0 0 0 \"" +
                 shipped + "\" \"\"\nprop 1 0 \"@MRV:STATE\" \"ok\"\n" +
                 "prop 1 0 \"@MRV:STATE_audit\" \"ok\"\n" +
                 "prop 1 0 \"@MRV:MODULES\" \"audit\"\n" + "prop 1 0 \"@MRV:LANGUAGE\" \"c\"\n" +
                 "prop 1 0 \"@MRV:DATA_DIR\" \".\"\n");
  PrjProjectModel* project = Open(path);
  MrvDataModel* model = DataModelOf(project);
  ASSERT_NE(model, nullptr);
  auto* ref = dynamic_cast<MrvRefDataModel*>(model->GetRefDataModel());
  ASSERT_NE(ref, nullptr);
  ASSERT_NE(ref->GetFileModel(), nullptr);
  EXPECT_EQ(ref->GetFileModel()->GetFileDataModel(), ref);
  winkit::ScriptedDialogDriver dialogs([](const std::string&) {});
  dialogs.Expect(winkit::QuestionKind::kMessage, "Morvane", winkit::Answer::Button(winkit::kIdOk));
  bench().SetDialogDriver(&dialogs);
  project->SetModifiedFlag(0);
  ref->SetModifiedFlag(1);
  ASSERT_EQ(ref->Save(nub::FromUtf8(shipped).c_str()), 0);
  const std::string beside = dir_ / "default.ref";
  EXPECT_FALSE(dir_.Read("default.ref").empty());
  EXPECT_EQ(ref->IsModified(), 0);
  EXPECT_EQ(project->IsModified(), 1);
  ASSERT_EQ(dialogs.Asked().size(), 1u);
  EXPECT_EQ(dialogs.Asked()[0].text, "You are not allowed to save the default file : \n\t\"" +
                                         shipped +
                                         "\".\nYour modification are saved into the file :\n\t\"" +
                                         beside + "\"\nand your project is modified accordingly.");
  auto* fileRef = dynamic_cast<PrjFileRefModel*>(bench().FindModel("audit.wkp/default.ref"));
  ASSERT_NE(fileRef, nullptr);
  EXPECT_EQ(nub::ToUtf8(fileRef->GetObjectW()->GetPathName()), beside);
  // The watch followed the file.
  EXPECT_EQ(bench().Touch(nub::FromUtf8(shipped)), 0);
  EXPECT_EQ(bench().Touch(nub::FromUtf8(beside)), 1);

  // A file of the folder that the project does not reference: written there, no message.
  const std::string unreferenced = refFolder + "/bext_unreferenced.ref";
  ASSERT_EQ(ref->Save(nub::FromUtf8(unreferenced).c_str()), 0);
  EXPECT_EQ(dialogs.Asked().size(), 1u);
  EXPECT_EQ(std::remove(unreferenced.c_str()), 0);
  bench().SetDialogDriver(nullptr);
  bench().CloseProject(project);
}

// The options: the two pages of a project with option managers, their exchange with the
// project's preferences, the report variables of a new interpreter, and the metric limit pushed
// into the loaded projects and the user settings.
class Options : public ProjectDataModel {
 protected:
  static CMrvOptionServer* Server() { return GetMrvDataServer()->GetOptionServer(); }
  static CMorvanePreferencesManager* Reports(PrjProjectModel* project) {
    return dynamic_cast<CMorvanePreferencesManager*>(
        Server()->GetOptionManager(u"Reports", project));
  }
  static std::string HtmlRep() {
    IAtelerTcl* tcl = WkxGetAtelerTclInterface();
    GetMrvDataServer()->InitInterp(tcl->GetEnv());
    const char* value = Tcl_GetVar(tcl->GetInterp(), "HtmlRep", TCL_GLOBAL_ONLY);
    return value ? value : "";
  }
  static std::optional<std::string> StoredPath() {
    return plat::SettingsStore::Instance().Get(kMrvOptionsKey, "PATH");
  }
  void TearDown() override {
    plat::SettingsStore::Instance().Remove(kMrvOptionsKey, "PATH");
    ProjectDataModel::TearDown();
  }
};

TEST_F(Options, PagesOnlyForAProjectWithOptions) {
  ASSERT_NE(Server(), nullptr);
  EXPECT_EQ(Server()->GetIdent(), std::string("MORVANE OPTION SERVER"));
  EXPECT_EQ(Server()->GetName(), std::string("Morvane"));
  {
    TsoPageList none;
    EXPECT_EQ(Server()->AddPages(nullptr, &none), 0);
    EXPECT_EQ(Server()->AddPages(WkxGetAtelerModel(), &none), 0);
    EXPECT_EQ(none.GetCount(), 0);
  }
  PrjProjectModel* project = Open(WriteProject(dir_, "opts", {{"MRV:STATE", {"ok"}}}));
  ASSERT_NE(project, nullptr);
  ASSERT_NE(Reports(project), nullptr);
  // A reload keeps the one manager of the project.
  ASSERT_EQ(DataModelOf(project)->Reload(), 0);
  EXPECT_EQ(Server()->GetOptionManagers(project)->GetCount(), 1);
  TsoPageList sheet;
  EXPECT_EQ(Server()->AddPages(project, &sheet), 0);
  ASSERT_EQ(sheet.GetCount(), 2);
  EXPECT_EQ(sheet.Item(0)->GetTitle(), "HTML Reports");
  EXPECT_EQ(sheet.Item(1)->GetTitle(), "Metric limits");
  TsoPageList again;
  Server()->AddPages(project, &again);
  EXPECT_NE(again.Item(0), sheet.Item(0));  // new pages at every call
}

TEST_F(Options, ReportRepresentationFollowsTheRadioGroup) {
  EXPECT_EQ(HtmlRep(), "Table");  // no project: no options
  PrjProjectModel* project = Open(WriteProject(dir_, "html", {{"MRV:STATE", {"ok"}}}));
  CMorvanePreferencesManager* reports = Reports(project);
  ASSERT_NE(reports, nullptr);
  EXPECT_EQ(reports->GetDisplayRep(), SString(u"java"));
  EXPECT_EQ(reports->GetLeftFrame(), 1);
  EXPECT_EQ(reports->GetPathLimit(), 32767);
  EXPECT_EQ(HtmlRep(), "Java");

  TsoPageList sheet;
  Server()->AddPages(project, &sheet);
  auto* page = dynamic_cast<CPageOptions*>(sheet.Item(0)->GetPage());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->Create());
  ASSERT_TRUE(page->OnSetActive());
  EXPECT_EQ(page->Controls()->GetText(1028), "0");
  EXPECT_EQ(page->Controls()->GetText(1055), "1");
  // "Use HTML Tables", left frame off.
  page->Controls()->SetInt(1028, 1);
  page->Controls()->SetInt(1055, 0);
  ASSERT_TRUE(page->OnApply());
  EXPECT_EQ(reports->GetDisplayRep(), SString(u"html"));
  EXPECT_EQ(reports->GetLeftFrame(), 0);
  EXPECT_EQ(HtmlRep(), "Table");

  // A stored text in any case selects its button; another text leaves the selection.
  const struct {
    const char16_t* stored;
    int radio;
  } cases[] = {{u"JAVA", 0}, {u"Html", 1}, {u"flash", 1}, {u"java", 0}, {u"", 0}};
  for (const auto& c : cases) {
    reports->SetValue(kMrvHtmlReports, u"DisplayRep", c.stored);
    ASSERT_TRUE(page->OnSetActive());
    EXPECT_EQ(page->GetRadioIndex(), c.radio) << nub::ToUtf8(c.stored);
  }
  reports->SetValue(kMrvHtmlReports, u"DisplayRep", u"JAVA");
  EXPECT_EQ(HtmlRep(), "Java");
}

// The Options command's dialog: the page alone, filled from the project's options and saved
// back on OK only. A stored text it does not know leaves the page's choice, Java applets, which
// OK then stores.
TEST_F(Options, OptionsDialogSavesOnOkOnly) {
  PrjProjectModel* project = Open(WriteProject(dir_, "dialog", {{"MRV:STATE", {"ok"}}}));
  CMorvanePreferencesManager* reports = Reports(project);
  ASSERT_NE(reports, nullptr);
  for (const int button : {winkit::kIdCancel, winkit::kIdOk}) {
    reports->SetValue(kMrvHtmlReports, u"DisplayRep", u"flash");
    winkit::ScriptedDialogDriver dialogs([](const std::string&) {});
    dialogs.Expect(winkit::QuestionKind::kModal, "HTML Reports", winkit::Answer::Button(button));
    bench().SetDialogDriver(&dialogs);
    EXPECT_EQ(RunOptionsDialog(project), button);
    bench().SetDialogDriver(nullptr);
    EXPECT_TRUE(dialogs.Finished());
    EXPECT_EQ(reports->GetDisplayRep(), SString(button == winkit::kIdOk ? u"java" : u"flash"));
  }
  reports->SetValue(kMrvHtmlReports, u"DisplayRep", u"java");
}

TEST_F(Options, LimitGoesToEveryLoadedProjectWithTheMetric) {
  PrjProjectModel* first = Open(WriteProject(dir_, "first", {{"MRV:STATE", {"ok"}}}));
  PrjProjectModel* second = Open(WriteProject(dir_, "second", {{"MRV:STATE", {"ok"}}}));
  CMvProject* withMetric = DataModelOf(first)->GetMrvProject();
  CMvProject* without = DataModelOf(second)->GetMrvProject();
  ASSERT_NE(withMetric, nullptr);
  ASSERT_NE(without, nullptr);
  ASSERT_EQ(without->GetMetricBase()->FindMetric(u"PATH"), nullptr);
  COptionDescriptionList limits;
  limits.AddTail(new COptionDescription(kMrvMetricLimits, u"PATH"));

  // Neither project has the metric: nothing is written.
  ASSERT_EQ(withMetric->GetMetricBase()->FindMetric(u"PATH"), nullptr);
  WkxNotifyOptionsChanged(&limits);
  EXPECT_EQ(StoredPath(), std::nullopt);

  CMvBasicMetric* path =
      withMetric->GetMetricBase()->NewBasicMetric(u"990", u"PATH", u"paths", u"", 3);
  ASSERT_NE(path, nullptr);
  // The limit set on the active project's page.
  TsoPageList sheet;
  Server()->AddPages(second, &sheet);
  TsoPropertyPage* page = sheet.Item(1)->GetPage();
  ASSERT_TRUE(page->Create());
  ASSERT_TRUE(page->OnSetActive());
  EXPECT_EQ(page->Controls()->GetText(1054), "32767");
  page->Controls()->SetText(1054, "1000");
  ASSERT_TRUE(page->OnApply());
  EXPECT_EQ(Reports(second)->GetPathLimit(), 1000);

  // A change of other options is not these options' business.
  COptionDescriptionList others;
  others.AddTail(new COptionDescription(u"Other/Tool", u"Width"));
  WkxNotifyOptionsChanged(&others);
  EXPECT_EQ(StoredPath(), std::nullopt);
  EXPECT_EQ(path->m_dLimit, 0.0);

  WkxNotifyOptionsChanged(&limits);
  EXPECT_EQ(path->m_dLimit, 1000.0);
  EXPECT_EQ(StoredPath(), std::optional<std::string>("1000.000000"));
  // Not said what changed: the same.
  path->m_dLimit = 0.0;
  WkxNotifyOptionsChanged(nullptr);
  EXPECT_EQ(path->m_dLimit, 1000.0);
}

}  // namespace
