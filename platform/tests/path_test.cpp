/*
 * Runs the functions of plat::path over tables of paths and compares the results as text; only the
 * last three tests depend on the machine they run on. Inputs mix slashes, backslashes, drives and
 * server shares, while expected paths have forward slashes alone, so a function that returns a
 * path must also convert it. Rows are checked with EXPECT and print their input, so one wrong row
 * does not hide the others. The later tests use BaseName, DirName and Normalize to state what
 * Absolute, ExecutablePath and InstallDir must give.
 */
#include "platform/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

using namespace plat::path;

struct Case {
  const char* in;
  const char* out;
};

// Whichever separator stands last wins, of either kind: x/y\z and x\y/z both give 3. No separator
// gives npos, which must stay distinct from 0, the answer for the root.
TEST(PathTest, LastSeparator) {
  struct {
    const char* in;
    size_t at;
  } const cases[] = {
      {"", std::string::npos},
      {"a.c", std::string::npos},
      {"d/a.c", 1},
      {"d\\a.c", 1},
      {"x/y\\z", 3},
      {"x\\y/z", 3},
      {"C:\\dir/", 6},
      {"/", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LastSeparator(c.in), c.at) << c.in;
  EXPECT_TRUE(IsSeparator('/'));
  EXPECT_TRUE(IsSeparator('\\'));
  EXPECT_FALSE(IsSeparator(':'));
}

TEST(PathTest, ToSlashes) {
  const Case cases[] = {
      {"", ""},
      {"C:\\dir\\f.c", "C:/dir/f.c"},
      {"\\\\server\\share", "//server/share"},
      {"a/b\\c", "a/b/c"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToSlashes(c.in), c.out) << c.in;
}

// A drive is one letter and a colon, followed by a separator or the end: C: passes, while 1:/x and
// ab:/x do not. A leading separator of either kind makes a path absolute without a drive.
TEST(PathTest, IsAbsoluteAndHasDrive) {
  struct {
    const char* in;
    bool absolute;
    bool drive;
  } cases[] = {
      {"", false, false},
      {"/x", true, false},
      {"\\x", true, false},
      {"C:\\dir\\f.c", true, true},
      {"c:/x", true, true},
      {"C:", true, true},
      {"C:x", false, false},  // drive-relative: not absolute, and no drive by our rule
      {"\\\\server\\share", true, false},
      {"a/../b", false, false},
      {"./x", false, false},
      {"1:/x", false, false},
      {"ab:/x", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAbsolute(c.in), c.absolute) << c.in;
    EXPECT_EQ(HasDrive(c.in), c.drive) << c.in;
  }
}

// An absolute second part replaces the first altogether. An empty part adds no separator, and one
// that already ends the first part is not doubled.
TEST(PathTest, Join) {
  struct {
    const char* a;
    const char* b;
    const char* out;
  } cases[] = {
      {"a", "b", "a/b"},
      {"a/", "b", "a/b"},
      {"a\\", "b\\c", "a/b/c"},
      {"", "b", "b"},
      {"a", "", "a"},
      {"", "", ""},
      {"a", "/abs", "/abs"},
      {"a", "C:\\dir\\f.c", "C:/dir/f.c"},
      {"a", "\\\\server\\share", "//server/share"},
      {"/", "x", "/x"},
      {"C:\\dir", "f.c", "C:/dir/f.c"},
  };
  for (const auto& c : cases) EXPECT_EQ(Join(c.a, c.b), c.out) << c.a << " + " << c.b;
}

// A root is its own directory, and a server with its share counts as a root just as C:/ does. Dots
// are not resolved here: a/../b gives a/.., unlike in Normalize.
TEST(PathTest, DirName) {
  const Case cases[] = {
      {"", "."},
      {"f.c", "."},
      {"a/b", "a"},
      {"a//b", "a"},
      {"a/b/", "a"},
      {"a/b//", "a"},
      {"/x", "/"},
      {"/", "/"},
      {"/a/b/c", "/a/b"},
      {"C:\\dir\\f.c", "C:/dir"},
      {"C:\\f.c", "C:/"},
      {"C:\\", "C:/"},
      {"\\\\server\\share", "//server/share"},
      {"\\\\server\\share\\f.c", "//server/share"},
      {"a/../b", "a/.."},
      {"./x", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(DirName(c.in), c.out) << c.in;
}

// A root has no base name, so the three kinds of root give an empty text where DirName gives the
// root itself. A trailing separator is passed over: a/b/ gives b.
TEST(PathTest, BaseName) {
  const Case cases[] = {
      {"", ""},
      {"f.c", "f.c"},
      {"a/b", "b"},
      {"a/b/", "b"},
      {"/", ""},
      {"/x", "x"},
      {"C:\\dir\\f.c", "f.c"},
      {"C:\\", ""},
      {"\\\\server\\share", ""},
      {"\\\\server\\share\\f.c", "f.c"},
      {"a/../b", "b"},
      {"./x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(BaseName(c.in), c.out) << c.in;
}

// The extension runs from the last dot of the base name, dot included. The dot in dir.d/noext
// therefore does not count, f. gives a lone dot, and .bashrc is extension as a whole.
TEST(PathTest, Extension) {
  const Case cases[] = {
      {"", ""},      {"f.c", ".c"},          {"f.tar.gz", ".gz"},
      {"noext", ""}, {"dir.d/noext", ""},    {"C:\\dir.x\\f.c", ".c"},
      {"f.", "."},   {".bashrc", ".bashrc"}, {"a/b.c/", ".c"},
  };
  for (const Case& c : cases) EXPECT_EQ(Extension(c.in), c.out) << c.in;
}

// The new extension brings its own dot and replaces the last one only. An empty one just removes
// the old, and a name without any gets it appended.
TEST(PathTest, ReplaceExtension) {
  struct {
    const char* in;
    const char* ext;
    const char* out;
  } cases[] = {
      {"f.c", ".o", "f.o"},
      {"f", ".o", "f.o"},
      {"f.tar.gz", ".zip", "f.tar.zip"},
      {"f.c", "", "f"},
      {"dir.d/f", ".o", "dir.d/f.o"},
      {"C:\\dir\\f.c", ".obj", "C:/dir/f.obj"},
      {"", ".o", ".o"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceExtension(c.in, c.ext), c.out) << c.in;
}

// A .. takes away the name before it. With no name left it stays in a relative path but vanishes
// at a root: a/../../b gives ../b, while /.. gives /. The share is part of the root, so .. cannot
// climb above it.
TEST(PathTest, Normalize) {
  const Case cases[] = {
      {"", ""},
      {".", "."},
      {"./x", "x"},
      {"a/../b", "b"},
      {"a/..", "."},
      {"a/b/", "a/b"},
      {"a//b///c", "a/b/c"},
      {"../a", "../a"},
      {"a/../../b", "../b"},
      {"/..", "/"},
      {"/a/./b/../c/", "/a/c"},
      {"/", "/"},
      {"C:\\dir\\..\\f.c", "C:/f.c"},
      {"C:\\..\\f.c", "C:/f.c"},
      {"C:\\", "C:/"},
      {"\\\\server\\share", "//server/share"},
      {"\\\\server\\share\\..\\x", "//server/share/x"},
      {"\\\\server\\\\share\\a\\.\\b", "//server/share/a/b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Normalize(c.in), c.out) << c.in;
}

TEST(PathTest, AbsoluteUsesCurrentDirectory) {
  char buf[4096];
  ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
  std::string cwd = buf;
  const Case cases[] = {
      {"/a/../b", "/b"},
      {"C:\\dir\\.\\f.c", "C:/dir/f.c"},
  };
  for (const Case& c : cases) EXPECT_EQ(Absolute(c.in), c.out) << c.in;
  // Relative inputs are resolved against the directory that getcwd gave, and an empty one gives
  // that directory itself.
  EXPECT_EQ(Absolute("x/./y"), Normalize(cwd + "/x/y"));
  EXPECT_EQ(Absolute(""), Normalize(cwd));
  EXPECT_EQ(Absolute("./x\\y"), Normalize(cwd + "/x/y"));
}

TEST(PathTest, ExecutableAndInstallDir) {
  std::string exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(IsAbsolute(exe));
  EXPECT_EQ(BaseName(exe), "mvplatform_tests");
  // Test programs live in <install>/tests.
  EXPECT_EQ(InstallDir(), DirName(DirName(exe)));
  EXPECT_EQ(BaseName(DirName(exe)), "tests");
  // Both sides are normalized, so a different spelling of the same folder in the macro does not
  // fail the test.
  EXPECT_EQ(Normalize(InstallDir()), Normalize(MRV_INSTALL_DIR));
}

TEST(PathTest, ExistsAndIsDirectory) {
  struct {
    std::string in;
    bool exists;
    bool dir;
  } cases[] = {
      {"", false, false},
      {"/", true, true},
      {ExecutablePath(), true, false},
      {"/no/such/file/here", false, false},
      {"C:\\", false, false},
      {"C:\\Windows", false, false},
      {"\\\\server\\share", false, false},
      {"\\tmp", true, true},  // backslashes are separators on input
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Exists(c.in), c.exists) << c.in;
    EXPECT_EQ(IsDirectory(c.in), c.dir) << c.in;
  }
}

}  // namespace
