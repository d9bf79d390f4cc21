// The report templates of the installation: name order, the filter and suffixes, and what is
// passed over.
#include "cover/report_templates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/tempfile.h"

namespace {

namespace fs = std::filesystem;

// Each test has its own temporary installation. The listing is given `bin` and looks in
// `models/Coverwise` beside it, which `SetUp` leaves out so that a test can do without it.
class ReportTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::MakeTempDirectory("mvcoverui-templates");
    fs::create_directories(root_ / "bin");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path Models() const { return root_ / "models" / "Coverwise"; }
  void Touch(const std::string& name) const { std::ofstream(Models() / name) << "x"; }
  std::string Bin() const { return (root_ / "bin").string(); }

  fs::path root_;
};

TEST_F(ReportTemplates, AreTheFilesInNameOrderWithFilterAndSuffixes) {
  // The directory `old.d` and the file `.htm`, which has nothing before its dot, must both be
  // missing from the result.
  fs::create_directories(Models() / "old.d");
  for (const char* name : {"report.txt", "report.htm", ".htm", "plain", "report.rtf"}) Touch(name);
  const CReportTemplates t = ListReportTemplates(Bin());
  const std::string dir = Models().lexically_normal().string() + "/";
  EXPECT_EQ(t.paths, (std::vector<std::string>{dir + "plain", dir + "report.htm",
                                               dir + "report.rtf", dir + "report.txt"}));
  // Each entry is a label and a pattern, and one more bar ends the list. `plain` has no suffix, so
  // its pattern is `*` and its suffix is empty, which keeps the suffixes in step with the paths.
  EXPECT_EQ(t.filter,
            "plain (*)|*|report (*.htm)|*.htm|report (*.rtf)|*.rtf|report (*.txt)|*.txt||");
  EXPECT_EQ(t.suffixes, (std::vector<std::string>{"", ".htm", ".rtf", ".txt"}));
}

TEST_F(ReportTemplates, AnEmptyOrMissingDirectoryGivesNone) {
  // The first two calls run before the directory exists, the last one with it there but empty.
  EXPECT_TRUE(ListReportTemplates(Bin()).Empty());
  EXPECT_EQ(ListReportTemplates(Bin()).filter, "");
  fs::create_directories(Models());
  EXPECT_TRUE(ListReportTemplates(Bin()).Empty());
}

}  // namespace
