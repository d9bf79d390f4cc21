/*
 * Draws bar charts of a workspace's quality results: what share of the rated components falls in
 * each category of a criterion, or in each interval of a metric's values. A chosen item is
 * remembered by name, its bars are built from the workspace with their geometry in logical units,
 * and the drawing code later recomputes the same frame to put axes and labels around them. The
 * common base turns clicks into selection and current-element notifications, and repaints bars
 * when such notifications come in. The workspace has to be taken from the document before an item
 * is set, because both the quality model and the lookup scope are reached through it.
 */
#include "mvviews/distribution_views.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>

#include "mvshell/app.h"
#include "mvshell/draw_tools.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/view_state.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_list.h"
#include "winkit/cursors.h"

namespace mvviews {

using mvshell::CDistributionBar;
using mvshell::CViewerNotification;

WINKIT_IMPLEMENT_DYNAMIC(CDomainDistributionView, mvshell::CMrvView)
WINKIT_IMPLEMENT_DYNCREATE(CDomainCritDistributionView, CDomainDistributionView)
WINKIT_IMPLEMENT_DYNCREATE(CDomainMetricDistributionView, CDomainDistributionView)

namespace {

constexpr unsigned kStringFontFace = 17000;       // "Arial"
constexpr unsigned kStringMinusInfinity = 16028;  // "-oo"
constexpr unsigned kStringPlusInfinity = 16029;   // "+oo"
constexpr unsigned kStringMinMarker = 15045;      // "Min."
constexpr unsigned kStringMaxMarker = 15048;      // "Max."

// These lists are handed out as bare pointers by GetOptionPages, so the trailing 0 is what marks
// the end.
constexpr uint32_t kCriterionFunctionPages[] = {300, 301, 313, 0};
constexpr uint32_t kCriterionClassPages[] = {300, 347, 313, 0};
constexpr uint32_t kMetricFunctionPages[] = {300, 301, 314, 0};
constexpr uint32_t kMetricClassPages[] = {300, 347, 314, 0};

// Serves as the start value of the minimum and maximum search in ComputeRange, and as a metric
// limit that does not bound anything.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// "%4.1f" of a value; "%3d" of a percentage.
std::string OneDecimal(double value) {
  // The largest finite float has 39 digits before the point, so 64 characters are enough for the
  // float values passed here; snprintf would cut a longer text short and not overrun the buffer.
  char text[64];
  std::snprintf(text, sizeof text, "%4.1f", value);
  return text;
}
std::string Percent(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", value);
  return text;
}

std::string ViewerString(unsigned id) { return mvshell::Narrow(mvviewer::LoadViewerString(id)); }

// A vector of derived pointers does not convert to a vector of base pointers, so the pointers are
// copied one by one with an implicit upcast. The items themselves stay where they are.
template <class Item>
std::vector<const CNamedObject*> NamedItems(const std::vector<Item*>& items) {
  return {items.begin(), items.end()};
}

bool IsClassDocument(const mvshell::CMrvDocument* document) {
  return document && document->GetKind() == mvshell::kDocumentKindClass;
}

// The name saved for an item: a blank stands for none.
std::string SavedName(const std::wstring& name) {
  return name.empty() ? std::string(" ") : mvshell::Narrow(name);
}

}  // namespace

// ---- both views

CDomainDistributionView::CDomainDistributionView(int u, int v, int l, int r, int t, int b)
    : m_nU(u), m_nV(v), m_nL(l), m_nR(r), m_nT(t), m_nB(b) {
  // This only registers lambdas. They call the virtual Bars() when a notification arrives, not
  // while the base part is still being constructed.
  InstallNotificationHandlers();
}

// Null when there is no workspace or the workspace has no project, so callers test the result
// before a lookup.
CViewerQualityModel* CDomainDistributionView::QualityModel() const {
  const CWorkspaceProject* project = m_pWorkspace ? m_pWorkspace->GetProject() : nullptr;
  return project ? project->GetQualityModel() : nullptr;
}

// The && binds before the ?:, so a missing workspace yields the class scope, just as a workspace
// of any kind but function does.
int CDomainDistributionView::ModelScope() const {
  return m_pWorkspace && m_pWorkspace->GetKind() == kWorkspaceKindFunction ? kScopeBitFunction
                                                                           : kScopeBitClass;
}

// Caches the document's workspace. Lookups, scope and bar building read this pointer and not the
// document, so it must be set before SetCriterion or SetMetric runs.
void CDomainDistributionView::TakeWorkspace() {
  const mvshell::CMrvDocument* document = GetDocument();
  m_pWorkspace = document ? document->GetWorkspace() : nullptr;
}

const winkit::RuntimeClass* CDomainDistributionView::GetCompanionViewClass() const {
  return &CDomainComponentListTable::kClass;
}

void CDomainDistributionView::LinkCompanion(winkit::View& companion) {
  mvshell::CMrvView::LinkCompanion(companion);
  companion_ = &companion;
  // The table sorts by the column of the item shown.
  if (auto* table = dynamic_cast<CDomainComponentListTable*>(&companion))
    table->SelectItemNames(ItemName(), {});
}

void CDomainDistributionView::UnlinkCompanion() {
  mvshell::CMrvView::UnlinkCompanion();
  companion_ = nullptr;
}

void CDomainDistributionView::GetItemNames(std::wstring& first, std::wstring& second) const {
  first = ItemName();
  second = m_secondName;
}

void CDomainDistributionView::SelectItemNames(const std::wstring& first,
                                              const std::wstring& second) {
  m_secondName = second;
  ShowItemNamed(first);
  // The name is read back through ItemName() and not passed on from the argument, so the table
  // follows what this view really shows, should that differ from the request. The cast also yields
  // null when no companion is linked.
  if (auto* table = dynamic_cast<CDomainComponentListTable*>(companion_.data()))
    table->SelectItemNames(ItemName(), {});
}

void CDomainDistributionView::InvalidateBar(const CDistributionBar& bar) {
  // Bars are kept in logical units while update() takes window pixels. The extra pixel in width
  // and height takes in the bar's right and bottom edges.
  const winkit::Rect client = LogicalToClient({bar.m_left, bar.m_top, bar.m_right, bar.m_bottom});
  update(client.left, client.top, client.Width() + 1, client.Height() + 1);
}

// Moves the current mark to the first bar that contains the document's current element. With no
// such element or bar, the old mark is taken off and m_pCurrentBar becomes null. The old bar is
// touched here, so m_pCurrentBar must not outlive its bar: both BuildBars methods reset it when
// they clear m_bars.
void CDomainDistributionView::MarkCurrentBar() {
  const mvshell::CMrvDocument* document = GetDocument();
  const CDomainElement* current = document ? document->GetCurrentElement() : nullptr;
  CDistributionBar* holder = nullptr;
  if (current) {
    for (CDistributionBar* bar : Bars()) {
      if (!bar->ContainsComponent(current)) continue;
      holder = bar;
      break;
    }
  }
  if (m_pCurrentBar && m_pCurrentBar != holder) {
    m_pCurrentBar->SetHoldsCurrent(false);
    InvalidateBar(*m_pCurrentBar);
  }
  m_pCurrentBar = holder;
  if (holder) {
    holder->SetHoldsCurrent(true);
    InvalidateBar(*holder);
  }
}

// Must follow BuildBars: freshly made bars know neither the selection nor the current element, so
// both are applied again from the document. Without a selection list an empty one is used, which
// leaves the bars unselected.
void CDomainDistributionView::AfterRebuild() {
  update();
  const mvshell::CMrvDocument* document = GetDocument();
  const std::vector<CDomainElement*>* selection = document ? document->GetElementList() : nullptr;
  const std::vector<CDomainElement*> none;
  for (CDistributionBar* bar : Bars())
    if (bar->UpdateSelectionState(selection ? *selection : none)) InvalidateBar(*bar);
  MarkCurrentBar();
}

void CDomainDistributionView::InstallNotificationHandlers() {
  const auto selection = [this]() -> const std::vector<CDomainElement*>& {
    // The lambda returns a reference, so the empty fallback has to outlive the call; a local
    // vector would leave the reference dangling.
    static const std::vector<CDomainElement*> kNone;
    const mvshell::CMrvDocument* document = GetDocument();
    const std::vector<CDomainElement*>* list = document ? document->GetElementList() : nullptr;
    return list ? *list : kNone;
  };
  OnCommand(mvshell::kNotifyElementState, [this, selection](winkit::Command& command) {
    const auto* record = command.Record<CViewerNotification>();
    const auto* element = record ? dynamic_cast<const CDomainElement*>(record->m_pObject) : nullptr;
    // A record whose object is no CDomainElement is ignored. Otherwise the search stops at the
    // first bar holding the element, as an element is put in one bar at most.
    if (!element) return;
    for (CDistributionBar* bar : Bars()) {
      if (!bar->ContainsComponent(element)) continue;
      if (bar->UpdateSelectionState(selection())) InvalidateBar(*bar);
      break;
    }
  });
  OnCommand(mvshell::kNotifySelection, [this, selection](winkit::Command&) {
    for (CDistributionBar* bar : Bars())
      if (bar->UpdateSelectionState(selection())) InvalidateBar(*bar);
  });
  OnCommand(mvshell::kNotifyCurrentElement, [this](winkit::Command&) { MarkCurrentBar(); });
  for (const uint32_t id :
       {mvshell::kNotifyModified, mvshell::kNotifyTestWorkspaces, mvshell::kNotifyPropagate})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
}

// A plain click toggles the bar's components in the selection and makes its first component
// current. Ctrl leaves out the selection part, Shift leaves out the current-element part, and both
// together send nothing. The current element is also left alone when the bar already holds it.
void CDomainDistributionView::OnLButtonDown(uint32_t flags, winkit::Point client) {
  mvshell::CMrvDocument* document = GetDocument();
  mvshell::CEnvironment* env = document ? document->GetEnvironment() : nullptr;
  if (!env) return;
  const winkit::Point point = ClientToLogical(client);
  for (CDistributionBar* bar : Bars()) {
    if (!bar->HitTest(point.x, point.y)) continue;
    // Read first: the notifications may change what the bars hold.
    const bool holdsCurrent = bar->m_bHoldsCurrent != 0;
    CDomainElement* first = bar->GetFirstComponent();
    if (!(flags & kMouseControl)) {
      auto record = std::make_unique<CViewerNotification>(document);
      record->m_pSenderView = this;
      // The notification carries the complete new selection, not a difference. It therefore starts
      // as a copy of the present list, from which the bar's components are then removed or to
      // which they are added.
      if (const std::vector<CDomainElement*>* list = document->GetElementList())
        record->m_elements = *list;
      if (bar->m_nState == 1 || bar->m_nState == 2)
        bar->RemoveComponentsFrom(record->m_elements);
      else
        bar->AddComponentsTo(record->m_elements);
      env->SendNotification(mvshell::kNotifySelection, std::move(record));
    }
    // Uses the two values read earlier and not the bar, since handling the first notification may
    // have rebuilt the bars and left the pointer stale. For the same reason the loop must not go
    // on after this.
    if (!holdsCurrent && !(flags & kMouseShift)) {
      auto record = std::make_unique<CViewerNotification>(document);
      record->m_pSenderView = this;
      record->m_pObject = first;
      env->SendNotification(mvshell::kNotifyCurrentElement, std::move(record));
    }
    // Bars do not overlap.
    break;
  }
}

void CDomainDistributionView::mousePressEvent(QMouseEvent* event) {
  if (TakeZoomPress(event)) return;  // Alt: the mouse zoom or panning
  if (event->button() != Qt::LeftButton) {
    mvshell::CMrvView::mousePressEvent(event);
    return;
  }
  uint32_t flags = 0;
  if (event->modifiers() & Qt::ShiftModifier) flags |= kMouseShift;
  if (event->modifiers() & Qt::ControlModifier) flags |= kMouseControl;
  const QPoint at = event->position().toPoint();
  OnLButtonDown(flags, {at.x(), at.y()});
}

// Computes the chart's layout from the drawing rectangle, so the count of bars or intervals that
// GetDrawingRect uses must be set beforehand. BuildBars and OnDraw both call this, which keeps
// bars and axes aligned. For the criterion view with n bars the slot is 1000n / n = 1000, the
// height 2400, the base 2160, a tenth (2160 - 360) * 0.1 = 180 and the top 360.
CDomainDistributionView::Frame CDomainDistributionView::FrameFor(int count) const {
  const winkit::Rect drawing = GetDrawingRect();
  Frame frame;
  frame.slot = count > 0 ? mvshell::LogicalCoord((drawing.Width() - m_nR - m_nL) / count) : 0;
  frame.base = mvshell::LogicalCoord(drawing.Height() - m_nB);
  frame.tenth = mvshell::TruncatedCoord((frame.base - m_nT) * 0.1);
  // Derived from the truncated tenth and not from m_nT, so that the tick for 100 percent lands
  // exactly on the end of the axis.
  frame.top = frame.base - 10 * frame.tenth;
  return frame;
}

// Logical y grows downwards, so a larger share gives a smaller top. With base 2160 and tenth 180,
// a share of 0.25 is 450 units high and the top is at 1710.
int32_t CDomainDistributionView::BarTop(const Frame& frame, double share) {
  return mvshell::LogicalCoord(frame.base -
                               int64_t{mvshell::TruncatedCoord(share * frame.tenth * 10)});
}

// Selects pen, font and alignment, and draws what both charts have in common: the two axes, the
// percent sign and the title. The returned state holds the previous pen, font and alignment, which
// EndChart must put back, and the text height that centres the axis labels on their ticks.
CDomainDistributionView::ChartState CDomainDistributionView::BeginChart(winkit::DC& dc,
                                                                        const Frame& frame,
                                                                        int count,
                                                                        const char* sample) {
  ChartState state;
  dc.SetBkColor(mvshell::kWindowColor);
  state.pen = dc.SelectPen({winkit::kPenSolid, 0, mvshell::kWindowTextColor});
  dc.SetTextColor(mvshell::kWindowTextColor);
  state.font =
      mvshell::SelectFontAndMeasure(dc, sample, m_nU, m_nV, ViewerString(kStringFontFace), 0);
  state.textHeight = dc.GetTextExtent(sample).cy;
  state.align = dc.SetTextAlign(winkit::kTaTop | winkit::kTaLeft);

  const int32_t left = m_nL;
  // One stroke draws both axes: from the right end of the last slot back to the origin, then up to
  // the 100 percent level.
  dc.MoveTo({mvshell::LogicalCoord(int64_t{left} + int64_t{count} * frame.slot), frame.base});
  dc.LineTo({left, frame.base});
  dc.LineTo({left, frame.top});
  dc.SetTextAlign(winkit::kTaTop | winkit::kTaRight);
  // Sits one tenth above the label for 100 percent, in the same right-aligned column.
  dc.TextOut({left - m_nU / 2, frame.top - state.textHeight / 2 - frame.tenth}, "%");
  dc.SetTextAlign(winkit::kTaTop | winkit::kTaCenter);
  dc.TextOut({mvshell::LogicalCoord(GetDrawingRect().Width() / 2), frame.top - 5 * m_nV / 2},
             mvshell::Narrow(ItemName()));
  return state;
}

void CDomainDistributionView::DrawPercentAxis(winkit::DC& dc, const Frame& frame,
                                              const ChartState& state) const {
  dc.SetTextAlign(winkit::kTaTop | winkit::kTaRight);
  int32_t y = frame.base;
  // Eleven ticks, from 0 at the base up to 100. Stepping by the whole-number tenth adds up no
  // rounding error, so the last tick meets frame.top.
  for (int percent = 0; percent <= 100; percent += 10) {
    dc.MoveTo({m_nL - m_nU / 4, y});
    dc.LineTo({m_nL + m_nU / 4, y});
    dc.TextOut({m_nL - m_nU / 2, y - state.textHeight / 2}, Percent(percent));
    y -= frame.tenth;
  }
}

void CDomainDistributionView::EndChart(winkit::DC& dc, const ChartState& state) {
  dc.SetTextAlign(state.align);
  dc.SelectFont(state.font);
  dc.SelectPen(state.pen);
}

// Builds a two-level tree: a node for each factor of the current scope with its items beneath,
// then one node for all items holding the defaults. Without a quality model just that last node
// appears. An item may be listed under its factor and again under the last node.
void CDomainDistributionView::FillItemTree(
    mvshell::CSelectorNode& root,
    const std::function<std::vector<const CNamedObject*>(const CFactorItem&)>& itemsOf,
    const std::vector<const CNamedObject*>& defaults) const {
  if (CViewerQualityModel* model = QualityModel()) {
    for (CFactorItem* factor : DrainNewIterator(model->NewFactorIterator(ModelScope()))) {
      mvshell::CSelectorNode& node = root.AddChild(factor->GetName(), factor->GetName());
      for (const CNamedObject* item : itemsOf(*factor))
        node.AddChild(item->GetName(), item->GetName());
    }
  }
  const std::wstring all = mvviewer::LoadViewerString(mvshell::kStringAllItems);
  mvshell::CSelectorNode& node = root.AddChild(all, all);
  for (const CNamedObject* item : defaults) node.AddChild(item->GetName(), item->GetName());
}

// ---- criteria

CDomainCritDistributionView::CDomainCritDistributionView()
    : mvshell::CViewContext(kViewName), CDomainDistributionView(100, 120, 400, 200, 360, 240) {}

// The width grows with the number of bars, at ten horizontal units a slot: three bars give 400 +
// 3000 + 200 = 3600. The height is fixed.
winkit::Rect CDomainCritDistributionView::GetDrawingRect() const {
  return {0, 0, mvshell::LogicalCoord(int64_t{m_nL} + int64_t{10} * m_nU * m_nBars + m_nR),
          mvshell::LogicalCoord(int64_t{m_nT} + int64_t{15} * m_nV + m_nB)};
}

CCriterionItem* CDomainCritDistributionView::FindCriterion(const std::wstring& name) const {
  CViewerQualityModel* model = QualityModel();
  if (name.empty() || !model) return nullptr;
  return model->FindCriterion(name, ModelScope());
}

// Looks the criterion up by name each time and keeps no pointer, so a name the model does not know
// gives null and not a stale object.
CCriterionItem* CDomainCritDistributionView::GetCriterion() const {
  return FindCriterion(m_criterionName);
}

const uint32_t* CDomainCritDistributionView::GetOptionPages() const {
  return IsClassDocument(GetDocument()) ? kCriterionClassPages : kCriterionFunctionPages;
}

std::vector<CDistributionBar*> CDomainCritDistributionView::Bars() const {
  std::vector<CDistributionBar*> bars;
  for (const auto& bar : m_bars) bars.push_back(bar.get());
  return bars;
}

void CDomainCritDistributionView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CDomainCritDistributionView", *this, *this);
  TakeWorkspace();
  mvshell::CMrvView::OnInitialUpdate();
  const std::wstring recorded = GetCurrentItemName(mvshell::CCurrentItem::kCriterion);
  const std::vector<CCriterionItem*> defaults = DrainIterator(*NewDefaultCriterionIterator());
  // The criterion recorded as current is taken when it is among the defaults, else the first
  // default. With no defaults this stays null and the chart is empty.
  CCriterionItem* chosen = defaults.empty() ? nullptr : defaults.front();
  for (CCriterionItem* criterion : defaults) {
    if (criterion->GetName() != recorded) continue;
    chosen = criterion;
    break;
  }
  SetCriterion(chosen, true);
}

