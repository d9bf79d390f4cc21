/*
 * Shows the project as two trees, source files with their functions and dynamic files with their
 * tests, and turns selections, commands and drags there into project changes and broadcasts. An
 * item carries a key into one object table, and an object other than the project keeps the number
 * of its item, so each leads to the other. ReceiveKvtMsg brings the trees up to date from the
 * broadcasts it gets. While updating_ is set, selection notices from the trees are not passed on.
 * Item numbers must be read from objects before those are deleted.
 */
#include "cover/project_bar.h"

#include <QApplication>
#include <algorithm>

#include "cover/app.h"
#include "cover/kvt_list_view.h"
#include "cover/rex_view.h"
#include "cover/test_drag.h"
#include "hostproj/project.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "winkit/app.h"
#include "winkit/frame.h"

using winkit::kTreeRoot;
using winkit::TreeCtrl;
using winkit::TreeItem;

namespace {

constexpr unsigned kTextComponents = 157;
constexpr unsigned kTextTests = 156;
constexpr unsigned kTextApplication = 160;
constexpr unsigned kTextTestSuite = 161;
constexpr unsigned kTextUnnamed = 167;

// No object gives -1, so callers can compare kinds without testing for null first.
int KindOf(const CMvMapObject* object) { return object ? object->GetKind() : -1; }

std::string Text(unsigned id) { return nub::ToUtf8(LoadCoverText(id)); }

// What follows the last "/" of a path.
std::string LastElement(const SString& path) {
  // "src/a.cpp" gives "a.cpp" and a path without a slash is kept whole. "src/" gives an empty
  // name, which DynamicFileText replaces with the kTextUnnamed text.
  const size_t slash = path.rfind(u'/');
  return nub::ToUtf8(slash == SString::npos ? path : SString(path.substr(slash + 1)));
}

std::string DynamicFileText(const CMvDynamicFile* file) {
  const std::string name = LastElement(SString(file->GetPathName()));
  return name.empty() ? Text(kTextUnnamed) : name;
}

}  // namespace

std::vector<CMvTest*>& DraggedTests() {
  // One list serves the whole drag: OnDragEnter fills it, OnDragLeave and a completed OnDrop empty
  // it. It holds plain pointers and deletes no test.
  static std::vector<CMvTest*> tests;
  return tests;
}

// The Tests tree's drop target: the kit's drag events handed to the bar.
class CProjectBar::DropTarget : public winkit::DropTarget {
 public:
  explicit DropTarget(CProjectBar& bar) : bar_(bar) {}
  int OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers keys, QPoint at) override {
    return bar_.OnDragEnter(FromMimeData(data), keys & Qt::ControlModifier, at);
  }
  // The data is read on entry only; from then on the drag works with the tests that OnDragEnter
  // kept.
  int OnDragOver(const QMimeData&, Qt::KeyboardModifiers keys, QPoint at) override {
    return bar_.OnDragOver(keys & Qt::ControlModifier, at);
  }
  void OnDragLeave() override { bar_.OnDragLeave(); }
  bool OnDrop(const QMimeData&, int effect, QPoint at) override { return bar_.OnDrop(effect, at); }

 private:
  CProjectBar& bar_;
};

CProjectBar::CProjectBar(winkit::MdiFrame& frame, const std::string& title)
    : CTreeTabBar(frame, kBarId, title) {
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  InstallCommands();
}

CProjectBar::~CProjectBar() {
  // The tree must let go of the drop target, which this bar owns and is about to destroy.
  if (TestsTree()) TestsTree()->SetDropTarget(nullptr);
}

int CProjectBar::Create() {
  if (!CTreeTabBar::Create()) return 0;
  // The tabs come first, because the width is measured from them and the drop target needs the
  // Tests tree.
  AddTab(kTextComponents);
  AddTab(kTextTests);
  // Both tabs readable at the start, whatever the font.
  SetDockedWidth(std::max(DockedWidth(), WidthForTabs()));
  dropTarget_ = std::make_unique<DropTarget>(*this);
  TestsTree()->SetDropTarget(dropTarget_.get());
  setWindowTitle(QStringLiteral("Project"));
  return 1;
}

