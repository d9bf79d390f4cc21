// A control graph that computes nothing, for tests that fill its nodes and arcs themselves.
#pragma once

#include <string>

#include "mvviewer/control_graph.h"

namespace control_graph_test {

class TestGraph : public CControlGraph {
 public:
  int Structure() override { return 0; }
  int ReduceOnce() override { return 0; }
  int ReduceFully() override { return 0; }
  int ComputeCoverage() override { return 0; }
  int Build() override { return 0; }
  void Clear() override {}
  int GetIBCount() const override { return 0; }
  int IsIBCovered(int, CIterator<int>*) override { return -2; }
  CIterator<CControlNode*>* NewStructureNodeIterator(const CControlNode*, int) const override {
    return nullptr;
  }
  const std::wstring& GetConditionText(const CControlNode*, int) override { return text_; }
  const std::wstring& GetOperandText(const CControlNode*) override { return text_; }
  const std::wstring& GetLabelText(const CControlNode*) override { return text_; }

  // A node of that number and source line, owned by the graph.
  CControlNode* AddNumbered(int number, int sourceLine) {
    auto* node = new CControlNode;
    node->number = number;
    node->sourceLine = sourceLine;
    AddNode(node);
    return node;
  }

 private:
  std::wstring text_;
};

}  // namespace control_graph_test