// The name has to be stored before BuildBars, which finds the criterion through it, and
// AfterRebuild needs the finished bars. Null clears the name, empties the chart and refreshes the
// selector bar whatever the flag says.
void CDomainCritDistributionView::SetCriterion(CCriterionItem* criterion, bool refresh) {
  const winkit::WaitCursor wait;
  m_criterionName = criterion ? criterion->GetName() : std::wstring();
  BuildBars();
  AfterRebuild();
  SetCurrentItemName(mvshell::CCurrentItem::kCriterion, m_criterionName);
  if (refresh || !criterion) RefreshSelectorBar();
}

// Makes a bar for each category, even one that ends up with no component, so that the categories
// keep their order and labels. m_nBars stays 0 until something has been counted, and OnDraw takes
// 0 as nothing to draw.
void CDomainCritDistributionView::BuildBars() {
  m_bars.clear();
  m_pCurrentBar = nullptr;
  m_nBars = 0;
  CCriterionItem* criterion = GetCriterion();
  if (!criterion || !m_pWorkspace) return;
  std::unordered_map<const CCategoryItem*, CDistributionBar*> barOf(17);
  for (CCategoryItem* category : criterion->GetCategories()) {
    m_bars.push_back(std::make_unique<CDistributionBar>(category));
    barOf[category] = m_bars.back().get();
  }
  int counted = 0;
  if (std::unique_ptr<CWorkSpace::ElementList> elements = m_pWorkspace->GetLeafElementList()) {
    for (CDomainElement* element : *elements) {
      CComponent* component = element->GetComponent();
      if (!component || component->IsExternal()) continue;
      const CCategoryItem* category = m_pWorkspace->GetCriteriaCategory(component, criterion);
      if (!category) continue;
      // Counted before the bar is looked up: an element whose category is not in the criterion's
      // list still adds to the total, and the bars then sum to less than 100 percent.
      ++counted;
      const auto bar = barOf.find(category);
      if (bar != barOf.end()) bar->second->AddComponent(element);
    }
  }
  if (counted == 0) return;
  // Has to come before ZoomToFit and FrameFor, as the drawing rectangle depends on it.
  m_nBars = static_cast<int>(m_bars.size());
  ZoomToFit();
  const Frame frame = FrameFor(m_nBars);
  for (size_t i = 0; i < m_bars.size(); ++i) {
    CDistributionBar& bar = *m_bars[i];
    // With 10 of 40 counted elements the share is 0.25 and the bar is labelled 25 percent. The
    // second bar's slot starts at 400 + 1000 = 1400; one unit is left free at either side, so the
    // bar runs from 1500 to 2300.
    const double share = static_cast<double>(bar.GetCount()) / counted;
    const int64_t slotLeft = int64_t{m_nL} + static_cast<int64_t>(i) * frame.slot;
    bar.SetGeometry(mvshell::LogicalCoord(slotLeft + m_nU), BarTop(frame, share),
                    mvshell::LogicalCoord(slotLeft + frame.slot - m_nU), frame.base, 0, 0,
                    static_cast<float>(share * 100));
  }
}

