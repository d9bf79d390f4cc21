// Essential and design complexity: reduction of nested structures, calls inside them, and
// graphs that never close or jump back.
#include <gtest/gtest.h>

#include <vector>

#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/statement.h"

namespace {

struct Stmt {
  const char16_t* code;
  int kind;
  bool control;
  std::vector<int> successors;
};

// A function of the project whose statement array is built from rows.
struct Graph {
  CMvProject project;
  CMvFunction* function = new CMvFunction(u"function", 1, -1, -1, u"f", 0, u"", u"", 0, u"f()");

  explicit Graph(const std::vector<Stmt>& rows) {
    function->LinkProject(&project);
    int line = 1;
    for (const Stmt& r : rows) {
      CMvStatement* s = r.control ? new CMvStmtCtrl(r.code, line, -1, -1, r.kind, line, u"")
                                  : new CMvStatement(r.code, line, -1, -1, r.kind, line, u"");
      function->LinkStatement(s);
      for (int n : r.successors) s->AddSuccesor(n);
      ++line;
    }
  }
  void CallAt(int index) {
    (new CMvCallInstance(function->GetNextCallNumber(), 3))
        ->LinkStatement(function->GetStatementAt(index));
  }
};

// entry; if with a then part; end if; end of the function.
const std::vector<Stmt> kIf = {
    {u":DEBU", 303, true, {1}},  {u":SI", 304, true, {2, 3}}, {u"", 301, false, {3}},
    {u":FISI", 306, false, {4}}, {u"", 306, false, {}},
};

}  // namespace

TEST(Complexity, NestedIfIsReduced) {
  Graph g(kIf);
  SVector<int> marks;
  EXPECT_TRUE(g.function->ReduceStmtCtrl(marks, 0, 0));
  EXPECT_EQ(marks, (SVector<int>{-1, 4, 0, 0, -1}));  // the if's structure, not the entry's
  EXPECT_EQ(g.function->ComputeESSCPX(), 1);
  EXPECT_EQ(g.function->ComputeDESCPX(), 1);
}

TEST(Complexity, ACallInsideTheIfRaisesOnlyDesignComplexity) {
  Graph g(kIf);
  g.CallAt(2);
  EXPECT_EQ(g.function->ComputeESSCPX(), 1);
  EXPECT_EQ(g.function->ComputeDESCPX(), 2);
}

TEST(Complexity, StatementKindsThatBlockReduction) {
  for (int kind : {317, 320, 326}) {
    SCOPED_TRACE(kind);
    std::vector<Stmt> rows = kIf;
    rows[2].kind = kind;
    Graph g(rows);
    SVector<int> marks;
    EXPECT_FALSE(g.function->ReduceStmtCtrl(marks, 0, 1));
    EXPECT_EQ(marks, (SVector<int>{-1, -1, -1, -1, -1}));
    EXPECT_GT(g.function->ComputeESSCPX(), 1);
  }
}

TEST(Complexity, ASuccessorOutsideTheStructureBlocksIt) {
  std::vector<Stmt> rows = kIf;
  rows[2].successors = {4};  // leaves the if past its end
  Graph g(rows);
  SVector<int> marks;
  EXPECT_FALSE(g.function->ReduceStmtCtrl(marks, 0, 1));
}

// Walks that would not end: a structure that never closes, and a jump back to the entry.
TEST(Complexity, MalformedGraphsEndTheWalk) {
  struct Case {
    const char* name;
    int complexity;  // nothing reduced: the plain cyclomatic number
    std::vector<Stmt> rows;
  } cases[] = {
      {"never closes",
       0,
       {{u":DEBU", 303, true, {1}}, {u":SI", 304, true, {2}}, {u"", 301, false, {}}}},
      {"jumps back",
       2,
       {{u":DEBU", 303, true, {1}},
        {u":SI", 304, true, {2, 0}},
        {u"", 301, false, {3}},
        {u":FISI", 306, false, {4}},
        {u"", 306, false, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g(c.rows);
    EXPECT_EQ(g.function->ComputeESSCPX(), c.complexity);
    EXPECT_EQ(g.function->ComputeDESCPX(), c.complexity);
  }
}

TEST(Complexity, NoStatementsGivesMinusOne) {
  Graph g({});
  EXPECT_EQ(g.function->ComputeESSCPX(), -1);
  EXPECT_EQ(g.function->ComputeDESCPX(), -1);
}
