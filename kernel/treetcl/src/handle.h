// Handle texts: "_", two lower-case hexadecimal digits per byte of the address in memory order,
// then the pointer type's name; "NULL" for the null address of any type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tcl.h>

#include "pointer_types.h"

namespace morvane {

std::string EncodeHandle(const void* address, PtrType type);

// A new string object holding the handle.
Tcl_Obj* NewHandleObj(const void* address, PtrType type);

// The address a handle text of the given type carries ("NULL" gives null); nullopt when the text
// is malformed or names another type.
std::optional<const void*> ParseHandle(std::string_view text, PtrType type);

}  // namespace morvane
