/*
 * Ties the main window of the coverage program to its application object: builds the bars, makes
 * the document templates, turns menu commands into work and passes messages between the views. The
 * constructor adds the classes that AddTemplate looks up, Attach hands over the application, and
 * CreateMainFrame loads the frame and runs OnCreate. Changes travel through BroadcastKvtMsg to the
 * receivers gathered by Route. Application, bars and property window arrive at different times,
 * which is why methods test those pointers first. Calls from other threads come in through
 * PostToMain or SendToMain.
 */
#include "cover/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "cover/child_frame.h"
#include "cover/decision_view.h"
#include "cover/helpers.h"
#include "cover/list_frame.h"
#include "cover/res_view.h"
#include "cover/rex_view.h"
#include "cover/settings_sheet.h"
#include "cover/source_view.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "winkit/app.h"
#include "winkit/controls.h"
#include "winkit/cursors.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"
#include "winkit/form.h"
#include "winkit/placement.h"
#include "winkit/qt_clipboard.h"
#include "winkit/resource.h"
#include "winkit/runtime.h"

// The frame's menus, keys, toolbar and forms; referring to them links them into the program.
extern const winkit::CompiledResources mvcoverui_mvcover;

namespace {

// A relocation the linker must resolve, so the tables come into every program using the frame.
[[maybe_unused]] const void* const volatile kResources = &mvcoverui_mvcover;

constexpr const char* kBarStatePrefix = "BarState";
constexpr const char* kPlacementEntry = "WindowPos";
constexpr uint32_t kTestsTemplate = 129;
constexpr uint32_t kComponentsTemplate = 131;
constexpr uint32_t kHtmlTemplate = 138;

std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

}  // namespace

// The program's own texts come first; a number without a text there goes to the framework's
// lookup.
std::string CCoverWinApp::LoadString(uint32_t id) const {
  const std::string text = Utf8(LoadCoverText(id));
  return text.empty() ? winkit::Application::LoadString(id) : text;
}

void CCoverWinApp::OnIdle() {
  winkit::Application::OnIdle();
  // Rebuilding the bar would take an open menu away under the user.
  if (QApplication::activePopupWidget()) return;
  if (auto* frame = dynamic_cast<CMainFrame*>(MainFrame())) frame->UpdateRecentMenus();
}

// ---- CMainFrame

CMainFrame::CMainFrame(winkit::Application& app, const std::string& programDir)
    : CMainFrameEx(app),
      programPath_((std::filesystem::path(programDir) / "mvcover").string()),
      templates_(ListReportTemplates(programDir)) {
  setAcceptDrops(true);
  InstallCommands();
  InstallAppCommands();
  // The clipboard gets a bare pointer while clipboardMirror_ owns the object, so the mirror has to
  // live as long as it is the sink.
  clipboardMirror_ = std::make_unique<winkit::QtClipboardMirror>(App().Fonts(), App().Metrics());
  systemClipboard_.SetSink(clipboardMirror_.get());
  // The classes the templates name; one already known keeps its place.
  for (const winkit::RuntimeClass* made :
       {&CListFrame::kClass, &CRexDoc::kClass, &CRexView::kClass, &CResDoc::kClass,
        &CResView::kClass, &CChildFrame::kClass, &CSourceDocument::kClass, &CSourceView::kClass,
        &CDecisionDocument::kClass, &CDecisionView::kClass, &mvshell::CHtmlAtelerDoc::kClass,
        &mvshell::CHtmlAtelerView::kClass})
    App().Classes().Add(*made);
}

CMainFrame::~CMainFrame() = default;

