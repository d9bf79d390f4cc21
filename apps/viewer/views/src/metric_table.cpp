/*
 * Fills a list with one row per metric, showing its names and its statistics over the workspace's
 * own components, external ones left out. FillTable does the whole job from scratch: it clears the
 * list, drains the metrics and components, asks ComputeMetricStatistics for one row at a time and
 * inserts the finished columns and cells in one batch. The row's metric is attached to the first
 * cell. Without a workspace, metrics or components the list stays empty, headers included.
 */
#include "mvviews/metric_table.h"

#include <cmath>
#include <limits>
#include <memory>

#include "mvshell/app.h"
#include "mvshell/list_fill.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/kiviat_views.h"
#include "winkit/cursors.h"

namespace mvviews {

using mvshell::CListColumnBatch;
using mvshell::CListColumnDesc;
using mvshell::CListColumnInfo;
using mvshell::CListItem;

WINKIT_IMPLEMENT_DYNCREATE(CDomainMetricTable, mvshell::CMrvListView)

namespace {

// The columns in order: header string and alignment.
struct MetricColumn {
  unsigned header;
  int format;
};
// The position in this table is the column number, and FillTable writes texts[0] to texts[7] in
// that same order, so a column moved here must be moved there too.
constexpr MetricColumn kColumns[CDomainMetricTable::kColumnCount] = {
    {16045, mvshell::kColumnFormatLeft},   // "Metrics": the short name
    {16046, mvshell::kColumnFormatLeft},   // "Ident.": the name
    {16047, mvshell::kColumnFormatRight},  // "Average"
    {16048, mvshell::kColumnFormatRight},  // "Std dev."
    {16049, mvshell::kColumnFormatRight},  // "Min. value"
    {16050, mvshell::kColumnFormatRight},  // "Max. value"
    {16051, mvshell::kColumnFormatRight},  // "% Acc."
    {16052, mvshell::kColumnFormatRight},  // "% Undef."
};

// The array is handed out as a bare pointer without a length, so the closing 0 has to stay last.
constexpr uint32_t kFunctionPages[] = {300, 301, 0};
constexpr uint32_t kClassPages[] = {300, 347, 0};

std::string Cell(float value) { return mvshell::Narrow(mvviewer::FormatMetricValue(value, true)); }

}  // namespace

// A component without a value only raises the undefined count. For values 2, 4 and 6 and one
// component without a value, count is 3, mean 4, deviation the square root of 8 / 3, about 1.63,
// and undefinedPercent 25.
CMetricStatistics ComputeMetricStatistics(CWorkSpace& workspace,
                                          const std::vector<CComponent*>& components,
                                          CMetricItem& metric) {
  CMetricStatistics out;
  // The values are kept because the deviation needs the mean, which is known only after the loop.
  std::vector<float> values;
  values.reserve(components.size());
  float minimum = std::numeric_limits<float>::infinity();
  float maximum = -std::numeric_limits<float>::infinity();
  double sum = 0;
  for (CComponent* component : components) {
    float value = 0;
    if (!workspace.GetMetricValue(component, &metric, value)) {
      out.undefined += 1;
      continue;
    }
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
    if (metric.IsInBounds(value)) out.accepted += 1;
    sum += value;
    values.push_back(value);
  }
  out.count = static_cast<int>(values.size());
  // Leaves before the divisions by the count; FillTable reads a count of 0 as the sign to leave
  // the number cells blank.
  if (out.count == 0) return out;
  const auto n = static_cast<float>(out.count);
  // The two percentages have different bases: undefined is taken over all components, accepted
  // over the defined values alone. With 10 components, 2 undefined and 4 in bounds, they are 20
  // and 50.
  out.undefinedPercent = out.undefined * 100 / static_cast<float>(components.size());
  out.acceptedPercent = out.accepted / n * 100;
  out.mean = static_cast<float>(sum / out.count);
  // The population form, around the mean as it is kept.
  double squares = 0;
  for (const float value : values) {
    const double d = static_cast<double>(value) - out.mean;
    squares += d * d;
  }
  // Dividing by the count, not by one less, gives 0 for a single value.
  out.deviation = std::sqrt(squares / out.count);
  out.minimum = minimum;
  out.maximum = maximum;
  return out;
}

CDomainMetricTable::CDomainMetricTable() : mvshell::CViewContext(kViewNameId) {
  for (const uint32_t id : {mvshell::kNotifyModified, mvshell::kNotifyTestWorkspaces})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
  // The rows are metrics: selections and the current element change nothing here.
  for (const uint32_t id : {mvshell::kNotifyElementState, mvshell::kNotifyCurrentElement})
    OnCommand(id, [](winkit::Command&) {});
}

void CDomainMetricTable::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CDomainMetricTable", *this, *this);
  mvshell::CMrvListView::OnInitialUpdate();
  FillTable();
}

