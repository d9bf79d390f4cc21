// The call model: finding or making nodes, the module walk with its operator groups and
// declared-name sets, the resolution of calls and references, and the numbering.
#include "call_model.h"

#include <strings.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include <adafront/adafront.h>
#include <qa/audit.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// ---- Operator groups ----

bool Ignored(VTP_TreeP node) {
  // Subtrees that Scan and Walk pass over whole. Walk tests this only after the declaration forms,
  // which lets WalkRenaming read a subprogram's renaming part first.
  return IsAny(node, {ADA_4_op_formal_package_box, ADA_4_op_goto_statement,
                      ADA_4_op_index_subtype_definition, ADA_4_op_raise_statement,
                      ADA_4_op_renaming, ADA_4_op_in_out_parameter, ADA_4_op_out_parameter,
                      ADA_4_op_requeue_statement, ADA_4_op_abort_statement,
                      ADA_4_op_use_package_clause, ADA_4_op_use_type_clause, ADA_4_op_with_clause,
                      ADA_4_op_enumeration_type_definition, ADA_4_op_identifiers_list});
}

// Of these two-child forms just child 1 is scanned: in X := F (Y) the target X is passed over
// while the right side is scanned for names. A node of another length is left to the later tests.
bool FirstChildSkipped(VTP_TreeP node) {
  return Length(node) == 2 &&
         IsAny(node, {ADA_4_op_at_clause, ADA_4_op_assignment_statement, ADA_4_op_assembly_code,
                      ADA_4_op_subtype_indication, ADA_4_op_exit_statement,
                      ADA_4_op_qualified_expression, ADA_4_op_slice, ADA_4_op_entry_index,
                      ADA_4_op_for, ADA_4_op_pragma, ADA_4_op_reverse, ADA_4_op_subtype_declaration,
                      ADA_4_op_procedure_header, ADA_4_op_named_association, ADA_4_op_variant});
}

bool ParameterGroup(VTP_TreeP node) {
  return Length(node) == 3 &&
         IsAny(node, {ADA_4_op_access_parameter, ADA_4_op_parameter, ADA_4_op_in_parameter});
}

bool ClauseGroup(VTP_TreeP node) {
  return Length(node) == 3 &&
         IsAny(node, {ADA_4_op_component_clause, ADA_4_op_record_representation_clause,
                      ADA_4_op_entry_declaration});
}

bool CallGroup(VTP_TreeP node) {
  return IsAny(
      node, {ADA_4_op_indexed_component_or_function_call, ADA_4_op_function_call, ADA_4_op_member,
             ADA_4_op_not_member, ADA_4_op_access_to_subprogram_type, ADA_4_op_indexed_component,
             ADA_4_op_selected_component, ADA_4_op_attribute, ADA_4_op_identifier});
}

bool ElementList(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_protected_element_declarations_list, ADA_4_op_components_list});
}

bool TypeDeclarationGroup(VTP_TreeP node) {
  return Length(node) == 3 && IsAny(node, {ADA_4_op_type_declaration, ADA_4_op_generic_type});
}

// Pragmas whose arguments name no call.
bool SkippedPragma(VTP_TreeP pragma) {
  const char* name = AtomText(Kid(pragma, 0));
  if (name == nullptr) return false;
  for (const char* skipped : {"ELABORATE", "INLINE", "INTERFACE", "LIST", "OPTIMIZE"})
    if (strcasecmp(name, skipped) == 0) return true;
  return false;
}

bool IsParameterSpec(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_parameter, ADA_4_op_in_parameter, ADA_4_op_in_out_parameter,
                      ADA_4_op_out_parameter, ADA_4_op_access_parameter});
}

int FirstLine(VTP_TreeP node) {
  int first = 0, last = 0;
  AuditAda_TreeLines(node, &first, &last);
  return first;
}

struct Place {
  int start = 0, end = 0;
};

Place PlaceOf(VTP_TreeP node) {
  Place p;
  AuditAda_TreeCoords(node, &p.start, &p.end);
  return p;
}

// Where a joining node's link to a new member stands: the declarative part of a body, the
// declaration of a renaming, the accept statement of an entry.
Place LinkPlace(VTP_TreeP declaring, int kind) {
  if (kind == 6 || kind == 12) {
    VTP_TreeP block = AuditAda_UnitBlock(declaring);
    return PlaceOf(block != nullptr ? Kid(block, 0) : declaring);
  }
  return PlaceOf(declaring);
}