// Keeps the application's address without owning it, so the application must outlive its use here.
// Before this call the broadcasts have no application receiver.
void CMainFrame::Attach(CCoverApp& app) {
  app_ = &app;
  appReceiver_ = std::make_unique<CCoverAppReceiver>(app, *this, *this);
  appReceiver_->objectViews = this;
  appReceiver_->passOnTargets = [this] {
    // A function set on the frame replaces the gathered list altogether. Otherwise the receivers
    // are collected afresh on each call, so documents opened or closed in between are taken into
    // account: tests first, then components, then the registered views.
    if (passOnTargets) return passOnTargets();
    std::vector<CKvtReceiver*> targets;
    for (uint32_t resource : {kTestsTemplate, kComponentsTemplate})
      if (const winkit::DocTemplate* list = Template(resource))
        for (const auto& document : list->Documents())
          if (auto* receiver = dynamic_cast<CKvtReceiver*>(document.get()))
            targets.push_back(receiver);
    // The source, boolean-expression and MC/DC views registered themselves.
    for (CKvtReceiver* view : RegisteredViews()) targets.push_back(view);
    return targets;
  };
  spyState = [this] { return CoverSpyState(*app_); };
}

std::string CMainFrame::Text(unsigned id) const { return Utf8(LoadCoverText(id)); }

bool CMainFrame::ProjectOpen() const { return app_ && app_->GetProject(); }

bool CMainFrame::HasMcdcData() const { return ProjectOpen() && ProjectHasMcdc(app_->GetProject()); }

// Returning false makes CreateMainFrame fail. The order matters: the split bar takes its width
// from the project bar, and the saved layout is loaded after all the bars have been added to the
// frame.
bool CMainFrame::OnCreate() {
  const std::optional<std::vector<uint32_t>> buttons =
      winkit::ResourceRegistry::Process().FindToolbar(129);
  if (!buttons) return false;
  // 1. The toolbar, docked at the top; every side allowed.
  toolBar_ = new winkit::ToolBar(*this, winkit::kIdToolBar, Text(kTextToolbar), *buttons, QImage());
  AddControlBar(*toolBar_, winkit::DockSide::kTop);
  // 2. The status bar: the prompt and the three lock keys.
  CreateStatusBar({0, winkit::kIndicatorCaps, winkit::kIndicatorNum, winkit::kIndicatorScrl});
  // 3. The project bar, in the split bar at the left edge.
  projectBar_ = MakeProjectBar();
  if (!projectBar_) return false;
  AddControlBar(*projectBar_, winkit::DockSide::kLeft);
  // Zero means success here, unlike the bool results around it.
  if (CreateSplitBar(kAlignLeft) != 0) return false;
  SplitBar()->SetHostedWidth(projectBar_->CalcFixedLayout(true, false).width());
  DockControlBarEx(*projectBar_);
  // 4. The messages pane at the bottom.
  messages_ = new CMessagesBar(*this, kCmdMessages, "Messages");
  messages_->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  AddControlBar(*messages_, winkit::DockSide::kBottom);
  // 5. and 6. The spy bars: not dockable, hidden, floating.
  ddpSpy_ = new CDdpSpyBar(*this, Text(kTextDdpSpy));
  mcdcSpy_ = new CMcdcSpyBar(*this, Text(kTextMcdcSpy));
  const std::pair<CSpyBarWindow*, QPoint> spies[] = {{ddpSpy_, {200, 100}}, {mcdcSpy_, {400, 100}}};
  for (const auto& [spy, at] : spies) {
    spy->setAllowedAreas(Qt::NoDockWidgetArea);
    // The state is fetched when the bar asks for it, so spyState may be set or replaced after the
    // bars are made. Without one the bar gets a default SpyState.
    spy->Figures().stateSource = [this] { return spyState ? spyState() : SpyState{}; };
    AddControlBar(*spy, winkit::DockSide::kTop);
    FloatControlBar(*spy, QRect(at, spy->Form().size()));
    spy->hide();
  }
  // 7. The focus to the project bar; the saved layout; the spy bars hidden again.
  projectBar_->setFocus();
  LoadBarState(kBarStatePrefix);
  CheckSplitBar();
  ddpSpy_->hide();
  mcdcSpy_->hide();
  return true;
}

CProjectBar* CMainFrame::MakeProjectBar() {
  auto* bar = new CProjectBar(*this);
  return bar->Create() ? bar : nullptr;
}

