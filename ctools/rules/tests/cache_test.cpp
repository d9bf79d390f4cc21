// The cache reader's check of whole cache texts: what it accepts and what it refuses.
#include <gtest/gtest.h>

#include <tcl.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "ccrules/cache.h"
#include "ccrules/model.h"

namespace {

std::string hex(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%x", v);
  return b;
}

// A small well-formed cache: the application, one file with two comments, a global scope
// with one function symbol, and their links.
std::string good() {
  return "v 3\nS 3\ns /tmp/a.c\ns f\ns {a b {c}}\n"
         "\no " +
         hex(NC_File) +
         " 1"  // 1 file
         "\no " +
         hex(NC_Comment) +
         " 1 1 2 4 1 1"  // 2, 3 comments
         "\ng " +
         hex(NC_SymbolFunction) +
         " 3 1 2"  // 4 symbol f
         "\no " +
         hex(NC_ScopeGlobal) +
         " 0 0"  // 5 scope
         "\nn " +
         hex(NC_Application) +
         " 1"  // 6 application
         "\nl " +
         hex(NC_File) +
         " 1 {2 3}"
         "\nl " +
         hex(NC_ScopeGlobal) +
         " 5 {4} 0 0 0"
         "\nl " +
         hex(NC_Application) + " 6 0 0 0 0 0 {1} 0";
}

TEST(CacheCheck, AcceptsWellFormedCache) {
  const auto r = norms_cache_check(good());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.objects, 6u);
  EXPECT_EQ(r.strings, 3u);
}

TEST(CacheCheck, EveryTruncationIsRefused) {
  const std::string text = good();
  for (size_t cut = 0; cut < text.size(); ++cut)
    EXPECT_FALSE(norms_cache_check(text.substr(0, cut)).ok) << "cut at " << cut;
}

struct Bad {
  const char* name;
  std::string from;
  std::string to;
  const char* error;
};

TEST(CacheCheck, GarbledCachesAreRefusedWithTheirReason) {
  const Bad cases[] = {
      {"other version", "v 3\n", "v 2\n", "not a version 3 cache"},
      {"size missing", "S 3\n", "S x\n", "bad string table size"},
      {"too many strings", "S 3\n", "S 2\n", "more strings"},
      {"too few strings", "S 3\n", "S 4\n", "shorter than its size"},
      {"bad string", "s {a b {c}}", "s {a b {c}", "malformed string"},
      {"class out of range", "\nn " + hex(NC_Application) + " 1", "\nn 93 1", "bad class"},
      {"abstract class", "\nn " + hex(NC_Application) + " 1", "\nn " + hex(NC_Type) + " 1",
       "bad class"},
      {"values for an n class", "\nn " + hex(NC_Application) + " 1", "\nn " + hex(NC_File) + " 1",
       "without its values"},
      {"global of another class", "\ng " + hex(NC_SymbolFunction), "\ng " + hex(NC_SymbolTag),
       "global record"},
      {"string number out of table", " 3 1 2\n", " 3 1 9\n", "out of the table"},
      {"unknown record", "\nn " + hex(NC_Application) + " 1", "\nx 1", "unknown record"},
      {"link to missing object", "{2 3}", "{2 30}", "does not exist"},
      {"subject of another class", "\nl " + hex(NC_File) + " 1", "\nl " + hex(NC_File) + " 2",
       "is not of class"},
      {"malformed list", "{2 3}", "[2 3]", "malformed list"},
      {"list not closed", "{2 3}\n", "{2 3\n", "not closed"},
      {"object linked twice", "\nl " + hex(NC_ScopeGlobal) + " 5 {4} 0 0 0",
       "\nl " + hex(NC_ScopeGlobal) + " 5 {4} 0 0 0 5 {4} 0 0 0", "linked twice"},
      {"garbage number", " 5 {4}", " 5z {4}", "bad number"},
      {"number of nine digits", " 3 1 2\n", " 000000003 1 2\n", "bad number"},
      {"quote left open", "s {a b {c}}", "s \"a b", "malformed string"},
      {"list element of another family", "{2 3}", "{2 4}", "where a link of family C is due"},
      {"scope list holding a file", " 5 {4} 0 0 0", " 5 {4} 0 {1} 0",
       "where a link of family V is due"},
      {"element in two lists of one field", "\nl " + hex(NC_Application) + " 6 0 0 0 0 0 {1} 0",
       "\nl " + hex(NC_Application) + " 6 0 0 0 0 0 {1 1} 0", "in two lists"},
      {"scope holding itself", " 5 {4} 0 0 0", " 5 {4} {5} 0 0", "held twice"},
      {"comment line past a signed 32-bit one", " 1 1 2 4 1 1", " ffffffff 1 2 4 1 1",
       "line 4294967295 out of range"},
      {"global symbol line past a signed 32-bit one", " 3 1 2\n", " 80000000 1 2\n",
       "line 2147483648 out of range"},
  };
  for (const Bad& c : cases) {
    std::string text = good();
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.name;
    text.replace(at, c.from.size(), c.to);
    const auto r = norms_cache_check(text);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }
}

