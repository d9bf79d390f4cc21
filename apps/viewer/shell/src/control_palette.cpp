/*
 * Fills a resizable bar with a list of the workspace's documents and a tree of its elements, where
 * an item's image shows whether the element is marked. The user's input does not change the marks,
 * the caret or the current document directly: it goes out as notifications through the session,
 * and the palette's handlers, reached through RouteCommand, make the change. Scoped flags tell the
 * code's own changes from the user's, so that an answer does not raise a new request. The current
 * document is held by id, and activating a document of another workspace rebuilds the tree.
 */
#include "mvshell/control_palette.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/paths.h"
#include "mvshell/restore.h"
#include "mvviewer/elements.h"
#include "mvviewer/workspace.h"
#include "winkit/cursors.h"
#include "winkit/form.h"
#include "winkit/frame.h"

namespace mvshell {

namespace {

constexpr winkit::Color kMaskWhite = 0xFFFFFF;

// A flag held on for a scope.
class FlagScope : public CValueRestore<bool> {
 public:
  explicit FlagScope(bool& flag) : CValueRestore<bool>(flag, true) {}
};

// Holds the widget's painting off for a scope.
class UpdatesLock {
 public:
  explicit UpdatesLock(QWidget& widget) : widget_(widget), was_(widget.updatesEnabled()) {
    widget_.setUpdatesEnabled(false);
  }
  // Restores the earlier state instead of true, so that a lock inside another does not turn
  // painting back on too soon.
  ~UpdatesLock() { widget_.setUpdatesEnabled(was_); }
  UpdatesLock(const UpdatesLock&) = delete;
  UpdatesLock& operator=(const UpdatesLock&) = delete;

