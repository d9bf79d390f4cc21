/*
 * Draws metrics, criteria and workspace averages as Kiviat graphs and supplies the loaders that
 * the matching tables also use. A loader fills the view's CKiviatData from the chosen quality item
 * or, without one, from the context's default iterator. OnDraw then spreads the axes over a full
 * turn and returns early when there is nothing to show. Loading therefore precedes drawing, and
 * LoadData ends by asking for a repaint. The average graph also records a rectangle for each
 * marker while drawing, and tool tip events are answered from those rectangles.
 */
#include "mvviews/kiviat_views.h"

#include <QHelpEvent>
#include <QToolTip>

#include <cstdio>

#include "mvdata/metricbase.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "winkit/cursors.h"
#include "winkit/recording.h"

namespace mvviews {

WINKIT_IMPLEMENT_DYNCREATE(CMetricKiviatView, mvshell::CKiviatView)
WINKIT_IMPLEMENT_DYNCREATE(CAppMetricKiviatView, CMetricKiviatView)
WINKIT_IMPLEMENT_DYNCREATE(CCompMetricKiviatView, CMetricKiviatView)
WINKIT_IMPLEMENT_DYNCREATE(CCritKiviatView, mvshell::CKiviatView)
WINKIT_IMPLEMENT_DYNCREATE(CAppCritKiviatView, CCritKiviatView)
WINKIT_IMPLEMENT_DYNCREATE(CCompCritKiviatView, CCritKiviatView)
WINKIT_IMPLEMENT_DYNCREATE(CDomainMetricKiviatView, mvshell::CKiviatView)

namespace {

using mvshell::CKiviatAxis;
using mvshell::CKiviatGeometry;
using mvshell::CKiviatPass;

// These lists end with 0, since GetOptionPages returns just a pointer.
constexpr uint32_t kAppPages[] = {300, 345, 0};
constexpr uint32_t kCompPages[] = {300, 305, 0};
constexpr uint32_t kCompCritPages[] = {300, 0};
constexpr uint32_t kFunctionWorkspacePages[] = {300, 301, 0};
constexpr uint32_t kClassWorkspacePages[] = {300, 347, 0};

// The angle step of n axes, in single precision as the axes are spread.
constexpr float kTurn = 6.2831855F;

constexpr int32_t kWidth = CKiviatGeometry::kDrawing.right - CKiviatGeometry::kDrawing.left;
constexpr int32_t kHeight = CKiviatGeometry::kDrawing.bottom - CKiviatGeometry::kDrawing.top;

// Whole logical units beyond the outer ring: the axis end, the labels, the criteria's spokes.
constexpr int32_t kAxisBeyond = kWidth / 30;
// The labels lie farther out than the axis ends, and the spokes end short of them. A width of 3000
// would give 120 for labels, 100 for axis ends and 60 for spokes.
constexpr int32_t kLabelBeyond = kWidth / 25;
constexpr int32_t kSpokeBeyond = kWidth / 50;

// An exact comparison, so it holds for the marker value itself and not for values near it.
bool Undefined(float value) { return value == CMvMetricBase::m_fUndefinedValue; }
// Works on points already rounded to whole logical units, so two different values can still land
// on the same point.
bool Same(const winkit::Point& a, const winkit::Point& b) { return a.x == b.x && a.y == b.y; }
int Status(float value, const CKiviatAxis& axis) {
  return mvshell::KiviatValueStatus(value, axis.low, axis.high);
}

// The end of every axis, W/30 beyond the outer ring.
double AxisEnd(const CKiviatGeometry& geometry) { return geometry.outerRadius + kAxisBeyond; }

// A value's point: negative or undefined values sit at the axis end.
winkit::Point ValueOrEnd(const mvshell::CKiviatView& view, const CKiviatAxis& axis, double angle) {
  // Both tests are needed: a negative value is defined, and the undefined value is recognised just
  // by comparison.
  if (axis.value < 0 || Undefined(axis.value)) return view.PointAt(angle, AxisEnd(view.Geometry()));
  return view.ValuePoint(axis, angle, axis.value);
}

// Draws nothing while the global table switch is off. Rows are one and a half label heights apart,
// so a height of 20 gives 30.
void DrawLegend(winkit::DC& dc, const mvshell::CKiviatView& view, int32_t top) {
  if (!mvshell::g_bKiviatTable) return;
  const auto rowHeight = static_cast<int32_t>(1.5 * mvshell::CKiviatView::LabelFontHeight(dc));
  view.Data().Legend().Draw(dc, 0, top, kWidth, kHeight, rowHeight);
}

void AddLabel(CKiviatPass& pass, const std::wstring& text, const winkit::Point& at, double angle,
              winkit::Color color = 0, bool underline = false) {
  pass.Labels().AddLine(mvshell::Narrow(text), color, at.x, at.y, angle, underline);
}

// Reaches the document through CViewContext, the base that the graph views and the tables have in
// common.
mvshell::CMrvDocument* DocumentOf(const mvshell::CViewContext& context) {
  return context.GetDocument();
}

CDomainElement* CurrentElementOf(const mvshell::CViewContext& context) {
  const mvshell::CMrvDocument* document = DocumentOf(context);
  return document ? document->GetCurrentElement() : nullptr;
}

const winkit::RuntimeClass* RegisteredClass(const mvshell::CViewContext& context,
                                            const char* name) {
  const mvshell::CMrvDocument* document = DocumentOf(context);
  return document ? document->App().Classes().Find(name) : nullptr;
}

}  // namespace

// Follows document, environment and current project, and gives null as soon as one of them is
// missing.
const CViewerProject* ApplicationOf(const mvshell::CViewContext& context) {
  const mvshell::CMrvDocument* document = DocumentOf(context);
  const mvshell::CEnvironment* environment = document ? document->GetEnvironment() : nullptr;
  return environment ? environment->GetCurrentProject() : nullptr;
}

// The saved state is the name of the current item; LoadKiviatState checks that the name still
// means something.
std::string SaveKiviatState(const mvshell::CViewContext& view) {
  return mvshell::Narrow(view.GetCurrentItem());
}

void LoadKiviatState(mvshell::CViewContext& view, const std::string& state) {
  // The item is set first, because the check below asks the view for the quality item that belongs
  // to it.
  view.SetCurrentItem(mvshell::Wide(state));
  // The all-items name is kept even without a quality item. Another name that has none, for
  // instance one the quality model lacks, is replaced by the empty item.
  if (view.GetCurrentItem() != mvviewer::LoadViewerString(mvshell::kStringAllItems) &&
      !view.GetQualityItem())
    view.SetCurrentItem({});
}

// The first two arguments of the fill calls name the subject: here no element but the current
// project. The component loaders pass the element and no project.
void LoadApplicationMetrics(mvshell::CKiviatData& data, const mvshell::CViewContext& context) {
  const winkit::WaitCursor wait;
  if (CFactorItem* item = context.GetQualityItem()) {
    data.FillItemMetrics(nullptr, ApplicationOf(context), item);
  } else {
    const std::unique_ptr<CIterator<CMetricItem*>> metrics = context.NewDefaultMetricIterator();
    // The iterator is dereferenced without a test, so an override of NewDefaultMetricIterator has
    // to return an empty one when it has nothing to offer.
    data.FillMetrics(nullptr, ApplicationOf(context), *metrics);
  }
}

// A chosen quality item leads to its criterion synthesis; without one, the default criteria are
// loaded.
void LoadApplicationCriteria(mvshell::CKiviatData& data, const mvshell::CViewContext& context) {
  const winkit::WaitCursor wait;
  if (CFactorItem* item = context.GetQualityItem()) {
    data.FillCriterionSynthesis(nullptr, ApplicationOf(context), item);
  } else {
    const std::unique_ptr<CIterator<CCriterionItem*>> criteria =
        context.NewDefaultCriterionIterator();
    data.FillCriteria(nullptr, ApplicationOf(context), *criteria);
  }
}

void LoadComponentMetrics(mvshell::CKiviatData& data, const mvshell::CViewContext& context) {
  const winkit::WaitCursor wait;
  // May be null when there is no document or current element; the fill calls are made all the
  // same.
  CDomainElement* element = CurrentElementOf(context);
  if (CFactorItem* item = context.GetQualityItem()) {
    data.FillItemMetrics(element, nullptr, item);
  } else {
    const std::unique_ptr<CIterator<CMetricItem*>> metrics = context.NewDefaultMetricIterator();
    data.FillMetrics(element, nullptr, *metrics);
  }
}

void LoadComponentCriteria(mvshell::CKiviatData& data, const mvshell::CViewContext& context) {
  const winkit::WaitCursor wait;
  CDomainElement* element = CurrentElementOf(context);
  if (CFactorItem* item = context.GetQualityItem()) {
    data.FillCriterionSynthesis(element, nullptr, item);
  } else {
    const std::unique_ptr<CIterator<CCriterionItem*>> criteria =
        context.NewDefaultCriterionIterator();
    data.FillCriteria(element, nullptr, *criteria);
  }
}

// ---- metric graph

void CMetricKiviatView::OnInitialUpdate() {
  mvshell::CKiviatView::OnInitialUpdate();
  LoadData();
}

// Joins the value points into a closed polygon, one axis per metric. With four metrics the step is
// a quarter turn, and the axes stand at 0, 90, 180 and 270 degrees.
void CMetricKiviatView::OnDraw(winkit::DC& dc) {
  const std::vector<CKiviatAxis>& axes = m_data.Axes();
  if (axes.empty()) return;
  mvshell::CKiviatView::OnDraw(dc);
  CKiviatPass pass(dc, *this, false);
  const winkit::Point centre{m_geometry.centerX, m_geometry.centerY};
  const float step = kTurn / static_cast<float>(axes.size());
  const double end = AxisEnd(m_geometry);
  const double labelRadius = m_geometry.outerRadius + kLabelBeyond;
  float angle = 0;
  winkit::Point first;
  winkit::Point previous;
  int previousStatus = 0;
  for (size_t i = 0; i < axes.size(); ++i) {
    const CKiviatAxis& axis = axes[i];
    const winkit::Point endPoint = PointAt(angle, end);
    const winkit::Point point = ValueOrEnd(*this, axis, angle);
    pass.Line(centre, point, true);
    pass.Line(point, endPoint, false);
    AddLabel(pass, axis.name, PointAt(angle, labelRadius), angle);
    if (i > 0) {
      pass.Line(point, previous, false);
      // The marker waits until the line to the next point has been issued, so it comes after both
      // lines that meet there. Its status is carried along because axis already means the next
      // metric.
      pass.Marker(previous, previousStatus);
    } else {
      first = point;
    }
    previous = point;
    previousStatus = Status(axis.value, axis);
    angle += step;
  }
  // Closes the polygon. A single axis has no neighbour to join, so it gets just its marker.
  if (axes.size() >= 2) {
    pass.Line(previous, first, false);
    pass.Marker(previous, previousStatus);
  }
  // The first marker is issued once more, because the closing line reached that point after its
  // earlier marker.
  pass.Marker(first, Status(axes.front().value, axes.front()));
  // Multiplying before dividing keeps the precision of the integer arithmetic: a height of 1100
  // puts the legend at 600.
  DrawLegend(dc, *this, kHeight * 6 / 11);
}

CAppMetricKiviatView::CAppMetricKiviatView() : mvshell::CViewContext(kStringMetricKiviatGraph) {}

void CAppMetricKiviatView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CAppMetricKiviatView", *this, *this);
  CMetricKiviatView::OnInitialUpdate();
}

