// Placeable metafiles: a DC backend that writes the standard metafile records, and their reader.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/file.h"
#include "winkit/picture.h"

namespace winkit {

namespace {

// Writer and reader share these numbers: Record stores one as the third word of a record and
// RecordDecoder switches on it. Changing a value would make files already written unreadable.
enum Fn : uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kRestoreDc = 0x0127,
  kDeleteObject = 0x01F0,
  kSetBkColor = 0x0201,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D,
  kSetViewportExt = 0x020E,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kCreatePen = 0x02FA,
  kCreateFont = 0x02FB,
  kCreateBrush = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kIntersectClip = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kTextOut = 0x0521,
  kPatBlt = 0x061D,
  kPie = 0x081A,
  kExtTextOut = 0x0A32,
  kStretchDib = 0x0F43,
};

// The raster operations. The first three go with PatBlt records, and the reader tells fills,
// inversions and white areas apart by them; the kSrc ones go with pictures.
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kDstInvert = 0x00550009;
constexpr uint32_t kWhiteness = 0x00FF0062;
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kSrcAnd = 0x008800C6;
constexpr uint32_t kSrcInvert = 0x00660046;
// In bytes, while kHeaderWords counts 16-bit words: the two headers together take 22 + 18 = 40
// bytes.
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kHeaderWords = 9;
// Includes the closing zero, so 31 bytes are left for the name.
constexpr size_t kFaceBytes = 32;

// A 32-bit value is stored as two words, low one first: 0x00F00021 becomes 0x0021, 0x00F0.
uint16_t Lo(uint32_t v) { return static_cast<uint16_t>(v & 0xffff); }
uint16_t Hi(uint32_t v) { return static_cast<uint16_t>(v >> 16); }

// UTF-8 to the 8-bit text a metafile holds: code points above 255 become '?'.
std::string ToLatin1(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = c;
    size_t len = 1;
    // The lead byte gives the length and the top bits of the code point. C3 A9 starts with 3, then
    // (3 << 6) | 0x29 gives 0xE9, one output byte.
    if (c >= 0xC0 && c < 0xE0) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c < 0xF0) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0) {
      len = 4;
      cp = c & 0x07;
    }
    // A sequence cut off by the end of the text falls back to one byte, which the test below turns
    // into '?', as it does a stray continuation byte.
    if (i + len > utf8.size()) len = 1;
    for (size_t k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (len == 1 && c >= 0x80) cp = '?';
    out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    i += len;
  }
  return out;
}

