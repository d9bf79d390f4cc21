// QtDC: the drawing interface painted by QPainter on a QImage, a widget (any QPaintDevice), a
// QPdfWriter page (the printing surface) or a QSvgGenerator. Painting is aliased so that what is
// drawn is the same pixels each time.
#pragma once

#include <QFont>
#include <QPainter>
#include <QStringList>
#include <memory>
#include <string>

#include "winkit/dc.h"
#include "winkit/picture.h"

class QImage;
class QPdfWriter;
class QSvgGenerator;

namespace winkit {

// The fonts painting uses. Faces are mapped to the families of the loaded files: with one file
// loaded (tests load DejaVu), every face is drawn with it. Needs a QGuiApplication.
class QtFonts {
 public:
  // Loads a font file; false when Qt cannot read it.
  bool AddFile(const std::string& path);
  // A Qt font for a font of the kit at em size pixelSize (device pixels).
  QFont Make(const Font& font, int pixelSize) const;
  // The em size of a font in its own units: |height| for a character height (< 0), the cell
  // height scaled by the face's em share for a cell height (> 0), 12 for 0.
  double EmOf(const Font& font) const;

 private:
  QStringList families_;
};

// Real metrics of the loaded fonts, in the font's own units.
class QtFontMetrics : public FontMetrics {
 public:
  explicit QtFontMetrics(const QtFonts& fonts) : fonts_(fonts) {}
  TextMetrics Metrics(const Font& font) const override;
  Size Extent(const Font& font, std::string_view utf8) const override;
  TextMetrics ScaledMetrics(const Font& font, double scaleX, double scaleY) const override;
  Size ScaledExtent(const Font& font, std::string_view utf8, double scaleX,
                    double scaleY) const override;

 private:
  const QtFonts& fonts_;
};

class QtDC : public DC {
 public:
  // Paints on device; info says what the device is (see the makers below).
  QtDC(QPaintDevice& device, const DeviceInfo& info, const QtFonts& fonts,
       const FontMetrics& metrics);
  ~QtDC() override;

  // The capabilities of a device: its size in pixels and its resolution.
  static DeviceInfo InfoOf(const QPaintDevice& device);
  static std::unique_ptr<QtDC> OnImage(QImage& image, const QtFonts& fonts,
                                       const FontMetrics& metrics);
  // The current page of the writer; the printing flag is set.
  static std::unique_ptr<QtDC> OnPdfPage(QPdfWriter& writer, const QtFonts& fonts,
                                         const FontMetrics& metrics);
  // The metafile flag is set: the document is a picture, not a screen.
  static std::unique_ptr<QtDC> OnSvg(QSvgGenerator& svg, const QtFonts& fonts,
                                     const FontMetrics& metrics);

  bool Active() const { return painter_.isActive(); }

 protected:
#define WINKIT_FIELD(Type, name)
#define WINKIT_CALL(Name, Fields) void On(const Name##Args& a) override;
#include "winkit/dc_calls.def"
#undef WINKIT_CALL
#undef WINKIT_FIELD

 private:
  void Prepare(bool withPen, bool withBrush);
  QPen MakePen() const;
  QBrush MakeBrush(const Brush& brush) const;
  QRect DeviceRect(const Rect& r) const;
  void FillDevice(const QRect& r, const Brush& brush);
  void DrawText(Point pt, uint32_t options, const Rect& clip, const std::string& text);
  bool IsRaster() const;

  QPaintDevice& device_;
  const QtFonts& fonts_;
  QPainter painter_;
};

// A picture as an SVG document of width x height pixels; empty when it cannot be made.
QByteArray PictureToSvg(const Picture& picture, Size size, const QtFonts& fonts,
                        const FontMetrics& metrics);
// Writes it whole or not at all.
bool SavePictureSvg(const Picture& picture, Size size, const QtFonts& fonts,
                    const FontMetrics& metrics, const std::string& path, std::string& error);

}  // namespace winkit
