/*
 * Exercises path expansion, file lookup and opening, temporary files, output writing and the
 * dependency file against real files in a scratch directory. The fixture resets the message state
 * around every test, and diagnostics are checked by capturing stderr. Some tests change
 * environment variables or the current directory, which belong to the whole process, so each sets
 * the values it depends on. Checks that need a failing device use /dev/full and are skipped where
 * it cannot be opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ctutil/depfile.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "mrv_test/support.h"

namespace fs = std::filesystem;

namespace {

// Gives a missing result a visible text, so that it differs from an empty path and a failed
// comparison is readable.
std::string take(const std::optional<std::string>& s) { return s.value_or("(none)"); }

class Files : public testing::Test {
 protected:
  void SetUp() override { msg_reset_all(); }
  void TearDown() override { msg_reset_all(); }
  std::string Write(const std::string& name, const std::string& text = "x") {
    std::string p = (dir / name).string();
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the path is returned.
    std::ofstream(p) << text;
    return p;
  }
  mrv::test::ScratchDir scratch{"ctutil_files"};
  // Must stay below scratch: members are initialised in order of declaration, and this one reads
  // the other.
  fs::path dir = scratch.Path();
};

TEST_F(Files, ExpandVarsForms) {
  setenv("CTU_A", "/alpha", 1);
  EXPECT_EQ(path_expand_vars("$CTU_A/x", MSG_NONE), "/alpha/x");
  EXPECT_EQ(path_expand_vars("$(CTU_A)/x", MSG_NONE), "/alpha/x");
  // The parentheses end the name, so a letter can follow directly.
  EXPECT_EQ(path_expand_vars("a$(CTU_A)b", MSG_NONE), "a/alphab");
  EXPECT_EQ(path_expand_vars("plain", MSG_NONE), "plain");
  // Makes sure the variable is missing whatever the calling environment holds. The whole expansion
  // then fails; no partly expanded path is returned.
  unsetenv("CTU_UNDEFINED");
  testing::internal::CaptureStderr();
  EXPECT_EQ(path_expand_vars("$CTU_UNDEFINED/x", MSG_ERROR), std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "CTU_UNDEFINED: Error:  Undefined variable.\n");
}

TEST_F(Files, OpenCheckedUnderHomeDirectoryAndUndefined) {
  Write("f.txt", "hello");
  // Points HOME at the scratch directory, so the expanded name leads to the file just written.
  setenv("HOME", dir.c_str(), 1);
  FILE* f = file_open_checked("$(HOME)/f.txt", "r", MSG_ERROR);
  ASSERT_NE(f, nullptr);
  fclose(f);
  testing::internal::CaptureStderr();
  // Three different causes, a directory, an empty name and a missing file, all give null. Their
  // messages are captured together, so each is looked for by its own words.
  EXPECT_EQ(file_open_checked(dir.c_str(), "r", MSG_ERROR), nullptr);
  EXPECT_EQ(file_open_checked("", "r", MSG_ERROR), nullptr);
  EXPECT_EQ(file_open_checked((dir / "missing").c_str(), "r", MSG_WARNING), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(std::string(dir) + ": Error:  is a directory."), std::string::npos) << err;
  EXPECT_NE(err.find("empty file name."), std::string::npos);
  EXPECT_NE(err.find("No such file or directory"), std::string::npos);
}

// Shows the order by taking sources away or adding them: the file named by the variable, then the
// current directory, then the home directory, then the directory given last. An explicit first
// argument is used when given.
TEST_F(Files, SearchOrder) {
  std::string viaVar = Write("var.mac");
  fs::create_directories(dir / "cwd");
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "util");
  std::ofstream((dir / "home" / ".x.mac").string()) << "h";
  std::ofstream((dir / "util" / ".x.mac").string()) << "u";
  fs::current_path(dir / "cwd");
  setenv("HOME", (dir / "home").c_str(), 1);
  setenv("CTU_UTIL", (dir / "util").c_str(), 1);
  setenv("CTU_MAC", viaVar.c_str(), 1);
  EXPECT_EQ(take(file_search(nullptr, "CTU_MAC", ".x.mac", 1, 1, "$CTU_UTIL")), viaVar);
  // A variable naming an unreadable file is passed over.
  setenv("CTU_MAC", (dir / "nothing").c_str(), 1);
  EXPECT_EQ(take(file_search(nullptr, "CTU_MAC", ".x.mac", 1, 1, "$CTU_UTIL")),
            (dir / "home" / ".x.mac").string());
  // A 0 as fifth argument leaves out the home directory, so the copy under util is found.
  EXPECT_EQ(take(file_search(nullptr, "CTU_MAC", ".x.mac", 1, 0, "$CTU_UTIL")),
            (dir / "util" / ".x.mac").string());
  // An undefined variable in the last directory just means that nothing is found.
  EXPECT_EQ(take(file_search(nullptr, "CTU_MAC", ".x.mac", 1, 0, "$CTU_NOPE")), "(none)");
  // This copy in the current directory now wins over the one in home, and is returned as the bare
  // name.
  std::ofstream(".x.mac") << "c";
  EXPECT_EQ(take(file_search(nullptr, "CTU_MAC", ".x.mac", 1, 1, nullptr)), ".x.mac");
  EXPECT_EQ(take(file_search(viaVar.c_str(), nullptr, ".x.mac", 1, 1, nullptr)), viaVar);
  // The scratch directory should not stay the current directory when it is cleaned up, or later
  // relative paths would have no base.
  fs::current_path(fs::temp_directory_path());
}

TEST_F(Files, MakeDirsCreatesEveryLevel) {
  fs::create_directories(dir / "a");
  // The slash at the end marks c as a directory to create. Without it the last part counts as a
  // file name and only its parents are made, as with out.sta below.
  std::string target = (dir / "a").string() + "/b/c/";
  EXPECT_EQ(path_make_dirs(target.c_str()), 1);
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
  std::string file = (dir / "x" / "y" / "out.sta").string();
  EXPECT_EQ(path_make_dirs(file.c_str()), 1);
  EXPECT_TRUE(fs::is_directory(dir / "x" / "y"));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(Files, KindsStemAndDate) {
  std::string f = Write("k.c");
  // 1 is a directory, 2 a file and 0 nothing there.
  EXPECT_EQ(file_kind(dir.c_str()), 1);
  EXPECT_EQ(file_kind(f.c_str()), 2);
  EXPECT_EQ(file_kind((dir / "none").c_str()), 0);
  EXPECT_EQ(file_readable(dir.c_str()), 0);
  // Both kinds of slash separate directories, and the name is cut at its first dot, so a.b.c gives
  // a.
  EXPECT_EQ(cc_file_stem("C:\\dir/sub\\mrv_c.exe"), "mrv_c");
  EXPECT_EQ(cc_file_stem("/x/y/a.b.c"), "a");
  // With true the date is replaced by a fixed text, the same one that a missing file gets.
  EXPECT_EQ(cc_file_date(f.c_str(), true), "mm/dd/yy-hh:mm:ss");
  EXPECT_EQ(cc_file_date((dir / "none").c_str(), false), "mm/dd/yy-hh:mm:ss");
  std::string d = cc_file_date(f.c_str(), false);
  // The real time varies, so only the shape is checked: 8 characters of date, a dash and 8 of time
  // make 17.
  EXPECT_EQ(d.size(), 17u);
  EXPECT_EQ(d[2], '/');
  EXPECT_EQ(d[8], '-');
}

TEST_F(Files, InstallFileLooksBesideTheBinDirectory) {
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "util");
  std::ofstream((dir / "util" / ".mrv_c.mac").string()) << "M";
  // The install directory is derived from the program path: from bin/mrv_c the lookup goes to the
  // util directory next to bin.
  cc_set_program_path((dir / "bin" / "mrv_c").c_str());
  EXPECT_STREQ(cc_program_name(), "mrv_c");
  EXPECT_EQ(take(cc_install_file(1, ".mrv_c.mac")), (dir / "util" / ".mrv_c.mac").string());
  // The file does exist under util, but the numbers 2 and 9 do not lead there.
  EXPECT_EQ(cc_install_file(2, ".mrv_c.mac"), std::nullopt);
  EXPECT_EQ(cc_install_file(9, ".mrv_c.mac"), std::nullopt);
}

TEST_F(Files, TempNamesAreFreshFiles) {
  const std::optional<std::string> a = file_temp_name_utf8(dir.c_str(), "t");
  const std::optional<std::string> b = file_temp_name_utf8(dir.c_str(), "t");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  // The call creates the file along with the name, which keeps the name from being handed out
  // twice.
  EXPECT_TRUE(fs::exists(*a));
  EXPECT_EQ(file_temp_name_utf8((dir / "no" / "such").c_str(), "t"), std::nullopt);
}

// Only regular files are read: a directory would read as nothing, a FIFO would block the open.
TEST_F(Files, OpenRegularRefusesOtherKinds) {
  const std::string regular = Write("r.c", "int x;\n");
  const std::string fifo = (dir / "f.c").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // /dev/null could be opened without blocking, yet it is refused with the same error as the FIFO,
  // because it is not a regular file either.
  const struct {
    std::string path;
    int error;  // 0 when it opens
  } cases[] = {
      {regular, 0},
      {dir.string(), EISDIR},
      {fifo, EINVAL},
      {"/dev/null", EINVAL},
      {(dir / "missing.c").string(), ENOENT},
  };
  for (const auto& c : cases) {
    // Cleared for each case so that an error left by the one before cannot satisfy the check.
    errno = 0;
    FILE* f = file_open_regular(c.path.c_str(), "r");
    EXPECT_EQ(f != nullptr, c.error == 0) << c.path;
    if (f) {
      char line[16] = {};
      EXPECT_NE(std::fgets(line, sizeof line, f), nullptr);
      EXPECT_STREQ(line, "int x;\n");
      std::fclose(f);
    } else {
      EXPECT_EQ(errno, c.error) << c.path;
    }
  }
  // What reads through the checked open says why.
  testing::internal::CaptureStderr();
  // The checked open returns null too, so the FIFO does not block here either.
  EXPECT_EQ(file_open_checked(fifo.c_str(), "r", MSG_ERROR), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
}

// Text made in pieces reaches the file whole and in order; what is below a piece waits for the
// last write; a failed write is reported then and at every later write.
TEST_F(Files, PiecesReachTheFileWholeOrFail) {
  const std::string path = (dir / "pieces.txt").string();
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::string expected;
  {
    // The inner block ends the life of pieces before the file is closed.
    file_pieces pieces(f);
    // The lines add up to 108890 bytes, enough for write_full to send out pieces along the way.
    for (int i = 0; i < 20000; ++i) {
      const std::string line = std::to_string(i) + "\n";
      pieces.text() += line;
      expected += line;
      pieces.write_full();
    }
    EXPECT_LT(pieces.text().size(), expected.size());  // earlier pieces already written
    // Sends what is left below a full piece and empties the text.
    EXPECT_TRUE(pieces.write());
    EXPECT_TRUE(pieces.text().empty());
  }
  ASSERT_EQ(std::fclose(f), 0);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);

  // Without a file the text is dropped.
  file_pieces dropped(nullptr);
  dropped.text() = "x";
  EXPECT_TRUE(dropped.write());
  EXPECT_TRUE(dropped.text().empty());

  // Linux offers this device for testing; every write to it fails for lack of space.
  FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  // Without a buffer the error appears at the write itself instead of at fclose.
  std::setvbuf(full, nullptr, _IONBF, 0);
  file_pieces failing(full);
  failing.text() = "x";
  EXPECT_FALSE(failing.write());
  // The failure is remembered, so a further write also reports it.
  EXPECT_FALSE(failing.write());
  std::fclose(full);
}

// An output written anew over the last run's holds the new text alone, whatever the old one's
// length, in the same file (its mode as it was, as mode "w" keeps it); a failed write says why.
TEST_F(Files, RewrittenOutputHoldsTheNewTextAlone) {
  struct Case {
    const char* before;  // none: no file yet
    std::string after;
  };
  // The cases are no old file, a longer one, a shorter one and an equal one. In the second, 6
  // characters replace 35, and the other 29 must be gone after the close.
  const Case cases[] = {{nullptr, "new"},
                        {"a much longer text of the last run\n", "short\n"},
                        {"old\n", std::string(100000, 'n')},
                        {"same\n", "same\n"}};
  const std::string path = (dir / "out.mtr").string();
  for (const Case& c : cases) {
    // Removes the result of the case before, so that the first field alone decides whether an old
    // file exists.
    std::filesystem::remove(path);
    if (c.before) {
      // The mode 0640 set next is unlike the usual 0644 of a new file, so replacing the file
      // instead of rewriting it would normally show.
      std::ofstream(path) << c.before;
      ::chmod(path.c_str(), 0640);
    }
    FILE* f = file_open_rewrite_checked(path.c_str(), MSG_ERROR);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(c.after.data(), 1, c.after.size(), f), c.after.size());
    EXPECT_TRUE(file_close_rewritten(f));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.after) << c.after.size();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mode of a newly created file depends on the umask, so it is checked only where a file
    // was there before.
    if (c.before) {
      EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(file_open_rewrite_checked(dir.c_str(), MSG_ERROR), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("is a directory"), std::string::npos);

  FILE* full = file_open_rewrite_checked("/dev/full", MSG_ERROR);
  if (!full) GTEST_SKIP() << "no /dev/full";
  // A single character stays in the stream's buffer, so the error comes up only when the close
  // writes it out.
  std::fputs("x", full);
  // Cleared just before the close, so ENOSPC must come from there.
  errno = 0;
  EXPECT_FALSE(file_close_rewritten(full));
  EXPECT_EQ(errno, ENOSPC);
}

// ---------------------------------------------------------------- dependency file

// The entry points drive the platform's writer (its quoting and failures: platform/tests): the
// command line of mrv_c -nocccp a.c, a later main input replacing the earlier, duplicates and
// nulls dropped, and -1 for a file that cannot be written.
TEST_F(Files, DepfileFormatAndDuplicates) {
  std::string file = (dir / "a.mrv_c").string();
  depfile_init();
  depfile_add_argsline({"mrv_c", "-nocccp", "a.c"});
  depfile_set_depfile(file.c_str());
  // Outputs are added first here but come last in the file: the dump groups by kind, and within
  // outputs it keeps the order of adding.
  depfile_add_output("a.sta");
  depfile_add_output("a.mtr");
  depfile_add_output("a.sta");
  depfile_add_input("inc.h");
  depfile_add_input(nullptr);
  depfile_add_input("inc.h");
  depfile_add_maininput("old.c");
  depfile_add_maininput("a.c");
  ASSERT_EQ(depfile_dump(), 0);
  std::string text = mrv::test::ReadFile(file);
  EXPECT_EQ(text,
            "incr::DepCommandLine {mrv_c} {-nocccp} {a.c}\n"
            "incr::DepMainInput {a.c}\n"
            "incr::DepInput {inc.h}\n"
            "incr::DepOutput {a.sta}\n"
            "incr::DepOutput {a.mtr}\n");
  // Ends the first round; the next one sets only a file name.
  depfile_finalize();
  // The parent directories do not exist and the dump does not create them, hence the -1.
  depfile_set_depfile((dir / "no" / "dir" / "x").c_str());
  EXPECT_EQ(depfile_dump(), -1);
  depfile_finalize();
}

}  // namespace
