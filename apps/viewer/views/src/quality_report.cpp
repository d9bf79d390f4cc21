/*
 * Draws a pie of the categories that a quality factor gives the workspace's own components, and
 * lets clicks on slices change the selection. Rebuild sorts the leaf elements by category and
 * makes a slice of each category that has some; UpdateSelectedCounts and MarkElement then lay the
 * document's selection and current element over the slices. OnSliceClick changes no slice itself:
 * it sends notifications, and the handlers set up in the constructor answer the same kinds.
 * m_pMarkedSlice points at a slice owned by m_slices, so the mark has to go before the slices do.
 */
#include "mvviews/quality_report.h"

#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "mvshell/app.h"
#include "mvshell/draw_tools.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/text_block.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "winkit/cursors.h"
#include "winkit/recording.h"

namespace mvviews {

using mvshell::CDistPieWin;
using mvshell::CViewerNotification;

WINKIT_IMPLEMENT_DYNCREATE(CDomainQualityReportView, mvshell::CMrvView)

namespace {

constexpr uint32_t kFunctionPages[] = {300, 301, 0};
constexpr uint32_t kClassPages[] = {300, 347, 0};
constexpr unsigned kStringLabelFace = 17003;  // "Times New Roman"
constexpr int32_t kLabelHeight = 250;
// A full circle in radians, the unit of the slices' start and end.
constexpr float kWholeTurn = 6.2831855F;

// Compares addresses, one element after another; a null object is in no slice.
bool Holds(const CDistPieWin& slice, const CObject* object) {
  return std::find(slice.m_components.begin(), slice.m_components.end(), object) !=
         slice.m_components.end();
}

// An element standing for a component of the workspace's own (not a group, not external).
bool IsRatedElement(const CObject* object) {
  const auto* element = dynamic_cast<const CDomainElement*>(object);
  const CComponent* component = element ? element->GetComponent() : nullptr;
  return component && !component->IsExternal();
}

}  // namespace

CDomainQualityReportView::CDomainQualityReportView() : mvshell::CViewContext(kViewNameId) {
  OnCommand(mvshell::kNotifyElementState, [this](winkit::Command& command) {
    const auto* record = command.Record<CViewerNotification>();
    if (record && IsRatedElement(record->m_pObject)) UpdateSelectedCounts();
  });
  OnCommand(mvshell::kNotifySelection, [this](winkit::Command&) { UpdateSelectedCounts(); });
  OnCommand(mvshell::kNotifyCurrentElement, [this](winkit::Command& command) {
    const auto* record = command.Record<CViewerNotification>();
    MarkElement(record ? record->m_pObject : nullptr, true);
  });
  for (const uint32_t id :
       {mvshell::kNotifyModified, mvshell::kNotifyTestWorkspaces, mvshell::kNotifyPropagate})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
}

CDomainQualityReportView::~CDomainQualityReportView() = default;

CWorkSpace* CDomainQualityReportView::Workspace() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document ? document->GetWorkspace() : nullptr;
}

int CDomainQualityReportView::ModelKind() const {
  const CWorkSpace* workspace = Workspace();
  return workspace && workspace->GetKind() == kWorkspaceKindFunction ? kScopeBitFunction
                                                                     : kScopeBitClass;
}

void CDomainQualityReportView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CDomainQualityReportView", *this, *this);
  // The name must be set before Rebuild, which looks the factor up by it and falls back to the
  // first one when nothing is found.
  m_factorName = GetCurrentItemName(mvshell::CCurrentItem::kFactor);
  Rebuild();
  mvshell::CMrvView::OnInitialUpdate();
}

const winkit::RuntimeClass* CDomainQualityReportView::GetCompanionViewClass() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document ? document->App().Classes().Find("CDomainComponentListTable") : nullptr;
}

void CDomainQualityReportView::LinkCompanion(winkit::View& companion) {
  mvshell::CMrvView::LinkCompanion(companion);
  m_pLinkedTable = &companion;
  if (mvshell::CViewContext* table = mvshell::GetViewContext(&companion))
    table->SelectItemNames(m_factorName, {});
}