// Widens each byte above 0x7F to two: 0xE9 becomes C3 A9. This undoes ToLatin1 except where that
// wrote '?'.
std::string FromLatin1(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Corners in order and within the coordinate limit, so that widths and heights fit 32 bits.
Rect Normalized(Rect r) {
  for (int32_t* v : {&r.left, &r.top, &r.right, &r.bottom})
    *v = std::clamp(*v, -kCoordLimit, kCoordLimit);
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Turns the calls played onto it into metafile records: the On overrides append to records_, and
// Finish closes the stream and puts both headers in front. Pens, brushes and fonts live in a table
// of numbered slots. A create record does not carry its slot number, so used_ must hand out slots
// by the rule the reader follows, the lowest free one, and Create and Delete must be the only code
// that changes it.
class MetafileWriterDC : public DC {
 public:
  explicit MetafileWriterDC(const FontMetrics& metrics)
      : DC(DeviceInfo{800, 600, 96, 96, false, true}, metrics) {}

  // Call it once, after the whole picture has been played: it appends the end record to records_,
  // and a second call would append another.
  std::vector<uint8_t> Finish(const PlaceableHeader& header) {
    // Written before the totals are taken, so that the file size and the largest record size count
    // it.
    Record(kEof, {});
    std::vector<uint16_t> head(kPlaceableBytes / 2);
    head[0] = Lo(PlaceableHeader::kKey);
    head[1] = Hi(PlaceableHeader::kKey);
    head[2] = 0;
    // The bounds go through S16 as well, so they can add to report.clamped.
    head[3] = S16(header.bounds.left);
    head[4] = S16(header.bounds.top);
    head[5] = S16(header.bounds.right);
    head[6] = S16(header.bounds.bottom);
    head[7] = header.unitsPerInch;
    head[8] = 0;
    head[9] = 0;
    uint16_t sum = 0;
    // The checksum is the exclusive-or of the ten words before it; the reader computes the same
    // over the same words.
    for (size_t i = 0; i < 10; ++i) sum ^= head[i];
    head[10] = sum;
    // Counted in words from the metafile header on, without the placeable header. An empty picture
    // gives 9 + 3 = 12.
    const uint32_t total = static_cast<uint32_t>(kHeaderWords + records_.size());
    const std::vector<uint16_t> meta = {
        1,         static_cast<uint16_t>(kHeaderWords), 0x0300,         Lo(total),
        Hi(total), static_cast<uint16_t>(maxObjects_),  Lo(maxRecord_), Hi(maxRecord_),
        0};
    std::vector<uint8_t> out;
    out.reserve((head.size() + meta.size() + records_.size()) * 2);
    for (const std::vector<uint16_t>* words :
         std::initializer_list<const std::vector<uint16_t>*>{&head, &meta, &records_})
      for (uint16_t w : *words) {
        // Split by hand so that the file is low byte first on any host.
        out.push_back(static_cast<uint8_t>(w & 0xff));
        out.push_back(static_cast<uint8_t>(w >> 8));
      }
    return out;
  }

  MetafileReport report;

 protected:
  void On(const SelectPenArgs& a) override {
    const Pen& p = a.pen;
    // The zero is the unused second half of the pen width; the reader steps over it.
    Replace(penSlot_, kCreatePen,
            {static_cast<uint16_t>(p.style), S16(p.width), 0, Lo(p.color), Hi(p.color)});
  }
  void On(const SelectBrushArgs& a) override {
    Replace(brushSlot_, kCreateBrush, BrushWords(a.brush));
  }
  void On(const SelectFontArgs& a) override { Replace(fontSlot_, kCreateFont, FontWords(a.font)); }
  void On(const SetTextColorArgs& a) override { Record(kSetTextColor, {Lo(a.color), Hi(a.color)}); }
  void On(const SetBkColorArgs& a) override { Record(kSetBkColor, {Lo(a.color), Hi(a.color)}); }
  void On(const SetBkModeArgs& a) override { Record(kSetBkMode, {static_cast<uint16_t>(a.mode)}); }
  void On(const SetTextAlignArgs& a) override { Record(kSetTextAlign, {Lo(a.align)}); }
  // Parameters are stored in the reverse of the call's order: a move to (3, 4) is written as 4, 3,
  // and the reader takes y first.
  void On(const MoveToArgs& a) override { Record(kMoveTo, {S16(a.pt.y), S16(a.pt.x)}); }
  void On(const SetMapModeArgs& a) override {
    Record(kSetMapMode, {static_cast<uint16_t>(a.mode)});
  }
  void On(const SetWindowOrgArgs& a) override { Record(kSetWindowOrg, {S16(a.pt.y), S16(a.pt.x)}); }
  void On(const SetWindowExtArgs& a) override {
    Record(kSetWindowExt, {S16(a.size.cy), S16(a.size.cx)});
  }
  void On(const SetViewportOrgArgs& a) override {
    Record(kSetViewportOrg, {S16(a.pt.y), S16(a.pt.x)});
  }
  void On(const SetViewportExtArgs& a) override {
    Record(kSetViewportExt, {S16(a.size.cy), S16(a.size.cx)});
  }
  void On(const IntersectClipRectArgs& a) override { Record(kIntersectClip, RectWords(a.rect)); }
  void On(const SaveDCArgs&) override { Record(kSaveDc, {}); }
  void On(const RestoreDCArgs& a) override {
    // State() must already be the restored state here, since the selections below read it. If pen
    // A was replaced by pen B after the save, Replace has deleted A's slot, so a plain restore
    // would point at an object that is gone.
    Record(kRestoreDc, {S16(a.level)});
    // The objects the player brings back may be gone from the table: select the restored state's
    // objects afresh.
    On(SelectPenArgs{State().pen});
    On(SelectBrushArgs{State().brush});
    On(SelectFontArgs{State().font});
  }
  void On(const LineToArgs& a) override { Record(kLineTo, {S16(a.pt.y), S16(a.pt.x)}); }
  void On(const PolylineArgs& a) override { Record(kPolyline, PointWords(a.points)); }
  void On(const RectangleArgs& a) override { Record(kRectangle, RectWords(a.rect)); }
  void On(const FillRectArgs& a) override {
    // A PatBlt record names no brush and paints with the selected one, so the brush is created and
    // selected around it. The reader joins the two again into one FillRect call.
    WithBrush(a.brush, [&] { PatBlt(a.rect, kPatCopy); });
  }
  void On(const FrameRectArgs& a) override {
    WithBrush(a.brush, [&] {
      // Corners must be in order first, because FrameBands gives no bands for a negative width or
      // height. The frame reads back as separate fills, one for each band.
      for (const Rect& band : FrameBands(Normalized(a.rect), OnePixel())) PatBlt(band, kPatCopy);
    });
  }
  void On(const FillSolidRectArgs& a) override {
    WithBrush(Brush{kBrushSolid, a.color, 0}, [&] { PatBlt(a.rect, kPatCopy); });
  }
  void On(const EllipseArgs& a) override { Record(kEllipse, RectWords(a.rect)); }
  void On(const PolygonArgs& a) override { Record(kPolygon, PointWords(a.points)); }
  void On(const PieArgs& a) override {
    // The end point comes before the start point, each y first, and the rectangle follows.
    std::vector<uint16_t> w = {S16(a.end.y), S16(a.end.x), S16(a.start.y), S16(a.start.x)};
    for (uint16_t v : RectWords(a.rect)) w.push_back(v);
    Record(kPie, w);
  }
  void On(const TextOutArgs& a) override {
    const std::string text = ToLatin1(a.text);
    // The length counts Latin-1 bytes, not UTF-8 ones. It is needed to tell text from padding:
    // "abc" has length 3 but fills two words.
    std::vector<uint16_t> w = {static_cast<uint16_t>(text.size())};
    AppendBytes(w, text);
    w.push_back(S16(a.pt.y));
    w.push_back(S16(a.pt.x));
    Record(kTextOut, w);
  }
  void On(const ExtTextOutArgs& a) override {
    const std::string text = ToLatin1(a.text);
    std::vector<uint16_t> w = {S16(a.pt.y), S16(a.pt.x), static_cast<uint16_t>(text.size()),
                               Lo(a.options)};
    // The rectangle is present only when one of these options is set, and the reader uses the same
    // test to know whether four more words follow. Unlike RectWords, the order here is left, top,
    // right, bottom.
    if (a.options & (kEtoOpaque | kEtoClipped)) {
      for (int32_t v : {a.clip.left, a.clip.top, a.clip.right, a.clip.bottom}) w.push_back(S16(v));
    }
    AppendBytes(w, text);
    Record(kExtTextOut, w);
  }
  // Written as inverted bands, so it reads back as InvertRect calls and not as a focus rectangle.
  void On(const DrawFocusRectArgs& a) override {
    for (const Rect& band : FrameBands(Normalized(a.rect), OnePixel())) PatBlt(band, kDstInvert);
  }
  void On(const DrawSunkenEdgeArgs& a) override {
    // The bands are one device pixel thick, so they are cut in device units and then mapped back
    // to logical ones. Both steps put the corners in order, as a flipped axis would otherwise
    // leave no bands.
    Rect d = Normalized(LPtoDP(a.rect));
    for (const EdgeBand& band : SunkenEdgeBands(d)) {
      WithBrush(Brush{kBrushSolid, band.color, 0},
                [&] { PatBlt(Normalized(DPtoLP(band.rect)), kPatCopy); });
    }
  }
  void On(const InvertRectArgs& a) override { PatBlt(a.rect, kDstInvert); }
  void On(const DrawMonoBitmapArgs& a) override {
    const MonoBitmap& b = a.bitmap;
    // Rows are padded to a multiple of 4 bytes: widths 1 to 32 take 4, width 33 takes 8.
    const size_t stride = (static_cast<size_t>(b.width) + 31) / 32 * 4;
    std::string dib = DibHeader(b.width, b.height, 1, stride, 2);
    // Clear bits take the text colour and set bits the background colour, as they stand when the
    // bitmap is drawn. The table starts right after the 40-byte header, four bytes an entry in the
    // order blue, green, red, zero.
    const Color colours[2] = {State().textColor, State().bkColor};
    for (size_t k = 0; k < 2; ++k) {
      dib[40 + 4 * k] = static_cast<char>(BlueOf(colours[k]));
      dib[41 + 4 * k] = static_cast<char>(GreenOf(colours[k]));
      dib[42 + 4 * k] = static_cast<char>(RedOf(colours[k]));
    }
    for (int32_t y = 0; y < b.height; ++y) {
      // 48 is the header plus two colour entries. Rows are stored bottom up, so with height 3 row
      // 0 goes into the last of the three places.
      const size_t to = 48 + stride * static_cast<size_t>(b.height - 1 - y);
      std::memcpy(&dib[to], &b.bits[static_cast<size_t>(y) * b.RowBytes()], b.RowBytes());
    }
    StretchDib(a.pt, b.width, b.height, kSrcCopy, dib);
  }
  // A 24-bit picture with its raster operation.
  void On(const DrawBitmapArgs& a) override {
    const Bitmap& b = a.bitmap;
    // Three bytes a pixel, padded to a multiple of 4: width 5 needs 15 bytes and takes 16. There
    // is no colour table, so the rows start at byte 40.
    const size_t stride = (static_cast<size_t>(b.width) * 3 + 3) / 4 * 4;
    std::string dib = DibHeader(b.width, b.height, 24, stride, 0);
    for (int32_t y = 0; y < b.height; ++y) {
      const size_t row = 40 + stride * static_cast<size_t>(b.height - 1 - y);
      for (int32_t x = 0; x < b.width; ++x) {
        const Color c = b.Pixel(x, y);
        const size_t at = row + 3 * static_cast<size_t>(x);
        dib[at] = static_cast<char>(BlueOf(c));
        dib[at + 1] = static_cast<char>(GreenOf(c));
        dib[at + 2] = static_cast<char>(RedOf(c));
      }
    }
    StretchDib(a.pt, b.width, b.height,
               a.rop == kRopXor   ? kSrcInvert
               : a.rop == kRopAnd ? kSrcAnd
                                  : kSrcCopy,
               dib);
  }
  void On(const BitBltArgs& a) override {
    // The copied surface is not written. Its destination is painted white, which the reader
    // returns as a white FillSolidRect, and the report counts the loss.
    ++report.unsupported;
    PatBlt(a.dest, kWhiteness);
  }

 private:
  // A picture's header and colour table room, its rows (bottom up, stride bytes each) zero.
  static std::string DibHeader(int32_t width, int32_t height, uint32_t bits, size_t stride,
                               uint32_t colours) {
    // The buffer starts out zero, so header fields not set below, row padding and the fourth byte
    // of each colour need no further writing.
    std::string dib(40 + 4 * colours + stride * static_cast<size_t>(height), '\0');
    auto put32 = [&](size_t at, uint32_t v) {
      for (int k = 0; k < 4; ++k) dib[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
    };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(width));
    // A positive height marks the rows as stored bottom up, which the callers' row arithmetic
    // relies on.
    put32(8, static_cast<uint32_t>(height));
    put32(12, 1 | (bits << 16));  // planes, bits per pixel
    put32(20, static_cast<uint32_t>(stride * static_cast<size_t>(height)));
    put32(32, colours);
    return dib;
  }
  // The picture drawn at pt, one device pixel a picture pixel.
  void StretchDib(Point pt, int32_t width, int32_t height, uint32_t rop, const std::string& dib) {
    // The target size is in logical units, so the scale is divided out: 32 pixels at scale 2
    // become 16 units.
    const int32_t dw = ClampCoord(width / std::abs(ScaleX()));
    const int32_t dh = ClampCoord(height / std::abs(ScaleY()));
    // Eleven words come before the picture: operation, colour usage, source height and width,
    // source y and x, target height and width, then y and x. DecodeDib counts on exactly these
    // eleven.
    std::vector<uint16_t> w = {Lo(rop), Hi(rop), 0,       S16(height), S16(width), 0,
                               0,       S16(dh), S16(dw), S16(pt.y),   S16(pt.x)};
    AppendBytes(w, dib);
    Record(kStretchDib, w);
  }
  // Stores a signed value in a 16-bit word: -1 becomes 0xFFFF and 40000 is cut to 32767. The
  // report counts words, not points, so an oversized font escapement, which is written twice,
  // counts twice.
  uint16_t S16(int64_t v) {
    if (v < INT16_MIN || v > INT16_MAX) {
      ++report.clamped;
      v = std::clamp<int64_t>(v, INT16_MIN, INT16_MAX);
    }
    return static_cast<uint16_t>(static_cast<int16_t>(v));
  }

  void Record(uint16_t fn, const std::vector<uint16_t>& params) {
    // The size is in words and includes the three of the record's own head: a SaveDC record has
    // size 3, a SetBkMode record 4.
    const auto size = static_cast<uint32_t>(3 + params.size());
    records_.push_back(Lo(size));
    records_.push_back(Hi(size));
    records_.push_back(fn);
    records_.insert(records_.end(), params.begin(), params.end());
    // The reader rejects a record larger than this maximum, so every record has to be added
    // through this method.
    maxRecord_ = std::max(maxRecord_, size);
  }

  // Packs two bytes a word, the first in the low half, and pads an odd end with zero: "abc"
  // becomes 0x6261, 0x0063.
  static void AppendBytes(std::vector<uint16_t>& w, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); i += 2) {
      const auto lo = static_cast<unsigned char>(bytes[i]);
      const auto hi = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
      w.push_back(static_cast<uint16_t>(lo | (hi << 8)));
    }
  }

  // Stored as bottom, right, top, left; ReadRect takes them back in that order.
  std::vector<uint16_t> RectWords(const Rect& r) {
    return {S16(r.bottom), S16(r.right), S16(r.top), S16(r.left)};
  }

  // Points are stored x first, unlike the single points of MoveTo or LineTo. The count is capped
  // at 32767 and the loop runs to the capped count, so the count always matches the points that
  // follow.
  std::vector<uint16_t> PointWords(const Points& pts) {
    std::vector<uint16_t> w = {static_cast<uint16_t>(std::min<size_t>(pts.size(), INT16_MAX))};
    for (size_t i = 0; i < w[0]; ++i) {
      w.push_back(S16(pts[i].x));
      w.push_back(S16(pts[i].y));
    }
    return w;
  }

  static std::vector<uint16_t> BrushWords(const Brush& b) {
    return {static_cast<uint16_t>(b.style), Lo(b.color), Hi(b.color),
            static_cast<uint16_t>(b.hatch)};
  }

  std::vector<uint16_t> FontWords(const Font& f) {
    // The escapement also fills the next word, which the reader skips. With eight bytes of
    // attributes and 32 of face name, the parameters come to 5 + 20 = 25 words.
    std::vector<uint16_t> w = {S16(f.height), S16(f.width), S16(f.escapement), S16(f.escapement),
                               S16(f.weight)};
    std::string bytes;
    bytes += static_cast<char>(f.italic ? 1 : 0);
    bytes += static_cast<char>(f.underline ? 1 : 0);
    bytes += '\0';  // strike-out
    bytes += '\1';  // default character set
    bytes += '\0';  // output precision
    bytes += '\0';  // clip precision
    bytes += '\0';  // quality
    bytes += static_cast<char>(f.pitchAndFamily & 0xff);
    // Cut after the conversion to one byte a character, so no character is split, and one short of
    // the field so that a closing zero remains.
    std::string face = ToLatin1(f.face).substr(0, kFaceBytes - 1);
    face.resize(kFaceBytes, '\0');
    AppendBytes(w, bytes + face);
    return w;
  }

  // Gives the new object the lowest free slot and returns its number. With slots 0, 1 and 2 in use
  // and 1 deleted, the next object gets 1. The slot is worked out before push_back, which may
  // invalidate the iterator.
  int Create(uint16_t fn, const std::vector<uint16_t>& params) {
    auto free = std::find(used_.begin(), used_.end(), false);
    const auto slot = static_cast<int>(free - used_.begin());
    if (free == used_.end())
      used_.push_back(true);
    else
      *free = true;
    // used_ never shrinks, so its size is the largest table the player needs; the metafile header
    // states it.
    maxObjects_ = std::max(maxObjects_, used_.size());
    Record(fn, params);
    return slot;
  }

  void Delete(int slot) {
    Record(kDeleteObject, {static_cast<uint16_t>(slot)});
    used_[static_cast<size_t>(slot)] = false;
  }

  // The new object is created and selected before the old one is deleted, so a selected object is
  // never deleted. Slots therefore alternate: with pens alone, the first gets 0, the second 1, and
  // the third 0 again.
  void Replace(int& slot, uint16_t fn, const std::vector<uint16_t>& params) {
    const int fresh = Create(fn, params);
    Record(kSelectObject, {static_cast<uint16_t>(fresh)});
    if (slot >= 0) Delete(slot);
    slot = fresh;
  }

  // Paints with a brush of its own, then gives the DC's brush back.
  template <class F>
  void WithBrush(const Brush& brush, F&& paint) {
    const int tmp = Create(kCreateBrush, BrushWords(brush));
    Record(kSelectObject, {static_cast<uint16_t>(tmp)});
    paint();
    // If no brush has been selected yet there is none to go back to, so the DC's current brush
    // gets a slot now. The temporary one must be deselected before it is deleted.
    if (brushSlot_ < 0) brushSlot_ = Create(kCreateBrush, BrushWords(State().brush));
    Record(kSelectObject, {static_cast<uint16_t>(brushSlot_)});
    Delete(tmp);
  }

  void PatBlt(const Rect& r, uint32_t rop) {
    // The corners are put in order so that height and width are not negative. Both come before y
    // and x in the record.
    const Rect n = Normalized(r);
    Record(kPatBlt, {Lo(rop), Hi(rop), S16(n.Height()), S16(n.Width()), S16(n.top), S16(n.left)});
  }

  // One device pixel in logical units.
  int32_t OnePixel() const { return std::max(1, ClampCoord(1.0 / std::abs(ScaleX()))); }

  std::vector<uint16_t> records_;
  // True while a slot holds an object. Deleted slots stay in place, so the numbers of the others
  // do not shift.
  std::vector<bool> used_;
  size_t maxObjects_ = 0;
  uint32_t maxRecord_ = 0;
  // The slots of the pen, brush and font now selected; -1 until the first one is created.
  int penSlot_ = -1;
  int brushSlot_ = -1;
  int fontSlot_ = -1;
};

