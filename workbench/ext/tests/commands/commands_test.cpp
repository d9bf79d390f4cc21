// The command server and the controller in the bench workbench: one workbench with the extension
// for the whole program, because the extension starts once per process.
#include <gtest/gtest.h>
#include <tcl.h>
#include <unistd.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "../fixture/benchproject.h"
#include "../fixture/tclvars.h"
#include "benchhost/workbench.h"
#include "mvdata/apibase.h"
#include "mvdata/category.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/formula.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/rule.h"
#include "mvdata/sourcefile.h"
#include "mvplugin/buildtool.h"
#include "mvplugin/cmdserver.h"
#include "mvplugin/controller.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/wrappers.h"

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new BenchEnvironment);

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(BenchWorkbench(), nullptr);
    bench().TakeEvents();
    Calls();
  }
  void TearDown() override {
    bench().Reset(0);
    while (IStdModels* projects = bench().GetProjects()) {
      if (projects->GetCount() == 0) break;
      bench().CloseProject(static_cast<PrjProjectModel*>(projects->Item(0)));
    }
  }
  static benchhost::CWorkbench& bench() { return *BenchWorkbench(); }
  static CMrvCmdServer& server() { return *GetMrvDataServer()->GetCmdServer(); }
  static int Global(int command) { return bench().FindCommand("Mrv", command); }
  static int State(int command) { return bench().CommandState(Global(command)); }
  static std::string Reason(int command) { return bench().CommandReason(Global(command)); }
  // What the installation's scripts recorded since the last call.
  static std::vector<std::string> Calls() {
    return TakeTclList(bench().GetInterp(), "::MorvaneScriptCalls");
  }
  PrjProjectModel* Open(const std::string& path) {
    std::string error;
    EXPECT_TRUE(bench().OpenProject(path, error)) << error;
    return bench().GetActiveProject();
  }

  void OpenWithoutResults() { Open(WriteBenchProject(dir_, "empty", {{"MRV:STATE", {"ok"}}})); }

  mrv::test::ScratchDir dir_{"mvplugin_commands"};
};

// The local numbers of the registrations in order.
std::vector<int> RegisteredLocals(const std::string& dump) {
  std::vector<int> locals;
  size_t at = 0;
  while ((at = dump.find("  Mrv ", at)) != std::string::npos) {
    at += 6;
    locals.push_back(std::stoi(dump.substr(at)));
  }
  return locals;
}

TEST_F(Commands, RegistrationOrderImagesMenusToolbarAndKeys) {
  const std::string dump = bench().Dump("commands");
  EXPECT_EQ(RegisteredLocals(dump),
            (std::vector<int>{32778, 32771, 32772, 32774, 32775, 32779, 32808, 32785, 32777,
                              32776, 32780, 32791, 32782, 32783, 32784, 32786, 32801, 32805,
                              32802, 32803, 32798, 32806, 32799, 32800, 32795, 32807, 32796,
                              32797, 32803, 32787, 32804, 32788, 32789, 32790}));
  // Texts from the string table, images from the strip, the statics and the button bitmaps.
  const int base = MrvState().baseImage;
  ASSERT_GE(base, 0);
  const auto line = [&](int local) {
    const std::string key = "  Mrv " + std::to_string(local) + " -> ";
    const size_t at = dump.find(key);
    return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
  };
  EXPECT_NE(line(32807).find("image -1 \"Creates a new module metric\\nModule Metric\\nNew Module "
                             "PMetric\""),
            std::string::npos);
  EXPECT_NE(line(32771).find(" image " + std::to_string(MrvImages().criteria) + " "),
            std::string::npos);
  EXPECT_NE(line(32774).find(" image " + std::to_string(base + 12) + " "), std::string::npos);
  EXPECT_NE(line(32787).find("\"Builds the active project.\\nBuild\\n&Build\\n\""),
            std::string::npos);
  EXPECT_EQ(line(32787).find(" image -1 "), std::string::npos);
  // One number per command, also for 32803 registered twice.
  EXPECT_EQ(Global(32803), bench().FindCommand("Mrv", 32803));
  EXPECT_NE(Global(32803), 0);

  std::string toolbar = "toolbar 1 \"Morvane\" style 32:";
  for (int local : {32778, 0, 32771, 32772, 32774, 0, 32775, 32808, 32785, 32777, 0, 32786, 32784})
    toolbar += " " + std::to_string(local ? Global(local) : 0);
  EXPECT_NE(dump.find(toolbar + "\n"), std::string::npos) << dump;
  EXPECT_NE(
      dump.find("keys Mrv: Ctrl+K " + std::to_string(Global(32782)) + " F7 " +
                std::to_string(Global(32787)) + " F9 " + std::to_string(Global(32774)) + "\n"),
      std::string::npos);
  EXPECT_NE(dump.find("dynamic menu \"Morvane\" of Mrv from 34000\n"), std::string::npos);
  // The menu bar in the workbench's numbers; the workbench's own command keeps its number.
  EXPECT_NE(
      dump.find("menu bar Mrv\npopup \"&View\"\n  item 48003 \"&Output\\tAlt+2\"\n  separator\n"
                "  item " +
                std::to_string(Global(32782)) + " \"&Kiviat graph\"\npopup \"&Browse\"\n"),
      std::string::npos);
}

