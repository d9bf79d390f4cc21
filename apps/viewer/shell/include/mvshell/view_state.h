// The byte form of a view's saved state: 32-bit little-endian values and the class library's
// archive strings (a length of one, three or seven bytes, then the bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mvshell {

void PutU32(std::string& out, uint32_t value);
void PutFloat(std::string& out, float value);
void PutArchiveString(std::string& out, const std::string& text);
// The archive's count of a list: 16 bits, or 0xFFFF and then 32 bits from 0xFFFF up.
void PutArchiveCount(std::string& out, uint32_t count);

// Reads a saved state from its start; every read checks what is left and fails (false, the value
// untouched, nothing consumed) when the state is too short.
class CStateReader {
 public:
  // The reader keeps a reference: the state must outlive it.
  explicit CStateReader(const std::string& state) : state_(state) {}
  explicit CStateReader(std::string&&) = delete;
  bool U32(uint32_t& value);
  bool Float(float& value);
  bool ArchiveString(std::string& text);
  bool ArchiveCount(uint32_t& count);
  bool AtEnd() const { return at_ == state_.size(); }

 private:
  bool Bytes(size_t count, uint64_t& value);

  const std::string& state_;
  size_t at_ = 0;
};

// A row of 32-bit words in that form, as the graph views and the component table keep their
// flags; unpacking gives none unless the state holds exactly count words.
std::string PackStateWords(const std::vector<int32_t>& words);
std::optional<std::vector<int32_t>> UnpackStateWords(const std::string& state, size_t count);

}  // namespace mvshell
