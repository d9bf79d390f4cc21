/*
 * Shows coverage in two lists: the decision view has one row per decision path of a function, and
 * the MC/DC view one row per test vector of a decision. A selection or refresh hint leads the
 * first to ShowFunction, which refills and sorts the rows; selecting a row broadcasts its line and
 * number. The second waits for kBroadcastShowDecision and rebuilds its columns and rows. The
 * decision view and its document keep the shared CCoverageViews pointer in step as they open and
 * close.
 */
#include "cover/decision_view.h"

#include <QAbstractItemView>
#include <algorithm>
#include <string>

#include "cover/app.h"
#include "cover/decisions.h"
#include "cover/drawing.h"
#include "cover/helpers.h"
#include "cover/kvt_list_view.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/project.h"
#include "mvdata/testvector.h"
#include "nubbase/format.h"
#include "winkit/controls.h"

WINKIT_IMPLEMENT_DYNCREATE(CDecisionDocument, CCvwkDocument)
WINKIT_IMPLEMENT_DYNCREATE(CDecisionView, CListViewEx)
WINKIT_IMPLEMENT_DYNCREATE(CMcdcView, CListViewEx)

namespace {

constexpr uint32_t kBitmapStates = 142;
constexpr int kStateImageWidth = 16;

enum : unsigned {
  kTextTested = 168,
  kTextLine = 169,
  kTextDdp = 170,
  kTextNumber = 188,
};

std::string Text(unsigned id) { return nub::ToUtf8(LoadCoverText(id)); }

}  // namespace

// If the bitmap cannot be loaded the list is empty, and the views go on without state images.
CListImageList CoverageStateImages() {
  const std::optional<winkit::Bitmap> strip = LoadCoverBitmap(kBitmapStates);
  return strip ? CListImageList(*strip, kStateImageWidth) : CListImageList();
}

void SetRowCoverageState(CListViewEx& view, int row, uint32_t image, bool flagged) {
  // The image number sits in the state bits from bit 12 up, so image 2 becomes 0x2000. The mask
  // limits the change to the image and the flag, leaving bits such as selection and focus alone.
  view.GetListCtrl().SetItemState(row, (image << 12) | (flagged ? kListRowFlagged : 0),
                                  winkit::ReportList::kStateImageMask | kListRowFlagged);
}

// ---- CDecisionDocument

bool CDecisionDocument::OnOpenDocument(const std::string& path) {
  // The path serves as a name only and no file is read here; SetTitle compares it with
  // kDecisionShowMarker.
  SetPathName(path);
  return true;
}

// A document opened under the marker shows empty brackets until it has a function. ShowFunction
// therefore sets the function before it sets the title.
void CDecisionDocument::SetTitle(std::string text) {
  const std::string prefix = Text(kTextDdpCoverage);
  CCvwkDocument::SetTitle(GetPathName() == kDecisionShowMarker && !function_
                              ? prefix + " []"
                              : CvwkBracketTitle(prefix, text));
}

void CDecisionDocument::OnCloseDocument() {
  for (winkit::View* view : Views())
    if (auto* decisions = dynamic_cast<CDecisionView*>(view))
      if (CCoverageViews* views = decisions->Views()) {
        // The pointer is cleared only if it still names this view, and before the others are told
        // and the base class closes the document, so nobody reaches a closing view through it.
        if (views->decisionView == decisions) views->decisionView = nullptr;
        views->DecisionDocumentClosed();
      }
  CCvwkDocument::OnCloseDocument();
}

// ---- CDecisionView

CDecisionView::CDecisionView() {
  GetListCtrl().SetColumnClick([this](int column) { OnHeaderClick(column); });
  DisableFileCommands(*this);
}

CDecisionView::~CDecisionView() {
  // A newer view may have registered itself in the meantime; its pointer must stay.
  if (CCoverageViews* views = Views(); views && views->decisionView == this)
    views->decisionView = nullptr;
}

CDecisionDocument* CDecisionView::GetDecisionDocument() const {
  return dynamic_cast<CDecisionDocument*>(GetDocument());
}

void CDecisionView::OnInitialUpdate() {
  // sortColumn_ holds the column plus one, so 0 means not sorted yet and 2 means column 1.
  sortColumn_ = 0;
  winkit::ReportList& list = GetListCtrl();
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  SetShowSelectionAlways(true);
  SetStateImageList(CoverageStateImages());
  list.InsertColumn(kColTested, Text(kTextTested), winkit::ReportList::kCenter, 60);
  list.InsertColumn(kColLine, Text(kTextLine), winkit::ReportList::kCenter, 50);
  list.InsertColumn(kColNumber, Text(kTextNumber), winkit::ReportList::kCenter, 80);
  list.InsertColumn(kColDdp, Text(kTextDdp), winkit::ReportList::kLeft, 350);
  CListViewEx::OnInitialUpdate();
  // Views() is of use only after this line, and the columns must exist before ShowFunction fills
  // rows, so the registration comes last.
  views_.Set(CoverageViewsOf(*this));
  CCoverageViews* views = Views();
  if (!views) return;
  views->decisionView = this;
  if (CMvMapObject* first =
          FirstOfUniformSelection(views->GetSelection(), {mvkind::kMethod, mvkind::kFunction}))
    ShowFunction(first, false);
}

