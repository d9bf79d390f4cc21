// Class metrics of C++ classes: friends, bases by access, data members and member functions by
// access and kind, operator functions by category, nested types, constants and template
// parameters. One walk over a class's member declarations fills a counter record per class;
// eight of the counts also go into the class table for the application metrics.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "context_parts.h"
#include "qa_c/contexts.h"
#include "qa_c/operators.h"
#include "qa_c/qa_c.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"

namespace {

using qa_c::AtomChars;
using qa_c::AtomText;
using qa_c::Is;
using qa_c::IsFixed;
using qa_c::Kid;
using qa_c::Length;

// The counters of a class, in the order of the metrics that name them.
enum Counter {
  kClasFrnd,
  kBasePriv,
  kBasePubl,
  kBaseProt,
  kBaseVirt,
  kDataPriv,
  kDataPubl,
  kDataProt,
  kDataStat,
  kFuncPriv,
  kFuncPubl,
  kFuncProt,
  kFuncVirt,
  kFuncPure,
  kFuncCons,
  kFuncInln,
  kFuncExcp,
  kFuncFrnd,
  kOperConv,
  kOperStd,
  kOperAffc,
  kOperSpec,
  kType,
  kConst,
  kGenp,
  kDataClass,
  kCounters
};

// One data source for the counter names and the declaration order of the metrics: the
// engine lists metrics in declaration order, so the order shows in every result table.
const char* const kCounterNames[kCounters] = {
    "clas_frnd", "base_priv", "base_publ", "base_prot", "base_virt", "data_priv", "data_publ",
    "data_prot", "data_stat", "func_priv", "func_publ", "func_prot", "func_virt", "func_pure",
    "func_cons", "func_inln", "func_excp", "func_frnd", "oper_conv", "oper_std",  "oper_affc",
    "oper_spec", "type",      "const",     "genp",      "data_class"};
// None of these names matches an entry of kCounterNames, so Value runs through its search and
// reports 0 for them. They are declared after the counters and follow them in the metric order.
const char* const kPlaceholders[] = {"cl_cyclo_old", "cl_func_calle", "cl_func_calli",
                                     "cl_data_vare", "cl_data_vari",  "cl_usedp",
                                     "cl_dep_deg",   "cl_dep_meth",   "cl_rfc"};

struct ClassRecord {
  VTP_TreeP item;
  // Starts at zero because the counting code increments and never assigns.
  int counts[kCounters] = {};
};

// The descriptor of the member being counted.
struct Member {
  // When a declaration carries both words, extern replaces static because it is tested last; a
  // typedef member declaration skips both tests.
  int storage = 0;  // 0 none, 1 extern, 2 static, 3 typedef
  bool isConst = false;
  int typeKind = 0;  // 0 none, 1 struct, 2 union, 3 enum, 4 class, 5 other
  // Set from AuditC_DeclarationKind. The counting code acts on 3, a declaration whose declarators
  // are walked, on 4, a member function counted without that walk, and on 5, which adds one
  // constant.
  int declKind = 0;
  int dcltrKind = 0;  // 0 data, 1 pointer, 2 function, 3 type
  int access = 0;     // 0 private, 1 protected, 2 public
  bool exception = false;
  bool isFriend = false;
  int virtualKind = 0;  // 0 not virtual, 1 virtual, 2 pure
  // 0 for a member that is no operator, 1 standard, 2 assignment, 3 conversion, 4 special, as
  // AuditC_OperatorKind returns them.
  int operatorKind = 0;
  bool isInline = false;
  bool classTyped = false;
};

// The assignment and special operator lists; index 0 is the current list, 1 the default.
struct OperatorLists {
  // Parameter writes both entries in phase 0, the current list alone in phase 1, and copies the
  // default back over the current list in phase 2.
  std::vector<VTP_OperatorP> assignment[2], special[2];
};

// The lists are read by the rules through AuditC_OperatorCategory, which has no record to
// reach them by, so they live with the library.
OperatorLists& Lists() {
  static OperatorLists lists;
  return lists;
}

struct ClassFamily {
  std::vector<std::unique_ptr<ClassRecord>> records;  // in the order of the module's classes
  // True while the records still have to be built: Compute works only when it is set and clears
  // it, and Release sets it again.
  bool computed = true;
};

struct ClassMetric : AuditMetricS {
  // Shared by all metrics declared in AuditCClass_Declare, so one walk over the classes serves
  // them together.
  ClassFamily* family;
  std::vector<VTP_OperatorP>* operators;  // its list pair, for cl_oper_affc and cl_oper_spec
  std::string fullName;                   // the engine keeps the name it is given
};

// The downcast holds because AuditCClass_Declare hands the engine ClassMetric objects; a plain
// AuditMetricS must not reach this function.
ClassMetric& Of(AuditMetricS* record) { return *static_cast<ClassMetric*>(record); }

bool InPhylum(VTP_TreeP node, VTP_PhylumP phylum) {
  return node != nullptr && VTP_PhylumHasOperator(phylum, node->op);
}

bool NameIs(VTP_TreeP node, const char* text) {
  return node != nullptr && VTP_OperatorIsAtom(node->op) && std::strcmp(AtomChars(node), text) == 0;
}

// One step through the declarator wrappers every descent passes; null when none applies.
VTP_TreeP WrapperStep(VTP_TreeP node, bool throughDefinition) {
  // The child count is tested along with the operator, so a node of unexpected shape ends the
  // descent instead of yielding a wrong child. Pointer and reference wrappers hold the inner
  // declarator as their second child.
  if (IsFixed(node, C_1_op_ptr_dcltr, 2) || IsFixed(node, C_1_op_ref_dcltr, 2)) return Kid(node, 1);
  if (IsFixed(node, C_1_op_parenth_dcltr, 1) || IsFixed(node, C_1_op_array_dcltr, 2))
    return Kid(node, 0);
  if (IsFixed(node, C_1_op_memptr_dcltr, 3)) return Kid(node, 2);
  // Callers choose whether a function definition is transparent; AuditC_VirtualKind is the one
  // that stops at it.
  if (throughDefinition && IsFixed(node, C_1_op_fndef, 4)) return Kid(node, 1);
  return nullptr;
}

bool IsInitDeclarator(VTP_TreeP node, int minSons, int maxSons) {
  int n = Length(node);
  return InPhylum(node, C_1_ph_INITDCL) && n >= minSons && n <= maxSons;
}

void CountMember(ClassRecord& r, const Member& m) {
  // Example: a public declaration of a pure virtual const function arrives with declKind 3,
  // dcltrKind 2, access 2, virtualKind 2 and isConst set. It raises func_publ, func_cons,
  // func_pure and func_virt by one each.
  int* c = r.counts;
  // Types leave first, so a typedef for a function or a pointer counts as one type and touches no
  // function or data counter.
  if (m.storage == 3 || m.dcltrKind == 3) {
    ++c[kType];
    return;
  }
  if (m.declKind == 4 || (m.declKind == 3 && m.dcltrKind == 2)) {
    // A friend function takes func_frnd in place of an access counter, so the three access
    // counters add up to the class's own functions. It still goes through the operator, const,
    // exception, virtual and inline counts below.
    if (m.isFriend)
      ++c[kFuncFrnd];
    else
      ++c[m.access == 0 ? kFuncPriv : m.access == 1 ? kFuncProt : kFuncPubl];
    switch (m.operatorKind) {
      case 3: ++c[kOperConv]; break;
      case 2: ++c[kOperAffc]; break;
      case 4: ++c[kOperSpec]; break;
      case 1: ++c[kOperStd]; break;
      default: break;
    }
    if (m.isConst) ++c[kFuncCons];
    if (m.exception) ++c[kFuncExcp];
    if (m.virtualKind == 2) ++c[kFuncPure];
    // Pure functions are included here, so func_pure is a subset of func_virt.
    if (m.virtualKind != 0) ++c[kFuncVirt];
    // A member function of kind 4 counts as inline even without the keyword; a declaration needs
    // the keyword.
    if (m.declKind == 4 || m.isInline) ++c[kFuncInln];
    return;
  }
  if (m.declKind != 3) return;
  // From here on the member is data, pointers included. Each counted member lands in exactly one
  // access counter, while static, const and class type are counted on top of that.
  ++c[m.access == 0 ? kDataPriv : m.access == 1 ? kDataProt : kDataPubl];
  if (m.storage == 2) ++c[kDataStat];
  if (m.isConst) ++c[kConst];
  if (m.classTyped) ++c[kDataClass];
}

bool DeclaresName(VTP_TreeP node) {
  return C_TreeId(node) != nullptr && !Is(node, C_1_op_errortree);
}

// A data member whose type names a class of the class table.
bool IsClassTypedMember(VTP_TreeP declaration) {
  if (!IsFixed(declaration, C_1_op_member_decl, 2)) return false;
  VTP_TreeP specifiers = Kid(declaration, 0);
  if (!Is(specifiers, C_1_op_declaration_specifiers)) return false;
  // One matching specifier is enough, so the member counts at most once however many names its
  // specifiers hold. Keywords and built-in types are passed over because they are neither
  // identifiers nor qualified names.
  for (int i = 0; i < Length(specifiers); ++i) {
    VTP_TreeP s = Kid(specifiers, i);
    // AuditC_NameText returns a shared buffer, which the lookup reads before the next specifier
    // overwrites it.
    if ((Is(s, C_1_op_identifier) || Is(s, C_1_op_qualified_id)) &&
        AuditC_IsClassName(AuditC_NameText(s)))
      return true;
  }
  return false;
}

struct Walk {
  ClassRecord* record;
  Member member;
};

void Declarator(VTP_TreeP node, int, void* client) {
  auto& w = *static_cast<Walk*>(client);
  // Each declarator starts from what the declaration says, so that one function declarator's
  // qualifiers do not carry over to the next declarator.
  Member m = w.member;
  // A struct, union, enum or class node handed in as a declarator stands for a type, so it goes to
  // the type counter and not to the data counters.
  if (Is(node, C_1_op_struct) || Is(node, C_1_op_union) || Is(node, C_1_op_enum) ||
      Is(node, C_1_op_class)) {
    m.dcltrKind = 3;
  } else if (C_IsFunction(node)) {
    // AuditC_VirtualKind answers 1 for everything that is not pure, so it may be asked only when
    // the declaration says virtual. Without this test an ordinary function would be counted as
    // virtual.
    if (m.virtualKind == 1) m.virtualKind = AuditC_VirtualKind(node);
    // Replaces the value taken from the declaration, where const belongs to the return type:
    // `const int f();` arrives with isConst true and leaves with false, while `int f() const;`
    // goes the other way.
    m.isConst = AuditC_IsConstMemberFunction(node) != 0;
    m.operatorKind = AuditC_OperatorKind(node);
    m.exception = AuditC_HasExceptionSpec(node) != 0;
    m.dcltrKind = 2;
  } else {
    m.dcltrKind = C_IsPointer(node) != 0 ? 1 : 0;
  }
  // A declarator without an identifier is not counted as a member; the enumerator count below does
  // not depend on this test.
  if (DeclaresName(node)) CountMember(*w.record, m);
  // Each enumerator is a constant of the class, so `enum Color { Red, Green, Blue };` adds 3 to
  // const besides the one type. An enum named without its list adds none.
  if (m.typeKind == 3 && IsFixed(node, C_1_op_enum, 2) && Is(Kid(node, 1), C_1_op_enumlist)) {
    VTP_TreeP list = Kid(node, 1);
    for (int i = 0; i < Length(list); ++i)
      if (Is(Kid(list, i), C_1_op_enumerator)) ++w.record->counts[kConst];
  }
}

int MemberDeclaration(VTP_TreeP node, int, void* client) {
  auto& w = *static_cast<Walk*>(client);
  Member& m = w.member;
  // One Walk serves the whole class, so the descriptor is cleared here to keep the flags of one
  // declaration from leaking into the next.
  m = Member{};
  m.declKind = AuditC_DeclarationKind(node);
  switch (m.declKind) {
    case 0: return 1;
    case 5: ++w.record->counts[kConst]; return 0;
    case 3: {
      m.access = AuditC_MemberAccess(node);
      TListS types{};
      C_GetTypes(node, &types);
      // Kinds 0 and 5 are provisional and give way to a later specifier, while 1 to 4 stay. The
      // kinds 5, 4 in that order give 4, and 4, 5 give 4 as well.
      for (int i = 0; i < types.count; ++i)
        if (m.typeKind == 0 || m.typeKind == 5)
          m.typeKind = AuditC_TypeSpecKind(static_cast<VTP_TreeP>(types.items[i]));
      TList_Destroy(&types);
      if (C_HasStorageClass(node, "typedef")) {
        m.storage = 3;
      } else {
        if (C_HasStorageClass(node, "static")) m.storage = 2;
        if (C_HasStorageClass(node, "extern")) m.storage = 1;
      }
      m.isFriend = C_HasStorageClass(node, "friend") != 0;
      // Only virtual or not is known from the specifiers; Declarator raises the value to 2 when
      // the declarator is a pure function.
      m.virtualKind = C_HasStorageClass(node, "virtual") != 0 ? 1 : 0;
      m.isInline = C_HasStorageClass(node, "inline") != 0;
      m.isConst = C_HasQualifier(node, "const") != 0;
      // A befriended struct, union or class is counted once and the declaration ends here. Walking
      // its declarators would also count it as a type or data member of this class.
      if (m.isFriend && (m.typeKind == 1 || m.typeKind == 2 || m.typeKind == 4)) {
        ++w.record->counts[kClasFrnd];
        return 0;
      }
      // The name lookup is needed only when no struct, union, enum or class specifier has settled
      // the kind.
      if (m.typeKind == 0 || m.typeKind == 5) m.classTyped = IsClassTypedMember(node);
      // w.member now holds what all declarators of this declaration have in common; Declarator
      // copies it and adds what is particular to each one.
      C_MapDeclarators(node, Declarator, &w);
      return 0;
    }
    case 4:
      m.access = AuditC_MemberAccess(node);
      // The function node is examined directly here, since this case has no Declarator call to
      // fill in the operator, exception and const fields. virtualKind therefore stays at 0 or 1.
      m.operatorKind = AuditC_OperatorKind(node);
      m.exception = AuditC_HasExceptionSpec(node) != 0;
      if (C_HasStorageClass(node, "static")) m.storage = 2;
      if (C_HasStorageClass(node, "extern")) m.storage = 1;
      m.isFriend = C_HasStorageClass(node, "friend") != 0;
      m.virtualKind = C_HasStorageClass(node, "virtual") != 0 ? 1 : 0;
      m.isConst = AuditC_IsConstMemberFunction(node) != 0;
      if (DeclaresName(node)) CountMember(*w.record, m);
      return 0;
    default: return 0;
  }
}

// Bases listed without an access specifier take the default of the class key.
void CountBases(VTP_TreeP classNode, ClassRecord& r) {
  VTP_TreeP head = Kid(classNode, 0);
  // A class without a base list returns here and keeps its base counters at zero.
  if (!IsFixed(head, C_1_op_class_head, 3) || !Is(Kid(head, 2), C_1_op_base_classes)) return;
  VTP_TreeP key = Kid(head, 0);
  // Default access by class key: private for class, public for struct. Any other key leaves the
  // counters alone.
  auto byKey = [&] {
    if (Is(key, C_1_op_class_kw)) ++r.counts[kBasePriv];
    if (Is(key, C_1_op_struct_kw)) ++r.counts[kBasePubl];
  };
  VTP_TreeP bases = Kid(head, 2);
  for (int i = 0; i < Length(bases); ++i) {
    VTP_TreeP base = Kid(bases, i);
    if (!IsFixed(base, C_1_op_base_class, 2)) continue;
    VTP_TreeP first = Kid(base, 0);
    if (Is(first, C_1_op_none)) {
      byKey();
      continue;
    }
    if (!Is(first, C_1_op_access_list)) continue;
    bool access = false;
    for (int k = 0; k < Length(first); ++k) {
      VTP_TreeP word = Kid(first, k);
      // Virtual is counted in addition to the access, so `virtual public B` raises both base_virt
      // and base_publ.
      if (Is(word, C_1_op_storage_class) && NameIs(word, "virtual")) ++r.counts[kBaseVirt];
      if (!Is(word, C_1_op_access_specifier)) continue;
      if (NameIs(word, "private")) {
        ++r.counts[kBasePriv];
        access = true;
      } else if (NameIs(word, "public")) {
        ++r.counts[kBasePubl];
        access = true;
      } else if (NameIs(word, "protected")) {
        ++r.counts[kBaseProt];
        access = true;
      }
    }
    // The list can hold virtual alone. In `class D : virtual B` no access word is found, so the
    // base counts in base_virt and, through the class key, in base_priv.
    if (!access) byKey();
  }
}

void MeasureClass(VTP_TreeP classNode, ClassRecord& r) {
  char* name = AuditC_QualifiedName(classNode);
  // The name is needed only for this lookup and is freed right after it. The entry may be null, in
  // which case the class still gets its own record.
  AuditCClassS* entry = AuditC_GetClass(name);
  if (name != nullptr) Audit_StrFree(name);
  // A template definition is looked for three levels above the class node. Up stops at null near
  // the root, which IsFixed accepts. `template <class T, int N>` adds 2 to genp.
  VTP_TreeP above = qa_c::Up(classNode, 3);
  if (IsFixed(above, C_1_op_template_def, 3) && Is(Kid(above, 1), C_1_op_template_parms))
    r.counts[kGenp] += Length(Kid(above, 1));
  CountBases(classNode, r);
  Walk w{&r, {}};
  C_MapDeclarations(Kid(classNode, 1), MemberDeclaration, &w);
  if (entry == nullptr) return;
  // These are assignments, so measuring a class again overwrites its table entry instead of adding
  // to it.
  entry->funcPrivate = r.counts[kFuncPriv];
  entry->funcPublic = r.counts[kFuncPubl];
  entry->funcProtected = r.counts[kFuncProt];
  entry->funcPure = r.counts[kFuncPure];
  entry->dataPrivate = r.counts[kDataPriv];
  entry->dataPublic = r.counts[kDataPubl];
  entry->dataProtected = r.counts[kDataProt];
  entry->dataClass = r.counts[kDataClass];
}

void Compute(AuditMetricS* metric) {
  ClassFamily& f = *Of(metric).family;
  // The first metric computed builds the records for the whole family; the calls of the others
  // return here until Release.
  if (!f.computed) return;
  f.computed = false;
  const TListS& classes = auditC_contents.classItems;
  for (int i = 0; i < classes.count; ++i) {
    f.records.push_back(std::make_unique<ClassRecord>());
    f.records.back()->item = static_cast<VTP_TreeP>(classes.items[i]);
    MeasureClass(f.records.back()->item, *f.records.back());
  }
  // The lack of cohesion is computed with the application totals, into its table, which the
  // summary step joins to the class table: selected alone, it has them computed.
  if (AuditMetricS* locm = AuditMetric_FromName(auditC_classLevel, "cl_locm", nullptr);
      locm != nullptr && locm->selected)
    if (AuditMetricS* totals = AuditMetric_FromName(auditC_applicationLevel, "ap_clas", nullptr);
        totals != nullptr && totals->compute != nullptr)
      totals->compute(totals);
}

void Release(AuditMetricS* metric) {
  ClassFamily& f = *Of(metric).family;
  // Nothing has been built since the last release, or another metric of the family has already
  // released the records.
  if (f.computed) return;
  f.computed = true;
  f.records.clear();
}

Audit_Word Value(AuditMetricS* metric, void* item) {
  // Drops the three characters of the "cl_" prefix: "cl_func_priv" becomes "func_priv", whose
  // index in kCounterNames is the index into counts. Both arrays must therefore keep the order of
  // the Counter enum.
  const char* counter = std::strlen(metric->name) > 3 ? metric->name + 3 : "";
  for (auto& r : Of(metric).family->records) {
    // Classes are matched by node address, so the item must be the same node that the class list
    // held during Compute.
    if (r->item != item) continue;
    for (int i = 0; i < kCounters; ++i)
      if (std::strcmp(kCounterNames[i], counter) == 0) return r->counts[i];
    return 0;  // the placeholders and cl_locm
  }
  return 0;
}

bool KindIs(TListS* entry, const char* kind) {
  return entry != nullptr && entry->count >= 1 && entry->items[0] != nullptr &&
         std::strcmp(static_cast<const char*>(entry->items[0]), kind) == 0;
}

// Bounds of one "MINMAX" entry, handed on as a value of its own.
int ResetBounds(AuditMetricS* metric, const char* format, void* name, TListS* entry, int phase) {
  // AuditCMetric_ResetMinmax gets a list made of the metric's name and a single entry, so LIST
  // entries in the original value do not reach it.
  TListS value{};
  TList_Append(&value, name);
  TList_Append(&value, entry);
  int refused = AuditCMetric_ResetMinmax(metric, format, &value, phase);
  TList_Destroy(&value);
  return refused;
}

// Bounds for every member; the two operator members also take the list of operators that
// make up their category.
int Parameter(AuditMetricS* metric, const char* format, TListS* value, int phase) {
  ClassMetric& m = Of(metric);
  m.family->computed = true;
  // The counts stored in the class table need the browser's classes.
  if (phase == 0 || phase == 1)
    if (AuditContextS* browser = AuditContext_FromName("browser", nullptr)) browser->selected = 1;
  if (m.operators == nullptr) {
    AuditCMetric_ResetMinmax(metric, format, value, phase);
    return 0;
  }
  if (phase == 2) {
    // Phase 2 puts back the operator list last set in phase 0.
    m.operators[0] = m.operators[1];
    return AuditCMetric_ResetMinmax(metric, format, value, phase);
  }
  if (phase != 0 && phase != 1) return 0;
  // Element 0 is the name, so the entries begin at 1.
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    auto* entry = static_cast<TListS*>(value->items[i]);
    if (KindIs(entry, "LIST")) {
      std::vector<VTP_OperatorP> list;
      for (int k = 1; k < entry->count; ++k) {
        auto* item = static_cast<TListS*>(entry->items[k]);
        if (!KindIs(item, "STRING") || item->count < 2) continue;
        // An operator spelling that the table does not know is left out, and the rest of the list
        // is still taken.
        if (VTP_OperatorP op =
                AuditC_OperatorByText(static_cast<const char*>(item->items[1]), nullptr))
          list.push_back(op);
      }
      // The new list replaces the old one entirely, so a LIST without known operators empties the
      // category.
      m.operators[0] = list;
      if (phase == 0) m.operators[1] = list;
    } else if (KindIs(entry, "MINMAX")) {
      ResetBounds(metric, format, value->items[0], entry, phase);
    } else {
      return 1;
    }
  }
  return 0;
}

