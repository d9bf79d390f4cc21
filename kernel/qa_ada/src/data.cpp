// What Ada modules and program units declare (constants, types, variables, exceptions), what a
// module's specification exports to its clients, the units it names in with clauses and the
// parameters of each subprogram.
#include <string_view>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/metric_family.h>
#include <qa_c/qa_c.h>
#include <treekit/vtp.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// Used both for a single unit and for the module, whose record is the sum of the units'.
struct DataRecord {
  int consts = 0, types = 0, vars = 0, excs = 0;
};

// Serves two kinds of item: the record of the module's tree fills the exports and the with count,
// a unit's record only param. The other fields stay 0.
struct InterfaceRecord {
  int expva = 0, expco = 0, expex = 0, expty = 0, expfn = 0, with = 0, param = 0;
};

// One family for the module and the unit metrics alike; the item asked for decides which record is
// read.
qa_c::MetricFamily<DataRecord>& Data() {
  static qa_c::MetricFamily<DataRecord> family;
  return family;
}

qa_c::MetricFamily<InterfaceRecord>& Interface() {
  static qa_c::MetricFamily<InterfaceRecord> family;
  return family;
}

// The names an identifier list declares.
int Names(VTP_TreeP names) { return IsList(names) ? Length(names) : (names != nullptr ? 1 : 0); }

// An object declaration's second part: nothing or `aliased` make variables.
bool Variable(VTP_TreeP object) {
  VTP_TreeP kind = Kid(object, 1);
  return Is(kind, ADA_4_op_void) || Is(kind, ADA_4_op_aliased);
}

// Declared stops at these, so a nested unit's declarations are not counted for the unit around it
// as well. UnitDeclarations must therefore pass a unit's contents to Declared; given one of these
// units itself, Declared returns at once.
bool NestedUnit(VTP_TreeP node) {
  return IsAny(node,
               {ADA_4_op_generic_declaration, ADA_4_op_package_body, ADA_4_op_package_declaration,
                ADA_4_op_subprogram_body, ADA_4_op_task_body, ADA_4_op_protected_body});
}

// Counts names, not declarations: "A, B : Integer;" adds 2 to vars, and the same two names
// declared constant add 2 to consts. A type or subtype adds 1.
void Declared(VTP_TreeP node, DataRecord& r) {
  if (node == nullptr || IsAtom(node)) return;
  if (IsAny(node, {ADA_4_op_record_type, ADA_4_op_generic_type}) || NestedUnit(node)) return;
  if (IsAny(node, {ADA_4_op_type_declaration, ADA_4_op_subtype_declaration})) {
    // The walk ends at a type, so nothing inside its definition is counted.
    ++r.types;
  } else if (Has(node, ADA_4_op_object_declaration, 4)) {
    (Variable(node) ? r.vars : r.consts) += Names(Kid(node, 0));
  } else if (Has(node, ADA_4_op_number_declaration, 2)) {
    r.consts += Names(Kid(node, 0));
  } else if (Has(node, ADA_4_op_exception_declaration, 2)) {
    r.excs += Names(Kid(node, 0));
  } else {
    // The declarations of nested blocks count for the enclosing unit.
    for (int i = 0; i < Length(node); ++i) Declared(Kid(node, i), r);
  }
}

void DeclaredItems(VTP_TreeP list, DataRecord& r) {
  for (int i = 0; i < Length(list); ++i) Declared(Kid(list, i), r);
}

// Finds the parts of a unit that hold declarations and counts them into r, adding to what is
// already there. Kinds not handled here leave r unchanged.
void UnitDeclarations(VTP_TreeP node, DataRecord& r) {
  // Generics and subunits are wrappers with the real unit as second child, and they may be nested,
  // hence the loop. The first child is passed over, so nothing in it is counted.
  while (Has(node, ADA_4_op_generic_declaration, 2) || Has(node, ADA_4_op_subunit, 2))
    node = Kid(node, 1);
  if (Has(node, ADA_4_op_package_declaration, 2)) {
    VTP_TreeP spec = Kid(node, 1);
    // A specification without a private part has a void there: its visible part still counts.
    if (Has(spec, ADA_4_op_package_specification, 2) && IsList(Kid(spec, 0))) {
      DeclaredItems(Kid(spec, 0), r);
      // The private part counts here, unlike in Exported, because this measures what the unit
      // declares and not what clients see.
      if (IsList(Kid(spec, 1))) DeclaredItems(Kid(spec, 1), r);
    }
  } else if (Length(node) == 2 && IsAny(node, {ADA_4_op_package_body, ADA_4_op_subprogram_body,
                                               ADA_4_op_task_body, ADA_4_op_protected_body})) {
    Declared(Kid(node, 1), r);
  }
}