void CDomainCritDistributionView::OnDraw(winkit::DC& dc) {
  if (m_nBars <= 0 || m_bars.empty()) return;
  const Frame frame = FrameFor(m_nBars);
  const ChartState state = BeginChart(dc, frame, m_nBars, "A");
  for (size_t i = 0; i < m_bars.size(); ++i) {
    const CDistributionBar& bar = *m_bars[i];
    // The static cast holds because BuildBars gives each bar of this view a category as its owner.
    const auto* category = static_cast<const CCategoryItem*>(bar.GetOwner());
    // Set again in each pass, so that the label does not depend on the alignment bar.Draw leaves
    // behind.
    dc.SetTextAlign(winkit::kTaTop | winkit::kTaCenter);
    dc.TextOut({mvshell::LogicalCoord(int64_t{m_nL} + frame.slot / 2 +
                                      static_cast<int64_t>(i) * frame.slot),
                frame.base + m_nV / 2},
               category ? mvshell::Narrow(category->GetName()) : std::string());
    bar.Draw(dc);
  }
  DrawPercentAxis(dc, frame, state);
  EndChart(dc, state);
}

void CDomainCritDistributionView::FillSelectorTree(mvshell::CSelectorNode& root) {
  FillItemTree(
      root,
      [](const CFactorItem& factor) {
        return NamedItems(DrainNewIterator(factor.NewCriterionIterator()));
      },
      NamedItems(DrainIterator(*NewDefaultCriterionIterator())));
}

