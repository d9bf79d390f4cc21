/*
 * Builds the viewer's main window and connects its toolbars, selector bar, message bar, control
 * palette and Control Center to the application. OnCreate makes and docks the bars in a fixed
 * order, then restores their saved state, while InstallCommands ties command ids to handlers that
 * look up the viewer, environment and project when they run. The selector bar mirrors the active
 * view's context in two lists and sends the user's choice back to that context; a flag keeps its
 * own list changes from counting as choices. On closing, the documents are saved and closed before
 * the window may go.
 */
#include "mvshell/main_frame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include "mvshell/app.h"
#include "mvshell/control_center.h"
#include "mvshell/control_palette.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/option_pages.h"
#include "mvshell/paths.h"
#include "mvshell/project_definition.h"
#include "mvshell/small_dialogs.h"
#include "mvshell/view_context.h"
#include "mvviewer/project.h"
#include "mvviewer/text.h"
#include "winkit/cursors.h"
#include "winkit/dialog_driver.h"
#include "winkit/form.h"
#include "winkit/placement.h"
#include "winkit/resource.h"

namespace mvshell {

namespace {

// String ids of the frame.
constexpr unsigned kStringOpenFilter = 38;
constexpr unsigned kStringControlCenter = 153;
constexpr unsigned kStringControlPalette = 17090;
constexpr unsigned kStringSelector = 17091;
constexpr unsigned kStringFunctionWorkspace = 32299;
constexpr unsigned kStringClassWorkspace = 32300;

// Control id of the list in the dialog that OnFileNew builds; it must differ from 1 and 2, which
// that dialog gives to its buttons.
constexpr int32_t kNewList = 100;

// kCmdClose and kCmdCloseAll get no handler in InstallCommands: RouteCommand and RouteUpdate pick
// them out by id and hand them to the active child, then to the application.
enum : uint32_t {
  kCmdNew = 57600,
  kCmdOpen = 57601,
  kCmdUpdate = 57610,
  kCmdNavigateWorkspace = 32775,
  kCmdNavigateSelection = 32778,
  kCmdPropagate = 32440,
  kCmdDirectoryOption = 32781,
  kCmdProjectDefinition = 32333,
  kCmdTestWorkspace = 32205,
  kCmdClearMessages = 32788,
  kCmdClose = 59451,
  kCmdCloseAll = 59452,
  kCmdHelpIndex = 57666,
  kCmdHelpFinder = 57667,
  kCmdHelpUsing = 57668,
  kCmdContextHelp = 57669,
  kCmdHelp = 57670,
  kCmdDefaultHelp = 57671,
};

// Help requests of the help commands (the help viewer's command numbers).
constexpr uint32_t kHelpIndex = 3;
constexpr uint32_t kHelpOnHelp = 4;

std::string Text(unsigned id) { return Narrow(mvviewer::LoadViewerString(id)); }

}  // namespace

// Maps the button under the pointer to the command whose tip is shown. With classWorkspace false,
// 32407 stays 32407; with it true, 32407 becomes the `to` of its translation pair. An id outside
// kClassTips, such as 57600, comes back unchanged either way.
uint32_t ToolTipCommand(uint32_t hit, bool classWorkspace) {
  // The buttons whose tips follow the class workspaces: calling and called (ancestors and heirs)
  // and the relative call graph (the relative inheritance graph).
  static constexpr uint32_t kClassTips[] = {32407, 32408, 32410, 32411, 32634};
  if (!classWorkspace ||
      std::find(std::begin(kClassTips), std::end(kClassTips), hit) == std::end(kClassTips))
    return hit;
  // The first pair that matches wins; a listed button without a pair falls through and keeps its
  // own id.
  for (const CommandTranslation& pair : CommandTranslations())
    if (pair.from == hit) return pair.to;
  return hit;
}

// ---- toolbars

CViewerToolBar::CViewerToolBar(CMrvMainFrame& frame, uint32_t barId, const std::string& title,
                               const std::vector<uint32_t>& buttons, const QImage& strip)
    : winkit::ToolBar(frame, barId, title, buttons, strip) {}

// The same number names the button list, the pictures and the title string. Returns null when the
// toolbar resource is missing; otherwise the caller holds a raw pointer, which OnCreate either
// docks or deletes.
CViewerToolBar* CViewerToolBar::CreateFromResource(CMrvMainFrame& frame, uint32_t resourceId,
                                                   uint32_t barId) {
  const std::optional<std::vector<uint32_t>> buttons =
      winkit::ResourceRegistry::Process().FindToolbar(resourceId);
  if (!buttons) return nullptr;
  // The pictures are the bitmap of the same number; without it the buttons show their tips.
  const QImage strip = winkit::LoadPicture(winkit::PictureKind::kBitmap, resourceId).toImage();
  return new CViewerToolBar(frame, barId, Text(resourceId), *buttons, strip);
}

// Asks for the current document at each hit test, so the tips follow a switch between workspaces
// without the bar being told. With no viewer, environment or document the plain command id is
// used.
uint32_t CViewerToolBar::OnToolHitTest(QPoint pos) const {
  const uint32_t hit = winkit::ToolBar::OnToolHitTest(pos);
  auto* viewer = dynamic_cast<CViewerApp*>(&Frame().App());
  CEnvironment* environment = viewer ? viewer->GetEnvironment() : nullptr;
  CMrvDocument* current = environment ? environment->GetCurrentDocument() : nullptr;
  return ToolTipCommand(hit, current && current->GetKind() == kDocumentKindClass);
}

// ---- Selector bar

namespace {

// Room around a list's text inside its field.
constexpr int kTextPadding = 4;

}  // namespace

// The base class is handed a new FormView, which is why widget() can be cast back to one for
// form_.
CSelectorBar::CSelectorBar(winkit::MdiFrame& frame, const std::string& title, int height)
    : winkit::DialogBar(frame, kBarSelector, title,
                        new winkit::FormView(frame.App(), winkit::LoadTemplate(kDialog))),
      form_(static_cast<winkit::FormView*>(widget())) {
  setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  // Lined up with the toolbars: the form takes their height.
  if (height > 0) form_->setFixedHeight(height);
  // currentIndexChanged also fires when code changes the list, so both handlers test reacting_
  // first. Using form_ as the connection's context ends the connection when the form is destroyed.
  if (QComboBox* items = ItemList())
    QObject::connect(items, &QComboBox::currentIndexChanged, form_, [this] { OnItemChosen(); });
  if (QComboBox* categories = CategoryList())
    QObject::connect(categories, &QComboBox::currentIndexChanged, form_,
                     [this] { OnCategoryChosen(); });
}

CViewContext* CSelectorBar::ActiveContext() const {
  auto* viewer = dynamic_cast<CViewerApp*>(&Frame().App());
  return viewer ? GetViewContext(static_cast<QWidget*>(viewer->GetActiveChildView())) : nullptr;
}

QComboBox* CSelectorBar::ItemList() const {
  return form_->Controls().ControlAs<QComboBox>(kItemList);
}

QComboBox* CSelectorBar::CategoryList() const {
  return form_->Controls().ControlAs<QComboBox>(kCategoryList);
}

void CSelectorBar::Refresh() { Refresh(ActiveContext()); }

// Rebuilds the tree from the active view's context, then fills the lists and selects the current
// names in them. Without a context both lists lose their selection and are disabled, and the tree
// is left as it was.
void CSelectorBar::Refresh(CViewContext* context) {
  if (!context) {
    for (QComboBox* list : {ItemList(), CategoryList()}) {
      if (!list) continue;
      list->setCurrentIndex(-1);
      list->setEnabled(false);
    }
    return;
  }
  // The old nodes go here, so no CSelectorNode pointer may be kept across a refresh; the handlers
  // look their node up again by name for that reason.
  root_.DeleteChildren();
  context->FillSelectorTree(root_);
  std::wstring first;
  std::wstring second;
  context->GetItemNames(first, second);
  // The names come from the context here, hence false; OnItemChosen passes true because its names
  // are the texts shown in the lists.
  const CSelectorNode* node = root_.FindNode(first, false, second);
  FillFor(node);
  SelectFor(node);
}

namespace {

// A list is of use unless it is empty or holds one empty name.
void FillList(QComboBox& list, const std::vector<std::wstring>& names) {
  list.clear();
  for (const std::wstring& name : names) list.addItem(QString::fromStdWString(name));
  // No names or {""} disables the list; {"", "A"} or {"A"} enables it.
  list.setEnabled(!names.empty() && !(names.size() == 1 && names.front().empty()));
}

}  // namespace

// Fills the category list with the root's children and the item list with the node and its
// siblings. For a top-level node the item list gets the node's own children instead. A null node,
// or a top-level one without children, leaves the item list disabled with nothing selected.
void CSelectorBar::FillFor(const CSelectorNode* node) {
  // Clearing and filling a combo box changes its current index and would run the handlers as if
  // the user had chosen. The former value is restored rather than set to true, so a caller that
  // has already switched reactions off keeps them off.
  const bool saved = reacting_;
  reacting_ = false;
  if (QComboBox* categories = CategoryList()) {
    std::vector<std::wstring> names;
    root_.GetChildNames(names);
    FillList(*categories, names);
  }
  if (QComboBox* items = ItemList()) {
    if (node && (node->Parent() || !node->Children().empty())) {
      std::vector<std::wstring> names;
      (node->Parent() ? *node->Parent() : *node).GetChildNames(names);
      FillList(*items, names);
    } else {
      items->setCurrentIndex(-1);
      items->setEnabled(false);
    }
  }
  FitLists();
  reacting_ = saved;
}

// Widens the lists to their longest entry and shifts the rest of the form along, keeping the
// template's spacing. Widths grow and do not shrink back, so the bar does not jump as contents
// change.
void CSelectorBar::FitLists() {
  QComboBox* items = ItemList();
  QComboBox* categories = CategoryList();
  if (!items || !categories) return;
  // QRect::right() is x + width - 1, hence the -1 here and the +1 below. Items at x 10 and 100
  // wide end at 109; categories at 115 give a gap of 5. If items grow to 130, they end at 139 and
  // categories move to 145.
  const int gap = categories->x() - items->geometry().right() - 1;
  // Both distances must be taken before the loop resizes the lists, as they are worked out from
  // the old geometry.
  const int margin = form_->width() - categories->geometry().right() - 1;
  bool grown = false;
  for (QComboBox* list : {items, categories}) {
    // Measured here: a list that adjusts itself to its contents would also shrink.
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    int widest = 0;
    for (int row = 0; row < list->count(); ++row)
      widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(row)));
    // The list's width less its text field is the room taken by frame and arrow. With text 120
    // wide, a list of 100 and a field of 80, wanted is 120 + 4 + 20 = 144, so the list grows to
    // 144.
    if (const int wanted = widest + kTextPadding + list->width() - field.width();
        wanted > list->width()) {
      list->resize(wanted, list->height());
      grown = true;
    }
  }
  if (!grown) return;
  categories->move(items->geometry().right() + 1 + gap, categories->y());
  // The minimum is raised as well as the size, so that a layout pass cannot squeeze the form and
  // cut off the categories.
  form_->setMinimumWidth(categories->geometry().right() + 1 + margin);
  form_->resize(form_->minimumWidth(), form_->height());
  Frame().FitBarRows();
}

