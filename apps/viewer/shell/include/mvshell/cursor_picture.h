// Cursors drawn as text pictures, so that the viewer's own cursors need no image files.
#pragma once

#include <QCursor>
#include <array>
#include <optional>
#include <string_view>

#include "winkit/dc.h"

namespace mvshell {

// 32 rows of 32 pixels: 'X' black, '.' white, ' ' (or a short row's end) transparent.
using CursorPicture = std::array<std::string_view, 32>;

// Null when the kit refuses the masks.
std::optional<QCursor> MakePictureCursor(const CursorPicture& picture, winkit::Point hotSpot);

}  // namespace mvshell
