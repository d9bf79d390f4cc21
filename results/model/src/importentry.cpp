/*
 * Builds an import entry from a descriptor, replaces the position attached to it, and copies a
 * path into a caller's buffer.
 */
#include "mvdata/importentry.h"

#include <algorithm>
#include <string_view>

CMvImportEntry::CMvImportEntry(MvImportEntryDesc desc)
    : m_nKey(desc.key),
      m_strName(std::move(desc.name)),
      m_nType(desc.type),
      m_strModule(std::move(desc.module)),
      m_nStart(desc.start),
      m_nStop(desc.stop),
      m_nTarget(desc.target) {}

void CMvImportEntry::SetAttachment(CTableLexer* position) {
  UnsetAttachment();
  m_pPosition = position;
}

unsigned MvGetLongPathName(const char16_t* path, char16_t* buffer, unsigned size) {
  const std::u16string_view text = path ? path : u"";
  const auto length = static_cast<unsigned>(text.size());
  // The size needed includes the terminator, the length returned on success does not: for "ab",
  // size 2 returns 3 and writes nothing, size 3 returns 2.
  if (!buffer || size < length + 1) return length + 1;
  std::ranges::copy(text, buffer);
  buffer[length] = u'\0';
  return length;
}
