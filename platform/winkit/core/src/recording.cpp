#include "winkit/recording.h"

#include <cinttypes>
#include <cstdio>
#include <limits>

#include "call_fields.h"

namespace winkit {

namespace {

constexpr int kMaxNesting = 8;
constexpr int32_t kMaxBitmapSide = 1 << 15;
// A memory surface a dump may ask for: at most 16 M pixels, so that painting it stays affordable.
constexpr int64_t kMaxSurfacePixels = int64_t{1} << 24;

// ---- Writing ----

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void operator()(int32_t v) { Word(std::to_string(v)); }
  void operator()(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08" PRIx32, v);
    Word(buf);
  }
  void operator()(bool v) { Word(v ? "1" : "0"); }
  void operator()(const Point& p) {
    (*this)(p.x);
    (*this)(p.y);
  }
  void operator()(const Size& s) {
    (*this)(s.cx);
    (*this)(s.cy);
  }
  void operator()(const Rect& r) {
    (*this)(r.left);
    (*this)(r.top);
    (*this)(r.right);
    (*this)(r.bottom);
  }
  void operator()(const Points& pts) {
    (*this)(static_cast<int32_t>(pts.size()));
    for (const Point& p : pts) (*this)(p);
  }
  void operator()(const Pen& p) {
    (*this)(p.style);
    (*this)(p.width);
    (*this)(p.color);
  }
  void operator()(const Brush& b) {
    (*this)(b.style);
    (*this)(b.color);
    (*this)(b.hatch);
  }
  void operator()(const Font& f) {
    (*this)(f.height);
    (*this)(f.width);
    (*this)(f.escapement);
    (*this)(f.weight);
    (*this)(f.italic);
    (*this)(f.underline);
    (*this)(f.pitchAndFamily);
    (*this)(f.face);
  }
  void operator()(const std::string& s) {
    static const char kHex[] = "0123456789abcdef";
    std::string q = "\"";
    for (unsigned char c : s) {
      switch (c) {
        case '\\': q += "\\\\"; break;
        case '"': q += "\\\""; break;
        case '\n': q += "\\n"; break;
        case '\t': q += "\\t"; break;
        default:
          if (c < 0x20 || c == 0x7f) {
            q += "\\x";
            q += kHex[c >> 4];
            q += kHex[c & 15];
          } else {
            q += static_cast<char>(c);
          }
      }
    }
    q += '"';
    Word(q);
  }
  void operator()(const MonoBitmap& b) {
    static const char kHex[] = "0123456789abcdef";
    (*this)(b.width);
    (*this)(b.height);
    std::string hex;
    for (uint8_t byte : b.bits) {
      hex += kHex[byte >> 4];
      hex += kHex[byte & 15];
    }
    Word(hex.empty() ? "-" : hex);
  }
  void operator()(const Bitmap& b) {
    static const char kHex[] = "0123456789abcdef";
    (*this)(b.width);
    (*this)(b.height);
    std::string hex;
    for (Color c : b.pixels)
      for (int shift = 20; shift >= 0; shift -= 4) hex += kHex[(c >> shift) & 15];
    Word(hex.empty() ? "-" : hex);
  }
  void operator()(const Snapshot& s) {
    (*this)(s.size);
    Word("{");
    nested_ = &s;
  }

  // The nested calls of a snapshot field of the last call, if any.
  const Snapshot* TakeNested() {
    const Snapshot* n = nested_;
    nested_ = nullptr;
    return n;
  }

