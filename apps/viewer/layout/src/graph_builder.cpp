/*
 * Turns a workspace into a layered graph, lays it out as view nodes and arcs, and files call-graph
 * metrics for a chosen root. Build makes nodes, then clusters, then arcs; BuildViewGraph computes
 * levels and positions and makes view objects for what is active and placed. Nodes are matched to
 * elements by name, while elements_ leads from a node back to its element and has to be kept in
 * step when nodes are freed. CGraphBuilderMap holds one builder per workspace, with a mode and a
 * reference count that decide whether a builder is reused, rebuilt or dropped.
 */
#include "mvlayout/graph_builder.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "mvviewer/elements.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/workspace.h"

namespace {

// The built-in indexes the call-graph metrics are filed under.
constexpr int kBuiltinNodes = 37;
constexpr int kBuiltinIndirectCalls = 38;
constexpr int kBuiltinEdges = 39;
constexpr int kBuiltinLevels = 40;
constexpr int kBuiltinHierarchicalComplexity = 41;
constexpr int kBuiltinStructuralComplexity = 42;
constexpr int kBuiltinTestability = 43;
constexpr int kBuiltinEntropy = 44;

}  // namespace

// ---- view arcs

CElementLink* CGraphArc::GetLink() const {
  if (!source_ || !target_) return nullptr;
  const CDomainElement* from = source_->GetElement();
  const CDomainElement* to = target_->GetElement();
  if (!from || !to) return nullptr;
  // The iterator is made anew for each call and owned here. The first link that leads to the
  // target's element is taken.
  std::unique_ptr<CIterator<CElementLink*>> links(from->NewOutgoingLinkIterator());
  while (links && links->HasNext()) {
    CElementLink* link = links->Next();
    if (link->GetTarget() == to) return link;
  }
  return nullptr;
}

// With both ends present, the level gap falls into one of three cases: exactly 1 here, more than 1
// in IsLongDown, 0 or less in IsUpward. From level 1, an arc to level 2 is a next-level arc and
// one to level 3 is long.
bool CGraphArc::IsNextLevel() const {
  return source_ && target_ && target_->GetLevel() == source_->GetLevel() + 1;
}

bool CGraphArc::IsLongDown() const {
  return source_ && target_ && source_->GetLevel() + 1 < target_->GetLevel();
}

int CCallGraphArc::IsCovered() const {
  const CElementLink* link = GetLink();
  if (!link) return 0;
  // A link between groups stands for several calls: it is covered when one of them is.
  std::unique_ptr<CIterator<CComponentRelation*>> relations(link->NewRelationIterator());
  while (relations && relations->HasNext()) {
    // A relation of another kind gives a null cast and is passed over.
    const auto* call = dynamic_cast<const CCallRelation*>(relations->Next());
    if (call && call->IsCovered()) return 1;
  }
  return 0;
}

// An equal level counts as upward, so an arc from a node to itself does too.
bool CCallGraphArc::IsUpward() const {
  return GetSource() && GetTarget() && GetSource()->GetLevel() >= GetTarget()->GetLevel();
}

// ---- builder

CGraphBuilder::CGraphBuilder(int inheritance, const CLanguagePatterns* configuration)
    : inheritance_(inheritance),
      graph_(std::make_unique<layered::Graph>()),
      metrics_(std::make_unique<CMetricValueTable>()),
      limits_(layered::LimitsOf(configuration)) {
  layered::InitGraph(*graph_, 0);
}

CGraphBuilder::~CGraphBuilder() {
  DeleteViewGraph();
  layered::FreeGraph(*graph_);
}

// Level 0 asks for the highest position over all levels. A level that is negative or past the
// recorded ones gives 0.
int CGraphBuilder::GetMaxPosition(int level) const {
  if (level == 0) return maxPosition_;
  if (level < 0 || static_cast<std::size_t>(level) >= levelPositions_.size()) return 0;
  return levelPositions_[static_cast<std::size_t>(level)];
}

// Arcs go before nodes because they hold pointers to them.
void CGraphBuilder::DeleteViewGraph() {
  DeleteAllInList(viewArcs_);
  DeleteAllInList(viewNodes_);
}

