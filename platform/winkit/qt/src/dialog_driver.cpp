/*
 * Puts questions to a replaceable driver and checks what comes back, so the calling code need not
 * know who answers. AskFile passes the driver's answer through ApplyFileRules, which adds the
 * default suffix, tests the name against the parsed filter and then checks that the file exists.
 * The scripted driver takes its expected answers strictly from the front and records each
 * question; the console driver prints messages and answers them without reading input.
 */
#include "winkit/dialog_driver.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace winkit {

std::string_view KindName(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::kMessage: return "message";
    case QuestionKind::kOpenFile: return "open file";
    case QuestionKind::kSaveFile: return "save file";
    case QuestionKind::kDirectory: return "directory";
    case QuestionKind::kColor: return "colour";
    case QuestionKind::kPageSetup: return "page setup";
    case QuestionKind::kModal: return "dialog";
  }
  return "question";
}

namespace {

std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one step past the end so that the last field is pushed too; an empty text gives one empty
  // field.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  // "||" ends the list; what follows is ignored.
  if (size_t end = filter.find("||"); end != std::string_view::npos) filter = filter.substr(0, end);
  std::vector<std::string_view> fields = Split(filter, '|');
  std::vector<FileFilter> out;
  // Fields pair up as description and patterns, and a last field without a partner is dropped:
  // "Text|*.txt;*.md|All" gives one filter with two patterns.
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    FileFilter f{std::string(fields[i]), {}};
    for (std::string_view p : Split(fields[i + 1], ';'))
      if (!p.empty()) f.patterns.emplace_back(p);
    out.push_back(std::move(f));
  }
  return out;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Iterative glob with one back-tracking point for the last '*'.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // The last '*' takes one more character and the pattern restarts behind it. With "a.b.txt"
      // and "*.txt", the star first tries "", "a" and "a.", and matches once it holds "a.b".
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<std::string> AskFile(DialogDriver& driver, const Question& question) {
  return ApplyFileRules(question, driver.Ask(question));
}

std::optional<std::string> ApplyFileRules(const Question& question, const Answer& answer) {
  if (answer.button != kIdOk || answer.path.empty()) return std::nullopt;
  std::filesystem::path path(answer.path);
  // The suffix must be in place before the filter test: "report" with suffix "txt" becomes
  // "report.txt" and can then match "*.txt".
  if (!question.defaultSuffix.empty() && !path.has_extension()) {
    std::string suffix = question.defaultSuffix;
    if (suffix.front() != '.') suffix.insert(0, ".");
    path += suffix;
  }
  std::vector<FileFilter> filters = ParseFileFilter(question.filter);
  if (!filters.empty()) {
    bool matched = false;
    std::string name = path.filename().string();
    for (const FileFilter& f : filters)
      for (const std::string& pattern : f.patterns)
        matched = matched || MatchesPattern(name, pattern);
    if (!matched) return std::nullopt;
  }
  std::error_code ec;
  // The error_code overload turns a failed lookup into false instead of an exception.
  if (question.mustExist && !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path.string();
}

int AskMessage(DialogDriver& driver, std::string_view title, std::string_view text, int buttons,
               int icon, int defaultButton) {
  Question q = Question::Of(QuestionKind::kMessage, std::string(title));
  q.text = text;
  q.buttons = buttons;
  q.icon = icon;
  q.defaultButton = defaultButton;
  return driver.Ask(q).button;
}

void ScriptedDialogDriver::Expect(QuestionKind kind, std::string name, Answer answer) {
  script_.push_back({kind, std::move(name), std::move(answer)});
}

Answer ScriptedDialogDriver::Ask(const Question& question) {
  asked_.push_back(question);
  // A mismatch leaves the expected entry at the front, so it still waits for its own question.
  if (script_.empty() || script_.front().kind != question.kind ||
      script_.front().name != question.name) {
    onUnexpected_("unexpected " + std::string(KindName(question.kind)) + " \"" + question.name +
                  "\"");
    return Answer{};
  }
  // The entry leaves the script before its steps play, since a dialog opened by those steps asks
  // again and must find the next entry at the front.
  Answer answer = std::move(script_.front().answer);
  script_.pop_front();
  if (question.kind == QuestionKind::kModal && answer.steps && question.runPlaying) {
    answer.result = question.runPlaying(std::move(answer.steps));
    answer.steps = nullptr;
    answer.button = answer.result == kIdOk ? kIdOk : kIdCancel;
  }
  // The user picked that file type before answering.
  if (answer.filterIndex >= 0 && question.onTypeChange) question.onTypeChange(answer.filterIndex);
  return answer;
}

Answer ConsoleDialogDriver::Ask(const Question& question) {
  Answer answer;
  if (question.kind != QuestionKind::kMessage) return answer;
  std::fprintf(stderr, "%s: %s\n", question.name.c_str(), question.text.c_str());
  // Picks the answer that commits to least: No for a yes/no question, Cancel for the choices not
  // listed here.
  switch (question.buttons) {
    case kOk: answer.button = kIdOk; break;
    case kYesNo: answer.button = kIdNo; break;
    default: answer.button = kIdCancel; break;
  }
  return answer;
}

}  // namespace winkit