// A host set in host_ wins. Otherwise the main frame is tried, and the result is null if it is not
// a CCvwkHost.
CCvwkHost* CProjectBar::Host() const { return host_ ? host_ : dynamic_cast<CCvwkHost*>(&Frame()); }

CMvProject* CProjectBar::Project() const {
  CCvwkHost* host = Host();
  return host ? host->GetProject() : nullptr;
}

// With a host this is the host's own list, so changing it through the reference changes the
// selection. Without one, callers share an empty list that is cleared on each call, so nothing put
// into it lasts.
std::vector<CMvMapObject*>& CProjectBar::Selection() const {
  static std::vector<CMvMapObject*> none;
  none.clear();
  CCvwkHost* host = Host();
  return host ? host->Selection() : none;
}

bool CProjectBar::HasFocusWithin() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && widget() != nullptr && widget()->isAncestorOf(focus);
}

// ---- items and their objects

CMvMapObject* CProjectBar::ItemObject(const TreeCtrl& tree, TreeItem item) const {
  return item == kTreeRoot ? nullptr : objects_.Find(tree.ItemData(item));
}

int CProjectBar::ViewCode(const TreeCtrl& tree, TreeItem item) const {
  // Depth decides the code: an item at the top is a root, its children are files, and anything
  // deeper is a function or a test, depending on the tree.
  const TreeItem parent = tree.Parent(item);
  if (parent == kTreeRoot) return kViewTreeRoot;
  if (tree.Parent(parent) == kTreeRoot) return kViewFile;
  return &tree == ComponentsTree() ? kViewFunction : kViewTest;
}

TreeItem CProjectBar::Insert(TreeCtrl& tree, const std::string& text, CMvMapObject* object,
                             TreeItem parent) {
  const TreeItem item = tree.InsertItem(text, -1, -1, parent);
  // Without a new item, neither the table nor the object is touched. Otherwise both directions are
  // linked: the item gets the object's key, the object gets the item's number.
  if (item == kTreeRoot) return item;
  tree.SetItemData(item, objects_.Add(object));
  // The project shows twice (both roots): it keeps no item.
  if (object && KindOf(object) != kKindProject) object->SetUserData(item);
  return item;
}

void CProjectBar::Forget(TreeCtrl& tree, TreeItem item) {
  // The whole branch is walked while its items still exist, because the keys are read from their
  // item data. DeleteItem removes the items afterwards.
  for (TreeItem child = tree.FirstChild(item); child != kTreeRoot; child = tree.NextSibling(child))
    Forget(tree, child);
  // The object may be gone already (a removal, a reload): only the table is touched. An
  // object's word may keep a deleted item, which finds nothing (ids are not reused).
  objects_.Remove(tree.ItemData(item));
}

void CProjectBar::DeleteItem(TreeCtrl& tree, TreeItem item) {
  // An item may be listed twice or have gone with its parent already; it is then passed over.
  if (!tree.Exists(item)) return;
  Forget(tree, item);
  tree.DeleteItem(item);
}

// The first child is asked for anew each round, since a deleted item cannot lead to its next
// sibling. DeleteAll works the same way on the top items.
void CProjectBar::DeleteChildren(TreeCtrl& tree, TreeItem item) {
  while (TreeItem child = tree.FirstChild(item)) DeleteItem(tree, child);
}

void CProjectBar::DeleteAll(TreeCtrl& tree) {
  while (TreeItem top = tree.FirstChild(kTreeRoot)) DeleteItem(tree, top);
}

void CProjectBar::InsertTests(TreeCtrl& tree, CMvDynamicFile* file, TreeItem item) {
  // GetNextTest moves p on itself and the loop ends when p is null, so the loop header has no
  // step. The other position loops here follow the same pattern.
  for (MvPosition p = file->GetFirstTestPosition(); p;) {
    CMvTest* test = file->GetNextTest(p);
    Insert(tree, nub::ToUtf8(test->name), test, item);
  }
}

// ---- the trees from the broadcasts

