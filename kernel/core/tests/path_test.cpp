/*
 * Checks wildcard matching, path arithmetic, file queries, UTF-8 conversion and directory walks.
 * The matching and arithmetic tests are tables of inputs with expected results, while the others
 * work on system folders or a scratch tree. PathArithmetic moves into a scratch folder first,
 * because relative names are completed from the working directory. Names and iterators obtained
 * from the calls are released by the tests themselves.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "vmcore/path.h"

namespace fs = std::filesystem;

namespace {

TEST(Path, WildcardTable) {
  struct Case {
    const char* name;
    const char* pattern;
    // The rows show the bits: 2 stops * at a separator, 4 keeps wildcards from matching a leading
    // dot, and 1 makes | an ordinary character instead of an escape.
    int flags;
    int expected;
  };
  const Case cases[] = {
      {"a/b.c", "*.c", 2, 0},
      {"a/b.c", "**.c", 2, 1},
      {"a\\b.c", "*.c", 2, 0},
      {"a/b.c", "*.c", 0, 1},
      {"b.c", "{a,b}.c", 2, 1},
      {"c.c", "{a,b}.c", 2, 0},
      {"ab.c", "{a{x,b},z}.c", 2, 1},
      {"a,b", "a,b", 2, 1},
      {"a.c", "a.c}", 2, 1},
      {".x", "*x", 6, 0},
      {".x", ".x", 6, 1},
      {".x", "*x", 2, 1},
      {"d/.x", "d/*", 6, 0},
      {"d/.x", "**x", 6, 1},
      {".x", "?x", 4, 0},
      {"a*", "a|*", 2, 1},
      {"ab", "a|*", 2, 0},
      {"a|", "a|", 2, 1},
      {"a|b", "a|b", 1, 1},
      {"c", "[a-c]", 2, 1},
      {"c", "[!a-c]", 2, 0},
      {"d", "[^a-c]", 2, 1},
      {"-", "[a-]", 2, 1},
      {"x", "[]", 2, 0},
      {"x", "[!]", 2, 1},
      {"x", "[x", 2, 0},
      {"/", "[/]", 2, 0},
      {"src/a/b/x.c", "src/*/b/*.c", 2, 1},
      {"src/a/c/b/x.c", "src/*/b/*.c", 2, 0},
      {"src/a/c/b/x.c", "src/**/b/*.c", 2, 1},
      {"abc", "a?c", 2, 1},
      {"a/c", "a?c", 2, 0},
      {"abc", "abc", 2, 1},
      {"abcd", "abc", 2, 0},
      {"", "*", 2, 1},
      {"abc", "*", 2, 1},
      {"a/bc", "*", 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Path_NameMatch(c.name, c.pattern, c.flags), c.expected)
        << c.name << " ~ " << c.pattern << " / " << c.flags;
}

class PathArithmetic : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = fs::current_path();
    fs::create_directories(scratch.Path() / "work");
    fs::current_path(scratch.Path() / "work");
    // Read back after the change of directory, so that the expected paths use the system's own
    // spelling even if the scratch path contains links.
    work = fs::current_path().string();
  }
  // Leaves the scratch folder before its member's destructor runs.
  void TearDown() override { fs::current_path(saved); }
  fs::path saved;
  mrv::test::ScratchDir scratch{"vmcore_path"};
  std::string work;
};

TEST_F(PathArithmetic, AppendRelnameParentLastname) {
  // Holding std::string copies each result before the next path call is made.
  struct Case {
    std::string got, expected;
  };
  const char* null = nullptr;
  // Leading dot parts are resolved against the base, but inner ones stay: ".\a\.\b" on "/work"
  // gives "/work/a/./b". A null base means the working directory, and an absolute name or another
  // drive replaces the base. Relname needs the base to end at a separator, so "/work2/x" is not
  // under "/work". Results use forward slashes.
  const Case cases[] = {
      {Path_Append(null, "src\\x.c"), work + "/src/x.c"},
      {Path_Fullname("./src/x.c"), work + "/src/x.c"},
      {Path_Append("/work", "../lib/y.c"), "/lib/y.c"},
      {Path_Append("/work", "/z.c"), "/z.c"},
      {Path_Append("/work", "D:\\z.c"), "D:/z.c"},
      {Path_Append("/work", ".\\a\\.\\b"), "/work/a/./b"},
      {Path_Append("/work/", "x"), "/work//x"},
      {Path_Append("C:\\work", "C:src"), "C:/work/src"},
      {Path_Relname("/work/src/x.c", "/work"), "./src/x.c"},
      {Path_Relname("/other/x.c", "/work"), "/other/x.c"},
      {Path_Relname("x.c", "/work"), "./x.c"},
      {Path_Relname("./x.c", "/work"), "./x.c"},
      {Path_Relname("/work", "/work"), "./"},
      {Path_Relname("/work/x", "/work/"), "./x"},
      {Path_Relname("/work2/x", "/work"), "/work2/x"},
      {Path_Relname("C:\\work\\src\\x.c", "C:\\work"), "./src/x.c"},
      {Path_Relname("D:\\x.c", "C:\\work"), "D:/x.c"},
      {Path_Parent("/a/b"), "/a"},
      {Path_Parent("/a/b/"), "/a"},
      {Path_Parent("/a"), "/"},
      {Path_Parent("C:\\a"), "C:"},
      {Path_Parent("abc"), "abc"},
      {Path_Lastname("C:\\a\\b.c"), "b.c"},
      {Path_Lastname("C:b.c"), "b.c"},
      {Path_Lastname("/a/b.c"), "b.c"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
  // Names without a parent return null; they stand outside the table because a std::string cannot
  // be built from null.
  EXPECT_EQ(Path_Parent(""), nullptr);
  EXPECT_EQ(Path_Parent("/"), nullptr);
  // Long names do not run past a buffer.
  std::string deep(5000, 'd');
  EXPECT_EQ(std::string(Path_Append("/x", deep.c_str())), "/x/" + deep);
}

TEST(Path, FileTypeOwnerAndCwd) {
  EXPECT_EQ(Path_FileType("/tmp"), 0x4000);
  EXPECT_EQ(Path_FileType("/tmp/"), 0x4000);
  EXPECT_EQ(Path_FileType("/etc/hostname") & 0x8000,
            Path_FileType("/etc/hostname") == -1 ? 0 : 0x8000);
  EXPECT_EQ(Path_FileType("/nonexistent/x"), -1);
  char name[256];
  // A failure stops the test here, before name is read unset.
  ASSERT_EQ(Path_Owner("/tmp", nullptr, name, sizeof name), 1);
  EXPECT_STREQ(name, "root");
  // Two bytes cannot hold "root" and its terminator, so the call reports 0 rather than a shortened
  // name.
  EXPECT_EQ(Path_Owner("/tmp", nullptr, name, 2), 0);
  std::string cwd = fs::current_path();
  char small[4];
  EXPECT_EQ(utfgetcwd(small, static_cast<int>(cwd.size()) + 1), nullptr);
  // The size must exceed the text and its terminator by one: for a directory of 4 characters, 5 is
  // refused and 6 accepted.
  std::vector<char> big(cwd.size() + 2);
  EXPECT_STREQ(utfgetcwd(big.data(), static_cast<int>(big.size())), cwd.c_str());
  // Given no buffer, the call allocates one, which the caller releases with free.
  char* fresh = utfgetcwd(nullptr, 0);
  EXPECT_STREQ(fresh, cwd.c_str());
  std::free(fresh);
}

TEST(Path, Utf8WideRoundTripAndTempNames) {
  // Covers sequences of two, three and four bytes. The two bytes of the accented letter become one
  // wide character, at index 3 after "caf".
  const char* text = "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80";
  wchar_t* wide = utf2wchar(text);
  EXPECT_EQ(wide[3], L'\u00e9');
  char* back = wchar2utf(wide);
  EXPECT_STREQ(back, text);
  std::free(wide);
  std::free(back);
  EXPECT_EQ(utf2wchar(nullptr), nullptr);
  char* name = utftempnam("/tmp", "vmc");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name).rfind("/tmp/vmc", 0), 0u);
  // Success here shows that utftempnam created the file and did not merely choose a name.
  EXPECT_EQ(utfunlink(name), 0);
  std::free(name);
}

TEST(Path, DirectoryWalks) {
  mrv::test::ScratchDir scratch("vmcore_walk");
  const fs::path& root = scratch.Path();
  fs::create_directories(root / "empty");
  fs::create_directories(root / "d/a/b");
  for (const char* file : {"d/a/b/f1", "d/a/f2", "d/f3"}) mrv::test::WriteFile(root / file, "");

  Path_ChildIterS it;
  // The record is set up without a folder, so that First can then be called on it. After DelIter
  // the same record serves for another walk.
  Path_Child_Init(nullptr, &it);
  EXPECT_EQ(Path_Child_First((root / "empty").c_str(), &it), nullptr);
  EXPECT_EQ(Path_Child_Stop(&it), 1);
  Path_Child_DelIter(&it);
  // Directory order is not fixed, so the names are compared as a set.
  std::set<std::string> names;
  for (const char* n = Path_Child_First((root / "d").c_str(), &it); n; n = Path_Child_Next(&it))
    names.insert(n);
  EXPECT_EQ(names, (std::set<std::string>{"a", "f3"}));
  Path_Child_DelIter(&it);

  Path_ChildRecS walk;
  std::vector<std::string> seen;
  // The recursive walk yields full paths, where the plain one yields bare names. First prepares
  // the record itself; no Init comes before it.
  for (const char* p = Path_ChildRec_First((root / "d").c_str(), &walk); p;
       p = Path_ChildRec_Next(&walk))
    seen.push_back(p);
  EXPECT_EQ(Path_ChildRec_Stop(&walk), 1);
  Path_ChildRec_DelIter(&walk);
  std::set<std::string> unique(seen.begin(), seen.end());
  // A set drops duplicates, so equal sizes prove that no path came twice.
  EXPECT_EQ(unique.size(), seen.size());
  std::string d = (root / "d").string();
  EXPECT_EQ(unique,
            (std::set<std::string>{d + "/a", d + "/a/b", d + "/a/b/f1", d + "/a/f2", d + "/f3"}));
  auto index = [&](const std::string& p) {
    return std::find(seen.begin(), seen.end(), p) - seen.begin();
  };
  // A folder must come before its contents; the order among siblings is left open.
  EXPECT_LT(index(d + "/a"), index(d + "/a/b"));
  EXPECT_LT(index(d + "/a/b"), index(d + "/a/b/f1"));

  // Stopping a walk early releases what is open.
  Path_ChildRec_First((root / "d").c_str(), &walk);
  Path_ChildRec_Next(&walk);
  Path_ChildRec_DelIter(&walk);
}

}  // namespace
