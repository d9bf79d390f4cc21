// The wait cursor scope, cursors from resource masks and the cursor table.
#include <QApplication>
#include <QBitmap>
#include <QImage>

#include "kit.h"
#include "winkit/cursors.h"

namespace winkit::test {
namespace {

TEST(CursorTest, WaitCursorScopesNest) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    WaitCursor outer;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    { WaitCursor inner; }
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(CursorTest, MasksGiveBlackWhiteAndTransparent) {
  // One row of 4 pixels: AND 0011, XOR 0101 -> black, white, transparent, transparent.
  MonoBitmap andMask{4, 1, {0x30}};
  MonoBitmap xorMask{4, 1, {0x50}};
  std::optional<QCursor> c = MakeCursor(andMask, xorMask, {1, 0});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->hotSpot(), QPoint(1, 0));
  QImage shape = c->bitmap().toImage().convertToFormat(QImage::Format_Mono);
  QImage mask = c->mask().toImage().convertToFormat(QImage::Format_Mono);
  // Qt's bitmaps: colour 1 is the set bit.
  auto bit = [](const QImage& img, int x) { return img.pixelIndex(x, 0); };
  EXPECT_EQ(bit(mask, 0), bit(mask, 1));
  EXPECT_NE(bit(mask, 0), bit(mask, 2));
  EXPECT_NE(bit(shape, 0), bit(shape, 1));
  EXPECT_FALSE(MakeCursor(andMask, MonoBitmap{8, 1, {0}}, {}));                // sizes differ
  EXPECT_FALSE(MakeCursor(MonoBitmap{4, 2, {0}}, MonoBitmap{4, 2, {0}}, {}));  // short bits
}

TEST(CursorTest, TableFallsBackToSplitAndArrow) {
  CursorTable table;
  EXPECT_EQ(table.Load(kCursorSplitH).shape(), Qt::SplitHCursor);
  EXPECT_EQ(table.Load(kCursorSplitV).shape(), Qt::SplitVCursor);
  EXPECT_EQ(table.Load(7).shape(), Qt::ArrowCursor);
  table.Add(7, QCursor(Qt::CrossCursor));
  EXPECT_EQ(table.Load(7).shape(), Qt::CrossCursor);
}

}  // namespace
}  // namespace winkit::test
