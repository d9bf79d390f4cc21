// The drawing interface of the window kit: a device context (DC) with the platform's objects,
// state, drawing calls and queries. Drawing code is written once against DC; the backends are a
// recording (recording.h), a metafile writer (picture.h) and Qt painters (winkit_paint).
//
// Objects are values: selecting one returns the one it replaces, and nothing has to be deleted.
// Colours are 0x00BBGGRR. Coordinates are logical units, mapped to the device by the DC.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace winkit {

using Color = uint32_t;

constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
constexpr uint8_t RedOf(Color c) { return static_cast<uint8_t>(c & 0xff); }
constexpr uint8_t GreenOf(Color c) { return static_cast<uint8_t>((c >> 8) & 0xff); }
constexpr uint8_t BlueOf(Color c) { return static_cast<uint8_t>((c >> 16) & 0xff); }

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};
struct Size {
  int32_t cx = 0;
  int32_t cy = 0;
};
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  // 64 bits: two coordinates within the limit below may lie 2^31 apart.
  int64_t Width() const { return int64_t{right} - left; }
  int64_t Height() const { return int64_t{bottom} - top; }
};
using Points = std::vector<Point>;

// Computed coordinates stay within +-2^30, so that a coordinate plus or minus a length of the
// same range never overflows 32 bits.
constexpr int32_t kCoordLimit = 1 << 30;
// A coordinate computed in double: rounded to the nearest integer, NaN gives 0, beyond the limit
// clamped to it.
int32_t ClampCoord(double v);

enum PenStyle : int32_t {
  kPenSolid = 0,
  kPenDash = 1,
  kPenDot = 2,
  kPenDashDot = 3,
  kPenDashDotDot = 4,
  kPenNull = 5,
  kPenInsideFrame = 6,
};
struct Pen {
  int32_t style = kPenSolid;
  int32_t width = 0;  // logical units; 0 is one device pixel
  Color color = 0;
};

enum BrushStyle : int32_t { kBrushSolid = 0, kBrushHollow = 1, kBrushHatched = 2 };
enum HatchStyle : int32_t {
  kHatchHorizontal = 0,
  kHatchVertical = 1,
  kHatchFDiagonal = 2,
  kHatchBDiagonal = 3,
  kHatchCross = 4,
  kHatchDiagCross = 5,
};
struct Brush {
  int32_t style = kBrushSolid;
  Color color = Rgb(255, 255, 255);
  int32_t hatch = kHatchHorizontal;  // for kBrushHatched
};

// Pitch (low two bits: 0 default, 1 fixed, 2 variable) and family (high four bits) in one byte.
enum FontPitchAndFamily : int32_t {
  kPitchDefault = 0,
  kPitchFixed = 1,
  kPitchVariable = 2,
  kFamilyDontCare = 0x00,
  kFamilyRoman = 0x10,
  kFamilySwiss = 0x20,
  kFamilyModern = 0x30,
};
struct Font {
  int32_t height = 0;      // logical units; < 0: character height, > 0: cell height, 0: default
  int32_t width = 0;       // average character width, 0: as the height gives
  int32_t escapement = 0;  // tenths of a degree, counterclockwise from the x axis
  int32_t weight = 0;      // 0 default, 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  int32_t pitchAndFamily = 0;
  std::string face;
};

// Stock objects.
Pen BlackPen();
Pen NullPen();
Brush WhiteBrush();
Brush HollowBrush();
Font SystemFont();
Font SystemFixedFont();
Font AnsiFixedFont();
Font GuiFont();

enum BkMode : int32_t { kTransparent = 1, kOpaque = 2 };
enum TextAlign : uint32_t {
  kTaLeft = 0,
  kTaRight = 2,
  kTaCenter = 6,
  kTaTop = 0,
  kTaBottom = 8,
  kTaBaseline = 24,
};
enum MapMode : int32_t { kMmText = 1, kMmIsotropic = 7, kMmAnisotropic = 8 };
enum TextOutOptions : uint32_t { kEtoOpaque = 2, kEtoClipped = 4 };
enum DeviceCap : int32_t { kHorzRes = 8, kVertRes = 10, kLogPixelsX = 88, kLogPixelsY = 90 };

// A one-bit picture: rows of (width + 7) / 8 bytes, most significant bit leftmost. Drawn as the
// platform draws a monochrome bitmap on a colour device: a clear bit in the text colour, a set bit
// in the background colour.
struct MonoBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bits;
  size_t RowBytes() const { return (static_cast<size_t>(width) + 7) / 8; }
  bool Valid() const;
  bool Bit(int32_t x, int32_t y) const;
};

