// mvmerge over real runs: the sample project and zlib's example programs (when Debian's
// zlib1g-dev ships them), analysed, instrumented, built and run; their traces merged with and
// without the project load back through the results model's archive reader with the DDP and call
// counts of the runs' probe logs, summed. Archives and traces merged with the project: tests
// renamed apart, the project's own archive first or skipped.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "instrumented.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/dynfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/error.h"
#include "nubbase/format.h"

namespace {

namespace fs = std::filesystem;
using mrv::test::InstrumentedProgram;
using mrv::test::Quoted;
using mrv::test::Shell;

struct Loaded {
  std::vector<std::string> names;
  std::map<std::string, long> ddps;
  long calls = 0;
};

class MergeRealRun : public ::testing::Test {
 protected:
  void SetUp() override {
    analyzer_ = (fs::path(MRV_INSTALL_DIR) / "bin" / "mrv_c").string();
    merger_ = (fs::path(MRV_INSTALL_DIR) / "bin" / "mvmerge").string();
    if (!fs::exists(analyzer_) || !fs::exists(merger_)) GTEST_SKIP() << "no mrv_c or mvmerge";
    if (!Shell("gcc --version >/dev/null 2>&1")) GTEST_SKIP() << "no gcc";
    CMvApiBase::m_BinPath =
        SPathName(nub::FromUtf8((fs::path(MRV_INSTALL_DIR) / "bin" / "x").string()).c_str());
  }
  void TearDown() override { CMvApiBase::m_BinPath = SPathName(); }

