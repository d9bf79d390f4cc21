/*
 * Turns a character picture into a monochrome mouse cursor by filling an AND mask and an XOR mask
 * from the same pixels.
 */
#include "mvshell/cursor_picture.h"

#include <cstddef>
#include <cstdint>

#include "winkit/cursors.h"

namespace mvshell {

std::optional<QCursor> MakePictureCursor(const CursorPicture& picture, winkit::Point hotSpot) {
  winkit::MonoBitmap andMask{32, 32, {}};
  andMask.bits.assign(andMask.RowBytes() * 32, 0);
  winkit::MonoBitmap xorMask = andMask;
  for (std::size_t y = 0; y < picture.size(); ++y)
    for (std::size_t x = 0; x < 32; ++x) {
      // Rows shorter than 32 characters are padded with spaces, so their right-hand part stays
      // transparent.
      const char pixel = x < picture[y].size() ? picture[y][x] : ' ';
      const auto bit = static_cast<uint8_t>(0x80U >> (x % 8));
      const std::size_t byte = y * andMask.RowBytes() + x / 8;
      if (pixel == ' ') andMask.bits[byte] |= bit;
      if (pixel == '.') xorMask.bits[byte] |= bit;
    }
  return winkit::MakeCursor(andMask, xorMask, hotSpot);
}

}  // namespace mvshell