bool Holds(const std::vector<VTP_OperatorP>& list, VTP_OperatorP op) {
  // Operators are compared by pointer, which is how the tree nodes refer to them.
  return std::find(list.begin(), list.end(), op) != list.end();
}

// Needed ahead of its definition because Joined and ExprTextOf call each other for nested names.
std::string ExprTextOf(VTP_TreeP node);

std::string Joined(VTP_TreeP node, const char* separator) {
  std::string out;
  for (int i = 0; i < Length(node); ++i) {
    if (i > 0) out += separator;
    out += ExprTextOf(Kid(node, i));
  }
  return out;
}

std::string ExprTextOf(VTP_TreeP node) {
  if (node == nullptr) return "";
  if (Is(node, C_1_op_this)) return "this";
  if (VTP_OperatorIsAtom(node->op)) return AtomText(node);
  if (Is(node, C_1_op_dot)) return Joined(node, ".");
  if (Is(node, C_1_op_arrow)) return Joined(node, "->");
  if (Is(node, C_1_op_qualified_id) || Is(node, C_1_op_scope) || Is(node, C_1_op_global_scope))
    return Joined(node, "::");
  // Template arguments are dropped, so a qualified name built from `List<int>` and `size` reads
  // "List::size". Node kinds not handled here yield an empty string.
  if (Is(node, C_1_op_template_name)) return ExprTextOf(Kid(node, 0));
  return "";
}

}  // namespace