// A results project with what the enable rules look at.
struct Content {
  bool quality;  // the project's ".ref"
  bool rules;
  bool tests;
};

class EnableTable : public Commands {
 protected:
  PrjProjectModel* OpenWith(const std::string& name, const std::vector<std::string>& modules,
                            const Content& content) {
    std::vector<BenchProp> props = {{"MRV:STATE", {"ok"}},
                                    {"MRV:MODULES", modules},
                                    {"MRV:LANGUAGE", {"c"}},
                                    {"MRV:DATA_DIR", {"."}}};
    for (const std::string& module : modules) props.push_back({"MRV:STATE_" + module, {"ok"}});
    std::vector<std::string> files;
    if (content.quality) {
      dir_.Write(name + ".ref",
                 mrv::test::ReadFile(std::string(MRV_INSTALL_DIR) + "/ref/default.ref"));
      files.push_back(name + ".ref");
    }
    PrjProjectModel* project = Open(WriteBenchProject(dir_, name, props, files));
    MrvDataModel* model = MrvDataModel::GetDataModel(project);
    CMvProject* results =
        model && model->GetApiRoot() ? model->GetApiRoot()->GetDefaultProject() : nullptr;
    EXPECT_NE(results, nullptr);
    if (!results) return project;
    if (content.rules) results->AddRule(new CMvRule(u"R1", u"", u""));
    if (content.tests)
      results->AddDynamicFile(new CMvDynamicFile(SPathName(u"/nowhere/run.dyn"), u""));
    return project;
  }
  // The commands of the list that are enabled.
  static std::string Enabled() {
    static constexpr int kCommands[] = {
        32771, 32772, 32774, 32775, 32779, 32808, 32785, 32777, 32778, 32780, 32784,
        32786, 32782, 32776, 32783, 32787, 32804, 32789, 32788, 32790, 32791, 32795,
        32796, 32797, 32798, 32799, 32800, 32801, 32802, 32803, 32805, 32806, 32807};
    std::string out;
    for (const int command : kCommands) {
      const int state = State(command);
      if (state < 0) return "unknown " + std::to_string(command);
      if (state) out += (out.empty() ? "" : " ") + std::to_string(command);
    }
    return out;
  }
};

constexpr const char* kAlwaysOn =
    "32791 32795 32796 32797 32798 32799 32800 32801 32802 32803 32805 32806 32807";

TEST_F(EnableTable, NoProject) {
  EXPECT_EQ(Enabled(), kAlwaysOn);
  // The script menu's entries are enabled too.
  EXPECT_EQ(server().OnUpdateCommand(34000), 1);
  EXPECT_EQ(server().OnUpdateCommand(34501), -1);
}

TEST_F(EnableTable, ActiveProjectWithEverything) {
  OpenWith("full", {"audit", "rule", "test"}, {true, true, true});
  // All but Kiviat (nothing selected), Rebuild All ("test" active), Stop and Clean.
  EXPECT_EQ(Enabled(),
            std::string("32771 32772 32774 32775 32779 32808 32785 32777 32778 32780 32784 32786 "
                        "32776 32787 32788 32790 ") +
                kAlwaysOn);
}

TEST_F(EnableTable, ProjectThatIsNotActive) {
  OpenWith("full", {"audit", "rule", "test"}, {true, true, true});
  OpenWith("plain", {"audit"}, {false, false, false});
  // The list rules look at every project but the reports only at the active one; the module
  // questions ask the active root ("audit" there lets Select from properties look at every
  // project); Rebuild All: "test" is not active on it.
  EXPECT_EQ(Enabled(),
            std::string("32771 32772 32775 32779 32808 32778 32780 32776 32787 32804 32788 ") +
                kAlwaysOn);
}

