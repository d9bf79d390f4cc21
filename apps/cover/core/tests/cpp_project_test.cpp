// A C++ project as its user meets it in the checker: built by mvbuild with the module test, the
// instrumented copy compiled with the probe run time and run, the project opened and the run's
// trace imported into a test. The messages then hold the loading's progress, the dates and the
// audit data's own warnings, none about a static results archive, and each function that ran
// has the counts the run gave it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cover/app.h"
#include "cover_fixture.h"
#include "mvdata/component.h"
#include "mvdata/project.h"

namespace {

namespace fs = std::filesystem;
using mrv::test::CoverFixture;
using mrv::test::Shell;

class CppProject : public CoverFixture {};

TEST_F(CppProject, LoadsWithItsTraceAndEachFunctionsCounts) {
  const fs::path bin = fs::path(MRV_INSTALL_DIR) / "bin";
  if (!Shell("command -v gcc >/dev/null && command -v g++ >/dev/null")) GTEST_SKIP() << "no gcc";
  if (!fs::exists(bin / "qa_cpp_scan") || !fs::exists(bin / "mvprobe"))
    GTEST_SKIP() << "no C++ analyzer or instrumenter installed";
  fs::create_directories(scratch_ / "src");
  const fs::path data = fs::path(MRV_SOURCE_DIR) / "tools/merge/tests/data/cpp/till";
  for (const char* name : {"till.h", "till.cpp"})
    fs::copy_file(data / name, fs::path(scratch_ / "src") / name);
  ASSERT_TRUE(BuildTestProject("till.wkp", "cpp", {"src/till.h", "src/till.cpp"}));
  const std::string project = scratch_ / "till.wkp";
  const std::string dir = scratch_.Path().string();
  // The hooks leave the test module's archive where the loading asks for it.
  EXPECT_TRUE(fs::exists(scratch_ / "data/till.sta"));
  const std::string probe = std::string(MRV_INSTALL_DIR) + "/util/probe";
  ASSERT_TRUE(Shell("cd '" + dir + "' && gcc -c -o kvt_trace.o '" + probe +
                    "/kvt_trace.c' && g++ -I'" + probe +
                    "' -o till inst/till.cpp kvt_trace.o && KVTTMP=run.trc ./till >/dev/null"));

  CMvTest* test = ImportRun(project, scratch_ / "run.trc");
  ASSERT_NE(test, nullptr);
  CMvProject* results = app_->GetProject();

  // The audit data's own warnings: no component stands for a namespace, and the standard
  // headers the sources include are no sources of the project.
  const std::vector<std::string> expected = {
      "    Loading audit data...",
      "browser.dat(11,72): Warning(1011): Missing scope for \"shop::Till\" component",
      "browser.dat(11,72): Warning(1013): Unable to create child relation for \"shop::Till\" "
      "component",
      "browser.dat(25,99): Warning(1011): Missing scope for \"shop::Round (int, unsignedint)\" "
      "component",
      "browser.dat(25,99): Warning(1013): Unable to create child relation for \"shop::Round (int, "
      "unsignedint)\" component",
      "modules_dependency.graph: Warning(1015): Source file \"cstdio\" not found. Unable to load "
      "date-time for it",
      "modules_dependency.graph(13,11): Warning(2009): Unable to load \"cstdio\" source file",
      "modules_dependency.graph: Warning(1015): Source file \"cstring\" not found. Unable to load "
      "date-time for it",
      "modules_dependency.graph(14,12): Warning(2009): Unable to load \"cstring\" source file",
      "    Loading rule data...",
      "    Loading test data...",
  };
  EXPECT_EQ(MessagesBesideDates(), expected);

  // Every DDP of each function, counted as the run reached it: the loop of Add left once per call
  // after three turns in all, its if taken twice and once; a const method under its signature's
  // qualifier; Parse's if, its catch and its last if, all reached (its try block takes no DDP);
  // Odd's do loop, exit first, before its body's if.
  const std::vector<std::pair<const char16_t*, std::vector<int>>> counts = {
      {u"shop::Till::Add (const char*, int)", {2, 2, 3, 2, 1}},
      {u"shop::Till::Total () const ", {2}},
      {u"Parse (int)", {3, 1, 2, 1, 2, 1}},
      {u"Odd (int)", {1, 1, 3, 2, 2}},
  };
  for (const auto& [name, want] : counts)
    EXPECT_EQ(DdpCounts(test, name), want) << nub::ToUtf8(name);
  auto* parse = static_cast<CMvFctComponent*>(results->FindComponent(u"Parse (int)"));
  ASSERT_NE(parse, nullptr);
  EXPECT_EQ(parse->GetDDPCoverage(test), 100.0);
}

}  // namespace
