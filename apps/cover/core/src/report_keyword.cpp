/*
 * Carries out report keywords: the registry finds a keyword by name, and the keyword works on a
 * ReportRun, which holds the output, loop counters, value table and context. A value is computed
 * and written at once. A loop takes its count in Begin, and Step then advances it until it answers
 * 1. A table is filled and padded in Begin, then handed out by one EmitCell call per cell.
 * Keywords keep their running state in the ReportRun, because the registry is shared by the whole
 * process.
 */
#include "cover/report_keyword.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "cover/helpers.h"

namespace {

// Cell() returns a reference, so a position outside the table needs an empty text that outlives
// the call.
const std::string kEmptyCell;

}  // namespace

// ---- number formats

AString ReportNumber(int value) { return AString(std::to_string(value)); }

// Text beyond 63 characters is cut by the buffer.
AString ReportPercent(float value, const char* format) {
  char buffer[64];
  return AString(FormatFloat(value, buffer, sizeof buffer, format));
}

// ---- the value table

void ReportCellTable::Clear() {
  cells_.clear();
  width_ = kRowWidth;
  rows_ = columns_ = readRow_ = readColumn_ = 0;
}

// Cells lie row after row, so a new width moves them: from width 2 to 4, cell (1, 1) goes from
// index 3 to 5. The width must not shrink.
void ReportCellTable::Widen(int width) {
  std::vector<std::string> wider(static_cast<size_t>(rows_) * width);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < width_; ++c)
      wider[static_cast<size_t>(r) * width + c] =
          std::move(cells_[static_cast<size_t>(r) * width_ + c]);
  cells_ = std::move(wider);
  width_ = width;
}

void ReportCellTable::SetCell(int row, int column, std::string_view text) {
  if (row < 0 || column < 0) return;
  // Widening comes before rows are added, because the resize below counts in the new width;
  // doubling keeps repeated widening rare.
  if (column >= width_) Widen(std::max(column + 1, width_ * 2));
  if (row >= rows_) {
    rows_ = row + 1;
    cells_.resize(static_cast<size_t>(rows_) * width_);
  }
  columns_ = std::max(columns_, column + 1);
  cells_[static_cast<size_t>(row) * width_ + column].assign(text);
}

const std::string& ReportCellTable::Cell(int row, int column) const {
  if (row < 0 || column < 0 || row >= rows_ || column >= width_) return kEmptyCell;
  return cells_[static_cast<size_t>(row) * width_ + column];
}

// Reads row by row over the columns in use, not the allocated width; past the last row it yields
// empty texts.
const std::string& ReportCellTable::NextCell() {
  const std::string& text = Cell(readRow_, readColumn_);
  if (++readColumn_ >= columns_) {
    readColumn_ = 0;
    ++readRow_;
  }
  return text;
}

void ReportCellTable::Pad(int n) {
  if (n <= 0) return;
  if (rows_ == 0) {
    for (int c = 0; c < n; ++c) SetCell(0, c, "???");
  } else if (columns_ < n) {
    // Saved first, since SetCell raises columns_ in the first row and later rows would then get no
    // filling.
    const int from = columns_;
    for (int r = 0; r < rows_; ++r)
      for (int c = from; c < n; ++c) SetCell(r, c, "???");
  } else if (columns_ > n) {
    columns_ = n;
  }
}

void ReportCell::Format(const char* format, ...) {
  char buffer[kFormatBufferSize];
  va_list args;
  va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
#pragma GCC diagnostic pop
  va_end(args);
  // A failed format leaves the buffer undefined, so the cell becomes empty.
  if (n < 0) buffer[0] = '\0';
  Set(buffer);
}

// ---- the report context

void ReportContext::StartDocument() {
  // Clears objects, cursors and title numbers; the project stays, as it belongs to the whole run.
  sourceFile = nullptr;
  sourceFilePosition = nullptr;
  component = nullptr;
  componentPosition = nullptr;
  testSuite = nullptr;
  testSuitePosition = nullptr;
  test = nullptr;
  testPosition = nullptr;
  titles[0] = titles[1] = titles[2] = 0;
}

// ---- one report

