// The children of a node by name, for the class models of the contexts: a lookup goes through
// the children of one name, in the order they were made, without comparing the name of every
// child (a run over C headers, or the Java import lists, puts thousands under one node).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qa_c {

template <class Node>
struct ChildKey {
  const Node* holder;
  std::string_view name;  // the child's own name text
  bool operator==(const ChildKey&) const = default;
};

template <class Node>
struct ChildKeyHash {
  std::size_t operator()(const ChildKey<Node>& key) const {
    return std::hash<std::string_view>()(key.name) ^
           (std::hash<const void*>()(key.holder) * 0x9E3779B97F4A7C15ull);
  }
};

template <class Node>
using NamedChildren = std::unordered_map<ChildKey<Node>, std::vector<Node*>, ChildKeyHash<Node>>;

}  // namespace qa_c
