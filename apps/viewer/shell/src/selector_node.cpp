/*
 * Keeps a tree of nodes with a name and a label, where parents own their children and children
 * point back to their parent. Lookups go by either text, in the order the children were added.
 */
#include "mvshell/selector_node.h"

namespace mvshell {

CSelectorNode& CSelectorNode::AddChild(std::wstring name, std::wstring label) {
  // The vector holds pointers, so the returned reference stays valid when more children are added.
  children_.push_back(std::make_unique<CSelectorNode>(std::move(name), std::move(label), this));
  return *children_.back();
}

// Searches depth first and tests the node before its children, so the first of several equal keys
// wins. An empty parentKey accepts any parent, and a node without a parent matches whatever
// parentKey is.
CSelectorNode* CSelectorNode::FindNode(const std::wstring& key, bool byName,
                                       const std::wstring& parentKey) {
  const auto keyOf = [byName](const CSelectorNode& node) -> const std::wstring& {
    return byName ? node.name_ : node.label_;
  };
  if (keyOf(*this) == key && (parentKey.empty() || !parent_ || keyOf(*parent_) == parentKey))
    return this;
  for (const auto& child : children_)
    if (CSelectorNode* found = child->FindNode(key, byName, parentKey)) return found;
  return nullptr;
}

CSelectorNode* CSelectorNode::FindChild(const std::wstring& key, bool byName) const {
  for (const auto& child : children_)
    if ((byName ? child->name_ : child->label_) == key) return child.get();
  return nullptr;
}

void CSelectorNode::GetChildNames(std::vector<std::wstring>& names) const {
  names.clear();
  for (const auto& child : children_) names.push_back(child->name_);
}

}  // namespace mvshell
