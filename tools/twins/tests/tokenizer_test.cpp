#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "text.h"
#include "twins/language.h"
#include "twins/source.h"
#include "twins_test_support.h"

namespace twins::test {
namespace {

// Elements, bytes and levels equal, and no occurrences kept.
void ExpectSameSequence(const SourceFile& direct, const SourceFile& built,
                        const std::string& what) {
  EXPECT_TRUE(direct.occurrences.empty()) << what;
  ASSERT_EQ(direct.sequence.size(), built.sequence.size()) << what;
  for (std::size_t i = 0; i < built.sequence.size(); ++i) {
    const SequenceElement& a = direct.sequence[i];
    const SequenceElement& b = built.sequence[i];
    EXPECT_TRUE(a.kind == b.kind && a.level == b.level && a.line == b.line && a.column == b.column)
        << what << " element " << i;
  }
  EXPECT_EQ(direct.bytes, built.bytes) << what;
  EXPECT_EQ(direct.levels, built.levels) << what;
  EXPECT_EQ(direct.linesRead, built.linesRead) << what;
}

const char* const kLexingLanguages =
    "#tokens\nWord 1\nSemi 0\nEq 1\nHigh 3\n#endtokens\n"
    "#language=T\nsuffix=t\nident=abcdefghijklmnopqrstuvwxyz_\nescape=\\\n"
    "com=/*\t*/\ncom=//\t\nign=\"\t\"\nign=<<\t >>\n"
    "str=Word=if\nstr=Word=while\nstr=Semi=;\nstr=Eq==\nstr=High=hi\n"
    // Lexemes of 8 bytes and longer, as identifiers and as other text.
    "str=Word=absolute\nstr=Word=interruptible\nstr=Eq=::\nstr=Word=#########\n"
    // No identifier characters: every lexeme is looked for at every position.
    "#language=N\nsuffix=n\nstr=Word=if\n"
    // Sources folded to lower case; comments not recognised.
    "#language=U\nsuffix=u\nident=abcdefghijklmnopqrstuvwxyz\nnocase\nnocom\ncom=/*\t*/\n"
    "str=Word=WHILE\nstr=Word=if\n"
    // A carriage return inside the identifier characters: not the one that ends a line.
    "#language=R\nsuffix=r\nident=fi\r_\nstr=Word=if\n";

TEST(Tokenizer, TokensOfSourceLines) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch, kLexingLanguages, captured);
  ASSERT_TRUE(loaded.ok) << captured.out.str();
  struct Case {
    const char* name;
    std::string source;
    std::string kinds;
    int precision = 2;
  };
  const std::vector<Case> cases = {
      {"a.t", "if hi if", "Word Word"},  // a kind above the precision never takes part
      {"a.t", "if hi if", "Word High Word", 3},
      {"a.t", "elif iffy ifif if", "Word"},  // identifier runs must equal a lexeme
      {"a.n", "elif iffy", "Word Word"},     // without them a keyword is found inside words
      // The escape is honoured on the line where the string opens: it ends at its last quote,
      // and the quote of the next line opens a string that runs on.
      {"a.t", "a = \"x\\\"y\"; b;\n\" ; if", "Eq Semi Semi"},
      {"a.t", "a = \"\\\\\"; if", "Eq Semi Word"},  // an escaped escape does not hide the quote
      // On later lines too.
      {"a.t", "\"abc\nx\\\" ; if\" ;", "Semi"},
      {"a.t", "/* a */\nif", "Word"},  // closing text at the line end
      {"a.t", "/* a */ if", "Word"},
      {"a.t", "/* a\n  b */ if", "Word"},
      {"a.t", "if /* open to the end\nif", "Word"},
      {"a.t", "// if\nif", "Word"},
      // Blanks are skipped before every test, so a closing text that begins with one is only
      // found on the line where the region opens.
      {"a.t", "<< if >> if", "Word"},
      {"a.t", "<< if\n >> if", ""},
      {"a.t", "if \\\nif", "Word Word"},  // an escape that ends the line ends it
      {"a.t", "\\if if", "Word"},         // otherwise it takes the character after it
      {"a.u", "WHILE If", "Word"},        // lexemes are compared as written
      {"a.u", "/* if */", "Word"},
      {"a.t", "absolute absolutely absolut interruptible interruptibles", "Word Word"},
      {"a.t", "a ::b : c::", "Eq Eq"},           // compared over their own bytes
      {"a.t", "########## ######## #", "Word"},  // and all of them
      {"a.t", "x ;", "Semi"},                    // at the end of the text
      {"a.t", "if", "Word"},
      {"a.r", "if\r\nif\rif if\r", "Word Word"},  // a run stops at its line's end
  };
  for (const Case& c : cases) {
    SequenceSettings settings;
    settings.precision = c.precision;
    SourceFile file = TokenizeAs(c.name, c.source, loaded.set, captured, settings);
    EXPECT_EQ(KindNames(file, loaded.set), c.kinds) << c.source;
    // Made as the tokens are found, the sequence is the one built from the occurrences.
    settings.keepOccurrences = false;
    ExpectSameSequence(TokenizeAs(c.name, c.source, loaded.set, captured, settings), file,
                       c.source);
  }
}

