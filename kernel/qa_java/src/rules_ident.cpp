// Identifier rules: the format (identfmt) and the length (identl) of each name a module
// declares, judged by the kind of what it names.
#include <cstring>
#include <iterator>

#include <qa/audit.h>
#include <qa_c/rule_kit.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>

#include "qa_java/qa_java.h"
#include "rules.h"

namespace qa_java {

namespace {

// The kinds with the more general kinds tried in order when a kind has no value of its own. A
// kind's number is its row number from 1, which parameters name it by: keep the order. "any" is
// last and is tried after every fallback.
const qa_c::IdentKindRow kKinds[] = {
    {"package", {}},
    {"interface", {"class"}},
    {"interface-public", {"interface", "class"}},
    {"class", {}},
    {"class-public", {"class"}},
    {"class-abstract", {"class"}},
    {"class-abstract-public", {"class-public", "class-abstract", "class"}},
    {"class-local", {"class"}},
    {"class-local-abstract", {"class-local", "class-abstract", "class"}},
    {"method", {}},
    {"method-public", {"method"}},
    {"method-private", {"method"}},
    {"method-protected", {"method"}},
    {"method-class", {"method"}},
    {"method-class-public", {"method-class", "method-public", "method"}},
    {"method-class-private", {"method-class", "method-private", "method"}},
    {"method-class-protected", {"method-class", "method-protected", "method"}},
    {"method-abstract", {"method"}},
    {"method-abstract-public", {"method-abstract", "method-public", "method"}},
    {"method-abstract-private", {"method-abstract", "method-private", "method"}},
    {"method-abstract-protected", {"method-abstract", "method-protected", "method"}},
    {"constant", {"var"}},
    {"constant-local", {"constant", "var-local", "var"}},
    {"var", {}},
    {"var-public", {"var"}},
    {"var-private", {"var"}},
    {"var-protected", {"var"}},
    {"var-class", {"var"}},
    {"var-class-public", {"var-class", "var"}},
    {"var-class-private", {"var-class"}},
    {"var-class-protected", {"var-class"}},
    {"var-local", {"var"}},
    {"parameter", {"var-local", "var"}},
    {"parameter-constant", {"parameter", "constant-local", "constant", "var-local", "var"}},
    {"any", {}},
};

// The values are the row numbers of kKinds, so a row added or moved there must be matched here.
// The access variants of methods have no names of their own: they are reached by adding 1 for
// public, 2 for private or 3 for protected to kMethod, kMethodClass or kMethodAbstract.
enum Kind : int {
  kPackage = 1,
  kInterface = 2,
  kInterfacePublic = 3,
  kClass = 4,
  kClassPublic = 5,
  kClassAbstract = 6,
  kClassAbstractPublic = 7,
  kClassLocal = 8,
  kClassLocalAbstract = 9,
  kMethod = 10,
  kMethodClass = 14,
  kMethodAbstract = 18,
  kConstant = 22,
  kConstantLocal = 23,
  kVar = 24,
  kVarPublic = 25,
  kVarPrivate = 26,
  kVarProtected = 27,
  kVarClass = 28,
  kVarClassPublic = 29,
  kVarClassPrivate = 30,
  kVarClassProtected = 31,
  kVarLocal = 32,
  kParameter = 33,
  kParameterConstant = 34,
};

// Built once, by whichever of the two rules is declared first.
const qa_c::IdentKindTable& Kinds() {
  static const qa_c::IdentKindTable table(kKinds, static_cast<int>(std::size(kKinds)));
  return table;
}

struct FormatRule : RuleRecord {
  // Both rules are built on the same table, so a kind number means the same kind to either of
  // them.
  qa_c::IdentFormats patterns{Kinds(), "audit_java", "identfmt"};
};

struct LengthRule : RuleRecord {
  qa_c::IdentBounds bounds{Kinds()};
};

// What the members of a type take from the type they stand in.
enum class Context { kClass, kInterface, kPublicInterface };

// One traversal can serve both rules at once. Either pointer may be null, and that rule is then
// left out. The walk finds each declared name, works out its kind and leaves the verdict to
// CheckName.
struct NameWalk {
  FormatRule* format;
  LengthRule* length;

  // The node recorded is the one the caller chooses, mostly the whole declaration and not the
  // identifier. A name that breaks both rules is recorded once for each.
  void CheckName(VTP_TreeP recorded, const char* name, int kind) const {
    if (name == nullptr) return;
    if (format != nullptr && !format->patterns.Passes(name, kind)) Record(format, recorded);
    if (length != nullptr && !length->bounds.Passes(name, kind)) Record(length, recorded);
  }

