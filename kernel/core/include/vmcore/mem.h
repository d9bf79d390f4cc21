// Memory spaces: per-size free lists for small blocks, a chain of big blocks, release by size.
#pragma once

#include <cstddef>

// Opaque record of a space; callers only hold pointers to it.
struct Mem_SpaceS;
typedef Mem_SpaceS* Mem_SpaceP;

// The default space of the process, made on the first allocation through it.
extern Mem_SpaceP _mem_space;

// Largest block served from the per-size pools; bigger ones are chained.
constexpr std::size_t MEM_MAX_SMALL = 128;

void Mem_SpaceCreate(Mem_SpaceP* space);
void Mem_SpaceDestroy(Mem_SpaceP* space);

// A zero-filled block of size bytes (null for 0). Raises EX_NOMEM when memory runs out.
void* Mem_AllocSizeSpace(std::size_t size, Mem_SpaceP space);
// The same without clearing a reused small block.
void* Mem_AllocUSizeSpace(std::size_t size, Mem_SpaceP space);
// Gives a block back; size must be the one it was allocated with.
void Mem_FreeSizeSpace(void* block, std::size_t size, Mem_SpaceP space);
// A block of the new size holding the first min(old, new) bytes; new bytes are zero.
void* Mem_ReallocSpace(void* block, std::size_t oldSize, std::size_t newSize, Mem_SpaceP space);

// Checks the free lists of the default space; reports bad links on stderr.
void Mem_Check();
// Prints the small blocks still in use in the default space on stderr.
void Mem_Dump();
