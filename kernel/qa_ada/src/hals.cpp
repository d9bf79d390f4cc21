// Halstead metrics of Ada modules and subprograms: what in an Ada tree is an operator and what an
// operand, fed to the engine's counters. The current family counts a subprogram without its
// nested units and the declarative parts of blocks; the "_old" family counts all of it.
#include <cstring>
#include <initializer_list>
#include <iterator>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/metric_family.h>
#include <qa_c/qa_c.h>
#include <treekit/vtp.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// Halstead counts are gathered by walking an Ada tree and sorting its nodes into operators and
// operands, and metric values are read back from those counts later. Starting a metric fills its
// family's records with one counter for the module tree and one for each unit that
// ADA_MapFunctions passes to CountUnit, keyed by tree node. Value finds the counter by the same
// node and has the engine work out one measure, so all metrics of a family read the same counts.
// Each counter frees its engine data when destroyed and cannot be copied, which keeps that release
// from happening twice.
struct Counter {
  explicit Counter(VTP_TreeP node) : item(node) {}
  Counter(const Counter&) = delete;
  Counter& operator=(const Counter&) = delete;
  ~Counter() { AuditHals_Destroy(&counter); }
  VTP_TreeP item;
  AuditHals_CounterS counter{};
};

// One static instance serves all metrics of a family, so a change to its flags or records affects
// every one of them.
struct HalsFamily {
  bool old;  // counts headers, declarations and nested units of subprograms
  qa_c::MetricFamily<Counter> records;
  int inBodyN1[2] = {0, 0};  // current, default
  int inBodyN2[2] = {0, 0};
  // Either flag is enough: with inBodyN1[0] at 1 and inBodyN2[0] at 0 the result is true, and N1,
  // N2 and the other subprogram measures change too, because they share the counter. Module counts
  // do not consult it.
  bool InBody() const { return inBodyN1[0] != 0 || inBodyN2[0] != 0; }
};

HalsFamily& Current() {
  static HalsFamily family{false, {}};
  return family;
}

HalsFamily& Old() {
  static HalsFamily family{true, {}};
  return family;
}

// A metric of either family with the engine's name of its measure.
struct HalsMetric : AuditMetricS {
  HalsFamily* family = nullptr;
  const char* measure = nullptr;
};

// The cast is unchecked. It holds because these callbacks are installed only by Declare, which
// creates every record as a HalsMetric.
HalsMetric& Metric(AuditMetricS* record) { return *static_cast<HalsMetric*>(record); }

// Kinds that add no operator of their own, though Count still walks their parts. A kind found
// neither here nor in ListOperator counts as an operator of arity 1, however many children it has.
bool Transparent(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_allocator,
                      ADA_4_op_derived_type,
                      ADA_4_op_integer_type,
                      ADA_4_op_indexed_component_or_function_call,
                      ADA_4_op_procedure_or_entry_call_statement,
                      ADA_4_op_comp_unit,
                      ADA_4_op_subtype_indication,
                      ADA_4_op_delay_alternative,
                      ADA_4_op_function_call,
                      ADA_4_op_indexed_component,
                      ADA_4_op_package_specification,
                      ADA_4_op_procedure_header,
                      ADA_4_op_select_clause,
                      ADA_4_op_selective_accept,
                      ADA_4_op_task_specification,
                      ADA_4_op_function_header,
                      ADA_4_op_alternatives_list,
                      ADA_4_op_choices_list,
                      ADA_4_op_compilation,
                      ADA_4_op_if_statement,
                      ADA_4_op_variants_list,
                      ADA_4_op_protected_specification,
                      ADA_4_op_accept_alternative,
                      ADA_4_op_exception_alternatives_list});
}

