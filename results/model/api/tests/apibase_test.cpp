// The API root and its interpreter: set-up from the program's place, the questions put to a
// loading script that records them, the module tables and the process switches.
#include <gtest/gtest.h>
#include <tcl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/diagnostics.h"
#include "mvdata/metricengine.h"
#include "mvdata/modelinterp.h"
#include "mvdata/project.h"
#include "mvdata/readerhelpers.h"
#include "nubbase/format.h"

namespace {

namespace fs = std::filesystem;

// A variable that does not exist reads as "", so a comparison with "" does not tell unset from
// empty.
std::string Var(CMvApiBase& root, const char* name) {
  const char* value = Tcl_GetVar(root.GetTclBridge()->GetInterp(), name, TCL_GLOBAL_ONLY);
  return value ? value : "";
}

TEST(ApiRoot, DirectoriesFromTheProgramsPlace) {
  // The path is static and shared by the whole process. Only while it is empty does the root take
  // its directories from the running program, so tests that set it must empty it again.
  ASSERT_TRUE(CMvApiBase::m_BinPath.empty());
  CMvApiBase root(nullptr);
  const fs::path self = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(Var(root, "BinDirectory"), self.parent_path().string());
  // The scripts lie beside the program's directory: for a program /p/bin/test the two variables
  // are /p/bin and /p/Scripts.
  EXPECT_EQ(Var(root, "ScriptsDirectory"), (self.parent_path().parent_path() / "Scripts").string());
  // No project: no handles, nothing to count.
  EXPECT_EQ(Var(root, "project"), "");
  // The root publishes its own handle even when there is no project.
  EXPECT_NE(Var(root, "morvane"), "");
  EXPECT_EQ(root.GetDefaultProject(), nullptr);
  EXPECT_EQ(root.GetMetricBase(), nullptr);
  EXPECT_EQ(root.GetProjectCount(), 0);
  EXPECT_EQ(root.GetTclBridge()->CallSaveHandler(u"/nowhere.wkp"), -1);
}

// Records every question as its words and answers from ::answer.
constexpr const char* kRecordingScript = R"(
set ::calls {}
array set ::answer {}
proc record {} {
    lappend ::calls [info level -1]
    set name [lindex [info level -1] 0]
    if {[info exists ::answer($name)]} { return $::answer($name) }
    return ""
}
proc api::get_available_languages {args} { record }
proc api::get_project_language {args} { record }
proc api::get_project_build_state {args} { record }
proc api::get_project_modules {args} { record }
proc api::get_project_build_log_file {args} { record }
proc api::source_file? {args} { record }
proc api::build_excluded? {args} { record }
proc api::properties {args} { record }
)";

// An installation in a scratch directory whose api.tcl records the questions, and a workbench
// project with a source file and a header.
class ApiRootScript : public ::testing::Test {
 protected:
  // The order matters: the CMvApiBase constructor already loads api.tcl and asks its first
  // question, so the script, the path and the project must be in place before root_ is made.
  void SetUp() override {
    scratch_.Write("Scripts/api/api.tcl",
                   std::string("namespace eval api {}\n") + kRecordingScript);
    fs::create_directories(scratch_.Path() / "bin");
    // Only the place of this path is used: no file named program is written, and Scripts is found
    // beside bin.
    CMvApiBase::m_BinPath = SPathName(nub::FromUtf8(scratch_ / "bin/program").c_str());
    project_ = new CProject(u"/work/demo.wkp");
    base_.AddEntity(project_);
    source_ = new CFileRef(u"src/main.c");
    header_ = new CFileRef(u"src/main.h");
    base_.AddEntity(source_);
    base_.AddEntity(header_);
    root_ = std::make_unique<CMvApiBase>(project_);
    interp_ = root_->GetTclBridge()->GetInterp();
  }
  // The path is emptied again for the tests that expect it unset.
  void TearDown() override {
    root_.reset();
    CMvApiBase::m_BinPath = SPathName();
  }
  // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. After a
  // failure the error message is returned as if it were the result.
  std::string Eval(const std::string& script) {
    EXPECT_EQ(Tcl_Eval(interp_, script.c_str()), TCL_OK) << Tcl_GetStringResult(interp_);
    return Tcl_GetStringResult(interp_);
  }
  // Sets one element of the ::answer array, which the script's record procedure looks up by the
  // name of the procedure that called it. The name must be spelled as in the question, without
  // leading colons. The text goes in as a plain value, so even an unbalanced brace needs no
  // quoting.
  void Answer(const std::string& procedure, const std::string& text) {
    Tcl_SetVar2(interp_, "::answer", procedure.c_str(), text.c_str(), TCL_GLOBAL_ONLY);
  }
  // A list with one element per question, each element being the words of that call; hence the
  // outer braces in the expected strings.
  std::string Calls() { return Eval("set ::calls"); }
  // Drops the questions asked so far, among them the one from the constructor, so that a test sees
  // only its own.
  void Forget() { Eval("set ::calls {}"); }
  std::string ProjectHandle() { return Eval("lindex $::project 0"); }

