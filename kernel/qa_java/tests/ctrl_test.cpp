#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_java/qa_java.h>
#include <syn_java/java.h>

#include "ctrl_internal.h"
#include "support.h"

namespace {

using qa_java_test::InitLibrary;
using qa_java_test::Parsed;
using Values = std::map<std::string, long>;

const char* const kMetrics[] = {"ct_nest",  "ct_decis", "ct_loop",  "ct_bran",
                                "ct_exit",  "ct_node",  "ct_edge",  "ct_try",
                                "ct_raise", "ct_cyclo", "ct_degree"};

AuditMetricS* Metric(const char* name) { return AuditMetric_FromName(2, name, nullptr); }

// The methods of the text, made the current module's tree, built in one mode.
struct Built {
  Built(const std::string& text, bool lineMode) : parsed(text) {
    auditJava_contents.moduleTree = parsed.tree;
    qa_java::CtrlSetModes(lineMode, lineMode);
    Metric("ct_nest")->compute(Metric("ct_nest"));
    Metric("ct_degree")->compute(Metric("ct_degree"));
  }
  ~Built() {
    Metric("ct_nest")->release(Metric("ct_nest"));
    auditJava_contents.moduleTree = nullptr;
  }
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;

  VTP_TreeP LastMethod() const {
    std::vector<VTP_TreeP> methods = parsed.All(JAVA_1_op_method_decl);
    return methods.empty() ? nullptr : methods.back();
  }
  Values Measure() const {
    Values v;
    for (const char* name : kMetrics)
      v[name] = static_cast<long>(Metric(name)->value(Metric(name), LastMethod()));
    return v;
  }
  // The graph's nodes as "kind:statements", in creation order.
  std::vector<std::string> Nodes() const {
    std::vector<std::string> nodes;
    const qa_java::CtrlMethod* m = qa_java::CtrlMethodAt(qa_java::CtrlMethodCount() - 1);
    if (m == nullptr) return nodes;
    for (int i = 0; i < m->graph->nodes.count; ++i) {
      auto* node = static_cast<AuditCtrlNodeS*>(m->graph->nodes.items[i]);
      nodes.push_back(std::to_string(node->kind) + ":" + std::to_string(node->statements));
    }
    return nodes;
  }

