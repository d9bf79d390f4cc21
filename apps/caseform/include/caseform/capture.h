// Pictures of the desktop and of top-level windows, read from the X display. xcb walks the window
// tree (titles, the foreground window, the frames window managers put around clients); Qt's screen
// grab reads the pixels, from the desktop, so that a window's picture is what the screen shows.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace caseform {

using WindowId = uint32_t;

class zCaptureWindow {
 public:
  // Connects to the display DISPLAY names; Connected() tells whether that worked.
  zCaptureWindow();
  ~zCaptureWindow();
  zCaptureWindow(const zCaptureWindow&) = delete;
  zCaptureWindow& operator=(const zCaptureWindow&) = delete;

  bool Connected() const;

  // The rectangle (left, top, width, height) of a window: of the window itself when clientOnly is
  // set, else of the whole window with the frame its window manager gave it. A null image when the
  // window is gone or the display cannot be read.
  QImage CaptureWindow(WindowId window, bool clientOnly, int left, int top, int width, int height);
  // The whole desktop, screen-sized.
  QImage CaptureScreen();
  // The foreground window, frame included.
  QImage CaptureActiveWindow();
  // A window at its size, frame included.
  QImage CaptureWhole(WindowId window);

  // The top-level window titled target, case ignored: an exact match first, else the first title
  // that begins with target. Only windows on the screen (mapped) count.
  std::optional<WindowId> FindWindow(const std::string& target);
  // Brings the window to the front with the input focus (through the window manager when one
  // runs); false when the display refused.
  bool Activate(WindowId window);
  // The window with the input focus, or nothing.
  std::optional<WindowId> ActiveWindow();
  // A window's rectangle on the screen (border included), and the screen's size.
  std::optional<QRect> Geometry(WindowId window);
  QSize ScreenSize() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes a picture as a BMP file, whole or not at all; false with errno set when it cannot.
bool SaveBmp(const QImage& picture, const std::string& path);

}  // namespace caseform
