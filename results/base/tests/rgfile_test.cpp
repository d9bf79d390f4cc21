#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "nubbase/rgfile.h"
#include "test_support.h"

namespace {

using namespace std::literals;

struct RgFixture : ::testing::Test {
  nubtest::ScratchDir dir;
  SString Path(const char* name) const { return SString((dir.Path() + "/" + name).c_str()); }
  SString Write(const char* name, const std::string& text) const {
    std::ofstream(dir.Path() + "/" + name, std::ios::binary) << text;
    return Path(name);
  }
  std::string Read(const char* name) const { return nubtest::ReadFile(dir.Path() + "/" + name); }
};

TEST_F(RgFixture, OneValueSavesExactlyAndLoadsBack) {
  CRgFile file;
  file.SetValue(u"A", u"x", u"1");
  ASSERT_EQ(file.Save(Path("a.txt")), 0);
  EXPECT_EQ(Read("a.txt"), "\n[A]\n\n\"x\"=\"1\" \n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/a.txt~"));

  CRgFile again;
  ASSERT_EQ(again.Load(Path("a.txt")), 0);
  ASSERT_NE(again.GetValue(u"A", u"x"), nullptr);
  EXPECT_EQ(SString(again.GetValue(u"A", u"x")), u"1");
  ASSERT_EQ(again.Save(Path("b.txt")), 0);
  EXPECT_EQ(Read("b.txt"), Read("a.txt"));
}

TEST_F(RgFixture, TreeWithAttributesAndEmptyParent) {
  CRgFile file;
  file.SetValue(u"Settings", u"Name", u"value");
  file.SetAttributeValue(u"Settings", u"Mode", u"2", u"fixed", u"true");
  file.SetValue(u"Settings/Colors", u"Back", u"white");
  file.SetValue(u"P/Q", u"k", u"v");
  ASSERT_EQ(file.Save(Path("s.txt")), 0);
  EXPECT_EQ(Read("s.txt"),
            "\n[Settings]\n\n\"Name\"=\"value\" \n\"Mode\"=\"2\" (\"fixed\"=\"true\" )\n"
            "\n[Settings/Colors]\n\n\"Back\"=\"white\" \n"
            "\n[P/Q]\n\n\"k\"=\"v\" \n");

  CRgFile again;
  ASSERT_EQ(again.Load(Path("s.txt")), 0);
  // The default keys read values without their attributes.
  EXPECT_EQ(SString(again.GetValue(u"Settings", u"Mode")), u"2");
  EXPECT_EQ(again.GetAttributeValue(u"Settings", u"Mode", u"fixed"), nullptr);
  ASSERT_NE(again.FindKey(u"P"), nullptr);
  EXPECT_EQ(again.FindKey(u"P")->GetValueCount(), 0);
  EXPECT_EQ(SString(again.GetValue(u"P/Q", u"k")), u"v");
}

TEST_F(RgFixture, QuotesInNamesAndTextsReadBack) {
  CRgFile file;
  file.SetValue(u"A", u"say \"hi\"", u"a \"quoted\" word");
  ASSERT_EQ(file.Save(Path("q.txt")), 0);
  CRgFile again;
  ASSERT_EQ(again.Load(Path("q.txt")), 0);
  ASSERT_NE(again.GetValue(u"A", u"say \"hi\""), nullptr);
  EXPECT_EQ(SString(again.GetValue(u"A", u"say \"hi\"")), u"a \"quoted\" word");
}

// What reading a text gives: success, and one value of key A when expected.
struct ReadCase {
  std::string_view text;
  int result;
  const char16_t* valueOfX;  // null: no value x under A
};

