/*
 * Turns pairs of monochrome AND and XOR masks into Qt cursors, finds cursors by number with Qt's
 * stock shapes as the fallback, and shows the wait cursor for the lifetime of a scope object.
 */
#include "winkit/cursors.h"

#include <QApplication>
#include <QBitmap>
#include <QImage>

namespace winkit {

// Larger masks come from a damaged resource.
constexpr int32_t kMaxCursor = 256;

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

std::optional<QCursor> MakeCursor(const MonoBitmap& andMask, const MonoBitmap& xorMask,
                                  Point hotSpot) {
  if (!andMask.Valid() || !xorMask.Valid() || andMask.width != xorMask.width ||
      andMask.height != xorMask.height || andMask.width == 0 || andMask.height == 0 ||
      andMask.width > kMaxCursor || andMask.height > kMaxCursor)
    return std::nullopt;
  QImage shape(andMask.width, andMask.height, QImage::Format_Mono);
  QImage mask(andMask.width, andMask.height, QImage::Format_Mono);
  shape.fill(0);
  mask.fill(0);
  for (int32_t y = 0; y < andMask.height; ++y)
    for (int32_t x = 0; x < andMask.width; ++x) {
      // AND 0 with XOR 0 gives mask 1 and shape 1, black; AND 0 with XOR 1 gives mask 1 and shape
      // 0, white. AND 1 gives 0 and 0, transparent, whatever the XOR bit holds.
      const bool opaque = !andMask.Bit(x, y);
      mask.setPixel(x, y, opaque ? 1 : 0);
      shape.setPixel(x, y, opaque && !xorMask.Bit(x, y) ? 1 : 0);  // 1: black
    }
  return QCursor(QBitmap::fromImage(shape), QBitmap::fromImage(mask), hotSpot.x, hotSpot.y);
}

QCursor CursorTable::Load(uint32_t id) const {
  if (auto it = cursors_.find(id); it != cursors_.end()) return it->second;
  if (id == kCursorSplitH) return QCursor(Qt::SplitHCursor);
  if (id == kCursorSplitV) return QCursor(Qt::SplitVCursor);
  return QCursor(Qt::ArrowCursor);
}

}  // namespace winkit