void CProjectBar::FillTrees() {
  CMvProject* project = Project();
  TreeCtrl* components = ComponentsTree();
  TreeCtrl* tests = TestsTree();
  if (!components || !tests) return;
  // Deleting items can move the tree's selection, and updating_ keeps such moves from being
  // broadcast. The former value is put back instead of false, so a call made within another update
  // does not end that one early.
  const bool wasUpdating = updating_;
  updating_ = true;
  DeleteAll(*components);
  DeleteAll(*tests);
  updating_ = wasUpdating;
  // The roots are inserted even when there is no project; then they simply have no children.
  const TreeItem application = Insert(*components, Text(kTextApplication), project, kTreeRoot);
  components->SelectItem(application);
  if (project)
    for (MvPosition p = project->GetFirstSourceFilePosition(); p;) {
      CMvSourceFile* file = project->GetNextSourceFile(p);
      // A source file without functions gets no item, so it has no number to be found by.
      if (file->GetFctComponentCount() == 0) continue;
      const TreeItem fileItem =
          Insert(*components, LastElement(SString(file->GetPathName())), file, application);
      for (MvPosition c = file->GetFirstComponentPosition(); c;) {
        CMvComponent* component = file->GetNextComponent(c);
        if (component->IsFctComponent())
          Insert(*components, nub::ToUtf8(component->GetName()), component, fileItem);
      }
    }
  components->Expand(application, true);
  const TreeItem suite = Insert(*tests, Text(kTextTestSuite), project, kTreeRoot);
  tests->SelectItem(suite);
  if (project)
    for (MvPosition p = project->GetFirstDynamicFilePosition(); p;) {
      CMvDynamicFile* file = project->GetNextDynamicFile(p);
      InsertTests(*tests, file, Insert(*tests, DynamicFileText(file), file, suite));
    }
  tests->Expand(suite, true);
  if (TreeCtrl* active = GetActivePage()) active->viewport()->update();
}

// Updates the Tests tree in place: a file that is already shown keeps its item and only its test
// items are made anew, while a new file is added under the root. Items of files that have left the
// project are not looked for here; DeleteItems removes those.
void CProjectBar::RefreshTestsTree() {
  TreeCtrl* tests = TestsTree();
  CMvProject* project = Project();
  if (!tests || !project) return;
  TreeItem suite = tests->FirstChild(kTreeRoot);
  const bool newRoot = suite == kTreeRoot;
  if (newRoot) {
    suite = Insert(*tests, Text(kTextTestSuite), project, kTreeRoot);
    tests->SelectItem(suite);
  }
  const bool wasUpdating = updating_;
  updating_ = true;
  for (MvPosition p = project->GetFirstDynamicFilePosition(); p;) {
    CMvDynamicFile* file = project->GetNextDynamicFile(p);
    const auto item = static_cast<TreeItem>(file->GetUserData());
    TreeItem shown = kTreeRoot;
    // The stored number may name an item deleted earlier, so it counts only if the item exists and
    // leads back to this very file.
    if (item != kTreeRoot && tests->Exists(item) && ItemObject(*tests, item) == file) {
      shown = item;
      DeleteChildren(*tests, shown);
    } else {
      shown = Insert(*tests, DynamicFileText(file), file, suite);
    }
    // The insertion writes new item numbers into the tests, replacing those of the items just
    // deleted.
    InsertTests(*tests, file, shown);
  }
  updating_ = wasUpdating;
  if (newRoot) tests->Expand(suite, true);
  if (GetActivePage() == tests) tests->viewport()->update();
}

void CProjectBar::ClearTrees() {
  const bool wasUpdating = updating_;
  updating_ = true;
  for (TreeCtrl* tree : {ComponentsTree(), TestsTree()})
    if (tree) DeleteAll(*tree);
  updating_ = wasUpdating;
}

void CProjectBar::DeleteItems(const CKvtMsg& message, TreeCtrl& tree) {
  const bool wasUpdating = updating_;
  updating_ = true;
  for (std::uintptr_t listed : message.items) {
    const auto item = static_cast<TreeItem>(listed);
    // A listed value too large for TreeItem would become another item's number in the cast, so
    // only values that come through unchanged are used. The tree root stands for no item and is
    // skipped.
    if (listed == item && item != kTreeRoot) DeleteItem(tree, item);
  }
  updating_ = wasUpdating;
}