 private:
  QWidget& widget_;
  bool was_;
};

QFont GuiFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

// The session, or null: also while the application is being destroyed (the main frame and its
// bars go in the framework's destructor, after the viewer's part with its session).
CEnvironment* SessionOf(winkit::Application& app) {
  auto* viewer = dynamic_cast<CViewerApp*>(&app);
  return viewer ? viewer->GetEnvironment() : nullptr;
}

}  // namespace

// ---- CElementTreeCtrl

CElementTreeCtrl::CElementTreeCtrl(CViewerApp& app, winkit::TreeCtrl& tree)
    : app_(app), tree_(tree) {
  // Moving items by dragging would show a tree the workspace does not hold.
  tree_.setDragDropMode(QAbstractItemView::NoDragDrop);
  tree_.onSelChanging = [this](winkit::TreeItem, winkit::TreeItem to) { return OnSelChanging(to); };
  // Mouse events arrive at the viewport, focus and key events at the tree itself, so both are
  // watched.
  tree_.viewport()->installEventFilter(this);
  tree_.installEventFilter(this);
}

// The hook captured this and must not outlive it.
CElementTreeCtrl::~CElementTreeCtrl() { tree_.onSelChanging = nullptr; }

winkit::TreeItem CElementTreeCtrl::AddElement(const std::string& text, winkit::TreeItem parent,
                                              CDomainElement* element) {
  const winkit::TreeItem item = tree_.InsertItem(text, kImageUnmarked, kImageUnmarked, parent);
  // A result of kTreeRoot means that there is no new item, and then neither map is touched.
  // Otherwise the link goes both ways: the item carries the key under which elements_ keeps the
  // element, and items_ leads from the element back to its item.
  if (item == winkit::kTreeRoot) return item;
  tree_.SetItemData(item, elements_.Add(element));
  items_[element] = item;
  return item;
}

winkit::TreeItem CElementTreeCtrl::FindItem(const CDomainElement* element) const {
  const auto found = items_.find(element);
  return found == items_.end() ? winkit::kTreeRoot : found->second;
}

CDomainElement* CElementTreeCtrl::ElementOf(winkit::TreeItem item) const {
  return item == winkit::kTreeRoot ? nullptr : elements_.Find(tree_.ItemData(item));
}

void CElementTreeCtrl::SetElementMark(const CDomainElement* element, bool marked) {
  const int image = marked ? kImageMarked : kImageUnmarked;
  if (const winkit::TreeItem item = FindItem(element); item != winkit::kTreeRoot)
    tree_.SetItemImage(item, image, image);
}

// The image is the mark: no other record of it is kept here, so changing an item's image for
// another reason would change its state.
bool CElementTreeCtrl::IsMarked(winkit::TreeItem item) const {
  return tree_.ItemImage(item, false) != kImageUnmarked;
}

void CElementTreeCtrl::ShowSelection(const CViewerNotification& record) {
  for (const auto& [element, item] : items_)
    tree_.SetItemImage(item, kImageUnmarked, kImageUnmarked);
  for (const CDomainElement* element : record.m_elements) SetElementMark(element, true);
}

// A null element takes the selection away, while an element without an item leaves the caret alone
// and gives false. The flag makes OnSelChanging let this change through.
bool CElementTreeCtrl::SelectElement(const CDomainElement* element) {
  const winkit::TreeItem item = element ? FindItem(element) : winkit::kTreeRoot;
  if (element && item == winkit::kTreeRoot) return false;
  const FlagScope internal(internalChange_);
  return tree_.SelectItem(item);
}

void CElementTreeCtrl::DeleteAll() {
  // Deleting items can move the caret from one to the next; the flag keeps these moves from being
  // sent out as requests.
  const FlagScope internal(internalChange_);
  items_.clear();
  elements_.Clear();
  tree_.DeleteAllItems();
}

bool CElementTreeCtrl::eventFilter(QObject* watched, QEvent* event) {
  // An event offered again to the tree's own handling passes through.
  if (redispatching_) return false;
  const QEvent::Type type = event->type();
  if (watched == tree_.viewport() &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The press is delivered to the tree from inside the filter, so that pressing_ and the
    // modifiers are in place while OnSelChanging runs. Returning true then stops Qt from
    // delivering it a second time; redispatching_ keeps the nested call from ending up here again.
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      // The tree's own handling moves the caret: that change is judged knowing the keys held.
      const FlagScope pressing(pressing_);
      const FlagScope again(redispatching_);
      pressModifiers_ = mouse->modifiers();
      QApplication::sendEvent(tree_.viewport(), event);
      return true;
    }
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
      OnClick(mouse->position().toPoint(), mouse->modifiers());
    return false;
  }
  if (watched == &tree_ && type == QEvent::FocusIn) {
    // Qt gives a tree without a caret its first item when it takes the focus; that is no
    // request of the user's.
    const FlagScope quiet(quiet_);
    const FlagScope again(redispatching_);
    QApplication::sendEvent(&tree_, event);
    return true;
  }
  if (watched == &tree_ && type == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    {
      // The tree handles the key first. The flag ends with this block, before Toggle, so events
      // raised by the notification are filtered as usual.
      const FlagScope again(redispatching_);
      QApplication::sendEvent(&tree_, event);
    }
    Toggle(tree_.Caret());
    return true;
  }
  return false;
}

// Runs on release, after the press has dealt with the caret. On an item a plain click asks for the
// caret and toggles the mark, Ctrl leaves the mark alone, and Shift leaves the caret alone (see
// OnSelChanging). A click beside the items toggles the one with the caret.
void CElementTreeCtrl::OnClick(QPoint pos, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) return;
  const winkit::TreeCtrl::Hit hit = tree_.HitTest(pos);
  if (hit.where == winkit::TreeCtrl::HitWhere::kButton) return;
  Toggle(hit.item != winkit::kTreeRoot ? hit.item : tree_.Caret());
}

void CElementTreeCtrl::Toggle(winkit::TreeItem item) {
  if (item == winkit::kTreeRoot) return;
  // Asks for the opposite state, 0 for a marked item and 1 for an unmarked one; the image follows
  // when the palette handles the notification.
  Send(kNotifyElementState, ElementOf(item), IsMarked(item) ? 0 : 1);
}

// Refuses the user's caret moves and asks for them instead: clicking another item sends
// kNotifyCurrentElement, and the caret moves when SelectElement is called for it with
// internalChange_ set. That flag must be tested first, since SelectElement may run while a press
// or a focus change is still in progress.
bool CElementTreeCtrl::OnSelChanging(winkit::TreeItem to) {
  if (internalChange_) return true;
  if (quiet_) return false;
  if (pressing_ && (pressModifiers_ & Qt::ShiftModifier)) return false;
  if (to != winkit::kTreeRoot) Send(kNotifyCurrentElement, ElementOf(to), 0);
  return false;
}