std::string qa_c::ExprText(VTP_TreeP node) { return ExprTextOf(node); }

const char* AuditC_NameText(VTP_TreeP node) {
  // The returned pointer refers to this one buffer and its text lasts until the next call; a
  // caller that needs it longer must copy it.
  static std::string buffer;
  buffer = ExprTextOf(node);
  return buffer.c_str();
}

int AuditC_IsClassName(const char* name) { return AuditC_GetClass(name) != nullptr ? 1 : 0; }

VTP_OperatorP AuditC_OperatorByText(const char* text, VTP_FormalismP) {
  // The table holds the addresses of the operator variables and reads them at lookup, so it
  // follows their current values. Several spellings may share an operator: "(", ")" and "()" all
  // give the same one.
  static const std::pair<const char*, VTP_OperatorP*> kTexts[] = {
      {"*", &C_1_op_op_mult},         {"/", &C_1_op_op_div},
      {"%", &C_1_op_op_mod},          {"+", &C_1_op_op_plus},
      {"-", &C_1_op_op_minus},        {"&", &C_1_op_op_bwand},
      {"|", &C_1_op_op_bwor},         {"^", &C_1_op_op_bwxor},
      {"~", &C_1_op_op_bwnot},        {",", &C_1_op_op_comma},
      {"==", &C_1_op_op_eq},          {"<", &C_1_op_op_less},
      {">", &C_1_op_op_greater},      {"<=", &C_1_op_op_leq},
      {">=", &C_1_op_op_geq},         {"!=", &C_1_op_op_neq},
      {"+=", &C_1_op_op_ass_plus},    {"-=", &C_1_op_op_ass_minus},
      {"*=", &C_1_op_op_ass_mult},    {"/=", &C_1_op_op_ass_div},
      {"%=", &C_1_op_op_ass_mod},     {"^=", &C_1_op_op_ass_bwxor},
      {"&=", &C_1_op_op_ass_bwand},   {"|=", &C_1_op_op_ass_bwor},
      {"<<=", &C_1_op_op_ass_lshift}, {">>=", &C_1_op_op_ass_rshift},
      {"=", &C_1_op_op_ass},          {"<<", &C_1_op_op_lshift},
      {">>", &C_1_op_op_rshift},      {"++", &C_1_op_op_incr},
      {"--", &C_1_op_op_decr},        {"&&", &C_1_op_op_and},
      {"||", &C_1_op_op_or},          {"!", &C_1_op_op_not},
      {"?", &C_1_op_op_cond},         {"?:", &C_1_op_op_cond},
      {"->", &C_1_op_op_arrow},       {"->*", &C_1_op_op_pmap},
      {"()", &C_1_op_op_parenth},     {"(", &C_1_op_op_parenth},
      {")", &C_1_op_op_parenth},      {"[]", &C_1_op_op_croch},
      {"[", &C_1_op_op_croch},        {"]", &C_1_op_op_croch},
      {"new", &C_1_op_op_new},        {"new[]", &C_1_op_op_new_array},
      {"delete", &C_1_op_op_delete},  {"delete[]", &C_1_op_op_delete_array},
  };
  if (text == nullptr) return nullptr;
  for (const auto& [name, op] : kTexts)
    if (std::strcmp(name, text) == 0) return *op;
  return nullptr;
}