  mrv::test::ScratchDir scratch_{"apiroot"};
  // Declared before root_, so the base and its objects outlive the root that refers to them.
  CProjectBase base_;
  CProject* project_ = nullptr;
  CFileRef* source_ = nullptr;
  CFileRef* header_ = nullptr;
  std::unique_ptr<CMvApiBase> root_;
  // Belongs to root_ and is of no use once TearDown has reset it.
  Tcl_Interp* interp_ = nullptr;
};

TEST_F(ApiRootScript, SetUpAndPlainQuestions) {
  EXPECT_EQ(Var(*root_, "ScriptsDirectory"), (scratch_.Path() / "Scripts").string());
  EXPECT_EQ(Var(*root_, "BinDirectory"), (scratch_.Path() / "bin").string());
  // The constructor asked for the languages with the handle of no object.
  EXPECT_EQ(Calls(), "{api::get_available_languages {}}");
  Forget();
  SString answer;
  Answer("api::get_project_language", "cpp");
  // The question ends in a space because the handle is appended to the text; a null project is
  // appended as {}, as the recorded call shows.
  EXPECT_EQ(root_->GetTclBridge()->EvalString(u"api::get_project_language ", nullptr, &answer), 0);
  EXPECT_EQ(answer, u"cpp");
  EXPECT_EQ(Calls(), "{api::get_project_language {}}");
  // A failed question answers nothing: its error message is no answer.
  EXPECT_EQ(root_->GetTclBridge()->EvalString(u"api::no_such ", nullptr, &answer), TCL_ERROR);
  EXPECT_EQ(answer, u"");
}

// The words ok, ko and error give 1, 2 and 3, and anything else gives 0. The comparison heeds
// case, so "OK" is 0 as well.
TEST_F(ApiRootScript, BuildStateWords) {
  const struct {
    const char16_t* module;
    const char* answer;
    int state;
    // The module as Tcl writes it inside a list. A null module arrives as an empty word, and a
    // name with brackets or a space is braced. Were "a[exit]" substituted instead, the exit
    // command would end the test program.
    const char* word;
  } rows[] = {
      {nullptr, "ok", 1, "{}"},
      {u"audit", "ko", 2, "audit"},
      {u"rule", "error", 3, "rule"},
      {u"test", "OK", 0, "test"},
      {u"audit", "", 0, "audit"},
      {u"a[exit]", "ok", 1, "{a[exit]}"},
      {u"two words", "ok", 1, "{two words}"},
  };
  for (const auto& row : rows) {
    // Each row must see exactly one recorded question.
    Forget();
    Answer("api::get_project_build_state", row.answer);
    EXPECT_EQ(root_->GetProjectBuildState(project_, row.module), row.state) << row.answer;
    // The module arrives as one word, never evaluated.
    EXPECT_EQ(Calls(), "{api::get_project_build_state " + std::string(row.word) + " " +
                           ProjectHandle() + "}");
  }
}

