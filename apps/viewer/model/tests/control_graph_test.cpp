/*
 * Checks the base control graph through TestGraph: its empty state, how it folds repeated
 * alternatives, and what it owns. Nodes and arcs are made with new and handed over, after which
 * the graph frees them unless a node is taken out again. Iterators are separate objects that the
 * caller must free.
 */
#include "mvviewer/control_graph.h"

#include <gtest/gtest.h>

#include <memory>

#include "mvviewer/structure_codes.h"
#include "test_control_graph.h"

namespace {

using control_graph_test::TestGraph;

CControlNode* Node(const wchar_t* code) {
  auto* node = new CControlNode;
  node->code = StructureCodeFromName(code);
  return node;
}

TEST(ControlGraph, NewGraphIsEmpty) {
  TestGraph graph;
  std::unique_ptr<CIterator<CControlNode*>> nodes(graph.NewNodeIterator());
  std::unique_ptr<CIterator<CControlArc*>> arcs(graph.NewArcIterator());
  std::unique_ptr<CIterator<const CErrorRecord*>> messages(graph.NewMessageIterator());
  EXPECT_EQ(nodes->Count(), 0);
  EXPECT_EQ(arcs->Count(), 0);
  EXPECT_EQ(messages->Count(), 0);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(graph.GetMetricTable()->Get(i), 0.0f) << i;
  EXPECT_EQ(graph.GetMaxLevel() + graph.GetReductionCount() + graph.GetLoopCount(), 0);
  EXPECT_EQ(graph.GetElement(), nullptr);
}

TEST(ControlGraph, AlternativeTwiceInARowIsOneNode) {
  const struct {
    const wchar_t* first;
    const wchar_t* second;
    int nodes;
  } rows[] = {
      {L"SINO", L"SINO", 1}, {L"#ELSI", L"#ELSI", 1}, {L"SINO", L"ELSI", 2}, {L"RIEN", L"RIEN", 2}};
  for (const auto& r : rows) {
    TestGraph graph;
    CControlNode* a = Node(r.first);
    graph.AddNode(a);
    CControlNode* b = Node(r.second);
    // AddNode may change the pointer it is given. For SINO after SINO the graph keeps one node and
    // b comes back equal to a, so code must go on with b as it is after the call. For RIEN after
    // RIEN both nodes stay.
    graph.AddNode(b);
    std::unique_ptr<CIterator<CControlNode*>> it(graph.NewNodeIterator());
    EXPECT_EQ(it->Count(), r.nodes);
    EXPECT_EQ(b == a, r.nodes == 1);
  }
}

TEST(ControlGraph, OwnsNodesArcsAndMessages) {
  auto graph = std::make_unique<TestGraph>();
  CControlNode* a = Node(L"SI");
  CControlNode* b = Node(L"FISI");
  graph->AddNode(a);
  graph->AddNode(b);
  auto* arc = new CControlArc;
  arc->SetFrom(a);
  arc->SetTo(b);
  graph->AddArc(arc);
  graph->AddWarning(10003, L"jump");
  std::unique_ptr<CIterator<const CErrorRecord*>> messages(graph->NewMessageIterator());
  const CErrorRecord* record = messages->Next();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetKind(), u'W');
  EXPECT_EQ(record->GetCode(), 10003);
  messages.reset();
  // A removed node is the caller's again.
  graph->RemoveNode(b);
  delete b;
  // b is already deleted here, so the arc must let go of its end or it would hold a dangling
  // pointer while the graph is torn down.
  arc->ClearTo();
  graph.reset();  // frees a and the arc; the sanitizer reports a leak or a double free
}

}  // namespace
