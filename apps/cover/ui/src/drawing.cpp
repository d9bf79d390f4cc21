/*
 * Draws a bitmap with its background colour left out, and decodes embedded PNG pictures into
 * bitmaps. The first transparent draw builds a one-bit mask from the pixels and keeps it; later
 * draws use that mask until CreateMask runs again. LoadCoverBitmap shares no state with the mask
 * code.
 */
#include "cover/drawing.h"

#include <QColor>
#include <QImage>

#include "winkit/recording.h"
#include "winkit/resource.h"

int CTransparentBitmap::GetWidth() {
  if (!width_) width_ = width;
  return width_;
}

int CTransparentBitmap::GetHeight() {
  if (!height_) height_ = height;
  return height_;
}

// Sets a bit for each pixel that equals the top-left one, so that pixel's colour counts as
// background. The leftmost pixel of a byte is its high bit: x = 10 lands in byte 1 as 0x80 >> 2 =
// 0x20.
void CTransparentBitmap::CreateMask(winkit::DC&) {
  mask_.reset();
  winkit::MonoBitmap mask;
  mask.width = GetWidth();
  mask.height = GetHeight();
  mask.bits.assign(mask.RowBytes() * static_cast<size_t>(mask.height), 0);
  // Without pixels there is no key colour to read, so the mask stays all zero.
  if (!Valid() || pixels.empty()) {
    mask_ = std::move(mask);
    return;
  }
  const winkit::Color key = Pixel(0, 0);
  for (int32_t y = 0; y < mask.height; ++y)
    for (int32_t x = 0; x < mask.width; ++x)
      if (Pixel(x, y) == key)
        mask.bits[static_cast<size_t>(y) * mask.RowBytes() + static_cast<size_t>(x) / 8] |=
            static_cast<uint8_t>(0x80 >> (x % 8));
  mask_ = std::move(mask);
}

void CTransparentBitmap::DrawTransparent(winkit::DC& dc, int x, int y) {
  if (!mask_) CreateMask(dc);
  const winkit::MonoBitmap& mask = *mask_;
  winkit::Bitmap ones;
  ones.width = mask.width;
  ones.height = mask.height;
  ones.pixels.reserve(static_cast<size_t>(ones.width) * static_cast<size_t>(ones.height));
  for (int32_t row = 0; row < mask.height; ++row)
    for (int32_t col = 0; col < mask.width; ++col)
      ones.pixels.push_back(mask.Bit(col, row) ? 0x00FFFFFFu : 0u);
  const winkit::Point at{x, y};
  // For destination d and source s, a set mask bit gives (d ^ s) & white ^ s = d, and a clear bit
  // gives 0 ^ s = s. The result depends on this order and on one shared position.
  dc.DrawBitmap(at, *this, winkit::kRopXor);
  dc.DrawBitmap(at, ones, winkit::kRopAnd);
  dc.DrawBitmap(at, *this, winkit::kRopXor);
}

std::optional<winkit::Bitmap> LoadCoverBitmap(uint32_t id) {
  const std::optional<winkit::PictureResource> picture =
      winkit::ResourceRegistry::Process().FindPicture(winkit::PictureKind::kBitmap, id);
  QImage image;
  if (!picture || !image.loadFromData(reinterpret_cast<const uchar*>(picture->bytes.data()),
                                      static_cast<int>(picture->bytes.size()), "PNG"))
    return std::nullopt;
  winkit::Bitmap bitmap;
  bitmap.width = image.width();
  bitmap.height = image.height();
  bitmap.pixels.reserve(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      bitmap.pixels.push_back(winkit::Rgb(static_cast<uint8_t>(c.red()),
                                          static_cast<uint8_t>(c.green()),
                                          static_cast<uint8_t>(c.blue())));
    }
  return bitmap;
}
