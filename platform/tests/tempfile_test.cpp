/*
 * Checks which folder temporary files go to, and that new files and directories get distinct names
 * and are open to their owner only. Each creation test works in its own scratch directory, while
 * the folder test changes TMPDIR through a guard that restores it.
 */
#include "platform/tempfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "mrv_test/support.h"

namespace {

// Sets TMPDIR (or unsets it) for one test and puts the old value back.
class TmpdirScope {
 public:
  explicit TmpdirScope(const char* value) {
    // Copied at once, because the setenv or unsetenv below may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    if (value)
      setenv("TMPDIR", value, 1);
    else
      unsetenv("TMPDIR");
  }
  ~TmpdirScope() {
    if (old_)
      setenv("TMPDIR", old_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  TmpdirScope(const TmpdirScope&) = delete;
  TmpdirScope& operator=(const TmpdirScope&) = delete;

 private:
  // No value means TMPDIR was unset, which the destructor keeps apart from set but empty.
  std::optional<std::string> old_;
};

TEST(TempFile, TempDirFollowsTmpdir) {
  struct {
    const char* tmpdir;
    const char* dir;
  } const cases[] = {{"/var/scratch", "/var/scratch"}, {"", "/tmp"}, {nullptr, "/tmp"}};
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so TMPDIR is restored before the next case.
    TmpdirScope scope(c.tmpdir);
    EXPECT_EQ(plat::TempDir(), c.dir) << (c.tmpdir ? c.tmpdir : "(unset)");
  }
}

TEST(TempFile, MakesNewPrivateFilesUnderThePrefix) {
  mrv::test::ScratchDir scratch;
  const std::string prefix = scratch.Path().string() + "/out.sta.";
  plat::TempFile a = plat::MakeTempFile(prefix);
  plat::TempFile b = plat::MakeTempFile(prefix);
  ASSERT_GE(a.fd, 0);
  ASSERT_GE(b.fd, 0);
  EXPECT_NE(a.path, b.path);
  for (const plat::TempFile* t : {&a, &b}) {
    EXPECT_EQ(t->path.rfind(prefix, 0), 0u) << t->path;
    // The name is the prefix plus six generated characters.
    EXPECT_EQ(t->path.size(), prefix.size() + 6);
    struct stat st {};
    ASSERT_EQ(fstat(t->fd, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    // The descriptor comes back open, and closing it is up to the caller.
    close(t->fd);
  }
}

TEST(TempFile, FailsInAMissingFolder) {
  mrv::test::ScratchDir scratch;
  plat::TempFile t = plat::MakeTempFile(scratch.Path().string() + "/missing/x");
  // Failure shows as descriptor -1 with an empty path; the directory variant has only the empty
  // string.
  EXPECT_EQ(t.fd, -1);
  EXPECT_TRUE(t.path.empty());
  EXPECT_EQ(plat::MakeTempDirectory(scratch.Path().string() + "/missing/d"), "");
}

TEST(TempFile, MakesNewPrivateDirectories) {
  mrv::test::ScratchDir scratch;
  const std::string prefix = scratch.Path().string() + "/com";
  const std::string a = plat::MakeTempDirectory(prefix);
  const std::string b = plat::MakeTempDirectory(prefix);
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.size(), prefix.size() + 6);
  struct stat st {};
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
