/*
 * Checks the shared file helpers and the scratch directory against the real file system, failure
 * cases included. Each test works inside its own scratch directory, so the tests leave nothing for
 * one another.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "mrv_test/support.h"

namespace {

namespace fs = std::filesystem;
using mrv::test::ReadFile;
using mrv::test::ScratchDir;
using mrv::test::WriteFile;

TEST(ScratchDir, PrivateAndRemovedWithItsContent) {
  // Declared outside the block, so the path can still be checked after the object is gone.
  fs::path kept;
  {
    ScratchDir scratch("support_test");
    kept = scratch.Path();
    ASSERT_TRUE(fs::is_directory(kept));
    EXPECT_EQ(kept.filename().string().rfind("support_test_", 0), 0u);
    struct stat st {};
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Nested folders, a read-only file: all of it goes.
    const std::string file = scratch.Write("a/b/c.txt", "x");
    // Removing a file needs write permission on its folder, not on the file.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(scratch / "a/b/c.txt", file);
    ScratchDir other("support_test");
    EXPECT_NE(other.Path(), kept);
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(ScratchDir, FailsLoudlyWhenNoDirectoryCanBeMade) {
  ScratchDir scratch("support_test");
  // The absolute prefix takes the place of the temporary folder, and its parent "missing" does not
  // exist.
  EXPECT_THROW(ScratchDir((scratch.Path() / "missing" / "x").string()), std::runtime_error);
}

TEST(Files, RoundTripKeepsEveryByte) {
  ScratchDir scratch("support_test");
  // The explicit length keeps the text from ending at the zero byte, the fifth of its eight.
  const std::string text("a\r\nb\0c\n\xff", 8);
  WriteFile(scratch.Path() / "new" / "f.bin", text);
  EXPECT_EQ(ReadFile(scratch.Path() / "new" / "f.bin"), text);
  scratch.Write("new/f.bin", "short");  // an existing file is replaced whole
  EXPECT_EQ(scratch.Read("new/f.bin"), "short");
}

TEST(Files, MissingFileIsAnErrorNotEmptyText) {
  ScratchDir scratch("support_test");
  EXPECT_THROW(ReadFile(scratch.Path() / "none"), std::runtime_error);
  EXPECT_THROW(ReadFile(scratch.Path()), std::runtime_error);  // a directory has no text
  scratch.Write("plain", "");
  // A regular file stands where a folder is needed, so creating the parent folders fails.
  EXPECT_THROW(WriteFile(scratch.Path() / "plain" / "below", "x"), std::exception);
}

}  // namespace
