// The drawing helpers: a list box's extent from a text's width, and a bitmap drawn with its
// top-left pixel's colour transparent, recorded and painted.
#include "cover/drawing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <memory>

#include "winkit/controls.h"
#include "winkit/qt_dc.h"
#include "winkit/recording.h"

namespace {

using winkit::Rgb;

TEST(ListBoxExtent, IsTheTextWidthInDevicePixels) {
  winkit::ListBox list;
  QFont font = list.font();
  font.setPixelSize(10);
  list.setFont(font);
  const winkit::FixedFontMetrics metrics;  // 0.6 em a character
  SetListBoxExtent(list, metrics, "ERROR: a line of forty characters.......");
  EXPECT_EQ(list.HorizontalExtent(), 240);
  SetListBoxExtent(list, metrics, "");
  EXPECT_EQ(list.HorizontalExtent(), 0);
  // Measured in logical units of a DC that maps them: the extent is in device pixels.
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  dc.SetMapMode(winkit::kMmAnisotropic);
  dc.SetWindowExt({1, 1});
  dc.SetViewportExt({2, 2});
  dc.SelectFont(winkit::Font{-10, 0, 0, 400, false, false, 0, "Sans"});
  SetListBoxExtent(list, dc, "12345");
  EXPECT_EQ(list.HorizontalExtent(), 60);
}

// A 3 x 2 bitmap whose top-left colour (white) recurs once.
CTransparentBitmap Sample() {
  const winkit::Color w = Rgb(255, 255, 255), r = Rgb(255, 0, 0), b = Rgb(0, 0, 255);
  return CTransparentBitmap(winkit::Bitmap{3, 2, {w, r, b, b, w, r}});
}

TEST(TransparentBitmap, MaskAndRecordedDrawing) {
  CTransparentBitmap bitmap = Sample();
  EXPECT_EQ(bitmap.GetWidth(), 3);
  EXPECT_EQ(bitmap.GetHeight(), 2);
  const winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  EXPECT_FALSE(bitmap.GetMask());
  bitmap.DrawTransparent(dc, 4, 5);
  ASSERT_TRUE(bitmap.GetMask());
  // Set bits where the top-left colour is: (0,0) and (1,1).
  EXPECT_EQ(bitmap.GetMask()->bits, (std::vector<uint8_t>{0x80, 0x40}));
  EXPECT_EQ(dc.Dump(),
            "DrawBitmap 4 5 3 2 ffffff0000ffff0000ff0000ffffff0000ff 2\n"
            "DrawBitmap 4 5 3 2 ffffff000000000000000000ffffff000000 1\n"
            "DrawBitmap 4 5 3 2 ffffff0000ffff0000ff0000ffffff0000ff 2\n");
  // The dump reads back into the same calls.
  std::vector<winkit::Call> calls;
  std::string error;
  ASSERT_TRUE(winkit::ParseDump(dc.Dump(), calls, error)) << error;
  EXPECT_EQ(winkit::DumpCalls(calls), dc.Dump());
  // A remade mask follows the bitmap's new top-left colour.
  bitmap.pixels[0] = Rgb(0, 0, 255);
  bitmap.CreateMask(dc);
  EXPECT_EQ(bitmap.GetMask()->bits, (std::vector<uint8_t>{0xa0, 0x80}));
}

TEST(TransparentBitmap, PaintedTheDestinationShowsThroughTheKeyColour) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(QColor(0, 128, 0));
  winkit::QtFonts fonts;
  winkit::QtFontMetrics metrics(fonts);
  {
    winkit::QtDC dc(image, winkit::DeviceInfo{8, 8, 96, 96, false, false}, fonts, metrics);
    CTransparentBitmap bitmap = Sample();
    bitmap.DrawTransparent(dc, 2, 3);
  }
  const struct {
    int x, y;
    QRgb colour;
  } pixels[] = {
      {2, 3, qRgb(0, 128, 0)},  // the key colour: the destination stays
      {3, 3, qRgb(255, 0, 0)}, {4, 3, qRgb(0, 0, 255)}, {2, 4, qRgb(0, 0, 255)},
      {3, 4, qRgb(0, 128, 0)}, {4, 4, qRgb(255, 0, 0)}, {1, 3, qRgb(0, 128, 0)},
      {5, 4, qRgb(0, 128, 0)},
  };
  for (const auto& p : pixels)
    EXPECT_EQ(image.pixel(p.x, p.y) & 0xffffff, p.colour & 0xffffff) << p.x << "," << p.y;
}

}  // namespace