void CElementTreeCtrl::Send(uint32_t id, CDomainElement* element, int state) {
  CEnvironment* env = SessionOf(app_);
  if (!env || !element) return;
  auto record = std::make_unique<CViewerNotification>(env->GetCurrentDocument());
  record->m_pObject = element;
  record->m_nFlag = state;
  env->SendNotification(id, std::move(record));
}

// ---- CControlPalette

CControlPalette::CControlPalette(CViewerApp& app, winkit::MdiFrame& frame, const std::string& title)
    : winkit::SizingBar(frame, kBarControlPalette, title,
                        new winkit::FormView(app, winkit::LoadTemplate(kDialog)), kLimits,
                        QSize(kStartSize, kStartSize)),
      app_(app),
      form_(dynamic_cast<winkit::FormView*>(widget())),
      combo_(form_->Controls().ControlAs<QComboBox>(kCombo)) {
  // Without the viewer's resources the template is empty: the two controls are made here.
  if (!combo_) combo_ = new QComboBox(form_);
  auto* tree = form_->Controls().ControlAs<winkit::TreeCtrl>(kTree);
  if (!tree) tree = new winkit::TreeCtrl(form_);
  tree_ = std::make_unique<CElementTreeCtrl>(app, *tree);
  // The bar's size is its own (150 to 600 by 150 to 300), not the template's.
  form_->setMinimumSize(0, 0);
  form_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QFont font = GuiFont();
  combo_->setFont(font);
  tree_->Tree().setFont(font);
  combo_->setGeometry(10, 10, 100, combo_->height());
  tree_->Tree().setGeometry(10, 35, 100, tree_->Tree().height());
  const QPixmap marks = winkit::LoadPicture(winkit::PictureKind::kBitmap, kBitmap);
  tree_->Tree().SetImages(marks.toImage(), kMaskWhite);
  // Qt emits activated when the user picks a row, even the current one, but not for changes made
  // by code.
  QObject::connect(combo_, &QComboBox::activated, combo_, [this](int row) { OnComboChanged(row); });
  onLayout = [this](bool stacked, QSize size) { LayoutControls(stacked, size); };
  InstallHandlers();
  if (CEnvironment* env = Environment()) {
    env->SetControlPalette(this);
    env->findUnmarkedElement = [this](const std::vector<CDomainElement*>& tried) {
      return FindUnmarkedElement(tried);
    };
  }
}

CControlPalette::~CControlPalette() {
  // The session may outlive the frame: it must not reach a palette that is gone.
  if (CEnvironment* env = Environment()) {
    env->SetControlPalette(nullptr);
    env->findUnmarkedElement = nullptr;
  }
}

CEnvironment* CControlPalette::Environment() const { return SessionOf(app_); }

CMrvDocument* CControlPalette::CurrentDocument() const {
  // An id survives the document it names, so it is looked up at each use and callers must expect
  // null; 0 stands for no document.
  return currentDocument_ ? app_.Objects().FindAs<CMrvDocument>(currentDocument_) : nullptr;
}

// Notifications are filtered by sender, current document and the frozen switch, then go to the
// palette's own handlers; other commands take the framework's route. A rejected notification
// counts as unhandled.
bool CControlPalette::RouteCommand(winkit::Command& command) {
  if (IsNotificationId(command.Id())) {
    CEnvironment* env = Environment();
    const auto* record = command.Record<CViewerNotification>();
    if (!env ||
        !AcceptsNotification(record ? record->m_pSenderDoc : nullptr, env->GetCurrentDocument(),
                             command.Id(), env->FrozenFilterSwitch()))
      return false;
    return HandleOwnCommand(command);
  }
  return winkit::CommandTarget::RouteCommand(command);
}

