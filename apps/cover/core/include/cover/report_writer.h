// Where a report goes and how keyword values are escaped for its kind. Template text is copied
// as it stands; only values go through ReportWriter.
#pragma once

#include <string>
#include <string_view>

// The output kinds of GenerateReport: 1 RTF, 2 HTML, any other value plain text.
enum ReportKind : int {
  kReportRtf = 1,
  kReportHtml = 2,
  kReportText = 4,
};

// A sink of report bytes.
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  virtual void Write(std::string_view text) = 0;
  void Put(char c) { Write(std::string_view(&c, 1)); }
};

// A report kept in memory (tests, and callers that want the text).
class StringReportOutput : public ReportOutput {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

// The value writer of one report: the kind's escaping and, for RTF, the quote flag that tells
// whether the next straight double quote opens or closes a quotation; the flag carries over from
// one value to the next.
//
// Values are UTF-8. Escaping works on code points: the Latin-1 letters and signs of the tables
// (and the œ ligatures) get their HTML entities and RTF escapes; in RTF any other character
// beyond ASCII becomes "\uN?", so that an RTF reader sees it; text and HTML pass it unchanged.
// A byte that is no part of a UTF-8 sequence stands for the Latin-1 character of its value.
class ReportWriter {
 public:
  explicit ReportWriter(int kind = kReportText);
  // 1 RTF, 2 HTML, 4 for every other kind.
  int Kind() const { return kind_; }
  void WriteValue(ReportOutput& output, std::string_view text);

 private:
  void WriteHtml(ReportOutput& output, std::string_view text);
  void WriteRtf(ReportOutput& output, std::string_view text);

  int kind_;
  bool quoteOpen_ = false;
};
