// Inheritance and class-use metrics of C++ classes: the place of each class in the hierarchy
// (depth, ancestors, descendants, repeated inheritance, inherited and overridden members) and in
// the use relations between classes (use level, used classes, users). Both read the
// class-relation graph; the inheritance family also reads the class table and stores its
// descendants and inherited-member counts there for the application metrics.
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <qa/audit.h>

#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"

namespace {

struct InheritanceRecord {
  VTP_TreeP item;
  int funcInh = 0, dataInh = 0, funcOver = 0, depth = 0, bases = 0, dbases = 0, derived = 0,
      dderived = 0, reinh = 0;
};

struct UseRecord {
  VTP_TreeP item;
  int level = 0, cdused = 0, cused = 0, cdusers = 0, cusers = 0;
};

template <typename R>
struct Family {
  std::vector<std::unique_ptr<R>> records;  // in the order of the module's classes
  bool computed = true;
  std::vector<const char*> contexts;  // what the family reads, selected with it
};

template <typename R>
struct FamilyMetric : AuditMetricS {
  Family<R>* family;
};

template <typename R>
Family<R>& Of(AuditMetricS* record) {
  return *static_cast<FamilyMetric<R>*>(record)->family;
}

const int kInherit = AUDITC_REL_INHERIT;
const int kUse = AUDITC_REL_INHERIT | AUDITC_REL_MEMBER | AUDITC_REL_PARAMETER | AUDITC_REL_BODY;

AuditCRelation* At(TListS& list, int i) { return static_cast<AuditCRelation*>(list.items[i]); }

bool Visited(const std::vector<AuditCClassNode*>& visited, AuditCClassNode* node) {
  for (AuditCClassNode* v : visited)
    if (v == node) return true;
  return false;
}

// The graph's entry of a class node of the current module, or null.
AuditCClassNode* GraphNode(VTP_TreeP classNode) {
  int start = 0, end = 0;
  AuditC_TreeCoords(classNode, &start, &end);
  return AuditC_RelationTarget(AuditC_FindClassNode(auditC_contents.moduleName, start, end));
}

// Depth of the longest base chain; every ancestor met again through another path adds reinh.
void Ancestors(AuditCClassNode* node, int depth, std::vector<AuditCClassNode*>& visited,
               InheritanceRecord& r) {
  if (AuditC_CountRelations(&node->relations, kInherit) == 0) {
    if (depth > r.depth) r.depth = depth;
    return;
  }
  ++depth;
  for (int i = 0; i < node->relations.count; ++i) {
    AuditCRelation* relation = At(node->relations, i);
    if ((AuditC_RelationKind(relation) & kInherit) == 0) continue;
    AuditCClassNode* target = AuditC_RelationTarget(relation);
    if (target == nullptr) continue;
    if (Visited(visited, target)) {
      ++r.reinh;
      continue;
    }
    visited.push_back(target);
    Ancestors(target, depth, visited, r);
  }
}

// Every user reached through relations sharing a bit with the mask.
void Users(AuditCClassNode* node, int mask, std::vector<AuditCClassNode*>& visited) {
  for (int i = 0; i < node->users.count; ++i) {
    AuditCRelation* relation = At(node->users, i);
    if ((AuditC_RelationKind(relation) & mask) == 0) continue;
    AuditCClassNode* user = AuditC_RelationTarget(relation);
    if (user == nullptr || Visited(visited, user)) continue;
    visited.push_back(user);
    Users(user, mask, visited);
  }
}

bool Holds(Hash_TableP table, const char* key) {
  static char absent;
  return table != nullptr && Hash_GetDefault(key, table, &absent) != &absent;
}

using Tables = std::vector<Hash_TableP>;

// Walks the bases of `record` (a base met again ends that record's names) and sorts the keys
// of each base's public and protected tables: not held by the class's own tables, a key is
// inherited; held by them, overridden.
void MemberWalk(AuditCClassS* record, Tables (*visible)(AuditCClassS*), const Tables& own,
                std::vector<AuditCClassS*>& visited, std::set<std::string>& inherited,
                std::set<std::string>* overridden) {
  for (int i = 0; i < record->baseNames.count; ++i) {
    AuditCClassS* base = AuditC_GetClass(static_cast<const char*>(record->baseNames.items[i]));
    if (base == nullptr) continue;
    bool seen = false;
    for (AuditCClassS* v : visited) seen = seen || v == base;
    if (seen) return;
    visited.push_back(base);
    for (Hash_TableP table : visible(base)) {
      if (table == nullptr) continue;
      Hash_IteratorS it{};
      for (Hash_EntryP e = Hash_First(table, &it); e != nullptr; e = Hash_Next(&it)) {
        const char* key = static_cast<const char*>(e->key);
        bool redeclared = false;
        for (Hash_TableP mine : own) redeclared = redeclared || Holds(mine, key);
        if (!redeclared)
          inherited.insert(key);
        else if (overridden != nullptr)
          overridden->insert(key);
      }
    }
    MemberWalk(base, visible, own, visited, inherited, overridden);
  }
}

Tables VisibleMethods(AuditCClassS* c) { return {c->publicMethods, c->protectedMethods}; }
Tables VisibleAttributes(AuditCClassS* c) { return {c->publicAttributes, c->protectedAttributes}; }

void InheritanceCompute(AuditMetricS* metric) {
  Family<InheritanceRecord>& f = Of<InheritanceRecord>(metric);
  if (!f.computed) return;
  f.computed = false;
  const TListS& classes = auditC_contents.classItems;
  for (int i = 0; i < classes.count; ++i) {
    auto* classNode = static_cast<VTP_TreeP>(classes.items[i]);
    char* name = AuditC_QualifiedName(classNode);
    AuditCClassS* entry = AuditC_GetClass(name);
    if (name != nullptr) Audit_StrFree(name);
    auto r = std::make_unique<InheritanceRecord>();
    r->item = classNode;
    InheritanceRecord* known = nullptr;
    if (AuditCClassNode* node = GraphNode(classNode)) {
      std::vector<AuditCClassNode*> visited;
      r->dbases = AuditC_CountRelations(&node->relations, kInherit);
      Ancestors(node, 0, visited, *r);
      r->bases = static_cast<int>(visited.size());
      visited.clear();
      r->dderived = AuditC_CountRelations(&node->users, kInherit);
      Users(node, kInherit, visited);
      r->derived = static_cast<int>(visited.size());
      known = r.get();
      f.records.push_back(std::move(r));
    }
    if (entry == nullptr) continue;
    std::set<std::string> inherited, overridden;
    std::vector<AuditCClassS*> visited{entry};
    MemberWalk(entry, VisibleMethods,
               {entry->publicMethods, entry->protectedMethods, entry->privateMethods}, visited,
               inherited, &overridden);
    entry->inheritedMethods = static_cast<int>(inherited.size());
    entry->overriddenMethods = static_cast<int>(overridden.size());
    int funcInh = entry->inheritedMethods, funcOver = entry->overriddenMethods;
    inherited.clear();
    visited.assign(1, entry);
    MemberWalk(entry, VisibleAttributes,
               {entry->publicAttributes, entry->protectedAttributes, entry->privateAttributes},
               visited, inherited, nullptr);
    entry->inheritedAttributes = static_cast<int>(inherited.size());
    entry->descendants = known != nullptr ? known->derived : 0;
    if (known != nullptr) {
      known->funcInh = funcInh;
      known->funcOver = funcOver;
      known->dataInh = entry->inheritedAttributes;
    }
  }
}

// The level of a node: one above the highest level among the classes it uses; a class still in
// progress (a use cycle) is ignored. Marks: 0 not met, all ones in progress, level | high bit done.
const unsigned short kInProgress = 0xFFFF;
const unsigned short kDone = 0x8000;

int Level(AuditCClassNode* node, std::vector<AuditCClassNode*>& visited) {
  visited.push_back(node);
  node->mark = kInProgress;
  int level = 0;
  for (int i = 0; i < node->relations.count; ++i) {
    AuditCRelation* relation = At(node->relations, i);
    if ((AuditC_RelationKind(relation) & kUse) == 0) continue;
    AuditCClassNode* target = AuditC_RelationTarget(relation);
    if (target == nullptr || target->mark == kInProgress) continue;
    int l = target->mark != 0 ? target->mark & ~kDone : Level(target, visited);
    if (l + 1 > level) level = l + 1;
  }
  node->mark = static_cast<unsigned short>(kDone | (level & 0x7FFF));
  return level;
}

void UseCompute(AuditMetricS* metric) {
  Family<UseRecord>& f = Of<UseRecord>(metric);
  if (!f.computed) return;
  f.computed = false;
  const TListS& classes = auditC_contents.classItems;
  for (int i = 0; i < classes.count; ++i) {
    auto* classNode = static_cast<VTP_TreeP>(classes.items[i]);
    AuditCClassNode* node = GraphNode(classNode);
    if (node == nullptr) continue;
    auto r = std::make_unique<UseRecord>();
    r->item = classNode;
    r->cdused = AuditC_CountRelations(&node->relations, 0);
    std::vector<AuditCClassNode*> visited;
    r->level = Level(node, visited);
    r->cused = static_cast<int>(visited.size()) - 1;
    for (AuditCClassNode* v : visited) v->mark = 0;
    r->cdusers = AuditC_CountRelations(&node->users, 0);
    visited.assign(1, node);
    Users(node, kUse, visited);
    r->cusers = static_cast<int>(visited.size()) - 1;
    f.records.push_back(std::move(r));
  }
}

template <typename R>
void Release(AuditMetricS* metric) {
  Family<R>& f = Of<R>(metric);
  if (f.computed) return;
  f.computed = true;
  f.records.clear();
}

Audit_Word InheritanceValue(AuditMetricS* metric, void* item) {
  const char* n = metric->name;
  for (auto& r : Of<InheritanceRecord>(metric).records) {
    if (r->item != item) continue;
    const std::pair<const char*, int> counters[] = {
        {"cl_data_inh", r->dataInh},  {"cl_func_inh", r->funcInh}, {"cl_func_over", r->funcOver},
        {"in_depth", r->depth},       {"in_reinh", r->reinh},      {"in_derived", r->derived},
        {"in_dderived", r->dderived}, {"in_bases", r->bases},      {"in_dbases", r->dbases}};
    for (const auto& [name, value] : counters)
      if (std::strcmp(name, n) == 0) return value;
    return 0;
  }
  return 0;
}

Audit_Word UseValue(AuditMetricS* metric, void* item) {
  const char* n = metric->name;
  for (auto& r : Of<UseRecord>(metric).records) {
    if (r->item != item) continue;
    const std::pair<const char*, int> counters[] = {{"cu_level", r->level},
                                                    {"cu_cdused", r->cdused},
                                                    {"cu_cused", r->cused},
                                                    {"cu_cdusers", r->cdusers},
                                                    {"cu_cusers", r->cusers}};
    for (const auto& [name, value] : counters)
      if (std::strcmp(name, n) == 0) return value;
    return 0;
  }
  return 0;
}

// Without the graph and the class table every value would be 0, so a member selected with its
// bounds selects what it reads along with it.
template <typename R>
int Parameter(AuditMetricS* metric, const char* format, TListS* value, int phase) {
  if (phase == 0 || phase == 1)
    for (const char* name : Of<R>(metric).contexts)
      if (AuditContextS* context = AuditContext_FromName(name, nullptr)) context->selected = 1;
  return AuditCMetric_ResetMinmax(metric, format, value, phase);
}

template <typename R>
void DeclareFamily(std::initializer_list<const char*> names, std::vector<const char*> contexts,
                   AuditMetric_ComputeF compute, AuditMetric_ValueF value) {
  // The family and its records live for the whole process.
  auto* f = new Family<R>;
  f->contexts = std::move(contexts);
  for (const char* name : names) {
    auto* metric = new FamilyMetric<R>{};
    metric->family = f;
    AuditMetric_Declare(metric, name, AuditCMetric_String, Parameter<R>, compute, Release<R>, value,
                        AuditCMetric_CheckBounds, auditC_classLevel, query_IntegerType);
  }
}

}  // namespace

void AuditCInheritance_Declare() {
  DeclareFamily<InheritanceRecord>(
      {"cl_data_inh", "cl_func_inh", "cl_func_over", "in_depth", "in_reinh", "in_derived",
       "in_dderived", "in_bases", "in_dbases"},
      {"browser", "inheritance_graph"}, InheritanceCompute, InheritanceValue);
  DeclareFamily<UseRecord>({"cu_level", "cu_cdused", "cu_cused", "cu_cdusers", "cu_cusers"},
                           {"use_graph"}, UseCompute, UseValue);
}
