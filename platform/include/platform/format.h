// printf-style formatting into an owned string.
#pragma once

#include <cstdarg>
#include <string>

namespace plat {

// The text format and args give, whatever its length ("" when the format is refused).
std::string FormatV(const char* format, va_list args);
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
