// The layered graph engine of the call, use and inheritance views: plain records of nodes and
// directed arcs (from the upper node to the lower one), cluster nodes standing for groups of
// nodes, node selections, the marking around a root and the level and position passes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace layered {

struct Node;
struct Arc;

// Records of one kind handed out and taken back through a free list; the memory stays with the
// pool until Release, which is refused while records are out.
template <class T>
class RecordPool {
 public:
  T* Take() {
    T* record;
    if (free_.empty()) {
      all_.push_back(std::make_unique<T>());
      record = all_.back().get();
    } else {
      record = free_.back();
      free_.pop_back();
      *record = T{};
    }
    ++out_;
    return record;
  }
  void Give(T* record) {
    *record = T{};  // owned parts go now, not at the next Take
    free_.push_back(record);
    --out_;
  }
  // Frees the pool's memory when every record is back; false otherwise.
  bool Release() {
    if (out_ != 0) return false;
    free_.clear();
    all_.clear();
    return true;
  }
  std::size_t Outstanding() const { return out_; }
  std::size_t Held() const { return all_.size(); }

 private:
  std::vector<std::unique_ptr<T>> all_;
  std::vector<T*> free_;
  std::size_t out_ = 0;
};

struct NodeCell {
  Node* node = nullptr;
  NodeCell* next = nullptr;
};

struct ArcCell {
  Arc* arc = nullptr;
  ArcCell* next = nullptr;
};

// The extra record of a cluster's label.
struct ClusterExtra {
  int first = 0;
  float second = -1.0f;
  int third = 1;
  int fourth = 1;
};

struct Label {
  std::wstring name;
  std::wstring second;
  std::wstring third;  // element nodes: the source-file item's name
  int firstInt = 0;
  int secondInt = 0;
  float real = 0;
  std::unique_ptr<ClusterExtra> extra;
};

struct NodeInfo {
  Label label;
  // Kept for the views.
  int shown = 1;
  int expanded = 1;
  int spare = 0;
  int number = 0;
};

inline constexpr int kLevelNone = -1;
inline constexpr int kLevelPending = -2;

struct Node {
  std::unique_ptr<NodeInfo> info;
  ArcCell* outgoing = nullptr;  // newest first
  ArcCell* incoming = nullptr;  // newest first
  NodeCell* members = nullptr;  // a cluster's absorbed nodes, latest first
  int level = kLevelNone;
  int position = 0;
  float weight = 0;
  int external = 0;
  int active = 1;  // 0 while absorbed by a cluster
  bool visitedUp = false;
  bool visitedDown = false;
  int marked = 0;
  bool onPath = false;
  Node* next = nullptr;
};

struct Arc {
  Node* source = nullptr;
  NodeCell* savedSources = nullptr;  // a stack
  Node* target = nullptr;
  NodeCell* savedTargets = nullptr;  // a stack
  int label = 0;                     // the number of the link the arc stands for
  int active = 1;
  int marked = 0;
  int spare = 0;
  int duplicate = 0;
  Arc* next = nullptr;
};

struct LevelEntry {
  NodeCell* head = nullptr;
  NodeCell* tail = nullptr;
  LevelEntry* next = nullptr;
};

inline constexpr int kBucketCount = 97;

// Modes of the marking around the root.
inline constexpr int kModeCallers = 0;
inline constexpr int kModeCallees = 1;
inline constexpr int kModeBoth = 2;

struct Pools {
  RecordPool<Node> nodes;
  RecordPool<Arc> arcs;
  RecordPool<NodeCell> nodeCells;
  RecordPool<ArcCell> arcCells;
  RecordPool<LevelEntry> levels;
};

struct Graph {
  Node* nodes = nullptr;  // element nodes at the head, clusters at the tail
  Arc* arcs = nullptr;    // newest first
  Node* lastPlain = nullptr;
  bool finished = false;  // FinishNodeList has run since the last InitGraph
  Node* root = nullptr;
  int mode = kModeBoth;
  int maxNumber = 0;
  std::array<NodeCell*, kBucketCount> nameBuckets{};
  std::array<NodeCell*, kBucketCount> numberBuckets{};
  LevelEntry* levels = nullptr;
  int maxLevel = 0;
  // The graph's records come from here; FreeGraph gives them back and releases the memory.
  Pools pools;
};

// Selections name sets of nodes: numbers, names, wildcard patterns and ranges, separated by ",".
struct Token {
  char kind = '0';  // 'I' integer, 'S' string, 'P' pattern, '$' last, ',' separator, ':' range,
                    // '0' end
  int flag = 1;
  std::wstring text;
};

// The tokens of a selection; the last one is the end token.
using Selection = std::vector<Token>;

// ---- graph
void InitGraph(Graph& graph, int maxNumber);
// Active, level none, in the buckets of its name and number; the caller links it into the list.
Node* CreateNode(Graph& graph, std::unique_ptr<NodeInfo> info, int external);
Arc* CreateArc(Graph& graph, Node* source, Node* target);
// Puts an unlinked node at the head of the node list.
void PushNode(Graph& graph, Node* node);
Node* FindNodeByName(const Graph& graph, std::wstring_view name);
Node* FindNodeByNumber(const Graph& graph, int number);
// Gives a node a new number, moving it to its new number bucket.
void RenumberNode(Graph& graph, Node* node, int number);
void FinishNodeList(Graph& graph);
Node* FindLastNode(const Graph& graph);
// "//" clears the root, "$" takes FindLastNode, digits a number, anything else a name. 0 for an
// unknown or inactive node (nothing changes), else 1.
int SetRoot(Graph& graph, std::wstring_view text);
// The node becomes the root, then the levels are computed in mode 2; 0 (nothing changes) for a
// null or inactive node.
int SetRootNode(Graph& graph, Node* node);
int CheckRoot(Graph& graph);
void FreeGraph(Graph& graph);

// ---- marking, levels and positions
void ResetMarks(Graph& graph, int value);
// A depth of -1 is unbounded; answers the count of nodes marked on the way.
int MarkAncestors(Node* node, int depth, int side);
int MarkDescendants(Node* node, int depth, int side);
void ComputeLevels(Graph& graph);
void NumberPositions(Graph& graph);
// The nodes placed on a level, in placement order.
std::vector<Node*> LevelNodes(const Graph& graph, int level);

// ---- selections and clusters
// A null text reads as " ".
Selection ParseSelection(const wchar_t* text);
// A selection naming each name as a string token.
Selection NameSelection(const std::vector<std::wstring>& names);
// Whether (name, number) is named by the selection; a null selection names nothing.
bool MatchSelection(const Graph& graph, const Selection* selection, std::wstring_view name,
                    int number);
// Null when no active node matches.
Node* MakeCluster(Graph& graph, const Selection* selection, const Selection* files,
                  const std::wstring& name);
// Answers how many clusters were expanded.
int ExpandClusters(Graph& graph, const Selection* selection, const Selection* files);
int ExpandMatching(Graph& graph, const wchar_t* text, const wchar_t* fileText);

// The first cluster of the list; null when there is none or the list is not finished.
Node* FirstCluster(const Graph& graph);

}  // namespace layered