  // The identifier a head (class_head, interface_head: modifiers and name) names, or null.
  static VTP_TreeP HeadName(VTP_TreeP head) {
    // Comparing the head with its own operator leaves the child count as the real condition, so
    // class and interface heads both fit. The null test keeps a missing head from being
    // dereferenced.
    VTP_TreeP name =
        IsFixed(head, head != nullptr ? head->op : nullptr, 2) ? Kid(head, 1) : nullptr;
    return Is(name, JAVA_1_op_identifier) ? name : nullptr;
  }

  static const char* Text(VTP_TreeP identifier) { return JAVA_TreeName(identifier); }

  // A declarator's identifier and, for one with an initializer, the initializer.
  void CheckDeclarators(VTP_TreeP list, int kind) const {
    if (!Is(list, JAVA_1_op_var_dcltr_list)) return;
    for (int i = 0, n = Length(list); i < n; ++i) {
      VTP_TreeP d = Kid(list, i);
      bool plain = IsFixed(d, JAVA_1_op_var_dcltr_noinit, 2);
      bool initialised = IsFixed(d, JAVA_1_op_var_dcltr_affinit, 3);
      // Declarators of another shape are passed over without ending the loop, so the rest of the
      // list is still judged.
      if ((!plain && !initialised) || !Is(Kid(d, 0), JAVA_1_op_identifier)) continue;
      // The single declarator is recorded, so in "int a, B;" only the offending name is marked.
      CheckName(d, Text(Kid(d, 0)), kind);
      // An initializer may contain an anonymous class, whose members carry names to be judged too.
      if (initialised) CheckLocal(Kid(d, 2));
    }
  }

  void CheckType(VTP_TreeP node) const {
    if (IsFixed(node, JAVA_1_op_class_decl, 4) && Is(Kid(node, 0), JAVA_1_op_class_head)) {
      VTP_TreeP name = HeadName(Kid(node, 0));
      // A type without a readable name is left out together with its members.
      if (name == nullptr) return;
      unsigned m = Modifiers(Kid(Kid(node, 0), 0));
      bool pub = (m & kPublic) != 0, abs = (m & kAbstract) != 0;
      // "public abstract class Shape" gets kind 7, class-abstract-public. Where that kind has no
      // value, the table tries class-public, class-abstract and then class.
      int kind = pub && abs ? kClassAbstractPublic
                 : pub      ? kClassPublic
                 : abs      ? kClassAbstract
                            : kClass;
      CheckName(node, Text(name), kind);
      CheckMembers(Kid(node, 3), Text(name), Context::kClass);
    } else if (IsFixed(node, JAVA_1_op_interface_decl, 4) &&
               Is(Kid(node, 0), JAVA_1_op_interface_head)) {
      VTP_TreeP name = HeadName(Kid(node, 0));
      if (name == nullptr) return;
      bool pub = (Modifiers(Kid(Kid(node, 0), 0)) & kPublic) != 0;
      CheckName(node, Text(name), pub ? kInterfacePublic : kInterface);
      // Whether the interface is public travels down in the context, because its members are
      // implicitly public and need not say so.
      CheckMembers(Kid(node, 3), Text(name), pub ? Context::kPublicInterface : Context::kInterface);
    }
    // Enumerations and annotation types are not judged, nor anything inside them.
  }

  void CheckMembers(VTP_TreeP list, const char* type, Context context) const {
    if (!Is(list, JAVA_1_op_field_decl_list)) return;
    for (int i = 0, n = Length(list); i < n; ++i) CheckMember(Kid(list, i), type, context);
  }

