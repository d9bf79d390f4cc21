// The drawn views' base: a chosen rectangle of the drawing mapped onto the client area, its own
// scroll state, zooming to a band, printing the whole drawing centred on the page; and the graph
// views' base with the page frame, the picture of the drawing and the refresh sequence.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <cstdint>
#include <optional>

#include "mvshell/splitter.h"
#include "mvshell/view_context.h"
#include "winkit/clipboard.h"
#include "winkit/document.h"
#include "winkit/picture.h"

class QRubberBand;
class QScrollBar;

namespace winkit {
class CursorTable;
}  // namespace winkit

namespace mvshell {

class CMrvView;

// The cursors of the mouse zoom: an open hand while panning, a magnifying glass with a plus sign
// while a zoom rectangle is drawn.
inline constexpr uint32_t kCursorPan = 200;
inline constexpr uint32_t kCursorZoomIn = 201;
// Both cursors, drawn here, added to the table.
void RegisterZoomCursors(winkit::CursorTable& cursors);

// The mouse flags a button handler passes on: the keys held down.
inline constexpr uint32_t kMouseShift = 0x0004;
inline constexpr uint32_t kMouseControl = 0x0008;
inline constexpr uint32_t kMouseAlt = 0x0020;
// The flags of a Qt mouse event.
uint32_t MouseFlags(Qt::KeyboardModifiers modifiers);

// A table that shows the selection of a graph view beside it: the graph view links itself to it
// and tells it when it goes, and the table tells the graph view when it goes first.
class CCompanionTable {
 public:
  CCompanionTable() = default;
  virtual ~CCompanionTable();
  CCompanionTable(const CCompanionTable&) = delete;
  CCompanionTable& operator=(const CCompanionTable&) = delete;
  CMrvView* GetCompanionGraph() const { return m_pCompanionView; }

 private:
  friend class CMrvView;
  CMrvView* m_pCompanionView = nullptr;
};

// A picture's extent: the larger side 10000 (the width when equal), truncated.
winkit::Size NormalizeExtent(winkit::Size extent);
// Times 0.07, truncated.
winkit::Size ShrinkExtent(winkit::Size extent);
// The DC maps the drawing rectangle (anisotropic) onto its normalised extent shrunk by 0.07, at
// least one unit each way: how a picture of a drawing is made. False, nothing set, for a
// rectangle with an empty side.
bool MapDrawingToPicture(winkit::DC& dc, const winkit::Rect& drawing);

// Scroll codes, as the bars send them.
enum ScrollCode : int {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
  kScrollTop = 6,
  kScrollBottom = 7,
  kScrollEnd = 8,
};

// One bar's state: range, page, position, track position, and whether it is disabled. The bar
// widgets show it; it is what scrolling reads.
struct CScrollBarInfo {
  int32_t min = 0;
  int32_t max = 0;
  int32_t page = 0;
  int32_t pos = 0;
  int32_t track = 0;
  bool disabled = true;
  // The position clamped to what the range and page leave.
  void SetPos(int64_t pos);
  // The last position: the one that shows the last page.
  int32_t LastPos() const;
};

class CZoomView : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(CZoomView)
 public:
  static constexpr uint32_t kCommandFullClip = 2000;
  static constexpr uint32_t kCommandRetainProportions = 2001;
  static constexpr uint32_t kCommandScaleWithWindow = 2002;
  // Beyond twice the sum of its device sides the picture is as large as the device allows.
  static constexpr int64_t kDeviceLimit = 32767;

  CZoomView();
  ~CZoomView() override;

  // The logical bounds of the whole drawing.
  virtual winkit::Rect GetDrawingRect() const = 0;
  // Device units kept free around the drawing on a printed page.
  virtual winkit::Size GetPrintReserve(const winkit::DC& printer) const { return {}; }

  void OnInitialUpdate() override;
  void OnPrepareDC(winkit::DC& dc, winkit::PrintInfo* info) override;

  // The device of the client area: a DC made with it and prepared by OnPrepareDC maps as the
  // window draws on screen.
  winkit::DeviceInfo ClientInfo() const;
  void ZoomToFit();
  // A rectangle of client device coordinates; false leaves the view as it was.
  bool ZoomToRect(const winkit::Rect& client);
  // A band the user dragged: zooms when it is more than 10 units each way.
  bool ZoomToBand(const winkit::Rect& band);
  void ClampOrigin();
  void UpdateScrollBars();
  void Scroll(int code, bool horizontal);

  // Derived views call it from their own button handlers. With zoom enabled and Alt down: with
  // Shift a zoom rectangle is drawn from point, else the drawing is panned; both end when the
  // button is let go and are cancelled by Escape. m_nMouseState tells whether one began.
  void OnLButtonDown(uint32_t flags, winkit::Point point);
  // Panning from point: the one-bit preview of the drawing around it is made once; moving the
  // pointer shows its part at the new origin.
  void Pan(winkit::Point point);

