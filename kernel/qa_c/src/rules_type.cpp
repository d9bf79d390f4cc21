// The types a program uses: forbidden type-word combinations, base classes without an access
// specifier, and pointers to void.
#include <cctype>
#include <string>
#include <vector>

#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "qa_c/rules.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// ---- typeres -------------------------------------------------------------------------------

using WordSet = std::vector<std::string>;
using WordSets = std::vector<WordSet>;

// A record with two groups of word sets, one for objects and one for functions. Within a set all
// words must occur; among the sets of a group one match is enough. The default members hold what
// was configured in phase 0, so that phase 2 can bring it back.
struct TyperesRecord : RuleRecord {
  WordSets data, dataDefault;
  WordSets function, functionDefault;
};

// The cast is unchecked: it holds only because the typeres rule is declared with a TyperesRecord.
TyperesRecord* AsTyperes(AuditStandardS* record) { return static_cast<TyperesRecord*>(record); }

// A typed value is a list whose item 0 names its kind. Null or empty lists answer "" rather than
// null, so callers can pass the result straight to strcmp.
const char* TypedKind(TListS* typed) {
  return typed != nullptr && typed->count > 0 && typed->items[0] != nullptr
             ? static_cast<const char*>(typed->items[0])
             : "";
}

// The text of a typed "STRING", or null for any other value.
const char* TypedString(TListS* typed) {
  if (std::strcmp(TypedKind(typed), "STRING") != 0) return nullptr;
  // A STRING without text reads as "", which keeps it distinct from the null that stands for
  // another kind.
  return typed->count > 1 && typed->items[1] != nullptr ? static_cast<const char*>(typed->items[1])
                                                        : "";
}

