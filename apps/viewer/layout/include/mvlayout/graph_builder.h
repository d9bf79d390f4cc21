// The graph builder of the call, use and inheritance views: a workspace becomes a layered graph
// (one engine node per element, one arc per link of the drawn kind, a cluster per group), the
// engine's levels and positions become view nodes and arcs, and the call-graph metrics of a root
// go to a metric value table.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mvlayout/call_metrics.h"
#include "mvlayout/graph_engine.h"
#include "mvviewer/components.h"
#include "mvviewer/object.h"
#include "mvviewer/workspace.h"

class CDomainElement;
class CElementLink;
class CLanguagePatterns;

// A box of the view: an element on a level, at a position within it.
class CCallNode : public CObject {
 public:
  CCallNode(CDomainElement* element, int level, int position)
      : level_(level), position_(position), element_(element) {}

  virtual void SetElement(CDomainElement* element) { element_ = element; }
  virtual CDomainElement* GetElement() const { return element_; }
  virtual void ClearElement() { element_ = nullptr; }

  int GetLevel() const { return level_; }
  int GetPosition() const { return position_; }

 private:
  int level_;
  int position_;
  CDomainElement* element_;  // not owned
};

// An arc of a class workspace's view between two view nodes.
class CGraphArc : public CObject {
 public:
  CGraphArc(CCallNode* source, CCallNode* target) : source_(source), target_(target) {}

  virtual void SetSource(CCallNode* node) { source_ = node; }
  virtual CCallNode* GetSource() const { return source_; }
  virtual void ClearSource() { source_ = nullptr; }
  virtual void SetTarget(CCallNode* node) { target_ = node; }
  virtual CCallNode* GetTarget() const { return target_; }
  virtual void ClearTarget() { target_ = nullptr; }
  // The first outgoing link of the source's element, of any kind, whose target is the target's
  // element; null when there is none.
  virtual CElementLink* GetLink() const;
  // The target sits on the level below the source.
  virtual bool IsNextLevel() const;
  // The target sits more than one level below the source.
  virtual bool IsLongDown() const;

 private:
  CCallNode* source_;
  CCallNode* target_;
};

// An arc of a function workspace's view.
class CCallGraphArc : public CGraphArc {
 public:
  using CGraphArc::CGraphArc;
  // Whether a call the link stands for was executed by the active tests; 0 without link.
  virtual int IsCovered() const;
  // The target sits on the source's level or above it.
  virtual bool IsUpward() const;
};

class CGraphBuilder : public CObject {
 public:
  // inheritance: 1 draws inheritance links, 0 the others. The limits of the call-graph metrics
  // come from configuration (the defaults without one).
  explicit CGraphBuilder(int inheritance = 0, const CLanguagePatterns* configuration = nullptr);
  ~CGraphBuilder() override;

  virtual int GetMaxLevel() const { return maxLevel_; }
  // Level 0: the highest position of all levels.
  virtual int GetMaxPosition(int level) const;
  virtual int GetUnplacedCount() const { return unplaced_; }
  virtual void Reset();
  virtual void Build(CWorkSpace& workspace);
  // mode: 0 the callers' side, 1 the callees' side, 2 both (also for any other value).
  virtual void BuildAroundRoot(int mode, CWorkSpace& workspace, CDomainElement* root);
  virtual void AddGroupNode(CDomainElement* group);
  virtual void ExpandGroup(CDomainElement* element);
  virtual layered::Node* FindNode(const CDomainElement* element) const;
  virtual void BuildViewGraph();
  // The metrics of the root under the built-in indexes 37 to 44; all 0 when the root has no
  // active node.
  virtual CMetricValueTable* ComputeCallGraphMetrics(CDomainElement* root);
  virtual void AddViewNode(CCallNode* node) { viewNodes_.push_back(node); }
  virtual void RemoveViewNode(CCallNode* node) { RemoveFirstInList(viewNodes_, node); }
  virtual void RemoveAllViewNodes() { viewNodes_.clear(); }
  virtual CIterator<CCallNode*>* NewViewNodeIterator() const;
  virtual void AddViewArc(CGraphArc* arc) { viewArcs_.push_back(arc); }
  virtual void RemoveViewArc(CGraphArc* arc) { RemoveFirstInList(viewArcs_, arc); }
  virtual void RemoveAllViewArcs() { viewArcs_.clear(); }
  virtual CIterator<CGraphArc*>* NewViewArcIterator() const;
  // 1 when a node was made, 0 when the engine holds one of that name.
  virtual int AddElementNode(CDomainElement* element);
  virtual CCallNode* MakeViewNode(layered::Node* node);
  virtual int AddLinkArcs();
  virtual CGraphArc* MakeViewArc(layered::Arc* arc, CCallNode* source, CCallNode* target);

