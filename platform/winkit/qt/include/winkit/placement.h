// A main window's placement as the programs keep it in their profiles ("WindowPos"): flags, show
// state, the minimised and maximised positions and the normal rectangle, ten numbers.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace winkit {

struct WindowPlacement {
  unsigned flags = 0;  // 2 when the window is maximised
  unsigned showState = 1;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Exactly ten comma-separated numbers; nothing otherwise.
std::optional<WindowPlacement> ParseWindowPlacement(const std::string& text);
// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d".
std::string PlacementText(const WindowPlacement& placement);
// Where the window stands now. Qt does not tell the minimised and maximised positions: -1.
WindowPlacement PlacementOf(const QWidget& window);
// Shows the window, at the placement when there is one; the placement's show state is taken
// only when the program was started in the normal one (startShow 1). Without one, a window no
// code has sized takes three quarters of its screen's free area.
void ShowPlaced(QWidget& window, const std::optional<WindowPlacement>& placement,
                unsigned startShow);

}  // namespace winkit
