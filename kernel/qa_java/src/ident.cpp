// Identification metrics, which place every result row: the module and its time, the names,
// kinds and ranges of classes and methods, and the qualified package and class names.
#include <cstring>
#include <string>

#include <qa/audit.h>
#include <qa_c/metric_family.h>
#include <qa_c/qa_c.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>
#include <treekit/vtp.h>

#include "java_tree.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

namespace qa_java {

namespace {

Audit_Word Word(const char* text) { return AuditC_TextWord(text); }

// The scope table: per class its enclosing package and classes, per method its class's
// qualified name, per module its package.
struct ScopeTable {
  qa_c::MetricFamily<std::string> pairs;  // the text of each recorded node
  // The qualified name at the point the walk has reached. The recursion shares this one string: a
  // type appends its name on the way in and cuts it off on the way out.
  std::string buffer;
};

ScopeTable& Scopes() {
  static ScopeTable table;
  return table;
}

// Gives an empty text instead of null for a node that is no identifier or has no name, so callers
// can append the result to a string unchecked.
const char* Name(VTP_TreeP node) {
  const char* name = Is(node, JAVA_1_op_identifier) ? JAVA_TreeName(node) : nullptr;
  return name != nullptr ? name : "";
}

// Appends the dotted name to `out`. For a.b.c the scope's sons a and b each add their name and a
// dot, then the last identifier adds c. Any other node adds nothing.
void PackageName(VTP_TreeP name, std::string& out) {
  if (Is(name, JAVA_1_op_identifier)) {
    out += Name(name);
  } else if (Is(name, JAVA_1_op_qualified_id)) {
    VTP_TreeP scope = Kid(name, 0);
    for (int i = 0; i < Sons(scope); ++i) out.append(Name(Kid(scope, i))).append(".");
    out += Name(Kid(name, 1));
  }
}

void Record(ScopeTable& t, VTP_TreeP node) { t.pairs.Add(node, t.buffer); }

// With package p and a class A holding a class B with a method m, A is recorded with "p", B with
// "p.A" and m with "p.A.B". The type must therefore be recorded before its own name is appended,
// and its methods after. Only direct members of the body are visited, so a class declared inside a
// method body gets no record.
void WalkType(ScopeTable& t, VTP_TreeP type) {
  if (!IsClass(type) || Sons(type) != 4) return;
  VTP_TreeP id = Kid(Kid(type, 0), 1);
  if (!Is(id, JAVA_1_op_identifier)) return;
  Record(t, type);
  const std::size_t length = t.buffer.size();
  // In a module without a package the buffer is still empty here, and an outermost class must not
  // start with a dot.
  if (!t.buffer.empty()) t.buffer += ".";
  t.buffer += Name(id);
  VTP_TreeP body = Kid(type, 3);
  for (int i = 0; i < Sons(body); ++i) {
    VTP_TreeP member = Kid(body, i);
    if (IsClass(member))
      WalkType(t, member);
    else if (Is(member, JAVA_1_op_method_decl))
      Record(t, member);
  }
  // Back to the enclosing name, so that the next sibling does not inherit this type's name.
  t.buffer.resize(length);
}

void WalkModule(ScopeTable& t, VTP_TreeP root) {
  if (!Is(root, JAVA_1_op_comp_unit) || Sons(root) != 3) {
    // A root of another shape is recorded with the still empty buffer, and nothing below it is
    // walked.
    Record(t, root);
    return;
  }
  VTP_TreeP package = Kid(root, 0);
  if (Is(package, JAVA_1_op_package_stmt)) PackageName(Kid(package, 1), t.buffer);
  Record(t, root);
  VTP_TreeP types = Kid(root, 2);
  for (int i = 0; i < Sons(types); ++i) WalkType(t, Kid(types, i));
}

struct IdentRow {
  const char* name;
  // 0 for the module, 1 for a class, 2 for a method.
  int level;
  Query_TypeP type;
  bool scoped;  // read from the scope table
};

}  // namespace

// Chosen by metric name alone, since one name can be declared at several levels; only "type" has
// to look at the level as well.
Audit_Word AuditJava_IdentValue(AuditMetricS* metric, void* item) {
  auto* node = static_cast<VTP_TreeP>(item);
  const char* name = metric->name;
  const AuditJavaContents& c = auditJava_contents;
  if (std::strcmp(name, "module") == 0) return Word(c.moduleName);
  if (std::strcmp(name, "mtime") == 0) return Word(Audit_TimeString(c.moduleTime));
  if (std::strcmp(name, "method") == 0) return Word(AuditJava_MethodShortName(node));
  if (std::strcmp(name, "class") == 0) return Word(AuditJava_ClassName(node));
  if (std::strcmp(name, "type") == 0)
    return Word(metric->level == 2 ? AuditJava_MethodType(node) : AuditJava_ClassType(node));
  int first = 0, last = 0;
  if (std::strcmp(name, "start") == 0 || std::strcmp(name, "stop") == 0) {
    AuditJava_TreeCoords(node, &first, &last);
    // The third letter tells the two names apart: 'a' in "start", 'o' in "stop".
    return name[2] == 'a' ? first : last;
  }
  if (std::strcmp(name, "line") == 0) {
    AuditJava_TreeLines(node, &first, &last);
    return first;
  }
  return Word("");
}

void AuditJava_ScopeCompute(AuditMetricS*) {
  ScopeTable& t = Scopes();
  t.pairs.Start([&t] {
    // The table outlives a module, and a walk leaves the package name in the buffer, so the next
    // one has to start by emptying it.
    t.buffer.clear();
    WalkModule(t, auditJava_contents.moduleTree);
  });
}

void AuditJava_ScopeFree(AuditMetricS*) { Scopes().pairs.End(); }

// The word is a pointer into the recorded string, not a copy, so it must not be used once that
// record is gone. An item without a record gives 0.
Audit_Word AuditJava_ScopeValue(AuditMetricS*, void* item) {
  const std::string* text = Scopes().pairs.Find(item);
  return text != nullptr ? reinterpret_cast<Audit_Word>(text->c_str()) : 0;
}

void DeclareIdentification() {
  // In the engine's order; the records live for the whole process, as the engine keeps them.
  static const IdentRow rows[] = {
      {"module", 0, query_StringType, false}, {"mtime", 0, query_StringType, false},
      {"module", 2, query_StringType, false}, {"method", 2, query_StringType, false},
      {"type", 2, query_StringType, false},   {"start", 2, query_IntegerType, false},
      {"stop", 2, query_IntegerType, false},  {"line", 2, query_IntegerType, false},
      {"module", 1, query_StringType, false}, {"class", 1, query_StringType, false},
      {"type", 1, query_StringType, false},   {"start", 1, query_IntegerType, false},
      {"stop", 1, query_IntegerType, false},  {"line", 1, query_IntegerType, false},
      {"package", 0, query_StringType, true}, {"scope", 1, query_StringType, true},
      {"class", 2, query_StringType, true}};
  for (const IdentRow& r : rows) {
    // "class" shows the difference: at level 1 it is the class's name from AuditJava_IdentValue,
    // at level 2 the qualified name of the method's class from the scope table.
    AuditMetric_Declare(new AuditMetricS{}, r.name, AuditJavaMetric_Name, AuditJavaMetric_ResetNone,
                        r.scoped ? AuditJava_ScopeCompute : AuditC_NoMetricStep,
                        r.scoped ? AuditJava_ScopeFree : AuditC_NoMetricStep,
                        r.scoped ? AuditJava_ScopeValue : AuditJava_IdentValue, AuditC_WithinBounds,
                        r.level, r.type);
  }
}

}  // namespace qa_java