void CDomainQualityReportView::UnlinkCompanion() {
  mvshell::CMrvView::UnlinkCompanion();
  m_pLinkedTable = nullptr;
}

const uint32_t* CDomainQualityReportView::GetOptionPages() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document && document->GetKind() == mvshell::kDocumentKindClass ? kClassPages
                                                                        : kFunctionPages;
}

void CDomainQualityReportView::GetItemNames(std::wstring& first, std::wstring& second) const {
  first = m_factorName;
  second.clear();
}

void CDomainQualityReportView::SelectItemNames(const std::wstring& first,
                                               const std::wstring& second) {
  (void)second;
  CViewerQualityModel* model = QualityModel();
  // A name the model doesn't know makes the factor null and empties m_factorName; the linked table
  // is given the name as it stands after this call, not the one asked for.
  SetFactor(model ? model->FindFactor(first, ModelKind()) : nullptr);
  if (m_pLinkedTable) {
    if (mvshell::CViewContext* table = mvshell::GetViewContext(m_pLinkedTable.data()))
      table->SelectItemNames(m_factorName, {});
  }
}

void CDomainQualityReportView::FillSelectorTree(mvshell::CSelectorNode& root) {
  mvshell::CSelectorNode& category = root.AddChild({}, {});
  CViewerQualityModel* model = QualityModel();
  if (!model) return;
  for (CFactorItem* factor : DrainNewIterator(model->NewFactorIterator(ModelKind())))
    category.AddChild(factor->GetName(), factor->GetName());
}

void CDomainQualityReportView::SetFactor(CFactorItem* factor) {
  // The name is set before OnContextChanged so that a rebuild can find the factor. The calls below
  // publish the name as it stands afterwards, since Rebuild may put the first factor's name in
  // place of an empty one.
  m_factorName = factor ? factor->GetName() : std::wstring();
  OnContextChanged();
  SetCurrentItem(m_factorName);
  SetCurrentItemName(mvshell::CCurrentItem::kFactor, m_factorName);
}

CFactorItem* CDomainQualityReportView::GetFactor() const {
  CViewerQualityModel* model = QualityModel();
  if (m_factorName.empty() || !model) return nullptr;
  return model->FindFactor(m_factorName, ModelKind());
}

void CDomainQualityReportView::Rebuild() {
  const winkit::WaitCursor wait;
  // Has to come before the clear: MarkSlice writes to the slice marked so far, which the clear
  // destroys.
  MarkSlice(nullptr);
  m_slices.clear();
  update();
  CFactorItem* factor = GetFactor();
  CViewerQualityModel* model = QualityModel();
  if (!factor && model) {
    const std::vector<CFactorItem*> factors =
        DrainNewIterator(model->NewFactorIterator(ModelKind()));
    if (!factors.empty()) {
      factor = factors.front();
      m_factorName = factor->GetName();
    }
  }
  CWorkSpace* workspace = Workspace();
  if (!factor || !workspace) return;

  struct Bucket {
    CCategoryItem* category;
    std::vector<CDomainElement*> elements;
  };
  std::vector<Bucket> buckets;
  for (CCategoryItem* category : DrainNewIterator(factor->NewCategoryIterator()))
    buckets.push_back({category, {}});
  // Categories are found by the model's object: the workspace answers with its own wrapper.
  std::unordered_map<const CMvMapObject*, Bucket*> byCategory;
  // The map points into buckets, so that vector must not grow from here on. If two categories
  // share a model object, the first keeps its place.
  for (Bucket& bucket : buckets) byCategory.emplace(bucket.category->GetModelObject(), &bucket);

  int total = 0;
  if (std::unique_ptr<CWorkSpace::ElementList> elements = workspace->GetLeafElementList()) {
    for (CDomainElement* element : *elements) {
      CComponent* component = element->GetComponent();
      if (!component || component->IsExternal()) continue;
      const CCategoryItem* category = workspace->GetFactorCategory(component, factor);
      if (!category) continue;
      const auto found = byCategory.find(category->GetModelObject());
      if (found == byCategory.end()) continue;
      // Counts just the elements that reach a bucket, so the slices together make a whole turn and
      // total is at least 1 wherever it divides.
      ++total;
      found->second->elements.push_back(element);
    }
  }

  float start = 0;
  for (Bucket& bucket : buckets) {
    const auto k = static_cast<float>(bucket.elements.size());
    // An empty category gets no slice, so every slice holds an element; OnSliceClick takes the
    // last one without a test.
    if (bucket.elements.empty()) continue;
    auto slice = std::make_unique<CDistPieWin>();
    slice->m_fStart = start;
    // Each slice starts where the one before ended. With 3 and 1 elements of 4, the first runs
    // from 0 to about 4.712 and is labelled 75.0%, the second on to about 6.283 with 25.0%.
    slice->m_fEnd = k * kWholeTurn / static_cast<float>(total) + start;
    char percent[32];
    std::snprintf(percent, sizeof percent, "%2.1f%%",
                  static_cast<double>(k / static_cast<float>(total) * 100));
    slice->m_label = mvshell::Narrow(bucket.category->GetName()) + ": " + percent;
    slice->m_left = m_nCenterX - m_nRadius;
    slice->m_top = m_nCenterY - m_nRadius;
    slice->m_right = m_nCenterX + m_nRadius;
    slice->m_bottom = m_nCenterY + m_nRadius;
    slice->m_components = std::move(bucket.elements);
    start = slice->m_fEnd;
    // The slices are held by pointer, so their addresses stay valid while the vector grows.
    m_slices.push_back(std::move(slice));
  }
  if (m_slices.empty()) return;
  UpdateSelectedCounts();
  const mvshell::CMrvDocument* document = GetDocument();
  MarkElement(document ? document->GetCurrentElement() : nullptr, false);
}