void CAppMetricKiviatView::LoadData() {
  LoadApplicationMetrics(m_data, *this);
  update();
}

const uint32_t* CAppMetricKiviatView::GetOptionPages() const { return kAppPages; }

const winkit::RuntimeClass* CAppMetricKiviatView::GetCompanionViewClass() const {
  return RegisteredClass(*this, "CAppMetricKiviatTable");
}

// Reloads when another element becomes current, which the application graph has no handler for
// here.
CCompMetricKiviatView::CCompMetricKiviatView() : mvshell::CViewContext(kStringMetricKiviatGraph) {
  for (const uint32_t id : {mvshell::kNotifyCurrentElement, mvshell::kNotifyTestWorkspaces})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
}

void CCompMetricKiviatView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CCompMetricKiviatView", *this, *this);
  CMetricKiviatView::OnInitialUpdate();
}

void CCompMetricKiviatView::LoadData() {
  LoadComponentMetrics(m_data, *this);
  update();
}

const uint32_t* CCompMetricKiviatView::GetOptionPages() const { return kCompPages; }

const winkit::RuntimeClass* CCompMetricKiviatView::GetCompanionViewClass() const {
  return RegisteredClass(*this, "CCompMetricKiviatTable");
}

// ---- criteria graph

void CCritKiviatView::OnInitialUpdate() {
  // The centre is set before the base class's update and the first drawing. A height of 1200 gives
  // a centre at 400 with the legend, leaving room below, and at 600 without it.
  m_geometry.centerX = kWidth / 2;
  m_geometry.centerY = mvshell::g_bKiviatTable ? kHeight / 3 : kHeight / 2;
  mvshell::CKiviatView::OnInitialUpdate();
  LoadData();
}