// The recording procedures are replaced by ones that note a short mark and compute an answer, so
// the order of the questions can be read from the marks.
TEST_F(ApiRootScript, SourceFilesAndExclusion) {
  // The last command's value is the procedure's result: 1 for src/main.c and 0 for src/main.h.
  Eval(R"(proc api::source_file? {ref} {
      lappend ::calls source
      string match *.c [tclapi::get $ref pathname] })");
  // Answers 0 as long as ::excluded does not exist, so the first check needs no set-up.
  Eval(R"(proc api::build_excluded? {ref} {
      lappend ::calls excluded
      expr {[info exists ::excluded] ? $::excluded : 0} })");
  Forget();
  // A file counts as a source when the first question says yes and the second says no; here both
  // have to be asked.
  EXPECT_EQ(root_->IsSourceFile(source_), 1);
  EXPECT_EQ(Calls(), "source excluded");
  Forget();
  Eval("set ::excluded 1");
  EXPECT_EQ(root_->IsSourceFile(source_), 0);
  Forget();
  // A header already fails the first question, which settles the answer.
  EXPECT_EQ(root_->IsSourceFile(header_), 0);
  EXPECT_EQ(Calls(), "source");  // build_excluded? is not asked
}

TEST_F(ApiRootScript, ListsAndModules) {
  Answer("api::get_project_modules", "audit test");
  SVector<SString> out;
  // Asked twice on purpose: the answers are appended to the vector, so two modules become four
  // entries.
  root_->GetProjectStringListProp(u"api::get_project_modules ", out);
  root_->GetProjectStringListProp(u"api::get_project_modules ", out);
  EXPECT_EQ(out, (SVector<SString>{u"audit", u"test", u"audit", u"test"}));
  // In contrast, this call replaces what the vector holds: the four entries become two.
  root_->GetActivatedModules(out);
  EXPECT_EQ(out, (SVector<SString>{u"audit", u"test"}));
  EXPECT_EQ(root_->ModuleActivated(u"test"), 1);
  // Module names are compared with regard to case.
  EXPECT_EQ(root_->ModuleActivated(u"Test"), 0);
  Answer("api::get_project_modules", "");
  EXPECT_EQ(root_->ModuleActivated(u"test"), 0);
  // An unbalanced answer adds nothing; the question itself succeeded.
  Answer("api::get_project_modules", "a {b");
  // Emptied first, so that anything found in it afterwards would have come from the unbalanced
  // answer.
  out.clear();
  EXPECT_EQ(root_->GetTclBridge()->EvalList(u"api::get_project_modules ", project_, &out), 0);
  EXPECT_TRUE(out.empty());
  // The build log: empty leaves the path.
  SPathName log(u"/kept");
  // Returns 0 without touching the path when the answer is empty, and 1 when the path has been
  // set.
  EXPECT_EQ(root_->GetProjectBuildLog(project_, log), 0);
  EXPECT_EQ(log, u"/kept");
  Answer("api::get_project_build_log_file", "/work/build.log");
  EXPECT_EQ(root_->GetProjectBuildLog(project_, log), 1);
  EXPECT_EQ(log, u"/work/build.log");
  // A boolean question leaves its result on a non-boolean answer.
  int flag = 7;
  Answer("api::properties", "maybe");
  root_->GetProjectBoolProp(u"api::properties ", flag);
  EXPECT_EQ(flag, 7);
  Answer("api::properties", "yes");
  root_->GetProjectBoolProp(u"api::properties ", flag);
  EXPECT_EQ(flag, 1);
}

TEST_F(ApiRootScript, SaveProjectCommandSavesTheBase) {
  // The path goes into the script unquoted, so it must not contain a space.
  const std::string path = scratch_ / "saved.wkp";
  Eval("SaveProject " + path);
  EXPECT_TRUE(fs::exists(path));
  // A file that cannot be written must reach the script as a Tcl error.
  EXPECT_EQ(Tcl_Eval(interp_, "SaveProject /no/such/dir/x.wkp"), TCL_ERROR);
}