// The last part of a dotted name with its parameter text kept. Dots after " (" do not count:
// "P.Q.F (A.T)" gives "F (A.T)", not "T)".
std::string SimpleName(std::string_view name) {
  const std::size_t params = name.find(" (");
  const std::size_t dot = name.substr(0, params).rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

// ---- The walk ----

struct Walker {
  Walker(CallModel& model, int moduleIndex) : m(model), module(moduleIndex) {}
  CallModel& m;
  int module;
  ScopeName scope{false};
  std::vector<std::unordered_set<std::string>> declared;

  // Lists, call targets and contexts keep plain pointers to nodes, so m.nodes must not move its
  // elements when it grows. Ids follow the order of creation.
  CallNode& NewNode(std::string name, int kind, VTP_TreeP declaring) {
    CallNode& node = m.nodes.emplace_back();
    node.id = m.nextId++;
    node.name = std::move(name);
    node.kind = kind;
    if (declaring != nullptr) {
      node.module = module;
      VTP_TreeP up = VTP_TreeUp(declaring);
      AuditAda_TreeCoords(Is(up, ADA_4_op_subunit) ? up : declaring, &node.start, &node.end);
    }
    return node;
  }

  // Finds or makes the unit named by the scope text. Kind 0 asks for the enclosing unit, whatever
  // its kind: the current one if there is one, else one looked up by name.
  CallNode* TakeUnit(int kind, VTP_TreeP declaring, CallNode* current) {
    if (current != nullptr && (kind == 0 || current->name == scope.text)) return current;
    CallNode* found = nullptr;
    for (CallNode* unit : m.units) {
      if (unit->name != scope.text) continue;
      const int k = unit->kind;
      // Kind 21 stands for a parent known so far only from its subunit. If a subunit of P is
      // walked first, P is made with kind 21, and the later package body of P (kind 2) takes that
      // node. A package declaration (1) and body (2) of one name stay two nodes, since there the
      // kinds must agree.
      const bool takes = kind == 21 ? (k == 2 || k == 6 || k == 12 || k == 21)
                         : k == 21  ? kind == 2
                         : kind == 0 || kind == 6 || kind == 12 ? true
                                                                : k == kind;
      if (takes) {
        found = unit;
        break;
      }
    }
    if (found != nullptr) {
      // The body fills in the kind, module and place that the subunit could not give. The node
      // keeps its id and address, so members already hung on it stay.
      if (found->kind == 21 && declaring != nullptr) {
        found->kind = kind;
        found->module = module;
        VTP_TreeP up = VTP_TreeUp(declaring);
        AuditAda_TreeCoords(Is(up, ADA_4_op_subunit) ? up : declaring, &found->start, &found->end);
      }
      return found;
    }
    CallNode& unit = NewNode(scope.text, kind, declaring);
    m.units.push_back(&unit);
    return &unit;
  }

  struct Taken {
    CallNode* joining;
    CallNode* node;
  };

  // A body, renaming or entry named by its signature under the joining node of the scope name
  // in that list, made when missing.
  Taken TakeMember(std::vector<CallNode*>& list, const std::string& signature, int kind,
                   int joiningKind, int linkKind, VTP_TreeP declaring) {
    // A joining node is pushed before its first member, so it has been seen by the time a member
    // matches. Call this after the scope push, which names the joining node, but with a signature
    // made before it.
    CallNode* joining = nullptr;
    for (CallNode* n : list) {
      if (n->kind == joiningKind && n->name == scope.text) joining = n;
      if (n->name == signature && !CallModelIsJoining(*n)) return {joining, n};
    }
    if (joining == nullptr) {
      joining = &NewNode(scope.text, joiningKind, nullptr);
      list.push_back(joining);
      if (joiningKind == 15) m.functionNames[SimpleName(joining->name)].push_back(joining);
    }
    CallNode& node = NewNode(signature, kind, declaring);
    const Place link = LinkPlace(declaring, kind);
    joining->calls.push_back({signature, linkKind, 0, &node, link.start, link.end});
    list.push_back(&node);
    return {joining, &node};
  }

  CallNode* TakeTask(CallNode* unit, VTP_TreeP declaring) {
    for (CallNode* task : unit->tasks)
      if (task->name == scope.text) return task;
    CallNode& task = NewNode(scope.text, 16, declaring);
    unit->tasks.push_back(&task);
    return &task;
  }

  // ---- declared names ----

  void AddDeclared(std::unordered_set<std::string>& set, VTP_TreeP list) {
    for (int i = 0; i < Length(list); ++i) {
      VTP_TreeP item = Kid(list, i);
      if (!IsAny(item, {ADA_4_op_number_declaration, ADA_4_op_object_declaration}) &&
          !IsParameterSpec(item))
        continue;
      VTP_TreeP names = Kid(item, 0);
      for (int n = 0; n < Length(names); ++n) set.insert(FullName(Kid(names, n)));
    }
  }

  // Pushes a set even for a list of another form, which stays empty, so that Close can pop without
  // a test. Each Open needs its Close.
  void Open(VTP_TreeP list) {
    declared.emplace_back();
    if (IsAny(list, {ADA_4_op_declarative_part, ADA_4_op_discriminant_part,
                     ADA_4_op_components_list, ADA_4_op_protected_element_declarations_list,
                     ADA_4_op_function_formal_part, ADA_4_op_procedure_formal_part}))
      AddDeclared(declared.back(), list);
  }

  void Close() { declared.pop_back(); }

  bool IsDeclared(const std::string& name) const {
    for (const auto& set : declared)
      if (set.count(name) != 0) return true;
    return false;
  }

  // ---- scanning expressions ----

  void Reference(VTP_TreeP node, CallNode* caller) {
    // An undotted name that is a declared object or parameter is dropped, so a variable COUNT is
    // not taken for a function COUNT elsewhere. Dotted names are kept; ResolveReferences later
    // drops what matches no known function.
    std::string name = FullName(node);
    if (name.empty() || caller == nullptr) return;
    if (name.find('.') == std::string::npos && IsDeclared(name)) return;
    const Place at = PlaceOf(node);
    caller->references.push_back({std::move(name), FirstLine(node), at.start, at.end});
  }

  // Collects references only; it makes no nodes and no calls. The first matching form decides, so
  // the forms with skipped children must be tested before the last branch, which scans every
  // child.
  void Scan(VTP_TreeP node, CallNode* c) {
    if (node == nullptr || Ignored(node)) return;
    if (Is(node, ADA_4_op_pragma)) {
      if (!SkippedPragma(node)) Scan(Kid(node, 1), c);
    } else if (FirstChildSkipped(node)) {
      Scan(Kid(node, 1), c);
    } else if (ParameterGroup(node)) {
      Scan(Kid(node, 2), c);
    } else if (ClauseGroup(node)) {
      Scan(Kid(node, 1), c);
      Scan(Kid(node, 2), c);
    } else if (Has(node, ADA_4_op_attribute, 3)) {
      Scan(Kid(node, 0), c);
      Scan(Kid(node, 2), c);
    } else if (Has(node, ADA_4_op_selected_component, 2)) {
      // Each prefix is a reference too, as any of them may be the function: A.B.C records A.B.C,
      // then A.B, then A, the last only when A is not a declared name.
      Reference(node, c);
      Scan(Kid(node, 0), c);
    } else if (Is(node, ADA_4_op_identifier) || Is(node, ADA_4_op_operator)) {
      Reference(node, c);
    } else if (ElementList(node)) {
      Open(node);
      for (int i = 0; i < Length(node); ++i) Scan(Kid(node, i), c);
      Close();
    } else {
      for (int i = 0; i < Length(node); ++i) Scan(Kid(node, i), c);
    }
  }

  // ---- the walk ----

  struct Context {
    // Who gets what is found: caller takes calls and references, task takes entries, unit takes
    // members. A walk into a part passes a new context, so nothing has to be restored on return.
    CallNode* caller;
    CallNode* task;
    CallNode* unit;
    CallNode* Scanner() const { return caller != nullptr ? caller : unit; }
  };

  void WalkChildren(VTP_TreeP node, const Context& x) {
    for (int i = 0; i < Length(node); ++i) Walk(Kid(node, i), x);
  }

  // The formals stay declared for the whole body, but they are scanned for the enclosing caller,
  // so a call in a default expression is not the body's own.
  void WalkBody(VTP_TreeP node, const Context& x, bool function) {
    VTP_TreeP header = Kid(node, 0);
    Open(Kid(header, 1));
    CallNode* unit = TakeUnit(0, nullptr, x.unit);
    CallNode* formalCaller = x.caller != nullptr ? x.caller : unit;
    const std::string signature = scope.text + "." + Signature(node);
    scope.Push(FullName(header));
    Scan(Kid(header, 1), formalCaller);
    Taken taken = function ? TakeMember(unit->functions, signature, 12, 15, 3, node)
                           : TakeMember(unit->procedures, signature, 6, 9, 1, node);
    // A body inside a subprogram, task or entry is also that caller's.
    if (x.caller != nullptr && x.caller != unit) {
      std::vector<CallNode*>& own = function ? x.caller->functions : x.caller->procedures;
      if (std::find(own.begin(), own.end(), taken.joining) == own.end())
        own.push_back(taken.joining);
    }
    // x.unit is passed on as it is. When it is null, a body nested in this one takes or makes a
    // unit named by this body's scope text.
    Walk(Kid(node, 1), {taken.node, x.task, x.unit});
    scope.Pop();
    Close();
  }

  // The task becomes both caller and task, so its statements are its calls and its accept
  // statements find its entry list. The unit is taken before the push, while the scope text is
  // still the enclosing one.
  void WalkTask(VTP_TreeP node, VTP_TreeP part, const Context& x) {
    CallNode* unit = TakeUnit(0, nullptr, x.unit);
    scope.Push(FullName(Kid(node, 0)));
    CallNode* task = TakeTask(unit, node);
    if (Is(part, ADA_4_op_task_specification))
      WalkChildren(part, {task, task, x.unit});
    else
      Walk(part, {task, task, x.unit});
    scope.Pop();
  }

  void WalkUnit(VTP_TreeP node, int kind, const Context& x) {
    scope.Push(FullName(node));
    CallNode* unit = TakeUnit(kind, node, nullptr);
    Walk(Kid(node, 1), {unit, x.task, unit});
    scope.Pop();
  }

  void WalkRenaming(VTP_TreeP node, const Context& x) {
    const bool function = Is(Kid(node, 0), ADA_4_op_function_header);
    // The renamed name with this declaration's parameters, so the call can match one body among
    // overloads. The call is left without a target, since the renamed subprogram may stand in a
    // module not yet walked.
    const std::string target = Signature(node, FullName(Kid(Kid(node, 1), 0)).c_str());
    const std::string signature = scope.text + "." + Signature(node);
    CallNode* unit = TakeUnit(0, nullptr, x.unit);
    scope.Push(FullName(Kid(node, 0)));
    Taken taken = function ? TakeMember(unit->functions, signature, 13, 15, 3, node)
                           : TakeMember(unit->procedures, signature, 7, 9, 1, node);
    const Place at = PlaceOf(node);
    taken.node->calls.push_back(
        {target, function ? 4 : 2, FirstLine(node), nullptr, at.start, at.end});
    scope.Pop();
  }

  // The entry of the current task under its signature; none without a task.
  CallNode* TakeEntry(VTP_TreeP node, const Context& x) {
    if (x.task == nullptr) return nullptr;
    return TakeMember(x.task->entries, signatureBeforePush, 17, 18, 1, node).node;
  }
  // Carries the signature from before the scope push to TakeEntry after it. It is used before the
  // entry's inner parts are walked, so a nested accept may overwrite it.
  std::string signatureBeforePush;

  void WalkAccept(VTP_TreeP accept, VTP_TreeP after, const Context& x) {
    signatureBeforePush = scope.text + "." + Signature(accept);
    scope.Push(FullName(Kid(accept, 0)));
    CallNode* caller = x.Scanner();
    Scan(Kid(accept, 1), caller);
    CallNode* entry = TakeEntry(accept, x);
    const Context inside{entry != nullptr ? entry : x.caller, x.task, x.unit};
    Walk(Kid(accept, 2), inside);
    scope.Pop();
    // What follows the accept in its alternative also counts as the entry's, though it is walked
    // under the outer scope text.
    if (after != nullptr) Walk(after, inside);
  }

  // The order of the tests carries meaning: a node that fails the shape check of a special form
  // goes on to the general groups and at last to its children. Among atoms only an identifier has
  // an effect.
  void Walk(VTP_TreeP node, const Context& x) {
    if (node == nullptr || IsAtom(node)) {
      if (Is(node, ADA_4_op_identifier)) Scan(node, x.Scanner());
      return;
    }
    VTP_TreeP header = Kid(node, 0);
    if (Has(node, ADA_4_op_package_body, 2)) {
      WalkUnit(node, 2, x);
    } else if (Has(node, ADA_4_op_protected_body, 2)) {
      WalkUnit(node, 20, x);
    } else if (Has(node, ADA_4_op_subprogram_body, 2) &&
               Is(Kid(node, 1), ADA_4_op_block_statement) &&
               (Has(header, ADA_4_op_procedure_header, 2) ||
                Has(header, ADA_4_op_function_header, 3))) {
      WalkBody(node, x, Is(header, ADA_4_op_function_header));
    } else if (m.flags.taskDeclarations && ((Has(node, ADA_4_op_type_declaration, 3) &&
                                             Is(Kid(node, 2), ADA_4_op_task_specification)) ||
                                            Has(node, ADA_4_op_task_declaration, 2))) {
      WalkTask(node, Kid(node, Is(node, ADA_4_op_type_declaration) ? 2 : 1), x);
    } else if (m.flags.taskDeclarations && Is(node, ADA_4_op_task_items_list) &&
               Length(node) == 1) {
      Walk(Kid(node, 0), {x.task, x.task, x.unit});
    } else if (Has(node, ADA_4_op_task_body, 2)) {
      WalkTask(node, Kid(node, 1), x);
    } else if (Has(node, ADA_4_op_subunit, 2)) {
      // The push makes the parent's name the scope text, so the body inside is named as if it
      // stood in the parent.
      scope.Push(FullName(Kid(node, 0)));
      CallNode* unit = TakeUnit(21, nullptr, nullptr);
      Walk(Kid(node, 1), {unit, unit, unit});
      scope.Pop();
    } else if (Has(node, ADA_4_op_package_declaration, 2)) {
      WalkUnit(node, 1, x);
    } else if (Has(node, ADA_4_op_protected_declaration, 2)) {
      WalkUnit(node, 19, x);
    } else if (Has(node, ADA_4_op_subprogram_declaration, 2) &&
               Has(Kid(node, 1), ADA_4_op_renaming, 1) &&
               IsAny(header, {ADA_4_op_procedure_header, ADA_4_op_function_header})) {
      WalkRenaming(node, x);
    } else if (Is(node, ADA_4_op_generic_declaration)) {
      // A generic unit has no node.
    } else if (Has(node, ADA_4_op_procedure_or_entry_call_statement, 2)) {
      // The call gets no target yet, since its body may be in a later module. Entry calls are
      // recorded alike, which is why Resolver puts entries among the procedures.
      CallNode* caller = x.Scanner();
      if (caller != nullptr) {
        const Place at = PlaceOf(node);
        caller->calls.push_back(
            {FullName(Kid(node, 0)), 1, FirstLine(node), nullptr, at.start, at.end});
      }
      Scan(Kid(node, 1), caller);
    } else if (Ignored(node)) {
    } else if (Is(node, ADA_4_op_pragma)) {
      if (!SkippedPragma(node)) Scan(Kid(node, 1), x.Scanner());
    } else if (FirstChildSkipped(node)) {
      Scan(Kid(node, 1), x.Scanner());
    } else if (ParameterGroup(node)) {
      Scan(Kid(node, 2), x.Scanner());
    } else if (m.flags.taskDeclarations && Has(node, ADA_4_op_entry_declaration, 3)) {
      signatureBeforePush = scope.text + "." + Signature(node);
      scope.Push(FullName(Kid(node, 0)));
      Scan(Kid(node, 1), x.Scanner());
      CallNode* entry = TakeEntry(node, x);
      Walk(Kid(node, 2), {entry != nullptr ? entry : x.caller, x.task, x.unit});
      scope.Pop();
    } else if (ClauseGroup(node)) {
      Scan(Kid(node, 1), x.Scanner());
      Scan(Kid(node, 2), x.Scanner());
    } else if (TypeDeclarationGroup(node)) {
      // Discriminants are declared names while the type is scanned, so their use in the definition
      // is no reference.
      Open(Kid(node, 1));
      Scan(Kid(node, 1), x.Scanner());
      Scan(Kid(node, 2), x.Scanner());
      Close();
    } else if (CallGroup(node)) {
      Scan(node, x.Scanner());
    } else if (Has(node, ADA_4_op_entry_body, 5)) {
      // No entry node is made for an entry body: what it calls belongs to the enclosing caller or
      // unit.
      const Context inside{x.Scanner(), x.task, x.unit};
      for (int i : {1, 2, 3}) Scan(Kid(node, i), inside.caller);
      Walk(Kid(node, 4), inside);
    } else if (Has(node, ADA_4_op_accept_alternative, 2) &&
               Has(header, ADA_4_op_accept_statement, 4)) {
      WalkAccept(header, Kid(node, 1), x);
    } else if (Has(node, ADA_4_op_accept_statement, 4)) {
      WalkAccept(node, nullptr, x);
    } else if (Has(node, ADA_4_op_function_header, 3)) {
      Scan(Kid(node, 1), x.Scanner());
    } else if (Length(node) == 2 &&
               IsAny(node,
                     {ADA_4_op_named_statement, ADA_4_op_task_declaration, ADA_4_op_alternative})) {
      Walk(Kid(node, 1), x);
    } else if (Has(node, ADA_4_op_exception_alternative, 3)) {
      Walk(Kid(node, 2), x);
    } else if (Has(node, ADA_4_op_block_statement, 3)) {
      // The declarations of child 0 stay declared for all children, so the statements see them as
      // well.
      Open(Kid(node, 0));
      WalkChildren(node, x);
      Close();
    } else if (ElementList(node)) {
      Open(node);
      WalkChildren(node, x);
      Close();
    } else {
      WalkChildren(node, x);
    }
  }
};

// ---- Resolution ----

// An exact match, else the first candidate ending in "." and the callee, by the candidate's
// full or simple name.
CallNode* Match(const std::string& callee, const std::vector<CallNode*>& candidates, bool simple,
                const std::function<bool(const CallNode&)>& skip = nullptr) {
  // An exact match wins even after a suffix match was seen. For callee "B.F", "A.B.F" is a suffix
  // match but "AB.F" is none, because the character before must be a dot. A name from an empty
  // scope starts with a dot, so ".F" is exact for "F".
  CallNode* suffix = nullptr;
  for (CallNode* candidate : candidates) {
    if (skip && skip(*candidate)) continue;
    const std::string name = simple ? SimpleName(candidate->name) : candidate->name;
    if (name == callee ||
        (!name.empty() && name[0] == '.' && name.compare(1, std::string::npos, callee) == 0))
      return candidate;
    if (suffix == nullptr && name.size() > callee.size() &&
        name.compare(name.size() - callee.size(), callee.size(), callee) == 0 &&
        name[name.size() - callee.size() - 1] == '.')
      suffix = candidate;
  }
  return suffix;
}

bool IsUnitNode(const CallNode& node) {
  return (node.kind >= 0 && node.kind <= 3) || (node.kind >= 19 && node.kind <= 21);
}

// Whether a candidate of the unit's lists is passed over for that node: a node other than a
// unit does not take what agrees with its own name over the shorter length, unless it is a
// joining node of two or more bodies.
bool Filtered(const CallNode& node, const CallNode& candidate) {
  // For node "P.F (T)" and the joining node "P.F" of its own body the shorter length is 3 and the
  // texts agree, so it is passed over. With two bodies it is let through, since the call may mean
  // the other one. FindCall's tables apply no such filter, so a passed-over node can still be
  // found there.
  if (IsUnitNode(node)) return false;
  if (CallModelIsJoining(candidate) && candidate.calls.size() >= 2) return false;
  const std::size_t n = std::min(node.name.size(), candidate.name.size());
  return node.name.compare(0, n, candidate.name, 0, n) == 0;
}

// 2 means renamed and is kept; 1 means called or linked. A node still at 0 after resolving was no
// target.
void Mark(CallNode* target, bool renaming) {
  if (renaming)
    target->mark = 2;
  else if (target->mark != 2)
    target->mark = 1;
}

// The match by full names over a list in its order, kept as tables: an exact match anywhere,
// else the first candidate whose name ends in "." and the callee.
struct FullNameIndex {
  std::unordered_map<std::string, CallNode*> exact, suffix;

  void Add(CallNode* node) {
    const std::string& name = node->name;
    // The first of a name stays: emplace keeps what is there.
    exact.emplace(name, node);
    if (!name.empty() && name[0] == '.') exact.emplace(name.substr(1), node);
    // Each tail after a later dot is a key: "A.B.F" is stored under "B.F" and "F". The search
    // starts at 1 because a leading dot gives an exact key, and an empty tail is not stored.
    for (std::size_t dot = name.find('.', 1); dot != std::string::npos && dot + 1 < name.size();
         dot = name.find('.', dot + 1))
      suffix.emplace(name.substr(dot + 1), node);
  }
  CallNode* Find(const std::string& callee) const {
    if (auto found = exact.find(callee); found != exact.end()) return found->second;
    if (auto found = suffix.find(callee); found != suffix.end()) return found->second;
    return nullptr;
  }
};

struct Resolver {
  // The tables are filled once, so the units' lists must be complete before resolving starts and
  // must not grow during it.
  explicit Resolver(CallModel& model) : m(model) {
    // Every unit's procedures and its tasks' entries, every unit's functions, in list order.
    for (CallNode* u : m.units) {
      for (CallNode* n : u->procedures) procedures.Add(n);
      for (CallNode* task : u->tasks)
        for (CallNode* n : task->entries) procedures.Add(n);
      for (CallNode* n : u->functions) functions.Add(n);
    }
  }

  CallModel& m;
  FullNameIndex procedures, functions;
  // Nodes made for unknown callees are kept apart, so one of them is found only when no node from
  // the walk matches.
  FullNameIndex nowhereProcedures, nowhereFunctions;

  CallNode* FindCall(const CallNode& node, const CallNode& unit, std::string callee,
                     bool function) {
    const bool standard = callee.rfind("STANDARD.", 0) == 0;
    if (standard) callee.erase(0, 9);
    auto ownList = [&](const CallNode& n) -> const std::vector<CallNode*>& {
      return function ? n.functions : n.procedures;
    };
    if (!standard) {
      // Nearest first: the node's nested bodies, then its unit's, then all units, then the nodes
      // made for unknown callees. A name under STANDARD skips the first two.
      if (CallNode* found = Match(callee, ownList(node), true)) return found;
      if (!CallModelIsJoining(node))
        if (CallNode* found = Match(callee, ownList(unit), true,
                                    [&](const CallNode& c) { return Filtered(node, c); }))
          return found;
    }
    if (CallNode* found = (function ? functions : procedures).Find(callee)) return found;
    return (function ? nowhereFunctions : nowhereProcedures).Find(callee);
  }

  void ResolveCalls(CallNode& node, const CallNode& unit) {
    for (CallRecord& call : node.calls) {
      const bool renaming = call.kind == 2 || call.kind == 4;
      const bool function = call.kind == 3 || call.kind == 4;
      if (call.target == nullptr) call.target = FindCall(node, unit, call.callee, function);
      if (call.target == nullptr) {
        // The new node goes into the table at once, so a later call of the same name shares it;
        // with "P.F" made first, a call of "F" that matches nothing else lands on it too.
        CallNode& made = m.nodes.emplace_back();
        made.id = m.nextId++;
        made.name = call.callee.rfind("STANDARD.", 0) == 0 ? call.callee.substr(9) : call.callee;
        made.kind = function ? 10 : 4;
        (function ? m.nowhereFunctions : m.nowhereProcedures).push_back(&made);
        (function ? nowhereFunctions : nowhereProcedures).Add(&made);
        call.target = &made;
      }
      Mark(call.target, renaming);
    }
  }

  void ResolveReferences(CallNode& node, const CallNode& unit) {
    // References are only names seen in expressions. One whose simple name belongs to no function
    // from the walk, such as a variable or type, ends here without a call.
    for (const CallReference& reference : node.references) {
      auto entry = m.functionNames.find(SimpleName(reference.name));
      if (entry == m.functionNames.end()) continue;
      std::string name = reference.name;
      const bool standard = name.rfind("STANDARD.", 0) == 0;
      if (standard) name.erase(0, 9);
      CallNode* found = nullptr;
      if (!standard && !CallModelIsJoining(node))
        found =
            Match(name, unit.functions, true, [&](const CallNode& c) { return Filtered(node, c); });
      if (found == nullptr) found = Match(name, entry->second, false);
      // A subprogram's reference is tried with its unit's name, then each shorter prefix of it,
      // as qualifier.
      if (found != nullptr && &node != &unit && m.flags.unitQualifier) {
        // For unit "A.B" and name "F" this tries "A.B.F", then "A.F", and stops when the prefix is
        // empty. The longest prefix that gives an exact name replaces the match found above; if
        // none does, that match stays.
        std::string prefix = unit.name;
        while (!prefix.empty()) {
          const std::string qualified = prefix + "." + name;
          CallNode* exact = nullptr;
          for (CallNode* candidate : entry->second)
            if (candidate->name == qualified) exact = candidate;
          if (exact != nullptr) {
            found = exact;
            break;
          }
          const std::size_t dot = prefix.rfind('.');
          prefix.erase(dot == std::string::npos ? 0 : dot);
        }
      }
      if (found == nullptr) continue;
      Mark(found, false);
      CallRecord call{reference.name, 3, reference.line, found, reference.start, reference.end};
      auto at = node.calls.end();
      // Keeps source order, provided the calls are in order already: with calls at 10 and 30, a
      // reference at 20 goes between them. At the same start the shorter one comes first. Without
      // the flag it is appended.
      if (m.flags.callsByCoordinates)
        at = std::find_if(node.calls.begin(), node.calls.end(), [&](const CallRecord& c) {
          return c.start > call.start || (c.start == call.start && c.end > call.end);
        });
      node.calls.insert(at, std::move(call));
    }
  }

  void Resolve(CallNode& node, const CallNode& unit) {
    ResolveCalls(node, unit);
    ResolveReferences(node, unit);
  }
};

}  // namespace

