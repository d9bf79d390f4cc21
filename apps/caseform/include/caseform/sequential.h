// Values written in the sequential-file form of the component lists: separated by commas or line
// ends, a text optionally in double quotes (a quoted text keeps its commas and blanks).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace caseform {

// Every value in order. Blanks around a value are dropped, not those inside quotes; an empty
// line gives no value.
std::vector<std::string> ReadSequentialValues(std::string_view text);

}  // namespace caseform