// The modules loaded now and those loaded earlier are kept apart: marking audit as loaded does not
// make it one that was loaded, and test, marked as unloaded, answers only to the second question.
// A value of 0 takes a mark away again.
TEST(ApiRoot, ModuleTables) {
  CMvApiBase root(nullptr);
  EXPECT_EQ(root.IsModuleLoaded(u"audit"), 0);
  root.SetModuleLoaded(u"audit", 1);
  root.SetModuleUnloaded(u"test", 1);
  EXPECT_EQ(root.IsModuleLoaded(u"audit"), 1);
  EXPECT_EQ(root.WasModuleLoaded(u"audit"), 0);
  EXPECT_EQ(root.WasModuleLoaded(u"test"), 1);
  root.SetModuleLoaded(u"audit", 0);
  EXPECT_EQ(root.IsModuleLoaded(u"audit"), 0);
}

// The switches belong to the process and not to a root, so the test turns off whatever it turned
// on.
TEST(ApiRoot, FlagsSetAndClearTheirSwitchesOnly) {
  CMvApiBase::InitFlags(0x4, true);
  // 0x42 is 0x40 and 0x02 together. Setting it must leave the switch of 0x4 on, and the path dump,
  // named by neither call, must stay off.
  CMvApiBase::InitFlags(0x42, true);
  EXPECT_TRUE(GetDiagnosticsSwitch());
  EXPECT_TRUE(MetricSwitchOn(kMvSwitchNPath));
  EXPECT_TRUE(MetricSwitchOn(kMvSwitchGraphDump));
  EXPECT_FALSE(MetricSwitchOn(kMvSwitchPathDump));
  // Clearing 0x42 takes away the diagnostics and NPATH switches but not the graph dump, which goes
  // only with 0x4 below.
  CMvApiBase::InitFlags(0x42, false);
  EXPECT_FALSE(GetDiagnosticsSwitch());
  EXPECT_FALSE(MetricSwitchOn(kMvSwitchNPath));
  EXPECT_TRUE(MetricSwitchOn(kMvSwitchGraphDump));
  CMvApiBase::InitFlags(0x4, false);
  EXPECT_FALSE(MetricSwitchOn(kMvSwitchGraphDump));
}

TEST(ApiRoot, ProjectVersionFromTheToolProperty) {
  // The number is read from the start of the text: leading blanks are skipped and reading stops at
  // the first other character, so "  7x" is 7. Text without a leading number gives 0, and a number
  // too large for an int gives the greatest int, 2147483647.
  const struct {
    const char16_t* value;
    int version;
  } rows[] = {{u"12", 12}, {u"  7x", 7}, {u"-3", -3},
              {u"v2", 0},  {u"", 0},     {u"99999999999", 2147483647}};
  CProjectBase base;
  auto* project = new CProject(u"/work/v.wkp");
  base.AddEntity(project);
  EXPECT_EQ(CMvApiBase::GetProjectVersion(project), 0);  // no property
  // The rows share one project, so each one also checks that the new value replaces the one
  // before.
  for (const auto& row : rows) {
    project->SetToolProp(u"MRV_BUILDER", u"VERSION", std::u16string_view(row.value), nullptr);
    EXPECT_EQ(CMvApiBase::GetProjectVersion(project), row.version) << nub::ToUtf8(row.value);
  }
}

TEST(ApiRoot, DeletingARootDeletesItsProjects) {
  auto* root = new CMvApiBase(nullptr);
  auto* first = new CMvProject(SPathName(u"/a.avp"));
  auto* second = new CMvProject(SPathName(u"/b.avp"));
  // Linking hands the project to the root, so the test deletes neither project itself. The first
  // one linked becomes the default, and its metric base is the one the root reports.
  root->LinkProject(first);
  root->LinkProject(second);
  EXPECT_EQ(root->GetDefaultProject(), first);
  EXPECT_EQ(root->GetMetricBase(), first->GetMetricBase());
  EXPECT_EQ(first->GetApiBase(), root);
  std::vector<CMvProject*> seen;
  // The callback returns 0 so that the walk goes on to the second project; the projects come in
  // the order they were linked.
  root->MapProjects(
      [](CMvMapObject* p, void* d) {
        static_cast<std::vector<CMvProject*>*>(d)->push_back(static_cast<CMvProject*>(p));
        return 0;
      },
      &seen);
  EXPECT_EQ(seen, (std::vector<CMvProject*>{first, second}));
  delete root;  // the sanitizers check both projects go, once
}

