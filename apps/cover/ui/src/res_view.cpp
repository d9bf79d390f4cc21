/*
 * Shows the coverage of functions in a list, for the whole project, one source file or one test.
 * The document holds the object shown and builds its title; the view follows selection broadcasts
 * by giving the document a new object, and fills its rows from that object. Sorting looks at the
 * same object, so that rows are compared by the figures they show. The view's own selection goes
 * out through the host as broadcasts.
 */
#include "cover/res_view.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "cover/app.h"
#include "cover/helpers.h"
#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "winkit/app.h"
#include "winkit/command.h"

WINKIT_IMPLEMENT_DYNCREATE(CResDoc, CCvwkDocument)
WINKIT_IMPLEMENT_DYNCREATE(CResView, CKvtListView)

namespace {

enum ResColumn : int { kColComponent = 0, kColDdpCoverage = 1, kColMcdcCoverage = 2 };
// What a component without MC/DC data counts as: after every covered one.
constexpr double kNoMcdc = 101;

// Null gives -1, so callers can test the kind without a null check of their own.
int KindOf(const CMvMapObject* object) { return object ? object->GetKind() : -1; }

std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

SString FileTailOf(const CMvComponent& component) {
  const CMvSourceFile* file = const_cast<CMvComponent&>(component).GetSourceFile();
  return file ? SString(file->GetPathName().GetTail()) : SString();
}

}  // namespace

// ---- CResDoc

bool CResDoc::IsFullApplication() const {
  // The project itself serves as the object for the full application, so comparing pointers is
  // enough.
  const CCvwkHost* host = Host();
  return object && host && object == host->GetProject();
}

void CResDoc::SetObject(CMvMapObject* x) {
  // The object must be in place before the title and the views are updated, since the title is
  // built from it.
  object = x;
  SetTitle(std::string());
  UpdateAllViews(nullptr, 0, nullptr);
}

bool CResDoc::OnOpenDocument(const std::string& path) {
  const SPathName name(nub::FromUtf8(path).c_str());
  // Status and project files are turned away before the base class sees the path.
  if (IsStaFile(name) || IsProjectFile(name)) return false;
  return CCvwkDocument::OnOpenDocument(path);
}

void CResDoc::OnCloseDocument() {
  // Cleared first, so that nothing the base class does while closing can reach the object through
  // this document.
  object = nullptr;
  CCvwkDocument::OnCloseDocument();
}

// The argument is ignored: the title follows from the object, for example " [main.c]" after the
// component text for a source file. An object of another kind gives empty brackets.
void CResDoc::SetTitle(std::string /*text*/) {
  std::string title = Utf8(LoadCoverText(kTextComponent));
  if (!object) {
    title += " []";
  } else if (IsFullApplication()) {
    title += " [Full Application]";
  } else {
    SString name;
    switch (KindOf(object)) {
      case kKindSourceFile: name = static_cast<CMvFile*>(object)->GetPathName().GetTail(); break;
      case kKindTest: name = static_cast<CMvTest*>(object)->name; break;
      default: break;
    }
    title += " [" + Utf8(name);
    // Cut before the closing bracket is added, so the bracket survives; the full title can be one
    // byte longer than the limit.
    CutTitle(title, CRexDoc::kTitleLimit);
    title += "]";
  }
  CCvwkDocument::SetTitle(std::move(title));
}

// ---- CResView

CResView::CResView() {
  m_pCompare = &CResView::CompareComponents;
  m_nHelpBase = kHelpBase;
  OnCommand(kCmdEditCopy, [this](winkit::Command&) { OnCopy(); });
  winkit::CommandTarget::OnUpdate(kCmdEditCopy, [this](winkit::CmdUI& ui) {
    ui.Enable(!GetListCtrl().SelectedRows().empty());
  });
  // These commands get an empty handler and are shown disabled while this view handles them.
  for (uint32_t id : {kCmdNewWindow, kCmdFileSave, kCmdFileSaveAs}) {
    OnCommand(id, [](winkit::Command&) {});
    winkit::CommandTarget::OnUpdate(id, [](winkit::CmdUI& ui) { ui.Enable(false); });
  }
}

CResView::~CResView() = default;

CResDoc* CResView::GetResDoc() const { return dynamic_cast<CResDoc*>(GetDocument()); }

