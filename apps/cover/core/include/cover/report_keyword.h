// The report keywords: the four kinds (value, condition, loop, table), the registry the template
// engine looks names up in, and what a keyword works with while a report is written: the value
// table behind table directives, its cell cursor, the report context (the project and the
// cursors into it) and the number formats. Every keyword is an entry of one table
// (RegisterReportKeywords); a keyword's own code is a plain function of the ReportRun.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cover/report_writer.h"
#include "mvdata/assoc_support.h"
#include "nubbase/strings.h"

class CMvDecision;
class CMvDynamicFile;
class CMvFctComponent;
class CMvProject;
class CMvSourceFile;
class CMvTest;
class ReportKeyword;
class ReportKeywordRegistry;

// ---- number formats (C formats as the reports print them)

inline constexpr const char* kReportNumberFormat = "%d";
// «66.67 %»: values and totals.
inline constexpr const char* kReportPercentFormat = "%.2f %%";
// The coverage columns of tables.
inline constexpr const char* kReportTablePercentFormat = "%3.2f %%";
// The MC/DC table's coverage column, right-aligned in six places («  0.00 %»).
inline constexpr const char* kReportMcdcPercentFormat = "%6.2f %%";

// A whole number in decimal.
AString ReportNumber(int value);
// A single-precision figure widened to double in one of the percent formats.
AString ReportPercent(float value, const char* format = kReportPercentFormat);

// ---- the value table

// The table a table keyword fills and the engine's table writer reads cell by cell. Rows hold 8
// cells; a keyword that sets a column past the row width widens every row, so that no row runs
// into the next.
class ReportCellTable {
 public:
  static constexpr int kRowWidth = 8;

  // Removes every cell; row count, column count, read row and read column become 0.
  void Clear();
  // Stores a copy of the text (the empty text for null), raising the row and column counts to
  // cover the cell. Negative indexes are ignored.
  void SetCell(int row, int column, std::string_view text);
  void SetCell(int row, int column, const char* text) {
    SetCell(row, column, text ? std::string_view(text) : std::string_view());
  }
  // The cell at the read position (the empty text for a cell never set); the read column then
  // advances and, at the column count, returns to 0 on the next row.
  const std::string& NextCell();
  // After a keyword's fill: a table with no row gets row 0 of n "???" cells; a narrower table
  // gets "???" in the missing columns of every row; a wider one is read only up to column n.
  void Pad(int n);

  int RowCount() const { return rows_; }
  int ColumnCount() const { return columns_; }
  // The cell's text; the empty text outside what was set.
  const std::string& Cell(int row, int column) const;

 private:
  void Widen(int width);

  std::vector<std::string> cells_;  // row r, column c at r * width_ + c
  int width_ = kRowWidth;
  int rows_ = 0;
  int columns_ = 0;
  int readRow_ = 0;
  int readColumn_ = 0;
};

// A cursor on one cell of the value table, through which keywords fill it.
class ReportCell {
 public:
  static constexpr size_t kFormatBufferSize = 2048;

  explicit ReportCell(ReportCellTable& table, int row = 0, int column = 0)
      : table_(table), row_(row), column_(column) {}

  ReportCell& At(int row, int column) {
    row_ = row;
    column_ = column;
    return *this;
  }
  int Row() const { return row_; }
  int Column() const { return column_; }

  void Set(std::string_view text) { table_.SetCell(row_, column_, text); }
  void Set(const char* text) { table_.SetCell(row_, column_, text); }
  // printf into a 2,048-byte buffer (a longer result is cut), stored in the cell.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  ReportCellTable& table_;
  int row_;
  int column_;
};

// ---- the report context

// The project a report describes and the cursors into it that nested keywords share. All
// references are into the project that was given to the report and hold while it stays open.
struct ReportContext {
  CMvProject* project = nullptr;

  CMvSourceFile* sourceFile = nullptr;
  MvPosition sourceFilePosition = nullptr;
  CMvFctComponent* component = nullptr;
  MvPosition componentPosition = nullptr;
  CMvDecision* decision = nullptr;
  int statementIndex = 0;  // the statement of the component being walked for decisions
  MvPosition decisionPosition = nullptr;
  CMvDynamicFile* testSuite = nullptr;
  MvPosition testSuitePosition = nullptr;
  CMvTest* test = nullptr;
  MvPosition testPosition = nullptr;

  int titles[3] = {0, 0, 0};

  // What start_document does: no current source file, component, test suite or test, the
  // title counters at 0.
  void StartDocument();
};