TEST_F(EnableTable, EachRuleOnItsOwn) {
  const struct {
    const char* name;
    std::vector<std::string> modules;
    Content content;
    const char* enabled;
  } cases[] = {
      // "audit" brings the shipped basic metrics: the dictionary rule.
      {"quality",
       {"audit"},
       {true, false, false},
       "32771 32772 32774 32778 32780 32776 32787 32804 32788"},
      // A quality model or rules without their module's data count for nothing.
      {"noaudit", {"rule"}, {true, false, false}, "32787 32804"},
      {"rules", {"rule"}, {false, true, false}, "32775 32779 32808 32785 32777 32787 32804"},
      {"rulesoff", {"audit"}, {false, true, false}, "32778 32780 32787 32804 32788"},
      {"tests", {"test"}, {false, false, true}, "32784 32786 32787 32788 32790"},
      {"testsoff", {"rule"}, {false, false, true}, "32787 32804"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrjProjectModel* project = OpenWith(c.name, c.modules, c.content);
    EXPECT_EQ(Enabled(), std::string(c.enabled) + " " + kAlwaysOn);
    bench().CloseProject(project);
  }
}

// A grayed command says why, as its grayed entry shows it; an enabled one says nothing.
TEST_F(EnableTable, GrayedCommandsSayWhy) {
  const std::string quality = "quality model with the module \"audit\" built";
  const struct {
    int command;
    const char* none;   // without a project
    const char* plain;  // the active project has "rule" alone, with rules but no quality model
  } cases[] = {
      {32771, "no loaded project has ", "no loaded project has "},
      {32774, "the active project has no ", "the active project has no "},
      {32785, "no results of an active project are loaded", ""},
      {32786, "no results of an active project are loaded",
       "the module \"test\" is not active in the active project"},
      {32787, "no active project", ""},
      {32789, "no build is running", "no build is running"},
      {32783, "Clean is always disabled", "Clean is always disabled"},
      {32790, "no results of an active project are loaded",
       "the module \"test\" is not active in the active project"},
      {32791, "", ""},
  };
  const auto expected = [&](const char* text, int command) {
    std::string want = text;
    if (command == 32771 || command == 32774) want += quality;
    return want;
  };
  for (const auto& c : cases)
    EXPECT_EQ(Reason(c.command), expected(c.none, c.command)) << c.command;
  OpenWith("plain", {"rule"}, {false, true, false});
  for (const auto& c : cases)
    EXPECT_EQ(Reason(c.command), expected(c.plain, c.command)) << c.command;
  // The grayed entries of a menu carry their reasons.
  winkit::Menu menu;
  menu.items.push_back(winkit::MenuItem::Command(static_cast<uint32_t>(Global(32789)), "&Stop"));
  menu.items.push_back(winkit::MenuItem::Command(static_cast<uint32_t>(Global(32787)), "&Build"));
  EXPECT_EQ(bench().DumpMenuAsShown(menu),
            "item " + std::to_string(Global(32789)) +
                " \"&Stop\" grayed tip \"no build is running\"\nitem " +
                std::to_string(Global(32787)) + " \"&Build\"\n");
}

// A script whose first line says "# grayed: <reason>" grays its command with that reason; the
// installation's Quality Report, Kiviat and selection scripts say so.
TEST_F(EnableTable, RecordingScriptsOff) {
  Tcl_Interp* interp = bench().GetInterp();
  Tcl_UnsetVar(interp, "::MorvaneRunRecordingScripts", TCL_GLOBAL_ONLY);
  OpenWith("full", {"audit", "rule", "test"}, {true, true, true});
  auto* project = new CMvProject(SPathName(u"/prj/k.wkp"));
  auto* application = new CMvApplication(u"application", 0, 0, 0, u"/prj/app", 0, u"");
  application->LinkProject(project);
  bench().Select(MrvMapObjectModel::FromEntity(application), 1);
  const struct {
    int command;
    const char* reason;
  } installed[] = {
      {32774, "this installation's Quality Report shows nothing; the viewer (mvresults) shows it"},
      {32782,
       "this installation draws no Kiviat graph: the viewer (mvresults) shows the Kiviat graphs"},
      {32776, "this installation selects nothing by categories: the viewer (mvresults) does"},
      {32771, "this installation has no report behind this command"},
  };
  for (const auto& c : installed) {
    EXPECT_EQ(State(c.command), 0) << c.command;
    EXPECT_EQ(Reason(c.command), c.reason) << c.command;
  }
  // Scripts of another folder: one without the line runs, one with it is grayed.
  const std::string installation = Tcl_GetVar(interp, "::ScriptsDirectory", TCL_GLOBAL_ONLY);
  dir_.Write("QualityReport.tcl", "lappend ::MorvaneScriptCalls shown\n");
  dir_.Write("CriteriaEval.tcl", "# grayed: not here\nlappend ::MorvaneScriptCalls no\n");
  Tcl_SetVar(interp, "::ScriptsDirectory", dir_.Path().string().c_str(), TCL_GLOBAL_ONLY);
  EXPECT_EQ(State(32774), 1);
  EXPECT_EQ(Reason(32771), "not here");
  EXPECT_EQ(bench().RunCommand(Global(32774)), 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"shown"});
  Tcl_SetVar(interp, "::ScriptsDirectory", installation.c_str(), TCL_GLOBAL_ONLY);
  Tcl_SetVar(interp, "::MorvaneRunRecordingScripts", "1", TCL_GLOBAL_ONLY);
  bench().Reset(0);
  delete project;
}

