// The coverage checker's drawing helpers: a bitmap drawn with the colour of its top-left pixel
// left transparent. A list box's horizontal extent set to a text's width is the window kit's
// (winkit::SetListBoxExtent).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "winkit/dc.h"

// A bitmap of the program's resources; none when it is missing or unreadable.
std::optional<winkit::Bitmap> LoadCoverBitmap(uint32_t id);

class CTransparentBitmap : public winkit::Bitmap {
 public:
  CTransparentBitmap() = default;
  explicit CTransparentBitmap(winkit::Bitmap bitmap) : winkit::Bitmap(std::move(bitmap)) {}

  // Read from the bitmap at the first call, then kept.
  int GetWidth();
  int GetHeight();
  // (Re)makes the mask: a set bit (white) where a pixel has the colour of the top-left pixel,
  // a clear one (black) elsewhere.
  void CreateMask(winkit::DC& dc);
  const std::optional<winkit::MonoBitmap>& GetMask() const { return mask_; }
  // Draws the bitmap at (x, y) leaving the destination as it was under the pixels of the
  // top-left pixel's colour: exclusive-or with the bitmap, and with the mask (white: all
  // ones), exclusive-or with the bitmap again. The mask is made at first use.
  void DrawTransparent(winkit::DC& dc, int x, int y);

 private:
  int width_ = 0;
  int height_ = 0;
  std::optional<winkit::MonoBitmap> mask_;
};
