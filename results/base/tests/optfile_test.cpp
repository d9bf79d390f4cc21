/*
 * Drives COptionFile through loading, editing and saving, then compares the written bytes exactly.
 * The manager's categories decide which sections and values a file object takes into its tree;
 * text outside them stays on disk and is carried over when the file is rewritten. Save therefore
 * depends on the old file being readable, and leaves it untouched when it is not. The tests share
 * a fixture that registers two categories and offers a scratch folder for the files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "nubbase/optmgr.h"
#include "test_support.h"

namespace {

// An entry gives name, type and default text. The type also decides how a value is written back:
// integers and booleans without quotes, text with them.
const COption kViewOptions[] = {{u"Name", OptText, u"none", nullptr, nullptr},
                                {u"Size", OptInteger, u"10", nullptr, nullptr},
                                {u"Wide", OptBoolean, u"false", nullptr, nullptr}};
const COptionSet kViewSet = {u"View", kViewOptions, 3, nullptr};
const CCategory kView = {u"View", nullptr, 0, &kViewSet};
const COption kTextOptions[] = {{u"Font", OptText, u"mono", nullptr, nullptr}};
const COptionSet kTextSet = {u"Text", kTextOptions, 1, nullptr};
const CCategory kText = {u"Text", nullptr, 0, &kTextSet};

struct OptFixture : ::testing::Test {
  // The categories go in before a test creates a file object, because values they do not describe
  // are not taken into its tree.
  OptFixture() {
    manager.AddCategory(&kView);
    manager.AddCategory(&kText);
  }
  std::string Path(const char* name) const { return dir.Path() + "/" + name; }
  // The temporary stream is closed at the end of its statement, so the bytes are on disk before
  // the path is returned. Binary mode keeps line ends as given.
  SString Write(const char* name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return SString(Path(name).c_str());
  }
  std::string Read(const char* name) const { return nubtest::ReadFile(Path(name)); }

  nubtest::ScratchDir dir;
  COptionManager manager;
};

TEST_F(OptFixture, RewriteKeepsUnknownDropsResetAppendsNew) {
  const SString path = Write("o.tot",
                             "[Unknown/Sect] (k=v)\n\"a\"=\"1\" \n"
                             "[View]\n\"Old\"=\"kept\" (\"x\"=\"y\" )\n\"Name\"=\"first\" \n"
                             "\"Size\"=\"5\" \n\"Wide\"=true\n");
  COptionFile file(&manager);
  ASSERT_EQ(file.Load(path), 0);
  // Neither the undeclared section nor the undescribed value Old can be looked up, though both
  // must survive the save below.
  EXPECT_EQ(file.FindKey(u"Unknown"), nullptr);
  EXPECT_EQ(file.GetValue(u"View", u"Old"), nullptr);
  EXPECT_EQ(SString(file.GetValue(u"View", u"Size")), u"5");

  // Reset Name, change Size, add a value to View and a new section.
  CRgKey* view = file.FindKey(u"View");
  CRgValue* name = view->FindValue(u"Name");
  // RemoveValue only unlinks the value and hands it back to the caller, who deletes it.
  view->RemoveValue(name);
  delete name;
  file.SetValue(u"View", u"Size", u"7");
  file.SetValue(u"Text", u"Font", u"a \"b\"");
  // Saving merges the edited tree into the text of the old file.
  ASSERT_EQ(file.Save(), 0);
  // The "~" file beside the target must be gone after a successful save.
  EXPECT_FALSE(std::filesystem::exists(Path("o.tot~")));
  // Undescribed parts keep their quoting and attributes. Size turns from "5" into a bare 7, and
  // Wide stays where it was. Name is gone because its value was removed from the tree, and the new
  // Text section goes to the end. Quotes inside a text are doubled, so a "b" becomes "a ""b""".
  EXPECT_EQ(Read("o.tot"),
            "\n[Unknown/Sect] (k=v)\n\n\"a\"=\"1\" \n"
            "\n[View]\n\n\"Old\"=\"kept\" (\"x\"=\"y\" )\n\"Size\"=7 \n\"Wide\"=true \n"
            "\n[Text]\n\n\"Font\"=\"a \"\"b\"\"\" \n");

  // The rewritten file loads again to the same values.
  COptionFile again(&manager);
  // Reading back undoes the doubling of quotes and gives the edited texts.
  ASSERT_EQ(again.Load(path), 0);
  EXPECT_EQ(SString(again.GetValue(u"Text", u"Font")), u"a \"b\"");
  EXPECT_EQ(SString(again.GetValue(u"View", u"Size")), u"7");
}

TEST_F(OptFixture, NewValueGoesAtTheEndOfItsSection) {
  const SString path = Write("n.tot", "[View]\n\"Size\"=\"5\"\n[Other]\n\"z\"=\"1\"\n");
  COptionFile file(&manager);
  ASSERT_EQ(file.Load(path), 0);
  file.SetValue(u"View", u"Name", u"n");
  ASSERT_EQ(file.Save(), 0);
  // Name lands after Size but before the next section, which has no category and is copied
  // through. Size was not edited, yet its quotes go, because described values are written in the
  // form of their type.
  EXPECT_EQ(Read("n.tot"), "\n[View]\n\n\"Size\"=5 \n\"Name\"=\"n\" \n\n[Other]\n\n\"z\"=\"1\" \n");
}

TEST_F(OptFixture, UnparsableOldFileKeepsEditsAndFile) {
  // There is no equals sign between name and value, so the text cannot be parsed.
  const std::string broken = "[View]\n\"Size\" \"oops\"\n";
  const SString path = Write("b.tot", broken);
  COptionFile file(&manager);
  // Only the path is set and nothing is loaded, so Save is the first to meet the bad text.
  file.SetPathName(path);
  file.SetValue(u"View", u"Size", u"3");
  file.SetModifiedFlag(1);
  EXPECT_NE(file.Save(), 0);
  // The failed save leaves the old bytes, no "~" file, the edit in memory and the modified flag,
  // so the user can try again.
  EXPECT_EQ(Read("b.tot"), broken);
  EXPECT_FALSE(std::filesystem::exists(Path("b.tot~")));
  EXPECT_EQ(SString(file.GetValue(u"View", u"Size")), u"3");
  EXPECT_EQ(file.IsModified(), 1);

  EXPECT_EQ(file.SetModifiedFlag(1), 1);
  EXPECT_NE(file.Load(path), 0);
  // A failed Load, unlike a failed Save, clears the modified flag.
  EXPECT_EQ(file.IsModified(), 0);
}

TEST_F(OptFixture, FixedFlagAndSeparateFiles) {
  COptionFile one(&manager), two(&manager);
  // Stores the value and its fixed mark in one call; the 1 turns the mark on.
  one.SetRedefineFlag(u"View", u"Size", u"4", 1);
  EXPECT_EQ(one.IsUnredefinable(u"View", u"Size"), 1);
  EXPECT_EQ(SString(one.GetValue(u"View", u"Size")), u"4");
  // Values belong to the file object, so a second one under the same manager does not see them.
  EXPECT_EQ(two.GetValue(u"View", u"Size"), nullptr);
  // Setting an option that no category describes has no effect.
  one.SetValue(u"View", u"Undescribed", u"x");
  EXPECT_EQ(one.GetValue(u"View", u"Undescribed"), nullptr);

  ASSERT_EQ(one.Save(SString(Path("f.tot").c_str())), 0);
  // The mark is written as an attribute behind the value, and this is the form a later load reads.
  EXPECT_EQ(Read("f.tot"), "\n[View]\n\n\"Size\"=4 (\"fixed\"=true )\n");
}

TEST_F(OptFixture, SectionsAndAttributesWithAwkwardNamesReadBack) {
  // Categories named with ']', ',', '/' and characters above 255, a key attribute holding ')'
  // and '=': the whole tree, then the rewrite of that file, read back equal. A name holding '/'
  // is quoted in a key path.
  static const COption kOdd[] = {{u"Mode", OptText, u"plain", nullptr, nullptr}};
  // Static because the fixture's manager outlives the locals of the test body.
  static const COptionSet kOddSet = {u"Odd", kOdd, 1, nullptr};
  static const CCategory kBracket = {u"a]b,c", nullptr, 0, &kOddSet};
  static const CCategory kWide = {u"\u0416\u20ac", nullptr, 0, &kOddSet};
  manager.AddCategory(&kBracket);
  static const CCategory kSlash = {u"x/y", nullptr, 0, &kOddSet};
  manager.AddCategory(&kWide);
  manager.AddCategory(&kSlash);
  const std::string file = Path("odd.tot");
  {
    COptionFile out(&manager);
    out.SetValue(u"a]b,c", u"Mode", u"x]");
    // Without the quotes the slash would split the path into a key x with a child y.
    out.SetValue(u"\"x/y\"", u"Mode", u"/");
    out.SetValue(u"\u0416\u20ac", u"Mode", u"\u20ac");
    // The key exists already from the line above, so this adds an attribute to it, with name and
    // value given separately.
    out.CreateKey(u"\u0416\u20ac", u"by)", u"k=\u20ac");
    ASSERT_EQ(out.Save(SString(file.c_str())), 0);
    // A section name with ']' or ',' is quoted inside the brackets, otherwise the first ']' would
    // end it early.
    EXPECT_NE(Read("odd.tot").find("\n[\"a]b,c\"]\n"), std::string::npos) << Read("odd.tot");
  }
  // Round 0 reads the file as first saved; round 1 reads what round 0 wrote over it, so a loss in
  // the merge would show there.
  for (int round = 0; round < 2; ++round) {
    COptionFile in(&manager);
    ASSERT_EQ(in.Load(SString(file.c_str())), 0) << Read("odd.tot");
    ASSERT_NE(in.GetValue(u"a]b,c", u"Mode"), nullptr);
    EXPECT_EQ(SString(in.GetValue(u"a]b,c", u"Mode")), u"x]");
    ASSERT_NE(in.GetValue(u"\"x/y\"", u"Mode"), nullptr);
    EXPECT_EQ(SString(in.GetValue(u"\"x/y\"", u"Mode")), u"/");
    ASSERT_NE(in.GetValue(u"\u0416\u20ac", u"Mode"), nullptr);
    EXPECT_EQ(SString(in.GetValue(u"\u0416\u20ac", u"Mode")), u"\u20ac");
    const CRgAttributeList* attributes = in.FindKey(u"\u0416\u20ac")->GetAttributeList();
    // A count of 1 in both rounds also shows that rewriting does not duplicate the attribute.
    ASSERT_EQ(attributes->GetCount(), 1);
    void* pos = attributes->GetHeadPosition();
    // GetNext returns the entry at pos and moves pos on, which is why pos is a variable of its
    // own.
    const CRgAttribute* attribute = attributes->GetNext(pos);
    EXPECT_EQ(SString(attribute->GetName()), u"by)");
    EXPECT_EQ(SString(attribute->GetValue()), u"k=\u20ac");
    // The second round reads what the rewrite over the existing file wrote.
    in.SetValue(u"a]b,c", u"Mode", u"x]");
    ASSERT_EQ(in.Save(), 0);
  }
}

}  // namespace
