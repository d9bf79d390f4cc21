// The control-graph building steps the language libraries share.
#include <algorithm>

#include "qa_c/ctrl_build.h"

// Grows a control graph node by node: Add puts a node after the current one and links the two,
// Resume moves the current point to begin another branch, and LinkTo joins a branch to an existing
// node. Consecutive simple statements fold into one node. Record and RecordAs note decision
// outcomes during the build; NumberLinks or NumberOrMarkLinks writes them onto the links, so it
// belongs after the last link is made. Node and edge totals go straight into the caller's
// counters, which must outlive the builder's use.
AuditC_CtrlBuilder::AuditC_CtrlBuilder(const AuditC_CtrlLanguageS& language, AuditCtrlGraphP graph,
                                       bool lineMode, bool numbering, int* nodes, int* edges)
    : language_(language),
      graph_(graph),
      lineMode_(lineMode),
      numbering_(numbering),
      nodes_(nodes),
      edges_(edges) {}

namespace {

bool Among(const std::vector<int>& kinds, int kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

AuditCtrlNodeS* AuditC_CtrlBuilder::Add(VTP_TreeP tree, int kind, bool uncounted) {
  // The kind asked for last time may differ from the current node's kind, because a merged
  // statement creates no node.
  const int oldKind = previousKind_;
  previousKind_ = kind;
  int first = 0, last = 0;
  if (tree != nullptr) (lineMode_ ? language_.lines : language_.chars)(tree, &first, &last);
  AuditCtrlNodeS* p = previous_;
  if (p != nullptr) {
    // A call without a position borrows the end of the current node.
    if (first == 0 && last == 0) first = last = p->end;
    const bool merge = (kind == kStatement && p->kind == kStatement) ||
                       (Among(language_.merged, kind) && Among(language_.merged, oldKind));
    if (merge) ++p->statements;
    // With a current node, kNoKind merely stretches its range; without one it becomes an ordinary
    // statement below.
    if (merge || kind == kNoKind) {
      p->end = std::max(p->end, last);
      return p;
    }
  }
  if (kind == kNoKind) kind = kStatement;
  AuditCtrlNodeS* node = AuditCtrlNode_Create(graph_, Current(), kind, first, last);
  node->statements = 1;
  if (!uncounted) ++*nodes_;
  if (lineMode_ && kind != kEmptyBranch) {
    node->tree = tree;
    node->number = counter_++;
  }
  if (p != nullptr) {
    if (!uncounted) ++*edges_;
    AuditCtrlLink_Create(p, node, AUDIT_LINK_FLOW);
  }
  // The pending link is counted even for an uncounted node and serves once.
  if (pending_ != nullptr) {
    ++*edges_;
    AuditCtrlLink_Create(pending_, node, language_.pendingLink);
    pending_ = nullptr;
  }
  // Nothing flows on from a terminal node, so the next node starts unlinked unless pending_ is
  // set.
  if (Among(language_.terminal, kind))
    Resume(nullptr);
  else
    previous_ = node;
  return node;
}

void AuditC_CtrlBuilder::Unnumber(AuditCtrlNodeS* join) {
  if (!lineMode_) return;
  // Assumes that join took the newest number: a join numbered 7 hands 7 to the next node, and
  // Renumber later places the join after its branches.
  --counter_;
  join->number = 0;
}

void AuditC_CtrlBuilder::Renumber(AuditCtrlNodeS* join) {
  if (lineMode_) join->number = counter_++;
}

void AuditC_CtrlBuilder::LinkTo(AuditCtrlNodeS* target, int kind) {
  if (previous_ == nullptr) return;
  ++*edges_;
  AuditCtrlLink_Create(previous_, target, kind);
}

void AuditC_CtrlBuilder::Resume(AuditCtrlNodeS* node) {
  previous_ = node;
  previousKind_ = node != nullptr ? static_cast<int>(node->kind) : kNoKind;
}

void AuditC_CtrlBuilder::Record(AuditCtrlNodeS* node, int branch) {
  if (numbering_) outcomes_.push_back({node, branch, decisions_++});
}

void AuditC_CtrlBuilder::NumberLinks(AuditCtrlNodeS* entry) {
  auto mark = [](AuditCtrlNodeS* node, int branch, int number) {
    if (branch >= 0 && branch < node->outgoing.count)
      static_cast<AuditCtrlLinkS*>(node->outgoing.items[branch])->mark = number;
  };
  mark(entry, 0, 0);
  for (const Outcome& o : outcomes_) mark(o.node, o.branch, o.number);
}

void AuditC_CtrlBuilder::RecordAs(AuditCtrlNodeS* node, int branch, int number) {
  if (numbering_) outcomes_.push_back({node, branch, number});
}

bool AuditC_CtrlBuilder::NumberOrMarkLinks(AuditCtrlNodeS* entry, void* coverage) {
  if (coverage == nullptr) {
    NumberLinks(entry);
    return true;
  }
  bool found = true;
  outcomes_.push_back({entry, 0, 0});
  for (const Outcome& b : outcomes_) {
    if (b.branch < 0 || b.branch >= b.node->outgoing.count) continue;
    auto* link = static_cast<AuditCtrlLinkS*>(b.node->outgoing.items[b.branch]);
    const int taken = AuditCover_GetCtrl(coverage, b.number);
    if (taken > 0) {
      b.node->mark = 1;
      link->mark = 1;
      AuditCtrlNodeS* node = link->destination;
      node->mark = 1;
      // Flow through a node with one exit is certain, so coverage spreads along it; stopping at a
      // marked link also ends a cycle.
      while (node->outgoing.count == 1) {
        auto* next = static_cast<AuditCtrlLinkS*>(node->outgoing.items[0]);
        if (next->mark != 0) break;
        next->mark = 1;
        node = next->destination;
        node->mark = 1;
      }
    } else if (taken < 0) {
      // A negative answer makes the result false, yet the remaining outcomes are still marked.
      found = false;
    }
  }
  return found;
}

int AuditC_CtrlMaxOutDegree(AuditCtrlGraphP graph) {
  int degree = 0;
  for (int i = 0; i < graph->nodes.count; ++i)
    degree = std::max(degree, static_cast<AuditCtrlNodeS*>(graph->nodes.items[i])->outgoing.count);
  return degree;
}
