/*
 * Checks how COptionManager combines several option files into one value, where edits go, and who
 * owns the files. Files are searched in the order they were loaded, user before company, with the
 * built-in default last; a value marked fixed overrides that order. Setting a value goes through
 * the manager, which decides whether the user file needs an entry at all. The last test redirects
 * the home folders to a scratch folder to see which files are created and listed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "nubbase/optmgr.h"
#include "test_support.h"

namespace {

// The defaults "def", 5 and false are what lookups give while no file holds a value.
const COption kAOptions[] = {{u"x", OptText, u"def", nullptr, nullptr},
                             {u"n", OptInteger, u"5", nullptr, nullptr},
                             {u"b", OptBoolean, u"false", nullptr, nullptr}};
const COptionSet kASet = {u"A", kAOptions, 3, nullptr};
const CCategory kA = {u"A", nullptr, 0, &kASet};

struct MgrFixture : ::testing::Test {
  std::string Path(const char* name) const { return dir.Path() + "/" + name; }
  // Creates the file or overwrites it, and returns its path. Some tests call it with empty text
  // just to get the path; values already loaded are in memory and stay.
  SString Write(const char* name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return SString(Path(name).c_str());
  }
  // A manager over the files user and company.
  void Open(const std::string& user, const std::string& company) {
    // Categories first, then the files, since values are matched against described options. The
    // user file is loaded first and so takes precedence.
    manager->AddCategory(&kA);
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_NE(manager->Load(Write("user.tot", user)), nullptr);
    ASSERT_NE(manager->Load(Write("company.tot", company)), nullptr);
  }

  nubtest::ScratchDir dir;
  // Held by pointer so that a test can replace the manager or destroy it early. Declared after
  // dir, it is destroyed before it.
  std::unique_ptr<COptionManager> manager = std::make_unique<COptionManager>();
};

TEST_F(MgrFixture, ValuesResolveAcrossFiles) {
  // One row gives the two files, the value seen, whether it may be edited, and the value seen
  // after an edit. In the second row the company file fixes x, so "c" beats the user's "u" and the
  // edit changes nothing. In the third row editing is allowed, but the company entry comes last
  // among the fixed ones and still wins.
  struct Case {
    const char* user;
    const char* company;
    const char16_t* value;
    int editable;
    const char16_t* afterEdit;
  } cases[] = {
      {"[A]\n\"x\"=\"u\"\n", "[A]\n\"x\"=\"c\"\n", u"u", 1, u"edited"},
      {"[A]\n\"x\"=\"u\"\n", "[A]\n\"x\"=\"c\" (\"fixed\"=\"true\")\n", u"c", 0, u"c"},
      // Both fix it: the user may edit, but the last fixed entry still wins.
      {"[A]\n\"x\"=\"u\" (\"fixed\"=\"true\")\n", "[A]\n\"x\"=\"c\" (\"fixed\"=\"true\")\n", u"c",
       1, u"c"},
      {"", "[A]\n\"x\"=\"c\"\n", u"c", 1, u"edited"},
      {"", "", u"def", 1, u"edited"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.company);
    // Replacing the manager drops the old one along with its files, so no value leaks from one row
    // into the next.
    manager = std::make_unique<COptionManager>();
    Open(c.user, c.company);
    EXPECT_EQ(SString(manager->GetValue(u"A", u"x")), c.value);
    EXPECT_EQ(manager->IsEditable(u"A", u"x"), c.editable);
    manager->SetValue(u"A", u"x", u"edited");
    EXPECT_EQ(SString(manager->GetValue(u"A", u"x")), c.afterEdit);
  }
  // Uses the manager left from the last row. An undescribed option reads as empty text rather than
  // null.
  EXPECT_EQ(SString(manager->GetValue(u"A", u"undescribed")), u"");
  // The result is 0 even though 7 is passed as the last argument.
  EXPECT_EQ(manager->GetIntValue(u"A", u"undescribed", 7), 0);
}

TEST_F(MgrFixture, EditsKeepOnlyWhatDiffersFromUnderneath) {
  Open("[A]\n\"x\"=\"u\"\n", "[A]\n\"x\"=\"c\"\n");
  // Used only for the path; the file on disk is now empty, but the loaded object still holds "u".
  COptionFile* user = manager->GetFile(Write("user.tot", "").c_str());
  ASSERT_NE(user, nullptr);
  manager->SetValue(u"A", u"x", u"c");
  // The new value equals what the company file gives underneath, so the user's entry is dropped
  // instead of stored, and the section left empty goes with it.
  EXPECT_EQ(user->GetValue(u"A", u"x"), nullptr);
  EXPECT_EQ(user->FindKey(u"A"), nullptr);
  // Setting the same value again must not bring the entry back.
  manager->SetValue(u"A", u"x", u"c");
  EXPECT_EQ(user->FindKey(u"A"), nullptr);
  // Still redefined, because the company file gives x the value "c" in place of the default "def".
  EXPECT_EQ(manager->IsRedefined(u"A", u"x"), 1);

  manager->SetIntValue(u"A", u"n", 12);
  manager->SetBoolValue(u"A", u"b", 1);
  EXPECT_EQ(manager->GetIntValue(u"A", u"n"), 12);
  EXPECT_EQ(manager->GetBoolValue(u"A", u"b"), 1);
  // The text is stored as given, but only lower-case spelling reads as true, so the flag turns to
  // 0.
  manager->SetStrValue(u"A", u"b", u"TRUE");
  EXPECT_EQ(manager->GetBoolValue(u"A", u"b"), 0);

  // A second object for a path already listed is not added.
  COptionFile twin(manager.get());
  // The twin lives on the stack. Were it listed, the manager would later delete an object it must
  // not.
  twin.SetPathName(user->GetPathName());
  manager->AddFile(&twin);
  EXPECT_EQ(manager->GetFileCount(), 2);

  std::filesystem::remove(Path("user.tot"));
  // Editing depends on the user file being present on disk, not just on the object in memory.
  EXPECT_EQ(manager->IsEditable(u"A", u"x"), 0);
}

// The manager deletes the files it lists, and only those: a file taken out is the caller's again
// (the sanitizer build reports a file deleted twice or never).
TEST_F(MgrFixture, FilesTakenOutAreTheCallersAgain) {
  Open("[A]\n\"x\"=\"u\"\n", "[A]\n\"x\"=\"c\"\n");
  // Allocated with new because the manager deletes the files in its list.
  auto* added = new COptionFile(manager.get());
  added->SetPathName(SString(Path("added.tot").c_str()));
  manager->AddFile(added);
  ASSERT_EQ(manager->GetFileCount(), 3);
  // From here until RemoveFile both the manager and this pointer would delete the object, so it
  // has to be taken out of the list before either goes away.
  std::unique_ptr<COptionFile> user(manager->GetFile(Write("user.tot", "").c_str()));
  ASSERT_NE(user, nullptr);
  manager->RemoveFile(user.get());
  EXPECT_EQ(manager->GetFileCount(), 2);
  // Without the user file the lookup falls to the company's value.
  EXPECT_EQ(SString(manager->GetValue(u"A", u"x")), u"c");
  std::vector<std::unique_ptr<COptionFile>> rest;
  // GetNextFile moves pos on and leaves it null after the last file, which ends the loop.
  for (void* pos = manager->GetFirstFilePosition(); pos;)
    rest.emplace_back(manager->GetNextFile(pos));
  // Clears the list without deleting; rest now owns the two files.
  manager->RemoveAllFiles();
  EXPECT_EQ(manager->GetFileCount(), 0);
  EXPECT_EQ(rest.size(), 2u);
  // Destroys the manager while the files taken out are still alive, so their deletion afterwards
  // must not need it.
  manager.reset();
}

TEST_F(MgrFixture, PredefinedFilesUnderFreshHome) {
  const std::string home = Path("home");
  std::filesystem::create_directories(home);
  nubtest::EnvVar homeVar("HOME", home.c_str());
  // A null value leaves the variable unset, so the data folder falls back to .local/share under
  // HOME. This must be done before a manager looks for its files.
  nubtest::EnvVar dataVar("XDG_DATA_HOME", nullptr);
  nubtest::EnvVar configVar("XDG_CONFIG_HOME", (home + "/.config").c_str());
  const std::string shared = home + "/.local/share/Harlund/Shared";

  {
    COptionManager fresh;
    fresh.AddCategory(&kA);
    fresh.LoadPredefinedOptionFiles();
    EXPECT_TRUE(std::filesystem::exists(shared + "/init.tot"));
    EXPECT_TRUE(std::filesystem::exists(shared + "/user.tot"));
    EXPECT_TRUE(std::filesystem::exists(shared + "/company.tot"));
    // Three files are created but only two are listed: init.tot names the option files and is not
    // one itself.
    ASSERT_EQ(fresh.GetFileCount(), 2);
    EXPECT_EQ(fresh.GetPredefinedFiles().GetCount(), 2);
    void* pos = fresh.GetFirstFilePosition();
    EXPECT_EQ(AString(fresh.GetNextFile(pos)->GetPathName()), shared + "/user.tot");
  }

  // init.tot names a relative user file, an absolute path and a second relative file.
  const std::string absolute = Path("abs.tot");
  // The temporary stream closes at the end of the statement, so the new text is on disk before the
  // next manager reads it.
  std::ofstream(shared + "/init.tot")
      << "[Initial/Predefined]\n\"OptionFiles\"=\"mine.tot;" << absolute << ";;other.tot\"\n";
  COptionManager listed;
  listed.AddCategory(&kA);
  listed.LoadPredefinedOptionFiles();
  // The list splits at ';' into four parts, one of them empty, and the empty one is skipped. None
  // of the three named files was there before, yet they are listed.
  ASSERT_EQ(listed.GetFileCount(), 3);
  void* pos = listed.GetFirstFilePosition();
  // Relative names are placed in the shared folder, an absolute one is kept, and the order of the
  // list is preserved.
  EXPECT_EQ(AString(listed.GetNextFile(pos)->GetPathName()), shared + "/mine.tot");
  EXPECT_EQ(AString(listed.GetNextFile(pos)->GetPathName()), absolute);
  EXPECT_EQ(AString(listed.GetNextFile(pos)->GetPathName()), shared + "/other.tot");
}

}  // namespace
