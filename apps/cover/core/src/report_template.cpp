#include "cover/report.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string_view>

#include "cover/helpers.h"
#include "nubbase/format.h"
#include "platform/file.h"

namespace {

constexpr size_t kReadBlock = 64 * 1024;
constexpr int kTableRowsWithoutKeyword = 9;

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The text after the first blank, further blanks skipped; empty without a blank.
std::string Argument(const std::string& directive) {
  size_t i = directive.find(' ');
  if (i == std::string::npos) return {};
  while (i < directive.size() && directive[i] == ' ') ++i;
  return directive.substr(i);
}

// The number at the head of the text, as atoi reads it; beyond an int it stops at its bounds.
int ReadDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Reads an optionally signed decimal number at i as %d does (leading blanks skipped).
bool ReadScanNumber(const std::string& text, size_t& i, int& out) {
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  size_t end = i;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  out = ReadDecimal(text.substr(start, end - start));
  i = end;
  return true;
}

// The report's bytes, gathered into blocks for the file.
class FileReportOutput : public ReportOutput {
 public:
  explicit FileReportOutput(plat::FileReplacer& file) : file_(file) { buffer_.reserve(kReadBlock); }
  void Write(std::string_view text) override {
    buffer_.append(text);
    if (buffer_.size() >= kReadBlock) Flush();
  }
  void Flush() {
    if (!buffer_.empty()) file_.Write(buffer_);
    buffer_.clear();
  }

 private:
  plat::FileReplacer& file_;
  std::string buffer_;
};

}  // namespace

bool ParseCellDirective(const std::string& text, int& row, int& column) {
  size_t i = 0;
  if (text.empty() || text[i++] != 'r') return false;
  if (!ReadScanNumber(text, i, row)) return false;
  if (i >= text.size() || text[i++] != 'c') return false;
  return ReadScanNumber(text, i, column);
}

// ---- the reader

bool TemplateReader::PushLevel() {
  if (level_ + 1 >= kLevels) return false;
  levels_[++level_] = LevelRecord{};
  return true;
}

bool FileTemplateReader::Open() {
  Close();
  file_ = std::fopen(path_.c_str(), "rb");
  if (!file_) return false;
  buffer_.resize(kReadBlock);
  bufferStart_ = 0;
  next_ = end_ = 0;
  return true;
}

void FileTemplateReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool FileTemplateReader::Fill() {
  if (!file_) return false;
  bufferStart_ += static_cast<int64_t>(end_);
  next_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  return end_ > 0;
}

int FileTemplateReader::Take() {
  if (next_ >= end_ && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[next_++]);
}

char FileTemplateReader::NextChar() {
  int c = Take();
  if (c == '\r') {
    // "\r\n" is one line end; a lone "\r" stays.
    const int64_t after = Tell();
    if (Take() == '\n') return '\n';
    Seek(after);
  }
  return c < 0 ? '\0' : static_cast<char>(c);
}

void FileTemplateReader::Seek(int64_t position) {
  if (position >= bufferStart_ && position <= bufferStart_ + static_cast<int64_t>(end_)) {
    next_ = static_cast<size_t>(position - bufferStart_);
    return;
  }
  if (!file_) return;
  if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) {
    // Nothing more can be read.
    next_ = end_;
    return;
  }
  bufferStart_ = position;
  next_ = end_ = 0;
}

// ---- the processor

bool TemplateProcessor::Process() {
  if (!reader_.Open()) return false;
  for (char c = reader_.NextChar(); c != '\0'; c = reader_.NextChar()) Handle(c);
  reader_.Close();
  return true;
}

const ReportKeyword* TemplateProcessor::Find(const std::string& name) const {
  return run_.Keywords().Find(name);
}

void TemplateProcessor::StartDirective(State next) {
  directive_.clear();
  overflow_ = false;
  used_ = 0;
  state_ = next;
}

void TemplateProcessor::Append(char c) {
  // One byte stays free for the text's terminating NUL.
  if (used_ + 1 >= kBufferSize) {
    overflow_ = true;
    return;
  }
  ++used_;
  if (state_ == State::kTableText)
    cells_[row_][column_].push_back(c);
  else
    directive_.push_back(c);
}