// FreeGraph has to run before InitGraph, which overwrites the list heads without freeing what
// hangs on them. elements_ is keyed by node address, so it must not outlive the nodes.
void CGraphBuilder::Reset() {
  layered::FreeGraph(*graph_);
  DeleteViewGraph();
  elements_.clear();
  layered::InitGraph(*graph_, 0);
  maxLevel_ = 1;
  maxPosition_ = 1;
  unplaced_ = 0;
  levelPositions_.clear();
}

void CGraphBuilder::Build(CWorkSpace& workspace) {
  Reset();
  workspaceKind_ = workspace.GetKind();
  std::unique_ptr<CIterator<CComponent*>> components(workspace.NewComponentIterator());
  while (components && components->HasNext()) {
    if (CDomainElement* element = workspace.ElementOfComponent(components->Next()))
      AddElementNode(element);
    // Counts components without an element too. Since AddElementNode has already lifted maxNumber
    // to the element's number, the result is at or above the number of every node added: 2
    // followed by an element numbered 5 gives 5, then 6.
    ++graph_->maxNumber;
  }
  // Marks the end of the plain nodes. It has to come after the last of them and before the first
  // cluster, because FirstCluster finds the clusters by this boundary.
  layered::FinishNodeList(*graph_);
  std::unique_ptr<CIterator<CDomainElement*>> tops(workspace.NewTopElementIterator());
  while (tops && tops->HasNext()) {
    CDomainElement* top = tops->Next();
    if (top->IsGroupWithChildren()) AddGroupNode(top);
  }
  // Arcs come last because a group can have links of its own, and their ends are looked up by name
  // among the cluster nodes as well.
  AddLinkArcs();
}

// Takes the top elements as plain nodes and makes no clusters. FinishNodeList is not called, so
// FirstCluster returns null and ExpandGroup has no effect on such a graph.
void CGraphBuilder::BuildAroundRoot(int mode, CWorkSpace& workspace, CDomainElement* root) {
  Reset();
  workspaceKind_ = workspace.GetKind();
  std::unique_ptr<CIterator<CDomainElement*>> tops(workspace.NewTopElementIterator());
  while (tops && tops->HasNext()) AddElementNode(tops->Next());
  AddLinkArcs();
  layered::SetRootNode(*graph_, FindNode(root));
  // SetRootNode sets the mode to kModeBoth, so the wanted mode has to be stored after it. The
  // levels it computed are for kModeBoth; BuildViewGraph computes them again for the stored mode.
  // Another value of mode is ignored.
  if (mode == layered::kModeCallers || mode == layered::kModeCallees || mode == layered::kModeBoth)
    graph_->mode = mode;
}

// Returns 0 and adds nothing when the name is taken: arcs and FindNode look nodes up by name and
// could not tell two of them apart.
int CGraphBuilder::AddElementNode(CDomainElement* element) {
  std::wstring name = element->GetName();
  if (layered::FindNodeByName(*graph_, name)) return 0;
  auto info = std::make_unique<layered::NodeInfo>();
  layered::Label& label = info->label;
  label.name = std::move(name);
  int external = 0;
  const CComponent* component = element->GetComponent();
  if (!component) {
    label.second = L"{}";
    label.third = L"{}";
  } else if (component->IsExternal()) {
    label.second = L" ";
    label.third = L" ";
    external = 1;
  } else {
    label.second = component->GetLongName();
    const CViewerSourceFile* file = component->GetSourceFile();
    label.third = file ? file->GetName() : std::wstring(L" ");
  }
  // The number has to be set before CreateNode, which files the node in a bucket by it and takes
  // over info.
  info->number = element->GetNumber();
  graph_->maxNumber = std::max(graph_->maxNumber, info->number);
  layered::Node* node = layered::CreateNode(*graph_, std::move(info), external);
  layered::PushNode(*graph_, node);
  elements_[node] = element;
  return 1;
}

