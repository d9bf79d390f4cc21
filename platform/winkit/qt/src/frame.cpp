#include "winkit/frame.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "winkit/app.h"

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
}

// The area's children go after this frame's own part: they must not call back into it.
MdiFrame::~MdiFrame() { QObject::disconnect(activation_); }

ChildFrame* MdiFrame::MDIGetActive() const {
  return dynamic_cast<ChildFrame*>(area_->currentSubWindow());
}

void MdiFrame::MDIActivate(ChildFrame& frame) { area_->setActiveSubWindow(&frame); }

void MdiFrame::AddChild(ChildFrame& frame, bool makeVisible) {
  area_->addSubWindow(&frame);
  if (!makeVisible) return;
  frame.show();
  area_->setActiveSubWindow(&frame);
  OnChildActivated(&frame);
}

void MdiFrame::ForgetChild(ChildFrame& frame) {
  if (lastActive_ == &frame) lastActive_ = nullptr;
  if (frame.mdiArea() == area_) area_->removeSubWindow(&frame);
  if (!lastActive_) OnChildActivated(MDIGetActive());
}

void MdiFrame::MDICascade() { area_->cascadeSubWindows(); }

void MdiFrame::MDITile() { area_->tileSubWindows(); }

void MdiFrame::UpdateTitle() {
  std::string title = app_.Title();
  if (ChildFrame* child = MDIGetActive())
    if (Document* doc = child->GetActiveDocument()) title += " - " + doc->GetTitle();
  setWindowTitle(QString::fromStdString(title));
}

void MdiFrame::OnChildActivated(ChildFrame* frame) {
  if (frame == lastActive_) return;
  View* oldView = lastActive_ ? lastActive_->GetActiveView() : nullptr;
  View* newView = frame ? frame->GetActiveView() : nullptr;
  if (oldView) oldView->OnActivateView(false, newView, oldView);
  lastActive_ = frame;
  if (newView) newView->OnActivateView(true, newView, oldView);
  UpdateTitle();
  OnMenuChange(frame ? frame->MenuToShow() : 0);
}

void MdiFrame::OnMenuChange(uint32_t menuId) { (void)menuId; }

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

void MdiFrame::OnClosing() {}

}  // namespace winkit