  void CheckMember(VTP_TreeP node, const char* type, Context context) const {
    if (IsFixed(node, JAVA_1_op_variable_decl, 3)) {
      unsigned m = Modifiers(Kid(node, 0));
      // Fields of an interface are implicitly static and final, so with these bits added they come
      // out as constants whatever modifiers are written.
      if (context == Context::kInterface) m |= kFinal | kStatic;
      if (context == Context::kPublicInterface) m |= kPublic | kFinal | kStatic;
      int kind = 0;
      // Final is tested first and outweighs static and access: "public static final int MAX" and
      // "private final int max" are both plain constants, kind 22.
      if ((m & kFinal) != 0)
        kind = kConstant;
      else if ((m & kStatic) != 0)
        kind = (m & kPublic) != 0      ? kVarClassPublic
               : (m & kProtected) != 0 ? kVarClassProtected
               : (m & kPrivate) != 0   ? kVarClassPrivate
                                       : kVarClass;
      else
        kind = (m & kPublic) != 0      ? kVarPublic
               : (m & kProtected) != 0 ? kVarProtected
               : (m & kPrivate) != 0   ? kVarPrivate
                                       : kVar;
      CheckDeclarators(Kid(node, 2), kind);
    } else if (IsFixed(node, JAVA_1_op_method_decl, 6)) {
      VTP_TreeP declarator = Kid(node, 3);
      if (!IsFixed(declarator, JAVA_1_op_method_dcltr, 3) ||
          !Is(Kid(declarator, 0), JAVA_1_op_identifier))
        return;
      // The name is compared with that of the enclosing type to recognise a constructor. For an
      // anonymous class the type is the name after new.
      const char* name = Text(Kid(declarator, 0));
      // A constructor: neither its name, its parameters nor its body.
      if (name != nullptr && type != nullptr && std::strcmp(name, type) == 0) return;
      unsigned m = Modifiers(Kid(node, 0));
      // Methods of an interface count as abstract even without the modifier, and those of a public
      // interface as public too.
      if (context == Context::kInterface) m |= kAbstract;
      if (context == Context::kPublicInterface) m |= kPublic | kAbstract;
      // Abstract is tested before static, so the abstract bit added for interface members decides
      // their kind.
      int kind = (m & kAbstract) != 0 ? kMethodAbstract
                 : (m & kStatic) != 0 ? kMethodClass
                                      : kMethod;
      // The offsets follow the row order public, private, protected. A "private static" method
      // gets 14 + 2 = 16, method-class-private; one without an access modifier keeps the base
      // number.
      kind += (m & kPublic) != 0 ? 1 : (m & kProtected) != 0 ? 3 : (m & kPrivate) != 0 ? 2 : 0;
      CheckName(node, name, kind);
      CheckParameters(Kid(declarator, 1));
      CheckLocal(Kid(node, 5));
    } else if (qa_c::InPhylum(node, JAVA_1_ph_TYPE_DECL)) {
      // A member type is judged like a top-level one, with the class and class-public kinds, not
      // the class-local ones.
      CheckType(node);
    } else if (IsFixed(node, JAVA_1_op_static_initializer, 1) ||
               IsFixed(node, JAVA_1_op_object_initializer, 1)) {
      CheckLocal(Kid(node, 0));
    }
  }

  void CheckParameters(VTP_TreeP list) const {
    if (!Is(list, JAVA_1_op_parameter_list)) return;
    for (int i = 0, n = Length(list); i < n; ++i) CheckParameter(Kid(list, i));
  }

  void CheckParameter(VTP_TreeP node) const {
    // The phylum admits any parameter operator, so the child count is checked before the parts are
    // taken by position.
    if (!qa_c::InPhylum(node, JAVA_1_ph_PARAMETER) || Length(node) != 3) return;
    VTP_TreeP declarator = Kid(node, 2);
    if (!IsFixed(declarator, JAVA_1_op_var_dcltr_noinit, 2) ||
        !Is(Kid(declarator, 0), JAVA_1_op_identifier))
      return;
    // A final parameter gets kind 34, which falls back to parameter first and then to the constant
    // kinds.
    int kind = (Modifiers(Kid(node, 0)) & kFinal) != 0 ? kParameterConstant : kParameter;
    CheckName(node, Text(Kid(declarator, 0)), kind);
  }

