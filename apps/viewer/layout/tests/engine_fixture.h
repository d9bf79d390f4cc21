// A small engine graph for the tests: named nodes in a given list order, arcs between them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mvlayout/graph_engine.h"

namespace mrv::test {

// A graph whose node list holds the named nodes in the order given, numbered from 1.
class Engine {
 public:
  explicit Engine(const std::vector<std::wstring>& names, std::vector<int> external = {}) {
    layered::InitGraph(graph, 0);
    for (std::size_t i = names.size(); i-- > 0;) {
      auto info = std::make_unique<layered::NodeInfo>();
      info->label.name = names[i];
      info->label.third = L"file" + std::to_wstring(i % 2) + L".c";
      info->number = static_cast<int>(i) + 1;
      graph.maxNumber = std::max(graph.maxNumber, info->number);
      const int ext = i < external.size() ? external[i] : 0;
      layered::PushNode(graph, layered::CreateNode(graph, std::move(info), ext));
    }
    layered::FinishNodeList(graph);
  }
  ~Engine() { layered::FreeGraph(graph); }

  layered::Node* operator[](const std::wstring& name) const {
    layered::Node* node = layered::FindNodeByName(graph, name);
    EXPECT_NE(node, nullptr) << "no node " << std::string(name.begin(), name.end());
    return node;
  }
  layered::Arc* Arc(const std::wstring& from, const std::wstring& to) {
    return layered::CreateArc(graph, (*this)[from], (*this)[to]);
  }
  // "A>B B>C": arcs in that order.
  void Arcs(const std::vector<std::pair<std::wstring, std::wstring>>& arcs) {
    for (const auto& [from, to] : arcs) Arc(from, to);
  }
  // Level of every node of the list, in list order.
  std::map<std::wstring, int> Levels() const {
    std::map<std::wstring, int> out;
    for (layered::Node* n = graph.nodes; n; n = n->next) out[n->info->label.name] = n->level;
    return out;
  }
  std::vector<std::wstring> Matching(const wchar_t* text) const {
    const layered::Selection selection = layered::ParseSelection(text);
    std::vector<std::wstring> out;
    for (layered::Node* n = graph.nodes; n; n = n->next) {
      if (layered::MatchSelection(graph, &selection, n->info->label.name, n->info->number))
        out.push_back(n->info->label.name);
    }
    return out;
  }
  // Arcs switched on between two active nodes.
  int ActiveArcs() const {
    int count = 0;
    for (layered::Arc* a = graph.arcs; a; a = a->next)
      count += a->active && a->source->active && a->target->active;
    return count;
  }

  layered::Graph graph;
};

}  // namespace mrv::test
