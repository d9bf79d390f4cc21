// The small path operations, the window placement, the command line and the lists the
// application keeps.
#include <gtest/gtest.h>

#include <string>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "shell_env.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

// Checks the shell's text and path helpers, the list helper, the command-line parser and the
// application's lists and templates, largely by running rows of input and expected result through
// one loop. The path, list and command-line tests call free functions and need no application. The
// tests named Application run on the ShellTest fixture and start with MakeApp, which gives them
// the application whose lists and templates they read.
TEST(Paths, WideTextsAsUtf8AndBack) {
  const struct {
    std::wstring wide;
    std::string utf8;
  } cases[] = {
      {L"", ""},
      {L"f(x) 12.50", "f(x) 12.50"},
      {L"caf\u00e9", "caf\xc3\xa9"},
      {L"\U0001F600!", "\xf0\x9f\x98\x80!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(c.wide), c.utf8);
    EXPECT_EQ(Wide(c.utf8), c.wide);
  }
}

TEST(Paths, SuffixesSeparatorsAndNames) {
  EXPECT_EQ(MakeNormalizedPath("  a b.mws \t"), "a b.mws");
  EXPECT_TRUE(EndsWithSeparator("dir/"));
  EXPECT_TRUE(EndsWithSeparator("dir\\"));
  EXPECT_FALSE(EndsWithSeparator(""));
  // One call takes off one separator, so a doubled one leaves "dir/" behind.
  EXPECT_EQ(StripTrailingSeparator("dir//"), "dir/");
  // A dot counts only after the last separator: the one in "a.b/c" belongs to a folder. Of several
  // dots the last is found, at index 5 in "a/b.c.d".
  EXPECT_EQ(FindExtensionDot("a.b/c"), -1);
  EXPECT_EQ(FindExtensionDot("a/b.c.d"), 5);
  // In "c:\a/b" the colon is at 1, the backslash at 2 and the slash at 4. The third argument lets
  // the colon count as a separator; the fourth makes the last separator the answer instead of the
  // first.
  EXPECT_EQ(FindSeparator("c:\\a/b", 0, false, false), 2);
  EXPECT_EQ(FindSeparator("c:\\a/b", 0, true, false), 1);
  EXPECT_EQ(FindSeparator("c:\\a/b", 0, false, true), 4);
  EXPECT_EQ(FindSeparator("ab", 0, true, true), -1);
  EXPECT_EQ(GetFileName("c:x.avp"), "x.avp");
  EXPECT_EQ(GetFileName("x.avp"), "x.avp");
  EXPECT_EQ(GetSuffix("d/x.AVP"), "AVP");
  const struct {
    const char* path;
    const char* suffix;
    bool equal;
  } rows[] = {
      {"x.AvP", "avp", true},  {"x.avp", " *.avp ", true}, {"x.avp", nullptr, false},
      {"", "avp", false},      {"x.avp/", "avp", false},   {"x", "", true},
      {"x.mws", "mwc", false},
  };
  // Case is ignored, and the wanted suffix may come as a pattern with blanks around it. A null
  // suffix matches nothing, while an empty one matches a path without a suffix. A trailing
  // separator means the path has no file name and so no "avp".
  for (const auto& row : rows) EXPECT_EQ(SuffixEquals(row.path, row.suffix), row.equal) << row.path;
  EXPECT_TRUE(PathHasSuffixIn("w.MWC", "MWS;MWC"));
  EXPECT_FALSE(PathHasSuffixIn("w.txt", "MWS;MWC"));
  EXPECT_TRUE(PathMatchesFilter("p.wkp", "Projects|*.avp;*.wkp|All|*.*", 0));
  EXPECT_FALSE(PathMatchesFilter("p.wkp", "Projects|*.avp;*.wkp|All|*.*", 3));
  EXPECT_EQ(MakePathInExeDirectory("/opt/m/bin/mvresults", "x.txt"), "/opt/m/bin/x.txt");
  EXPECT_EQ(ShortenTitlePath("/home/someone/p/demo.wkp"), "/home/someone/p/demo.wkp");
  EXPECT_EQ(ShortenTitlePath("/home/user/projects/a/demo.wkp"), "/home/user/projects/a/demo.wkp");
  // The path above has 30 characters and stays whole. This one has 31, so it becomes its first 11,
  // three dots and its last 16, which makes 30 again.
  EXPECT_EQ(ShortenTitlePath("/home/user1/projects/a/demo.wkp"), "/home/user1...jects/a/demo.wkp");
}

TEST(AddUnique, AppendsWhatTheListLacks) {
  int a = 0, b = 0, c = 0;
  std::vector<int*> list;
  CVectorIterator<int*> first(std::vector<int*>{&a, &b});
  EXPECT_EQ(AddUniqueFromIterator(list, &first), 2);
  CVectorIterator<int*> second(std::vector<int*>{&b, &c, &a});
  // The result counts what was appended, not what was offered: of b, c and a only c is new, and it
  // goes to the end.
  EXPECT_EQ(AddUniqueFromIterator(list, &second), 1);
  EXPECT_EQ(list, (std::vector<int*>{&a, &b, &c}));
  // The element type is written out because it cannot be deduced from nullptr.
  EXPECT_EQ(AddUniqueFromIterator<int>(list, nullptr), 0);
}

TEST(CommandLine, FlagsFileAndRegistration) {
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> file;
    bool hidden;
    bool registration;
    bool splash;
  } rows[] = {
      {{}, std::nullopt, false, false, true},
      {{"P.AVP"}, "P.AVP", false, false, true},
      {{"/Embedding"}, std::nullopt, true, false, false},
      {{"-automation", "w.mws"}, "w.mws", true, false, false},
      {{"x/registered"}, "x/registered", false, true, false},
      {{"/REGISTER"}, std::nullopt, false, false, true},
      {{"/home/u/P.avp", "/Automation"}, "/home/u/P.avp", true, false, false},
  };
  for (const auto& row : rows) {
    // A leading slash alone does not make an option: "/home/u/P.avp" is the file, while
    // "/Automation" after it is a flag. "x/registered" is taken both as the file and as the
    // registration request, and "/REGISTER" as neither.
    const CommandLine line = ParseCommandLine(row.args);
    EXPECT_EQ(line.file, row.file);
    EXPECT_EQ(line.embedding || line.automation, row.hidden);
    EXPECT_EQ(line.registration, row.registration);
    EXPECT_EQ(line.showSplash, row.splash);
  }
  EXPECT_EQ(TranslateHelpRequest(0x20000, kHelpContext), std::make_pair(0u, kHelpFinder));
  EXPECT_EQ(TranslateHelpRequest(0x20001, kHelpContext), std::make_pair(0x20001u, kHelpContext));
}