 private:
  void Word(std::string_view w) {
    out_ += ' ';
    out_ += w;
  }
  std::string& out_;
  const Snapshot* nested_ = nullptr;
};

void WriteCalls(std::string& out, const std::vector<Call>& calls, int depth,
                const DumpOptions& options) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (const Call& call : calls) {
    const Snapshot* nested = nullptr;
    std::visit(
        [&](const auto& a) {
          using A = std::decay_t<decltype(a)>;
          if constexpr (!std::is_same_v<A, std::monostate>) {
            out += indent;
            out += A::kName;
            Writer w(out);
            detail::ForEachField(a, w);
            nested = w.TakeNested();
            out += '\n';
          }
        },
        call.args);
    if (nested) {
      if (nested->calls) WriteCalls(out, *nested->calls, depth + 1, options);
      out += indent;
      out += "}\n";
    }
    if (options.markWide && HasWideCoordinate(call)) {
      out += indent;
      out += "# clamped to 16 bits in a metafile\n";
    }
  }
}

// ---- Reading ----

struct Lines {
  std::vector<std::string_view> lines;
  size_t next = 0;
};

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

bool ParseBlock(Lines& lines, int depth, std::vector<Call>& calls, std::string& error);

class Reader {
 public:
  Reader(std::string_view rest, Lines& lines, int depth, std::string& error)
      : rest_(rest), lines_(lines), depth_(depth), error_(error) {}