void TemplateProcessor::Handle(char c) {
  const bool marker = c == kMarker;
  switch (state_) {
    case State::kText:
      if (marker)
        StartDirective(State::kDirective);
      else
        run_.Output().Put(c);
      break;
    case State::kDirective:
      if (marker)
        Dispatch();
      else
        Append(c);
      break;
    case State::kLoopSkip:
      if (marker) StartDirective(State::kLoopSkipDirective);
      break;
    case State::kLoopSkipDirective:
      if (marker)
        LoopSkipDispatch();
      else
        Append(c);
      break;
    case State::kIfSkip:
      if (marker) StartDirective(State::kIfSkipDirective);
      break;
    case State::kIfSkipDirective:
      if (marker)
        IfSkipDispatch();
      else
        Append(c);
      break;
    case State::kTableText:
      if (marker) {
        // The cell text ends with its NUL; the directive follows it in the buffer.
        if (used_ + 1 >= kBufferSize)
          overflow_ = true;
        else
          ++used_;
        directive_.clear();
        state_ = State::kTableDirective;
      } else {
        Append(c);
      }
      break;
    case State::kTableDirective:
      if (marker)
        TableDispatch();
      else
        Append(c);
      break;
  }
}

void TemplateProcessor::Dispatch() {
  state_ = State::kText;
  // A directive longer than the buffer is dropped whole.
  if (overflow_) return;
  const std::string directive = directive_;
  if (StartsWith(directive, "loop ")) {
    LoopHead(Argument(directive));
  } else if (directive == "endloop") {
    // An "endloop" outside every loop has no level to end.
    if (reader_.Level() > 0) LoopEnd();
  } else if (StartsWith(directive, "if ")) {
    Condition(Argument(directive));
  } else if (directive == "else") {
    ifSkipDepth_ = 0;
    state_ = State::kIfSkip;
  } else if (StartsWith(directive, "call ")) {
    Call(Argument(directive));
  } else {
    int row = 0;
    int column = 0;
    if (ParseCellDirective(directive, row, column) && row == 0 && column == 0)
      TableHead(Argument(directive));
  }
}

void TemplateProcessor::LoopHead(const std::string& argument) {
  loopSkipDepth_ = 0;
  state_ = State::kLoopSkip;
  if (!reader_.PushLevel()) {
    // No level record left: the body is passed over to its "endloop" and runs no pass.
    refusedLoop_ = true;
    return;
  }
  reader_.Mark();
  const ReportKeyword* keyword = Find(argument);
  reader_.LevelKeyword() = keyword;
  reader_.LevelCount() = keyword ? keyword->Begin(run_, nullptr) : ReadDecimal(argument);
}

void TemplateProcessor::LoopSkipDispatch() {
  state_ = State::kLoopSkip;
  if (overflow_) return;
  if (StartsWith(directive_, "loop ")) {
    ++loopSkipDepth_;
  } else if (directive_ == "endloop") {
    if (loopSkipDepth_ > 0) {
      --loopSkipDepth_;
    } else if (refusedLoop_) {
      refusedLoop_ = false;
      state_ = State::kText;
    } else {
      LoopEnd();
    }
  }
}

void TemplateProcessor::LoopEnd() {
  state_ = State::kText;
  bool finished = false;
  if (const ReportKeyword* keyword = reader_.LevelKeyword()) {
    finished = keyword->Step(run_) != 0;
  } else {
    int& count = reader_.LevelCount();
    if (count > 0)
      --count;
    else
      finished = true;
  }
  if (finished)
    reader_.PopLevel();
  else
    reader_.Rewind();
}

void TemplateProcessor::Condition(const std::string& argument) {
  const ReportKeyword* keyword = Find(argument);
  const bool value = keyword ? keyword->Begin(run_, nullptr) != 0 : ReadDecimal(argument) != 0;
  if (!value) {
    ifSkipDepth_ = 0;
    state_ = State::kIfSkip;
  }
}

void TemplateProcessor::IfSkipDispatch() {
  state_ = State::kIfSkip;
  if (overflow_) return;
  if (StartsWith(directive_, "if ")) {
    ++ifSkipDepth_;
  } else if (directive_ == "else") {
    if (ifSkipDepth_ == 0) state_ = State::kText;
  } else if (directive_ == "endif") {
    if (ifSkipDepth_ == 0)
      state_ = State::kText;
    else
      --ifSkipDepth_;
  }
}