int AuditC_OperatorCategory(VTP_TreeP token) {
  if (token == nullptr) return 1;
  const OperatorLists& lists = Lists();
  // The assignment list is searched first, so an operator placed in both lists counts as
  // assignment. One found in neither list, like a null token, is standard.
  if (Holds(lists.assignment[0], token->op)) return 2;
  if (Holds(lists.special[0], token->op)) return 4;
  return 1;
}

int AuditC_OperatorKind(VTP_TreeP node) {
  // Peels one wrapper per round until it reaches the function declarator. For `T& operator+=(int)`
  // it passes the reference, finds the operator in the function's name and returns 2 if += is in
  // the current assignment list.
  for (;;) {
    if (VTP_TreeP next = WrapperStep(node, true)) {
      node = next;
    } else if (IsInitDeclarator(node, 1, 1 << 30)) {
      node = Kid(node, 0);
    } else if (IsFixed(node, C_1_op_func_dcltr, 4)) {
      VTP_TreeP name = Kid(node, 0);
      if (IsFixed(name, C_1_op_operator, 1)) {
        VTP_TreeP op = Kid(name, 0);
        // An operator named by a type is a conversion, such as `operator int()`, and belongs to no
        // configurable list.
        if (Is(op, C_1_op_type_id)) return 3;
        return InPhylum(op, C_1_ph_OPER) ? AuditC_OperatorCategory(op) : 0;
      }
      // Array new and delete can also arrive as an array declarator wrapped around the operator;
      // other operators in that shape give 0.
      if (IsFixed(name, C_1_op_array_dcltr, 2) && IsFixed(Kid(name, 0), C_1_op_operator, 1)) {
        VTP_TreeP op = Kid(Kid(name, 0), 0);
        if (Is(op, C_1_op_op_new) || Is(op, C_1_op_op_delete)) return AuditC_OperatorCategory(op);
      }
      return 0;
    } else {
      return 0;
    }
  }
}