// Shows the node and its parent as the current entries. A null node changes nothing, a name that
// is not in the list clears that list's selection (findText gives -1), and a top-level node leaves
// the category as it is.
void CSelectorBar::SelectFor(const CSelectorNode* node) {
  if (!node) return;
  const bool saved = reacting_;
  reacting_ = false;
  if (QComboBox* items = ItemList())
    items->setCurrentIndex(
        items->findText(QString::fromStdWString(node->Name()), Qt::MatchExactly));
  if (QComboBox* categories = CategoryList(); categories && node->Parent())
    categories->setCurrentIndex(
        categories->findText(QString::fromStdWString(node->Parent()->Name()), Qt::MatchExactly));
  reacting_ = saved;
}

// Passes the user's item to the active view. The category text goes into the search too, so that
// equal item names under different categories can be told apart.
void CSelectorBar::OnItemChosen() {
  if (!reacting_) return;
  QComboBox* items = ItemList();
  QComboBox* categories = CategoryList();
  if (!items || !categories) return;
  const CSelectorNode* node = root_.FindNode(items->currentText().toStdWString(), true,
                                             categories->currentText().toStdWString());
  CViewContext* context = ActiveContext();
  if (!node || !context) return;
  // The lists are matched by Name(), but the context is given Label(). A top-level node has no
  // parent and sends an empty second name.
  context->SelectItemNames(node->Label(), node->Parent() ? node->Parent()->Label() : L"");
}