// Scripts call InitMetricEngine with an object, an integer and a boolean: the member's flag is
// whether the integer's lowest byte is set, seen here through the NPATH file that only the
// computing pass writes.
TEST(ApiRoot, ScriptsInitMetricEngineWithTheLowestByte) {
  mrv::test::ScratchDir scratch("engine");
  // Turns the NPATH switch on for all rows. It outlives the roots, so the end of the test turns it
  // off.
  CMvApiBase::InitFlags(0x40, true);
  // 256 is 0x100, whose lowest byte is 0, so it counts as false although it is not zero; 257 is
  // 0x101, whose lowest byte is 1, so it counts as true.
  const struct {
    const char* flag;
    bool written;
  } rows[] = {{"256", false}, {"0", false}, {"1", true}, {"257", true}};
  for (const auto& row : rows) {
    // A new root and project for each row, so nothing computed for one row can affect the next.
    CMvApiBase root(nullptr);
    root.LinkProject(new CMvProject(SPathName(nub::FromUtf8(scratch / "p.avp").c_str())));
    Tcl_Interp* interp = root.GetTclBridge()->GetInterp();
    // The script goes from the root's handle to the project through the "project" association and
    // passes it with the row's integer; the closing 0 is the boolean.
    const std::string script = std::string("set r [lindex $morvane 0]\n") +
                               "tclapi::call $r InitMetricEngine [lindex [tclapi::assoc $r "
                               "project] 0] " +
                               row.flag + " 0";
    ASSERT_EQ(Tcl_Eval(interp, script.c_str()), TCL_OK) << Tcl_GetStringResult(interp);
    EXPECT_EQ(fs::exists(scratch / "NPath.txt"), row.written) << row.flag;
    // Removed so that the next row starts without the file. A file that is not there is no error
    // for fs::remove.
    fs::remove(scratch / "NPath.txt");
  }
  CMvApiBase::InitFlags(0x40, false);
}