void CProjectBar::Retitle(const CKvtMsg& message) {
  for (CMvMapObject* object : message.objects) {
    const auto item = static_cast<TreeItem>(object ? object->GetUserData() : 0);
    if (item == kTreeRoot) continue;
    const int kind = KindOf(object);
    // Functions and methods are looked up in the Components tree, all other kinds in the Tests
    // tree. An item number alone does not tell its tree, so the item must also lead back to the
    // same object before its text is changed.
    TreeCtrl* tree = kind == kKindFunction || kind == kKindMethod ? ComponentsTree() : TestsTree();
    if (!tree || ItemObject(*tree, item) != object) continue;
    if (kind == kKindDynamicFile)
      tree->SetItemText(item, DynamicFileText(static_cast<CMvDynamicFile*>(object)));
    else if (kind == kKindFunction || kind == kKindMethod)
      tree->SetItemText(item, nub::ToUtf8(static_cast<CMvComponent*>(object)->GetName()));
    else if (kind == kKindTest)
      tree->SetItemText(item, nub::ToUtf8(static_cast<CMvTest*>(object)->name));
  }
}

void CProjectBar::ExpandToLevel(int level) {
  TreeCtrl* tree = GetActivePage();
  if (!tree || level < 1 || level > 3) return;
  const TreeItem root = tree->FirstChild(kTreeRoot);
  if (root == kTreeRoot) return;
  tree->Expand(root, true);
  for (TreeItem child = tree->FirstChild(root); child; child = tree->NextSibling(child)) {
    // Level 1 opens the root and closes its children. Level 2 opens the children too and closes
    // the grandchildren. Level 3 opens those as well and closes what lies below them. Levels
    // outside 1 to 3 change nothing.
    tree->Expand(child, level >= 2);
    if (level < 2) continue;
    for (TreeItem grand = tree->FirstChild(child); grand; grand = tree->NextSibling(grand)) {
      tree->Expand(grand, level >= 3);
      if (level < 3) continue;
      for (TreeItem great = tree->FirstChild(grand); great; great = tree->NextSibling(great))
        tree->Expand(great, false);
    }
  }
}

int CProjectBar::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  switch (kind) {
    case kBroadcastProjectLoaded:
      FillTrees();
      message.handled = true;
      break;
    case kBroadcastObjectsAdded:
      RefreshTestsTree();
      message.handled = true;
      break;
    case kBroadcastProjectClosed: ClearTrees(); break;
    case kBroadcastRefresh:
      Retitle(message);
      message.handled = true;
      break;
    case kBroadcastItemsRemoved:
      // The numbers belong to the Tests tree; the same number may name an unrelated item in the
      // Components tree.
      if (TestsTree()) DeleteItems(message, *TestsTree());
      break;
    case kBroadcastExpand:
      if (!message.objects.empty())
        ExpandToLevel(static_cast<int>(reinterpret_cast<std::uintptr_t>(message.objects.front())));
      break;
    default: break;
  }
  return 0;
}

// ---- selection broadcasts

void CProjectBar::Broadcast(int kind, CKvtMsg& message) {
  if (CCvwkHost* host = Host()) host->BroadcastKvtMsg(kind, message);
}

void CProjectBar::SendSelection(int kind, int viewCode, const std::vector<CMvMapObject*>& objects) {
  CCvwkSelMsg message(kind, viewCode, this);
  message.objects = objects;
  Broadcast(kind, message);
}

void CProjectBar::SendSelection(int kind, int viewCode, CMvMapObject* object) {
  // No object becomes an empty list, not a list with a null in it.
  SendSelection(kind, viewCode,
                object ? std::vector<CMvMapObject*>{object} : std::vector<CMvMapObject*>{});
}

void CProjectBar::OnItemSelected(TreeCtrl& tree, TreeItem item) {
  if (updating_) return;
  SendSelection(kBroadcastSelection, ViewCode(tree, item), ItemObject(tree, item));
}

int CProjectBar::OnItemChanging(TreeCtrl& tree, TreeItem item) {
  if (!updating_) SendSelection(3, ViewCode(tree, item), ItemObject(tree, item));
  return 0;
}

