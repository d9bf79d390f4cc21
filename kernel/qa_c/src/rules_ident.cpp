// Identifier rules: the format and the length of each declared name, chosen by the kind of
// entity it names, and names that must not be declared at all.
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <pattern/pattern.h>
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>

#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"
#include "rules_ident.h"

namespace qa_c {

namespace {

// The identifier kinds with the kinds tried in order when a kind has no value. A kind's number
// is its row number from 1, which the rules' arrays are indexed by: keep the order. "any" is
// last and is tried after every fallback.
const IdentKindRow kKinds[] = {
    {"type", {}},
    {"type_obj", {"type"}},
    {"type_array", {"type"}},
    {"type_array_obj", {"type_array", "type_obj", "type"}},
    {"type_ptr", {"type"}},
    {"type_ptr_obj", {"type_obj", "type_ptr", "type"}},
    {"type_ref", {"type_ptr", "type"}},
    {"type_ref_obj", {"type_obj", "type_ref", "type_ptr", "type"}},
    {"variable", {}},
    {"variable_obj", {"variable"}},
    {"variable_array", {"variable"}},
    {"variable_array_obj", {"variable_array", "variable_obj", "variable"}},
    {"variable_ptr", {"variable"}},
    {"variable_ptr_obj", {"variable_obj", "variable_ptr", "variable"}},
    {"variable_ref", {"variable", "variable_ptr"}},
    {"variable_ref_obj", {"variable_obj", "variable_ref", "variable_ptr", "variable"}},
    {"type_func", {"type"}},
    {"type_struct", {"type"}},
    {"type_struct_item", {"variable"}},
    {"type_struct_item_obj", {"type_struct_item", "variable_obj", "variable"}},
    {"type_struct_item_array", {"type_struct_item", "variable_array", "variable"}},
    {"type_struct_item_array_obj",
     {"type_struct_item_obj", "type_struct_item_array", "type_struct_item", "variable_obj",
      "variable_array", "variable"}},
    {"type_struct_item_ptr", {"type_struct_item", "variable_ptr", "variable"}},
    {"type_struct_item_ptr_obj",
     {"type_struct_item_obj", "type_struct_item", "variable_obj", "variable_ptr", "variable"}},
    {"type_struct_item_ref",
     {"type_struct_item_ptr", "type_struct_item", "variable_ref", "variable_ptr", "variable"}},
    {"type_struct_item_ref_obj",
     {"type_struct_item_ptr_obj", "type_struct_item_obj", "type_struct_item_ref",
      "type_struct_item_ptr", "type_struct_item", "variable_obj", "variable_ref", "variable_ptr",
      "variable"}},
    {"type_union", {"type"}},
    {"type_union_item", {"variable"}},
    {"type_union_item_obj", {"type_union_item", "variable_obj", "variable"}},
    {"type_union_item_array", {"type_union_item", "variable_array", "variable"}},
    {"type_union_item_array_obj",
     {"type_union_item_obj", "type_union_item_array", "type_union_item", "variable_obj",
      "variable_array", "variable"}},
    {"type_union_item_ptr", {"type_union_item", "variable_ptr", "variable"}},
    {"type_union_item_ptr_obj",
     {"type_union_item_obj", "type_union_item", "variable_obj", "variable_ptr", "variable"}},
    {"type_union_item_ref",
     {"type_union_item_ptr", "type_union_item", "variable_ref", "variable_ptr", "variable"}},
    {"type_union_item_ref_obj",
     {"type_union_item_ptr_obj", "type_union_item_obj", "type_union_item_ref",
      "type_union_item_ptr", "type_union_item", "variable_obj", "variable_ref", "variable_ptr",
      "variable"}},
    {"enum", {"type"}},
    {"const_enum_item", {"const"}},
    {"class", {"type"}},
    {"class_attr", {"variable"}},
    {"class_attr_obj", {"class_attr", "variable_obj", "variable"}},
    {"class_attr_array", {"class_attr", "variable_array", "variable"}},
    {"class_attr_array_obj",
     {"class_attr_obj", "class_attr", "variable_obj", "variable_array", "variable"}},
    {"class_attr_ptr", {"class_attr", "variable_ptr", "variable"}},
    {"class_attr_ptr_obj",
     {"class_attr_obj", "class_attr_ptr", "class_attr", "variable_obj", "variable_ptr",
      "variable"}},
    {"class_attr_ref",
     {"class_attr_ptr", "class_attr", "variable_ref", "variable_ptr", "variable"}},
    {"class_attr_ref_obj",
     {"class_attr_ptr_obj", "class_attr_obj", "class_attr_ref", "class_attr_ptr", "class_attr",
      "variable_obj", "variable_ref", "variable_ptr", "variable"}},
    {"method", {"function", "class_attr"}},
    {"namespace", {}},
    {"function", {}},
    {"const", {}},
    {"const_obj", {"const"}},
    {"const_array", {"const"}},
    {"const_array_obj", {"const_obj", "const"}},
    {"const_ptr", {"const"}},
    {"const_ptr_obj", {"const_obj", "const"}},
    {"const_ref", {"const_ptr", "const"}},
    {"const_ref_obj", {"const_ptr_obj", "const_obj", "const_ref", "const_ptr", "const"}},
    {"var_stat", {"variable"}},
    {"var_stat_obj", {"variable_obj", "var_stat", "variable"}},
    {"var_stat_array", {"variable_array", "var_stat", "variable"}},
    {"var_stat_array_obj", {"variable_obj", "variable_array", "var_stat", "variable"}},
    {"var_stat_ptr", {"variable_ptr", "var_stat", "variable"}},
    {"var_stat_ptr_obj",
     {"var_stat_obj", "var_stat_ptr", "variable_obj", "variable_ptr", "var_stat", "variable"}},
    {"var_stat_ref", {"var_stat_ptr", "var_stat", "variable_ref", "variable_ptr", "variable"}},
    {"var_stat_ref_obj",
     {"var_stat_ptr_obj", "var_stat_obj", "var_stat_ref", "var_stat_ptr", "var_stat",
      "variable_obj", "variable_ref", "variable_ptr", "variable"}},
    {"var_glob", {"variable"}},
    {"var_glob_obj", {"variable_obj", "var_glob", "variable"}},
    {"var_glob_array", {"variable_array", "var_glob", "variable"}},
    {"var_glob_array_obj", {"variable_obj", "variable_array", "var_glob", "variable"}},
    {"var_glob_ptr", {"variable_ptr", "var_glob", "variable"}},
    {"var_glob_ptr_obj",
     {"var_glob_obj", "var_glob_ptr", "variable_obj", "variable_ptr", "var_glob", "variable"}},
    {"var_glob_ref", {"var_glob_ptr", "var_glob", "variable_ref", "variable_ptr", "variable"}},
    {"var_glob_ref_obj",
     {"var_glob_ptr_obj", "var_glob_obj", "var_glob_ref", "var_glob_ptr", "var_glob",
      "variable_obj", "variable_ref", "variable_ptr", "variable"}},
    {"var_auto", {"variable"}},
    {"var_auto_obj", {"variable_obj", "var_auto", "variable"}},
    {"var_auto_array", {"variable_array", "var_auto", "variable"}},
    {"var_auto_array_obj", {"variable_obj", "variable_array", "var_auto", "variable"}},
    {"var_auto_ptr", {"variable_ptr", "var_auto", "variable"}},
    {"var_auto_ptr_obj",
     {"var_auto_obj", "var_auto_ptr", "variable_obj", "variable_ptr", "var_auto", "variable"}},
    {"var_auto_ref", {"var_auto_ptr", "var_auto", "variable_ref", "variable_ptr", "variable"}},
    {"var_auto_ref_obj",
     {"var_auto_ptr_obj", "var_auto_obj", "var_auto_ref", "var_auto_ptr", "var_auto",
      "variable_obj", "variable_ref", "variable_ptr", "variable"}},
    {"macro_func", {"macro", "function"}},
    {"macro_flag", {"macro"}},
    {"macro_const", {"macro", "const"}},
    {"macro", {}},
    {"parameter", {"variable"}},
    {"parameter_obj", {"parameter", "variable_obj", "variable"}},
    {"parameter_array", {"parameter", "variable_obj", "variable_array", "variable"}},
    {"parameter_array_obj",
     {"parameter_obj", "parameter_array", "parameter", "variable_array_obj", "variable_obj",
      "variable_array", "variable"}},
    {"parameter_ptr", {"parameter", "variable_ptr", "variable"}},
    {"parameter_ptr_obj",
     {"parameter_obj", "parameter_ptr", "parameter", "variable_ptr_obj", "variable_obj",
      "variable_ptr", "variable"}},
    {"parameter_ref", {"parameter_ptr", "parameter", "variable_ref", "variable_ptr", "variable"}},
    {"parameter_ref_obj",
     {"parameter_ptr_obj", "parameter_obj", "parameter_ref", "parameter_ptr", "parameter",
      "variable_obj", "variable_ref", "variable_ptr", "variable"}},
    {"any", {}},
};

constexpr int kKindCount = static_cast<int>(std::size(kKinds));

}  // namespace

// One table, built on the first call, serves the formats, the bounds and the name lookups, so that
// a kind has the same number in all of them.
const IdentKindTable& CIdentKinds() {
  static const IdentKindTable table(kKinds, kKindCount);
  return table;
}

// Hands out the rows themselves, "any" included in the count. Row i of the array belongs to kind
// number i + 1.
const IdentKindRow* IdentKinds(int* count) {
  *count = kKindCount;
  return kKinds;
}

int IdentKindNumber(const char* name) { return CIdentKinds().Number(name); }

const std::vector<int>& IdentFallbacks(int kind) { return CIdentKinds().Fallbacks(kind); }

// The first type specifier whose kind is neither 0 nor 5 decides. If there is none, the kind of
// the last specifier is returned, and 0 when the declaration has no types: kinds 5, 4 give 4, and
// kinds 0, 5 give 5.
int DeclarationTypeKind(VTP_TreeP declaration) {
  TListS types{};
  C_GetTypes(declaration, &types);
  int kind = 0;
  bool found = false;
  for (int i = 0; i < types.count && !found; ++i) {
    kind = AuditC_TypeSpecKind(static_cast<VTP_TreeP>(types.items[i]));
    found = kind != 0 && kind != 5;
  }
  // The loop ends through its condition instead of returning early, so that the list filled by
  // C_GetTypes is released on every path.
  TList_Destroy(&types);
  return kind;
}

namespace {

struct Formats : RuleState {
  IdentFormats patterns{CIdentKinds(), "audit_c", "identfmt"};
};

struct Bounds : RuleState {
  IdentBounds bounds{CIdentKinds()};
};

// Both casts are unchecked and rely on the state that the declaring functions at the end install:
// Formats for identfmt, Bounds for identl. Passing the other rule's record would be undefined
// behaviour.
Formats& FormatsOf(RuleRecord* rule) { return static_cast<Formats&>(*rule->state); }
Bounds& BoundsOf(RuleRecord* rule) { return static_cast<Bounds&>(*rule->state); }

// ---- the declaration walk ------------------------------------------------------------------

struct DeclState {
  int storage = 0;  // none 0, extern 1, static 2, typedef 3
  // Whether the declared name itself is constant; a pointer to constant data does not count.
  bool isConst = false;
  // 1 struct, 2 union, 3 enum, 4 class. Kind 5 is the one that gets no "_obj" suffix; 0 gets it.
  int typeKind = 0;
  // The number from AuditC_DeclarationKind: among others 2 for a struct or union item, 3 a class
  // member, 4 a function definition, 5 a macro, 6 a namespace and 8 a local variable. Visit may
  // turn 3 into 2.
  int declKind = 0;
  int declaratorKind = 0;  // plain 0, pointer 1, function 2, specifier with a body 3, reference 4
  bool array = false;
  // What encloses the declaration: 0 at module level, a type kind inside a struct, union or class,
  // 5 inside a namespace, 6 inside a function body.
  int container = 0;
  bool initialised = false;
  int mark = 0;  // 1 scope-qualified name, 2 constructor or destructor
};

// identfmt and identl judge the same declared names: one walk of the declarations serves both.
struct NameRules : RuleGroup {
  // Either pointer is null until its rule has been declared, so users of the group must test both.
  RuleRecord* format = nullptr;
  RuleRecord* length = nullptr;
};

// Both declaring functions fetch this same object, which is how the two rules come to share one
// walk, whichever is declared first.
NameRules& Names() {
  static NameRules group;
  return group;
}

// The rules are shared by pointer, while the state is held by value: each level of the walk
// changes its own copy and cannot disturb its siblings.
struct Walk {
  const NameRules* rules;
  DeclState state;
};

// Judges one name under both rules, so a single name can be reported twice, once for its format
// and once for its length. Unnamed entities and names that KindOf left without a kind are passed
// over here, which spares the callers that test.
void Check(const Walk& walk, const char* name, VTP_TreeP node, const std::string& kind) {
  if (name == nullptr || *name == '\0' || kind.empty()) return;
  int number = IdentKindNumber(kind.c_str());
  RuleRecord* format = walk.rules->format;
  RuleRecord* length = walk.rules->length;
  if (format != nullptr && !FormatsOf(format).patterns.Passes(name, number)) Report(format, node);
  if (length != nullptr && !BoundsOf(length).bounds.Passes(name, number)) Report(length, node);
}

// The array test comes first, so a declarator marked as both array and pointer is named as an
// array.
std::string Variant(const DeclState& s) {
  if (s.array) return "_array";
  if (s.declaratorKind == 1) return "_ptr";
  if (s.declaratorKind == 4) return "_ref";
  return "";
}

std::string Obj(const DeclState& s) { return s.typeKind != 5 ? "_obj" : ""; }

// The kind of the name a declaration state declares; "" when the name is not checked.
std::string KindOf(const DeclState& s) {
  // A typedef, or a type specifier with a body, names a type whatever else is set, so this must
  // precede the tests on declKind. A typedef of a pointer with typeKind 5 gives "type_ptr", with
  // typeKind 4 "type_ptr_obj".
  if (s.storage == 3 || s.declaratorKind == 3) {
    if (s.array) return "type_array" + Obj(s);
    if (s.declaratorKind == 1) return "type_ptr" + Obj(s);
    if (s.declaratorKind == 4) return "type_ref" + Obj(s);
    if (s.declaratorKind == 2) return "type_func";
    // Indexed directly by typeKind, so the order is fixed: 3 gives "enum" and 4 gives "class".
    static const char* const byType[] = {"type_obj", "type_struct", "type_union",
                                         "enum",     "class",       "type"};
    return s.typeKind >= 0 && s.typeKind <= 5 ? byType[s.typeKind] : "type";
  }
  if (s.declKind == 6) return "namespace";
  if (s.declKind == 2)
    return (s.container == 2 ? "type_union_item" : "type_struct_item") + Variant(s) + Obj(s);
  if (s.declKind == 4) {
    // Constructors and destructors take their class's name, so they have no format of their own to
    // meet; the empty kind makes Check skip them.
    if (s.mark == 2) return "";
    return s.container == 4 || s.mark == 1 ? "method" : "function";
  }
  // Function declarations without a body. Outside a class, a qualified name marks a method unless
  // the declaration is static.
  if (s.declaratorKind == 2) {
    if (s.declKind == 3) return s.mark == 2 ? "" : "method";
    return s.storage != 2 && s.mark == 1 ? "method" : "function";
  }
  if (s.declKind != 3) {
    // The order ranks the properties: const beats static, and static beats local. A static const
    // array with typeKind 5 is therefore "const_array", and a static local variable is "var_stat",
    // not "var_auto".
    if (s.isConst) return "const" + Variant(s) + Obj(s);
    if (s.storage == 2) return "var_stat" + Variant(s) + Obj(s);
    if (s.declKind == 8) return "var_auto" + Variant(s) + Obj(s);
    // An initialised variable with a qualified name, such as "int C::n = 0;", is a class attribute
    // defined outside its class. It has mark 1 and falls through to "class_attr" below.
    if (!s.initialised || s.mark != 1) return "var_glob" + Variant(s) + Obj(s);
  }
  if (s.mark == 2) return "";
  return "class_attr" + Variant(s) + Obj(s);
}

// The declared name is qualified by a scope (a definition outside its class).
bool Qualified(VTP_TreeP declarator) {
  // Peels one layer at a time: the inner declarator is the first child of most forms but the last
  // child of the pointer and reference forms. "int *C::p = 0;" goes from the initialised
  // declarator to the pointer and then to the qualified name.
  for (VTP_TreeP d = declarator; d != nullptr;) {
    if (Is(d, C_1_op_qualified_id)) return true;
    if (Is(d, C_1_op_func_dcltr) || Is(d, C_1_op_parenth_dcltr) || Is(d, C_1_op_array_dcltr) ||
        Is(d, C_1_op_dcltr_noinit) || Is(d, C_1_op_dcltr_affinit) || Is(d, C_1_op_dcltr_callinit) ||
        Is(d, C_1_op_bit_field))
      d = Kid(d, 0);
    else if (Is(d, C_1_op_ptr_dcltr) || Is(d, C_1_op_ref_dcltr) || Is(d, C_1_op_memptr_dcltr))
      d = Kid(d, Length(d) - 1);
    else
      return false;
  }
  return false;
}

// The function declarator a declarator holds, or null.
VTP_TreeP FunctionDeclarator(VTP_TreeP declarator) {
  for (VTP_TreeP d = declarator; d != nullptr;) {
    // The outermost function declarator is returned, so its parameter list is the one of the
    // declared entity. Array forms are not entered and give null.
    if (Is(d, C_1_op_func_dcltr)) return d;
    if (Is(d, C_1_op_ptr_dcltr) || Is(d, C_1_op_ref_dcltr))
      d = Kid(d, Length(d) - 1);  // a function returning a pointer or a reference
    else if (Is(d, C_1_op_parenth_dcltr) || Is(d, C_1_op_dcltr_noinit) ||
             Is(d, C_1_op_dcltr_affinit) || Is(d, C_1_op_dcltr_callinit))
      d = Kid(d, 0);
    else
      return nullptr;
  }
  return nullptr;
}

// The declared name is an operator function's.
bool NamesOperator(VTP_TreeP declarator) {
  // The name is the function declarator's first child. Parentheses are removed before the
  // qualification, whose second child is the unqualified name, so "C::operator+" is recognised
  // too.
  VTP_TreeP name = Kid(FunctionDeclarator(declarator), 0);
  while (Is(name, C_1_op_parenth_dcltr)) name = Kid(name, 0);
  if (Is(name, C_1_op_qualified_id)) name = Kid(name, 1);
  return Is(name, C_1_op_operator);
}

// Checks the names in one parameter list. A null or different tree is ignored, and so are entries
// that are not three-part parameter declarations.
void CheckParameters(const Walk& walk, VTP_TreeP list) {
  if (!Is(list, C_1_op_parmlist)) return;
  for (int i = 0, n = Length(list); i < n; ++i) {
    VTP_TreeP parameter = Kid(list, i);
    if (!IsFixed(parameter, C_1_op_parm_decl, 3)) continue;
    VTP_TreeP declarator = Kid(parameter, 1);
    // Only typeKind is filled in, since Obj reads nothing else.
    DeclState s;
    s.typeKind = DeclarationTypeKind(Kid(parameter, 0));
    int pointer = C_IsPointer(declarator);
    // Array is tested before pointer, as in Variant. A pointer parameter with typeKind 4 becomes
    // "parameter_ptr_obj", one with typeKind 5 "parameter_ptr".
    std::string kind = C_IsArray(declarator) ? "parameter_array"
                       : pointer == 1        ? "parameter_ptr"
                       : pointer == 2        ? "parameter_ref"
                                             : "parameter";
    Check(walk, C_TreeName(declarator), declarator, kind + Obj(s));
  }
}

int Visit(VTP_TreeP node, int, void* client);

// Walks a nested body with another container. The copy keeps the caller's state intact, and a null
// tree, as for a missing body, is ignored.
void WalkUnder(const Walk& walk, VTP_TreeP tree, int container) {
  if (tree == nullptr) return;
  Walk inner = walk;
  inner.state.container = container;
  C_MapDeclarations(tree, Visit, &inner);
}

// True when every line holds nothing but spaces and tabs, and also when there are no lines at all.
bool BlankBody(VTP_TreeP body) {
  for (int i = 0, n = Length(body); i < n; ++i)
    for (const char* c = NameOf(Kid(body, i)); *c != '\0'; ++c)
      if (*c != ' ' && *c != '\t') return false;
  return true;
}

struct Declarators {
  std::vector<std::pair<VTP_TreeP, int>> items;
};

void Collect(VTP_TreeP node, int value, void* client) {
  static_cast<Declarators*>(client)->items.emplace_back(node, value);
}

// Classifies one item of a declaration and checks its name. The state is copied first, because the
// kind, array and mark values found for one declarator must not leak into the next one.
void VisitDeclarator(const Walk& walk, VTP_TreeP item, int value) {
  DeclState s = walk.state;
  s.initialised = AuditC_IsInitializedDeclarator(item) != 0;
  const char* name = nullptr;
  if (value == 0) {
    s.declaratorKind = 3;
    // A type without a tag keeps a null name, which Check skips.
    if (C_TreeId(item) != nullptr) name = AuditC_ClassName(item);
  } else if (C_IsFunction(item)) {
    s.declaratorKind = 2;
    if (Qualified(item)) s.mark = 1;
    // An operator function's name is fixed by the language, so it stays null and goes unchecked;
    // its parameters are still checked.
    if (!NamesOperator(item)) name = C_TreeName(item);
    CheckParameters(walk, Kid(FunctionDeclarator(item), 1));
  } else {
    int pointer = C_IsPointer(item);
    // C_IsPointer answers 1 for a pointer and 2 for a reference, which are declarator kinds 1 and
    // 4.
    s.declaratorKind = pointer == 1 ? 1 : pointer == 2 ? 4 : 0;
    s.array = C_IsArray(item) != 0;
    if (Qualified(item)) s.mark = 1;
    name = C_TreeName(item);
  }
  Walk named = walk;
  named.state = s;
  Check(named, name, item, KindOf(s));
  // Enumerators are checked with the enum specifier (value 0) only, so they are judged once
  // however many variables follow. In "enum E { A, B } x;", E is an "enum" and A and B are each a
  // "const_enum_item".
  if (walk.state.typeKind == 3 && value == 0 && IsFixed(item, C_1_op_enum, 2)) {
    VTP_TreeP list = Kid(item, 1);
    for (int i = 0, n = Is(list, C_1_op_enumlist) ? Length(list) : 0; i < n; ++i) {
      VTP_TreeP enumerator = Kid(list, i);
      if (Is(enumerator, C_1_op_enumerator))
        Check(walk, NameOf(Kid(enumerator, 0)), enumerator, "const_enum_item");
    }
  }
}

// Handles one declaration of any kind and walks its nested declarations itself, hence the 0 at the
// end. Returning 1 for a node that is no declaration lets the mapping go on below it.
int Visit(VTP_TreeP node, int, void* client) {
  const Walk& parent = *static_cast<Walk*>(client);
  int kind = AuditC_DeclarationKind(node);
  if (kind == 0) return 1;
  Walk walk = parent;
  DeclState& s = walk.state;
  // Everything copied from the enclosing declaration is cleared except the container, which is
  // what nested declarations need to inherit.
  s.storage = 0;
  s.isConst = false;
  s.typeKind = 0;
  s.declaratorKind = 0;
  s.initialised = false;
  s.mark = 0;
  s.declKind = kind;
  if (kind == 4) {
    // The scope found for the definition replaces the inherited container, and mark 2 is set after
    // mark 1 because it must win: KindOf drops constructors and destructors, also those defined
    // outside their class.
    s.container = AuditC_ScopeKind(node);
    if (Qualified(Kid(node, 1))) s.mark = 1;
    if ((s.container == 4 || s.mark == 1) &&
        (AuditC_IsDestructorDecl(node) || AuditC_IsConstructorDecl(node)))
      s.mark = 2;
    if (C_HasStorageClass(node, "static")) s.storage = 2;
    if (!AuditC_IsOperatorDecl(node)) Check(walk, C_TreeName(node), node, KindOf(s));
    // Must follow the check of the function's own name: with container 6 an unqualified method
    // would be classed as "function".
    s.container = 6;
    // Searches the whole definition for parameter lists, so those of function pointers among the
    // parameters are checked as well.
    Descend(node, [&](VTP_TreeP n) {
      if (Is(n, C_1_op_parmlist)) CheckParameters(walk, n);
      return !IsAtom(n);
    });
    // The walk is passed directly because its container is already 6; Visit copies it and leaves
    // this one unchanged.
    C_MapDeclarations(Kid(node, Length(node) - 1), Visit, &walk);
  } else if (kind == 5) {
    VTP_TreeP args = Kid(node, 1), body = Kid(node, 2);
    // Arguments decide first, so a macro with arguments is "macro_func" even when its body is
    // blank. Otherwise a body of blanks makes a "macro_flag", and "#define N 1" gives
    // "macro_const".
    const char* macro = Is(args, C_1_op_pp_macro_args)       ? "macro_func"
                        : body != nullptr && BlankBody(body) ? "macro_flag"
                                                             : "macro_const";
    Check(walk, NameOf(Kid(node, 0)), node, macro);
  } else if (kind == 6) {
    Check(walk, C_TreeName(node), node, "namespace");
    WalkUnder(walk, Kid(node, 1), 5);
  } else if (kind == 7) {
    // The wrapped declarations of kinds 7 and 10 keep the surrounding container, as if the wrapper
    // were not there.
    WalkUnder(walk, Kid(node, 2), s.container);
  } else if (kind == 10) {
    WalkUnder(walk, Kid(node, 0), s.container);
  } else if (kind == 1 || kind == 2 || kind == 3 || kind == 8) {
    // A member outside a class counts as a struct or union item. This must come before the
    // container is replaced by the declaration's own type kind below, since the test is about the
    // enclosing type.
    if (kind == 3 && s.container != 4) s.declKind = 2;
    s.typeKind = DeclarationTypeKind(node);
    if (s.typeKind != 0 && s.typeKind != 5) s.container = s.typeKind;
    if (AuditC_IsDestructorDecl(node) || AuditC_IsConstructorDecl(node)) s.mark = 2;
    // Typedef is tested first because it makes the declarators type names, whatever other storage
    // is present.
    s.storage = C_HasStorageClass(node, "typedef")  ? 3
                : C_HasStorageClass(node, "extern") ? 1
                : C_HasStorageClass(node, "static") ? 2
                                                    : 0;
    Declarators items;
    C_MapDeclarators(node, Collect, &items);
    VTP_TreeP first = nullptr;
    // Constness is worked out from the first real declarator and applied to the whole declaration;
    // specifiers with a body have value 0 and are skipped.
    for (const auto& [item, value] : items.items)
      if (value == 1 && first == nullptr) first = item;
    // The qualifier belongs to the name only when nothing points or refers: "const int n" is
    // constant, "const char *p" is not, and "char *const p" is caught by C_IsCstPointer. Typedefs
    // stay out, as they declare types.
    if (s.storage != 3 && first != nullptr)
      s.isConst = C_IsCstPointer(first) || C_IsCstPtrToMember(first) ||
                  (C_HasQualifier(node, "const") && C_IsPointer(first) == 0);
    for (const auto& [item, value] : items.items) VisitDeclarator(walk, item, value);
  } else {
    Check(walk, C_TreeName(node), node, KindOf(s));
  }
  // The members of a struct, union or class are walked from the specifiers in the first child,
  // with the type's kind as their container. Enumerators were already handled in VisitDeclarator.
  if (s.typeKind == 1 || s.typeKind == 2 || s.typeKind == 4)
    WalkUnder(walk, Kid(node, 0), s.typeKind);
  return 0;
}

// A pattern or a bound for some kind of name: without one the rule reports nothing.
bool Judges(const NameRules& rules) {
  // One configured rule is enough to need the walk; a rule that was never declared has a null
  // record and is not asked.
  return (rules.format != nullptr && FormatsOf(rules.format).patterns.Configured()) ||
         (rules.length != nullptr && BoundsOf(rules.length).bounds.Configured());
}

void WalkNames(RuleGroup* group, VTP_TreeP tree) {
  // The walk starts from a zeroed state, which stands for module level.
  Walk walk{static_cast<NameRules*>(group), {}};
  if (Judges(*walk.rules)) C_MapDeclarations(tree, Visit, &walk);
}

// ---- parameters ----------------------------------------------------------------------------

int IdentfmtParam(AuditStandardS* record, TListS* value, int phase) {
  return FormatsOf(AsRule(record)).patterns.Param(value, phase);
}

int IdentlParam(AuditStandardS* record, TListS* value, int phase) {
  return BoundsOf(AsRule(record)).bounds.Param(value, phase);
}

// ---- identres ------------------------------------------------------------------------------

// The name an init-declarator, identifier or pointer declarator declares; "" for other shapes.
const char* DeclaredName(VTP_TreeP item) {
  if (InPhylum(item, C_1_ph_INITDCL)) item = Kid(item, 0);
  if (Is(item, C_1_op_identifier)) return NameOf(item);
  // Recursion handles pointers to pointers: in "int **p = 0;" the initialiser is dropped, then
  // both pointer layers, leaving p.
  if (IsFixed(item, C_1_op_ptr_dcltr, 2)) return DeclaredName(Kid(item, 1));
  return "";
}

// Searches a tree for declarations of reserved names and reports the declaration, not the name.
// "int a, b;" with both names reserved is therefore reported twice on the same node.
void Reserved(RuleRecord* rule, VTP_TreeP node) {
  if (node == nullptr || IsAtom(node)) return;
  bool declaration =
      Is(node, C_1_op_decl) || Is(node, C_1_op_member_decl) || Is(node, C_1_op_extdecl);
  if ((declaration && IsFixed(node, node->op, 2) && Is(Kid(node, 1), C_1_op_initdecls)) ||
      (IsFixed(node, C_1_op_struct_decl, 2) && Is(Kid(node, 1), C_1_op_members))) {
    VTP_TreeP list = Kid(node, 1);
    for (int i = 0, n = Length(list); i < n; ++i)
      if (InTexts(rule->texts, DeclaredName(Kid(list, i)))) Report(rule, node);
    // A matched declaration ends the descent: nothing below its specifiers or declarators is
    // searched. Other shapes are searched child by child.
    return;
  }
  if (IsFixed(node, C_1_op_parm_decl, 3)) {
    if (InTexts(rule->texts, DeclaredName(Kid(node, 1)))) Report(rule, node);
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) Reserved(rule, Kid(node, i));
}

int IdentresVisit(VTP_TreeP node, int, void* client) {
  Reserved(static_cast<RuleRecord*>(client), node);
  // Reserved has already gone through the subtree, so letting the mapping descend as well would
  // report nested declarations again.
  return 0;
}

// Without reserved names there is nothing to find.
bool IdentresStart(RuleRecord* rule) { return rule->texts.count > 0; }

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_identres() {
  RuleRecord* rule =
      DeclareMappedRule("identres", C_MapDeclarations, IdentresVisit, RuleParamStrictList);
  rule->startWalk = IdentresStart;
  rule->configured = IdentresStart;
}

void AuditCStandard_Declare_identfmt() {
  // The group is shared with AuditCStandard_Declare_identl. Each of the two sets the same walk, so
  // either rule works when declared alone and their order does not matter.
  NameRules& group = Names();
  group.walk = WalkNames;
  group.format = DeclareGroupRule("identfmt", &group, IdentfmtParam);
  group.format->state = std::make_unique<Formats>();
  group.format->configured = [](RuleRecord* r) { return FormatsOf(r).patterns.Configured(); };
}

void AuditCStandard_Declare_identl() {
  NameRules& group = Names();
  group.walk = WalkNames;
  group.length = DeclareGroupRule("identl", &group, IdentlParam);
  // The state is what BoundsOf casts to, so it has to be installed before parameters are read or
  // the configured test is asked.
  group.length->state = std::make_unique<Bounds>();
  group.length->configured = [](RuleRecord* r) { return BoundsOf(r).bounds.Configured(); };
}
