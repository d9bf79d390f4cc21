// What the views of a component ask of the document that holds a function's control graph: the
// graph it shows and its selected node (its node notifications name nodes by number).
#pragma once

class CControlGraph;
class CControlNode;

namespace mvviews {

class CControlGraphDocument {
 public:
  virtual ~CControlGraphDocument() = default;
  // Null while the document has no graph.
  virtual CControlGraph* GetControlGraph() const = 0;
  // The node selected in the document's views (0: none).
  virtual int GetCurrentNode() const = 0;
  // The node selected before the current one (0: none).
  virtual int GetPreviousNode() const = 0;
  // Makes the node the selected one and tells every view (notification 33019).
  virtual void SelectNode(int node) = 0;
};

// The node of that number in the graph; null when there is none (or no graph).
CControlNode* FindControlNode(const CControlGraph* graph, int number);

}  // namespace mvviews