// ---- Reading ----

class WordReader {
 public:
  WordReader(const uint16_t* w, size_t n) : w_(w), n_(n) {}
  // The reading methods do not check the end themselves, so ask here first. The count starts at
  // the current position, not at the start of the record.
  bool Has(size_t k) const { return pos_ + k <= n_; }
  uint16_t U() { return w_[pos_++]; }
  // Sign-extends the word: 0xFFFF reads as -1.
  int32_t I() { return static_cast<int16_t>(w_[pos_++]); }
  uint32_t U32() {
    // The low word is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated.
    const uint32_t lo = U();
    return lo | (static_cast<uint32_t>(U()) << 16);
  }
  // Moves on by whole words, so an odd count also passes the padding byte: 3 bytes use up 2 words.
  std::string Bytes(size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
      const uint16_t w = w_[pos_ + i / 2];
      out += static_cast<char>(i % 2 == 0 ? (w & 0xff) : (w >> 8));
    }
    pos_ += (count + 1) / 2;
    return out;
  }

 private:
  const uint16_t* w_;
  size_t n_;
  size_t pos_ = 0;
};

struct Object {
  // Says which of the three members below holds the object; the other two keep their defaults.
  enum Kind { kPen, kBrush, kFont } kind = kPen;
  Pen pen;
  Brush brush;
  Font font;
};