std::string CDomainCritDistributionView::SaveState() const {
  std::string out;
  mvshell::PutArchiveString(out, SavedName(m_criterionName));
  return out;
}

// Text that cannot be read, or has data left over, is refused before anything changes. A name the
// model does not know is no failure: it leads to an empty chart and the result is still true.
bool CDomainCritDistributionView::LoadState(const std::string& state) {
  mvshell::CStateReader reader(state);
  std::string name;
  if (!reader.ArchiveString(name) || !reader.AtEnd()) return false;
  SetCriterion(FindCriterion(mvshell::Wide(name)), true);
  return true;
}

// ---- metrics

CDomainMetricDistributionView::CDomainMetricDistributionView()
    : mvshell::CViewContext(kViewName), CDomainDistributionView(100, 100, 500, 300, 300, 300) {
  InstallCommands();
}

CDomainMetricDistributionView::~CDomainMetricDistributionView() = default;

winkit::Rect CDomainMetricDistributionView::GetDrawingRect() const {
  return {0, 0, mvshell::LogicalCoord(int64_t{m_nL} + int64_t{5} * m_nU * m_nIntervals + m_nR),
          mvshell::LogicalCoord(int64_t{m_nT} + int64_t{15} * m_nV + m_nB)};
}

QWidget* CDomainMetricDistributionView::ScaleOwnerWindow() const {
  return const_cast<CDomainMetricDistributionView*>(this);
}

