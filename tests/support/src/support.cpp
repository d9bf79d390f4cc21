/*
 * Whole-file reading and writing that throw on failure, and a scratch directory whose lifetime is
 * tied to an object. The directory's own read and write methods go through the two free functions,
 * so they fail in the same way.
 */
#include "mrv_test/support.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace mrv::test {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char block[1 << 16];
  // The last, short block makes read fail yet still holds data: 70000 bytes come as 65536 and then
  // 4464, and a count of 0 ends the loop.
  while (in.read(block, sizeof block) || in.gcount() > 0)
    text.append(block, static_cast<size_t>(in.gcount()));
  // A directory opens but fails at the first read (badbit).
  if (!in.is_open() || in.bad()) throw std::runtime_error("cannot read " + path.string());
  return text;
}

void WriteFile(const fs::path& path, std::string_view text) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so a write error that shows only then is seen by the check below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

ScratchDir::ScratchDir(std::string_view prefix) {
  std::string pattern = (fs::temp_directory_path() / prefix).string() + "_XXXXXX";
  // mkdtemp replaces the six X in place, so the string then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a scratch directory " + pattern + ": " +
                             std::strerror(errno));
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;  // a destructor must not throw; what is left is in TMPDIR
  fs::remove_all(path_, ignored);
}

// An absolute argument would replace the directory instead of extending it.
std::string ScratchDir::operator/(std::string_view relative) const {
  return (path_ / relative).string();
}

std::string ScratchDir::Write(std::string_view relative, std::string_view text) const {
  fs::path path = path_ / relative;
  WriteFile(path, text);
  return path.string();
}

std::string ScratchDir::Read(std::string_view relative) const { return ReadFile(path_ / relative); }

}  // namespace mrv::test
