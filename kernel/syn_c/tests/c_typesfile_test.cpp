/*
 * Checks the text form of the type tables by writing it to a scratch directory, loading it into
 * the library's file list, and comparing either a fresh dump or the loaded structures with what
 * was expected. The file list, use level, module name and application directory belong to the
 * whole process, so the fixture sets them up before a test and puts them back afterwards. Besides
 * the round trip, the tests cover damaged input, the level that turns tables off, and stored times
 * that decide whether a header's table may still be used.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <syn_c/c_types.h>
#include <syn_c/c_typesfile.h>
#include <treekit/vtp.h>
#include "mrv_test/support.h"

namespace {

// a.h declares a namespace N with a type X and a typedef T; m.cpp imports a.h, uses N and
// declares a class A with a member typedef U.
const char* const kSample =
    "FILE: ./a.h 1000\n"
    "outside E1\n"
    "::N E0\n"
    "I0\nU0\nB0\nA0\n"
    "I0\nU0\nB0\nA0\n"
    "::N 8\n"
    "::N::X 2\n"
    "::T 2\n"
    "FILE: ./m.cpp 2000\n"
    "outside E1\n"
    "::A E0\n"
    "I1 ./a.h\nU1 \"\" \"./a.h\" \"::N\"\nB0\nA0\n"
    "I0\nU0\nB0\nA1 \"\" \"./m.cpp\" \"::A\"\n"
    "::T 2\n"
    "::A 2\n"
    "::A::A 0\n"
    "::A::U 2\n";

class TypesFile : public ::testing::Test {
 protected:
  // Starts from an empty file list at level 2, with the scratch directory as the base for names
  // such as ./a.h.
  void SetUp() override {
    VTP_Init();
    dir_ = scratch_.Path().string();
    C_ParserSetTypeTableUseLevel(2);
    C_ParserSetApplicationDirectory(dir_.c_str());
    C_ApplicationTypeTablesFree();
  }
  // Sets the level again because a test may have lowered it, and drops the directory before the
  // scratch directory is removed.
  void TearDown() override {
    C_ApplicationTypeTablesFree();
    C_ParserSetTypeTableUseLevel(2);
    C_ParserSetModuleName(nullptr);
    C_ParserSetApplicationDirectory(nullptr);
  }

  std::string Path(const char* name) const { return dir_ + "/" + name; }
  // The stream is a temporary, closed at the end of its statement, so the file is complete when
  // its path is returned. Binary mode keeps line ends as written.
  std::string Write(const char* name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) { return mrv::test::ReadFile(path); }
  // Loads text into an empty file list and dumps it again.
  std::string LoadAndDump(const std::string& text) {
    C_ApplicationTypeTablesFree();
    C_ApplicationTypeTablesLoad(Write("in.tab", text).c_str());
    std::string out = Path("out.tab");
    C_ApplicationTypeTablesDump(out.c_str());
    return Read(out);
  }
  // A list that does not exist counts as empty.
  static int FileCount() {
    TListS* files = C_TypeTableFiles();
    return files != nullptr ? files->count : 0;
  }

  mrv::test::ScratchDir scratch_{"typesfile"};
  std::string dir_;
};

// The sample is already in the form the dump writes, so one load and dump must return it exactly,
// and a second pass must change nothing.
TEST_F(TypesFile, DumpLoadDumpGivesTheSameText) {
  std::string first = LoadAndDump(kSample);
  EXPECT_EQ(first, kSample);
  EXPECT_EQ(LoadAndDump(first), first);
  ASSERT_EQ(FileCount(), 2);
  auto* m = static_cast<C_TypeFileP>(C_TypeTableFiles()->items[1]);
  EXPECT_STREQ(m->name, "./m.cpp");
  EXPECT_EQ(m->time, 2000);
  ASSERT_EQ(m->root->imports.count, 1);
  // The import has become a pointer to the loaded table of a.h, no longer just its name.
  EXPECT_EQ(static_cast<C_ScopeRefP>(m->root->imports.items[0])->file,
            C_TypeTableFiles()->items[0]);
  auto* a = static_cast<C_ScopeP>(m->root->children.items[0]);
  EXPECT_EQ(a->parent, m->root);
  EXPECT_STREQ(a->name, "::A");
  ASSERT_EQ(a->associated.count, 1);
  // The A1 entry of ::A names its own file, so the reference leads back to m itself.
  EXPECT_EQ(static_cast<C_ScopeRefP>(a->associated.items[0])->file, m);
}

// No section describes zz.h, so what refers to it is dropped and the counts shrink: I2 becomes I1
// and U1 becomes U0. The B1 entry names m.c, which is loaded, and stays.
TEST_F(TypesFile, EntriesOfFilesNotLoadedDisappear) {
  std::string text =
      "FILE: ./m.c 5\noutside E0\nI2 ./zz.h ./m.c\nU1 \"\" \"./zz.h\" \"::Q\"\nB1 \"p\" \"./m.c\" "
      "\"::B\"\nA0\n::T 2\n";
  EXPECT_EQ(LoadAndDump(text),
            "FILE: ./m.c 5\noutside E0\nI1 ./m.c\nU0\nB1 \"p\" \"./m.c\" \"::B\"\nA0\n::T 2\n");
}

// A name with blanks or quotes is written in quotes, with inner quotes doubled: "./say ""hi"".c"
// stands for ./say "hi".c.
TEST_F(TypesFile, NamesWithBlanksSurvive) {
  std::string text =
      "FILE: \"./my dir/a h.h\" 7\noutside E1\n\"::odd name\" E0\nI0\nU0\nB0\nA0\nI0\nU0\nB0\nA0\n"
      "\"::T T\" 2\n"
      "FILE: \"./say \"\"hi\"\".c\" 8\noutside E0\nI1 \"./my dir/a h.h\"\nU1 \"a b\" \"./my dir/a "
      "h.h\" \"::odd name\"\nB0\nA0\n";
  EXPECT_EQ(LoadAndDump(text), text);
  ASSERT_EQ(FileCount(), 2);
  EXPECT_STREQ(static_cast<C_TypeFileP>(C_TypeTableFiles()->items[1])->name, "./say \"hi\".c");
}

TEST_F(TypesFile, CorruptSectionKeepsWhatWasRead) {
  // Keeps the section of a.h whole and follows it with one that breaks at BX, where a count should
  // stand.
  std::string text = std::string(kSample).substr(0, std::string(kSample).find("FILE: ./m.cpp")) +
                     "FILE: ./m.cpp 2000\noutside E1\n::A E0\nI1 ./a.h\nU0\nBX\nA0\n";
  // The complaint goes to standard output, so capturing must begin before the load.
  testing::internal::CaptureStdout();
  std::string dumped = LoadAndDump(text);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CORRUPT TYPES FILE\n");
  std::string firstSection =
      std::string(kSample).substr(0, std::string(kSample).find("FILE: ./m.cpp"));
  // m.cpp does not exist: its table keeps the time of its creation, -1.
  EXPECT_EQ(dumped,
            firstSection +
                "FILE: ./m.cpp -1\noutside E1\n::A E0\nI1 ./a.h\nU0\nB0\nA0\nI0\nU0\nB0\nA0\n");

  // Four broken scope trees: a root not called outside, a child called outside, a root without its
  // E count, and a root that promises one child that does not come.
  const char* trees[] = {"FILE: x 1\nouter E0\n", "FILE: x 1\noutside E1\noutside E0\n",
                         "FILE: x 1\noutside\n", "FILE: x 1\noutside E1\n"};
  for (const char* tree : trees) {
    testing::internal::CaptureStdout();
    LoadAndDump(tree);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CORRUPT TYPES FILE\n") << tree;
  }
}

// The file must open with the bare word FILE:, so a longer word or the same word in quotes loads
// nothing. A missing file and a null path are passed over too.
TEST_F(TypesFile, NothingIsLoadedWithoutTheFirstSectionHead) {
  for (const char* text :
       {"", "\n", "FILES: ./a.h 1\n", "\"FILE:\" ./a.h 1\noutside E0\nI0\nU0\nB0\nA0\n"}) {
    C_ApplicationTypeTablesLoad(Write("in.tab", text).c_str());
    EXPECT_EQ(FileCount(), 0) << text;
  }
  C_ApplicationTypeTablesLoad(Path("missing.tab").c_str());
  C_ApplicationTypeTablesLoad(nullptr);
  EXPECT_EQ(FileCount(), 0);
  // A head without a time ends the load before any section.
  C_ApplicationTypeTablesLoad(Write("in.tab", "FILE: ./a.h\n").c_str());
  EXPECT_EQ(FileCount(), 0);
}

// Tables are loaded at level 2 first, so that the dump at level 0 has something it could have
// written.
TEST_F(TypesFile, LevelZeroNeitherWritesNorReads) {
  C_ApplicationTypeTablesLoad(Write("in.tab", kSample).c_str());
  ASSERT_EQ(FileCount(), 2);
  C_ParserSetTypeTableUseLevel(0);
  std::string out = Path("level0.tab");
  C_ApplicationTypeTablesDump(out.c_str());
  EXPECT_FALSE(std::filesystem::exists(out));
  // Freeing works at level 0 as well, and leaves the list empty for the load that follows.
  C_ApplicationTypeTablesFree();
  EXPECT_EQ(FileCount(), 0);
  C_ApplicationTypeTablesLoad(Path("in.tab").c_str());
  EXPECT_EQ(FileCount(), 0);
  // An uncreatable file is not written, silently, and leaves nothing beside it.
  C_ParserSetTypeTableUseLevel(2);
  C_ApplicationTypeTablesDump(Path("no/such/dir/t.tab").c_str());
  EXPECT_FALSE(std::filesystem::exists(Path("no")));
}

// Runs once with the header's real modification time in the table and once with a time ten seconds
// older.
TEST_F(TypesFile, LoadedTablesKeepTheirTimesSoThatEditedHeadersAreStale) {
  Write("a.h", "typedef int T;\n");
  struct stat st {};
  ASSERT_EQ(stat(Path("a.h").c_str(), &st), 0);
  const int now = static_cast<int>(st.st_mtime);
  for (int stored : {now, now - 10}) {
    C_ApplicationTypeTablesFree();
    std::string text =
        "FILE: ./a.h " + std::to_string(stored) + "\noutside E0\nI0\nU0\nB0\nA0\n::T 2\n";
    C_ApplicationTypeTablesLoad(Write("in.tab", text).c_str());
    ASSERT_EQ(FileCount(), 1);
    // The loader must keep the time from the text instead of taking the file's own.
    EXPECT_EQ(static_cast<C_TypeFileP>(C_TypeTableFiles()->items[0])->time, stored);
    // The module is named before its table is created, and the include comes before the question.
    // With equal times T is imported from the loaded table; with the older one the header counts
    // as changed and T stays unknown.
    C_ParserSetModuleName(Path("m.c").c_str());
    C_TypeTableCreate();
    C_TypeTableInclude("a.h", 1);
    EXPECT_EQ(C_IsTypeName("T"), stored == now ? 1 : 0) << stored;
    EXPECT_EQ(C_IsTypeName("U"), 0);
    C_TypeTableSave();
  }
}

}  // namespace
