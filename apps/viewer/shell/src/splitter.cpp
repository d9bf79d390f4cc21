#include "mvshell/splitter.h"

#include <QSplitter>

#include "winkit/frame.h"

namespace mvshell {

CCompanionView* CompanionOf(winkit::View* view) { return dynamic_cast<CCompanionView*>(view); }

winkit::Splitter* EnclosingSplitter(const QWidget& widget) {
  for (QWidget* up = widget.parentWidget(); up; up = up->parentWidget())
    if (auto* splitter = dynamic_cast<winkit::Splitter*>(up)) return splitter;
  return nullptr;
}

CMrvSplitterWnd::CMrvSplitterWnd(winkit::ChildFrame& frame, QWidget* parent)
    : winkit::Splitter(frame, parent), frame_(frame) {}

bool CMrvSplitterWnd::CreateView(int column, const winkit::RuntimeClass& viewClass,
                                 winkit::Document& document, int width) {
  return winkit::Splitter::CreateView(column, viewClass, document, width) != nullptr;
}

winkit::View* CMrvSplitterWnd::GetActivePane() const {
  winkit::View* active = frame_.GetActiveView();
  return ColumnOf(active) >= 0 ? active : nullptr;
}

bool CMrvSplitterWnd::SplitColumn(int widthBefore) {
  winkit::View* pane = GetActivePane();
  CCompanionView* own = CompanionOf(pane);
  const winkit::RuntimeClass* companion = own ? own->GetCompanionViewClass() : nullptr;
  if (!companion || ColumnCount() != 1 || !pane->GetDocument()) return false;
  companionClass_ = companion;
  // Both columns keep their minimum width: the new one widthBefore, the pane what is left of its
  // width past the gap between them.
  const int paneWidth = Columns().sizes().value(0);
  const int after = paneWidth - widthBefore - Columns().handleWidth();
  if (widthBefore < kMinColumnWidth || after < kMinColumnWidth) return false;
  winkit::View* made =
      winkit::Splitter::CreateView(0, *companion, *pane->GetDocument(), widthBefore);
  if (!made) return false;
  Columns().setSizes({widthBefore, after});
  if (CCompanionView* other = CompanionOf(made)) other->LinkCompanion(*pane);
  own->LinkCompanion(*made);
  return true;
}

bool CMrvSplitterWnd::DeleteRow(int row) {
  (void)row;
  return false;
}

bool CMrvSplitterWnd::DeleteColumn(int column) {
  if (!winkit::Splitter::DeleteColumn(column)) return false;
  if (CCompanionView* left = CompanionOf(GetActivePane() ? GetActivePane() : Pane(0)))
    left->UnlinkCompanion();
  return true;
}

bool CMrvSplitterWnd::ReplaceActivePane(const winkit::RuntimeClass& viewClass) {
  winkit::View* pane = GetActivePane();
  if (!pane) return false;
  if (&pane->GetRuntimeClass() == &viewClass) return true;
  const int column = ColumnOf(pane);
  if (!ReplacePane(column, viewClass)) return false;
  // The pane's companion must not keep a link to the view that went.
  for (int other = 0; other < ColumnCount(); ++other)
    if (CCompanionView* companion = other != column ? CompanionOf(Pane(other)) : nullptr)
      companion->UnlinkCompanion();
  frame_.SetActiveView(Pane(column));
  return true;
}

}  // namespace mvshell
