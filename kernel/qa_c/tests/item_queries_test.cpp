// The item queries the engine asks on worker threads answer there what they answer on one.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <seek/query.h>

#include "parsed.h"

namespace {

using qa_c_test::Parsed;

// Names of every sort: functions, a class, declarations, valueless statements (break,
// continue), texts with line feeds, a long expression cut at its first line, a comment.
std::string Module(int functions) {
  std::string text = "struct point { int x, y; };\nconst char* banner = \"a\\\nb\";\n";
  for (int i = 0; i < functions; ++i) {
    std::string n = std::to_string(i);
    text += "int f" + n + "(int p) {\n  int x = p * " + n +
            ";\n  // a comment\n  for (;;) { if (x) break; else continue; }\n"
            "  x = p + p + p + p + p + p + p + p + p + p + p + p + p + p + p + p + p + p + p + "
            "p + p + p + p + p + p + p + p;\n  switch (p) { case 1: x++; }\n  return x;\n}\n";
  }
  return text;
}

struct Answer {
  std::string module;
  int start = 0, end = 0, line = 0;
  std::string name;
  bool operator==(const Answer&) const = default;
};

Answer Ask(void* item) {
  audit_EnvironmentS* e = audit_Environment;
  Answer a;
  Query_FilePositionP position = e->filePosition(item);
  a.module = position->module;
  a.start = position->start;
  a.end = position->end;
  Query_FilePositionDestroy(position);
  a.line = e->firstLine(item);
  a.name = e->measureString(item);
  return a;
}

// Every node of the tree.
std::vector<VTP_TreeP> Nodes(VTP_TreeP tree) {
  std::vector<VTP_TreeP> found, stack{tree};
  while (!stack.empty()) {
    VTP_TreeP n = stack.back();
    stack.pop_back();
    if (n == nullptr) continue;
    found.push_back(n);
    if (!VTP_OperatorIsAtom(n->op))
      for (int i = VTP_TreeLength(n) - 1; i >= 0; --i) stack.push_back(VTP_TreeDown(n, i));
  }
  return found;
}

TEST(ItemQueries, ThreadsAnswerWhatOneThreadAnswers) {
  Parsed p(Module(40));
  ASSERT_NE(p.tree, nullptr);
  auditC_contents.tree = p.tree;
  ASSERT_NE(audit_Environment->placeConcurrently(nullptr), 0);
  std::vector<VTP_TreeP> items;
  for (VTP_TreeP node : Nodes(p.tree))
    if (audit_Environment->placeConcurrently(node) != 0) items.push_back(node);
  ASSERT_GT(items.size(), 1000u);
  std::vector<Answer> alone;
  for (VTP_TreeP node : items) alone.push_back(Ask(node));

  // Each thread asks for every item, from its own starting point, so that threads ask for
  // different nodes at the same time.
  constexpr std::size_t kThreads = 4;
  std::vector<std::vector<Answer>> threaded(kThreads, std::vector<Answer>(items.size()));
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (std::size_t k = 0; k < items.size(); ++k) {
          std::size_t i = (k + t * items.size() / kThreads) % items.size();
          threaded[t][i] = Ask(items[i]);
        }
      });
  }
  auditC_contents.tree = nullptr;
  for (std::size_t t = 0; t < kThreads; ++t)
    for (std::size_t i = 0; i < items.size(); ++i)
      ASSERT_EQ(threaded[t][i], alone[i])
          << "thread " << t << ", item " << i << " " << alone[i].name;
}

// A C++ function is named by its signature, which makes nodes: it stays on the engine's thread,
// while the statements in it and a class may go to threads.
TEST(ItemQueries, CxxFunctionsAreNamedOnTheEngineThread) {
  Parsed p(Module(1));
  ASSERT_NE(p.tree, nullptr);
  auditC_contents.tree = p.tree;
  const std::vector<std::pair<VTP_OperatorP, int>> cases = {
      {C_1_op_fndef, 0}, {C_1_op_class, 1}, {C_1_op_switch, 1}, {C_1_op_break, 1}};
  for (auto [op, expected] : cases) {
    std::vector<VTP_TreeP> nodes = p.All(op);
    ASSERT_FALSE(nodes.empty()) << op->name;
    for (VTP_TreeP node : nodes)
      EXPECT_EQ(audit_Environment->placeConcurrently(node) != 0, expected != 0) << op->name;
  }
  auditC_contents.tree = nullptr;
  EXPECT_EQ(audit_Environment->placeConcurrently(nullptr), 0) << "no module, no threads";
}

}  // namespace
