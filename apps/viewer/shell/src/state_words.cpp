#include "mvshell/state_words.h"

namespace mvshell {

std::string PackStateWords(const std::vector<int32_t>& words) {
  std::string out;
  for (const int32_t word : words) {
    const auto value = static_cast<uint32_t>(word);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
  }
  return out;
}

std::optional<std::vector<int32_t>> UnpackStateWords(const std::string& state, std::size_t count) {
  if (state.size() != count * 4) return std::nullopt;
  std::vector<int32_t> words;
  for (std::size_t at = 0; at < state.size(); at += 4) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = (value << 8) | static_cast<unsigned char>(state[at + static_cast<std::size_t>(i)]);
    words.push_back(static_cast<int32_t>(value));
  }
  return words;
}

}  // namespace mvshell
