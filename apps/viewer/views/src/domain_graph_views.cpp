/*
 * Shows a workspace's call or use graph and turns clicks on its shapes into notifications. The
 * graph builder belongs to the environment and is looked up by workspace. OnInitialUpdate takes it
 * before the base class runs its first update, held_ records that, and GiveBuilderBack releases it
 * on the document's closing notification or in the destructor. A click sends notifications, and
 * the marking is done by the handlers that InstallHandlers sets up in the constructor.
 */
#include "mvviews/domain_graph_views.h"

#include <memory>
#include <utility>

#include "mvlayout/graph_builder.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_list.h"

namespace mvviews {

WINKIT_IMPLEMENT_DYNAMIC(CDomainGraphView, mvshell::CCallGraphView)
WINKIT_IMPLEMENT_DYNCREATE(CDomainCallGraphView, CDomainGraphView)
WINKIT_IMPLEMENT_DYNCREATE(CDomainUseGraphView, CDomainGraphView)

namespace {

// GetOptionPages returns a bare pointer with no length, so the 0 marks the end of the list.
constexpr uint32_t kFunctionPages[] = {300, 301, 312, 320, 0};
constexpr uint32_t kClassPages[] = {300, 347, 317, 320, 0};

}  // namespace

// CViewContext is a virtual base, so its initialiser here is skipped when a derived view is built.
// That is why the derived constructors name it again with the same string id.
CDomainGraphView::CDomainGraphView(int viewNameId, int builderMode, const char* menuClass)
    : mvshell::CViewContext(viewNameId), builderMode_(builderMode), menuClass_(menuClass) {
  InstallHandlers();
}

CDomainGraphView::~CDomainGraphView() { GiveBuilderBack(); }

void CDomainGraphView::GiveBuilderBack() {
  // The builder stays with the session for the next view.
  mvshell::CEnvironment* env = Environment();
  // held_ pairs one Release with one GetOrCreate, so a second call, as from the destructor after
  // the closing notification, does nothing.
  if (!held_ || !env) return;
  env->GraphBuilders().Release(Workspace());
  held_ = false;
}

CDomainCallGraphView::CDomainCallGraphView()
    : mvshell::CViewContext(kStringCallGraphName),
      CDomainGraphView(kStringCallGraphName, CGraphBuilderMap::kModeCallOrInheritance,
                       "CDomainCallGraphView") {}

CDomainUseGraphView::CDomainUseGraphView()
    : mvshell::CViewContext(kStringUseGraphName),
      CDomainGraphView(kStringUseGraphName, CGraphBuilderMap::kModeUse, "CDomainUseGraphView") {}

mvshell::CEnvironment* CDomainGraphView::Environment() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document ? document->GetEnvironment() : nullptr;
}

CWorkSpace* CDomainGraphView::Workspace() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document ? document->GetWorkspace() : nullptr;
}

// Uses Lookup where OnInitialUpdate uses GetOrCreate, and gives null when the document,
// environment or workspace is missing.
CGraphBuilder* CDomainGraphView::GetGraphBuilder() const {
  mvshell::CEnvironment* env = Environment();
  const CWorkSpace* workspace = Workspace();
  return env && workspace ? env->GraphBuilders().Lookup(workspace) : nullptr;
}

void CDomainGraphView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable(menuClass_, *this, *this);
  mvshell::CEnvironment* env = Environment();
  CWorkSpace* workspace = Workspace();
  // A repeated initial update must not take the builder again, since GiveBuilderBack releases it
  // just once.
  if (env && workspace && !held_) {
    env->GraphBuilders().GetOrCreate(*workspace, builderMode_);
    held_ = true;
  }
  mvshell::CCallGraphView::OnInitialUpdate();
}

const winkit::RuntimeClass* CDomainGraphView::GetCompanionViewClass() const {
  return &CDomainComponentListTable::kClass;
}

const uint32_t* CDomainGraphView::GetOptionPages() const {
  return IsFunctionWorkspace() ? kFunctionPages : kClassPages;
}

void CDomainGraphView::GetItemNames(std::wstring& first, std::wstring& second) const {
  first.clear();
  second.clear();
}

void CDomainGraphView::InstallHandlers() {
  for (const uint32_t id : {mvshell::kNotifySelection, mvshell::kNotifyElementState})
    OnCommand(id, [this](winkit::Command&) { MarkSelection(); });
  OnCommand(mvshell::kNotifyCurrentElement, [this](winkit::Command&) {
    // The document is asked when the notification arrives, not when the handler is installed,
    // which happens in the constructor.
    const mvshell::CMrvDocument* document = GetDocument();
    MarkCurrent(document ? document->GetCurrentElement() : nullptr);
  });
  // A closing document lets its views go later, when they no longer know it.
  OnCommand(mvshell::kNotifyClosing, [this](winkit::Command& command) {
    const auto* record = command.Record<mvshell::CViewerNotification>();
    if (record && record->m_pSenderDoc == GetDocument()) GiveBuilderBack();
  });
  for (const uint32_t id :
       {mvshell::kNotifyContentsChanged, mvshell::kNotifyModified, mvshell::kNotifyPropagate})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
}

// Control sends just the current element. A plain click toggles the shape's selection and then
// makes its element current, and Shift toggles without changing the current element. A click that
// finds no shape with an element sends nothing.
void CDomainGraphView::OnLButtonDown(uint32_t flags, winkit::Point client) {
  mvshell::CEnvironment* env = Environment();
  FollowBuilder();
  const mvshell::CCallNodeShape* shape = HitShape(ClientToLogical(client));
  const CDomainElement* element = shape ? GetShapeElement(*shape) : nullptr;
  if (env && element) {
    auto* object = const_cast<CDomainElement*>(element);
    // Builds a new record per call, because SendNotification takes ownership and a plain click
    // sends two.
    const auto record = [this, object]() {
      auto made = std::make_unique<mvshell::CViewerNotification>(GetDocument());
      made->m_pSenderView = this;
      made->m_pObject = object;
      return made;
    };
    const bool control = (flags & kMouseControl) != 0;
    const bool shift = (flags & kMouseShift) != 0;
    if (control) {
      env->SendNotification(mvshell::kNotifyCurrentElement, record());
    } else {
      auto selection = record();
      // The flag carries the wanted state: 0 for a shape that is selected now, 1 for one that is
      // not.
      selection->m_nFlag = shape->IsSelected() ? 0 : 1;
      env->SendNotification(mvshell::kNotifyElementState, std::move(selection));
      if (!shift) env->SendNotification(mvshell::kNotifyCurrentElement, record());
    }
  }
}

void CDomainGraphView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    uint32_t flags = kMouseLeftButton;
    if (event->modifiers() & Qt::ControlModifier) flags |= kMouseControl;
    if (event->modifiers() & Qt::ShiftModifier) flags |= kMouseShift;
    const QPoint at = event->position().toPoint();
    OnLButtonDown(flags, {at.x(), at.y()});
  }
  // The zoomable view's own handling: panning and zooming with Alt.
  mvshell::CCallGraphView::mousePressEvent(event);
}

}  // namespace mvviews