// A colour picture: width x height pixels, rows from the top, each pixel 0x00BBGGRR.
struct Bitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Color> pixels;
  bool Valid() const;
  Color Pixel(int32_t x, int32_t y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};
// How DrawBitmap puts a bitmap's pixels on what is drawn: copied, or combined bit by bit.
enum RasterOp : int32_t { kRopCopy = 0, kRopAnd = 1, kRopXor = 2 };

struct Call;
// What a memory DC drew: its size in device pixels and its calls, to be copied by BitBlt.
struct Snapshot {
  Size size;
  std::shared_ptr<const std::vector<Call>> calls;
};

// One record per call of the table, with its fields in table order.
#define WINKIT_FIELD(Type, name) Type name{};
#define WINKIT_CALL(Name, Fields)                    \
  struct Name##Args {                                \
    static constexpr std::string_view kName = #Name; \
    Fields                                           \
  };
#include "winkit/dc_calls.def"
#undef WINKIT_CALL
#undef WINKIT_FIELD

#define WINKIT_CALL(Name, Fields) , Name##Args
using CallVariant = std::variant<std::monostate
#include "winkit/dc_calls.def"
                                 >;
#undef WINKIT_CALL

struct Call {
  CallVariant args;
};

struct TextMetrics {
  int32_t height = 0;  // ascent + descent
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t internalLeading = 0;
  int32_t externalLeading = 0;
  int32_t aveCharWidth = 0;
  int32_t maxCharWidth = 0;
  int32_t overhang = 0;
};

// Measures text for a font, in the font's own (logical) units.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  virtual TextMetrics Metrics(const Font& font) const = 0;
  virtual Size Extent(const Font& font, std::string_view utf8) const = 0;
  // The same, for text painted on a device that maps the font's units by (scaleX, scaleY): the
  // font is made at its device height, as painting makes it, and the result is back in the
  // font's units. Metrics that scale linearly keep their own measure (the default).
  virtual TextMetrics ScaledMetrics(const Font& font, double scaleX, double scaleY) const;
  virtual Size ScaledExtent(const Font& font, std::string_view utf8, double scaleX,
                            double scaleY) const;
};

// The fixed model logic tests measure with: em = |height| (12 when 0), advance 0.6 em per
// character, ascent 0.8 em, descent 0.2 em, no leading.
class FixedFontMetrics : public FontMetrics {
 public:
  TextMetrics Metrics(const Font& font) const override;
  Size Extent(const Font& font, std::string_view utf8) const override;
};

// The number of characters of UTF-8 text (a malformed byte counts as one).
size_t Utf8Length(std::string_view utf8);

// The one-pixel bands (device pixels) of a sunken edge around a device rectangle, as the platform
// paints it: shadow above and left, highlight below and right, then the inner dark shadow and
// light. Shared by every backend that paints the edge as filled bands.
struct EdgeBand {
  Rect rect;
  Color color = 0;
};
std::vector<EdgeBand> SunkenEdgeBands(const Rect& device);
// The four bands (top, bottom, left, right) of a frame of the given thickness inside a rectangle.
std::vector<Rect> FrameBands(const Rect& r, int32_t thickness);

struct DeviceInfo {
  int32_t horzRes = 800;  // device pixels
  int32_t vertRes = 600;
  int32_t logPixelsX = 96;
  int32_t logPixelsY = 96;
  bool printing = false;
  bool metafile = false;
};

// Everything SaveDC keeps and RestoreDC brings back.
struct DcState {
  Pen pen = BlackPen();
  Brush brush = WhiteBrush();
  Font font = SystemFont();
  Color textColor = 0;
  Color bkColor = Rgb(255, 255, 255);
  int32_t bkMode = kOpaque;
  uint32_t textAlign = kTaLeft | kTaTop;
  Point position;
  int32_t mapMode = kMmText;
  Point windowOrg;
  Size windowExt{1, 1};
  Point viewportOrg;
  Size viewportExt{1, 1};
  std::optional<Rect> clip;  // device pixels; none: the whole device
};

class MemoryDC;

class DC {
 public:
  DC(const DeviceInfo& info, const FontMetrics& metrics);
  virtual ~DC();
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  // Objects: each returns the object it replaces.
  Pen SelectPen(const Pen& pen);
  Brush SelectBrush(const Brush& brush);
  Font SelectFont(const Font& font);