void CDomainQualityReportView::UpdateSelectedCounts() {
  for (const auto& slice : m_slices) slice->ClearHighlight();
  const mvshell::CMrvDocument* document = GetDocument();
  if (const std::vector<CDomainElement*>* list = document ? document->GetElementList() : nullptr) {
    for (const CDomainElement* element : *list) {
      for (const auto& slice : m_slices) {
        if (!Holds(*slice, element)) continue;
        ++slice->m_nSelected;
        break;
      }
    }
  }
  update();
}

void CDomainQualityReportView::MarkSlice(CDistPieWin* slice) {
  if (slice == m_pMarkedSlice) return;
  if (m_pMarkedSlice) m_pMarkedSlice->m_bMarked = 0;
  m_pMarkedSlice = slice;
  if (m_pMarkedSlice) m_pMarkedSlice->m_bMarked = 1;
}

// With checked set, an object that is not rated clears the mark. A rated one that no slice holds,
// for instance one without a category, leaves the mark as it was.
void CDomainQualityReportView::MarkElement(CObject* object, bool checked) {
  if (checked && !IsRatedElement(object)) {
    MarkSlice(nullptr);
  } else if (!(m_pMarkedSlice && Holds(*m_pMarkedSlice, object))) {
    for (const auto& slice : m_slices)
      if (Holds(*slice, object)) MarkSlice(slice.get());
  }
  update();
}

