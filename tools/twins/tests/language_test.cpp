/*
 * Checks how a definition text becomes a set of languages, and how paths, file lists and source
 * texts are then read through that set. Most tests pass a small definition to LoadFromText,
 * require that it was accepted, and then compare the set, the kinds that TokenizeAs gives or the
 * captured messages with exact expectations. The last test takes the installed definitions instead
 * and compares them with their own lines. Each test builds its own objects, so the order in which
 * the tests run does not matter.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "twins/language.h"
#include "twins/source.h"
#include "twins_test_support.h"

namespace twins::test {
namespace {

// Builds a token block of `count` kinds, all of level 1, and leaves out any language so that a
// caller can append one. A count of 2 declares K0 and K1 between the #tokens and #endtokens lines.
std::string KindsDeclared(int count) {
  std::string text = "#tokens\n";
  for (int i = 0; i < count; ++i) text += "K" + std::to_string(i) + " 1\n";
  return text + "#endtokens\n";
}

TEST(LanguageFile, Diagnostics) {
  // Ends inside language L, so a line appended to it is read as one of that language's.
  const std::string oneLanguage = "#tokens\nA 1\n#endtokens\n#language=L\n";
  struct Case {
    std::string text;
    bool accepted;
    std::string message;  // "@" stands for the file's path
  };
  // Levels 6 and -1 lie just past the two ends of the accepted range 0 to 5. The last row shows
  // that a line of no known form is passed over without a message.
  const std::vector<Case> cases = {
      {"", false, "language file @ is empty\n"},
      {"tokens\nA 1\n#endtokens\n", false, "bad first line for file @\n"},
      {"#tokens\nA 1\n", false, "Line #endtokens not found in @\n"},
      {"#tokens\nA 1\nB 6\n#endtokens\n", false, "Level 6 of token B outside 0 to 5 in @\n"},
      {"#tokens\nA -1\n#endtokens\n", false, "Level -1 of token A outside 0 to 5 in @\n"},
      // 222 declared kinds and the three built-in ones would need a byte above 255.
      {KindsDeclared(222), false,
       "Too many tokens in @: at most 221 besides the 3 built-in ones\n"},
      // Lines of a language are reported and skipped; the file is still accepted.
      {oneLanguage + "com=/*\n", true, "Bad syntax for line com=/*\n"},
      {oneLanguage + "ign=\t\"\n", true, "Bad syntax for line ign=\t\"\n"},  // empty opener
      {oneLanguage + "str=A\n", true, "Incorrect token line in @: str=A\n"},
      {oneLanguage + "str=A=\n", true, "Incorrect token line in @: str=A=\n"},
      {oneLanguage + "str=Zed=z\n", true, "Unknown token Zed in @\n"},
      {oneLanguage + "#language=L\n", true, "language L still defined\n"},
      {oneLanguage + "no such line\n", true, ""},
  };
  for (const Case& c : cases) {
    // Made anew for each row: the messages are compared whole, so text left over from an earlier
    // row would break the comparison.
    Scratch scratch;
    Captured captured;
    LoadedSet loaded;
    LoadFromText(loaded, scratch, c.text, captured);
    std::string expected = c.message;
    // Filled in after loading, because the path is taken from `loaded`. One replacement is enough,
    // as no message in the table holds a second "@".
    if (auto at = expected.find('@'); at != std::string::npos) {
      expected.replace(at, 1, loaded.path);
    }
    // The first 60 characters are enough to tell which row failed, without printing a text of 222
    // kinds.
    EXPECT_EQ(loaded.ok, c.accepted) << c.text.substr(0, 60);
    EXPECT_EQ(captured.out.str(), expected) << c.text.substr(0, 60);
  }
}

// The largest set that fits: 221 declared kinds and 3 built-in ones make 224, numbered 0 to 223. A
// kind is stored as its number plus 32, so K220 gives 252 and the last kind, 223, gives 255. One
// more declared kind would need 256.
TEST(LanguageFile, MostKindsThatFitInAByte) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch, KindsDeclared(221) + "#language=L\nsuffix=l\nstr=K220=z\n",
               captured);
  ASSERT_TRUE(loaded.ok) << captured.out.str();
  EXPECT_EQ(loaded.set.KindCount(), kMaxTokenKinds);
  EXPECT_EQ(loaded.set.ForKind(), 223);
  SourceFile file = TokenizeAs("a.l", "z", loaded.set, captured);
  ASSERT_EQ(file.bytes.size(), 1u);
  EXPECT_EQ(file.bytes[0], 220 + 32);
}

// The second block named L is reported, yet its lines still go to the first L, even with M
// declared in between. The text "a b" needs one lexeme from each block, so it gives both kinds
// only if the blocks were joined.
TEST(LanguageFile, TwoBlocksOfOneNameMakeOneLanguage) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch,
               "#tokens\nA 1\nB 1\n#endtokens\n"
               "#language=L\nsuffix=l\nstr=A=a\n#language=M\nsuffix=m\n"
               "#language=L\nstr=B=b\n",
               captured);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(captured.out.str(), "language L still defined\n");
  ASSERT_EQ(loaded.set.Languages().size(), 2u);
  SourceFile file = TokenizeAs("x.l", "a b", loaded.set, captured);
  EXPECT_EQ(KindNames(file, loaded.set), "A B");
}

// The name on a str= line need not equal a kind's name: the first kind in the list whose name
// begins it is taken. ABC begins with AB, which is tried before A; AXY does not begin with AB and
// falls through to A. Incr is not caught by the built-in IncrLevelToken, since the kind's name
// must be the prefix and not the other way round.
TEST(LanguageFile, KindOfAStrLineIsTheFirstPrefixInListOrder) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch,
               "#tokens\nA 1\nAB 1\nIncr 1\n#endtokens\n#language=L\nsuffix=l\n"
               "str=IncrLevelTokenXYZ=@\n"  // the built-in kinds come first
               "str=Incr=i\n"
               "str=ABC=x\n"  // AB was declared after A, so it is tried first
               "str=AXY=y\n"
               "str=A=z\n",
               captured);
  ASSERT_TRUE(loaded.ok);
  // No unknown token is reported, although no kind is named ABC or AXY.
  EXPECT_EQ(captured.out.str(), "");
  const Language& l = *loaded.set.Languages()[0];
  // Usable only with texts that are lexemes of L, because the result of the lookup is dereferenced
  // at once.
  auto kindOf = [&](const char* text) { return loaded.set.Kinds()[l.FindExact(text)->kind].name; };
  EXPECT_EQ(kindOf("@"), "IncrLevelToken");
  EXPECT_EQ(kindOf("i"), "Incr");
  EXPECT_EQ(kindOf("x"), "AB");
  EXPECT_EQ(kindOf("y"), "A");
  EXPECT_EQ(kindOf("z"), "A");
}

// A str= line and a role line for the same text describe one lexeme, in whichever order they come:
// the first gives the kind, the second the role. A text with only a role line gets a built-in
// kind, and for ")" under decrlevel= that is IncrLevelToken.
TEST(LanguageFile, RoleLinesKeepTheKindOfTheStrLine) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch,
               "#tokens\nOpen 1\nClose 1\nEnd 1\n#endtokens\n#language=L\nsuffix=l\n"
               "str=Open={\nincrlevel={\n"   // str= first
               "decrlevel=}\nstr=Close=}\n"  // role first
               "tokenlevel=;\n"              // no str= line
               "decrlevel=)\n"
               "str=End=e\nstr=Open=e\n",  // a lexeme without a role keeps its first kind
               captured);
  ASSERT_TRUE(loaded.ok);
  const Language& l = *loaded.set.Languages()[0];
  struct Case {
    const char* text;
    const char* kind;
    LexemeRole role;
  };
  const std::vector<Case> cases = {
      {"{", "Open", LexemeRole::kIncrement},
      {"}", "Close", LexemeRole::kDecrement},
      {";", "ForLevelToken", LexemeRole::kTokenLevel},
      {")", "IncrLevelToken", LexemeRole::kDecrement},
      {"e", "End", LexemeRole::kNone},
  };
  for (const Case& c : cases) {
    const Lexeme* lexeme = l.FindExact(c.text);
    ASSERT_NE(lexeme, nullptr) << c.text;
    EXPECT_EQ(loaded.set.Kinds()[lexeme->kind].name, c.kind) << c.text;
    EXPECT_EQ(lexeme->role, c.role) << c.text;
  }
}

TEST(LanguageFile, SettingsOfLanguagesAndOfTheRun) {
  Scratch scratch;
  Captured captured;
  // The 7 comes back below as minCount[1] of both languages, as neither has an nblevel1 line.
  LoadedSet loaded(0, false, 7);
  LoadFromText(loaded, scratch,
               "#tokens\nA 1\n#endtokens\n"
               "level=4\n"  // before any language: ignored
               "#language=P\nsuffix=p\n"
               "#language=Q\nsuffix=q\nlevel=2\nnblevel3=5\nnblevel0=9\nwithtokenforlevel\n"
               "similarfiles\nnocase\nnocom\nescape=\\\n",
               captured);
  ASSERT_TRUE(loaded.ok);
  // P has no settings of its own, so it shows the defaults, and also that neither the early
  // level=4 nor the lines of Q reach it.
  const Language& p = *loaded.set.Languages()[0];
  const Language& q = *loaded.set.Languages()[1];
  EXPECT_EQ(p.level, 0);
  EXPECT_FALSE(p.tokenLevel);
  EXPECT_EQ(p.minCount[1], 7);  // -lgr is every language's default level-1 minimum
  EXPECT_EQ(q.level, 2);
  EXPECT_TRUE(q.tokenLevel);
  EXPECT_EQ(q.minCount[1], 7);
  EXPECT_EQ(q.minCount[3], 5);
  EXPECT_EQ(q.minCount[0], 9);
  EXPECT_TRUE(q.noCase);
  EXPECT_TRUE(q.noComments);
  EXPECT_EQ(q.escape, "\\");
  // The settings of Q also raise the values of the whole run, which started from the 0 and false
  // given to `loaded`.
  EXPECT_EQ(loaded.set.RunLevel(), 2);
  EXPECT_TRUE(loaded.set.RunTokenLevel());
  EXPECT_TRUE(loaded.set.SimilarFiles());
}

TEST(LanguageFile, LanguageOfAPath) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch,
               "#tokens\nA 1\n#endtokens\n#language=Old\nsuffix=h\nsuffix=c\n"
               "#language=New\nsuffix=h\nsuffix=x/file\n",
               captured);
  ASSERT_TRUE(loaded.ok);
  struct Case {
    const char* path;
    const char* language;  // null: refused
  };
  // The suffix is what follows the last dot, compared with regard to case: "a.C" does not match c,
  // "a.c.bak" is looked up as bak, and "Makefile" has no suffix at all.
  const std::vector<Case> cases = {
      {"src/a.c", "Old"},      {"src/a.h", "New"},  // the most recently declared suffix first
      {"src/a.C", nullptr},    {"src/a.c.bak", nullptr}, {"Makefile", nullptr},
      {"dir.x/file", "New"},  // everything after the last dot, slashes included
      {"dir.d/file", nullptr},
  };
  for (const Case& c : cases) {
    Captured messages;
    SourceFile file;
    const bool accepted = MakeSourceFile(c.path, 0, loaded.set, messages.console, file);
    if (c.language == nullptr) {
      EXPECT_FALSE(accepted) << c.path;
      EXPECT_EQ(messages.out.str(), std::string("Unknown coding language for ") + c.path + "\n");
      EXPECT_EQ(messages.err.str(), std::string("Type of file ") + c.path + " unknown\n");
    } else {
      ASSERT_TRUE(accepted) << c.path;
      EXPECT_EQ(file.language->name, c.language) << c.path;
    }
  }
}

TEST(FileListReading, NumbersAcceptedFilesAndPlacesTheReference) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch, "#tokens\nA 1\n#endtokens\n#language=L\nsuffix=l\n", captured);
  const std::string longName = std::string(1500, 'n') + ".l";  // longer than any fixed buffer
  // One list holds a CR LF ending, backslashes, a file of no known language, a very long line and
  // a last line without an end. The refused three.txt takes no number, so the long name is 2 and
  // ref.l is 3.
  const std::string list =
      scratch.Write("files.txt", "one.l\r\nwin\\dir\\two.l\nthree.txt\n" + longName + "\nref.l");
  struct Case {
    const char* reference;
    std::vector<std::string> paths;
    int referenceIndex;
  };
  // The reference is compared with the line as written, before backslashes become slashes, which
  // is why the second row spells it with backslashes. A reference that is not in the list is added
  // after the others, here at index 4, and -1 means there is none.
  const std::vector<Case> cases = {
      {nullptr, {"one.l", "win/dir/two.l", longName, "ref.l"}, -1},
      {"win\\dir\\two.l", {"one.l", "win/dir/two.l", longName, "ref.l"}, 1},
      {"extra.l", {"one.l", "win/dir/two.l", longName, "ref.l", "extra.l"}, 4},
  };
  for (const Case& c : cases) {
    Captured messages;
    // A std::string cannot be built from a null pointer, so the absence of a reference is passed
    // on by the nullptr in the call below.
    const std::string reference = c.reference ? c.reference : "";
    FileList files =
        ReadFileList(list, c.reference ? &reference : nullptr, loaded.set, messages.console);
    ASSERT_EQ(files.files.size(), c.paths.size());
    for (std::size_t i = 0; i < c.paths.size(); ++i) {
      EXPECT_EQ(files.files[i].path, c.paths[i]);
      EXPECT_EQ(files.files[i].number, static_cast<int>(i));
    }
    EXPECT_EQ(files.reference, c.referenceIndex);
    EXPECT_EQ(messages.err.str(), "Type of file three.txt unknown\n");
  }
  Captured missing;
  // A list that cannot be opened gives no files and one message, worded as the C library words
  // ENOENT.
  FileList none = ReadFileList(scratch.Path("absent.txt"), nullptr, loaded.set, missing.console);
  EXPECT_TRUE(none.files.empty());
  EXPECT_EQ(missing.err.str(), scratch.Path("absent.txt") + ": No such file or directory\n");
}

// The shipped definitions: every lexeme line names its kind exactly (no other kind's name is
// taken for a prefix of it), and a C fragment reads as its keywords and operators.
TEST(ShippedDefinitions, EveryLexemeGetsTheKindItNames) {
  const std::string path = std::string(MRV_SOURCE_DIR) + "/install/data/twinscan/languages.txt";
  Captured captured;
  LanguageSet set(0, false, 10);
  ASSERT_TRUE(set.Load(path, captured.console));
  EXPECT_EQ(captured.out.str(), "");
  EXPECT_LE(set.KindCount(), kMaxTokenKinds);
  for (const char* name : {"C", "C++", "Java"}) EXPECT_NE(set.FindLanguageNamed(name), nullptr);

  // Reads the same file again as plain lines, so that what Load made of each str= line can be held
  // against the line itself.
  std::ifstream in(path);
  std::string line;
  const Language* current = nullptr;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.rfind("#language=", 0) == 0) current = set.FindLanguageNamed(line.substr(10));
    if (current == nullptr || line.rfind("str=", 0) != 0) continue;
    // The search starts after "str=", so the first equals sign found ends the kind's name, even
    // when the lexeme contains one. In "str=Assign==" it is at index 10, which leaves the name
    // Assign and the lexeme "=".
    const std::size_t eq = line.find('=', 4);
    const Lexeme* lexeme = current->FindExact(line.substr(eq + 1));
    ASSERT_NE(lexeme, nullptr) << line;
    EXPECT_EQ(set.Kinds()[lexeme->kind].name, line.substr(4, eq - 4)) << current->name << line;
    ++checked;
  }
  // Without this the loop would also pass if the file had not opened or held no str= line.
  EXPECT_GT(checked, 0);

  // Names and numbers give no kind, and neither do the include line, the comments or the braces
  // and the "if" inside quotes. "<<=", ">>=" and "..." each count as one operator and not as
  // several shorter ones.
  SourceFile file = TokenizeAs("mm/a.c",
                               "#include <linux/mm.h>\n"
                               "static int f(struct page *p) {  /* count */\n"
                               "  if (p->count >= 2 && !q) return -1; // none\n"
                               "  s = \"{ if }\"; c = '}';\n"
                               "  x <<= 1; y >>= 2; g(a, ...); i++;\n"
                               "}\n",
                               set, captured);
  EXPECT_EQ(KindNames(file, set),
            "Static Int OpenParen Struct Star CloseParen OpenBrace "
            "If OpenParen Arrow GreaterEqual AndAnd Not CloseParen Return Minus Semicolon "
            "Assign Semicolon Assign Semicolon "
            "ShiftLeftAssign Semicolon ShiftRightAssign Semicolon "
            "OpenParen Comma Ellipsis CloseParen Semicolon PlusPlus Semicolon CloseBrace");
}

}  // namespace
}  // namespace twins::test