// Turns records back into calls. Records name objects by slot number alone, so one decoder must
// see all records of a file in order: it rebuilds the object table and remembers the selected
// brush for PatBlt. Decode returns true for records it skips, so that false always means a damaged
// record.
class RecordDecoder {
 public:
  explicit RecordDecoder(std::vector<Call>& calls) : calls_(calls) {}

  // False when a record is too short for what it says it holds.
  bool Decode(uint16_t fn, WordReader& r, size_t paramWords) {
    auto need = [&](size_t k) { return r.Has(k); };
    switch (fn) {
      case kCreatePen: {
        if (!need(5)) return false;
        Object o;
        o.kind = Object::kPen;
        // Keeps just the style itself, without any flags in the high byte.
        o.pen.style = r.U() & 0xff;
        o.pen.width = r.I();
        r.U();
        o.pen.color = r.U32();
        Add(o);
        return true;
      }
      case kCreateBrush: {
        if (!need(4)) return false;
        Object o;
        o.kind = Object::kBrush;
        // The style is not checked here; DC::Track refuses one out of range when the call is
        // played.
        o.brush.style = r.U();
        o.brush.color = r.U32();
        o.brush.hatch = r.U();
        Add(o);
        return true;
      }
      case kCreateFont: {
        // Nine words are the five numbers and the eight attribute bytes, so the subtraction below
        // cannot wrap. The face name may be shorter than 32 bytes.
        if (!need(9)) return false;
        Object o;
        o.kind = Object::kFont;
        o.font.height = r.I();
        o.font.width = r.I();
        o.font.escapement = r.I();
        r.I();
        o.font.weight = r.I();
        const std::string rest = r.Bytes((paramWords - 5) * 2);
        if (rest.size() >= 8) {
          o.font.italic = rest[0] != 0;
          o.font.underline = rest[1] != 0;
          o.font.pitchAndFamily = static_cast<unsigned char>(rest[7]);
          const std::string face = rest.substr(8);
          // The name ends at its first zero, or at the end of the record when there is none.
          o.font.face = FromLatin1(face.substr(0, face.find('\0')));
        }
        Add(o);
        return true;
      }
      case kSelectObject: {
        if (!need(1)) return false;
        const size_t slot = r.U();
        // A slot that is empty or beyond the table selects nothing and is not an error.
        if (slot >= objects_.size() || !objects_[slot]) return true;
        const Object& o = *objects_[slot];
        if (o.kind == Object::kPen) Emit(SelectPenArgs{o.pen});
        if (o.kind == Object::kBrush) Emit(SelectBrushArgs{o.brush});
        if (o.kind == Object::kFont) Emit(SelectFontArgs{o.font});
        return true;
      }
      case kDeleteObject: {
        if (!need(1)) return false;
        const size_t slot = r.U();
        // The entry is cleared but not removed, since removing it would renumber the objects after
        // it.
        if (slot < objects_.size()) objects_[slot].reset();
        return true;
      }
      case kSetTextColor:
        if (!need(2)) return false;
        Emit(SetTextColorArgs{r.U32()});
        return true;
      case kSetBkColor:
        if (!need(2)) return false;
        Emit(SetBkColorArgs{r.U32()});
        return true;
      case kSetBkMode:
        if (!need(1)) return false;
        Emit(SetBkModeArgs{r.U()});
        return true;
      case kSetTextAlign:
        if (!need(1)) return false;
        Emit(SetTextAlignArgs{r.U()});
        return true;
      case kSetMapMode:
        if (!need(1)) return false;
        Emit(SetMapModeArgs{r.U()});
        return true;
      case kSetWindowOrg:
      case kSetWindowExt:
      case kSetViewportOrg:
      case kSetViewportExt:
      case kMoveTo:
      case kLineTo: {
        if (!need(2)) return false;
        const int32_t y = r.I(), x = r.I();
        if (fn == kSetWindowOrg) Emit(SetWindowOrgArgs{Point{x, y}});
        if (fn == kSetWindowExt) Emit(SetWindowExtArgs{Size{x, y}});
        if (fn == kSetViewportOrg) Emit(SetViewportOrgArgs{Point{x, y}});
        if (fn == kSetViewportExt) Emit(SetViewportExtArgs{Size{x, y}});
        if (fn == kMoveTo) Emit(MoveToArgs{Point{x, y}});
        if (fn == kLineTo) Emit(LineToArgs{Point{x, y}});
        return true;
      }
      case kIntersectClip:
      case kRectangle:
      case kEllipse: {
        if (!need(4)) return false;
        const Rect rc = ReadRect(r);
        if (fn == kIntersectClip) Emit(IntersectClipRectArgs{rc});
        if (fn == kRectangle) Emit(RectangleArgs{rc});
        if (fn == kEllipse) Emit(EllipseArgs{rc});
        return true;
      }
      case kSaveDc: Emit(SaveDCArgs{}); return true;
      case kRestoreDc:
        if (!need(1)) return false;
        Emit(RestoreDCArgs{r.I()});
        return true;
      case kPolyline:
      case kPolygon: {
        if (!need(1)) return false;
        const size_t n = r.U();
        // The count is checked against the words that are left before room for the points is made,
        // so a false count costs no memory.
        if (!need(2 * n)) return false;
        Points pts(n);
        // Braces evaluate their items from left to right, so the first word becomes x; a call with
        // parentheses would not promise that.
        for (Point& p : pts) p = Point{r.I(), r.I()};
        if (fn == kPolyline) Emit(PolylineArgs{pts});
        if (fn == kPolygon) Emit(PolygonArgs{pts});
        return true;
      }
      case kPie: {
        if (!need(8)) return false;
        const int32_t ey = r.I(), ex = r.I(), sy = r.I(), sx = r.I();
        const Rect rc = ReadRect(r);
        Emit(PieArgs{rc, Point{sx, sy}, Point{ex, ey}});
        return true;
      }
      case kTextOut: {
        if (!need(1)) return false;
        const size_t n = r.U();
        // The text padded to whole words, then two words of position: 3 characters need 2 + 2.
        if (!need((n + 1) / 2 + 2)) return false;
        const std::string text = r.Bytes(n);
        const int32_t y = r.I(), x = r.I();
        Emit(TextOutArgs{Point{x, y}, FromLatin1(text)});
        return true;
      }
      case kExtTextOut: {
        if (!need(4)) return false;
        ExtTextOutArgs a;
        a.pt.y = r.I();
        a.pt.x = r.I();
        const size_t n = r.U();
        // Masked before it is tested, because these two bits alone decide whether a rectangle
        // follows.
        a.options = r.U() & (kEtoOpaque | kEtoClipped);
        if (a.options != 0) {
          // Four words have been read by now, so this asks for four more after them.
          if (!need(4)) return false;
          a.clip.left = r.I();
          a.clip.top = r.I();
          a.clip.right = r.I();
          a.clip.bottom = r.I();
        }
        if (!need((n + 1) / 2)) return false;
        a.text = FromLatin1(r.Bytes(n));
        Emit(a);
        return true;
      }
      case kPatBlt: {
        if (!need(6)) return false;
        const uint32_t rop = r.U32();
        const int32_t h = r.I(), w = r.I(), y = r.I(), x = r.I();
        // The parts were 16-bit values, so the sums fit 32 bits easily.
        const Rect rc{x, y, x + w, y + h};
        // The record holds no brush, so the last one selected is used. Any operation other than
        // these three gives no call.
        if (rop == kPatCopy) Emit(FillRectArgs{rc, brush_});
        if (rop == kDstInvert) Emit(InvertRectArgs{rc});
        if (rop == kWhiteness) Emit(FillSolidRectArgs{rc, Rgb(255, 255, 255)});
        return true;
      }
      case kStretchDib: return DecodeDib(r, paramWords);
      default: return true;  // not a call of this kit: skipped
    }
  }

