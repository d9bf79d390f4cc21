// The class-relation graph of C++ applications and the contexts "inheritance_graph" and
// "use_graph" that collect it module by module, resolve it at the end of the run and write
// classes_inheritance.graph and classes_use.graph. The graph knows every class declared or
// named, in a scope tree of namespaces and enclosing classes, with the relations each class
// holds to others: inheritance, member types, parameter types and uses in member bodies.
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <qa/audit.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>

#include "context_parts.h"
#include "qa_c/contexts.h"
#include "qa_c/named_children.h"
#include "qa_c/qa_c.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "views.h"

using namespace qa_c;

namespace {

// Frees a list's array and leaves it empty, ready for use again.
void Release(TListS* list) {
  TList_Destroy(list);
  *list = TListS{};
}

// A relation's target while modules are collected: the names from the outermost on.
using NamePath = std::vector<std::string>;

using ChildKey = qa_c::ChildKey<AuditCClassNode>;

// The class entries of each module, in the entries' order: a class's entry is looked up by
// its module and place for every class of every module once the graph is resolved.
using EntriesByModule = std::unordered_map<std::string_view, std::vector<AuditCRelation*>>;

// One graph serves both contexts and passes through two forms. During collection a class's
// relations hold NamePath targets; ResolveAndPrune turns them into nodes and sets `resolved`. Code
// that reads a target has to know which form it is in, as the pointer is untyped.
struct Graph {
  // One entry per class. Its bits start at 0 for classes met in the sources and end as the union
  // of the bits of the class's relations and users.
  TListS entries{};  // AuditCRelation*, target the class node
  // Finds the children of a holder by name, in the order they were made; several may share a name,
  // which Descend allows for.
  qa_c::NamedChildren<AuditCClassNode> named;
  EntriesByModule byModule;  // filled on the first lookup after the resolution
  bool byModuleMade = false;
  // While relations are resolved: the first entry of each name, kept up as entries are added.
  std::unordered_map<std::string_view, AuditCClassNode*> firstNamed;
  bool resolving = false;
  AuditCClassNode* root = nullptr;
  std::vector<AuditCClassNode*> nodes;  // every node of the run, for freeing the scope tree
  // A list, not a vector: nodes keep the c_str() of these strings, and a vector that grows would
  // move the strings and leave those pointers dangling.
  std::list<std::string> modules;       // names of the visited modules; nodes point into them
  const char* currentModule = "";
  // The declarators of the typedef being read, from which an unnamed class takes its name; null
  // outside a typedef.
  VTP_TreeP typedefDeclarators = nullptr;
  int nextId = 1;
  int mode = 0;  // 1 inheritance alone, 4 use alone, 2 use started second, 3 inheritance second
  // Contexts started and ended in this run. When the two counts meet, End releases the scope tree.
  int started = 0;
  int ended = 0;
  bool resolved = false;  // relations of class nodes point to nodes, no longer to paths
};

Graph& G() {
  static Graph graph;
  return graph;
}

const char* Text(const std::string& s) { return s.c_str(); }

AuditCRelation* NewRelation(int bits, void* target) { return new AuditCRelation{bits, target}; }

// Valid for a class's relations until the graph is resolved; from then on the same field is read
// with NodeOf. Entries and user records point to nodes from the start.
NamePath* PathOf(AuditCRelation* r) { return static_cast<NamePath*>(r->target); }
AuditCClassNode* NodeOf(AuditCRelation* r) { return static_cast<AuditCClassNode*>(r->target); }
AuditCRelation* RelationAt(TListS& list, int i) {
  return static_cast<AuditCRelation*>(list.items[i]);
}
AuditCClassNode* NodeAt(TListS& list, int i) {
  return static_cast<AuditCClassNode*>(list.items[i]);
}

// The root has a null parent in its list, so a walk outwards through this function ends there.
AuditCClassNode* Enclosing(AuditCClassNode* node) {
  return node->parents.count > 0 ? NodeAt(node->parents, node->parents.count - 1) : nullptr;
}

// 1, 2 and 4 are struct, union and class with a body, -2 a template and -3 a class that is named
// or declared but not defined. The others are 0 for a namespace or the root and -4 for a
// placeholder.
bool IsClassKind(int kind) {
  return kind == 1 || kind == 2 || kind == 4 || kind == -2 || kind == -3;
}

// The node is listed in g.nodes, through which it is freed later. A null name, as the root and
// unnamed namespaces have, keeps it out of the lookup by name.
AuditCClassNode* NewNode(const char* name, int kind, AuditCClassNode* holder) {
  Graph& g = G();
  auto* node = new AuditCClassNode{};
  node->kind = kind;
  node->id = g.nextId++;
  node->name = name != nullptr ? Audit_StrDup(name) : nullptr;
  node->module = g.currentModule;
  TList_Append(&node->parents, holder);
  if (holder != nullptr) {
    TList_Append(&holder->children, node);
    if (node->name != nullptr) g.named[ChildKey{holder, node->name}].push_back(node);
  }
  g.nodes.push_back(node);
  return node;
}

void AddEntry(AuditCClassNode* node, int bits) {
  Graph& g = G();
  TList_Append(&g.entries, NewRelation(bits, node));
  // emplace leaves an existing name alone, so firstNamed keeps pointing to the earliest entry,
  // just as a search of the list from the front would.
  if (g.resolving && node->name != nullptr) g.firstNamed.emplace(node->name, node);
}

void SetPlace(AuditCClassNode* node, VTP_TreeP specifier) {
  AuditC_TreeCoords(specifier, &node->start, &node->end);
}

// ---- name paths ----

void ScopeParts(VTP_TreeP scope, NamePath& path) {
  for (int i = 0; i < Length(scope); ++i) {
    VTP_TreeP part = Kid(scope, i);
    if (Is(part, C_1_op_identifier))
      path.push_back(qa_c::AtomText(part));
    else if (Is(part, C_1_op_template_name))
      path.push_back(AuditC_ClassName(part));
  }
}

bool IsScope(VTP_TreeP node) { return Is(node, C_1_op_scope) || Is(node, C_1_op_global_scope); }

// A class specifier: a class whose head has its three parts.
bool IsClassSpecifier(VTP_TreeP node) {
  return IsFixed(node, C_1_op_class, 2) && IsFixed(Kid(node, 0), C_1_op_class_head, 3);
}

VTP_TreeP FirstPlainTypedefName() {
  VTP_TreeP list = G().typedefDeclarators;
  // In "typedef struct { int a; } *P, T;" the pointer P is passed over and T gives the class its
  // name.
  for (int i = 0; i < Length(list); ++i) {
    VTP_TreeP d = Kid(list, i);
    if (IsFixed(d, C_1_op_dcltr_noinit, 1)) d = Kid(d, 0);
    if (Is(d, C_1_op_identifier)) return d;
  }
  return nullptr;
}

NamePath NamePathOf(VTP_TreeP name, bool dropLast, bool qualify);

void QualifyFrom(VTP_TreeP name, NamePath& path) {
  // Three steps up from a class name lies beyond its own head and specifier, so a class does not
  // qualify itself. The search stops at the nearest class or named namespace, because the
  // recursive call adds what encloses that: for C in B in namespace A the path {C} becomes {A, B,
  // C}. Unnamed namespaces are stepped over.
  for (VTP_TreeP up = Up(name, 3); up != nullptr; up = VTP_TreeUp(up)) {
    if (IsClassSpecifier(up)) {
      NamePath outer = NamePathOf(Kid(Kid(up, 0), 1), false, true);
      path.insert(path.begin(), outer.begin(), outer.end());
      return;
    }
    if (Is(up, C_1_op_namespace_def) && Is(Kid(up, 0), C_1_op_identifier) &&
        Is(Kid(up, 1), C_1_op_extdefs)) {
      NamePath outer = NamePathOf(Kid(up, 0), false, true);
      path.insert(path.begin(), outer.begin(), outer.end());
      return;
    }
  }
}

// An empty path means that the name stands for no class of its own. With dropLast only the scope
// is kept: X::Y::f gives {X, Y} and a plain f gives nothing. With qualify the enclosing names are
// put in front, which dropLast turns off.
NamePath NamePathOf(VTP_TreeP name, bool dropLast, bool qualify) {
  NamePath path;
  if (Is(name, C_1_op_identifier)) {
    if (!dropLast) path.push_back(qa_c::AtomText(name));
  } else if (IsFixed(name, C_1_op_qualified_id, 2) && IsScope(Kid(name, 0)) &&
             Is(Kid(name, 1), C_1_op_identifier)) {
    ScopeParts(Kid(name, 0), path);
    if (!dropLast) path.push_back(qa_c::AtomText(Kid(name, 1)));
  } else if (IsFixed(name, C_1_op_qualified_id, 2) &&
             (Is(Kid(name, 1), C_1_op_operator) || Is(Kid(name, 1), C_1_op_destructor))) {
    // The name of an operator or destructor is never part of the path, so X::~X gives {X} whatever
    // dropLast says.
    ScopeParts(Kid(name, 0), path);
  } else if (Is(name, C_1_op_template_name)) {
    if (!dropLast) path.push_back(AuditC_ClassName(name));
  } else if (Is(name, C_1_op_none)) {
    // An anonymous class nested in a class: the enclosing class's path, then "".
    for (VTP_TreeP up = Up(name, 3); up != nullptr; up = VTP_TreeUp(up)) {
      if (IsClassSpecifier(up)) {
        path = NamePathOf(Kid(Kid(up, 0), 1), false, false);
        path.push_back("");
        break;
      }
    }
  }
  if (qualify && !dropLast && !path.empty()) QualifyFrom(name, path);
  return path;
}

// ---- the scope tree ----

AuditCClassNode* Descend(AuditCClassNode* node, const NamePath& path, std::size_t i) {
  // The end of the path is reached, and an empty path therefore finds the starting node itself.
  if (i == path.size()) return node;
  const auto& named = G().named;
  auto children = named.find(ChildKey{node, path[i]});
  if (children == named.end()) return nullptr;
  // Goes back and tries the next child when one of the same name lacks the rest of the path, as
  // two nodes may be called A while just one holds A::B.
  for (AuditCClassNode* child : children->second)
    if (AuditCClassNode* found = Descend(child, path, i + 1)) return found;
  return nullptr;
}

AuditCClassNode* FindScoped(AuditCClassNode* scope, const NamePath& path) {
  // Looks from the inside out, as C++ name lookup does: the nearest scope in which the whole path
  // exists wins over outer ones.
  for (AuditCClassNode* n = scope; n != nullptr; n = Enclosing(n))
    if (AuditCClassNode* found = Descend(n, path, 0)) return found;
  return nullptr;
}

AuditCClassNode* FindOrDeclareNamespace(VTP_TreeP definition, AuditCClassNode* scope) {
  VTP_TreeP id = Kid(definition, 0);
  NamePath path = NamePathOf(id, false, true);
  // A namespace that is opened again finds its earlier node, so its classes gather in one place.
  // An unnamed one has an empty path and gets a new node each time.
  if (!path.empty())
    if (AuditCClassNode* found = FindScoped(scope, path)) return found;
  AuditCClassNode* node =
      NewNode(Is(id, C_1_op_identifier) ? Text(qa_c::AtomText(id)) : nullptr, 0, scope);
  SetPlace(node, definition);
  return node;
}

// Overwrites what an earlier mention left: the place, the module now being read, the kind and the
// display name, whose old text is freed first. Without a definition the kind is -3.
void TakeSpecifier(AuditCClassNode* node, VTP_TreeP specifier, bool definition) {
  SetPlace(node, specifier);
  node->module = G().currentModule;
  node->kind = definition ? AuditC_TypeSpecKind(specifier) : -3;
  if (node->displayName != nullptr) Audit_StrFree(node->displayName);
  node->displayName = AuditC_QualifiedName(specifier);
}

AuditCClassNode* FindOrDeclareClass(VTP_TreeP name, VTP_TreeP specifier, AuditCClassNode* scope,
                                    bool dropLast, bool definition) {
  NamePath path = NamePathOf(name, dropLast, true);
  // With nothing to look up, as for an unnamed class outside any class, the enclosing scope stands
  // in, so the node returned need not be a class.
  if (path.empty()) return scope;
  AuditCClassNode* found = FindScoped(scope, path);
  // A namespace of that name is no match, and the search for a holder goes on as if nothing had
  // been found.
  if (found != nullptr && found->kind != 0) {
    // A placeholder becomes a class as soon as it is named as one. It had no entry until then, and
    // without one it would take no part in resolution or the views.
    if (found->kind == -4) {
      found->kind = -3;
      AddEntry(found, 0);
    }
    // A declaration sets the place only while there is none; a definition replaces it, so that the
    // node points to the body and not to a forward declaration. `definition` requires a specifier.
    if ((found->start == 0 && found->end == 0 && specifier != nullptr) || definition)
      TakeSpecifier(found, specifier, definition);
    return found;
  }
  // Safe to cut the last name off, since an empty path has returned above.
  NamePath outer(path.begin(), path.end() - 1);
  AuditCClassNode* holder = outer.empty() ? scope : FindScoped(scope, outer);
  if (holder == nullptr) {
    if (!dropLast) return scope;
    // X::Y::f with X::Y unknown: placeholders for the missing names under the innermost known.
    holder = scope;
    std::size_t known = 0;
    // Tries ever shorter beginnings of the outer path. For X::Y::Z::f with X known, outer is {X,
    // Y}: n = 2 fails, n = 1 finds X, and the loop below adds Y as a placeholder under it. Z then
    // becomes the class itself.
    for (std::size_t n = outer.size(); n > 0 && known == 0; --n)
      if (AuditCClassNode* h = FindScoped(scope, NamePath(outer.begin(), outer.begin() + n))) {
        holder = h;
        known = n;
      }
    for (std::size_t i = known; i < outer.size(); ++i) {
      holder = NewNode(Text(outer[i]), -4, holder);
      // The module being read merely mentions this name, so NewNode's choice is overruled.
      holder->module = "";
    }
  }
  // Starts as a class that is only named; TakeSpecifier raises the kind when there is a body.
  AuditCClassNode* node = NewNode(Text(path.back()), -3, holder);
  if (specifier != nullptr) {
    TakeSpecifier(node, specifier, definition);
  } else if (!dropLast) {
    node->displayName = Audit_StrDup(Text(path.back()));
  }
  AddEntry(node, 0);
  return node;
}

// ---- relations ----

void AddRelation(AuditCClassNode* node, VTP_TreeP name, int bits, bool dropLast) {
  // Stored unqualified, as written in the source. What the name means is settled by
  // ResolveRelations, when the classes of later modules are known too.
  NamePath path = NamePathOf(name, dropLast, false);
  if (path.empty()) return;
  for (int i = 0; i < node->relations.count; ++i) {
    AuditCRelation* r = RelationAt(node->relations, i);
    // One relation per spelling: a class that is both base and parameter type under the same name
    // collects both bits. Two spellings of one class stay apart until MergeDuplicates.
    if (*PathOf(r) == path) {
      r->kind |= bits;
      return;
    }
  }
  TList_Append(&node->relations, NewRelation(bits, new NamePath(std::move(path))));
}

bool HasFriend(VTP_TreeP specifiers) { return C_HasStorageClass(specifiers, "friend") != 0; }

void MemberTypeRelations(AuditCClassNode* node, VTP_TreeP members) {
  for (int i = 0; i < Length(members); ++i) {
    VTP_TreeP member = Kid(members, i);
    if (!(Is(member, C_1_op_member_decl) || Is(member, C_1_op_fndef)) || Length(member) < 2)
      continue;
    VTP_TreeP specifiers = Kid(member, 0);
    if (!Is(specifiers, C_1_op_declaration_specifiers) || HasFriend(specifiers)) continue;
    VTP_TreeP type = nullptr;
    for (int s = 0; s < Length(specifiers); ++s) {
      VTP_TreeP spec = Kid(specifiers, s);
      // The last class or type name among the specifiers wins; for a class specified in place, it
      // is the name from its head.
      if (IsClassSpecifier(spec))
        type = Kid(Kid(spec, 0), 1);
      else if (Is(spec, C_1_op_identifier) || Is(spec, C_1_op_qualified_id) ||
               Is(spec, C_1_op_template_name))
        type = spec;
    }
    // Without a declarator nothing has that type: a nested "class B { };" alone declares no member
    // and makes no relation. For a function, the type is that of its result.
    if (type != nullptr && !Is(Kid(member, 1), C_1_op_none))
      AddRelation(node, type, AUDITC_REL_MEMBER, false);
  }
}

void ParameterRelations(AuditCClassNode* node, VTP_TreeP members) {
  for (int i = 0; i < Length(members); ++i) {
    VTP_TreeP member = Kid(members, i);
    VTP_TreeP d = nullptr;
    if (IsFixed(member, C_1_op_member_decl, 2)) {
      VTP_TreeP list = Kid(member, 1);
      // A member declaration counts when it has exactly one declarator, without an initialiser;
      // the function declarator is looked for inside it.
      if (HasFriend(Kid(member, 0)) || !Is(list, C_1_op_initdecls) || Length(list) != 1 ||
          AuditC_IsInitializedDeclarator(Kid(list, 0)))
        continue;
      d = Kid(Kid(list, 0), 0);
    } else if (Is(member, C_1_op_fndef)) {
      d = Kid(member, 1);
    } else {
      continue;
    }
    // Takes off one pointer or reference of the result type, so "T *f(A)" is read like "T f(A)".
    // With two levels the test below fails and the member is passed over.
    if (IsFixed(d, C_1_op_ptr_dcltr, 2) || IsFixed(d, C_1_op_ref_dcltr, 2)) d = Kid(d, 1);
    if (!IsFixed(d, C_1_op_func_dcltr, 4)) continue;
    VTP_TreeP parameters = Kid(d, 1);
    // A variable argument list wraps the ordinary one.
    if (IsFixed(parameters, C_1_op_var_parmlist, 1)) parameters = Kid(parameters, 0);
    if (!Is(parameters, C_1_op_parmlist)) continue;
    for (int p = 0; p < Length(parameters); ++p) {
      VTP_TreeP parameter = Kid(parameters, p);
      if (!IsFixed(parameter, C_1_op_parm_decl, 3)) continue;
      VTP_TreeP specifiers = Kid(parameter, 0);
      // The type has to be the only specifier of the parameter, so one with a further specifier
      // beside its type gives no relation.
      if (!Is(specifiers, C_1_op_declaration_specifiers) || Length(specifiers) != 1) continue;
      VTP_TreeP only = Kid(specifiers, 0);
      if (Is(only, C_1_op_identifier) || Is(only, C_1_op_qualified_id) ||
          Is(only, C_1_op_template_name))
        AddRelation(node, only, AUDITC_REL_PARAMETER, false);
    }
  }
}

bool IsScopedIdentifier(VTP_TreeP node) {
  return IsFixed(node, C_1_op_qualified_id, 2) && IsScope(Kid(node, 0)) &&
         Is(Kid(node, 1), C_1_op_identifier);
}

// A type_id whose type specifiers are exactly one.
VTP_TreeP SingleTypeOf(VTP_TreeP typeId) {
  if (!IsFixed(typeId, C_1_op_type_id, 2)) return nullptr;
  VTP_TreeP specifiers = Kid(typeId, 0);
  return Is(specifiers, C_1_op_type_specifiers) && Length(specifiers) == 1 ? Kid(specifiers, 0)
                                                                           : nullptr;
}

void BodyRelations(AuditCClassNode* node, VTP_TreeP statement) {
  if (statement == nullptr || VTP_OperatorIsAtom(statement->op)) return;
  VTP_TreeP single = nullptr;
  bool typed = false;
  // The assignments inside the conditions are intended: SingleTypeOf returns null for a type of
  // several specifiers, and the statement is then searched like any other.
  if (IsFixed(statement, C_1_op_cast, 2) && (single = SingleTypeOf(Kid(statement, 0)))) {
    typed = true;
  } else if (IsFixed(statement, C_1_op_new, 3) && (single = SingleTypeOf(Kid(statement, 1)))) {
    typed = true;
  } else if (IsFixed(statement, C_1_op_decl, 2) &&
             Is(Kid(statement, 0), C_1_op_declaration_specifiers) &&
             Length(Kid(statement, 0)) == 1) {
    single = Kid(Kid(statement, 0), 0);
    typed = true;
  }
  if (typed) {
    if (Is(single, C_1_op_identifier) || IsScopedIdentifier(single))
      AddRelation(node, single, AUDITC_REL_BODY, false);
    // Stops here even if the type was no plain or scoped name. The operand of a cast, the
    // arguments of a new and the initialiser of a declaration are thus not searched.
    return;
  }
  if (IsScopedIdentifier(statement)) {
    // "X::y" in an expression is a use of X, so the last name is dropped; "X::Y::z" gives the path
    // {X, Y}.
    AddRelation(node, statement, AUDITC_REL_QUALIFIED, true);
    return;
  }
  for (int i = 0; i < Length(statement); ++i) BodyRelations(node, Kid(statement, i));
}

// ---- collection ----

void Collect(VTP_TreeP node, AuditCClassNode* scope);

AuditCClassNode* DeclareClassSpecifier(VTP_TreeP specifier, AuditCClassNode* scope) {
  VTP_TreeP head = Kid(specifier, 0);
  VTP_TreeP name = Kid(head, 1);
  // For "typedef struct { ... } T;" the class goes by T. If there is no such name, NamePathOf
  // handles the unnamed class.
  if (Is(name, C_1_op_none))
    if (VTP_TreeP typedefName = FirstPlainTypedefName()) name = typedefName;
  VTP_TreeP body = Kid(specifier, 1);
  bool hasBody = Is(body, C_1_op_class_decls);
  AuditCClassNode* node =
      FindOrDeclareClass(name, specifier, scope, false, hasBody && !Is(name, C_1_op_template_name));
  VTP_TreeP bases = Kid(head, 2);
  if (Is(bases, C_1_op_base_classes))
    for (int i = 0; i < Length(bases); ++i)
      if (IsFixed(Kid(bases, i), C_1_op_base_class, 2))
        AddRelation(node, Kid(Kid(bases, i), 1), AUDITC_REL_INHERIT | AUDITC_REL_MEMBER, false);
  // Mode 1 is the inheritance graph alone, which has no use for the other relations. With both
  // contexts started the mode is 2 or 3 by now, and everything is collected.
  if (G().mode != 1 && hasBody)
    for (int i = 0; i < Length(body); ++i) {
      VTP_TreeP section = Kid(body, i);
      if (!IsFixed(section, C_1_op_class_decls_section, 2)) continue;
      MemberTypeRelations(node, Kid(section, 1));
      ParameterRelations(node, Kid(section, 1));
    }
  return node;
}

void CollectClassSpecifiers(VTP_TreeP declaration, AuditCClassNode* scope, bool asTemplate) {
  VTP_TreeP specifiers = Kid(declaration, 0);
  if (!Is(specifiers, C_1_op_declaration_specifiers)) return;
  Graph& g = G();
  for (int i = 0; i < Length(specifiers); ++i) {
    VTP_TreeP spec = Kid(specifiers, i);
    // Has to be noted before a class specifier is reached, which holds because specifiers are
    // visited in order and "typedef" is normally written first.
    if (!asTemplate && Is(spec, C_1_op_storage_class) && qa_c::AtomText(spec) == "typedef")
      g.typedefDeclarators = Kid(declaration, 1);
    if (!IsClassSpecifier(spec)) continue;
    bool hasBody = Is(Kid(spec, 1), C_1_op_class_decls);
    // A template declared without body makes no node here; one may still come from a use of its
    // name.
    if (asTemplate && !hasBody) continue;
    AuditCClassNode* node = DeclareClassSpecifier(spec, scope);
    if (asTemplate) {
      // Put on after the fact, as DeclareClassSpecifier cannot tell a template from a class. The
      // place is set again because an existing node may have kept an older one.
      node->kind = -2;
      SetPlace(node, spec);
    }
    // The members are collected with the class as their scope, which puts nested classes under it
    // in the tree.
    if (hasBody)
      for (int m = 0; m < Length(Kid(spec, 1)); ++m) Collect(Kid(Kid(spec, 1), m), node);
  }
  // Cleared so that an unnamed class in a later declaration does not take this typedef's name.
  g.typedefDeclarators = nullptr;
}

// The class a member function definition belongs to, or null.
AuditCClassNode* MemberFunctionClass(VTP_TreeP definition, AuditCClassNode* scope) {
  // From a definition in a class body the way up is member list, section, class body, class.
  VTP_TreeP owner = Up(definition, 4);
  if (Is(VTP_TreeUp(definition), C_1_op_component_decl_list) && IsClassSpecifier(owner)) {
    VTP_TreeP name = Kid(Kid(owner, 0), 1);
    if (Is(name, C_1_op_none))
      if (VTP_TreeP typedefName = FirstPlainTypedefName()) name = typedefName;
    // Looks the class up again under the name it was declared with; passing no definition keeps
    // the kind and place it already has.
    return FindOrDeclareClass(name, owner, scope, false, false);
  }
  VTP_TreeP d = Kid(definition, 1);
  if (IsFixed(d, C_1_op_ptr_dcltr, 2) || IsFixed(d, C_1_op_ref_dcltr, 2)) d = Kid(d, 1);
  VTP_TreeP name = IsFixed(d, C_1_op_func_dcltr, 4) ? Kid(d, 0) : nullptr;
  bool qualified = IsFixed(name, C_1_op_qualified_id, 2) && IsScope(Kid(name, 0));
  // A free function belongs to no class, and CollectFunction then leaves its body unread.
  if (!qualified && !Is(name, C_1_op_template_name)) return nullptr;
  // For "void X::f() {}" the class is X, so the last name is dropped. There is no specifier, and X
  // may become a node without a place.
  return FindOrDeclareClass(name, nullptr, scope, true, false);
}

void CollectFunction(VTP_TreeP definition, AuditCClassNode* scope) {
  AuditCClassNode* node = MemberFunctionClass(definition, scope);
  if (node == nullptr) return;
  VTP_TreeP body = Kid(definition, Length(definition) - 1);
  // A constructor's initialiser list wraps the body. The relations come from the body's
  // statements, not from the initialisers.
  if (IsFixed(body, C_1_op_ctor_initializer, 2)) body = Kid(body, 1);
  VTP_TreeP statements = nullptr;
  if (IsFixed(body, C_1_op_compound, 1))
    statements = Kid(body, 0);
  else if (IsFixed(body, C_1_op_block, 3))
    statements = Kid(body, 1);
  // A body of another shape leaves `statements` null, and the loop then does not run.
  for (int i = 0; i < Length(statements); ++i) BodyRelations(node, Kid(statements, i));
}

void Collect(VTP_TreeP node, AuditCClassNode* scope) {
  if (node == nullptr) return;
  if (IsFixed(node, C_1_op_program, 1)) {
    Collect(Kid(node, 0), scope);
  } else if (Is(node, C_1_op_extdefs) || Is(node, C_1_op_component_decl_list)) {
    for (int i = 0; i < Length(node); ++i) Collect(Kid(node, i), scope);
  } else if (IsFixed(node, C_1_op_class_decls_section, 2)) {
    Collect(Kid(node, 1), scope);
  } else if (IsFixed(node, C_1_op_extern_def, 2)) {
    VTP_TreeP inner = Kid(node, 1);
    if (Is(inner, C_1_op_extdefs) || Is(inner, C_1_op_fndef) || Is(inner, C_1_op_extdecl))
      Collect(inner, scope);
  } else if (IsFixed(node, C_1_op_pp_conditional, 5)) {
    // Every branch is read, since the tree is taken before the conditions are evaluated; classes
    // from branches that exclude each other share one graph.
    Collect(Kid(node, 1), scope);
    VTP_TreeP elifs = Kid(node, 2);
    for (int i = 0; i < Length(elifs); ++i)
      if (Is(Kid(elifs, i), C_1_op_pp_elif_part)) Collect(Kid(Kid(elifs, i), 1), scope);
    if (Is(Kid(node, 3), C_1_op_pp_else_part)) Collect(Kid(Kid(node, 3), 1), scope);
  } else if (Is(node, C_1_op_namespace_def)) {
    AuditCClassNode* ns = FindOrDeclareNamespace(node, scope);
    VTP_TreeP body = Kid(node, 1);
    // The members get the namespace's node as scope. Other wrappers, such as extern blocks and
    // conditionals, pass their own scope on unchanged.
    for (int i = 0; i < Length(body); ++i) Collect(Kid(body, i), ns);
  } else if (Is(node, C_1_op_extdecl) || Is(node, C_1_op_decl) || Is(node, C_1_op_struct_decl) ||
             Is(node, C_1_op_member_decl)) {
    CollectClassSpecifiers(node, scope, false);
  } else if (IsFixed(node, C_1_op_template_def, 3) && Is(Kid(node, 2), C_1_op_extdecl)) {
    // Among templates, those that wrap an external declaration are followed; a template of a
    // function definition is not.
    CollectClassSpecifiers(Kid(node, 2), scope, true);
  } else if ((Is(node, C_1_op_explicit_instanciation) ||
              Is(node, C_1_op_explicit_specialization)) &&
             Is(Kid(node, 0), C_1_op_extdecl)) {
    CollectClassSpecifiers(Kid(node, 0), scope, true);
  } else if (Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef)) {
    CollectFunction(node, scope);
  }
}