  bool operator()(int32_t& v) {
    std::string_view w;
    if (!Word(w) || w.empty()) return false;
    int64_t n = 0;
    size_t i = 0;
    const bool neg = w[0] == '-';
    if (neg) i = 1;
    if (i == w.size()) return false;
    for (; i < w.size(); ++i) {
      if (w[i] < '0' || w[i] > '9') return false;
      n = n * 10 + (w[i] - '0');
      if (n > (int64_t{1} << 31)) return false;
    }
    if (neg) n = -n;
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      return false;
    v = static_cast<int32_t>(n);
    return true;
  }
  bool operator()(uint32_t& v) {
    std::string_view w;
    if (!Word(w) || w.size() != 10 || w.substr(0, 2) != "0x") return false;
    uint32_t n = 0;
    for (char c : w.substr(2)) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      n = n * 16 + static_cast<uint32_t>(d);
    }
    v = n;
    return true;
  }
  bool operator()(bool& v) {
    std::string_view w;
    if (!Word(w) || (w != "0" && w != "1")) return false;
    v = w == "1";
    return true;
  }
  bool operator()(Point& p) { return (*this)(p.x) && (*this)(p.y); }
  bool operator()(Size& s) { return (*this)(s.cx) && (*this)(s.cy); }
  bool operator()(Rect& r) {
    return (*this)(r.left) && (*this)(r.top) && (*this)(r.right) && (*this)(r.bottom);
  }
  bool operator()(Points& pts) {
    int32_t n = 0;
    if (!(*this)(n) || n < 0 || static_cast<size_t>(n) > rest_.size()) return false;
    pts.assign(static_cast<size_t>(n), Point{});
    for (Point& p : pts)
      if (!(*this)(p)) return false;
    return true;
  }
  bool operator()(Pen& p) { return (*this)(p.style) && (*this)(p.width) && (*this)(p.color); }
  bool operator()(Brush& b) { return (*this)(b.style) && (*this)(b.color) && (*this)(b.hatch); }
  bool operator()(Font& f) {
    return (*this)(f.height) && (*this)(f.width) && (*this)(f.escapement) && (*this)(f.weight) &&
           (*this)(f.italic) && (*this)(f.underline) && (*this)(f.pitchAndFamily) &&
           (*this)(f.face);
  }
  bool operator()(std::string& s) {
    Skip();
    if (rest_.empty() || rest_[0] != '"') return false;
    s.clear();
    size_t i = 1;
    for (; i < rest_.size() && rest_[i] != '"'; ++i) {
      char c = rest_[i];
      if (c != '\\') {
        s += c;
        continue;
      }
      if (++i == rest_.size()) return false;
      switch (rest_[i]) {
        case '\\': s += '\\'; break;
        case '"': s += '"'; break;
        case 'n': s += '\n'; break;
        case 't': s += '\t'; break;
        case 'x': {
          if (i + 2 >= rest_.size()) return false;
          const int h = HexDigit(rest_[i + 1]), l = HexDigit(rest_[i + 2]);
          if (h < 0 || l < 0) return false;
          s += static_cast<char>(h * 16 + l);
          i += 2;
          break;
        }
        default: return false;
      }
    }
    if (i == rest_.size()) return false;
    rest_.remove_prefix(i + 1);
    return rest_.empty() || rest_[0] == ' ';
  }
  bool operator()(MonoBitmap& b) {
    if (!(*this)(b.width) || !(*this)(b.height)) return false;
    if (b.width < 0 || b.height < 0 || b.width > kMaxBitmapSide || b.height > kMaxBitmapSide)
      return false;
    std::string_view hex;
    if (!Word(hex)) return false;
    b.bits.clear();
    if (hex != "-") {
      if (hex.size() % 2 != 0) return false;
      for (size_t i = 0; i < hex.size(); i += 2) {
        const int h = HexDigit(hex[i]), l = HexDigit(hex[i + 1]);
        if (h < 0 || l < 0) return false;
        b.bits.push_back(static_cast<uint8_t>(h * 16 + l));
      }
    }
    return b.Valid();
  }
  bool operator()(Bitmap& b) {
    if (!(*this)(b.width) || !(*this)(b.height)) return false;
    if (b.width < 0 || b.height < 0 || b.width > kMaxBitmapSide || b.height > kMaxBitmapSide ||
        int64_t{b.width} * b.height > kMaxSurfacePixels)
      return false;
    std::string_view hex;
    if (!Word(hex)) return false;
    b.pixels.clear();
    if (hex != "-") {
      if (hex.size() % 6 != 0) return false;
      for (size_t i = 0; i < hex.size(); i += 6) {
        Color c = 0;
        for (size_t k = 0; k < 6; ++k) {
          const int d = HexDigit(hex[i + k]);
          if (d < 0) return false;
          c = (c << 4) | static_cast<Color>(d);
        }
        b.pixels.push_back(c);
      }
    }
    return b.Valid();
  }
  bool operator()(Snapshot& s) {
    std::string_view brace;
    if (!(*this)(s.size) || s.size.cx <= 0 || s.size.cy <= 0 ||
        int64_t{s.size.cx} * s.size.cy > kMaxSurfacePixels || !Word(brace) || brace != "{")
      return false;
    if (depth_ + 1 > kMaxNesting) {
      error_ = "copies nested too deep";
      return false;
    }
    auto nested = std::make_shared<std::vector<Call>>();
    if (!ParseBlock(lines_, depth_ + 1, *nested, error_)) return false;
    if (lines_.next >= lines_.lines.size() || !IsClose(lines_.lines[lines_.next])) {
      error_ = "a copied surface has no closing '}'";
      return false;
    }
    ++lines_.next;
    s.calls = std::move(nested);
    return true;
  }

  bool AtEnd() {
    Skip();
    return rest_.empty();
  }

 private:
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  void Skip() {
    while (!rest_.empty() && rest_[0] == ' ') rest_.remove_prefix(1);
  }
  bool Word(std::string_view& w) {
    Skip();
    const size_t end = rest_.find(' ');
    w = rest_.substr(0, end);
    rest_.remove_prefix(w.size());
    return !w.empty();
  }
  bool IsClose(std::string_view line) const {
    return line == std::string(static_cast<size_t>(depth_) * 2, ' ') + "}";
  }

  std::string_view rest_;
  Lines& lines_;
  int depth_;
  std::string& error_;
};

