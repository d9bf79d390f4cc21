#include "winkit/frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <algorithm>
#include <map>

#include "winkit/app.h"
#include "winkit/bars.h"

namespace winkit {

WINKIT_IMPLEMENT_DYNAMIC(ChildFrame, CommandTarget)
WINKIT_IMPLEMENT_DYNAMIC(MdiFrame, CommandTarget)

// ---- ChildFrame

ChildFrame::ChildFrame() = default;

ChildFrame::~ChildFrame() {
  for (View* v : Views()) v->frame_ = nullptr;
  activeView_ = nullptr;
  // Leave the MDI area while this is still a whole ChildFrame, so that the area's activation
  // signals never see a half-destroyed frame.
  if (app_ && app_->MainFrame()) app_->MainFrame()->ForgetChild(*this);
}

std::vector<View*> ChildFrame::Views() const {
  std::vector<View*> views;
  for (QWidget* w : findChildren<QWidget*>())
    if (auto* v = dynamic_cast<View*>(w)) views.push_back(v);
  return views;
}

View* ChildFrame::CreateView(const CreateContext& context, QWidget* parent) {
  if (!context.viewClass) return nullptr;
  std::unique_ptr<View> view = CreateAs<View>(*context.viewClass);
  if (!view) return nullptr;
  view->setParent(parent);
  view->frame_ = this;
  if (context.document) context.document->AddView(view.get());
  return view.release();
}

void ChildFrame::ReleaseView(View& view) {
  if (activeView_ == &view) SetActiveView(nullptr, false);
  if (Document* doc = view.GetDocument()) doc->RemoveView(&view);
  view.frame_ = nullptr;
  view.hide();
  view.setParent(nullptr);
  view.deleteLater();
}

bool ChildFrame::OnCreateClient(const CreateContext& context) {
  View* view = CreateView(context, this);
  if (!view) return false;
  setWidget(view);
  return true;
}

void ChildFrame::SetActiveView(View* view, bool notify) {
  View* old = activeView_;
  activeView_ = view;
  if (!notify || old == view) return;
  if (old) old->OnActivateView(false, view, old);
  if (view) view->OnActivateView(true, view, old);
}

Document* ChildFrame::GetActiveDocument() const {
  return activeView_ ? activeView_->GetDocument() : nullptr;
}

uint32_t ChildFrame::MenuToShow() const {
  if (menuId) return menuId;
  Document* doc = GetActiveDocument();
  return doc && doc->GetDocTemplate() ? doc->GetDocTemplate()->menuId : 0;
}

void ChildFrame::UpdateTitle() {
  Document* doc = GetActiveDocument();
  setWindowTitle(QString::fromStdString(doc ? doc->GetTitle() : std::string()));
  if (app_ && app_->MainFrame() && app_->MainFrame()->MDIGetActive() == this)
    app_->MainFrame()->UpdateTitle();
}

bool ChildFrame::RouteCommand(Command& command) {
  if (activeView_ && activeView_->RouteCommand(command)) return true;
  return HandleOwnCommand(command);
}

bool ChildFrame::RouteUpdate(CmdUI& ui) {
  if (activeView_ && activeView_->RouteUpdate(ui)) return true;
  return HandleOwnUpdate(ui);
}

void ChildFrame::closeEvent(QCloseEvent* event) {
  Document* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(*this)) {
    event->ignore();
    return;
  }
  std::vector<ChildFrame*> frames = doc ? doc->Frames() : std::vector<ChildFrame*>{};
  if (doc && frames.size() == 1 && frames.front() == this) {
    doc->OnCloseDocument();  // closes this frame too
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

// ---- MdiFrame

MdiFrame::MdiFrame(Application& app) : app_(app), area_(new QMdiArea(this)) {
  setCentralWidget(area_);
  setWindowTitle(QString::fromStdString(app_.Title()));
  activation_ = QObject::connect(
      area_, &QMdiArea::subWindowActivated, area_,
      [this](QMdiSubWindow* w) { OnChildActivated(dynamic_cast<ChildFrame*>(w)); });
  InstallBarCommands();
  InstallWindowCommands();
}

// The area's children go after this frame's own part: they must not call back into it.
MdiFrame::~MdiFrame() { QObject::disconnect(activation_); }

ChildFrame* MdiFrame::MDIGetActive() const {
  auto* frame = dynamic_cast<ChildFrame*>(area_->currentSubWindow());
  return frame && !frame->leaving_ ? frame : nullptr;
}

void MdiFrame::MDIActivate(ChildFrame& frame) { area_->setActiveSubWindow(&frame); }

void MdiFrame::AddChild(ChildFrame& frame, bool makeVisible) {
  // Asked before the area sizes it to its hint.
  const bool placed = frame.testAttribute(Qt::WA_Resized);
  const int index = static_cast<int>(area_->subWindowList().size());
  area_->addSubWindow(&frame);
  if (!placed) {
    if (isVisible())
      PlaceNewChild(frame, index);
    else
      unplaced_.emplace_back(&frame);
  }
  if (!makeVisible) return;
  frame.show();
  area_->setActiveSubWindow(&frame);
  OnChildActivated(&frame);
}

void MdiFrame::PlaceNewChild(ChildFrame& frame, int index) {
  const QSize room = area_->contentsRect().size();
  const int step = std::max(1, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame) +
                                   style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth));
  const int steps = std::max(1, room.height() / (3 * step));
  const int at = step * (index % (steps + 1));
  frame.setGeometry(at, at, std::max(room.width() - step * steps, 100),
                    std::max(room.height() - step * steps, 60));
  for (const QPointer<ControlBar>& bar : bars_)
    if (bar && bar->isFloating() && bar->isVisible()) ClearTitleBar(frame, *bar);
}

