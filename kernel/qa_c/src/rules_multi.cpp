// No assignment, increment or decrement inside the operand of another one, and multiple
// inheritance only from abstract classes.
#include <cstring>
#include <string>
#include <vector>

#include <syn_c/c_walk.h>

#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c_internal.h"
#include "rule_family.h"
#include "side_effects.h"

namespace qa_c {
namespace {

// ---- multiass ------------------------------------------------------------------------------

bool IsSideEffect(VTP_TreeP node) {
  // An operator of either set counts only with its full arity, two kids for an assignment and one
  // for a step. A node of another length is treated as plain structure, and the search goes on
  // through its kids.
  if (!SideEffectOperators().Has(node)) return false;
  return (AssignmentOperators().Has(node) && Length(node) == 2) ||
         (StepOperators().Has(node) && Length(node) == 1);
}

// Reports the outer operator once for every side effect nested in the operand.
void NestedSideEffects(RuleRecord* rule, VTP_TreeP outer, VTP_TreeP node) {
  if (node == nullptr || IsAtom(node)) return;
  if (IsSideEffect(node)) {
    Report(rule, outer);
    // The search ends at the topmost side effect on each path. So a = (b = c++) gives one report,
    // while a = b++ + c++ gives two, both placed on the outer assignment.
    return;
  }
  for (int i = 0; i < Length(node); ++i) NestedSideEffects(rule, outer, Kid(node, i));
}

// Answers whether the node's children are to be searched in turn.
bool MultiassVisit(RuleRecord* rule, VTP_TreeP node) {
  if (node == nullptr || IsAtom(node)) return false;
  if (!IsSideEffect(node)) return true;
  for (int i = 0; i < Length(node); ++i) NestedSideEffects(rule, node, Kid(node, i));
  // The operands were just searched on behalf of this operator. Entering them again would make b =
  // c++ inside a = (b = c++) an outer operator of its own and add a report.
  return false;
}

// ---- multinher -----------------------------------------------------------------------------

bool IsAbstract(const char* name) {
  // Names are compared exactly. The list grows while Completion::Run works, so the answer for a
  // derived class can change from false to true between two levels.
  for (int i = 0; i < auditC_absclass.count; ++i) {
    const char* item = static_cast<const char*>(auditC_absclass.items[i]);
    if (item != nullptr && std::strcmp(item, name) == 0) return true;
  }
  return false;
}

// The address of absent serves as a default that no stored value can equal, so a key stored with a
// null value still counts as held. A null table holds nothing.
bool Holds(Hash_TableP table, const char* key) {
  static char absent;
  return table != nullptr && Hash_GetDefault(key, table, &absent) != &absent;
}

TListS* PureList(const char* name) {
  return auditC_absclassH != nullptr
             ? static_cast<TListS*>(Hash_GetDefault(name, auditC_absclassH, nullptr))
             : nullptr;
}

// Classes that leave pure functions of an abstract base unimplemented are abstract too, through
// any number of levels below an abstract root.
struct Completion {
  std::vector<std::pair<std::string, std::vector<std::string>>> derived;  // base -> classes
  bool done = false;

  // Adds an empty entry for an unknown base. That may move the vector's elements, so a returned
  // reference holds only until the next call with a new name; the loop in Run makes no such call
  // while it iterates.
  std::vector<std::string>& DerivedOf(const std::string& base) {
    for (auto& [name, list] : derived)
      if (name == base) return list;
    derived.emplace_back(base, std::vector<std::string>{});
    return derived.back().second;
  }

  // Works downwards from the classes without bases, one level at a time. Say Shape has pure f and
  // g, Poly derives from it and declares only f, and Disc derives from Poly and declares neither.
  // The first level finds g missing in Poly and makes Poly abstract; the second therefore passes g
  // on to Disc.
  void Run() {
    std::vector<std::string> level;
    std::vector<AuditCClassS*> classes;
    Hash_IteratorS it{};
    if (auditC_classes != nullptr)
      for (Hash_EntryP e = Hash_First(auditC_classes, &it); e != nullptr; e = Hash_Next(&it))
        classes.push_back(static_cast<AuditCClassS*>(e->value));
    for (AuditCClassS* c : classes) {
      for (int i = 0; i < c->baseNames.count; ++i)
        DerivedOf(static_cast<const char*>(c->baseNames.items[i])).push_back(c->name);
      if (c->baseNames.count == 0) level.emplace_back(c->name);
    }
    while (!level.empty()) {
      std::vector<std::string> next;
      for (const std::string& name : level) {
        // A class that is not abstract ends the descent here; its derived classes can still be
        // reached through another base.
        if (!IsAbstract(name.c_str())) continue;
        for (const std::string& d : DerivedOf(name)) {
          AddUnimplemented(name, d);
          bool known = false;
          // A class with two abstract bases on this level is checked against both but queued once.
          for (const std::string& n : next) known = known || n == d;
          if (!known) next.push_back(d);
        }
      }
      level = std::move(next);
    }
  }

