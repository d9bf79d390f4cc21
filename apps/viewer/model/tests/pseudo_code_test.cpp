/*
 * Writes small CODE.txt and wvcode.txt files into a scratch bin directory, runs CPseudoCodeReader
 * over them and checks the language patterns, limits and error records that result. Load works on
 * the fixture's one pattern set, LoadError turns a thrown CMrvException into its code and text,
 * and Synt gives the default pattern. The style file is read before CODE.txt, and a text it has
 * set is kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "mrv_test/support.h"
#include "mvviewer/pseudo_code.h"
#include "mvviewer/structure_codes.h"
#include "platform/settings.h"
#include "strings_env.h"

namespace {

// Keywords index GetConfigText and structure codes index GetStringText, so kDo and kSi can both be
// 12 without clashing.
constexpr int kThen = 9;
constexpr int kDo = 12;
constexpr int kSi = 12;
constexpr int kTque = 25;

// Widens byte by byte, which is right for ASCII text only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A program directory with the two files and a settings store without entries.
class Config : public ::testing::Test {
 protected:
  // An empty code or a null style writes no file, which is how a test asks for a missing one.
  // Files and patterns from an earlier call stay, so a second Load starts from what the first
  // left.
  void Load(const std::string& code, const std::string* style = nullptr) {
    if (!code.empty()) scratch.Write("bin/CODE.txt", code);
    if (style != nullptr) scratch.Write("bin/wvcode.txt", *style);
    std::filesystem::create_directories(scratch.Path() / "bin");
    plat::SettingsStore settings(scratch / "machine.ini", scratch / "user.ini");
    CPseudoCodeReader reader;
    reader.LoadPseudoCodeConfiguration(patterns, settings, scratch / "bin");
  }
  // Returns 0 when the load goes through and then leaves text untouched, so such rows expect an
  // empty string.
  int LoadError(const std::string& code, std::wstring* text = nullptr) {
    try {
      Load(code);
    } catch (const CMrvException& error) {
      if (text != nullptr) *text = error.GetRecord().GetText();
      return error.GetRecord().GetCode();
    }
    return 0;
  }
  CLanguagePattern* Synt() { return patterns.FindLanguagePattern(CLanguagePattern::kDefaultName); }

  mrv::test::ScratchDir scratch{"pseudo_code"};
  CLanguagePatterns patterns;
};

// The header line and the word after the closing quote of TQUE are there to be ignored.
const std::string kCode =
    "header\n*CONFIG*\nTHEN 'then'\n\nDO 'do'\n*CHAINE*\nSI 'if'\nTQUE 'while' rest\n";

TEST_F(Config, StyleFileComesFirstAndLanguagesFallBack) {
  const std::string style =
      "; comment\n[default]\nTHEN=so\n[Ada]\nSI=if ada\n;SI=no\nTQUE\n[SYNT]\nFITQ=end\n";
  // Both [default] and [SYNT] feed the default pattern: THEN comes from the first and FITQ from
  // the second.
  Load(kCode, &style);
  EXPECT_EQ(Synt()->GetConfigText(kThen), L"so");
  EXPECT_EQ(Synt()->GetConfigText(kDo), L"do");
  EXPECT_EQ(Synt()->GetStringText(kSi), L"if");
  EXPECT_EQ(Synt()->GetStringText(StructureCodeFromName(L"FITQ")), L"end");
  CLanguagePattern* ada = patterns.FindLanguagePattern(L"Ada");
  ASSERT_NE(ada, nullptr);
  EXPECT_EQ(ada->GetStringText(kSi), L"if ada");
  // [Ada] has no THEN, so the default pattern's text is given, which is itself the style file's
  // and not the 'then' of CODE.txt.
  EXPECT_EQ(ada->GetConfigText(kThen), L"so");
  EXPECT_EQ(ada->GetStringText(kTque), L"while");
  // A line without '=' is a value under the empty key.
  EXPECT_EQ(ada->GetStringText(0), L"TQUE");
  EXPECT_EQ(ada->GetStringText(StructureCodeFromName(L"FISI")), L"");
  // A language without section reads the default set.
  CLanguagePattern* c = patterns.FindOrCreate(L"C");
  EXPECT_EQ(c->GetStringText(kTque), L"while");
  // Pattern names are matched by case.
  EXPECT_EQ(patterns.FindLanguagePattern(L"ada"), nullptr);
  std::unique_ptr<CIterator<CLanguagePattern*>> it(patterns.NewPatternIterator());
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->Count(), 3);
  // Released first, so that no iterator outlives the patterns it walks.
  it.reset();
  patterns.DeleteAll();
  // An empty set gives a null iterator, not one without elements, so callers have to test for it.
  EXPECT_EQ(patterns.NewPatternIterator(), nullptr);
}

TEST_F(Config, ParagraphsAndLimits) {
  // Blank lines are skipped between CONFIG entries, but in CHAINE one after an entry ends the
  // paragraph. A backslash at the end of a line joins 'a' and 'b' to "ab", while a plain line
  // break inside quotes is kept.
  Load(
      "*CONFIG*\n\nTHEN 'then'\n\n\nDO 'a\\\nb'\n*CHAINE*\n\nSI 'two\nlines'\n\nTQUE 'x'\n"
      "*LIMIT_ACCESS*\n\n12.5\n*LIMIT_TESTAB*\nabc\n");
  EXPECT_EQ(Synt()->GetConfigText(kThen), L"then");
  EXPECT_EQ(Synt()->GetConfigText(kDo), L"ab");
  EXPECT_EQ(Synt()->GetStringText(kSi), L"two\nlines");
  // The blank line ended the string paragraph.
  EXPECT_EQ(Synt()->GetStringText(kTque), L"");
  EXPECT_DOUBLE_EQ(patterns.accessLimit, 12.5);
  // Text that is no number reads as 0, not as the 100 used when the section is absent.
  EXPECT_DOUBLE_EQ(patterns.testabilityLimit, 0.0);

  // A stale value must not survive: kCode has no limit sections, so loading it puts back 0 and
  // 100.
  patterns.accessLimit = 7;
  Load(kCode);
  EXPECT_DOUBLE_EQ(patterns.accessLimit, 0.0);
  EXPECT_DOUBLE_EQ(patterns.testabilityLimit, 100.0);
}

TEST_F(Config, Errors) {
  // Errors 7502 and 7503 carry the offending line, 7505 and 7506 an empty text. An empty value is
  // refused like a missing quote, but a last line without a line break is accepted.
  const struct {
    const char* code;
    int error;
    const wchar_t* text;
  } rows[] = {
      {"*CONFIG*\nTHEN 'then'\n", 7506, L""},  // the end of the file ends the paragraph
      {"nothing\n", 7505, L""},
      {"*CONFIG*\n 'then'\n*CHAINE*\n", 7502, L" 'then'"},
      {"*CONFIG*\nTHEN ''\n*CHAINE*\n", 7503, L"THEN ''"},
      {"*CONFIG*\nTHEN then\n*CHAINE*\n", 7503, L"THEN then"},
      {"*CONFIG*\n*CHAINE*\nSI 'open\n", 7503, L"SI 'open"},
      {"*CONFIG*\n*CHAINE*\nSI 'if'", 0, L""},
      {"/\n*CHAINE*\n", 0, L""},  // a line beginning with '/' stands for the marker
  };
  for (const auto& row : rows) {
    std::wstring text;
    EXPECT_EQ(LoadError(row.code, &text), row.error) << row.code;
    EXPECT_EQ(text, row.text) << row.code;
  }
}

TEST_F(Config, MissingDefaultFileStopsEvenWithStyleFile) {
  const std::string style = "[DEFAULT]\nTHEN=so\n";
  scratch.Write("bin/wvcode.txt", style);
  std::wstring text;
  EXPECT_EQ(LoadError("", &text), 7504);
  EXPECT_EQ(text, Wide(scratch / "bin/CODE.txt"));
  // The failed load is not rolled back: the style entries read before the error stay in patterns.
  EXPECT_EQ(Synt()->GetConfigText(kThen), L"so");
}

TEST_F(Config, SettingsNameTheFiles) {
  scratch.Write("elsewhere/code.cfg", "*CONFIG*\nTHEN 'abs'\n*CHAINE*\n");
  scratch.Write("bin/rel/style.ini", "[DEFAULT]\nDO=rel\n");
  std::filesystem::create_directories(scratch.Path() / "bin");
  plat::SettingsStore settings(scratch / "machine.ini", scratch / "user.ini");
  ASSERT_TRUE(
      settings.Set(CPseudoCodeReader::kSettingsKey, "Default", scratch / "elsewhere/code.cfg"));
  // A relative name is resolved against the directory passed to the load, here giving
  // bin/rel/style.ini.
  ASSERT_TRUE(settings.Set(CPseudoCodeReader::kSettingsKey, "General", "rel/style.ini"));
  CPseudoCodeReader reader;
  EXPECT_EQ(reader.LoadPseudoCodeConfiguration(patterns, settings, scratch / "bin"), 1);
  EXPECT_EQ(Synt()->GetConfigText(kThen), L"abs");
  EXPECT_EQ(Synt()->GetConfigText(kDo), L"rel");
  // A missing style file only gives 0, whereas a missing CODE.txt throws.
  EXPECT_EQ(reader.ReadLanguageStyleFile(patterns, Wide(scratch / "none.ini")), 0);
  EXPECT_EQ(reader.ReadLanguageStyleFile(patterns, Wide(scratch / "bin/rel/style.ini")), 1);
}

// The installation's files name every code and keyword.
TEST_F(Config, ShippedFiles) {
  const std::string bin = std::string(MRV_INSTALL_DIR) + "/bin";
  if (!std::filesystem::exists(bin + "/CODE.txt")) GTEST_SKIP() << "no installation tree";
  plat::SettingsStore settings(scratch / "machine.ini", scratch / "user.ini");
  CPseudoCodeReader reader;
  ASSERT_EQ(reader.LoadPseudoCodeConfiguration(patterns, settings, bin), 1);
  // Starts at 1, since 0 is where a value under the empty key is kept.
  for (int code = 1; code <= kStructureCodeCount; ++code) {
    EXPECT_NE(Synt()->GetStringText(code), L"") << Utf8(std::wstring(StructureCodeName(code)));
  }
  for (int keyword = 1; keyword <= kPseudoCodeKeywordCount; ++keyword) {
    EXPECT_NE(Synt()->GetConfigText(keyword), L"") << keyword;
  }
  EXPECT_DOUBLE_EQ(patterns.accessLimit, 0.0);
  EXPECT_DOUBLE_EQ(patterns.testabilityLimit, 100.0);
  ASSERT_NE(patterns.FindLanguagePattern(L"C"), nullptr);
  EXPECT_NE(patterns.FindLanguagePattern(L"C")->GetStringText(kSi), L"");
}

}  // namespace