// Choosing a category also chooses its first item. A category without children is ignored, and the
// item list then keeps its former contents.
void CSelectorBar::OnCategoryChosen() {
  if (!reacting_) return;
  QComboBox* categories = CategoryList();
  if (!categories) return;
  const CSelectorNode* category = root_.FindChild(categories->currentText().toStdWString(), true);
  if (!category || category->Children().empty()) return;
  const CSelectorNode* first = category->Children().front().get();
  // The first child's parent is the category, so this loads the item list with the category's
  // children. Both calls run with reactions off, so OnItemChosen stays quiet and the context hears
  // of the choice once, below.
  FillFor(first);
  SelectFor(first);
  if (CViewContext* context = ActiveContext())
    context->SelectItemNames(first->Label(), category->Label());
}

// ---- main frame

CMrvMainFrame::CMrvMainFrame(winkit::Application& app) : winkit::MdiFrame(app) {
  // Qt sends drag and drop events only to widgets that accept drops; dragEnterEvent and dropEvent
  // depend on this.
  setAcceptDrops(true);
  barStatePrefix = kBarStatePrefix;
  InstallCommands();
}

// Null when the application is not a CViewerApp, so callers test the result before use.
CViewerApp* CMrvMainFrame::Viewer() const { return dynamic_cast<CViewerApp*>(&App()); }