// data: the module's record, which sums the units'.
int DataUnit(VTP_TreeP node, void* data) {
  // Mere declarations get no record, so DataValue returns 0 for them.
  if (IsAny(node, {ADA_4_op_subprogram_declaration, ADA_4_op_task_declaration})) return 1;
  DataRecord& unit = Data().Add(node);
  UnitDeclarations(node, unit);
  // This reference is to a record added before the units', so the family must not move its records
  // when later ones are added. A package body with 2 variables around a procedure with 3 gives
  // unit records of 2 and 3 and a module sum of 5, each variable counted once.
  auto& module = *static_cast<DataRecord*>(data);
  module.consts += unit.consts;
  module.types += unit.types;
  module.vars += unit.vars;
  module.excs += unit.excs;
  return 1;
}

void DataStart(AuditMetricS*) {
  Data().Start([] {
    VTP_TreeP tree = auditAda_contents.moduleTree;
    if (tree == nullptr) return;
    // First, so that it is the record found for the tree.
    DataRecord& module = Data().Add(tree);
    ADA_MapFunctions(tree, DataUnit, &module);
  });
}

void DataEnd(AuditMetricS*) { Data().End(); }

Audit_Word DataValue(AuditMetricS* record, void* item) {
  const DataRecord* r = Data().Find(item);
  const std::string_view name = record->name;
  // The length test has to come before substr(3), which throws on a shorter name. A name of
  // exactly three characters leaves an empty rest, which matches nothing and gives 0.
  if (r == nullptr || name.size() < 3) return 0;
  // Dropping the prefix lets "md_types" and "dc_types" share one branch; the item has already
  // selected the module's or the unit's record.
  const std::string_view what = name.substr(3);
  if (what == "consts") return r->consts;
  if (what == "types") return r->types;
  if (what == "vars") return r->vars;
  if (what == "excs") return r->excs;
  return 0;
}

// ---- exports, with names and parameters ----

void Exported(VTP_TreeP node, InterfaceRecord& r, bool top) {
  // Loops where a single child is left to follow and recurses only over lists. While top is true a
  // package is counted and opened; below that it is only counted. A package P whose visible part
  // has a procedure and a nested package gives expfn 3, whatever the nested package holds.
  while (node != nullptr) {
    // Bodies and subunits export nothing. The with clauses in front of them have been counted by
    // then, at the compilation unit.
    if (IsAny(node, {ADA_4_op_package_body, ADA_4_op_subprogram_body, ADA_4_op_subunit})) return;
    if (IsAny(node, {ADA_4_op_subprogram_declaration, ADA_4_op_task_declaration})) {
      ++r.expfn;
      return;
    }
    if (Has(node, ADA_4_op_package_declaration, 2)) {
      ++r.expfn;
      VTP_TreeP spec = Kid(node, 1);
      if (!top || !Has(spec, ADA_4_op_package_specification, 2)) return;
      // The private part is not visible to clients.
      node = Kid(spec, 0);
      top = false;
      continue;
    }
    if (Has(node, ADA_4_op_generic_declaration, 2)) {
      ++r.expfn;
      VTP_TreeP unit = Kid(node, 1);
      // Only a generic package at the top is opened; a generic subprogram or a nested generic has
      // been counted and is finished.
      if (!top || !Has(unit, ADA_4_op_package_declaration, 2) ||
          !Has(Kid(unit, 1), ADA_4_op_package_specification, 2))
        return;
      // Goes straight to the visible part, since passing the inner package declaration through the
      // loop would count the package a second time.
      node = Kid(Kid(unit, 1), 0);
      top = false;
      continue;
    }
    if (IsAny(node, {ADA_4_op_type_declaration, ADA_4_op_subtype_declaration})) {
      if (Is(Kid(node, 0), ADA_4_op_identifier)) ++r.expty;
      return;
    }
    if (Has(node, ADA_4_op_object_declaration, 4)) {
      (Variable(node) ? r.expva : r.expco) += Names(Kid(node, 0));
      return;
    }
    if (Has(node, ADA_4_op_exception_declaration, 2)) {
      r.expex += Names(Kid(node, 0));
      return;
    }
    if (Has(node, ADA_4_op_number_declaration, 2)) {
      r.expco += Names(Kid(node, 0));
      return;
    }
    if (IsAny(node, {ADA_4_op_compilation, ADA_4_op_basic_declarative_part,
                     ADA_4_op_generic_formal_part})) {
      // Passes top on unchanged, so each unit of a compilation can be opened in its turn.
      for (int i = 0; i < Length(node); ++i) Exported(Kid(node, i), r, top);
      return;
    }
    if (Has(node, ADA_4_op_comp_unit, 3)) {
      VTP_TreeP context = Kid(node, 0);
      // Adds the length of each with clause, not 1 per clause: "with A, B;" and "with C;" give 3.
      // A unit named twice counts twice.
      for (int i = 0; i < Length(context); ++i)
        if (Is(Kid(context, i), ADA_4_op_with_clause)) r.with += Length(Kid(context, i));
      node = Kid(node, 2);
      continue;
    }
    return;
  }
}

