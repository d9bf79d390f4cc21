// What keywords work with: the escaping of values per output kind, the value table and its cell
// cursor, the words of a call, the number formats and the cursor rule of the Start keywords.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cover/report_keyword.h"
#include "cover/report_writer.h"

namespace {

// The values written one after the other by one writer of the kind.
std::string Written(int kind, const std::vector<std::string>& values) {
  StringReportOutput out;
  ReportWriter writer(kind);
  for (const std::string& v : values) writer.WriteValue(out, v);
  return out.Text();
}

TEST(ReportWriter, EscapingPerKind) {
  const struct {
    int kind;
    std::vector<std::string> values;
    const char* out;
  } rows[] = {
      {kReportText, {"<a & \"b\"> \\{é}\n"}, "<a & \"b\"> \\{é}\n"},
      {0, {"<é>"}, "<é>"},
      {kReportHtml, {"a<b", "\"x\" & y>"}, "a&lt;b&quot;x&quot; &amp; y&gt;"},
      {kReportHtml, {"é É ÿ à"}, "&eacute; &Eacute; &yuml; &agrave;"},
      {kReportHtml, {"\u00a0\u00a9\u00ae\u0152\u0153"}, "&nbsp;&copy;&reg;&OElig;&oelig;"},
      // Eth, the multiplication and division signs and other characters keep their form.
      {kReportHtml, {"Ð × ð ÷ α {\\}"}, "Ð × ð ÷ α {\\}"},
      // The quote flag carries over from one value to the next.
      {kReportRtf,
       {"say \"x", "\" and \"y\""},
       "say \\ldblquote x\\rdblquote  and \\ldblquote y\\rdblquote "},
      {kReportRtf, {"C:\\\\src", "{b}"}, "C:\\\\\\\\src\\{b\\}"},
      {kReportRtf, {"é", "àçèêîïôûü"}, "\\'e9\\'e0\\'e7\\'e8\\'ea\\'ee\\'ef\\'f4\\'fb\\'fc"},
      // Other characters beyond ASCII as RTF reads them: "\uN?", N signed 16-bit, pairs for
      // those past U+FFFF.
      {kReportRtf, {"α", "á", "\uff01", "\U0001F600"}, "\\u945?\\u225?\\u-255?\\u-10179?\\u-8704?"},
      // A new line is followed by "\par " unless it ends the value.
      {kReportRtf, {"a\nb\n", "\n"}, "a\n\\par b\n\n"},
      {kReportRtf, {"<tab\t>"}, "<tab\t>"},
      // A byte that is no part of UTF-8 stands for its Latin-1 character.
      {kReportRtf, {"\xe9t\xc3"}, "\\'e9t\\u195?"},
      {kReportHtml, {"\xe9"}, "&eacute;"},
      {kReportText, {"\xe9"}, "\xe9"},
  };
  for (const auto& row : rows) EXPECT_EQ(Written(row.kind, row.values), row.out) << row.kind;
  EXPECT_EQ(ReportWriter(3).Kind(), kReportText);
  EXPECT_EQ(ReportWriter(kReportRtf).Kind(), kReportRtf);
}

TEST(ReportCellTable, SetNextAndPad) {
  ReportCellTable table;
  table.SetCell(0, 0, "a");
  table.SetCell(1, 2, nullptr);
  table.SetCell(1, 1, "d");
  EXPECT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.ColumnCount(), 3);
  std::vector<std::string> read;
  for (int i = 0; i < 6; ++i) read.push_back(table.NextCell());
  EXPECT_EQ(read, (std::vector<std::string>{"a", "", "", "", "d", ""}));
  // Past the last row: empty texts.
  EXPECT_EQ(table.NextCell(), "");

  const struct {
    int rows, columns, pad;
    std::vector<std::string> cells;  // row by row, as read back
  } pads[] = {
      {0, 0, 3, {"???", "???", "???"}},
      {2, 4, 5, {"0", "0", "0", "0", "???", "1", "1", "1", "1", "???"}},
      {1, 6, 5, {"0", "0", "0", "0", "0"}},
      {1, 2, 2, {"0", "0"}},
  };
  for (const auto& p : pads) {
    table.Clear();
    for (int r = 0; r < p.rows; ++r)
      for (int c = 0; c < p.columns; ++c) table.SetCell(r, c, std::to_string(r));
    table.Pad(p.pad);
    EXPECT_EQ(table.ColumnCount(), p.pad);
    std::vector<std::string> cells;
    for (int i = 0; i < table.RowCount() * table.ColumnCount(); ++i)
      cells.push_back(table.NextCell());
    EXPECT_EQ(cells, p.cells) << p.rows << "x" << p.columns << " pad " << p.pad;
  }
}

