// UTF-8 encoding and decoding of single code points, shared by every text conversion.
#pragma once

#include <string>
#include <string_view>

namespace plat::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Appends the UTF-8 form of c; a value past U+10FFFF becomes U+FFFD.
void Append(std::string& out, char32_t c);

// Decodes the code point at text[i] and moves i past it. An invalid sequence (a stray byte, an
// overlong form, an encoded surrogate, a value past U+10FFFF, a sequence cut short) gives
// U+FFFD for its longest valid beginning, or for one byte.
char32_t Next(std::string_view text, size_t& i);

}  // namespace plat::utf8
