// Texts of the viewer: wide strings, the results model's UTF-16 texts converted at the border,
// and the strings of the viewer's string table (mvresults_res).
#pragma once

#include <string>
#include <string_view>

struct NubModule;

namespace mvviewer {

std::wstring FromModel(std::u16string_view text);
inline std::wstring FromModel(const std::u16string& text) {
  return FromModel(std::u16string_view(text));
}
inline std::wstring FromModel(const char16_t* text) {
  return text ? FromModel(std::u16string_view(text)) : std::wstring();
}
std::u16string ToModel(std::wstring_view text);

// The file name of the viewer's string table in the locale folder.
// Not inline: an inline variable is a unique symbol, which keeps a library holding it from ever
// being unloaded (the resource library links this).
constexpr char16_t kViewerStringTable[] = u"mvresults_res.str";

// Loads the viewer's string table from the installation's locale folder, falling back to the
// English one; null when neither can be read. The caller makes it the resource module.
NubModule* LoadViewerStrings();

// String id of the resource module; empty when there is none. Looked up on every call, so the
// text shown follows the table.
std::wstring LoadViewerString(unsigned id);

}  // namespace mvviewer
