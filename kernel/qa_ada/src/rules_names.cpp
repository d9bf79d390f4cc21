// Rules on names, types, representation and pragmas: reserved names (nameres), restricted types
// in declarations and profiles (typeres), access types and allocators (typacs), the nesting of
// record types (recnest), size clauses (repsize) and pragmas allowed or forbidden by list
// (pragma).
#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <qa_c/rule_kit.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"
#include "rules.h"

namespace qa_ada {

namespace {

// The identifier's text is one of the rule's list, without regard to case.
bool ListedAtom(AuditStandardS* record, VTP_TreeP atom) {
  // A node without text counts as not listed, so it is passed over rather than reported.
  const char* text = AtomText(atom);
  return text != nullptr && ListedName(TextsOf(record), text);
}

void RecordListed(AuditStandardS* record, VTP_TreeP atom) {
  if (ListedAtom(record, atom)) Record(record, atom);
}

// The pragma's identifier reads the word, without regard to case.
bool PragmaNamed(VTP_TreeP pragma, const char* word) {
  // AuditAda_NameEqual gives 0 for a match, as strcmp does, hence the comparison with 0.
  const char* text = AtomText(Kid(pragma, 0));
  return text != nullptr && AuditAda_NameEqual(text, word) == 0;
}

// ---- nameres -------------------------------------------------------------------------------

// The operator sets of the walk, taken from the formalism's handles as they are bound now.
struct NameresSets {
  // The sets group operators by which children are walked: none for skipped, the second of two,
  // the third of three, the last two of three for clause and type. Nodes in expression go over to
  // the Expression walk, and of those in named the second child is walked as a declaration.
  std::vector<VTP_OperatorP> skipped, second, third, clause, type, expression, named;
};
// The braces fill the fields of NameresSets by position, so the order of the lists here must
// follow the order of the fields.
NameresSets Sets() {
  return {
      {ADA_4_op_formal_package_box, ADA_4_op_goto_statement, ADA_4_op_index_subtype_definition,
       ADA_4_op_renaming, ADA_4_op_in_out_parameter, ADA_4_op_out_parameter,
       ADA_4_op_requeue_statement, ADA_4_op_abort_statement, ADA_4_op_use_package_clause,
       ADA_4_op_use_type_clause, ADA_4_op_with_clause, ADA_4_op_enumeration_type_definition,
       ADA_4_op_identifiers_list},
      {ADA_4_op_at_clause, ADA_4_op_assignment_statement, ADA_4_op_assembly_code,
       ADA_4_op_subtype_indication, ADA_4_op_exit_statement, ADA_4_op_qualified_expression,
       ADA_4_op_slice, ADA_4_op_entry_index, ADA_4_op_for, ADA_4_op_pragma, ADA_4_op_reverse,
       ADA_4_op_subtype_declaration, ADA_4_op_procedure_header, ADA_4_op_named_association,
       ADA_4_op_variant},
      {ADA_4_op_access_parameter, ADA_4_op_parameter, ADA_4_op_in_parameter},
      {ADA_4_op_component_clause, ADA_4_op_record_representation_clause,
       ADA_4_op_entry_declaration},
      {ADA_4_op_type_declaration, ADA_4_op_generic_type},
      {ADA_4_op_indexed_component_or_function_call, ADA_4_op_function_call, ADA_4_op_member,
       ADA_4_op_not_member, ADA_4_op_access_to_subprogram_type, ADA_4_op_indexed_component,
       ADA_4_op_selected_component, ADA_4_op_attribute, ADA_4_op_identifier},
      {ADA_4_op_named_statement, ADA_4_op_protected_body, ADA_4_op_protected_declaration,
       ADA_4_op_task_declaration, ADA_4_op_alternative},
  };
}

// A null node is in no set, so callers need not test for it first.
bool In(VTP_TreeP node, const std::vector<VTP_OperatorP>& set) {
  return node != nullptr && std::find(set.begin(), set.end(), node->op) != set.end();
}

// Pragmas whose arguments name entities without using them.
bool QuietPragma(VTP_TreeP pragma) {
  for (const char* word : {"ELABORATE", "INLINE", "INTERFACE", "LIST", "OPTIMIZE"})
    if (PragmaNamed(pragma, word)) return true;
  return false;
}

// Two walks share the record and the sets. Declaration goes through the structure of units and
// statements and hands the parts that use names to Expression, which never goes back to
// Declaration.
struct NameresWalk {
  AuditStandardS* record;
  NameresSets sets;

