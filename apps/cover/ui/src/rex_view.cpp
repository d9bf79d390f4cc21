/*
 * Shows a sortable list of tests with their coverage figures for the object the document follows,
 * and lets the user edit, drag and save those tests. Broadcasts arrive in OnUpdate, which either
 * rebuilds the rows through Refill or moves the document to another object. In the other
 * direction, cut, paste and new test change the model through the document and then broadcast the
 * result. A drag over the view keeps its tests in one shared static list, filled on enter and
 * emptied on leave or drop. OnInitialUpdate fixes the column layout, which Refill and CompareTests
 * later recognise by the column count.
 */
#include "cover/rex_view.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <system_error>

#include "cover/app.h"
#include "cover/helpers.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "winkit/app.h"
#include "winkit/command.h"

WINKIT_IMPLEMENT_DYNCREATE(CRexView, CKvtListView)

namespace {

// Columns as made with MC/DC data; without it, Status and Comment come third and fourth.
enum RexColumn : int {
  kColTest = 0,
  kColDdpCoverage = 1,
  kColDdpImprovement = 2,
  kColMcdcCoverage = 3,
  kColMcdcImprovement = 4,
  kColStatus = 5,
  kColComment = 6,
};
// The column count tells the two layouts apart: 7 with MC/DC data, 5 without.
constexpr int kMcdcColumnCount = 7;

// Null gives -1, so callers can compare kinds without testing the pointer first.
int KindOf(const CMvMapObject* object) { return object ? object->GetKind() : -1; }

std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

CMvFctComponent* FunctionOf(const CMvMapObject* object) {
  // Null or any other kind gives null, so the result doubles as the test for function mode. The
  // const is cast away because the coverage getters are called through a non-const pointer.
  const int kind = KindOf(object);
  return kind == kKindFunction || kind == kKindMethod
             ? static_cast<CMvFctComponent*>(const_cast<CMvMapObject*>(object))
             : nullptr;
}

// The test's figure of the column: the function's for the test in function mode, else its own.
double Figure(CMvTest* test, CMvFctComponent* function, int column) {
  // With a function each branch returns here, so the second switch serves only tests on their own.
  // Both defaults take whatever is not named above them, so pass only the figure columns, 1 to 4.
  if (function) switch (column) {
      case kColDdpCoverage: return function->GetDDPCoverage(test);
      case kColDdpImprovement: return function->GetDDPImprovement(test);
      case kColMcdcCoverage: return function->HasMcdc() ? function->GetMCDCCoverage(test) : 0;
      default: return function->HasMcdc() ? function->GetMCDCImprovement(test) : 0;
    }
  // The improvements are asked for with 0, as in Refill, so the sort order agrees with the figures
  // shown.
  switch (column) {
    case kColDdpCoverage: return test->GetDDPCoverage();
    case kColDdpImprovement: return test->GetDDPImprovement(0);
    case kColMcdcCoverage: return test->GetMCDCCoverage();
    default: return test->GetMCDCImprovement(0);
  }
}

// While it lives, the current directory is the results project's (when it has one).
class CProjectDirectory {
 public:
  explicit CProjectDirectory(const CMvProject* project) {
    // Each early return leaves changed_ false, and the destructor then leaves the directory alone.
    if (!project || project->projectDirectory.IsEmpty()) return;
    std::error_code error;
    // The old directory is read before the change; if that fails nothing is changed, since there
    // would be no way back.
    previous_ = std::filesystem::current_path(error);
    if (error) return;
    std::filesystem::current_path(Utf8(SString(project->projectDirectory)), error);
    changed_ = !error;
  }
  ~CProjectDirectory() {
    std::error_code error;
    if (changed_) std::filesystem::current_path(previous_, error);
  }
  // A copy would restore the directory a second time, at the end of its own life.
  CProjectDirectory(const CProjectDirectory&) = delete;
  CProjectDirectory& operator=(const CProjectDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  bool changed_ = false;
};

}  // namespace

// One list for the whole process, shared by the drop target methods of all these views. It does
// not own the tests, and they can be deleted while a drag is under way, so OnDrop filters it
// before use.
std::vector<CMvTest*>& DraggedTestsOfView() {
  static std::vector<CMvTest*> tests;
  return tests;
}

CRexView::CRexView() {
  m_pCompare = &CRexView::CompareTests;
  m_nHelpBase = kHelpBase;
  GetListCtrl().setAcceptDrops(true);
  // Qt delivers the drag events of a scroll area to its viewport, and that is the widget
  // eventFilter looks for.
  GetListCtrl().viewport()->setAcceptDrops(true);
  InstallCommands();
}

CRexView::~CRexView() = default;

// Gives null when there is no document or it is of another class.
CRexDoc* CRexView::GetRexDoc() const { return dynamic_cast<CRexDoc*>(GetDocument()); }

void CRexView::OnInitialUpdate() {
  const bool mcdc = HasMcdc();
  // The three vectors run in parallel, one entry per column, and must follow the order of
  // RexColumn. With MC/DC that makes 3 + 2 + 2 = 7 columns, without it 3 + 2 = 5. They are filled
  // before the base call at the end, so that it finds them complete.
  m_columnTitles = {144, 145, 151};
  m_columnWidths = {150, 85, 100};
  m_columnFormats = {0, 1, 1};
  if (mcdc) {
    m_columnTitles.insert(m_columnTitles.end(), {207, 208});
    m_columnWidths.insert(m_columnWidths.end(), {85, 100});
    m_columnFormats.insert(m_columnFormats.end(), {1, 1});
  }
  m_columnTitles.insert(m_columnTitles.end(), {180, 146});
  m_columnWidths.insert(m_columnWidths.end(), {60, 300});
  m_columnFormats.insert(m_columnFormats.end(), {1, 0});
  CKvtListView::OnInitialUpdate();
}

void CRexView::OnUpdate(winkit::View* /*sender*/, int64_t hint, winkit::Object* hintObject) {
  const CKvtMsg* message = MessageOf(hintObject);
  switch (hint) {
    case kBroadcastProjectLoaded:
    case kBroadcastItemsRemoved:
    case kBroadcastRefresh: Refill(message); break;
    // An addition sent by this view's own document does not refill the list. Additions sent with
    // the view itself as sender, as in OnPaste and OnNewTest, pass this test.
    case kBroadcastObjectsAdded:
      if (!message || message->sender != GetDocument()) Refill(message);
      break;
    // The document moves only to a project, function, method or dynamic file. When ObjectToFollow
    // gives null or another kind, the list stays on its present object.
    case kBroadcastSelection:
      if (CMvMapObject* first = ObjectToFollow(message);
          first && (IsProject(first) || KindOf(first) == kKindFunction ||
                    KindOf(first) == kKindMethod || KindOf(first) == kKindDynamicFile))
        GetRexDoc()->SetObject(first);
      break;
    default: break;
  }
}

// Rebuilds the rows in one of three modes: all tests of the project, the tests of one dynamic
// file, or the tests of a function with the figures they have for that function. An object of
// another kind leaves the list empty.
void CRexView::Refill(const CKvtMsg* message) {
  CRexDoc* doc = GetRexDoc();
  CCvwkHost* host = Host();
  // Returns before DeleteAllRows, so without a document, object or host the old rows stay.
  if (!doc || !doc->GetObject() || !host) return;
  DeleteAllRows();
  // Only the address is compared with the new rows; the object itself is not read.
  const CMvMapObject* toSelect =
      message && !message->objects.empty() ? message->objects.front() : nullptr;
  // Read from the columns that were made rather than from HasMcdc, so the cells match the layout
  // of OnInitialUpdate.
  const bool mcdc = GetColumnCount() == kMcdcColumnCount;
  winkit::ReportList& list = GetListCtrl();
  int selectRow = -1;
  const auto addRow = [&](const std::string& text, CMvTest* test,
                          const std::array<double, 4>& figures) {
    const int row = InsertObjectRow(list.ItemCount(), text, test);
    // Runs on across the cells: with MC/DC the figures take 1 to 4, Status 5 and Comment 6;
    // without it they take 1 and 2, Status 3 and Comment 4.
    int column = 1;
    for (size_t i = 0; i < (mcdc ? 4U : 2U); ++i)
      list.SetItemText(row, column++, PercentText(figures[i]));
    list.SetItemText(row, column++, std::to_string(test->execStatus));
    list.SetItemText(row, column, Utf8(FlattenText(test->comment)));
    // The index stays valid because rows are only appended until the sort at the end.
    if (test == toSelect) selectRow = row;
  };
  const auto own = [](CMvTest* test) {
    return std::array<double, 4>{test->GetDDPCoverage(), test->GetDDPImprovement(0),
                                 test->GetMCDCCoverage(), test->GetMCDCImprovement(0)};
  };
  CMvMapObject* object = doc->GetObject();
  if (doc->IsAllTests()) {
    const CMvProject* project = host->GetProject();
    // The GetNext calls return the current element and move the position on; a null position ends
    // the loop, so an empty project or file adds no rows.
    for (MvPosition f = project->GetFirstDynamicFilePosition(); f;) {
      const CMvDynamicFile* file = project->GetNextDynamicFile(f);
      const std::string tail = Utf8(SString(file->GetPathName().GetTail()));
      for (MvPosition t = file->GetFirstTestPosition(); t;) {
        CMvTest* test = file->GetNextTest(t);
        // Tests of several files share this list, so the file's tail goes in front: tail "a" and
        // test "t1" show as "a/t1".
        addRow(tail + "/" + Utf8(test->name), test, own(test));
      }
    }
  } else if (KindOf(object) == kKindDynamicFile) {
    const auto* file = static_cast<const CMvDynamicFile*>(object);
    for (MvPosition t = file->GetFirstTestPosition(); t;) {
      CMvTest* test = file->GetNextTest(t);
      addRow(Utf8(test->name), test, own(test));
    }
  } else if (CMvFctComponent* function = FunctionOf(object)) {
    SVector<SString> names, descriptions;
    SVector<float> ddpCoverage, ddpImprovement, mcdcCoverage, mcdcImprovement;
    SVector<int> statuses;
    SVector<CMvTest*> tests;
    // Fills parallel vectors, in which index i ties a test to its four figures. Entries with a
    // null test get no row.
    function->GetTestsDDPMCDC(names, ddpCoverage, ddpImprovement, mcdcCoverage, mcdcImprovement,
                              statuses, descriptions, tests);
    for (size_t i = 0; i < tests.size(); ++i)
      if (tests[i])
        addRow(Utf8(tests[i]->name), tests[i],
               {ddpCoverage[i], ddpImprovement[i], mcdcCoverage[i], mcdcImprovement[i]});
  }
  // Selects before sorting, because selectRow counts in the order of insertion.
  if (selectRow >= 0) SelectItem(selectRow);
  Resort();
}

// Sort callback set in the constructor. It is given the view because the meaning of a column
// depends on the layout and on the document's object. A pair that is not two tests counts as
// equal.
int CRexView::CompareTests(CKvtListView& view, CMvMapObject* a, CMvMapObject* b, int column,
                           int direction) {
  auto* ta = KindOf(a) == kKindTest ? static_cast<CMvTest*>(a) : nullptr;
  auto* tb = KindOf(b) == kKindTest ? static_cast<CMvTest*>(b) : nullptr;
  if (!ta || !tb) return 0;
  // Without MC/DC, columns 3 and 4 hold Status and Comment; adding 2 turns them into 5 and 6 of
  // RexColumn.
  if (view.GetColumnCount() != kMcdcColumnCount && column >= kColMcdcCoverage) column += 2;
  const auto* rex = dynamic_cast<const CRexView*>(&view);
  const CRexDoc* doc = rex ? rex->GetRexDoc() : nullptr;
  const CMvMapObject* object = doc ? doc->GetObject() : nullptr;
  int result = 0;
  switch (column) {
    // File tails are compared first and test names second, both without regard to case, in keeping
    // with the "file/test" text of the all-tests list. Within one file the tails are equal and the
    // names decide.
    case kColTest: {
      const CMvDynamicFile* fa = ta->GetDynamicFile();
      const CMvDynamicFile* fb = tb->GetDynamicFile();
      if (fa && fb)
        result = SString(fa->GetPathName().GetTail())
                     .CompareNoCase(SString(fb->GetPathName().GetTail()).c_str());
      if (result == 0) result = ta->name.CompareNoCase(tb->name.c_str());
      break;
    }
    case kColStatus: result = ta->execStatus - tb->execStatus; break;
    case kColComment: result = ta->comment.CompareNoCase(tb->comment.c_str()); break;
    default:
      // Compares the raw figures, from the same source as the rows, not the percent text. When the
      // object has no figures to show, the order falls back on the addresses, through std::less
      // because the language leaves < on unrelated pointers unspecified.
      if (CMvFctComponent* function = FunctionOf(object))
        result = CompareFigures(Figure(ta, function, column), Figure(tb, function, column));
      else if (doc && (doc->IsAllTests() || KindOf(object) == kKindDynamicFile))
        result = CompareFigures(Figure(ta, nullptr, column), Figure(tb, nullptr, column));
      else
        result = std::less<const CMvTest*>()(tb, ta)
                     ? 1
                     : (std::less<const CMvTest*>()(ta, tb) ? -1 : 0);
      break;
  }
  // Reduced to its sign before the direction is applied: a status difference of 3 with direction
  // -1 gives -1, not -3.
  result = result < 0 ? -1 : (result > 0 ? 1 : 0);
  return result * direction;
}

// ---- selection

void CRexView::SendSelection(int kind, int viewCode, std::vector<CMvMapObject*> objects) {
  CCvwkHost* host = Host();
  if (!host) return;
  CCvwkSelMsg message(kind, viewCode, this);
  // The message holds its own list, so it stays whole if a receiver changes the selection during
  // the broadcast.
  message.objects = std::move(objects);
  host->BroadcastKvtMsg(kind, message);
}

void CRexView::CollectSelection() {
  // The base goes first, so that the broadcast is built from the selection as it stands
  // afterwards.
  CKvtListView::CollectSelection();
  SendSelection(kBroadcastSelection, kViewTest, GetSelectedObjects());
}

// Sends this view's selection again, since another view may have broadcast its own in the
// meantime.
void CRexView::OnFocusGained() { CollectSelection(); }

void CRexView::OnItemDoubleClicked(int /*row*/) {
  SendSelection(kBroadcastOpenView, kViewFunction, GetSelectedObjects());
}

// ---- drag source

int CRexView::AllowedDragEffects() const {
  // Moving is offered only when the document has a dynamic file that the tests can leave;
  // otherwise they can only be copied.
  const CRexDoc* doc = GetRexDoc();
  return doc && doc->HasDynamicFile() ? kDropCopy | kDropMove : kDropCopy;
}

void CRexView::OnItemClicked(int /*row*/) {
  CRexDoc* doc = GetRexDoc();
  // Without a doDragDrop callback a click starts no drag.
  if (!doc || !doDragDrop) return;
  std::vector<CMvTest*> tests;
  for (CMvMapObject* object : GetSelectedObjects())
    if (KindOf(object) == kKindTest) tests.push_back(static_cast<CMvTest*>(object));
  std::string text;
  CopySelectedRows(text);
  // The data carries both the tests and the text of their rows. The effect comes back once the
  // drag has ended, and only a move has the document deal with the tests that left.
  const int effect = doDragDrop(MakeTestData(tests, text), AllowedDragEffects());
  // The document may have gone with the move (its file closed): ask again.
  if (effect == kDropMove && GetRexDoc()) GetRexDoc()->OnTestsDraggedOut(tests);
}

// ---- drop target

int CRexView::OnDragEnter(const winkit::ClipboardFormats& data, bool ctrl) {
  std::vector<CMvTest*>& dragged = DraggedTestsOfView();
  // Emptied before any check, so that a refused drag leaves nothing behind for OnDragOver or
  // OnDrop.
  dragged.clear();
  const CRexDoc* doc = GetRexDoc();
  const CCvwkHost* host = Host();
  if (!doc || !host || !host->GetProject() || !HasTestFormat(data) || !doc->HasDynamicFile())
    return kDropNone;
  // Tests already in the shown file are left out. Of three dragged tests with two from this file,
  // one remains; if none remains, OnDragOver answers kDropNone.
  for (CMvTest* test : TestsOfData(data, *host->GetProject()))
    if (test->GetDynamicFile() != doc->GetObject()) dragged.push_back(test);
  return OnDragOver(ctrl);
}

// Ctrl is looked at on each move, so pressing it during the drag turns a move into a copy.
int CRexView::OnDragOver(bool ctrl) const {
  if (DraggedTestsOfView().empty()) return kDropNone;
  return ctrl ? kDropCopy : kDropMove;
}

void CRexView::OnDragLeave() { DraggedTestsOfView().clear(); }

bool CRexView::OnDrop(int effect) {
  std::vector<CMvTest*>& dragged = DraggedTestsOfView();
  CRexDoc* doc = GetRexDoc();
  const CCvwkHost* host = Host();
  if (dragged.empty() || !doc || !host || !host->GetProject()) {
    dragged.clear();
    return false;
  }
  // A test deleted since the drag came in is left out.
  const std::vector<CMvTest*> tests = LiveTestsIn(dragged, *host->GetProject());
  // Cleared before DropTests, so the shared list holds no pointers while the document changes the
  // tests; the local copy is used from here.
  dragged.clear();
  return !tests.empty() && doc->DropTests(tests, effect);
}

// Returning true ends the handling of an event here: neither the viewport nor the base class sees
// it.
bool CRexView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GetListCtrl().viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* move = static_cast<QDragMoveEvent*>(event);
        const bool ctrl = (move->modifiers() & Qt::ControlModifier) != 0;
        // Only the enter event decodes the data; the moves that follow reuse the list it made.
        const int effect = event->type() == QEvent::DragEnter
                               ? OnDragEnter(FromMimeData(*move->mimeData()), ctrl)
                               : OnDragOver(ctrl);
        if (effect == kDropNone) {
          move->ignore();
        } else {
          move->setDropAction(effect == kDropCopy ? Qt::CopyAction : Qt::MoveAction);
          // accept() keeps the action just set, where acceptProposedAction() would put the
          // proposed one back.
          move->accept();
        }
        return true;
      }
      case QEvent::DragLeave: OnDragLeave(); return true;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const int effect = drop->dropAction() == Qt::CopyAction ? kDropCopy : kDropMove;
        if (OnDrop(effect))
          drop->acceptProposedAction();
        else
          drop->ignore();
        return true;
      }
      default: break;
    }
  }
  return CKvtListView::eventFilter(watched, event);
}

