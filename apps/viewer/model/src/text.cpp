#include "mvviewer/text.h"

#include <array>
#include <vector>

#include "nubbase/format.h"
#include "nubbase/resource.h"

namespace mvviewer {

std::wstring FromModel(std::u16string_view text) { return nub::ToWide(text); }

std::u16string ToModel(std::wstring_view text) { return nub::FromWide(text); }

NubModule* LoadViewerStrings() { return NubLoadLocaleTable(kViewerStringTable); }

std::wstring LoadViewerString(unsigned id) {
  // Messages of the table are short; a line of the Messages bar is cut at this length anyway.
  // On the stack: tables and charts ask for their value texts once a cell.
  std::array<char16_t, 1024> buffer;
  const int n = NubLoadString(id, buffer.data(), static_cast<int>(buffer.size()));
  return FromModel(std::u16string_view(buffer.data(), static_cast<std::size_t>(n)));
}

}  // namespace mvviewer