TEST_F(EnableTable, KiviatOnComponents) {
  auto* project = new CMvProject(SPathName(u"/prj/k.wkp"));
  auto* file = new CMvSourceFile(SPathName(u"/prj/a.c"), 0, u"", 10);
  project->LinkSourceFile(file);
  auto* internal = new CMvFunction(u"function", 3, 0, 10, u"f", 0, u"", u"", 0, u"f()");
  internal->LinkProject(project);
  internal->LinkSourceFile(file);
  auto* external = new CMvFunction(u"function", 0, 0, 0, u"printf", 0, u"", u"", 0, u"printf()");
  external->LinkProject(project);
  auto* application = new CMvApplication(u"application", 0, 0, 0, u"/prj/app", 0, u"");
  application->LinkProject(project);
  const std::string choose = "select one application, module, class, function, method or component";
  const struct {
    CMvMapObject* object;
    int enabled;
    std::string reason;
  } cases[] = {{internal, 1, ""},
               {external, 0, "an external component has no Kiviat graph"},
               {application, 1, ""},
               {file, 0, choose}};
  for (const auto& c : cases) {
    MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(c.object);
    ASSERT_NE(wrapper, nullptr);
    bench().Select(wrapper, 1);
    EXPECT_EQ(State(32782), c.enabled) << wrapper->GetSubKind();
    EXPECT_EQ(Reason(32782), c.reason) << wrapper->GetSubKind();
  }
  // Two selected: no single model.
  bench().Select(MrvMapObjectModel::FromEntity(internal), 0);
  EXPECT_EQ(State(32782), 0);

  // The command sources Kiviat.tcl and calls OnKiviat with the component's identifier.
  bench().Select(MrvMapObjectModel::FromEntity(internal), 1);
  EXPECT_EQ(bench().RunCommand(Global(32782)), 1);
  const std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("OnKiviat ", 0), 0u) << calls[0];
  EXPECT_GT(calls[0].size(), 9u);
  bench().Reset(0);
  delete project;
}

TEST_F(Commands, ScriptCommandsAndTheScriptMenu) {
  EXPECT_EQ(bench().RunCommand(Global(32771)), 1);
  EXPECT_EQ(bench().RunCommand(Global(32786)), 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"CriteriaEval.tcl", "TestCov.tcl"}));

  // An entry's text reaches Tcl as one word: a name with blanks, brackets and a dollar sign is
  // a file's name, never code.
  const std::string odd =
      dir_.Write("odd [set ::pasted 1] $x.tcl", "lappend ::MorvaneScriptCalls odd\n");
  bench().SetDynamicMenuEntries("Morvane", {odd, ""});
  EXPECT_EQ(server().OnCommand(34000), 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"odd"});
  EXPECT_EQ(Tcl_GetVar(bench().GetInterp(), "::pasted", TCL_GLOBAL_ONLY), nullptr);
  // An empty text and an entry the menu does not have do nothing.
  EXPECT_EQ(server().OnCommand(34001), 1);
  EXPECT_EQ(server().OnCommand(34002), 1);
  EXPECT_TRUE(Calls().empty());
  bench().SetDynamicMenuEntries("Morvane", {});
}

