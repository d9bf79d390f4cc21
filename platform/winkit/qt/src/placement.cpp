#include "winkit/placement.h"

#include <QScreen>
#include <QWidget>
#include <cstdio>

namespace winkit {

std::optional<WindowPlacement> ParseWindowPlacement(const std::string& text) {
  WindowPlacement p;
  int used = 0;
  const int read =
      std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%n", &p.flags, &p.showState, &p.minX,
                  &p.minY, &p.maxX, &p.maxY, &p.left, &p.top, &p.right, &p.bottom, &used);
  if (read != 10 || static_cast<std::size_t>(used) != text.size()) return std::nullopt;
  return p;
}

std::string PlacementText(const WindowPlacement& p) {
  char text[160];
  std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showState, p.minX,
                p.minY, p.maxX, p.maxY, p.left, p.top, p.right, p.bottom);
  return text;
}

WindowPlacement PlacementOf(const QWidget& window) {
  const bool maximised = window.isMaximized();
  const bool minimised = window.isMinimized();
  const QRect normal = maximised || minimised ? window.normalGeometry() : window.geometry();
  WindowPlacement p;
  p.flags = maximised ? 2u : 0u;
  p.showState = maximised ? 3 : minimised ? 2 : 1;
  p.minX = p.minY = p.maxX = p.maxY = -1;
  p.left = normal.left();
  p.top = normal.top();
  p.right = normal.left() + normal.width();
  p.bottom = normal.top() + normal.height();
  return p;
}

void ShowPlaced(QWidget& window, const std::optional<WindowPlacement>& placement,
                unsigned startShow) {
  unsigned show = startShow;
  if (placement) {
    window.setGeometry(placement->left, placement->top, placement->right - placement->left,
                       placement->bottom - placement->top);
    if (startShow == 1) show = placement->showState;
  } else if (!window.testAttribute(Qt::WA_Resized)) {
    // A first start: three quarters of the screen's free area, as a window of the desktop's
    // default size; the window's own size hint is far smaller than its bars and panes need.
    if (const QScreen* screen = window.screen()) {
      const QRect free = screen->availableGeometry();
      window.setGeometry(free.left() + free.width() / 16, free.top() + free.height() / 16,
                         free.width() * 3 / 4, free.height() * 3 / 4);
    }
  }
  if (show == 3) {
    window.showMaximized();
  } else if (show == 2 || show == 6 || show == 7) {
    window.showMinimized();
  } else {
    window.show();
  }
  window.repaint();
}

}  // namespace winkit
