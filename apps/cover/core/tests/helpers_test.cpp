// The shared helpers' edge cases, one table per family.
#include "cover/helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "mvdata/project.h"
#include "nubbase/format.h"

namespace {

// Takes a std::u16string, so a null pointer must not reach it; callers with a nullable text test
// it first.
std::string U8(const std::u16string& text) { return nub::ToUtf8(text); }

TEST(Paths, AbsoluteSameAndProjectPaths) {
  // Drive letters and leading backslashes count as absolute even where the host's own paths start
  // with a slash, and "C:foo" does so without a separator after the colon.
  const struct {
    const char16_t* text;
    bool absolute;
  } rows[] = {
      {u"\\\\server\\share", true}, {u"/tmp", true},     {u"C:foo", true}, {u"\\x", true},
      {u"foo\\bar", false},         {u"foo/bar", false}, {u"", false},     {u"a", false},
  };
  for (const auto& row : rows) EXPECT_EQ(IsAbsolutePath(row.text), row.absolute) << U8(row.text);
  EXPECT_FALSE(IsAbsolutePath(nullptr));

  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string here(cwd);
  // Relative names resolve against the working directory, hence the expected prefix from getcwd;
  // "./" drops out and "b/.." cancels, leaving a/c.dyn.
  EXPECT_EQ(U8(GetFullPath(u"a/./b/../c.dyn")), here + "/a/c.dyn");
  EXPECT_EQ(U8(GetFullPath(u"/x/y/../z")), "/x/z");
  EXPECT_TRUE(IsSamePath(u"a/../b.dyn", u"./b.dyn"));
  EXPECT_TRUE(IsSamePath(nub::FromUtf8(here + "/b.dyn").c_str(), u"b.dyn"));
  // File names keep their case here.
  EXPECT_FALSE(IsSamePath(u"B.dyn", u"b.dyn"));

  // Without an open project a name stays as it is.
  SetOpenProject(nullptr);
  EXPECT_EQ(U8(MakeProjectPath(u"tests\\t1.dyn")), "tests\\t1.dyn");
  CMvProject project;
  SetOpenProject(&project);
  EXPECT_TRUE(IsOpenProject(&project));
  EXPECT_FALSE(IsOpenProject(nullptr));
  CMvProject other;
  EXPECT_FALSE(IsOpenProject(&other));
  // The joining separator follows the directory's own style and is not doubled when the directory
  // already ends in one. Absolute names, "D:t1.dyn" among them, come back unchanged, and an empty
  // directory adds nothing.
  const struct {
    const char16_t* directory;
    const char16_t* name;
    const char* full;
  } made[] = {
      {u"C:\\prj", u"tests\\t1.dyn", "C:\\prj\\tests\\t1.dyn"},
      {u"C:\\prj\\", u"tests\\t1.dyn", "C:\\prj\\tests\\t1.dyn"},
      {u"/home/u/prj", u"tests/t1.dyn", "/home/u/prj/tests/t1.dyn"},
      {u"/home/u/prj/", u"t1.dyn", "/home/u/prj/t1.dyn"},
      {u"/home/u/prj", u"/abs/t1.dyn", "/abs/t1.dyn"},
      {u"C:\\prj", u"D:t1.dyn", "D:t1.dyn"},
      {u"", u"t1.dyn", "t1.dyn"},
  };
  for (const auto& row : made) {
    // The project stays open across the rows, so each call has to read the directory as it stands
    // now.
    project.projectDirectory = row.directory;
    EXPECT_EQ(U8(MakeProjectPath(row.name)), row.full) << U8(row.directory) << " " << U8(row.name);
  }
  // The open project is a local of this test: clear it before the object dies, or later tests
  // would find a dangling pointer.
  SetOpenProject(nullptr);
  EXPECT_EQ(GetOpenProject(), nullptr);
}

TEST(FileKinds, BySuffixIgnoringCase) {
  // Only the suffix of the last path element counts: "a.dyn.bak", a bare "dyn" and a folder named
  // "dir.dyn" all fail.
  const struct {
    const char16_t* path;
    bool sta, dyn, trc, project;
  } rows[] = {
      {u"A.DYN", false, true, false, false},   {u"a.dyn.bak", false, false, false, false},
      {u"x/r.Sta", true, false, false, false}, {u"run.trc", false, false, true, false},
      {u"p.wkp", false, false, false, true},   {u"C:\\p.AVP", false, false, false, true},
      {u"dyn", false, false, false, false},    {u"dir.dyn/file", false, false, false, false},
      {u"", false, false, false, false},
  };
  for (const auto& row : rows) {
    const SPathName path(row.path);
    EXPECT_EQ(IsStaFile(path), row.sta) << U8(row.path);
    EXPECT_EQ(IsDynFile(path), row.dyn) << U8(row.path);
    EXPECT_EQ(IsTrcFile(path), row.trc) << U8(row.path);
    EXPECT_EQ(IsProjectFile(path), row.project) << U8(row.path);
  }
}

std::vector<std::string> Words(const char16_t* command, const char16_t* parameters) {
  // The vector ends with a null entry and is owned here; the words are copied out before the
  // deleter releases it.
  std::unique_ptr<char16_t*, ArgumentVectorFree> vector(BuildArgumentVector(command, parameters));
  std::vector<std::string> out;
  for (char16_t** p = vector.get(); *p; ++p) out.push_back(U8(*p));
  return out;
}

TEST(ArgumentVector, CommandQuotedAndWordsKeepTheirQuotes) {
  using W = std::vector<std::string>;
  // The command gains quotes unless it has them, even when empty. In ab""cd the first quote closes
  // the word ab", and the second opens a quoted word that runs to the end as "cd.
  const struct {
    const char16_t* command;
    const char16_t* parameters;
    W words;
  } rows[] = {
      {u"prog", u"", W{"\"prog\""}},
      {u"prog", nullptr, W{"\"prog\""}},
      {u"\"my prog\"", u"", W{"\"my prog\""}},
      {u"bin/run", u" -f \"my file.txt\" -v ", W{"\"bin/run\"", "-f", "\"my file.txt\"", "-v"}},
      {u"p", u"\t a\t\tb ", W{"\"p\"", "a", "b"}},
      // A quote ends a plain word and is kept in it; the next character starts a new word.
      {u"p", u"ab\"cd", W{"\"p\"", "ab\"", "cd"}},
      {u"p", u"ab\"\"cd", W{"\"p\"", "ab\"", "\"cd"}},
      // An unclosed quoted word runs to the end, blanks included.
      {u"p", u"\"a b ", W{"\"p\"", "\"a b "}},
      {u"p", u"\"\"", W{"\"p\"", "\"\""}},
      {u"", u"x", W{"\"\"", "x"}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Words(row.command, row.parameters), row.words)
        << U8(row.command) << " | " << (row.parameters ? U8(row.parameters) : "(null)");
  // Any length: no command-line buffer to fit.
  const std::u16string many(5000, u'x');
  const W long_words = Words(many.c_str(), (many + u" " + many).c_str());
  ASSERT_EQ(long_words.size(), 3u);
  // 5000 characters plus the two added quotes; the plain parameter words stay at 5000.
  EXPECT_EQ(long_words[0].size(), 5002u);
  EXPECT_EQ(long_words[2].size(), 5000u);
  // Passes if freeing null simply returns.
  FreeArgumentVector(nullptr);
}

TEST(Display, NumbersTruthValuesAndFlatText) {
  char buffer[32];
  EXPECT_STREQ(FormatFloat(12.345f, buffer, sizeof buffer, "%.2f %%"), "12.35 %");
  // Room for three characters and the terminator, so "100.00 %" is cut to "100".
  char small[4];
  EXPECT_STREQ(FormatFloat(100.0f, small, sizeof small, "%.2f %%"), "100");
  char16_t wide[32];
  EXPECT_EQ(U8(FormatFloatWide(66.666f, wide, 32, u"%.2f %%")), "66.67 %");
  EXPECT_EQ(U8(FormatFloatWide(0.5f, wide, 32, u"%.2f")), "0.50");
  // The wide variant's size counts characters, not bytes: 3 leaves "10" and the terminator, where
  // sizeof would overstate the room.
  char16_t tiny[3];
  EXPECT_EQ(U8(FormatFloatWide(100.0f, tiny, 3, u"%.2f")), "10");

  // Only '1', '0' and '-' have a text; anything else gives an empty one, even the letter 'T' that
  // is itself an output.
  const struct {
    char16_t c;
    const char* text;
  } truth[] = {{u'1', "T"}, {u'0', "F"}, {u'-', "-"}, {u'x', ""}, {u'T', ""}, {u'\0', ""}};
  for (const auto& row : truth) EXPECT_EQ(U8(TruthValueText(row.c)), row.text) << row.text;

  // Tab, carriage return and line feed each become one blank, so "\r\n" leaves two, and existing
  // double blanks are not merged.
  EXPECT_EQ(U8(FlattenText(u"a\tb\r\nc  d")), "a b  c  d");
  EXPECT_EQ(U8(FlattenText(u"")), "");
}

}  // namespace