// A plain click toggles the slice's elements in the selection and makes its last element current.
// Control leaves out the first step, Shift the second, and a slice that is already marked is not
// made current again.
void CDomainQualityReportView::OnSliceClick(uint32_t flags, winkit::Point point) {
  const auto hit = std::find_if(m_slices.begin(), m_slices.end(),
                                [&](const auto& s) { return s->HitTestSlice(point.x, point.y); });
  mvshell::CMrvDocument* document = GetDocument();
  mvshell::CEnvironment* env = document ? document->GetEnvironment() : nullptr;
  if (hit == m_slices.end() || !env) return;
  CDistPieWin* slice = hit->get();
  // What is needed after the first notification is copied now, as its receivers may rebuild the
  // slices and leave the slice pointer on a destroyed object.
  const winkit::ObjectTable::Id documentId = document->Id();
  const std::vector<CDomainElement*> last{slice->m_components.back()};
  const bool marked = slice == m_pMarkedSlice;
  if ((flags & kFlagControl) == 0) {
    std::vector<CDomainElement*> list;
    // The list starts as a copy of the document's own, so elements of other slices stay selected.
    if (const std::vector<CDomainElement*>* own = document->GetElementList()) list = *own;
    // In a slice of 5 elements with 2 selected, a click takes those 2 out; with none selected, it
    // adds all 5.
    if (slice->m_nSelected <= 0) {
      list.insert(list.end(), slice->m_components.begin(), slice->m_components.end());
    } else {
      std::erase_if(list, [&](const CDomainElement* e) { return Holds(*slice, e); });
    }
    auto record = std::make_unique<CViewerNotification>(document);
    record->m_pSenderView = this;
    record->m_elements = std::move(list);
    env->SendNotification(mvshell::kNotifySelection, std::move(record));
  }
  // Reads local values alone, since the view itself may be gone by now.
  if ((flags & kFlagShift) != 0 || marked) return;
  // A receiver of the selection may have closed the window.
  document = document->App().Objects().FindAs<mvshell::CMrvDocument>(documentId);
  if (!document) return;
  auto record = std::make_unique<CViewerNotification>(document);
  record->m_pSenderView = this;
  record->m_pObject = last.front();
  env->SendNotification(mvshell::kNotifyCurrentElement, std::move(record));
}

void CDomainQualityReportView::OnLButtonDown(uint32_t flags, winkit::Point point) {
  const winkit::Document* document = winkit::View::GetDocument();
  if (!document) return;
  winkit::DeviceInfo info;
  info.horzRes = width();
  info.vertRes = height();
  // Nothing is drawn on this device: it is given the window's size and prepared as for drawing, so
  // that DPtoLP turns the mouse point into the coordinates of the slices.
  winkit::RecordingDC dc(info, document->App().Metrics());
  OnPrepareDC(dc, nullptr);
  OnSliceClick(flags, dc.DPtoLP(point));
}

void CDomainQualityReportView::mousePressEvent(QMouseEvent* event) {
  // The zoom has first claim on a press, so one that it takes never reaches the slices.
  if (TakeZoomPress(event)) return;  // Alt: the mouse zoom or panning
  if (event->button() != Qt::LeftButton) return;
  uint32_t flags = 0;
  if (event->modifiers() & Qt::ShiftModifier) flags |= kFlagShift;
  if (event->modifiers() & Qt::ControlModifier) flags |= kFlagControl;
  const QPoint at = event->position().toPoint();
  OnLButtonDown(flags, {at.x(), at.y()});
}

void CDomainQualityReportView::OnDraw(winkit::DC& dc) {
  {
    // The disc behind the slices is filled without an outline; the old pen and brush are put back
    // before the labels and slices use the device.
    const winkit::Pen oldPen = dc.SelectPen(winkit::NullPen());
    const winkit::Brush background{
        winkit::kBrushSolid, dc.IsPrinting() ? winkit::Rgb(255, 255, 255) : mvshell::kWindowColor,
        0};
    const winkit::Brush oldBrush = dc.SelectBrush(background);
    if (!m_slices.empty())
      dc.Ellipse({m_nCenterX - m_nRadius, m_nCenterY - m_nRadius, m_nCenterX + m_nRadius,
                  m_nCenterY + m_nRadius});
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
  }
  // The labels are placed and drawn together when the block goes.
  mvshell::CTextBlock labels(dc, GetDrawingRect(), kLabelHeight,
                             mvshell::Narrow(mvviewer::LoadViewerString(kStringLabelFace)));
  for (const auto& slice : m_slices) slice->Draw(dc, labels);
}

std::string CDomainQualityReportView::SaveState() const {
  return mvshell::Narrow(GetCurrentItem());
}

bool CDomainQualityReportView::LoadState(const std::string& state) {
  SetCurrentItem(mvshell::Wide(state));
  // A saved name that leads to no quality item is dropped for an empty one.
  if (!GetQualityItem()) SetCurrentItem({});
  return true;
}

}  // namespace mvviews
