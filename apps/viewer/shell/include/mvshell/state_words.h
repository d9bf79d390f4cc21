// The stored state of a view as a row of 32-bit little-endian integers, as the views keep it
// for an embedded document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mvshell {

std::string PackStateWords(const std::vector<int32_t>& words);
// None unless the text holds exactly count words.
std::optional<std::vector<int32_t>> UnpackStateWords(const std::string& state, std::size_t count);

}  // namespace mvshell
