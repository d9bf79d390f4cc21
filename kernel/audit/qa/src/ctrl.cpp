// Control-graph objects and coverage marks.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <vmcore/mem.h>

#include "engine_internal.h"
#include "vql/view_table.h"

namespace {

// Everything a graph owns besides its nodes list.
struct GraphStore {
  // Held through unique_ptr so that an object's address stays the same when the vector grows;
  // links, lists and callers keep raw pointers to these objects.
  std::vector<std::unique_ptr<AuditCtrlNodeS>> nodes;
  std::vector<std::unique_ptr<AuditCtrlLinkS>> links;
  std::vector<std::unique_ptr<AuditCtrlSelectS>> selects;
  std::vector<std::unique_ptr<TListS>> sequences;
  // The body runs before the vectors are destroyed, so the nodes, selects and sequences still
  // exist while the lists inside them are released.
  ~GraphStore() {
    for (auto& node : nodes) {
      TList_Destroy(&node->incoming);
      TList_Destroy(&node->outgoing);
    }
    for (auto& select : selects) TList_Destroy(&select->sequences);
    for (auto& sequence : sequences) TList_Destroy(sequence.get());
  }
};

// Valid only for a graph from AuditCtrlGraph_Create, which puts the GraphStore into engine.
GraphStore* StoreOf(AuditCtrlGraphP graph) { return static_cast<GraphStore*>(graph->engine); }

// Compares by address and removes the first match only; returns false when the item is not in the
// list.
bool RemoveFrom(TListS* list, void* item) {
  for (int i = 0; i < list->count; ++i)
    if (list->items[i] == item) {
      TList_Remove(list, i);
      return true;
    }
  return false;
}

// Coverage data: function (module, start, end) -> counts by branch number.
using CoverageMap = std::map<std::tuple<std::string, int, int>, std::map<int, long>>;

struct Coverage {
  int mode = 0;
  std::string file;  // empty until data is loaded
  CoverageMap functions;
};

// Reads "<module> <start> <end> <branch> <count>" lines; a bad line goes to the history.
bool ReadCoverage(const char* file, CoverageMap* functions) {
  // A null name becomes an empty path, so it takes the same failure return as a file that can't be
  // opened.
  std::ifstream in(file != nullptr ? file : "");
  if (!in) return false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    // The module is what stands before the last four words: a path may hold blanks.
    std::string::size_type cut = line.find_last_not_of(" \t\r");
    // Each round steps back over one word and the blanks before it. For "my dir/a 10 40 2 5" the
    // rounds drop 5, 2, 40 and 10, and cut ends on the last character of "my dir/a". With fewer
    // than five words cut becomes npos, which leaves the module empty and the line rejected.
    for (int word = 0; word < 4 && cut != std::string::npos; ++word) {
      cut = line.find_last_of(" \t", cut);
      if (cut != std::string::npos) cut = line.find_last_not_of(" \t", cut);
    }
    const std::string module = cut != std::string::npos ? line.substr(0, cut + 1) : "";
    std::istringstream words(cut != std::string::npos ? line.substr(cut + 1) : "");
    int start, end, branch;
    long count;
    std::string rest;
    // Reading into rest catches text stuck to the count: "5x" yields count 5 and rest "x", so the
    // line is bad. A trailing carriage return is whitespace to the stream and does no harm.
    if (module.empty() || !(words >> start >> end >> branch >> count) || (words >> rest) ||
        branch < 0) {
      plat::audit::AddHistory(std::string(file) + ":" + std::to_string(number) +
                              ": bad coverage line");
      continue;
    }
    (*functions)[{module, start, end}][branch] += count;
  }
  // Bad lines don't make the read fail; true means only that the file could be opened, even if the
  // map stays empty.
  return true;
}

// The graph being built: selects and sequences, which are made without naming their graph,
// belong to the latest graph still alive.
AuditCtrlGraphP& LatestGraph() {
  static AuditCtrlGraphP latest = nullptr;
  return latest;
}