int AuditC_IsConversionOperator(VTP_TreeP node) { return AuditC_OperatorKind(node) == 3 ? 1 : 0; }

int AuditC_HasExceptionSpec(VTP_TreeP node) {
  for (;;) {
    if (VTP_TreeP next = WrapperStep(node, true)) {
      node = next;
    } else if (IsInitDeclarator(node, 1, 1)) {
      node = Kid(node, 0);
    } else {
      // The exception specification is the fourth child of the function declarator; anything else
      // there, or a node that is no function, gives 0.
      return IsFixed(node, C_1_op_func_dcltr, 4) && Is(Kid(node, 3), C_1_op_exception_spec) ? 1 : 0;
    }
  }
}

int AuditC_IsConstMemberFunction(VTP_TreeP node) {
  for (;;) {
    if (VTP_TreeP next = WrapperStep(node, true)) {
      node = next;
    } else if (IsFixed(node, C_1_op_dcltr_noinit, 1) || IsFixed(node, C_1_op_dcltr_affinit, 2)) {
      node = Kid(node, 0);
    } else if (IsFixed(node, C_1_op_subfndef, 3)) {
      node = Kid(node, 1);
    } else {
      // Looks at the qualifiers of the function declarator itself, its third child, so a const in
      // the return type has no influence.
      VTP_TreeP qualifiers = IsFixed(node, C_1_op_func_dcltr, 4) ? Kid(node, 2) : nullptr;
      return Is(qualifiers, C_1_op_type_qualifiers) && C_HasQualifier(qualifiers, "const") ? 1 : 0;
    }
  }
}