  // The name a prefix or selector chain ends in.
  void Resolve(VTP_TreeP node) {
    // A call or indexing is left for its prefix, a selection for its selector, until neither
    // applies. P.Q (X) goes to P.Q and then to Q, so Q alone is tested: neither P nor the argument
    // X is looked at here.
    for (;;) {
      if (Has(node, ADA_4_op_indexed_component_or_function_call, 2))
        node = Kid(node, 0);
      else if (Has(node, ADA_4_op_selected_component, 2))
        node = Kid(node, 1);
      else
        break;
    }
    // A chain that ends in anything but an identifier or an operator reports nothing.
    if (IsAny(node, {ADA_4_op_identifier, ADA_4_op_operator})) RecordListed(record, node);
  }

  // The member pointer lets both walks share this loop; each child is walked in the same mode as
  // the others.
  void Children(VTP_TreeP node, void (NameresWalk::*walk)(VTP_TreeP)) {
    for (int i = 0, n = Length(node); i < n; ++i) (this->*walk)(Kid(node, i));
  }

  // The order of the tests matters, since an operator may fit more than one branch. A node whose
  // number of children differs from what its branch asks for falls through to the last one, where
  // all its children are walked.
  void Expression(VTP_TreeP node) {
    if (node == nullptr || In(node, sets.skipped)) return;
    const int n = Length(node);
    if (Is(node, ADA_4_op_raise_statement)) {
      Resolve(Kid(node, 0));
    } else if (Has(node, ADA_4_op_pragma, 2)) {
      if (!QuietPragma(node)) Expression(Kid(node, 1));
    } else if (In(node, sets.second) && n == 2) {
      // The first child is passed over, so in a named association the name before the arrow is not
      // tested, only the value after it.
      Expression(Kid(node, 1));
    } else if (In(node, sets.third) && n == 3) {
      // The third child of a parameter is its default value; the type, its second child, is not
      // tested by this rule.
      Expression(Kid(node, 2));
    } else if (In(node, sets.clause) && n == 3) {
      Expression(Kid(node, 1));
      Expression(Kid(node, 2));
    } else if (Has(node, ADA_4_op_attribute, 3)) {
      // The middle child is the designator, as ExamineRepsize reads it, so with SIZE on the list
      // X'Size is not reported for its designator, while X is still tested.
      Expression(Kid(node, 0));
      Expression(Kid(node, 2));
    } else if (Has(node, ADA_4_op_selected_component, 2)) {
      // The prefix is dropped: with both P and Q on the list, P.Q gives one report, on Q.
      Expression(Kid(node, 1));
    } else if (IsAny(node, {ADA_4_op_identifier, ADA_4_op_operator})) {
      Resolve(node);
    } else {
      Children(node, &NameresWalk::Expression);
    }
  }