  Parsed parsed;
};

std::string InClass(const std::string& method) { return "abstract class A {\n" + method + "\n}\n"; }

TEST(ControlMetrics, SnippetTable) {
  InitLibrary();
  struct Case {
    const char* method;
    Values expected;
  } cases[] = {
      {"void f() {}",
       {{"ct_node", 2}, {"ct_edge", 1}, {"ct_cyclo", 1}, {"ct_nest", 0}, {"ct_exit", 0}}},
      // Consecutive statements make one node.
      {"void f() { a(); b(); c(); }", {{"ct_node", 3}, {"ct_edge", 2}, {"ct_cyclo", 1}}},
      // Only a declaration that initialises something is a statement.
      {"void f() { int a; int b = 1, c; }", {{"ct_node", 3}, {"ct_edge", 2}}},
      {"void f() { int a; }", {{"ct_node", 2}, {"ct_edge", 1}}},
      {"void f(boolean x) { if (x) a(); else b(); }",
       {{"ct_decis", 1},
        {"ct_cyclo", 2},
        {"ct_nest", 1},
        {"ct_node", 6},
        {"ct_edge", 6},
        {"ct_degree", 2}}},
      // An absent else part is an empty branch of its own.
      {"void f(boolean x) { if (x) a(); }", {{"ct_node", 6}, {"ct_edge", 6}, {"ct_cyclo", 2}}},
      // So is an empty else block, in both modes.
      {"void f(boolean x) { if (x) a(); else { } }",
       {{"ct_node", 6}, {"ct_edge", 6}, {"ct_cyclo", 2}}},
      {"void f(boolean x) { while (x) a(); }",
       {{"ct_loop", 1}, {"ct_cyclo", 2}, {"ct_degree", 2}, {"ct_nest", 1}, {"ct_node", 5}}},
      {"void f(boolean x) { a(); do { s(); } while (x); }",
       {{"ct_loop", 1}, {"ct_cyclo", 2}, {"ct_degree", 2}, {"ct_node", 6}, {"ct_edge", 6}}},
      {"void f(int v) { switch (v) { case 1: a(); break; case 2: b(); break; default: c(); } }",
       {{"ct_cyclo", 3}, {"ct_decis", 1}, {"ct_nest", 1}, {"ct_bran", 0}, {"ct_degree", 3}}},
      // Without a default label the switch has a branch straight to its end.
      {"void f(int v) { switch (v) { case 1: a(); break; case 2: b(); break; case 3: c(); } }",
       {{"ct_cyclo", 4}, {"ct_decis", 1}, {"ct_bran", 0}, {"ct_degree", 4}}},
      // Labels in a row are one case; falling through joins the next case.
      {"void f(int v) { switch (v) { case 1: case 2: a(); default: b(); } }",
       {{"ct_cyclo", 2}, {"ct_node", 8}, {"ct_edge", 8}}},
      {"void f() { try { a(); } catch (E e) { b(); } catch (F g) { c(); } }",
       {{"ct_cyclo", 3}, {"ct_try", 1}, {"ct_nest", 1}}},
      {"void f() { try { a(); } catch (E e) { b(); } finally { c(); } }",
       {{"ct_cyclo", 2}, {"ct_try", 1}, {"ct_nest", 1}}},
      {"void f(boolean b) { if (b) System.exit(1); java.lang.System.exit(2); return; }",
       {{"ct_exit", 3}}},
      // Only System's exit, and only as a statement, ends the method.
      {"void f() { exit(1); Runtime.exit(1); System.out.exit(1); int x = System.exit(1); }",
       {{"ct_exit", 0}, {"ct_node", 3}}},
      {"int f() { return 0; }", {{"ct_exit", 1}, {"ct_node", 2}, {"ct_edge", 1}}},
      {"void f() { throw new E(); }", {{"ct_raise", 1}, {"ct_node", 2}, {"ct_exit", 0}}},
      // A break of a loop inside a switch leaves the loop; the switch's own does not branch.
      {"void f(int v, boolean x) { switch (v) { case 1: while (x) { break; } break; } }",
       {{"ct_bran", 1}, {"ct_loop", 1}, {"ct_nest", 2}}},
      {"void f(int v) { for (;;) { switch (v) { case 1: break; } } }",
       {{"ct_bran", 0}, {"ct_loop", 1}}},
      // A do loop's exit stands at its condition, after the switch inside it.
      {"void f(int v, boolean x) { do { switch (v) { case 1: break; } } while (x); }",
       {{"ct_bran", 0}, {"ct_loop", 1}}},
      {"void f(int v) { for (;;) switch (v) { case 1: break; }\n }", {{"ct_bran", 0}}},
      // A break inside an if of a case jumps to the switch's end.
      {"void f(int v, boolean x) { switch (v) { case 1: if (x) break; a(); } }", {{"ct_bran", 1}}},
      {"void f(boolean x) { L: { a(); if (x) break L; b(); } }",
       {{"ct_bran", 1}, {"ct_cyclo", 2}, {"ct_decis", 1}}},
      {"void f(boolean x) { L: while (x) { for (;;) { break L; } } }",
       {{"ct_bran", 1}, {"ct_loop", 2}, {"ct_nest", 2}}},
      {"void f(boolean x, boolean y) { while (x) { if (y) continue; a(); } }",
       {{"ct_bran", 1}, {"ct_cyclo", 3}, {"ct_nest", 2}, {"ct_node", 9}, {"ct_edge", 10}}},
      {"void f(boolean x) { L: for (;;) { while (x) continue L; } }", {{"ct_bran", 1}}},
      {"void f() { synchronized (this) { a(); } }",
       {{"ct_node", 5}, {"ct_edge", 4}, {"ct_cyclo", 1}, {"ct_nest", 0}}},
      {"void f(boolean x) { for (;;) { if (x) { while (x) a(); } } }",
       {{"ct_nest", 3}, {"ct_loop", 2}, {"ct_decis", 1}, {"ct_cyclo", 4}}},
      {"void f() { ; ; }", {{"ct_node", 3}}},
  };
  for (const Case& c : cases)
    for (bool lineMode : {false, true}) {
      Built b(InClass(c.method), lineMode);
      Values got = b.Measure();
      for (const auto& [name, value] : c.expected)
        EXPECT_EQ(got[name], value) << c.method << " " << name << (lineMode ? " (lines)" : "");
      // What the counts mean on a graph without jumps, exits and handlers.
      if (got["ct_bran"] == 0 && got["ct_exit"] == 0 && got["ct_raise"] == 0 &&
          got["ct_try"] == 0) {
        EXPECT_EQ(got["ct_cyclo"], got["ct_edge"] - got["ct_node"] + 2) << c.method;
      }
    }
}

TEST(ControlGraphs, MergedNodesCountTheirStatements) {
  InitLibrary();
  struct Case {
    const char* method;
    std::vector<std::string> nodes;  // kind:statements in creation order
  } cases[] = {
      {"void f() { a(); b(); c(); }", {"2:1", "0:3", "20:1"}},
      // ENTRY, SWITCH, ENDSWITCH, one CASE for both labels, the statement, the default's CASE.
      {"void f(int v) { switch (v) { case 1: case 2: a(); break; default: b(); } }",
       {"2:1", "6:1", "8:1", "7:2", "0:1", "7:1", "0:1", "20:1"}},
      // The finally block comes before the end of the handler.
      {"void f() { try { a(); } finally { b(); } }",
       {"2:1", "9:1", "12:1", "13:1", "0:1", "0:1", "20:1"}},
  };
  for (const Case& c : cases) {
    Built b(InClass(c.method), false);
    EXPECT_EQ(b.Nodes(), c.nodes) << c.method;
  }
}

TEST(ControlGraphs, MethodsWithoutBodyHaveNoGraph) {
  InitLibrary();
  Built b(InClass("abstract void f();\nnative int g(int x);\nvoid h() {}"), false);
  EXPECT_EQ(qa_java::CtrlMethodCount(), 1);
  std::vector<VTP_TreeP> methods = b.parsed.All(JAVA_1_op_method_decl);
  ASSERT_EQ(methods.size(), 3u);
  for (int i : {0, 1})
    for (const char* name : kMetrics)
      EXPECT_EQ(Metric(name)->value(Metric(name), methods[i]), 0) << name;
  EXPECT_EQ(Metric("ct_node")->value(Metric("ct_node"), methods[2]), 2);
  EXPECT_EQ(Metric("ct_node")->value(Metric("ct_node"), b.parsed.tree), 0);
}

TEST(ControlGraphs, BuiltOnceAndFreedWithTheModule) {
  InitLibrary();
  Parsed p(InClass("void f() {}\nint g(int x) {\n  if (x > 0)\n    return 1;\n  return 0;\n}"));
  auditJava_contents.moduleTree = p.tree;
  ASSERT_EQ(audit_Environment->buildCtrl(), 0);
  ASSERT_EQ(qa_java::CtrlMethodCount(), 2);
  const qa_java::CtrlMethod* first = qa_java::CtrlMethodAt(0);
  EXPECT_EQ(audit_Environment->buildCtrl(), 0);
  EXPECT_EQ(qa_java::CtrlMethodAt(0), first);  // not built again
  EXPECT_EQ(qa_java::CtrlMethodCount(), 2);
  AuditCtrlGraphP g = qa_java::CtrlMethodAt(1)->graph;
  EXPECT_EQ(g->name, std::string("g(int)"));
  EXPECT_EQ(audit_Environment->getCtrl(g->position->start, g->position->end), g);
  EXPECT_EQ(audit_Environment->getCtrl(g->position->start + 3, g->position->start + 9), g);
  EXPECT_EQ(audit_Environment->getCtrl(0, g->position->end), nullptr);  // across both
  const int inside = g->position->start + 3;
  Metric("ct_cyclo")->release(Metric("ct_cyclo"));
  EXPECT_EQ(qa_java::CtrlMethodCount(), 0);
  EXPECT_EQ(audit_Environment->getCtrl(inside, inside), nullptr);
  auditJava_contents.moduleTree = nullptr;
}

// Decision numbers go on the outgoing links: the entry's 0, then each decision's in order.
TEST(ControlGraphs, DecisionNumbersOnTheLinks) {
  InitLibrary();
  Built b(InClass("void f(boolean x) { if (x) a(); while (x) b(); }"), true);
  const qa_java::CtrlMethod* m = qa_java::CtrlMethodAt(0);
  ASSERT_NE(m, nullptr);
  std::vector<std::string> marks;
  for (int i = 0; i < m->graph->nodes.count; ++i) {
    auto* node = static_cast<AuditCtrlNodeS*>(m->graph->nodes.items[i]);
    std::string text = std::to_string(node->kind) + ":";
    for (int k = 0; k < node->outgoing.count; ++k)
      text += std::to_string(static_cast<AuditCtrlLinkS*>(node->outgoing.items[k])->mark) + ",";
    marks.push_back(text);
  }
  // ENTRY, IF (then 1, else 2), ENDIF, the then part, ELSE, its empty node, FOR (exit 3, body
  // 4), ENDFOR, the body, EXIT.
  EXPECT_EQ(marks, (std::vector<std::string>{"2:0,", "3:1,2,", "5:0,", "0:0,", "4:0,", "1:0,",
                                             "14:3,4,", "18:0,", "0:0,", "20:"}));
}

TEST(ControlMetrics, DeclaredInTheFamilysOrder) {
  InitLibrary();
  std::vector<std::string> names;
  for (int i = 0; i < audit_Metrics.count; ++i) {
    auto* metric = static_cast<AuditMetricS*>(audit_Metrics.items[i]);
    if (std::string(metric->name).rfind("ct_", 0) == 0) {
      names.emplace_back(metric->name);
      EXPECT_EQ(metric->level, 2) << metric->name;
    }
  }
  EXPECT_EQ(names, std::vector<std::string>(std::begin(kMetrics), std::end(kMetrics)));
}

}  // namespace