void CResView::OnInitialUpdate() {
  // The three lists run in parallel, one entry per column, and are filled before the base class's
  // OnInitialUpdate runs. The third column is added only if there is MC/DC data.
  m_columnTitles = {150, 145};
  m_columnWidths = {150, 100};
  m_columnFormats = {0, 1};
  if (HasMcdc()) {
    m_columnTitles.push_back(207);
    m_columnWidths.push_back(100);
    m_columnFormats.push_back(1);
  }
  CKvtListView::OnInitialUpdate();
}

void CResView::OnUpdate(winkit::View* /*sender*/, int64_t hint, winkit::Object* hintObject) {
  switch (hint) {
    case kBroadcastProjectLoaded:
    case kBroadcastRefresh: Refill(); break;
    case kBroadcastSelection:
      // Only a project, a test or a source file changes what is shown. Selecting something else,
      // such as a function, leaves the list on its present object.
      if (CMvMapObject* first = ObjectToFollow(MessageOf(hintObject));
          first &&
          (IsProject(first) || KindOf(first) == kKindTest || KindOf(first) == kKindSourceFile))
        GetResDoc()->SetObject(first);
      break;
    default: break;
  }
}

void CResView::Refill() {
  CResDoc* doc = GetResDoc();
  const CCvwkHost* host = Host();
  CMvMapObject* object = doc ? doc->GetObject() : nullptr;
  // Without an object or a host the rows stay as they are.
  if (!object || !host) return;
  DeleteAllRows();
  // Asks the list rather than the project, so that cells are written only to columns that exist:
  // two columns give 2 > 2, false, and three give true.
  const bool mcdc = GetColumnCount() > kColMcdcCoverage;
  winkit::ReportList& list = GetListCtrl();
  // A test's coverage of a function: its counters not zero in percent of the DDPs (the model's).
  CMvTest* test = KindOf(object) == kKindTest ? static_cast<CMvTest*>(object) : nullptr;
  // The caller passes the DDP figure because it depends on the mode, total or for one test. The
  // MC/DC figure is read here, with test null outside the test mode. A function without MC/DC data
  // shows "*".
  const auto addRow = [&](const std::string& text, CMvFctComponent* function, double coverage) {
    const int row = InsertObjectRow(list.ItemCount(), text, function);
    list.SetItemText(row, kColDdpCoverage, PercentText(coverage));
    if (mcdc)
      list.SetItemText(row, kColMcdcCoverage,
                       function->HasMcdc() ? PercentText(function->GetMCDCCoverage(test)) : "*");
  };
  const auto addFileRows = [&](const CMvSourceFile& file, const std::string& prefix) {
    for (MvPosition p = file.GetFirstComponentPosition(); p;) {
      CMvComponent* component = file.GetNextComponent(p);
      // The check must come before the cast below: a file can hold components that aren't
      // functions.
      if (!component || !component->IsFctComponent()) continue;
      auto* function = static_cast<CMvFctComponent*>(component);
      addRow(prefix + Utf8(function->GetName()), function, function->GetDDPCoverage());
    }
  };
  if (doc->IsFullApplication()) {
    const CMvProject* project = host->GetProject();
    for (MvPosition p = project->GetFirstSourceFilePosition(); p;) {
      const CMvSourceFile* file = project->GetNextSourceFile(p);
      // The file name tells functions of different files apart: "main.c/Run". A list for a single
      // file has no prefix.
      addFileRows(*file, Utf8(SString(file->GetPathName().GetTail())) + "/");
    }
  } else if (KindOf(object) == kKindSourceFile) {
    addFileRows(*static_cast<const CMvSourceFile*>(object), "");
  } else if (test) {
    // Gives one row for each record that leads to a function; records without one are skipped.
    for (MvPosition p = test->GetFirstStatementExecPosition(); p;) {
      CMvStatementExec* record = test->GetNextStatementExec(p);
      CMvFctComponent* function = record ? record->GetFctComponent() : nullptr;
      if (function) addRow(Utf8(function->GetName()), function, function->GetDDPCoverage(test));
    }
  }
  // Rows were appended in the order of the model, so the current sort order is applied again here.
  Resort();
}

