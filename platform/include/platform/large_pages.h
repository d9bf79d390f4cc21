// Large pages for the allocator of programs with a large working set.
#pragma once

#include <optional>
#include <string>

namespace plat {

// The value GLIBC_TUNABLES must take for glibc's allocator to ask for the system's large pages,
// given its present value (null when unset); nothing when the setting is there already, whatever
// its value: the user's choice, or this process started again with it.
std::optional<std::string> LargePagesTunables(const char* current);

// Where the allocator does not ask for large pages yet, starts the program again with the
// setting added (glibc reads it only at start); when that cannot be done, goes on as it is.
// Called first thing in main, before any thread, open stream or output. Children inherit the
// setting. A sanitizer's allocator ignores it; a run under valgrind wants it set beforehand
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=0 keeps the program as started).
void UseLargePages(char** argv);

}  // namespace plat
