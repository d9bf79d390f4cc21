/*
 * Shows the figures behind the Kiviat graphs as list rows. Initial and later updates both run
 * LoadData and then Fill: the concrete class chooses the source through the loaders shared with
 * the graph views, and its base class turns m_data into columns and rows. Fill reads m_data alone
 * for its values, so loading has to come first. Tables and graphs name each other as companions
 * through the class registry.
 */
#include "mvviews/kiviat_tables.h"

#include "mvshell/list_fill.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviews/kiviat_views.h"
#include "winkit/app.h"

namespace mvviews {

WINKIT_IMPLEMENT_DYNAMIC(CKiviatTable, mvshell::CMrvListView)
WINKIT_IMPLEMENT_DYNCREATE(CMetricKiviatTable, CKiviatTable)
WINKIT_IMPLEMENT_DYNCREATE(CAppMetricKiviatTable, CMetricKiviatTable)
WINKIT_IMPLEMENT_DYNCREATE(CCompMetricKiviatTable, CMetricKiviatTable)
WINKIT_IMPLEMENT_DYNCREATE(CCritKiviatTable, CKiviatTable)
WINKIT_IMPLEMENT_DYNCREATE(CAppCritKiviatTable, CCritKiviatTable)

namespace {

using mvshell::CListColumnDesc;

// The 0 ends the list, as GetOptionPages hands out no length.
constexpr uint32_t kAppPages[] = {300, 345, 0};
constexpr uint32_t kCompPages[] = {300, 305, 0};

std::string Text(unsigned id) { return mvshell::Narrow(mvviewer::LoadViewerString(id)); }

// The mask says which members are set; text, format and width are filled in together here.
CListColumnDesc Column(std::string text, int format, int width) {
  CListColumnDesc column;
  column.mask = CListColumnDesc::kText | CListColumnDesc::kFormat | CListColumnDesc::kWidth;
  column.text = std::move(text);
  column.format = format;
  column.width = width;
  return column;
}

// Passed as a width, it stands for a column with no measured width of its own.
constexpr int kAutomaticWidth = -1;

const winkit::RuntimeClass* RegisteredClass(const mvshell::CMrvListView& view, const char* name) {
  // The qualified call picks the framework's GetDocument, whose result is a plain
  // winkit::Document, over a version from another base.
  const winkit::Document* document = view.winkit::View::GetDocument();
  // A view without a document has no registry to ask, so it gets no companion.
  return document ? document->App().Classes().Find(name) : nullptr;
}

}  // namespace

// ---- both tables

void CKiviatTable::OnInitialUpdate() {
  // The base class's update comes first, before the list is filled.
  mvshell::CMrvListView::OnInitialUpdate();
  OnContextChanged();
}

void CKiviatTable::OnContextChanged() {
  LoadData();
  Fill();
}

// ---- metric table

void CMetricKiviatTable::Fill() {
  const CViewerProject* project = ApplicationOf(*this);
  CViewerQualityModel* model = project ? project->GetQualityModel() : nullptr;
  // With no axes, both columns and rows are passed empty, so figures from an earlier subject do
  // not stay in the list.
  if (m_data.Axes().empty()) {
    mvshell::FillListWithRows(*this, {}, {});
    return;
  }
  const std::vector<CListColumnDesc> columns = {
      Column(Text(kStringMetricsColumn), mvshell::kColumnFormatLeft, kAutomaticWidth),
      Column(Text(kStringIdentColumn), mvshell::kColumnFormatLeft, kAutomaticWidth),
      Column(Text(kStringValueColumn), mvshell::kColumnFormatRight, GetStringWidth("9999.99")),
      Column(Text(kStringBoundsColumn), mvshell::kColumnFormatCenter, GetStringWidth("*")),
  };
  std::vector<std::vector<std::string>> rows;
  std::vector<CObject*> data;
  for (const mvshell::CKiviatAxis& axis : m_data.Axes()) {
    CMetricItem* metric = model ? model->FindMetric(axis.name, axis.kind) : nullptr;
    // An axis whose metric the model does not know gets no row. Skipping it before either push
    // keeps rows and data in step, so that entry i of both is the same metric.
    if (!metric) continue;
    rows.push_back({mvshell::Narrow(metric->GetShortName()), mvshell::Narrow(metric->GetName()),
                    mvshell::Narrow(mvviewer::FormatMetricValue(axis.value, true)),
                    metric->IsInBounds(axis.value) ? std::string() : Text(kStringOutOfBounds)});
    data.push_back(metric);
  }
  mvshell::FillListWithRows(*this, columns, rows, data);
}

CAppMetricKiviatTable::CAppMetricKiviatTable() : mvshell::CViewContext(kStringKiviatTable) {}

void CAppMetricKiviatTable::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CAppMetricKiviatTable", *this, *this);
  CMetricKiviatTable::OnInitialUpdate();
}

