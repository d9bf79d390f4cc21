// POSIX regular expressions through the C library's <regex.h>, which only this file sees.
#include "pattern/pattern.h"

#include <regex.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace pattern {

namespace {

// Bits outside kAllFlags would be dropped silently here, so regcomp refuses them before calling.
int SystemFlags(int flags) {
  int system = 0;
  if ((flags & kExtended) != 0) system |= REG_EXTENDED;
  if ((flags & kNoSub) != 0) system |= REG_NOSUB;
  if ((flags & kNewline) != 0) system |= REG_NEWLINE;
  return system;
}

// The return value ignores truncation: "unknown flags" with size 4 stores "unk" and its
// terminator, yet returns 14.
std::size_t Message(const char* text, char* buffer, std::size_t size) {
  if (buffer != nullptr && size > 0) std::snprintf(buffer, size, "%s", text);
  return std::strlen(text) + 1;
}

}  // namespace

int regcomp(Regex* record, const char* text, int flags) {
  // Releasing comes before any check, so every failure below leaves the record empty; the record
  // must therefore be zero-filled or hold an earlier result.
  regfree(record);
  if ((flags & ~kAllFlags) != 0) return kBadFlags;
  auto* compiled = new ::regex_t{};
  int code = ::regcomp(compiled, text != nullptr ? text : "", SystemFlags(flags));
  if (code != 0) {
    // After a failed compilation the contents of the regex_t are undefined, so only its memory is
    // released, without ::regfree.
    delete compiled;
    return code;
  }
  record->compiled = compiled;
  record->flags = flags;
  return 0;
}

int regexec(const Regex* record, const char* text, std::size_t count, Match* matches, int) {
  if (record == nullptr || record->compiled == nullptr) return kNotCompiled;
  const auto* compiled = static_cast<const ::regex_t*>(record->compiled);
  // A count of zero makes the C library ignore the match array, so the empty vector's pointer is
  // harmless.
  if ((record->flags & kNoSub) != 0 || matches == nullptr) count = 0;
  std::vector<::regmatch_t> found(count);
  int code = ::regexec(compiled, text != nullptr ? text : "", count, found.data(), 0);
  if (code == REG_NOMATCH) return kNoMatch;
  if (code != 0) return code;
  // Slots are written only after a match: "b+" in "abbc" gives {1, 3}.
  for (std::size_t i = 0; i < count; ++i) matches[i] = {found[i].rm_so, found[i].rm_eo};
  return 0;
}

std::size_t regerror(int code, const Regex* record, char* buffer, std::size_t size) {
  switch (code) {
    case kNoMatch: return Message("no match", buffer, size);
    case kBadFlags: return Message("unknown flags", buffer, size);
    case kNotCompiled: return Message("no compiled expression", buffer, size);
    default: break;
  }
  ::regex_t none{};
  // A failed regcomp leaves no expression in the record, so a zeroed one stands in.
  const ::regex_t* compiled = record != nullptr && record->compiled != nullptr
                                  ? static_cast<const ::regex_t*>(record->compiled)
                                  : &none;
  return ::regerror(code, compiled, buffer, buffer != nullptr ? size : 0);
}

void regfree(Regex* record) {
  if (record == nullptr || record->compiled == nullptr) return;
  auto* compiled = static_cast<::regex_t*>(record->compiled);
  ::regfree(compiled);
  delete compiled;
  // Clearing the pointer makes a second release return early and regexec answer kNotCompiled.
  record->compiled = nullptr;
  record->flags = 0;
}

}  // namespace pattern