// Gives each criterion an equal sector and divides that among its metrics, with each axis in the
// middle of its slot. With four criteria a sector is 90 degrees; three metrics in the first have
// slots of 30, axes at 15, 45 and 75, and the criterion's name at 45.
void CCritKiviatView::OnDraw(winkit::DC& dc) {
  const std::vector<mvshell::CKiviatGroup>& groups = m_data.Groups();
  const std::vector<CKiviatAxis>& axes = m_data.Axes();
  if (groups.empty()) return;
  mvshell::CKiviatView::OnDraw(dc);
  CKiviatPass pass(dc, *this, false);
  const winkit::Point centre{m_geometry.centerX, m_geometry.centerY};
  const float sector = kTurn / static_cast<float>(groups.size());
  const double spoke = m_geometry.outerRadius + kSpokeBeyond;
  const double end = AxisEnd(m_geometry);
  const double nameRadius = 1.2 * (m_geometry.outerRadius + kLabelBeyond);
  // Runs on across the groups, because the axes are one flat list. They must be in group order,
  // with metricCount telling how many belong to each group.
  size_t next = 0;
  float start = 0;
  for (const mvshell::CKiviatGroup& group : groups) {
    const int n = group.metricCount;
    // A criterion without metrics still takes its full sector, with its name and boundary spoke
    // but no markers.
    const float slot = n > 0 ? sector / static_cast<float>(n) : sector;
    float angle = start;
    // Reset for each group, so value lines join metrics of one criterion and do not cross into the
    // next.
    winkit::Point previous;
    int previousStatus = 0;
    // The second test stops the loop if the counts add up to more than the axes present.
    for (int j = 0; j < n && next < axes.size(); ++j) {
      const CKiviatAxis& axis = axes[next++];
      pass.Line(centre, PointAt(angle, spoke), true);
      // The angle moves half a slot to the axis and, at the end of the loop, another half to the
      // next spoke.
      angle += slot / 2;
      const winkit::Point point = ValueOrEnd(*this, axis, angle);
      winkit::Point anchor = PointAt(angle, end);
      // A defined value up to the upper limit has its label just outside the ring; an undefined or
      // higher one has it at the axis end.
      if (!Undefined(axis.value) && !(axis.value > axis.high))
        anchor = PointAt(angle, m_geometry.outerRadius + m_geometry.markerHalfSize);
      // An undefined value's point is at the axis end too, so its label would cover the marker. It
      // is moved 15 units farther out.
      if (Same(anchor, point)) mvshell::OffsetFromCenter(m_geometry, point, anchor, 15);
      AddLabel(pass, axis.name, anchor, angle);
      if (j > 0) {
        pass.Line(point, previous, false);
        pass.Marker(previous, previousStatus);
      }
      previous = point;
      previousStatus = Status(axis.value, axis);
      angle += slot / 2;
    }
    if (n > 0) pass.Marker(previous, previousStatus);
    // The sector's boundary comes after its metrics and goes over the first slot's spoke, which
    // has the same ends.
    pass.Line(centre, PointAt(start, spoke), false);
    const float middle = start + sector / 2;
    AddLabel(pass, group.name, PointAt(middle, nameRadius), middle, mvshell::kSelectedBlue,
             dc.IsPrinting());
    start += sector;
  }
  DrawLegend(dc, *this, kHeight * 3 / 4);
}