// One operator whose arity is the number of elements.
bool ListOperator(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_abort_statement,
                      ADA_4_op_record_or_array_aggregate,
                      ADA_4_op_component_clauses_list,
                      ADA_4_op_components_list,
                      ADA_4_op_context_clause,
                      ADA_4_op_basic_declarative_part,
                      ADA_4_op_index_constraint,
                      ADA_4_op_compound_name,
                      ADA_4_op_enumeration_type_definition,
                      ADA_4_op_expressions_list,
                      ADA_4_op_function_formal_part,
                      ADA_4_op_generic_formal_part,
                      ADA_4_op_identifiers_list,
                      ADA_4_op_index_definitions_list,
                      ADA_4_op_declarative_part,
                      ADA_4_op_actual_parameter_part,
                      ADA_4_op_procedure_formal_part,
                      ADA_4_op_select_clauses_list,
                      ADA_4_op_statements_list,
                      ADA_4_op_task_items_list,
                      ADA_4_op_use_type_clause,
                      ADA_4_op_use_package_clause,
                      ADA_4_op_discriminant_part,
                      ADA_4_op_with_clause,
                      ADA_4_op_protected_element_declarations_list,
                      ADA_4_op_protected_operation_items_list});
}

// The kinds at which Unit stops once it is inside a block. Declarations are not among them, so a
// declaration that Unit reaches is counted like any other node.
bool Body(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_subprogram_body, ADA_4_op_task_body, ADA_4_op_package_body,
                      ADA_4_op_subunit});
}

// The walker does not own the counter; the record that holds it must stay in place for the whole
// walk.
struct Walker {
  AuditHals_CounterS* counter;

  // The rules common to both walks; parts go to walk(part).
  template <class Walk>
  void Count(VTP_TreeP node, Walk&& walk) {
    // Absent optional parts arrive as null or void nodes and must not count as operators.
    if (node == nullptr || Is(node, ADA_4_op_void)) return;
    const int n = Length(node);
    if (IsAtom(node)) {
      // Item atoms are operands told apart by their text; other atoms are operators known by the
      // name of their kind.
      if (IsItemAtom(node)) {
        const char* text = AtomText(node);
        AuditHals_AddOpd(counter, text != nullptr ? text : "");
      } else {
        AuditHals_AddOpt(counter, node->op->name, 1);
      }
      return;
    }
    // An empty list adds nothing, so no operator is recorded with arity 0. A statements_list of
    // three elements is recorded with 3, and then each element is walked.
    if (n == 0) return;
    if (ListOperator(node))
      AuditHals_AddOpt(counter, node->op->name, n);
    else if (!Transparent(node))
      AuditHals_AddOpt(counter, node->op->name, 1);
    for (int i = 0; i < n; ++i) walk(Kid(node, i));
  }

  void Full(VTP_TreeP node) {
    Count(node, [this](VTP_TreeP part) { Full(part); });
  }

  // Blocks' declarative parts are left out; with nested set, so are nested bodies.
  void Unit(VTP_TreeP node, bool nested) {
    // Child 0, the declarative part, is skipped, and the block itself adds no operator. From here
    // on nested is true, so a body met further down is left out.
    if (Has(node, ADA_4_op_block_statement, 3)) {
      for (int i = 1; i < 3; ++i) Unit(Kid(node, i), true);
    } else if (Body(node) && Length(node) > 0) {
      if (nested) return;
      // The flag stays false because a subunit holds another body: passing true would drop that
      // inner body and leave the subunit nearly uncounted. The flag turns true at the body's own
      // block.
      for (int i = 0; i < Length(node); ++i) Unit(Kid(node, i), false);
    } else {
      Count(node, [this, nested](VTP_TreeP part) { Unit(part, nested); });
    }
  }
};

int CountUnit(VTP_TreeP node, void* data) {
  auto& family = *static_cast<HalsFamily*>(data);
  // The record is added before any early return, so a unit with nothing to count still has an
  // empty counter for Value to find.
  Walker walker{&family.records.Add(node, node).counter};
  if (!family.InBody()) {
    if (family.old)
      walker.Full(node);
    else
      walker.Unit(node, false);
    return 1;
  }
  // Declarations have no body to count.
  if (IsAny(node, {ADA_4_op_subprogram_declaration, ADA_4_op_task_declaration,
                   ADA_4_op_package_declaration, ADA_4_op_generic_declaration}))
    return 1;
  VTP_TreeP block = AuditAda_UnitBlock(node);
  if (block == nullptr) return 1;
  if (family.old)
    walker.Full(block);
  else
    walker.Unit(block, true);
  // Here Full keeps the block's declarations, while Unit drops them when the block is a
  // block_statement of three parts.
  return 1;
}