  // The declarations and statements: what they use is tested, not what they declare.
  void Declaration(VTP_TreeP node) {
    if (node == nullptr) return;
    const int n = Length(node);
    VTP_TreeP first = Kid(node, 0);
    // Only the block is walked, so the body's own name is not taken for a use.
    if (Has(node, ADA_4_op_package_body, 2) && Is(Kid(node, 1), ADA_4_op_block_statement)) {
      Declaration(Kid(node, 1));
    } else if (Has(node, ADA_4_op_subprogram_body, 2) &&
               Is(Kid(node, 1), ADA_4_op_block_statement) &&
               (Has(first, ADA_4_op_procedure_header, 2) ||
                Has(first, ADA_4_op_function_header, 3))) {
      // Of the header only the formals are walked, which brings their default values under test.
      // The result type of a function, the third child of its header, is left out.
      Expression(Kid(first, 1));
      Declaration(Kid(node, 1));
    } else if (Has(node, ADA_4_op_task_body, 2) && Is(Kid(node, 1), ADA_4_op_block_statement)) {
      Declaration(Kid(node, 1));
    } else if (Has(node, ADA_4_op_subunit, 2) || Has(node, ADA_4_op_package_declaration, 2)) {
      Declaration(Kid(node, 1));
    } else if (Has(node, ADA_4_op_subprogram_declaration, 2) &&
               Has(Kid(node, 1), ADA_4_op_renaming, 1)) {
      // The renamed entity is a use and is tested here. Without this branch the children would be
      // walked one by one and the renaming dropped, as its operator is in the skipped set.
      Resolve(Kid(Kid(node, 1), 0));
    } else if (Is(node, ADA_4_op_generic_declaration) || In(node, sets.skipped)) {
      // Nothing inside a generic declaration is tested for uses; the name of a generic subprogram
      // is still tested by TestDefiningName.
      return;
    } else if (Has(node, ADA_4_op_procedure_or_entry_call_statement, 2)) {
      // The called name is tested by its last selector and the arguments as expressions, so a call
      // P.Run (X) tests Run and X.
      Resolve(first);
      Expression(Kid(node, 1));
    } else if (Is(node, ADA_4_op_raise_statement) || Is(node, ADA_4_op_pragma)) {
      Expression(node);
    } else if (In(node, sets.second) && n == 2) {
      Expression(Kid(node, 1));
    } else if (In(node, sets.third) && n == 3) {
      Expression(Kid(node, 2));
    } else if ((In(node, sets.clause) || In(node, sets.type)) && n == 3) {
      // The first child of a type declaration is the declared name and is not tested. The type set
      // is used in this walk alone; Expression has no branch for it.
      Expression(Kid(node, 1));
      Expression(Kid(node, 2));
    } else if (In(node, sets.expression)) {
      Expression(node);
    } else if (Has(node, ADA_4_op_entry_body, 5)) {
      // The three children between the name and the last one are walked as expressions, the last
      // as declarations and statements.
      for (int i = 1; i <= 3; ++i) Expression(Kid(node, i));
      Declaration(Kid(node, 4));
    } else if (Has(node, ADA_4_op_accept_alternative, 2) &&
               Has(first, ADA_4_op_accept_statement, 4)) {
      Declaration(Kid(first, 2));
      Declaration(Kid(node, 1));
    } else if (Has(node, ADA_4_op_accept_statement, 4)) {
      Expression(Kid(node, 1));
      Declaration(Kid(node, 2));
    } else if (Has(node, ADA_4_op_function_header, 3)) {
      // Only the formals are walked; a procedure header gets the same treatment through the second
      // set.
      Expression(Kid(node, 1));
    } else if (In(node, sets.named) && n == 2) {
      Declaration(Kid(node, 1));
    } else if (Has(node, ADA_4_op_exception_alternative, 3)) {
      VTP_TreeP choices = Kid(node, 1);
      // Each choice of a handler counts as a use of an exception: for "when P.E | F" both E and F
      // are tested.
      for (int i = 0, m = Length(choices); i < m; ++i) Resolve(Kid(choices, i));
      Declaration(Kid(node, 2));
    } else {
      // An identifier reached through this loop is in the expression set and is therefore tested
      // as a use. A new operator whose children include a declared name needs a branch of its own
      // above.
      Children(node, &NameresWalk::Declaration);
    }
  }
};

// The defining name of a subprogram unit.
void TestDefiningName(AuditStandardS* record, VTP_TreeP node) {
  // Each call takes off one layer, from the unit to its header and from there to the name. A unit
  // that fits no branch, such as a package, reports nothing.
  if ((Is(node, ADA_4_op_subprogram_declaration) || Is(node, ADA_4_op_subprogram_body)) &&
      Length(node) == 2) {
    TestDefiningName(record, Kid(node, 0));
  } else if (Has(node, ADA_4_op_generic_declaration, 2) || Has(node, ADA_4_op_subunit, 2)) {
    TestDefiningName(record, Kid(node, 1));
  } else if (Has(node, ADA_4_op_function_header, 3) || Has(node, ADA_4_op_procedure_header, 2)) {
    TestDefiningName(record, Kid(node, 0));
  } else if (Is(node, ADA_4_op_compound_name) && Length(node) > 0) {
    // For a child unit the last part is the name being defined: for P.S it is S, and P is not
    // tested.
    TestDefiningName(record, Kid(node, Length(node) - 1));
  } else if (IsAny(node, {ADA_4_op_identifier, ADA_4_op_operator})) {
    RecordListed(record, node);
  }
}

int NameresUnit(VTP_TreeP unit, void* data) {
  // The unit of a generic or of a subunit, reported after it, was tested through it.
  if (IsAny(VTP_TreeUp(unit), {ADA_4_op_generic_declaration, ADA_4_op_subunit})) return 1;
  // The data pointer is the rule's record, as ExamineNameres passes it to ADA_MapFunctions.
  TestDefiningName(static_cast<AuditStandardS*>(data), unit);
  return 1;
}

void ExamineNameres(AuditStandardS* record, VTP_TreeP root) {
  // Without any texts no name could be listed, so both passes are spared.
  if (!TextsGiven(record)) return;
  // Defining names are tested in this pass and uses in the walk after it. The walk leaves out the
  // names of the subprograms it goes through, so neither pass covers for the other.
  ADA_MapFunctions(root, NameresUnit, record);
  NameresWalk walk{record, Sets()};
  walk.Declaration(root);
}

// ---- typeres -------------------------------------------------------------------------------

void TyperesDeclarations(AuditStandardS* record, VTP_TreeP node);

// Follows a type down to the name that ends it. For "array (1 .. 3) of P.Byte" the path goes from
// the component type to its subtype mark and then to the selector Byte; the index is not tested. A
// record leads back to TyperesDeclarations for its components, and a definition that fits no
// branch, such as an enumeration, reports nothing.
void TyperesType(AuditStandardS* record, VTP_TreeP node) {
  if (Has(node, ADA_4_op_array, 3))
    TyperesType(record, Kid(node, 2));
  else if (Has(node, ADA_4_op_derived_type, 3) || Has(node, ADA_4_op_selected_component, 2) ||
           Has(node, ADA_4_op_access_to_object_type, 2))
    TyperesType(record, Kid(node, 1));
  else if (Has(node, ADA_4_op_subtype_indication, 2))
    TyperesType(record, Kid(node, 0));
  else if (Is(node, ADA_4_op_identifier))
    RecordListed(record, node);
  else if (Has(node, ADA_4_op_record_type, 3))
    TyperesDeclarations(record, Kid(node, 2));
}

// Goes through a header to the type marks of its formals and result. Names of parameters and their
// default values are not tested.
void TyperesProfile(AuditStandardS* record, VTP_TreeP node) {
  auto each = [&](VTP_TreeP formals) {
    for (int i = 0, n = Length(formals); i < n; ++i) TyperesProfile(record, Kid(formals, i));
  };
  if (Has(node, ADA_4_op_generic_type, 3)) {
    TyperesType(record, Kid(node, 2));
  } else if ((Is(node, ADA_4_op_subprogram_declaration) || Is(node, ADA_4_op_subprogram_body)) &&
             Length(node) == 2) {
    TyperesProfile(record, Kid(node, 0));
  } else if (Has(node, ADA_4_op_generic_declaration, 2)) {
    // The formals of the generic are tested before its unit. If the unit is a package, no branch
    // fits it and its declarations are not examined.
    each(Kid(node, 0));
    TyperesProfile(record, Kid(node, 1));
  } else if (IsAny(node, {ADA_4_op_parameter, ADA_4_op_in_parameter, ADA_4_op_access_parameter}) &&
             Length(node) == 3) {
    TyperesProfile(record, Kid(node, 1));
  } else if (Has(node, ADA_4_op_out_parameter, 2) || Has(node, ADA_4_op_in_out_parameter, 2)) {
    TyperesProfile(record, Kid(node, 1));
  } else if (Has(node, ADA_4_op_function_header, 3)) {
    // A function has a result type to test after its formals; a procedure, below, has formals
    // only.
    each(Kid(node, 1));
    TyperesProfile(record, Kid(node, 2));
  } else if (Has(node, ADA_4_op_procedure_header, 2)) {
    each(Kid(node, 1));
  } else if (Is(node, ADA_4_op_identifier)) {
    RecordListed(record, node);
  } else if (Has(node, ADA_4_op_selected_component, 2)) {
    TyperesProfile(record, Kid(node, 1));
  }
}

// The types of declarations and the profiles of subprograms; what bodies hold is not walked.
void TyperesDeclarations(AuditStandardS* record, VTP_TreeP node) {
  if (Has(node, ADA_4_op_type_declaration, 3)) {
    TyperesType(record, Kid(node, 2));
  } else if (Has(node, ADA_4_op_subtype_declaration, 2)) {
    TyperesType(record, Kid(node, 1));
  } else if (Has(node, ADA_4_op_object_declaration, 4)) {
    // Record components are object declarations too, so this branch also serves the components
    // that TyperesType sends here.
    TyperesType(record, Kid(node, 2));
  } else if (IsAny(node, {ADA_4_op_subprogram_declaration, ADA_4_op_subprogram_body,
                          ADA_4_op_generic_declaration})) {
    TyperesProfile(record, node);
  } else {
    // Whatever is not a declaration of interest is searched for some deeper down, which is how the
    // declarations in packages and their bodies are reached.
    for (int i = 0, n = Length(node); i < n; ++i) TyperesDeclarations(record, Kid(node, i));
  }
}

void ExamineTyperes(AuditStandardS* record, VTP_TreeP root) {
  if (TextsGiven(record)) TyperesDeclarations(record, root);
}

// ---- typacs --------------------------------------------------------------------------------

void ExamineTypacs(AuditStandardS* record, VTP_TreeP root) {
  // The callback's result steers the descent: true goes on to the children, false leaves them out.
  // An allocator inside a reported one, as in "new T'(new U)", thus gives no second report.
  qa_c::Descend(root, [&](VTP_TreeP node) {
    const bool access =
        (Has(node, ADA_4_op_type_declaration, 3) || Has(node, ADA_4_op_generic_type, 3)) &&
        IsAny(Kid(node, 2), {ADA_4_op_access_to_object_type, ADA_4_op_access_to_subprogram_type});
    if (!access && !Is(node, ADA_4_op_allocator)) return true;
    Record(record, node);
    return false;
  });
}

// ---- recnest -------------------------------------------------------------------------------

// The record types of one declarative part, each with the upper-cased type names of its
// components, each name once; a name declared twice keeps its first declaration.
struct RecordTypes {
  struct Entry {
    VTP_TreeP declaration;
    std::vector<std::string> components;
  };
  std::vector<Entry> entries;  // in the order of the declarations
  // Maps a type name to its position in entries. A position stays good when the vector grows,
  // where a pointer to an entry would not.
  std::unordered_map<std::string, std::size_t> index;

