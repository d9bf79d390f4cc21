// The build host's register of projects, the results it attaches to them, the project files
// its scripts load, save and create, and the command line it publishes.
#include <gtest/gtest.h>
#include <tcl.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host_test_util.h"
#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/tclglue.h"
#include "mvmake/buildcmn.h"
#include "nubbase/strings.h"

namespace {

namespace fs = std::filesystem;

using mvmake_test::Call;

// The objects the handles of a list variable name (null for a handle of nothing).
std::vector<void*> Objects(CMvBuildCmn& host, const char* variable) {
  std::vector<void*> objects;
  const char* list = Tcl_GetVar(host.GetInterp(), variable, TCL_GLOBAL_ONLY);
  if (!list) return objects;
  int count = 0;
  const char** elements = nullptr;
  if (Tcl_SplitList(nullptr, list, &count, &elements) != TCL_OK) return objects;
  for (int i = 0; i < count; ++i) {
    Tcl_Obj* word = Tcl_NewStringObj(elements[i], -1);
    Tcl_IncrRefCount(word);
    objects.push_back(host.GetApiObject(word));
    Tcl_DecrRefCount(word);
  }
  Tcl_Free(reinterpret_cast<char*>(elements));
  return objects;
}

void* AsObject(CProject* project) { return MvEntityToVoid(project); }

// A project of the caller's, in a base of its own.
struct CallerProject {
  explicit CallerProject(const char16_t* path) : project(new CProject(path)) {
    base.AddEntity(project);
  }
  CProjectBase base;
  CProject* project;
};

TEST(BuildRegister, CurrentProjectFirstAndAlone) {
  CallerProject a(u"/p/a.wkp"), b(u"/p/b.wkp");
  {
    CMvBuildCmn host;
    host.SetProject(a.project);
    host.SetProject(b.project);
    EXPECT_EQ(Objects(host, "activeproject"), std::vector<void*>{AsObject(b.project)});
    host.SetProject(a.project);
    EXPECT_EQ(Objects(host, "activeproject"), std::vector<void*>{AsObject(a.project)});
    EXPECT_EQ(Objects(host, "project"),
              (std::vector<void*>{AsObject(a.project), AsObject(b.project)}));
    // Neither is the scripts' to delete.
    EXPECT_EQ(Tcl_Eval(host.GetInterp(), "DeleteObject [lindex $::project 1]"), TCL_ERROR);
    EXPECT_EQ(Tcl_Eval(host.GetInterp(), "DeleteObject [lindex $::activeproject 0]"), TCL_ERROR);
    // A project of no project base cannot be registered.
    CProject loose(u"/p/loose.wkp");
    host.SetProject(&loose);
    host.SetProject(nullptr);
    EXPECT_EQ(Objects(host, "activeproject"), std::vector<void*>{AsObject(a.project)});
  }
  // Registered with the flag 0: the host left both to their owner.
  EXPECT_EQ(a.base.GetProject(), a.project);
  EXPECT_EQ(b.base.GetProject(), b.project);
}

TEST(BuildRegister, WalkFollowsTheBuckets) {
  std::vector<std::unique_ptr<CallerProject>> projects;
  CMvBuildCmn host;
  for (int i = 0; i < 40; ++i) {
    projects.push_back(std::make_unique<CallerProject>(u"/p/x.wkp"));
    host.SetProject(projects.back()->project);
  }
  // The current project, then the others by chain (address / 4 mod 31), each chain in the
  // order its bases came.
  std::vector<int> order;
  for (int i = 0; i < 39; ++i) order.push_back(i);
  auto bucket = [&](int i) { return CMvPtrMap<CProjectBase, bool>::BucketOf(&projects[i]->base); };
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return bucket(x) < bucket(y); });
  std::vector<void*> expected{AsObject(projects[39]->project)};
  for (int i : order) expected.push_back(AsObject(projects[i]->project));
  EXPECT_EQ(Objects(host, "project"), expected);
  using Map = CMvPtrMap<CProjectBase, bool>;
  EXPECT_EQ(Map::BucketOf(reinterpret_cast<CProjectBase*>(4 * 31 + 8)), 2u);
}