// The cursor rule of the Start keywords over one list of the model: when restart (the pass
// index of the matching loop is 0) the walk begins again at first(); otherwise it goes on from
// position. Returns the next element for which qualifies is true, or null when the list is
// exhausted; position is left after it.
template <class T, class First, class Next, class Qualifies>
T* AdvanceReportCursor(bool restart, MvPosition& position, First first, Next next,
                       Qualifies qualifies) {
  if (restart) position = first();
  while (position) {
    T* element = next(position);
    if (element && qualifies(element)) return element;
  }
  return nullptr;
}

// ---- one report being written

// The words of a call's arguments: runs of blanks separate, empty words are not kept. Views
// into the argument text, valid during the call.
using ReportWords = std::span<const std::string_view>;
std::vector<std::string_view> SplitReportWords(const char* arguments);

// Everything a keyword works with during one report: the output and its value writer, the
// value table and the column count published by the table being expanded, the report context
// and the state of the loop keywords. One per GenerateReport.
class ReportRun {
 public:
  ReportRun(ReportOutput& output, int kind, const ReportKeywordRegistry& keywords,
            CMvProject* project);
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  ReportOutput& Output() { return output_; }
  ReportWriter& Writer() { return writer_; }
  // A value with the escaping of the report's kind.
  void WriteValue(std::string_view text) { writer_.WriteValue(output_, text); }

  ReportCellTable& Table() { return table_; }
  // The column count of the table sample being expanded, set by the engine before it calls
  // the table keyword's Begin.
  int PublishedColumns() const { return publishedColumns_; }
  void PublishColumns(int count) { publishedColumns_ = count; }

  ReportContext& Context() { return context_; }
  CMvProject* Project() const { return context_.project; }
  const ReportKeywordRegistry& Keywords() const { return keywords_; }

  // A loop keyword's pass counter and pass count in this report.
  struct LoopState {
    int counter = 0;
    int count = 0;
  };
  LoopState& Loop(const ReportKeyword* keyword) { return loops_[keyword]; }
  // The current index of the loop keyword named so: pass counter - 1 once the counter is at
  // least 1, else 0 (also for a name that is no loop keyword).
  int LoopIndex(std::string_view loopName) const;
  int LoopIndex(const ReportKeyword* keyword) const;
  // The Start keywords' rule: whether the cursor of the named loop starts again (its current
  // index is 0) rather than moving on.
  bool StartsAgain(std::string_view loopName) const { return LoopIndex(loopName) == 0; }

 private:
  ReportOutput& output_;
  ReportWriter writer_;
  const ReportKeywordRegistry& keywords_;
  ReportCellTable table_;
  int publishedColumns_ = 0;
  ReportContext context_;
  std::unordered_map<const ReportKeyword*, LoopState> loops_;
};

// ---- the keywords

enum class ReportKeywordKind { kValue, kCondition, kLoop, kTable };

// A named keyword; the engine calls these three operations. arguments is the text after the
// keyword's name in a call, null otherwise. Keywords hold no state of a report: it lives in the
// ReportRun.
class ReportKeyword {
 public:
  explicit ReportKeyword(std::string name) : name_(std::move(name)) {}
  virtual ~ReportKeyword() = default;
  ReportKeyword(const ReportKeyword&) = delete;
  ReportKeyword& operator=(const ReportKeyword&) = delete;

  const std::string& Name() const { return name_; }
  virtual ReportKeywordKind Kind() const = 0;

  // A loop head, a condition, a call and a table.
  virtual int Begin(ReportRun& run, const char* arguments) const = 0;
  // The next value cell of an expanded table.
  virtual int EmitCell(ReportRun& run) const = 0;
  // The end of each pass of a keyword loop (nonzero ends it), and once after a table.
  virtual int Step(ReportRun& run) const = 0;

 private:
  std::string name_;
};

// The keyword's own code, one signature per kind.
using ReportValueFunction = AString (*)(ReportRun& run, ReportWords words);
using ReportConditionFunction = int (*)(ReportRun& run);
using ReportLoopFunction = int (*)(ReportRun& run);
using ReportTableFunction = void (*)(ReportRun& run, ReportWords words);

// Computes a text written where it is called; Begin returns 1, so that it also counts as true
// in a condition and as one row in a table head.
class ValueKeyword : public ReportKeyword {
 public:
  ValueKeyword(std::string name, ReportValueFunction compute)
      : ReportKeyword(std::move(name)), compute_(compute) {}
  ReportKeywordKind Kind() const override { return ReportKeywordKind::kValue; }
  int Begin(ReportRun& run, const char* arguments) const override;
  int EmitCell(ReportRun&) const override { return 1; }
  int Step(ReportRun&) const override { return 1; }
  // Splits the arguments into words, computes the value and writes it with the kind's escaping.
  void Run(ReportRun& run, const char* arguments) const;
  AString Compute(ReportRun& run, ReportWords words) const;