void MdiFrame::KeepTitleBarsClearOf(const ControlBar& bar) {
  if (!bar.isFloating() || !bar.isVisible()) return;
  for (QMdiSubWindow* child : area_->subWindowList())
    if (!child->isHidden() && !child->isMinimized() && !child->isMaximized())
      ClearTitleBar(*child, bar);
}

void MdiFrame::ClearTitleBar(QMdiSubWindow& child, const ControlBar& bar) {
  QWidget& viewport = *area_->viewport();
  const QRect over(viewport.mapFromGlobal(bar.frameGeometry().topLeft()),
                   bar.frameGeometry().size());
  const int titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &child) +
                          style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  QRect title = child.geometry();
  title.setHeight(titleHeight);
  if (!over.intersects(title)) return;
  // A bar over the child's left part leaves no title worth keeping: the child stays as it is.
  const int width = over.left() - child.x();
  if (width < viewport.width() / 3) return;
  child.resize(width, child.height());
}

void MdiFrame::ForgetChild(ChildFrame& frame) {
  frame.leaving_ = true;
  if (area_->subWindowList().contains(&frame)) area_->removeSubWindow(&frame);
  // The frame is still whole here, so its view can be told it is no longer active.
  if (lastActive_ == &frame) OnChildActivated(MDIGetActive());
}

void MdiFrame::MDICascade() { area_->cascadeSubWindows(); }

void MdiFrame::MDITile(bool horizontal) {
  std::vector<QMdiSubWindow*> shown;
  for (QMdiSubWindow* w : area_->subWindowList())
    if (!w->isHidden() && !w->isMinimized()) shown.push_back(w);
  if (shown.empty()) return;
  const QRect area = area_->viewport()->rect();
  const int n = static_cast<int>(shown.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* w = shown[static_cast<size_t>(i)];
    if (w->isMaximized()) w->showNormal();
    if (horizontal) {
      const int top = area.height() * i / n;
      w->setGeometry(0, top, area.width(), area.height() * (i + 1) / n - top);
    } else {
      const int left = area.width() * i / n;
      w->setGeometry(left, 0, area.width() * (i + 1) / n - left, area.height());
    }
  }
}

void MdiFrame::MDIIconArrange() {
  const QRect area = area_->viewport()->rect();
  int x = 0;
  for (QMdiSubWindow* w : area_->subWindowList()) {
    if (w->isHidden() || !w->isMinimized()) continue;
    w->move(x, area.height() - w->height());
    x += w->width();
  }
}