// A number is read alike wherever it stands: amid the text, and in the last characters, where
// fewer than its longest spelling and a separator remain.
TEST(CacheCheck, NumbersAreReadAlikeAmidTheTextAndAtItsEnd) {
  const struct {
    const char* number;  // a comment's line count, and the application's last link
    bool ok;
  } cases[] = {
      {"0", true},           {"00000000", true}, {"000000000", false}, {"  0", true},
      {"0000000000", false}, {"00", true},       {"0x", false},        {"O", false},
      {"", false},           {"0 ", true},       {"\xb0", false},      {"0{", false},
  };
  const std::string comment = " 1 1 2 4 1 1";
  const std::string last = "{1} 0";
  for (const auto& c : cases) {
    std::string amid = good();
    amid.replace(amid.find(comment), comment.size(), std::string(" 1 1 ") + c.number + " 4 1 1");
    EXPECT_EQ(norms_cache_check(amid).ok, c.ok) << "amid: \"" << c.number << "\"";
    std::string end = good();
    ASSERT_EQ(end.rfind(last), end.size() - last.size());
    end.replace(end.size() - 1, 1, c.number);
    EXPECT_EQ(norms_cache_check(end).ok, c.ok) << "at the end: \"" << c.number << "\"";
  }
}

// The largest line the model holds still passes; the file's and the variable's first values are
// no lines and keep their whole range.
TEST(CacheCheck, LinesUpToTheModelsLargestPass) {
  std::string text = good();
  const std::string comments = " 1 1 2 4 1 1";
  text.replace(text.find(comments), comments.size(), " 7fffffff 1 2 4 1 1");
  const auto r = norms_cache_check(text);
  EXPECT_TRUE(r.ok) << r.error;
}

TEST(CacheCheck, ValidityLooksAtTheVersionLine) {
  const std::string dir = ::testing::TempDir();
  const struct {
    const char* text;
    int valid;
  } cases[] = {{"v 3\nS 0\n", 1}, {"v 2\nS 0\n", 0}, {"v 30\n", 0}, {"", 0}, {"x", 0}};
  int i = 0;
  for (const auto& c : cases) {
    const std::string name = dir + "/cache_valid_" + std::to_string(i++) + ".dmp";
    std::FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(c.text, f);
    std::fclose(f);
    EXPECT_EQ(norms_cache_valid(name.c_str()), c.valid) << c.text;
    std::remove(name.c_str());
  }
  EXPECT_EQ(norms_cache_valid((dir + "/no_such_cache.dmp").c_str()), 0);
  const auto r = norms_cache_check_file((dir + "/no_such_cache.dmp").c_str());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no_such_cache.dmp"), std::string::npos);
}

}  // namespace