 private:
  ReportValueFunction compute_;
};

// Answers 0 or 1 for an "if".
class ConditionKeyword : public ReportKeyword {
 public:
  ConditionKeyword(std::string name, ReportConditionFunction test)
      : ReportKeyword(std::move(name)), test_(test) {}
  ReportKeywordKind Kind() const override { return ReportKeywordKind::kCondition; }
  int Begin(ReportRun& run, const char*) const override { return Test(run); }
  int EmitCell(ReportRun&) const override { return 1; }
  int Step(ReportRun&) const override { return 1; }
  int Test(ReportRun& run) const;

 private:
  ReportConditionFunction test_;
};

// Gives the number of passes of a "loop"; its current index is the pass being run, from 0.
class LoopKeyword : public ReportKeyword {
 public:
  LoopKeyword(std::string name, ReportLoopFunction count)
      : ReportKeyword(std::move(name)), count_(count) {}
  ReportKeywordKind Kind() const override { return ReportKeywordKind::kLoop; }
  // Pass counter 0, pass count from Count; returns 1.
  int Begin(ReportRun& run, const char* arguments) const override;
  int EmitCell(ReportRun&) const override { return 1; }
  // Pass counter + 1; nonzero when it now exceeds the pass count.
  int Step(ReportRun& run) const override;
  int Count(ReportRun& run) const;
  int CurrentIndex(const ReportRun& run) const;

 private:
  ReportLoopFunction count_;
};

// Fills the value table that a table directive expands.
class TableKeyword : public ReportKeyword {
 public:
  TableKeyword(std::string name, ReportTableFunction fill)
      : ReportKeyword(std::move(name)), fill_(fill) {}
  ReportKeywordKind Kind() const override { return ReportKeywordKind::kTable; }
  // Empties the value table, fills and pads it; returns its row count.
  int Begin(ReportRun& run, const char* arguments) const override;
  // Writes the table's next cell with the kind's escaping.
  int EmitCell(ReportRun& run) const override;
  int Step(ReportRun&) const override { return 1; }
  // Splits the arguments into words, fills, then pads to the published column count.
  void FillAndPad(ReportRun& run, const char* arguments) const;

 private:
  ReportTableFunction fill_;
};

// One row of the keyword table: name, kind and the keyword's function.
struct ReportKeywordEntry {
  const char* name;
  ReportKeywordKind kind;
  ReportValueFunction value = nullptr;
  ReportConditionFunction condition = nullptr;
  ReportLoopFunction loop = nullptr;
  ReportTableFunction table = nullptr;
};
constexpr ReportKeywordEntry ReportValue(const char* name, ReportValueFunction f) {
  return {name, ReportKeywordKind::kValue, f, nullptr, nullptr, nullptr};
}
constexpr ReportKeywordEntry ReportCondition(const char* name, ReportConditionFunction f) {
  return {name, ReportKeywordKind::kCondition, nullptr, f, nullptr, nullptr};
}
constexpr ReportKeywordEntry ReportLoop(const char* name, ReportLoopFunction f) {
  return {name, ReportKeywordKind::kLoop, nullptr, nullptr, f, nullptr};
}
constexpr ReportKeywordEntry ReportTable(const char* name, ReportTableFunction f) {
  return {name, ReportKeywordKind::kTable, nullptr, nullptr, nullptr, f};
}

// The keywords by name. A keyword registered later hides an earlier one of the same name.
class ReportKeywordRegistry {
 public:
  void Register(std::unique_ptr<ReportKeyword> keyword);
  // Registers every entry, in table order.
  void RegisterTable(std::span<const ReportKeywordEntry> table);
  // The keyword whose name equals the text exactly (letter case and blanks count), or null.
  const ReportKeyword* Find(std::string_view name) const;
  size_t Size() const { return keywords_.size(); }
  // In registration order.
  const std::vector<std::unique_ptr<ReportKeyword>>& All() const { return keywords_; }

 private:
  std::vector<std::unique_ptr<ReportKeyword>> keywords_;
  std::unordered_map<std::string_view, const ReportKeyword*> byName_;
};

// The report keywords' table, registered into the registry (one source holds it).
void RegisterReportKeywords(ReportKeywordRegistry& registry);
// The process's registry, filled by RegisterReportKeywords at first use.
const ReportKeywordRegistry& ReportKeywords();
// A keyword of the process's registry by exact name, or null.
const ReportKeyword* FindReportKeyword(std::string_view name);