using Application = ShellTest;

TEST_F(Application, RecentProjectsKeepFourWithoutRepeats) {
  CViewerApp& app = MakeApp(false);
  for (const char* path : {"a.avp", "b.avp", "a.avp", "c.avp", "d.avp", "e.avp"})
    app.AddRecentProject(path);
  // The second "a.avp" moves to the front instead of being added, so before "e.avp" the list reads
  // d, c, a, b, and the fifth entry, b, drops out.
  EXPECT_EQ(app.RecentProjects(), (std::array<std::string, 4>{"e.avp", "d.avp", "c.avp", "a.avp"}));
  app.AddRecentProject("d.avp");
  EXPECT_EQ(app.RecentProjects(), (std::array<std::string, 4>{"d.avp", "e.avp", "c.avp", "a.avp"}));
}

TEST_F(Application, TheRecentFileListHoldsOnlyExistingWorkspaceFiles) {
  CViewerApp& app = MakeApp(false);
  const std::string mws = scratch_.Write("w.MWS", "");
  scratch_.Write("t.txt", "");
  for (const std::string& path : {std::string("compdoc"), scratch_ / "t.txt",
                                  scratch_ / "missing.mws", "  " + mws + "  ", mws + "/"})
    app.AddToRecentFileList(path);
  // The padded path is stored trimmed and its upper-case suffix is accepted. The same path with a
  // separator after it is refused, as are the existing text file and the missing workspace.
  EXPECT_EQ(app.RecentFiles(), std::vector<std::string>{mws});
}

TEST_F(Application, TemplatesAreMadeInTableOrderWithTheirFileTypes) {
  CViewerApp& app = MakeApp();
  ASSERT_EQ(app.Templates().size(), 11u);
  // The loop ends before kTemplateHtml, whose template is only checked to exist, further down.
  for (int row = 0; row < kTemplateHtml; ++row)
    EXPECT_EQ(app.Templates()[static_cast<std::size_t>(row)]->ResourceId(),
              TemplateTable()[static_cast<std::size_t>(row)].resourceId);
  std::string type;
  ASSERT_TRUE(app.GetTemplate(kTemplateClassWorkspace)
                  ->GetDocString(type, winkit::DocTemplate::kRegFileTypeId));
  EXPECT_EQ(type, "MvViewer.MrvProject.6.6.0");
  ASSERT_TRUE(app.GetTemplate(kTemplateClassWorkspace)
                  ->GetDocString(type, winkit::DocTemplate::kFilterExt));
  EXPECT_EQ(type, ".mwc");
  EXPECT_FALSE(
      app.GetTemplate(kTemplateSource)->GetDocString(type, winkit::DocTemplate::kRegFileTypeId));
  EXPECT_NE(app.GetTemplate(kTemplateHtml), nullptr);
}

}  // namespace
}  // namespace mvshell_test