// Splits at white space, dropping empty pieces: " unsigned  char" gives {"unsigned", "char"}, and
// a blank text gives no words. The terminating zero is handled as a separator too, so that the
// last word is stored before the loop ends.
WordSet Words(const char* text) {
  WordSet words;
  std::string word;
  for (const char* c = text;; ++c) {
    // The cast matters where char is signed: isspace is undefined for negative values other than
    // EOF.
    if (*c == '\0' || std::isspace(static_cast<unsigned char>(*c))) {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  return words;
}

// Reads entries from item 1 on, each a LIST of a kind, "data" or "function", followed by STRINGs.
// The entry (data, "unsigned char", "long") makes data {{"unsigned", "char"}, {"long"}}. A
// malformed entry ends the reading with 1, and entries before it stay stored. A null value changes
// nothing and returns 0.
int TyperesParam(AuditStandardS* record, TListS* value, int phase) {
  TyperesRecord* rule = AsTyperes(record);
  // Phase 2 ignores the value and restores both groups from their defaults.
  if (phase == 2) {
    rule->data = rule->dataDefault;
    rule->function = rule->functionDefault;
    return 0;
  }
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    auto* typed = static_cast<TListS*>(value->items[i]);
    if (std::strcmp(TypedKind(typed), "LIST") != 0 || typed->count < 2) return 1;
    const char* kind = TypedString(static_cast<TListS*>(typed->items[1]));
    if (kind == nullptr) return 1;
    bool data = std::strcmp(kind, "data") == 0;
    if (!data && std::strcmp(kind, "function") != 0) return 1;
    WordSets sets;
    // Item 1 is the kind, so the word sets begin at item 2. Items that are not STRINGs are skipped
    // without failing the entry.
    for (int k = 2; k < typed->count; ++k) {
      const char* text = TypedString(static_cast<TListS*>(typed->items[k]));
      if (text == nullptr) continue;
      WordSet words = Words(text);
      // An empty set must not be stored: MatchesSet finds no missing word in it and would accept
      // every declaration.
      if (!words.empty()) sets.push_back(std::move(words));
    }
    (data ? rule->data : rule->function) = sets;
    // The sets replace the group rather than extend it, so of two entries of one kind the later
    // wins. The move comes last because the assignment above still needs the contents.
    if (phase == 0) (data ? rule->dataDefault : rule->functionDefault) = std::move(sets);
  }
  return 0;
}

// Every word of the set is the text of one of the specifiers' name atoms.
bool MatchesSet(VTP_TreeP specifiers, const WordSet& set) {
  // Neither order nor additional specifiers matter: {"unsigned", "char"} matches both "unsigned
  // char" and "const char unsigned".
  for (const std::string& word : set) {
    bool found = false;
    for (int i = 0, n = Length(specifiers); i < n && !found; ++i) {
      VTP_TreeP s = Kid(specifiers, i);
      found = IsAtom(s) && VTP_TreeAtomType(s) == vtp_at_name &&
              (Is(s, C_1_op_typespec) || Is(s, C_1_op_identifier) || Is(s, C_1_op_type_qualifier) ||
               Is(s, C_1_op_storage_class)) &&
              word == NameOf(s);
    }
    if (!found) return false;
  }
  return true;
}

bool Matches(VTP_TreeP specifiers, const WordSets& sets) {
  if (!Is(specifiers, C_1_op_declaration_specifiers) || IsAtom(specifiers)) return false;
  for (const WordSet& set : sets)
    if (MatchesSet(specifiers, set)) return true;
  return false;
}

// Declared ahead because the functions recurse into each other: a parameter may itself be a
// function declarator with parameters to examine.
int TyperesVisit(VTP_TreeP node, int, void* client);

// Each parameter of the list is examined as a declaration of its own.
void TyperesParameters(VTP_TreeP list, TyperesRecord* rule) {
  // A variable-argument list with a single child is unwrapped first, so that the test below sees
  // the plain list inside it.
  if ((Is(list, C_1_op_var_parmlist) || Is(list, C_1_op_var_kr_arglist)) && Length(list) == 1)
    list = Kid(list, 0);
  if (!Is(list, C_1_op_parmlist) && !Is(list, C_1_op_kr_arglist)) return;
  for (int i = 0, n = Length(list); i < n; ++i) TyperesVisit(Kid(list, i), 0, rule);
}

// C_FunctionParameters may answer a fresh `none` node of its own for a shape without them.
void TyperesParametersOf(VTP_TreeP tree, TyperesRecord* rule) {
  VTP_TreeP list = C_FunctionParameters(tree);
  if (list == nullptr) return;
  TyperesParameters(list, rule);
  // Only a parentless node is destroyed; a `none` that has a parent belongs to the tree and must
  // stay. This has to follow the last use of the list.
  if (Is(list, C_1_op_none) && VTP_TreeUp(list) == nullptr) VTP_TreeDestroy(list);
}

// Function definitions are tested against the function sets, parameters against the data sets, and
// declarations by what they declare. Parameters are examined only when the node itself is not
// reported. The walk's second argument is unused, which is why the recursive call can pass 0.
int TyperesVisit(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<TyperesRecord*>(client);
  if ((Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef)) && Length(node) >= 1) {
    if (Matches(Kid(node, 0), rule->function))
      Report(rule, node);
    else
      TyperesParametersOf(node, rule);
  } else if (Is(node, C_1_op_parm_decl) && Length(node) >= 2) {
    if (Matches(Kid(node, 0), rule->data))
      Report(rule, node);
    else
      TyperesParametersOf(Kid(node, 1), rule);
  } else if ((Is(node, C_1_op_extdecl) || Is(node, C_1_op_decl) || Is(node, C_1_op_member_decl)) &&
             Length(node) >= 2) {
    VTP_TreeP list = Kid(node, 1);
    if (C_HasStorageClass(node, "typedef") || !Is(list, C_1_op_initdecls) || IsAtom(list)) return 1;
    // One declaration can declare both: "int f(int), x;" sets both flags, so both groups are
    // tried, yet the declaration is reported at most once.
    bool functions = false, objects = false;
    for (int i = 0, n = Length(list); i < n; ++i)
      (C_IsFunction(Kid(list, i)) ? functions : objects) = true;
    if ((objects && Matches(Kid(node, 0), rule->data)) ||
        (functions && Matches(Kid(node, 0), rule->function)))
      Report(rule, node);
    else
      for (int i = 0, n = Length(list); i < n; ++i) TyperesParametersOf(Kid(list, i), rule);
  }
  return 1;
}

// Without forbidden combinations there is nothing to find.
bool TyperesStart(RuleRecord* rule) {
  // Either group alone is enough to make the walk worthwhile.
  return !AsTyperes(rule)->data.empty() || !AsTyperes(rule)->function.empty();
}

// ---- typeinher -----------------------------------------------------------------------------

void TypeinherClass(VTP_TreeP node, int, void* client) {
  // Only heads with the class keyword are examined; bases of a struct are left alone. In "class D
  // : public A, B" the base B is reported, since the place of its access specifier holds `none`.
  VTP_TreeP head = Kid(node, 0);
  if (!IsFixed(node, C_1_op_class, 2) || !IsFixed(head, C_1_op_class_head, 3) ||
      !Is(Kid(head, 0), C_1_op_class_kw))
    return;
  VTP_TreeP bases = Kid(head, 2);
  if (!Is(bases, C_1_op_base_classes)) return;
  for (int i = 0, n = Length(bases); i < n; ++i) {
    VTP_TreeP base = Kid(bases, i);
    if (IsFixed(base, C_1_op_base_class, 2) && Is(Kid(base, 0), C_1_op_none))
      Report(static_cast<RuleRecord*>(client), base);
  }
}

