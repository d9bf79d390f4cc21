/*
 * Encodes UTF-16 file names and text as UTF-8 before handing them to stdio.
 */
#include "text_output.h"

#include "nubbase/format.h"

namespace nub {

FILE* OpenForWriting(const std::u16string& fileName) {
  if (fileName.empty()) return nullptr;
  // With glibc, the e flag closes the descriptor on exec.
  return std::fopen(ToUtf8(fileName).c_str(), "we");
}

void WriteUtf8(FILE* stream, std::u16string_view text) {
  if (!stream) return;
  const std::string bytes = ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

}  // namespace nub
