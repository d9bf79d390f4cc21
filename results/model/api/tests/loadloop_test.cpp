// The module loop against a loading script that records what it is asked, the file
// references the loop looks for, and the loading commands over a loaded project.
#include <gtest/gtest.h>
#include <tcl.h>

#include <filesystem>
#include <string>

#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/modelinterp.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/relation.h"
#include "mvdata/rule.h"
#include "mvdata/sourcefile.h"
#include "mvdata/values.h"
#include "nubbase/error.h"
#include "nubbase/format.h"

namespace {

namespace fs = std::filesystem;

std::string U8(const std::u16string& text) { return nub::ToUtf8(text); }
SString U16(const std::string& text) { return SString(nub::FromUtf8(text)); }

// Records every question by its procedure name (and its first word where that is the point) in
// ::calls, except the language and module questions that the model asks all along; answers
// from ::answer. Reports join ::calls too, so the order of questions and messages shows.
constexpr const char* kRecordingScript = R"(
namespace eval api {}
set ::calls {}
array set ::answer {}
set ::quiet {api::get_project_language api::c::get_readable_language api::c::get_ala_language
             api::get_project_modules api::get_available_languages}
proc record {args} {
    set name [lindex [info level -1] 0]
    if {$name ni $::quiet} { lappend ::calls [string trim "$name $args"] }
    if {[info exists ::answer($name)]} { return $::answer($name) }
    return ""
}
foreach p {get_available_languages get_project_data_directory_path get_project_make_cmd
           get_project_test_dir get_project_working_dir get_project_exe_file
           get_project_modules get_project_language load_application_metrics
           load_modules_metrics load_functions_metrics} {
    proc api::$p {args} { record }
}
proc api::get_project_build_state {module project} { record $module }
proc api::get_file_derived {suffix ref} {
    record $suffix
    file join $::data text$suffix
}
# The first file reference enters the results project as a source file.
proc api::load_source_files {project results} {
    record
    set ref [lindex [tclapi::assoc $project fileRef] 0]
    if {$ref ne ""} { add_source_file $results $ref [file join $::data text.c] "" }
}
namespace eval api::c {}
proc api::c::get_readable_language {args} { record }
proc api::c::get_ala_language {args} { record }
foreach m {audit rule test extra} {
    namespace eval api::$m {}
    foreach step {get_name load load_metrics load_rules unload unload_metrics unload_rules} {
        proc api::${m}::$step {args} { record }
    }
    set ::answer(api::${m}::get_name) [string totitle $m]
}
)";

// The error context of the test: every report joins the script's ::calls as "report <text>".
class CallsContext : public CErrorContext {
 public:
  explicit CallsContext(Tcl_Interp* interp) : interp_(interp) {}
  void FlushError(CError* error) override { Add(error->GetText()); }
  void FlushMessage(const char16_t* text) override { Add(text); }

 private:
  void Add(const std::u16string& text) {
    const std::string entry = "report " + U8(text);
    Tcl_SetVar(interp_, "::calls", entry.c_str(),
               TCL_GLOBAL_ONLY | TCL_APPEND_VALUE | TCL_LIST_ELEMENT);
  }
  Tcl_Interp* interp_;
};