// The record layer rebuilds the well-formed cache above byte for byte, and the checker takes it.
TEST(CacheRecords, WritesWhatTheCheckerAccepts) {
  norms_cache_records w;
  unsigned path = w.string("/tmp/a.c");
  unsigned name = w.string("f");
  unsigned odd = w.string("a b {c}");
  EXPECT_EQ(w.string("f"), name);  // one number per text
  w.begin();
  unsigned file = w.object(NC_File, {path});
  unsigned c1 = w.object(NC_Comment, {1, file, 2});
  unsigned c2 = w.object(NC_Comment, {4, file, 1});
  unsigned sym = w.object(NC_SymbolFunction, {odd, file, name}, true);
  unsigned scope = w.object(NC_ScopeGlobal, {0, 0});
  unsigned app = w.object(NC_Application);
  using R = norms_cache_records;
  w.links(NC_File, file, {R::list({c1, c2})});
  w.links(NC_ScopeGlobal, scope, {R::list({sym}), R::list({}), R::list({}), R::list({})});
  w.links(NC_Application, app,
          {R::list({}), R::list({}), R::list({}), R::list({}), R::list({}), R::list({file}),
           R::list({})});
  EXPECT_EQ(w.text(), good());
  auto r = norms_cache_check(w.text());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.objects, 6u);
}

// Runs of value-less objects and lines of value objects are grouped by class and kind only
// while they follow each other.
TEST(CacheRecords, GroupsRunsAndLines) {
  const std::string n3 = "\nn " + hex(NC_QualifierConst) + " 3";
  const std::string cls = hex(NC_Comment);
  struct Case {
    const char* name;
    void (*feed)(norms_cache_records&);
    std::string expected;
  } cases[] = {
      {"three value-less objects, one run",
       [](norms_cache_records& w) {
         for (int i = 0; i < 3; ++i) w.object(NC_QualifierConst);
       },
       n3},
      {"two comments, one line",
       [](norms_cache_records& w) {
         w.object(NC_Comment, {1, 1, 2});
         w.object(NC_Comment, {3, 1, 1});
       },
       "\no " + cls + " 1 1 2 3 1 1"},
      {"a run splits value lines",
       [](norms_cache_records& w) {
         w.object(NC_Comment, {1, 1, 2});
         w.object(NC_QualifierConst);
         w.object(NC_Comment, {3, 1, 1});
       },
       "\no " + cls + " 1 1 2\nn " + hex(NC_QualifierConst) + " 1\no " + cls + " 3 1 1"},
      {"global and plain symbols take separate lines",
       [](norms_cache_records& w) {
         w.object(NC_SymbolFunction, {1, 1, 1}, true);
         w.object(NC_SymbolFunction, {2, 1, 1});
       },
       "\ng " + hex(NC_SymbolFunction) + " 1 1 1\no " + hex(NC_SymbolFunction) + " 2 1 1"},
      {"links of one class share a line",
       [](norms_cache_records& w) {
         w.links(NC_FileInclusion, 1, {norms_cache_records::one(0)});
         w.links(NC_FileInclusion, 2, {norms_cache_records::one(1)});
       },
       "\nl " + hex(NC_FileInclusion) + " 1 0 2 1"},
  };
  for (const Case& c : cases) {
    norms_cache_records w;
    w.begin();
    c.feed(w);
    EXPECT_EQ(w.text(), "v 3\nS 0\n" + c.expected) << c.name;
  }
}

// Every string comes back from its "s" line as written, on one line, the missing one as empty.
TEST(CacheRecords, StringsRoundTripThroughTheTable) {
  const char* texts[] = {
      "",           "plain",  "two words", "{a} b", "un{balanced", "back\\slash", "line\nbreak",
      "\"quoted\"", "$x [y]", "tab\there"};
  norms_cache_records w;
  for (const char* t : texts) w.string(t);
  EXPECT_EQ(w.string(nullptr), 1u);
  w.begin();
  std::istringstream in(w.text());
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  EXPECT_EQ(line, "S 10");
  for (const char* t : texts) {
    ASSERT_TRUE(std::getline(in, line));
    ASSERT_EQ(line.rfind("s ", 0), 0u) << line;
    int count = 0;
    const char** elements = nullptr;
    ASSERT_EQ(Tcl_SplitList(nullptr, line.c_str() + 2, &count, &elements), TCL_OK) << line;
    ASSERT_EQ(count, 1) << line;
    EXPECT_STREQ(elements[0], t);
    Tcl_Free(reinterpret_cast<char*>(elements));
  }
  auto r = norms_cache_check(w.text() + "\nn " + hex(NC_Application) + " 1\nl " +
                             hex(NC_Application) + " 1 0 0 0 0 0 0 0");
  EXPECT_TRUE(r.ok) << r.error;
}