bool CMrvMainFrame::ProjectOpen() const {
  CViewerApp* viewer = Viewer();
  return viewer && viewer->GetEnvironment() && viewer->GetEnvironment()->GetCurrentProject();
}

// Order matters here: the close commands are taken out first, then notification ids, and what
// remains goes to the kit's frame.
bool CMrvMainFrame::RouteCommand(winkit::Command& command) {
  // The kit's bar toggles take a range that holds File > Close and Close All: those are the
  // application's.
  if (command.Id() == kCmdClose || command.Id() == kCmdCloseAll) {
    if (winkit::ChildFrame* child = MDIGetActive(); child && child->RouteCommand(command))
      return true;
    return App().RouteCommand(command);
  }
  // A notification id counts as handled even when there is no environment to receive it, so it
  // does not travel on through the kit's routing.
  if (!IsNotificationId(command.Id())) return winkit::MdiFrame::RouteCommand(command);
  if (CViewerApp* viewer = Viewer(); viewer && viewer->GetEnvironment())
    viewer->GetEnvironment()->OnNotificationCommand(command);
  return true;
}

bool CMrvMainFrame::RouteUpdate(winkit::CmdUI& ui) {
  // Their enabling too is the application's, past the kit's bar range.
  if (ui.Id() == kCmdClose || ui.Id() == kCmdCloseAll) {
    if (winkit::ChildFrame* child = MDIGetActive(); child && child->RouteUpdate(ui)) return true;
    return App().RouteUpdate(ui);
  }
  return winkit::MdiFrame::RouteUpdate(ui);
}

// Returns false if one of the four toolbars or the Control Center cannot be made. The bars are
// docked as a chain, each placed relative to the one before: main, navigation, selection,
// selector, component windows.
bool CMrvMainFrame::OnCreate() {
  CreateStatusBar({0, 0, winkit::kIndicatorCaps, winkit::kIndicatorNum, winkit::kIndicatorScrl});
  // Context help opens the help contents (help id 0).
  CViewerToolBar* main = CViewerToolBar::CreateFromResource(*this, 22, kBarMainToolbar);
  CViewerToolBar* navigation = CViewerToolBar::CreateFromResource(*this, 143, kBarNavigation);
  CViewerToolBar* selection = CViewerToolBar::CreateFromResource(*this, 150, kBarSelection);
  CViewerToolBar* windows = CViewerToolBar::CreateFromResource(*this, 210, kBarComponentWindows);
  // The four are made together so that a missing resource is found before a bar is docked. Until
  // then the pointers belong to this function; deleting a null one does nothing.
  if (!main || !navigation || !selection || !windows) {
    for (CViewerToolBar* made : {main, navigation, selection, windows}) delete made;
    return false;
  }
  AddControlBar(*main, winkit::DockSide::kTop);
  AddControlBar(*navigation, winkit::DockSide::kTop);
  DockControlBarLeftOf(*navigation, *main);
  AddControlBar(*selection, winkit::DockSide::kTop);
  DockControlBarLeftOf(*selection, *navigation);

  auto center = std::make_unique<PropertyPageSheet>(App());
  // The unique_ptr frees the sheet if Create fails; ownership is given up only after it has
  // succeeded.
  if (!center->Create(*this, kStringControlCenter, kBarControlCenter)) return false;
  controlCenter_ = center.release();  // the bar owns it now

  messages_ = new CMessageBar(*this, "Messages");
  AddControlBar(*messages_, winkit::DockSide::kBottom);

  // Without a viewer there is no palette, so the handlers in InstallCommands test palette_ before
  // using it.
  if (CViewerApp* viewer = Viewer()) {
    palette_ = new CControlPalette(*viewer, *this, Text(kStringControlPalette));
    AddControlBar(*palette_, winkit::DockSide::kLeft);
    palette_->SetDockedSize(CControlPalette::kStartSize);
  }

  // The docked bars are laid out before the selector bar is made, because that bar takes its fixed
  // height from the main toolbar.
  RecalcLayout();
  selector_ = new CSelectorBar(*this, Text(kStringSelector), main->Tools().sizeHint().height());
  AddControlBar(*selector_, winkit::DockSide::kTop);
  DockControlBarLeftOf(*selector_, *selection);
  AddControlBar(*windows, winkit::DockSide::kTop);
  DockControlBarLeftOf(*windows, *selector_);

  // Comes last, when the bars whose state is restored have been created and docked.
  LoadBarState(kBarStatePrefix);
  return true;
}

