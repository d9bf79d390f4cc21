// Import and signature metrics: per module its package, on-demand and type imports and its
// top-level classes and interfaces; per method its parameters and declared exceptions.
#include <cstring>
#include <string_view>
#include <unordered_set>

#include <qa/audit.h>
#include <qa_c/metric_family.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>
#include <treekit/vtp.h>

#include "family_values.h"
#include "java_tree.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

namespace qa_java {

namespace {

// Counts the imports and top-level types of the current module, and the parameters and declared
// exceptions of its methods. DeclareImportMetrics registers the metrics with shared callbacks:
// start hands a Build function to a static MetricFamily, and measure finds the field through one
// of two name tables. To sort the imports, BuildModule lets TypeUses collect the names that the
// type declarations use as types, then Import looks up the last part of a qualified import in that
// set. The tree and the method list come from auditJava_contents, so a module must be current when
// the records are built.
struct ModuleRecord {
  int packageImports = 0, onDemandImports = 0, typeImports = 0, classes = 0, interfaces = 0;
};

struct MethodRecord {
  int parameters = 0, exceptions = 0;
};

qa_c::MetricFamily<ModuleRecord>& Modules() {
  static qa_c::MetricFamily<ModuleRecord> family;
  return family;
}

qa_c::MetricFamily<MethodRecord>& Methods() {
  static qa_c::MetricFamily<MethodRecord> family;
  return family;
}

// The names the module's type declarations use as types: one walk serves every import.
class TypeUses {
 public:
  // Null is accepted and leaves the set empty, as for a unit without a type declaration list; a
  // qualified import then counts as a package import.
  explicit TypeUses(VTP_TreeP types) { InDeclaration(types); }
  // The name must not be null, because it becomes a string_view; Import tests that first.
  bool Uses(const char* name) const { return names_.count(name) != 0; }

 private:
  void InDeclaration(VTP_TreeP node) {
    if (node == nullptr) return;
    if (IsClass(node) && Sons(node) > 2) {
      ChildrenFrom(node, 2);
    } else if ((Is(node, JAVA_1_op_variable_decl) || InPhylum(node, JAVA_1_ph_PARAMETER)) &&
               Sons(node) == 3) {
      // The initializers of the declarators are searched too: a type created or cast there is
      // used as well.
      Type(Kid(node, 1));
      InDeclaration(Kid(node, 2));
    } else if (Is(node, JAVA_1_op_method_decl) && Sons(node) > 2) {
      // Child 2 is taken as a type outright; the declarator, the throw list and the body after it
      // are searched by their own shape.
      Type(Kid(node, 2));
      ChildrenFrom(node, 3);
    } else if (Is(node, JAVA_1_op_extends) || Is(node, JAVA_1_op_extends_list) ||
               Is(node, JAVA_1_op_interface_list) || Is(node, JAVA_1_op_throw_list)) {
      for (int i = 0; i < Sons(node); ++i) Type(Kid(node, i));
    } else if (InPhylum(node, JAVA_1_ph_EXPR)) {
      // An expression is searched as one wherever it stands (a cast returned, an instanceof
      // tested): its own shape decides.
      InExpression(node);
    } else {
      ChildrenFrom(node, 0);
    }
  }

  // Anything but a plain identifier is dropped, so a type written in full, such as java.util.List,
  // adds no name and does not mark an import as used.
  void Name(VTP_TreeP node) {
    if (!Is(node, JAVA_1_op_identifier)) return;
    if (const char* name = JAVA_TreeName(node)) names_.insert(name);
  }

  // An array type is unwrapped to its element, so String[] records String. Keyword types such as
  // int reach Name and are ignored there.
  void Type(VTP_TreeP node) {
    if (Is(node, JAVA_1_op_typed_identifier))
      Name(Kid(node, 0));
    else if (Is(node, JAVA_1_op_array_type))
      Type(Kid(node, 0));
    else
      Name(node);
  }

  // InExpression passes either the callee of a call or the scope of a qualified_id. A scope of one
  // part may be a type, so Math in Math.max(a, b) is recorded, while a longer scope is ignored. A
  // variable in that place is recorded too, which matters only if an import ends in the same name.
  void Qualifier(VTP_TreeP node) {
    if (Is(node, JAVA_1_op_qualified_id)) node = Kid(node, 0);
    if (Is(node, JAVA_1_op_scope) && Sons(node) == 1) Name(Kid(node, 0));
  }

  void ChildrenFrom(VTP_TreeP node, int first) {
    for (int i = first; i < Sons(node); ++i) InDeclaration(Kid(node, i));
  }

  void ExpressionsFrom(VTP_TreeP node, int first) {
    for (int i = first; i < Sons(node); ++i) InExpression(Kid(node, i));
  }

  void InExpression(VTP_TreeP node) {
    if (node == nullptr) return;
    if (Is(node, JAVA_1_op_class_object)) {
      Type(Kid(node, 0));
    } else if (Is(node, JAVA_1_op_call)) {
      Qualifier(Kid(node, 0));
      ExpressionsFrom(node, 1);
    } else if (Is(node, JAVA_1_op_new_array)) {
      Type(Kid(node, 0));
      ExpressionsFrom(node, 1);
    } else if (Is(node, JAVA_1_op_new_class) && Sons(node) == 5) {
      Type(Kid(node, 2));
      InExpression(Kid(node, 0));
      InExpression(Kid(node, 3));
      // This child goes back to the declaration search, because a class body given with new can
      // hold fields and methods whose types count as well.
      InDeclaration(Kid(node, 4));
    } else if (Is(node, JAVA_1_op_cast)) {
      Type(Kid(node, 0));
      InExpression(Kid(node, 1));
    } else if (Is(node, JAVA_1_op_instance_of)) {
      Type(Kid(node, 1));
      InExpression(Kid(node, 0));
    } else if (Is(node, JAVA_1_op_scoped_this) || Is(node, JAVA_1_op_scoped_super)) {
      Type(Kid(node, 0));
    } else if (Is(node, JAVA_1_op_qualified_id)) {
      Qualifier(Kid(node, 0));
    } else {
      // A bare identifier ends here without children and adds nothing, so a local variable is not
      // taken for a type.
      ExpressionsFrom(node, 0);
    }
  }