// ---- resolution, pruning and the views ----

void FreeRelationTarget(AuditCRelation* r, bool paths) {
  if (paths) delete PathOf(r);
  delete r;
}

// `before` must not go beyond the relations already resolved: the slots behind them still hold
// paths, which NodeOf would misread as nodes.
bool IsTargetOfEarlier(AuditCClassNode* holder, int before, AuditCClassNode* target) {
  for (int i = 0; i < before; ++i)
    if (NodeOf(RelationAt(holder->relations, i)) == target) return true;
  return false;
}

// Compares the bare last name without regard to scope, and the earliest entry wins. This is the
// second attempt, for names that scoped lookup misses, for example those brought in by a using
// directive.
AuditCClassNode* FirstEntryNamed(const std::string& name) {
  Graph& g = G();
  if (g.resolving) {
    auto found = g.firstNamed.find(name);
    return found != g.firstNamed.end() ? found->second : nullptr;
  }
  TListS& entries = g.entries;
  for (int i = 0; i < entries.count; ++i) {
    AuditCClassNode* node = NodeOf(RelationAt(entries, i));
    if (node->name != nullptr && name == node->name) return node;
  }
  return nullptr;
}

// Nodes for the names under the holder, an existing child reused; new ones are placeholders
// but the last, a referenced class.
AuditCClassNode* CreateClassPath(AuditCClassNode* holder, const NamePath& path, std::size_t from,
                                 int bits) {
  AuditCClassNode* node = holder;
  for (std::size_t i = from; i < path.size(); ++i) {
    // With a single name Descend looks at the direct children alone, and an existing child is
    // taken over unchanged.
    AuditCClassNode* next = Descend(node, NamePath{path[i]}, 0);
    if (next == nullptr) {
      next = NewNode(Text(path[i]), -4, node);
      next->module = "";
      // For {A, B} under the root, A stays a placeholder of kind -4 without entry, while B becomes
      // -3 and gets one.
      if (i + 1 == path.size()) {
        next->kind = -3;
        AddEntry(next, bits);
      }
    }
    node = next;
  }
  return node;
}