void CMrvMainFrame::SetStatusPaneText(const std::string& text) {
  if (winkit::StatusPanes* panes = Status()) panes->SetPaneText(1, text);
}

// The base class hears of each activation, but the child is told only when the active frame
// changes. A null frame is remembered too, so returning to the same child after none was active
// counts as a change. activeChild_ is set before the call, so a nested activation of the same
// frame stops at the test.
void CMrvMainFrame::OnChildActivated(winkit::ChildFrame* frame) {
  winkit::MdiFrame::OnChildActivated(frame);
  if (frame == activeChild_) return;
  activeChild_ = frame;
  if (auto* child = dynamic_cast<CMrvChildFrame*>(frame)) child->OnMDIActivate(true);
}

void CMrvMainFrame::OnMenuChange(uint32_t menuId) {
  winkit::MdiFrame::OnMenuChange(menuId);
  // The recent lists are shown again after the base class has dealt with the menu change, since
  // they have to appear in the menu that is now current.
  if (CViewerApp* viewer = Viewer()) viewer->ShowRecentLists();
}

void CMrvMainFrame::RefreshSelectorBar() {
  if (selector_) selector_->Refresh();
}

// Status bar text for a command, looked up under the environment's translated id. A string such as
// "Opens a file\nOpen" is cut at the newline and gives "Opens a file".
std::string CMrvMainFrame::GetMessageString(uint32_t id) const {
  CViewerApp* viewer = Viewer();
  const uint32_t shown =
      viewer && viewer->GetEnvironment() ? viewer->GetEnvironment()->TranslateCommandId(id) : id;
  std::string text = App().LoadString(shown);
  if (const std::size_t newline = text.find('\n'); newline != std::string::npos)
    text.resize(newline);
  return text;
}

void CMrvMainFrame::RecalcLayout() {
  // QLayout::activate() does nothing on a layout that is still valid, so the second pass does work
  // only if the first one made the layout invalid again.
  for (int pass = 0; pass < 2; ++pass)
    if (QLayout* frameLayout = layout()) frameLayout->activate();
}

void CMrvMainFrame::SetTitle(std::string title) {
  title_ = std::move(title);
  UpdateTitle();
}

std::string CMrvMainFrame::BaseTitle() const {
  // Before a project: the product's name, as the frame's resource string gives it.
  return title_.empty() ? Text(kStringProductTitle) : title_;
}

// Show events can come more than once, so placedControlCenter_ limits the placing to the first one
// that finds a Control Center.
void CMrvMainFrame::showEvent(QShowEvent* event) {
  winkit::MdiFrame::showEvent(event);
  if (placedControlCenter_ || !controlCenter_) return;
  placedControlCenter_ = true;
  // Once the bars are laid out: a floating Control Center standing over the menu bar or the
  // toolbars (where it is made, the screen's corner) goes to the top right of the client area.
  // A place of the user's below them stays. Either way the windows opened with the frame keep
  // their title bars, and with them their buttons, clear of it.
  QTimer::singleShot(0, this, [this] {
    // Looked up again because the lambda runs later from the event loop; a bar that is gone or
    // docked by then is left alone.
    winkit::ControlBar* bar = FindControlBar(kBarControlCenter);
    if (!bar || !bar->isFloating()) return;
    const QRect client(MdiArea().mapToGlobal(QPoint(0, 0)), MdiArea().size());
    if (bar->frameGeometry().top() < client.top()) {
      // move() places the window's frame, title included.
      const int width = bar->frameGeometry().width();
      // Right-aligned, but not past the left edge: with the client area at 0 and 1000 wide, a bar
      // of 300 goes to 700; with a client area of 200, max(0, -100) puts it at 0.
      bar->move(std::max(client.left(), client.left() + client.width() - width), client.top());
    }
    KeepTitleBarsClearOf(*bar);
  });
}