// ---- commands

bool CRexView::CanRunCommand() const {
  const CCvwkHost* host = Host();
  return host && GetRexDoc() && !host->IsRunOrBuildGoing();
}

bool CRexView::SelectionOnlyTests() const {
  CCvwkHost* host = Host();
  // An empty selection must be refused here, because all_of answers true for an empty range.
  if (!host || host->Selection().empty()) return false;
  const std::vector<CMvMapObject*>& selection = host->Selection();
  return std::all_of(selection.begin(), selection.end(),
                     [](const CMvMapObject* o) { return KindOf(o) == kKindTest; });
}

void CRexView::PutRowsOnClipboard() {
  CCvwkHost* host = Host();
  if (!host) return;
  std::string text;
  CopySelectedRows(text);
  PutTextOnClipboard(host->GetClipboard(), this, text);
}

// Fills two places: the document takes the tests themselves, and the row text goes to the host's
// clipboard. Host and document are used unchecked because InstallCommands runs this only when
// CanRunCommand holds.
void CRexView::OnCopy() {
  GetRexDoc()->CopyTests(Host()->Selection());
  PutRowsOnClipboard();
}

void CRexView::OnCut() {
  CCvwkHost* host = Host();
  // The text is taken first, while the rows are still listed.
  PutRowsOnClipboard();
  // The user data is read from the tests before CutTests takes them out, and is broadcast only
  // afterwards.
  CKvtMsg removed(kBroadcastItemsRemoved, KvtSender{this});
  for (const CMvMapObject* object : host->Selection())
    if (KindOf(object) == kKindTest) removed.items.push_back(object->GetUserData());
  GetRexDoc()->CutTests(host->Selection());
  host->BroadcastKvtMsg(kBroadcastItemsRemoved, removed);
  // Emptied so that the host no longer points to the cut tests when the empty selection goes out.
  host->Selection().clear();
  SendSelection(kBroadcastSelection, kViewTest, {});
}