TEST(BuildProjects, CreateMakesADefaultConfigurationAndWritesNothing) {
  mrv::test::ScratchDir scratch("mvmake_create");
  const std::string path = scratch / "p.wkp";
  CMvBuildCmn host;
  ASSERT_EQ(Call(host.GetInterp(), {"CreateProject", path, "Debug"}).first, TCL_OK);
  const std::vector<void*> active = Objects(host, "activeproject");
  ASSERT_EQ(active.size(), 1u);
  auto* project = dynamic_cast<CProject*>(MvVoidToEntity(active[0]));
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(AString(project->GetPathName()), path);
  ASSERT_EQ(project->GetConfigurationCount(), 1);
  ASSERT_NE(project->GetDefaultConfiguration(), nullptr);
  EXPECT_EQ(AString(project->GetDefaultConfiguration()->GetName()), "Debug");
  EXPECT_FALSE(fs::exists(path));
  // Saved by the script, it reads back the same.
  ASSERT_EQ(Call(host.GetInterp(), {"SaveProject", path}).first, TCL_OK);
  CProjectBase again;
  ASSERT_EQ(again.Load(SString(path.c_str()).c_str()), 0) << again.GetLastError();
  ASSERT_NE(again.GetProject(), nullptr);
  ASSERT_NE(again.GetProject()->GetDefaultConfiguration(), nullptr);
  EXPECT_EQ(AString(again.GetProject()->GetDefaultConfiguration()->GetName()), "Debug");
  // A failed save is an error without a message of the host's own.
  EXPECT_EQ(Call(host.GetInterp(), {"SaveProject", scratch / "none/p.wkp"}),
            std::make_pair(TCL_ERROR, std::string()));
}

TEST(BuildProjects, LoadGivesItsResultToTheScript) {
  mrv::test::ScratchDir scratch("mvmake_load");
  const std::string good = scratch.Write(
      "good.wkp", "MORVANE PROJECT FILE 1\nproject \"" + (scratch / "good.wkp") + "\"\n");
  const std::string bad = scratch.Write("bad.wkp", "not a project\n");
  CMvBuildCmn host;
  // No project yet: nothing to save.
  EXPECT_EQ(host.SaveProject(SString(good.c_str()).c_str()), -1);
  struct Row {
    std::string path, result;
    bool current;
  };
  for (const Row& row :
       {Row{scratch / "missing.wkp", "-1", false}, Row{bad, "-2", false}, Row{good, "0", true}}) {
    EXPECT_EQ(Call(host.GetInterp(), {"LoadProject", row.path}),
              std::make_pair(TCL_OK, row.result));
    const std::vector<void*> active = Objects(host, "activeproject");
    EXPECT_EQ(active.size(), row.current ? 1u : 0u) << row.path;
  }
  auto* project = dynamic_cast<CProject*>(MvVoidToEntity(Objects(host, "activeproject").at(0)));
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(AString(project->GetPathName()), good);
}

TEST(BuildProjects, CommandLineBecomesArgv) {
  CMvBuildCmn host;
  std::u16string program(u"prog"), a(u"a"), bc(u"b c");
  char16_t* argv[] = {program.data(), a.data(), bc.data()};
  host.InitArgs(3, argv);
  Tcl_Interp* interp = host.GetInterp();
  EXPECT_STREQ(Tcl_GetVar(interp, "argc", TCL_GLOBAL_ONLY), "2");
  EXPECT_STREQ(Tcl_GetVar(interp, "argv", TCL_GLOBAL_ONLY), "a {b c}");
}

// The results side: the machine settings the loads read, a reload callback, and the roots.
class BuildResults : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAli_ = CMvApiBase::m_AliPath;
    savedRen_ = CMvApiBase::m_RenPath;
  }
  void TearDown() override {
    CMvApiBase::m_AliPath = savedAli_;
    CMvApiBase::m_RenPath = savedRen_;
  }
  std::string Settings(const std::string& text) { return scratch_.Write("settings.ini", text); }
  std::string ProjectFile() {
    return scratch_.Write("p.wkp",
                          "MORVANE PROJECT FILE 1\nproject \"" + (scratch_ / "p.wkp") + "\"\n");
  }

  static constexpr const char* kBoth =
      "[Software\\Harlund\\Morvane\\6.6\\Ref]\nMetricsFile=ref/m.ref\n"
      "[Software\\Harlund\\Morvane\\6.6\\Compatibilities]\nRenFile=/opt/r.ren\n";
  mrv::test::ScratchDir scratch_{"mvmake_results"};
  SPathName savedAli_, savedRen_;
};

struct Reload {
  CMvBuildCmn* host = nullptr;
  CMvApiBase* attach = nullptr;  // attached with SetMorvane, when set
  int calls = 0;
};
int OnReload(void* data) {
  auto* reload = static_cast<Reload*>(data);
  ++reload->calls;
  if (reload->attach) reload->host->SetMorvane(reload->attach);
  return 7;
}