// ---- voidptr -------------------------------------------------------------------------------

// The last specifier when it is a type keyword atom, else null.
VTP_TreeP LastTypespec(VTP_TreeP specifiers) {
  if (!Is(specifiers, C_1_op_declaration_specifiers) || Length(specifiers) == 0) return nullptr;
  // Only the final position counts: "const void" yields void, while "void const" ends in a
  // qualifier and yields null.
  VTP_TreeP last = Kid(specifiers, Length(specifiers) - 1);
  return Is(last, C_1_op_typespec) ? last : nullptr;
}

// Accepts null, so the answer of LastTypespec can be passed on untested.
bool IsVoid(VTP_TreeP typespec) { return typespec != nullptr && SameName(typespec, "void"); }

// A pointer without qualifiers.
bool IsPlainPointer(VTP_TreeP d) {
  return IsFixed(d, C_1_op_ptr_dcltr, 2) && Is(Kid(d, 0), C_1_op_none);
}

bool IsFunctionDeclarator(VTP_TreeP d) {
  return IsFixed(d, C_1_op_func_dcltr, 4) && Is(Kid(d, 1), C_1_op_parmlist) && !IsAtom(Kid(d, 1));
}

bool IsVoidPointerParameter(VTP_TreeP p) {
  return IsFixed(p, C_1_op_parm_decl, 3) && IsVoid(LastTypespec(Kid(p, 0))) &&
         IsPlainPointer(Kid(p, 1));
}

// Reports `at`, or each parameter itself when `at` is null, once per void-pointer parameter.
void VoidParameters(RuleRecord* rule, VTP_TreeP function, VTP_TreeP at) {
  VTP_TreeP list = Kid(function, 1);
  for (int i = 0, n = Length(list); i < n; ++i)
    if (IsVoidPointerParameter(Kid(list, i))) Report(rule, at != nullptr ? at : Kid(list, i));
}

// Void-pointer variables or members: each declarator reports the declared part.
void VoidVariables(RuleRecord* rule, VTP_TreeP declaration) {
  // The specifiers are shared by all declarators, so they are tested once. "void *p, *q;" then
  // gives two reports, whereas a declarator with an initialiser has another operator and gives
  // none.
  if (!IsVoid(LastTypespec(Kid(declaration, 0)))) return;
  VTP_TreeP list = Kid(declaration, 1);
  for (int i = 0, n = Length(list); i < n; ++i) {
    VTP_TreeP d = Kid(list, i);
    if (IsFixed(d, C_1_op_dcltr_noinit, 1) && IsPlainPointer(Kid(d, 0)))
      Report(rule, Kid(Kid(d, 0), 1));
  }
}

// The single declarator of a member declaration, or null.
VTP_TreeP SingleDeclarator(VTP_TreeP declaration) {
  VTP_TreeP list = Kid(declaration, 1);
  // Several declarators answer null, which sends the member declaration on to the variable case in
  // VoidptrVisit.
  return Is(list, C_1_op_initdecls) && Length(list) == 1 ? Kid(list, 0) : nullptr;
}

// A member function returning a pointer: plain, or pure virtual (= 0).
VTP_TreeP PointerMemberFunction(VTP_TreeP d) {
  VTP_TreeP p = nullptr;
  if (IsFixed(d, C_1_op_dcltr_noinit, 1)) p = Kid(d, 0);
  if (IsFixed(d, C_1_op_dcltr_affinit, 2)) p = Kid(d, 0);
  return IsPlainPointer(p) && IsFunctionDeclarator(Kid(p, 1)) ? p : nullptr;
}

// The return type of a function definition that returns a pointer, when the definition is
// searched as such; null for any other node.
VTP_TreeP PointerFunctionType(VTP_TreeP node) {
  if (!IsFixed(node, C_1_op_fndef, 4)) return nullptr;
  VTP_TreeP d = Kid(node, 1);
  VTP_TreeP type = LastTypespec(Kid(node, 0));
  // The type need not be void: the caller tests that itself, because "char *f(void *p)" still has
  // parameters to report.
  return type != nullptr && IsPlainPointer(d) && IsFunctionDeclarator(Kid(d, 1)) ? type : nullptr;
}