void MdiFrame::InstallWindowCommands() {
  OnCommand(kIdWindowArrange, [this](Command&) { MDIIconArrange(); });
  OnCommand(kIdWindowCascade, [this](Command&) { MDICascade(); });
  OnCommand(kIdWindowTileHorz, [this](Command&) { MDITile(true); });
  OnCommand(kIdWindowTileVert, [this](Command&) { MDITile(false); });
  OnUpdateRange(kIdWindowArrange, kIdWindowTileVert,
                [this](CmdUI& ui) { ui.Enable(MDIGetActive() != nullptr); });
}

std::string MdiFrame::BaseTitle() const { return app_.Title(); }

void MdiFrame::UpdateTitle() {
  std::string title = BaseTitle();
  if (ChildFrame* child = MDIGetActive())
    if (Document* doc = child->GetActiveDocument()) title += " - " + doc->GetTitle();
  setWindowTitle(QString::fromStdString(title));
}

void MdiFrame::OnChildActivated(ChildFrame* frame) {
  if (frame && frame->leaving_) frame = nullptr;
  if (frame == lastActive_) return;
  View* oldView = lastActive_ ? lastActive_->GetActiveView() : nullptr;
  View* newView = frame ? frame->GetActiveView() : nullptr;
  if (oldView) oldView->OnActivateView(false, newView, oldView);
  lastActive_ = frame;
  if (newView) newView->OnActivateView(true, newView, oldView);
  UpdateTitle();
  OnMenuChange(frame ? frame->MenuToShow() : 0);
}

void MdiFrame::OnMenuChange(uint32_t menuId) {
  uint32_t want = menuId && app_.Menus().FindMenu(menuId) ? menuId : mainMenu_;
  if (want == shownMenu_) return;
  shownMenu_ = want;
  RefreshMenuBar();
  BindKeys(want);
}

void MdiFrame::LoadFrame(uint32_t resourceId) {
  mainMenu_ = resourceId;
  shownMenu_ = 0;
  ChildFrame* child = MDIGetActive();
  OnMenuChange(child ? child->MenuToShow() : 0);
}

Menu* MdiFrame::ShownMenu() const { return app_.Menus().FindMenu(shownMenu_); }

namespace {
const char kIdProperty[] = "winkitId";
const char kRadioProperty[] = "winkitRadio";

uint32_t IdOf(const QAction& action) { return action.property(kIdProperty).toUInt(); }
}  // namespace

void MdiFrame::FillMenu(QMenu& menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    QString text = QString::fromStdString(item.text);
    switch (item.kind) {
      case MenuItem::kSeparator: menu.addSeparator(); break;
      case MenuItem::kPopup: {
        QMenu* sub = menu.addMenu(text);
        sub->menuAction()->setEnabled(!item.grayed);
        FillMenu(*sub, item.items);
        break;
      }
      case MenuItem::kCommand: {
        QAction* action = menu.addAction(text);
        action->setProperty(kIdProperty, item.id);
        action->setProperty(kRadioProperty, item.radio);
        action->setEnabled(!item.grayed);
        if (!item.tip.empty()) {
          action->setToolTip(QString::fromStdString(item.tip));
          menu.setToolTipsVisible(true);
        }
        action->setCheckable(item.checked || item.radio);
        action->setChecked(item.checked || item.radio);
        uint32_t id = item.id;
        QObject::connect(action, &QAction::triggered, &menu, [this, id] { app_.SendCommand(id); });
        break;
      }
    }
  }
  QObject::connect(&menu, &QMenu::aboutToShow, &menu, [this, &menu] { UpdateMenuItems(menu); });
}

void MdiFrame::RefreshMenuBar() {
  QMenuBar* bar = menuBar();
  bar->clear();
  const Menu* menu = ShownMenu();
  if (!menu) return;
  for (const MenuItem& item : menu->items) {
    QString text = QString::fromStdString(item.text);
    if (item.kind == MenuItem::kPopup) {
      QMenu* sub = bar->addMenu(text);
      sub->menuAction()->setEnabled(!item.grayed);
      FillMenu(*sub, item.items);
    } else if (item.kind == MenuItem::kCommand) {
      QAction* action = bar->addAction(text);
      action->setProperty(kIdProperty, item.id);
      action->setEnabled(!item.grayed);
      uint32_t id = item.id;
      QObject::connect(action, &QAction::triggered, bar, [this, id] { app_.SendCommand(id); });
    } else {
      bar->addSeparator();
    }
  }
}