// The installation's own api.tcl answers from the project's tool properties.
TEST(ApiRoot, ShippedLoadingScript) {
  // The last part of the path is only a stand for the program's name: from install/bin/x the
  // scripts are looked for in install/Scripts.
  CMvApiBase::m_BinPath =
      SPathName(nub::FromUtf8(std::string(MRV_SOURCE_DIR) + "/install/bin/x").c_str());
  CProjectBase base;
  auto* project = new CProject(u"/work/demo.wkp");
  base.AddEntity(project);
  project->SetToolProp(u"MRV", u"LANGUAGE", std::u16string_view(u"cpp"), nullptr);
  project->SetToolProp(u"MRV", u"MODULES", CTextVector{u"audit", u"test"}, nullptr);
  project->SetToolProp(u"MRV", u"STATE_audit", std::u16string_view(u"ko"), nullptr);
  project->SetToolProp(u"MRV", u"DATA_DIR", std::u16string_view(u"data"), nullptr);
  auto* source = new CFileRef(u"src/a.cpp");
  auto* excluded = new CFileRef(u"src/b.cpp");
  auto* text = new CFileRef(u"doc/readme.txt");
  for (CFileRef* ref : {source, excluded, text}) base.AddEntity(ref);
  // This file has the same extension as the source above, so only the property can make the
  // answers differ.
  excluded->SetToolProp(u"MRV", u"EXCLUDED", std::u16string_view(u"true"), nullptr);
  {
    // The inner block ends the root's life before the path is emptied and before the base goes.
    CMvApiBase root(project);
    SString answer;
    root.GetProjectStringProp(u"api::get_project_language ", answer);
    EXPECT_EQ(answer, u"cpp");
    root.GetProjectStringProp(u"api::get_project_data_directory_path ", answer);
    // The relative DATA_DIR is taken from the folder of the project file: "data" beside
    // /work/demo.wkp is /work/data.
    EXPECT_EQ(answer, u"/work/data");
    EXPECT_EQ(root.ModuleActivated(u"test"), 1);
    EXPECT_EQ(root.ModuleActivated(u"rule"), 0);
    // The state comes from the property named after the module: STATE_audit is "ko", hence 2.
    // There is none for test, and none without a module, so both give 0.
    EXPECT_EQ(root.GetProjectBuildState(project, u"audit"), 2);
    EXPECT_EQ(root.GetProjectBuildState(project, u"test"), 0);
    EXPECT_EQ(root.GetProjectBuildState(project, nullptr), 0);
    EXPECT_EQ(root.IsSourceFile(source), 1);
    EXPECT_EQ(root.IsSourceFile(excluded), 0);
    EXPECT_EQ(root.IsSourceFile(text), 0);
    root.GetTclBridge()->EvalString(u"api::cpp::get_readable_language ", project, &answer);
    EXPECT_EQ(answer, u"C++");
    // Source dates follow the readers' one rule, without loading Tcl's clock package.
    mrv::test::ScratchDir scratch("apibase");
    const std::string dated = scratch.Write("a.c", "int a;\n");
    SString expected;
    GetFileDateString(nub::FromUtf8(dated).c_str(), expected);
    Tcl_Interp* interp = root.GetTclBridge()->GetInterp();
    // The path is passed as a word of its own instead of as script text, so no character in it can
    // be taken for Tcl syntax.
    Tcl_Obj* words[] = {Tcl_NewStringObj("api::file_date", -1),
                        Tcl_NewStringObj(dated.c_str(), -1)};
    // Tcl_EvalObjv needs words that somebody holds. These references also keep the objects alive
    // for the second call.
    for (Tcl_Obj* word : words) Tcl_IncrRefCount(word);
    ASSERT_EQ(Tcl_EvalObjv(interp, 2, words, 0), TCL_OK) << Tcl_GetStringResult(interp);
    EXPECT_EQ(nub::FromUtf8(Tcl_GetStringResult(interp)), std::u16string(expected.c_str()));
    // The same word now names a file that does not exist. Tcl_SetStringObj demands an object that
    // is not shared, so the array must hold the only reference by now.
    Tcl_SetStringObj(words[1], (dated + ".none").c_str(), -1);
    ASSERT_EQ(Tcl_EvalObjv(interp, 2, words, 0), TCL_OK);
    // A missing file gives this fixed text, not an error.
    EXPECT_STREQ(Tcl_GetStringResult(interp), "JJ/MM/AA-HH:MM:SS");
    for (Tcl_Obj* word : words) Tcl_DecrRefCount(word);
    // Without a version the command returns the version already provided, or an empty string.
    // Tcl's clock scripts need msgcat, so an empty answer shows that they were not loaded.
    EXPECT_EQ(Tcl_Eval(interp, "package provide msgcat"), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(interp), "");
  }
  CMvApiBase::m_BinPath = SPathName();
}

// A project file may name its modules one per value or several in one value ("audit rule", as
// mvbuild's projects are written): both give the same active modules.
TEST(ApiRoot, ShippedLoadingScriptSplitsModuleValues) {
  CMvApiBase::m_BinPath =
      SPathName(nub::FromUtf8(std::string(MRV_SOURCE_DIR) + "/install/bin/x").c_str());
  // Values are split at blanks and then joined in order. The blanks around and between the words
  // of " audit  rule " give no empty module, and a single empty value gives no module at all.
  const struct {
    CTextVector values;
    std::vector<std::u16string> modules;
  } rows[] = {
      {{u"audit", u"rule"}, {u"audit", u"rule"}},
      {{u"audit rule"}, {u"audit", u"rule"}},
      {{u" audit  rule ", u"test"}, {u"audit", u"rule", u"test"}},
      {{u""}, {}},
  };
  for (const auto& row : rows) {
    // Base, project and root are new for each row, since the modules are those of the project.
    CProjectBase base;
    auto* project = new CProject(u"/work/demo.wkp");
    base.AddEntity(project);
    project->SetToolProp(u"MRV", u"MODULES", row.values, nullptr);
    CMvApiBase root(project);
    SVector<SString> active;
    root.GetActivatedModules(active);
    std::vector<std::u16string> got;
    for (const SString& m : active) got.emplace_back(m.c_str());
    EXPECT_EQ(got, row.modules) << nub::ToUtf8(row.values.empty() ? u"" : row.values[0]);
  }
  CMvApiBase::m_BinPath = SPathName();
}