// Tokenizes `text` from a buffer of its own size, so that a read past its end is caught.
SourceFile TokenizeExact(const std::string& name, const std::string& text, const LanguageSet& set,
                         Captured& captured, SequenceSettings settings) {
  const std::vector<char> buffer(text.begin(), text.end());
  SourceFile file;
  EXPECT_TRUE(MakeSourceFile(name, 0, set, captured.console, file)) << name;
  TokenizeText(file, std::string_view(buffer.data(), buffer.size()), set, settings, nullptr,
               captured.console);
  return file;
}

TEST(Tokenizer, TextsOfEveryLengthAtEveryEnd) {
  // Lexemes around 8, 16 and 32 bytes, as identifiers and as other text.
  std::string languages =
      "#tokens\nWord 1\nDash 1\nSemi 1\nLt 1\nShl 1\nScope 1\nArrow 1\n#endtokens\n"
      "#language=T\nsuffix=t\nident=abcdefghijklmnopqrstuvwxyz\nescape=\\\n"
      "com=/*\t*/\ncom=//"
      "\t\nign=\"\t\"\nstr=Semi=;\nstr=Lt=<\nstr=Shl=<<\nstr=Scope=::\nstr=Arrow=<-<\n";
  const std::array<std::size_t, 10> sizes = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33};
  for (std::size_t size : sizes) {
    languages += "str=Word=" + std::string(size, 'q') + "\n";
    languages += "str=Dash=" + std::string(size, '-') + "\n";
  }
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch, languages, captured);
  ASSERT_TRUE(loaded.ok) << captured.out.str();
  // Region bodies hold the bytes a scan for the closing text stops at.
  auto body = [](std::size_t size, const char* pattern) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += pattern[i % 5];
    return text;
  };
  enum Open { kClosed, kToLineEnd, kOnNextLines };  // what a piece leaves open after it
  struct Piece {
    std::string text;
    std::string kinds;
    Open open = kClosed;
  };
  std::vector<Piece> pieces = {
      {";", "Semi"},
      {"< << <<<", "Lt Shl Shl Lt"},           // a byte's one-byte lexeme and a longer one after it
      {": :: :", "Scope"},                     // the one lexeme that begins with it is longer
      {"<-< <- <-", "Arrow Lt Dash Lt Dash"},  // a longer one begins with the two, not the three
  };
  for (std::size_t size = 0; size <= 34; ++size) {
    const std::string q(size + 1, 'q');
    const bool word = std::find(sizes.begin(), sizes.end(), size + 1) != sizes.end();
    pieces.push_back({q, word ? "Word" : ""});
    pieces.push_back({q + "z", ""});  // a lexeme inside a longer identifier is none
    const std::string str = body(size, "ab'c*");
    const std::string com = body(size, "ab*c/");
    pieces.push_back({'"' + str + '"', ""});
    pieces.push_back({'"' + str + "\\\"x\"", ""});  // an escaped quote does not close it
    pieces.push_back({'"' + str, "", kOnNextLines});
    pieces.push_back({'"' + str + '\\', "", kOnNextLines});  // nor an escape that ends the line
    pieces.push_back({"/*" + com + "*/", ""});
    pieces.push_back({"/*" + com, "", kOnNextLines});
    pieces.push_back({"/*" + com + "*", "", kOnNextLines});
    pieces.push_back({"//" + com + "*/", "", kToLineEnd});
  }
  // Dashes are taken by the first lexeme in list order, the last defined, that fits.
  for (const auto& [count, kinds] :
       std::vector<std::pair<std::size_t, std::string>>{{1, "Dash"},
                                                        {2, "Dash Dash"},
                                                        {8, "Dash"},
                                                        {10, "Dash Dash"},
                                                        {16, "Dash"},
                                                        {17, "Dash"},
                                                        {33, "Dash"},
                                                        {34, "Dash Dash"},
                                                        {41, "Dash Dash"}}) {
    pieces.push_back({std::string(count, '-'), kinds});
  }
  auto join = [](std::string a, const std::string& b) {
    if (!a.empty() && !b.empty()) a += ' ';
    return a + b;
  };
  for (const Piece& piece : pieces) {
    for (const char* before : {"", ";\r\n", "; "}) {
      for (const char* after : {"", " ;", "\r\n;", ";"}) {
        const std::string source = before + piece.text + after;
        std::string kinds = join(*before != 0 ? "Semi" : "", piece.kinds);
        const bool swallowed =
            piece.open == kOnNextLines || (piece.open == kToLineEnd && after[0] != '\r');
        if (*after != 0 && !swallowed) kinds = join(kinds, "Semi");
        SequenceSettings settings;
        SourceFile file = TokenizeExact("a.t", source, loaded.set, captured, settings);
        EXPECT_EQ(KindNames(file, loaded.set), kinds) << source;
        settings.keepOccurrences = false;
        ExpectSameSequence(TokenizeExact("a.t", source, loaded.set, captured, settings), file,
                           source);
      }
    }
  }
}