  std::unordered_set<std::string_view> names_;  // borrowed from the tree's name atoms
};

void Import(ModuleRecord& r, VTP_TreeP import, const TypeUses& uses) {
  if (!Is(import, JAVA_1_op_import_stmt) || Sons(import) != 2) return;
  VTP_TreeP name = Kid(import, 1);
  if (Is(name, JAVA_1_op_generic_name)) {
    r.onDemandImports += 1;
  } else if (Is(name, JAVA_1_op_identifier)) {
    r.packageImports += 1;
  } else if (Is(name, JAVA_1_op_qualified_id) && Sons(name) == 2 &&
             Is(Kid(name, 1), JAVA_1_op_identifier)) {
    // For java.util.List the last part is List: it counts in typeImports if the set holds List,
    // otherwise in packageImports. The decision rests on use in this module alone; the imported
    // package is not looked up.
    const char* last = JAVA_TreeName(Kid(name, 1));
    const bool used = last != nullptr && uses.Uses(last);
    (used ? r.typeImports : r.packageImports) += 1;
  }
}

void BuildModule() {
  VTP_TreeP root = auditJava_contents.moduleTree;
  // The record is added before the shape test, so a root that did not parse still has one, with
  // zeros.
  ModuleRecord& r = Modules().Add(root);
  if (!Is(root, JAVA_1_op_comp_unit) || Sons(root) != 3) return;
  VTP_TreeP imports = Kid(root, 1);
  VTP_TreeP types = Kid(root, 2);
  if (!Is(types, JAVA_1_op_type_decl_list)) types = nullptr;
  if (Is(imports, JAVA_1_op_import_stmt_list) && Sons(imports) > 0) {
    const TypeUses uses(types);
    for (int i = 0; i < Sons(imports); ++i) Import(r, Kid(imports, i), uses);
  }
  // Just the direct children of the list are looked at, so a class nested in another is not
  // counted.
  for (int i = 0; types != nullptr && i < Sons(types); ++i) {
    VTP_TreeP type = Kid(types, i);
    if (Is(type, JAVA_1_op_class_decl)) r.classes += 1;
    if (Is(type, JAVA_1_op_interface_decl)) r.interfaces += 1;
  }
}

void BuildMethods() {
  const TListS& methods = auditJava_contents.functionItems;
  for (int i = 0; i < methods.count; ++i) {
    auto* node = static_cast<VTP_TreeP>(methods.items[i]);
    MethodRecord& r = Methods().Add(node);
    if (!Is(node, JAVA_1_op_method_decl) || Sons(node) != 6) continue;
    // For void f(int a, int b) throws E the parameter list has two children and the throw list
    // one, giving parameters 2 and exceptions 1.
    VTP_TreeP declarator = Kid(node, 3);
    if (Is(declarator, JAVA_1_op_method_dcltr) && Sons(declarator) == 3 &&
        Is(Kid(declarator, 1), JAVA_1_op_parameter_list))
      r.parameters = Sons(Kid(declarator, 1));
    if (Is(Kid(node, 4), JAVA_1_op_throw_list)) r.exceptions = Sons(Kid(node, 4));
  }
}

// Compared from their fourth character.
const FamilyValue<ModuleRecord> kModuleValues[] = {
    {"md_import_pack", &ModuleRecord::packageImports},
    {"md_import_demd", &ModuleRecord::onDemandImports},
    {"md_import_type", &ModuleRecord::typeImports},
    {"md_class", &ModuleRecord::classes},
    {"md_interf", &ModuleRecord::interfaces}};

const FamilyValue<MethodRecord> kMethodValues[] = {{"ic_param", &MethodRecord::parameters},
                                                   {"ic_except", &MethodRecord::exceptions}};

void StartModule(AuditMetricS*) { Modules().Start(BuildModule); }
void EndModule(AuditMetricS*) { Modules().End(); }
// The 3 is the length of "md_", so this argument and the names in kModuleValues must change
// together.
Audit_Word MeasureModule(AuditMetricS* metric, void* item) {
  return MeasureFamily(Modules(), kModuleValues, metric, item, 3);
}
void StartMethods(AuditMetricS*) { Methods().Start(BuildMethods); }
void EndMethods(AuditMetricS*) { Methods().End(); }
Audit_Word MeasureMethod(AuditMetricS* metric, void* item) {
  return MeasureFamily(Methods(), kMethodValues, metric, item, 3);
}

}  // namespace

void DeclareImportMetrics() {
  // The records live for the whole process, as the engine keeps them.
  for (const auto& v : kModuleValues)
    AuditMetric_Declare(new AuditMetricS{}, v.name, AuditJavaMetric_String,
                        AuditJavaMetric_ResetMinmax, StartModule, EndModule, MeasureModule,
                        AuditJavaMetric_CheckBounds, 0, query_IntegerType);
  // Level 2 stands for the functions in AuditJava_LevelItems; the module metrics above use level
  // 0.
  for (const auto& v : kMethodValues)
    AuditMetric_Declare(new AuditMetricS{}, v.name, AuditJavaMetric_String,
                        AuditJavaMetric_ResetMinmax, StartMethods, EndMethods, MeasureMethod,
                        AuditJavaMetric_CheckBounds, 2, query_IntegerType);
}

}  // namespace qa_java