int AuditC_VirtualKind(VTP_TreeP node) {
  for (;;) {
    if (VTP_TreeP next = WrapperStep(node, false)) {
      node = next;
    } else if (IsFixed(node, C_1_op_dcltr_affinit, 2) && Is(Kid(node, 1), C_1_op_integer) &&
               AtomText(Kid(node, 1)) == "0") {
      node = Kid(node, 0);
    } else {
      // The function declarator is reached by removing `= 0`, which gives 2. The wrapper of a
      // declarator without initializer is not removed, so `virtual void f();` stops at that
      // wrapper and gives 1.
      return Is(node, C_1_op_func_dcltr) ? 2 : 1;
    }
  }
}

void AuditCClass_Declare() {
  // The family and its records live for the whole process.
  auto* f = new ClassFamily;
  OperatorLists& lists = Lists();
  auto declare = [&](const std::string& name, Query_TypeP type) {
    auto* metric = new ClassMetric{};
    metric->family = f;
    // Points at the pair of current and default list; the null pointer in the other metrics is
    // what sends Parameter down its bounds-only path.
    if (name == "cl_oper_affc") metric->operators = lists.assignment;
    if (name == "cl_oper_spec") metric->operators = lists.special;
    metric->fullName = name;
    AuditMetric_Declare(metric, metric->fullName.c_str(), AuditCMetric_String, Parameter, Compute,
                        Release, Value, AuditCMetric_CheckBounds, auditC_classLevel, type);
  };
  for (const char* counter : kCounterNames)
    declare(std::string("cl_") + counter, query_IntegerType);
  for (const char* name : kPlaceholders) declare(name, query_IntegerType);
  declare("cl_locm", query_NumberType);
}
