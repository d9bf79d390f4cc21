// The drawn views' base: a chosen rectangle of the drawing mapped onto the client area, its own
// scroll state, zooming to a band, printing the whole drawing centred on the page; and the graph
// views' base with the page frame, the picture of the drawing and the refresh sequence.
#pragma once

#include <cstdint>
#include <optional>

#include "mvshell/splitter.h"
#include "mvshell/view_context.h"
#include "winkit/document.h"
#include "winkit/picture.h"

namespace mvshell {

// A picture's extent: the larger side 10000 (the width when equal), truncated.
winkit::Size NormalizeExtent(winkit::Size extent);
// Times 0.07, truncated.
winkit::Size ShrinkExtent(winkit::Size extent);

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

// One bar's state: range, page, position, track position, and whether it is disabled.
struct CScrollBarInfo {
  int32_t min = 0;
  int32_t max = 0;
  int32_t page = 0;
  int32_t pos = 0;
  int32_t track = 0;
  bool disabled = true;
  // The position clamped to what the range and page leave.
  void SetPos(int64_t pos);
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

  // The logical bounds of the whole drawing.
  virtual winkit::Rect GetDrawingRect() const = 0;
  // Device units kept free around the drawing on a printed page.
  virtual winkit::Size GetPrintReserve(const winkit::DC& printer) const { return {}; }

  void OnInitialUpdate() override;
  void OnPrepareDC(winkit::DC& dc, winkit::PrintInfo* info) override;

  // The device of the client area: a DC made with it and prepared by OnPrepareDC maps as the
  // window draws on screen.
  winkit::DeviceInfo ClientDeviceInfo() const;
  void ZoomToFit();
  // A rectangle of client device coordinates; false leaves the view as it was.
  bool ZoomToRect(const winkit::Rect& client);
  // A band the user dragged: zooms when it is more than 10 units each way.
  bool ZoomToBand(const winkit::Rect& band);
  void ClampOrigin();
  void UpdateScrollBars();
  void Scroll(int code, bool horizontal);

  CScrollBarInfo& ScrollBar(bool horizontal) { return horizontal ? m_hBar : m_vBar; }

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

 private:
  void PrepareScreen(winkit::DC& dc);
  void PreparePrinting(winkit::DC& dc);
  winkit::Size ClientSize() const;

  CScrollBarInfo m_hBar;
  CScrollBarInfo m_vBar;
};

class CMrvView : public CZoomView, public virtual CViewContext, public CCompanionView {
  WINKIT_DECLARE_DYNAMIC(CMrvView)
 public:
  static constexpr uint32_t kNotifyWorkspaceModified = 33017;

  CMrvView();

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
};

}  // namespace mvshell
