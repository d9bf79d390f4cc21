#include "mvviewer/text.h"

#include <vector>

#include "nubbase/pathname.h"
#include "nubbase/resource.h"

namespace mvviewer {

std::wstring FromModel(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
      ++i;
    } else {
      out.push_back(static_cast<wchar_t>(c));
    }
  }
  return out;
}

std::u16string ToModel(std::wstring_view text) {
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

NubModule* LoadViewerStrings() { return NubLoadLocaleTable(kViewerStringTable); }

std::wstring LoadViewerString(unsigned id) {
  // Messages of the table are short; a line of the Messages bar is cut at this length anyway.
  std::vector<char16_t> buffer(1024);
  const int n = NubLoadString(id, buffer.data(), static_cast<int>(buffer.size()));
  return FromModel(std::u16string_view(buffer.data(), static_cast<std::size_t>(n)));
}

}  // namespace mvviewer