  CScrollBarInfo& ScrollBar(bool horizontal) { return horizontal ? m_hBar : m_vBar; }
  // The widget that shows a bar: the view's own, or for the horizontal bar the one given by
  // UseHorizontalBar.
  QScrollBar& ScrollBarWidget(bool horizontal) const;
  // The preview shown while panning, one bit a pixel; a null image outside panning.
  const QImage& PanPreview() const { return m_panPreview; }
  // The client area: the view less its shown bars.
  winkit::Size ClientSize() const;
  // Client pixels in logical units, and a logical rectangle in client pixels (normalised), as
  // the view maps them on screen.
  winkit::Point ClientToLogical(winkit::Point client);
  winkit::Rect LogicalToClient(const winkit::Rect& logical);

  int m_bPrintProportional = 1;
  int m_bScreenProportional = 0;
  int m_bScaleWithWindow = 1;
  winkit::Point m_origin;
  winkit::Size m_windowExt;
  winkit::Size m_clientLogical;
  winkit::Size m_viewportExt;
  int m_bZoomEnabled = 0;
  int m_nMouseState = 0;  // 0 idle, 1 zoom band, 2 panning

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // A left press with Alt starts the mouse zoom or panning; views with clicks of their own call
  // TakeZoomPress first and leave a press it took (true).
  void mousePressEvent(QMouseEvent* event) override;
  bool TakeZoomPress(QMouseEvent* event);
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The horizontal bar shown by another widget (a splitter's shared bar), or null for the view's
  // own; the own bar is hidden while another shows the state.
  void UseHorizontalBar(QScrollBar* other);
  // The own bars placed along the right and bottom edges; with scale with window the viewport
  // takes the client size.
  void ClientChanged();

 private:
  void PrepareScreen(winkit::DC& dc);
  void PreparePrinting(winkit::DC& dc);
  QCursor LoadCursor(uint32_t id) const;
  void PushBar(bool horizontal);
  void OnBarAction(bool horizontal, int action);
  void ConnectBar(QScrollBar& bar, bool horizontal);
  void EndMouseTracking(bool cancelled, winkit::Point point);
  void MovePan(winkit::Point point);

  CScrollBarInfo m_hBar;
  CScrollBarInfo m_vBar;
  QScrollBar* m_pOwnHBar;
  QScrollBar* m_pOwnVBar;
  QPointer<QScrollBar> m_pHBarShown;
  QRubberBand* m_pBand = nullptr;
  std::optional<QCursor> m_savedCursor;  // the view's own cursor while the mouse zoom shows one
  winkit::Point m_trackStart;
  winkit::Point m_panSavedOrigin;
  winkit::Point m_panPreviewOrigin;  // the logical point at the preview's top-left pixel
  QImage m_panPreview;
};

class CMrvView : public CZoomView, public virtual CViewContext, public CCompanionView {
  WINKIT_DECLARE_DYNAMIC(CMrvView)
 public:
  static constexpr uint32_t kNotifyWorkspaceModified = 33017;
  static constexpr uint32_t kCommandCopyView = 32228;

  CMrvView();
  // Unlinks the companion table first.
  ~CMrvView() override;

  // A companion table becomes the linked table and is told this view; other views are not
  // linked.
  void LinkCompanion(winkit::View& companion) override;
  void UnlinkCompanion() override;
  CCompanionTable* GetLinkedTable() const { return m_pLinkedTable; }
  // In a splitter of one pane the splitter's shared bar shows the horizontal state and the own
  // bar hides; in a split frame the own bar shows. Outside a splitter nothing happens.
  void SyncSplitterScrollBar();
  // Copy View: the picture of the drawing on the clipboard at its normalised extent. False when
  // there is no picture or the clipboard cannot be had.
  bool CopyView(winkit::Clipboard& clipboard);

  winkit::Rect GetDrawingRect() const override { return {}; }
  // From the vertical resolution only: (4V/200, 2(V/200 + V/20)).
  winkit::Size GetPrintReserve(const winkit::DC& printer) const override;
  virtual void RefreshView();
  virtual void RefreshContents() {}

  CMrvDocument* GetDocument() const override {
    return dynamic_cast<CMrvDocument*>(winkit::View::GetDocument());
  }

  void OnInitialUpdate() override;
  void OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) override;
  void OnActivateView(bool activate, winkit::View* activated, winkit::View* deactivated) override;
  bool OnPreparePrinting(winkit::PrintInfo& info) override;
  void OnPrint(winkit::DC& dc, winkit::PrintInfo& info) override;
  bool RouteCommand(winkit::Command& command) override;

  // The drawing as a picture: its extent normalised to 10000 and shrunk by 0.07. None for an
  // empty drawing.
  std::optional<winkit::Picture> CreateMetafile();
  // The drawing rectangle's size with the larger side 10000 (NormalizeExtent).
  winkit::Size GetNormalizedExtent() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class CCompanionTable;
  CCompanionTable* m_pLinkedTable = nullptr;
};

// The picture on the clipboard with its extent (the height taken positive), the clipboard
// emptied first; false, nothing left open, when it cannot be opened.
bool CopyMetafileToClipboard(winkit::Clipboard& clipboard, winkit::Clipboard::Owner owner,
                             const winkit::Picture& picture, winkit::Size extent);

}  // namespace mvshell