// Replaces each path by a node in three attempts: by scope, by bare name among the entries, and at
// last by making the missing nodes. Relations that are dropped are squeezed out in place, with
// `kept` as the next free slot, never ahead of i.
void ResolveRelations(AuditCClassNode* holder) {
  TListS& relations = holder->relations;
  int kept = 0;
  for (int i = 0; i < relations.count; ++i) {
    AuditCRelation* r = RelationAt(relations, i);
    NamePath* path = PathOf(r);
    // Starts outside the holder, so the class's own nested classes are not searched first.
    AuditCClassNode* target = FindScoped(Enclosing(holder), *path);
    bool drop = false;
    if (target != nullptr) {
      // A namespace is no class, and a class does not relate to itself.
      drop = target->kind == 0 || target == holder;
    } else if ((target = FirstEntryNamed(path->back())) != nullptr) {
      // The bare name may lead to a class that an earlier relation already points to, and this
      // weaker match then adds nothing.
      drop = IsTargetOfEarlier(holder, kept, target);
    } else {
      AuditCClassNode* first = path->size() > 1 ? FirstEntryNamed(path->front()) : nullptr;
      // If the first name is known, the rest is built under it from index 1, otherwise the whole
      // path under the root. A single name has failed the lookup already and goes straight to the
      // root.
      target = first != nullptr ? CreateClassPath(first, *path, 1, r->kind)
                                : CreateClassPath(G().root, *path, 0, r->kind);
    }
    // The target may be a placeholder from X::Y::f. It is now referred to as a class and needs an
    // entry like the rest.
    if (!drop && target->kind == -4) {
      target->kind = -3;
      AddEntry(target, r->kind);
    }
    // Freed on both ways out, before the target takes its place in the relation.
    delete path;
    if (drop) {
      delete r;
      continue;
    }
    r->target = target;
    relations.items[kept++] = r;
  }
  relations.count = kept;
}

