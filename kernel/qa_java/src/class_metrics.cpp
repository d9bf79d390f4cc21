// Class metrics: per class or interface its extension and interfaces, its fields and methods by
// modifier, and its nested types.
#include <cstring>

#include <qa/audit.h>
#include <qa_c/metric_family.h>
#include <syn_java/java.h>
#include <treekit/vtp.h>

#include "java_tree.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

namespace qa_java {

namespace {

// Separate bits, so that MeasureInterface can add the modifiers an interface implies to those
// written in the source.
enum Flag : unsigned {
  kPublic = 0x01,
  kProtected = 0x02,
  kPrivate = 0x04,
  kFinal = 0x10,
  kStatic = 0x20,
  kAbstract = 0x40,
  kNative = 0x80,
};

// The counters of one class or interface. Package visibility has no counter; it is worked out from
// the others when the metric is read.
struct ClassRecord {
  explicit ClassRecord(VTP_TreeP node) : item(node) {}
  VTP_TreeP item;
  int interfaces = 0, extension = 0;
  // A field that is both static and final counts in finalFields and constFields but not in
  // staticFields, so staticFields holds just the static ones that can change.
  int fields = 0, finalFields = 0, staticFields = 0, constFields = 0, privateFields = 0,
      protectedFields = 0, publicFields = 0, nonStaticFields = 0;
  int methods = 0, staticMethods = 0, abstractMethods = 0, nativeMethods = 0, privateMethods = 0,
      protectedMethods = 0, publicMethods = 0, nonStaticMethods = 0;
  int nested = 0;
};

// The one set of records behind all the metrics declared below; Build fills it and Measure looks
// items up in it.
qa_c::MetricFamily<ClassRecord>& Family() {
  static qa_c::MetricFamily<ClassRecord> family;
  return family;
}

unsigned Flags(VTP_TreeP modifiers) {
  // A declaration without a modifier list has no flags, which later counts as package visibility.
  if (!Is(modifiers, JAVA_1_op_modifier_list)) return 0;
  static const struct {
    VTP_OperatorP* op;
    unsigned flag;
  } kinds[] = {{&JAVA_1_op_final, kFinal},       {&JAVA_1_op_static, kStatic},
               {&JAVA_1_op_abstract, kAbstract}, {&JAVA_1_op_native, kNative},
               {&JAVA_1_op_public, kPublic},     {&JAVA_1_op_protected, kProtected},
               {&JAVA_1_op_private, kPrivate}};
  unsigned flags = 0;
  for (int i = 0; i < Sons(modifiers); ++i) {
    VTP_TreeP modifier = Kid(modifiers, i);
    for (const auto& k : kinds)
      if (modifier->op == *k.op) flags |= k.flag;
  }
  return flags;
}

// The visibility counters take the first of public, protected and private the flags hold.
void CountVisibility(unsigned flags, int n, int& publicCount, int& protectedCount,
                     int& privateCount) {
  // At most one counter grows per call, so the three visibility counts together never exceed the
  // total, and the package metrics found by subtraction cannot fall below zero.
  if ((flags & kPublic) != 0)
    publicCount += n;
  else if ((flags & kProtected) != 0)
    protectedCount += n;
  else if ((flags & kPrivate) != 0)
    privateCount += n;
}

// n is the number of variables in the declaration. "public static final int A, B;" adds 2 to
// fields, finalFields, constFields and publicFields, and nothing to staticFields or
// nonStaticFields.
void CountFields(ClassRecord& r, unsigned flags, int n) {
  r.fields += n;
  if ((flags & kFinal) != 0) r.finalFields += n;
  if ((flags & kStatic) != 0)
    ((flags & kFinal) != 0 ? r.constFields : r.staticFields) += n;
  else
    r.nonStaticFields += n;
  CountVisibility(flags, n, r.publicFields, r.protectedFields, r.privateFields);
}

void CountMethod(ClassRecord& r, unsigned flags) {
  r.methods += 1;
  // Abstract is tested before native, so a method adds to at most one of the two. The static split
  // below is independent of this and always adds up to the number of methods.
  if ((flags & kAbstract) != 0)
    r.abstractMethods += 1;
  else if ((flags & kNative) != 0)
    r.nativeMethods += 1;
  ((flags & kStatic) != 0 ? r.staticMethods : r.nonStaticMethods) += 1;
  CountVisibility(flags, 1, r.publicMethods, r.protectedMethods, r.privateMethods);
}

// Types declared in a member list at any depth and as top-level statements of bodies.
void CountNested(ClassRecord& r, VTP_TreeP node) {
  // Counts the type itself and then what lies inside it: a nested class B that holds a class C
  // adds 2. A type whose body is no member list adds nothing.
  if (IsClass(node) && Sons(node) == 4) {
    VTP_TreeP body = Kid(node, 3);
    if (!Is(body, JAVA_1_op_field_decl_list)) return;
    r.nested += 1;
    for (int i = 0; i < Sons(body); ++i) CountNested(r, Kid(body, i));
  } else if (Is(node, JAVA_1_op_method_decl) && Sons(node) == 6) {
    CountNested(r, Kid(node, 5));
  } else if (Is(node, JAVA_1_op_compound) && Sons(node) == 1 && Is(Kid(node, 0), JAVA_1_op_stmts)) {
    // A block standing directly among the statements is entered as well, but a class declared
    // inside an if or a loop is not found, because those nodes match none of the branches.
    VTP_TreeP statements = Kid(node, 0);
    for (int i = 0; i < Sons(statements); ++i) CountNested(r, Kid(statements, i));
  }
}

int Declarators(VTP_TreeP variable) { return Sons(Kid(variable, 2)); }

void MeasureClass(ClassRecord& r, VTP_TreeP node) {
  VTP_TreeP body = Kid(node, 3);
  // Leaves before anything is counted, so a class without a member list reports 0 for its
  // superclass and interfaces too.
  if (!Is(body, JAVA_1_op_field_decl_list)) return;
  VTP_TreeP ext = Kid(node, 2);
  // For a class this node pairs the superclass with the list of implemented interfaces; either may
  // be absent, so each is tested by its operator.
  if (Sons(ext) == 2) {
    if (Is(Kid(ext, 0), JAVA_1_op_extends)) r.extension += 1;
    if (Is(Kid(ext, 1), JAVA_1_op_interface_list)) r.interfaces += Sons(Kid(ext, 1));
  }
  for (int i = 0; i < Sons(body); ++i) {
    VTP_TreeP member = Kid(body, i);
    if (IsClass(member) && Sons(member) == 4) {
      // Only the number of nested types goes into this record; their fields and methods are not
      // added to those of the enclosing class.
      CountNested(r, member);
    } else if (Is(member, JAVA_1_op_method_decl) && Sons(member) == 6) {
      CountMethod(r, Flags(Kid(member, 0)));
      // The method's body is searched for local classes.
      CountNested(r, Kid(member, 5));
    } else if (Is(member, JAVA_1_op_variable_decl) && Sons(member) == 3) {
      CountFields(r, Flags(Kid(member, 0)), Declarators(member));
    } else if ((Is(member, JAVA_1_op_static_initializer) ||
                Is(member, JAVA_1_op_object_initializer)) &&
               Sons(member) == 1) {
      CountNested(r, Kid(member, 0));
    }
  }
}

// An interface's members take abstract (methods) or final and static (fields), and public when
// the interface is; its nested types are not counted.
void MeasureInterface(ClassRecord& r, VTP_TreeP node) {
  const unsigned visibility = (Flags(Kid(Kid(node, 0), 0)) & kPublic) != 0 ? kPublic : 0u;
  VTP_TreeP extends = Kid(node, 2);
  // The interfaces that an interface extends count as interfaces, and its extension stays 0. This
  // comes before the body test, so they count even without a member list.
  if (Is(extends, JAVA_1_op_extends_list)) r.interfaces += Sons(extends);
  VTP_TreeP body = Kid(node, 3);
  if (!Is(body, JAVA_1_op_field_decl_list)) return;
  for (int i = 0; i < Sons(body); ++i) {
    VTP_TreeP member = Kid(body, i);
    if (Is(member, JAVA_1_op_method_decl))
      CountMethod(r, Flags(Kid(member, 0)) | kAbstract | visibility);
    else if (Is(member, JAVA_1_op_variable_decl) && Sons(member) == 3)
      CountFields(r, Flags(Kid(member, 0)) | kFinal | kStatic | visibility, Declarators(member));
  }
}

void Build() {
  const TListS& classes = auditJava_contents.classItems;
  for (int i = 0; i < classes.count; ++i) {
    auto* node = static_cast<VTP_TreeP>(classes.items[i]);
    // The record is added before the shape of the node is tested, so an unusual node still has
    // one, with all counters 0. The reference is used only until the next Add.
    ClassRecord& r = Family().Add(node, node);
    if (Sons(node) != 4) continue;
    if (Is(node, JAVA_1_op_class_decl)) MeasureClass(r, node);
    if (Is(node, JAVA_1_op_interface_decl)) MeasureInterface(r, node);
  }
}

// All metrics of the table register these same two callbacks, so starting and ending the records
// is left to the family.
void Start(AuditMetricS*) { Family().Start(Build); }
void End(AuditMetricS*) { Family().End(); }

// Ties a metric name to the function that reads its value. The lambdas capture nothing, which lets
// them convert to plain function pointers.
struct Value {
  const char* name;  // compared from its fourth character, after "cl_"
  int (*of)(const ClassRecord&);
};

// In the engine's order.
const Value kValues[] = {
    {"cl_interf", [](const ClassRecord& r) { return r.interfaces; }},
    {"cl_extend", [](const ClassRecord& r) { return r.extension; }},
    {"cl_field", [](const ClassRecord& r) { return r.fields; }},
    {"cl_field_final", [](const ClassRecord& r) { return r.finalFields; }},
    {"cl_field_static", [](const ClassRecord& r) { return r.staticFields; }},
    {"cl_field_const", [](const ClassRecord& r) { return r.constFields; }},
    {"cl_field_nostat", [](const ClassRecord& r) { return r.nonStaticFields; }},
    {"cl_field_priv", [](const ClassRecord& r) { return r.privateFields; }},
    {"cl_field_prot", [](const ClassRecord& r) { return r.protectedFields; }},
    {"cl_field_publ", [](const ClassRecord& r) { return r.publicFields; }},
    {"cl_field_pack",
     [](const ClassRecord& r) {
       // What has no access keyword: 5 fields with 2 public and 1 private leave 2.
       return r.fields - r.publicFields - r.protectedFields - r.privateFields;
     }},
    {"cl_meth", [](const ClassRecord& r) { return r.methods; }},
    {"cl_meth_static", [](const ClassRecord& r) { return r.staticMethods; }},
    {"cl_meth_nostat", [](const ClassRecord& r) { return r.nonStaticMethods; }},
    {"cl_meth_abstract", [](const ClassRecord& r) { return r.abstractMethods; }},
    {"cl_meth_native", [](const ClassRecord& r) { return r.nativeMethods; }},
    {"cl_meth_priv", [](const ClassRecord& r) { return r.privateMethods; }},
    {"cl_meth_prot", [](const ClassRecord& r) { return r.protectedMethods; }},
    {"cl_meth_publ", [](const ClassRecord& r) { return r.publicMethods; }},
    {"cl_meth_pack",
     [](const ClassRecord& r) {
       // Same subtraction for methods; those of a non-public interface land here unless they are
       // written as public.
       return r.methods - r.publicMethods - r.protectedMethods - r.privateMethods;
     }},
    {"cl_subclass", [](const ClassRecord& r) { return r.nested; }},
};

Audit_Word Measure(AuditMetricS* metric, void* item) {
  const ClassRecord* r = Family().Find(item);
  // A name of at least three characters keeps the offset below within the text; with exactly three
  // it points at the terminator and matches no entry. An item without a record measures 0.
  if (r == nullptr || std::strlen(metric->name) < 3) return 0;
  for (const Value& v : kValues)
    if (std::strcmp(metric->name + 3, v.name + 3) == 0) return v.of(*r);
  return 0;
}

}  // namespace

// Declares one metric per table entry in table order, so a new metric needs an entry there and no
// change here.
void DeclareClassMetrics() {
  // The records live for the whole process, as the engine keeps them.
  for (const Value& v : kValues)
    AuditMetric_Declare(new AuditMetricS{}, v.name, AuditJavaMetric_String,
                        AuditJavaMetric_ResetMinmax, Start, End, Measure,
                        AuditJavaMetric_CheckBounds, 1, query_IntegerType);
}

}  // namespace qa_java
