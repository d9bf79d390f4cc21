#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "mrv_test/support.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

size_t Entries(const std::filesystem::path& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

// A replaced file holds the whole new text; a cache gets the mode of a new file, a kept file its
// old mode; no temporary stays beside it, and a missing folder fails the call with its reason.
// (A full disk is tried end to end by the rules checker's tests.)
TEST(ReplaceFile, WholeOrNothing) {
  mrv::test::ScratchDir scratch("plat_file");
  const std::string text(100000, 'n');
  const mode_t mask = umask(0);
  umask(mask);

  const std::string cache = scratch.Write("cache.dmp", "old");
  ASSERT_EQ(chmod(cache.c_str(), 0600), 0);
  EXPECT_TRUE(plat::ReplaceFile(cache, text));
  EXPECT_EQ(mrv::test::ReadFile(cache), text);
  EXPECT_EQ(ModeOf(cache), 0666 & ~mask);

  const std::string kept = scratch.Write("settings", "old");
  ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
  EXPECT_TRUE(plat::WriteFileAtomically(kept, text));
  EXPECT_EQ(mrv::test::ReadFile(kept), text);
  EXPECT_EQ(ModeOf(kept), 0600);
  EXPECT_TRUE(plat::WriteFileAtomically(scratch / "new", "x"));
  EXPECT_EQ(ModeOf(scratch / "new"), 0644);

  for (auto* replace :
       {+[](const std::string&f, const std::string&t) { return plat::ReplaceFile(f, t); },
        +[](const std::string&f, const std::string&t) {
          return plat::WriteFileAtomically(f, t);
        }}) {
    errno = 0;
    EXPECT_FALSE(replace(scratch / "no/such/x", "text"));
    EXPECT_EQ(errno, ENOENT);
  }
  EXPECT_EQ(Entries(scratch.Path()), 3u);
}

}  // namespace