TEST_F(Commands, BuildStopsWhenTheDocumentsAreNotSaved) {
  OpenWithoutResults();
  bench().SetSaveAnswer(0);
  EXPECT_EQ(bench().RunCommand(Global(32787)), 1);
  bench().SetSaveAnswer(1);
  EXPECT_EQ(bench().FindTab("Build"), 0);
  EXPECT_EQ(GetMrvDataServer()->GetBuild()->GetProjectBeingBuilt(), nullptr);
}

// A project with its quality model from a copy of the shipped ".ref" (function metrics only).
class QualityCommands : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    dir_.Write("q.ref", mrv::test::ReadFile(std::string(MRV_INSTALL_DIR) + "/ref/default.ref"));
    project_ = Open(WriteBenchProject(dir_, "quality",
                                      {{"MRV:STATE", {"ok"}},
                                       {"MRV:STATE_audit", {"ok"}},
                                       {"MRV:MODULES", {"audit"}},
                                       {"MRV:LANGUAGE", {"c"}},
                                       {"MRV:DATA_DIR", {"."}}},
                                      {"q.ref"}));
    MrvDataModel* model = MrvDataModel::GetDataModel(project_);
    ASSERT_NE(model, nullptr);
    quality_ = model->GetApiRoot()->GetDefaultProject()->GetQualityModel();
    ASSERT_NE(quality_, nullptr);
    wrapper_ = MrvWrapAs<MrvQualityModelModel>(quality_);
    ASSERT_NE(wrapper_, nullptr);
  }
  // The context menu's items: command items by their local number ("p" for Properties), "-" a
  // separator.
  std::string Menu(const std::string& asking, IStdModel* model) {
    const winkit::Menu menu = bench().ContextMenu(asking, model);
    std::string out;
    for (const winkit::MenuItem& item : menu.items) {
      if (!out.empty()) out += " ";
      if (item.kind == winkit::MenuItem::kSeparator) {
        out += "-";
        continue;
      }
      int local = static_cast<int>(item.id);
      for (int command = 32771; command <= 32808; ++command)
        if (Global(command) == local) local = command;
      out += local == 48026 ? "p" : std::to_string(local);
    }
    return out;
  }
  CMvMetric* LastMetric() const {
    CMvMetric* last = nullptr;
    MvPosition position = quality_->GetFirstMetricPosition();
    while (position)
      if (CMvMetric* metric = quality_->GetNextMetric(position)) last = metric;
    return last;
  }

  PrjProjectModel* project_ = nullptr;
  CMvQualityModel* quality_ = nullptr;
  MrvQualityModelModel* wrapper_ = nullptr;
};

TEST_F(QualityCommands, CreationMenusFollowTheKindAndTheScopes) {
  CMvCriteria* criterion = quality_->FindFunctionCriteria(u"TESTABILITY");
  ASSERT_NE(criterion, nullptr);
  auto* module = new CMvModuleMetric(u"m", u"", -1, 0, 1, 13, u"MODM", u"");
  module->LinkQualityModel(quality_);
  // Function metrics and a module metric: the quality model offers those two columns; a
  // function criterion its own entry; a module metric nothing.
  EXPECT_EQ(Menu("Quality", wrapper_), "32805 32803 - 32806 32800 - 32807 32797 - p");
  EXPECT_EQ(Menu("Quality", MrvMapObjectModel::FromEntity(criterion)), "32800 - p");
  EXPECT_EQ(Menu("Quality", MrvMapObjectModel::FromEntity(module)), "");
  EXPECT_EQ(server().GetQualityObjectKind(MrvMapObjectModel::FromEntity(module)), -1);
  // The flags were taken on the first question: a class metric added now adds no column.
  auto* later = new CMvClassMetric(u"c", u"", -1, 0, 1, 13, u"CLM", u"");
  later->LinkQualityModel(quality_);
  EXPECT_EQ(Menu("Quality", wrapper_), "32805 32803 - 32806 32800 - 32807 32797 - p");
  EXPECT_FALSE(server().HasScopeMetrics(wrapper_, 1));
  EXPECT_TRUE(server().HasScopeMetrics(wrapper_, 2));
  // With the selection as the model.
  bench().Select(MrvMapObjectModel::FromEntity(criterion), 1);
  EXPECT_EQ(server().FindQualityModel(nullptr), wrapper_);
  EXPECT_EQ(server().GetQualityObjectKind(nullptr), 36);
  bench().Reset(0);
  EXPECT_EQ(server().FindQualityModel(nullptr), nullptr);
  EXPECT_EQ(server().GetQualityObjectKind(nullptr), -1);
}