  // Measure tests for this value before it adds 1, because LONG_MAX + 1 would overflow.
  static constexpr long kEndless = LONG_MAX;

  // The position stored for a new name is the size before the entry is added, so the two steps
  // must stay together. The returned reference holds only until the next call, which may move the
  // entries. A later declaration of the same name gets the first one's entry, and its components
  // are added to that.
  Entry& At(const std::string& name, VTP_TreeP declaration) {
    auto [it, added] = index.emplace(name, entries.size());
    if (added) entries.push_back({declaration, {}});
    return entries[it->second];
  }
  // Only a component whose type is a simple name is kept. A selected name such as P.T is left out,
  // as the table holds types of the parts collected and knows them by simple name.
  static void AddComponent(Entry* entry, VTP_TreeP indication) {
    if (!Has(indication, ADA_4_op_subtype_indication, 2) ||
        !Is(Kid(indication, 0), ADA_4_op_identifier))
      return;
    std::string name = FullName(Kid(indication, 0));
    if (std::find(entry->components.begin(), entry->components.end(), name) ==
        entry->components.end())
      entry->components.push_back(std::move(name));
  }

  // May be called several times on one table, once for each part; a node that is not a declarative
  // part adds nothing.
  void Collect(VTP_TreeP part) {
    if (!IsAny(part, {ADA_4_op_basic_declarative_part, ADA_4_op_declarative_part})) return;
    for (int i = 0, n = Length(part); i < n; ++i) {
      VTP_TreeP declaration = Kid(part, i);
      VTP_TreeP definition = Kid(declaration, 2);
      if (!Has(declaration, ADA_4_op_type_declaration, 3) ||
          !Is(Kid(declaration, 0), ADA_4_op_identifier) ||
          !Has(definition, ADA_4_op_record_type, 3))
        continue;
      // The entry is made before the components are looked at, so a record without a component
      // list is in the table too, with depth 1.
      Entry& entry = At(FullName(Kid(declaration, 0)), declaration);
      VTP_TreeP components = Kid(definition, 2);
      if (!Is(components, ADA_4_op_components_list)) continue;
      for (int j = 0, m = Length(components); j < m; ++j) {
        VTP_TreeP component = Kid(components, j);
        if (!Has(component, ADA_4_op_object_declaration, 4)) continue;
        VTP_TreeP type = Kid(component, 2);
        // For an array component the element type counts, so an array of records nests as deep as
        // the record itself.
        AddComponent(&entry, Has(type, ADA_4_op_array, 3) ? Kid(type, 2) : type);
      }
    }
  }

