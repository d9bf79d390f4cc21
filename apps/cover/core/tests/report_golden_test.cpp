// Reports of a real project in the three kinds against golden files: two C files analysed and
// instrumented by mrv_c -cond, run three times into the first of two suites (the second holds
// no test), through a template that uses every directive. MRV_UPDATE_GOLDEN=1 writes the golden
// files afresh. The shipped templates together use every keyword.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cover/import_messages.h"
#include "cover/report.h"
#include "diag_capture.h"
#include "instrumented.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "trace_feed.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData =
    fs::path(MRV_SOURCE_DIR) / "apps" / "cover" / "core" / "tests" / "data" / "report";

class Quiet : public CImportMessages {
 public:
  void AddMessageText(const SString& line) override { text += nub::ToUtf8(line) + "\n"; }
  void ShowErrorBox(int, const SString& message) override { text += nub::ToUtf8(message) + "\n"; }
  std::string text;
};

class ReportGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    const fs::path analyzer = mrv::test::InstrumentingAnalyzer(missing);
    if (analyzer.empty()) GTEST_SKIP() << missing;
    CMvApiBase::m_BinPath =
        SPathName(nub::FromUtf8((fs::path(MRV_INSTALL_DIR) / "bin" / "x").string()).c_str());
    const mrv::test::InstrumentedProgram program{
        "report",
        {(kData / "calc.c").string(), (kData / "main.c").string()},
        "",
        {"5", "20", "-3"}};
    ASSERT_TRUE(mrv::test::BuildInstrumented(program, scratch_, analyzer, "audit"));
    mrv::test::RunInstrumented(program, scratch_.Path());

    {
      const mrv::test::CapturedErrors loading;
      root_ = std::make_unique<CMvApiBase>(nullptr);
      project_ = root_->LoadProject(SString(nub::FromUtf8(scratch_ / "demo.wkp")).c_str());
    }
    ASSERT_NE(project_, nullptr);

    auto* runs = new CMvDynamicFile(SPathName(u"runs.dyn"), u"CURRENT_VERSION");
    runs->date = u"2026-12-19";
    project_->LinkDynamicFile(runs);
    project_->LinkDynamicFile(new CMvDynamicFile(SPathName(u"later.dyn"), u"CURRENT_VERSION"));
    Quiet messages;
    mrv::test::TraceFeed feed(project_, &messages);
    for (size_t run = 0; run < program.runs.size(); ++run) {
      auto* test = new CMvTest(nub::FromUtf8("run" + std::to_string(run + 1)).c_str(),
                               u"argument <\"a\">", false, u"2026-12-19", u"src/inst",
                               nub::FromUtf8(program.runs[run]).c_str(), 0);
      test->workingDirectory = SPathName(u"/work/dir");
      runs->LinkTest(test);
      feed.Into(test, mrv::test::ReadFile(scratch_ / ("trace" + std::to_string(run))));
    }
    project_->RefreshCoverage();
  }
  void TearDown() override { CMvApiBase::m_BinPath = SPathName(); }

  // The report of the template in the kind, the scratch folder's path written "@DIR@".
  std::string Report(const fs::path& tpl, int kind) {
    const std::string out = scratch_ / "report.out";
    EXPECT_TRUE(GenerateReport(tpl.string(), out, kind, ReportKeywords(), project_));
    std::string text = mrv::test::ReadFile(out);
    const std::string dir = scratch_.Path().string();
    for (size_t at; (at = text.find(dir)) != std::string::npos;)
      text.replace(at, dir.size(), "@DIR@");
    return text;
  }

  mrv::test::ScratchDir scratch_{"report_golden"};
  std::unique_ptr<CMvApiBase> root_;
  CMvProject* project_ = nullptr;
};

TEST_F(ReportGolden, EveryDirectiveInTheThreeKinds) {
  for (const auto& [kind, name] :
       {std::pair{kReportText, "golden.txt"}, std::pair{kReportHtml, "golden.htm"},
        std::pair{kReportRtf, "golden.rtf"}}) {
    SCOPED_TRACE(name);
    const std::string got = Report(kData / "every_directive.tpl", kind);
    if (std::getenv("MRV_UPDATE_GOLDEN")) mrv::test::WriteFile(kData / name, got);
    EXPECT_EQ(got, mrv::test::ReadFile(kData / name));
  }
  const std::string text = Report(kData / "every_directive.tpl", kReportText);
  // The titles in order, from the lines that begin with one.
  std::istringstream lines(text);
  std::string titles;
  const std::regex title(R"(^ *(\d+\.(\d+\.)*) (\w+).*)");
  std::smatch m;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_match(line, m, title) && m[3] != "run1" && m[3] != "run2" && m[3] != "run3")
      titles += m[1].str() + " " + m[3].str() + " ";
  EXPECT_EQ(titles, "1. Coverage 1.1. Files 1.2. Tests 2. Annex ");
}

// The installation's templates, each in the kind its suffix names: a table's last row is
// written whole (the text after its last cell closes it). Dates of the analysis and of the day
// are written "@DATE@".
TEST_F(ReportGolden, TheShippedTemplates) {
  const fs::path models = fs::path(MRV_SOURCE_DIR) / "install" / "models" / "Coverwise";
  const std::regex date(R"(\d\d/\d\d/\d\d(\d\d)?(-\d\d:\d\d:\d\d)?)");
  for (const auto& [kind, name] :
       {std::pair{kReportText, "report.txt"}, std::pair{kReportHtml, "report.htm"},
        std::pair{kReportRtf, "report.rtf"}}) {
    SCOPED_TRACE(name);
    const std::string got = std::regex_replace(Report(models / name, kind), date, "@DATE@");
    const fs::path golden = kData / ("shipped_" + std::string(name));
    if (std::getenv("MRV_UPDATE_GOLDEN")) mrv::test::WriteFile(golden, got);
    EXPECT_EQ(got, mrv::test::ReadFile(golden));
  }
}

// Every name a template calls, loops over, tests or expands.
std::set<std::string> KeywordsUsed(const std::string& text) {
  std::set<std::string> names;
  const std::regex directive(R"(\^(?:call |loop |if |r0c0 )([A-Za-z_0-9]+)\^)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), directive);
       it != std::sregex_iterator(); ++it)
    names.insert((*it)[1].str());
  return names;
}

TEST(ReportTemplates, TheShippedTemplatesUseEveryKeyword) {
  const fs::path models = fs::path(MRV_SOURCE_DIR) / "install" / "models" / "Coverwise";
  std::set<std::string> used;
  for (const char* name : {"report.htm", "report.rtf", "report.txt"}) {
    const std::set<std::string> own = KeywordsUsed(mrv::test::ReadFile(models / name));
    EXPECT_FALSE(own.empty()) << name;
    used.insert(own.begin(), own.end());
  }
  for (const auto& keyword : ReportKeywords().All())
    EXPECT_TRUE(used.count(keyword->Name())) << keyword->Name() << " is in no shipped template";
  for (const std::string& name : used) EXPECT_NE(FindReportKeyword(name), nullptr) << name;
}

}  // namespace