int RelationBits(TListS& list) {
  int bits = 0;
  for (int i = 0; i < list.count; ++i) bits |= RelationAt(list, i)->kind;
  return bits;
}

// Removes from the list the first relation whose target is the node.
void RemoveRelationTo(TListS& list, AuditCClassNode* node) {
  for (int i = 0; i < list.count; ++i)
    if (NodeOf(RelationAt(list, i)) == node) {
      delete RelationAt(list, i);
      TList_Remove(&list, i);
      return;
    }
}

// Cuts the node out on both sides: each relation has a user record at its target, and each user a
// relation pointing here. The counts are set to 0 at the end, so that FreeNode does not free the
// same records again.
void UnlinkEntry(AuditCClassNode* node) {
  for (int i = 0; i < node->relations.count; ++i) {
    AuditCRelation* r = RelationAt(node->relations, i);
    RemoveRelationTo(NodeOf(r)->users, node);
    delete r;
  }
  for (int i = 0; i < node->users.count; ++i) {
    AuditCRelation* u = RelationAt(node->users, i);
    RemoveRelationTo(NodeOf(u)->relations, node);
    delete u;
  }
  node->relations.count = 0;
  node->users.count = 0;
}

// Two names of one class give one relation, which keeps the earlier name's bits (not the union:
// the use view's kinds depend on it), and the class one user record.
void MergeDuplicates(AuditCClassNode* node) {
  TListS& relations = node->relations;
  for (int later = 1; later < relations.count; ++later) {
    AuditCRelation* r = RelationAt(relations, later);
    for (int earlier = 0; earlier < later; ++earlier) {
      AuditCRelation* e = RelationAt(relations, earlier);
      if (e->target != r->target) continue;
      r->kind = e->kind;
      AuditCClassNode* target = NodeOf(r);
      // The target holds one user record for each of the two relations. One goes, and the other
      // takes over the bits that are kept.
      RemoveRelationTo(target->users, node);
      for (int u = 0; u < target->users.count; ++u)
        if (NodeOf(RelationAt(target->users, u)) == node)
          RelationAt(target->users, u)->kind = r->kind;
      delete e;
      TList_Remove(&relations, earlier);
      // Everything behind `earlier` has moved down by one. With [a, b, a] and later = 2 the list
      // becomes [b, a], so later steps back to 1 and the loop goes on at 2.
      --later;
      break;
    }
  }
}