// ---- broadcasts

CKvtRoute CMainFrame::Route() {
  // Put together anew for each broadcast, because the property window is made on first use and the
  // bars come during the start. A part that is not there goes in as null. Visibility is passed as
  // a function and so is answered at the time of asking.
  CKvtRoute route;
  route.application = appReceiver_.get();
  route.properties = properties_ ? &properties_->Sheet() : nullptr;
  route.propertiesVisible = [this] { return properties_ && properties_->isVisible(); };
  route.projectBar = projectBar_;
  route.ddpSpy = ddpSpy_;
  route.mcdcSpy = mcdcSpy_;
  return route;
}

int CMainFrame::BroadcastKvtMsg(int kind, CKvtMsg& message) {
  // The leading :: reaches the free function; without it the name would find this method, which
  // takes two arguments.
  return ::BroadcastKvtMsg(*this, Route(), kind, message);
}

void CMainFrame::Broadcast(const CoverBroadcast& message) {
  if (!app_) return;
  // The lambda holds the message by reference. That works because SendToMain returns after the
  // call has run; with PostToMain the message could be gone by then.
  SendToMain([&] { DispatchCoverBroadcast(Route(), *app_, message); });
}

void CMainFrame::RefreshSpyBars() {
  const SpyState state = spyState ? spyState() : SpyState{};
  if (ddpSpy_) ddpSpy_->ShowRun(state);
  if (mcdcSpy_) mcdcSpy_->ShowRun(state);
}

// ---- CKvtTextDisplay

void CMainFrame::ShowBox(const SString& text) {
  winkit::AskMessage(App().Dialogs(), App().Title(), Utf8(text), winkit::kOk);
}

void CMainFrame::SetStatusText(const SString& text) {
  if (Status()) Status()->SetPaneText(0, Utf8(text));
}

std::string CMainFrame::StatusText() const { return Status() ? Status()->PaneText(0) : ""; }

void CMainFrame::Beep(int hertz, int milliseconds) { winkit::Beep(hertz, milliseconds); }

// ---- the project bar

void CMainFrame::ResizeProjectBar(int dx) {
  if (!projectBar_ || !SplitBar()) return;
  // A drag of -30 on a bar 200 wide asks for 170. The split bar then reads its width from the
  // project bar's layout instead of repeating the sum, so the two agree even if the bar settles on
  // another width.
  projectBar_->SetDockedWidth(projectBar_->DockedWidth() + dx);
  SplitBar()->SetHostedWidth(projectBar_->CalcFixedLayout(true, false).width());
}

void CMainFrame::OnSplitBarMoved(CSplitBar&, int dx) { ResizeProjectBar(dx); }

// While the focus is in the project bar it is offered a command first, then the bar toggles, then
// the base class. A command that is taken goes no further, so barRules_ wins over a base class
// handler for the same number.
bool CMainFrame::RouteCommand(winkit::Command& command) {
  if (projectBar_ && projectBar_->HasFocusWithin() && projectBar_->RouteCommand(command))
    return true;
  if (barRules_.RouteCommand(command)) return true;
  return CMainFrameEx::RouteCommand(command);
}

// Asks in the same order as RouteCommand, so a menu item's look comes from the part that would get
// its command.
bool CMainFrame::RouteUpdate(winkit::CmdUI& ui) {
  if (projectBar_ && projectBar_->HasFocusWithin() && projectBar_->RouteUpdate(ui)) return true;
  if (barRules_.RouteUpdate(ui)) return true;
  return CMainFrameEx::RouteUpdate(ui);
}

// ---- commands