void CDecisionView::OnUpdate(winkit::View* /*sender*/, int64_t hint, winkit::Object* hintObject) {
  auto* update = dynamic_cast<CKvtHint*>(hintObject);
  if (!update) return;
  CKvtMsg& message = update->message;
  if (hint == kBroadcastSelection) {
    // An empty selection or one led by a project leaves the present rows in place.
    if (!message.objects.empty() && message.objects.front()->GetKind() != mvkind::kProject)
      ShowFunction(message.objects.front(), false);
  } else if (hint == kBroadcastRefresh) {
    // The function is the same as before, so the refill has to be forced for new counts to appear.
    if (CDecisionDocument* document = GetDecisionDocument())
      ShowFunction(document->GetFunction(), true);
  }
}

// Refills the list when the object is a function or method and is new or forced; other objects
// leave the rows alone. The sort at the end runs in both cases.
void CDecisionView::ShowFunction(CMvMapObject* object, bool forced) {
  CDecisionDocument* document = GetDecisionDocument();
  if (!document) return;
  if (IsFunctionOrMethod(object) && (forced || object != document->GetFunction())) {
    auto* function = static_cast<CMvFctComponent*>(object);
    document->SetFunction(function);
    winkit::ReportList& list = GetListCtrl();
    list.DeleteAllItems();
    lastSelected_ = -1;
    SVector<SString> sources;
    SVector<int> lines;
    SVector<SString> destinations;
    SVector<int> counts;
    SString language;
    const CMvProject* project = function->GetProject();
    if (project) project->GetLanguageString(language);
    // Ada projects use another query, but both fill the same four parallel arrays and return the
    // number of rows.
    const int n = language == u"ada" ? function->GetDDP4TAVI(sources, lines, destinations, counts)
                                     : function->GetDDP(sources, lines, destinations, counts);
    // A negative result counts as no rows, which keeps the conversion to size_t from giving a huge
    // size.
    lines_.assign(static_cast<size_t>(std::max(n, 0)), 0);
    for (int i = 0; i < n; ++i) {
      const auto at = static_cast<size_t>(i);
      const int line = at < lines.size() ? lines[at] : 0;
      const bool tested = at < counts.size() && counts[at] != 0;
      lines_[at] = line;
      // The row's data is its number counted from 1. It stays with the row through sorting, and
      // CompareItems uses it to find the line in lines_.
      const int row = list.InsertItem(i, " ", static_cast<uint64_t>(i + 1));
      SetRowCoverageState(*this, row, tested ? kStateTested : kStateNotTested, !tested);
      list.SetItemText(row, kColLine, std::to_string(line));
      list.SetItemText(row, kColNumber, std::to_string(i + 1));
      const SString source = at < sources.size() ? sources[at] : SString();
      const SString destination = at < destinations.size() ? destinations[at] : SString();
      list.SetItemText(row, kColDdp, nub::ToUtf8(source + u" " + destination));
    }
    document->SetTitle(nub::ToUtf8(function->GetName()));
  }
  // The first fill sorts by line; later ones keep the user's column and, with reverse false, its
  // direction.
  const int column = sortColumn_ == 0 ? kColLine : sortColumn_ - 1;
  SortBy(column, false);
}

int CDecisionView::GetSortDirection(int column) const {
  return column >= 0 && column < static_cast<int>(directions_.size())
             ? directions_[static_cast<size_t>(column)]
             : 0;
}

void CDecisionView::OnHeaderClick(int column) {
  // A click on the column already sorted reverses it; a click on the other one returns to the
  // direction that column had last.
  if (column == kColLine || column == kColNumber) SortBy(column, column + 1 == sortColumn_);
}

void CDecisionView::SortBy(int column, bool reverse) {
  if (column < 0 || column >= static_cast<int>(directions_.size())) return;
  int& direction = directions_[static_cast<size_t>(column)];
  // A column sorted for the first time goes ascending, even if a reverse is asked for. Later
  // reversals switch between 1 and -1.
  if (direction == 0)
    direction = 1;
  else if (reverse)
    direction = -direction;
  // The old column is needed to move the mark, so this comes before sortColumn_ changes; with no
  // earlier sort it passes -1.
  MarkSortColumn(*this, sortColumn_ - 1, column, direction);
  sortColumn_ = column + 1;
  // CompareItems multiplies by sorting_, so it must be set before the sort starts.
  sorting_ = direction;
  SortByColumn(column);
}

