#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "nubbase/format.h"

namespace nub {

namespace {

enum class Length { kNone, kChar, kShort, kLong, kLongLong, kLongDouble, kWide, kSize };

bool IsIntegral(const FormatArg& a) {
  return a.GetKind() == FormatArg::Kind::kSigned || a.GetKind() == FormatArg::Kind::kUnsigned;
}

// The argument as a signed number of its own width, narrowed further by "h" or "hh".
long long SignedValue(const FormatArg& a, Length length) {
  unsigned long long u = a.Unsigned();
  int bits = a.Bits();
  if (length == Length::kShort && bits > 16) bits = 16;
  if (length == Length::kChar && bits > 8) bits = 8;
  switch (bits) {
    case 8: return static_cast<signed char>(u);
    case 16: return static_cast<short>(u);
    case 32: return static_cast<int>(u);
    default:
      return a.GetKind() == FormatArg::Kind::kSigned ? a.Signed() : static_cast<long long>(u);
  }
}

unsigned long long UnsignedValue(const FormatArg& a, Length length) {
  unsigned long long u = a.Unsigned();
  int bits = a.Bits();
  if (length == Length::kShort && bits > 16) bits = 16;
  if (length == Length::kChar && bits > 8) bits = 8;
  return bits >= 64 ? u : (u & ((1ull << bits) - 1));
}

// Runs the C library's formatter on one conversion (ASCII output) and appends it.
template <class T>
void AppendPrintf(const std::string& spec, T value, std::u16string& out, bool& ok) {
  std::vector<char> buffer(64);
  int n = std::snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
  if (n < 0) {
    ok = false;
    return;
  }
  if (static_cast<size_t>(n) >= buffer.size()) {
    buffer.resize(static_cast<size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
  }
  out += FromUtf8(std::string_view(buffer.data(), static_cast<size_t>(n)));
}

void AppendPadded(std::u16string_view text, int width, bool left, std::u16string& out) {
  size_t pad = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
  if (!left) out.append(pad, u' ');
  out += text;
  if (left) out.append(pad, u' ');
}

// Reads a decimal number at fmt[i]; false when it does not fit an int.
bool ReadNumber(std::u16string_view fmt, size_t& i, int& value) {
  long long v = 0;
  while (i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9') {
    v = v * 10 + (fmt[i] - u'0');
    if (v > INT_MAX) return false;
    ++i;
  }
  value = static_cast<int>(v);
  return true;
}

}  // namespace

bool FormatText(std::u16string_view fmt, FormatArgs args, std::u16string& out) {
  out.clear();
  size_t next = 0;
  auto take = [&](const FormatArg*& arg) {
    if (next >= args.size()) return false;
    arg = &args[next++];
    return true;
  };
  size_t i = 0;
  while (i < fmt.size()) {
    const char16_t c = fmt[i++];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (i < fmt.size() && fmt[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    std::string flags;
    while (i < fmt.size() &&
           std::u16string_view(u"-+ #0").find(fmt[i]) != std::u16string_view::npos)
      flags += static_cast<char>(fmt[i++]);
    bool left = flags.find('-') != std::string::npos;
    int width = -1;
    const FormatArg* arg = nullptr;
    if (i < fmt.size() && fmt[i] == u'*') {
      ++i;
      if (!take(arg) || !IsIntegral(*arg)) return false;
      long long w = SignedValue(*arg, Length::kNone);
      if (w < 0) {
        left = true;
        if (flags.find('-') == std::string::npos) flags += '-';
        w = -w;
      }
      if (w > INT_MAX) return false;
      width = static_cast<int>(w);
    } else if (i < fmt.size() && fmt[i] >= u'1' && fmt[i] <= u'9') {
      if (!ReadNumber(fmt, i, width)) return false;
    }
    int precision = -1;
    if (i < fmt.size() && fmt[i] == u'.') {
      ++i;
      if (i < fmt.size() && fmt[i] == u'*') {
        ++i;
        if (!take(arg) || !IsIntegral(*arg)) return false;
        long long p = SignedValue(*arg, Length::kNone);
        if (p > INT_MAX) return false;
        precision = p < 0 ? -1 : static_cast<int>(p);
      } else if (!ReadNumber(fmt, i, precision)) {
        return false;
      }
    }
    Length length = Length::kNone;
    if (i < fmt.size()) {
      std::u16string_view rest = fmt.substr(i);
      if (rest.starts_with(u"hh")) {
        length = Length::kChar, i += 2;
      } else if (rest.starts_with(u"ll") || rest.starts_with(u"I64")) {
        length = Length::kLongLong, i += rest[0] == u'I' ? 3 : 2;
      } else if (rest.starts_with(u"I32")) {
        length = Length::kNone, i += 3;
      } else if (rest[0] == u'h') {
        length = Length::kShort, ++i;
      } else if (rest[0] == u'l') {
        length = Length::kLong, ++i;
      } else if (rest[0] == u'L') {
        length = Length::kLongDouble, ++i;
      } else if (rest[0] == u'w') {
        length = Length::kWide, ++i;
      } else if (rest[0] == u'I' || rest[0] == u'z' || rest[0] == u'j' || rest[0] == u't') {
        length = Length::kSize, ++i;
      }
    }
    if (i >= fmt.size()) return false;
    const char16_t conv = fmt[i++];
    std::string spec = "%" + flags;
    if (width >= 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);
    bool ok = true;
    switch (conv) {
      case u'd':
      case u'i':
        if (!take(arg) || !IsIntegral(*arg)) return false;
        AppendPrintf(spec + "lld", SignedValue(*arg, length), out, ok);
        break;
      case u'u':
      case u'o':
      case u'x':
      case u'X':
        if (!take(arg) || !IsIntegral(*arg)) return false;
        AppendPrintf(spec + "ll" + static_cast<char>(conv), UnsignedValue(*arg, length), out, ok);
        break;
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        if (!take(arg) || arg->GetKind() != FormatArg::Kind::kFloat) return false;
        AppendPrintf(spec + static_cast<char>(conv), arg->Float(), out, ok);
        break;
      case u'c':
      case u'C': {
        if (!take(arg) || !IsIntegral(*arg)) return false;
        // "%c" is a 16-bit character; "%C" and "%hc" an 8-bit one (read as Latin-1).
        const bool narrow = (conv == u'C' && length != Length::kLong && length != Length::kWide) ||
                            (conv == u'c' && length == Length::kShort);
        const auto value = static_cast<char16_t>(arg->Unsigned() & (narrow ? 0xFF : 0xFFFF));
        AppendPadded(std::u16string_view(&value, 1), width, left, out);
        break;
      }
      case u's':
      case u'S': {
        // The argument's own type says whether it is 8-bit or 16-bit text, so "%s" and "%S"
        // both print either correctly.
        if (!take(arg)) return false;
        std::u16string text;
        if (arg->GetKind() == FormatArg::Kind::kText16) {
          text = arg->Text16() ? std::u16string(arg->Text16(), arg->TextSize()) : u"(null)";
        } else if (arg->GetKind() == FormatArg::Kind::kText8) {
          text =
              arg->Text8() ? FromUtf8(std::string_view(arg->Text8(), arg->TextSize())) : u"(null)";
        } else if (arg->GetKind() == FormatArg::Kind::kPointer && arg->Pointer() == nullptr) {
          text = u"(null)";
        } else {
          return false;
        }
        if (precision >= 0 && text.size() > static_cast<size_t>(precision)) text.resize(precision);
        AppendPadded(text, width, left, out);
        break;
      }
      case u'p': {
        if (!take(arg)) return false;
        unsigned long long v = 0;
        if (arg->GetKind() == FormatArg::Kind::kPointer)
          v = reinterpret_cast<uintptr_t>(arg->Pointer());
        else if (IsIntegral(*arg))
          v = UnsignedValue(*arg, length);
        else
          return false;
        std::u16string digits;
        AppendPrintf("%0" + std::to_string(2 * sizeof(void*)) + "llX", v, digits, ok);
        AppendPadded(digits, width, left, out);
        break;
      }
      default:
        // Unknown conversions, and "%n", which would write through an argument.
        return false;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace nub