Coverage& CoverageData() {
  static Coverage coverage;
  return coverage;
}

}  // namespace

// The graph keeps the position pointer itself and destroys it in AuditCtrlGraph_Destroy, so the
// caller must not release it after this call.
AuditCtrlGraphP AuditCtrlGraph_Create(const char* name, Query_FilePositionP position) {
  auto* graph = new AuditCtrlGraphS{};
  graph->name = Audit_StrDup(name != nullptr ? name : "");
  graph->position = position;
  graph->engine = new GraphStore();
  LatestGraph() = graph;
  return graph;
}

void AuditCtrlGraph_Destroy(AuditCtrlGraphP graph) {
  if (graph == nullptr) return;
  // Clearing this keeps later selects and sequences from reaching a deleted store; their create
  // functions return null until another graph is created.
  if (LatestGraph() == graph) LatestGraph() = nullptr;
  GraphStore* store = StoreOf(graph);
  // A main sequence the library stored is one of the graph's sequences unless it is its own.
  bool ownMain = true;
  // Must run before the store is deleted, since it compares against the sequences the store owns.
  // A main found among them is freed with the store, and freeing it here too would be a double
  // free.
  for (auto& sequence : store->sequences) ownMain = ownMain && sequence.get() != graph->main;
  if (ownMain && graph->main != nullptr) {
    TList_Destroy(graph->main);
    Mem_FreeSizeSpace(graph->main, sizeof(TListS), _mem_space);
  }
  delete store;
  TList_Destroy(&graph->nodes);
  Query_FilePositionDestroy(graph->position);
  Audit_StrFree(graph->name);
  delete graph;
}

// The store owns the node; graph->nodes and the optional sequence only refer to it.
AuditCtrlNodeS* AuditCtrlNode_Create(AuditCtrlGraphP graph, TListS* sequence, int kind, int start,
                                     int end) {
  if (graph == nullptr) return nullptr;
  auto node = std::make_unique<AuditCtrlNodeS>();
  node->kind = static_cast<signed char>(kind);
  node->start = start;
  node->end = end;
  node->graph = graph;
  AuditCtrlNodeS* raw = node.get();
  StoreOf(graph)->nodes.push_back(std::move(node));
  TList_Append(&graph->nodes, raw);
  if (sequence != nullptr) TList_Append(sequence, raw);
  return raw;
}

// Takes the node out of main and the store's sequences before appending it, so moving it within
// its own sequence puts it last. The graph's nodes list and the node's links stay as they are.
void AuditCtrlNode_Move(AuditCtrlGraphP graph, TListS* sequence, AuditCtrlNodeS* node) {
  if (graph == nullptr || sequence == nullptr || node == nullptr) return;
  GraphStore* store = StoreOf(graph);
  if (graph->main != nullptr) RemoveFrom(graph->main, node);
  for (auto& s : store->sequences) RemoveFrom(s.get(), node);
  TList_Append(sequence, node);
}

AuditCtrlLinkS* AuditCtrlLink_Create(AuditCtrlNodeS* from, AuditCtrlNodeS* to, int kind) {
  if (from == nullptr || to == nullptr) return nullptr;
  if (from->graph == nullptr) return nullptr;
  auto owned = std::make_unique<AuditCtrlLinkS>(AuditCtrlLinkS{0, from, to});
  AuditCtrlLinkS* link = owned.get();
  // Ownership goes to the graph of the from node, while both end nodes refer to the link through
  // their lists.
  StoreOf(from->graph)->links.push_back(std::move(owned));
  (void)kind;  // flow and jump links look alike once made
  TList_Append(&from->outgoing, link);
  TList_Append(&to->incoming, link);
  return link;
}