CAppCritKiviatView::CAppCritKiviatView() : mvshell::CViewContext(kStringCriteriaKiviatGraph) {}

void CAppCritKiviatView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CAppCritKiviatView", *this, *this);
  CCritKiviatView::OnInitialUpdate();
}

void CAppCritKiviatView::LoadData() {
  LoadApplicationCriteria(m_data, *this);
  update();
}

const uint32_t* CAppCritKiviatView::GetOptionPages() const { return kAppPages; }

const winkit::RuntimeClass* CAppCritKiviatView::GetCompanionViewClass() const {
  return RegisteredClass(*this, "CAppCritKiviatTable");
}

// Listens for a new current element, since the criteria shown are those of that element.
CCompCritKiviatView::CCompCritKiviatView() : mvshell::CViewContext(kStringCriteriaKiviatGraph) {
  for (const uint32_t id : {mvshell::kNotifyCurrentElement, mvshell::kNotifyTestWorkspaces})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
}

void CCompCritKiviatView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CCompCritKiviatView", *this, *this);
  CCritKiviatView::OnInitialUpdate();
}

void CCompCritKiviatView::LoadData() {
  LoadComponentCriteria(m_data, *this);
  update();
}

const uint32_t* CCompCritKiviatView::GetOptionPages() const { return kCompCritPages; }