// An installation whose loading script records its calls, a data directory with an archive and
// its metric file, and a workbench project whose first file reference is a source file.
class LoadLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("Scripts/api/api.tcl", kRecordingScript);
    // The metric base knows four function metrics, two class metrics and a rule.
    scratch_.Write("Scripts/environment/metric_base.tcl",
                   "foreach m {M0 M1 M2 M3} { listMetricsCallback C $m $m $m 0 }\n"
                   "foreach m {K0 K1} { listMetricsCallback C $m $m $m 1 }\n"
                   "listRulesCallback C R1 {Rule one} {The first rule} High\n");
    fs::create_directories(scratch_.Path() / "bin");
    fs::create_directories(scratch_.Path() / "data");
    // The model's own result-file fixtures, one layer down.
    const fs::path fixtures = fs::path(MRV_TEST_SOURCE_DIR).parent_path() / "tests" / "data";
    for (const char* name : {"text.sta", "text.mtr"})
      fs::copy_file(fixtures / name, scratch_.Path() / "data" / name);
    CMvApiBase::m_BinPath = SPathName(U16(scratch_ / "bin/program").c_str());
    project_ = new CProject(U16(scratch_ / "demo.wkp").c_str());
    base_.AddEntity(project_);
    project_->LinkRoot(new CFileRef(u"text.c"));
    saved_ = _VgxCurrentErrorCtx;
    root_ = std::make_unique<CMvApiBase>(project_);
    Serve(*root_);
  }
  // Questions and reports go to root's interpreter, which answers a good build of a C project.
  void Serve(CMvApiBase& root) {
    interp_ = root.GetTclBridge()->GetInterp();
    context_ = std::make_unique<CallsContext>(interp_);
    _VgxCurrentErrorCtx = context_.get();
    Set("::data", scratch_ / "data");
    Answer("api::get_project_data_directory_path", scratch_ / "data");
    Answer("api::get_project_language", "c");
    Answer("api::c::get_readable_language", "C");
    Answer("api::c::get_ala_language", "c");
    Answer("api::get_project_build_state", "ok");
  }
  void TearDown() override {
    _VgxCurrentErrorCtx = saved_;
    root_.reset();
    CMvApiBase::m_BinPath = SPathName();
  }
  void Set(const char* name, const std::string& value) {
    Tcl_SetVar(interp_, name, value.c_str(), TCL_GLOBAL_ONLY);
  }
  void Answer(const std::string& procedure, const std::string& text) {
    Tcl_SetVar2(interp_, "::answer", procedure.c_str(), text.c_str(), TCL_GLOBAL_ONLY);
  }
  std::string Eval(const std::string& script) {
    EXPECT_EQ(Tcl_Eval(interp_, script.c_str()), TCL_OK) << Tcl_GetStringResult(interp_);
    return Tcl_GetStringResult(interp_);
  }
  std::string Calls() { return Eval("join $::calls \\n"); }
  void Forget() { Eval("set ::calls {}"); }
  std::string NoRef() { return "Warning: No .ref file in the project \"" + scratch_ / "demo.wkp"; }

  mrv::test::ScratchDir scratch_{"loadloop"};
  CProjectBase base_;
  CProject* project_ = nullptr;
  std::unique_ptr<CMvApiBase> root_;
  Tcl_Interp* interp_ = nullptr;
  std::unique_ptr<CallsContext> context_;
  CErrorContext* saved_ = nullptr;
};

TEST_F(LoadLoop, NoModuleLoadsNothing) {
  Answer("api::get_project_modules", "");
  CMvProject* results = root_->LoadProject(project_);
  ASSERT_EQ(results, root_->GetDefaultProject());
  EXPECT_EQ(Calls(),
            "api::get_project_data_directory_path\n"
            "api::get_project_make_cmd\n"
            "api::get_project_test_dir\n"
            "api::get_project_working_dir\n"
            "api::get_project_exe_file\n"
            "api::load_source_files");
  EXPECT_EQ(results->GetQualityModelFile(), nullptr);
  EXPECT_EQ(results->FindComponent(u"text_stats"), nullptr);
  EXPECT_EQ(U8(results->dataDirectory), scratch_ / "data/D");
}