void Start(AuditMetricS* record) {
  HalsFamily& family = *Metric(record).family;
  family.records.Start([&family] {
    VTP_TreeP tree = auditAda_contents.moduleTree;
    if (tree == nullptr) return;
    // The module is counted with Full in both families, so the two differ only in their subprogram
    // counts. Without a tree no record is made and Value gives 0.
    Walker{&family.records.Add(tree, tree).counter}.Full(tree);
    ADA_MapFunctions(tree, CountUnit, &family);
  });
}

void End(AuditMetricS* record) { Metric(record).family->records.End(); }

Audit_Word Value(AuditMetricS* record, void* item) {
  HalsMetric& metric = Metric(record);
  const Counter* found = metric.family->records.Find(item);
  // A 0 here means that the item has no record, which a caller cannot tell from a measure that is
  // really 0.
  if (found == nullptr) return 0;
  // The engine fills the counter's area while it computes.
  return AuditHals_MeasureValue(const_cast<AuditHals_CounterS*>(&found->counter), metric.measure);
}

// The comparison is case-sensitive, which matters because n1 and N1 are different measures.
bool Named(const char* name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (std::strcmp(name, n) == 0) return true;
  return false;
}

// "in_body" on "n1" or "n2" switches the family's function-level counting to the bodies.
int InBodyParameter(AuditMetricS* record, const char* format, TListS* value, int phase) {
  HalsFamily& family = *Metric(record).family;
  const char* name = record->name;
  if (Named(name, {"n1", "md_n1", "n1_old", "md_n1_old"}))
    return AuditC_ResetMinmaxFlag(record, format, value, phase, "in_body", family.inBodyN1);
  if (Named(name, {"n2", "md_n2", "n2_old", "md_n2_old"}))
    return AuditC_ResetMinmaxFlag(record, format, value, phase, "in_body", family.inBodyN2);
  return AuditAdaMetric_ResetMinmax(record, format, value, phase);
}

void Declare(HalsFamily& family, const char* name, const char* measure, int level,
             Query_TypeP type) {
  // Declared records live for the whole process.
  auto* metric = new HalsMetric{};
  // Start, End and Value use the family without a null check, so it must be set before the record
  // is registered. The measure is kept as a bare pointer, so its string must live as long as the
  // record.
  metric->family = &family;
  metric->measure = measure;
  AuditMetric_Declare(metric, name, AuditAdaMetric_String,
                      level == 0 ? AuditAdaMetric_ResetMinmax : InBodyParameter, Start, End, Value,
                      AuditAdaMetric_CheckBounds, level, type);
}

// The old family's names, paired with the engine's measures by position.
struct OldName {
  const char* module;
  const char* function;
  bool number;  // else an integer
};
// Reordering an entry would put its name on another measure: entry 3, N2_old, reads whatever
// auditHals_names[3] names.
const OldName kOldNames[] = {
    {"md_n1_old", "n1_old", false}, {"md_n2_old", "n2_old", false}, {"md_N1_old", "N1_old", false},
    {"md_N2_old", "N2_old", false}, {"md_n_old", "n_old", false},   {"md_N_old", "N_old", false},
    {"md_CN_old", "CN_old", true},  {"md_V_old", "V_old", true},    {"md_L_old", "L_old", true},
    {"md_D_old", "D_old", true},    {"md_I_old", "I_old", true},    {"md_E_old", "E_old", true}};

}  // namespace

void DeclareHalstead() {
  AuditHals_Init(auditHals_names);
  for (int i = 0; i < auditHals_nbrMetrics; ++i) {
    Declare(Current(), auditHals_names_md[i], auditHals_names_md[i], 0, auditHals_types[i]);
    Declare(Current(), auditHals_names[i], auditHals_names[i], 1, auditHals_types[i]);
  }
  const int old = static_cast<int>(std::size(kOldNames));
  // The loop stops at the shorter of the two lists. With the 12 names above, an engine offering 14
  // measures would get old names for the first 12 only, and one offering 10 would leave the last
  // two names undeclared.
  for (int i = 0; i < auditHals_nbrMetrics && i < old; ++i) {
    Declare(Old(), kOldNames[i].module, auditHals_names_md[i], 0,
            kOldNames[i].number ? query_NumberType : query_IntegerType);
    Declare(Old(), kOldNames[i].function, auditHals_names[i], 1,
            kOldNames[i].number ? query_NumberType : query_IntegerType);
  }
}

}  // namespace qa_ada