// ---- workspace average graph

CDomainMetricKiviatView::CDomainMetricKiviatView() : mvshell::CViewContext(kStringAverageKiviat) {
  for (const uint32_t id : {mvshell::kNotifyModified, mvshell::kNotifyTestWorkspaces})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
}

void CDomainMetricKiviatView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CDomainMetricKiviatView", *this, *this);
  mvshell::CKiviatView::OnInitialUpdate();
  // Lets Qt show the tips even while the window is not the active one.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  LoadData();
}

// Loads the averages and deviations over the document's workspace, for the chosen quality item or
// the default metrics.
void CDomainMetricKiviatView::LoadData() {
  const winkit::WaitCursor wait;
  const mvshell::CMrvDocument* document = GetDocument();
  CWorkSpace* workspace = document ? document->GetWorkspace() : nullptr;
  if (CFactorItem* item = GetQualityItem()) {
    m_data.FillItemAverages(workspace, item);
  } else {
    const std::unique_ptr<CIterator<CMetricItem*>> metrics = NewDefaultMetricIterator();
    m_data.FillAverages(workspace, *metrics);
  }
  update();
}

// Without a document the function pages are returned, as for a document of another kind than
// class.
const uint32_t* CDomainMetricKiviatView::GetOptionPages() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document && document->GetKind() == mvshell::kDocumentKindClass ? kClassWorkspacePages
                                                                        : kFunctionWorkspacePages;
}