void CMrvMainFrame::UpdateMenuFromActive() {
  winkit::ChildFrame* child = MDIGetActive();
  OnMenuChange(child ? child->MenuToShow() : 0);
}

// Covers the case where the active view has no context: the selector bar is emptied and the status
// text blanked. With a context, nothing is done here.
void CMrvMainFrame::OnIdleUpdate() {
  CViewerApp* viewer = Viewer();
  QWidget* view = viewer ? viewer->GetActiveChildView() : nullptr;
  if (!GetViewContext(view)) {
    RefreshSelectorBar();
    SetStatusPaneText(" ");
  }
}

// Brings the embedded document up to date from the active view. The modified flag is set before
// the update hook runs and cleared afterwards; without a view context the hook is skipped and the
// flag is just cleared. A non-null embedded document implies a viewer, so it needs no second test.
void CMrvMainFrame::UpdateEmbeddedDocument() {
  CViewerApp* viewer = Viewer();
  CEnvironment* environment = viewer ? viewer->GetEnvironment() : nullptr;
  winkit::Document* embedded = environment ? environment->GetEmbeddedDocument() : nullptr;
  if (!embedded) return;
  if (GetViewContext(viewer->GetActiveChildView())) {
    embedded->SetModifiedFlag(true);
    if (environment->updateEmbeddedItems) environment->updateEmbeddedItems(*embedded);
  }
  embedded->SetModifiedFlag(false);
}

void CMrvMainFrame::OnFileNew() {
  CViewerApp* viewer = Viewer();
  CEnvironment* environment = viewer ? viewer->GetEnvironment() : nullptr;
  CEnvProject* project = environment ? environment->GetCurrentProject() : nullptr;
  if (!project) return;
  // Pairs a row's string id with the value it stands for. Rows are added in this order, so the row
  // number serves as the index below; classes are offered only if the project has some.
  std::vector<std::pair<unsigned, int>> offered = {{kStringFunctionWorkspace, 1}};
  if (project->GetClassCount() > 0) offered.emplace_back(kStringClassWorkspace, 2);

  winkit::DialogTemplate form;
  form.caption = "New";
  form.width = 138;
  form.height = 93;
  form.font = "MS Sans Serif";
  form.controls = {
      {winkit::ControlKind::kListBox, kNewList, "", 0, 7, 7, 124, 58},
      {winkit::ControlKind::kButton, 1, "OK", winkit::kStateDefault, 7, 72, 50, 14},
      {winkit::ControlKind::kButton, 2, "Cancel", 0, 81, 72, 50, 14},
  };
  winkit::Dialog dialog(App(), std::move(form), this);
  auto* list = dialog.Controls().ControlAs<QListWidget>(kNewList);
  if (!list) return;
  for (const auto& [text, value] : offered) list->addItem(QString::fromStdString(Text(text)));
  list->setCurrentRow(0);
  // A double-click presses the OK button, so it ends the dialog by the same path as OK itself.
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, [&dialog] {
    if (auto* ok = dialog.Controls().ControlAs<QPushButton>(1)) ok->click();
  });
  int chosen = 3;  // none
  if (dialog.DoModal() == 1) {
    const int row = list->currentRow();
    // currentRow() is -1 when no row is current; chosen then stays 3, which matches neither
    // workspace below.
    if (row >= 0 && static_cast<std::size_t>(row) < offered.size())
      chosen = offered[static_cast<std::size_t>(row)].second;
  }
  const winkit::WaitCursor wait;
  // The arguments 4 and 2 are the ones OnFileOpen passes for MWS and MWC files, so the two places
  // must stay in step.
  if (chosen == 1) environment->NewWorkspace(4);
  if (chosen == 2) environment->NewWorkspace(2);
}

