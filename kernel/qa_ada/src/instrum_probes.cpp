// The instrumenter's second pass over one module's tree: the context item, and per subprogram
// its entry, branch, loop, exit, call, condition and decision probes.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <treekit/parser.h>
#include <treekit/vtp_make.h>

#include "instrum.h"
#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

// Rewrites one module's tree in place so that its units call the probe package, which a new with
// clause makes visible. SubprogramStep finds the records of a visited unit by full name, and a
// Body walks the unit under the number of one record. Walks go in source order, because call sites
// are matched by a cursor that only advances, and branch and decision numbers are handed out as
// constructs are met. Changing the order of two walks would change numbers or lose call probes.
// Branch and loop probes go in after the walk of the statements they belong to.
VTP_TreeP AtomOf(VTP_OperatorP op, const std::string& text) {
  return Parser_AtomTreeCreate(op, VTP_OperatorAtomType(op), text.c_str());
}
VTP_TreeP Id(const char* text) { return AtomOf(ADA_4_op_identifier, text); }
VTP_TreeP Number(int value) { return AtomOf(ADA_4_op_numeric_literal, std::to_string(value)); }
// Fills an optional place, so that the node around it keeps its fixed number of children.
VTP_TreeP Void() { return AtomOf(ADA_4_op_void, ""); }
VTP_TreeP Make(VTP_OperatorP op, std::initializer_list<VTP_TreeP> children) {
  return VTP_TreeMakeWith(op, children.begin(), static_cast<int>(children.size()));
}
VTP_TreeP MakeList(VTP_OperatorP op, const std::vector<VTP_TreeP>& children) {
  return VTP_TreeMakeWith(op, children.data(), static_cast<int>(children.size()));
}

namespace {

VTP_TreeP ProbeName(const char* probe) {
  return Make(ADA_4_op_selected_component, {Id("Audit_Instrum"), Id(probe)});
}
// Audit_Instrum.<probe> (arguments), as an expression.
VTP_TreeP ProbeCall(const char* probe, const std::vector<VTP_TreeP>& arguments) {
  return Make(ADA_4_op_indexed_component_or_function_call,
              {ProbeName(probe), MakeList(ADA_4_op_actual_parameter_part, arguments)});
}
// Audit_Instrum.<probe> (arguments); as a statement (no parentheses without arguments).
VTP_TreeP ProbeStatement(const char* probe, const std::vector<VTP_TreeP>& arguments) {
  return Make(ADA_4_op_procedure_or_entry_call_statement,
              {ProbeName(probe),
               arguments.empty() ? Void() : MakeList(ADA_4_op_actual_parameter_part, arguments)});
}
// <name> : Boolean := <value>;
VTP_TreeP BooleanObject(const std::string& name, VTP_TreeP value) {
  return Make(ADA_4_op_object_declaration,
              {Make(ADA_4_op_identifiers_list, {AtomOf(ADA_4_op_identifier, name)}), Void(),
               Make(ADA_4_op_subtype_indication, {Id("Boolean"), Void()}), value});
}
VTP_TreeP Assignment(const char* target, const char* value) {
  return Make(ADA_4_op_assignment_statement, {Id(target), Id(value)});
}

// Marks a node that the instrumenter inserted, so that Expressions and Statements stop there
// instead of probing a probe. The value 1 is only a non-null token, as Focused tests for presence
// alone.
void Focus(VTP_TreeP node) {
  VTP_TreeAddAnnot(node, VTP_AnnotMake(ADA_4_fr_focus, reinterpret_cast<VTP_AtomP>(intptr_t{1})));
}
bool Focused(VTP_TreeP node) {
  return node != nullptr && VTP_TreeGetAnnot(node, ADA_4_fr_focus) != nullptr;
}

// Puts the construct that build makes around the node in the node's place; a meta node holds
// the place meanwhile.
template <typename Build>
VTP_TreeP ReplaceAround(VTP_TreeP node, Build build) {
  VTP_TreeP meta = AtomOf(ADA_4_op_meta, "META");
  // The node has to leave its parent before build hands it to a new one. Its place among its
  // siblings is held, so the result lands at the same rank. The node needs a parent for this.
  VTP_TreeReplace(node, meta);
  VTP_TreeP made = build(node);
  VTP_TreeReplace(meta, made);
  VTP_TreeDestroy(meta);
  return made;
}

// The walks of a body stop at these, so that what a nested unit holds is not recorded under the
// number of the subprogram around it.
bool IsNestedUnit(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_subprogram_declaration, ADA_4_op_subprogram_body,
                      ADA_4_op_task_declaration, ADA_4_op_task_body, ADA_4_op_package_declaration,
                      ADA_4_op_package_body, ADA_4_op_subunit, ADA_4_op_generic_declaration});
}