TEST_F(BuildResults, WhereTheResultsComeFrom) {
  const std::string both = Settings(kBoth);
  const std::string none = scratch_.Write("none.ini", "");
  const std::string metricsOnly =
      scratch_.Write("m.ini", "[Software\\Harlund\\Morvane\\6.6\\Ref]\nMetricsFile=/m.ref\n");
  const std::string renOnly = scratch_.Write(
      "r.ini", "[Software\\Harlund\\Morvane\\6.6\\Compatibilities]\nRenFile=/r.ren\n");
  struct Row {
    const char* what;
    std::string settings;
    bool reload;
    int result;
    std::string printed;
    bool loaded;
  };
  const Row rows[] = {
      {"caller's project, reload callback", none, true, 7, "", false},
      {"caller's project, loaded here", both, false, 0, "", true},
      {"no metrics file", renOnly, false, 1, "Error:  No metrics file\n", false},
      {"no ren file", metricsOnly, false, 1, "Error: No ren file\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CallerProject caller(u"/p/c.wkp");
    CMvBuildCmn host;
    host.SetSettingsFile(row.settings);
    Reload reload{&host};
    if (row.reload) host.SetReloadProc(&OnReload, &reload);
    host.SetProject(caller.project);
    testing::internal::CaptureStdout();
    const auto [code, text] = Call(host.GetInterp(), {"LoadMorvane"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.printed);
    EXPECT_EQ(code, TCL_OK);
    EXPECT_EQ(text, std::to_string(row.result));
    EXPECT_EQ(reload.calls, row.reload ? 1 : 0);
    const std::vector<void*> morvane = Objects(host, "morvane");
    EXPECT_EQ(morvane.size() == 1 && morvane[0] != nullptr, row.loaded);
    if (row.loaded) {
      // A relative path is taken against the program's folder.
      const fs::path self = fs::read_symlink("/proc/self/exe");
      EXPECT_EQ(AString(CMvApiBase::m_AliPath), (self.parent_path() / "ref/m.ref").string());
      EXPECT_EQ(AString(CMvApiBase::m_RenPath), "/opt/r.ren");
    }
  }
}

TEST_F(BuildResults, ARootMadeHereIsReplacedOnTheNextLoad) {
  auto host = std::make_unique<CMvBuildCmn>();
  host->SetSettingsFile(Settings(kBoth));
  ASSERT_EQ(Call(host->GetInterp(), {"LoadProject", ProjectFile()}).second, "0");
  ASSERT_EQ(Call(host->GetInterp(), {"LoadMorvane"}).second, "0");
  const std::string first = Tcl_GetVar(host->GetInterp(), "morvane", TCL_GLOBAL_ONLY);
  ASSERT_EQ(Objects(*host, "morvane").size(), 1u);
  void* const firstRoot = Objects(*host, "morvane")[0];
  ASSERT_NE(firstRoot, nullptr);
  ASSERT_EQ(Call(host->GetInterp(), {"LoadMorvane"}).second, "0");
  const std::vector<void*> second = Objects(*host, "morvane");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], nullptr);
  // The first root is gone: its handle names nothing any more, unless the new root took its
  // address (a handle is kind and address), and then it names the live root only.
  Tcl_Obj* word = Tcl_NewStringObj(first.c_str(), -1);
  Tcl_IncrRefCount(word);
  EXPECT_EQ(host->GetApiObject(word), second[0] == firstRoot ? second[0] : nullptr);
  Tcl_DecrRefCount(word);
  // The second goes with the host and its project (the sanitizer sees any left).
  host.reset();
}

TEST_F(BuildResults, TheCallersRootOutlivesTheHost) {
  auto callerRoot = std::make_unique<CMvApiBase>(nullptr);
  {
    CMvBuildCmn host;
    host.SetSettingsFile(Settings(kBoth));
    Reload reload{&host, callerRoot.get()};
    host.SetReloadProc(&OnReload, &reload);
    ASSERT_EQ(Call(host.GetInterp(), {"LoadProject", ProjectFile()}).second, "0");
    // No root yet: the caller reloads and attaches its own.
    EXPECT_EQ(Call(host.GetInterp(), {"LoadMorvane"}).second, "7");
    EXPECT_EQ(Objects(host, "morvane"), std::vector<void*>{callerRoot.get()});
    // With a root attached the host loads its own; the caller's is forgotten, not deleted.
    EXPECT_EQ(Call(host.GetInterp(), {"LoadMorvane"}).second, "0");
    EXPECT_EQ(reload.calls, 1);
    const std::vector<void*> morvane = Objects(host, "morvane");
    ASSERT_EQ(morvane.size(), 1u);
    EXPECT_NE(morvane[0], callerRoot.get());
    // Attached again and replaced by the caller: the host's own root goes, the caller's stays.
    host.SetMorvane(callerRoot.get());
    host.SetMorvane(nullptr);
  }
  EXPECT_EQ(callerRoot->GetProjectCount(), 0);
}

}  // namespace