void CMrvMainFrame::OnFileOpen() {
  CViewerApp* viewer = Viewer();
  CEnvironment* environment = viewer ? viewer->GetEnvironment() : nullptr;
  if (!environment) return;
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kOpenFile, "Open");
  question.filter = Text(kStringOpenFilter);
  question.defaultSuffix = "MWS";
  question.mustExist = true;
  const std::optional<std::string> path = winkit::AskFile(App().Dialogs(), question);
  if (!path) return;
  // Lets pending events, such as repainting where the file dialog stood, be handled before the
  // file is opened.
  QCoreApplication::processEvents();
  // The suffix alone decides how the file is opened; a file with another suffix is passed over
  // without a message.
  if (PathHasSuffixIn(*path, "MWS")) {
    environment->OpenWorkspace(*path, 4);
  } else if (PathHasSuffixIn(*path, "MWC")) {
    environment->OpenWorkspace(*path, 2);
  } else if (PathHasSuffixIn(*path, "AVP;WKP")) {
    environment->OpenProject(*path, true);
  }
}

void CMrvMainFrame::OnDirectoryOption() {
  CViewerApp* viewer = Viewer();
  // ProjectOpen() is true only with a viewer and an environment, which is what allows viewer to be
  // used here without its own test.
  CEnvProject* project = ProjectOpen() ? viewer->GetEnvironment()->GetCurrentProject() : nullptr;
  if (!project) return;
  winkit::Question question =
      winkit::Question::Of(winkit::QuestionKind::kDirectory, "Choose Directory");
  question.text = Narrow(project->GetDirectory());
  const winkit::Answer answer = App().Dialogs().Ask(question);
  if (answer.button == winkit::kIdOk && !answer.path.empty())
    project->SetDirectory(Wide(answer.path));
}

// The dialog also opens without a project; it is then given null.
void CMrvMainFrame::OnProjectDefinition() {
  CViewerApp* viewer = Viewer();
  CEnvironment* environment = viewer ? viewer->GetEnvironment() : nullptr;
  CEditDlg dialog(App());
  dialog.SetProject(environment ? environment->GetCurrentProject() : nullptr);
  dialog.DoModal();
  // What waited behind the dialog runs before the command ends.
  QCoreApplication::processEvents();
}

std::string CMrvMainFrame::PlacementText() const {
  return winkit::PlacementText(winkit::PlacementOf(*this));
}

// The embedded document is updated and detached first, then the documents are saved and closed. If
// that is refused, the event is ignored and the window stays open; the base class sees the event
// only once the documents are closed.
void CMrvMainFrame::closeEvent(QCloseEvent* event) {
  const winkit::WaitCursor wait;
  CViewerApp* viewer = Viewer();
  CEnvironment* environment = viewer ? viewer->GetEnvironment() : nullptr;
  UpdateEmbeddedDocument();
  if (environment) environment->AttachEmbeddedDocument(nullptr);
  // The automation template's documents stay for the kit's closing.
  if (viewer && !viewer->SaveAndCloseAllDocuments()) {
    event->ignore();
    return;
  }
  winkit::MdiFrame::closeEvent(event);
}

void CMrvMainFrame::OnClosing() {
  winkit::MdiFrame::OnClosing();  // the bar state
  App().GetProfile().SetString(App().profileKey + "\\Settings", kPlacementEntry, PlacementText());
}

void CMrvMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance here Qt delivers no drop. Having URLs is enough at this stage; dropEvent
  // sorts out which of them are local files.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Opens the dropped local files one after another in the order given and skips other URLs.
void CMrvMainFrame::dropEvent(QDropEvent* event) {
  CViewerApp* viewer = Viewer();
  if (!viewer) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) viewer->OpenDocumentFile(url.toLocalFile().toStdString());
  }
  event->acceptProposedAction();
}