// A class that is merely named matters only through a neighbour that is more than that, be it a
// class it uses or one that uses it.
bool HasOtherThanReferenced(AuditCClassNode* node) {
  for (TListS* list : {&node->relations, &node->users})
    for (int i = 0; i < list->count; ++i)
      if (NodeOf(RelationAt(*list, i))->kind != -3) return true;
  return false;
}

void ResolveAndPrune() {
  Graph& g = G();
  TListS& entries = g.entries;
  // The map has to hold the entries from the collection before `resolving` is set; from then on
  // AddEntry keeps it up to date.
  for (int i = 0; i < entries.count; ++i) {
    AuditCClassNode* node = NodeOf(RelationAt(entries, i));
    if (node->name != nullptr) g.firstNamed.emplace(node->name, node);
  }
  g.resolving = true;
  // Resolving can append entries, so the count is read afresh on each turn and the added ones are
  // visited too.
  for (int i = 0; i < entries.count; ++i) ResolveRelations(NodeOf(RelationAt(entries, i)));
  g.resolving = false;
  g.firstNamed.clear();
  g.resolved = true;
  // User records are the relations turned round. They are made in a pass of their own, once all
  // targets are nodes and the dropped relations are gone.
  for (int i = 0; i < entries.count; ++i) {
    AuditCClassNode* holder = NodeOf(RelationAt(entries, i));
    for (int k = 0; k < holder->relations.count; ++k) {
      AuditCRelation* r = RelationAt(holder->relations, k);
      TList_Append(&NodeOf(r)->users, NewRelation(r->kind, holder));
    }
  }
  int kept = 0;
  for (int i = 0; i < entries.count; ++i) {
    AuditCRelation* entry = RelationAt(entries, i);
    AuditCClassNode* node = NodeOf(entry);
    int bits = RelationBits(node->users);
    // Defined classes and templates stay. A class of kind -3 has to pass two tests: it is a base,
    // has a place, or is used with bit 16 and one of 2, 4 and 8; and it has a neighbour of another
    // kind. Users' bits of 2 alone, without a place, are not enough, while 18 (16 and 2) passes
    // the first test. Removals take effect at once, so later entries are judged without the links
    // already cut.
    bool survives = node->kind != -3 || (((bits & 1) != 0 || node->start != 0 || node->end != 0 ||
                                          ((bits & 16) != 0 && (bits & (2 | 4 | 8)) != 0)) &&
                                         HasOtherThanReferenced(node));
    if (!survives) {
      UnlinkEntry(node);
      // No longer a class kind, so FreeScopeTree frees the node with the placeholders. Its empty
      // relation list matters there, as that call would delete targets as paths.
      node->kind = -4;
      delete entry;
      continue;
    }
    entries.items[kept++] = entry;
  }
  entries.count = kept;
  for (int i = 0; i < entries.count; ++i) {
    AuditCRelation* entry = RelationAt(entries, i);
    AuditCClassNode* node = NodeOf(entry);
    MergeDuplicates(node);
    // Taken after merging, so it reflects the bits that were kept. The inheritance view reads it
    // to see whether a class takes part in inheritance at all.
    entry->kind = RelationBits(node->users) | RelationBits(node->relations);
  }
  g.byModuleMade = false;
}