 private:
  static Rect ReadRect(WordReader& r) {
    Rect rc;
    rc.bottom = r.I();
    rc.right = r.I();
    rc.top = r.I();
    rc.left = r.I();
    return rc;
  }

  bool DecodeDib(WordReader& r, size_t paramWords) {
    // Eleven fixed words and 48 bytes of picture, enough for the header and two colours. Every
    // header field read below then lies inside the string.
    if (paramWords < 11 + 24) return false;
    r.U32();  // raster operation
    r.U();    // colour usage
    const int32_t sh = r.I(), sw = r.I();
    r.I();
    r.I();
    r.I();
    r.I();
    const int32_t y = r.I(), x = r.I();
    const std::string dib = r.Bytes((paramWords - 11) * 2);
    auto get32 = [&](size_t at) {
      uint32_t v = 0;
      for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(dib[at + k]);
      return v;
    };
    const uint32_t headerSize = get32(0);
    // One plane and one bit a pixel. The 24-bit pictures that DrawBitmap writes end here too: they
    // are skipped without failing the file.
    if (headerSize != 40 || get32(12) != (1 | (1 << 16))) return true;  // not one bit: skipped
    const auto width = static_cast<int32_t>(get32(4));
    const auto height = static_cast<int32_t>(get32(8));
    // The record's source size must equal the picture's own, so a record that draws just a part is
    // refused. The size limits also keep the products below small.
    if (width != sw || height != sh || width <= 0 || height <= 0 || width > (1 << 15) ||
        height > (1 << 15))
      return false;
    uint32_t colours = get32(32);
    // Zero stands for a full table, which is two colours at one bit a pixel.
    if (colours == 0) colours = 2;
    const size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
    // Two colours put the rows at byte 48, one colour at byte 44.
    const size_t bitsAt = 40 + 4 * static_cast<size_t>(colours);
    if (colours > 2 || dib.size() < bitsAt + stride * static_cast<size_t>(height)) return false;
    MonoBitmap b;
    b.width = width;
    b.height = height;
    b.bits.resize(b.RowBytes() * static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row) {
      // Turns the bottom-up rows over again and leaves out their padding. The colour table is not
      // used: the call takes its colours from the DC it is played on.
      const size_t from = bitsAt + stride * static_cast<size_t>(height - 1 - row);
      std::memcpy(&b.bits[static_cast<size_t>(row) * b.RowBytes()], &dib[from], b.RowBytes());
    }
    Emit(DrawMonoBitmapArgs{Point{x, y}, b});
    return true;
  }