// Runs from the constructor, before OnCreate has made the palette and the message bar. The
// handlers therefore read those members when a command arrives and must not copy the pointers
// here.
void CMrvMainFrame::InstallCommands() {
  OnCommand(kCmdNew, [this](winkit::Command&) { OnFileNew(); });
  OnUpdate(kCmdNew, [this](winkit::CmdUI& ui) { ui.Enable(ProjectOpen()); });
  OnCommand(kCmdOpen, [this](winkit::Command&) { OnFileOpen(); });
  OnCommand(kCmdUpdate, [this](winkit::Command&) { UpdateEmbeddedDocument(); });
  // The two commands set one flag to opposite values, and the updates show them as a radio pair:
  // exactly one is marked while there is a palette, neither without one.
  for (const auto& [id, selectionOnly] :
       {std::pair{kCmdNavigateWorkspace, false}, std::pair{kCmdNavigateSelection, true}}) {
    OnCommand(id, [this, only = selectionOnly](winkit::Command&) {
      if (palette_) palette_->selectionOnly = only;
    });
    OnUpdate(id, [this, only = selectionOnly](winkit::CmdUI& ui) {
      ui.SetRadio(palette_ && palette_->selectionOnly == only);
    });
  }
  // The palette handles these itself; the frame passes them on and disables them when there is no
  // palette or it does not answer the update.
  for (const uint32_t id :
       {CControlPalette::kCmdNextElement, CControlPalette::kCmdPreviousElement}) {
    OnCommand(id, [this](winkit::Command& command) {
      if (palette_) palette_->RouteCommand(command);
    });
    OnUpdate(id, [this](winkit::CmdUI& ui) {
      if (!palette_ || !palette_->RouteUpdate(ui)) ui.Enable(false);
    });
  }
  OnCommand(kCmdDirectoryOption, [this](winkit::Command&) { OnDirectoryOption(); });
  OnUpdate(kCmdDirectoryOption, [this](winkit::CmdUI& ui) { ui.Enable(ProjectOpen()); });
  OnCommand(kCmdProjectDefinition, [this](winkit::Command&) { OnProjectDefinition(); });
  OnCommand(kCmdTestWorkspace, [this](winkit::Command&) {
    CViewerApp* viewer = Viewer();
    CEnvironment* env = viewer ? viewer->GetEnvironment() : nullptr;
    if (!env) return;
    CEnvProject* project = env->GetCurrentProject();
    CTestWorkspaceDlg dialog(*viewer, project, this);
    // The dialog may be shown without a project, but its result is then dropped.
    if (dialog.DoModal() != winkit::kIdOk || !project) return;
    {
      // The inner block ends the wait cursor and frees the iterator before the notification goes
      // out. The tests are set first, so that receivers find the new selection.
      const winkit::WaitCursor wait;
      const std::unique_ptr<CIterator<CTest*>> tests(dialog.NewResultIterator());
      project->SetActiveTests(tests.get());
    }
    env->SendNotification(kNotifyTestWorkspaces);
  });
  OnUpdate(kCmdTestWorkspace, [](winkit::CmdUI& ui) { ui.Enable(true); });
  OnCommand(kCmdDisplayOptions, [this](winkit::Command&) {
    if (CViewerApp* viewer = Viewer()) CDisplayOptionsDlg(*viewer, this).DoModal();
  });
  // The handlers below capture this lambda by value, since they outlive the function.
  const auto currentDocument = [this]() -> CMrvDocument* {
    CViewerApp* viewer = Viewer();
    return viewer && viewer->GetEnvironment() ? viewer->GetEnvironment()->GetCurrentDocument()
                                              : nullptr;
  };
  OnCommand(kCmdPropagate, [this, currentDocument](winkit::Command&) {
    // A document is reached only through the viewer and its environment, so finding one means both
    // exist and the chained calls need no test of their own.
    if (CMrvDocument* document = currentDocument())
      Viewer()->GetEnvironment()->SendWith(
          kNotifyPropagate, document, document->GetCurrentElement(), document->GetElementList());
  });
  OnUpdate(kCmdPropagate,
           [currentDocument](winkit::CmdUI& ui) { ui.Enable(currentDocument() != nullptr); });
  OnCommand(kCmdClearMessages, [this](winkit::Command&) {
    if (messages_) messages_->Clear();
  });
  OnUpdate(kCmdClearMessages,
           [this](winkit::CmdUI& ui) { ui.Enable(messages_ && !messages_->IsEmpty()); });
  // Several commands share a help request: kCmdHelp and kCmdContextHelp send kHelpContext,
  // kCmdHelpIndex and kCmdDefaultHelp send kHelpIndex.
  for (const auto& [id, request] :
       {std::pair{kCmdHelpIndex, kHelpIndex}, std::pair{kCmdHelpUsing, kHelpOnHelp},
        std::pair{kCmdHelpFinder, kHelpFinder}, std::pair{kCmdHelp, kHelpContext},
        std::pair{kCmdContextHelp, kHelpContext}, std::pair{kCmdDefaultHelp, kHelpIndex}}) {
    OnCommand(id, [this, command = request](winkit::Command&) {
      if (CViewerApp* viewer = Viewer()) viewer->WinHelp(0, command);
    });
  }
}

}  // namespace mvshell
