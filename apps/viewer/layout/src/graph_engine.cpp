/*
 * Keeps a graph of nodes and arcs in linked lists and pools, places the nodes on levels, and folds
 * nodes into clusters and back. Nodes are filed by name and by number in buckets, and plain nodes
 * come before clusters in the node list. A root and a mode decide what is marked; ComputeLevels
 * places active marked nodes below their callers, and NumberPositions then numbers them within
 * each level. A cluster takes over its members' arcs and saves the old ends on the arcs, which
 * expanding it puts back. Selections are parsed into tokens that pick nodes by name, number or
 * file.
 */
#include "mvlayout/graph_engine.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "mvviewer/pattern.h"

namespace layered {

namespace {

// The sum of the name's UTF-16 code units.
int NameBucket(std::wstring_view name) {
  unsigned long sum = 0;
  for (wchar_t c : name) {
    const auto u = static_cast<unsigned long>(c);
    // Splits a character above 0xFFFF into its surrogate pair, so that a 32-bit wchar_t gives the
    // same sum as a 16-bit one. 0x1F600 adds 0xD83D and 0xDE00.
    if (u > 0xFFFF && u <= 0x10FFFF) {
      const unsigned long v = u - 0x10000;
      sum += 0xD800 + (v >> 10);
      sum += 0xDC00 + (v & 0x3FF);
    } else {
      sum += u;
    }
  }
  return static_cast<int>(sum % kBucketCount);
}

// The remainder of a negative number is negative in C++, hence the second step: with ten buckets,
// -3 would go to (-3 + 10) % 10 = 7.
int NumberBucket(int number) { return ((number % kBucketCount) + kBucketCount) % kBucketCount; }

// New cells go to the front, so cell lists run from newest to oldest. Absorb and Expand rely on
// this to use the saved ends as a stack.
void PushCell(Graph& graph, NodeCell*& head, Node* node) {
  NodeCell* cell = graph.pools.nodeCells.Take();
  cell->node = node;
  cell->next = head;
  head = cell;
}

void PushCell(Graph& graph, ArcCell*& head, Arc* arc) {
  ArcCell* cell = graph.pools.arcCells.Take();
  cell->arc = arc;
  cell->next = head;
  head = cell;
}

// The list must not be empty. The node is read before its cell goes back to the pool.
Node* PopCell(Graph& graph, NodeCell*& head) {
  NodeCell* cell = head;
  Node* node = cell->node;
  head = cell->next;
  graph.pools.nodeCells.Give(cell);
  return node;
}

// Gives back the cells alone; the nodes they point to are left as they are.
void FreeCells(Graph& graph, NodeCell*& head) {
  while (head) PopCell(graph, head);
}

void FreeCells(Graph& graph, ArcCell*& head) {
  while (head) {
    ArcCell* cell = head;
    head = cell->next;
    graph.pools.arcCells.Give(cell);
  }
}

// Takes the first cell of the node out of a bucket or cell list.
void RemoveCell(Graph& graph, NodeCell*& head, const Node* node) {
  // Walks over the links and not the cells, so the first cell needs no case of its own. An absent
  // node changes nothing.
  for (NodeCell** at = &head; *at; at = &(*at)->next) {
    if ((*at)->node == node) {
      NodeCell* cell = *at;
      *at = cell->next;
      graph.pools.nodeCells.Give(cell);
      return;
    }
  }
}

void RemoveCell(Graph& graph, ArcCell*& head, const Arc* arc) {
  for (ArcCell** at = &head; *at; at = &(*at)->next) {
    if ((*at)->arc == arc) {
      ArcCell* cell = *at;
      *at = cell->next;
      graph.pools.arcCells.Give(cell);
      return;
    }
  }
}

// Finds the buckets from the node's current name and number, so it has to run before either
// changes and before FreeNode.
void RemoveFromBuckets(Graph& graph, Node* node) {
  RemoveCell(graph, graph.nameBuckets[NameBucket(node->info->label.name)], node);
  RemoveCell(graph, graph.numberBuckets[NumberBucket(node->info->number)], node);
}

// Does not take the node out of the node list, the buckets or other nodes' cells; that is up to
// the caller.
void FreeNode(Graph& graph, Node* node) {
  FreeCells(graph, node->outgoing);
  FreeCells(graph, node->incoming);
  FreeCells(graph, node->members);
  graph.pools.nodes.Give(node);  // the info goes with the record
}

void FreeArc(Graph& graph, Arc* arc) {
  FreeCells(graph, arc->savedSources);
  FreeCells(graph, arc->savedTargets);
  graph.pools.arcs.Give(arc);
}

void FreeLevels(Graph& graph) {
  while (LevelEntry* entry = graph.levels) {
    graph.levels = entry->next;
    FreeCells(graph, entry->head);
    graph.pools.levels.Give(entry);
  }
}

// The entry of a level, made (with the ones before it) when missing.
LevelEntry* EntryAt(Graph& graph, int level) {
  LevelEntry** at = &graph.levels;
  for (int i = 0;; ++i) {
    if (!*at) *at = graph.pools.levels.Take();
    if (i == level) return *at;
    at = &(*at)->next;
  }
}

// Adds at the tail, so the order within a level is the order of placing, which NumberPositions
// turns into positions. A node must be placed once per pass or it would be listed twice.
void Place(Graph& graph, Node* node, int level) {
  node->level = level;
  LevelEntry* entry = EntryAt(graph, level);
  NodeCell* cell = graph.pools.nodeCells.Take();
  cell->node = node;
  if (entry->tail)
    entry->tail->next = cell;
  else
    entry->head = cell;
  entry->tail = cell;
}

bool Kept(const Node* node) { return node->active && node->marked; }

// An incoming arc that the level passes follow.
bool CountsIncoming(const Arc* arc) { return arc->active && arc->marked && Kept(arc->source); }

// First level pass: one below the highest-numbered caller, so A calling B calling C gives 1, 2, 3.
// A node without callers goes to level 1 if it calls something and to 0 if it stands alone.
// Returns 0 for a node it cannot place yet.
int Level(Graph& graph, Node* node) {
  if (node->level != kLevelNone) return std::max(node->level, 0);
  node->level = 0;  // in progress: a cycle back to here reads 0
  int b = 0;
  int i = 0;
  for (ArcCell* c = node->incoming; c; c = c->next) {
    if (!CountsIncoming(c->arc)) continue;
    ++i;
    b = std::max(b, Level(graph, c->arc->source));
  }
  int level = b + 1;
  // There are callers but none has a level yet, as happens on a cycle. The node waits for
  // LevelPending, when the callers outside the cycle have theirs.
  if (b == 0 && i > 0) {
    node->level = kLevelPending;
    return 0;
  }
  if (b == 0) {
    level = 0;
    for (ArcCell* c = node->outgoing; c; c = c->next) {
      if (c->arc->active && c->arc->marked && Kept(c->arc->target)) {
        level = 1;
        break;
      }
    }
  }
  Place(graph, node, level);
  return level;
}

// Second pass, for the nodes left pending. If A and B call each other and A is visited first, B
// reads A as 0 and gets level 1, then A gets 2.
int LevelPending(Graph& graph, Node* node) {
  if (node->level != kLevelPending) return std::max(node->level, 0);
  node->level = 0;
  int b = 0;
  for (ArcCell* c = node->incoming; c; c = c->next) {
    if (!CountsIncoming(c->arc)) continue;
    b = std::max(b, LevelPending(graph, c->arc->source));
  }
  Place(graph, node, b + 1);
  return b + 1;
}

// Empty text is not a number, and digits outside 0 to 9 do not count.
bool IsDigits(std::wstring_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// Digits as a number, held at LLONG_MAX / 10 so that no sum overflows.
long long DigitsValue(std::wstring_view text) {
  long long value = 0;
  for (wchar_t c : text) {
    value = value * 10 + (c - L'0');
    if (value > LLONG_MAX / 100) return LLONG_MAX / 10;
  }
  return value;
}

// MakeCluster sets extra, and that is what tells a cluster from a plain node.
bool IsCluster(const Node* node) { return node->info && node->info->label.extra != nullptr; }

// Switches off the cluster's arcs to itself and its repeated arcs from one source or to one
// target, keeping the first active one of each.
void SwitchOffDuplicates(Node* cluster) {
  std::unordered_set<const Node*> seen;
  // Calls between members have become arcs from the cluster to itself. They stand in both cell
  // lists, and this pass switches them off, so the outgoing pass need not look for them.
  for (ArcCell* c = cluster->incoming; c; c = c->next) {
    Arc* arc = c->arc;
    if (arc->source == cluster || seen.count(arc->source)) {
      arc->active = 0;
      arc->duplicate = 1;
    } else if (arc->active) {
      seen.insert(arc->source);
    }
  }
  seen.clear();
  for (ArcCell* c = cluster->outgoing; c; c = c->next) {
    Arc* arc = c->arc;
    if (seen.count(arc->target)) {
      arc->active = 0;
      arc->duplicate = 1;
    } else if (arc->active) {
      seen.insert(arc->target);
    }
  }
}

// Moves the node's arcs over to the cluster and switches the node off. The node keeps its own
// cells, its place in the node list and its bucket entries, so Expand can bring it back. With
// nested clusters the saved ends stack up: for an arc to M, absorbing M into C and C into D leaves
// C, then M.
void Absorb(Graph& graph, Node* cluster, Node* node) {
  for (ArcCell* c = node->incoming; c; c = c->next) {
    Arc* arc = c->arc;
    PushCell(graph, arc->savedTargets, arc->target);
    arc->target = cluster;
    PushCell(graph, cluster->incoming, arc);
  }
  for (ArcCell* c = node->outgoing; c; c = c->next) {
    Arc* arc = c->arc;
    PushCell(graph, arc->savedSources, arc->source);
    arc->source = cluster;
    PushCell(graph, cluster->outgoing, arc);
  }
  node->active = 0;
  PushCell(graph, cluster->members, node);
}

// Takes an arc out of the graph: out of the arc list and of the cell lists of every node it
// has run from or to.
void DeleteArc(Graph& graph, Arc* arc) {
  for (Arc** at = &graph.arcs; *at; at = &(*at)->next) {
    if (*at == arc) {
      *at = arc->next;
      break;
    }
  }
  RemoveCell(graph, arc->source->outgoing, arc);
  // The nodes an arc was moved away from still have cells for it, and those would point at a freed
  // arc.
  for (NodeCell* c = arc->savedSources; c; c = c->next) RemoveCell(graph, c->node->outgoing, arc);
  RemoveCell(graph, arc->target->incoming, arc);
  for (NodeCell* c = arc->savedTargets; c; c = c->next) RemoveCell(graph, c->node->incoming, arc);
  FreeArc(graph, arc);
}

// One match is enough: by name or number in selection, or by the file name kept in label.third in
// files. A null selection matches nothing.
bool MatchesCluster(const Graph& graph, const Node* node, const Selection* selection,
                    const Selection* files) {
  const NodeInfo& info = *node->info;
  return MatchSelection(graph, selection, info.label.name, info.number) ||
         MatchSelection(graph, files, info.label.third, info.number);
}

// Undoes Absorb and frees the cluster. The caller must have taken the cluster out of the node list
// already.
void Expand(Graph& graph, Node* cluster) {
  // Members come back first, because the loops below switch an arc on only if its other end is
  // active.
  for (NodeCell* c = cluster->members; c; c = c->next) c->node->active = 1;
  for (ArcCell* c = cluster->incoming; c; c = c->next) {
    Arc* arc = c->arc;
    // Takes off one saved end, so an arc that passed through nested clusters goes back to the next
    // inner one. An arc made for the cluster itself has none saved and keeps its end.
    if (arc->savedTargets) arc->target = PopCell(graph, arc->savedTargets);
    if (arc->source->active) arc->active = 1;
  }
  for (ArcCell* c = cluster->outgoing; c; c = c->next) {
    Arc* arc = c->arc;
    if (arc->savedSources) arc->source = PopCell(graph, arc->savedSources);
    if (arc->target->active) arc->active = 1;
  }
  // The loops above also switched on the repeated arcs of inner clusters, so these are switched
  // off again.
  for (NodeCell* c = cluster->members; c; c = c->next) {
    if (IsCluster(c->node)) SwitchOffDuplicates(c->node);
  }
  // The root passes to the member absorbed last, which is at the front of the list.
  if (graph.root == cluster) graph.root = cluster->members ? cluster->members->node : nullptr;
  // Arcs made for the cluster itself (a group's own links) have no end to go back to: they go
  // with it rather than point at a freed node.
  std::vector<Arc*> own;
  // Collected first and deleted later, because DeleteArc removes cells from the very lists being
  // walked.
  for (ArcCell* c = cluster->incoming; c; c = c->next) {
    if (c->arc->target == cluster || c->arc->source == cluster) own.push_back(c->arc);
  }
  for (ArcCell* c = cluster->outgoing; c; c = c->next) {
    if (c->arc->target == cluster || c->arc->source == cluster) own.push_back(c->arc);
  }
  // An arc from the cluster to itself was collected from both lists and must be freed once.
  std::sort(own.begin(), own.end());
  own.erase(std::unique(own.begin(), own.end()), own.end());
  for (Arc* arc : own) DeleteArc(graph, arc);
  RemoveFromBuckets(graph, cluster);
  FreeNode(graph, cluster);
}

}  // namespace

// ---- graph

void InitGraph(Graph& graph, int maxNumber) {
  graph.nodes = nullptr;
  graph.arcs = nullptr;
  graph.lastPlain = nullptr;
  graph.finished = false;
  graph.root = nullptr;
  graph.mode = kModeBoth;
  graph.maxNumber = maxNumber;
  graph.nameBuckets.fill(nullptr);
  graph.numberBuckets.fill(nullptr);
  graph.levels = nullptr;
  graph.maxLevel = 0;
}

// Files the node in both buckets but does not put it in the node list; PushNode or MakeCluster
// does that. The name and number must be set in info beforehand, since they choose the buckets.
Node* CreateNode(Graph& graph, std::unique_ptr<NodeInfo> info, int external) {
  Node* node = graph.pools.nodes.Take();
  node->info = std::move(info);
  node->external = external;
  PushCell(graph, graph.nameBuckets[NameBucket(node->info->label.name)], node);
  PushCell(graph, graph.numberBuckets[NumberBucket(node->info->number)], node);
  return node;
}

// Does not look for an existing arc between the two nodes, so repeated calls make parallel arcs.
Arc* CreateArc(Graph& graph, Node* source, Node* target) {
  Arc* arc = graph.pools.arcs.Take();
  arc->source = source;
  arc->target = target;
  PushCell(graph, source->outgoing, arc);
  PushCell(graph, target->incoming, arc);
  arc->next = graph.arcs;
  graph.arcs = arc;
  return arc;
}

// Adding at the front keeps the boundary set by FinishNodeList in place.
void PushNode(Graph& graph, Node* node) {
  node->next = graph.nodes;
  graph.nodes = node;
}

// Finds inactive nodes too, such as members of a cluster. Different names can share a bucket, so
// the name itself is compared.
Node* FindNodeByName(const Graph& graph, std::wstring_view name) {
  for (NodeCell* c = graph.nameBuckets[NameBucket(name)]; c; c = c->next) {
    if (c->node->info->label.name == name) return c->node;
  }
  return nullptr;
}

Node* FindNodeByNumber(const Graph& graph, int number) {
  for (NodeCell* c = graph.numberBuckets[NumberBucket(number)]; c; c = c->next) {
    if (c->node->info->number == number) return c->node;
  }
  return nullptr;
}

void RenumberNode(Graph& graph, Node* node, int number) {
  // Has to come before the number changes, since the old number leads to the bucket that holds the
  // cell.
  RemoveCell(graph, graph.numberBuckets[NumberBucket(node->info->number)], node);
  node->info->number = number;
  PushCell(graph, graph.numberBuckets[NumberBucket(number)], node);
}

// Fixes the last plain node; clusters are appended after it. For an empty list lastPlain is null,
// and the clusters then start at the head of the list.
void FinishNodeList(Graph& graph) {
  Node* tail = graph.nodes;
  while (tail && tail->next) tail = tail->next;
  graph.lastPlain = tail;
  graph.finished = true;
  FreeLevels(graph);
}

Node* FirstCluster(const Graph& graph) {
  if (!graph.finished) return nullptr;
  return graph.lastPlain ? graph.lastPlain->next : graph.nodes;
}

// The last cluster in the list if there is one, otherwise the plain node with the highest number.
// This is what $ stands for in SetRoot and in selections.
Node* FindLastNode(const Graph& graph) {
  if (Node* node = FirstCluster(graph)) {
    while (node->next) node = node->next;
    return node;
  }
  Node* best = nullptr;
  for (Node* n = graph.nodes; n; n = n->next) {
    if (!best || n->info->number > best->info->number) best = n;
  }
  return best;
}

// "//" clears the root and "$" takes the last node; neither touches the mode or the levels. Text
// made of digits is taken as a number, so a node named 12 cannot be chosen here by its name.
// Returns 0 when no node fits.
int SetRoot(Graph& graph, std::wstring_view text) {
  if (text == L"//") {
    graph.root = nullptr;
    return 1;
  }
  if (text == L"$") {
    Node* last = FindLastNode(graph);
    if (!last) return 0;
    graph.root = last;
    return 1;
  }
  Node* node = nullptr;
  if (IsDigits(text)) {
    const long long number = DigitsValue(text);
    if (number <= INT_MAX) node = FindNodeByNumber(graph, static_cast<int>(number));
  } else {
    node = FindNodeByName(graph, text);
  }
  return SetRootNode(graph, node);
}

// Refuses a null or inactive node and keeps the old root. The mode goes back to kModeBoth before
// the levels are computed, so a caller who wants another mode sets it afterwards and calls
// ComputeLevels again.
int SetRootNode(Graph& graph, Node* node) {
  if (!node || !node->active) return 0;
  graph.root = node;
  CheckRoot(graph);
  graph.mode = kModeBoth;
  ComputeLevels(graph);
  return 1;
}

// Returns 0 when the root is active but has no active arc. An inactive root, such as one just
// absorbed by a cluster, is cleared and gives 1.
int CheckRoot(Graph& graph) {
  Node* root = graph.root;
  if (!root) return 1;
  if (!root->active) {
    graph.root = nullptr;
    return 1;
  }
  for (ArcCell* c = root->outgoing; c; c = c->next) {
    if (c->arc->active) return 1;
  }
  for (ArcCell* c = root->incoming; c; c = c->next) {
    if (c->arc->active) return 1;
  }
  return 0;
}

void FreeGraph(Graph& graph) {
  // The saved ends and cell lists have to be given back while their arcs and nodes still exist,
  // and the pools are released once everything has been returned. The bucket cells come after the
  // nodes, which works because freeing cells does not read the nodes.
  while (Arc* arc = graph.arcs) {
    graph.arcs = arc->next;
    FreeArc(graph, arc);
  }
  while (Node* node = graph.nodes) {
    graph.nodes = node->next;
    FreeNode(graph, node);
  }
  for (NodeCell*& bucket : graph.nameBuckets) FreeCells(graph, bucket);
  for (NodeCell*& bucket : graph.numberBuckets) FreeCells(graph, bucket);
  FreeLevels(graph);
  graph.root = nullptr;
  graph.lastPlain = nullptr;
  graph.finished = false;
  graph.maxNumber = 0;
  graph.maxLevel = 0;
  graph.pools.nodes.Release();
  graph.pools.arcs.Release();
  graph.pools.nodeCells.Release();
  graph.pools.arcCells.Release();
  graph.pools.levels.Release();
}

// ---- marking, levels and positions

void ResetMarks(Graph& graph, int value) {
  for (Node* n = graph.nodes; n; n = n->next) {
    n->visitedUp = false;
    n->visitedDown = false;
    n->marked = value;
    n->level = kLevelNone;
    n->position = 0;
  }
  for (Arc* a = graph.arcs; a; a = a->next) a->marked = value;
}

// Marks the node and its callers up to depth steps away and returns how many nodes were newly
// visited. A depth of -1 counts away from 0 and so sets no limit, while 1 takes the direct
// callers. With side set, the visited nodes' arcs to other active nodes are marked too, but not
// those nodes.
int MarkAncestors(Node* node, int depth, int side) {
  if (node->visitedUp) return 0;
  node->marked = 1;
  node->visitedUp = true;
  if (depth == 0) return 1;
  if (side) {
    for (ArcCell* c = node->outgoing; c; c = c->next) {
      if (c->arc->target->active) c->arc->marked = 1;
    }
  }
  int sum = 0;
  for (ArcCell* c = node->incoming; c; c = c->next) {
    if (!c->arc->source->active) continue;
    c->arc->marked = 1;
    sum += MarkAncestors(c->arc->source, depth - 1, side);
  }
  return 1 + sum;
}

// The same walk down the calls. It has its own visited flag, so a node already passed on the way
// up, such as the root, is still walked.
int MarkDescendants(Node* node, int depth, int side) {
  if (node->visitedDown) return 0;
  node->marked = 1;
  node->visitedDown = true;
  if (depth == 0) return 1;
  if (side) {
    for (ArcCell* c = node->incoming; c; c = c->next) {
      if (c->arc->source->active) c->arc->marked = 1;
    }
  }
  int sum = 0;
  for (ArcCell* c = node->outgoing; c; c = c->next) {
    if (!c->arc->target->active) continue;
    c->arc->marked = 1;
    sum += MarkDescendants(c->arc->target, depth - 1, side);
  }
  return 1 + sum;
}

void ComputeLevels(Graph& graph) {
  graph.maxLevel = 0;
  if (Node* root = graph.root) {
    ResetMarks(graph, 0);
    switch (graph.mode) {
      // All callers, direct and indirect, but just the direct callees; the next case is the
      // reverse.
      case kModeCallers:
        MarkAncestors(root, -1, 0);
        MarkDescendants(root, 1, 0);
        break;
      case kModeCallees:
        MarkAncestors(root, 1, 0);
        MarkDescendants(root, -1, 0);
        break;
      default:
        MarkAncestors(root, -1, 1);
        MarkDescendants(root, -1, 1);
        break;
    }
  } else if (graph.mode != kModeCallers) {
    ResetMarks(graph, 1);
  } else {
    ResetMarks(graph, 0);
    // Without a root, starts from the nodes that no other active node calls and marks them with
    // their direct callees. A call to itself does not make a node called.
    for (Node* n = graph.nodes; n; n = n->next) {
      if (!n->active) continue;
      bool called = false;
      for (ArcCell* c = n->incoming; c && !called; c = c->next) {
        called = c->arc->active && c->arc->source->active && c->arc->source != n;
      }
      if (!called) MarkDescendants(n, 1, 0);
    }
  }
  // Place appends to the entries, so the cells of an earlier run have to go first.
  FreeLevels(graph);
  for (Node* n = graph.nodes; n; n = n->next) {
    if (Kept(n)) graph.maxLevel = std::max(graph.maxLevel, Level(graph, n));
  }
  // Runs after the first pass is complete, so that callers outside the cycles have their final
  // levels. The recursion may place nodes further down the list; the test on the level keeps them
  // from being placed twice.
  for (Node* n = graph.nodes; n; n = n->next) {
    if (Kept(n) && n->level == kLevelPending)
      graph.maxLevel = std::max(graph.maxLevel, LevelPending(graph, n));
  }
}

// Relies on the levels of the latest ComputeLevels. Positions start at 1 on each level; where
// there are levels above 0, the nodes without arcs on level 0 keep position 0.
void NumberPositions(Graph& graph) {
  if (graph.maxLevel != 0) {
    LevelEntry* entry = graph.levels ? graph.levels->next : nullptr;
    for (; entry; entry = entry->next) {
      int position = 0;
      for (NodeCell* c = entry->head; c; c = c->next) c->node->position = ++position;
    }
    return;
  }
  // Nothing is connected here, so level 0 itself is numbered, leaving out external nodes.
  if (!graph.levels) return;
  int position = 0;
  for (NodeCell* c = graph.levels->head; c; c = c->next) {
    if (!c->node->external) c->node->position = ++position;
  }
}

// A level that is negative or past the last entry gives an empty list.
std::vector<Node*> LevelNodes(const Graph& graph, int level) {
  std::vector<Node*> out;
  LevelEntry* entry = graph.levels;
  for (int i = 0; entry && i < level; ++i) entry = entry->next;
  if (!entry || level < 0) return out;
  for (NodeCell* c = entry->head; c; c = c->next) out.push_back(c->node);
  return out;
}

// ---- selections and clusters

Selection ParseSelection(const wchar_t* text) {
  const std::wstring_view s = text ? std::wstring_view(text) : std::wstring_view(L" ");
  Selection tokens;
  std::size_t at = 0;
  auto isBlank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n'; };
  auto isRange = [&](std::size_t i) { return s.compare(i, 2, L"..") == 0; };
  for (;;) {
    while (at < s.size() && isBlank(s[at])) ++at;
    Token token;
    if (at == s.size()) {
      tokens.push_back(token);  // the end
      return tokens;
    }
    std::wstring word;
    if (isRange(at)) {
      word = L"..";
      at += 2;
    } else if (s[at] == L'$' || s[at] == L',') {
      word = s[at++];
    } else {
      const std::size_t from = at;
      while (at < s.size() && !isBlank(s[at]) && s[at] != L'$' && s[at] != L',' && !isRange(at))
        ++at;
      word = s.substr(from, at - from);
    }
    if (word == L"$")
      token.kind = '$';
    else if (word == L",")
      token.kind = ',';
    else if (word[0] == L'.')
      token.kind = ':';
    else if (word.find(L'*') != std::wstring::npos)
      token.kind = 'P';
    else if (IsDigits(word))
      token.kind = 'I';
    else
      token.kind = 'S';
    token.text = std::move(word);
    tokens.push_back(std::move(token));
  }
}

// Builds the tokens directly, so a name that contains commas, blanks, an asterisk or nothing but
// digits is still compared as a whole name.
Selection NameSelection(const std::vector<std::wstring>& names) {
  Selection tokens;
  for (const std::wstring& name : names) {
    if (!tokens.empty()) tokens.push_back(Token{',', 1, L","});
    tokens.push_back(Token{'S', 1, name});
  }
  tokens.push_back(Token{});
  return tokens;
}

// Tries the comma-separated terms in turn and stops at the first match. For "1, 4..6" and number
// 5, the term 1 fails, the range starts at token 2 and matches, and next is 5, the end. A
// malformed term ends the search with false, though a term before it may already have matched.
bool MatchSelection(const Graph& graph, const Selection* selection, std::wstring_view name,
                    int number) {
  if (!selection) return false;
  const Selection& t = *selection;
  // Reads as the end token past the last one, so looking ahead by two or three tokens stays in
  // range.
  auto kind = [&t](std::size_t i) { return i < t.size() ? t[i].kind : '0'; };
  auto endsTerm = [&kind](std::size_t i) { return kind(i) == ',' || kind(i) == '0'; };
  const long long n64 = number;
  std::size_t i = 0;
  for (;;) {
    bool match = false;
    std::size_t next = i + 1;
    switch (kind(i)) {
      case 'I': {
        const long long n = DigitsValue(t[i].text);
        if (endsTerm(i + 1)) {
          match = n64 == n;
        } else if (kind(i + 1) == ':' && kind(i + 2) == 'I') {
          const long long m = DigitsValue(t[i + 2].text);
          if (m < n) return false;
          match = n <= n64 && n64 <= m;
          next = i + 3;
        } else if (kind(i + 1) == ':' && kind(i + 2) == '$') {
          const Node* last = FindLastNode(graph);
          if (!last) return false;
          match = n <= n64 && n64 <= last->info->number;
          next = i + 3;
        } else {
          return false;
        }
        break;
      }
      case '$': {
        if (!endsTerm(i + 1)) return false;
        const Node* last = FindLastNode(graph);
        match = last && number == last->info->number;
        break;
      }
      case 'S': {
        const std::wstring& s = t[i].text;
        if (endsTerm(i + 1)) {
          match = name == s;
        } else if (kind(i + 1) == ':' && kind(i + 2) == 'S') {
          // Names are compared as strings, both ends included: a..c takes b and c but not ca,
          // which sorts after c.
          match = s <= name && name <= std::wstring_view(t[i + 2].text);
          next = i + 3;
        } else if (kind(i + 1) == ':' && kind(i + 2) == '$') {
          const Node* last = FindLastNode(graph);
          if (!last) return false;
          match = s <= name && name <= std::wstring_view(last->info->label.name);
          next = i + 3;
        } else {
          return false;
        }
        break;
      }
      case 'P':
        if (!endsTerm(i + 1)) return false;
        match = MatchWildcard(name, t[i].text) != 0;
        break;
      default:  // the end, or a term that cannot start here
        return false;
    }
    if (!endsTerm(next)) return false;
    if (match) return true;
    if (kind(next) == '0') return false;
    i = next + 1;
  }
}

// Gathers the active nodes that match into a new node and returns null if there are none. Clusters
// are nodes too, so they can be absorbed in turn.
Node* MakeCluster(Graph& graph, const Selection* selection, const Selection* files,
                  const std::wstring& name) {
  auto info = std::make_unique<NodeInfo>();
  Label& label = info->label;
  if (!name.empty()) {
    label.name = name;
  } else if (files && files->size() > 1) {
    for (const Token& token : *files) label.name += token.text;
  } else {
    label.name = std::to_wstring(graph.maxNumber + 1);
  }
  label.second = L"{}";
  label.third = L"{}";
  label.firstInt = -1;
  label.secondInt = -1;
  label.real = -1.0f;
  label.extra = std::make_unique<ClusterExtra>();
  info->number = ++graph.maxNumber;
  Node* cluster = CreateNode(graph, std::move(info), 0);
  int members = 0;
  bool allExternal = true;
  // The cluster is not in the node list yet, so it cannot match and absorb itself.
  for (Node* n = graph.nodes; n; n = n->next) {
    if (!n->active || !MatchesCluster(graph, n, selection, files)) continue;
    Absorb(graph, cluster, n);
    ++members;
    allExternal = allExternal && n->external;
  }
  // Takes back the number and the bucket entries, leaving the graph as it was.
  if (members == 0) {
    RemoveFromBuckets(graph, cluster);
    --graph.maxNumber;
    FreeNode(graph, cluster);
    return nullptr;
  }
  cluster->external = allExternal ? 1 : 0;
  // Appended at the end, because FirstCluster expects the clusters after the last plain node.
  Node** tail = &graph.nodes;
  while (*tail) tail = &(*tail)->next;
  *tail = cluster;
  SwitchOffDuplicates(cluster);
  // The root may have been absorbed, in which case it is inactive now and is cleared.
  CheckRoot(graph);
  return cluster;
}

int ExpandClusters(Graph& graph, const Selection* selection, const Selection* files) {
  Node* first = FirstCluster(graph);
  if (!first) return 0;
  Node** link = graph.lastPlain ? &graph.lastPlain->next : &graph.nodes;
  int expanded = 0;
  // The cluster is unlinked before Expand frees it, and link then already points at its successor.
  // An inner cluster was made earlier and so stands earlier in the list; the walk has passed it,
  // and one call opens one layer of nesting.
  while (Node* n = *link) {
    if (n->active && MatchesCluster(graph, n, selection, files)) {
      *link = n->next;
      Expand(graph, n);
      ++expanded;
    } else {
      link = &n->next;
    }
  }
  if (expanded) CheckRoot(graph);
  return expanded;
}

int ExpandMatching(Graph& graph, const wchar_t* text, const wchar_t* fileText) {
  const Selection selection = ParseSelection(text);
  const Selection files = ParseSelection(fileText);
  return ExpandClusters(graph, &selection, &files);
}

}  // namespace layered