void CMainFrame::InstallCommands() {
  OnCommand(kCmdProperties, [this](winkit::Command&) { OnProperties(); });
  OnCommand(kCmdSettings, [this](winkit::Command&) { OnSettings(); });
  OnUpdate(kCmdSettings, [this](winkit::CmdUI& ui) { ui.Enable(ProjectOpen()); });
  OnCommand(kCmdReport, [this](winkit::Command&) { OnReport(); });
  OnUpdate(kCmdReport,
           [this](winkit::CmdUI& ui) { ui.Enable(ProjectOpen() && !templates_.Empty()); });
  // The bar toggles: the kit's show and hide with a check; the spy bars only with a project that
  // runs tests (MC/DC Spy: and has MC/DC data).
  for (uint32_t id : {kCmdDdpSpy, kCmdMcdcSpy, kCmdProjectBar, kCmdMessages}) {
    // Each lambda copies id, since the loop variable is gone when a command arrives. Visibility is
    // read at that moment, which makes the command a toggle.
    barRules_.OnCommand(id, [this, id](winkit::Command&) {
      if (winkit::ControlBar* bar = FindControlBar(id)) ShowControlBar(*bar, bar->isHidden());
      if (id == kCmdProjectBar && SplitBar()) SplitBar()->RecalcLayout();
    });
    // A missing bar leaves its item unchecked. Only the two spy items get an enabling rule here,
    // and app_ is used after ProjectOpen has shown that it is set.
    barRules_.OnUpdate(id, [this, id](winkit::CmdUI& ui) {
      winkit::ControlBar* bar = FindControlBar(id);
      ui.SetCheck(bar && !bar->isHidden() ? 1 : 0);
      const bool tests = ProjectOpen() && app_->GetProject()->ModuleActivated(u"test") != 0;
      if (id == kCmdDdpSpy) ui.Enable(tests);
      if (id == kCmdMcdcSpy) ui.Enable(tests && HasMcdcData());
    });
  }
}

// The window is made on first use and kept, so it is centred once and later calls leave it where
// the user put it.
void CMainFrame::OnProperties() {
  if (!properties_) {
    properties_ = new CPropertyFrame(App(), *this, Text(kTextProperties), this);
    properties_->move(geometry().center() - properties_->rect().center());
  }
  properties_->Sheet().SetNamedPipes(app_ && app_->NtFlag());
  properties_->show();
  properties_->raise();
  if (app_) properties_->Sheet().SetSelection(app_->Selection());
}

void CMainFrame::OnSettings() {
  if (!ProjectOpen()) return;
  CSettingsSheet sheet(App(), *app_, this);
  sheet.SetProject(app_->GetProject());
  sheet.DoModal();
}

void CMainFrame::OnReport() {
  if (!ProjectOpen() || templates_.Empty()) return;
  CReportFileDlg dialog(App(), templates_.suffixes, Utf8(app_->ProjectTitle(kTextReport)),
                        templates_.filter);
  if (dialog.DoModal() != winkit::kIdOk) return;
  // The dialog counts templates from 1, the vector from 0. A template index of 0 would wrap to a
  // huge number here, and the test below turns it away along with those past the end.
  const size_t index = static_cast<size_t>(dialog.GetTemplateIndex() - 1);
  if (index >= templates_.paths.size()) return;
  const std::string& from = templates_.paths[index];
  const std::string& output = dialog.GetPathName();
  CKvtErrorMsg running(kTextReportRunning, kShowStatus, this);
  BroadcastKvtMsg(kBroadcastError, running);
  const ReportOutcome outcome = writeReport ? writeReport(from, output) : ReportOutcome::kWritten;
  // A report that was not written says which file failed, never "Report generated".
  if (outcome != ReportOutcome::kWritten) {
    const bool noTemplate = outcome == ReportOutcome::kNoTemplate;
    CKvtErrorMsg failed(noTemplate ? kTextReportNoTemplate : kTextReportNoOutput,
                        kShowBox | kShowStatus, nub::FromUtf8(noTemplate ? from : output),
                        SString(), this);
    BroadcastKvtMsg(kBroadcastError, failed);
    return;
  }
  CKvtErrorMsg done(kTextReportDone, kShowStatus, this);
  BroadcastKvtMsg(kBroadcastError, done);
}

// ---- dropped files