// The select goes into the same untyped list as nodes, so a sequence can hold both kinds of item
// in order.
AuditCtrlSelectS* AuditCtrlSelect_Create(TListS* sequence, int kind) {
  AuditCtrlGraphP graph = LatestGraph();
  if (graph == nullptr) return nullptr;
  auto owned = std::make_unique<AuditCtrlSelectS>(
      AuditCtrlSelectS{AUDIT_CTRL_SELECT, static_cast<signed char>(kind), {}});
  AuditCtrlSelectS* select = owned.get();
  StoreOf(graph)->selects.push_back(std::move(owned));
  if (sequence != nullptr) TList_Append(sequence, select);
  return select;
}

// With a null select the new sequence is attached to nothing, but the graph's store still owns and
// frees it.
TListS* AuditCtrlSequence_Create(AuditCtrlSelectS* select) {
  AuditCtrlGraphP graph = LatestGraph();
  if (graph == nullptr) return nullptr;
  StoreOf(graph)->sequences.push_back(std::make_unique<TListS>());
  TListS* sequence = StoreOf(graph)->sequences.back().get();
  if (select != nullptr) TList_Append(&select->sequences, sequence);
  return sequence;
}

int AuditCover_GetMode() { return CoverageData().mode; }

void AuditCover_SetMode(int mode) { CoverageData().mode = mode; }

// Reads into a local map first, so a failed load returns 1 and leaves the earlier data and file
// name intact. A successful load replaces the earlier counts and does not add to them.
int AuditCover_Load(const char* file) {
  CoverageMap functions;
  if (!ReadCoverage(file, &functions)) return 1;
  Coverage& coverage = CoverageData();
  coverage.functions = std::move(functions);
  coverage.file = file;
  return 0;
}

// The returned pointer belongs to the stored name and may become invalid at the next successful
// load.
const char* AuditCover_GetFile() {
  const Coverage& coverage = CoverageData();
  return coverage.file.empty() ? nullptr : coverage.file.c_str();
}

// Converts straight from file to file without touching the data held by AuditCover_Load.
int AuditCover_CoverToVQL(const char* coverageFile, const char* path) {
  CoverageMap functions;
  if (path == nullptr || !ReadCoverage(coverageFile, &functions)) return 1;
  plat::audit::ViewTable table;
  table.date = Audit_TimeString(std::time(nullptr));
  table.columns = {{"module", "string"},
                   {"start", "integer"},
                   {"stop", "integer"},
                   {"branch", "integer"},
                   {"count", "integer"}};
  // Map order sorts the rows by module, start, stop and then branch; branches with a zero count
  // get no row.
  for (const auto& [function, branches] : functions)
    for (const auto& [branch, count] : branches)
      if (count > 0)
        table.rows.push_back({{std::get<0>(function), true},
                              {std::to_string(std::get<1>(function)), false},
                              {std::to_string(std::get<2>(function)), false},
                              {std::to_string(branch), false},
                              {std::to_string(count), false}});
  return plat::audit::WriteViewTable(path, table) ? 0 : 1;
}

// The result points into the loaded map, so it must not be used after another successful load. The
// lookup needs an exact match of module, start and end.
void* AuditCover_GetFunction(Query_FilePositionP* position) {
  if (position == nullptr || *position == nullptr) return nullptr;
  auto& functions = CoverageData().functions;
  auto it = functions.find({(*position)->module, (*position)->start, (*position)->end});
  return it != functions.end() ? &it->second : nullptr;
}

// With counts {1: 5, 2: 0}, branch 1 gives 1, while branch 2 and the unlisted branch 3 both give
// 0. The value -1 is kept for a function without coverage data, the null that
// AuditCover_GetFunction returns.
int AuditCover_GetCtrl(void* function, int branch) {
  if (function == nullptr) return -1;
  auto* counts = static_cast<std::map<int, long>*>(function);
  auto it = counts->find(branch);
  if (it == counts->end()) return 0;
  return it->second > 0 ? 1 : 0;
}