void CRexView::OnPaste() {
  CCvwkHost* host = Host();
  GetRexDoc()->PasteTests(host->Selection());
  // After PasteTests the host's selection is taken to be the pasted tests. It is copied because
  // the broadcasts below may change it.
  const std::vector<CMvMapObject*> pasted = host->Selection();
  CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
  added.objects = pasted;
  host->BroadcastKvtMsg(kBroadcastObjectsAdded, added);
  SendSelection(kBroadcastSelection, kViewTest, pasted);
}

void CRexView::OnDelete() {
  CCvwkHost* host = Host();
  const winkit::ReportList& list = GetListCtrl();
  const std::vector<int> selected = list.SelectedRows();
  // Noted before the deletion, so that a row near the deleted ones can be selected afterwards.
  const int index = selected.empty() ? 0 : selected.front();
  const int count = list.ItemCount();
  GetRexDoc()->DeleteSelectedTests();
  if (count < 2 || list.ItemCount() == 0) return;
  // ItemCount() is now the count after the deletion. With 5 rows and rows 3 and 4 deleted, min(3,
  // 2) selects row 2, the new last one; with only row 1 deleted, min(1, 3) selects the row that
  // moved up.
  const int row = std::min(index, list.ItemCount() - 1);
  SelectItem(row);
  CKvtMsg selection(kBroadcastSelection, KvtSender{this});
  if (CMvMapObject* test = RowObject(row)) selection.objects.push_back(test);
  host->BroadcastKvtMsg(kBroadcastSelection, selection);
}