int TypeCode(int kind) {
  switch (kind) {
    case 1: return 7;
    case 2: return 8;
    case 4: return 5;
    case -2: return 6;
    // Classes that are named but not defined end up here.
    default: return 0;
  }
}

void WriteClassGraphView(bool use) {
  Graph& g = G();
  // The first view to be written resolves the graph and the second finds it done. Doing it twice
  // would read nodes as paths.
  if (!g.resolved) ResolveAndPrune();
  plat::audit::ViewTable table = qa_c::NewGraphView(use ? "Use Graph" : "Inheritance Graph");
  for (int i = 0; i < g.entries.count; ++i) {
    AuditCRelation* entry = RelationAt(g.entries, i);
    AuditCClassNode* node = NodeOf(entry);
    const char* name = node->displayName != nullptr ? node->displayName
                       : node->name != nullptr      ? node->name
                                                    : "";
    if (*name == '.') ++name;
    auto row = [&](long node2) {
      table.rows.push_back({qa_c::ViewNumber(node->id), qa_c::ViewText(name),
                            qa_c::ViewNumber(TypeCode(node->kind)), qa_c::ViewText(node->module),
                            qa_c::ViewNumber(node->start), qa_c::ViewNumber(node->end),
                            qa_c::ViewNumber(node2)});
    };
    bool written = false;
    for (int k = 0; k < node->relations.count; ++k) {
      AuditCRelation* r = RelationAt(node->relations, k);
      // Bit 1 is inheritance, and the inheritance view leaves out relations without it.
      if (!use && (r->kind & 1) == 0) continue;
      row(NodeOf(r)->id);
      written = true;
    }
    // A class without a relation to show still gets one row, with 0 as its second node. In the
    // inheritance view a class of kind -3 gets it only if bit 1 is set, for instance as a base
    // defined elsewhere; otherwise it does not appear.
    if (!written && (use || node->kind != -3 || (entry->kind & 1) != 0)) row(0);
  }
  qa_c::WriteView(use ? "classes_use.graph" : "classes_inheritance.graph", table);
}