// The names of a formal part's parameters of the modes plain, in, in out and out.
int Parameters(VTP_TreeP header) {
  // Stays null for anything but the two headers, and the loop below then relies on Length giving
  // 0. For "(A, B : in Integer; C : out Integer)" the result is 3.
  VTP_TreeP part = nullptr;
  if (Has(header, ADA_4_op_procedure_header, 2)) part = Kid(header, 1);
  if (Has(header, ADA_4_op_function_header, 3)) part = Kid(header, 1);
  int count = 0;
  for (int i = 0; i < Length(part); ++i) {
    VTP_TreeP spec = Kid(part, i);
    if (IsAny(spec, {ADA_4_op_parameter, ADA_4_op_in_parameter, ADA_4_op_in_out_parameter,
                     ADA_4_op_out_parameter}))
      count += Names(Kid(spec, 0));
  }
  return count;
}

// Visits the whole tree and adds a record for each unit that starts with a procedure or function
// header. Other units, such as packages, get none but are searched for subprograms inside.
void ParameterWalk(VTP_TreeP node) {
  if (node == nullptr || IsAtom(node)) return;
  if (!IsAny(node, {ADA_4_op_subprogram_declaration, ADA_4_op_subprogram_body,
                    ADA_4_op_package_declaration, ADA_4_op_package_body, ADA_4_op_task_body,
                    ADA_4_op_subunit, ADA_4_op_generic_declaration})) {
    for (int i = 0; i < Length(node); ++i) ParameterWalk(Kid(node, i));
    return;
  }
  // The unit looked into can differ from the node the record is filed under: for a generic or a
  // subunit the header is the inner unit's, but the value is found under the wrapper. The inner
  // unit is not visited itself, so it gets no second record.
  VTP_TreeP unit = node;
  bool last = false;
  if (Has(node, ADA_4_op_subunit, 2) && Length(Kid(node, 1)) == 2) {
    unit = Kid(node, 1);
  } else if (Has(node, ADA_4_op_generic_declaration, 2)) {
    unit = Kid(node, 1);
    last = Is(unit, ADA_4_op_subprogram_declaration);
  }
  if (Length(unit) != 2) return;
  VTP_TreeP first = Kid(unit, 0);
  if (IsAny(first, {ADA_4_op_procedure_header, ADA_4_op_function_header}))
    Interface().Add(node).param = Parameters(first);
  // A generic subprogram declaration is finished once its header has been counted.
  if (last) return;
  ParameterWalk(Kid(unit, 1));
}

void InterfaceStart(AuditMetricS*) {
  Interface().Start([] {
    VTP_TreeP tree = auditAda_contents.moduleTree;
    if (!Is(tree, ADA_4_op_compilation) && !Is(tree, ADA_4_op_comp_unit)) return;
    // Filed under the tree itself, which is the item the module metrics need. A tree of another
    // kind gets no records, and every value is then 0.
    Exported(tree, Interface().Add(tree), true);
    ParameterWalk(tree);
  });
}

void InterfaceEnd(AuditMetricS*) { Interface().End(); }

Audit_Word InterfaceValue(AuditMetricS* record, void* item) {
  const InterfaceRecord* r = Interface().Find(item);
  const std::string_view name = record->name;
  if (r == nullptr || name.size() < 3) return 0;
  const std::string_view what = name.substr(3);
  if (what == "expva") return r->expva;
  if (what == "expco") return r->expco;
  if (what == "expex") return r->expex;
  if (what == "expty") return r->expty;
  if (what == "expfn") return r->expfn;
  if (what == "with") return r->with;
  if (what == "param") return r->param;
  return 0;
}

// The name needs a prefix of exactly three characters, as DataValue and InterfaceValue cut that
// much off and compare the rest; a new entry also needs its branch there, or it reads as 0.
struct Member {
  const char* name;
  int level;  // 0 module, 1 function
};

// The engine lists the metrics in these orders.
constexpr Member kData[] = {{"md_consts", 0}, {"md_types", 0}, {"md_vars", 0}, {"md_excs", 0},
                            {"dc_consts", 1}, {"dc_types", 1}, {"dc_vars", 1}, {"dc_excs", 1}};
constexpr Member kInterface[] = {{"md_expva", 0}, {"md_expco", 0}, {"md_expex", 0}, {"md_expty", 0},
                                 {"md_expfn", 0}, {"md_with", 0},  {"ic_param", 1}};

}  // namespace

void DeclareData() {
  // Declared records live for the whole process.
  for (const Member& m : kData)
    AuditMetric_Declare(new AuditMetricS{}, m.name, AuditAdaMetric_String,
                        AuditAdaMetric_ResetMinmax, DataStart, DataEnd, DataValue,
                        AuditAdaMetric_CheckBounds, m.level, query_IntegerType);
}

// Works like DeclareData: the table's order is the order of declaration, and all entries share one
// family and one set of callbacks, told apart by name.
void DeclareInterface() {
  for (const Member& m : kInterface)
    AuditMetric_Declare(new AuditMetricS{}, m.name, AuditAdaMetric_String,
                        AuditAdaMetric_ResetMinmax, InterfaceStart, InterfaceEnd, InterfaceValue,
                        AuditAdaMetric_CheckBounds, m.level, query_IntegerType);
}

}  // namespace qa_ada