  // Bodies, blocks and initializers: local variables, catch parameters, local types and the
  // members of anonymous classes.
  void CheckLocal(VTP_TreeP tree) const {
    // A branch that returns false has dealt with the subtree itself. Returning true there would
    // let the walk enter it again, so names could be recorded twice or judged by the wrong kind,
    // such as a member field taken for a local variable.
    Walk(tree, [&](VTP_TreeP node) {
      if (IsFixed(node, JAVA_1_op_variable_decl, 3)) {
        bool constant = (Modifiers(Kid(node, 0)) & kFinal) != 0;
        CheckDeclarators(Kid(node, 2), constant ? kConstantLocal : kVarLocal);
        return false;
      }
      if (IsFixed(node, JAVA_1_op_handler, 2)) {
        // Catch parameters are judged with the same kinds as method parameters.
        CheckParameters(Kid(node, 0));
        CheckLocal(Kid(node, 1));
        return false;
      }
      if (IsFixed(node, JAVA_1_op_new_class, 5)) {
        VTP_TreeP name = Kid(node, 2);
        // For "new a.B() { }" the last part, B, is the type name handed on to the members.
        if (IsFixed(name, JAVA_1_op_qualified_id, 2)) name = Kid(name, 1);
        if (Is(name, JAVA_1_op_identifier) && Is(Kid(node, 4), JAVA_1_op_field_decl_list))
          CheckMembers(Kid(node, 4), Text(name), Context::kClass);
        return false;
      }
      if (IsFixed(node, JAVA_1_op_class_decl, 4)) {
        VTP_TreeP name = HeadName(Kid(node, 0));
        // Without a name the class cannot be judged, but the walk goes on into it and treats what
        // it finds as local.
        if (name == nullptr) return true;
        // A local class cannot be declared public, so abstract is the one modifier that changes
        // its kind.
        bool abs = (Modifiers(Kid(Kid(node, 0), 0)) & kAbstract) != 0;
        CheckName(node, Text(name), abs ? kClassLocalAbstract : kClassLocal);
        CheckMembers(Kid(node, 3), Text(name), Context::kClass);
        return false;
      }
      if (IsFixed(node, JAVA_1_op_interface_decl, 4)) {
        VTP_TreeP name = HeadName(Kid(node, 0));
        if (name == nullptr) return true;
        // There is no separate kind for local interfaces; they take the one for interfaces that
        // are not public.
        CheckName(node, Text(name), kInterface);
        CheckMembers(Kid(node, 3), Text(name), Context::kInterface);
        return false;
      }
      return true;
    });
  }

  void CheckModule(VTP_TreeP tree) const {
    // A tree that is not a whole compilation unit is left unjudged.
    if (!IsFixed(tree, JAVA_1_op_comp_unit, 3)) return;
    VTP_TreeP package = Kid(tree, 0);
    if (IsFixed(package, JAVA_1_op_package_stmt, 2)) {
      VTP_TreeP name = Kid(package, 1);
      // Of "package a.b.util;" only the last part, util, is judged, and the package statement is
      // what gets recorded.
      if (IsFixed(name, JAVA_1_op_qualified_id, 2)) name = Kid(name, 1);
      if (Is(name, JAVA_1_op_identifier)) CheckName(package, Text(name), kPackage);
    }
    VTP_TreeP types = Kid(tree, 2);
    // When the third part is not a type list the count is 0, and the loop does not run.
    for (int i = 0, n = Is(types, JAVA_1_op_type_decl_list) ? Length(types) : 0; i < n; ++i)
      CheckType(Kid(types, i));
  }
};

void WalkFormat(AuditStandardS* record, VTP_TreeP tree) {
  // Each rule walks on its own and passes null for the other, so a failure of the other rule is
  // not recorded here.
  AuditJavaIdent_CheckModule(record, nullptr, tree);
}

void WalkLength(AuditStandardS* record, VTP_TreeP tree) {
  AuditJavaIdent_CheckModule(nullptr, record, tree);
}

}  // namespace

}  // namespace qa_java

using namespace qa_java;

int AuditJavaIdent_KindByName(const char* text) {
  // Zero stands for no kind, since the rows are numbered from 1.
  return text != nullptr ? Kinds().Number(text) : 0;
}

void AuditJavaIdent_CheckModule(AuditStandardS* format, AuditStandardS* length, VTP_TreeP tree) {
  // A null record stays null through the cast and switches that rule off. The casts are unchecked:
  // format must be the record declared for identfmt and length the one for identl.
  NameWalk walk{static_cast<FormatRule*>(format), static_cast<LengthRule*>(length)};
  walk.CheckModule(tree);
}

int AuditJavaStandard_Param_identfmt(AuditStandardS* record, TListS* value, int phase) {
  return static_cast<FormatRule*>(record)->patterns.Param(value, phase);
}

int AuditJavaStandard_Param_identl(AuditStandardS* record, TListS* value, int phase) {
  return static_cast<LengthRule*>(record)->bounds.Param(value, phase);
}

void AuditJavaStandard_Declare_identfmt() {
  auto* rule = new FormatRule();
  // The callback receives the base type. The cast back holds because the function is set only on
  // the FormatRule created here.
  rule->configured = [](const RuleRecord* r) {
    return static_cast<const FormatRule*>(r)->patterns.Configured();
  };
  DeclareRule(rule, "identfmt", WalkFormat, AuditJavaStandard_Param_identfmt);
}

void AuditJavaStandard_Declare_identl() {
  auto* rule = new LengthRule();
  rule->configured = [](const RuleRecord* r) {
    return static_cast<const LengthRule*>(r)->bounds.Configured();
  };
  // WalkLength and the parameter function both cast the record to LengthRule, so they must be
  // declared together with a record of that type.
  DeclareRule(rule, "identl", WalkLength, AuditJavaStandard_Param_identl);
}