const winkit::RuntimeClass* CDomainMetricTable::GetCompanionViewClass() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document ? document->App().Classes().Find("CDomainMetricKiviatView") : nullptr;
}

const uint32_t* CDomainMetricTable::GetOptionPages() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document && document->GetKind() == mvshell::kDocumentKindClass ? kClassPages
                                                                        : kFunctionPages;
}

CWorkSpace* CDomainMetricTable::Workspace() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document ? document->GetWorkspace() : nullptr;
}

// An empty iterator, not null, stands for a missing model or workspace, so a caller can go through
// the result without a test for that case.
std::unique_ptr<CIterator<CMetricItem*>> CDomainMetricTable::NewDefaultMetricIterator() const {
  CViewerQualityModel* model = QualityModel();
  const CWorkSpace* workspace = Workspace();
  if (!model || !workspace)
    return std::make_unique<CVectorIterator<CMetricItem*>>(std::vector<CMetricItem*>{});
  return std::unique_ptr<CIterator<CMetricItem*>>(model->NewMetricIterator(
      workspace->GetKind() == kWorkspaceKindFunction ? kScopeBitFunction : kScopeBitClass));
}

void CDomainMetricTable::FillTable() {
  const winkit::WaitCursor wait;
  mvshell::CListRedrawLock lock(this);
  DeleteAllItemsAndColumns();
  CWorkSpace* workspace = Workspace();
  if (!workspace) return;
  const std::vector<CMetricItem*> metrics = DrainIterator(*NewMetricIterator());
  if (metrics.empty()) return;
  std::vector<CComponent*> components;
  std::unique_ptr<CIterator<CComponent*>> all(workspace->NewComponentIterator());
  while (all && all->HasNext()) {
    CComponent* component = all->Next();
    // External components are dropped here, so they count neither as undefined nor in any
    // percentage.
    if (!component->IsExternal()) components.push_back(component);
  }
  if (components.empty()) return;

  const int rows = static_cast<int>(metrics.size());
  CListColumnBatch batch;
  // Borrowed pointers: the batch owns the column objects, and the cells are set through these
  // until the batch is inserted.
  CListColumnInfo* columns[kColumnCount];
  for (int c = 0; c < kColumnCount; ++c) {
    CListColumnDesc desc;
    desc.mask = CListColumnDesc::kFormat | CListColumnDesc::kWidth | CListColumnDesc::kText |
                CListColumnDesc::kSubItem;
    desc.format = kColumns[c].format;
    desc.width = -1;
    desc.text = mvshell::Narrow(mvviewer::LoadViewerString(kColumns[c].header));
    desc.subItem = c;
    columns[c] = &batch.Add(std::make_unique<CListColumnInfo>(desc, rows));
  }
  for (int r = 0; r < rows; ++r) {
    CMetricItem* metric = metrics[static_cast<size_t>(r)];
    // Each row goes over all components again, so 40 metrics and 1000 components make 40000 value
    // lookups.
    const CMetricStatistics statistics = ComputeMetricStatistics(*workspace, components, *metric);
    std::string texts[kColumnCount] = {mvshell::Narrow(metric->GetShortName()),
                                       mvshell::Narrow(metric->GetName())};
    if (statistics.count > 0) {
      texts[2] = Cell(statistics.mean);
      texts[3] = Cell(static_cast<float>(statistics.deviation));
      texts[4] = Cell(statistics.minimum);
      texts[5] = Cell(statistics.maximum);
      texts[6] = Cell(statistics.acceptedPercent);
      texts[7] = Cell(statistics.undefinedPercent);
    }
    for (int c = 0; c < kColumnCount; ++c) {
      CListItem cell;
      cell.mask = CListItem::kText;
      cell.item = r;
      cell.subItem = c;
      cell.text = std::move(texts[c]);
      if (c == 0) {
        cell.mask |= CListItem::kParam;
        cell.param = HoldItemData(metric);
      }
      columns[c]->SetCell(cell);
    }
  }
  // Columns first, since the cells name theirs by index.
  batch.InsertColumns(*this);
  batch.InsertCells(*this);
}

std::string CDomainMetricTable::SaveState() const { return SaveKiviatState(*this); }

bool CDomainMetricTable::LoadState(const std::string& state) {
  LoadKiviatState(*this, state);
  return true;
}

}  // namespace mvviews
