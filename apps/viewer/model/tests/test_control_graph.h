// A control graph that computes nothing, for tests that fill its nodes and arcs themselves.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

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
  // The nodes of modeBlocks[{node, mode}], else of blocks[node]; none for a node without a block.
  CIterator<CControlNode*>* NewStructureNodeIterator(const CControlNode* node,
                                                     int mode) const override {
    if (const auto byMode = modeBlocks.find({node, mode}); byMode != modeBlocks.end())
      return new CVectorIterator<CControlNode*>(byMode->second);
    const auto found = blocks.find(node);
    return found == blocks.end() ? nullptr : new CVectorIterator<CControlNode*>(found->second);
  }
  const std::wstring& GetConditionText(const CControlNode* node, int second) override {
    return TextOf(second ? alternatives : conditions, node);
  }
  const std::wstring& GetOperandText(const CControlNode* node) override {
    return TextOf(operands, node);
  }
  const std::wstring& GetLabelText(const CControlNode* node) override {
    return TextOf(labels, node);
  }

  // Texts per node; a node without one gives "".
  std::map<const CControlNode*, std::wstring> conditions;
  std::map<const CControlNode*, std::wstring> alternatives;
  std::map<const CControlNode*, std::wstring> operands;
  std::map<const CControlNode*, std::wstring> labels;
  std::map<const CControlNode*, std::vector<CControlNode*>> blocks;
  std::map<std::pair<const CControlNode*, int>, std::vector<CControlNode*>> modeBlocks;

  // The laid-out grid's size.
  void SetGrid(int columns, int rows) {
    maxColumn_ = columns;
    maxLevel_ = rows;
  }
  // A node of that number and source line, owned by the graph.
  CControlNode* AddNumbered(int number, int sourceLine) {
    auto* node = new CControlNode;
    node->number = number;
    node->sourceLine = sourceLine;
    AddNode(node);
    return node;
  }

 private:
  const std::wstring& TextOf(const std::map<const CControlNode*, std::wstring>& texts,
                             const CControlNode* node) {
    const auto found = texts.find(node);
    text_ = found == texts.end() ? std::wstring() : found->second;
    return text_;
  }
  std::wstring text_;
};

}  // namespace control_graph_test