void CControlPalette::InstallHandlers() {
  const auto recordOf = [](winkit::Command& c) { return c.Record<CViewerNotification>(); };
  // A project change drops the tree and the current document; the next activation then builds the
  // tree anew.
  OnCommand(kNotifyProject, [this](winkit::Command&) {
    FillCombo();
    ClearAll();
  });
  OnCommand(kNotifyDocuments, [this](winkit::Command&) {
    FillCombo();
    SelectCurrentInCombo();
  });
  OnCommand(kNotifyActivated, [this, recordOf](winkit::Command& c) { OnActivated(recordOf(c)); });
  OnCommand(kNotifyElementState, [this, recordOf](winkit::Command& c) {
    if (const CViewerNotification* record = recordOf(c))
      tree_->SetElementMark(dynamic_cast<CDomainElement*>(record->m_pObject), record->m_nFlag != 0);
  });
  OnCommand(kNotifySelection, [this, recordOf](winkit::Command& c) {
    if (const CViewerNotification* record = recordOf(c)) tree_->ShowSelection(*record);
  });
  OnCommand(kNotifyCurrentElement, [this, recordOf](winkit::Command& c) {
    if (const CViewerNotification* record = recordOf(c))
      tree_->SelectElement(dynamic_cast<CDomainElement*>(record->m_pObject));
  });
  for (const uint32_t id : {kNotifyContentsChanged, kNotifyModified}) {
    OnCommand(id, [this, recordOf](winkit::Command& c) {
      const CViewerNotification* record = recordOf(c);
      CMrvDocument* current = CurrentDocument();
      // Changes in documents other than the current one are ignored. The rebuilt items start
      // unmarked, as AddElement gives them that image.
      if (record && current && record->m_pSenderDoc == current) BuildTree();
    });
  }
  OnCommand(kCmdNextElement, [this](winkit::Command&) { NextElement(); });
  OnCommand(kCmdPreviousElement, [this](winkit::Command&) { PreviousElement(); });
  OnUpdate(kCmdNextElement, [this](winkit::CmdUI& ui) { ui.Enable(CanGoNext()); });
  OnUpdate(kCmdPreviousElement, [this](winkit::CmdUI& ui) { ui.Enable(CanGoPrevious()); });
}

void CControlPalette::FillCombo() {
  const FlagScope filling(filling_);
  combo_->clear();
  CEnvironment* env = Environment();
  const std::vector<CMrvDocument*> documents =
      env ? env->GetWorkspaceDocuments() : std::vector<CMrvDocument*>{};
  // The row's data is the document's id, read back by SelectCurrentInCombo and OnComboChanged. Qt
  // makes the first row added to an empty list current, so a caller that wants the current
  // document shown has to select it afterwards.
  for (CMrvDocument* document : documents)
    combo_->addItem(QString::fromStdString(document->GetTitleText()),
                    QVariant::fromValue<qulonglong>(document->Id()));
  if (documents.empty()) ClearAll();
}

void CControlPalette::SelectCurrentInCombo() {
  CMrvDocument* current = CurrentDocument();
  const FlagScope filling(filling_);
  for (int row = 0; row < combo_->count(); ++row) {
    if (current && combo_->itemData(row).toULongLong() == current->Id()) {
      combo_->setCurrentIndex(row);
      return;
    }
  }
}

void CControlPalette::OnComboChanged(int row) {
  CEnvironment* env = Environment();
  if (filling_ || !env || row < 0) return;
  const winkit::WaitCursor wait;
  auto* document = app_.Objects().FindAs<CMrvDocument>(combo_->itemData(row).toULongLong());
  if (!document) return;
  env->SendNotification(kNotifyActivated, std::make_unique<CViewerNotification>(document));
}

void CControlPalette::ClearAll() {
  const UpdatesLock lock(tree_->Tree());
  tree_->DeleteAll();
  // With the id cleared, even the document shown before counts as new to OnActivated, which then
  // builds the tree again.
  currentDocument_ = 0;
}

void CControlPalette::OnActivated(CViewerNotification* record) {
  winkit::Document* sender = record ? record->m_pSenderDoc : nullptr;
  if (!sender) {
    const FlagScope filling(filling_);
    combo_->clear();
    ClearAll();
    return;
  }
  auto* document = dynamic_cast<CMrvDocument*>(sender);
  CMrvDocument* current = CurrentDocument();
  if (!document || document->GetRole() != DocumentRole::kWorkspace || document == current) return;
  // Must be worked out before currentDocument_ is replaced. Documents of one workspace share the
  // tree, so switching between them keeps its marks and open branches.
  const bool sameWorkspace = current && current->GetWorkspace() == document->GetWorkspace();
  currentDocument_ = document->Id();
  FillCombo();
  SelectCurrentInCombo();
  if (!sameWorkspace) BuildTree();
}