void TemplateProcessor::Call(const std::string& argument) {
  const size_t blank = argument.find(' ');
  const std::string name = argument.substr(0, blank);
  const ReportKeyword* keyword = Find(name);
  if (!keyword) return;
  if (blank == std::string::npos) {
    keyword->Begin(run_, nullptr);
  } else {
    const std::string rest = argument.substr(blank + 1);
    keyword->Begin(run_, rest.c_str());
  }
}

void TemplateProcessor::TableHead(const std::string& argument) {
  tableKeyword_ = Find(argument);
  row_ = column_ = columnCount_ = 0;
  for (auto& row : cells_)
    for (std::string& cell : row) cell.clear();
  // The head stays in the buffer with its NUL, the sample after it.
  used_ = directive_.size() + 1;
  state_ = State::kTableText;
}

void TemplateProcessor::TableDispatch() {
  int row = 0;
  int column = 0;
  if (!ParseCellDirective(directive_, row, column)) return AbandonTable();
  if (row == row_ && column == column_ + 1) {
    column_ = column;
  } else if (row == row_ + 1 && column == 0) {
    if (row_ == 0) columnCount_ = column_ + 1;
    column_ = 0;
    row_ = row;
  } else {
    return AbandonTable();
  }
  // The sample holds 10 cell texts a row: a column past them breaks the cell order.
  if (column_ >= kSampleColumns) return AbandonTable();
  if (row_ == 2 && column_ == columnCount_ - 1) {
    state_ = State::kText;
    if (overflow_) return;  // a sample longer than the buffer is dropped
    WriteTable();
    return;
  }
  if (used_ + 1 >= kBufferSize)
    overflow_ = true;
  else
    ++used_;  // the directive's NUL
  cells_[row_][column_].clear();
  state_ = State::kTableText;
}

void TemplateProcessor::AbandonTable() { state_ = State::kText; }

void TemplateProcessor::WriteTable() {
  ReportOutput& output = run_.Output();
  run_.PublishColumns(columnCount_);
  const int rows = tableKeyword_ ? tableKeyword_->Begin(run_, nullptr) : kTableRowsWithoutKeyword;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columnCount_; ++j) {
      if (tableKeyword_) {
        tableKeyword_->EmitCell(run_);
      } else {
        char placeholder[32];
        std::snprintf(placeholder, sizeof placeholder, "L%02dC%02d", i + 1, j + 1);
        output.Write(placeholder);
      }
      if (i != rows - 1 || j != columnCount_ - 1) output.Write(cells_[0][j]);
    }
  }
  if (tableKeyword_) tableKeyword_->Step(run_);
}

// ---- the report

ReportOutcome WriteReport(const std::string& templatePath, const std::string& outputPath, int kind,
                          const ReportKeywordRegistry& keywords, CMvProject* project) {
  plat::FileReplacer file(outputPath);
  if (!file.IsOpen()) return ReportOutcome::kNoOutput;
  FileReportOutput output(file);
  ReportRun run(output, kind, keywords, project);
  FileTemplateReader reader(templatePath);
  TemplateProcessor processor(reader, run);
  // A template that cannot be opened leaves the output empty.
  const bool read = processor.Process();
  output.Flush();
  if (!file.Commit()) return ReportOutcome::kNoOutput;
  return read ? ReportOutcome::kWritten : ReportOutcome::kNoTemplate;
}

ReportOutcome WriteReport(const std::string& templatePath, const std::string& outputPath,
                          int kind) {
  return WriteReport(templatePath, outputPath, kind, ReportKeywords(), GetOpenProject());
}

bool GenerateReport(const std::string& templatePath, const std::string& outputPath, int kind,
                    const ReportKeywordRegistry& keywords, CMvProject* project) {
  return WriteReport(templatePath, outputPath, kind, keywords, project) != ReportOutcome::kNoOutput;
}

bool GenerateReport(const char16_t* templatePath, const char16_t* outputPath, int kind) {
  return GenerateReport(nub::ToUtf8(templatePath ? templatePath : u""),
                        nub::ToUtf8(outputPath ? outputPath : u""), kind, ReportKeywords(),
                        GetOpenProject());
}
