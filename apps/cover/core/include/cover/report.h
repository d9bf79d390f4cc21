// Reports from templates: a character-driven interpreter over a seekable template. Template text
// is copied byte for byte; directives between two "^" repeat a stretch ("loop", "endloop"),
// choose one ("if", "else", "endif"), insert keyword values ("call") and expand a sample table
// ("r0c0 <keyword>" ... "r2c<n>"). A loop is run by seeking back to the position after its head,
// so nothing of the template is held but directive texts and table samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cover/report_keyword.h"
#include "cover/report_writer.h"

class CMvProject;

// An input over a template with a stack of level records, one per open loop.
class TemplateReader {
 public:
  // Level 0 and at most 19 nested loops.
  static constexpr int kLevels = 20;

  virtual ~TemplateReader() = default;
  virtual bool Open() = 0;
  // The next byte; 0 at the end of the template (a NUL byte inside it ends it too).
  virtual char NextChar() = 0;
  virtual void Close() = 0;

  // Stores the read position in the current level; Rewind goes back to it.
  void Mark() { levels_[level_].position = Tell(); }
  void Rewind() { Seek(levels_[level_].position); }
  // The next level record becomes current, emptied; false (nothing changed) at the last one.
  bool PushLevel();
  // The previous level record becomes current; never below level 0.
  void PopLevel() {
    if (level_ > 0) --level_;
  }
  int Level() const { return level_; }
  int& LevelCount() { return levels_[level_].count; }
  const ReportKeyword*& LevelKeyword() { return levels_[level_].keyword; }

 protected:
  virtual int64_t Tell() const = 0;
  virtual void Seek(int64_t position) = 0;

 private:
  struct LevelRecord {
    int64_t position = 0;
    int count = 0;
    const ReportKeyword* keyword = nullptr;  // null for a loop counted by number
  };
  LevelRecord levels_[kLevels];
  int level_ = 0;
};

// A template file, read through a buffer of its own so that rewinding into the stretch just read
// costs no system call. A line end "\r\n" is read as "\n", as a text-mode read does.
class FileTemplateReader : public TemplateReader {
 public:
  explicit FileTemplateReader(std::string path) : path_(std::move(path)) {}
  ~FileTemplateReader() override { Close(); }
  FileTemplateReader(const FileTemplateReader&) = delete;
  FileTemplateReader& operator=(const FileTemplateReader&) = delete;

  bool Open() override;
  char NextChar() override;
  void Close() override;

 protected:
  int64_t Tell() const override { return bufferStart_ + static_cast<int64_t>(next_); }
  void Seek(int64_t position) override;

 private:
  bool Fill();
  // The byte at the read position and the read position moved past it; -1 at the end.
  int Take();

  std::string path_;
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  int64_t bufferStart_ = 0;  // file offset of buffer_[0]
  size_t next_ = 0;
  size_t end_ = 0;
};

// Runs one template into one output for one report. Directive texts and table samples are held
// in a buffer of 10,000 bytes: a directive or sample that does not fit is dropped.
class TemplateProcessor {
 public:
  static constexpr size_t kBufferSize = 10000;
  // Cell texts a sample row can hold.
  static constexpr int kSampleColumns = 10;
  static constexpr char kMarker = '^';

  TemplateProcessor(TemplateReader& reader, ReportRun& run) : reader_(reader), run_(run) {}

  // Opens the template and processes it to its end; false when it could not be opened (nothing
  // is written then).
  bool Process();

 private:
  enum class State {
    kText,
    kDirective,
    kLoopSkip,
    kLoopSkipDirective,
    kIfSkip,
    kIfSkipDirective,
    kTableText,
    kTableDirective,
  };

  void Handle(char c);
  void StartDirective(State next);
  void Append(char c);
  void Dispatch();
  void LoopSkipDispatch();
  void IfSkipDispatch();
  void TableDispatch();
  void LoopHead(const std::string& argument);
  void LoopEnd();
  void Condition(const std::string& argument);
  void Call(const std::string& argument);
  void TableHead(const std::string& argument);
  void StartCell();
  void WriteTable();
  void AbandonTable();
  const ReportKeyword* Find(const std::string& name) const;

  TemplateReader& reader_;
  ReportRun& run_;
  State state_ = State::kText;
  std::string directive_;
  bool overflow_ = false;  // the directive or sample went past the buffer
  size_t used_ = 0;        // bytes of the buffer the table sample holds
  int loopSkipDepth_ = 0;
  int ifSkipDepth_ = 0;
  bool refusedLoop_ = false;  // the loop being skipped had no level record left

  // The table sample.
  const ReportKeyword* tableKeyword_ = nullptr;
  std::string cells_[3][kSampleColumns];
  int row_ = 0;
  int column_ = 0;
  int columnCount_ = 0;
};

// Reads "r%dc%d" as the C library does (blanks before each number, a sign, text after the second
// number ignored); false when the text does not begin so.
bool ParseCellDirective(const std::string& text, int& row, int& column);

// Writes the report of the template into output, of the kind (1 RTF, 2 HTML, any other plain
// text), over the project with the keywords of the registry. The output is replaced as a whole
// once written: false, with the output untouched, when it cannot be created or written; a
// template that cannot be opened gives an empty output (and true).
bool GenerateReport(const std::string& templatePath, const std::string& outputPath, int kind,
                    const ReportKeywordRegistry& keywords, CMvProject* project);
// The same over the open project with the process's keywords.
bool GenerateReport(const char16_t* templatePath, const char16_t* outputPath, int kind);

// What became of a report: written, written empty because its template could not be opened, or
// not written because its output could not be.
enum class ReportOutcome { kWritten, kNoTemplate, kNoOutput };
ReportOutcome WriteReport(const std::string& templatePath, const std::string& outputPath, int kind,
                          const ReportKeywordRegistry& keywords, CMvProject* project);
// The same over the open project with the process's keywords.
ReportOutcome WriteReport(const std::string& templatePath, const std::string& outputPath, int kind);