TEST(ReportCellTable, RowsWidenPastEightColumns) {
  ReportCellTable table;
  table.SetCell(1, 0, "r1");
  table.SetCell(0, 7, "c7");
  table.SetCell(0, 9, "c9");
  table.SetCell(0, 8, "c8");
  table.SetCell(2, 11, "r2c11");
  EXPECT_EQ(table.Cell(1, 0), "r1");  // the ninth cell of row 0 did not overlap it
  EXPECT_EQ(table.Cell(0, 7), "c7");
  EXPECT_EQ(table.Cell(0, 8), "c8");
  EXPECT_EQ(table.Cell(0, 9), "c9");
  EXPECT_EQ(table.Cell(2, 11), "r2c11");
  EXPECT_EQ(table.Cell(1, 1), "");
  EXPECT_EQ(table.ColumnCount(), 12);
  EXPECT_EQ(table.RowCount(), 3);
  // Negative indexes are no cells.
  table.SetCell(-1, 0, "x");
  EXPECT_EQ(table.Cell(-1, 0), "");
  EXPECT_EQ(table.RowCount(), 3);
  table.Clear();
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_EQ(table.ColumnCount(), 0);
  EXPECT_EQ(table.NextCell(), "");
}

TEST(ReportCell, FormatsIntoTwoKilobytes) {
  ReportCellTable table;
  ReportCell cell(table, 1, 2);
  cell.Format("%d-%s", 7, "x");
  EXPECT_EQ(table.Cell(1, 2), "7-x");
  const std::string big(3000, 'b');
  cell.At(0, 0).Format("%s", big.c_str());
  EXPECT_EQ(table.Cell(0, 0), big.substr(0, ReportCell::kFormatBufferSize - 1));
  cell.At(0, 1).Set("s");
  EXPECT_EQ(table.Cell(0, 1), "s");
}