void CRexView::OnNewTest() {
  CCvwkHost* host = Host();
  CMvTest* test = GetRexDoc()->NewTest();
  if (!test) return;
  SendSelection(kBroadcastSelection, kViewTest, {test});
  // The new test is the message's first object, which Refill selects among the rebuilt rows.
  CKvtMsg added(kBroadcastObjectsAdded, KvtSender{this});
  added.objects.push_back(test);
  host->BroadcastKvtMsg(kBroadcastObjectsAdded, added);
}

bool CRexView::OnSave(bool saveAs) {
  CRexDoc* doc = GetRexDoc();
  CMvDynamicFile* file = doc->DynamicFile();
  if (!file) return false;
  // Lasts until the method returns, so the whole save, on each path, runs in the project's
  // directory.
  const CProjectDirectory inProject(Host()->GetProject());
  if (!saveAs) return doc->GuardedSave(false);
  // Save As puts the file into an unmodified state with a pseudo name before saving. Both flags
  // are noted first, so that a failed or cancelled save can put them back.
  const bool modified = file->IsModified();
  const bool pseudoName = file->HasPseudoName();
  file->ResetModified();
  file->SetPseudoName();
  if (doc->GuardedSave(true)) {
    doc->SetModifiedFlag(false);
    return true;
  }
  // The document may be gone with its file; the file is the model's and stays.
  if (modified) file->SetModified();
  if (pseudoName)
    file->SetPseudoName();
  else
    file->ResetPseudoName();
  return false;
}