bool SamePlace(const AuditCClassS* record, const AuditCClassNode* node) {
  // Nodes without a module, such as the root, never match.
  return node->module != nullptr && std::strcmp(record->module, node->module) == 0 &&
         record->start == node->start && record->end == node->end;
}

// Base-class names and the count of used classes go into the browser's class records.
void FillBrowserClassRelations() {
  std::vector<AuditCClassS*> records = qa_c::ClassRecords();
  for (AuditCClassS* record : records) {
    // The record and the node come from separate walks, so they are matched by module and range
    // and not by name.
    AuditCRelation* entry = AuditC_FindClassNode(record->module, record->start, record->end);
    if (entry == nullptr) continue;
    AuditCClassNode* node = NodeOf(entry);
    for (int k = 0; k < node->relations.count; ++k) {
      AuditCRelation* r = RelationAt(node->relations, k);
      AuditCClassNode* target = NodeOf(r);
      const char* name = nullptr;
      const char* known = target->displayName != nullptr ? target->displayName : target->name;
      // A target counts if the class table knows its display name or has a class at the same
      // place. The second way covers classes the two walks name differently, and the last match is
      // taken.
      if (AuditC_GetClass(known) != nullptr) {
        name = known;
      } else {
        for (AuditCClassS* other : records)
          if (SamePlace(other, target)) name = other->name;
      }
      if (name == nullptr) continue;
      // Each target is counted once: a base goes into baseNames and does not raise usedClasses,
      // whatever other bits it has. The copied name belongs to the record, and AuditC_FreeClass
      // frees it.
      if ((r->kind & 1) != 0)
        TList_Append(&record->baseNames, Audit_StrDup(name));
      else
        ++record->usedClasses;
    }
  }
}

// `paths` says which form the node's relations are in: true deletes the NamePath behind each,
// false leaves the target node alone. User records point to nodes in either case.
void FreeNode(AuditCClassNode* node, bool paths) {
  for (int i = 0; i < node->relations.count; ++i)
    FreeRelationTarget(RelationAt(node->relations, i), paths);
  for (int i = 0; i < node->users.count; ++i) delete RelationAt(node->users, i);
  for (TListS* list : {&node->relations, &node->users, &node->children, &node->parents})
    Release(list);
  if (node->name != nullptr) Audit_StrFree(node->name);
  if (node->displayName != nullptr) Audit_StrFree(node->displayName);
  delete node;
}

// The scope tree goes at the end of the run; class nodes stay with their entries for the
// metrics and rules until the next run starts.
void FreeScopeTree() {
  Graph& g = G();
  std::vector<AuditCClassNode*> kept;
  for (AuditCClassNode* node : g.nodes) {
    if (IsClassKind(node->kind)) {
      // The parents and children lead to nodes that are being freed, so the lists are emptied.
      // Enclosing and FindScoped are of no use on the nodes that stay.
      Release(&node->children);
      Release(&node->parents);
      kept.push_back(node);
    } else {
      // Namespaces, the root and placeholders: their relations were never resolved.
      FreeNode(node, true);
    }
  }
  g.nodes = std::move(kept);
  g.named.clear();
  // Without a root, Module and End return at once until the next Start.
  g.root = nullptr;
}

void DestroyEntries() {
  Graph& g = G();
  for (int i = 0; i < g.entries.count; ++i) delete RelationAt(g.entries, i);
  g.entries.count = 0;
  g.byModule.clear();
  g.byModuleMade = false;
  // Paths remain where the last run was never resolved, and in nodes that are not classes, as
  // ResolveRelations handles entries alone.
  for (AuditCClassNode* node : g.nodes) FreeNode(node, !g.resolved || !IsClassKind(node->kind));
  g.nodes.clear();
  g.named.clear();
}

