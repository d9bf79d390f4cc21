/*
 * Checks the two ways the engine obtains an application's modules: scanning a directory with name
 * filters, and reading a table file with one row per module. Both fill a list of allocated names
 * that the helper below compares and releases. The table form can also fill hash tables, keyed by
 * module name, with states, cache names and read paths. Rejected cells show up in a message
 * history shared between tests, so it is cleared around the cases that count its entries.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <vmcore/hash.h>

#include "fake_library.h"

namespace {

// Owns the names the engine puts in the list. Freeing them in the destructor also covers a failed
// ASSERT, which leaves the test early.
struct FileList {
  TListS list = {};
  ~FileList() {
    for (int i = 0; i < list.count; ++i) Audit_StrFree(static_cast<char*>(list.items[i]));
    TList_Destroy(&list);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i) out.emplace_back(static_cast<char*>(list.items[i]));
    return out;
  }
};

TEST(FilterFiles, MatchesNamesAtAnyDepthOrPathsWithDirectories) {
  fake::ScratchDir app;
  // The files lie at three depths, and notes.txt matches none of the filters tried below.
  for (const char* name : {"a.c", "b.h", "sub/c.c", "sub/deep/d.cpp", "notes.txt"})
    app.File(name, "x\n");
  struct Case {
    const char* filter;
    std::vector<std::string> files;
  } cases[] = {
      {"*.c", {"a.c", "sub/c.c"}},
      {"*.c;*.h *.cpp", {"a.c", "b.h", "sub/c.c", "sub/deep/d.cpp"}},
      {"sub/*.c", {"sub/c.c"}},
      {"*.java", {}},
  };
  for (const Case& c : cases) {
    FileList files;
    ASSERT_EQ(Audit_FilterFiles(&files.list, app.path.c_str(), c.filter), 0);
    // Vectors compare element by element, so the order of the names is checked as well as their
    // presence.
    EXPECT_EQ(files.Names(), c.files) << c.filter;
  }
  FileList none;
  // A missing directory is an error, unlike a filter that matches nothing, which returns 0 with an
  // empty list.
  EXPECT_NE(Audit_FilterFiles(&none.list, (app.path + "/missing").c_str(), "*"), 0);
  AuditHistory_Clear();
}

TEST(TableFiles, ListFileGivesStatesCacheNamesAndReadPaths) {
  fake::ScratchDir dir;
  AuditHistory_Clear();
  // Six rows give four modules. Main.java belongs to another language than the CXX asked for, and
  // the second src/a.cpp row repeats a module. The language is compared without regard to case,
  // and an empty one is accepted.
  std::string list = dir.File("files.lst",
                              "VQL VIEW\n"
                              "COLUMNS 5\n"
                              "module\tlanguage\tstate\tcache\tread\t\n"
                              "string\tstring\tinteger\tstring\tstring\t\n"
                              "DATA\n"
                              "\"src/a.cpp\"\t\"CXX\"\t1\t\"a_1\"\t\"\"\n"
                              "\"src/b.h\"\t\"cxx\"\t2\t\"\"\t\"gen/b.h\"\n"
                              "\"Main.java\"\t\"JAVA\"\t1\t\"\"\t\"\"\n"
                              "\"src/c.cpp\"\t\"\"\t0\t\"\"\t\"\"\n"
                              "\"src/a.cpp\"\t\"CXX\"\t2\t\"\"\t\"\"\n"
                              "\"src/d.cpp\"\t\"CXX\"\t7\t\"\"\t\"\"\n");
  // States are small integers stored in the value pointer itself, so this table owns only its
  // keys. The two text tables below own their values too, and destroying them frees both.
  Hash_TableP states =
      Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 256, HASH_REPLACE | HASH_OWN_KEYS);
  Hash_TableP caches = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 256,
                                        HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
  Hash_TableP reads = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 256,
                                       HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
  FileList files;
  ASSERT_EQ(
      Audit_TableFiles(&files.list, dir.path.c_str(), list.c_str(), "CXX", states, caches, reads),
      0);
  EXPECT_EQ(files.Names(),
            (std::vector<std::string>{"src/a.cpp", "src/b.h", "src/c.cpp", "src/d.cpp"}));
  auto state = [&](const char* name) {
    // The pointer is turned back into the integer it carries. A module without an entry gives the
    // null default, which also reads as 0.
    return static_cast<int>(reinterpret_cast<intptr_t>(Hash_GetDefault(name, states, nullptr)));
  };
  EXPECT_EQ(state("src/a.cpp"), 1);  // the first row of a module counts
  EXPECT_EQ(state("src/b.h"), 2);
  EXPECT_EQ(state("src/c.cpp"), 0);
  EXPECT_EQ(state("src/d.cpp"), 1);  // a state out of range: parsed, and reported
  EXPECT_STREQ(static_cast<const char*>(Hash_GetDefault("src/a.cpp", caches, nullptr)), "a_1");
  // An empty cell makes no entry at all, rather than an entry with empty text.
  EXPECT_EQ(Hash_GetDefault("src/b.h", caches, nullptr), nullptr);
  EXPECT_STREQ(static_cast<const char*>(Hash_GetDefault("src/b.h", reads, nullptr)), "gen/b.h");
  // The one message comes from state 7; the repeated module and the row in another language are
  // skipped silently.
  EXPECT_EQ(AuditHistory_Count(), 1);
  AuditHistory_Clear();
  Hash_TableDestroy(states);
  Hash_TableDestroy(caches);
  Hash_TableDestroy(reads);
}

// Cache names and read paths that would reach outside the cache folder or the application's
// folder are refused, each with a message; the module keeps its own name and is read itself.
TEST(TableFiles, CacheNamesAndReadPathsStayInTheirFolders) {
  fake::ScratchDir dir;
  AuditHistory_Clear();
  // Each row gives the two cells and whether each should be stored. In "gen/..b/c" the part "..b"
  // is an ordinary name, so the path is kept, while ".." as a whole part is refused even after a
  // folder.
  const struct {
    const char* cache;
    const char* read;
    bool cacheKept;
    bool readKept;
  } rows[] = {
      {"../../../x", "", false, false},
      {"a/b", "", false, false},
      {"..", "", false, false},
      {"a\\b", "", false, false},
      {"ok.name", "gen/ok.h", true, true},
      {"", "../../etc/passwd", false, false},
      {"", "/etc/passwd", false, false},
      {"", "gen/../../x", false, false},
      {"", "C:\\x", false, false},
      {"", "gen/..b/c", false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.cache) + " " + row.read);
    // The table has neither a language nor a state column, and the module is still listed.
    const std::string list =
        dir.File("files.lst", std::string("VQL VIEW\nCOLUMNS 3\n") + "module\tcache\tread\t\n" +
                                  "string\tstring\tstring\t\n" + "DATA\n" + "\"src/a.cpp\"\t\"" +
                                  row.cache + "\"\t\"" + row.read + "\"\n");
    Hash_TableP caches = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 256,
                                          HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
    Hash_TableP reads = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 256,
                                         HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
    FileList files;
    ASSERT_EQ(Audit_TableFiles(&files.list, dir.path.c_str(), list.c_str(), "CXX", nullptr, caches,
                               reads),
              0);
    EXPECT_EQ(Hash_GetDefault("src/a.cpp", caches, nullptr) != nullptr, row.cacheKept);
    EXPECT_EQ(Hash_GetDefault("src/a.cpp", reads, nullptr) != nullptr, row.readKept);
    // Only filled cells can be refused: "a/b" with an empty read path gives 1, and "ok.name" with
    // "gen/ok.h" gives 0.
    const int refused =
        (*row.cache != '\0' && !row.cacheKept) + (*row.read != '\0' && !row.readKept);
    EXPECT_EQ(AuditHistory_Count(), refused);
    AuditHistory_Clear();
    Hash_TableDestroy(caches);
    Hash_TableDestroy(reads);
  }
}

TEST(TableFiles, RefusesAListWithoutModules) {
  fake::ScratchDir dir;
  // The header is well formed but has no module column; the next file has no header at all, and
  // the third path does not exist.
  std::string noModule =
      dir.File("bad.lst", "VQL VIEW\nCOLUMNS 1\nname\t\nstring\t\nDATA\n\"a\"\n");
  std::string noHeader = dir.File("plain.lst", "a.c\nb.c\n");
  for (const std::string& list : {noModule, noHeader, dir.path + "/missing.lst"}) {
    FileList files;
    // All three tables may be null when the caller wants only the names.
    EXPECT_NE(Audit_TableFiles(&files.list, dir.path.c_str(), list.c_str(), "C", nullptr, nullptr,
                               nullptr),
              0)
        << list;
    EXPECT_EQ(files.list.count, 0);
  }
  AuditHistory_Clear();
}

}  // namespace