// Inner groups are built first, so that their clusters exist as nodes when the outer group gathers
// its children by name. A group whose name is already in the graph is skipped, along with its
// inner groups.
void CGraphBuilder::AddGroupNode(CDomainElement* group) {
  if (layered::FindNodeByName(*graph_, group->GetName())) return;
  std::vector<std::wstring> names;
  std::unique_ptr<CIterator<CDomainElement*>> children(group->NewChildIterator());
  while (children && children->HasNext()) {
    CDomainElement* child = children->Next();
    if (child->IsGroupWithChildren()) AddGroupNode(child);
    names.push_back(child->GetName());
  }
  const layered::Selection selection = layered::NameSelection(names);
  layered::Node* cluster = layered::MakeCluster(*graph_, &selection, nullptr, group->GetName());
  // MakeCluster returns null when no active node bears one of the names, for example when the
  // children are not in the graph.
  if (!cluster) return;
  // MakeCluster has given the cluster the next free number; from here on it is found under the
  // group's own.
  layered::RenumberNode(*graph_, cluster, group->GetNumber());
  elements_[cluster] = group;
}

// Notes the clusters before expanding and strikes out those still listed afterwards; what remains
// has been freed. The leftover addresses serve as map keys and are not followed.
void CGraphBuilder::ExpandGroup(CDomainElement* element) {
  std::unordered_set<const layered::Node*> clusters;
  for (layered::Node* n = layered::FirstCluster(*graph_); n; n = n->next) clusters.insert(n);
  const std::wstring name = element->GetName();
  if (layered::ExpandMatching(*graph_, name.c_str(), nullptr) == 0) return;
  // Expanded clusters are freed and their records may come back as new nodes: forget them.
  for (layered::Node* n = layered::FirstCluster(*graph_); n; n = n->next) clusters.erase(n);
  for (const layered::Node* gone : clusters) elements_.erase(gone);
}

layered::Node* CGraphBuilder::FindNode(const CDomainElement* element) const {
  return element ? layered::FindNodeByName(*graph_, element->GetName()) : nullptr;
}

// Null for a node that no element was recorded for.
CDomainElement* CGraphBuilder::ElementOf(const layered::Node* node) const {
  auto found = elements_.find(node);
  return found == elements_.end() ? nullptr : found->second;
}

// Absorbed nodes stay in the node list and the name buckets, so their links get arcs too;
// BuildViewGraph leaves out an arc while one of its ends is inactive.
int CGraphBuilder::AddLinkArcs() {
  for (layered::Node* node = graph_->nodes; node; node = node->next) {
    const CDomainElement* element = ElementOf(node);
    if (!element) continue;
    std::unique_ptr<CIterator<CElementLink*>> links(element->NewOutgoingLinkIterator());
    while (links && links->HasNext()) {
      const CElementLink* link = links->Next();
      if ((link->IsInheritance() ? 1 : 0) != inheritance_) continue;
      layered::Node* target = layered::FindNodeByName(*graph_, link->GetTarget()->GetName());
      // The link leads to an element that has no node in this graph.
      if (!target) continue;
      layered::CreateArc(*graph_, node, target)->label = link->GetNumber();
    }
  }
  return 0;
}

// Can be called again after the graph has changed: the old view is deleted and the levels and
// extents are gathered afresh. View pointers handed out before are invalid afterwards.
void CGraphBuilder::BuildViewGraph() {
  DeleteViewGraph();
  layered::ComputeLevels(*graph_);
  layered::NumberPositions(*graph_);
  maxLevel_ = 1;
  maxPosition_ = 1;
  unplaced_ = 0;
  levelPositions_.clear();
  std::unordered_map<const layered::Node*, CCallNode*> made;
  for (layered::Node* node = graph_->nodes; node; node = node->next) {
    if (node->active && node->level >= 0) made[node] = MakeViewNode(node);
  }
  for (layered::Arc* arc = graph_->arcs; arc; arc = arc->next) {
    if (!arc->active || !arc->source->active || !arc->target->active) continue;
    // An active node without a level has no view node, so an arc to or from it is dropped here.
    auto source = made.find(arc->source);
    auto target = made.find(arc->target);
    if (source != made.end() && target != made.end())
      MakeViewArc(arc, source->second, target->second);
  }
}