void CMainFrame::DropFiles(const std::vector<std::string>& paths) {
  activateWindow();
  for (const std::string& path : paths) {
    const SPathName name(nub::FromUtf8(path).c_str());
    // Asked again for each path, as opening an earlier one may have changed the project. A dynamic
    // file that the project already holds is removed first and then opened again below.
    if (ProjectOpen() && IsDynFile(name) && projectBar_) {
      if (CMvDynamicFile* file = app_->GetProject()->FindDynamicFile(name.c_str()))
        projectBar_->RemoveDynamicFile(file);
    }
    if (app_) app_->OpenDocumentFile(path);
  }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  // URLs that are not local files are passed over here, although dragEnterEvent accepts a drag
  // with URLs of any kind.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  event->acceptProposedAction();
  DropFiles(paths);
}

// ---- closing

void CMainFrame::SavePlacement() {
  App().GetProfile().SetString(App().profileKey + "\\Settings", kPlacementEntry,
                               winkit::PlacementText(winkit::PlacementOf(*this)));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Layout and placement are written before the project is asked to close, so they are saved even
  // when CloseProject refuses and the window stays open.
  SaveBarState(kBarStatePrefix);
  SavePlacement();
  if (app_ && !app_->CloseProject()) {
    event->ignore();
    return;
  }
  // The documents went with the project: the kit's closing finds nothing left to save.
  CMainFrameEx::closeEvent(event);
}

// ---- CoverUi

void CMainFrame::AddTemplate(const CoverTemplate& row) {
  rows_.push_back(row);
  winkit::ClassRegistry& classes = App().Classes();
  const winkit::RuntimeClass* document = classes.Find(row.documentClass);
  const winkit::RuntimeClass* frame = classes.Find(row.frameClass);
  const winkit::RuntimeClass* view = classes.Find(row.viewClass);
  // The documents and views come with their windows; a row whose classes are not there yet
  // makes no template.
  if (!document || !frame || !view) return;
  auto made = std::make_unique<winkit::DocTemplate>(
      App(), row.resource, Utf8(LoadCoverText(row.resource)), *document, *frame, *view);
  // A menu of 0 means that the menu has the same number as the resource.
  made->menuId = row.menu != 0 ? row.menu : row.resource;
  // The address is taken before the move, which leaves made empty. The application or
  // heldTemplates_ owns the template from then on, and docTemplates_ is an index over both. A
  // later row with the same resource takes over the entry.
  winkit::DocTemplate* kept = made.get();
  if (row.registered)
    App().AddDocTemplate(std::move(made));
  else
    heldTemplates_.push_back(std::move(made));
  docTemplates_[row.resource] = kept;
}

winkit::DocTemplate* CMainFrame::Template(uint32_t resource) const {
  const auto it = docTemplates_.find(resource);
  return it == docTemplates_.end() ? nullptr : it->second;
}

bool CMainFrame::CreateMainFrame(uint32_t resource) {
  LoadFrame(resource);
  mainMenu_ = resource;
  setWindowTitle(QString::fromStdString(App().Title()));
  return OnCreate();
}

void CMainFrame::ShowMainFrame() {
  std::optional<winkit::WindowPlacement> placement;
  if (const std::optional<std::string> text =
          App().GetProfile().GetString(App().profileKey + "\\Settings", kPlacementEntry))
    placement = winkit::ParseWindowPlacement(*text);
  // Without a stored placement the window gets 800 by 600, set before ShowPlaced brings it up.
  if (!placement) resize(800, 600);
  winkit::ShowPlaced(*this, placement, 1);
}

int CMainFrame::MessageBox(const SString& text, const SString& caption, int buttons, CoverIcon) {
  return winkit::AskMessage(App().Dialogs(), Utf8(caption), Utf8(text), buttons);
}

