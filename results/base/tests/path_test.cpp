/*
 * Checks the path arithmetic of SPathName, which handles Windows paths and Linux paths in one
 * class and tells them apart by their beginning: a drive or a double backslash against a leading
 * '/'. Text is normalised as soon as it is assigned, so the other operations start from a
 * cleaned-up form. The tables run through splitting, joining, making relative or absolute, and
 * expanding variables. These are worked out on the text, and only the current-directory and
 * CreateDirectory tests compare with the real file system.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "nubbase/pathname.h"
#include "test_support.h"

namespace {

// Converts to UTF-8 so that a failure message shows a readable path.
std::string Text(const std::u16string& s) { return nub::ToUtf8(s); }

TEST(PathName, NormalisedOnAssignment) {
  struct Case {
    const char16_t* text;
    const char16_t* stored;
  };
  // Absolute Windows paths get backslashes and lose "." and "..", while relative ones stay as
  // typed, since what precedes them is not known. In "C:\a\..\..\b" the first ".." removes a and
  // the second has nothing left to remove, giving "C:\b". A ".." at the very end is kept, and
  // names that merely begin with dots are ordinary names.
  const Case cases[] = {
      {u"c:/a/b", u"c:\\a\\b"},
      {u"\\\\srv/share\\.\\x", u"\\\\srv\\share\\x"},
      {u"a\\..\\b", u"a\\..\\b"},  // relative: kept
      {u"C:\\a\\.\\b", u"C:\\a\\b"},
      {u"C:\\a\\b\\..\\c", u"C:\\a\\c"},
      {u"C:\\a\\..", u"C:\\a\\.."},
      {u"C:\\a\\.x\\..y\\b", u"C:\\a\\.x\\..y\\b"},
      // ".." stops at the root: the drive, the share, or '/'
      {u"C:\\a\\..\\..\\b", u"C:\\b"},
      {u"\\\\srv\\share\\..\\x", u"\\\\srv\\share\\x"},
      {u"/a/../../b", u"/b"},
      {u"/p/./src/../out/x.avp", u"/p/out/x.avp"},
      {u"src/../a.c", u"src/../a.c"},
      {u"/odd\\name", u"/odd\\name"},  // a Linux path keeps a '\' in a name
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SPathName(c.text), c.stored) << Text(c.text);
    SPathName p;
    // Assignment must normalise just as the constructor does.
    p = c.text;
    EXPECT_EQ(p, c.stored) << Text(c.text);
  }
  const SPathName copy(SPathName(u"c:/x"));
  EXPECT_EQ(copy, u"c:\\x");
}

TEST(PathName, AbsoluteForms) {
  struct Case {
    const char16_t* text;
    int absolute;
  };
  // A drive letter with its colon is enough, even without a separator. A single leading backslash
  // is not, since it leaves the drive open.
  const Case cases[] = {{u"C:x", 1}, {u"\\\\srv\\s", 1}, {u"\\dir", 0},
                        {u"", 0},    {u"/usr/x", 1},     {u"usr/x", 0},
                        {u"x", 0},   {u"c:/", 1},        {u"..\\a.c", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(SPathName(c.text).IsAbsolutePath(), c.absolute) << Text(c.text);
}

TEST(PathName, Pieces) {
  struct Case {
    const char16_t* path;
    const char16_t* directory;
    const char16_t* tail;
    const char16_t* suffix;  // null: none
    const char16_t* base;
  };
  // The tail begins after the last separator and the suffix at the last dot of the tail, so a dot
  // in a folder name does not count: "C:\dir.d\file" has no suffix. "x.tar.gz" splits into "x.tar"
  // and ".gz". The directory loses its closing separator except at a root such as "C:\" or "/".
  const Case cases[] = {
      {u"C:\\f.txt", u"C:\\", u"f.txt", u".txt", u"f"},
      {u"f.txt", u"", u"f.txt", u".txt", u"f"},
      {u"\\\\srv\\share\\f", u"\\\\srv\\share", u"f", nullptr, u"f"},
      {u"C:\\dir.d\\file", u"C:\\dir.d", u"file", nullptr, u"file"},
      {u"x.tar.gz", u"", u"x.tar.gz", u".gz", u"x.tar"},
      {u"a.b\\c", u"a.b", u"c", nullptr, u"c"},
      {u"c.", u"", u"c.", u".", u"c"},
      {u"/p/src/a.c", u"/p/src", u"a.c", u".c", u"a"},
      {u"/a.c", u"/", u"a.c", u".c", u"a"},
      {u"/p/dir.d/", u"/p/dir.d", u"", nullptr, u""},
  };
  for (const Case& c : cases) {
    const SPathName p(c.path);
    EXPECT_EQ(p.GetDirectory(), c.directory) << Text(c.path);
    EXPECT_EQ(std::u16string(p.GetTail()), c.tail) << Text(c.path);
    // No suffix is reported as null, which must not be turned into a string; hence the two
    // branches and the marker text.
    if (c.suffix)
      EXPECT_EQ(std::u16string(p.GetSuffix() ? p.GetSuffix() : u"<none>"), c.suffix)
          << Text(c.path);
    else
      EXPECT_EQ(p.GetSuffix(), nullptr) << Text(c.path);
    EXPECT_EQ(p.GetBaseName(), c.base) << Text(c.path);
  }
}

TEST(PathName, Suffixes) {
  SPathName p(u"p.avp");
  // A suffix is added only where there is none, so ".avp" stays and ".dyn" is ignored.
  p.AddSuffix(u".dyn");
  EXPECT_EQ(p, u"p.avp");
  p.SubSuffix();
  EXPECT_EQ(p, u"p");
  // Removing a suffix that is not there changes nothing.
  p.SubSuffix();
  EXPECT_EQ(p, u"p");
  p.AddSuffix(u".dyn");
  EXPECT_EQ(p, u"p.dyn");
  // A null suffix is accepted and leaves the path alone.
  p.AddSuffix(nullptr);
  EXPECT_EQ(p, u"p.dyn");
}

TEST(PathName, AddPathElement) {
  struct Case {
    const char16_t* path;
    const char16_t* element;
    const char16_t* result;
  };
  // The separator follows the kind of path being extended, and one at the start of the element is
  // not doubled. An empty element just adds a closing separator. Adding "..\c" to "C:\a\b" drops b
  // and gives "C:\a\c". An empty path takes the element as it is, without a separator in front.
  const Case cases[] = {
      {u"C:\\a", u"\\sub", u"C:\\a\\sub"},
      {u"C:\\a", u"", u"C:\\a\\"},
      {u"C:\\a\\b", u"..\\c", u"C:\\a\\c"},
      {u"C:\\a\\", u"x/y", u"C:\\a\\x\\y"},
      {u"/inst/Locale", u"fr", u"/inst/Locale/fr"},
      {u"/inst/Locale/fr", u"", u"/inst/Locale/fr/"},
      {u"/a/b", u"..\\c", u"/a/c"},
      {u"out", u"/x.sta", u"out/x.sta"},
      {u"", u"x.sta", u"x.sta"},
      {u"", u"a\\b", u"a\\b"},
  };
  for (const Case& c : cases) {
    SPathName p(c.path);
    p.AddPathElement(c.element);
    EXPECT_EQ(p, c.result) << Text(c.path) << " + " << Text(c.element);
  }
}

TEST(PathName, RelativeToABase) {
  struct Case {
    const char16_t* path;
    const char16_t* base;
    const char16_t* result;
  };
  // The last part of the base is a file name and does not count as a folder. From
  // "C:\proj\out\x.avp" the base folder is "C:\proj\out"; the path shares "C:\proj", so one ".."
  // leaves out and "src\a.c" follows. If only the drive, the share or "/" is common, the path
  // stays absolute. Windows names compare without regard to case but keep the path's own spelling,
  // as in "..\..\Src\a.c".
  const Case cases[] = {
      {u"C:\\proj\\src\\a.c", u"C:\\proj\\out\\x.avp", u"..\\src\\a.c"},
      {u"C:\\proj\\src\\a.c", u"C:\\proj\\x.avp", u"src\\a.c"},
      {u"C:\\proj\\src\\a.c", u"C:\\other\\x.avp", u"C:\\proj\\src\\a.c"},
      {u"C:\\proj\\src\\a.c", u"D:\\proj\\x.avp", u"C:\\proj\\src\\a.c"},
      {u"c:\\PROJ\\Src\\a.c", u"C:\\proj\\out\\deep\\x.avp", u"..\\..\\Src\\a.c"},
      {u"C:\\proj\\", u"C:\\proj\\x.avp", u""},
      {u"\\\\srv\\share\\src\\a.c", u"\\\\srv\\share\\out\\x.avp", u"..\\src\\a.c"},
      {u"\\\\srv\\share\\a.c", u"\\\\other\\share\\x.avp", u"\\\\srv\\share\\a.c"},
      {u"\\\\srv\\one\\a.c", u"\\\\srv\\two\\x.avp", u"\\\\srv\\one\\a.c"},
      {u"/p/src/a.c", u"/p/out/x.avp", u"../src/a.c"},
      {u"/p/src/a.c", u"/p/x.avp", u"src/a.c"},
      {u"/p/src/a.c", u"/p/src/x.avp", u"a.c"},
      {u"/usr/include/a.h", u"/home/u/x.avp", u"/usr/include/a.h"},  // only the root shared
      {u"/p/Src/a.c", u"/p/src/x.avp", u"../Src/a.c"},               // Linux names keep case
      {u"/p/src/a.c", u"C:\\p\\x.avp", u"/p/src/a.c"},
  };
  for (const Case& c : cases) {
    SPathName p(c.path);
    p.MakeRelativePath(SPathName(c.base));
    EXPECT_EQ(p, c.result) << Text(c.path) << " against " << Text(c.base);
  }
}

TEST(PathName, AbsoluteAgainstABase) {
  // Set for the rows that name the variable in the path or in the base.
  nubtest::EnvVar root("NUB_TEST_ROOT", "/opt/m");
  struct Case {
    const char16_t* path;
    const char16_t* base;
    const char16_t* result;
  };
  // As before, the base's last part is dropped: "C:\inst\bin\prog.exe" leaves "C:\inst\bin", and
  // "..\Locale" then gives "C:\inst\Locale". A base that ends in a separator is used whole.
  // Separators in the path are turned to suit the base, variables are expanded on both sides, and
  // a path that is already absolute ignores the base.
  const Case cases[] = {
      {u"..\\Locale", u"C:\\inst\\bin\\prog.exe", u"C:\\inst\\Locale"},
      {u"../Locale", u"/inst/bin/prog", u"/inst/Locale"},
      {u"..\\Locale", u"/inst/bin/prog", u"/inst/Locale"},
      {u"src\\a.c", u"C:\\proj\\", u"C:\\proj\\src\\a.c"},
      {u"D:\\x\\a.c", u"C:\\proj\\p.avp", u"D:\\x\\a.c"},
      {u"/x/a.c", u"/proj/p.avp", u"/x/a.c"},
      {u"$(NUB_TEST_ROOT)/a.c", u"/proj/p.avp", u"/opt/m/a.c"},
      {u"./a.c", u"$(NUB_TEST_ROOT)/p.avp", u"/opt/m/a.c"},
  };
  for (const Case& c : cases) {
    SPathName p(c.path);
    p.MakeAbsolutePath(SPathName(c.base));
    EXPECT_EQ(p, c.result) << Text(c.path) << " against " << Text(c.base);
  }
}

TEST(PathName, AbsoluteAgainstTheCurrentDirectory) {
  const std::string cwd = std::filesystem::current_path().string();
  SPathName empty;
  // An empty path stays empty instead of becoming the current directory.
  empty.MakeAbsolutePath();
  EXPECT_EQ(empty, u"");
  empty.MakeAbsolutePath(SPathName());
  EXPECT_EQ(empty, u"");

  SPathName p(u"sub/./x.c");
  p.MakeAbsolutePath();
  EXPECT_EQ(Text(p), cwd + "/sub/x.c");
  SPathName q(u"sub\\x.c");
  // An empty base means the current directory, and the backslash is turned into '/' to match it.
  q.MakeAbsolutePath(SPathName());
  EXPECT_EQ(Text(q), cwd + "/sub/x.c");
  SPathName drive(u"C:\\a\\..\\b");
  // A drive path is already absolute, so nothing is put in front of it even on Linux.
  drive.MakeAbsolutePath();
  EXPECT_EQ(drive, u"C:\\b");
}

TEST(PathName, Expansion) {
  nubtest::EnvVar var("NUB_TEST_VAR", "val");
  nubtest::EnvVar unset("NUB_TEST_UNSET", nullptr);
  // The value itself holds a reference in the other notation, to show in which order the two are
  // resolved.
  nubtest::EnvVar percent("NUB_TEST_PCT", "%NUB_TEST_VAR%");
  struct Case {
    const char16_t* text;
    const char16_t* expanded;
  };
  // $(...) is replaced first and %...% second, so a value from the first step can still be
  // expanded in the second. Unknown names stay as written. In "/%NUB_TEST_UNSET%NUB_TEST_VAR%" the
  // first pair names an unset variable, so its opening sign is plain text and the middle sign is
  // free to open NUB_TEST_VAR, giving "val" at the end.
  const Case cases[] = {
      {u"$(NUB_TEST_VAR)/x", u"val/x"},
      {u"%NUB_TEST_VAR%\\x", u"val\\x"},
      {u"/a/$(NUB_TEST_UNSET)/x", u"/a/$(NUB_TEST_UNSET)/x"},
      {u"/a/%NUB_TEST_UNSET%/x", u"/a/%NUB_TEST_UNSET%/x"},
      {u"/a/$(NUB_TEST_UNSET", u"/a/$(NUB_TEST_UNSET)"},  // closed for it
      {u"/a$b/$", u"/a$b/$"},
      {u"/a/100%", u"/a/100%"},
      {u"/%NUB_TEST_UNSET%NUB_TEST_VAR%",
       u"/%NUB_TEST_UNSET"
       u"val"},
      {u"$(NUB_TEST_PCT)", u"val"},  // the second step sees the first one's result
      {u"/p/$(NUB_TEST_VAR)/../y", u"/p/y"},
  };
  for (const Case& c : cases) {
    SPathName p(c.text);
    p.MakeExpandPath();
    EXPECT_EQ(p, c.expanded) << Text(c.text);
  }
}

TEST(PathName, LongPathsAreNotCut) {
  // Paths and expansions longer than the 1023 characters of fixed buffers.
  std::u16string deep = u"/";
  // One round adds nine characters, the word, a letter and a slash, so 200 rounds make 1801 with
  // the leading slash.
  for (int i = 0; i < 200; ++i) deep += u"element" + std::u16string(1, u'a' + i % 26) + u"/";
  SPathName p((deep + u"src/./a.c").c_str());
  EXPECT_EQ(p, deep + u"src/a.c");
  // The common part is the whole long prefix, and only the differing folders src and out remain to
  // be worked out.
  p.MakeRelativePath(SPathName((deep + u"out/x.avp").c_str()));
  EXPECT_EQ(p, u"../src/a.c");

  const std::string value(3000, 'v');
  nubtest::EnvVar var("NUB_TEST_LONG", value.c_str());
  SPathName e(u"/$(NUB_TEST_LONG)/%NUB_TEST_LONG%");
  e.MakeExpandPath();
  // Two separators and two values of 3000 characters make 6002.
  EXPECT_EQ(e.size(), 6002u);
}

TEST(PathName, UnixAndWindowsCopies) {
  const SPathName p(u"C:\\a\\b.c");
  // Both conversions return a copy with the separators swapped and leave the const path as it was.
  // A Linux path gets backslashes too, but no drive.
  EXPECT_EQ(p.GetUnixPath(), u"C:/a/b.c");
  EXPECT_EQ(p.GetWinPath(), u"C:\\a\\b.c");
  const SPathName q(u"/a/b.c");
  EXPECT_EQ(q.GetWinPath(), u"\\a\\b.c");
  EXPECT_EQ(q.GetUnixPath(), u"/a/b.c");
}

TEST(PathName, CreateDirectory) {
  nubtest::ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const std::string deep = scratch.Path() + "/a/b/c";
  // Missing parents are created along the way, and a closing separator does no harm.
  EXPECT_EQ(SPathName((deep + "/").c_str()).CreateDirectory(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_EQ(SPathName(deep.c_str()).CreateDirectory(), 1);  // exists already
  std::ofstream(scratch.Path() + "/file") << "x";
  // A plain file in the way is a failure, both as the target itself and as a parent of it.
  EXPECT_EQ(SPathName((scratch.Path() + "/file").c_str()).CreateDirectory(), 0);
  EXPECT_EQ(SPathName((scratch.Path() + "/file/sub").c_str()).CreateDirectory(), 0);
  EXPECT_EQ(SPathName(u"C:\\").CreateDirectory(), 0);  // not on this file system
  EXPECT_EQ(SPathName(u"\\\\srv\\share\\x").CreateDirectory(), 0);
  // The root exists already and so counts as success, whereas an empty path fails.
  EXPECT_EQ(SPathName(u"/").CreateDirectory(), 1);
  EXPECT_EQ(SPathName().CreateDirectory(), 0);
}

}  // namespace