QMenu* MdiFrame::TrackPopupMenu(const std::vector<MenuItem>& items, QPoint global) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  FillMenu(*menu, items);
  UpdateMenuItems(*menu);
  menu->popup(global);
  return menu;
}

void MdiFrame::UpdateMenuItems(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    uint32_t id = IdOf(*action);
    if (!id || action->menu() || action->isSeparator()) continue;
    CommandState state = app_.QueryState(id);
    action->setEnabled(state.enabled);
    bool mark = state.check != 0 || state.radio;
    action->setCheckable(mark);
    action->setChecked(mark);
    action->setProperty(kRadioProperty, state.radio);
    if (state.text) action->setText(QString::fromStdString(*state.text));
  }
}

namespace {
void DumpActions(const QList<QAction*>& actions, std::vector<MenuItem>& items) {
  for (QAction* action : actions) {
    MenuItem item;
    if (action->isSeparator()) {
      item = MenuItem::Separator();
    } else if (QMenu* sub = action->menu()) {
      item = MenuItem::Popup(action->text().toStdString(), {});
      DumpActions(sub->actions(), item.items);
    } else {
      item = MenuItem::Command(IdOf(*action), action->text().toStdString());
      bool radio = action->property(kRadioProperty).toBool();
      item.radio = radio && action->isChecked();
      item.checked = !radio && action->isChecked();
    }
    item.grayed = !action->isEnabled();
    items.push_back(std::move(item));
  }
}
}  // namespace

std::string MdiFrame::DumpMenuBar() const {
  Menu shown;
  DumpActions(menuBar()->actions(), shown.items);
  return DumpMenu(shown);
}

void MdiFrame::BindKeys(uint32_t id) {
  for (QAction* a : keyActions_) delete a;
  keyActions_.clear();
  const std::vector<Accelerator>* keys = app_.Menus().FindAccelerators(id);
  if (!keys) keys = app_.Menus().FindAccelerators(mainMenu_);
  if (!keys) return;
  // One action per command, holding every key sequence bound to it.
  std::map<uint32_t, QList<QKeySequence>> byCommand;
  for (const Accelerator& k : *keys)
    byCommand[k.command].push_back(QKeySequence(QString::fromStdString(k.keys)));
  for (auto& [command, sequences] : byCommand) {
    auto* action = new QAction(this);
    action->setShortcuts(sequences);
    action->setShortcutContext(Qt::WindowShortcut);
    uint32_t cmd = command;
    QObject::connect(action, &QAction::triggered, this, [this, cmd] {
      if (app_.QueryState(cmd).enabled) app_.SendCommand(cmd);
    });
    addAction(action);
    keyActions_.push_back(action);
  }
}

bool MdiFrame::RouteCommand(Command& command) {
  if (ChildFrame* child = MDIGetActive(); child && child->RouteCommand(command)) return true;
  if (HandleOwnCommand(command)) return true;
  return app_.RouteCommand(command);
}

bool MdiFrame::RouteUpdate(CmdUI& ui) {
  if (ChildFrame* child = MDIGetActive(); child && child->RouteUpdate(ui)) return true;
  if (HandleOwnUpdate(ui)) return true;
  return app_.RouteUpdate(ui);
}

void MdiFrame::closeEvent(QCloseEvent* event) {
  if (!app_.SaveAllModified()) {
    event->ignore();
    return;
  }
  OnClosing();
  app_.CloseAllDocuments();
  QMainWindow::closeEvent(event);
}

void MdiFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FitBarRows();
}

void MdiFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FitBarRows();
  if (unplaced_.empty()) return;
  // The area has its size once the frame's layout has run.
  if (layout()) layout()->activate();
  std::vector<QPointer<ChildFrame>> waiting;
  waiting.swap(unplaced_);
  for (const QPointer<ChildFrame>& child : waiting)
    if (child)
      PlaceNewChild(*child, static_cast<int>(area_->subWindowList().indexOf(child.data())));
}

void MdiFrame::OnClosing() {
  if (!barStatePrefix.empty()) SaveBarState(barStatePrefix);
}

}  // namespace winkit
