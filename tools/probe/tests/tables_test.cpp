// The alias and ignore-code files: the entries, rules and statuses their lines give, and the
// messages of the ignore-code file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "probe/messages.h"
#include "probe/tables.h"

namespace {

using probe::AliasTable;
using probe::IgnoreCodeTable;

// "name:param,param:kind" for each entry, in name order.
std::string Describe(const AliasTable& table) {
  std::string s;
  for (const auto& [name, entry] : table.Entries()) {
    s += name + ":";
    // The comma goes before each parameter but the first: LOOP with i and n gives "LOOP:i,n:5;",
    // and an entry without parameters leaves nothing between the colons, as in "BEGIN::0;".
    for (size_t i = 0; i < entry.params.size(); ++i) s += (i ? "," : "") + entry.params[i];
    s += ":" + std::to_string(entry.kind) + ";";
  }
  return s;
}

struct AliasCase {
  const char* what;
  const char* text;
  int status;
  // In Describe's form. With status 3 it lists the entries of the lines before the bad one, which
  // the table is expected to keep.
  const char* entries;
  int errorLineNumber;  // checked with status 3
  const char* errorLine;
};

// The sixteen-word row pins each word to its kind, 0 to 15, so renumbering the kinds breaks it.
// Empty parentheses are expected to give the parameter "##", where no parentheses give none.
TEST(AliasFile, LinesGiveEntriesOrStatus) {
  const AliasCase cases[] = {
      {"block opener", "BEGIN|{\n", 0, "BEGIN::0;", 0, ""},
      {"parameters", "LOOP(i, n)|for\n", 0, "LOOP:i,n:5;", 0, ""},
      {"empty parentheses", "NOARGS()|function\n", 0, "NOARGS:##:3;", 0, ""},
      {"blanks ignored", "  M ( a , b ) | for  \n", 0, "M:a,b:5;", 0, ""},
      {"backslash keeps the bar", "A\\|B|;\n", 0, "A\\|B::4;", 0, ""},
      {"last line wins", "X|if\nX($$, m)|while\n", 0, "X:$$,m:6;", 0, ""},
      {"all sixteen words",
       "a|{\nb|}\nc|function{\nd|function\ne|;\nf|for\ng|while\nh|if\ni|switch{\nj|switch\n"
       "k|case:\nl|case\nm|default:\nn|default\no|catch{\np|catch",
       0, "a::0;b::1;c::2;d::3;e::4;f::5;g::6;h::7;i::8;j::9;k::10;l::11;m::12;n::13;o::14;p::15;",
       0, ""},
      {"three fields", "A|B|for\n", 3, "", 1, "A|B|for"},
      {"empty macro side", "|for\n", 3, "", 1, "|for"},
      {"empty word", "M|\n", 3, "", 1, "M|"},
      {"unknown word, earlier lines kept", "P|{\n// note\n  M|loop  \nN|}\n", 3, "P::0;", 3,
       "M|loop"},
      {"a later // is no comment", "B|{ // opens\n", 3, "", 1, "B|{ // opens"},
      {"comments and blank lines only", "// one\n\n   \n  // two\n", 1, "", 0, ""},
      {"empty file", "", 1, "", 0, ""},
  };
  for (const AliasCase& c : cases) {
    SCOPED_TRACE(c.what);
    AliasTable table = AliasTable::FromText("t.al", c.text);
    EXPECT_EQ(table.Status(), c.status);
    EXPECT_EQ(Describe(table), c.entries);
    if (c.status == probe::kAliasBadLine) {
      // Lines count from 1 and comments are included: with "P|{", a note and "  M|loop  ", the bad
      // line is 3, and its text is expected without the outer blanks.
      EXPECT_EQ(table.LineCount(), c.errorLineNumber);
      EXPECT_EQ(table.ErrorLine(), c.errorLine);
    }
  }
}

TEST(AliasFile, LongLineIsReadInPieces) {
  // 1,023 characters make one piece: the word "for" begins the next and is a line alone.
  std::string text = "LONG|" + std::string(1018, ' ') + "for\n";
  AliasTable table = AliasTable::FromText("t.al", text);
  EXPECT_EQ(table.Status(), probe::kAliasBadLine);
  EXPECT_EQ(table.LineCount(), 1);
  EXPECT_EQ(table.ErrorLine(), "LONG|");
}

TEST(AliasFile, FindIsExact) {
  AliasTable table = AliasTable::FromText("t.al", "Begin|{\n");
  EXPECT_NE(table.Find("Begin"), nullptr);
  EXPECT_EQ(table.Find("BEGIN"), nullptr);
  EXPECT_EQ(table.Find("Begin2"), nullptr);
}

TEST(AliasFile, MissingFileIsStatus2) {
  EXPECT_EQ(AliasTable::Load("/nonexistent/dir/mrv_inst.al").Status(), probe::kAliasUnreadable);
  // On Linux a directory can be opened for reading but not read, so this covers a failure after
  // the open.
  EXPECT_EQ(AliasTable::Load("/tmp").Status(), probe::kAliasUnreadable);
}

// Messages printed while the ignore-code table is read.
struct Printed {
  char* buffer = nullptr;
  size_t size = 0;
  // Members are initialized in declaration order, so buffer and size must come before the stream
  // that takes their addresses, and messages after it.
  FILE* stream = open_memstream(&buffer, &size);
  probe::Messages messages{stream, false};
  std::string Text() {
    // open_memstream brings buffer and size up to date only on a flush or close; without this the
    // copy could miss text.
    fflush(stream);
    return std::string(buffer, size);
  }
  ~Printed() {
    fclose(stream);
    free(buffer);
  }
};

// Writes each rule as "[start|end]" in the table's order, with "|$" added when endHasDollar is
// set; a key without rules gives an empty string.
std::string Rules(const IgnoreCodeTable& table, const std::string& key) {
  std::string s;
  if (const auto* rules = table.RulesFor(key))
    for (const auto& r : *rules)
      s += "[" + r.start + "|" + r.end + (r.endHasDollar ? "|$" : "") + "]";
  return s;
}

TEST(IgnoreCodeFile, LinesGiveRules) {
  Printed printed;
  IgnoreCodeTable table = IgnoreCodeTable::FromText("t.ign",
                                                    "asm volatile ( --> )\n"
                                                    "asm goto -->  ;  \n"
                                                    "\n"
                                                    ";; __declspec\n"
                                                    "PRAGMA --> $\n"
                                                    "ARROW a->b > c --> d-->e\n"
                                                    "---\n",
                                                    printed.messages);
  EXPECT_TRUE(table.HasRules());
  // Rules of one key add up in file order. The blank after the key stays in start, while those
  // around the arrow and at the line's end are dropped.
  EXPECT_EQ(Rules(table, "asm"), "[ volatile (|)][ goto|;]");
  // Punctuation before the key is skipped, and a line without an arrow gives a rule with both
  // sides empty.
  EXPECT_EQ(Rules(table, "__declspec"), "[|]");
  EXPECT_EQ(Rules(table, "PRAGMA"), "[|$|$]");
  // The first "-->" splits the line; a later one stays in end.
  EXPECT_EQ(Rules(table, "ARROW"), "[ a->b > c|d-->e]");
  EXPECT_TRUE(table.IsKey("asm"));
  EXPECT_FALSE(table.IsKey("as$m"));
  EXPECT_FALSE(table.IsKey("std::asm"));
  // The blank line and the line of punctuation, by number; the others are entered.
  EXPECT_EQ(printed.Text(),
            ": ERROR[1057]: Error occured while processing ignore-code file:t.ign(3).\n\n"
            ": ERROR[1057]: Error occured while processing ignore-code file:t.ign(7).\n\n");
}

TEST(IgnoreCodeFile, UnreadableFileGivesEmptyTable) {
  Printed printed;
  IgnoreCodeTable table = IgnoreCodeTable::Load("/nonexistent/x.ign", printed.messages);
  EXPECT_FALSE(table.HasRules());
  EXPECT_EQ(printed.Text(),
            ": ERROR[1056]: Could not open for reading ignore-code file /nonexistent/x.ign\n\n");
}

}  // namespace