  static void AddUnimplemented(const std::string& base, const std::string& name) {
    AuditCClassS* d = AuditC_GetClass(name.c_str());
    TListS* pure = PureList(base.c_str());
    if (d == nullptr || pure == nullptr || auditC_absclassH == nullptr) return;
    std::vector<std::string> missing;
    for (int i = 0; i < pure->count; ++i) {
      const char* signature = static_cast<const char*>(pure->items[i]);
      // A signature found in one of the four tables counts as implemented, whatever its access.
      if (!Holds(d->privateMethods, signature) && !Holds(d->publicMethods, signature) &&
          !Holds(d->protectedMethods, signature) && !Holds(d->definedMethods, signature))
        missing.emplace_back(signature);
    }
    if (missing.empty()) return;
    if (!IsAbstract(name.c_str())) TList_Append(&auditC_absclass, Audit_StrDup(name.c_str()));
    // The class may already have a list, from its own pure functions or from another base, so the
    // missing signatures are added to it and do not replace it.
    TListS* list = PureList(name.c_str());
    if (list == nullptr) {
      list = new TListS{};
      Hash_Put(name.c_str(), list, auditC_absclassH);
    }
    for (const std::string& signature : missing)
      TList_Append(list, Audit_StrDup(signature.c_str()));
  }
};

Completion& Abstracts() {
  static Completion completion;
  return completion;
}

// The name of a base: its identifier, or the last identifier of its qualified name.
std::string BaseName(VTP_TreeP base) {
  // For N::B the result is B, so the scope plays no part in the lookup. Another shape gives an
  // empty string, which MultinherClass counts as a concrete base.
  if (!IsFixed(base, C_1_op_base_class, 2)) return "";
  VTP_TreeP name = Kid(base, 1);
  if (IsFixed(name, C_1_op_qualified_id, 2)) name = Kid(name, 1);
  return Is(name, C_1_op_identifier) ? AtomText(name) : "";
}

void MultinherClass(VTP_TreeP node, int, void* client) {
  VTP_TreeP head = Kid(node, 0);
  if (!IsFixed(node, C_1_op_class, 2) || !IsFixed(head, C_1_op_class_head, 3) ||
      !Is(Kid(head, 0), C_1_op_class_kw) || !Is(Kid(head, 2), C_1_op_base_classes))
    return;
  VTP_TreeP bases = Kid(head, 2);
  int read = 0;
  bool concrete = false;
  // Stops as soon as the verdict is certain: two bases read and one of them concrete. A single
  // base is never reported, and neither is a list made up of abstract classes.
  for (int i = 0; i < Length(bases) && (read < 2 || !concrete); ++i) {
    ++read;
    std::string name = BaseName(Kid(bases, i));
    if (name.empty() || !IsAbstract(name.c_str())) concrete = true;
  }
  if (read >= 2 && concrete) Report(static_cast<RuleRecord*>(client), Kid(head, 1));
}

// The abstract classes are completed before the first class is looked at.
bool MultinherStart(RuleRecord*) {
  Completion& abstracts = Abstracts();
  if (!abstracts.done) {
    // The flag lives in a static object, so the completion runs once per process. A second run
    // would enter each class under its bases again.
    abstracts.done = true;
    abstracts.Run();
  }
  return true;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_multiass() {
  DeclareConcurrentVisitRule("multiass", MultiassVisit, RuleParamNone)->triggers =
      [](VTP_OperatorP op) { return SideEffectOperators().HasOperator(op); };
}
void AuditCStandard_Declare_multinher() {
  DeclareMappedRule("multinher", MapClassDeclarations, MultinherClass, RuleParamNone)->startWalk =
      MultinherStart;
}
