// DDP pseudo-code lines in both variants: words, condition texts, lines and run counts.
#include <gtest/gtest.h>

#include <vector>

#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/stmtcodes.h"
#include "mvdata/test.h"
#include "nubbase/format.h"

namespace {

struct Stmt {
  const char16_t* code;
  int kind;
  bool control;
  int line;
  const char16_t* instruction;
};

// Both from and to are row positions counted from 0, while numDDP counts from 1.
struct Edge {
  int from, numDDP, to;
};

// A function of the project with statements and branches built from rows.
struct Graph {
  CMvProject project;
  CMvFunction* function = new CMvFunction(u"function", 1, -1, -1, u"f", 0, u"", u"", 0, u"f()");

  Graph(const std::vector<Stmt>& rows, const std::vector<Edge>& edges) {
    function->LinkProject(&project);
    for (const Stmt& r : rows) {
      function->LinkStatement(
          r.control ? new CMvStmtCtrl(r.code, r.line, -1, -1, r.kind, r.line, r.instruction)
                    : new CMvStatement(r.code, r.line, -1, -1, r.kind, r.line, r.instruction));
    }
    // Edges may point forward to later rows, so all statements have to be linked before the first
    // branch.
    for (const Edge& e : edges) {
      auto* b = new CMvBranch(e.numDDP);
      // The cast is unchecked, so from must name a row with control set.
      b->LinkSrc(static_cast<CMvStmtCtrl*>(function->GetStatementAt(e.from)));
      b->LinkDestination(function->GetStatementAt(e.to));
    }
  }
};

struct Line {
  std::string word;
  int line;
  std::string text;
  bool operator==(const Line&) const = default;
};

void PrintTo(const Line& l, std::ostream* os) { *os << l.word << " " << l.line << " " << l.text; }

// The length comes from names; lines and texts are indexed without a check and must be at least as
// long.
std::vector<Line> Lines(const SVector<SString>& names, const SVector<int>& lines,
                        const SVector<SString>& texts) {
  std::vector<Line> out;
  for (std::size_t i = 0; i < names.size(); ++i)
    out.push_back({nub::ToUtf8(names[i]), lines[i], nub::ToUtf8(texts[i])});
  return out;
}

// GetDDP picks the word from the statement's code, not its kind: :POUR and :NONE share kind 309 in
// the cases below, yet give For-Loop and an empty word.
std::vector<Line> ByCode(CMvFctComponent* f) {
  SVector<SString> names, texts;
  SVector<int> lines, counts;
  f->GetDDP(names, lines, texts, counts);
  return Lines(names, lines, texts);
}

std::vector<Line> ByKind(CMvFctComponent* f) {
  SVector<SString> names, texts;
  SVector<int> lines, counts;
  f->GetDDP4TAVI(names, lines, texts, counts);
  return Lines(names, lines, texts);
}

// if (x > 0) then ... end if, with the DDPs "then" and "else".
const std::vector<Stmt> kIf = {
    {u":SI", 304, true, 3, u"if (x > 0) then"},
    {u"", 301, false, 4, u"y = 1;"},
    {u":FISI", 306, false, 5, u"end if"},
};
const std::vector<Edge> kIfEdges = {{0, 1, 1}, {0, 2, 2}};

}  // namespace

TEST(DdpLists, IfStatementInBothVariants) {
  Graph g(kIf, kIfEdges);
  EXPECT_EQ(ByKind(g.function),
            (std::vector<Line>{{"If", 3, "(x > 0)"}, {"Else", 5, "not((x > 0))"}}));
  EXPECT_EQ(ByCode(g.function),
            (std::vector<Line>{{"If", 3, "if (x > 0) then"}, {"Else", 5, "end if"}}));
}

