// Text output of the file contexts (errors and dumps): files are written as UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace nub {

// Opens fileName for writing, replacing its contents; null when it cannot be opened.
FILE* OpenForWriting(const std::u16string& fileName);
// Writes text as UTF-8 with nothing added; nothing when stream is null.
void WriteUtf8(FILE* stream, std::u16string_view text);

}  // namespace nub