// Also writes the level back to the element, which belongs to the workspace, and updates the
// extents that GetMaxPosition reads.
CCallNode* CGraphBuilder::MakeViewNode(layered::Node* node) {
  CDomainElement* element = ElementOf(node);
  auto view = std::make_unique<CCallNode>(element, node->level, node->position);
  if (element) element->SetLevel(node->level);
  AddViewNode(view.get());
  maxLevel_ = std::max(maxLevel_, node->level);
  maxPosition_ = std::max(maxPosition_, node->position);
  // Level 0 holds the nodes without arcs. NumberPositions leaves them at position 0 when the graph
  // has other levels, and leaves external ones at 0 when it has none.
  if (node->level == 0 && node->position == 0) ++unplaced_;
  if (node->level < 0) return view.release();  // not placed: no level to record
  const auto level = static_cast<std::size_t>(node->level);
  // Levels passed over while growing have seen no position yet: 0, not this node's.
  if (levelPositions_.size() <= level) levelPositions_.resize(level + 1, 0);
  levelPositions_[level] = std::max(levelPositions_[level], node->position);
  return view.release();
}

// Function workspaces get the arc type that can tell whether its calls are covered.
CGraphArc* CGraphBuilder::MakeViewArc(layered::Arc* /*arc*/, CCallNode* source, CCallNode* target) {
  std::unique_ptr<CGraphArc> view;
  if (workspaceKind_ == kWorkspaceKindFunction)
    view = std::make_unique<CCallGraphArc>(source, target);
  else
    view = std::make_unique<CGraphArc>(source, target);
  AddViewArc(view.get());
  return view.release();
}

// The caller owns the returned iterator.
CIterator<CCallNode*>* CGraphBuilder::NewViewNodeIterator() const {
  return new CVectorIterator<CCallNode*>(viewNodes_);
}

CIterator<CGraphArc*>* CGraphBuilder::NewViewArcIterator() const {
  return new CVectorIterator<CGraphArc*>(viewArcs_);
}

// The returned table belongs to the builder and is overwritten by the next call, so copy what has
// to last. The root stays set in the graph, and a later BuildViewGraph lays the graph out around
// it.
CMetricValueTable* CGraphBuilder::ComputeCallGraphMetrics(CDomainElement* root) {
  values_ = {};
  // Clears the slots first, so that a root that is missing or inactive leaves zeros and not the
  // figures of the previous root.
  for (int index = kBuiltinNodes; index <= kBuiltinEntropy; ++index) metrics_->Set(index, 0.0f);
  if (!layered::SetRootNode(*graph_, FindNode(root))) return metrics_.get();
  graph_->mode = layered::kModeBoth;
  values_ = layered::ComputeCallGraphValues(*graph_, limits_);
  metrics_->Set(kBuiltinNodes, static_cast<float>(values_.nodes));
  metrics_->Set(kBuiltinIndirectCalls, static_cast<float>(values_.indirectCalls));
  metrics_->Set(kBuiltinEdges, static_cast<float>(values_.edges));
  metrics_->Set(kBuiltinLevels, static_cast<float>(values_.levels));
  metrics_->Set(kBuiltinHierarchicalComplexity, static_cast<float>(values_.hierarchicalComplexity));
  metrics_->Set(kBuiltinStructuralComplexity, static_cast<float>(values_.structuralComplexity));
  metrics_->Set(kBuiltinTestability, static_cast<float>(values_.testability));
  metrics_->Set(kBuiltinEntropy, static_cast<float>(values_.entropy));
  return metrics_.get();
}

// ---- the environment's builders

CGraphBuilder* CGraphBuilderMap::Find(const CWorkSpace* workspace) const {
  const auto found = builders_.find(workspace);
  return found == builders_.end() ? nullptr : found->second.builder.get();
}

// Inheritance is drawn for a class workspace in kModeCallOrInheritance; every other combination
// draws uses or calls.
int CGraphBuilderMap::InheritanceOf(const CWorkSpace& workspace, int mode) {
  return workspace.GetKind() == kWorkspaceKindClass && mode == kModeCallOrInheritance ? 1 : 0;
}