// The first DDP of a lone control statement, named from its code.
TEST(DdpLists, WordsAndTextsFromCodes) {
  struct Case {
    Stmt control;
    Line expected;
  } cases[] = {
      {{u":TQUE", 310, true, 7, u"while (i < n)"},
       {"While", 7, "while (i < n)"}},  // first row wins
      {{u":DEBU", 303, true, 2, u"12"}, {"Begin", 12, ""}},
      {{u":DEBU", 303, true, 2, u"x"}, {"Begin", 0, ""}},
      {{u":DEBU", 303, true, 2, u"    12"}, {"Begin", 12, ""}},
      {{u":UNTI", 310, true, 9, u"i > n"}, {"End-Repeat", 9, "not(i > n)"}},
      {{u":POUR", 309, true, 4, u"for (;;)"}, {"For-Loop", 4, "for (;;)"}},
      {{u":NONE", 309, true, 4, u"x"}, {"", 4, "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.word);
    Graph g({c.control, {u"", 306, false, 20, u""}}, {{0, 1, 1}});
    EXPECT_EQ(ByCode(g.function), (std::vector<Line>{c.expected}));
  }
}

// Lookup takes the first row with a matching code, so the order of rows affects the result. An
// unknown code gives an empty word.
TEST(DdpLists, CodeTableOrder) {
  EXPECT_EQ(kMvStmtCodeWords.size(), 19u);
  EXPECT_EQ(std::u16string(kMvStmtCodeWords[5].code), u":TQUE");
  EXPECT_EQ(std::u16string(kMvStmtCodeWords[16].word), u"For-Loop");
  EXPECT_EQ(std::u16string(MvDdpWordOfCode(SString(u":TQUE"))), u"While");
  EXPECT_EQ(std::u16string(MvDdpWordOfCode(SString(u"!*CD*:"))), u"Case");
  EXPECT_EQ(std::u16string(MvDdpWordOfCode(SString(u"?"))), u"");
}

TEST(DdpLists, CountsAddUpOverTests) {
  Graph g(kIf, kIfEdges);
  auto* t1 = new CMvTest(u"t1");
  auto* t2 = new CMvTest(u"t2");
  g.function->GetStatementExec(t1)->AddDdpValueInPosition(0, 2);
  g.function->GetStatementExec(t2)->AddDdpValueInPosition(0, 3);
  g.function->GetStatementExec(t2)->AddDdpValueInPosition(1, 1);
  SVector<SString> names, texts;
  SVector<int> lines, counts;
  EXPECT_EQ(g.function->GetDDP(names, lines, texts, counts), 2);
  EXPECT_EQ(counts, (SVector<int>{5, 1}));
  // The lists still hold the first call's entries, so equal counts show that they are replaced,
  // not appended to. Position 0 adds up to 2 + 3 = 5 over the two tests.
  EXPECT_EQ(g.function->GetDDP4TAVI(names, lines, texts, counts), 2);
  EXPECT_EQ(counts, (SVector<int>{5, 1}));
  // No dynamic file holds these tests, so the project does not own them and they have to be
  // destroyed here.
  t1->Destroy();
  t2->Destroy();
}

TEST(DdpLists, NoControlStatementGivesEmptyLists) {
  Graph g({{u"", 301, false, 1, u"x = 1;"}}, {});
  // Stale entries go in so that the checks prove the lists are emptied even when there is no DDP
  // to report.
  SVector<SString> names{SString(u"stale")}, texts;
  SVector<int> lines{1}, counts{1};
  EXPECT_EQ(g.function->GetDDP(names, lines, texts, counts), 0);
  EXPECT_TRUE(names.empty() && lines.empty() && texts.empty() && counts.empty());
  EXPECT_EQ(g.function->GetDDP4TAVI(names, lines, texts, counts), 0);
  EXPECT_TRUE(names.empty() && lines.empty() && texts.empty() && counts.empty());
}

// An Ada loop's branch is no DDP and writes nothing; the if after it fills its own entries.
TEST(DdpLists, AdaLoopKeepsEmptyWords) {
  Graph g({{u":POUR", 309, true, 2, u" loop "},
           {u":SI", 304, true, 3, u"if x then"},
           {u"", 301, false, 4, u"y := 1;"},
           {u":FISI", 306, false, 5, u"end if;"}},
          {{0, 1, 1}, {1, 2, 2}, {1, 3, 3}});
  EXPECT_EQ(ByKind(g.function), (std::vector<Line>{{"", 0, ""}, {"If", 3, "x"}}));
}
