/*
 * Finds a graph's node by its number with a linear search that returns the first match, or null
 * without a graph or match.
 */
#include "mvviews/control_graph_document.h"

#include <memory>

#include "mvviewer/control_graph.h"

namespace mvviews {

CControlNode* FindControlNode(const CControlGraph* graph, int number) {
  if (!graph) return nullptr;
  const std::unique_ptr<CIterator<CControlNode*>> nodes(graph->NewNodeIterator());
  while (nodes && nodes->HasNext()) {
    CControlNode* node = nodes->Next();
    if (node->number == number) return node;
  }
  return nullptr;
}

}  // namespace mvviews
