// The tool's command line: its arguments joined by one blank, read by words found anywhere in
// it without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace caseform {

// The arguments after the program's own path, joined by one blank.
std::string JoinArguments(int argc, const char* const* argv);

// True when word occurs anywhere in the line, case ignored (so "/kvnmdir" holds "/kvnm").
bool HasCommandWord(std::string_view line, std::string_view word);

// The value of the word's first occurrence: from one character after the word up to the first
// " /" after that, or the line's end; not trimmed, quotes kept. "" when the word is absent or
// ends the line.
std::string CommandWordValue(std::string_view line, std::string_view word);

}  // namespace caseform