// Creates the dialog on first use and keeps it for later calls. Null without a document, as the
// dialog needs the document's application.
mvshell::CScaleParametersDlg* CDomainMetricDistributionView::ScaleDialog() {
  if (!m_scaleDialog) {
    const winkit::Document* document = winkit::View::GetDocument();
    if (!document) return nullptr;
    m_scaleDialog = std::make_unique<mvshell::CScaleParametersDlg>(document->App(), *this);
  }
  return m_scaleDialog.get();
}

void CDomainMetricDistributionView::InstallCommands() {
  OnCommand(kCmdScaleParameters, [this](winkit::Command&) {
    // The command's state is switched off outside scale mode as well, but the handler checks for
    // itself, in case it is reached some other way.
    if (m_nMode != 0) return;
    mvshell::CScaleParametersDlg* dialog = ScaleDialog();
    if (!dialog) return;
    dialog->SetValues(m_fLower, m_fUpper, m_fDataMin, m_fDataMax, m_nIntervals);
    dialog->ShowModeless();
  });
  CommandTarget::OnUpdate(kCmdScaleParameters,
                          [this](winkit::CmdUI& ui) { ui.Enable(m_nMode == 0); });
  const struct {
    uint32_t id;
    int mode;
  } modes[] = {{kCmdScaleMode, 0}, {kCmdLimitsMode, 1}};
  for (const auto& entry : modes) {
    // Copied because the handlers outlive the local table; a reference to the entry would dangle
    // once this method returns.
    const int mode = entry.mode;
    OnCommand(entry.id, [this, mode](winkit::Command&) { SetLimitsMode(mode); });
    CommandTarget::OnUpdate(entry.id, [this, mode](winkit::CmdUI& ui) {
      ui.Enable(true);
      ui.SetRadio(m_nMode == mode);
    });
  }
}

CMetricItem* CDomainMetricDistributionView::FindMetric(const std::wstring& name) const {
  CViewerQualityModel* model = QualityModel();
  if (name.empty() || !model) return nullptr;
  return model->FindMetric(name, ModelScope());
}

CMetricItem* CDomainMetricDistributionView::GetMetric() const { return FindMetric(m_metricName); }