TEST_F(QualityCommands, OtherWindowsAndModels) {
  // The file view: the active project's item alone.
  EXPECT_EQ(Menu("FILEVIEW", project_), "48005 - 32787 32804 -");
  EXPECT_EQ(Menu("FILEVIEW", bench().FindModel("quality.wkp/main.c")), "");
  PrjProjectModel* other = Open(WriteBenchProject(dir_, "other", {{"MRV:STATE", {"ok"}}}));
  EXPECT_EQ(Menu("FILEVIEW", project_), "");
  EXPECT_EQ(Menu("FILEVIEW", other), "48005 - 32787 32804 -");
  // Kiviat for components of the Criteria and Factors windows.
  auto* application = new CMvApplication(u"application", 0, 0, 0, u"/prj/app", 0, u"");
  EXPECT_EQ(Menu("Criteria", MrvMapObjectModel::FromEntity(application)), "32782");
  EXPECT_EQ(Menu("Factors", MrvMapObjectModel::FromEntity(application)), "32782");
  EXPECT_EQ(Menu("Criteria", wrapper_), "");
  delete application;
  // The dictionary's basic metrics.
  CMvMetricBase base;
  CMvBasicMetric* basic = base.NewBasicMetric(u"1", u"VG", u"cyclomatic", u"", 0);
  EXPECT_EQ(Menu("DICTIONARY", MrvEntityModel::FromEntity(basic)), "32803");
  EXPECT_EQ(Menu("DICTIONARY", wrapper_), "");
  // No model: nothing.
  EXPECT_EQ(Menu("Quality", nullptr), "");
}

TEST_F(QualityCommands, NoEntriesForAQualityModelThatCannotBeEdited) {
  // A quality model whose file has no data model.
  auto* file = new CMvQualityModelFile(SPathName(u"/prj/q.ref"), u"");
  auto* model = new CMvQualityModel;
  file->LinkQualityModel(model);
  auto* metric = new CMvFunctionMetric(u"v", u"", -1, 0, 1, 13, u"V", u"");
  metric->LinkQualityModel(model);
  EXPECT_EQ(Menu("Quality", MrvWrapAs<MrvQualityModelModel>(model)), "");
  EXPECT_EQ(Menu("Quality", MrvMapObjectModel::FromEntity(metric)), "");
  delete file;
}

// The scope cache keeps the quality model's wrapper alive: a wrapper whose object died is not
// freed, so no other wrapper can come at its address and find its flags.
TEST_F(QualityCommands, ScopeCacheHoldsItsModels) {
  auto* file = new CMvQualityModelFile(SPathName(u"/prj/gone.ref"), u"");
  auto* model = new CMvQualityModel;
  file->LinkQualityModel(model);
  (new CMvClassMetric(u"c", u"", -1, 0, 1, 13, u"C", u""))->LinkQualityModel(model);
  MrvQualityModelModel* wrapper = MrvWrapAs<MrvQualityModelModel>(model);
  ASSERT_NE(wrapper, nullptr);
  wrapper->AddRef();
  const unsigned long before = wrapper->GetRefCount();
  EXPECT_TRUE(server().HasScopeMetrics(wrapper, 1));
  EXPECT_FALSE(server().HasScopeMetrics(wrapper, 0));
  EXPECT_EQ(wrapper->GetRefCount(), before + 1);
  delete file;  // the object's death gives up the wrapper's own reference
  wrapper->Release();
  EXPECT_TRUE(server().HasScopeMetrics(wrapper, 1));  // still the cache's (ASan: alive)
  EXPECT_EQ(wrapper->GetObjectW(), nullptr);
}

