// What the views of a component ask of the document that holds a function's control graph: the
// graph it shows (its nodes are the ones its node notifications name by number).
#pragma once

class CControlGraph;
class CControlNode;

namespace mvviews {

class CControlGraphDocument {
 public:
  virtual ~CControlGraphDocument() = default;
  // Null while the document has no graph.
  virtual CControlGraph* GetControlGraph() const = 0;
};

// The node of that number in the graph; null when there is none (or no graph).
CControlNode* FindControlNode(const CControlGraph* graph, int number);

}  // namespace mvviews
