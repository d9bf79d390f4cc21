// The item selector tree: categories under a root, each with its items. Every node has a name,
// which the Selector bar lists, and a label, which is handed to the view context. A node owns its
// children.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mvshell {

class CSelectorNode {
 public:
  CSelectorNode() = default;
  CSelectorNode(std::wstring name, std::wstring label, CSelectorNode* parent)
      : parent_(parent), name_(std::move(name)), label_(std::move(label)) {}
  CSelectorNode(const CSelectorNode&) = delete;
  CSelectorNode& operator=(const CSelectorNode&) = delete;

  // A new last child.
  CSelectorNode& AddChild(std::wstring name, std::wstring label);
  // Depth first, this node first: the first whose name (byName) or label equals key, under a
  // parent whose name (or label) equals parentKey unless that is empty or the node has no parent.
  CSelectorNode* FindNode(const std::wstring& key, bool byName, const std::wstring& parentKey);
  CSelectorNode* FindChild(const std::wstring& key, bool byName) const;
  void GetChildNames(std::vector<std::wstring>& names) const;
  void DeleteChildren() { children_.clear(); }

  const std::vector<std::unique_ptr<CSelectorNode>>& Children() const { return children_; }
  CSelectorNode* Parent() const { return parent_; }
  const std::wstring& Name() const { return name_; }
  const std::wstring& Label() const { return label_; }

 private:
  std::vector<std::unique_ptr<CSelectorNode>> children_;
  CSelectorNode* parent_ = nullptr;
  std::wstring name_;
  std::wstring label_;
};

}  // namespace mvshell
