// A Java project as its user meets it in the checker: built by mvbuild with the module test, the
// instrumented copy compiled with the probe run time and run, the project opened and the run's
// trace imported into a test. The messages then hold the loading's progress and, besides the
// dates, only the two warnings the browser table gives a class of a named package: no component
// of the project stands for a package.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cover/app.h"
#include "cover_fixture.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"

namespace {

namespace fs = std::filesystem;
using mrv::test::CoverFixture;
using mrv::test::Shell;

class JavaProject : public CoverFixture {};

TEST_F(JavaProject, LoadsWithItsTraceSayingOnlyWhatTheUserExpects) {
  const fs::path bin = fs::path(MRV_INSTALL_DIR) / "bin";
  if (!Shell("command -v javac >/dev/null && command -v java >/dev/null")) GTEST_SKIP() << "no JDK";
  if (!fs::exists(bin / "qa_java_scan") || !fs::exists(bin / "mvprobe"))
    GTEST_SKIP() << "no Java analyzer or instrumenter installed";
  fs::create_directories(scratch_ / "src/shop");
  fs::copy_file(fs::path(MRV_SOURCE_DIR) / "tools/merge/tests/data/java/shop/Till.java",
                scratch_ / "src/shop/Till.java");
  const std::string project = scratch_ / "shop.wkp";
  scratch_.Write("shop.wkp", "MORVANE PROJECT FILE 1\nproject \"" + project +
                                 "\"\n"
                                 "fileref 2 0 0 0 \"src/shop/Till.java\" \"\"\n"
                                 "prop 1 0 \"@MRV:DATA_DIR\" \"data\"\n"
                                 "prop 1 0 \"@MRV:LANGUAGE\" \"java\"\n"
                                 "prop 1 0 \"@MRV:MODULES\" \"audit rule test\"\n"
                                 "prop 1 0 \"@MRV:TEST_DIR\" \"inst\"\n");
  const std::string dir = scratch_.Path().string();
  ASSERT_TRUE(
      Shell("'" + (bin / "mvbuild").string() + "' '" + project + "' >'" + dir + "/build.log' 2>&1"))
      << mrv::test::ReadFile(dir + "/build.log");
  // The hooks leave the test module's archive where the loading asks for it.
  EXPECT_TRUE(fs::exists(scratch_ / "data/Till.sta"));
  ASSERT_TRUE(Shell("cd '" + dir + "' && javac -d classes '" + MRV_INSTALL_DIR +
                    "/util/probe/kvt/KvtTrace.java' inst/Till.java && KVTTMP=run.trc java -cp "
                    "classes shop.Till >/dev/null"));

  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance({project}));
  CMvProject* results = app->GetProject();
  ASSERT_NE(results, nullptr);
  auto* file = new CMvDynamicFile(SPathName(u"runs.dyn"), u"CURRENT_VERSION");
  results->LinkDynamicFile(file);
  auto* test = new CMvTest(u"t");
  file->LinkTest(test);
  app->ImportTraceFile(test, scratch_ / "run.trc");

  const std::vector<std::string> expected = {
      "    Loading audit data...",
      "browser.dat(9,82): Warning(1011): Missing scope for \"shop.Till\" component",
      "browser.dat(9,82): Warning(1013): Unable to create child relation for \"shop.Till\" "
      "component",
      "    Loading rule data...",
      "    Loading test data...",
  };
  std::vector<std::string> got;
  for (std::string line : ui_.messages) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Java methods are dated by their analysis, traces by their sources: dates never agree.
    if (!line.starts_with("WARNING: Date mismatch for component ")) got.push_back(line);
  }
  EXPECT_EQ(got, expected);
}

}  // namespace