const winkit::RuntimeClass* CDomainMetricKiviatView::GetCompanionViewClass() const {
  return RegisteredClass(*this, "CDomainMetricTable");
}

// Shows three points per axis: low deviation, average and high deviation. The averages are joined
// into a polygon, and points that fall together are pulled apart along the axis so that their
// markers can be told from one another.
void CDomainMetricKiviatView::OnDraw(winkit::DC& dc) {
  const std::vector<CKiviatAxis>& axes = m_data.Axes();
  if (axes.empty()) return;
  mvshell::CKiviatView::OnDraw(dc);
  CKiviatPass pass(dc, *this, true);
  const winkit::Point centre{m_geometry.centerX, m_geometry.centerY};
  const float step = kTurn / static_cast<float>(axes.size());
  const double end = AxisEnd(m_geometry);
  const double labelRadius = end + kWidth * 0.01;
  const int32_t half = m_geometry.markerHalfSize;
  // A statistic's point; an undefined one just inside the axis end.
  const auto statisticPoint = [&](const CKiviatAxis& axis, double angle, float statistic) {
    if (!Undefined(statistic)) return ValuePoint(axis, angle, statistic);
    const winkit::Point endPoint = PointAt(angle, end);
    winkit::Point point = endPoint;
    // A negative distance moves toward the centre, here by half a marker.
    mvshell::OffsetFromCenter(m_geometry, endPoint, point, -half);
    return point;
  };
  float angle = 0;
  winkit::Point first;
  winkit::Point previous;
  for (size_t i = 0; i < axes.size(); ++i) {
    const CKiviatAxis& axis = axes[i];
    const winkit::Point endPoint = PointAt(angle, end);
    const winkit::Point low = statisticPoint(axis, angle, axis.lowDeviation);
    winkit::Point high = statisticPoint(axis, angle, axis.highDeviation);
    // Equal deviations would hide one marker behind the other, so the high one moves out by a
    // whole marker's width.
    if (Same(high, low)) mvshell::OffsetFromCenter(m_geometry, low, high, 2 * half);
    pass.Line(centre, low, true);
    pass.Line(low, high, false);
    pass.Line(high, endPoint, true);
    pass.Marker(low, Status(axis.lowDeviation, axis));
    RegisterToolTip(axis.name, 0, low, axis.lowDeviation);
    pass.Marker(high, Status(axis.highDeviation, axis));
    RegisterToolTip(axis.name, 2, high, axis.highDeviation);
    AddLabel(pass, axis.name, PointAt(angle, labelRadius), angle);
    winkit::Point average = statisticPoint(axis, angle, axis.value);
    // Half a marker puts the average between the other two. With a half size of 10 and three
    // undefined statistics, low lies 10 inside the axis end, the average on it and high 10 beyond.
    if (Same(average, low)) mvshell::OffsetFromCenter(m_geometry, low, average, half);
    if (i > 0) {
      // The average's marker and tip lag one axis behind, so that the marker follows both polygon
      // lines. The status must therefore come from the axis before.
      const CKiviatAxis& before = axes[i - 1];
      pass.Line(average, previous, false);
      pass.Marker(previous, Status(before.value, before));
      RegisterToolTip(before.name, 1, previous, before.value);
    } else {
      first = average;
    }
    previous = average;
    angle += step;
  }
  // The last axis has no successor in the loop, so its marker and tip are handled here with the
  // closing line.
  if (axes.size() >= 2) {
    const CKiviatAxis& last = axes.back();
    pass.Line(previous, first, false);
    pass.Marker(previous, Status(last.value, last));
    RegisterToolTip(last.name, 1, previous, last.value);
  }
  // Again after the closing line, which ends at this point.
  pass.Marker(first, Status(axes.front().value, axes.front()));
  RegisterToolTip(axes.front().name, 1, first, axes.front().value);
  DrawLegend(dc, *this, kHeight * 6 / 11);
}