void CProjectBar::OnItemDblClk(TreeCtrl& tree, TreeItem item) {
  if (CMvMapObject* object = ItemObject(tree, item)) {
    int code = ViewCode(tree, item);
    // Both roots stand for the project and share one view code, so the tree that was clicked
    // decides which view is asked for.
    if (code == kViewTreeRoot) code = &tree == ComponentsTree() ? kViewComponents : kViewTests;
    SendSelection(kBroadcastOpenView, code, object);
  }
  // The broadcast above runs other code that may have removed the item, so it is looked up again
  // before it is toggled.
  if (tree.Exists(item)) tree.Expand(item, !tree.IsExpanded(item));
}

int CProjectBar::OnNotify(int controlId, CTreeNotify code, TreeItem item) {
  if (code == CTreeNotify::kBeginDrag) {
    // A drag notice ends here even when it comes from another control; the other notices go on to
    // the base class.
    if (controlId >= kFirstPageId && controlId <= kLastNotifiedPageId) BeginDrag(item);
    return 0;
  }
  return CTreeTabBar::OnNotify(controlId, code, item);
}

// ---- commands

bool CProjectBar::CommandEnabled(uint32_t command) const {
  CCvwkHost* host = Host();
  if (!host || host->IsRunOrBuildGoing()) return false;
  const std::vector<CMvMapObject*>& selection = Selection();
  const auto only = [&](std::initializer_list<int> kinds) {
    // all_of is true for an empty list, so an empty selection has to be ruled out first. With a
    // test and a dynamic file selected together, deleting is enabled but copying is not.
    return !selection.empty() && std::all_of(selection.begin(), selection.end(), [&](auto* o) {
      return std::find(kinds.begin(), kinds.end(), KindOf(o)) != kinds.end();
    });
  };
  const bool oneFile = selection.size() == 1 && KindOf(selection.front()) == kKindDynamicFile;
  switch (command) {
    case kCmdEditCopy:
    case kCmdEditCut:
    case kCmdResetTest: return only({kKindTest});
    case kCmdEditPaste: return !host->TestClipboard().IsEmpty() && oneFile;
    case kCmdDeleteTest: return only({kKindTest, kKindDynamicFile});
    case kCmdNewTest: {
      const CMvProject* project = host->GetProject();
      return project && !project->binary.empty() && !SString(project->workingDirectory).empty() &&
             oneFile;
    }
    default: return false;
  }
}

void CProjectBar::InstallCommands() {
  const std::pair<uint32_t, void (CProjectBar::*)()> commands[] = {
      {kCmdEditCopy, &CProjectBar::OnCopy},       {kCmdEditCut, &CProjectBar::OnCut},
      {kCmdEditPaste, &CProjectBar::OnPaste},     {kCmdDeleteTest, &CProjectBar::OnDelete},
      {kCmdResetTest, &CProjectBar::OnResetTest}, {kCmdNewTest, &CProjectBar::OnNewTest},
  };
  for (const auto& command : commands) {
    // The number and the handler are captured by value, because the lambdas outlive this loop.
    const uint32_t id = command.first;
    const auto handler = command.second;
    OnCommand(id, [this, id, handler](winkit::Command&) {
      // The condition is tested again when the command runs, since the selection or a run may have
      // changed after the last update of the menu.
      if (CommandEnabled(id)) (this->*handler)();
    });
    OnUpdate(id, [this, id](winkit::CmdUI& ui) { ui.Enable(CommandEnabled(id)); });
  }
  // Help does not go through CommandEnabled, so it stays available during a run or build.
  OnCommand(CKvtListView::kCmdHelp, [this](winkit::Command&) {
    if (CCvwkHost* host = Host()) host->ShowHelp(kHelpContext);
  });
}

void CProjectBar::OnNewTest() {
  CCvwkHost* host = Host();
  const std::vector<CMvMapObject*>& selection = Selection();
  if (!host || selection.empty() || KindOf(selection.front()) != kKindDynamicFile) return;
  CMvTest* test = host->NewTest(static_cast<CMvDynamicFile*>(selection.front()));
  if (!test) return;
  // No item is inserted here: on receiving this message, RefreshTestsTree gives the new test its
  // item.
  CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
  added.objects.push_back(test);
  Broadcast(kBroadcastObjectsAdded, added);
  host->RefreshSpyBars();
}