// Two block scopes each holding the other pass every id and family check; the cycle is refused.
TEST(CacheCheck, TreeHoldingItselfIsRefused) {
  norms_cache_records w;
  w.begin();
  const unsigned a = w.object(NC_ScopeBlock, {1, 0});
  const unsigned b = w.object(NC_ScopeBlock, {2, 0});
  const unsigned app = w.object(NC_Application);
  using L = norms_cache_records;
  w.links(NC_ScopeBlock, a, {L::list({}), L::list({b}), L::list({}), L::list({})});
  w.links(NC_ScopeBlock, b, {L::list({}), L::list({a}), L::list({}), L::list({})});
  w.links(
      NC_Application, app,
      {L::list({}), L::list({}), L::list({}), L::list({}), L::list({}), L::list({}), L::list({})});
  const auto r = norms_cache_check(w.text());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("holds itself"), std::string::npos) << r.error;
}

// Two structure copies each standing for the other would send every walk through copies round.
TEST(CacheCheck, CopiesStandingForEachOtherAreRefused) {
  norms_cache_records w;
  w.begin();
  const unsigned a = w.object(NC_TypeStruct, {1, 0, 1});
  const unsigned b = w.object(NC_TypeStruct, {2, 0, 1});
  const unsigned app = w.object(NC_Application);
  using L = norms_cache_records;
  w.links(NC_TypeStruct, a, {L::list({}), L::list({b})});
  w.links(NC_TypeStruct, b, {L::list({}), L::list({a})});
  w.links(NC_Application, app,
          {L::list({}), L::list({a, b}), L::list({}), L::list({}), L::list({}), L::list({}),
           L::list({})});
  const auto r = norms_cache_check(w.text());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("holds itself"), std::string::npos) << r.error;
}

namespace {

// Four block scopes in the global scope, each holding a symbol, a record a line: the lines
// that decide (the block scopes' links) are spread over the pieces of a check in pieces. The
// block lines can be given in place of the usual ones.
std::string four_scopes(const std::vector<std::string>& blockLines = {}) {
  const std::string block = "l " + hex(NC_ScopeBlock) + " ";
  std::string text = "v 3\nS 1\ns a\n\no " + hex(NC_SymbolVariable) +
                     " 1 0 1 2 0 1 3 0 1 4 0 1"  // 1 to 4
                     "\no " +
                     hex(NC_ScopeGlobal) +
                     " 0 0"  // 5
                     "\no " +
                     hex(NC_ScopeBlock) +
                     " 1 0 2 0 3 0 4 0"  // 6 to 9
                     "\nn " +
                     hex(NC_Application) + " 1";  // 10
  const std::vector<std::string> usual = {"6 {1} 0 0 0", "7 {2} 0 0 0", "8 {3} 0 0 0",
                                          "9 {4} 0 0 0"};
  for (const std::string& l : blockLines.empty() ? usual : blockLines) text += "\n" + block + l;
  return text + "\nl " + hex(NC_ScopeGlobal) + " 5 0 {6 7 8 9} 0 0\nl " + hex(NC_Application) +
         " a 0 0 0 0 0 0 0";
}

void expect_same_in_pieces(const std::string& text, const std::string& what) {
  const norms_cache_check_result whole = norms_cache_check(text, 0);
  for (size_t pieces : {1, 2, 3, 8}) {
    const norms_cache_check_result r = norms_cache_check(text, pieces);
    EXPECT_EQ(r.ok, whole.ok) << what << ", " << pieces << " pieces";
    EXPECT_EQ(r.error, whole.error) << what << ", " << pieces << " pieces";
    EXPECT_EQ(r.objects, whole.objects) << what << ", " << pieces << " pieces";
    EXPECT_EQ(r.strings, whole.strings) << what << ", " << pieces << " pieces";
  }
}

}  // namespace