  // 1 when the builder draws inheritance links.
  int DrawsInheritance() const { return inheritance_; }
  // Which links the next build draws (a builder kept over elements of either workspace kind).
  void SetDrawsInheritance(int inheritance) { inheritance_ = inheritance; }
  // The engine graph, for the views and tests that look below the view nodes.
  layered::Graph& GetGraph() { return *graph_; }
  CMetricValueTable* GetMetricTable() const { return metrics_.get(); }
  const layered::CallGraphValues& GetCallGraphValues() const { return values_; }
  CDomainElement* ElementOf(const layered::Node* node) const;
  // Which of the builders a map made over time this is (0: not made by a map), so that a view
  // can tell a replaced builder from its own even at the same address.
  uint64_t GetGeneration() const { return generation_; }
  void SetGeneration(uint64_t generation) { generation_ = generation; }

 private:
  void DeleteViewGraph();

  int inheritance_;
  std::vector<CCallNode*> viewNodes_;  // owned
  std::vector<CGraphArc*> viewArcs_;   // owned
  std::unique_ptr<layered::Graph> graph_;
  std::unordered_map<const layered::Node*, CDomainElement*> elements_;
  int maxLevel_ = 1;
  int maxPosition_ = 1;
  int unplaced_ = 0;
  std::vector<int> levelPositions_;  // the highest position seen on each level
  std::unique_ptr<CMetricValueTable> metrics_;
  int workspaceKind_ = 0;
  layered::CallGraphLimits limits_;
  layered::CallGraphValues values_;
  uint64_t generation_ = 0;
};

// The environment's graph builders, one per workspace: made and built the first time a
// workspace's is asked for, or again when a rebuild is asked for; deleted when their workspace
// goes. The workspaces' call-graph metrics are computed with them.
//
// The views of a workspace share its builder: each takes a reference (GetOrCreate) and gives it
// back (Release). A view finds the builder again by its workspace each time (Lookup) and never
// keeps the address across a Rebuild, which replaces the builder.
class CGraphBuilderMap : public CCallGraphMetricSource {
 public:
  // The links a shared builder draws: calls in a function workspace and inheritance in a class
  // workspace, or the use links of a class workspace.
  static constexpr int kModeCallOrInheritance = 0;
  static constexpr int kModeUse = 1;

  // The configuration gives the builders the limits of the call-graph metrics; it must outlive
  // the map.
  explicit CGraphBuilderMap(const CLanguagePatterns* configuration = nullptr)
      : configuration_(configuration) {}

  // The workspace's builder; null when it has none.
  CGraphBuilder* Find(const CWorkSpace* workspace) const;
  CGraphBuilder* Lookup(const CWorkSpace* workspace) const { return Find(workspace); }
  // The workspace's builder, made and built (drawing its inheritance links when inheritance is
  // 1) when it has none, when rebuild is set or when the kind of links drawn changes. The
  // references stay as they are.
  CGraphBuilder* Get(CWorkSpace& workspace, bool rebuild = false, int inheritance = 0);
  // The workspace's builder in mode (made, or built again when its mode differs) and one more
  // reference. A mode change keeps the references the other views hold.
  CGraphBuilder* GetOrCreate(CWorkSpace& workspace, int mode);
  // One reference less; the builder stays until its workspace goes or a rebuild finds it
  // unreferenced.
  void Release(const CWorkSpace* workspace);
  // The workspace's builder (every builder for null) is replaced by a new one built in the same
  // mode while it has references, and removed when it has none.
  void Rebuild(const CWorkSpace* workspace);
  // Deletes the workspace's builder whatever its references.
  void Remove(const CWorkSpace* workspace);
  void Discard(const CWorkSpace* workspace) { Remove(workspace); }
  void RemoveAll() { builders_.clear(); }
  // The references the workspace's builder has; 0 without builder.
  int GetReferenceCount(const CWorkSpace* workspace) const;
  int GetMode(const CWorkSpace* workspace) const;
  std::size_t Size() const { return builders_.size(); }

  bool ComputeCallGraphMetrics(CWorkSpace& workspace, const CComponent& component,
                               CMetricValueTable& table) override;
  // Whether a builder in mode draws inheritance links over the workspace.
  static int InheritanceOf(const CWorkSpace& workspace, int mode);

 private:
  struct Entry {
    std::unique_ptr<CGraphBuilder> builder;
    CWorkSpace* workspace = nullptr;
    int references = 0;
    int mode = kModeCallOrInheritance;
  };
  // A new builder built over the entry's workspace, with its view graph when layout is set.
  void Make(Entry& entry, int inheritance, bool layout);

  const CLanguagePatterns* configuration_;
  std::unordered_map<const CWorkSpace*, Entry> builders_;
  uint64_t made_ = 0;
};
