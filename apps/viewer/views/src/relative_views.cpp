/*
 * Shows the neighbours of a document's current element in two forms, a clickable graph and a table
 * with callers on the left and callees on the right. A click in a graph changes nothing by itself:
 * it sends kNotifyCurrentElement through the environment, and graphs and tables both answer that
 * command with OnContextChanged. The tables read the current element from the document and rebuild
 * themselves from scratch in Fill. The call and use variants differ in their menu table, their
 * option pages and, for the tables, the flag handed to the workspace's tree iterators.
 */
#include "mvviews/relative_views.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "mvshell/environment.h"
#include "mvshell/list_fill.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/view_context.h"
#include "mvviewer/elements.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_document.h"
#include "winkit/app.h"

namespace mvviews {

WINKIT_IMPLEMENT_DYNAMIC(CCompRelativeGraphView, mvshell::CCallGraphView)
WINKIT_IMPLEMENT_DYNCREATE(CCompRelativeCallView, CCompRelativeGraphView)
WINKIT_IMPLEMENT_DYNCREATE(CCompRelativeUseView, CCompRelativeGraphView)
WINKIT_IMPLEMENT_DYNAMIC(CCompRelativeTable, mvshell::CMrvListView)
WINKIT_IMPLEMENT_DYNCREATE(CCompRelativeCallTable, CCompRelativeTable)
WINKIT_IMPLEMENT_DYNCREATE(CCompRelativeUseTable, CCompRelativeTable)

namespace {

// GetOptionPages hands these lists out as bare pointers without a count, so the closing 0 has to
// stay last. They live as long as the program, which keeps the returned pointers valid.
constexpr uint32_t kCallFunctionPages[] = {300, 303, 312, 320, 0};
constexpr uint32_t kCallClassPages[] = {300, 348, 317, 320, 0};
constexpr uint32_t kUsePages[] = {300, 351, 318, 320, 0};
constexpr uint32_t kCallTableFunctionPages[] = {300, 303, 0};
constexpr uint32_t kCallTableClassPages[] = {300, 348, 0};
constexpr uint32_t kUseTablePages[] = {300, 351, 0};
constexpr int kMeasuredWidth = -1;

// A view without a document counts as not being a function view, so the callers below fall back to
// their class variant.
bool IsFunctionDocument(const mvshell::CMrvDocument* document) {
  return document && document->GetKind() == mvshell::kDocumentKindFunction;
}

// Finds the class by its registered name, so it must have been added to the application's class
// registry before. The result is null when the view has no document yet.
const winkit::RuntimeClass* RegisteredClass(const winkit::View& view, const char* name) {
  const winkit::Document* document = view.GetDocument();
  return document ? document->App().Classes().Find(name) : nullptr;
}

// The neighbours in the tree's order, the subject left out.
std::vector<CDomainElement*> Neighbours(CIterator<CDomainElement*>* raw,
                                        const CDomainElement* subject) {
  // Takes ownership of the raw iterator, which is freed on return. A null iterator gives an empty
  // list.
  const std::unique_ptr<CIterator<CDomainElement*>> tree(raw);
  std::vector<CDomainElement*> out;
  while (tree && tree->HasNext()) {
    CDomainElement* element = tree->Next();
    if (element != subject) out.push_back(element);
  }
  return out;
}

mvshell::CListColumnDesc Column(unsigned text, int format, int width, int subItem) {
  mvshell::CListColumnDesc desc;
  // The mask names the four fields filled in below; a field added here needs its flag as well.
  desc.mask = mvshell::CListColumnDesc::kText | mvshell::CListColumnDesc::kFormat |
              mvshell::CListColumnDesc::kWidth | mvshell::CListColumnDesc::kSubItem;
  desc.text = mvshell::Narrow(mvviewer::LoadViewerString(text));
  desc.format = format;
  desc.width = width;
  desc.subItem = subItem;
  return desc;
}

void SetCell(mvshell::CListColumnInfo& column, int row, int subItem, std::string text) {
  mvshell::CListItem cell;
  cell.mask = mvshell::CListItem::kText;
  cell.item = row;
  cell.subItem = subItem;
  cell.text = std::move(text);
  column.SetCell(cell);
}

}  // namespace

// ---- graphs

CCompRelativeGraphView::CCompRelativeGraphView() {
  // Also runs for the notification this view sends from OnLButtonDown, if the environment routes
  // it back here.
  OnCommand(mvshell::kNotifyCurrentElement, [this](winkit::Command&) { OnContextChanged(); });
}

// The builder belongs to the document, so the pointer must not outlive it. Null means there is no
// document or one of another type.
CGraphBuilder* CCompRelativeGraphView::GetGraphBuilder() const {
  auto* document = dynamic_cast<CRelatifDocument*>(GetDocument());
  return document ? &document->GetGraphBuilder() : nullptr;
}

void CCompRelativeGraphView::GetItemNames(std::wstring& first, std::wstring& second) const {
  first.clear();
  second.clear();
}

// Turns a click on a node into a change of current element for the whole environment. The click
// point is converted to logical coordinates first, because the shapes are hit-tested there and not
// in window pixels.
void CCompRelativeGraphView::OnLButtonDown(winkit::Point client) {
  mvshell::CMrvDocument* document = GetDocument();
  mvshell::CEnvironment* env = document ? document->GetEnvironment() : nullptr;
  FollowBuilder();
  const mvshell::CCallNodeShape* shape = HitShape(ClientToLogical(client));
  const CDomainElement* element = shape ? GetShapeElement(*shape) : nullptr;
  // A click beside the shapes, or on one without an element, ends here and leaves the current
  // element as it was.
  if (!env || !element) return;
  auto record = std::make_unique<mvshell::CViewerNotification>(document);
  record->m_pSenderView = this;
  // The notification's field takes a non-const pointer, hence the cast; the element is not
  // modified here.
  record->m_pObject = const_cast<CDomainElement*>(element);
  // The record is moved into the environment, so it must be complete before this call and not be
  // touched after it.
  env->SendNotification(mvshell::kNotifyCurrentElement, std::move(record));
}

void CCompRelativeGraphView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    OnLButtonDown({at.x(), at.y()});
  }
  // The zoomable view's own handling: panning and zooming with Alt.
  mvshell::CCallGraphView::mousePressEvent(event);
}

