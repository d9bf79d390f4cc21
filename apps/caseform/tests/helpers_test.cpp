// The shared operations, the command line, the component lists, the system fields and the
// preferences file, without any window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "caseform/attach_table.h"
#include "caseform/command_line.h"
#include "caseform/helpers.h"
#include "caseform/prefs.h"
#include "caseform/sequential.h"
#include "caseform/system_fields.h"
#include "caseform/texts.h"
#include "mrv_test/support.h"

namespace caseform {
namespace {

using Pieces = std::vector<std::string>;
const std::string kNul(1, '\0');

TEST(CaseHelpers, SplitPieces) {
  const struct {
    std::string text;
    Pieces pieces;
  } rows[] = {
      // One file chosen: no NUL at all.
      {"/home/u/report.txt", {"", "/home/u/report.txt"}},
      // Files of the root folder: its separator is dropped, so joining adds exactly one.
      {"/" + kNul + "a" + kNul + "b", {"", "a", "b"}},
      {"/home/u" + kNul + "a.txt" + kNul + "b.txt", {"/home/u", "a.txt", "b.txt"}},
      // A folder whose last name is one letter stays whole.
      {"/home/u/x" + kNul + "a.txt", {"/home/u/x", "a.txt"}},
      // Two NULs in a row end the split; the rest comes whole.
      {"/d" + kNul + "a" + kNul + kNul + "b" + kNul + "c", {"/d", "a", "b" + kNul + "c"}},
      {"", {"", ""}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(SplitPieces(row.text, kNul, -1, Compare::kExact), row.pieces)
        << std::filesystem::path(row.text);
  // The process table's form with its "//" delimiter, and a limit.
  EXPECT_EQ(SplitPieces("12//3//x", "//", -1, Compare::kExact), (Pieces{"12", "3", "x"}));
  EXPECT_EQ(SplitPieces("a,b,c,d", ",", 2, Compare::kExact), (Pieces{"a", "b", "c,d"}));
  EXPECT_EQ(SplitPieces("aXbxc", "x", -1, Compare::kIgnoreCase), (Pieces{"a", "b", "c"}));
  EXPECT_EQ(SplitPieces("aXbxc", "x", -1, Compare::kExact), (Pieces{"aXb", "c"}));
}

TEST(CaseHelpers, TakePieceStripExtensionAndCutAtNul) {
  std::string text = "left//right//end";
  EXPECT_EQ(TakePiece(text, "//", Compare::kExact), "left");
  EXPECT_EQ(text, "right//end");
  std::string none = "no delimiter";
  EXPECT_EQ(TakePiece(none, "//", Compare::kExact), "");
  EXPECT_EQ(none, "no delimiter");

  EXPECT_EQ(StripExtension("a.b.c"), "a.b");
  EXPECT_EQ(StripExtension("notepad.exe"), "notepad");
  EXPECT_EQ(StripExtension("caseform"), "caseform");
  EXPECT_EQ(CutAtNul("abc"), "abc");
  EXPECT_EQ(CutAtNul("ab" + kNul + "cd"), "ab");
  EXPECT_EQ(CutAtNul(kNul + "x"), "");
}

TEST(CaseHelpers, Folders) {
  EXPECT_EQ(WindowsFolder(), "/etc/");
  const std::string temp = TempFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '/');
  EXPECT_FALSE(HomeFolder().empty());
}

TEST(CaseHelpers, EnglishLanguageNames) {
  const std::pair<const char*, const char*> rows[] = {
      {"ja_JP.UTF-8", "Japanese"},
      {"ko_KR.eucKR", "Korean"},
      {"en_GB.UTF-8", "English"},
      {"de", "German"},
      {"C", ""},
      {"", ""},
      {"jax_XX", ""},
  };
  for (const auto& [locale, name] : rows) EXPECT_EQ(EnglishLanguageName(locale), name) << locale;
}

// A /proc of our own: numbered folders whose exe links name programs; anything else is not a
// process.
TEST(CaseHelpers, ProcessListFromAProcFolder) {
  mrv::test::ScratchDir proc("caseform_proc");
  const std::pair<int, const char*> processes[] = {
      {31, "/usr/bin/bash"}, {4, "/opt/x/bin/caseform"}, {200, "/opt/x/bin/caseform"}};
  for (const auto& [pid, exe] : processes) {
    std::filesystem::create_directories(proc.Path() / std::to_string(pid));
    std::filesystem::create_symlink(exe, proc.Path() / std::to_string(pid) / "exe");
  }
  std::filesystem::create_directories(proc.Path() / "7");  // no program to read
  std::filesystem::create_directories(proc.Path() / "self");
  proc.Write("uptime", "1 1\n");
  const std::string root = proc.Path().string();
  EXPECT_EQ(ListProcessIds(root), (std::vector<int>{4, 7, 31, 200}));
  EXPECT_EQ(ProcessExeName(4, root), "caseform");
  EXPECT_EQ(ProcessExeName(31, root), "bash");
  EXPECT_EQ(ProcessExeName(7, root), "");
  EXPECT_EQ(ProcessExeName(99, root), "");
  EXPECT_TRUE(ListProcessIds(root + "/missing").empty());
  // The real one holds this test.
  EXPECT_EQ(ProcessExeName(static_cast<int>(getpid())), "caseform_forms_tests");
}

TEST(CaseCommandLine, WordsAndValues) {
  const struct {
    const char* line;
    const char* word;
    bool present;
    const char* value;
  } rows[] = {
      {"-fileLocation a.xml /kvnm", "-fileLocation", true, "a.xml"},
      {"-fileLocation a.xml /kvnm", "/kvnm", true, ""},
      {"/KVNMDIR /opt/k", "/kvnm", true, "IR"},
      {"/KVNMDIR /opt/k", "/kvnmdir", true, "/opt/k"},
      // Cut before " /" even inside quotes; quotes stay.
      {"-fileLocation \"/tmp/a /b.xml\"", "-fileLocation", true, "\"/tmp/a"},
      // A word at the very end has no value; one character after the word is skipped.
      {"/kvnm /version", "/version", true, ""},
      {"/kvnm /version 7.5 /build 12", "/build", true, "12"},
      {"/version  7.5 ", "/version", true, " 7.5 "},
      {"/AddDir", "/adddir", true, ""},
      {"", "/wa", false, ""},
      {"/kvnm", "/wa", false, ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(HasCommandWord(row.line, row.word), row.present) << row.line << " " << row.word;
    EXPECT_EQ(CommandWordValue(row.line, row.word), row.value) << row.line << " " << row.word;
  }
  const char* argv[] = {"caseform", "-fileLocation", "/a b.xml", "/kvnm"};
  EXPECT_EQ(JoinArguments(4, argv), "-fileLocation /a b.xml /kvnm");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

TEST(CaseSequential, ValuesInPairsOfLines) {
  EXPECT_EQ(ReadSequentialValues("\"C1\",\"Editor, graphics\"\r\nC2, Browser \n\n\"C3\",\"\"\n"),
            (std::vector<std::string>{"C1", "Editor, graphics", "C2", "Browser", "C3", ""}));
  EXPECT_EQ(ReadSequentialValues("C4,\"Code gen\"x,C5\nlast"),
            (std::vector<std::string>{"C4", "Code gen", "C5", "last"}));
  EXPECT_TRUE(ReadSequentialValues("").empty());
  EXPECT_EQ(ReadSequentialValues("\"open"), (std::vector<std::string>{"open"}));
}

TEST(CaseAttachTable, KeysWithoutCaseInTheOrderOfAdding) {
  CAttachTable table;
  EXPECT_TRUE(table.Add("/Home/u/A.txt", ""));
  EXPECT_TRUE(table.Add("/d/*.*", "CLI Added Directory"));
  EXPECT_FALSE(table.Add("/home/U/a.TXT", "again"));
  ASSERT_NE(table.Find("/HOME/u/a.txt"), nullptr);
  EXPECT_EQ(*table.Find("/HOME/u/a.txt"), "");
  EXPECT_TRUE(table.Set("/home/u/a.txt", "log"));
  EXPECT_EQ(table.Entries().front(), (std::pair<std::string, std::string>{"/Home/u/A.txt", "log"}));
  EXPECT_TRUE(table.Remove("/D/*.*"));
  EXPECT_FALSE(table.Remove("/D/*.*"));
  EXPECT_FALSE(table.Set("/nothing", "x"));
  EXPECT_EQ(table.Size(), 1u);
}

std::unique_ptr<CCaseTexts> InstalledTexts() {
  std::string error;
  std::unique_ptr<CCaseTexts> texts = CCaseTexts::LoadInstalled(&error);
  EXPECT_NE(texts, nullptr) << error;
  return texts;
}

TEST(CaseSystemFields, FromOsRelease) {
  std::unique_ptr<CCaseTexts> texts = InstalledTexts();
  ASSERT_NE(texts, nullptr);
  mrv::test::ScratchDir dir("caseform_os");
  const std::pair<const char*, const char*> rows[] = {
      {"NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Quoted \"one\"'\n", "Quoted \"one\""},
      {"PRETTY_NAME=\"a \\\"b\\\"\"\n", "a \"b\""},
      {"PRETTY_NAME=Bare\n", "Bare"},
      {"NAME=NoPretty\n", "Not Determined"},
      {"PRETTY_NAME=\"\"\n", "Not Determined"},
  };
  for (const auto& [text, name] : rows)
    EXPECT_EQ(OsVersionName(*texts, dir.Write("os-release", text)), name) << text;
  EXPECT_EQ(OsVersionName(*texts, dir / "missing"), "Not Determined");
  EXPECT_EQ(getServicePackLevel(*texts), "No Service Pack Installed");
  EXPECT_FALSE(getBuild().empty());
}

TEST(CasePrefs, DetailsByNameAndMissingOnesEmpty) {
  mrv::test::ScratchDir dir("caseform_prefs");
  const std::string whole =
      dir.Write("whole.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KDX_DETAILS>"
                "<detail name=\"KDX_INTERNAL_EMAIL_ADDRESS\" value=\"me@harlund.example\"/>"
                "<detail name=\"KDX_GEOGRAPHICAL_LOCATION\" value=\"Internal\"/>"
                "<detail name=\"KDX_IS_INTERNAL\" value=\"Y\"/>"
                "<detail name=\"KDX_DETAILS\" value=\"1234567\"/>"
                "<detail name=\"KDX_DETAILS\" value=\"7654321\"/></KDX_DETAILS>\n");
  std::optional<CCasePrefs> prefs = ReadPrefs(whole);
  ASSERT_TRUE(prefs.has_value());
  EXPECT_EQ(prefs->customerNumber, "1234567");
  EXPECT_EQ(prefs->region, "Internal");
  EXPECT_EQ(prefs->internalEmail, "me@harlund.example");

  prefs = ReadPrefs(dir.Write("part.xml",
                              "<KDX_DETAILS><detail name=\"KDX_DETAILS\"/>"
                              "<other><detail name=\"KDX_GEOGRAPHICAL_LOCATION\" "
                              "value=\"EMEA\"/></other></KDX_DETAILS>"));
  ASSERT_TRUE(prefs.has_value());
  EXPECT_EQ(prefs->customerNumber, "");
  EXPECT_EQ(prefs->region, "");
  EXPECT_EQ(prefs->internalEmail, "");

  EXPECT_FALSE(ReadPrefs(dir.Write("broken.xml", "<KDX_DETAILS><detail name=\"x\">")));
  EXPECT_FALSE(ReadPrefs(dir.Write("empty.xml", "")));
  EXPECT_FALSE(ReadPrefs(dir / "missing.xml"));
}

TEST(CasePrefs, FoldersMadeWhenMissing) {
  mrv::test::ScratchDir dir("caseform_prefs");
  const std::string folder = dir / "config/Quenby/Tarvo/";
  EXPECT_TRUE(MakePrefsFolders(folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(MakePrefsFolders(folder));
  dir.Write("file", "x");
  EXPECT_FALSE(MakePrefsFolders(dir / "file/Quenby/Tarvo/"));
}

}  // namespace
}  // namespace caseform