  // Takes the lowest free slot, as MetafileWriterDC::Create does. Any other choice would make
  // later select and delete records name the wrong object.
  void Add(const Object& o) {
    for (auto& slot : objects_) {
      if (!slot) {
        slot = o;
        return;
      }
    }
    objects_.emplace_back(o);
  }

  template <class A>
  void Emit(const A& a) {
    // Remembered for PatBlt records, so brush selections have to pass through here.
    if constexpr (std::is_same_v<A, SelectBrushArgs>) brush_ = a.brush;
    calls_.push_back(Call{a});
  }

  std::vector<Call>& calls_;
  std::vector<std::optional<Object>> objects_;
  // What a PatBlt fills with when no brush was selected before it.
  Brush brush_ = WhiteBrush();
};

}  // namespace

// The flag is set on a copy inside the lambda because the base class needs the finished value
// before the constructor body runs; reference itself is not changed.
PictureDC::PictureDC(const DeviceInfo& reference, const FontMetrics& metrics)
    : RecordingDC(
          [&] {
            DeviceInfo info = reference;
            info.metafile = true;
            return info;
          }(),
          metrics) {}

std::vector<uint8_t> WritePlaceableMetafile(const Picture& picture, const PlaceableHeader& header,
                                            MetafileReport* report) {
  FixedFontMetrics metrics;
  MetafileWriterDC writer(metrics);
  picture.Play(writer);
  std::vector<uint8_t> bytes = writer.Finish(header);
  // Read after Finish, which may still count clamped header bounds.
  if (report) *report = writer.report;
  return bytes;
}