void CProjectBar::OnCopy() {
  CCvwkHost* host = Host();
  if (!host) return;
  std::vector<CMvTest*> copies;
  std::string names;
  for (CMvTest* test : TestsOf(Selection())) {
    names += nub::ToUtf8(test->name);
    // The clipboard gets copies, so later changes to the selected tests do not reach it. A test
    // that yields no copy is left out.
    if (CMvTest* copy = test->Copy()) copies.push_back(copy);
  }
  host->TestClipboard().Refill(std::move(copies));
  PutTextOnClipboard(host->GetClipboard(), this, names);
}

void CProjectBar::OnCut() {
  CCvwkHost* host = Host();
  if (!host) return;
  const std::vector<CMvTest*> cut = TestsOf(Selection());
  CKvtMsg removed(kBroadcastItemsRemoved, KvtSender{this});
  for (CMvTest* test : cut) {
    // The item number is noted here for the broadcast below, which removes the items from the
    // tree.
    removed.items.push_back(test->GetUserData());
    // The file is fetched before the unlinking, while the test still belongs to it.
    if (CMvDynamicFile* file = test->GetDynamicFile()) {
      file->SetModified();
      file->UnlinkTest(test);
    }
  }
  // Unlike OnCopy, this hands over the tests themselves, which is why they were unlinked from
  // their files first.
  host->TestClipboard().Refill(cut);
  host->RefreshProjectCoverage();
  PutTextOnClipboard(host->GetClipboard(), this, "");
  Broadcast(kBroadcastItemsRemoved, removed);
  Selection().clear();
  SendSelection(kBroadcastSelection, kViewTest, std::vector<CMvMapObject*>{});
}

void CProjectBar::OnPaste() {
  CCvwkHost* host = Host();
  CMvProject* project = Project();
  std::vector<CMvMapObject*>& selection = Selection();
  if (!host || !project || selection.size() != 1 || KindOf(selection.front()) != kKindDynamicFile)
    return;
  auto* target = static_cast<CMvDynamicFile*>(selection.front());
  // The selection is the host's own list, so the target is taken from it before it is cleared to
  // receive the pasted tests.
  selection.clear();
  std::vector<CMvMapObject*> pasted;
  for (const CMvTest* test : host->TestClipboard().Tests()) {
    // A copy of the clipboard's test is linked, so the same contents can be pasted again.
    CMvTest* copy = test->Copy();
    if (!copy) continue;
    // The name is settled before linking, while the copy is not yet among the target's tests.
    copy->name = project->GetTestName(copy->name);
    target->LinkTest(copy);
    selection.push_back(copy);
    pasted.push_back(copy);
    target->SetModified();
  }
  host->RefreshProjectCoverage();
  CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
  added.objects = pasted;
  Broadcast(kBroadcastObjectsAdded, added);
  SendSelection(kBroadcastSelection, kViewTest, pasted);
}

void CProjectBar::DeleteDynamicFile(CMvDynamicFile* file, std::vector<std::uintptr_t>& removal) {
  CCvwkHost* host = Host();
  CMvProject* project = Project();
  if (!host || !project) return;
  // The order matters: the item number is read and kBroadcastRemoving goes out while the file is
  // still whole. Then it leaves the project and the tree, and the object is deleted last. The
  // removal list grows from call to call, so OnDelete can gather several files in it.
  removal.push_back(file->GetUserData());
  CKvtMsg removing(kBroadcastRemoving, KvtSender{this});
  removing.objects.push_back(file);
  Broadcast(kBroadcastRemoving, removing);
  project->UnlinkDynamicFile(file);
  if (TestsTree()) {
    CKvtMsg listed(kBroadcastItemsRemoved);
    listed.items = removal;
    DeleteItems(listed, *TestsTree());
  }
  if (!file->IsAdded()) project->SetModified();
  if (CProjectBase* workbench = host->GetWorkbenchProject())
    if (CProject* tree = workbench->GetProject())
      if (CFolder* folder = DynamicFilesFolder(*tree))
        if (CElement* element = FindFileRef(*folder, file->GetPathName().GetTail(), true)) {
          // The element is detached before it is deleted, so the folder does not keep a pointer to
          // it.
          element->Detach();
          delete element;
        }
  delete file;  // its tests with it; the file on disk stays
}