// A text checked in pieces at once is taken or refused as the check of the whole text takes or
// refuses it, for the same reason: links that clash from lines of different pieces, and texts
// laid out otherwise than the writer does (which the whole text's check reads).
TEST(CacheCheck, PiecesDecideAsTheWholeText) {
  // The string table, read beside the first objects: as the writer lays it out, and otherwise.
  const auto strings = [](const std::string& table) {
    std::string text = four_scopes();
    return text.replace(text.find("S 1\ns a\n"), 8, table);
  };
  std::string amid = strings("S 2\ns a\n");
  amid.insert(amid.find("\no ", amid.find("\no ") + 1), "\ns b");
  const struct {
    const char* what;
    std::string text;
    const char* error;  // a part of the whole check's reason; empty when it takes the text
  } cases[] = {
      {"four scopes", four_scopes(), ""},
      {"a symbol in two lists",
       four_scopes({"6 {1} 0 0 0", "7 {2} 0 0 0", "8 {3} 0 0 0", "9 {4 1} 0 0 0"}), "in two lists"},
      {"a scope held twice",
       four_scopes({"6 {1} 0 0 0", "7 {2} 0 0 0", "8 {3} 0 0 0", "9 {4} {6} 0 0"}), "held twice"},
      {"a scope holding its holder",
       four_scopes({"6 {1} {5} 0 0", "7 {2} 0 0 0", "8 {3} 0 0 0", "9 {4} 0 0 0"}), "holds itself"},
      {"a scope linked twice",
       four_scopes({"6 {1} 0 0 0", "7 {2} 0 0 0", "8 {3} 0 0 0", "9 {4} 0 0 0", "6 0 0 0 0"}),
       "linked twice"},
      {"a scope without links", four_scopes({"6 {1} 0 0 0", "7 {2} 0 0 0", "9 {4} 0 0 0"}),
       "has no links"},
      {"a link to a later object",
       "v 3\nS 0\n\nl " + hex(NC_Application) + " 1 0 0 0 0 0 0 0\nn " + hex(NC_Application) + " 1",
       "not of class"},
      {"wide blanks", four_scopes({"6  {1}  0 0 0", "7 {2} 0 0 0", "8 {3} 0 0 0", "9 {4} 0 0 0"}),
       ""},
      {"a record of no class", four_scopes() + "\nl 0 1", "bad class"},
      {"two records on a line",
       "v 3\nS 0\n\nn " + hex(NC_Application) + " 1 l " + hex(NC_Application) + " 1 0 0 0 0 0 0 0",
       ""},
      {"two strings", strings("S 2\ns a\ns {b c}\n"), ""},
      {"more strings than the size", strings("S 1\ns a\ns b\n"), "more strings"},
      {"fewer strings than the size", strings("S 3\ns a\ns b\n"), "shorter than its size"},
      {"a malformed string", strings("S 2\ns a\ns {b\n"), "malformed string 2"},
      {"a string amid the objects", amid, ""},
  };
  for (const auto& c : cases) {
    const norms_cache_check_result whole = norms_cache_check(c.text, 0);
    EXPECT_EQ(whole.ok, std::string(c.error).empty()) << c.what << ": " << whole.error;
    EXPECT_NE(whole.error.find(c.error), std::string::npos) << c.what << ": " << whole.error;
    expect_same_in_pieces(c.text, c.what);
  }
  std::string upper = four_scopes();
  upper.replace(upper.rfind(" a "), 3, " A ");
  ASSERT_TRUE(norms_cache_check(upper, 0).ok);
  expect_same_in_pieces(upper, "capital digits");
  // Cut anywhere.
  const std::string text = four_scopes();
  for (size_t cut = 0; cut < text.size(); ++cut)
    expect_same_in_pieces(text.substr(0, cut), "cut at " + std::to_string(cut));
}
