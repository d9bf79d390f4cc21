/*
 * Checks a settings store that layers a user ini file over a machine one, together with the helper
 * that turns a stored value into an install path. Most tests start from two small files written
 * into a scratch directory, open a store on them and compare lookups, listings or the files
 * themselves. Where a change must have reached the disk, a second store is opened on the same
 * paths and asked instead. The test of the shared instance compares only paths and identity and
 * writes nothing through it.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mrv_test/support.h"
#include "platform/install_settings.h"
#include "platform/path.h"

namespace {

namespace fs = std::filesystem;

using mrv::test::ReadFile;
using mrv::test::WriteFile;

class SettingsTest : public ::testing::Test {
 protected:
  // Runs before each test, so both files start from the same text whatever an earlier test wrote.
  void SetUp() override {
    machine_ = dir_ + "/install/etc/settings.ini";
    user_ = dir_ + "/config/morvane/settings.ini";
    WriteFile(machine_,
              "; machine settings\n"
              "[Software\\Harlund\\Morvane\\6.6\\Ref]\n"
              "Path=C:\\Program Files\\Morvane\\ref\n"
              "Shared=machine\n"
              "Level = 3\n"
              "\n"
              "[Software\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\Text]\n"
              "Pathname=textedit.dll\n"
              "Class=TextEditor\n"
              "[Software\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\Graph]\n"
              "Pathname=graph.dll\n");
    // The first section is in lower case with slashes and SHARED is in capitals, so a store
    // comparing names byte by byte would not pair them with the machine file's Ref and Shared.
    WriteFile(user_,
              "[software/harlund/morvane/6.6/ref]\n"
              "SHARED=user\n"
              "UserOnly=yes\n"
              "[Software\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\Mine]\n"
              "Pathname=mine.dll\n");
  }
  mrv::test::ScratchDir scratch_{"mrv_settings"};
  // Members are initialised in declaration order and dir_ reads scratch_, so scratch_ has to stay
  // declared above it.
  std::string dir_ = scratch_.Path().string(), machine_, user_;
};

constexpr const char* kRef = "Software\\Harlund\\Morvane\\6.6\\Ref";

TEST_F(SettingsTest, ReadsUserBeforeMachineIgnoringCaseAndSeparators) {
  plat::SettingsStore store(machine_, user_);
  struct {
    const char* key;
    const char* name;
    std::optional<std::string> want;
  } cases[] = {
      {kRef, "Shared", "user"},                           // user overrides machine
      {kRef, "Path", "C:\\Program Files\\Morvane\\ref"},  // machine only, backslashes kept
      {kRef, "UserOnly", "yes"},
      {kRef, "Level", "3"},  // blanks around '=' dropped
      {"SOFTWARE/HARLUND/MORVANE/6.6/REF", "path", "C:\\Program Files\\Morvane\\ref"},
      {"/Software\\\\Harlund/Morvane\\6.6\\Ref\\", "shared", "user"},
      {kRef, "Missing", std::nullopt},
      {"Software\\Harlund\\Morvane\\6.6", "Path", std::nullopt},  // a parent key holds no values
      {"Software\\Other", "Path", std::nullopt},
  };
  // The key with a leading, a doubled and a trailing separator must reach the same section as
  // kRef, so empty key parts do not count.
  for (const auto& c : cases)
    EXPECT_EQ(store.Get(c.key, c.name), c.want) << c.key << " / " << c.name;
}

TEST_F(SettingsTest, WritesGoToTheUserFileOnly) {
  plat::SettingsStore store(machine_, user_);
  std::string machine_before = ReadFile(machine_);
  ASSERT_TRUE(store.Set(kRef, "Path", "/opt/ref"));
  ASSERT_TRUE(store.Set("Software/Harlund/Morvane/6.6/New", "Value", "1"));
  EXPECT_EQ(ReadFile(machine_), machine_before);
  EXPECT_EQ(store.Get(kRef, "Path"), "/opt/ref");
  EXPECT_EQ(store.Get("software\\harlund\\morvane\\6.6\\new", "VALUE"), "1");
  // Another store over the same files sees the change: it is on disk.
  plat::SettingsStore other(machine_, user_);
  EXPECT_EQ(other.Get(kRef, "Path"), "/opt/ref");
  // The existing section was reused (no second [..Ref] section) and other entries kept.
  std::string user = ReadFile(user_);
  EXPECT_EQ(user.find("Ref]"), user.rfind("Ref]")) << user;
  EXPECT_EQ(store.Get(kRef, "UserOnly"), "yes");
  // Rewriting an entry spelled in another case replaces it rather than adding a second one.
  ASSERT_TRUE(store.Set(kRef, "shared", "again"));
  // The entry keeps the spelling SHARED that the file already had; only its value changed.
  EXPECT_EQ(store.ValueNames(kRef),
            (std::vector<std::string>{"Level", "Path", "SHARED", "UserOnly"}));
  EXPECT_EQ(store.Get(kRef, "Shared"), "again");
  // No temporary files are left beside the user file.
  for (const auto& e : fs::directory_iterator(fs::path(user_).parent_path())) {
    // The lock file may stay behind after a write; a leftover under another name fails here.
    std::string name = e.path().filename();
    EXPECT_TRUE(name == "settings.ini" || name == "settings.ini.lock") << name;
  }
}

TEST_F(SettingsTest, DataRoundTrips) {
  plat::SettingsStore store(machine_, user_);
  // Each value holds something ini syntax could swallow: a separator, a comment mark, outer
  // blanks, a line break, nothing at all. The path contains \n and \x41 as plain characters, which
  // would come back changed if backslashes were written raw and then read as escapes.
  const std::string values[] = {
      "a=b=c",
      "x; not a comment",
      ";starts with semicolon",
      "# hash",
      "C:\\dir\\new\\x41",
      "\"quoted\"",
      "  padded  ",
      "two\nlines\r\n",
      "tab\there",
      "[not a section]",
      "",
      "\\",
  };
  int i = 0;
  for (const std::string& v : values) {
    std::string name = "V" + std::to_string(i++);
    ASSERT_TRUE(store.Set("Data", name, v)) << v;
  }
  plat::SettingsStore reread(machine_, user_);
  // Counting restarts so that the names V0 to V11 meet the same values as in the writing loop.
  i = 0;
  for (const std::string& v : values)
    EXPECT_EQ(reread.Get("Data", "V" + std::to_string(i++)), v) << v;
  // Twelve names for twelve values: the line breaks inside one value did not start a further
  // entry.
  EXPECT_EQ(reread.ValueNames("Data").size(), std::size(values));
}

TEST_F(SettingsTest, RejectsNamesTheFileCannotHold) {
  plat::SettingsStore store(machine_, user_);
  // Written as they stand, these would read back as something else: a=b as the name a with the
  // value b=x, ;comment as a comment, [section as a header, and the padded name without its blank.
  const char* bad_names[] = {"a=b", "line\nbreak", ";comment", "[section", " padded"};
  for (const char* n : bad_names) EXPECT_FALSE(store.Set("Data", n, "x")) << n;
  EXPECT_FALSE(store.Set("", "Name", "x"));
  // A closing bracket inside the key would end the section header early.
  EXPECT_FALSE(store.Set("a]b", "Name", "x"));
  EXPECT_TRUE(store.ValueNames("Data").empty());
}

TEST_F(SettingsTest, SubKeysAndValueNamesMergeBothFiles) {
  plat::SettingsStore store(machine_, user_);
  // Graph and Text come from the machine file and Mine from the user file; the result is one
  // sorted list, not one file after the other.
  EXPECT_EQ(store.SubKeys("software\\harlund\\morvane\\6.6\\MrvExt\\Editors"),
            (std::vector<std::string>{"Graph", "Mine", "Text"}));
  // Neither file has a section for this key itself. Its sub-keys are the next part of longer
  // section names, and ref and Ref, differing only in case, count once.
  EXPECT_EQ(store.SubKeys("Software\\Harlund\\Morvane\\6.6"),
            (std::vector<std::string>{"MrvExt", "ref"}));
  EXPECT_EQ(store.SubKeys("Software/Harlund"), (std::vector<std::string>{"morvane"}));
  // Names are spelled as first seen, the user file read first.
  EXPECT_EQ(store.SubKeys(""), (std::vector<std::string>{"software"}));
  EXPECT_TRUE(store.SubKeys("Software\\Harlund\\Morvane\\6.6\\Ref").empty());
  EXPECT_TRUE(store.SubKeys("Nothing").empty());
  EXPECT_EQ(store.ValueNames(kRef),
            (std::vector<std::string>{"Level", "Path", "SHARED", "UserOnly"}));
  EXPECT_EQ(store.ValueNames("Software\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\Text"),
            (std::vector<std::string>{"Class", "Pathname"}));
  EXPECT_TRUE(store.ValueNames("Nothing").empty());
  // A key that differs only by a prefix is not a sub-key.
  ASSERT_TRUE(store.Set("Software\\HarlundX\\Other", "v", "1"));
  // The order ignores case: by bytes HarlundX would come first, since a capital H sorts before a
  // small one.
  EXPECT_EQ(store.SubKeys("Software"), (std::vector<std::string>{"harlund", "HarlundX"}));
}

TEST_F(SettingsTest, WindowsEditedFile) {
  // Byte-order mark, CRLF line ends and '#' comments, as a Windows editor leaves them.
  WriteFile(user_, "\xEF\xBB\xBF[Win\\Key]\r\n# note\r\nName=C:\\x y\r\n");
  plat::SettingsStore store(machine_, user_);
  // The mark before the bracket must be skipped or the section is not found, and the carriage
  // return dropped or the value would end in it.
  EXPECT_EQ(store.Get("win/key", "name"), "C:\\x y");
  ASSERT_TRUE(store.Set("Win\\Key", "Other", "1"));
  // Set has rewritten the file by now, so the entry that was already there must survive that too.
  EXPECT_EQ(store.Get("Win\\Key", "Name"), "C:\\x y");
  EXPECT_EQ(store.Get("Win\\Key", "Other"), "1");
  // Software is capitalised here because the replaced user file no longer has that key, which
  // leaves the machine file's spelling.
  EXPECT_EQ(store.SubKeys(""), (std::vector<std::string>{"Software", "Win"}));
}

TEST_F(SettingsTest, MissingFiles) {
  plat::SettingsStore none(dir_ + "/no/machine.ini", dir_ + "/no/user/dir/settings.ini");
  EXPECT_EQ(none.Get(kRef, "Path"), std::nullopt);
  EXPECT_TRUE(none.SubKeys("").empty());
  EXPECT_TRUE(none.ValueNames(kRef).empty());
  // With no user file there is nothing to remove, which is reported as false.
  EXPECT_FALSE(none.Remove(kRef, "Path"));
  // The first write creates the user file and its directories.
  ASSERT_TRUE(none.Set(kRef, "Path", "/x"));
  EXPECT_TRUE(plat::path::Exists(dir_ + "/no/user/dir/settings.ini"));
  EXPECT_EQ(none.Get(kRef, "Path"), "/x");
  EXPECT_FALSE(plat::path::Exists(dir_ + "/no/machine.ini"));

  plat::SettingsStore machine_only(machine_, dir_ + "/absent/settings.ini");
  EXPECT_EQ(machine_only.Get(kRef, "Shared"), "machine");
}

TEST_F(SettingsTest, RemoveTouchesOnlyTheUserFile) {
  plat::SettingsStore store(machine_, user_);
  EXPECT_TRUE(store.Remove(kRef, "shared"));
  EXPECT_EQ(store.Get(kRef, "Shared"), "machine");  // the machine value shows through again
  EXPECT_FALSE(store.Remove(kRef, "Shared"));       // not in the user file any more
  EXPECT_FALSE(store.Remove(kRef, "Path"));         // only ever in the machine file
  EXPECT_EQ(store.Get(kRef, "Path"), "C:\\Program Files\\Morvane\\ref");
  EXPECT_EQ(store.Get(kRef, "UserOnly"), "yes");
}

TEST_F(SettingsTest, UnwritableUserFileFailsWithoutHarm) {
  // The user file's directory cannot be made: a plain file stands where it should be.
  WriteFile(dir_ + "/blocker", "not a directory\n");
  plat::SettingsStore blocked(machine_, dir_ + "/blocker/morvane/settings.ini");
  EXPECT_FALSE(blocked.Set(kRef, "Path", "x"));
  EXPECT_EQ(ReadFile(dir_ + "/blocker"), "not a directory\n");
  // The user file is a directory: nothing is renamed over it.
  fs::create_directories(dir_ + "/isdir/settings.ini");
  plat::SettingsStore dir_store(machine_, dir_ + "/isdir/settings.ini");
  EXPECT_FALSE(dir_store.Set(kRef, "Path", "x"));
  EXPECT_TRUE(plat::path::IsDirectory(dir_ + "/isdir/settings.ini"));
  // A user file that cannot be read as a file counts as having no entries, so lookups still reach
  // the machine file.
  EXPECT_EQ(dir_store.Get(kRef, "Shared"), "machine");
}

TEST_F(SettingsTest, ConcurrentWritersLoseNothing) {
  constexpr int kThreads = 4, kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      // Each thread has its own store, so the writers share nothing but the files. Set has to
      // build on what is on disk at that moment, or it would drop entries another thread had just
      // added.
      plat::SettingsStore store(machine_, user_);
      for (int i = 0; i < kEach; ++i)
        store.Set("Many", "T" + std::to_string(t) + "_" + std::to_string(i), std::to_string(i));
    });
  }
  for (auto& th : threads) th.join();
  plat::SettingsStore store(machine_, user_);
  // Names run from T0_0 to T3_24 without repeats, so a lost write would show as fewer than 100.
  EXPECT_EQ(store.ValueNames("Many").size(), static_cast<size_t>(kThreads * kEach));
}

TEST(SettingsInstanceTest, FilesFollowInstallationAndUser) {
  plat::SettingsStore& store = plat::SettingsStore::Instance();
  EXPECT_EQ(store.MachineFile(), plat::path::Join(plat::path::InstallDir(), "etc/settings.ini"));
  const char* xdg = getenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  // Only an absolute XDG_CONFIG_HOME counts; otherwise HOME decides, and with neither set the user
  // path is not checked.
  if (xdg && *xdg == '/') {
    EXPECT_EQ(store.UserFile(), std::string(xdg) + "/morvane/settings.ini");
  } else if (home && *home) {
    EXPECT_EQ(store.UserFile(), std::string(home) + "/.config/morvane/settings.ini");
  }
  EXPECT_EQ(&store, &plat::SettingsStore::Instance());
}

}  // namespace

TEST_F(SettingsTest, InstallPathSettings) {
  WriteFile(machine_,
            "[Software\\Harlund\\Morvane\\6.6\\Ref]\n"
            "MetricsFile=../ref/default.ref\n"
            "Absolute=/opt/ref/x.ref\n"
            "Empty=\n");
  const plat::SettingsStore store(machine_, "");
  const struct {
    const char* name;
    std::optional<std::string> expected;
  } rows[] = {
      {"MetricsFile", "/opt/m/ref/default.ref"},
      {"Absolute", "/opt/ref/x.ref"},
      {"Empty", std::nullopt},
      {"Missing", std::nullopt},
  };
  // A relative value is resolved against the folder passed in: /opt/m/bin with ../ref/default.ref
  // gives /opt/m/ref/default.ref. An absolute one is returned unchanged, and an empty one counts
  // as missing.
  for (const auto& row : rows)
    EXPECT_EQ(plat::InstallPathSetting(store, kRef, row.name, "/opt/m/bin"), row.expected)
        << row.name;
}
