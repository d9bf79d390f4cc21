// A one-row splitter of a child frame: column panes holding views of one document, with ids
// kPaneFirst + column, and a horizontal scroll bar shared by the panes while there is one column.
// A view is created in a new column, and a pane can be replaced by a view of another class.
#pragma once

#include <QWidget>
#include <cstdint>

#include "winkit/document.h"

class QScrollBar;
class QSplitter;

namespace winkit {

class ChildFrame;

class Splitter : public QWidget {
 public:
  static constexpr uint32_t kPaneFirst = 59648;
  Splitter(ChildFrame& frame, QWidget* parent);

  int ColumnCount() const;
  View* Pane(int column) const;
  // The column of a view, or -1.
  int ColumnOf(const View* view) const;
  uint32_t PaneId(int column) const { return kPaneFirst + static_cast<uint32_t>(column); }
  View* PaneById(uint32_t id) const;

  // A view of viewClass on document in a new column at column (width in pixels); it gets its
  // initial update. Null when the class makes no view.
  View* CreateView(int column, const RuntimeClass& viewClass, Document& document, int width);
  // Removes a column; with one pane left the shared scroll bar comes back.
  bool DeleteColumn(int column);
  // The pane at column replaced by a view of viewClass on the same document, same size; the
  // document is kept though its view goes. Already of that class: success, nothing done.
  bool ReplacePane(int column, const RuntimeClass& viewClass);
  // The frame's active view's pane; false when the active view is in no pane.
  bool ReplaceActivePane(const RuntimeClass& viewClass);

  bool SharedScrollBarShown() const;
  QScrollBar& SharedScrollBar() const { return *scroll_; }
  QSplitter& Columns() const { return *columns_; }

 private:
  void UpdateScrollBar();
  ChildFrame& frame_;
  QSplitter* columns_;
  QScrollBar* scroll_;
};

}  // namespace winkit
