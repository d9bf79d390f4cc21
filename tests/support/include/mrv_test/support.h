// Helpers every test program shares.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mrv::test {

// The whole content of a file, byte for byte. Throws std::runtime_error when the file cannot be
// read, so that a missing output fails the test that expected it instead of comparing as "".
std::string ReadFile(const std::filesystem::path& path);

// Writes text as the whole content of a file, creating the folders above it. Throws
// std::runtime_error when the file cannot be written.
void WriteFile(const std::filesystem::path& path, std::string_view text);

// A new private directory under TMPDIR (or /tmp), removed with everything in it when the object
// goes. Throws std::runtime_error when the directory cannot be made.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix = "mrv_test");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of an entry below the directory, as a string for the C interfaces under test.
  std::string operator/(std::string_view relative) const;
  // Writes a file below the directory and gives its path.
  std::string Write(std::string_view relative, std::string_view text) const;
  std::string Read(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace mrv::test