  // State: each setter returns the previous value.
  Color SetTextColor(Color color);
  Color SetBkColor(Color color);
  int32_t SetBkMode(int32_t mode);
  uint32_t SetTextAlign(uint32_t align);
  Point MoveTo(Point pt);
  int32_t SetMapMode(int32_t mode);
  Point SetWindowOrg(Point pt);
  Size SetWindowExt(Size size);  // only in the isotropic and anisotropic modes; 0 refused
  Point SetViewportOrg(Point pt);
  Size SetViewportExt(Size size);
  Point LPtoDP(Point pt) const;
  Point DPtoLP(Point pt) const;
  Rect LPtoDP(const Rect& r) const;
  Rect DPtoLP(const Rect& r) const;
  void IntersectClipRect(const Rect& rect);
  // The clip rectangle in logical units; none when nothing is clipped.
  std::optional<Rect> GetClipBox() const;
  int32_t SaveDC();  // the new level (1 for the first save)
  // level > 0: back to that level; level < 0: that many levels back. False when there is none.
  bool RestoreDC(int32_t level);

  // Drawing.
  void LineTo(Point pt);
  void Polyline(const Points& points);
  void Rectangle(const Rect& rect);
  void FillRect(const Rect& rect, const Brush& brush);
  void FrameRect(const Rect& rect, const Brush& brush);
  void FillSolidRect(const Rect& rect, Color color);
  void Ellipse(const Rect& rect);
  void Polygon(const Points& points);
  // A pie slice of the ellipse in rect, counterclockwise from the radial through start to the
  // radial through end; the same point twice gives the whole ellipse.
  void Pie(const Rect& rect, Point start, Point end);
  void TextOut(Point pt, std::string_view text);
  // options: kEtoOpaque fills clip with the background colour, kEtoClipped clips the text to it.
  void ExtTextOut(Point pt, uint32_t options, const Rect* clip, std::string_view text);
  void DrawFocusRect(const Rect& rect);
  void DrawSunkenEdge(const Rect& rect);
  void InvertRect(const Rect& rect);
  void DrawMonoBitmap(Point pt, const MonoBitmap& bitmap);
  // Puts the bitmap's pixels at pt (one device pixel each) by rop; an invalid bitmap or an
  // unknown operation draws nothing.
  void DrawBitmap(Point pt, const Bitmap& bitmap, int32_t rop = kRopCopy);
  // Copies what src drew (from srcOrg, device pixels of src) into dest (logical units).
  void BitBlt(const Rect& dest, const MemoryDC& src, Point srcOrg);

  // Queries. Text is measured as it is painted under the current mapping, in logical units.
  Size GetTextExtent(std::string_view text) const;
  TextMetrics GetTextMetrics() const;
  int32_t GetDeviceCaps(DeviceCap cap) const;
  bool IsPrinting() const { return info_.printing; }
  bool IsMetafile() const { return info_.metafile; }
  // Hundredths of a millimetre to logical units (a size: origins do not apply).
  Size HimetricToLP(Size size) const;
  const DcState& State() const { return state_; }
  const DeviceInfo& Info() const { return info_; }
  const FontMetrics& Metrics() const { return metrics_; }

  // Makes a recorded call as if through the interface above.
  void Apply(const Call& call);

  // Device scale of logical lengths (signs kept).
  double ScaleX() const;
  double ScaleY() const;

 protected:
#define WINKIT_FIELD(Type, name)
#define WINKIT_CALL(Name, Fields) virtual void On(const Name##Args& a) = 0;
#include "winkit/dc_calls.def"
#undef WINKIT_CALL
#undef WINKIT_FIELD

 private:
  // The state changes of a call before the backend sees it; false: the call is not made.
  template <class A>
  bool Track(const A&) {
    return true;
  }
  bool Track(const SelectPenArgs& a);
  bool Track(const SelectBrushArgs& a);
  bool Track(const SelectFontArgs& a);
  bool Track(const SetTextColorArgs& a);
  bool Track(const SetBkColorArgs& a);
  bool Track(const SetBkModeArgs& a);
  bool Track(const SetTextAlignArgs& a);
  bool Track(const MoveToArgs& a);
  bool Track(const SetMapModeArgs& a);
  bool Track(const SetWindowOrgArgs& a);
  bool Track(const SetWindowExtArgs& a);
  bool Track(const SetViewportOrgArgs& a);
  bool Track(const SetViewportExtArgs& a);
  bool Track(const IntersectClipRectArgs& a);
  bool Track(const SaveDCArgs& a);
  bool Track(const RestoreDCArgs& a);
  bool Track(const BitBltArgs& a);
  bool Track(const DrawBitmapArgs& a);
  template <class A>
  void Settle(const A&) {}
  void Settle(const LineToArgs& a) { state_.position = a.pt; }

  template <class A>
  void Do(const A& a) {
    if (Track(a)) {
      On(a);
      Settle(a);
    }
  }
  void AdjustIsotropic();
  int32_t ResolveLevel(int32_t level) const;

  DeviceInfo info_;
  const FontMetrics& metrics_;
  DcState state_;
  std::vector<DcState> saved_;
};

}  // namespace winkit
