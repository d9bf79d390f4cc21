/*
 * Lays out a frame's views side by side in columns, with a shared scroll bar below that is shown
 * while there is at most one column. The frame creates and releases the views, and this class
 * places them and preserves the column widths. The splitter widget's own order is the only record
 * of the columns, so indexes are looked up afresh and shift when a column comes or goes.
 */
#include "winkit/splitter.h"

#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "winkit/frame.h"

namespace winkit {

Splitter::Splitter(ChildFrame& frame, QWidget* parent)
    : QWidget(parent),
      frame_(frame),
      columns_(new QSplitter(Qt::Horizontal, this)),
      scroll_(new QScrollBar(Qt::Horizontal, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(columns_, 1);
  layout->addWidget(scroll_);
  columns_->setChildrenCollapsible(false);
}

int Splitter::ColumnCount() const { return columns_->count(); }

// Null for a column out of range, and also for a widget that is not a View.
View* Splitter::Pane(int column) const {
  return column >= 0 && column < columns_->count() ? dynamic_cast<View*>(columns_->widget(column))
                                                   : nullptr;
}

int Splitter::ColumnOf(const View* view) const {
  for (int c = 0; c < columns_->count(); ++c)
    if (columns_->widget(c) == view) return c;
  return -1;
}

// Pane ids run upwards from kPaneFirst, so kPaneFirst + 1 is column 1. Smaller ids are rejected
// before the unsigned subtraction, which would wrap around.
View* Splitter::PaneById(uint32_t id) const {
  return id >= kPaneFirst ? Pane(static_cast<int>(id - kPaneFirst)) : nullptr;
}

// isHidden() tells whether the bar itself was hidden, so the answer holds even while the parent
// window is not on screen; isVisible() would then be false.
bool Splitter::SharedScrollBarShown() const { return !scroll_->isHidden(); }

void Splitter::UpdateScrollBar() { scroll_->setVisible(columns_->count() <= 1); }

View* Splitter::CreateView(int column, const RuntimeClass& viewClass, Document& document,
                           int width) {
  CreateContext context{&viewClass, &document, document.GetDocTemplate()};
  View* view = frame_.CreateView(context, nullptr);
  if (!view) return nullptr;
  // The widths are read before the insertion, which makes Qt share out the space anew. Widths of
  // 300 and 200 with a new column 1 of width 100 become 300, 100, 200.
  QList<int> sizes = columns_->sizes();
  column = std::clamp(column, 0, static_cast<int>(columns_->count()));
  columns_->insertWidget(column, view);
  sizes.insert(column, width);
  columns_->setSizes(sizes);
  UpdateScrollBar();
  // The first update comes when the view already has its place and width.
  view->OnInitialUpdate();
  return view;
}

bool Splitter::DeleteColumn(int column) {
  View* view = Pane(column);
  if (!view || columns_->count() <= 1) return false;
  // Activation moves to a neighbour before the release, so the frame is not left with the released
  // view as its active one. Column 0 hands over to column 1, any other to column 0.
  if (frame_.GetActiveView() == view) {
    View* other = Pane(column == 0 ? 1 : 0);
    frame_.SetActiveView(other);
  }
  frame_.ReleaseView(*view);
  UpdateScrollBar();
  return true;
}

bool Splitter::ReplacePane(int column, const RuntimeClass& viewClass) {
  View* old = Pane(column);
  if (!old) return false;
  // A pane already of this exact class is kept, together with its state.
  if (&old->GetRuntimeClass() == &viewClass) return true;
  Document* doc = old->GetDocument();
  if (!doc) return false;
  // Held off during the exchange of views and restored on both ways out, so the document ends up
  // with the setting it came with.
  const bool autoDelete = doc->autoDelete;
  doc->autoDelete = false;
  const bool wasActive = frame_.GetActiveView() == old;
  QList<int> sizes = columns_->sizes();
  CreateContext context{&viewClass, doc, doc->GetDocTemplate()};
  View* view = frame_.CreateView(context, nullptr);
  if (!view) {
    doc->autoDelete = autoDelete;
    return false;
  }
  // The old view goes only after the new one exists, so a failed creation leaves the pane as it
  // was. Whether it was active had to be noted earlier, while it was still there.
  frame_.ReleaseView(*old);
  columns_->insertWidget(column, view);
  columns_->setSizes(sizes);
  UpdateScrollBar();
  doc->autoDelete = autoDelete;
  view->OnInitialUpdate();
  if (wasActive) frame_.SetActiveView(view);
  return true;
}

bool Splitter::ReplaceActivePane(const RuntimeClass& viewClass) {
  // ColumnOf gives -1 when the active view is in no column, and nothing is replaced.
  int column = ColumnOf(frame_.GetActiveView());
  return column >= 0 && ReplacePane(column, viewClass);
}

}  // namespace winkit
