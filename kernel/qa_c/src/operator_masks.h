// Bits per operator, by operator index, for the metric walks that ask several operator tests of
// every node: one load answers them all. The bits of an operator are made once by asking the
// tests of the operator itself, for every operator of the node's formalism, and made again when
// a node of another formalism comes.
#pragma once

#include <cstdint>
#include <vector>

#include <treekit/vtp.h>

#include "rule_family.h"

namespace qa_c {

// What OperatorSet::Has answers for any node of the operator.
inline bool SetHasOperator(const OperatorSet& set, VTP_OperatorP op) {
  VTP_TreeS probe{};
  probe.op = op;
  return set.Has(&probe);
}

class OperatorMasks {
 public:
  // make(op) gives an operator's bits.
  template <class Make>
  std::uint32_t Of(VTP_TreeP node, Make&& make) {
    const VTP_OperatorS* op = node->op;
    if (op->formalism != formalism_) Remake(op->formalism, make);
    return op->index < bits_.size() ? bits_[op->index] : 0u;
  }

 private:
  template <class Make>
  [[gnu::noinline]] void Remake(VTP_FormalismP formalism, Make& make) {
    formalism_ = formalism;
    bits_.clear();
    const TListS& ops = formalism->operators;
    for (int i = 0; i < ops.count; ++i) {
      auto* op = static_cast<VTP_OperatorP>(ops.items[i]);
      if (op->index >= bits_.size()) bits_.resize(op->index + 1u, 0);
      bits_[op->index] = make(op);
    }
  }

  VTP_FormalismP formalism_ = nullptr;
  std::vector<std::uint32_t> bits_;
};

}  // namespace qa_c