// A joining node stands for a name and links to the members that share it: 9 for procedures, 15
// for functions, 18 for entries.
bool CallModelIsJoining(const CallNode& node) {
  return node.kind == 9 || node.kind == 15 || node.kind == 18;
}

// Adds one module to the model; nodes refer to it by its index. A null tree adds only the module
// name. Call it for all modules before CallModelResolve, which needs the complete lists.
void CallModelWalk(CallModel* model, const char* moduleName, VTP_TreeP tree) {
  model->modules.emplace_back(moduleName != nullptr ? moduleName : "");
  Walker walker(*model, static_cast<int>(model->modules.size()) - 1);
  walker.Walk(tree, {nullptr, nullptr, nullptr});
}

void CallModelResolve(CallModel* model) {
  Resolver r(*model);
  // Units made while resolving are none: the list is stable.
  for (CallNode* unit : model->units) {
    r.Resolve(*unit, *unit);
    for (CallNode* n : std::vector<CallNode*>(unit->procedures)) r.Resolve(*n, *unit);
    for (CallNode* n : std::vector<CallNode*>(unit->functions)) r.Resolve(*n, *unit);
    for (CallNode* task : unit->tasks) {
      for (CallNode* n : task->entries) r.Resolve(*n, *unit);
      r.Resolve(*task, *unit);
    }
  }
}

