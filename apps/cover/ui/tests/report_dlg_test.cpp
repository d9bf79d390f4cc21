// The report dialog and the output kind: the kind named by the template's path, the kinds'
// escaping in a written report, and the dialog's template entry, texts and default suffix as the
// file type changes.
#include "cover/report_dlg.h"

#include <string>
#include <vector>

#include "windows_fixture.h"

namespace {

TEST(ReportKindTest, TheTextAfterTheLastDotOfTheWholePath) {
  const struct {
    const char* path;
    int kind;
  } cases[] = {
      {"Coverage.rtf", kReportRtf},        {"Coverage.RTF", kReportRtf},
      {"Coverage.HTML", kReportHtml},      {"Coverage.htm", kReportHtml},
      {"Coverage.txt", kReportText},       {"Coverage.doc", kReportText},
      {"Coverage", kReportText},           {"/my.dir/report", kReportText},
      {"C:\\my.dir\\report", kReportText}, {"Coverage.rtf.bak", kReportText},
      {"Coverage.hT", kReportText},        {"Coverage.rtfx", kReportText},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportKindOf(c.path), c.kind) << c.path;
}

class ReportDlgTest : public cover_test::WindowsTest {};

// The project's name needs escaping in RTF and HTML and none in plain text.
TEST_F(ReportDlgTest, EachKindEscapesTheValues) {
  ASSERT_TRUE(app_->LoadProject(WriteProject("a&b{c}.wkp", "test")));
  const struct {
    const char* name;
    const char* report;
  } cases[] = {
      {"Coverage.rtf", "A&B\\{C\\}"}, {"Coverage.HTML", "A&amp;B{C}"},
      {"Coverage.htm", "A&amp;B{C}"}, {"Coverage.txt", "A&B{C}"},
      {"Coverage", "A&B{C}"},
  };
  for (const auto& c : cases) {
    const std::string from = scratch_.Write(c.name, "^call ProjectName^");
    EXPECT_EQ(SelectReportKind(from, scratch_ / "out"), ReportOutcome::kWritten) << c.name;
    EXPECT_EQ(scratch_.Read("out"), c.report) << c.name;
  }
  EXPECT_EQ(SelectReportKind(scratch_ / "none.rtf", scratch_ / "out"), ReportOutcome::kNoTemplate);
}

TEST_F(ReportDlgTest, TheFileTypeGivesTheTemplateAndTheSuffix) {
  CReportFileDlg dialog(*windows_, {".rtf", ".txt", ".htm"}, "demo",
                        "a (*.rtf)|*.rtf|b (*.txt)|*.txt|c (*.htm)|*.htm|d (*.x)|*.x||");
  EXPECT_EQ(dialog.Title(), "Generate Report");
  EXPECT_EQ(dialog.DefaultSuffix(), ".rtf");
  EXPECT_EQ(dialog.GetTemplateIndex(), 1);
  EXPECT_EQ(dialog.GetTemplateText(), "a (*.rtf)");
  dialog.OnTypeChange(2);
  EXPECT_EQ(dialog.GetTemplateIndex(), 3);
  EXPECT_EQ(dialog.GetTemplateText(), "c (*.htm)");
  EXPECT_EQ(dialog.DefaultSuffix(), ".htm");
  // An entry the suffix list does not have keeps the suffix.
  dialog.OnTypeChange(3);
  EXPECT_EQ(dialog.GetTemplateIndex(), 4);
  EXPECT_EQ(dialog.DefaultSuffix(), ".htm");

  // Through the dialogs: the question it asks, and a bare name completed after a type change.
  CReportFileDlg asked(*windows_, {".rtf", ".htm"}, "demo", "a (*.rtf)|*.rtf|c (*.htm)|*.htm||");
  winkit::Answer answer = winkit::Answer::Path(scratch_ / "result");
  answer.filterIndex = 1;
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Generate Report", answer);
  ASSERT_EQ(asked.DoModal(), winkit::kIdOk);
  EXPECT_EQ(asked.GetPathName(), scratch_ / "result.htm");
  EXPECT_EQ(asked.GetTemplateIndex(), 2);
  const winkit::Question& question = dialogs_.Asked().back();
  EXPECT_EQ(question.text, "demo");
  EXPECT_EQ(question.typeLabel, "&Report template:");
  EXPECT_EQ(question.defaultSuffix, ".rtf");
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Generate Report",
                  winkit::Answer::Button(winkit::kIdCancel));
  EXPECT_EQ(asked.DoModal(), winkit::kIdCancel);
}

}  // namespace
