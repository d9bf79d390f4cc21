#include "cover/child_frame.h"

#include <QMdiArea>
#include <QShowEvent>

WINKIT_IMPLEMENT_DYNCREATE(CChildFrame, winkit::ChildFrame)

void CChildFrame::showEvent(QShowEvent* event) {
  winkit::ChildFrame::showEvent(event);
  if (opened_) return;
  opened_ = true;
  // The MDI area gives a new frame its contents' hint, which for a list is a title bar.
  QSize size = OpeningSize();
  if (QMdiArea* area = mdiArea()) size = size.boundedTo(area->viewport()->size());
  size = size.expandedTo(kSmallestOpening).expandedTo(this->size());
  if (size != this->size()) resize(size);
}