TEST(LineSplitting, LinesAndWhatTheirEndsTookOff) {
  struct Case {
    std::string text;
    std::string lines;  // each line in brackets, followed by how many bytes it lost
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"\n", "[]1"},
      {"a", "[a]0"},
      {"a\r", "[a]1"},
      {"\r\r\n\r", "[]3[]1"},
      {"a\r\nb\n\nc", "[a]2[b]1[]1[c]0"},
      {"a\rb\r\r\n", "[a\rb]3"},  // a carriage return inside a line stays
      {std::string("x\0y\n", 4), std::string("[x\0y]1", 6)},
  };
  for (const Case& c : cases) {
    // From a buffer of the text's own size, so that a read past its end is caught.
    const std::vector<char> buffer(c.text.begin(), c.text.end());
    std::string lines;
    ForEachLine(std::string_view(buffer.data(), buffer.size()),
                [&](std::string_view line, int removed) {
                  lines += '[' + std::string(line) + ']' + std::to_string(removed);
                  return true;
                });
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  int calls = 0;
  ForEachLine("a\nb\nc", [&](std::string_view, int) { return ++calls < 2; });  // false stops it
  EXPECT_EQ(calls, 2);
}

TEST(Tokenizer, PositionsOfOccurrences) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch, kLexingLanguages, captured);
  const std::string longRun(12000, 'a');
  SourceFile file =
      TokenizeAs("p.t", "if ;\r\n  /* c */ if\n\tif\n" + longRun + " if\nif", loaded.set, captured);
  struct Expected {
    int line, column;
    std::int64_t offset;
  };
  // Offsets count every character, line ends as read; a long line stays one line.
  const std::int64_t line4 = 6 + 13 + 4;
  const std::vector<Expected> expected = {
      {1, 0, 0},
      {1, 3, 3},
      {2, 10, 16},
      {3, 1, 20},
      {4, 12001, line4 + 12001},
      {5, 0, line4 + 12004},
  };
  ASSERT_EQ(file.occurrences.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(file.occurrences[i].line, expected[i].line) << i;
    EXPECT_EQ(file.occurrences[i].column, expected[i].column) << i;
    EXPECT_EQ(file.occurrences[i].offset, expected[i].offset) << i;
  }
  EXPECT_EQ(file.linesRead, 5);
  EXPECT_EQ(file.sequence[4].line, 4);
}

TEST(Tokenizer, LineEndsOfEveryKind) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch, kLexingLanguages, captured);
  // Every carriage return before a line feed is taken off with it, and one that ends the text.
  SourceFile file = TokenizeAs("e.t", "if\r\r\nif\r\n\n if\r", loaded.set, captured);
  ASSERT_EQ(file.occurrences.size(), 3U);
  const std::array<std::array<std::int64_t, 3>, 3> expected = {{{1, 0, 0}, {2, 0, 5}, {4, 1, 11}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(file.occurrences[i].line, expected[i][0]) << i;
    EXPECT_EQ(file.occurrences[i].column, expected[i][1]) << i;
    EXPECT_EQ(file.occurrences[i].offset, expected[i][2]) << i;
  }
  EXPECT_EQ(file.linesRead, 4);
}

