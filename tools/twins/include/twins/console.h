// Where the duplicate finder's messages go: standard output and the error stream by default,
// string streams in tests.
#pragma once

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace plat {
class FileReplacer;
}

namespace twins {

// The word that names the tool in messages whose first placeholder is the tool.
inline constexpr std::string_view kToolWord = "Twinwise";

struct Console {
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
  bool silent = false;  // progress messages off
};

// The system's error text for a path, as perror prints it: "<path>: <text>".
void ReportSystemError(const Console& console, std::string_view path, int errorNumber);

// A file the run writes whole: its temporary is made at once, so that a file that cannot be
// made is reported before the work, and its text replaces the file only when Close succeeds. A
// run that stops before leaves the old file as it was, never a cut one.
class OutputFile {
 public:
  OutputFile(const std::string& path, const Console& console);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const;
  std::ostream& Stream() { return text_; }
  // Writes the text and replaces the file; false, after reporting, when that fails.
  bool Close();

 private:
  std::string path_;
  const Console& console_;
  std::ostringstream text_;
  std::unique_ptr<plat::FileReplacer> replacer_;
};

}  // namespace twins
