// Class-use and inheritance metrics: the place of each class in the use and inheritance links of
// the application's resolved class model (its level, the classes it reaches and those reaching
// it, its depth, ancestors and descendants). A class item is tied to its node by its module and
// span alone.
#include <cstring>
#include <vector>

#include <qa/audit.h>
#include <qa_c/metric_family.h>
#include <treekit/vtp.h>

#include "class_model.h"
#include "family_values.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

namespace qa_java {

namespace {

constexpr unsigned kUseMask = 0x2000 | 0x4000 | 0x8000;
constexpr unsigned short kInProgress = 0xFFFF, kMeasured = 0x8000;

struct UseRecord {
  int level = 0, directlyUsed = 0, used = 0, directUsers = 0, users = 0;
};

struct InheritanceRecord {
  int depth = 0, derived = 0, directlyDerived = 0, inherited = 0, directlyInherited = 0;
};

// The nodes a computation marked; their marks go back to 0 after it.
class Visited {
 public:
  void Add(ClassNode* node, unsigned short mark) {
    node->mark = mark;
    nodes_.push_back(node);
  }
  int Reached() const { return static_cast<int>(nodes_.size()) - 1; }
  ~Visited() {
    for (ClassNode* n : nodes_) n->mark = 0;
  }

 private:
  std::vector<ClassNode*> nodes_;
};

int Level(ClassNode* node, Visited& visited) {
  visited.Add(node, kInProgress);
  int level = 0;
  for (const ClassLink& link : node->uses) {
    if ((link.kind & kUseMask) == 0) continue;
    ClassNode* target = link.target;
    if (target->mark == kInProgress) continue;
    const int l = target->mark == 0 ? Level(target, visited) : target->mark & ~kMeasured;
    if (l + 1 > level) level = l + 1;
  }
  node->mark = static_cast<unsigned short>(kMeasured | (level & 0x7FFF));
  return level;
}

int Depth(ClassNode* node, Visited& visited) {
  visited.Add(node, kMeasured);
  int depth = 0;
  for (const ClassLink& link : node->uses) {
    if ((link.kind & kLinkInherit) == 0) continue;
    ClassNode* target = link.target;
    // A node still being measured counts as depth 0.
    const int d = target->mark == 0 ? Depth(target, visited) : target->mark & ~kMeasured;
    if (d + 1 > depth) depth = d + 1;
  }
  node->mark = static_cast<unsigned short>(kMeasured | (depth & 0x7FFF));
  return depth;
}

// The sources reachable through incoming links that share a bit with the mask (0: every link).
int Reaching(ClassNode* node, unsigned mask) {
  Visited visited;
  visited.Add(node, 1);
  std::vector<ClassNode*> pending{node};
  while (!pending.empty()) {
    ClassNode* n = pending.back();
    pending.pop_back();
    for (const ClassLink& link : n->users) {
      if ((mask != 0 && (link.kind & mask) == 0) || link.target->mark != 0) continue;
      visited.Add(link.target, 1);
      pending.push_back(link.target);
    }
  }
  return visited.Reached();
}

UseRecord UseValues(ClassNode* n) {
  UseRecord r;
  {
    Visited visited;
    r.level = Level(n, visited);
    r.used = visited.Reached();
  }
  r.directlyUsed = AuditJava_CountLinks(&n->uses, 0);
  r.users = Reaching(n, 0);
  r.directUsers = AuditJava_CountLinks(&n->users, 0);
  return r;
}

InheritanceRecord InheritanceValues(ClassNode* n) {
  InheritanceRecord r;
  {
    Visited visited;
    r.depth = Depth(n, visited);
    r.inherited = visited.Reached();
  }
  r.directlyInherited = AuditJava_CountLinks(&n->uses, kLinkInherit);
  r.derived = Reaching(n, kLinkInherit);
  r.directlyDerived = AuditJava_CountLinks(&n->users, kLinkInherit);
  return r;
}

const FamilyValue<UseRecord> kUseValues[] = {{"cu_level", &UseRecord::level},
                                             {"cu_cdused", &UseRecord::directlyUsed},
                                             {"cu_cused", &UseRecord::used},
                                             {"cu_cdusers", &UseRecord::directUsers},
                                             {"cu_cusers", &UseRecord::users}};

const FamilyValue<InheritanceRecord> kInheritanceValues[] = {
    {"in_depth", &InheritanceRecord::depth},
    {"in_derived", &InheritanceRecord::derived},
    {"in_dderived", &InheritanceRecord::directlyDerived},
    {"in_inherits", &InheritanceRecord::inherited},
    {"in_dinherits", &InheritanceRecord::directlyInherited}};

template <class Record>
qa_c::MetricFamily<Record>& Family() {
  static qa_c::MetricFamily<Record> family;
  return family;
}

template <class Record, Record (*Compute)(ClassNode*)>
void Build() {
  const AuditJavaContents& j = auditJava_contents;
  for (int i = 0; i < j.classItems.count; ++i) {
    auto* item = static_cast<VTP_TreeP>(j.classItems.items[i]);
    int first = 0, last = 0;
    AuditJava_TreeCoords(item, &first, &last);
    if (ClassNode* node = AuditJava_FindClass(j.moduleName, first, last))
      Family<Record>().Add(item, Compute(node));
  }
}

template <class Record, Record (*Compute)(ClassNode*)>
void Start(AuditMetricS*) {
  Family<Record>().Start(Build<Record, Compute>);
}

template <class Record>
void End(AuditMetricS*) {
  Family<Record>().End();
}

Audit_Word MeasureUse(AuditMetricS* metric, void* item) {
  return MeasureFamily(Family<UseRecord>(), kUseValues, metric, item);
}
Audit_Word MeasureInheritance(AuditMetricS* metric, void* item) {
  return MeasureFamily(Family<InheritanceRecord>(), kInheritanceValues, metric, item);
}

// The values come from the class model that the graph contexts build: a member selected with
// its bounds selects them along with it.
int Parameter(AuditMetricS* metric, const char* format, TListS* value, int phase) {
  if (phase == 0 || phase == 1)
    for (const char* name : {"inheritance_graph", "use_graph"})
      if (AuditContextS* context = AuditContext_FromName(name, nullptr)) context->selected = 1;
  return AuditJavaMetric_ResetMinmax(metric, format, value, phase);
}

template <class Record, std::size_t N, Record (*Compute)(ClassNode*)>
void DeclareFamily(const FamilyValue<Record> (&values)[N], AuditMetric_ValueF measure) {
  // The records live for the whole process, as the engine keeps them.
  for (const FamilyValue<Record>& v : values)
    AuditMetric_Declare(new AuditMetricS{}, v.name, AuditJavaMetric_String, Parameter,
                        Start<Record, Compute>, End<Record>, measure, AuditJavaMetric_CheckBounds,
                        1, query_IntegerType);
}

}  // namespace

void DeclareClassUseMetrics() {
  DeclareFamily<InheritanceRecord, 5, InheritanceValues>(kInheritanceValues, MeasureInheritance);
  DeclareFamily<UseRecord, 5, UseValues>(kUseValues, MeasureUse);
}

}  // namespace qa_java
