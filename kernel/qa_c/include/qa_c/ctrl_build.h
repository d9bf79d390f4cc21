// The steps every language library's control-graph builder shares: adding a node after the
// previous one (or merging into it), numbering joins after their construct, the open sequences,
// the links from the previous node and the decision numbers of outgoing links. A language's
// builder derives from it and walks its own trees.
#pragma once

#include <vector>

#include <qa/audit.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

// What differs from language to language in the shared steps.
struct AuditC_CtrlLanguageS {
  void (*lines)(VTP_TreeP tree, int* first, int* last);  // a node's positions in line mode
  void (*chars)(VTP_TreeP tree, int* first, int* last);  // otherwise
  std::vector<int> merged;    // kinds merged into the previous node when it was one of them
  std::vector<int> terminal;  // kinds after which the flow does not go on
  int pendingLink;            // the link kind from a pending source
};

class AuditC_CtrlBuilder {
 public:
  // Node kinds the steps know beside the language's: none, a statement, an empty branch.
  static constexpr int kNoKind = -1;
  static constexpr int kStatement = 0;
  static constexpr int kEmptyBranch = 1;

  // nodes and edges: the counters of the function's record.
  AuditC_CtrlBuilder(const AuditC_CtrlLanguageS& language, AuditCtrlGraphP graph, bool lineMode,
                     bool numbering, int* nodes, int* edges);

 protected:
  // Adds a node of the kind for the tree (positions 0 without one) after the previous node, or
  // merges it into that node: a statement after a statement, a merged kind after one; kind -1
  // only extends the previous node (a statement without one). Uncounted: neither the node nor
  // its link from the previous node counts. The node becomes the previous one unless its kind
  // is terminal. A pending source is linked to the node made, and cleared.
  AuditCtrlNodeS* Add(VTP_TreeP tree, int kind, bool uncounted = false);
  // A join made when its construct opens gives its number back, and takes the next one when the
  // construct closes: it carries a number above those of its construct's nodes.
  void Unnumber(AuditCtrlNodeS* join);
  void Renumber(AuditCtrlNodeS* join);
  // A counted link from the previous node, when there is one.
  void LinkTo(AuditCtrlNodeS* target, int kind = AUDIT_LINK_FLOW);
  void Resume(AuditCtrlNodeS* node);  // the previous node, and its kind; null: none
  // With decision numbers: the next number for the node's branch-th outgoing link.
  void Record(AuditCtrlNodeS* node, int branch);
  // The entry's first outgoing link takes 0, every recorded branch its number.
  void NumberLinks(AuditCtrlNodeS* entry);
  // With decision numbers: a number the language chose for the node's branch-th outgoing link.
  void RecordAs(AuditCtrlNodeS* node, int branch, int number);
  // Without coverage data the numbers; with it, each branch the data says was taken marks its
  // link, its source and the straight path from its target on. False when the data had no such
  // function for a branch.
  bool NumberOrMarkLinks(AuditCtrlNodeS* entry, void* coverage);

  TListS* Current() const { return sequences_.empty() ? nullptr : sequences_.back(); }
  void Open(TListS* sequence) { sequences_.push_back(sequence); }
  void Close() {
    if (!sequences_.empty()) sequences_.pop_back();
  }

  struct Outcome {
    AuditCtrlNodeS* node;
    int branch;
    int number;
  };

  const AuditC_CtrlLanguageS& language_;
  AuditCtrlGraphP graph_;
  bool lineMode_;
  bool numbering_;
  int* nodes_;
  int* edges_;
  AuditCtrlNodeS* previous_ = nullptr;
  int previousKind_ = kNoKind;
  AuditCtrlNodeS* pending_ = nullptr;  // a second source of the next node
  std::vector<Outcome> outcomes_;

 private:
  std::vector<TListS*> sequences_;  // the open sequences, innermost last
  unsigned int counter_ = 1;
  int decisions_ = 1;
};

// The largest number of links leaving one node of the graph.
int AuditC_CtrlMaxOutDegree(AuditCtrlGraphP graph);
