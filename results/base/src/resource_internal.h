// What the string class needs of the resource lookup.
#pragma once

#include <string>

namespace nub {

// The text of string id of the current resource module; false when there is none (an empty
// text counts as none).
bool LoadResourceText(unsigned id, std::u16string& text);

}  // namespace nub
