// The frame of the static and dynamic results views: the view's own scroll bars give way to two
// bars of the frame kept in step with it, and the bottom-left corner holds the pin button of the
// command "Update With Selection", shown pressed while that command is checked.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

#include "cover/child_frame.h"
#include "winkit/command.h"
#include "winkit/dc.h"
#include "winkit/runtime.h"

class QScrollBar;
class CListViewEx;

inline constexpr uint32_t kIdListHorzBar = 4000;
inline constexpr uint32_t kIdListVertBar = 4001;
inline constexpr uint32_t kCommandUpdateWithSelection = 32814;
inline constexpr uint32_t kBitmapPinButton = 26021;

// Which bars SyncScrollBars brings into step.
inline constexpr int kSyncHorz = 0;
inline constexpr int kSyncVert = 1;
inline constexpr int kSyncBoth = 3;

// A bar's scroll information: the range from min to max (the last unit), the page and position.
struct CScrollInfo {
  int min = 0;
  int max = 0;
  int page = 0;
  int pos = 0;
  bool operator==(const CScrollInfo&) const = default;
};

// Where the frame's parts go in its client area (area): the horizontal bar of height h along
// the bottom, h in from both ends; the pin button in the square left of it from the client's
// left edge (clientLeft); the vertical bar of width w along the right over the remaining height;
// the view in the rest.
struct CListFrameLayout {
  winkit::Rect horzBar;
  winkit::Rect vertBar;
  winkit::Rect pin;
  winkit::Rect view;
  winkit::Rect corner;  // right of the horizontal bar, painted in the 3D light colour
};
CListFrameLayout LayOutListFrame(const winkit::Rect& area, int clientLeft, int h, int w);

// The pin button's picture: a dithered face while checked, a raised border unless pressed or
// checked (sunken then), the bitmap centred, one pixel right and down when pressed or checked.
void DrawPinButton(winkit::DC& dc, const winkit::Rect& rect, bool pressed, bool checked,
                   const winkit::Bitmap* bitmap);

class CPinButton : public QWidget {
 public:
  explicit CPinButton(QWidget* parent = nullptr);

  bool IsChecked() const { return checked_; }
  bool IsPressed() const { return pressed_; }
  // Idle update: the command's check state on the route from frame; repaints on a change.
  void UpdateFromCommand(winkit::CommandTarget& frame);
  void SetChecked(bool checked);
  void SetBitmap(std::optional<winkit::Bitmap> bitmap) { bitmap_ = std::move(bitmap); }
  // Draws the button on dc at its own size.
  void Draw(winkit::DC& dc) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetPressed(bool pressed);
  bool checked_ = false;
  bool pressed_ = false;
  std::optional<winkit::Bitmap> bitmap_;
};

class CListFrame : public CChildFrame {
  WINKIT_DECLARE_DYNAMIC(CListFrame)
 public:
  // How the frame's bars move the view: thumb tracking or a final thumb position scroll it by
  // the difference to the bar's position; the others go to the view's own bar first.
  enum ScrollCode {
    kLineUp,
    kLineDown,
    kPageUp,
    kPageDown,
    kThumbPosition,
    kThumbTrack,
    kTop,
    kBottom,
    kEndScroll
  };

  CListFrame();
  ~CListFrame() override;

  QScrollBar& HorzBar() const { return *horz_; }
  QScrollBar& VertBar() const { return *vert_; }
  CPinButton& PinButton() const { return *pin_; }

  bool OnCreateClient(const winkit::CreateContext& context) override;

  // For each bar asked for (kSyncHorz, kSyncVert, kSyncBoth): the view's scroll information;
  // a range smaller than the page disables the bar and leaves it as it was.
  void SyncScrollBars(int which, CListViewEx& view);
  // A frame bar's scroll code; nothing without an active list view.
  void OnFrameScroll(Qt::Orientation orientation, ScrollCode code, int position);
  // The view's scroll information of one orientation.
  static CScrollInfo ViewScrollInfo(const CListViewEx& view, Qt::Orientation orientation);
  static CScrollInfo BarScrollInfo(const QScrollBar& bar);

  // Entering the preview hides the bars and the pin button and the sunken edge; leaving it
  // brings them back.
  void SetPrintPreview(bool on);
  bool IsPrintPreview() const { return m_bPrintPreview; }
  // The frame's layout of its client now.
  CListFrameLayout CurrentLayout() const;
  // Idle time: the pin button follows the command's state.
  void OnIdleUpdate();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOut();
  CListViewEx* ActiveListView() const;

  QWidget* client_;
  QScrollBar* horz_;
  QScrollBar* vert_;
  CPinButton* pin_;
  bool m_bPrintPreview = false;
};
