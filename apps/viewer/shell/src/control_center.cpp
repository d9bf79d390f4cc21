/*
 * Keeps a floating bar of tabbed command buttons in step with the active view. A click becomes a
 * command that the page tries itself before passing it to the main frame. The other way, the bar's
 * idle update reaches the sheet, which swaps its tabs if the view has changed and then lets the
 * active page refresh its buttons. The sheet makes its pages once, up front; after that they move
 * between a store of spares and the tabs. A flag lent to the pages keeps commands from the frame
 * between a page's activation and the next update.
 */
#include "mvshell/control_center.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <iterator>
#include <utility>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/view_context.h"
#include "mvviewer/workspace.h"
#include "winkit/document.h"
#include "winkit/form.h"
#include "winkit/frame.h"

namespace mvshell {

namespace {

// The pages of the Control Center by template id; the order is the order of construction.
constexpr uint32_t kPageTemplates[] = {300, 346,  301, 303, 304, 305, 306, 345, 347, 348, 351,
                                       311, 1538, 312, 317, 318, 313, 314, 315, 316, 320};

QAbstractButton* CommandButton(const winkit::FormControls& controls, size_t i) {
  const auto& [entry, widget] = controls.At(i);
  if (entry.id <= 0) return nullptr;
  return qobject_cast<QAbstractButton*>(widget);
}

// Only what changed is set: the page is updated on every idle pass, and a check box repaints
// whenever its state is set, even to the state it has.
void ShowState(QAbstractButton& button, const winkit::CommandState& state) {
  if (button.isEnabled() != state.enabled) button.setEnabled(state.enabled);
  if (auto* check = qobject_cast<QCheckBox*>(&button)) {
    const Qt::CheckState shown = state.check == 2   ? Qt::PartiallyChecked
                                 : state.check != 0 ? Qt::Checked
                                                    : Qt::Unchecked;
    if (check->checkState() != shown) check->setCheckState(shown);
  } else if (qobject_cast<QRadioButton*>(&button)) {
    // Either flag turns a radio button on. Turning one off works because the page's constructor
    // cleared auto-exclusive: Qt refuses to uncheck the checked button of an exclusive group.
    const bool on = state.radio || state.check != 0;
    if (button.isChecked() != on) button.setChecked(on);
  }
}

}  // namespace

// ---- pages

PropertyPageBase::PropertyPageBase(winkit::Application& app, uint32_t templateId, bool& activating)
    : winkit::PropertyPage(app, templateId), templateId_(templateId), activating_(activating) {
  const winkit::FormControls& controls = Controls();
  for (size_t i = 0; i < controls.Size(); ++i) {
    QAbstractButton* button = CommandButton(controls, i);
    if (!button) continue;
    // The states come from the update handlers, never from the click itself.
    button->setAutoExclusive(false);
    const auto id = static_cast<uint32_t>(controls.At(i).first.id);
    // Qt emits clicked for clicks but not for setChecked or setCheckState, so the states set by
    // ShowState send no commands.
    QObject::connect(button, &QAbstractButton::clicked, this, [this, id] {
      winkit::Command command(id);
      OnCmdMsg(command);
    });
  }
}

bool PropertyPageBase::OnSetActive() {
  activating_ = true;
  return winkit::PropertyPage::OnSetActive();
}

// The page's own handlers work even while it is being activated; the flag closes just the way to
// the frame, and the command then counts as unhandled.
bool PropertyPageBase::OnCmdMsg(winkit::Command& command) {
  if (handlers_.HandleCommandHere(command)) return true;
  if (activating_) return false;
  winkit::MdiFrame* frame = App().MainFrame();
  return frame && frame->RouteCommand(command);
}

// An update handler reached through the frame decides a button's state; failing that, a probe
// finds out whether the command has a handler at all. Without a main frame the buttons stay as
// they are, but the activation still ends.
void PropertyPageBase::UpdatePage(winkit::View* view, bool disableIfNoHandler) {
  (void)view;
  winkit::MdiFrame* frame = App().MainFrame();
  const winkit::FormControls& controls = Controls();
  for (size_t i = 0; frame && i < controls.Size(); ++i) {
    QAbstractButton* button = CommandButton(controls, i);
    if (!button) continue;
    const auto id = static_cast<uint32_t>(controls.At(i).first.id);
    winkit::CmdUI ui(id);
    if (frame->RouteUpdate(ui)) {
      ShowState(*button, ui.State());
      continue;
    }
    winkit::Command probe(id);
    probe.probe = true;
    // The handlers are asked directly and not through OnCmdMsg: on the first pass after an
    // activation the flag is still set, and OnCmdMsg would report the frame's commands as
    // unhandled.
    const bool handled = handlers_.HandleCommandHere(probe) || frame->RouteCommand(probe);
    const bool enabled = handled || !disableIfNoHandler;
    if (button->isEnabled() != enabled) button->setEnabled(enabled);
  }
  activating_ = false;
}

// Pairs of command id and icon id. The class page lacks 32632 and 32635 and has 32791 instead. The
// tables are static, so the reference stays valid; other templates get an empty one.
const std::vector<std::pair<int32_t, uint32_t>>& WindowPageIcons(uint32_t templateId) {
  static const std::vector<std::pair<int32_t, uint32_t>> kFunctionPage = {
      {32774, 23}, {32632, 26},  {32633, 30},  {32630, 27},  {32631, 28}, {32634, 29},
      {32635, 31}, {57650, 209}, {57652, 207}, {57651, 208}, {32641, 32}};
  static const std::vector<std::pair<int32_t, uint32_t>> kClassPage = {
      {32774, 23},  {32633, 30},  {32630, 27},  {32631, 28},  {32634, 29},
      {32791, 218}, {57650, 209}, {57652, 207}, {57651, 208}, {32641, 32}};
  static const std::vector<std::pair<int32_t, uint32_t>> kNone;
  if (templateId == PropertyPage_Window::kTemplate) return kFunctionPage;
  if (templateId == PropertyPage_WindowClass::kTemplate) return kClassPage;
  return kNone;
}

namespace {

// Needs the page's controls and template id, so the derived constructors call it once the base is
// complete. The text is emptied to leave the icon alone on the button.
void PutIcons(PropertyPageBase& page) {
  for (const auto& [command, icon] : WindowPageIcons(page.TemplateId())) {
    auto* button = qobject_cast<QAbstractButton*>(page.Control(command));
    if (!button) continue;
    button->setText(QString());
    button->setIcon(QIcon(winkit::LoadPicture(winkit::PictureKind::kIcon, icon)));
  }
}

}  // namespace

PropertyPage_Window::PropertyPage_Window(winkit::Application& app, bool& activating)
    : PropertyPageBase(app, kTemplate, activating) {
  PutIcons(*this);
}

PropertyPage_WindowClass::PropertyPage_WindowClass(winkit::Application& app, bool& activating)
    : PropertyPageBase(app, kTemplate, activating) {
  PutIcons(*this);
}

// ---- the bar

CControlCenterBar::CControlCenterBar(winkit::MdiFrame& frame, uint32_t id, PropertyPageSheet& sheet)
    : winkit::ControlBar(frame, id, std::string()), sheet_(sheet) {}

// Passing true grays a button whose command nobody handles.
void CControlCenterBar::OnUpdateCmdUI() { sheet_.OnIdleUpdateCmdUI(true); }

uint32_t CControlCenterBar::OnToolHitTest(QPoint pos) const {
  PropertyPageBase* page = sheet_.ActivePage();
  if (!page) return 0;
  const QPoint inPage = page->mapFrom(this, pos);
  const QWidget* hit = page->childAt(inPage);
  const winkit::FormControls& controls = page->Controls();
  uint32_t command = 0;
  // childAt gives the innermost widget, which may be a part inside a control, so the search climbs
  // through the parents until one is a control with a positive id or the page itself is reached.
  for (; hit && hit != page && command == 0; hit = hit->parentWidget())
    for (size_t i = 0; i < controls.Size(); ++i)
      if (controls.At(i).second == hit && controls.At(i).first.id > 0)
        command = static_cast<uint32_t>(controls.At(i).first.id);
  if (command == 0) return 0;
  auto* viewer = dynamic_cast<CViewerApp*>(&Frame().App());
  CEnvironment* environment = viewer ? viewer->GetEnvironment() : nullptr;
  CMrvDocument* current = environment ? environment->GetCurrentDocument() : nullptr;
  return ToolTipCommand(command, current && current->GetKind() == kDocumentKindClass);
}

// ---- the sheet

namespace {

std::unique_ptr<PropertyPageBase> MakeShellPage(winkit::Application& app, uint32_t id,
                                                bool& activating) {
  if (id == PropertyPage_Window::kTemplate)
    return std::make_unique<PropertyPage_Window>(app, activating);
  if (id == PropertyPage_WindowClass::kTemplate)
    return std::make_unique<PropertyPage_WindowClass>(app, activating);
  return std::make_unique<PropertyPageBase>(app, id, activating);
}

}  // namespace

PropertyPageSheet::PropertyPageSheet(winkit::Application& app)
    : winkit::PropertySheet(app, std::string(), nullptr, Mode::kChild), app_(app) {
  auto* viewer = dynamic_cast<CViewerApp*>(&app);
  CEnvironment* environment = viewer ? viewer->GetEnvironment() : nullptr;
  // The session may supply its own page for an id; where it gives none, the shell's page is used.
  // pages_ keeps plain pointers for lookup, whereas spare_ owns a page while it is not a tab.
  for (uint32_t id : kPageTemplates) {
    std::unique_ptr<PropertyPageBase> page;
    if (environment && environment->controlCenterPage)
      page = environment->controlCenterPage(id, activating_);
    if (!page) page = MakeShellPage(app, id, activating_);
    const auto key = static_cast<uint16_t>(id);
    pages_[key] = page.get();
    spare_[key] = std::move(page);
  }
  AddTab(PropertyPage_Window::kTemplate);
}

PropertyPageSheet::~PropertyPageSheet() = default;

bool PropertyPageSheet::Create(winkit::MdiFrame& frame, uint32_t captionId, uint32_t barId) {
  bar_ = new CControlCenterBar(frame, barId, *this);
  const std::string caption = app_.LoadString(captionId);
  setWindowTitle(QString::fromStdString(caption));
  bar_->setWidget(this);
  bar_->setWindowTitle(QString::fromStdString(caption));
  adjustSize();
  // The size is fixed here, with the first page: it holds the largest page, whose tab comes later.
  QSize largest;
  // Width and height are maximised separately, and the sheet grows by what the first page falls
  // short. Example: pages of 250x150 (the first) and 280x140 give 280x150, so a sheet of 300x200
  // becomes 330x200.
  for (const auto& [id, page] : pages_) largest = largest.expandedTo(page->minimumSize());
  if (const PropertyPageBase* first = FindPage(PropertyPage_Window::kTemplate))
    resize(size() + (largest - first->minimumSize()).expandedTo(QSize(0, 0)));
  const QMargins borders = bar_->contentsMargins();
  bar_->SetFixedBarSize(size().grownBy(borders));
  move(0, 0);
  bar_->setAllowedAreas(Qt::NoDockWidgetArea);
  bar_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  frame.AddControlBar(*bar_, winkit::DockSide::kTop);
  frame.FloatControlBar(*bar_, QRect(QPoint(0, 0), bar_->size()));
  return true;
}

PropertyPageBase* PropertyPageSheet::FindPage(uint32_t templateId) const {
  // Keys have 16 bits: without this check 65836 would be cut to 300 and find that page.
  if (templateId > 0xFFFF) return nullptr;
  auto it = pages_.find(static_cast<uint16_t>(templateId));
  return it == pages_.end() ? nullptr : it->second;
}

std::vector<uint32_t> PropertyPageSheet::TabIds() const {
  std::vector<uint32_t> ids;
  for (int i = 0; i < PageCount(); ++i)
    if (auto* page = dynamic_cast<PropertyPageBase*>(Page(i))) ids.push_back(page->TemplateId());
  return ids;
}

PropertyPageBase* PropertyPageSheet::ActivePage() const {
  return dynamic_cast<PropertyPageBase*>(Page(ActiveIndex()));
}

winkit::View* PropertyPageSheet::ActiveView() const {
  auto* viewer = dynamic_cast<CViewerApp*>(&app_);
  return viewer ? viewer->GetActiveChildView() : nullptr;
}

int PropertyPageSheet::CurrentWorkspaceKind() const {
  auto* viewer = dynamic_cast<CViewerApp*>(&app_);
  CEnvironment* environment = viewer ? viewer->GetEnvironment() : nullptr;
  CWorkSpace* workspace = environment ? environment->GetCurrentWorkspace() : nullptr;
  return workspace ? workspace->GetKind() : 0;
}

// Removes tabs from the end until the given number is left and returns each page to spare_, where
// AddTab can take it again.
void PropertyPageSheet::TrimTabs(int from) {
  while (PageCount() > from) {
    std::unique_ptr<winkit::PropertyPage> page = TakePage(PageCount() - 1);
    auto* base = dynamic_cast<PropertyPageBase*>(page.get());
    if (base) spare_[static_cast<uint16_t>(base->TemplateId())] = std::move(page);
  }
}

void PropertyPageSheet::AddTab(uint32_t templateId) {
  auto it = spare_.find(static_cast<uint16_t>(templateId));
  if (it == spare_.end()) return;
  std::unique_ptr<winkit::PropertyPage> page = std::move(it->second);
  spare_.erase(it);
  AddPage(std::move(page));
}

// Makes the tabs match a list that ends with 0, keeping the leading tabs that already fit. Tabs
// 303, 304, 305 and the list 303, 305: 303 stays, 304 differs from 305, so both later tabs go to
// spare_ and 305 is added back. Trimming must come before AddTab, which looks for the page in
// spare_ alone. A null list empties the sheet.
void PropertyPageSheet::Rebuild(const uint32_t* ids) {
  const int kind = CurrentWorkspaceKind();
  const int remembered = ActiveIndex();
  int i = 0;
  for (const uint32_t* p = ids; p && *p; ++p) {
    uint32_t id = *p;
    if (id == PropertyPage_Window::kTemplate && kind == kWorkspaceKindClass)
      id = PropertyPage_WindowClass::kTemplate;
    else if (id == PropertyPage_WindowClass::kTemplate && kind == kWorkspaceKindFunction)
      id = PropertyPage_Window::kTemplate;
    PropertyPageBase* page = FindPage(id);
    if (!page) continue;
    if (Page(i) != page) {
      TrimTabs(i);
      AddTab(id);
    }
    ++i;
  }
  TrimTabs(i);
  // The position is restored, not the page: with index 4 active before and two tabs left, index 1
  // is chosen.
  if (PageCount() > 0) SetActivePage(std::clamp(remembered, 0, PageCount() - 1));
}

void PropertyPageSheet::OnIdleUpdateCmdUI(bool disableIfNoHandler) {
  winkit::View* view = ActiveView();
  // Both pointers are set to the same view below, so lastViewAlive_ being null alone means that
  // view is gone. An equal address may then belong to a new view, and the tabs are rebuilt.
  const bool changed = view != lastView_ || (lastView_ && !lastViewAlive_);
  if (changed) {
    lastView_ = view;
    lastViewAlive_ = view;
    CViewContext* context = GetViewContext(view);
    const bool drawing = updatesEnabled();
    setUpdatesEnabled(false);
    Rebuild(context ? context->GetOptionPages() : nullptr);
    show();
    setUpdatesEnabled(drawing);
    if (view) view->setFocus();
  }
  // Runs on each pass, after the rebuild, so a page that has just become active gets its states,
  // and its way to the frame is opened, in the same pass.
  if (PropertyPageBase* page = ActivePage()) page->UpdatePage(view, disableIfNoHandler);
}

}  // namespace mvshell