CCompRelativeCallView::CCompRelativeCallView() : mvshell::CViewContext(kViewNameId) {}

void CCompRelativeCallView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CCompRelativeCallView", *this, *this);
  CCompRelativeGraphView::OnInitialUpdate();
}

const winkit::RuntimeClass* CCompRelativeCallView::GetCompanionViewClass() const {
  return RegisteredClass(*this, "CCompRelativeCallTable");
}

// A function document gets the pages 300, 303, 312, 320; any other document, and none at all, gets
// 300, 348, 317, 320.
const uint32_t* CCompRelativeCallView::GetOptionPages() const {
  return IsFunctionDocument(GetDocument()) ? kCallFunctionPages : kCallClassPages;
}

CCompRelativeUseView::CCompRelativeUseView() : mvshell::CViewContext(kViewNameId) {}

void CCompRelativeUseView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CCompRelativeUseView", *this, *this);
  CCompRelativeGraphView::OnInitialUpdate();
}

const winkit::RuntimeClass* CCompRelativeUseView::GetCompanionViewClass() const {
  return RegisteredClass(*this, "CCompRelativeUseTable");
}

const uint32_t* CCompRelativeUseView::GetOptionPages() const { return kUsePages; }

// ---- tables

CCompRelativeTable::CCompRelativeTable(bool use) : use_(use) {
  for (const uint32_t id : {mvshell::kNotifyCurrentElement, mvshell::kNotifyTestWorkspaces})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
}

// The base class sets up the list first; only then is there something for RefreshContents to fill.
void CCompRelativeTable::OnInitialUpdate() {
  mvshell::CMrvListView::OnInitialUpdate();
  RefreshContents();
}

// Without a document Fill gets null, which empties the table instead of leaving old rows behind.
void CCompRelativeTable::RefreshContents() {
  const mvshell::CMrvDocument* document = GetDocument();
  Fill(document ? document->GetCurrentElement() : nullptr);
}