// "test" after "audit" asks for the quality model without warnings, the other order with them.
TEST_F(LoadLoop, AuditAndTestInBothOrders) {
  const std::string audit =
      "api::audit::get_name\n"
      "api::get_project_build_state audit\n"
      "report     Loading Audit data...\n\n"
      "api::audit::load\n"
      "api::get_file_derived .sta\n"
      "api::load_application_metrics\n"
      "api::load_modules_metrics\n"
      "api::load_functions_metrics\n";
  const std::string test =
      "api::test::get_name\n"
      "api::get_project_build_state test\n"
      "report     Loading Test data...\n\n"
      "api::test::load\n"
      "api::get_file_derived .sta\n";
  const struct {
    const char* modules;
    std::string calls;
    bool warned;
  } rows[] = {
      {"audit test", audit + test + "api::audit::load_metrics\napi::test::load_metrics", false},
      {"test audit", test + audit + "api::test::load_metrics\napi::audit::load_metrics", true},
  };
  for (const auto& row : rows) {
    CMvApiBase root(project_);
    Serve(root);
    Answer("api::get_project_modules", row.modules);
    CMvProject* results = root.LoadProject(project_);
    const std::string calls = Calls();
    EXPECT_EQ(calls.find("report " + NoRef()) != std::string::npos, row.warned) << calls;
    // The loop after the source files, without the quality model's warning and the archive
    // reader's notes on the components it meets a second time.
    const std::string loop = Eval(
        "join [lrange [lsearch -all -inline -not -regexp $::calls {No .ref file|\\[224\\]}] "
        "[expr {[lsearch $::calls api::load_source_files] + 1}] end] \\n");
    EXPECT_EQ(loop, row.calls) << row.modules;
    // The archive named by the script was read, and its metric file.
    EXPECT_NE(results->FindComponent(u"text_stats"), nullptr) << row.modules;
    EXPECT_EQ(root.IsModuleLoaded(u"audit"), 1);
    EXPECT_EQ(root.IsModuleLoaded(u"test"), 1);
  }
}

TEST_F(LoadLoop, UpdateUnloadsWhatIsNoLongerActive) {
  Answer("api::get_project_modules", "audit test");
  root_->LoadProject(project_);
  Answer("api::get_project_modules", "audit");
  Forget();
  root_->UpdateProject();
  EXPECT_EQ(Calls(),
            "api::test::get_name\n"
            "api::test::unload\n"
            "api::test::unload_metrics\n"
            "api::test::unload_rules\n"
            "report     Unloading Test data...\n");
  EXPECT_EQ(root_->IsModuleLoaded(u"test"), 0);
  EXPECT_EQ(root_->WasModuleLoaded(u"test"), 1);
  // Active again: the script is told, the files are not read again.
  Answer("api::get_project_modules", "audit test");
  Forget();
  root_->UpdateProject();
  EXPECT_EQ(Calls(),
            "api::test::get_name\n"
            "api::get_project_build_state test\n"
            "report     Loading Test data...\n\n"
            "api::test::load\n"
            "api::test::load_metrics");
  EXPECT_EQ(root_->IsModuleLoaded(u"test"), 1);
  EXPECT_EQ(root_->WasModuleLoaded(u"test"), 0);
}

// The build states: messages 103 to 105; a module without data stays unloaded, another module
// is loaded only after a good build but marked loaded whatever its state.
TEST_F(LoadLoop, BuildStatesAndOtherModules) {
  const struct {
    const char* module;
    const char* state;
    const char* message;
    int loaded;
  } rows[] = {
      {"audit", "", "Info [103]: No data available for Audit. Project needs to be built.", 0},
      {"audit", "ko", "Warning [104]: Last Audit build aborted.", 1},
      {"audit", "error", "Warning [105]: Last Audit build had syntax errors.", 1},
      {"extra", "ko", "Warning [104]: Last Extra build aborted.", 1},
  };
  for (const auto& row : rows) {
    CMvApiBase root(project_);
    Serve(root);
    Answer("api::get_project_modules", row.module);
    Answer("api::get_project_build_state", row.state);
    root.LoadProject(project_);
    const std::string calls = Calls();
    EXPECT_NE(calls.find("report " + scratch_ / "demo.wkp" + ": " + row.message), std::string::npos)
        << calls;
    EXPECT_EQ(root.IsModuleLoaded(SString(nub::FromUtf8(row.module)).c_str()), row.loaded);
    EXPECT_EQ(calls.find("api::extra::load\n") != std::string::npos, false) << calls;
  }
}