bool SavePlaceableMetafile(const Picture& picture, const PlaceableHeader& header,
                           const std::string& path, std::string& error, MetafileReport* report) {
  const std::vector<uint8_t> bytes = WritePlaceableMetafile(picture, header, report);
  // Built from a range of bytes, so zero bytes do not end the string. The report is filled in even
  // when writing fails.
  if (!plat::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()))) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

// On failure picture is left empty, since its calls are cleared first and filled last. The header,
// though, is set as soon as the checksum holds, so it may have changed even when a later record
// fails.
bool ReadPlaceableMetafile(std::span<const uint8_t> bytes, Picture& picture,
                           PlaceableHeader& header, std::string& error) {
  picture.calls.clear();
  // The two headers alone take 40 bytes, and an odd length cannot be a row of 16-bit words.
  if (bytes.size() < kPlaceableBytes + kHeaderWords * 2 || bytes.size() % 2 != 0) {
    error = "too short for a placeable metafile";
    return false;
  }
  std::vector<uint16_t> w(bytes.size() / 2);
  // Joins the bytes by hand, low one first, so neither the host's byte order nor the alignment of
  // the span matters.
  for (size_t i = 0; i < w.size(); ++i)
    w[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  if ((w[0] | (static_cast<uint32_t>(w[1]) << 16)) != PlaceableHeader::kKey) {
    error = "not a placeable metafile (key)";
    return false;
  }
  uint16_t sum = 0;
  for (size_t i = 0; i < 10; ++i) sum ^= w[i];
  if (sum != w[10]) {
    error = "placeable header checksum does not match";
    return false;
  }
  // The cast to int16_t brings the sign back: 0xFFFF is -1.
  header.bounds = Rect{static_cast<int16_t>(w[3]), static_cast<int16_t>(w[4]),
                       static_cast<int16_t>(w[5]), static_cast<int16_t>(w[6])};
  header.unitsPerInch = w[7];
  // From here on positions are in words and count from the metafile header, as its own size field
  // does.
  const uint16_t* meta = &w[kPlaceableBytes / 2];
  const size_t metaWords = w.size() - kPlaceableBytes / 2;
  const uint32_t total = meta[3] | (static_cast<uint32_t>(meta[4]) << 16);
  const uint32_t maxRecord = meta[6] | (static_cast<uint32_t>(meta[7]) << 16);
  if ((meta[0] != 1 && meta[0] != 2) || meta[1] != kHeaderWords ||
      (meta[2] != 0x0100 && meta[2] != 0x0300)) {
    error = "bad metafile header";
    return false;
  }
  // Has to match exactly, so a file cut short or with bytes added is refused before any record is
  // read.
  if (total != metaWords) {
    error = "metafile size " + std::to_string(total) + " words, file holds " +
            std::to_string(metaWords);
    return false;
  }
  std::vector<Call> calls;
  RecordDecoder decoder(calls);
  size_t at = kHeaderWords;
  bool ended = false;
  while (at < metaWords) {
    // A record's size and function take three words, which must be there before they are read.
    if (metaWords - at < 3) {
      error = "record cut short at word " + std::to_string(at);
      return false;
    }
    const uint32_t size = meta[at] | (static_cast<uint32_t>(meta[at + 1]) << 16);
    const uint16_t fn = meta[at + 2];
    // A size below 3 could not hold the record's own head, and a size of 0 would keep the loop in
    // place for ever. Comparing with what is left avoids a sum that could overflow.
    if (size < 3 || size > metaWords - at || size > maxRecord) {
      error = "bad record size at word " + std::to_string(at);
      return false;
    }
    if (fn == kEof) {
      // The end record must finish exactly where the file does.
      ended = at + size == metaWords;
      if (!ended) {
        error = "data after the end record";
        return false;
      }
      break;
    }
    // The reader sees this record's parameters alone, so a false count inside it cannot reach into
    // the next record.
    WordReader r(meta + at + 3, size - 3);
    if (!decoder.Decode(fn, r, size - 3)) {
      error = "record too short for its fields at word " + std::to_string(at);
      return false;
    }
    at += size;
  }
  // Also reached when no record follows the header, as the loop then never runs.
  if (!ended) {
    error = "no end record";
    return false;
  }
  picture.calls = std::move(calls);
  return true;
}

}  // namespace winkit