  // The nesting depth of each entry: 1 for its own components, plus the deepest component type
  // of the table. A type that reaches itself again (not valid Ada) is endless, as deep as any
  // limit, which the counting walk would reach only after as many calls as the limit.
  std::vector<long> Depths() const {
    std::vector<long> depth(entries.size(), 0);
    std::vector<char> state(entries.size(), 0);  // 0 not met, 1 on the path, 2 known
    for (std::size_t i = 0; i < entries.size(); ++i) Measure(i, &depth, &state);
    return depth;
  }
  // Depth-first search that keeps each result. If A holds a B, B holds a C and C holds only an
  // Integer, then C gets 1, B gets 2 and A gets 3.
  long Measure(std::size_t i, std::vector<long>* depth, std::vector<char>* state) const {
    // Meeting an entry still on the path means a cycle. With A holding B and B holding A, the
    // second visit to A gives the endless value, which passes to B, back to A and to any record
    // that holds either.
    if ((*state)[i] == 1) return kEndless;
    // A type used by many records is measured once, which keeps the work in step with the number
    // of components.
    if ((*state)[i] == 2) return (*depth)[i];
    (*state)[i] = 1;
    long deepest = 0;
    for (const std::string& name : entries[i].components) {
      auto it = index.find(name);
      // A type outside the table, such as Integer or one from another package, adds no depth.
      if (it == index.end()) continue;
      deepest = std::max(deepest, Measure(it->second, depth, state));
      if (deepest == kEndless) break;
    }
    (*depth)[i] = deepest == kEndless ? kEndless : deepest + 1;
    (*state)[i] = 2;
    return (*depth)[i];
  }
};

void EvaluateRecords(AuditStandardS* record, std::initializer_list<VTP_TreeP> parts) {
  RecordTypes types;
  // All parts go into one table before anything is measured, so a record of the private part that
  // holds one from the visible part is counted with the depth of both.
  for (VTP_TreeP part : parts) types.Collect(part);
  const std::vector<long> depths = types.Depths();
  const long limit = LimitOf(record).current;
  // The limit itself is allowed: with a limit of 2 a record of depth 2 passes and one of depth 3
  // is reported, in the order of the declarations.
  for (std::size_t i = 0; i < depths.size(); ++i)
    if (depths[i] > limit) Record(record, types.entries[i].declaration);
}

// Only the first specification or body met on each path is evaluated.
void ExamineRecnest(AuditStandardS* record, VTP_TreeP root) {
  qa_c::Descend(root, [&](VTP_TreeP node) {
    if (Has(node, ADA_4_op_package_specification, 2))
      EvaluateRecords(record, {Kid(node, 0), Kid(node, 1)});
    else if (Has(node, ADA_4_op_block_statement, 3))
      EvaluateRecords(record, {Kid(node, 0)});
    else
      return true;
    // Stops the descent here, so packages and blocks nested in this one are not evaluated.
    return false;
  });
}

// ---- repsize -------------------------------------------------------------------------------

void ExamineRepsize(AuditStandardS* record, VTP_TreeP root) {
  qa_c::Descend(root, [&](VTP_TreeP node) {
    // Other nodes, including clauses for other attributes, let the search go on below them.
    if (!Has(node, ADA_4_op_attribute_definition_clause, 2)) return true;
    VTP_TreeP attribute = Kid(node, 0);
    const char* designator = AtomText(Kid(attribute, 1));
    if (Has(attribute, ADA_4_op_attribute, 3) && designator != nullptr &&
        AuditAda_NameEqual(designator, "SIZE") == 0) {
      // The whole clause is recorded, as in "for T'Size use 32", not just the attribute.
      Record(record, node);
      return false;
    }
    return true;
  });
}

// ---- pragma --------------------------------------------------------------------------------

enum PragmaMode { kAuthorized = 0, kForbidden = 1 };

// The mode in force and the names of each mode.
struct PragmaRule : RuleRecord {
  int mode = kAuthorized;
  TextsSetting names[2];
};

// A "LIST" whose first item is the mode, exactly, then the pragma names.
int ParamPragma(AuditStandardS* record, TListS* value, int phase) {
  auto* rule = static_cast<PragmaRule*>(record);
  // Phase 2 brings no value to read: the default names of the mode in force become the current
  // ones again. Phase 0 sets default and current names, any other phase the current ones only.
  if (phase == 2) {
    TextsSetting& names = rule->names[rule->mode];
    AuditAda_CopyStringList(&names.byDefault, 0, 0, &names.current);
    return 0;
  }
  // All checks come before the first change, so a refused value leaves the rule as it was. The
  // count is read after AuditAda_CheckOneParam, which takes the address of value and may change
  // it. A list with a mode and no names is accepted.
  if (AuditAda_CheckOneParam(&value, "LIST") != 0 || value->count < 2 ||
      !qa_c::TypedIs(value->items[1], "STRING"))
    return 1;
  // The mode is compared with regard to case: "Authorized" is refused.
  const std::string_view word = qa_c::TypedText(value->items[1]);
  if (word != "authorized" && word != "forbidden") return 1;
  // The mode must be set before the names are chosen, since it selects which of the two lists is
  // filled; the other list keeps its names.
  rule->mode = word == "forbidden" ? kForbidden : kAuthorized;
  TextsSetting& names = rule->names[rule->mode];
  if (phase == 0) AuditAda_CopyStringList(value, 1, 2, &names.byDefault);
  AuditAda_CopyStringList(value, 1, 2, &names.current);
  return 0;
}

void ExaminePragma(AuditStandardS* record, VTP_TreeP root) {
  auto* rule = static_cast<PragmaRule*>(record);
  qa_c::Descend(root, [&](VTP_TreeP node) {
    if (!Has(node, ADA_4_op_pragma, 2)) return true;
    const char* name = AtomText(Kid(node, 0));
    const bool listed = name != nullptr && ListedName(rule->names[rule->mode].current, name);
    if (listed == (rule->mode == kForbidden)) Record(record, node);
    return false;
  });
}

}  // namespace

}  // namespace qa_ada