TEST_F(QualityCommands, CreationCommands) {
  bench().Select(wrapper_, 1);
  CMvMetric* last = LastMetric();
  ASSERT_NE(last, nullptr);
  // Two class metrics in a row; no class metric yet: the last metric is the template.
  EXPECT_EQ(bench().RunCommand(Global(32796)), 1);
  EXPECT_EQ(bench().RunCommand(Global(32796)), 1);
  CMvMetric* first = quality_->FindClassMetric(u"ClassMetric_1");
  CMvMetric* second = quality_->FindClassMetric(u"ClassMetric_2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->mnemonic, SString(u"ClassMetric_1"));
  EXPECT_EQ(first->valueType, 13);
  auto* reference = dynamic_cast<CMvMetricExpr*>(first->GetFormula());
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->GetMetric(), last);
  // The second one's template is the first class metric.
  reference = dynamic_cast<CMvMetricExpr*>(second->GetFormula());
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->GetMetric(), first);

  // New Application Criteria without an application metric takes the last metric, and a
  // category.
  CMvMetric* lastNow = LastMetric();
  EXPECT_EQ(bench().RunCommand(Global(32798)), 1);
  CMvCriteria* criteria = quality_->FindApplicationCriteria(u"ApplicationCriteria_1");
  ASSERT_NE(criteria, nullptr);
  reference = dynamic_cast<CMvMetricExpr*>(criteria->GetFormula());
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->GetMetric(), lastNow);
  ASSERT_EQ(criteria->GetCriteriaCategoryCount(), 1);
  MvPosition position = criteria->GetFirstCriteriaCategoryPosition();
  CMvCriteriaCategory* category = criteria->GetNextCriteriaCategory(position);
  EXPECT_EQ(category->name, SString(u"Category_1"));
  EXPECT_EQ(category->score, 1);

  // A function factor on the function criteria, from a selected criterion's quality model.
  CMvCriteria* testability = quality_->FindFunctionCriteria(u"ANALYSABILITY");
  ASSERT_NE(testability, nullptr);
  bench().Select(MrvMapObjectModel::FromEntity(testability), 1);
  EXPECT_EQ(bench().RunCommand(Global(32803)), 1);
  CMvFactor* factor = quality_->FindFunctionFactor(u"FunctionFactor_1");
  ASSERT_NE(factor, nullptr);
  auto* criterion = dynamic_cast<CMvCriteriaExpr*>(factor->GetFormula());
  ASSERT_NE(criterion, nullptr);
  EXPECT_EQ(criterion->GetCriteria(), testability);
  EXPECT_EQ(factor->GetFactorCategoryCount(), 1);

  // Each is one undoable command.
  ASSERT_EQ(bench().Undo(), 0);
  EXPECT_EQ(quality_->FindFunctionFactor(u"FunctionFactor_1"), nullptr);
  ASSERT_EQ(bench().Redo(), 0);
  EXPECT_EQ(quality_->FindFunctionFactor(u"FunctionFactor_1"), factor);

  // Nothing selected: nothing is made.
  bench().Reset(0);
  EXPECT_EQ(bench().RunCommand(Global(32797)), 1);
  EXPECT_EQ(quality_->FindFunctionMetric(u"FunctionMetric_1"), nullptr);
}

// What the wrappers' class callbacks heard: the kinds, a show request with its viewer's name.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}
std::string& TakingViewer() {
  static std::string viewer;
  return viewer;
}
void Listen(IStdModel*, IStdMessage* message) {
  if (auto* show = dynamic_cast<TsoShowNotification*>(message)) {
    Heard().push_back("1048 " + show->GetViewer());
    if (show->GetViewer() == TakingViewer()) show->Take();
  } else if (message) {
    Heard().push_back(std::to_string(message->GetType()));
  }
}