void CControlPalette::BuildTree() {
  {
    const UpdatesLock lock(tree_->Tree());
    tree_->DeleteAll();
  }
  CMrvDocument* current = CurrentDocument();
  CWorkSpace* workspace = current ? current->GetWorkspace() : nullptr;
  if (!workspace) return;
  const UpdatesLock lock(*this);
  const std::unique_ptr<CIterator<CDomainElement*>> tops(workspace->NewTopElementIterator());
  while (tops && tops->HasNext()) AddElements(tops->Next(), winkit::kTreeRoot);
  FitWidthToTree();
}

void CControlPalette::FitWidthToTree() {
  if (!Stacked()) return;
  winkit::TreeCtrl& tree = tree_->Tree();
  // The vertical scroll bar is counted whether it shows or not: a width that fits only without
  // it would lose the names' ends as soon as the list outgrows the bar.
  tree.resizeColumnToContents(0);
  // Example: a column of 200, a frame of 1 and a scroll bar of 16 need 200 + 2 + 16 = 218, with
  // the margins 238; a bar 8 wider than its form makes it 246, unless maxWidth is smaller.
  const int treeWidth = tree.header()->sectionSize(0) + 2 * tree.frameWidth() +
                        tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &tree);
  // The tree's margins in the bar (LayoutControls), and the bar's own frame around the form.
  const int needed = std::min(treeWidth + 20 + std::max(0, width() - form_->width()),
                              static_cast<int>(kLimits.maxWidth));
  // The bar is widened here but not narrowed, so a width greater than needed stays.
  if (Side() == winkit::DockSide::kFloating) {
    if (needed > FloatingSize().width()) SetFloatingSize(QSize(needed, FloatingSize().height()));
  } else if (needed > DockedWidth()) {
    SetDockedSize(needed);
  }
}

void CControlPalette::AddElements(CDomainElement* element, winkit::TreeItem parent) {
  const winkit::TreeItem item = tree_->AddElement(Narrow(element->GetName()), parent, element);
  // The members of an element with a component are left out. A failed insertion must end here too:
  // its kTreeRoot as parent would put the members at the top level.
  if (element->GetComponent() || item == winkit::kTreeRoot) return;
  const std::unique_ptr<CIterator<CDomainElement*>> members(element->NewChildIterator());
  while (members && members->HasNext()) AddElements(members->Next(), item);
}

// Walks the visible items from the caret, so closed branches are passed over, and with
// selectionOnly unmarked items too. The start itself is not a candidate: without a caret it is the
// first item, and going forward gives the second.
winkit::TreeItem CControlPalette::FindTarget(bool forward) const {
  const winkit::TreeCtrl& tree = tree_->Tree();
  winkit::TreeItem start = tree.Caret();
  if (start == winkit::kTreeRoot) start = tree.FirstChild(winkit::kTreeRoot);
  if (start == winkit::kTreeRoot) return winkit::kTreeRoot;
  for (winkit::TreeItem item = forward ? tree.NextVisible(start) : tree.PrevVisible(start);
       item != winkit::kTreeRoot; item = forward ? tree.NextVisible(item) : tree.PrevVisible(item))
    if (!selectionOnly || tree_->IsMarked(item)) return item;
  return winkit::kTreeRoot;
}

bool CControlPalette::CanGoNext() const {
  CEnvironment* env = Environment();
  return env && env->GetCurrentProject() && tree_->Count() >= 2 &&
         FindTarget(true) != winkit::kTreeRoot;
}

bool CControlPalette::CanGoPrevious() const {
  CEnvironment* env = Environment();
  return env && env->GetCurrentProject() && tree_->Count() >= 2 &&
         FindTarget(false) != winkit::kTreeRoot;
}

void CControlPalette::GoTo(bool forward) {
  CEnvironment* env = Environment();
  const winkit::TreeItem item = FindTarget(forward);
  CDomainElement* element = tree_->ElementOf(item);
  if (!env || !element) return;
  auto record = std::make_unique<CViewerNotification>(env->GetCurrentDocument());
  record->m_pObject = element;
  env->SendNotification(kNotifyCurrentElement, std::move(record));
}