// Qt stacks its override cursors, so each one set needs one restore. The count lets a surplus off
// pass without effect; otherwise it could take away a cursor set elsewhere.
void CMainFrame::SetWaitCursor(bool on) {
  if (on) {
    ++waitCursors_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (waitCursors_ > 0) {
    --waitCursors_;
    QApplication::restoreOverrideCursor();
  }
}

void CMainFrame::ClearMessages() {
  if (messages_) messages_->Clear();
}

void CMainFrame::AddMessage(const SString& line) {
  if (messages_) messages_->AddMessageText(line);
}

bool CMainFrame::SaveModifiedDocuments() { return App().SaveAllModified(); }

// The templates in heldTemplates_ were not given to the application, so their documents are closed
// here one by one. The loop takes the front document each time and relies on OnCloseDocument
// removing it from the list; without that it would not end.
void CMainFrame::CloseDocumentsAndMcdcWindow() {
  CloseMcdcWindow();
  App().CloseAllDocuments();
  for (const auto& held : heldTemplates_)
    while (!held->Documents().empty()) held->Documents().front()->OnCloseDocument();
}

void CMainFrame::CloseAllDocuments() {
  CloseDocumentsAndMcdcWindow();
  if (mcdcSpy_) mcdcSpy_->hide();
}

void CMainFrame::OpenDynamicFile(const std::string& path) {
  winkit::DocTemplate* dyn = Template(129);
  // An opened file becomes a recent file, as the framework's opening makes it one.
  if (dyn && dyn->OpenDocumentFile(path) && app_) app_->AddToRecentFileList(path);
}

// Reads a trace into a new test of the dynamic file that the selection points to. Only the first
// selected object counts; if it leads to no dynamic file, or nothing is selected, a new document
// brings its own.
void CMainFrame::OpenTraceFile(const std::string& path) {
  winkit::DocTemplate* tests = Template(kTestsTemplate);
  if (!ProjectOpen() || !tests) return;
  // The target: the selected dynamic file, or the selected test's; else a new dynamic file.
  CMvDynamicFile* target = nullptr;
  if (!app_->Selection().empty()) {
    CMvMapObject* first = app_->Selection().front();
    if (first->GetKind() == mvkind::kDynamicFile)
      target = static_cast<CMvDynamicFile*>(first);
    else if (first->GetKind() == mvkind::kTest)
      target = static_cast<CMvTest*>(first)->GetDynamicFile();
  }
  CRexDoc* document = nullptr;
  if (target) {
    for (const auto& open : tests->Documents())
      if (auto* shown = dynamic_cast<CRexDoc*>(open.get()); shown && shown->DynamicFile() == target)
        document = shown;
    if (!document)
      document = dynamic_cast<CRexDoc*>(tests->OpenDocumentFile(Utf8(target->GetPathName())));
  } else {
    document = dynamic_cast<CRexDoc*>(tests->OpenDocumentFile(std::nullopt));
    if (document) target = document->DynamicFile();
  }
  // The document is null when opening failed or gave something other than a CRexDoc. The method
  // then ends before anything has been announced.
  CMvTest* test = document ? document->NewTest() : nullptr;
  if (!test) return;
  // The import comes before the messages, so receivers meet a test that has been through it. The
  // dynamic file is announced as the selection first, then the test as added.
  app_->ImportTraceFile(test, path);
  test->execStatus = 0;
  CCvwkSelMsg selected(kBroadcastSelection, kViewFile, this);
  selected.objects.push_back(target);
  BroadcastKvtMsg(kBroadcastSelection, selected);
  CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
  added.objects.push_back(test);
  BroadcastKvtMsg(kBroadcastObjectsAdded, added);
}

// Opens, shows or toggles the first document of a template. With none open it is opened by name,
// and show plays no part. Otherwise load, if given, is read into the open document, and when that
// fails the windows stay as they are.
void CMainFrame::ShowOneDocument(uint32_t resource, const std::string& name,
                                 const std::optional<std::string>& load, bool show) {
  winkit::DocTemplate* docTemplate = Template(resource);
  if (!docTemplate) return;
  if (docTemplate->Documents().empty()) {
    docTemplate->OpenDocumentFile(name);
    return;
  }
  winkit::Document& document = *docTemplate->Documents().front();
  if (load && !document.OnOpenDocument(*load)) return;
  for (winkit::ChildFrame* frame : document.Frames()) {
    // With show false the call is a toggle: a window in plain view is hidden, while a hidden or
    // minimized one is brought back. With show true each window is brought up.
    if (!show && frame->isVisible() && !frame->isMinimized()) {
      frame->hide();
      continue;
    }
    if (frame->isMinimized())
      frame->showNormal();
    else
      frame->show();
    MDIActivate(*frame);
  }
}

bool CMainFrame::FrameVisible(uint32_t resource) const {
  if (const winkit::DocTemplate* docTemplate = Template(resource))
    for (const auto& document : docTemplate->Documents())
      for (const winkit::ChildFrame* frame : document->Frames())
        if (frame->isVisible()) return true;
  return false;
}

void CMainFrame::ShowSource(const SString& path, bool show) {
  // The marker names no file: the document keeps what it shows.
  const std::string name = Utf8(path);
  ShowOneDocument(kSourceTemplate, name,
                  path == SString(kSourceShowName) ? std::nullopt : std::optional(name), show);
}

void CMainFrame::ShowDecisions(bool show) {
  // Passing no file to load means that an open decisions document keeps its content and just its
  // windows change.
  ShowOneDocument(kDecisionTemplate, Utf8(kDecisionShowName), std::nullopt, show);
}

// Finding has a side effect: the window of the document found is restored and activated. The
// result is made from a winkit::View pointer, so a caller has to cast the void pointer back to
// that type first.
void* CMainFrame::FindObjectView(CMvMapObject* object, int subKind) {
  if (!object) return nullptr;
  // Both lists may show the project: the view code says which one is asked for.
  std::vector<uint32_t> lists = {kTestsTemplate, kComponentsTemplate};
  if (object->GetKind() == mvkind::kProject) {
    if (subKind != kViewComponents && subKind != kViewTests) return nullptr;
    lists = {subKind == kViewTests ? kTestsTemplate : kComponentsTemplate};
  }
  for (uint32_t resource : lists) {
    const winkit::DocTemplate* list = Template(resource);
    if (!list) continue;
    for (const auto& document : list->Documents()) {
      const auto* shown = dynamic_cast<const CCvwkDocument*>(document.get());
      if (!shown || shown->GetObject() != object) continue;
      for (winkit::ChildFrame* frame : document->Frames()) {
        if (frame->isMinimized())
          frame->showNormal();
        else
          frame->show();
        MDIActivate(*frame);
        // A frame without an active view passes the search to the next frame, and in the end to
        // the document's first view.
        if (winkit::View* view = frame->GetActiveView()) return view;
      }
      if (!document->Views().empty()) return document->Views().front();
    }
  }
  return nullptr;
}

void CMainFrame::ShowAddress(const std::string& address, const std::string& title) {
  // The viewer's HTML window of that title, else a new one; the desktop's opener gets the address
  // as one argument when none can be opened.
  mvshell::OpenHtmlPage(Template(kHtmlTemplate), launcher, address, title, false);
}

void CMainFrame::CloseObjectDocuments(uint32_t templateResource, CMvMapObject* object) {
  const winkit::DocTemplate* list = Template(templateResource);
  if (!list || !object) return;
  // Closing changes the template's list: the documents to close are found first.
  std::vector<winkit::Document*> about;
  for (const auto& document : list->Documents())
    if (const auto* shown = dynamic_cast<const CCvwkDocument*>(document.get());
        shown && shown->IsAbout(object))
      about.push_back(document.get());
  for (winkit::Document* document : about) document->OnCloseDocument();
}

void CMainFrame::TestAdded(CMvTest* test) {
  CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
  added.objects.push_back(test);
  BroadcastKvtMsg(kBroadcastObjectsAdded, added);
}

// Returns at once, even on the main thread; the call runs later from the event loop. Whatever it
// captures must still exist then, so locals must not go in by reference.
void CMainFrame::PostToMain(std::function<void()> call) {
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// Returns after the call has run. On the frame's own thread it is made directly, as a blocking
// queued call would wait there for itself and hang.
void CMainFrame::SendToMain(std::function<void()> call) {
  if (QThread::currentThread() == thread()) {
    call();
    return;
  }
  QMetaObject::invokeMethod(this, std::move(call), Qt::BlockingQueuedConnection);
}

// ---- CObjectViews

CObjectViews::Sender CMainFrame::KindOfSender(const void* sender) const {
  // Registered senders are answered from the map. A null sender must not reach the loops below,
  // where a failed cast also gives null and would match it.
  const auto it = senders_.find(sender);
  if (it != senders_.end() || !sender) return it == senders_.end() ? Sender::kOther : it->second;
  // The list views of the two templates are what their class says.
  for (uint32_t resource : {kTestsTemplate, kComponentsTemplate})
    if (const winkit::DocTemplate* list = Template(resource))
      for (const auto& document : list->Documents())
        for (winkit::View* view : document->Views()) {
          // Addresses are compared as pointers to the derived class, because an object with
          // several bases can have a different address for each. A sender is recognised here if it
          // was passed as a CResView or CRexView pointer.
          if (static_cast<const void*>(dynamic_cast<CResView*>(view)) == sender)
            return Sender::kStaticResultsList;
          if (static_cast<const void*>(dynamic_cast<CRexView*>(view)) == sender)
            return Sender::kTestResultsList;
        }
  return Sender::kOther;
}

bool CMainFrame::ActivateObjectView(CMvMapObject* object, int viewCode) {
  return FindObjectView(object, viewCode) != nullptr;
}

void CMainFrame::OpenObjectDocument(uint32_t templateResource, const SString& name,
                                    CMvMapObject* object) {
  winkit::DocTemplate* docTemplate = Template(templateResource);
  winkit::Document* document = docTemplate ? docTemplate->OpenDocumentFile(Utf8(name)) : nullptr;
  // A marker names no object: the document learns what it shows, and titles itself by it.
  if (!document || !object) return;
  if (auto* tests = dynamic_cast<CRexDoc*>(document))
    tests->SetObject(object);
  else if (auto* components = dynamic_cast<CResDoc*>(document))
    components->SetObject(object);
}

void CMainFrame::ToggleSource(CMvMapObject*) {
  if (app_) app_->ShowSource(SString(kSourceShowName), false);
}

// ---- CCvwkHost

CMvProject* CMainFrame::GetProject() const { return app_ ? app_->GetProject() : nullptr; }

std::string CMainFrame::GetProjectFilePath() const {
  const CMvProject* project = GetProject();
  return project ? Utf8(project->pathName) : std::string();
}

// A reference needs a vector to refer to even without an application, and noSelection_ serves for
// that here and in Selection.
const std::vector<CMvMapObject*>& CMainFrame::GetSelection() const {
  return app_ ? app_->Selection() : noSelection_;
}

std::vector<CMvMapObject*>& CMainFrame::Selection() {
  return app_ ? app_->Selection() : noSelection_;
}

void CMainFrame::RefreshProjectCoverage() {
  if (!app_) return;
  // The coverage is refreshed before the spy bars read their state; in the other order they would
  // show the earlier figures.
  app_->RefreshProjectCoverage();
  RefreshSpyBars();
}

CMvTest* CMainFrame::NewTest(CMvDynamicFile* file) {
  return app_ && file ? app_->NewTest(file) : nullptr;
}

CProjectBase* CMainFrame::GetWorkbenchProject() const {
  return app_ ? app_->GetHostProject() : nullptr;
}

void CMainFrame::ShowError(const SString& text) {
  MessageBox(text, nub::FromUtf8(App().Title()), kCoverOk, CoverIcon::kError);
}

CMvApiBase* CMainFrame::GetApiBase() const { return app_ ? app_->GetApiBase() : nullptr; }

bool CMainFrame::IsRunOrBuildGoing() const {
  return app_ && (app_->IsRunning() || app_->IsBuilding());
}

void CMainFrame::ShowHelp(int context) {
  if (helpHandler) helpHandler(context);
}
