/*
 * Converts between UTF-16, UTF-8 and wide strings, joining surrogate pairs into one code point and
 * splitting them again. The wide forms put a whole code point into one wchar_t, so they need it to
 * be 32 bits wide. A lone surrogate becomes the replacement character in ToUtf8, but passes
 * unchanged through ToWide and FromWide.
 */
#include <string>
#include <string_view>

#include "nubbase/format.h"
#include "platform/utf8.h"

namespace nub {

namespace {

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // For D83D DE00, 0x3D << 10 is 0xF400; adding 0x200 and 0x10000 gives 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = plat::utf8::kReplacement;  // half a pair has no UTF-8 form
    }
    plat::utf8::Append(out, c);
  }
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  // This is room enough: UTF-8 takes at least as many bytes as UTF-16 takes units, four against
  // two for a pair.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = plat::utf8::Next(text, i);
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // 0x1F600 leaves 0xF600; its upper bits 0x3D give D83D and its low ten bits 0x200 give DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 | (c >> 10));
      out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
  }
  return out;
}

std::wstring ToWide(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
      ++i;
    } else {
      out.push_back(static_cast<wchar_t>(c));
    }
  }
  return out;
}

std::u16string FromWide(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    const auto c = static_cast<char32_t>(w);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(c > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace nub