bool IsLogical(VTP_TreeP node) {
  return Length(node) > 0 && IsAny(node, {ADA_4_op_and, ADA_4_op_or, ADA_4_op_xor,
                                          ADA_4_op_and_then, ADA_4_op_or_else, ADA_4_op_not});
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// ---- One body (or one call-site walk) under a subprogram record ----

struct Body {
  // The state of one walk under one record. Each walk needs a fresh Body, since the cursor cannot
  // go back; the scope is held by reference, so the caller's string has to outlive it.
  InstrumRun& run;
  SubprogramRecord& record;
  const std::string& scope;  // the lookup scope of the Boolean names
  int decisions = 0;
  // The condition count of the biggest decision so far, final only when the whole body is walked.
  int largest = 0;
  // Index of the next call site not yet passed.
  std::size_t cursor = 0;

  int F() const { return record.number; }
  // The counter belongs to the run, not to the body, so two dummies never share a name even where
  // one body is nested in another.
  std::string Dummy() { return "Adt_Dummy_" + std::to_string(run.nextDummy++); }
  VTP_TreeP Branch(int b) const {
    return ProbeStatement("Audit_Set_Branch", {Number(F()), Number(b)});
  }

  // ---- call probes ----

  bool InsertCall(VTP_TreeP x, int callee) {
    // Ada allows no call statement among declarations, so there the probe is a dummy Boolean
    // object whose initial value calls it; among statements it is a plain call. The lambdas build
    // a node only once a place for it is found.
    auto declaration = [&] {
      VTP_TreeP d =
          BooleanObject(Dummy(), ProbeCall("Audit_Set_Call", {Number(F()), Number(callee)}));
      Focus(d);
      return d;
    };
    auto statement = [&] {
      VTP_TreeP s = ProbeStatement("Audit_Set_Call", {Number(F()), Number(callee)});
      Focus(s);
      return s;
    };
    if (Is(x, ADA_4_op_declarative_part)) {
      VTP_TreeAdopt(x, declaration(), 0);
      return true;
    }
    // Climbs until a list can take the probe. The path is the child of up that holds the call, so
    // inserting at its rank puts the probe just before the innermost statement or declaration
    // around the call.
    for (VTP_TreeP path = x, up = VTP_TreeUp(x); up != nullptr; path = up, up = VTP_TreeUp(up)) {
      if (Is(up, ADA_4_op_statements_list)) {
        VTP_TreeAdopt(up, statement(), VTP_TreeRank(path));
        return true;
      }
      if (Is(up, ADA_4_op_labeled_statement)) {
        // The label stays on the probe; the statement follows the labelled statement.
        VTP_TreeP holder = up;
        // A labelled "<<L>> P;" becomes "<<L>> probe; P;", so that a goto to L runs the probe too.
        // The climb finds the list's own child, the holder, in case something stands between the
        // label and the list. The tree is not touched until the list is found.
        VTP_TreeP list = VTP_TreeUp(up);
        while (list != nullptr && !Is(list, ADA_4_op_statements_list)) {
          holder = list;
          list = VTP_TreeUp(list);
        }
        if (list == nullptr) return false;
        VTP_TreeP inner = VTP_TreeSetChild(up, statement(), 1);
        VTP_TreeAdopt(list, inner, VTP_TreeRank(holder) + 1);
        return true;
      }
      // Reached from the triggering part, as a call in a branch meets its own statement list
      // first. The entry call has to come first in such a select, so the probe goes before the
      // whole statement. If the select stands under a label, the climb goes on to the label case
      // above.
      if (IsAny(up, {ADA_4_op_asynchronous_select, ADA_4_op_conditional_entry_call,
                     ADA_4_op_timed_entry_call}) &&
          IsList(VTP_TreeUp(up))) {
        VTP_TreeAdopt(VTP_TreeUp(up), statement(), VTP_TreeRank(up));
        return true;
      }
      if (IsAny(up, {ADA_4_op_basic_declarative_part, ADA_4_op_declarative_part})) {
        VTP_TreeAdopt(up, declaration(), VTP_TreeRank(path));
        return true;
      }
    }
    return false;
  }

  // Matches a node to a call site by its exact coordinates. Sites that start at or before the node
  // are consumed whether they match or not, so both the sites and the visited nodes have to come
  // in ascending order. With sites starting at 10, 25 and 25, a node at 25 passes the first and
  // takes the second if the ends agree, leaving the third for a later node with the same start.
  void CallProbe(VTP_TreeP x) {
    int start = 0, end = 0;
    AuditAda_TreeCoords(x, &start, &end);
    const std::vector<CallSite>& sites = record.sites;
    int callee = -1;
    while (cursor < sites.size() && sites[cursor].start <= start) {
      const CallSite& site = sites[cursor++];
      if (site.start == start && site.end == end) {
        callee = site.callee;
        break;
      }
    }
    // Here -1 means no site matched, whereas 0 is a call without a known target and is still
    // probed. The count goes up only when a place for the probe was found.
    if (callee >= 0 && InsertCall(x, callee)) ++record.callProbes;
  }

  // The parts of a unit and what they hold, nested units left out: the probes of its calls.
  void CallSites(VTP_TreeP node, bool top) {
    // The top flag lets the walk enter the unit it was started on, whose own kind may be among the
    // nested ones; every part below is walked without it.
    if (node == nullptr) return;
    if (IsAtom(node)) {
      if (IsAny(node, {ADA_4_op_identifier, ADA_4_op_operator})) CallProbe(node);
      return;
    }
    if (!top && IsNestedUnit(node)) return;
    // The node is tried before its parts, as it starts no later than they do and the cursor cannot
    // go back.
    if (IsAny(node, {ADA_4_op_declarative_part, ADA_4_op_procedure_or_entry_call_statement,
                     ADA_4_op_selected_component}))
      CallProbe(node);
    EachChild(node, [&](VTP_TreeP part) { CallSites(part, false); });
  }

  // ---- decisions and conditions ----

  bool BooleanNamed(const std::string& name) const {
    if (name == "TRUE" || name == "FALSE") return true;
    auto [first, last] = run.booleanNames.equal_range(name);
    // A name counts where the scope it was registered under is a prefix of the body's scope: one
    // stored with ".PKG" is known in ".PKG.RUN", one stored with ".PKG.STOP" is not. An empty
    // scope text matches every body.
    for (auto it = first; it != last; ++it)
      if (scope.compare(0, it->second.size(), it->second) == 0) return true;
    return false;
  }

  bool BooleanKnown(VTP_TreeP operand) const {
    if (Has(operand, ADA_4_op_parenthesis, 1)) return BooleanKnown(Kid(operand, 0));
    if (Is(operand, ADA_4_op_identifier)) return BooleanNamed(Upper(AtomText(operand)));
    if (IsAny(operand, {ADA_4_op_indexed_component_or_function_call, ADA_4_op_function_call}))
      return BooleanNamed(FullName(operand));
    // For other operands the grammar decides: an operator of the Boolean phylum yields a Boolean
    // whatever its own operands are.
    return operand != nullptr && VTP_PhylumHasOperator(ADA_4_ph_BOOLEAN, operand->op);
  }

  static void Conditions(VTP_TreeP node, std::vector<VTP_TreeP>& out) {
    // Flattens nested logical operators and parentheses into their leaves, from left to right: "A
    // and (B or not C)" gives A, B and C, with the "not" left outside the leaf.
    if (IsLogical(node) || Has(node, ADA_4_op_parenthesis, 1)) {
      for (int i = 0; i < Length(node); ++i) Conditions(Kid(node, i), out);
      return;
    }
    out.push_back(node);
  }

  void Decision(VTP_TreeP decision) {
    // Ada's logical operators also work on modular numbers and Boolean arrays, which a Boolean
    // probe could not take. One operand known to be Boolean is enough, since the predefined
    // operators take operands of one type.
    if (run.booleanOperands) {
      bool known = false;
      for (int i = 0; i < Length(decision) && !known; ++i) known = BooleanKnown(Kid(decision, i));
      if (!known) return;
    }
    // The number is taken before the conditions are walked, so the outer decision comes first: in
    // "F (A and B) or C" the "or" is decision 1 and the "and" inside the argument is decision 2.
    const int d = ++decisions;
    std::vector<VTP_TreeP> conditions;
    for (int i = 0; i < Length(decision); ++i) Conditions(Kid(decision, i), conditions);
    int i = 0;
    // All conditions are collected before the first is wrapped, so no probe is mistaken for part
    // of the decision. Each is wrapped and then walked, which reaches the calls and further
    // decisions inside it; the indexes start at 1.
    for (VTP_TreeP c : conditions) {
      const int index = ++i;
      ReplaceAround(c, [&](VTP_TreeP held) {
        return ProbeCall("Audit_Set_Sgl_Cond", {Number(F()), Number(d), Number(index), held});
      });
      Expressions(c);
    }
    const int n = static_cast<int>(conditions.size());
    largest = std::max(largest, n);
    // Wrapped last, around the probed conditions. As decision 1 of subprogram 7, "A and B" becomes
    // Audit_Set_Mcdc (7, 1, 2, Audit_Set_Sgl_Cond (7, 1, 1, A) and Audit_Set_Sgl_Cond (7, 1, 2,
    // B)).
    ReplaceAround(decision, [&](VTP_TreeP held) {
      return ProbeCall("Audit_Set_Mcdc", {Number(F()), Number(d), Number(n), held});
    });
  }

  // ---- walks ----

  void Expressions(VTP_TreeP x) {
    if (x == nullptr || Focused(x)) return;
    // The outermost logical operator makes the decision; those directly under it are flattened
    // into its conditions and get no decision number of their own.
    if (IsLogical(x)) {
      Decision(x);
    } else if (IsAny(x,
                     {ADA_4_op_procedure_or_entry_call_statement, ADA_4_op_selected_component})) {
      CallProbe(x);
      EachChild(x, [&](VTP_TreeP part) { Expressions(part); });
    } else if (IsAny(x, {ADA_4_op_identifier, ADA_4_op_operator})) {
      CallProbe(x);
    } else if (!IsAtom(x) && !IsNestedUnit(x)) {
      EachChild(x, [&](VTP_TreeP part) { Expressions(part); });
    }
  }

  void BranchProbe(VTP_TreeP sequence) {
    // The number is taken before the walk, so a branch comes before those nested in it. The probe
    // is adopted after the walk, which puts it ahead of call probes that the walk placed at the
    // front of the list.
    const int b = record.branches++;
    Statements(sequence);
    if (Is(sequence, ADA_4_op_statements_list)) {
      VTP_TreeAdopt(sequence, Branch(b), 0);
    } else if (Is(sequence, ADA_4_op_void) && VTP_TreeUp(sequence) != nullptr) {
      // An empty sequence has no list to adopt into, so a new list with the probe alone takes its
      // place.
      VTP_TreeReplace(sequence, Make(ADA_4_op_statements_list, {Branch(b)}));
      VTP_TreeDestroy(sequence);
    }
  }

  void ExitCondition(VTP_TreeP exit) {
    // The walk may replace the condition by a decision probe, so the child is fetched again below
    // instead of being kept across the walk.
    Expressions(Kid(exit, 1));
    const int b = record.branches;
    record.branches += 2;
    // The condition gives two branch numbers and leaves no statement to hold a probe for each, so
    // one call around it gets both: with the counter at 3 it passes 3 and 4 and leaves 5.
    ReplaceAround(Kid(exit, 1), [&](VTP_TreeP held) {
      // An exit condition may be of a type derived from Boolean; the conversion makes it a plain
      // Boolean.
      VTP_TreeP converted = Make(ADA_4_op_indexed_component_or_function_call,
                                 {Id("Boolean"), Make(ADA_4_op_actual_parameter_part, {held})});
      return ProbeCall("Audit_Set_Bool_Exp", {Number(F()), Number(b), Number(b + 1), converted});
    });
  }

  void LoopBlock(VTP_TreeP loop) {
    // A loop's name and label have to stay attached to it, so the block is put around the
    // outermost of these wrappers.
    VTP_TreeP whole = loop;
    VTP_TreeP up = VTP_TreeUp(loop);
    if (Is(up, ADA_4_op_named_statement)) {
      whole = up;
      if (Is(VTP_TreeUp(up), ADA_4_op_labeled_statement)) whole = VTP_TreeUp(up);
    } else if (Is(up, ADA_4_op_labeled_statement)) {
      whole = up;
    }
    // Both numbers are reserved before the walk, so they come before those of the branches inside
    // the loop: b for the loop's end through its own scheme, b + 1 for an iteration.
    const int b = record.branches;
    record.branches += 2;
    VTP_TreeP statements = Kid(loop, 1);
    Statements(statements);
    if (VTP_TreeUp(whole) == nullptr) return;
    ReplaceAround(whole, [&](VTP_TreeP held) {
      // The block declares the flag False, runs the loop, then records b if the flag is False. The
      // body sets it True at its start and False at its end, so b is recorded after zero
      // iterations and also after a range of three has run out. An exit in the middle of the
      // second iteration leaves it True, and b is not recorded. Each block has its own flag, so an
      // inner loop does not disturb the outer one.
      VTP_TreeP flag = BooleanObject("Audit_Flag_Loop", Id("False"));
      VTP_TreeP notEntered =
          Make(ADA_4_op_if_statement,
               {Make(ADA_4_op_conditional_clause, {Make(ADA_4_op_not, {Id("Audit_Flag_Loop")}),
                                                   Make(ADA_4_op_statements_list, {Branch(b)})})});
      VTP_TreeP block = Make(ADA_4_op_block_statement,
                             {Make(ADA_4_op_declarative_part, {flag}),
                              Make(ADA_4_op_statements_list, {held, notEntered}), Void()});
      // The loop inside has been walked already; the mark keeps a later walk from numbering it
      // again.
      Focus(block);
      return block;
    });
    if (Is(statements, ADA_4_op_statements_list)) {
      // Added after the walk, so that the flag and branch statements come first in the body,
      // before any call probe.
      VTP_TreeAdopt(statements, Assignment("Audit_Flag_Loop", "True"), 0);
      VTP_TreeAdopt(statements, Branch(b + 1), 1);
      VTP_TreeAdopt(statements, Assignment("Audit_Flag_Loop", "False"), -1);
    }
  }

  void SelectClause(VTP_TreeP clause) {
    if (!Has(clause, ADA_4_op_select_clause, 2)) {
      Expressions(clause);
      return;
    }
    VTP_TreeP guard = Kid(clause, 0);
    VTP_TreeP alternative = Kid(clause, 1);
    VTP_TreeP accept = Kid(alternative, 0);
    if (Has(alternative, ADA_4_op_accept_alternative, 2) &&
        Has(accept, ADA_4_op_accept_statement, 4) && Is(Kid(accept, 2), ADA_4_op_statements_list)) {
      // With a body, the accept is recorded inside the rendezvous, and the statements after it get
      // no branch number.
      Expressions(Kid(accept, 0));
      Expressions(Kid(accept, 1));
      BranchProbe(Kid(accept, 2));
      Statements(Kid(alternative, 1));
    } else if (Has(alternative, ADA_4_op_accept_alternative, 2) ||
               Has(alternative, ADA_4_op_delay_alternative, 2)) {
      // An accept without a body, or a delay, has no statements of its own to hold the probe, so
      // it goes into the sequence that follows, created if that is void.
      Expressions(guard);
      Expressions(Kid(alternative, 0));
      BranchProbe(Kid(alternative, 1));
    } else if (Is(alternative, ADA_4_op_terminate_alternative)) {
      // The number is taken; nothing can record it.
      Expressions(guard);
      ++record.branches;
    }
  }

  void IfStatement(VTP_TreeP node) {
    const int clauses = Length(node);
    for (int i = 0; i < clauses; ++i) {
      VTP_TreeP clause = Kid(node, i);
      if (!Has(clause, ADA_4_op_conditional_clause, 2)) continue;
      if (!Is(Kid(clause, 0), ADA_4_op_void)) Expressions(Kid(clause, 0));
      BranchProbe(Kid(clause, 1));
    }
    VTP_TreeP last = Kid(node, clauses - 1);
    // Without an else part, a false outcome of all conditions would leave no trace, so one is
    // added with a branch of its own. With the counter at 1, a plain if and elsif take 1 and 2,
    // and the added else takes 3. The node needs at least one clause, which the caller checks.
    if (Has(last, ADA_4_op_conditional_clause, 2) && !Is(Kid(last, 0), ADA_4_op_void)) {
      const int b = record.branches++;
      VTP_TreeAdopt(
          node,
          Make(ADA_4_op_conditional_clause, {Void(), Make(ADA_4_op_statements_list, {Branch(b)})}),
          -1);
    }
  }

  static bool IsStopPragma(VTP_TreeP node) {
    const char* name = AtomText(Kid(node, 0));
    return Has(node, ADA_4_op_pragma, 2) && name != nullptr &&
           strcasecmp(name, "AUDIT_INSTRUM") == 0 && Is(Kid(node, 1), ADA_4_op_void);
  }

  void Statements(VTP_TreeP n) {
    if (n == nullptr || Focused(n)) return;
    if (Has(n, ADA_4_op_block_statement, 3)) {
      Expressions(Kid(n, 0));
      Statements(Kid(n, 1));
      Statements(Kid(n, 2));
    } else if (Is(n, ADA_4_op_statements_list)) {
      EachChild(n, [&](VTP_TreeP statement) { Statements(statement); });
    } else if (Is(n, ADA_4_op_exception_alternatives_list)) {
      EachChild(n, [&](VTP_TreeP handler) {
        // Each handler is a branch, as is each alternative of a case statement below.
        if (Has(handler, ADA_4_op_exception_alternative, 3)) {
          Expressions(Kid(handler, 1));
          BranchProbe(Kid(handler, 2));
        } else {
          Expressions(handler);
        }
      });
    } else if (Has(n, ADA_4_op_accept_statement, 4)) {
      Expressions(Kid(n, 0));
      Expressions(Kid(n, 1));
      // An accept outside a select offers no choice, so its body is walked without a branch
      // number.
      Statements(Kid(n, 2));
    } else if (Has(n, ADA_4_op_case_statement, 2)) {
      Expressions(Kid(n, 0));
      EachChild(Kid(n, 1), [&](VTP_TreeP alternative) {
        if (Has(alternative, ADA_4_op_alternative, 2)) {
          Expressions(Kid(alternative, 0));
          BranchProbe(Kid(alternative, 1));
        } else {
          Expressions(alternative);
        }
      });
    } else if (Has(n, ADA_4_op_selective_accept, 2)) {
      EachChild(Kid(n, 0), [&](VTP_TreeP clause) { SelectClause(clause); });
      if (Is(Kid(n, 1), ADA_4_op_statements_list)) BranchProbe(Kid(n, 1));
    } else if (Has(n, ADA_4_op_asynchronous_select, 3) ||
               Has(n, ADA_4_op_conditional_entry_call, 3)) {
      Expressions(Kid(n, 0));
      BranchProbe(Kid(n, 1));
      BranchProbe(Kid(n, 2));
    } else if (Has(n, ADA_4_op_timed_entry_call, 3) &&
               Has(Kid(n, 2), ADA_4_op_delay_alternative, 2)) {
      VTP_TreeP delay = Kid(n, 2);
      // The parts are taken in source order, the call with its statements and then the delay with
      // its own, as the cursor needs.
      Expressions(Kid(n, 0));
      BranchProbe(Kid(n, 1));
      Expressions(Kid(delay, 0));
      BranchProbe(Kid(delay, 1));
    } else if (Has(n, ADA_4_op_exit_statement, 2)) {
      Expressions(Kid(n, 0));
      // An exit without a condition is no choice and takes no branch numbers.
      if (!Is(Kid(n, 1), ADA_4_op_void)) ExitCondition(n);
    } else if (Is(n, ADA_4_op_if_statement) && Length(n) > 0) {
      IfStatement(n);
    } else if (Has(n, ADA_4_op_labeled_statement, 2) || Has(n, ADA_4_op_named_statement, 2)) {
      Statements(Kid(n, 1));
    } else if (Has(n, ADA_4_op_loop_statement, 2)) {
      // A loop without an iteration scheme cannot be skipped and does not run out, so it gets
      // neither the flag nor the two branches.
      if (Is(Kid(n, 0), ADA_4_op_void)) {
        Statements(Kid(n, 1));
      } else {
        // The scheme is walked while the loop still stands in its own list, so the probes of its
        // calls land before the loop and not inside the new block.
        Expressions(Kid(n, 0));
        LoopBlock(n);
      }
    } else if (IsStopPragma(n)) {
      ReplaceAround(n, [](VTP_TreeP held) {
        VTP_TreeDestroy(held);
        return ProbeStatement("Audit_Stop", {});
      });
    } else {
      Expressions(n);
    }
  }

  // A body block of three parts: the entry, the walks, the start declaration.
  void Instrument(VTP_TreeP block) {
    if (!Has(block, ADA_4_op_block_statement, 3) || !IsList(Kid(block, 0))) {
      record.decisions = 0;
      return;
    }
    // The entry takes a branch number without a branch probe; the start declaration below is its
    // only mark.
    ++record.branches;
    Expressions(Kid(block, 0));
    Statements(Kid(block, 1));
    Statements(Kid(block, 2));
    VTP_TreeP start =
        BooleanObject(Dummy(), ProbeCall("Audit_Start_Func", {Number(F()), Number(largest)}));
    // This comes last because it passes the biggest condition count, 4 for a body with decisions
    // of two and four conditions. Rank 0 makes it run before the other probes, including those in
    // the declarations.
    VTP_TreeAdopt(Kid(block, 0), start, 0);
    record.decisions = decisions;
  }
};

struct ModuleStep {
  InstrumRun& run;
  NumberingTable& table;
  NumberingTable* outside;  // the table of the empty module, null when none
};

int SubprogramStep(VTP_TreeP node, void* data) {
  ModuleStep& step = *static_cast<ModuleStep*>(data);
  // An accept alternative is named by its accept statement.
  VTP_TreeP named = Has(node, ADA_4_op_accept_alternative, 2) ? Kid(node, 0) : node;
  char* names = AuditAda_GetFullNames(named);
  // The name is copied so that the returned buffer can be freed at once; a null name is treated as
  // empty.
  const std::string name = names != nullptr ? names : "";
  Audit_StrFree(names);
  // Cuts off the parameter profile: "Pkg.Run (Integer)" gives "Pkg.Run", and a name without one
  // stays whole. The scope is then ".PKG.RUN", in the form that the Boolean names are compared
  // with.
  const std::string cut = name.substr(0, name.find(" ("));
  const std::string scope = "." + Upper(cut);
  // A joining node has no module: its record is found in the table of the empty module.
  SubprogramRecord* joining = step.table.Find(cut + "*");
  if (joining == nullptr && step.outside != nullptr) joining = step.outside->Find(cut + "*");
  if (joining != nullptr) {
    // One unit may have both a joining and an ordinary record. Each gets its own Body, so the
    // second starts again at its first call site.
    Body walk{step.run, *joining, scope};
    walk.CallSites(node, true);
  }
  SubprogramRecord* record = step.table.Find(name);
  if (record == nullptr) return 1;
  Body body{step.run, *record, scope};
  if (VTP_TreeP block = AuditAda_UnitBlock(node)) {
    // The coverage data names a unit by its body: a declaration met before it gives no place.
    if (record->start < 0) AuditAda_TreeCoords(node, &record->start, &record->end);
    body.Instrument(block);
  } else if (!record->sites.empty())
    body.CallSites(node, true);
  return 1;
}

bool IsPragma(VTP_TreeP node) { return Has(node, ADA_4_op_pragma, 2); }

// A categorised unit may depend only on units of its category, and the probe package is of none
// (it keeps counts and writes a file): the copy leaves out the pragma, which only adds checks.
bool IsCategorisation(VTP_TreeP node) {
  const char* name = IsPragma(node) ? AtomText(Kid(node, 0)) : nullptr;
  if (name == nullptr) return false;
  for (const char* category :
       {"Pure", "Preelaborate", "Remote_Types", "Remote_Call_Interface", "Shared_Passive"})
    if (strcasecmp(name, category) == 0) return true;
  return false;
}

void DropCategorisations(VTP_TreeP list) {
  if (!IsList(list)) return;
  // Goes backwards, because destroying a child moves the later ones down and a forward loop would
  // pass over the next.
  for (int i = Length(list) - 1; i >= 0; --i)
    if (IsCategorisation(Kid(list, i))) VTP_TreeDestroyChild(list, i);
}

// Where a library unit's categorisation pragma may stand: its context clause (a pragma after the
// unit opens the next one), a generic's formal part and a package's visible part.
void DropCategorisationsOfUnit(VTP_TreeP unit) {
  DropCategorisations(Kid(unit, 0));
  VTP_TreeP item = Kid(unit, 2);
  if (Has(item, ADA_4_op_generic_declaration, 2)) {
    DropCategorisations(Kid(item, 0));
    // From here on a generic package is treated like a plain one.
    item = Kid(item, 1);
  }
  if (Has(item, ADA_4_op_package_declaration, 2) &&
      Has(Kid(item, 1), ADA_4_op_package_specification, 2))
    DropCategorisations(Kid(Kid(item, 1), 0));
}

// The with clause of the probe package opens each context clause, after the configuration
// pragmas that must lead the file.
void AddContextItems(VTP_TreeP tree) {
  if (!Is(tree, ADA_4_op_compilation)) return;
  for (int i = 0; i < Length(tree); ++i) {
    VTP_TreeP unit = Kid(tree, i);
    DropCategorisationsOfUnit(unit);
    VTP_TreeP context = Kid(unit, 0);
    // Pragmas after the last unit hold no unit that a with clause could open.
    if (!Is(context, ADA_4_op_context_clause) || Is(Kid(unit, 2), ADA_4_op_void)) continue;
    int at = 0;
    if (i == 0)
      while (at < Length(context) && IsPragma(Kid(context, at))) ++at;
    VTP_TreeAdopt(context, Make(ADA_4_op_with_clause, {Id("Audit_Instrum")}), at);
  }
}

}  // namespace

// Needs the tables that InstrumNumber fills. The context items are changed even when the module
// has no name or no table; only the subprogram probes are then left out.
void InstrumModule(InstrumRun* run, const char* moduleName, VTP_TreeP tree) {
  AddContextItems(tree);
  if (moduleName == nullptr) return;
  NumberingTable* table = run->numbering.Find(moduleName);
  if (table == nullptr) return;
  ModuleStep step{*run, *table, run->numbering.Find("")};
  AuditAda_MapAllFunctions(tree, SubprogramStep, &step);
}

}  // namespace qa_ada
