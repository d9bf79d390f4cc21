/*
 * Paints the kit's drawing calls with QPainter. A drawing handler calls Prepare, which loads the
 * clip, pen and brush from the state the base class keeps, then maps its logical coordinates with
 * LPtoDP and draws in device pixels; the painter's own transform is used for text alone. Font
 * sizes go through EmOf and Make both when text is measured and when it is painted, so both work
 * from the same size. The painter begins in the constructor and ends in the destructor, so a
 * document is complete only once its QtDC is gone.
 */
#include "winkit/qt_dc.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "platform/file.h"

namespace winkit {

namespace {

QColor ToQt(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

QString ToQt(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Gives a rectangle with its corners in either order a non-negative size. The subtraction is done
// in 64 bits and capped: from -2000000000 to 2000000000 is 4000000000, which becomes 2147483647
// instead of overflowing.
QRect Normalized(const Rect& r) {
  const int32_t l = std::min(r.left, r.right), t = std::min(r.top, r.bottom);
  const auto side = [](int32_t a, int32_t b) {
    return static_cast<int>(std::min<int64_t>(std::abs(int64_t{a} - b), INT32_MAX));
  };
  return QRect(l, t, side(r.left, r.right), side(r.top, r.bottom));
}

// The platform's 8 x 8 hatches, in device pixels.
bool HatchBit(int32_t hatch, int x, int y) {
  // x and y are a position within the 8 x 8 tile, 0 to 7. x + y == 7 joins the corners (0,7) and
  // (7,0), so the diagonal runs on unbroken into the next tile.
  switch (hatch) {
    case kHatchHorizontal: return y == 0;
    case kHatchVertical: return x == 0;
    case kHatchFDiagonal: return x == y;
    case kHatchBDiagonal: return x + y == 7;
    case kHatchCross: return x == 0 || y == 0;
    case kHatchDiagCross: return x == y || x + y == 7;
    default: return false;
  }
}

constexpr int kMaxPixels = 1 << 14;

// Cosmetic dash patterns of the platform's styled pens, in pixels.
QList<qreal> DashPattern(int32_t style) {
  // Dash and gap lengths in turn. A style not listed gives an empty list, which MakePen takes as a
  // solid line.
  switch (style) {
    case kPenDash: return {18, 6};
    case kPenDot: return {3, 3};
    case kPenDashDot: return {9, 6, 3, 6};
    case kPenDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

}  // namespace

bool QtFonts::AddFile(const std::string& path) {
  const int id = QFontDatabase::addApplicationFont(ToQt(path));
  if (id < 0) return false;
  for (const QString& family : QFontDatabase::applicationFontFamilies(id))
    if (!families_.contains(family)) families_.append(family);
  return true;
}

QFont QtFonts::Make(const Font& font, int pixelSize) const {
  // Once a file is loaded the requested face no longer matters; without one Qt looks up the face
  // by name.
  QFont f(families_.isEmpty() ? ToQt(font.face) : families_.front());
  // Beyond any page a printer has; keeps the glyph caches affordable for absurd sizes.
  f.setPixelSize(std::clamp(pixelSize, 1, kMaxPixels));
  f.setWeight(
      static_cast<QFont::Weight>(std::clamp(font.weight == 0 ? 400 : font.weight, 1, 1000)));
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setKerning(false);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

double QtFonts::EmOf(const Font& font) const {
  if (font.height == 0) return 12;
  if (font.height < 0) return -static_cast<double>(font.height);
  const QFontMetricsF m(Make(font, font.height));
  // A font set at em 100 whose cell measures 120 needs em 100 * 100 / 120 = 83.3 for its cell to
  // be 100.
  const double cell = m.ascent() + m.descent();
  return cell > 0 ? font.height * font.height / cell : font.height;
}

TextMetrics QtFontMetrics::Metrics(const Font& font) const { return ScaledMetrics(font, 1, 1); }

Size QtFontMetrics::Extent(const Font& font, std::string_view utf8) const {
  return ScaledExtent(font, utf8, 1, 1);
}

// The font at the pixel size painting gives it (QtDC::DrawText): its em in the font's units
// times the vertical scale. Hinting and whole pixel sizes make small device sizes measure other
// than a scaled-down large one, and an anisotropic mapping widens or narrows the text against
// its height, so text is measured on the device and brought back to the font's units.
TextMetrics QtFontMetrics::ScaledMetrics(const Font& font, double scaleX, double scaleY) const {
  const double sx = std::abs(scaleX);
  const double sy = std::abs(scaleY);
  // At a scale of 1/15 an em of 360 units is set at 24 pixels, and an ascent of 22 pixels comes
  // back as 22 * 15 = 330 units.
  const double em = fonts_.EmOf(font) * sy;
  const QFontMetricsF m(fonts_.Make(font, ClampCoord(em)));
  TextMetrics t;
  t.ascent = ClampCoord(m.ascent() / sy);
  t.descent = ClampCoord(m.descent() / sy);
  t.height = t.ascent + t.descent;
  t.internalLeading = std::max(0, t.height - ClampCoord(em / sy));
  t.externalLeading = std::max(0, ClampCoord(m.leading() / sy));
  t.aveCharWidth = ClampCoord(m.averageCharWidth() / sx);
  t.maxCharWidth = ClampCoord(m.maxWidth() / sx);
  t.overhang = 0;
  return t;
}

Size QtFontMetrics::ScaledExtent(const Font& font, std::string_view utf8, double scaleX,
                                 double scaleY) const {
  const double sx = std::abs(scaleX);
  const double sy = std::abs(scaleY);
  const QFontMetricsF m(fonts_.Make(font, ClampCoord(fonts_.EmOf(font) * sy)));
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // The font is sized by the vertical scale alone, but widths are divided by the horizontal one:
  // with sx 0.5 and sy 1, text 40 pixels wide measures 80 units.
  return Size{ClampCoord(m.horizontalAdvance(text) / sx),
              ClampCoord((m.ascent() + m.descent()) / sy)};
}

QtDC::QtDC(QPaintDevice& device, const DeviceInfo& info, const QtFonts& fonts,
           const FontMetrics& metrics)
    : DC(info, metrics), device_(device), fonts_(fonts) {
  painter_.begin(&device_);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
}

QtDC::~QtDC() {
  if (painter_.isActive()) painter_.end();
}

DeviceInfo QtDC::InfoOf(const QPaintDevice& device) {
  DeviceInfo info;
  info.horzRes = device.width();
  info.vertRes = device.height();
  info.logPixelsX = device.logicalDpiX();
  info.logPixelsY = device.logicalDpiY();
  return info;
}

std::unique_ptr<QtDC> QtDC::OnImage(QImage& image, const QtFonts& fonts,
                                    const FontMetrics& metrics) {
  return std::make_unique<QtDC>(image, InfoOf(image), fonts, metrics);
}

std::unique_ptr<QtDC> QtDC::OnPdfPage(QPdfWriter& writer, const QtFonts& fonts,
                                      const FontMetrics& metrics) {
  DeviceInfo info = InfoOf(writer);
  info.printing = true;
  return std::make_unique<QtDC>(writer, info, fonts, metrics);
}

std::unique_ptr<QtDC> QtDC::OnSvg(QSvgGenerator& svg, const QtFonts& fonts,
                                  const FontMetrics& metrics) {
  DeviceInfo info = InfoOf(svg);
  info.metafile = true;
  return std::make_unique<QtDC>(svg, info, fonts, metrics);
}

bool QtDC::IsRaster() const { return device_.devType() == QInternal::Image; }

QRect QtDC::DeviceRect(const Rect& r) const { return Normalized(LPtoDP(r)); }

QPen QtDC::MakePen() const {
  const Pen& p = State().pen;
  if (p.style == kPenNull) return QPen(Qt::NoPen);
  // Width 0 means one pixel under any mapping. Other widths follow the horizontal scale and stay
  // at least one pixel: 30 units at 1/15 give 2 pixels, 5 units give 1.
  const int width =
      p.width == 0 ? 1 : std::clamp(ClampCoord(p.width * std::abs(ScaleX())), 1, kMaxPixels);
  QPen pen(ToQt(p.color));
  pen.setWidth(width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  // Styled pens are drawn styled only one pixel wide, as on the platform.
  const QList<qreal> dashes = DashPattern(p.style);
  // Qt counts dash lengths in pen widths, so the table's numbers are pixels only at width 1.
  if (!dashes.isEmpty() && width == 1) pen.setDashPattern(dashes);
  return pen;
}

QBrush QtDC::MakeBrush(const Brush& b) const {
  if (b.style == kBrushHollow) return QBrush(Qt::NoBrush);
  if (b.style == kBrushSolid) return QBrush(ToQt(b.color));
  // A hatch: the brush colour on its lines, the background colour between them when the
  // background mode is opaque, else nothing.
  QImage tile(8, 8, QImage::Format_ARGB32);
  const QRgb on = ToQt(b.color).rgb();
  const QRgb off = State().bkMode == kOpaque ? ToQt(State().bkColor).rgb() : qRgba(0, 0, 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile.setPixel(x, y, HatchBit(b.hatch, x, y) ? on : off);
  return QBrush(tile);
}

// Sets clip, pen, brush and modes anew for each drawing call, so nothing carries over from the
// call before, such as the text clip DrawText leaves behind.
void QtDC::Prepare(bool withPen, bool withBrush) {
  // The clip is taken as it is, without LPtoDP: unlike the rectangles in call arguments it is
  // already in device pixels.
  if (State().clip)
    painter_.setClipRect(Normalized(*State().clip));
  else
    painter_.setClipping(false);
  painter_.setPen(withPen ? MakePen() : QPen(Qt::NoPen));
  painter_.setBrush(withBrush ? MakeBrush(State().brush) : QBrush(Qt::NoBrush));
  // Hatches are aligned to the device's corner, not to the shape, so the patterns of touching
  // shapes join.
  painter_.setBrushOrigin(0, 0);
  painter_.setBackgroundMode(Qt::TransparentMode);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtDC::FillDevice(const QRect& r, const Brush& brush) {
  if (brush.style == kBrushHollow || r.isEmpty()) return;
  painter_.fillRect(r, MakeBrush(brush));
}

// State calls: the base keeps the state; painting reads it when it draws.
void QtDC::On(const SelectPenArgs&) {}
void QtDC::On(const SelectBrushArgs&) {}
void QtDC::On(const SelectFontArgs&) {}
void QtDC::On(const SetTextColorArgs&) {}
void QtDC::On(const SetBkColorArgs&) {}
void QtDC::On(const SetBkModeArgs&) {}
void QtDC::On(const SetTextAlignArgs&) {}
void QtDC::On(const MoveToArgs&) {}
void QtDC::On(const SetMapModeArgs&) {}
void QtDC::On(const SetWindowOrgArgs&) {}
void QtDC::On(const SetWindowExtArgs&) {}
void QtDC::On(const SetViewportOrgArgs&) {}
void QtDC::On(const SetViewportExtArgs&) {}
void QtDC::On(const IntersectClipRectArgs&) {}
void QtDC::On(const SaveDCArgs&) {}
void QtDC::On(const RestoreDCArgs&) {}

void QtDC::On(const LineToArgs& a) {
  Prepare(true, false);
  // State() must still hold the position from before the call, since the line starts there.
  const Point from = LPtoDP(State().position), to = LPtoDP(a.pt);
  painter_.drawLine(from.x, from.y, to.x, to.y);
}

void QtDC::On(const PolylineArgs& a) {
  Prepare(true, false);
  QPolygon poly;
  for (const Point& p : a.points) {
    const Point d = LPtoDP(p);
    poly << QPoint(d.x, d.y);
  }
  painter_.drawPolyline(poly);
}

void QtDC::On(const RectangleArgs& a) {
  Prepare(true, true);
  // With a one-pixel pen Qt's outline covers one pixel more than the width it is given. Columns 20
  // to 180 are 160 wide; reduced to 159, the outline lies on columns 20 and 179.
  const QRect r = DeviceRect(a.rect);
  if (r.width() < 1 || r.height() < 1) return;
  // The right and bottom edges are outside, as on the platform.
  painter_.drawRect(r.adjusted(0, 0, -1, -1));
}

void QtDC::On(const FillRectArgs& a) {
  Prepare(false, false);
  FillDevice(DeviceRect(a.rect), a.brush);
}

void QtDC::On(const FrameRectArgs& a) {
  Prepare(false, false);
  // The right edge is rebuilt as left + width because QRect::right() is one pixel less. The bands
  // are cut after mapping, so the frame's thickness does not follow the scale.
  const QRect q = DeviceRect(a.rect);
  for (const Rect& band :
       FrameBands(Rect{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()}, 1))
    FillDevice(Normalized(band), a.brush);
}

void QtDC::On(const FillSolidRectArgs& a) {
  Prepare(false, false);
  painter_.fillRect(DeviceRect(a.rect), ToQt(a.color));
}

void QtDC::On(const EllipseArgs& a) {
  Prepare(true, true);
  const QRect r = DeviceRect(a.rect);
  if (r.width() < 1 || r.height() < 1) return;
  painter_.drawEllipse(r.adjusted(0, 0, -1, -1));
}

void QtDC::On(const PolygonArgs& a) {
  Prepare(true, true);
  QPolygon poly;
  for (const Point& p : a.points) {
    const Point d = LPtoDP(p);
    poly << QPoint(d.x, d.y);
  }
  painter_.drawPolygon(poly, Qt::OddEvenFill);
}

void QtDC::On(const PieArgs& a) {
  Prepare(true, true);
  const QRect r = DeviceRect(a.rect);
  if (r.width() < 1 || r.height() < 1) return;
  const Point s = LPtoDP(a.start), e = LPtoDP(a.end);
  // With a box from (200,140) to (300,240) the centre is (250,190). A start radial through
  // (300,190) gives 0 degrees and an end radial through (250,140) gives 90, so a quarter is drawn,
  // passed to drawPie as 1440 sixteenths of a degree.
  const double cx = r.left() + r.width() / 2.0, cy = r.top() + r.height() / 2.0;
  // Angles on the screen, counterclockwise from three o'clock (device y grows downwards).
  const double start = std::atan2(-(s.y - cy), s.x - cx) * 180.0 / M_PI;
  const double end = std::atan2(-(e.y - cy), e.x - cx) * 180.0 / M_PI;
  // The difference lies between -360 and 360, and fmod keeps the sign, so 720 is added first: from
  // 90 to 0 is -90 + 720 = 630, giving 270 degrees counterclockwise.
  double span = std::fmod(end - start + 720.0, 360.0);
  if (span == 0) span = 360;  // the same radial twice: the whole ellipse
  painter_.drawPie(r.adjusted(0, 0, -1, -1), ClampCoord(start * 16), ClampCoord(span * 16));
}

void QtDC::DrawText(Point pt, uint32_t options, const Rect& clip, const std::string& text) {
  Prepare(false, false);
  const DcState& st = State();
  const QRect box = DeviceRect(clip);
  if (options & kEtoOpaque) painter_.fillRect(box, ToQt(st.bkColor));
  // The box narrows the DC's own clip when there is one. It is set before save(), so restore()
  // keeps it and it lasts until the next Prepare.
  if (options & kEtoClipped)
    painter_.setClipRect(box, State().clip ? Qt::IntersectClip : Qt::ReplaceClip);

  const double em = fonts_.EmOf(st.font) * std::abs(ScaleY());
  const QFont font = fonts_.Make(st.font, ClampCoord(em));
  const QFontMetricsF m(font, &device_);
  const QString q = ToQt(text);
  const double width = m.horizontalAdvance(q);
  double dx = 0;
  // kTaCenter is compared whole and tested first, so an alignment that shares one of its bits is
  // not taken for it.
  if ((st.textAlign & kTaCenter) == kTaCenter)
    dx = -width / 2;
  else if (st.textAlign & kTaRight)
    dx = -width;
  // dy leads from the reference point to the baseline, where drawText starts. With ascent 18 and
  // descent 5 it is 18 for top, 0 for baseline and -5 for bottom alignment.
  double dy = m.ascent();
  if ((st.textAlign & kTaBaseline) == kTaBaseline)
    dy = 0;
  else if (st.textAlign & kTaBottom)
    dy = -m.descent();

  const Point origin = LPtoDP(pt);
  painter_.save();
  painter_.translate(origin.x, origin.y);
  // Escapement is in tenths of a degree counterclockwise and Qt turns clockwise, so 300 becomes
  // -30. dx and dy apply in the turned axes, which keeps the reference point as the pivot.
  painter_.rotate(-st.font.escapement / 10.0);
  // An opaque box has been filled already; otherwise the background is just the text's own cell,
  // turned with it.
  if (st.bkMode == kOpaque && !(options & kEtoOpaque))
    painter_.fillRect(QRectF(dx, dy - m.ascent(), width, m.ascent() + m.descent()),
                      ToQt(st.bkColor));
  painter_.setFont(font);
  painter_.setPen(ToQt(st.textColor));
  painter_.drawText(QPointF(dx, dy), q);
  painter_.restore();
}

void QtDC::On(const TextOutArgs& a) { DrawText(a.pt, 0, Rect{}, a.text); }

void QtDC::On(const ExtTextOutArgs& a) { DrawText(a.pt, a.options, a.clip, a.text); }

void QtDC::On(const DrawFocusRectArgs& a) {
  Prepare(false, false);
  const QRect r = DeviceRect(a.rect);
  if (r.width() < 1 || r.height() < 1) return;
  // Every other pixel of the frame inverted (drawn black where nothing can be inverted).
  if (IsRaster()) painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
  const QColor ink = Qt::black;
  for (int x = r.left(); x < r.left() + r.width(); x += 2) {
    painter_.fillRect(x, r.top(), 1, 1, ink);
    painter_.fillRect(x, r.top() + r.height() - 1, 1, 1, ink);
  }
  // Starts below the top row and stops above the bottom one, whose pixels the first loop has
  // handled; inverting a corner again would undo it. In a 5 x 5 frame it touches row 2 alone.
  for (int y = r.top() + 2; y < r.top() + r.height() - 1; y += 2) {
    painter_.fillRect(r.left(), y, 1, 1, ink);
    painter_.fillRect(r.left() + r.width() - 1, y, 1, 1, ink);
  }
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtDC::On(const DrawSunkenEdgeArgs& a) {
  Prepare(false, false);
  const QRect q = DeviceRect(a.rect);
  const Rect d{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
  for (const EdgeBand& band : SunkenEdgeBands(d))
    painter_.fillRect(Normalized(band.rect), ToQt(band.color));
}

void QtDC::On(const InvertRectArgs& a) {
  // Only pixels can be inverted; on a page or a document there is nothing under the rectangle.
  if (!IsRaster()) return;
  Prepare(false, false);
  painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
  painter_.fillRect(DeviceRect(a.rect), Qt::black);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtDC::On(const DrawMonoBitmapArgs& a) {
  Prepare(false, false);
  const MonoBitmap& b = a.bitmap;
  if (b.width == 0 || b.height == 0) return;
  QImage image(b.width, b.height, QImage::Format_Mono);
  // A clear bit, index 0, takes the text colour and a set bit the background colour.
  image.setColorTable({ToQt(State().textColor).rgb(), ToQt(State().bkColor).rgb()});
  for (int32_t y = 0; y < b.height; ++y)
    for (int32_t x = 0; x < b.width; ++x) image.setPixel(x, y, b.Bit(x, y) ? 1 : 0);
  const Point d = LPtoDP(a.pt);
  painter_.drawImage(QPoint(d.x, d.y), image);
}

void QtDC::On(const DrawBitmapArgs& a) {
  Prepare(false, false);
  const Bitmap& b = a.bitmap;
  if (b.width == 0 || b.height == 0) return;
  // Bit operations need pixels under them: on a page or a document only a copy is drawn.
  if (a.rop != kRopCopy && !IsRaster()) return;
  QImage image(b.width, b.height, QImage::Format_RGB32);
  if (image.isNull()) return;
  for (int32_t y = 0; y < b.height; ++y)
    for (int32_t x = 0; x < b.width; ++x) image.setPixel(x, y, ToQt(b.Pixel(x, y)).rgb());
  painter_.setCompositionMode(a.rop == kRopXor   ? QPainter::RasterOp_SourceXorDestination
                              : a.rop == kRopAnd ? QPainter::RasterOp_SourceAndDestination
                                                 : QPainter::CompositionMode_SourceOver);
  // Only the corner is mapped; the bitmap keeps one device pixel for each of its own.
  const Point d = LPtoDP(a.pt);
  painter_.drawImage(QPoint(d.x, d.y), image);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtDC::On(const BitBltArgs& a) {
  Prepare(false, false);
  const Snapshot& s = a.source;
  QImage surface(s.size.cx, s.size.cy, QImage::Format_RGB32);
  if (surface.isNull()) return;  // too large to have
  surface.fill(Qt::white);
  {
    // The source's recorded calls are replayed onto a fresh surface. The block ends the inner
    // painter before the surface is read below.
    QtDC memory(surface, InfoOf(surface), fonts_, Metrics());
    PlayCalls(*s.calls, memory);
  }
  const QRect dest = DeviceRect(a.dest);
  // Copied without scaling: the mapped destination sets the size, and src is read as pixels of the
  // surface.
  painter_.drawImage(dest.topLeft(), surface, QRect(a.src.x, a.src.y, dest.width(), dest.height()));
}

QByteArray PictureToSvg(const Picture& picture, Size size, const QtFonts& fonts,
                        const FontMetrics& metrics) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(size.cx, size.cy));
  svg.setViewBox(QRect(0, 0, size.cx, size.cy));
  svg.setResolution(96);
  {
    // The generator writes its document when painting ends, so the DC must be destroyed before the
    // buffer is read.
    const std::unique_ptr<QtDC> dc = QtDC::OnSvg(svg, fonts, metrics);
    if (!dc->Active()) return {};
    picture.Play(*dc);
  }
  return buffer.data();
}

bool SavePictureSvg(const Picture& picture, Size size, const QtFonts& fonts,
                    const FontMetrics& metrics, const std::string& path, std::string& error) {
  // The SVG is made in memory first, so a failed painting leaves the file at path untouched.
  const QByteArray svg = PictureToSvg(picture, size, fonts, metrics);
  if (svg.isEmpty()) {
    error = "cannot paint the picture as SVG";
    return false;
  }
  if (!plat::WriteFileAtomically(path, svg.toStdString())) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace winkit