void CallModelNumber(CallModel* model) {
  for (CallNode& node : model->nodes) {
    // A name with a single member needs no node of its own. The member takes the joining node's
    // id, so calls to either show the same number, and its mark, so a member nobody calls loses
    // the 1 that the link alone gave it. Run this after resolving, when the marks are final.
    if (!CallModelIsJoining(node) || node.calls.size() != 1) continue;
    CallNode* body = node.calls[0].target;
    if (body == nullptr) continue;
    body->id = node.id;
    if (body->mark != 2) body->mark = node.mark;
  }
}

void CallModelEachNumbered(const CallModel& model,
                           const std::function<void(const CallNode&)>& each) {
  // Passes over a joining node with one member, whose id the member carries after numbering. Lists
  // of nested bodies kept by callers are not walked, as their nodes are in the unit's lists as
  // well.
  auto one = [&](const CallNode* node) {
    if (!CallModelIsJoining(*node) || node->calls.size() != 1) each(*node);
  };
  for (const CallNode* unit : model.units) {
    one(unit);
    for (const CallNode* n : unit->procedures) one(n);
    for (const CallNode* n : unit->functions) one(n);
    for (const CallNode* task : unit->tasks) {
      one(task);
      for (const CallNode* n : task->entries) one(n);
    }
  }
}

// Nodes for unknown callees are in no unit, so CallModelEachNumbered would miss them. Call this
// after resolving, which fills the two lists, and once, because each call adds another unit with
// the same nodes.
void CallModelHoldNowhere(CallModel* model) {
  CallNode& holder = model->nodes.emplace_back();
  holder.id = model->nextId++;
  holder.procedures = model->nowhereProcedures;
  holder.functions = model->nowhereFunctions;
  model->units.push_back(&holder);
}

}  // namespace qa_ada