// The index chooses the format and is not checked, so it must be 0, 1 or 2 for low deviation,
// average and high deviation.
void CDomainMetricKiviatView::RegisterToolTip(const std::wstring& metric, int index,
                                              const winkit::Point& point, float statistic) {
  static const char* const kFormats[] = {"Min deviation: %6.2f", "Average value: %6.2f",
                                         "Max deviation: %6.2f"};
  // The index keeps the three statistics of one metric apart: a metric named "M" has the keys
  // "M_0", "M_1" and "M_2".
  const std::string key = mvshell::Narrow(metric) + "_" + std::to_string(index);
  // A 64-bit half size makes the sums below 64-bit too, so they cannot overflow before
  // LogicalCoord gets them. A point at (100, 200) with half size 10 gives 90 to 110 across and 190
  // to 210 down.
  const int64_t h = m_geometry.markerHalfSize;
  const winkit::Rect rect{mvshell::LogicalCoord(point.x - h), mvshell::LogicalCoord(point.y - h),
                          mvshell::LogicalCoord(point.x + h), mvshell::LogicalCoord(point.y + h)};
  const auto [at, made] = toolTips_.try_emplace(key);
  at->second.rect = rect;
  if (!made) return;
  char text[64];
  std::snprintf(text, sizeof text, kFormats[index], static_cast<double>(statistic));
  at->second.text = text;
}

// Finds the marker under a device point. Returns 1 with hit filled in, or -1 with hit left as it
// was.
int CDomainMetricKiviatView::OnToolHitTest(const winkit::Point& device, CKiviatToolHit& hit) {
  const winkit::FixedFontMetrics metrics;
  // Nothing is painted: the context serves to get the view's mapping from OnPrepareDC, so that the
  // mouse position can be compared with rectangles stored in logical units.
  winkit::RecordingDC dc(ClientInfo(), metrics);
  OnPrepareDC(dc, nullptr);
  const winkit::Point logical = dc.DPtoLP(device);
  for (const auto& [key, tip] : toolTips_) {
    const winkit::Rect& r = tip.rect;
    // Left and top edges belong to the rectangle, right and bottom do not: from 90 to 110, x = 90
    // hits and x = 110 misses. Where markers overlap, the first entry met is taken.
    if (logical.x < r.left || logical.x >= r.right || logical.y < r.top || logical.y >= r.bottom)
      continue;
    hit.rect = dc.LPtoDP(r);
    hit.flags = 0;
    hit.text = tip.text;
    return 1;
  }
  return -1;
}

bool CDomainMetricKiviatView::event(QEvent* event) {
  // Events other than tool tip requests go to the base class unchanged.
  if (event->type() != QEvent::ToolTip) return mvshell::CKiviatView::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  CKiviatToolHit hit;
  // The hit test needs the position within the widget, while showText below wants the one on the
  // screen.
  if (OnToolHitTest({help->pos().x(), help->pos().y()}, hit) == 1) {
    // Conversion to device units can swap the edges when an axis runs the other way, so the
    // corners are put in order for QRect.
    const QRect area(
        QPoint(std::min(hit.rect.left, hit.rect.right), std::min(hit.rect.top, hit.rect.bottom)),
        QPoint(std::max(hit.rect.left, hit.rect.right), std::max(hit.rect.top, hit.rect.bottom)));
    // The area tells Qt to hide the tip once the mouse leaves the marker.
    QToolTip::showText(help->globalPos(), QString::fromStdString(hit.text), this, area);
  } else {
    QToolTip::hideText();
  }
  // The request counts as handled even when no marker was hit.
  return true;
}

}  // namespace mvviews
