// Filling and sorting a component table: ROWS rows of 20 columns (number, name, a metric, file,
// level and 15 more metrics, each metric cell formatted as the tables format it) filled column
// by column into a report list view under a redraw lock, then sorted by the metric column
// through the view's comparison hook; beside GNU sort ordering the same rows, exported as the
// table's text, by that column ("sort -t<tab> -k3,3g"), round by round in one process.
//   mrv_list_fill_bench <work dir> [rows (200000)] [rounds (5)]
// Prints both median times, the ratio, the export time and peak memory, and whether the metric
// column comes out in the same order.
#include <sys/wait.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "mvshell/list_fill.h"
#include "mvshell/list_view.h"
#include "mvshell/paths.h"
#include "mvviewer/text.h"

namespace {

using mrv::bench::Clock;
using mrv::bench::Seconds;
using namespace mvshell;

constexpr int kColumns = 20;
constexpr int kMetricColumn = 2;
constexpr int kMetrics = 16;  // the metric column and 15 more

struct Component : CObject {
  int number = 0;
  std::wstring name;
  std::wstring file;
  int level = 0;
  float metrics[kMetrics] = {};
};

// The metric table sorts by value; equal values by name.
class ComponentTable : public CMrvListView {
 public:
  int CompareItems(uint64_t a, uint64_t b, int column) override {
    const auto* ca = static_cast<const Component*>(GetItemObject(a));
    const auto* cb = static_cast<const Component*>(GetItemObject(b));
    if (column != kMetricColumn) return ca->name.compare(cb->name);
    const float va = ca->metrics[0];
    const float vb = cb->metrics[0];
    if (va != vb) return va < vb ? -1 : 1;
    return ca->name.compare(cb->name);
  }
};

std::vector<Component> MakeComponents(int rows) {
  std::mt19937 random(20261219);
  std::uniform_real_distribution<float> value(0.0F, 5000.0F);
  std::vector<Component> out(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    Component& c = out[static_cast<size_t>(r)];
    c.number = r + 1;
    c.name = L"module_" + std::to_wstring(r % 997) + L"::function_" + std::to_wstring(r);
    c.file = L"src/module_" + std::to_wstring(r % 997) + L".c";
    c.level = r % 12;
    for (float& m : c.metrics) m = static_cast<float>(static_cast<int>(value(random) * 100)) / 100;
  }
  return out;
}

CListColumnDesc Column(const std::string& text, int format, int subItem) {
  CListColumnDesc c;
  c.mask = CListColumnDesc::kFormat | CListColumnDesc::kWidth | CListColumnDesc::kText |
           CListColumnDesc::kSubItem;
  c.format = format;
  c.width = 60;
  c.text = text;
  c.subItem = subItem;
  return c;
}

struct Phases {
  double cells = 0;
  double insert = 0;
};

void Fill(ComponentTable& table, std::vector<Component>& components,
          const mvviewer::NumberFormat& format, Phases& phases) {
  const Clock::time_point start = Clock::now();
  CListRedrawLock lock(&table);
  table.DeleteAllItemsAndColumns();
  const int rows = static_cast<int>(components.size());
  CListColumnBatch batch;
  for (int column = 0; column < kColumns; ++column) {
    std::string header = column == 0   ? "No."
                         : column == 1 ? "Name"
                         : column == 3 ? "File"
                         : column == 4 ? "Level"
                                       : "M" + std::to_string(column);
    const bool right = column != 1 && column != 3;
    auto info = std::make_unique<CListColumnInfo>(
        Column(header, right ? kColumnFormatRight : kColumnFormatLeft, column), rows);
    const int metric = column == kMetricColumn ? 0 : column - 4;
    for (int r = 0; r < rows; ++r) {
      Component& c = components[static_cast<size_t>(r)];
      CListItem cell;
      cell.mask = CListItem::kText;
      cell.item = r;
      if (column == 0) {
        cell.mask |= CListItem::kParam;
        cell.param = table.HoldItemData(&c);
        cell.text = std::to_string(c.number);
      } else if (column == 1) {
        cell.text = Narrow(c.name);
      } else if (column == 3) {
        cell.text = Narrow(c.file);
      } else if (column == 4) {
        cell.text = std::to_string(c.level);
      } else {
        cell.text = Narrow(mvviewer::FormatMetricValue(c.metrics[metric], true, format));
      }
      info->SetCell(cell);
    }
    batch.Add(std::move(info));
  }
  phases.cells = Seconds(start);
  const Clock::time_point insert = Clock::now();
  batch.InsertColumns(table);
  batch.InsertCells(table);
  phases.insert = Seconds(insert);
}

std::string ColumnOf(const std::string& text, int column) {
  std::istringstream in(text);
  std::string line;
  std::string out;
  while (std::getline(in, line)) {
    size_t start = 0;
    for (int c = 0; c < column; ++c) start = line.find('\t', start) + 1;
    out += line.substr(start, line.find('\t', start) - start) + "\n";
  }
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s <work dir> [rows] [rounds]\n", argv[0]);
    return 2;
  }
  const std::string work = argv[1];
  const int rows = argc > 2 ? std::atoi(argv[2]) : 200000;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  if (rows < 1 || rounds < 1) return 2;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::vector<Component> components = MakeComponents(rows);
  // The C number format: the texts GNU sort reads as numbers.
  const mvviewer::NumberFormat format;
  const std::string exported = work + "/table.txt";
  const std::string sorted = work + "/sorted.txt";
  const std::string command =
      "LC_ALL=C sort -t\"$(printf '\\t')\" -k3,3g '" + exported + "' > '" + sorted + "'";
  std::vector<double> ours;
  std::vector<double> peer;
  std::vector<double> cells;
  std::vector<double> inserts;
  std::vector<double> sorts;
  Phases phases;
  double exportSeconds = 0;
  std::string ourColumn;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms up
    ComponentTable table;
    const Clock::time_point start = Clock::now();
    Fill(table, components, format, phases);
    const Clock::time_point sortStart = Clock::now();
    table.SortByColumn(kMetricColumn);
    const double sortTook = Seconds(sortStart);
    const double took = Seconds(start);
    if (round == 0) {
      const Clock::time_point exportStart = Clock::now();
      std::string text;
      table.GetContentsAsText(text, false);
      exportSeconds = Seconds(exportStart);
      ourColumn = ColumnOf(text, kMetricColumn);
      // The peer gets the rows in the table's first order.
      ComponentTable unsorted;
      Phases unused;
      Fill(unsorted, components, format, unused);
      unsorted.GetContentsAsText(text, false);
      std::ofstream(exported, std::ios::binary) << text;
    }
    const Clock::time_point peerStart = Clock::now();
    const int status = std::system(command.c_str());
    const double peerTook = Seconds(peerStart);
    if (status != 0) {
      std::fprintf(stderr, "GNU sort failed (status %d)\n", status);
      return 1;
    }
    if (round > 0) {
      ours.push_back(took);
      cells.push_back(phases.cells);
      inserts.push_back(phases.insert);
      sorts.push_back(sortTook);
      peer.push_back(peerTook);
    }
  }
  std::ifstream in(sorted, std::ios::binary);
  std::stringstream peerText;
  peerText << in.rdbuf();
  // GNU sort breaks ties by the whole line, the table by name: compare the metric column only.
  const bool same = ColumnOf(peerText.str(), kMetricColumn) == ourColumn;
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / peer[i]);
  std::printf("table of %d rows, %d columns, sorted by a metric column\n", rows, kColumns);
  std::printf("  fill and sort        %7.3f s\n", Median(ours));
  std::printf("    cell texts         %7.3f s\n", Median(cells));
  std::printf("    columns and cells  %7.3f s\n", Median(inserts));
  std::printf("    sort               %7.3f s\n", Median(sorts));
  std::printf("  GNU sort -k3,3g      %7.3f s\n", Median(peer));
  std::printf("  ratio                %7.2f  (target <= 3)%s\n", Median(ratios),
              Median(ratios) <= 3 ? "" : "  OVER");
  std::printf("  export as text       %7.3f s\n", exportSeconds);
  std::printf("  peak memory          %7.1f MB\n", mrv::bench::PeakMegabytes());
  std::printf("  metric column order  %s\n", same ? "same as GNU sort" : "DIFFERS from GNU sort");
  return same ? 0 : 1;
}