// Rebuilds columns and cells for one element. Column 0 holds the caller's number, 1 its name, 2
// the callee's number and 3 its name.
void CCompRelativeTable::Fill(const CDomainElement* element) {
  const mvshell::CMrvDocument* document = GetDocument();
  CWorkSpace* workspace = document ? document->GetWorkspace() : nullptr;
  std::vector<CDomainElement*> callers;
  std::vector<CDomainElement*> callees;
  // An element that is not at the top of the workspace, such as a member of a group, has no lists
  // collected and so ends with an empty table.
  if (element && workspace && workspace->IsTopElement(element)) {
    auto* subject = const_cast<CDomainElement*>(element);
    callers = Neighbours(workspace->NewCallerTreeIterator(subject, 1, use_), element);
    callees = Neighbours(workspace->NewCalleeTreeIterator(subject, 1, use_), element);
  }
  // Held until the function returns, the early return included, so the clearing and refilling
  // happen under one lock.
  const mvshell::CListRedrawLock lock(this);
  DeleteAllItemsAndColumns();
  // The longer side sets the row count: with 3 callers and 5 callees there are 5 rows, and rows 3
  // and 4 have blank caller cells.
  const int rows = static_cast<int>(std::max(callers.size(), callees.size()));
  if (rows == 0) return;
  // The calling and called titles apply just to calls between functions; classes, and the use
  // table in every case, are titled as ancestors and heirs.
  const bool functions = !use_ && IsFunctionDocument(document);
  // Number columns are made wide enough for five nines in the list's own font, while the name
  // columns get kMeasuredWidth.
  const int numberWidth = GetStringWidth("99999");
  mvshell::CListColumnBatch batch;
  const std::vector<CDomainElement*>* sides[] = {&callers, &callees};
  const unsigned titles[] = {functions ? kStringRelativeCalling : kStringRelativeAncestors,
                             functions ? kStringRelativeCalled : kStringRelativeHeirs};
  for (int side = 0; side < 2; ++side) {
    // Side 0 fills columns 0 and 1, side 1 fills columns 2 and 3.
    const int at = side * 2;
    auto& numbers = batch.Add(std::make_unique<mvshell::CListColumnInfo>(
        Column(kStringRelativeNum, mvshell::kColumnFormatRight, numberWidth, at), rows));
    auto& names = batch.Add(std::make_unique<mvshell::CListColumnInfo>(
        Column(titles[side], mvshell::kColumnFormatLeft, kMeasuredWidth, at + 1), rows));
    const std::vector<CDomainElement*>& list = *sides[side];
    for (int row = 0; row < rows; ++row) {
      const bool filled = row < static_cast<int>(list.size());
      const CDomainElement* shown = filled ? list[static_cast<std::size_t>(row)] : nullptr;
      // The shorter side still sets its cells, with empty text, so that both sides cover the same
      // rows.
      SetCell(numbers, row, at, shown ? std::to_string(shown->GetNumber()) : std::string());
      SetCell(names, row, at + 1, shown ? mvshell::Narrow(shown->GetName()) : std::string());
    }
  }
  // The columns go in before the cells, since a cell refers to its column by index.
  for (int k = 0; k < batch.GetColumnCount(); ++k) batch.GetColumn(k).InsertInto(*this);
  batch.InsertCells(*this);
}

CCompRelativeCallTable::CCompRelativeCallTable()
    : mvshell::CViewContext(kViewNameId), CCompRelativeTable(false) {}

void CCompRelativeCallTable::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CCompRelativeCallTable", *this, *this);
  CCompRelativeTable::OnInitialUpdate();
}

const uint32_t* CCompRelativeCallTable::GetOptionPages() const {
  return IsFunctionDocument(GetDocument()) ? kCallTableFunctionPages : kCallTableClassPages;
}

CCompRelativeUseTable::CCompRelativeUseTable()
    : mvshell::CViewContext(kViewNameId), CCompRelativeTable(true) {}

void CCompRelativeUseTable::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CCompRelativeUseTable", *this, *this);
  CCompRelativeTable::OnInitialUpdate();
}

const uint32_t* CCompRelativeUseTable::GetOptionPages() const { return kUseTablePages; }

}  // namespace mvviews