void CProjectBar::RemoveDynamicFile(CMvDynamicFile* file) {
  if (!file) return;
  std::vector<std::uintptr_t> removal;
  // The collected numbers are not needed afterwards, since DeleteDynamicFile has already taken the
  // items out of the Tests tree.
  DeleteDynamicFile(file, removal);
}

void CProjectBar::OnDelete() {
  CCvwkHost* host = Host();
  if (!host) return;
  QWidget* focus = QApplication::focusWidget();
  TreeCtrl* active = GetActivePage();
  TreeItem next = kTreeRoot;
  if (active && active->Caret() != kTreeRoot) {
    // Chooses what to select after the deletion. With siblings A, B and C, deleting B leads to C,
    // and deleting C walks from A and stops at B. An only child leaves next at kTreeRoot, and no
    // item is chosen.
    next = active->NextSibling(active->Caret());
    if (next == kTreeRoot) {
      // The previous sibling: the one whose next is the selected item.
      const TreeItem parent = active->Parent(active->Caret());
      for (TreeItem s = active->FirstChild(parent); s != kTreeRoot && s != active->Caret();
           s = active->NextSibling(s))
        next = s;
    }
  }
  std::vector<std::uintptr_t> removal;
  bool anyTest = false;
  // The selection is taken first: the steps below change what it lists.
  const std::vector<CMvMapObject*> selected = Selection();
  std::vector<CMvMapObject*> gone;
  for (CMvMapObject* object : selected) {
    // The pointers in gone may refer to deleted objects; they are compared but not dereferenced.
    if (std::find(gone.begin(), gone.end(), object) != gone.end()) continue;
    if (KindOf(object) == kKindDynamicFile) {
      auto* file = static_cast<CMvDynamicFile*>(object);
      // Its tests go with it: a later entry for one of them is passed over.
      for (MvPosition p = file->GetFirstTestPosition(); p;) gone.push_back(file->GetNextTest(p));
      // The file and its tests are noted before the call below, because afterwards the file can no
      // longer be asked for them.
      gone.push_back(file);
      DeleteDynamicFile(file, removal);
    } else if (KindOf(object) == kKindTest) {
      auto* test = static_cast<CMvTest*>(object);
      // The number is read and the receivers are told before Destroy(), while the test can still
      // be used.
      removal.push_back(test->GetUserData());
      CKvtMsg removing(kBroadcastRemoving, KvtSender{this});
      removing.objects.push_back(test);
      Broadcast(kBroadcastRemoving, removing);
      if (CMvDynamicFile* file = test->GetDynamicFile()) file->SetModified();
      gone.push_back(test);
      test->Destroy();
      anyTest = true;
    }
  }
  Selection().clear();
  host->RefreshProjectCoverage();
  // Items of deleted files are gone already, so a broadcast is needed only for tests. The list may
  // still name those files' items, which DeleteItem passes over.
  if (anyTest) {
    CKvtMsg removed(kBroadcastItemsRemoved, KvtSender{this});
    removed.items = removal;
    Broadcast(kBroadcastItemsRemoved, removed);
  }
  // The chosen neighbour may have been deleted too, as part of the selection, so it must still
  // exist.
  if (active && next != kTreeRoot && active->Exists(next)) active->SelectItem(next);
  // The host's selection was cleared above, so the item now current is announced outright.
  if (active && active->Caret() != kTreeRoot) OnItemSelected(*active, active->Caret());
  if (focus) focus->setFocus();
}

void CProjectBar::OnResetTest() {
  CCvwkHost* host = Host();
  if (!host) return;
  bool any = false;
  for (CMvTest* test : TestsOf(Selection())) {
    test->Reset();
    if (CMvDynamicFile* file = test->GetDynamicFile()) file->SetModified();
    any = true;
  }
  if (!any) return;
  // Coverage is brought up to date before the refresh goes out, so that the receivers do not
  // redraw from the old results.
  host->RefreshProjectCoverage();
  CKvtMsg refresh(kBroadcastRefresh, KvtSender{this});
  refresh.objects = Selection();
  Broadcast(kBroadcastRefresh, refresh);
}

// ---- drag and drop

