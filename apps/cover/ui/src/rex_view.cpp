#include "cover/rex_view.h"

WINKIT_IMPLEMENT_DYNCREATE(CRexView, CKvtListView)

std::vector<CMvTest*>& DraggedTestsOfView() {
  static std::vector<CMvTest*> tests;
  return tests;
}

CRexView::CRexView() = default;
CRexView::~CRexView() = default;
CRexDoc* CRexView::GetRexDoc() const { return dynamic_cast<CRexDoc*>(GetDocument()); }
CCvwkHost* CRexView::Host() const { return GetRexDoc() ? GetRexDoc()->Host() : nullptr; }
bool CRexView::HasMcdc() const { return false; }
void CRexView::OnInitialUpdate() { CKvtListView::OnInitialUpdate(); }
void CRexView::OnUpdate(winkit::View*, int64_t, winkit::Object*) {}
void CRexView::Refill(const CKvtMsg*) {}
void CRexView::OnItemClicked(int) {}
void CRexView::OnItemDoubleClicked(int) {}
void CRexView::CollectSelection() { CKvtListView::CollectSelection(); }
void CRexView::OnFocusGained() {}
int CRexView::CompareTests(CKvtListView&, CMvMapObject*, CMvMapObject*, int, int) { return 0; }
void CRexView::OnCopy() {}
void CRexView::OnCut() {}
void CRexView::OnPaste() {}
void CRexView::OnDelete() {}
void CRexView::OnNewTest() {}
bool CRexView::OnSave(bool) { return false; }
int CRexView::OnDragEnter(const winkit::ClipboardFormats&, bool) { return kDropNone; }
int CRexView::OnDragOver(bool) const { return kDropNone; }
void CRexView::OnDragLeave() {}
bool CRexView::OnDrop(int) { return false; }
int CRexView::AllowedDragEffects() const { return kDropCopy; }
void CRexView::dragEnterEvent(QDragEnterEvent*) {}
void CRexView::dragMoveEvent(QDragMoveEvent*) {}
void CRexView::dragLeaveEvent(QDragLeaveEvent*) {}
void CRexView::dropEvent(QDropEvent*) {}
void CRexView::resizeEvent(QResizeEvent* event) { CKvtListView::resizeEvent(event); }
bool CRexView::SelectionOnlyTests() const { return false; }
void CRexView::SendSelection(int, int, const std::vector<CMvMapObject*>&) {}
void CRexView::PutRowsOnClipboard() {}
