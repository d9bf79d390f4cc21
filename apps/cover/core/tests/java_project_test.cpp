// A Java project as its user meets it in the checker: built by mvbuild with the module test, the
// instrumented copy compiled with the probe run time and run, the project opened and the run's
// trace imported into a test. The messages then hold the loading's progress and, besides the
// dates, only the two warnings the browser table gives a class of a named package: no component
// of the project stands for a package. A method with a try statement has each of its DDPs
// counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cover/app.h"
#include "cover_fixture.h"
#include "mvdata/component.h"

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
  ASSERT_TRUE(BuildTestProject("shop.wkp", "java", {"src/shop/Till.java"}));
  const std::string project = scratch_ / "shop.wkp";
  const std::string dir = scratch_.Path().string();
  // The hooks leave the test module's archive where the loading asks for it.
  EXPECT_TRUE(fs::exists(scratch_ / "data/Till.sta"));
  ASSERT_TRUE(Shell("cd '" + dir + "' && javac -d classes '" + MRV_INSTALL_DIR +
                    "/util/probe/kvt/KvtTrace.java' inst/Till.java && KVTTMP=run.trc java -cp "
                    "classes shop.Till >/dev/null"));

  CMvTest* test = ImportRun(project, scratch_ / "run.trc");
  ASSERT_NE(test, nullptr);

  const std::vector<std::string> expected = {
      "    Loading audit data...",
      "browser.dat(9,82): Warning(1011): Missing scope for \"shop.Till\" component",
      "browser.dat(9,82): Warning(1013): Unable to create child relation for \"shop.Till\" "
      "component",
      "    Loading rule data...",
      "    Loading test data...",
  };
  EXPECT_EQ(MessagesBesideDates(), expected);

  // Every DDP of parse reached: its if both ways, its catch and its last if both ways; its try
  // block takes no DDP.
  const char16_t* parse = u"shop.Till.parse(String)";
  EXPECT_EQ(DdpCounts(test, parse), (std::vector<int>{4, 1, 3, 1, 2, 1}));
  auto* function = static_cast<CMvFctComponent*>(app_->GetProject()->FindComponent(parse));
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->GetDDPCoverage(test), 100.0);
}

}  // namespace
