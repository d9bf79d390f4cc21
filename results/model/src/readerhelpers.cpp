/*
 * Formats diagnostics for ReportError, dates files, and tidies or converts text fields; the
 * functions share no state.
 */
#include "mvdata/readerhelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "mvdata/diagnostics.h"

void ReportDiagnosticAt(int severity, int number, const char16_t* file, int line, int column,
                        const char16_t* text) {
  SString position;
  if (line != -1) {
    if (column == -1)
      position.Format(u"(%d)", line);
    else
      position.Format(u"(%d,%d)", line, column);
  }
  const char16_t* format = u"%s%s: Info(%d): %s\n";
  if (severity == MV_DIAG_ERROR)
    format = u"%s%s: Error(%d): %s\n";
  else if (severity == MV_DIAG_WARNING)
    format = u"%s%s: Warning(%d): %s\n";
  SString message;
  message.Format(format, SString(file), position, number, SString(text));
  ReportError(message.c_str());
}

namespace {

// A descriptor closed on every path.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// The fixed text is set first and stays on any failure. The returned pointer refers to out, so it
// lasts only while out is unchanged.
const char16_t* GetFileDateString(const char16_t* fileName, SString& out) {
  out = u"JJ/MM/AA-HH:MM:SS";
  if (!fileName) return out.c_str();
  const OpenFile file(nub::ToUtf8(fileName));
  struct stat info {};
  std::tm local{};
  // Only a file that can be read has a date; a folder has none.
  if (file.Fd() < 0 || ::fstat(file.Fd(), &info) != 0 || S_ISDIR(info.st_mode) ||
      !::localtime_r(&info.st_mtime, &local))
    return out.c_str();
  // Months count from 0 and years from 1900: tm_mon 2 and tm_year 124 print as 03 and 24.
  out.Format(u"%02d/%02d/%02d-%02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
             (local.tm_year + 1900) % 100, local.tm_hour, local.tm_min, local.tm_sec);
  return out.c_str();
}

// A run of blanks becomes one space, or none when both neighbours are punctuation: "char * * p"
// gives "char ** p". No space is added where there was none.
void CompactTypeText(std::u16string& text) {
  if (text.empty()) return;
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; };
  const auto word = [](char16_t c) {
    switch (c) {
      case u'\0':
      case u'&':
      case u'(':
      case u')':
      case u'*':
      case u',':
      case u'<':
      case u'>': return false;
      default: return true;
    }
  };
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && blank(text[i])) ++i;
    if (i == text.size()) break;
    if (!out.empty() && (word(out.back()) || word(text[i]))) out += u' ';
    while (i < text.size() && !blank(text[i])) out += text[i++];
  }
  text = out;
}

// Text without leading digits gives 0, and a value beyond int is held to its limits: "99999999999"
// gives 2147483647.
int ReadIntField(const SString& text) {
  const long value = std::strtol(AString(text.c_str()).c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}