// Compares two rows for sorting and returns -1, 0 or 1, multiplied by direction. The figures
// depend on the document's object just as in Refill, so a change of mode there needs the same
// change here. Rows without a function compare as equal.
int CResView::CompareComponents(CKvtListView& view, CMvMapObject* a, CMvMapObject* b, int column,
                                int direction) {
  auto* fa = a && static_cast<CMvComponent*>(a)->IsFctComponent() ? static_cast<CMvFctComponent*>(a)
                                                                  : nullptr;
  auto* fb = b && static_cast<CMvComponent*>(b)->IsFctComponent() ? static_cast<CMvFctComponent*>(b)
                                                                  : nullptr;
  if (!fa || !fb) return 0;
  const auto* res = dynamic_cast<const CResView*>(&view);
  const CResDoc* doc = res ? res->GetResDoc() : nullptr;
  const CMvMapObject* object = doc ? doc->GetObject() : nullptr;
  const bool full = doc && doc->IsFullApplication();
  const bool file = KindOf(object) == kKindSourceFile;
  CMvTest* test = KindOf(object) == kKindTest
                      ? static_cast<CMvTest*>(const_cast<CMvMapObject*>(object))
                      : nullptr;
  // Orders by address when there is no known object to take figures from. std::less gives a total
  // order even for unrelated pointers, which a plain "<" doesn't promise.
  const auto identities = [fa, fb] {
    return std::less<const CMvFctComponent*>()(fb, fa)
               ? 1
               : (std::less<const CMvFctComponent*>()(fa, fb) ? -1 : 0);
  };
  int result = 0;
  switch (column) {
    case kColComponent:
      result = FileTailOf(*fa).CompareNoCase(FileTailOf(*fb).c_str());
      // Functions of the same file, or of files with equal names, are ordered by their own names.
      if (result == 0) result = fa->GetName().CompareNoCase(fb->GetName().c_str());
      break;
    case kColDdpCoverage:
      if (full)
        result = static_cast<int>(std::trunc(fa->GetDDPCoverage() - fb->GetDDPCoverage()));
      else if (file)
        result = CompareFigures(fa->GetDDPCoverage(), fb->GetDDPCoverage());
      else if (test)
        result = CompareFigures(fa->GetDDPCoverage(test), fb->GetDDPCoverage(test));
      else
        result = identities();
      break;
    default: {
      if (!full && !file && !test) {
        result = identities();
        break;
      }
      // A function without data counts as 101, so it sorts after one with 100 percent when
      // ascending and before it when descending.
      const auto value = [test](const CMvFctComponent& f) {
        return f.HasMcdc() ? f.GetMCDCCoverage(test) : kNoMcdc;
      };
      result = CompareFigures(value(*fa), value(*fb));
      break;
    }
  }
  // Reduced to its sign first, so a result of 37 with direction -1 gives -1 and not -37.
  result = result < 0 ? -1 : (result > 0 ? 1 : 0);
  return result * direction;
}

// ---- selection, copy, drag

void CResView::CollectSelection() {
  // The base class runs first, so that the message below carries the selection as it is now.
  CKvtListView::CollectSelection();
  CCvwkHost* host = Host();
  if (!host) return;
  CCvwkSelMsg message(kBroadcastSelection, kViewFunction, this);
  message.objects = GetSelectedObjects();
  host->BroadcastKvtMsg(kBroadcastSelection, message);
}

// Sends the selection again when the focus returns, so that receivers follow this list instead of
// the one used before.
void CResView::OnFocusGained() { CollectSelection(); }

void CResView::OnItemDoubleClicked(int /*row*/) {
  CCvwkHost* host = Host();
  if (!host) return;
  CCvwkSelMsg message(kBroadcastOpenView, kViewFunction, this);
  message.objects = GetSelectedObjects();
  host->BroadcastKvtMsg(kBroadcastOpenView, message);
}

void CResView::OnItemClicked(int /*row*/) {
  std::string text;
  CopySelectedRows(text);
  // The drag carries the text of the selected rows and an empty list of tests, and it offers
  // copying only. Without a doDragDrop callback nothing happens.
  if (doDragDrop) doDragDrop(MakeTestData({}, text), kDropCopy);
}

void CResView::OnCopy() {
  CCvwkHost* host = Host();
  if (!host) return;
  std::string text;
  CopySelectedRows(text);
  PutTextOnClipboard(host->GetClipboard(), this, text);
}