void CAppMetricKiviatTable::LoadData() { LoadApplicationMetrics(m_data, *this); }

// Supplies the metrics when no quality item is chosen: those in use at application scope. Without
// a model the iterator is empty and not null, because LoadApplicationMetrics dereferences the
// result.
std::unique_ptr<CIterator<CMetricItem*>> CAppMetricKiviatTable::NewDefaultMetricIterator() const {
  const CViewerProject* project = ApplicationOf(*this);
  CViewerQualityModel* model = project ? project->GetQualityModel() : nullptr;
  if (!model) return std::make_unique<CVectorIterator<CMetricItem*>>(std::vector<CMetricItem*>{});
  return std::unique_ptr<CIterator<CMetricItem*>>(
      model->NewUsedMetricIterator(kScopeBitApplication));
}

const uint32_t* CAppMetricKiviatTable::GetOptionPages() const { return kAppPages; }

const winkit::RuntimeClass* CAppMetricKiviatTable::GetCompanionViewClass() const {
  return RegisteredClass(*this, "CAppMetricKiviatView");
}

// This table follows the current element, so its handlers reload it when another element becomes
// current. The application table installs no such handlers here.
CCompMetricKiviatTable::CCompMetricKiviatTable() : mvshell::CViewContext(kStringKiviatTable) {
  for (const uint32_t id : {mvshell::kNotifyCurrentElement, mvshell::kNotifyTestWorkspaces})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
}

void CCompMetricKiviatTable::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CCompMetricKiviatTable", *this, *this);
  CMetricKiviatTable::OnInitialUpdate();
}

// Both component and application tables use the loader of the matching graph view, which keeps the
// two displays on the same values.
void CCompMetricKiviatTable::LoadData() { LoadComponentMetrics(m_data, *this); }

const uint32_t* CCompMetricKiviatTable::GetOptionPages() const { return kCompPages; }

const winkit::RuntimeClass* CCompMetricKiviatTable::GetCompanionViewClass() const {
  return RegisteredClass(*this, "CCompMetricKiviatView");
}

// ---- criteria table

void CCritKiviatTable::Fill() {
  const std::vector<std::vector<std::string>>& legend = m_data.Legend().Rows();
  // A heading with nothing under it counts as no data, and the list is emptied.
  if (legend.size() < 2) {
    mvshell::FillListWithRows(*this, {}, {});
    return;
  }
  std::vector<CListColumnDesc> columns;
  // A heading with fewer than two cells is allowed; the missing caption is left blank.
  for (size_t c = 0; c < 2; ++c)
    columns.push_back(Column(c < legend.front().size() ? legend.front()[c] : std::string(),
                             mvshell::kColumnFormatLeft, kAutomaticWidth));
  mvshell::FillListWithRows(*this, columns, {legend.begin() + 1, legend.end()});
}

CAppCritKiviatTable::CAppCritKiviatTable() : mvshell::CViewContext(kStringKiviatTable) {}

void CAppCritKiviatTable::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CAppCritKiviatTable", *this, *this);
  CCritKiviatTable::OnInitialUpdate();
}

void CAppCritKiviatTable::LoadData() { LoadApplicationCriteria(m_data, *this); }

const uint32_t* CAppCritKiviatTable::GetOptionPages() const { return kAppPages; }

const winkit::RuntimeClass* CAppCritKiviatTable::GetCompanionViewClass() const {
  return RegisteredClass(*this, "CAppCritKiviatView");
}

}  // namespace mvviews
