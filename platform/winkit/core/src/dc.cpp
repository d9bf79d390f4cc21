/*
 * Keeps the drawing state of a device context and turns drawing and state calls into argument
 * records that go through Do. Live calls and recorded ones replayed by Apply meet there, so both
 * get the checks of the Track overloads, which also bring state_ up to date. Setters therefore
 * copy the old value before they call Do. Coordinate mapping, the clip box and text measuring are
 * answered from state_, with the clip held in device units. SaveDC and RestoreDC work on a stack
 * of whole copies of that state.
 */
#include "winkit/dc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "winkit/recording.h"

namespace winkit {

// NaN becomes 0, and anything past the limit, infinities included, becomes the limit. The range
// tests come before lround so that the cast gets a value that fits. Halves round away from zero:
// 2.5 gives 3 and -2.5 gives -3.
int32_t ClampCoord(double v) {
  if (std::isnan(v)) return 0;
  if (v >= kCoordLimit) return kCoordLimit;
  if (v <= -kCoordLimit) return -kCoordLimit;
  return static_cast<int32_t>(std::lround(v));
}

Pen BlackPen() { return Pen{kPenSolid, 0, Rgb(0, 0, 0)}; }
Pen NullPen() { return Pen{kPenNull, 0, Rgb(0, 0, 0)}; }
Brush WhiteBrush() { return Brush{kBrushSolid, Rgb(255, 255, 255), 0}; }
Brush HollowBrush() { return Brush{kBrushHollow, 0, 0}; }
Font SystemFont() {
  Font f;
  f.height = 16;
  f.weight = 700;
  f.pitchAndFamily = kPitchVariable | kFamilySwiss;
  f.face = "System";
  return f;
}
Font SystemFixedFont() {
  Font f;
  f.height = 16;
  f.weight = 400;
  f.pitchAndFamily = kPitchFixed | kFamilyModern;
  f.face = "Fixedsys";
  return f;
}
Font AnsiFixedFont() {
  Font f;
  f.height = 13;
  f.weight = 400;
  f.pitchAndFamily = kPitchFixed | kFamilyModern;
  f.face = "Courier";
  return f;
}
Font GuiFont() {
  Font f;
  // FixedFontMetrics drops the sign, so it measures this font with an em of 11.
  f.height = -11;
  f.weight = 400;
  f.pitchAndFamily = kPitchVariable | kFamilySwiss;
  f.face = "MS Shell Dlg";
  return f;
}

bool MonoBitmap::Valid() const {
  // The range test comes first, so a negative size never reaches the conversion to size_t below.
  if (width < 0 || height < 0 || width > kCoordLimit || height > kCoordLimit) return false;
  return bits.size() == RowBytes() * static_cast<size_t>(height);
}

bool Bitmap::Valid() const {
  if (width < 0 || height < 0 || width > kCoordLimit || height > kCoordLimit) return false;
  return pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
}

// There is no range check: x and y must lie inside a valid bitmap. The leftmost pixel is the high
// bit, so x = 10 reads byte 1 of the row shifted right by 5.
bool MonoBitmap::Bit(int32_t x, int32_t y) const {
  const uint8_t byte = bits[static_cast<size_t>(y) * RowBytes() + static_cast<size_t>(x) / 8];
  return ((byte >> (7 - x % 8)) & 1) != 0;
}

// Counts code points by leaving out continuation bytes (10xxxxxx), so the two bytes of an accented
// Latin letter count as one.
size_t Utf8Length(std::string_view utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Works in device pixels, from the outer ring inwards. The light bands own the top right and
// bottom left corners: for 0,0,10,10 the top band ends at x = 9 and the right band covers x = 9
// from top to bottom. A ring needs at least 2 by 2 pixels, so a 3 by 3 rectangle gets the outer
// one alone.
std::vector<EdgeBand> SunkenEdgeBands(const Rect& d) {
  std::vector<EdgeBand> out;
  const Color kShadow = Rgb(128, 128, 128), kHighlight = Rgb(255, 255, 255);
  const Color kDark = Rgb(64, 64, 64), kLight = Rgb(192, 192, 192);
  Rect r = d;
  for (int ring = 0; ring < 2 && r.Width() >= 2 && r.Height() >= 2; ++ring) {
    const Color above = ring == 0 ? kShadow : kDark;
    const Color below = ring == 0 ? kHighlight : kLight;
    out.push_back({Rect{r.left, r.top, r.right - 1, r.top + 1}, above});
    out.push_back({Rect{r.left, r.top, r.left + 1, r.bottom - 1}, above});
    out.push_back({Rect{r.left, r.bottom - 1, r.right, r.bottom}, below});
    out.push_back({Rect{r.right - 1, r.top, r.right, r.bottom}, below});
    r = Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  return out;
}

// The rectangle must have its corners in order, or nothing comes back. A thickness above the width
// or height is cut down to it, so no band leaves the rectangle: 4 wide with t = 6 gives bands 4
// wide.
std::vector<Rect> FrameBands(const Rect& r, int32_t t) {
  if (r.Width() <= 0 || r.Height() <= 0 || t <= 0) return {};
  const auto tx = static_cast<int32_t>(std::min<int64_t>(t, r.Width()));
  const auto ty = static_cast<int32_t>(std::min<int64_t>(t, r.Height()));
  return {Rect{r.left, r.top, r.right, r.top + ty}, Rect{r.left, r.bottom - ty, r.right, r.bottom},
          Rect{r.left, r.top, r.left + tx, r.bottom}, Rect{r.right - tx, r.top, r.right, r.bottom}};
}

namespace {

// Height 0 means an em of 12. The sign is dropped in double, where the lowest 32-bit value has a
// positive counterpart.
int32_t EmOf(const Font& font) {
  return font.height == 0 ? 12 : ClampCoord(std::abs(static_cast<double>(font.height)));
}

}  // namespace

// The descent is what the rounded ascent leaves, so the two always add up to the height. An em of
// 16 gives ascent 13, descent 3 and, without a width in the font, characters 10 wide.
TextMetrics FixedFontMetrics::Metrics(const Font& font) const {
  const int32_t em = EmOf(font);
  TextMetrics m;
  m.ascent = ClampCoord(em * 0.8);
  m.descent = em - m.ascent;
  m.height = em;
  m.aveCharWidth = font.width > 0 ? font.width : ClampCoord(em * 0.6);
  m.maxCharWidth = m.aveCharWidth;
  return m;
}

Size FixedFontMetrics::Extent(const Font& font, std::string_view utf8) const {
  const TextMetrics m = Metrics(font);
  return Size{
      ClampCoord(static_cast<double>(m.aveCharWidth) * static_cast<double>(Utf8Length(utf8))),
      m.height};
}

// Fallback for metrics that do not depend on the mapping: both scale factors are ignored. The same
// holds for ScaledExtent.
TextMetrics FontMetrics::ScaledMetrics(const Font& font, double, double) const {
  return Metrics(font);
}

Size FontMetrics::ScaledExtent(const Font& font, std::string_view utf8, double, double) const {
  return Extent(font, utf8);
}

DC::DC(const DeviceInfo& info, const FontMetrics& metrics) : info_(info), metrics_(metrics) {}

DC::~DC() = default;

Pen DC::SelectPen(const Pen& pen) {
  Pen old = state_.pen;
  Do(SelectPenArgs{pen});
  return old;
}

Brush DC::SelectBrush(const Brush& brush) {
  Brush old = state_.brush;
  Do(SelectBrushArgs{brush});
  return old;
}

Font DC::SelectFont(const Font& font) {
  Font old = state_.font;
  Do(SelectFontArgs{font});
  return old;
}

Color DC::SetTextColor(Color color) {
  const Color old = state_.textColor;
  Do(SetTextColorArgs{color});
  return old;
}

Color DC::SetBkColor(Color color) {
  const Color old = state_.bkColor;
  Do(SetBkColorArgs{color});
  return old;
}

int32_t DC::SetBkMode(int32_t mode) {
  const int32_t old = state_.bkMode;
  // A refused mode returns 0 and makes no record. Track repeats the test for records that come in
  // through Apply.
  if (mode != kTransparent && mode != kOpaque) return 0;
  Do(SetBkModeArgs{mode});
  return old;
}

uint32_t DC::SetTextAlign(uint32_t align) {
  const uint32_t old = state_.textAlign;
  Do(SetTextAlignArgs{align});
  return old;
}

Point DC::MoveTo(Point pt) {
  const Point old = state_.position;
  Do(MoveToArgs{pt});
  return old;
}

int32_t DC::SetMapMode(int32_t mode) {
  const int32_t old = state_.mapMode;
  if (mode != kMmText && mode != kMmIsotropic && mode != kMmAnisotropic) return 0;
  Do(SetMapModeArgs{mode});
  return old;
}

Point DC::SetWindowOrg(Point pt) {
  const Point old = state_.windowOrg;
  Do(SetWindowOrgArgs{pt});
  return old;
}

// The old extent comes back even when Track refuses the new one, so the result does not tell
// whether it was taken.
Size DC::SetWindowExt(Size size) {
  const Size old = state_.windowExt;
  Do(SetWindowExtArgs{size});
  return old;
}

Point DC::SetViewportOrg(Point pt) {
  const Point old = state_.viewportOrg;
  Do(SetViewportOrgArgs{pt});
  return old;
}

Size DC::SetViewportExt(Size size) {
  const Size old = state_.viewportExt;
  Do(SetViewportExtArgs{size});
  return old;
}

// Device pixels per logical unit, negative when the axis is flipped. The division relies on Track
// refusing zero extents.
double DC::ScaleX() const {
  return static_cast<double>(state_.viewportExt.cx) / static_cast<double>(state_.windowExt.cx);
}

double DC::ScaleY() const {
  return static_cast<double>(state_.viewportExt.cy) / static_cast<double>(state_.windowExt.cy);
}

// Subtracts in double so that far-apart coordinates cannot overflow. With window origin 10, scale
// 2 and viewport origin 5, x = 20 becomes (20 - 10) * 2 + 5 = 25.
Point DC::LPtoDP(Point pt) const {
  const double x =
      (static_cast<double>(pt.x) - state_.windowOrg.x) * ScaleX() + state_.viewportOrg.x;
  const double y =
      (static_cast<double>(pt.y) - state_.windowOrg.y) * ScaleY() + state_.viewportOrg.y;
  return Point{ClampCoord(x), ClampCoord(y)};
}

// The inverse of LPtoDP up to rounding. At scale 0.5 with zero origins, logical 1 maps to device
// 1, which maps back to logical 2.
Point DC::DPtoLP(Point pt) const {
  const double x =
      (static_cast<double>(pt.x) - state_.viewportOrg.x) / ScaleX() + state_.windowOrg.x;
  const double y =
      (static_cast<double>(pt.y) - state_.viewportOrg.y) / ScaleY() + state_.windowOrg.y;
  return Point{ClampCoord(x), ClampCoord(y)};
}

// Maps two corners and does not reorder them: a flipped axis gives left > right or top > bottom,
// which callers must allow for.
Rect DC::LPtoDP(const Rect& r) const {
  const Point a = LPtoDP(Point{r.left, r.top});
  const Point b = LPtoDP(Point{r.right, r.bottom});
  return Rect{a.x, a.y, b.x, b.y};
}

Rect DC::DPtoLP(const Rect& r) const {
  const Point a = DPtoLP(Point{r.left, r.top});
  const Point b = DPtoLP(Point{r.right, r.bottom});
  return Rect{a.x, a.y, b.x, b.y};
}

void DC::IntersectClipRect(const Rect& rect) { Do(IntersectClipRectArgs{rect}); }

// No value means no clip at all, which differs from an empty clip rectangle. The box goes back
// through the current mapping, so the same clip reads differently after the mapping changes.
std::optional<Rect> DC::GetClipBox() const {
  if (!state_.clip) return std::nullopt;
  Rect r = DPtoLP(*state_.clip);
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Returns the depth after the push, which is the positive level that brings this state back: the
// first save gives 1.
int32_t DC::SaveDC() {
  Do(SaveDCArgs{});
  return static_cast<int32_t>(saved_.size());
}

bool DC::RestoreDC(int32_t level) {
  // Tested before Do, so a level that names no saved state leaves no record behind.
  if (ResolveLevel(level) < 0) return false;
  Do(RestoreDCArgs{level});
  return true;
}

void DC::LineTo(Point pt) { Do(LineToArgs{pt}); }
void DC::Polyline(const Points& points) { Do(PolylineArgs{points}); }
void DC::Rectangle(const Rect& rect) { Do(RectangleArgs{rect}); }
void DC::FillRect(const Rect& rect, const Brush& brush) { Do(FillRectArgs{rect, brush}); }
void DC::FrameRect(const Rect& rect, const Brush& brush) { Do(FrameRectArgs{rect, brush}); }
void DC::FillSolidRect(const Rect& rect, Color color) { Do(FillSolidRectArgs{rect, color}); }
void DC::Ellipse(const Rect& rect) { Do(EllipseArgs{rect}); }
void DC::Polygon(const Points& points) { Do(PolygonArgs{points}); }
void DC::Pie(const Rect& rect, Point start, Point end) { Do(PieArgs{rect, start, end}); }
void DC::TextOut(Point pt, std::string_view text) { Do(TextOutArgs{pt, std::string(text)}); }

void DC::ExtTextOut(Point pt, uint32_t options, const Rect* clip, std::string_view text) {
  ExtTextOutArgs a{pt, 0, Rect{}, std::string(text)};
  // Without a rectangle the options stay 0, so a record never asks for filling or clipping to a
  // rectangle it lacks.
  if (clip) {
    a.options = options & (kEtoOpaque | kEtoClipped);
    a.clip = *clip;
  }
  Do(a);
}

void DC::DrawFocusRect(const Rect& rect) { Do(DrawFocusRectArgs{rect}); }
void DC::DrawSunkenEdge(const Rect& rect) { Do(DrawSunkenEdgeArgs{rect}); }
void DC::InvertRect(const Rect& rect) { Do(InvertRectArgs{rect}); }

void DC::DrawMonoBitmap(Point pt, const MonoBitmap& bitmap) {
  if (!bitmap.Valid()) return;
  Do(DrawMonoBitmapArgs{pt, bitmap});
}

void DC::DrawBitmap(Point pt, const Bitmap& bitmap, int32_t rop) {
  Do(DrawBitmapArgs{pt, bitmap, rop});
}

void DC::BitBlt(const Rect& dest, const MemoryDC& src, Point srcOrg) {
  Do(BitBltArgs{dest, srcOrg, src.Take()});
}

Size DC::GetTextExtent(std::string_view text) const {
  return metrics_.ScaledExtent(state_.font, text, ScaleX(), ScaleY());
}

TextMetrics DC::GetTextMetrics() const {
  return metrics_.ScaledMetrics(state_.font, ScaleX(), ScaleY());
}

int32_t DC::GetDeviceCaps(DeviceCap cap) const {
  switch (cap) {
    case kHorzRes: return info_.horzRes;
    case kVertRes: return info_.vertRes;
    case kLogPixelsX: return info_.logPixelsX;
    case kLogPixelsY: return info_.logPixelsY;
  }
  return 0;
}

// A himetric unit is a hundredth of a millimetre, 2540 to the inch. The size is rounded to whole
// pixels before it is scaled: 2540 at 96 dpi is 96 pixels, or 48 units at scale 2. A flipped axis
// does not change the sign.
Size DC::HimetricToLP(Size size) const {
  const double dx = static_cast<double>(size.cx) * info_.logPixelsX / 2540.0;
  const double dy = static_cast<double>(size.cy) * info_.logPixelsY / 2540.0;
  return Size{ClampCoord(ClampCoord(dx) / std::abs(ScaleX())),
              ClampCoord(ClampCoord(dy) / std::abs(ScaleY()))};
}

void DC::Apply(const Call& call) {
  std::visit(
      [this](const auto& a) {
        // A call that holds no record is passed over.
        if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) Do(a);
      },
      call.args);
}

bool DC::Track(const SelectPenArgs& a) {
  if (a.pen.style < kPenSolid || a.pen.style > kPenInsideFrame) return false;
  state_.pen = a.pen;
  return true;
}

bool DC::Track(const SelectBrushArgs& a) {
  if (a.brush.style < kBrushSolid || a.brush.style > kBrushHatched) return false;
  // Tested for every style, so a solid brush must carry a hatch in range as well.
  if (a.brush.hatch < kHatchHorizontal || a.brush.hatch > kHatchDiagCross) return false;
  state_.brush = a.brush;
  return true;
}

bool DC::Track(const SelectFontArgs& a) {
  state_.font = a.font;
  return true;
}

bool DC::Track(const SetTextColorArgs& a) {
  // Just the tracked colour loses its top byte; the record keeps what it was given.
  state_.textColor = a.color & 0xffffff;
  return true;
}

bool DC::Track(const SetBkColorArgs& a) {
  state_.bkColor = a.color & 0xffffff;
  return true;
}

bool DC::Track(const SetBkModeArgs& a) {
  if (a.mode != kTransparent && a.mode != kOpaque) return false;
  state_.bkMode = a.mode;
  return true;
}

bool DC::Track(const SetTextAlignArgs& a) {
  state_.textAlign = a.align;
  return true;
}

bool DC::Track(const MoveToArgs& a) {
  state_.position = a.pt;
  return true;
}

bool DC::Track(const SetMapModeArgs& a) {
  if (a.mode != kMmText && a.mode != kMmIsotropic && a.mode != kMmAnisotropic) return false;
  state_.mapMode = a.mode;
  // Text mode fixes the scale at 1, and the extent setters refuse to change it while the mode
  // lasts.
  if (a.mode == kMmText) {
    state_.windowExt = Size{1, 1};
    state_.viewportExt = Size{1, 1};
  }
  AdjustIsotropic();
  return true;
}

bool DC::Track(const SetWindowOrgArgs& a) {
  state_.windowOrg = a.pt;
  return true;
}

bool DC::Track(const SetWindowExtArgs& a) {
  // A zero window extent would make ScaleX or ScaleY divide by zero.
  if (state_.mapMode == kMmText || a.size.cx == 0 || a.size.cy == 0) return false;
  state_.windowExt = a.size;
  AdjustIsotropic();
  return true;
}

bool DC::Track(const SetViewportOrgArgs& a) {
  state_.viewportOrg = a.pt;
  return true;
}

bool DC::Track(const SetViewportExtArgs& a) {
  // A zero viewport extent would make the scale 0, by which DPtoLP divides.
  if (state_.mapMode == kMmText || a.size.cx == 0 || a.size.cy == 0) return false;
  state_.viewportExt = a.size;
  AdjustIsotropic();
  return true;
}

// The clip is kept in device units, so later mapping changes do not move it. It can only shrink
// here; RestoreDC brings a wider one back.
bool DC::Track(const IntersectClipRectArgs& a) {
  Rect d = LPtoDP(a.rect);
  if (d.left > d.right) std::swap(d.left, d.right);
  if (d.top > d.bottom) std::swap(d.top, d.bottom);
  if (state_.clip) {
    const Rect& c = *state_.clip;
    d = Rect{std::max(d.left, c.left), std::max(d.top, c.top), std::min(d.right, c.right),
             std::min(d.bottom, c.bottom)};
    // Disjoint clips collapse to an empty rectangle instead of an inverted one: 0..10 with 20..30
    // gives 20..20.
    if (d.right < d.left) d.right = d.left;
    if (d.bottom < d.top) d.bottom = d.top;
  }
  state_.clip = d;
  return true;
}

bool DC::Track(const SaveDCArgs&) {
  saved_.push_back(state_);
  return true;
}

// Gives an index into saved_, or -1. Positive levels count from 1 at the oldest, negative ones
// back from the newest: with three saved, 1 gives 0 and -1 gives 2, while 0, 4 and -4 are refused.
int32_t DC::ResolveLevel(int32_t level) const {
  const auto depth = static_cast<int32_t>(saved_.size());
  const int32_t target = level < 0 ? depth + level : level - 1;
  if (level == 0 || target < 0 || target >= depth) return -1;
  return target;
}

bool DC::Track(const RestoreDCArgs& a) {
  const int32_t target = ResolveLevel(a.level);
  if (target < 0) return false;
  // Copied before the resize, which destroys this entry and every later one.
  state_ = saved_[static_cast<size_t>(target)];
  saved_.resize(static_cast<size_t>(target));
  return true;
}

// A null call list is refused, but a pointer to an empty list passes.
bool DC::Track(const BitBltArgs& a) { return a.source.calls != nullptr; }
bool DC::Track(const DrawBitmapArgs& a) {
  return a.bitmap.Valid() && a.rop >= kRopCopy && a.rop <= kRopXor;
}

// In the isotropic mode one logical unit has the same device length on both axes: the viewport
// extent shrinks on the axis that would stretch more, keeping its sign.
void DC::AdjustIsotropic() {
  if (state_.mapMode != kMmIsotropic) return;
  // The viewport is changed in place and the extent first asked for is not kept, so the order of
  // calls matters. Going from window 100x100 to 100x50 and back turns a 200x200 viewport into
  // 100x100.
  Size& v = state_.viewportExt;
  const Size& w = state_.windowExt;
  const double sx = std::abs(static_cast<double>(v.cx) / w.cx);
  const double sy = std::abs(static_cast<double>(v.cy) / w.cy);
  // With window 100x100 and viewport 200x300, sx is 2 and sy is 3, so the height becomes 100 * 2 =
  // 200. The minimum of 1 keeps the extent from becoming zero.
  if (sx < sy) {
    const int32_t cy = std::max(1, ClampCoord(std::abs(static_cast<double>(w.cy)) * sx));
    v.cy = v.cy < 0 ? -cy : cy;
  } else if (sy < sx) {
    const int32_t cx = std::max(1, ClampCoord(std::abs(static_cast<double>(w.cx)) * sy));
    v.cx = v.cx < 0 ? -cx : cx;
  }
}

}  // namespace winkit