void Start(int self) {
  Graph& g = G();
  // The second context to start changes nothing but the mode: inheritance first and use second
  // gives 2, the other way round 3. The graph set up by the first one must not be cleared again.
  if (g.started++ > 0) {
    g.mode = self == 1 ? 3 : 2;
    return;
  }
  g.mode = self;
  // Frees the last run's classes while `resolved` still tells the form of their relations, and
  // before the module names they point to are cleared. Both resets therefore come after it.
  DestroyEntries();
  Release(&g.entries);
  g.modules.clear();
  g.currentModule = "";
  g.resolved = false;
  g.ended = 0;
  g.nextId = 1;
  // Takes number 1, so the first class or namespace gets 2.
  g.root = NewNode(nullptr, 0, nullptr);
  g.root->module = nullptr;
}

void Module(int self) {
  Graph& g = G();
  // With both contexts selected the graph is collected once, by the one started first.
  if ((self == 1 && g.mode == 3) || (self == 4 && g.mode == 2) || g.root == nullptr) return;
  const char* name = auditC_contents.moduleName;
  g.modules.emplace_back(name != nullptr ? name : "");
  // Points into the string just stored, which stays valid until the next run clears the list.
  g.currentModule = g.modules.back().c_str();
  Collect(auditC_contents.tree, g.root);
}

void End(bool use) {
  Graph& g = G();
  if (g.root == nullptr) return;
  // Comes first because it resolves the graph, and FillBrowserClassRelations reads the targets as
  // nodes.
  WriteClassGraphView(use);
  if (!use) FillBrowserClassRelations();
  // With both contexts running the first to end leaves the graph for the other, and the last one
  // clears up. The class nodes and entries remain for later lookups.
  if (++g.ended >= g.started) {
    FreeScopeTree();
    g.started = g.ended = 0;
    g.nextId = 1;
  }
}

void InheritanceStart(AuditContextS*) { Start(1); }
void InheritanceModule(AuditContextS*) { Module(1); }
void InheritanceEnd(AuditContextS*) { End(false); }
void UseStart(AuditContextS*) { Start(4); }
void UseModule(AuditContextS*) { Module(4); }
void UseEnd(AuditContextS*) { End(true); }

}  // namespace

// Hands out the graph's own list, not a copy. The next run's Start frees what it holds.
TListS* AuditC_ClassEntries() { return &G().entries; }

namespace {

// The entry a lookup chooses among the module's entries, in order: the innermost that encloses
// the range, the later one on a tie.
AuditCRelation* ChooseEnclosing(AuditCRelation* const* entries, std::size_t count, int start,
                                int end, const char* module) {
  AuditCRelation* choice = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    AuditCRelation* entry = entries[i];
    AuditCClassNode* node = NodeOf(entry);
    // The class has to contain the whole range, and equal bounds are accepted.
    if (node->start > start || node->end < end) continue;
    if (module != nullptr && (node->module == nullptr || std::strcmp(node->module, module) != 0))
      continue;
    AuditCClassNode* current = choice != nullptr ? NodeOf(choice) : nullptr;
    // The current choice stays only if it lies strictly inside the candidate at both ends. For the
    // range 40 to 50, a class at 30 to 60 holds against one at 10 to 100, while a second class at
    // 30 to 60 replaces the first.
    if (current != nullptr && current->start > node->start && current->end < node->end) continue;
    choice = entry;
  }
  return choice;
}

}  // namespace

AuditCRelation* AuditC_FindClassNode(const char* module, int start, int end) {
  if (module == nullptr) return nullptr;
  Graph& g = G();
  TListS& entries = g.entries;
  // Until the graph is resolved its entries and their places still change.
  if (!g.resolved) {
    return ChooseEnclosing(reinterpret_cast<AuditCRelation* const*>(entries.items),
                           static_cast<std::size_t>(entries.count), start, end, module);
  }
  // The index is built on first use and again after a change of target. While it stands, a lookup
  // goes through the entries of one module instead of all of them.
  if (!g.byModuleMade) {
    g.byModule.clear();
    for (int i = 0; i < entries.count; ++i) {
      AuditCRelation* entry = RelationAt(entries, i);
      // The keys are views of the nodes' module strings, so DestroyEntries has to empty the index
      // before Start clears the module names.
      if (const char* name = NodeOf(entry)->module) g.byModule[name].push_back(entry);
    }
    g.byModuleMade = true;
  }
  auto found = g.byModule.find(module);
  if (found == g.byModule.end()) return nullptr;
  // The entries found are those of the module already, so null turns off the comparison of names.
  return ChooseEnclosing(found->second.data(), found->second.size(), start, end, nullptr);
}

int AuditC_RelationKind(AuditCRelation* relation) {
  return relation != nullptr ? relation->kind : 0;
}

// Meaningful once the relation points to a node. A class's relations hold name paths until the
// graph is resolved, and the cast does not check for that.
AuditCClassNode* AuditC_RelationTarget(AuditCRelation* relation) {
  return relation != nullptr ? static_cast<AuditCClassNode*>(relation->target) : nullptr;
}

// Needs a relation, unlike the two readers above, which accept null.
void AuditC_SetRelationKind(AuditCRelation* relation, int bits) { relation->kind = bits; }
void AuditC_SetRelationTarget(AuditCRelation* relation, void* target) {
  relation->target = target;
  G().byModuleMade = false;  // an entry may now stand for another class
}

int AuditC_CountRelations(TListS* list, int mask) {
  if (list == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < list->count; ++i)
    if (mask == 0 || (RelationAt(*list, i)->kind & mask) != 0) ++count;
  return count;
}

void AuditCContext_Declare_inheritance_graph() {
  // Declared records live for the whole process.
  AuditContext_Declare(new AuditContextS{}, "inheritance_graph", AuditCContext_String,
                       AuditCContext_ResetNone, InheritanceStart, InheritanceModule,
                       InheritanceEnd);
}

// Works on the same graph as "inheritance_graph"; Start, Module and End settle between the two who
// collects and who clears up.
void AuditCContext_Declare_use_graph() {
  AuditContext_Declare(new AuditContextS{}, "use_graph", AuditCContext_String,
                       AuditCContext_ResetNone, UseStart, UseModule, UseEnd);
}
