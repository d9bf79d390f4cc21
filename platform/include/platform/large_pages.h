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

// Sets the environment so that the programs this process starts have glibc's allocator ask for
// large pages (as LargePagesTunables says), without starting this process again; the user's
// setting stays. For a process whose own heap is reserved (ReserveLargePageHeap).
void LargePagesForChildren();

// Whether the allocator's heap may be reserved for large pages, given GLIBC_TUNABLES (null when
// unset): not when it turns glibc's own large pages off (as for a run under valgrind).
bool LargePageHeapWanted(const char* tunables);

// Without starting again: reserves the allocator's heap ahead (a gigabyte of address space, taken
// only as it is touched), advises it for large pages and keeps blocks of up to 32 MB in it. Freed
// memory then stays with the process, so this suits a run whose memory grows to its end more
// than one that frees much on the way. Called once the process knows it wants it, before any
// thread; later calls do nothing. True when the heap was so advised; false, with the allocator as
// it was, where that cannot be done (another allocator, as under a sanitizer or valgrind; no room
// for the reserve).
bool ReserveLargePageHeap();

}  // namespace plat
