/*
 * Holds the nodes, arcs, warnings and metric values of a control graph and deletes the nodes and
 * arcs it still lists when it is destroyed.
 */
#include "mvviewer/control_graph.h"

#include <algorithm>

#include "mvviewer/structure_codes.h"

CControlGraph::CControlGraph() : metrics_(std::make_unique<CMetricValueTable>()) {}

CControlGraph::~CControlGraph() {
  DeleteAllInList(nodes_);
  DeleteAllInList(arcs_);
}

CIterator<const CErrorRecord*>* CControlGraph::NewMessageIterator() const {
  std::vector<const CErrorRecord*> items;
  for (const CErrorRecord& record : messages_) items.push_back(&record);
  return new CVectorIterator<const CErrorRecord*>(std::move(items));
}

CIterator<CControlNode*>* CControlGraph::NewNodeIterator() const {
  return new CVectorIterator<CControlNode*>(nodes_);
}

CIterator<CControlArc*>* CControlGraph::NewArcIterator() const {
  return new CVectorIterator<CControlArc*>(arcs_);
}

// Two alternatives of the same code in a row share one node: the new node is deleted and the
// caller's pointer is redirected to the last one, so callers must go on with the pointer they get
// back.
void CControlGraph::AddNode(CControlNode*& node) {
  if (!nodes_.empty() && IsAlternativeCode(node->code) && nodes_.back()->code == node->code) {
    delete node;
    node = nodes_.back();
    return;
  }
  nodes_.push_back(node);
}

// Unlinks without deleting, so the caller takes over the node.
void CControlGraph::RemoveNode(CControlNode* node) {
  nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), node), nodes_.end());
}

void CControlGraph::RemoveAllNodes() { nodes_.clear(); }

void CControlGraph::AddArc(CControlArc* arc) { arcs_.push_back(arc); }

void CControlGraph::RemoveArc(CControlArc* arc) {
  arcs_.erase(std::remove(arcs_.begin(), arcs_.end(), arc), arcs_.end());
}

void CControlGraph::RemoveAllArcs() { arcs_.clear(); }

void CControlGraph::AddWarning(int code, std::wstring text) {
  messages_.emplace_back(CErrorRecord::kWarning, code, std::move(text));
}