// A created object is told 1025, then asked to be shown by "RefEditor", else "Quality", else any
// viewer, until one takes it.
TEST_F(QualityCommands, CreatedObjectsAskToBeShown) {
  bench().Select(wrapper_, 1);
  MrvMapObjectModel::AddUao(&Listen);
  const struct {
    const char* taker;
    std::vector<std::string> heard;
  } cases[] = {
      {"RefEditor", {"1025", "1048 RefEditor"}},
      {"Quality", {"1025", "1048 RefEditor", "1048 Quality"}},
      {"nobody", {"1025", "1048 RefEditor", "1048 Quality", "1048 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taker);
    TakingViewer() = c.taker;
    Heard().clear();
    EXPECT_EQ(bench().RunCommand(Global(32797)), 1);
    std::vector<std::string> heard;
    // The creation command's own notices (the object leaving and coming back, its quality
    // model hearing of its new child) come first.
    for (const std::string& kind : Heard())
      if (kind != "1035" && kind != "1036" && kind != "1028") heard.push_back(kind);
    EXPECT_EQ(heard, c.heard);
  }
  MrvMapObjectModel::RemoveUao(&Listen);
}

// Clean puts each C and C++ file's kept copy "%<tail>%<suffix>" back in its place and removes
// its instrumented copy "<tail>.inst<suffix>"; other files are left alone.
TEST_F(Commands, CleanRestoresTheKeptCopies) {
  const struct {
    const char* name;
    const char* language;  // "" for none
  } files[] = {
      {"main.c", "C"}, {"util.cpp", "C++"}, {"plain.c", ""}, {"j.java", "Java"}, {"stuck.c", "C"}};
  std::vector<std::string> names;
  std::string props;
  int number = 3;
  for (const auto& file : files) {
    names.emplace_back(file.name);
    if (*file.language)
      props += "prop " + std::to_string(number) + " 0 \"@MRV_BUILDER:LANGUAGE\" \"" +
               file.language + "\"\n";
    ++number;
    const std::string name = file.name;
    const std::string tail = name.substr(0, name.rfind('.'));
    const std::string suffix = name.substr(name.rfind('.'));
    dir_.Write(name, "instrumented " + name);
    dir_.Write(tail + ".inst" + suffix, "probes");
    if (name != "stuck.c") dir_.Write("%" + tail + "%" + suffix, "original " + name);
  }
  // A kept copy that cannot be moved nor read: both stay, one line says so.
  std::filesystem::create_directory(dir_ / "%stuck%.c");
  Open(WriteBenchProject(dir_, "clean", {{"MRV:STATE", {"ok"}}}, names, props));
  bench().TakeEvents();
  auto* controller = dynamic_cast<CMrvController*>(server().GetControllers().front());
  ASSERT_NE(controller, nullptr);
  controller->OnClean();

  const auto exists = [&](const std::string& name) { return std::filesystem::exists(dir_ / name); };
  for (const char* name : {"main.c", "util.cpp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(mrv::test::ReadFile(dir_ / name), std::string("original ") + name);
  }
  EXPECT_FALSE(exists("%main%.c"));
  EXPECT_FALSE(exists("main.inst.c"));
  EXPECT_FALSE(exists("%util%.cpp"));
  EXPECT_FALSE(exists("util.inst.cpp"));
  for (const char* name : {"plain", "j"}) {
    SCOPED_TRACE(name);
    const std::string suffix = std::string(name) == "j" ? ".java" : ".c";
    EXPECT_EQ(mrv::test::ReadFile(dir_ / (name + suffix)), "instrumented " + (name + suffix));
    EXPECT_TRUE(exists(std::string("%") + name + "%" + suffix));
    EXPECT_TRUE(exists(name + (".inst" + suffix)));
  }
  EXPECT_EQ(mrv::test::ReadFile(dir_ / "stuck.c"), "instrumented stuck.c");
  EXPECT_TRUE(exists("%stuck%.c"));
  std::vector<std::string> lines;
  for (const std::string& event : bench().TakeEvents())
    if (event.rfind("MRV: ", 0) == 0) lines.push_back(event);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(dir_ / "stuck.c"), std::string::npos) << lines[0];
}

// With the folder read-only the file survives and one line is written.
TEST_F(Commands, CleanInAReadOnlyFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  dir_.Write("ro/main.c", "instrumented");
  dir_.Write("ro/%main%.c", "original");
  Open(WriteBenchProject(dir_, "ro", {{"MRV:STATE", {"ok"}}}, {"ro/main.c"},
                         "prop 3 0 \"@MRV_BUILDER:LANGUAGE\" \"C\"\n"));
  std::filesystem::permissions(
      dir_ / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  bench().TakeEvents();
  dynamic_cast<CMrvController*>(server().GetControllers().front())->OnClean();
  std::filesystem::permissions(dir_ / "ro", std::filesystem::perms::owner_all);
  EXPECT_EQ(mrv::test::ReadFile(dir_ / "ro/main.c"), "instrumented");
  EXPECT_EQ(mrv::test::ReadFile(dir_ / "ro/%main%.c"), "original");
  int lines = 0;
  for (const std::string& event : bench().TakeEvents())
    if (event.rfind("MRV: ", 0) == 0) ++lines;
  EXPECT_EQ(lines, 1);
}

}  // namespace