std::unique_ptr<CIterator<CMetricItem*>> CDomainMetricDistributionView::NewDefaultMetricIterator()
    const {
  CViewerQualityModel* model = QualityModel();
  // Returns an empty iterator and not null, so callers can dereference and drain it without a
  // test.
  if (!model) return std::make_unique<CVectorIterator<CMetricItem*>>(std::vector<CMetricItem*>{});
  return std::unique_ptr<CIterator<CMetricItem*>>(model->NewMetricIterator(ModelScope()));
}

const uint32_t* CDomainMetricDistributionView::GetOptionPages() const {
  return IsClassDocument(GetDocument()) ? kMetricClassPages : kMetricFunctionPages;
}

// Intervals without components have a null slot in m_bars. They are left out here, so callers get
// valid pointers, but positions in this list are not interval numbers.
std::vector<CDistributionBar*> CDomainMetricDistributionView::Bars() const {
  std::vector<CDistributionBar*> bars;
  for (const auto& bar : m_bars)
    if (bar) bars.push_back(bar.get());
  return bars;
}

// The saved copy follows in scale mode alone. It is what SetLimitsMode brings back, so the three
// fixed slots of limits mode must not overwrite it. SetBounds keeps the same rule for the bounds.
void CDomainMetricDistributionView::SetIntervalCount(int count) {
  m_nIntervals = count;
  if (m_nMode == 0) m_nSavedCount = count;
}

void CDomainMetricDistributionView::SetBounds(float lower, float upper) {
  m_fLower = lower;
  m_fUpper = upper;
  if (m_nMode == 0) {
    m_fSavedLower = lower;
    m_fSavedUpper = upper;
  }
}

void CDomainMetricDistributionView::SetLimitsBounds() {
  // Both zero means that ComputeRange found no value, since a lone value of 0 is widened to -1 to
  // 1. The bounds are then made equal, which BuildBars and OnDraw take as nothing to show.
  if (m_fDataMin != 0 || m_fDataMax != 0) {
    // Adds one limit range on either side, so three equal slots split exactly at the limits.
    // Limits 2 and 10 give d = 8 and bounds -6 and 18, and slots 8 wide then meet at 2 and 10.
    const float d = m_fHighLimit - m_fLowLimit;
    m_fLower = m_fLowLimit - d;
    m_fUpper = m_fHighLimit + d;
  } else {
    m_fLower = 0;
    m_fUpper = 0;
  }
}

void CDomainMetricDistributionView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CDomainMetricDistributionView", *this, *this);
  TakeWorkspace();
  mvshell::CMrvView::OnInitialUpdate();
}

void CDomainMetricDistributionView::RefreshContents() {
  const mvshell::CMrvDocument* document = GetDocument();
  const auto* app = document ? dynamic_cast<const mvshell::CViewerApp*>(&document->App()) : nullptr;
  const bool scale =
      app && app->GetDisplaySettings().FindSetOption({kOptionScaleMode, kOptionLimitsMode}) == 0;
  SetLimitsMode(scale ? 0 : 1);
}

// Null asks for the first default metric. The name must be stored before ComputeRange and Rebuild,
// which both look the metric up by it, and the range must be known before the bounds are set from
// it.
void CDomainMetricDistributionView::SetMetric(CMetricItem* metric, bool refresh) {
  const winkit::WaitCursor wait;
  if (!metric) {
    const std::unique_ptr<CIterator<CMetricItem*>> defaults = NewDefaultMetricIterator();
    defaults->Reset();
    if (defaults->HasNext()) metric = defaults->Next();
  }
  m_metricName = metric ? metric->GetName() : std::wstring();
  ComputeRange();
  if (m_nMode == 0) {
    SetBounds(m_fDataMin, m_fDataMax);
    if (mvshell::CScaleParametersDlg* dialog = ScaleDialog())
      dialog->SetValues(m_fLower, m_fUpper, m_fDataMin, m_fDataMax, m_nIntervals);
  } else {
    // The new metric's range is saved even though limits mode does not show it, so a later switch
    // to scale mode starts from this metric's values and not from the previous one's.
    m_fSavedLower = m_fDataMin;
    m_fSavedUpper = m_fDataMax;
    SetLimitsBounds();
  }
  Rebuild();
  SetCurrentItemName(mvshell::CCurrentItem::kMetric, m_metricName);
  if (refresh || !metric) RefreshSelectorBar();
}

// Finds the smallest and largest value over the non-external components that have one, and reads
// the metric's own limits. If no value is found, low and high keep their opposite infinities, skip
// the lone-value case and end up as 0 and 0.
void CDomainMetricDistributionView::ComputeRange() {
  float low = kInfinity;
  float high = -kInfinity;
  m_fLowLimit = -kInfinity;
  m_fHighLimit = kInfinity;
  if (CMetricItem* metric = GetMetric(); metric && m_pWorkspace) {
    for (CComponent* component : DrainNewIterator(m_pWorkspace->NewComponentIterator())) {
      float value = 0;
      if (!component || component->IsExternal() ||
          !m_pWorkspace->GetMetricValue(component, metric, value))
        continue;
      low = std::min(low, value);
      high = std::max(high, value);
    }
    // One distinct value: a range around it.
    if (low == high) {
      // A tenth of the value to either side: 20 gives 18 to 22. For 0 that would be no width at
      // all, so 1 is used.
      const float c = low != 0 ? std::fabs(low) * 0.1F : 1.0F;
      const float value = low;
      low = value - c;
      high = value + c;
    }
    metric->GetMin(m_fLowLimit);
    metric->GetMax(m_fHighLimit);
    // Keeps the middle slot of limits mode from having no width: limits 5 and 5 become about
    // 4.9999 and 5.0001, which also lets values right at the limit count as inside.
    if (m_fHighLimit - m_fLowLimit < 0.0001F) {
      m_fLowLimit -= 0.0001F;
      m_fHighLimit += 0.0001F;
    }
  }
  if (low == kInfinity || high == -kInfinity) {
    low = 0;
    high = 0;
  }
  m_fDataMin = low;
  m_fDataMax = high;
}

