#include "mvshell/view_state.h"

#include <bit>

namespace mvshell {

namespace {

void PutLittle(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void PutU32(std::string& out, uint32_t value) { PutLittle(out, value, 4); }

void PutFloat(std::string& out, float value) { PutU32(out, std::bit_cast<uint32_t>(value)); }

void PutArchiveString(std::string& out, const std::string& text) {
  const size_t n = text.size();
  if (n < 0xFF) {
    PutLittle(out, n, 1);
  } else if (n < 0xFFFE) {
    PutLittle(out, 0xFF, 1);
    PutLittle(out, n, 2);
  } else {
    PutLittle(out, 0xFF, 1);
    PutLittle(out, 0xFFFF, 2);
    PutLittle(out, n, 4);
  }
  out += text;
}

void PutArchiveCount(std::string& out, uint32_t count) {
  if (count < 0xFFFF) {
    PutLittle(out, count, 2);
  } else {
    PutLittle(out, 0xFFFF, 2);
    PutLittle(out, count, 4);
  }
}

bool CStateReader::Bytes(size_t count, uint64_t& value) {
  if (state_.size() - at_ < count) return false;
  uint64_t read = 0;
  for (size_t i = count; i-- > 0;) read = (read << 8) | static_cast<unsigned char>(state_[at_ + i]);
  at_ += count;
  value = read;
  return true;
}

bool CStateReader::U32(uint32_t& value) {
  uint64_t read = 0;
  if (!Bytes(4, read)) return false;
  value = static_cast<uint32_t>(read);
  return true;
}

bool CStateReader::Float(float& value) {
  uint32_t bits = 0;
  if (!U32(bits)) return false;
  value = std::bit_cast<float>(bits);
  return true;
}

bool CStateReader::ArchiveString(std::string& text) {
  const size_t start = at_;
  uint64_t n = 0;
  bool read = Bytes(1, n);
  if (read && n == 0xFF) read = Bytes(2, n);
  if (read && n == 0xFFFF) read = Bytes(4, n);
  if (!read || state_.size() - at_ < n) {
    at_ = start;
    return false;
  }
  text.assign(state_, at_, static_cast<size_t>(n));
  at_ += static_cast<size_t>(n);
  return true;
}

bool CStateReader::ArchiveCount(uint32_t& count) {
  const size_t start = at_;
  uint64_t n = 0;
  bool read = Bytes(2, n);
  if (read && n == 0xFFFF) read = Bytes(4, n);
  if (!read) {
    at_ = start;
    return false;
  }
  count = static_cast<uint32_t>(n);
  return true;
}

std::string PackStateWords(const std::vector<int32_t>& words) {
  std::string out;
  for (const int32_t word : words) PutU32(out, static_cast<uint32_t>(word));
  return out;
}

std::optional<std::vector<int32_t>> UnpackStateWords(const std::string& state, size_t count) {
  CStateReader reader(state);
  std::vector<int32_t> words(count);
  for (int32_t& word : words) {
    uint32_t value = 0;
    if (!reader.U32(value)) return std::nullopt;
    word = static_cast<int32_t>(value);
  }
  if (!reader.AtEnd()) return std::nullopt;
  return words;
}

}  // namespace mvshell