int CDecisionView::CompareItems(uint64_t data1, uint64_t data2, int column) {
  const int a = static_cast<int>(data1);
  const int b = static_cast<int>(data2);
  const auto lineOf = [this](int number) {
    const auto at = static_cast<size_t>(number - 1);
    return number >= 1 && at < lines_.size() ? lines_[at] : 0;
  };
  int result = a - b;
  if (column == kColLine && lineOf(a) != lineOf(b)) result = lineOf(a) < lineOf(b) ? -1 : 1;
  return result * sorting_;
}

void CDecisionView::OnSelectItem(int row) {
  if (row < 0) return;
  lastSelected_ = row;
  CDecisionDocument* document = GetDecisionDocument();
  CCoverageViews* views = Views();
  if (!document || !views || !document->GetFunction()) return;
  const winkit::ReportList& list = GetListCtrl();
  // The number is read from the row's text because, once sorted, the row index no longer equals
  // it.
  std::string number = list.ItemText(row, kColNumber);
  if (number.size() > kNumberTextLimit) number.resize(kNumberTextLimit);
  CDdpShowMsg message(this, std::atoi(list.ItemText(row, kColLine).c_str()), number);
  message.objects = {document->GetFunction()};
  views->BroadcastKvtMsg(kBroadcastShowDdp, message);
}

// ---- CMcdcView

CMcdcView::CMcdcView() { DisableFileCommands(*this); }

CMcdcView::~CMcdcView() {
  if (CCoverageViews* views = Views(); views && views->mcdcView == this) views->mcdcView = nullptr;
}

void CMcdcView::OnInitialUpdate() {
  // A second call would insert the first column again.
  if (initialized_) return;
  initialized_ = true;
  SetShowSelectionAlways(true);
  SetStateImageList(CoverageStateImages());
  GetListCtrl().InsertColumn(0, Text(kTextTested), winkit::ReportList::kCenter, 45);
  columns_ = 1;
  CListViewEx::OnInitialUpdate();
  views_.Set(CoverageViewsOf(*this));
}

int CMcdcView::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  if (kind != kBroadcastShowDecision) return 0;
  decision_ =
      message.objects.empty() ? nullptr : dynamic_cast<CMvDecision*>(message.objects.front());
  // Without a decision the rows of the last one would stand for a decision no longer listed.
  Refill();
  return 0;
}

void CMcdcView::Refill() {
  winkit::ReportList& list = GetListCtrl();
  // The conditions differ between decisions, so all columns but the first are removed and built
  // anew.
  list.DeleteAllItems();
  while (list.ColumnCount() > 1) list.DeleteColumn(list.ColumnCount() - 1);
  columns_ = 1;
  if (!decision_) return;
  const SVector<SString> conditions = DecisionConditions(*decision_);
  for (const SString& condition : conditions)
    list.InsertColumn(columns_++, nub::ToUtf8(condition), winkit::ReportList::kCenter, 90);
  list.InsertColumn(columns_++, Text(kTextResult), winkit::ReportList::kCenter, 50);
  // Column 0 holds the state, columns 1 to count the conditions, and count + 1 the result. Three
  // conditions give five columns, with the result in column 4.
  const int count = static_cast<int>(conditions.size());
  const auto addRow = [&](const CMvTestVector* vector, const char* outcome) {
    if (!vector->IsKept()) return;
    const int row = list.InsertItem(list.ItemCount(), " ");
    SetRowCoverageState(*this, row, vector->IsExec() ? kStateTested : kStateNotTested,
                        !vector->IsExec());
    const SString& value = vector->vector;
    // Character k of the vector belongs to condition k in column k + 1. The double bound stops at
    // whichever is shorter, leaving the remaining cells empty.
    for (int k = 0; k < count && static_cast<size_t>(k) < value.size(); ++k)
      list.SetItemText(row, k + 1, nub::ToUtf8(TruthValueText(value[static_cast<size_t>(k)])));
    list.SetItemText(row, count + 1, outcome);
  };
  // GetNextTestTrue moves p on as it returns a vector, which is why the loop has no step of its
  // own. The true outcomes are listed before the false ones.
  for (MvPosition p = decision_->GetFirstTestTruePosition(); p;)
    addRow(decision_->GetNextTestTrue(p), "T");
  for (MvPosition p = decision_->GetFirstTestFalsePosition(); p;)
    addRow(decision_->GetNextTestFalse(p), "F");
}