void AuditAdaStandard_Declare_nameres() {
  qa_ada::DeclareRule(new qa_ada::TextsRule(), "nameres", qa_ada::ExamineNameres,
                      qa_ada::TextsRuleParam);
}
void AuditAdaStandard_Declare_typeres() {
  qa_ada::DeclareRule(new qa_ada::TextsRule(), "typeres", qa_ada::ExamineTyperes,
                      qa_ada::TextsRuleParam);
}
// This rule takes no value, so no record of a special type is made for it.
void AuditAdaStandard_Declare_typacs() {
  qa_ada::DeclareRule("typacs", qa_ada::ExamineTypacs, AuditAdaStandard_ResetNone);
}
void AuditAdaStandard_Declare_recnest() {
  // The limit starts at 314159 (kUnsetBound), as deep as no real record goes.
  qa_ada::DeclareRule(new qa_ada::LimitRule(), "recnest", qa_ada::ExamineRecnest,
                      qa_ada::LimitRuleParam);
}
void AuditAdaStandard_Declare_repsize() {
  qa_ada::DeclareRule("repsize", qa_ada::ExamineRepsize, AuditAdaStandard_ResetNone);
}
void AuditAdaStandard_Declare_pragma() {
  qa_ada::DeclareRule(new qa_ada::PragmaRule(), "pragma", qa_ada::ExaminePragma,
                      qa_ada::ParamPragma);
}