// Entering limits mode closes the scale dialog, whose settings do not apply there, and fixes the
// slots at three: below, within and above the limits. The members are set directly, so the saved
// scale survives and is restored on the way back.
void CDomainMetricDistributionView::SetLimitsMode(int mode) {
  m_nMode = mode;
  if (mode == 1) {
    if (m_scaleDialog) m_scaleDialog->DestroyWindow();
    m_nIntervals = 3;
    SetLimitsBounds();
  } else {
    m_nIntervals = m_nSavedCount;
    m_fLower = m_fSavedLower;
    m_fUpper = m_fSavedUpper;
  }
  Rebuild();
}

void CDomainMetricDistributionView::SetScale(int intervals, double lower, double upper) {
  const bool countChanged = intervals != m_nIntervals;
  if (countChanged) SetIntervalCount(intervals);
  // Narrowed before comparing, because the stored bounds are floats: a double 0.1 differs from the
  // float 0.1 and would look like a change on every call.
  const auto low = static_cast<float>(lower);
  const auto high = static_cast<float>(upper);
  // The count is already stored at this point, so one rebuild covers both changes, and none is
  // made when nothing changed.
  if (low != m_fLower || high != m_fUpper) {
    SetBounds(low, high);
    Rebuild();
  } else if (countChanged) {
    Rebuild();
  }
}

void CDomainMetricDistributionView::Rebuild() {
  BuildBars();
  AfterRebuild();
}

// Returns the slot for a value, or -1 for none. In limits mode a value equal to a limit counts as
// within, and a NaN fails all three tests. In scale mode an interval includes its lower end but
// not its upper one.
int CDomainMetricDistributionView::IntervalOf(float value, float width) const {
  if (m_nMode == 1) {
    if (value < m_fLowLimit) return 0;
    if (value >= m_fLowLimit && value <= m_fHighLimit) return 1;
    if (value > m_fHighLimit) return 2;
    return -1;
  }
  // In double and checked before it becomes an index: a value far outside the bounds falls in no
  // interval.
  double index = std::floor((static_cast<double>(value) - m_fLower) / width);
  // The upper bound itself would fall one past the end. With bounds 0 and 10 and five intervals,
  // 10 gives index 5 and is moved to 4, while 12 gives 6, lies too far above the bound and is
  // dropped. The tolerance absorbs float rounding in the bounds.
  if (index >= m_nIntervals && static_cast<double>(value) - m_fUpper < 0.001) index -= 1;
  // Written as a negated range test so that a NaN index, which fails both comparisons, is refused
  // too.
  if (!(index >= 0 && index < m_nIntervals)) return -1;
  return static_cast<int>(index);
}

// Slots start out null and get a bar when the first component falls in them. The slot array is
// sized before the early return, so it matches m_nIntervals even when there is no metric.
void CDomainMetricDistributionView::BuildBars() {
  m_bars.clear();
  m_pCurrentBar = nullptr;
  if (m_nIntervals > 0) m_bars.resize(static_cast<size_t>(m_nIntervals));
  ZoomToFit();
  CMetricItem* metric = GetMetric();
  if (m_nIntervals <= 0 || !metric || !m_pWorkspace || m_fUpper == m_fLower) return;
  const float width = (m_fUpper - m_fLower) / static_cast<float>(m_nIntervals);
  int counted = 0;
  for (CComponent* component : DrainNewIterator(m_pWorkspace->NewComponentIterator())) {
    float value = 0;
    if (!component || component->IsExternal() ||
        !m_pWorkspace->GetMetricValue(component, metric, value))
      continue;
    // Counted before the slot is known, so components outside the bounds still belong to the
    // total. Narrowing the scale therefore does not inflate the remaining bars, which may sum to
    // less than 100 percent.
    ++counted;
    const int slot = IntervalOf(value, width);
    if (slot < 0) continue;
    std::unique_ptr<CDistributionBar>& bar = m_bars[static_cast<size_t>(slot)];
    if (!bar) bar = std::make_unique<CDistributionBar>();
    if (CDomainElement* element = m_pWorkspace->ElementOfComponent(component))
      bar->AddComponent(element);
  }
  if (counted == 0) return;
  const Frame frame = FrameFor(m_nIntervals);
  for (size_t i = 0; i < m_bars.size(); ++i) {
    CDistributionBar* bar = m_bars[i].get();
    if (!bar) continue;
    const float lo = static_cast<float>(i) * width + m_fLower;
    const double share = static_cast<double>(bar->GetCount()) / counted;
    // The bars fill their slots with no gap, as neighbouring intervals touch. With lower bound 0
    // and width 2, slot 2 covers the values 4 to 6 and runs from 500 + 2 * 500 = 1500 to 2000.
    const int64_t left = int64_t{m_nL} + static_cast<int64_t>(i) * frame.slot;
    bar->SetGeometry(mvshell::LogicalCoord(left), BarTop(frame, share),
                     mvshell::LogicalCoord(left + frame.slot), frame.base, lo, lo + width,
                     static_cast<float>(share * 100));
  }
}