TEST_F(RgFixture, ReadingTable) {
  const ReadCase cases[] = {
      {"", 0, nullptr},
      {"[A]\n\"x\"=007\n", 0, u"7"},
      {"[A]\n\"x\"=TRUE\n", 0, u"TRUE"},
      {"[A]\n\"x\"=word_1 [B]\n", 0, u"word_1"},
      {"[A]\n\"x\"=\"1\" (\"fixed\"=\"true\", \"k\"=\"v\")\n", 0, u"1"},
      {"[A]\n\"x\" \"y\"\n", 1, nullptr},
      {"[]\n", 1, nullptr},
      {"[A/]\n\"x\"=\"1\"\n", 1, nullptr},
      {"\"x\"=\"1\"\n", 1, nullptr},
      {"[A]\n\"x\"=\"1\"\nstray\n", 1, nullptr},
      {"[A]\n\"x\"", 0, nullptr},
      {"[A", 0, nullptr},
      {"%%[A]\n\"x\"=\"caf\xc3\xa9\"\n", 0, u"caf\u00e9"},
      {"[A]\n\"x\"=\"1\"\0[B]garbage"sv, 0, u"1"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    CRgFile file;
    const SString name = Write("r.txt", std::string(c.text));
    EXPECT_EQ(file.Load(name), c.result);
    const char16_t* value = file.GetValue(u"A", u"x");
    if (c.valueOfX) {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(SString(value), c.valueOfX);
    } else {
      EXPECT_EQ(value, nullptr);
    }
    if (c.result) {
      EXPECT_EQ(file.GetKeyRoot()->GetKeyCount(), 0);
    }
  }
}

TEST_F(RgFixture, KeyAttributesKeepInnerBlanks) {
  CRgFile file;
  ASSERT_EQ(file.Load(Write("k.txt", "[A] ( k=v w, m =w)\n\"x\"=\"1\"\n")), 0);
  const CRgAttributeList* list = file.FindKey(u"A")->GetAttributeList();
  ASSERT_EQ(list->GetCount(), 2);
  void* pos = list->GetHeadPosition();
  const CRgAttribute* first = list->GetNext(pos);
  const CRgAttribute* second = list->GetNext(pos);
  EXPECT_EQ(SString(first->GetName()), u"k");
  EXPECT_EQ(SString(first->GetValue()), u"v w");
  EXPECT_EQ(SString(second->GetName()), u"m ");
  EXPECT_EQ(SString(second->GetValue()), u"w");
}

TEST_F(RgFixture, AwkwardKeyNamesReadBack) {
  // Names the bare path scanner would cut or read otherwise are quoted; plain ones stay bare.
  const char16_t* names[] = {u"a]b", u"x/y", u"c,d", u"q\"r", u" pad ", u"\u0416\u20ac", u"[z"};
  CRgFile file;
  for (const char16_t* name : names) {
    CRgKey* key = file.GetKeyRoot()->CreateKey(u"Top", nullptr)->CreateKey(name, nullptr);
    key->CreateValue(u"v", RvText, name, nullptr);
  }
  ASSERT_EQ(file.Save(Path("awkward.txt")), 0);
  EXPECT_NE(Read("awkward.txt").find("\n[Top/\"a]b\"]\n\n\"v\"=\"a]b\" \n\n[Top/\"x/y\"]\n"),
            std::string::npos)
      << Read("awkward.txt");
  EXPECT_NE(Read("awkward.txt").find("\n[Top/c,d]\n"), std::string::npos);

  CRgFile again;
  ASSERT_EQ(again.Load(Path("awkward.txt")), 0);
  const CRgKey* top = again.GetKeyRoot()->FindKey(u"Top");
  ASSERT_NE(top, nullptr);
  for (const char16_t* name : names) {
    const CRgKey* key = top->FindKey(name);
    ASSERT_NE(key, nullptr) << nub::ToUtf8(name);
    const CRgValue* value = key->FindValue(u"v");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(SString(value->GetValue()), name);
  }
  ASSERT_EQ(again.Save(Path("again.txt")), 0);
  EXPECT_EQ(Read("again.txt"), Read("awkward.txt"));
}

TEST_F(RgFixture, MergeKeepsBothValuesAndFailureEmptiesTree) {
  CRgFile file;
  file.SetValue(u"A", u"x", u"old");
  ASSERT_EQ(file.Merge(Write("m.txt", "[A]\n\"x\"=\"new\"\n")), 0);
  EXPECT_EQ(file.FindKey(u"A")->GetValueCount(), 2);
  EXPECT_EQ(SString(file.GetValue(u"A", u"x")), u"new");

  EXPECT_EQ(file.Merge(Path("missing.txt")), 1);
  EXPECT_EQ(file.GetKeyRoot()->GetKeyCount(), 0);
  EXPECT_EQ(file.Save(u""), 1);
  EXPECT_NE(file.Save(Path("no/such/dir/f.txt")), 0);
}

TEST_F(RgFixture, RemoveAndDestroyKeyClimbEmptyAncestors) {
  CRgFile file;
  file.CreateKey(u"A/B/C");
  file.SetValue(u"A", u"keep", u"1");
  file.RemoveKey(file.FindKey(u"A/B/C"));
  EXPECT_EQ(file.FindKey(u"A/B"), nullptr);
  ASSERT_NE(file.FindKey(u"A"), nullptr);

  file.SetValue(u"X/Y", u"v", u"1");
  file.SetValue(u"X/Z", u"v", u"1");
  file.DestroyKey(file.FindKey(u"X/Y"));
  EXPECT_EQ(file.FindKey(u"X/Y"), nullptr);
  EXPECT_NE(file.FindKey(u"X/Z"), nullptr);
  file.DestroyKey(file.FindKey(u"X/Z"));
  EXPECT_EQ(file.FindKey(u"X"), nullptr);
}

}  // namespace