// Reads the lines of one nesting depth up to the end or a closing brace of the depth above.
bool ParseBlock(Lines& lines, int depth, std::vector<Call>& calls, std::string& error) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  while (lines.next < lines.lines.size()) {
    std::string_view line = lines.lines[lines.next];
    if (depth > 0 && line == std::string(static_cast<size_t>(depth - 1) * 2, ' ') + "}")
      return true;
    const size_t lineNo = lines.next + 1;
    ++lines.next;
    auto fail = [&](std::string_view why) {
      error = "line " + std::to_string(lineNo) + ": " + std::string(why);
      return false;
    };
    if (line.substr(0, indent.size()) != indent) return fail("wrong indentation");
    line.remove_prefix(indent.size());
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == ' ') return fail("wrong indentation");
    const size_t sp = line.find(' ');
    const std::string_view name = line.substr(0, sp);
    const std::string_view rest = sp == std::string_view::npos ? "" : line.substr(sp);
    std::string nestedError;
    const bool known = detail::WithArgsNamed(name, [&](auto& a) {
      Reader r(rest, lines, depth, nestedError);
      bool ok = true;
      detail::ForEachField(a, [&](auto& field) { ok = ok && r(field); });
      if (!ok || !r.AtEnd()) {
        if (nestedError.empty()) nestedError = "line " + std::to_string(lineNo) + ": bad fields";
        return false;
      }
      calls.push_back(Call{a});
      return true;
    });
    if (!known) {
      if (!nestedError.empty()) {
        error = nestedError;
        return false;
      }
      return fail("unknown call '" + std::string(name) + "'");
    }
  }
  return depth == 0 || (error = "a copied surface has no closing '}'", false);
}

bool Wide(int32_t v) { return v < INT16_MIN || v > INT16_MAX; }

struct WideCheck {
  bool wide = false;
  void operator()(const Point& p) { wide = wide || Wide(p.x) || Wide(p.y); }
  void operator()(const Size& s) { wide = wide || Wide(s.cx) || Wide(s.cy); }
  void operator()(const Rect& r) {
    wide = wide || Wide(r.left) || Wide(r.top) || Wide(r.right) || Wide(r.bottom);
  }
  void operator()(const Points& pts) {
    for (const Point& p : pts) (*this)(p);
  }
  template <class T>
  void operator()(const T&) {}
};

}  // namespace

MemoryDC::MemoryDC(Size size, const FontMetrics& metrics)
    : RecordingDC(DeviceInfo{size.cx, size.cy, 96, 96, false, false}, metrics) {}

Snapshot MemoryDC::Take() const {
  return Snapshot{Size{Info().horzRes, Info().vertRes},
                  std::make_shared<const std::vector<Call>>(Calls())};
}

std::string RecordingDC::Dump() const { return DumpCalls(Calls(), DumpOptions{Info().metafile}); }

std::string DumpCalls(const std::vector<Call>& calls, const DumpOptions& options) {
  std::string out;
  WriteCalls(out, calls, 0, options);
  return out;
}

std::string DumpCall(const Call& call) { return DumpCalls({call}); }

bool ParseDump(std::string_view text, std::vector<Call>& calls, std::string& error) {
  Lines lines{SplitLines(text), 0};
  std::vector<Call> read;
  error.clear();
  if (!ParseBlock(lines, 0, read, error)) {
    calls.clear();
    return false;
  }
  if (lines.next != lines.lines.size()) {
    error = "line " + std::to_string(lines.next + 1) + ": '}' without a copy";
    calls.clear();
    return false;
  }
  calls = std::move(read);
  return true;
}

void PlayCalls(const std::vector<Call>& calls, DC& dc) {
  for (const Call& c : calls) dc.Apply(c);
}

bool PlayDump(std::string_view text, DC& dc, std::string& error) {
  std::vector<Call> calls;
  if (!ParseDump(text, calls, error)) return false;
  PlayCalls(calls, dc);
  return true;
}

bool HasWideCoordinate(const Call& call) {
  WideCheck check;
  std::visit(
      [&](const auto& a) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>)
          detail::ForEachField(a, check);
      },
      call.args);
  return check.wide;
}

}  // namespace winkit