void CDomainMetricDistributionView::OnDraw(winkit::DC& dc) {
  if (m_fUpper == m_fLower || m_nIntervals <= 0) return;
  const Frame frame = FrameFor(m_nIntervals);
  const ChartState state = BeginChart(dc, frame, m_nIntervals, "9");
  const float width = (m_fUpper - m_fLower) / static_cast<float>(m_nIntervals);
  const int32_t labelY = frame.base + m_nV / 2;
  const auto xAt = [&](int64_t k) { return mvshell::LogicalCoord(m_nL + k * frame.slot); };
  const auto limitText = [](float limit) {
    if (std::isinf(limit))
      return ViewerString(limit < 0 ? kStringMinusInfinity : kStringPlusInfinity);
    return OneDecimal(limit);
  };

  dc.SetTextAlign(winkit::kTaTop | winkit::kTaCenter);
  // One more tick than there are intervals, as both ends get one. Scale mode writes the value at
  // each; limits mode labels just the two inner boundaries, which are the limits themselves.
  for (int k = 0; k <= m_nIntervals; ++k) {
    dc.MoveTo({xAt(k), frame.base - m_nV / 4});
    dc.LineTo({xAt(k), frame.base + m_nV / 4});
    if (m_nMode == 0) {
      dc.TextOut({xAt(k), labelY}, OneDecimal(static_cast<float>(k) * width + m_fLower));
    } else if (k == 1 || k == 2) {
      dc.TextOut({xAt(k), labelY}, limitText(k == 1 ? m_fLowLimit : m_fHighLimit));
    }
  }
  if (m_nMode == 1) {
    // An end label appears when the data reaches beyond the limit on that side, so the reader sees
    // how far the outer slot extends.
    if (m_fLowLimit > m_fDataMin) dc.TextOut({m_nL, labelY}, OneDecimal(m_fDataMin));
    if (m_fHighLimit < m_fDataMax) dc.TextOut({xAt(m_nIntervals), labelY}, OneDecimal(m_fDataMax));
  }
  DrawPercentAxis(dc, frame, state);

  // The limits' markers.
  dc.SetTextAlign(winkit::kTaTop | winkit::kTaCenter);
  const auto marker = [&](int32_t x, unsigned text) {
    dc.Polygon({{x, frame.base},
                {x - m_nU / 2, frame.base + m_nV / 2},
                {x + m_nU / 2, frame.base + m_nV / 2}});
    dc.TextOut({x, frame.base + 3 * m_nV / 2}, ViewerString(text));
  };
  // In limits mode the limits lie on the slot boundaries, so the slot number gives the position.
  // In scale mode it is proportional: limit 5 with lower bound 0, slot 500 and width 2 is 1250
  // units in, at x = 1750.
  const auto limitX = [&](float limit, int count) {
    if (m_nMode == 1) return xAt(count);
    return mvshell::LogicalCoord(
        m_nL + int64_t{mvshell::TruncatedCoord((static_cast<double>(limit) - m_fLower) *
                                               frame.slot / width)});
  };
  // A limit beyond the bound on its own side gets no marker. This also keeps an infinite limit out
  // of the coordinate calculation when the bounds are finite.
  if (m_fLowLimit >= m_fLower) marker(limitX(m_fLowLimit, 1), kStringMinMarker);
  if (m_fHighLimit <= m_fUpper) marker(limitX(m_fHighLimit, 2), kStringMaxMarker);
  for (const CDistributionBar* bar : Bars()) bar->Draw(dc);
  EndChart(dc, state);
}

void CDomainMetricDistributionView::FillSelectorTree(mvshell::CSelectorNode& root) {
  FillItemTree(
      root,
      [](const CFactorItem& factor) {
        return NamedItems(DrainNewIterator(factor.NewMetricIterator()));
      },
      NamedItems(DrainIterator(*NewDefaultMetricIterator())));
}

// LoadState reads the fields in this same order and insists on reaching the end, so a change here
// needs the matching change there.
std::string CDomainMetricDistributionView::SaveState() const {
  std::string out;
  mvshell::PutArchiveString(out, SavedName(m_metricName));
  mvshell::PutU32(out, static_cast<uint32_t>(m_nIntervals));
  mvshell::PutFloat(out, m_fLower);
  mvshell::PutFloat(out, m_fUpper);
  mvshell::PutU32(out, static_cast<uint32_t>(m_nMode));
  return out;
}

bool CDomainMetricDistributionView::LoadState(const std::string& state) {
  mvshell::CStateReader reader(state);
  std::string name;
  uint32_t count = 0;
  float lower = 0;
  float upper = 0;
  uint32_t mode = 0;
  // Everything is read into locals first, so a short or overlong state leaves the view as it was.
  if (!reader.ArchiveString(name) || !reader.U32(count) || !reader.Float(lower) ||
      !reader.Float(upper) || !reader.U32(mode) || !reader.AtEnd())
    return false;
  // A count the scale dialog cannot give would make a slot array of any size.
  if (count < static_cast<uint32_t>(mvshell::CScaleParametersDlg::kMinIntervals) ||
      count > static_cast<uint32_t>(mvshell::CScaleParametersDlg::kMaxIntervals))
    return false;
  m_nIntervals = static_cast<int>(count);
  m_fLower = lower;
  m_fUpper = upper;
  // Any non-zero number is taken as limits mode, so m_nMode holds just 0 or 1, the two values the
  // rest of the class tests for.
  m_nMode = mode != 0 ? 1 : 0;
  SetMetric(FindMetric(mvshell::Wide(name)), true);
  return true;
}

}  // namespace mvviews
