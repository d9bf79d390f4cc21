/*
 * Builds coverage tables for one function and shows them in list views, with a row per active
 * test, a closing total row, a column per covered item and a last column holding the rate in
 * percent. A view's Fill asks its matrix to Compute the table, then reads it back as text through
 * GetCellText. The base matrix holds the arithmetic and storage, and derived matrices change what
 * counts as an item by overriding GetItemCount, GetTestCounts and GetItemTitle. The IB matrix also
 * overrides Compute, because its items exist only while a control graph is built. Compute has to
 * run before the cells are read, since the accessors only look at the stored results.
 */
#include "mvviews/coverage_views.h"

#include <cinttypes>
#include <cstdio>

#include "mvdata/component.h"
#include "mvshell/environment.h"
#include "mvshell/list_fill.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/view_context.h"
#include "mvviewer/components.h"
#include "mvviewer/control_graph_lcode.h"
#include "mvviewer/elements.h"
#include "mvviewer/lcode_graph_engine.h"
#include "mvviewer/project.h"
#include "mvviewer/text.h"
#include "winkit/cursors.h"

namespace mvviews {

WINKIT_IMPLEMENT_DYNCREATE(CCompCoverageView, mvshell::CMrvListView)
WINKIT_IMPLEMENT_DYNCREATE(CCompCoverageDDPView, CCompCoverageView)
WINKIT_IMPLEMENT_DYNCREATE(CCompCoverageIBView, CCompCoverageView)
WINKIT_IMPLEMENT_DYNCREATE(CCompCoveragePPPView, CCompCoverageView)

namespace {

// Handed out by GetOptionPages as a bare pointer without a length; the last entry is 0. Shared by
// the DDP and IB views.
constexpr uint32_t kCoveragePages[] = {300, 306, 0};
constexpr uint32_t kCallPages[] = {300, 303, 0};
constexpr int kMeasuredWidth = -1;

// A function of the project with results of its own; null for anything else.
CFunction* MeasuredFunction(CComponent* component) {
  auto* function = dynamic_cast<CFunction*>(component);
  return function && !function->IsExternal() ? function : nullptr;
}

// Takes ownership of raw and frees it on return, so callers pass the result of a New... call
// directly. Null gives an empty vector, which Compute reads as zero for each item.
std::vector<uint64_t> TakeCounts(CExecutedCounts* raw) {
  const std::unique_ptr<CExecutedCounts> counts(raw);
  if (!counts) return {};
  return {counts->GetCounts().begin(), counts->GetCounts().end()};
}

// Objects in the iteration that are not tests are skipped, so a row index refers to this filtered
// list and not to a position in the project. The vector does not own the tests.
std::vector<CTest*> TestWorkspace(const CViewerProject& project) {
  std::vector<CTest*> tests;
  const std::unique_ptr<CIterator<CObject*>> active(project.NewActiveTestIterator());
  while (active && active->HasNext())
    if (auto* test = dynamic_cast<CTest*>(active->Next())) tests.push_back(test);
  return tests;
}

// Whether the function's results hold a record of the test's execution.
bool Executed(const CFunction* function, const CTest* test) {
  const CMvFctComponent* mv = function ? function->GetMvFunction() : nullptr;
  return mv && test->GetMvTest() && mv->FindStatementExec(test->GetMvTest()) != nullptr;
}

void ShowMessages(mvshell::CEnvironment* env, const CControlGraph& graph) {
  if (!env) return;
  const std::unique_ptr<CIterator<const CErrorRecord*>> messages(graph.NewMessageIterator());
  if (messages) env->ShowErrorList(*messages);
}

}  // namespace

// ---- tables

CCoverageMatrix::~CCoverageMatrix() = default;

int CCoverageMatrix::GetItemCount(CComponent* component) {
  const CFunction* function = MeasuredFunction(component);
  return function ? static_cast<int>(function->GetPPPCount()) : 0;
}

// An empty result stands both for a component that is not measured and for a test without counts;
// Compute treats the two alike.
std::vector<uint64_t> CCoverageMatrix::GetTestCounts(CViewerProject& project, CComponent* component,
                                                     CTest* test) {
  const CFunction* function = MeasuredFunction(component);
  return function ? TakeCounts(project.NewExecutedPPPCounts(function, test))
                  : std::vector<uint64_t>{};
}

std::wstring CCoverageMatrix::GetItemTitle() const {
  return mvviewer::LoadViewerString(kStringPPP);
}

// Leaves zero rows and zero columns, the state in which Fill shows an empty list and GetCount and
// GetRate return 0.
void CCoverageMatrix::Reset() {
  rows_ = 0;
  columns_ = 0;
  tests_.clear();
  counts_.clear();
  rates_.clear();
}

// Without a project the table stays empty. With a project but no measured function there are still
// rows for the tests and a single rate column, with rates of 0.
void CCoverageMatrix::Compute(mvshell::CEnvironment* env, CViewerProject* project,
                              CComponent* component) {
  (void)env;
  Reset();
  if (!project) return;
  const int items = GetItemCount(component);
  const auto n = static_cast<std::size_t>(items);
  tests_ = TestWorkspace(*project);
  // One extra row for the total and one extra column for the rate. With 2 tests and 3 items the
  // table is 3 by 4, while counts_ holds only 3 * 3 values because rates are stored apart.
  rows_ = static_cast<int>(tests_.size()) + 1;
  columns_ = items + 1;
  counts_.assign(static_cast<std::size_t>(rows_) * n, 0);
  rates_.assign(static_cast<std::size_t>(rows_), 0.0);
  const CFunction* function = MeasuredFunction(component);
  std::vector<uint64_t> totals(n, 0);
  bool executed = false;
  for (std::size_t r = 0; r < tests_.size(); ++r) {
    const std::vector<uint64_t> counts = GetTestCounts(*project, component, tests_[r]);
    std::size_t covered = 0;
    for (std::size_t j = 0; j < n; ++j) {
      // The counts may be shorter than the item list, or empty; missing entries count as not
      // executed.
      const uint64_t count = j < counts.size() ? counts[j] : 0;
      // Rows are stored one after another with n values each: with n = 3, row 2 and item 1 land at
      // index 7. GetCount has to use the same stride.
      counts_[r * n + j] = count;
      totals[j] += count;
      if (count != 0) ++covered;
    }
    if (n > 0) {
      rates_[r] = static_cast<double>(covered) * 100.0 / static_cast<double>(n);
    } else if (Executed(function, tests_[r])) {
      rates_[r] = 100.0;
      executed = true;
    }
  }
  const std::size_t total = tests_.size();
  // The total rate comes from the summed counts, not from averaging the rows. If one test covers
  // items 1 and 2 of 4 and another covers items 2 and 3, the rows show 50.00 each and the total
  // 75.00.
  std::size_t covered = 0;
  for (std::size_t j = 0; j < n; ++j) {
    counts_[total * n + j] = totals[j];
    if (totals[j] != 0) ++covered;
  }
  if (n > 0)
    rates_[total] = static_cast<double>(covered) * 100.0 / static_cast<double>(n);
  else
    rates_[total] = executed ? 100.0 : 0.0;
}

// Valid columns are the items only; the rate column and anything out of range give 0. On an empty
// table rows_ is 0, so the row check returns before the index is formed.
uint64_t CCoverageMatrix::GetCount(int row, int column) const {
  const int items = columns_ - 1;
  if (row < 0 || row >= rows_ || column < 0 || column >= items) return 0;
  return counts_[static_cast<std::size_t>(row) * static_cast<std::size_t>(items) +
                 static_cast<std::size_t>(column)];
}

double CCoverageMatrix::GetRate(int row) const {
  return row >= 0 && row < rows_ ? rates_[static_cast<std::size_t>(row)] : 0.0;
}

// Row -1 is the heading row and column -1 the name column, so the corner (-1, -1) holds the item
// title. Item headings count from 1: column 0 is headed "1".
std::string CCoverageMatrix::GetCellText(int row, int column) const {
  const bool rate = column == columns_ - 1;
  char text[32];
  if (row == -1) {
    if (column == -1) return mvshell::Narrow(GetItemTitle());
    if (rate) return mvshell::Narrow(mvviewer::LoadViewerString(kStringCoverageRate));
    std::snprintf(text, sizeof text, "%d", column + 1);
    return text;
  }
  if (column == -1) {
    if (row == rows_ - 1) return mvshell::Narrow(mvviewer::LoadViewerString(kStringCoverageTotal));
    // The name is read from the test itself at this moment, so the tests gathered by Compute must
    // still exist when row names are requested.
    return row >= 0 && row < rows_
               ? mvshell::Narrow(tests_[static_cast<std::size_t>(row)]->GetName())
               : std::string();
  }
  if (rate) {
    // Padded to six characters, the length of "100.00", so 2 of 3 items gives " 66.67".
    std::snprintf(text, sizeof text, "%6.2f", GetRate(row));
    return text;
  }
  std::snprintf(text, sizeof text, "%" PRIu64, GetCount(row, column));
  return text;
}

int CDDPCoverageMatrix::GetItemCount(CComponent* component) {
  const CFunction* function = MeasuredFunction(component);
  return function ? static_cast<int>(function->GetDDPCount()) : 0;
}

std::vector<uint64_t> CDDPCoverageMatrix::GetTestCounts(CViewerProject& project,
                                                        CComponent* component, CTest* test) {
  const CFunction* function = MeasuredFunction(component);
  return function ? TakeCounts(project.NewExecutedDDPCounts(function, test))
                  : std::vector<uint64_t>{};
}

std::wstring CDDPCoverageMatrix::GetItemTitle() const {
  return mvviewer::LoadViewerString(kStringDDP);
}

CIBCoverageMatrix::CIBCoverageMatrix() = default;
CIBCoverageMatrix::~CIBCoverageMatrix() = default;

// The number of blocks is known only while Compute holds the graph; at other times it is 0,
// whatever the component.
int CIBCoverageMatrix::GetItemCount(CComponent* component) {
  (void)component;
  return graph_ ? graph_->GetIBCount() : 0;
}

// Blocks have no counts of their own here: whether one ran is derived from the test's DDP counts
// through the graph. The values are 0 or 1, so the total row shows how many tests reached a block,
// not how often it ran.
std::vector<uint64_t> CIBCoverageMatrix::GetTestCounts(CViewerProject& project,
                                                       CComponent* component, CTest* test) {
  const CFunction* function = MeasuredFunction(component);
  if (!graph_ || !function) return {};
  const std::unique_ptr<CExecutedCounts> ddps(project.NewExecutedDDPCounts(function, test));
  const int blocks = graph_->GetIBCount();
  std::vector<uint64_t> executed(static_cast<std::size_t>(blocks), 0);
  // Without the test's counts no block ran (the graph would read the function's own results).
  if (!ddps) return executed;
  for (int ib = 1; ib <= blocks; ++ib) {
    // The same counts object serves the query for each block, so it is reset before being used
    // again.
    ddps->Reset();
    // The graph numbers blocks from 1 and the vector from 0: block 1 goes to index 0.
    executed[static_cast<std::size_t>(ib - 1)] = graph_->IsIBCovered(ib, ddps.get()) > 0 ? 1 : 0;
  }
  return executed;
}

// Builds the graph first, since the base Compute calls back into GetItemCount and GetTestCounts,
// which both read graph_. Without a function or project the base runs with no graph and so with
// zero items.
void CIBCoverageMatrix::Compute(mvshell::CEnvironment* env, CViewerProject* project,
                                CComponent* component) {
  CFunction* function = MeasuredFunction(component);
  graph_.reset();
  if (!function || !project) {
    CCoverageMatrix::Compute(env, project, component);
    return;
  }
  // The early returns below skip the base Compute, so the previous function's table has to be
  // dropped here.
  Reset();
  auto* engine = dynamic_cast<CLCodeGraphEngine*>(project->GetControlGraphEngine());
  if (!engine) {
    // A project that was never loaded has no graphs to give.
    if (env) {
      const CErrorRecord record(CErrorRecord::kError, kCgErrLoad, function->GetName());
      CVectorIterator<const CErrorRecord*> one(std::vector<const CErrorRecord*>{&record});
      env->ShowErrorList(one);
    }
    return;
  }
  graph_ = std::make_unique<CControlGraphLCode>(engine->Engine());
  if (!project->PrepareControlGraph(function, *graph_)) {
    // The messages are read from the graph, so they must be shown before it is released.
    ShowMessages(env, *graph_);
    graph_.reset();
    return;
  }
  const int blocks = graph_->BuildIBList(nullptr);
  // Shown whether or not blocks were found, so messages also appear beside a filled table. With
  // zero blocks the table stays empty.
  ShowMessages(env, *graph_);
  if (blocks) CCoverageMatrix::Compute(env, project, component);
  // The graph lives in the project's engine: it is not kept past the project's use.
  graph_.reset();
}

std::wstring CIBCoverageMatrix::GetItemTitle() const {
  return mvviewer::LoadViewerString(kStringIB);
}

// ---- views

CCompCoverageView::CCompCoverageView(std::unique_ptr<CCoverageMatrix> matrix)
    : m_pMatrix(matrix ? std::move(matrix) : std::make_unique<CCoverageMatrix>()) {
  for (const uint32_t id : {mvshell::kNotifyCurrentElement, mvshell::kNotifyTestWorkspaces})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
}

CCompCoverageView::~CCompCoverageView() = default;

void CCompCoverageView::OnInitialUpdate() {
  mvshell::CMrvListView::OnInitialUpdate();
  RefreshContents();
}

// A missing document or current element becomes a null component, which still goes through Fill so
// that the list is rebuilt instead of keeping old contents.
void CCompCoverageView::RefreshContents() {
  const mvshell::CMrvDocument* document = GetDocument();
  const CDomainElement* element = document ? document->GetCurrentElement() : nullptr;
  Fill(element ? element->GetComponent() : nullptr);
}

void CCompCoverageView::Fill(CComponent* component) {
  const winkit::WaitCursor wait;
  const mvshell::CMrvDocument* document = GetDocument();
  mvshell::CEnvironment* env = document ? document->GetEnvironment() : nullptr;
  m_pMatrix->Compute(env, env ? env->GetCurrentProject() : nullptr, component);

  const mvshell::CListRedrawLock lock(this);
  // Cleared before the check for an empty table, so a failed or impossible computation leaves a
  // blank list and not the previous function's figures.
  DeleteAllItemsAndColumns();
  const int columns = m_pMatrix->GetColumnCount();
  if (columns == 0) return;
  const int rows = m_pMatrix->GetRowCount();
  const int itemWidth = GetStringWidth("9999");
  const int rateWidth = GetStringWidth("999.99");
  mvshell::CListColumnBatch batch;
  // List column k shows matrix column k - 1, because list column 0 carries the test names. With 3
  // items the matrix has 4 columns and the loop makes 5: names, items 1 to 3 and the rate at k =
  // 4.
  for (int k = 0; k <= columns; ++k) {
    mvshell::CListColumnDesc desc;
    desc.mask = mvshell::CListColumnDesc::kText | mvshell::CListColumnDesc::kFormat |
                mvshell::CListColumnDesc::kWidth | mvshell::CListColumnDesc::kSubItem;
    desc.subItem = k;
    desc.text = m_pMatrix->GetCellText(-1, k - 1);
    desc.format = k == 0 ? mvshell::kColumnFormatLeft : mvshell::kColumnFormatRight;
    desc.width = k == 0 ? kMeasuredWidth : k == columns ? rateWidth : itemWidth;
    mvshell::CListColumnInfo& column =
        batch.Add(std::make_unique<mvshell::CListColumnInfo>(desc, rows));
    for (int r = 0; r < rows; ++r) {
      mvshell::CListItem cell;
      cell.mask = mvshell::CListItem::kText;
      cell.item = r;
      cell.subItem = k;
      cell.text = m_pMatrix->GetCellText(r, k - 1);
      column.SetCell(cell);
    }
  }
  // Columns go into the list before the cells, as cells are addressed by the subitem of a column
  // that must already be there.
  for (int k = 0; k < batch.GetColumnCount(); ++k) batch.GetColumn(k).InsertInto(*this);
  batch.InsertCells(*this);
}

// The concrete views differ in the matrix they pass, their name id, menu table and option pages;
// filling and refreshing stay in the base view.
CCompCoverageDDPView::CCompCoverageDDPView()
    : mvshell::CViewContext(kViewNameId),
      CCompCoverageView(std::make_unique<CDDPCoverageMatrix>()) {}

void CCompCoverageDDPView::OnInitialUpdate() {
  // Menus are registered first, since the base call goes on to compute and fill the list.
  mvshell::RegisterMenusFromTable("CCompCoverageDDPView", *this, *this);
  CCompCoverageView::OnInitialUpdate();
}

const uint32_t* CCompCoverageDDPView::GetOptionPages() const { return kCoveragePages; }

CCompCoverageIBView::CCompCoverageIBView()
    : mvshell::CViewContext(kViewNameId),
      CCompCoverageView(std::make_unique<CIBCoverageMatrix>()) {}

void CCompCoverageIBView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CCompCoverageIBView", *this, *this);
  CCompCoverageView::OnInitialUpdate();
}

const uint32_t* CCompCoverageIBView::GetOptionPages() const { return kCoveragePages; }

CCompCoveragePPPView::CCompCoveragePPPView()
    : mvshell::CViewContext(kViewNameId), CCompCoverageView(std::make_unique<CCoverageMatrix>()) {}

void CCompCoveragePPPView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CCompCoveragePPPView", *this, *this);
  CCompCoverageView::OnInitialUpdate();
}

const uint32_t* CCompCoveragePPPView::GetOptionPages() const { return kCallPages; }

}  // namespace mvviews