void CControlPalette::NextElement() { GoTo(true); }
void CControlPalette::PreviousElement() { GoTo(false); }

// Like FindTarget, but looks for items without the mark and passes over the elements in skipped;
// the starting item is not considered.
winkit::TreeItem CControlPalette::FindUnmarked(winkit::TreeItem from, bool forward,
                                               const std::vector<CDomainElement*>& skipped) const {
  const winkit::TreeCtrl& tree = tree_->Tree();
  for (winkit::TreeItem item = forward ? tree.NextVisible(from) : tree.PrevVisible(from);
       item != winkit::kTreeRoot;
       item = forward ? tree.NextVisible(item) : tree.PrevVisible(item)) {
    if (tree_->IsMarked(item)) continue;
    if (std::find(skipped.begin(), skipped.end(), tree_->ElementOf(item)) == skipped.end())
      return item;
  }
  return winkit::kTreeRoot;
}

namespace {

// The caret, else the first item.
winkit::TreeItem CaretOrFirst(const winkit::TreeCtrl& tree) {
  const winkit::TreeItem caret = tree.Caret();
  return caret != winkit::kTreeRoot ? caret : tree.FirstChild(winkit::kTreeRoot);
}

}  // namespace

CDomainElement* CControlPalette::FindUnmarkedAfter(const CDomainElement* element) const {
  const winkit::TreeItem from = element ? tree_->FindItem(element) : CaretOrFirst(tree_->Tree());
  // An element without an item gives null; the caret stands in just for a null element.
  if (from == winkit::kTreeRoot) return nullptr;
  return tree_->ElementOf(FindUnmarked(from, true, {}));
}

CDomainElement* CControlPalette::FindUnmarkedBefore(const CDomainElement* element) const {
  const winkit::TreeItem from = element ? tree_->FindItem(element) : CaretOrFirst(tree_->Tree());
  if (from == winkit::kTreeRoot) return nullptr;
  return tree_->ElementOf(FindUnmarked(from, false, {}));
}

// Looks forward from the element tried last, then backward from the caret. Example: items 1 to 5,
// caret on 3, 5 marked, tried 3 and 4: after 4 there is just 5, which is marked, so the search
// goes back from 3 and gives 2. An empty list, or no item left, gives null.
CDomainElement* CControlPalette::FindUnmarkedElement(
    const std::vector<CDomainElement*>& tried) const {
  if (tried.empty()) return nullptr;
  if (const winkit::TreeItem from = tree_->FindItem(tried.back()); from != winkit::kTreeRoot)
    if (const winkit::TreeItem after = FindUnmarked(from, true, tried); after != winkit::kTreeRoot)
      return tree_->ElementOf(after);
  const winkit::TreeItem caret = CaretOrFirst(tree_->Tree());
  if (caret == winkit::kTreeRoot) return nullptr;
  return tree_->ElementOf(FindUnmarked(caret, false, tried));
}

void CControlPalette::LayoutControls(bool stacked, QSize size) {
  QSize parent = parentWidget() ? parentWidget()->size() : QSize();
  parent = parent.expandedTo(QSize(kLimits.minWidth, kLimits.minHeight));
  int w = size.width() > 0 ? size.width() : parent.width();
  int h = size.height() > 0 ? size.height() : parent.height();
  w = std::max(w, static_cast<int>(kLimits.minWidth));
  h = std::max(h, static_cast<int>(kLimits.minHeight));
  // The arrangement counts too: a bar moved from the left to the top may keep its size.
  if (QSize(w, h) == laidOut_ && stacked == laidOutStacked_) return;
  laidOut_ = QSize(w, h);
  laidOutStacked_ = stacked;
  // Stacked at 200 by 300 the tree gets 180 by 255 at (10, 35), leaving 10 free at the sides and
  // below. Side by side at 400 by 150 it starts at 120, after the 100 wide combo box and its
  // margins, and gets 270 by 130.
  if (stacked) {
    combo_->setGeometry(10, 10, w - 20, combo_->height());
    tree_->Tree().setGeometry(10, 35, w - 20, h - 45);
  } else {
    combo_->setGeometry(10, 10, 100, combo_->height());
    tree_->Tree().setGeometry(120, 10, w - 130, h - 20);
  }
  form_->resize(w, h);
}

}  // namespace mvshell
