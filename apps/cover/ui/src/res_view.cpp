#include "cover/res_view.h"

WINKIT_IMPLEMENT_DYNCREATE(CResDoc, CCvwkDocument)
WINKIT_IMPLEMENT_DYNCREATE(CResView, CKvtListView)

void CResDoc::SetObject(CMvMapObject* x) { object = x; }
bool CResDoc::OnOpenDocument(const std::string&) { return false; }
void CResDoc::OnCloseDocument() {
  object = nullptr;
  CCvwkDocument::OnCloseDocument();
}
void CResDoc::SetTitle(std::string text) { CCvwkDocument::SetTitle(std::move(text)); }
bool CResDoc::IsFullApplication() const { return false; }

CResView::CResView() = default;
CResView::~CResView() = default;
CResDoc* CResView::GetResDoc() const { return dynamic_cast<CResDoc*>(GetDocument()); }
CCvwkHost* CResView::Host() const { return GetResDoc() ? GetResDoc()->Host() : nullptr; }
bool CResView::HasMcdc() const { return false; }
void CResView::OnInitialUpdate() { CKvtListView::OnInitialUpdate(); }
void CResView::OnUpdate(winkit::View*, int64_t, winkit::Object*) {}
void CResView::Refill() {}
void CResView::OnItemClicked(int) {}
void CResView::OnItemDoubleClicked(int) {}
void CResView::CollectSelection() { CKvtListView::CollectSelection(); }
void CResView::OnFocusGained() {}
void CResView::OnCopy() {}
int CResView::CompareComponents(CKvtListView&, CMvMapObject*, CMvMapObject*, int, int) { return 0; }
double CResView::TestCoverage(const CMvTest&, const CMvFctComponent&) { return 0; }
void CResView::resizeEvent(QResizeEvent* event) { CKvtListView::resizeEvent(event); }
