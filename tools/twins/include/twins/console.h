// Where the duplicate finder's messages go: standard output and the error stream by default,
// string streams in tests.
#pragma once

#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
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
// made is reported before the work, and its text stands under the file's name only when Close
// succeeds. The temporary is the previous run's file when it may be written over
// (plat::ReplaceOptions::reuseOld): from then on no file stands under the name, and a run that
// stops before Close leaves none there, never a cut one. The text goes to the temporary as it is
// written: a results script can be far larger than the sources.
class OutputFile {
 public:
  // When the file is made before its turn in the run, its failure can be told at that turn.
  enum class Report { kAtOnce, kLater };
  OutputFile(const std::string& path, const Console& console, Report report = Report::kAtOnce);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const;
  // Reports why the file could not be made (for Report::kLater).
  void ReportNotOpen() const;
  std::ostream& Stream() { return text_; }
  // Writes the text and replaces the file; false, after reporting, when that fails.
  bool Close();

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(plat::FileReplacer& to);
    // Writes what is held, or (not whole) the whole pages of it; false once a write has failed.
    bool Drain(bool whole);

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override { return Drain(false) ? 0 : -1; }

   private:
    static constexpr std::size_t kPage = 4096;
    plat::FileReplacer& to_;
    char data_[1 << 16];
    bool failed_ = false;
  };

  std::string path_;
  const Console& console_;
  std::unique_ptr<plat::FileReplacer> replacer_;
  Buffer buffer_;
  std::ostream text_;
};

}  // namespace twins
