// POSIX regular expressions with the flags passed by name. The functions keep the POSIX names
// inside this namespace, so they never clash with the C library's own symbols, and the record
// has a layout of its own that callers may allocate from any memory space (zero-filled).
#pragma once

#include <cstddef>

namespace pattern {

// Compilation flags; any combination of these, other bits are refused.
constexpr int kExtended = 1 << 0;  // extended syntax rather than basic
constexpr int kNoSub = 1 << 1;     // only whether the text matches; no match positions
// Newline-sensitive: "^" and "$" also match after and before a line feed, which "." and
// non-matching lists never take.
constexpr int kNewline = 1 << 2;
constexpr int kAllFlags = kExtended | kNoSub | kNewline;

// The result codes beside 0 that regerror explains; compilation errors come from the system.
constexpr int kNoMatch = -1;      // regexec: the text does not match
constexpr int kBadFlags = -2;     // regcomp: unknown flag bits
constexpr int kNotCompiled = -3;  // regexec on a record that holds no compiled expression

struct Regex {
  void* compiled;  // the system's compiled expression, owned; null when none
  int flags;
};

// A match: offsets of its first character and one past its last; -1 for a part that did not
// take part in the match.
struct Match {
  std::ptrdiff_t start;
  std::ptrdiff_t end;
};

// 0 when compiled. The record's previous expression is released first.
int regcomp(Regex* record, const char* text, int flags);
// 0 when the text matches. Up to count matches are filled (the whole match first) unless the
// record was compiled with kNoSub.
int regexec(const Regex* record, const char* text, std::size_t count, Match* matches, int flags);
// Writes the message of a code into the buffer (always terminated); returns the size the whole
// message needs, its terminator included.
std::size_t regerror(int code, const Regex* record, char* buffer, std::size_t size);
// Releases the compiled expression; the record may be compiled again or released twice.
void regfree(Regex* record);

}  // namespace pattern