// Destroys the entry's previous builder, so pointers to it become invalid. The rising generation
// number lets a holder tell the new builder from the old one. entry.workspace must be set before
// the call.
void CGraphBuilderMap::Make(Entry& entry, int inheritance, bool layout) {
  entry.builder = std::make_unique<CGraphBuilder>(inheritance, configuration_);
  entry.builder->SetGeneration(++made_);
  entry.builder->Build(*entry.workspace);
  if (layout) entry.builder->BuildViewGraph();
}

// Hands out a builder without counting a reference, so Rebuild drops it if nobody has taken one
// through GetOrCreate. A builder that draws the other kind of link is replaced.
CGraphBuilder* CGraphBuilderMap::Get(CWorkSpace& workspace, bool rebuild, int inheritance) {
  Entry& entry = builders_[&workspace];
  entry.workspace = &workspace;
  if (entry.builder && !rebuild && entry.builder->DrawsInheritance() == inheritance)
    return entry.builder.get();
  Make(entry, inheritance, false);
  // Records the mode that matches the inheritance flag, so that GetOrCreate and Rebuild see what
  // the builder really draws.
  entry.mode = workspace.GetKind() == kWorkspaceKindClass && inheritance == 0
                   ? kModeUse
                   : kModeCallOrInheritance;
  return entry.builder.get();
}

// Each call counts one reference, to be given back through Release. Asking for another mode
// replaces the builder for everyone who shares the workspace, while the count carries on.
CGraphBuilder* CGraphBuilderMap::GetOrCreate(CWorkSpace& workspace, int mode) {
  Entry& entry = builders_[&workspace];
  entry.workspace = &workspace;
  if (!entry.builder || entry.mode != mode) {
    entry.mode = mode;
    Make(entry, InheritanceOf(workspace, mode), true);
  }
  ++entry.references;
  return entry.builder.get();
}

// The count stops at 0, and the builder stays in the map until Rebuild or Remove takes it out.
void CGraphBuilderMap::Release(const CWorkSpace* workspace) {
  const auto found = builders_.find(workspace);
  if (found != builders_.end() && found->second.references > 0) --found->second.references;
}

// A null workspace means all of them. Builders without references are erased and the others made
// again in their recorded mode, with their counts kept.
void CGraphBuilderMap::Rebuild(const CWorkSpace* workspace) {
  for (auto at = builders_.begin(); at != builders_.end();) {
    if (workspace && at->first != workspace) {
      ++at;
      continue;
    }
    Entry& entry = at->second;
    if (entry.references < 1) {
      at = builders_.erase(at);
      continue;
    }
    Make(entry, InheritanceOf(*entry.workspace, entry.mode), true);
    ++at;
  }
}

// Drops the builder whatever its reference count.
void CGraphBuilderMap::Remove(const CWorkSpace* workspace) { builders_.erase(workspace); }

int CGraphBuilderMap::GetReferenceCount(const CWorkSpace* workspace) const {
  const auto found = builders_.find(workspace);
  return found == builders_.end() ? 0 : found->second.references;
}

int CGraphBuilderMap::GetMode(const CWorkSpace* workspace) const {
  const auto found = builders_.find(workspace);
  return found == builders_.end() ? kModeCallOrInheritance : found->second.mode;
}

// Returns false, with table untouched, when the workspace holds no functions or the component has
// no element or node.
bool CGraphBuilderMap::ComputeCallGraphMetrics(CWorkSpace& workspace, const CComponent& component,
                                               CMetricValueTable& table) {
  if (workspace.GetKind() != kWorkspaceKindFunction) return false;
  CDomainElement* element = workspace.ElementOfComponent(&component);
  if (!element) return false;
  // A builder drawing inheritance has no calls: the metrics need one drawing them.
  CGraphBuilder* builder = Get(workspace, false, 0);
  if (!builder->FindNode(element)) return false;
  const CMetricValueTable* computed = builder->ComputeCallGraphMetrics(element);
  for (int index = kBuiltinNodes; index <= kBuiltinEntropy; ++index)
    table.Set(index, computed->Get(index));
  return true;
}