std::vector<std::string_view> SplitReportWords(const char* arguments) {
  // The words are views into arguments, which must outlive them; only spaces separate, and runs of
  // spaces give no empty words.
  std::vector<std::string_view> words;
  if (!arguments) return words;
  const std::string_view text(arguments);
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

ReportRun::ReportRun(ReportOutput& output, int kind, const ReportKeywordRegistry& keywords,
                     CMvProject* project)
    : output_(output), writer_(kind), keywords_(keywords) {
  context_.project = project;
}

int ReportRun::LoopIndex(std::string_view loopName) const {
  return LoopIndex(keywords_.Find(loopName));
}

int ReportRun::LoopIndex(const ReportKeyword* keyword) const {
  if (!keyword) return 0;
  const auto found = loops_.find(keyword);
  if (found == loops_.end()) return 0;
  // The counter runs from 1 and the index from 0, so the third round gives 2; a loop not yet
  // stepped gives 0.
  return found->second.counter >= 1 ? found->second.counter - 1 : 0;
}

// ---- the kinds

int ValueKeyword::Begin(ReportRun& run, const char* arguments) const {
  Run(run, arguments);
  return 1;
}

void ValueKeyword::Run(ReportRun& run, const char* arguments) const {
  const std::vector<std::string_view> words = SplitReportWords(arguments);
  const AString value = Compute(run, words);
  run.WriteValue(value);
}

AString ValueKeyword::Compute(ReportRun& run, ReportWords words) const {
  return compute_ ? compute_(run, words) : AString();
}

int ConditionKeyword::Test(ReportRun& run) const { return test_ && test_(run) ? 1 : 0; }

int LoopKeyword::Begin(ReportRun& run, const char*) const {
  ReportRun::LoopState& state = run.Loop(this);
  state.counter = 0;
  state.count = Count(run);
  return 1;
}

int LoopKeyword::Step(ReportRun& run) const {
  ReportRun::LoopState& state = run.Loop(this);
  // With a count of 2, successive calls answer 0, 0, 1; with 0, the first call already answers 1.
  if (state.counter <= state.count) ++state.counter;  // never past count + 1, so never overflows
  return state.counter > state.count ? 1 : 0;
}

int LoopKeyword::Count(ReportRun& run) const { return count_ ? count_(run) : 0; }

int LoopKeyword::CurrentIndex(const ReportRun& run) const { return run.LoopIndex(this); }

int TableKeyword::Begin(ReportRun& run, const char* arguments) const {
  run.Table().Clear();
  FillAndPad(run, arguments);
  return run.Table().RowCount();
}

int TableKeyword::EmitCell(ReportRun& run) const {
  const std::string& text = run.Table().NextCell();
  run.WriteValue(text);
  return 1;
}

void TableKeyword::FillAndPad(ReportRun& run, const char* arguments) const {
  const std::vector<std::string_view> words = SplitReportWords(arguments);
  if (fill_) fill_(run, words);
  run.Table().Pad(run.PublishedColumns());
}

// ---- the registry

void ReportKeywordRegistry::Register(std::unique_ptr<ReportKeyword> keyword) {
  if (!keyword) return;
  const ReportKeyword* entry = keyword.get();
  // The heap object stays put when the vector grows, so pointers in byName_ remain valid; a name
  // registered again finds the newer keyword.
  keywords_.push_back(std::move(keyword));
  byName_[entry->Name()] = entry;
}

void ReportKeywordRegistry::RegisterTable(std::span<const ReportKeywordEntry> table) {
  for (const ReportKeywordEntry& e : table) {
    if (!e.name) continue;
    switch (e.kind) {
      case ReportKeywordKind::kValue:
        Register(std::make_unique<ValueKeyword>(e.name, e.value));
        break;
      case ReportKeywordKind::kCondition:
        Register(std::make_unique<ConditionKeyword>(e.name, e.condition));
        break;
      case ReportKeywordKind::kLoop: Register(std::make_unique<LoopKeyword>(e.name, e.loop)); break;
      case ReportKeywordKind::kTable:
        Register(std::make_unique<TableKeyword>(e.name, e.table));
        break;
    }
  }
}

const ReportKeyword* ReportKeywordRegistry::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

const ReportKeywordRegistry& ReportKeywords() {
  // Built once, at the first call; moving the registry out of the lambda leaves the keyword
  // objects where they are.
  static const ReportKeywordRegistry registry = [] {
    ReportKeywordRegistry r;
    RegisterReportKeywords(r);
    return r;
  }();
  return registry;
}

const ReportKeyword* FindReportKeyword(std::string_view name) {
  return ReportKeywords().Find(name);
}