void CProjectBar::BeginDrag(TreeItem item) {
  TreeCtrl* tree = GetActivePage();
  if (!tree) return;
  CMvMapObject* object = ItemObject(*tree, item);
  const int kind = KindOf(object);
  if (kind != kKindTest && kind != kKindFunction && kind != kKindMethod) return;
  std::vector<CMvTest*> tests;
  // A function or method is dragged with an empty test list, so its data comes from the item's
  // text alone, and it can be copied but not moved.
  if (kind == kKindTest) tests.push_back(static_cast<CMvTest*>(object));
  const winkit::ClipboardFormats data = MakeTestData(tests, tree->ItemText(item));
  const int allowed = kind == kKindTest ? kDropCopy | kDropMove : kDropCopy;
  // When doDragDrop is set, it takes the place of the desktop drag and gets the same data and
  // effects.
  if (doDragDrop)
    doDragDrop(data, allowed);
  else
    RunDesktopDrag(*tree, Frame().App(), data, allowed);
}

CMvDynamicFile* CProjectBar::DropFileAt(QPoint at, bool testsToo) const {
  const TreeCtrl* tree = GetActivePage();
  if (!tree) return nullptr;
  CMvMapObject* object = ItemObject(*tree, tree->HitTest(at).item);
  // A spot without an object has kind -1, so both tests fail and the result is null.
  if (KindOf(object) == kKindDynamicFile) return static_cast<CMvDynamicFile*>(object);
  if (testsToo && KindOf(object) == kKindTest)
    return static_cast<CMvTest*>(object)->GetDynamicFile();
  return nullptr;
}

int CProjectBar::OnDragEnter(const winkit::ClipboardFormats& data, bool ctrl, QPoint at) {
  // The list is emptied before the data is looked at. A drag that brings no tests then finds it
  // empty, and OnDragOver answers kDropNone.
  DraggedTests().clear();
  if (CMvProject* project = Project(); project && HasTestFormat(data))
    DraggedTests() = TestsOfData(data, *project);
  return OnDragOver(ctrl, at);
}

int CProjectBar::OnDragOver(bool ctrl, QPoint at) {
  const CMvDynamicFile* target = DropFileAt(at, true);
  if (!target) return kDropNone;
  // One test from another file is enough. If the dragged tests lie in files A and B, dropping on A
  // is allowed because of the one from B; if all lie in A, it is refused.
  const bool elsewhere =
      std::any_of(DraggedTests().begin(), DraggedTests().end(),
                  [&](const CMvTest* t) { return t->GetDynamicFile() != target; });
  if (!elsewhere) return kDropNone;
  return ctrl ? kDropCopy : kDropMove;
}

void CProjectBar::OnDragLeave() { DraggedTests().clear(); }

bool CProjectBar::OnDrop(int effect, QPoint at) {
  CMvDynamicFile* target = DropFileAt(at, false);
  CMvProject* project = Project();
  CCvwkHost* host = Host();
  if (!target || !project || !host) return false;
  // The list is copied because the broadcasts in the loop run other code while DraggedTests() is
  // shared.
  const std::vector<CMvTest*> tests = DraggedTests();
  for (CMvTest* test : tests) {
    if (effect == kDropCopy) {
      CMvTest* copy = test->Copy();
      if (!copy) continue;
      copy->name = project->GetTestName(copy->name);
      target->LinkTest(copy);
    } else if (effect == kDropMove) {
      // A moved test leaves its old file before it joins the target, so it is never linked in
      // both, and it gets its name in between.
      if (CMvDynamicFile* from = test->GetDynamicFile()) {
        from->SetModified();
        from->UnlinkTest(test);
      }
      test->name = project->GetTestName(test->name);
      target->LinkTest(test);
    } else {
      // Any other effect leaves the test where it is and sends no broadcast for it.
      continue;
    }
    target->SetModified();
    // The message lists no objects; RefreshTestsTree does not need them, as it reads the files and
    // tests from the project.
    CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
    Broadcast(kBroadcastObjectsAdded, added);
  }
  DraggedTests().clear();
  // Coverage is refreshed once for the whole drop, after the last test has found its place.
  host->RefreshProjectCoverage();
  return true;
}
