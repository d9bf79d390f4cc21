// The C contexts through the engine: browser rows of C declarations and the call graph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa_c/contexts.h>
#include <qa_c/qa_c.h>

#include "context_run.h"

namespace {

using qa_c_test::Cells;
using qa_c_test::ContextRun;

constexpr int kAnsiC = 1;

void InitLibrary() {
  AuditC_Init_C();
  AuditC_SetLanguage(0);
}

// The drivers walk the contexts in the order they were declared; C has no C++ context.
TEST(CContexts, DeclarationOrder) {
  InitLibrary();
  std::vector<std::string> names;
  for (int i = 0; i < audit_Contexts.count; ++i)
    names.emplace_back(static_cast<AuditContextS*>(audit_Contexts.items[i])->name);
  EXPECT_EQ(names, (std::vector<std::string>{"browser", "dependency_graph", "call_graph"}));
}

TEST(CBrowser, StructMembersAndVariables) {
  InitLibrary();
  std::string text = "struct S { int a; int *p; } x;\n";
  ContextRun run({{"s.c", text}}, {"browser"}, "*.c", kAnsiC);
  ASSERT_EQ(run.Status(), 0);
  std::vector<Cells> rows = run.Rows("browser.dat");
  std::vector<Cells> kinds = run.Columns("browser.dat", {4, 5});
  std::vector<Cells> expected = {{"S", "type-struct"},          {"a", "type-struct-item"},
                                 {"p", "type-struct-item-ptr"}, {"x", "var-glob"},
                                 {"a", "type-struct-item"},     {"p", "type-struct-item"}};
  EXPECT_EQ(kinds, expected);
  // C rows have no scope column; the first member rows take the member declaration's place,
  // the later ones the declarators'.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].size(), 6u);
  int a = static_cast<int>(text.find("int a"));
  EXPECT_EQ(rows[1][1], std::to_string(a));
  EXPECT_EQ(rows[4][1], std::to_string(text.find("a;")));
}

TEST(CBrowser, StorageConstantsAndMacros) {
  InitLibrary();
  ContextRun run({{"k.c",
                   "extern int n;\nextern int m = 1;\nstatic const int k = 2;\nconst char *s;\n"
                   "#define F(x) x\n#define FLAG\n#define N 10\n"
                   "static int f(void) { return 0; }\nint g(int a);\n"}},
                 {"browser"}, "*.c", kAnsiC);
  std::vector<Cells> expected = {{"n", "var-ext-ref"},
                                 {"m", "var-glob"},
                                 {"k", "const"},
                                 {"s", "var-glob"},
                                 {"F", "macro-func"},
                                 {"FLAG", "macro-flag"},
                                 {"N", "macro-const"},
                                 {"f (void)", "func-stat-def"},
                                 {"g (int)", "func-glob-decl"}};
  EXPECT_EQ(run.Columns("browser.dat", {4, 5}), expected);
  // C has no class table.
  EXPECT_EQ(auditC_classes->count, 0);
}

// Rows of the call graph as caller -> callee names ("" for node2 0), callees by number.
std::vector<Cells> Calls(const ContextRun& run) {
  std::vector<Cells> rows = run.Rows("functions_call.graph");
  std::vector<Cells> calls;
  for (const Cells& row : rows) {
    std::string callee;
    for (const Cells& other : rows)
      if (other[0] == row[6]) callee = other[1] + "@" + other[3];
    calls.push_back({row[1] + "@" + row[3], callee});
  }
  return calls;
}

TEST(CCallGraph, StaticCalleeWinsAndExternalsComeLast) {
  InitLibrary();
  ContextRun run({{"a.c",
                   "int helper(int x) { return x; }\n"
                   "int top(int x) { return helper(x) + helper(x) + puts(0); }\n"},
                  {"b.c",
                   "static int helper(int x) { return x + 1; }\n"
                   "int other(int x) { return helper(x) + top(x) + puts(0); }\n"
                   "void idle(void) { }\n"}},
                 {"call_graph"}, "*.c", kAnsiC);
  ASSERT_EQ(run.Status(), 0);
  std::vector<Cells> expected = {
      {"helper@a.c", ""},
      {"top@a.c", "helper@a.c"},  // two calls of helper give one row
      {"top@a.c", "puts@"},
      {"other@b.c", "helper@b.c"},  // the static helper of its own module
      {"other@b.c", "top@a.c"},
      {"other@b.c", "puts@"},
      {"idle@b.c", ""},
      {"helper@b.c", ""},
      {"puts@", ""},
  };
  EXPECT_EQ(Calls(run), expected);
  std::vector<Cells> rows = run.Rows("functions_call.graph");
  // Kinds: 2 global, 1 static, 0 external; the external has no place. Module nodes take
  // numbers (a.c is 1) but have no rows.
  EXPECT_EQ((Cells{rows[0][0], rows[0][2]}), (Cells{"2", "2"}));
  EXPECT_EQ(rows[7][2], "1");
  EXPECT_EQ((Cells{rows[8][2], rows[8][3], rows[8][4], rows[8][5], rows[8][6]}),
            (Cells{"0", "", "0", "0", "0"}));
}

TEST(CCallGraph, NestedDefinitionsAreNoCallees) {
  InitLibrary();
  ContextRun run({{"n.c", "int outer(void) { int inner(void) { return 1; } return inner(); }\n"}},
                 {"call_graph"}, "*.c", kAnsiC);
  std::vector<Cells> rows = run.Rows("functions_call.graph");
  // The call of the nested definition resolves to no node, so the caller has no row.
  EXPECT_TRUE(rows.empty()) << rows.size();
}

}  // namespace