  // Runs mvmerge in dir; its exit status, its standard output in out.
  int Merge(const fs::path& dir, const std::string& arguments, std::string& out) {
    const int status = std::system(("cd " + Quoted(dir.string()) + " && " + Quoted(merger_) + " " +
                                    arguments + " >merge.out 2>merge.err")
                                       .c_str());
    out = mrv::test::ReadFile(dir / "merge.out");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The archive loaded into the project of dir: its tests' names and summed counts.
  static Loaded Load(const fs::path& dir, const std::string& archive) {
    Loaded loaded;
    CBufferErrorContext loading;
    CErrorContext* saved = _VgxCurrentErrorCtx;
    _VgxCurrentErrorCtx = &loading;
    CMvApiBase root(nullptr);
    CMvProject* project =
        root.LoadProject(SString(nub::FromUtf8((dir / "demo.wkp").string())).c_str());
    int status = -1;
    CMvDynamicFile* file = nullptr;
    if (project) {
      CDynFile reader(SPathName(nub::FromUtf8((dir / archive).string()).c_str()));
      reader.LinkToProject(project);
      status = reader.Load();
      file = reader.GetDynamicFile();
    }
    _VgxCurrentErrorCtx = saved;
    EXPECT_EQ(status, 0) << archive;
    if (!file) return loaded;
    for (MvPosition p = file->GetFirstTestPosition(); p;) {
      const CMvTest* test = file->GetNextTest(p);
      loaded.names.push_back(nub::ToUtf8(test->name));
      mrv::test::AddImportedDdps(*project, test, loaded.ddps, loaded.calls);
    }
    return loaded;
  }

  // Both modes over the program's traces.
  void Check(const InstrumentedProgram& program) {
    SCOPED_TRACE(program.name);
    mrv::test::ScratchDir scratch("merge_real");
    const fs::path& dir = scratch.Path();
    ASSERT_EQ(mrv::test::BuildAndRun(program, dir, analyzer_, {"audit", "test"}), "")
        << scratch.Read("src/inst.log") << scratch.Read("src/build.log");
    std::map<std::string, long> logged;
    long calls = 0;
    std::string list;
    std::vector<std::string> names;
    for (size_t run = 0; run < program.runs.size(); ++run) {
      const std::string n = std::to_string(run);
      fs::rename(dir / ("trace" + n), dir / ("trace" + n + ".trc"));
      list += "trace" + n + ".trc\n";
      names.push_back(run == 0 ? "TEST" : "TEST_" + n);
      mrv::test::AddLoggedDdps(scratch.Read("log" + n), logged, calls);
    }
    ASSERT_FALSE(logged.empty());
    scratch.Write("traces.lst", list);
    std::string out;
    ASSERT_EQ(Merge(dir, "-dyn traces.lst alone.dyn", out), 0) << out;
    ASSERT_EQ(Merge(dir, "demo.wkp -dyn traces.lst with.dyn", out), 0) << out;
    EXPECT_EQ(out, "");
    for (const char* archive : {"alone.dyn", "with.dyn"}) {
      SCOPED_TRACE(archive);
      const Loaded loaded = Load(dir, archive);
      if (std::string(archive) == "with.dyn") {
        EXPECT_EQ(loaded.names, names);
      }
      EXPECT_EQ(loaded.names.size(), names.size());
      EXPECT_EQ(mrv::test::Show(loaded.ddps), mrv::test::Show(logged));
      EXPECT_EQ(loaded.calls, calls);
    }
  }

  std::string analyzer_;
  std::string merger_;
};

TEST_F(MergeRealRun, TheSampleProject) { Check(mrv::test::SampleProgram({"", "", ""})); }

TEST_F(MergeRealRun, ZlibExamples) {
  mrv::test::ScratchDir inputs("merge_zlib");
  std::string skip;
  const std::vector<InstrumentedProgram> programs = mrv::test::ZlibPrograms(inputs.Path(), skip);
  if (programs.empty()) GTEST_SKIP() << skip;
  for (const InstrumentedProgram& program : programs) Check(program);
}

TEST_F(MergeRealRun, ArchivesAndTracesWithTheProject) {
  mrv::test::ScratchDir scratch("merge_project");
  const fs::path& dir = scratch.Path();
  ASSERT_EQ(
      mrv::test::BuildAndRun(mrv::test::SampleProgram({"", ""}), dir, analyzer_, {"audit", "test"}),
      "");
  fs::rename(dir / "trace0", dir / "a.trc");
  fs::rename(dir / "trace1", dir / "b.trc");
  scratch.Write("one.lst", "a.trc\n");
  std::string out;
  ASSERT_EQ(Merge(dir, "demo.wkp -dyn one.lst t.dyn", out), 0) << out;
  // The same archive three times, its test named T1.
  ASSERT_TRUE(Shell("cd " + Quoted(dir.string()) +
                    " && sed 's/\\bTEST\\b/T1/' t.dyn >t1.dyn && cp t1.dyn t1b.dyn && cp t1.dyn "
                    "t1c.dyn"));
  scratch.Write("all.lst", "t1.dyn\nt1b.dyn\nt1c.dyn\na.trc\nb.trc\na.trc\n");
  ASSERT_EQ(Merge(dir, "demo.wkp -dyn all.lst all.dyn", out), 0) << out;
  EXPECT_EQ(out,
            "WARNING: Test 'T1' From Dyn 't1b.dyn' has been renamed as test 'T1_1'\n"
            "WARNING: Test 'T1' From Dyn 't1c.dyn' has been renamed as test 'T1_2'\n");
  const Loaded all = Load(dir, "all.dyn");
  EXPECT_EQ(all.names,
            (std::vector<std::string>{"T1", "T1_1", "T1_2", "TEST", "TEST_1", "TEST_2"}));
  // Five times the first run (three archives, two traces) and once the second.
  std::map<std::string, long> logged;
  long calls = 0;
  for (const char* log : {"log0", "log0", "log0", "log0", "log0", "log1"})
    mrv::test::AddLoggedDdps(scratch.Read(log), logged, calls);
  EXPECT_EQ(mrv::test::Show(all.ddps), mrv::test::Show(logged));
  EXPECT_EQ(all.calls, calls);

  // The project's own archive comes first, or not at all with -skip.
  fs::copy_file(dir / "t1.dyn", dir / "own.dyn");
  std::ofstream(dir / "demo.wkp", std::ios::app)
      << "fileref 90 0 0 0 \"own.dyn\" \"\"\nprop 1 0 \"@MRV:STATE_test\" \"ok\"\n";
  ASSERT_EQ(Merge(dir, "demo.wkp -dyn one.lst own_first.dyn", out), 0) << out;
  EXPECT_EQ(Load(dir, "own_first.dyn").names, (std::vector<std::string>{"T1", "TEST"}));
  ASSERT_EQ(Merge(dir, "demo.wkp -skip skipped.dyn", out), 0) << out;
  EXPECT_EQ(Load(dir, "skipped.dyn").names, std::vector<std::string>{});
}

}  // namespace
