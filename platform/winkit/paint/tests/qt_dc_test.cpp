#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "mrv_test/support.h"
#include "platform/process.h"
#include "qt_env.h"
#include "scene.h"
#include "winkit/recording.h"

namespace winkit {
namespace {

// Probing for an outside program prints nothing.
plat::SpawnOptions Quiet() {
  plat::SpawnOptions o;
  o.stdoutFile = "/dev/null";
  o.stderrFile = "/dev/null";
  return o;
}

using test::QtEnv;

QImage PaintScene() {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    auto dc = QtDC::OnImage(image, QtEnv::Get().Fonts(), QtEnv::Get().Metrics());
    test::DrawScene(*dc);
  }
  return image;
}

QByteArray PngHash(const QImage& image) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QCryptographicHash::hash(buffer.data(), QCryptographicHash::Sha256).toHex();
}

Color At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return Rgb(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
             static_cast<uint8_t>(qBlue(p)));
}

TEST(QtDC, SceneGivesTheSamePngTwiceWithTheExpectedColours) {
  WINKIT_NEED_DEJAVU();
  const QImage first = PaintScene();
  const QImage second = PaintScene();
  EXPECT_EQ(PngHash(first), PngHash(second));

  // Device points: the logical scene is 15 units a pixel.
  struct Probe {
    int x, y;
    Color colour;
    const char* what;
  } probes[] = {
      {398, 2, test::kWhite, "background fill"},
      {21, 20, test::kRed, "dotted pen: a dot of the rectangle's top edge"},
      {25, 20, test::kWhite, "dotted pen: a gap"},
      {23, 23, test::kBlue, "diagonal cross: on a line"},
      {27, 23, test::kWhite, "diagonal cross: between lines (transparent background)"},
      {295, 64, test::kBlue, "ellipse: on a hatch line"},
      {299, 64, test::kWhite, "ellipse: between hatch lines"},
      {96, 263, test::kBlue, "polygon: on a hatch line"},
      {100, 263, test::kWhite, "polygon: between hatch lines"},
      {256, 150, test::kGreen, "pie quarter: cross hatch line"},
      {258, 150, test::kWhite, "pie quarter: between hatch lines"},
      {230, 200, test::kWhite, "pie: outside the quarter"},
      {21, 131, test::kYellow, "opaque clip box"},
      {159, 149, test::kYellow, "clip box's last pixel"},
      {162, 140, test::kWhite, "text beyond the clip box is cut"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(At(first, p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
  // The rotated text puts black pixels above its baseline's start (it climbs to the right).
  int black = 0;
  for (int y = 230; y < 288; ++y)
    for (int x = 280; x < 398; ++x) black += At(first, x, y) == test::kBlack ? 1 : 0;
  EXPECT_GT(black, 60);
  // The clipped text is drawn inside the box.
  int inside = 0;
  for (int y = 130; y < 150; ++y)
    for (int x = 20; x < 160; ++x) inside += At(first, x, y) == test::kBlack ? 1 : 0;
  EXPECT_GT(inside, 100);
}

// Replaying the golden dump paints what drawing the scene paints.
TEST(QtDC, ReplayedDumpPaintsTheSamePixels) {
  WINKIT_NEED_DEJAVU();
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    auto dc = QtDC::OnImage(image, QtEnv::Get().Fonts(), QtEnv::Get().Metrics());
    std::string error;
    ASSERT_TRUE(PlayDump(mrv::test::ReadFile(std::string(MRV_SOURCE_DIR) +
                                             "/platform/winkit/core/tests/data/scene.dump"),
                         *dc, error))
        << error;
  }
  // The golden dump measured with the fixed model; DejaVu's extent differs, so only the
  // clipped line's position may move. Compare everything above it.
  const QImage scene = PaintScene();
  EXPECT_EQ(image.copy(0, 0, 400, 125), scene.copy(0, 0, 400, 125));
}

TEST(QtDC, MemoryCopiesFocusInversionBitmapsAndEdges) {
  WINKIT_NEED_DEJAVU();
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    auto dc = QtDC::OnImage(image, QtEnv::Get().Fonts(), QtEnv::Get().Metrics());
    MemoryDC mem(Size{20, 10}, QtEnv::Get().Metrics());
    mem.FillSolidRect(Rect{0, 0, 20, 10}, test::kBlue);
    mem.FillSolidRect(Rect{10, 0, 20, 10}, test::kRed);
    dc->BitBlt(Rect{30, 30, 40, 40}, mem, Point{5, 0});  // 5..9 blue, 10..14 red
    dc->InvertRect(Rect{0, 0, 10, 10});
    dc->SetTextColor(test::kGreen);
    dc->SetBkColor(test::kYellow);
    dc->DrawMonoBitmap(Point{12, 0}, MonoBitmap{2, 1, {0x40}});  // clear, set
    dc->DrawSunkenEdge(Rect{20, 0, 30, 10});
    dc->DrawFocusRect(Rect{40, 0, 50, 10});
  }
  EXPECT_EQ(At(image, 30, 30), test::kBlue);
  EXPECT_EQ(At(image, 35, 39), test::kRed);
  EXPECT_EQ(At(image, 40, 30), test::kWhite);
  EXPECT_EQ(At(image, 5, 5), test::kBlack);
  EXPECT_EQ(At(image, 10, 10), test::kWhite);
  EXPECT_EQ(At(image, 12, 0), test::kGreen);
  EXPECT_EQ(At(image, 13, 0), test::kYellow);
  EXPECT_EQ(At(image, 20, 0), Rgb(128, 128, 128));
  EXPECT_EQ(At(image, 29, 9), test::kWhite);
  EXPECT_EQ(At(image, 21, 1), Rgb(64, 64, 64));
  EXPECT_EQ(At(image, 40, 0), test::kBlack);
  EXPECT_EQ(At(image, 41, 0), test::kWhite);
}

TEST(QtDC, RealMetricsOfDejaVu) {
  WINKIT_NEED_DEJAVU();
  const FontMetrics& m = QtEnv::Get().Metrics();
  Font f;
  f.height = -100;
  f.face = "Arial";  // every face is drawn with DejaVu
  const TextMetrics t = m.Metrics(f);
  // DejaVu Sans: ascent 0.928 em, descent 0.236 em.
  EXPECT_NEAR(t.ascent, 93, 1);
  EXPECT_NEAR(t.descent, 24, 1);
  EXPECT_EQ(t.height, t.ascent + t.descent);
  EXPECT_GT(t.maxCharWidth, t.aveCharWidth);
  EXPECT_GT(m.Extent(f, "WWW").cx, m.Extent(f, "iii").cx);
  // A cell height asks for the em that fills it.
  f.height = t.height;
  EXPECT_NEAR(m.Metrics(f).height, t.height, 1);
}

// The extent a drawing measures is the one painted, whatever the mapping: each row paints its
// text left-aligned at a logical point and finds the ink's right end, which must fall within a
// pixel or two of the measured extent in device pixels. Small device fonts are hinted and whole
// pixels, so their width is not a scaled-down large one; an anisotropic mapping scales the
// width and the height of the text apart.
TEST(QtDC, TextExtentIsThePaintedOneUnderEveryMapping) {
  WINKIT_NEED_DEJAVU();
  struct Row {
    const char* name;
    int32_t mapMode;
    Size windowExt;
    Size viewportExt;
    int32_t fontHeight;
    const char* text;
  };
  const Row rows[] = {
      {"device units", kMmText, {1, 1}, {1, 1}, -12, "sqlite3VdbeExec"},
      {"isotropic, 1/20", kMmIsotropic, {10000, 10000}, {500, 500}, -240, "sqlite3VdbeExec"},
      {"isotropic, small font", kMmIsotropic, {3900, 3900}, {390, 390}, -90, "main/main.c"},
      {"anisotropic, wide",
       kMmAnisotropic,
       {3900, 2400},
       {1000, 300},
       -160,
       "sqlite3/sqlite3VdbeExec"},
      {"anisotropic, tall", kMmAnisotropic, {1000, 1000}, {300, 900}, -30, "checksum"},
      {"anisotropic, y up", kMmAnisotropic, {2000, 2000}, {800, -400}, -100, "rpn/rpn_push"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QImage image(1200, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    Size extent;
    double sx = 1;
    double sy = 1;
    Point origin;
    {
      auto dc = QtDC::OnImage(image, QtEnv::Get().Fonts(), QtEnv::Get().Metrics());
      dc->SetMapMode(row.mapMode);
      if (row.mapMode != kMmText) {
        dc->SetWindowExt(row.windowExt);
        dc->SetViewportExt(row.viewportExt);
      }
      dc->SetViewportOrg({20, 200});
      Font font;
      font.height = row.fontHeight;
      font.face = "Arial";
      dc->SelectFont(font);
      dc->SetBkMode(kTransparent);
      extent = dc->GetTextExtent(row.text);
      sx = std::abs(dc->ScaleX());
      sy = std::abs(dc->ScaleY());
      origin = dc->LPtoDP(Point{0, 0});
      dc->TextOut({0, 0}, row.text);
    }
    int inkRight = -1;
    int inkTop = image.height();
    int inkBottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          inkRight = std::max(inkRight, x);
          inkTop = std::min(inkTop, y);
          inkBottom = std::max(inkBottom, y);
        }
    ASSERT_GE(inkRight, 0) << "nothing painted";
    const double width = extent.cx * sx;
    const double painted = inkRight + 1 - origin.x;
    EXPECT_LE(painted, width + 2) << "the text paints past its extent";
    EXPECT_GE(painted, width - std::max(2.0, width * 0.04)) << "the extent is wider than the text";
    // The height holds the ink, and is no taller than the font's cell.
    EXPECT_LE(inkBottom - inkTop + 1, extent.cy * sy + 2);
  }
}

TEST(QtDC, PdfPageIsThePrintingSurface) {
  WINKIT_NEED_DEJAVU();
  mrv::test::ScratchDir dir("winkit_pdf");
  {
    QPdfWriter writer(QString::fromStdString(dir / "scene.pdf"));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    auto dc = QtDC::OnPdfPage(writer, QtEnv::Get().Fonts(), QtEnv::Get().Metrics());
    EXPECT_TRUE(dc->IsPrinting());
    EXPECT_FALSE(dc->IsMetafile());
    // A4 at 300 pixels an inch.
    EXPECT_NEAR(dc->GetDeviceCaps(kHorzRes), 2480, 2);
    EXPECT_NEAR(dc->GetDeviceCaps(kVertRes), 3508, 2);
    EXPECT_EQ(dc->GetDeviceCaps(kLogPixelsX), 300);
    test::DrawScene(*dc);
  }
  const plat::ProcessStatus probe = plat::RunProcess({"pdftotext", "-v"}, Quiet());
  if (!probe.started) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const plat::ProcessStatus status =
      plat::RunProcess({"pdftotext", "-raw", dir / "scene.pdf", dir / "scene.txt"});
  ASSERT_TRUE(status.Ok()) << status.Code();
  const std::string text = dir.Read("scene.txt");
  EXPECT_NE(text.find(test::kSceneRotatedText), std::string::npos) << text;
  EXPECT_NE(text.find("Clipped"), std::string::npos) << text;
}

TEST(QtDC, SvgHasOneElementPerShape) {
  WINKIT_NEED_DEJAVU();
  FixedFontMetrics fixed;
  PictureDC recorder(DeviceInfo{}, fixed);
  test::DrawScene(recorder);
  const Picture picture = recorder.Finish();
  const QByteArray svgBytes =
      PictureToSvg(picture, Size{400, 300}, QtEnv::Get().Fonts(), QtEnv::Get().Metrics());
  const QString svg = QString::fromUtf8(svgBytes);
  auto count = [&](const char* pattern) {
    return static_cast<int>(svg.count(QRegularExpression(QString::fromLatin1(pattern))));
  };
  // Background fill, rectangle and the clip box's opaque fill; ellipse; polygon and pie as
  // paths; two texts, the underline of the rotated one as a line of its own.
  EXPECT_EQ(count("<rect\\b"), 3) << svg.toStdString();
  EXPECT_EQ(count("<ellipse\\b"), 1);
  EXPECT_EQ(count("<path\\b"), 2);
  EXPECT_EQ(count("<text\\b"), 2);
  EXPECT_EQ(count("<polyline\\b"), 1);
  EXPECT_TRUE(svg.contains(QString::fromLatin1(test::kSceneRotatedText)));

  mrv::test::ScratchDir dir("winkit_svg");
  std::string error;
  ASSERT_TRUE(SavePictureSvg(picture, Size{400, 300}, QtEnv::Get().Fonts(), QtEnv::Get().Metrics(),
                             dir / "scene.svg", error))
      << error;
  EXPECT_EQ(dir.Read("scene.svg"), svgBytes.toStdString());
}

}  // namespace
}  // namespace winkit