TEST(Tokenizer, RelaxationMarkers) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch, kLexingLanguages, captured);
  const std::string source =
      "// {{ RELAX < TWINWISE >\n"
      "if\n"
      "/*}}RELAX<TWINWISE>*/\n"
      "// }} RELAX < TWINWISE >\n"
      "//{{RELAX<TWINWISE>\n"
      "//\t{{ RELAX <TWINWISE>\n"
      "// }}\tRELAX < TWINWISE >\n"
      "// {{ RELAX TWINWISE >\n"
      "\" // }} RELAX < TWINWISE > \"\n"
      // Mixed or parted braces mark nothing: the end after them has no begin.
      "// }{ RELAX < TWINWISE >\n"
      "// {} RELAX < TWINWISE >\n"
      "// { { RELAX < TWINWISE >\n"
      "//{\n"
      "// }} RELAX < TWINWISE >\n";
  std::ostringstream relax;
  Captured messages;
  TokenizeAs("r.t", source, loaded.set, messages, {}, &relax, 3);
  EXPECT_EQ(relax.str(), "lappend ::Relax(3) [list 1 3]\nlappend ::Relax(3) [list 6 7]\n");
  EXPECT_EQ(messages.out.str(),
            "r.t: End of Twinwise Relaxation without begin\n"
            "r.t: End of Twinwise Relaxation without previous relaxation closed\n"
            "r.t: End of Twinwise Relaxation without begin\n");
  // Without a record file (a reference or a cache run) markers are not looked at.
  Captured quiet;
  TokenizeAs("r.t", source, loaded.set, quiet);
  EXPECT_EQ(quiet.out.str(), "");
}

TEST(Tokenizer, MissingSourceLeavesTheFileEmpty) {
  Scratch scratch;
  Captured captured;
  LoadedSet loaded;
  LoadFromText(loaded, scratch, kLexingLanguages, captured);
  SourceFile file;
  ASSERT_TRUE(MakeSourceFile(scratch.Path("gone.t"), 0, loaded.set, captured.console, file));
  Tokenize(file, loaded.set, {}, nullptr, captured.console);
  EXPECT_TRUE(file.sequence.empty());
  EXPECT_EQ(captured.err.str(), scratch.Path("gone.t") + ": No such file or directory\n");
}

const char* const kLevelLanguage =
    "#tokens\nW 1\nP 0\nH 2\nBrace 1\nSemi 0\n#endtokens\n"
    "#language=S\nsuffix=s\nident=abcdefghijklmnopqrstuvwxyz\nnblevel1=5\n"
    "str=W=w\nstr=P=p\nstr=H=h\nstr=Brace={\nstr=Brace=}\nincrlevel={\ndecrlevel=}\n"
    "str=Semi=;\ntokenlevel=;\n";

TEST(TokenSequence, LevelRules) {
  struct Case {
    int level;
    bool tokenLevel;
    bool reference;
    const char* source;
    const char* kinds;
  };
  const std::vector<Case> cases = {
      {0, false, false, "w { p } ; h", "W Brace P Brace Semi H"},
      // Level 1: outside braces nothing; a region short of five level-1 elements (the two
      // markers count) is dropped; nested braces stay inside the outer region.
      {1, false, false, "w { w w } w { w } { { w w } }",
       "IncrLevelToken W W Brace DecrLevelToken "
       "IncrLevelToken W W Brace Brace DecrLevelToken"},
      {1, false, false, "} } { w w w }", "IncrLevelToken W W W Brace DecrLevelToken"},
      {2, false, false, "{ w { w w w } w }", "IncrLevelToken W W W Brace DecrLevelToken"},
      // Token level: each ";" ends a range; a range short of its minimum goes, except the last.
      {0, true, false, "w ; w w w ; w ; w w w w ; w", "ForLevelToken W W W W ForLevelToken W"},
      // Reference runs ignore both modes.
      {1, true, true, "w { w } ;", "W Brace W Brace Semi"},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    Captured captured;
    LoadedSet loaded(c.level, c.tokenLevel, 10);
    LoadFromText(loaded, scratch, kLevelLanguage, captured);
    ASSERT_TRUE(loaded.ok);
    SequenceSettings settings;
    settings.referenceMode = c.reference;
    SourceFile file = TokenizeAs("a.s", c.source, loaded.set, captured, settings);
    EXPECT_EQ(KindNames(file, loaded.set), c.kinds) << c.source;
    for (std::size_t i = 0; i < file.sequence.size(); ++i) {
      EXPECT_EQ(file.bytes[i], file.sequence[i].kind + 32);
    }
    settings.keepOccurrences = false;
    ExpectSameSequence(TokenizeAs("a.s", c.source, loaded.set, captured, settings), file, c.source);
  }
}

}  // namespace
}  // namespace twins::test