void CRexView::InstallCommands() {
  // Ties one command id to its action and its enabling condition. The stored handlers copy run and
  // enabled, because these parameters end with the call.
  const auto rule = [this](uint32_t id, std::function<void()> run, std::function<bool()> enabled) {
    OnCommand(id, [this, run](winkit::Command&) {
      // Checked again when the command runs, since a run or build may have begun after the last
      // update of the menus.
      if (CanRunCommand()) run();
    });
    // The class name is needed because the view's own OnUpdate hides this one. enabled() is called
    // only after CanRunCommand holds, so the conditions below can use the host and the document
    // unchecked.
    winkit::CommandTarget::OnUpdate(
        id, [this, enabled](winkit::CmdUI& ui) { ui.Enable(CanRunCommand() && enabled()); });
  };
  const auto onlyTests = [this] { return SelectionOnlyTests(); };
  const auto hasFile = [this] { return GetRexDoc()->HasDynamicFile(); };
  rule(
      kCmdEditCopy, [this] { OnCopy(); }, onlyTests);
  rule(
      kCmdEditCut, [this] { OnCut(); }, onlyTests);
  rule(
      kCmdEditPaste, [this] { OnPaste(); },
      [this, hasFile] { return !Host()->TestClipboard().IsEmpty() && hasFile(); });
  rule(
      kCmdDeleteTest, [this] { OnDelete(); }, onlyTests);
  rule(
      kCmdResetTest, [this] { GetRexDoc()->ResetSelectedTests(); }, onlyTests);
  rule(
      kCmdMergeTests, [this] { GetRexDoc()->MergeSelectedTests(); }, onlyTests);
  rule(
      kCmdNewTest, [this] { OnNewTest(); },
      [this, hasFile] {
        const CMvProject* project = Host()->GetProject();
        return project && !project->binary.IsEmpty() && !project->workingDirectory.IsEmpty() &&
               hasFile();
      });
  rule(
      kCmdFileSave, [this] { OnSave(false); }, hasFile);
  rule(
      kCmdFileSaveAs, [this] { OnSave(true); }, hasFile);
}