// "rule" for C: every rule of the metric base enters unchecked, then the project's check and
// derogation files in the data directory are read.
TEST_F(LoadLoop, RuleModuleReadsTheChecksOfTheDataDirectory) {
  const std::string head =
      "VQL VIEW\nAPPLICATION string \"\"\nDATE string \"2026.12.17 10:00:00\"\nCOLUMNS 5\n"
      "module\tcomponent\tline\trulename\tviolation\n"
      "string\tstring\tstring\tstring\tstring\nDATA\n";
  scratch_.Write("data/demo.chk", head + "\"text.c\" \"\" 3 \"R2\" \"bad\"\n");
  scratch_.Write("data/demo.drg", head + "\"text.c\" \"\" 5 \"R1\" \"accepted\"\n");
  Answer("api::get_project_modules", "rule");
  CMvProject* results = root_->LoadProject(project_);
  const std::string calls = Calls();
  EXPECT_EQ(calls.substr(calls.find("api::rule::get_name")),
            "api::rule::get_name\n"
            "api::get_project_build_state rule\n"
            "report     Loading Rule data...\n\n"
            "api::rule::load\n"
            "api::rule::load_rules");
  CMvRule* r1 = results->FindRule(u"R1");
  ASSERT_NE(r1, nullptr);
  EXPECT_EQ(r1->ruleState, u"UNCHECK");
  ASSERT_NE(r1->GetBasicRule(), nullptr);
  EXPECT_EQ(r1->GetRuleViolationCount(), 1);
  CMvRule* r2 = results->FindRule(u"R2");
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(r2->GetRuleViolationCount(), 1);
  EXPECT_EQ(root_->IsModuleLoaded(u"rule"), 1);
}

TEST_F(LoadLoop, QualityModelReferences) {
  CMvProject* results = root_->LoadProject(project_);
  const struct {
    std::vector<const char16_t*> refs;
    int answer;
    std::string reports;
  } rows[] = {
      {{}, 0, NoRef() + "\".\n"},
      {{u"first.ref", u"second.REF"},
       1,
       "Warning: More than one .ref files in the project \"" + scratch_ / "demo.wkp" +
           "\".\n|Warning: Only file first.ref will be used.\n|" +
           scratch_ / "first.ref: Error [421]"},
  };
  for (const auto& row : rows) {
    CProjectBase base;
    auto* project = new CProject(U16(scratch_ / "demo.wkp").c_str());
    base.AddEntity(project);
    for (const char16_t* ref : row.refs) project->LinkRoot(new CFileRef(ref));
    Forget();
    EXPECT_EQ(root_->LoadMrvRef(project, results, 1), row.answer);
    std::string reports = Eval("join [lmap c $::calls {string range $c 7 end}] |");
    EXPECT_EQ(reports.substr(0, row.reports.size()), row.reports);
    // Without warnings nothing is said about the references.
    Forget();
    root_->LoadMrvRef(project, results, 0);
    EXPECT_EQ(Calls().find("Warning: "), std::string::npos);
  }
}