// Answers whether the node's children are to be searched in turn.
bool VoidptrVisit(RuleRecord* rule, VTP_TreeP node) {
  if (node == nullptr || IsAtom(node)) return false;
  // Of a function definition searched as such, only the body is searched further. The shared
  // walk calls the rule at the operators it examines only, so the whole path up is asked.
  for (VTP_TreeP child = node, up = node->parent; up != nullptr; child = up, up = up->parent)
    if (IsFixed(up, C_1_op_fndef, 4) && child != VTP_TreeDown(up, 3) &&
        (PointerFunctionType(up) != nullptr || IsFunctionDeclarator(Kid(up, 1))))
      return false;
  // Keep this set equal to the triggers given where voidptr is declared; an operator missing there
  // is not handed to the rule by the shared walk.
  static const OperatorSet examined{&C_1_op_extdecl, &C_1_op_decl, &C_1_op_fndef,
                                    &C_1_op_dcltr_noinit, &C_1_op_member_decl};
  if (!examined.Has(node)) return true;
  bool declaration = IsFixed(node, C_1_op_extdecl, 2) || IsFixed(node, C_1_op_decl, 2);
  if (declaration && LastTypespec(Kid(node, 0)) != nullptr && Is(Kid(node, 1), C_1_op_initdecls) &&
      !IsAtom(Kid(node, 1))) {
    VoidVariables(rule, node);
    // The declarators are dealt with here, so the search must not go down to the dcltr_noinit case
    // below.
    return false;
  }
  if (IsFixed(node, C_1_op_fndef, 4)) {
    VTP_TreeP d = Kid(node, 1);
    // This case comes before the plain function one because the function declarator lies beneath
    // the pointer. Here the parameters themselves are reported; for other functions the whole
    // definition is.
    if (VTP_TreeP type = PointerFunctionType(node)) {
      if (IsVoid(type)) Report(rule, node);
      VoidParameters(rule, Kid(d, 1), nullptr);
      // The search goes on for the sake of the body; the check of the path upwards stops it in the
      // specifiers and the declarator.
      return true;
    }
    if (IsFunctionDeclarator(d)) {
      VoidParameters(rule, d, node);
      return true;
    }
  }
  if (IsFixed(node, C_1_op_dcltr_noinit, 1) && IsFunctionDeclarator(Kid(node, 0))) {
    VoidParameters(rule, Kid(node, 0), node);
    return false;
  }
  if (IsFixed(node, C_1_op_member_decl, 2)) {
    VTP_TreeP type = LastTypespec(Kid(node, 0));
    VTP_TreeP single = SingleDeclarator(node);
    // Functions are tried before variables: otherwise VoidVariables would take a member "void
    // *f();" for a pointer variable.
    VTP_TreeP pointer = type != nullptr ? PointerMemberFunction(single) : nullptr;
    if (pointer != nullptr) {
      if (IsVoid(type)) Report(rule, node);
      VoidParameters(rule, Kid(pointer, 1), nullptr);
      return false;
    }
    // No type specifier is required here, so member functions whose specifiers do not end in a
    // type keyword are covered too.
    if (IsFixed(single, C_1_op_dcltr_noinit, 1) && IsFunctionDeclarator(Kid(single, 0))) {
      VoidParameters(rule, Kid(single, 0), nullptr);
      return false;
    }
    if (type != nullptr && Is(Kid(node, 1), C_1_op_initdecls) && !IsAtom(Kid(node, 1))) {
      VoidVariables(rule, node);
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_typeres() {
  // The record must be a TyperesRecord, since the parameter reader, the visitor and the start test
  // all cast to it.
  RuleRecord* rule = DeclareMappedRule(new TyperesRecord{}, "typeres", C_MapDeclarations,
                                       TyperesVisit, TyperesParam);
  // One test serves both hooks: until a word set is configured both groups are empty and it
  // answers false.
  rule->startWalk = TyperesStart;
  rule->configured = TyperesStart;
}
void AuditCStandard_Declare_typeinher() {
  DeclareMappedRule("typeinher", MapClassDeclarations, TypeinherClass, RuleParamNone);
}
void AuditCStandard_Declare_voidptr() {
  DeclareConcurrentVisitRule("voidptr", VoidptrVisit, RuleParamNone)->triggers =
      AtOperators<&C_1_op_extdecl, &C_1_op_decl, &C_1_op_fndef, &C_1_op_dcltr_noinit,
                  &C_1_op_member_decl>;
}
