/*
 * Asks for the name of a report file and picks the report format. DoModal puts the question,
 * follows the type chosen while the question is open, and stores the completed path in pathName_
 * when it returns kIdOk. The format comes from the suffix of the template path, which
 * SelectReportKind hands on to WriteReport together with the output path.
 */
#include "cover/report_dlg.h"

#include <cctype>
#include <utility>

#include "cover/app.h"
#include "nubbase/format.h"
#include "winkit/app.h"

namespace {

// Ignores case on one side only: upper must already be in capitals. The cast to unsigned char is
// needed because toupper is undefined for negative values.
bool SameLetters(const std::string& text, const std::string& upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i]) return false;
  return true;
}

}  // namespace

CReportFileDlg::CReportFileDlg(winkit::Application& app, std::vector<std::string> suffixes,
                               std::string fileName, std::string filter)
    : app_(app),
      suffixes_(std::move(suffixes)),
      fileName_(std::move(fileName)),
      filter_(std::move(filter)),
      title_(nub::ToUtf8(LoadCoverText(kTextGenerateReport))) {
  if (!suffixes_.empty()) defaultSuffix_ = suffixes_.front();
}

bool CReportFileDlg::OnInitDialog() {
  typeLabel_ = nub::ToUtf8(LoadCoverText(kTextReportTemplateLabel));
  return true;
}

void CReportFileDlg::OnTypeChange(int position) {
  position_ = position;
  // A position outside the list keeps the suffix chosen before. Positions count from 0 and index
  // suffixes_ here and the filter entries in GetTemplateText, so both lists must have the same
  // order.
  if (position >= 0 && static_cast<size_t>(position) < suffixes_.size())
    defaultSuffix_ = suffixes_[static_cast<size_t>(position)];
}

std::string CReportFileDlg::GetTemplateText() const {
  const std::vector<winkit::FileFilter> entries = winkit::ParseFileFilter(filter_);
  if (position_ < 0 || static_cast<size_t>(position_) >= entries.size()) return {};
  return entries[static_cast<size_t>(position_)].text;
}

int CReportFileDlg::DoModal() {
  OnInitDialog();
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kSaveFile, title_);
  question.text = fileName_;
  question.filter = filter_;
  question.defaultSuffix = defaultSuffix_;
  question.typeLabel = typeLabel_;
  // Runs while Ask is under way and returns the suffix that now applies, so defaultSuffix_ may
  // differ after Ask from the value put into the question above.
  question.onTypeChange = [this](int position) {
    OnTypeChange(position);
    return defaultSuffix_;
  };
  const winkit::Answer answer = app_.Dialogs().Ask(question);
  // The name is completed with the suffix of the type chosen last; a name of another suffix is
  // taken as typed (the type, not the name, chooses the template).
  question.defaultSuffix = defaultSuffix_;
  question.filter.clear();
  const std::optional<std::string> path = winkit::ApplyFileRules(question, answer);
  if (!path) return winkit::kIdCancel;
  pathName_ = *path;
  return winkit::kIdOk;
}

int ReportKindOf(const std::string& templatePath) {
  const size_t dot = templatePath.rfind('.');
  const std::string suffix = dot == std::string::npos ? "" : templatePath.substr(dot + 1);
  if (SameLetters(suffix, "RTF")) return kReportRtf;
  // A prefix test: "htm", "html" and "HTML" all count as HTML, while "ht" is too short and falls
  // through to text.
  if (suffix.size() >= 3 && SameLetters(suffix.substr(0, 3), "HTM")) return kReportHtml;
  return kReportText;
}

ReportOutcome SelectReportKind(const std::string& templatePath, const std::string& outputPath) {
  return WriteReport(templatePath, outputPath, ReportKindOf(templatePath));
}