// Criteria and factors are numbered within their scope, in file order; a second read replaces
// the model and gives every component fresh quality values.
TEST_F(LoadLoop, QualityModelNumbersItsObjectsByScope) {
  const std::string ref = scratch_.Write(
      "model.ref",
      "<h>\n/C\n*ME*\n\tM0\t\tI\t\t0\t10\n\tM1\t\tI\t\t0\t10\n\tK0\t\tI\t\t0\t10\n"
      "\tK1\t\tI\t\t0\t10\n*MC*\nf1 = M0\n\tok\t\t0\t10\t\t1\nk1 = K0\n\tok\t\t0\t10\t\t1\n"
      "f2 = M1\n\tok\t\t0\t10\t\t1\nk2 = K1\n\tok\t\t0\t10\t\t1\n*BQ*\n"
      "q1: component = f1\n\tgood\t\t0\t10\nq2: class = k1\n\tgood\t\t0\t10\n"
      "q3: component = f2\n\tgood\t\t0\t10\n");
  CMvProject* results = root_->LoadProject(project_);
  CMvComponent* application = results->GetApplication();
  ASSERT_EQ(CMvApiBase::LoadMrvRef(U16(ref).c_str(), results), 0) << Calls();
  CMvQualityModelFile* first = results->GetQualityModelFile();
  CMvQualityModel* model = results->GetQualityModel();
  ASSERT_NE(model, nullptr);
  const struct {
    CMvQualityObject* object;
    int index;
  } rows[] = {
      {model->FindFunctionCriteria(u"f1"), 0}, {model->FindClassCriteria(u"k1"), 0},
      {model->FindFunctionCriteria(u"f2"), 1}, {model->FindClassCriteria(u"k2"), 1},
      {model->FindFunctionFactor(u"q1"), 0},   {model->FindClassFactor(u"q2"), 0},
      {model->FindFunctionFactor(u"q3"), 1},
  };
  for (const auto& row : rows) {
    ASSERT_NE(row.object, nullptr);
    EXPECT_EQ(row.object->valueIndex, row.index) << U8(row.object->name);
  }
  // A second load replaces the model and gives fresh value sets: mark the old ones (addresses
  // cannot tell, the allocator may hand a freed block out again).
  ASSERT_NE(first, nullptr);
  auto* f1 = dynamic_cast<CMvCriteria*>(model->FindFunctionCriteria(u"f1"));
  ASSERT_NE(f1, nullptr);
  CMvCriteriaCategory* ok = f1->FindCategory(5);
  ASSERT_NE(ok, nullptr);
  application->GetCriteriaValues()->AddCriteriaValueInPosition(ok, 7);
  f1->name = u"renamed";
  ASSERT_EQ(CMvApiBase::LoadMrvRef(U16(ref).c_str(), results), 0);
  EXPECT_NE(results->GetQualityModelFile(), nullptr);
  ASSERT_NE(results->GetQualityModel(), nullptr);
  EXPECT_NE(results->GetQualityModel()->FindFunctionCriteria(u"f1"), nullptr);
  EXPECT_EQ(results->GetQualityModel()->FindFunctionCriteria(u"renamed"), nullptr);
  ASSERT_NE(application->GetCriteriaValues(), nullptr);
  EXPECT_EQ(application->GetCriteriaValues()->GetCriteriaValue(7), nullptr);
  // A file that is not there leaves no model.
  EXPECT_EQ(CMvApiBase::LoadMrvRef(U16(scratch_ / "none.ref").c_str(), results), 425);
  EXPECT_EQ(results->GetQualityModelFile(), nullptr);
}

TEST_F(LoadLoop, DynamicResultReferences) {
  CProjectBase base;
  auto* project = new CProject(U16(scratch_ / "demo.wkp").c_str());
  base.AddEntity(project);
  for (const char16_t* ref : {u"runs/Run.DYN", u"/abs/x.dyn", u"notes.dynx", u"/abs/x.dyn"})
    project->LinkRoot(new CFileRef(ref));
  CMvProject results(SPathName(U16(scratch_ / "demo.wkp")));
  const SPathName data(u"/data/D");
  CMvApiBase::MvDynWalk walk{&data, &results};
  CMvApiBase::m_listDynamicFile.clear();
  project->MapFileRefs(CMvApiBase::LoadDynMapProc, &walk);
  EXPECT_EQ(CMvApiBase::m_listDynamicFile,
            (SVector<SString>{U16(scratch_ / "runs/Run.DYN"), u"/abs/x.dyn"}));
  CMvApiBase::m_listDynamicFile.clear();
}

