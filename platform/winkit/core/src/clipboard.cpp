/*
 * Keeps one set of named formats that a single owner at a time may hold: Open takes it, Empty,
 * Set, Get and Formats need that same non-zero owner, and Close gives it up. The sink is told at
 * Close alone, and then just when something changed since Open. Pictures travel as a dump with an
 * extent line in front, which decoding checks before it reads the calls.
 */
#include "winkit/clipboard.h"

#include <cstdio>

namespace winkit {

bool Clipboard::Open(Owner owner) {
  if (owner == 0 || (holder_ != 0 && holder_ != owner)) return false;
  holder_ = owner;
  changed_ = false;
  return true;
}

bool Clipboard::Empty(Owner owner) {
  if (owner == 0 || holder_ != owner) return false;
  // Emptying an already empty clipboard counts as no change, so Close has nothing to publish for
  // it.
  changed_ = changed_ || !formats_.empty();
  formats_.clear();
  return true;
}

bool Clipboard::Set(Owner owner, std::string_view format, std::string bytes) {
  if (owner == 0 || holder_ != owner || format.empty()) return false;
  formats_[std::string(format)] = std::move(bytes);
  changed_ = true;
  return true;
}

std::optional<std::string> Clipboard::Get(Owner owner, std::string_view format) const {
  if (owner == 0 || holder_ != owner) return std::nullopt;
  const auto it = formats_.find(format);
  if (it == formats_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> Clipboard::Formats(Owner owner) const {
  std::vector<std::string> out;
  if (owner == 0 || holder_ != owner) return out;
  for (const auto& [name, bytes] : formats_) out.push_back(name);
  return out;
}

bool Clipboard::Close(Owner owner) {
  if (owner == 0 || holder_ != owner) return false;
  holder_ = 0;
  if (changed_ && sink_) sink_->Publish(formats_);
  changed_ = false;
  return true;
}

std::string EncodeClipboardPicture(const Picture& picture, Size extent) {
  return "# extent " + std::to_string(extent.cx) + " " + std::to_string(extent.cy) + "\n" +
         picture.Dump();
}

bool DecodeClipboardPicture(std::string_view bytes, Picture& picture, Size& extent,
                            std::string& error) {
  const std::string_view first = bytes.substr(0, bytes.find('\n'));
  int cx = 0, cy = 0;
  char tail = 0;
  const std::string line(first);
  // The %c catches anything after the height: "# extent 10 20x" converts three fields instead of
  // two and is refused.
  if (std::sscanf(line.c_str(), "# extent %d %d%c", &cx, &cy, &tail) != 2 || cx < 0 || cy < 0) {
    error = "a clipboard picture begins with its extent";
    return false;
  }
  std::vector<Call> calls;
  // The extent line can stay in the text because the dump reader skips '#' lines.
  if (!ParseDump(bytes, calls, error)) return false;
  extent = Size{cx, cy};
  picture.calls = std::move(calls);
  return true;
}

}  // namespace winkit