// What the shipped script answers about the derived files of each language: C's archives and
// control graphs by the source's stem, the other languages' control graphs by the analyzer's
// name for each source, and their tables by kind when the analyzer wrote them.
TEST(ApiRoot, ShippedScriptNamesEachLanguagesDerivedFiles) {
  CMvApiBase::m_BinPath =
      SPathName(nub::FromUtf8(std::string(MRV_SOURCE_DIR) + "/install/bin/x").c_str());
  mrv::test::ScratchDir scratch("apiderived");
  // Only the presence of these tables matters here. The modules table is left out on purpose, for
  // the row that expects an empty answer.
  for (const char* table : {"functions.dat", "classes.dat", "functions.graph",
                            "functions_call.graph", "classes_inheritance.graph"})
    scratch.Write(std::string("data/") + table, "VQL VIEW\n");
  const std::string data = scratch / "data";
  // A project of the language in the scratch folder, its results in data/.
  const auto newProject = [&scratch](CProjectBase& base, const char* language) {
    // The project file lies in the scratch folder, so its DATA_DIR "data" leads to the folder
    // where the tables were written.
    auto* project = new CProject(SString(nub::FromUtf8(scratch / "demo.wkp")).c_str());
    base.AddEntity(project);
    project->SetToolProp(u"MRV", u"LANGUAGE", std::u16string_view(SString(nub::FromUtf8(language))),
                         nullptr);
    project->SetToolProp(u"MRV", u"DATA_DIR", std::u16string_view(u"data"), nullptr);
    return project;
  };
  // Both functions.graph and functions_call.graph exist, so a language that picked the other's
  // call graph would show up as a wrong name and not as an empty answer.
  const struct {
    const char* language;
    std::vector<const char16_t*> modules;
    const char* kind;
    std::string file;  // the answer of get_file_to_load for kind
  } tables[] = {
      {"cpp", {u"audit"}, "function", data + "/functions.dat"},
      {"cpp", {u"audit"}, "class", data + "/classes.dat"},
      {"cpp", {u"audit"}, "call", data + "/functions_call.graph"},
      {"cpp", {u"audit"}, "inheritance", data + "/classes_inheritance.graph"},
      {"cpp", {u"audit"}, "module", ""},  // not written: nothing to read
      {"cpp", {u"audit"}, "other", ""},
      {"java", {u"audit"}, "function", data + "/functions.dat"},
      {"ada", {u"audit"}, "call", data + "/functions.graph"},
      // The test module's loading reads Ada's call graph itself.
      {"ada", {u"audit", u"test"}, "call", ""},
  };
  for (const auto& row : tables) {
    SCOPED_TRACE(std::string(row.language) + " " + row.kind);
    CProjectBase base;
    CProject* project = newProject(base, row.language);
    CTextVector modules;
    for (const char16_t* module : row.modules) modules.push_back(module);
    project->SetToolProp(u"MRV", u"MODULES", modules, nullptr);
    CMvApiBase root(project);
    SString answer;
    // Builds a question such as "api::cpp::get_file_to_load function ", whose closing space
    // separates it from the project's handle.
    root.GetProjectStringProp(SString(nub::FromUtf8(std::string("api::") + row.language +
                                                    "::get_file_to_load " + row.kind + " "))
                                  .c_str(),
                              answer);
    EXPECT_EQ(nub::ToUtf8(std::u16string(answer.c_str())), row.file);
    root.GetProjectStringProp(
        SString(nub::FromUtf8(std::string("api::") + row.language + "::get_derived_kind ")).c_str(),
        answer);
    EXPECT_EQ(answer, u"cgr");
  }

  // Control graphs and archives: two sources share the last name util.cpp, one is left out, a
  // text file is no source.
  const struct {
    const char* language;
    const char* ref;
    // Expected answers for the two extensions. With cpp the control graph keeps the whole file
    // name, and the second util.cpp gets a 1: util.cpp.cgr, then util.cpp1.cgr. The archive goes
    // by the stem alone, so both name util.sta. With c the control graph goes by the stem too. An
    // empty cgr means the file is no source of that language.
    std::string cgr, sta;
  } derived[] = {
      {"cpp", "src/util.cpp", data + "/util.cpp.cgr", data + "/util.sta"},
      {"cpp", "lib/util.cpp", data + "/util.cpp1.cgr", data + "/util.sta"},
      {"cpp", "lib/main.cpp", data + "/main.cpp.cgr", data + "/main.sta"},
      {"cpp", "notes.txt", "", data + "/notes.sta"},
      {"ada", "src/util.cpp", "", data + "/util.sta"},  // not an Ada source
      {"c", "src/util.cpp", data + "/util.cgr", data + "/util.sta"},
  };
  for (const auto& row : derived) {
    SCOPED_TRACE(std::string(row.language) + " " + row.ref);
    CProjectBase base;
    CProject* project = newProject(base, row.language);
    CFileRef* asked = nullptr;
    // The order of the paths is part of the test: src/util.cpp comes before lib/util.cpp, so it
    // keeps the plain name and the later one gets the number.
    for (const char16_t* path :
         {u"src/util.cpp", u"src/gone.cpp", u"lib/util.cpp", u"lib/main.cpp", u"notes.txt"}) {
      auto* ref = new CFileRef(path);
      base.AddEntity(ref);
      project->LinkRoot(ref);
      if (std::u16string_view(path) == u"src/gone.cpp")
        ref->SetToolProp(u"MRV", u"EXCLUDED", std::u16string_view(u"true"), nullptr);
      if (nub::ToUtf8(std::u16string(path)) == row.ref) asked = ref;
    }
    // Catches a row whose path is not among those created; a null reference would otherwise be
    // asked about as no object.
    ASSERT_NE(asked, nullptr);
    CMvApiBase root(project);
    SString answer;
    // The extension is the first word of the question and the file's handle is appended as the
    // second.
    root.GetTclBridge()->EvalString(u"api::get_file_derived {.cgr} ", asked, &answer);
    EXPECT_EQ(nub::ToUtf8(std::u16string(answer.c_str())), row.cgr);
    root.GetTclBridge()->EvalString(u"api::get_file_derived {.sta} ", asked, &answer);
    EXPECT_EQ(nub::ToUtf8(std::u16string(answer.c_str())), row.sta);
  }
  CMvApiBase::m_BinPath = SPathName();
}

}  // namespace

namespace {

// Loading commands refuse wrong word counts, handles that name nothing and a missing project.
TEST(LoadingCommands, RefusesBadCalls) {
  // A root without a project: commands that need one must fail with a message of their own.
  CMvApiBase root(nullptr);
  Tcl_Interp* interp = root.GetTclBridge()->GetInterp();
  // Each message is looked for anywhere in the error text. The empty one in the last row is found
  // in any text, so that row checks only that the command fails.
  const struct {
    const char* script;
    const char* message;
  } rows[] = {
      {"get_application", "<prj>"},
      {"get_application nothing", "<prj> \"nothing\" is not valid"},
      {"set_metric_int_value nothing 2 abc", "<comp> \"nothing\" is not valid"},
      {"set_severities {a b}", "no project is loaded"},
      {"bridge::get_rule R1", "no project is loaded"},
      {"SaveProject /nowhere.wkp", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Tcl_Eval(interp, row.script), TCL_ERROR) << row.script;
    EXPECT_NE(std::string(Tcl_GetStringResult(interp)).find(row.message), std::string::npos)
        << row.script << ": " << Tcl_GetStringResult(interp);
  }
}

}  // namespace
