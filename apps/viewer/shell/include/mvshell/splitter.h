// The splitter of the viewer's child frames: one row of panes that, when split, shows the active
// view's companion (a component list's graph, a graph's list) in a new first column and the view
// itself in the second, and that can replace the active pane by a view of another class.
#pragma once

#include <QWidget>

#include "winkit/document.h"
#include "winkit/splitter.h"

namespace winkit {
class ChildFrame;
}

namespace mvshell {

// A view that can show a companion of another class beside it: a table and its graph. The
// splitter asks for the class, then tells each of the two views the other one, and tells the
// one left after a column goes to drop its companion.
class CCompanionView {
 public:
  CCompanionView() = default;
  virtual ~CCompanionView() = default;
  CCompanionView(const CCompanionView&) = delete;
  CCompanionView& operator=(const CCompanionView&) = delete;

  // Null: the view has no companion, and its frame is not split.
  virtual const winkit::RuntimeClass* GetCompanionViewClass() const { return nullptr; }
  virtual void LinkCompanion(winkit::View& companion) { (void)companion; }
  virtual void UnlinkCompanion() {}
};

// The companion interface of a view, or null.
CCompanionView* CompanionOf(winkit::View* view);

// The splitter a widget sits in, or null.
winkit::Splitter* EnclosingSplitter(const QWidget& widget);

class CMrvSplitterWnd : public winkit::Splitter {
 public:
  // The narrowest a column may become through a split, in pixels.
  static constexpr int kMinColumnWidth = 20;

  CMrvSplitterWnd(winkit::ChildFrame& frame, QWidget* parent);

  // A view of viewClass on document in a new column at column (width in pixels), given its
  // initial update; false when the class makes no view.
  bool CreateView(int column, const winkit::RuntimeClass& viewClass, winkit::Document& document,
                  int width);
  // Splits the frame: the active pane's companion in a new column 0, widthBefore wide, the pane
  // itself in column 1; both views linked. False (nothing changed) when the active pane names no
  // companion, the frame is split already, or a column would get narrower than kMinColumnWidth.
  bool SplitColumn(int widthBefore);
  // The splitter has one row: there is no row to delete (false). With a single pane the shared
  // horizontal bar shows.
  bool DeleteRow(int row);
  // Removes a column; the pane left drops its link to its companion, and with a single pane the
  // shared horizontal bar shows.
  bool DeleteColumn(int column);
  // The active pane replaced by a view of viewClass on the same document, the same size, then
  // updated and made the frame's active view; the document stays though its view goes. No
  // active pane: false; already of that class: true, nothing done.
  bool ReplaceActivePane(const winkit::RuntimeClass& viewClass);

  // The frame's active view when it is one of the panes, else null.
  winkit::View* GetActivePane() const;
  // The class the last split took as the companion (null before any).
  const winkit::RuntimeClass* CompanionClass() const { return companionClass_; }

 private:
  winkit::ChildFrame& frame_;
  const winkit::RuntimeClass* companionClass_ = nullptr;
};

}  // namespace mvshell