TEST(ReportValues, WordsAndNumbers) {
  const struct {
    const char* arguments;
    std::vector<std::string_view> words;
  } rows[] = {
      {nullptr, {}},
      {"", {}},
      {"   ", {}},
      {"a", {"a"}},
      {"  a  bc d ", {"a", "bc", "d"}},
      // Only blanks separate.
      {"a\tb", {"a\tb"}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(SplitReportWords(row.arguments), row.words)
        << (row.arguments ? row.arguments : "null");

  EXPECT_EQ(ReportNumber(-12), "-12");
  EXPECT_EQ(ReportPercent(40.0f * 100.0f / 60.0f), "66.67 %");
  EXPECT_EQ(ReportPercent(0.0f), "0.00 %");
  EXPECT_EQ(ReportPercent(5.0f, kReportTablePercentFormat), "5.00 %");
  EXPECT_EQ(ReportPercent(0.0f, kReportMcdcPercentFormat), "  0.00 %");
  EXPECT_EQ(ReportPercent(100.0f, kReportMcdcPercentFormat), "100.00 %");
}

// A list of the model as positions: slot i + 1.
struct List {
  std::vector<int> items;
  MvPosition First() const {
    return items.empty() ? nullptr : reinterpret_cast<MvPosition>(static_cast<intptr_t>(1));
  }
  int* Next(MvPosition& p) {
    const auto slot = static_cast<size_t>(reinterpret_cast<intptr_t>(p));
    p = slot < items.size() ? reinterpret_cast<MvPosition>(static_cast<intptr_t>(slot + 1))
                            : nullptr;
    return &items[slot - 1];
  }
};

TEST(ReportContext, StartCursorRule) {
  List list{{1, 2, 3, 4, 5}};
  MvPosition position = nullptr;
  const auto step = [&](bool restart) {
    int* found = AdvanceReportCursor<int>(
        restart, position, [&] { return list.First(); },
        [&](MvPosition& p) { return list.Next(p); }, [](int* v) { return *v % 2 == 1; });
    return found ? *found : 0;
  };
  // Pass 0 starts at the first element that qualifies; later passes move on; then none.
  EXPECT_EQ(step(true), 1);
  EXPECT_EQ(step(false), 3);
  EXPECT_EQ(step(false), 5);
  EXPECT_EQ(step(false), 0);
  EXPECT_EQ(step(false), 0);
  EXPECT_EQ(step(true), 1);
  List empty;
  EXPECT_EQ(AdvanceReportCursor<int>(
                true, position, [&] { return empty.First(); },
                [&](MvPosition& p) { return empty.Next(p); }, [](int*) { return true; }),
            nullptr);

  ReportContext context;
  int dummy = 0;
  context.project = reinterpret_cast<CMvProject*>(&dummy);
  context.sourceFile = reinterpret_cast<CMvSourceFile*>(&dummy);
  context.test = reinterpret_cast<CMvTest*>(&dummy);
  context.titles[0] = 2;
  context.titles[2] = 1;
  context.StartDocument();
  EXPECT_EQ(context.project, reinterpret_cast<CMvProject*>(&dummy));
  EXPECT_EQ(context.sourceFile, nullptr);
  EXPECT_EQ(context.test, nullptr);
  EXPECT_EQ(context.titles[0] + context.titles[1] + context.titles[2], 0);
}

// The kinds seen from the engine's three calls.
int g_count = 2;
int Two(ReportRun&) { return g_count; }
AString Words(ReportRun&, ReportWords words) {
  return ReportNumber(static_cast<int>(words.size()));
}
void Empty(ReportRun&, ReportWords) {}
void Cells(ReportRun& run, ReportWords words) {
  for (size_t i = 0; i < words.size(); ++i) run.Table().SetCell(0, static_cast<int>(i), words[i]);
}
int Zero(ReportRun&) { return 0; }

TEST(ReportKeyword, KindsAndRegistry) {
  const ReportKeywordEntry table[] = {
      ReportLoop("Loop", Two),     ReportValue("Value", Words),   ReportTable("Empty", Empty),
      ReportTable("Cells", Cells), ReportCondition("Zero", Zero), ReportValue("value", nullptr),
  };
  ReportKeywordRegistry registry;
  registry.RegisterTable(table);
  EXPECT_EQ(registry.Size(), 6u);
  EXPECT_EQ(registry.Find("Value")->Kind(), ReportKeywordKind::kValue);
  EXPECT_EQ(registry.Find("value")->Kind(), ReportKeywordKind::kValue);
  EXPECT_NE(registry.Find("value"), registry.Find("Value"));
  EXPECT_EQ(registry.Find("Value "), nullptr);
  EXPECT_EQ(registry.Find(""), nullptr);

  StringReportOutput out;
  ReportRun run(out, kReportHtml, registry, nullptr);
  const ReportKeyword* loop = registry.Find("Loop");
  EXPECT_EQ(loop->Begin(run, nullptr), 1);
  std::vector<int> indexes;
  do indexes.push_back(run.LoopIndex("Loop"));
  while (loop->Step(run) == 0);
  // The body runs twice (indexes 0 and 1); the end test is the third Step.
  EXPECT_EQ(indexes, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(run.LoopIndex("Value"), 0);
  EXPECT_EQ(run.LoopIndex("NoSuch"), 0);

  EXPECT_EQ(registry.Find("Value")->Begin(run, " a b "), 1);
  EXPECT_EQ(registry.Find("value")->Begin(run, "x"), 1);  // no function: the empty text
  EXPECT_EQ(out.Text(), "2");
  EXPECT_EQ(registry.Find("Zero")->Begin(run, nullptr), 0);

  // A table's Begin empties the table, fills and pads to the published columns.
  run.PublishColumns(3);
  EXPECT_EQ(registry.Find("Empty")->Begin(run, nullptr), 1);
  EXPECT_EQ(run.Table().Cell(0, 2), "???");
  run.PublishColumns(2);
  const ReportKeyword* cells = registry.Find("Cells");
  EXPECT_EQ(cells->Begin(run, "<a> b c"), 1);
  out.Clear();
  cells->EmitCell(run);
  cells->EmitCell(run);
  EXPECT_EQ(out.Text(), "&lt;a&gt;b");
  EXPECT_EQ(cells->Step(run), 1);
}

}  // namespace
