// The C++ contexts "absclass", "classdata" and "newarray": facts about the whole application
// that rules need across modules (abstract classes with their pure functions, the data members
// of each class, the pointers given an array by new). They write no file.
#include <string>

#include <qa/audit.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "context_parts.h"
#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"

TListS auditC_absclass = {};
Hash_TableP auditC_absclassH = nullptr;
Hash_TableP auditC_classdata = nullptr;
TListS* auditC_arrays = nullptr;

using namespace qa_c;

namespace {

TListS& Arrays() {
  static TListS arrays;
  return arrays;
}

// Frees the lists of texts a table holds and empties it.
void EmptyListTable(Hash_TableP table) {
  if (table == nullptr) return;
  Hash_IteratorS it{};
  for (Hash_EntryP e = Hash_First(table, &it); e != nullptr; e = Hash_Next(&it)) {
    auto* list = static_cast<TListS*>(e->value);
    qa_c::FreeTexts(list);
    TList_Destroy(list);
    delete list;
  }
  Hash_TableReset(table);
}

// Appends a copy of the text to the list stored under the key, made on first use.
void AppendUnder(Hash_TableP table, const char* key, const char* text) {
  auto* list = static_cast<TListS*>(Hash_GetDefault(key, table, nullptr));
  if (list == nullptr) {
    list = new TListS{};
    Hash_Put(key, list, table);
  }
  TList_Append(list, Audit_StrDup(text));
}

int Parameter(AuditContextS*, TListS*, int) { return 0; }
void Nothing(AuditContextS*) {}

// ---- absclass ----

// 2 when the declarator declares a pure function (= 0), with its signature; 1 otherwise.
int PureKind(VTP_TreeP d, std::string* signature) {
  while (d != nullptr) {
    if (IsFixed(d, C_1_op_dcltr_affinit, 2) && Is(Kid(d, 1), C_1_op_integer) &&
        qa_c::AtomText(Kid(d, 1)) == "0") {
      d = Kid(d, 0);
    } else if (IsFixed(d, C_1_op_func_dcltr, 4) && Is(Kid(d, 0), C_1_op_identifier)) {
      *signature = AuditC_Signature(d);
      return 2;
    } else if (Is(d, C_1_op_ptr_dcltr) || Is(d, C_1_op_ref_dcltr)) {
      d = Kid(d, 1);
    } else if (Is(d, C_1_op_parenth_dcltr) || Is(d, C_1_op_array_dcltr)) {
      d = Kid(d, 0);
    } else if (Is(d, C_1_op_memptr_dcltr)) {
      d = Kid(d, 2);
    } else {
      return 1;
    }
  }
  return 1;
}

struct AbstractClass {
  std::string name;
  int pure = 0;
};

void PureDeclarator(VTP_TreeP d, int position, void* client) {
  auto* cls = static_cast<AbstractClass*>(client);
  if (position != 1 || !C_IsFunction(d)) return;
  VTP_TreeP id = C_TreeId(d);
  if (id == nullptr || Is(id, C_1_op_errortree)) return;
  std::string signature;
  if (PureKind(d, &signature) != 2) return;
  ++cls->pure;
  AppendUnder(auditC_absclassH, cls->name.c_str(), signature.c_str());
}

int AbsMember(VTP_TreeP node, int, void* client) {
  int kind = AuditC_DeclarationKind(node);
  if (kind == 3 && C_HasStorageClass(node, "virtual"))
    C_MapDeclarators(node, PureDeclarator, client);
  return kind == 3 || kind == 4 ? 0 : 1;
}

void AbsClass(VTP_TreeP node, int, void*) {
  char* qualified = AuditC_QualifiedName(node);
  AbstractClass cls{qualified != nullptr ? qualified : ""};
  C_MapDeclarations(Kid(node, 1), AbsMember, &cls);
  if (cls.pure >= 1)
    TList_Append(&auditC_absclass, qualified != nullptr ? Audit_StrDup(qualified) : nullptr);
  if (qualified != nullptr) Audit_StrFree(qualified);
}

void AbsStart(AuditContextS*) {
  for (int i = 0; i < auditC_absclass.count; ++i)
    if (auditC_absclass.items[i] != nullptr)
      Audit_StrFree(static_cast<char*>(auditC_absclass.items[i]));
  auditC_absclass.count = 0;
  EmptyListTable(auditC_absclassH);
}

void AbsCompute(AuditContextS*) { qa_c::MapModuleClasses(auditC_contents.tree, AbsClass, nullptr); }

// ---- classdata ----

const char* DataMemberName(VTP_TreeP d) {
  bool noinit = IsFixed(d, C_1_op_dcltr_noinit, 1);
  bool affinit = IsFixed(d, C_1_op_dcltr_affinit, 2);
  if (!noinit && !affinit && !IsFixed(d, C_1_op_dcltr_callinit, 2)) return nullptr;
  VTP_TreeP inner = Kid(d, 0);
  if (Is(inner, C_1_op_identifier)) return C_TreeName(inner);
  if (IsFixed(inner, C_1_op_ptr_dcltr, 2) && Is(Kid(inner, 1), C_1_op_identifier))
    return C_TreeName(Kid(inner, 1));
  if ((noinit || affinit) && IsFixed(inner, C_1_op_array_dcltr, 2) &&
      Is(Kid(inner, 0), C_1_op_identifier))
    return C_TreeName(Kid(inner, 0));
  return nullptr;
}

void ClassMembers(VTP_TreeP cls, const char* name) {
  VTP_TreeP sections = Kid(cls, 1);
  for (int s = 0; s < Length(sections); ++s) {
    VTP_TreeP section = Kid(sections, s);
    if (!IsFixed(section, C_1_op_class_decls_section, 2) ||
        !Is(Kid(section, 1), C_1_op_component_decl_list))
      continue;
    VTP_TreeP members = Kid(section, 1);
    for (int m = 0; m < Length(members); ++m) {
      VTP_TreeP member = Kid(members, m);
      if (!IsFixed(member, C_1_op_member_decl, 2)) continue;
      VTP_TreeP declarators = Kid(member, 1);
      if (!Is(declarators, C_1_op_initdecls) || Length(declarators) != 1) continue;
      if (const char* field = DataMemberName(Kid(declarators, 0)))
        AppendUnder(auditC_classdata, name, field);
    }
  }
}

// A class whose data members are gathered (not searched further); false for any other node.
bool ClassDataAt(VTP_TreeP node) {
  if (!IsFixed(node, C_1_op_class, 2)) return false;
  VTP_TreeP head = Kid(node, 0);
  if (!IsFixed(head, C_1_op_class_head, 3) || !Is(Kid(head, 0), C_1_op_class_kw) ||
      !Is(Kid(head, 1), C_1_op_identifier))
    return false;
  ClassMembers(node, C_TreeName(Kid(head, 1)));
  return true;
}

// ---- newarray ----

bool HasArray(VTP_TreeP node) {
  if (Is(node, C_1_op_array_dcltr)) return true;
  for (int i = 0; i < Length(node); ++i)
    if (HasArray(Kid(node, i))) return true;
  return false;
}

void AddNames(VTP_TreeP node, TListS* arrays) {
  if (Is(node, C_1_op_identifier)) TList_Append(arrays, Audit_StrDup(C_TreeName(node)));
  for (int i = 0; i < Length(node); ++i) AddNames(Kid(node, i), arrays);
}

// The type of a `new` of three children, when it is a type_id of two children.
VTP_TreeP NewTypeId(VTP_TreeP node) {
  if (!IsFixed(node, C_1_op_new, 3)) return nullptr;
  VTP_TreeP type = Kid(node, 1);
  return IsFixed(type, C_1_op_type_id, 2) ? type : nullptr;
}

// A pointer initialised or assigned an array by `new`, its names added (not searched further);
// false for any other node.
bool NewArrayAt(VTP_TreeP node, TListS* arrays) {
  if (IsFixed(node, C_1_op_dcltr_affinit, 2)) {
    VTP_TreeP pointer = Kid(node, 0);
    VTP_TreeP type = NewTypeId(Kid(node, 1));
    if (IsFixed(pointer, C_1_op_ptr_dcltr, 2) && Is(Kid(pointer, 0), C_1_op_none) &&
        type != nullptr) {
      if (Is(Kid(pointer, 1), C_1_op_identifier) && Is(Kid(type, 1), C_1_op_array_dcltr))
        AddNames(Kid(pointer, 1), arrays);
      else if (HasArray(Kid(type, 1)))
        AddNames(Kid(pointer, 1), arrays);
      return true;
    }
  }
  if (IsFixed(node, C_1_op_ass, 2) && Is(Kid(node, 0), C_1_op_identifier)) {
    VTP_TreeP type = NewTypeId(Kid(node, 1));
    if (type != nullptr && Is(Kid(type, 1), C_1_op_array_dcltr)) {
      AddNames(Kid(node, 0), arrays);
      return true;
    }
  }
  return false;
}

// The operators of the nodes the search looks at more closely, read once per search.
struct SearchOps {
  VTP_OperatorP classOp = C_1_op_class;
  VTP_OperatorP affinit = C_1_op_dcltr_affinit;
  VTP_OperatorP ass = C_1_op_ass;
};

// Searches for both facts at once, each left out of the subtrees it has dealt with; a null
// list of arrays searches for the class data only. The node is neither null nor an atom; the
// walk visits every other node of a module, so it reads the children in place.
void Search(VTP_TreeP node, bool classes, TListS* arrays, const SearchOps& ops) {
  const VTP_OperatorP op = node->op;
  if (classes && op == ops.classOp && ClassDataAt(node)) classes = false;
  if (arrays != nullptr && (op == ops.affinit || op == ops.ass) && NewArrayAt(node, arrays))
    arrays = nullptr;
  if (!classes && arrays == nullptr) return;
  VTP_TreeP* slots;
  int length;
  if (VTP_OperatorIsList(op)) {
    slots = reinterpret_cast<VTP_TreeP*>(reinterpret_cast<VTP_ListTreeS*>(node)->sons.items);
    length = reinterpret_cast<VTP_ListTreeS*>(node)->sons.count;
  } else {
    slots = VTP_FixSons(node);
    length = static_cast<int>(op->arity);
  }
  for (int i = 0; i < length; ++i) {
    VTP_TreeP child = slots[i];
    if (child != nullptr && !VTP_OperatorIsAtom(child->op)) Search(child, classes, arrays, ops);
  }
}

void Search(VTP_TreeP tree, bool classes, TListS* arrays) {
  if (tree != nullptr && !VTP_OperatorIsAtom(tree->op)) Search(tree, classes, arrays, SearchOps{});
}

// Both facts are gathered from the same trees, so the first of them to see a tree searches it
// for the other too, when that one is selected; the other takes what was found for it.
struct Facts {
  AuditContextS* classdata = nullptr;
  AuditContextS* newarray = nullptr;
  VTP_TreeP searched = nullptr;  // the tree the arrays below were found in
  TListS arrays{};
};

Facts& TheFacts() {
  static Facts facts;
  return facts;
}

void ForgetSearch() {
  Facts& f = TheFacts();
  f.searched = nullptr;
  qa_c::FreeTexts(&f.arrays);
}

void ClassDataStart(AuditContextS*) {
  EmptyListTable(auditC_classdata);
  ForgetSearch();
}

void ClassDataCompute(AuditContextS*) {
  Facts& f = TheFacts();
  ForgetSearch();
  bool both = f.newarray != nullptr && f.newarray->selected != 0;
  Search(auditC_contents.tree, true, both ? &f.arrays : nullptr);
  if (both) f.searched = auditC_contents.tree;
}

void NewArrayStart(AuditContextS*) {
  qa_c::FreeTexts(auditC_arrays);
  ForgetSearch();
}

void NewArrayCompute(AuditContextS*) {
  Facts& f = TheFacts();
  if (f.searched != nullptr && f.searched == auditC_contents.tree) {
    for (int i = 0; i < f.arrays.count; ++i) TList_Append(auditC_arrays, f.arrays.items[i]);
    f.arrays.count = 0;  // the texts moved
    f.searched = nullptr;
    return;
  }
  ForgetSearch();
  Search(auditC_contents.tree, false, auditC_arrays);
}

}  // namespace

// Each run starts from empty tables (the start callbacks empty them); what a run collects stays
// for its rules until the next run starts.
void AuditCAbsClass_Declare() {
  // Declared records live for the whole process.
  AuditContext_Declare(new AuditContextS{}, "absclass", AuditCContext_String, Parameter, AbsStart,
                       AbsCompute, Nothing);
  if (auditC_absclassH == nullptr)
    auditC_absclassH = Hash_TableCreate(&hash_KeyString, &hash_ValuePtr, 256, HASH_OWN_KEYS);
}

void AuditCClassData_Declare() {
  TheFacts().classdata = new AuditContextS{};
  AuditContext_Declare(TheFacts().classdata, "classdata", AuditCContext_String, Parameter,
                       ClassDataStart, ClassDataCompute, Nothing);
  if (auditC_classdata == nullptr)
    auditC_classdata = Hash_TableCreate(&hash_KeyString, &hash_ValuePtr, 256, HASH_OWN_KEYS);
}

void AuditCNewArray_Declare() {
  TheFacts().newarray = new AuditContextS{};
  AuditContext_Declare(TheFacts().newarray, "newarray", AuditCContext_String, Parameter,
                       NewArrayStart, NewArrayCompute, Nothing);
  auditC_arrays = &Arrays();
}