TEST_F(LoadLoop, ProjectFilesByPath) {
  scratch_.Write("p.AVP", "MORVANE PROJECT FILE 1\n");
  scratch_.Write("bad.wkp", "not a project file\n");
  const struct {
    const char* file;
    const char* report;
  } rows[] = {
      {"p.AVP", "Error [102]: Unknown \".AVP\" project file extension"},
      {"missing.wkp", nullptr},
      {"bad.wkp", "bad.wkp: Error: "},
  };
  for (const auto& row : rows) {
    Forget();
    EXPECT_EQ(root_->LoadProject(U16(scratch_ / row.file).c_str()), nullptr) << row.file;
    const std::string calls = Calls();
    if (row.report)
      EXPECT_NE(calls.find(row.report), std::string::npos) << calls;
    else
      EXPECT_EQ(calls, "") << row.file;
  }
  EXPECT_EQ(root_->GetProjectCount(), 0);
  // A good file: its project answers for the time of the load, then the root's own is back.
  scratch_.Write("good.wkp", "MORVANE PROJECT FILE 1\nproject \"" + scratch_ / "good.wkp" +
                                 "\"\nfileref 2 0 0 0 \"text.c\" \"\"\n");
  const std::string own = Eval("set ::project");
  Eval("proc api::get_project_exe_file {project} { record [tclapi::get $project pathname] }");
  Forget();
  CMvProject* results = root_->LoadProject(U16(scratch_ / "good.wkp").c_str());
  ASSERT_NE(results, nullptr);
  EXPECT_NE(Calls().find("api::get_project_exe_file " + scratch_ / "good.wkp"), std::string::npos);
  EXPECT_EQ(root_->GetAtelerProject(), project_);
  EXPECT_EQ(Eval("set ::project"), own);
  // Its source file kept no reference into the file's project, which is gone.
  ASSERT_EQ(results->GetSourceFileCount(), 1);
  MvPosition p = results->GetFirstSourceFilePosition();
  EXPECT_EQ(results->GetNextSourceFile(p)->GetFileRef(), nullptr);
}

// The loading commands over a loaded project.
TEST_F(LoadLoop, LoadingCommandsOverALoadedProject) {
  CMvProject* results = root_->LoadProject(project_);
  Eval("set prj [lindex [tclapi::assoc [lindex $morvane 0] project] 0]");
  Eval("set f [add_function $prj {} int 3 0 10 fct {} {} 0 {}]");
  Eval("set m [add_method $prj {} int 4 0 10 meth {} Unknown 0 {} 1]");
  EXPECT_NE(Eval("get_function $prj fct"), "");
  EXPECT_EQ(Eval("get_function $prj meth"), "");
  EXPECT_EQ(Eval("get_function $prj nothing"), "");
  // The method's class is unknown: its child relation has no target.
  auto* method = dynamic_cast<CMvComponent*>(results->FindComponent(u"meth"));
  ASSERT_NE(method, nullptr);
  ASSERT_EQ(method->GetToCount(), 1);
  MvPosition p = method->GetFirstToPosition();
  EXPECT_EQ(method->GetNextTo(p)->GetTo(), nullptr);
  // A class without scope hangs under the application.
  Eval("add_class $prj {} struct 1 0 5 Shape {} {} {} 0");
  CMvComponent* shape = results->FindComponent(u"Shape");
  ASSERT_NE(shape, nullptr);
  p = shape->GetFirstToPosition();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(shape->GetNextTo(p)->GetTo(), results->GetApplication());
  // A word that is not an integer stores -1.
  EXPECT_EQ(Eval("set_metric_int_value $f 2 abc"), "");
  bool defined = false;
  CMvComponent* fct = results->FindComponent(u"fct");
  EXPECT_EQ(fct->GetMetricValues()->GetMetricValue(2, defined), -1.0f);
  EXPECT_TRUE(defined);
  // An unknown state word.
  Eval("set r [bridge::get_rule R1]");
  Eval("set r [bridge::set_rule_state $r CHECK {a message}]");
  ASSERT_NE(results->FindRule(u"R1"), nullptr);
  EXPECT_EQ(results->FindRule(u"R1")->ruleState, u"UNKNOWN");
  EXPECT_EQ(results->FindRule(u"R1")->message, u"a message");
  // The save handler answers 0: success with an empty result.
  EXPECT_EQ(Eval("SaveProject " + scratch_ / "saved.wkp"), "");
}

}  // namespace
