// Halstead metrics: the library decides what in a tree is an operator and what an operand, and
// the engine's counters turn the occurrences into the measures, per module and per function.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_walk.h>

#include "operator_masks.h"
#include "qa_c/item_index.h"
#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c_internal.h"

namespace {

// Asked about every node of a module: a bit per operator.
using OpSet = qa_c::OperatorSet;

// The sets the walk asks of a node, a bit each.
enum SetBit : std::uint8_t {
  // The eight bits fill the std::uint8_t, so a ninth set needs a wider type here and in the pairs
  // built by Mask.
  kCalls = 1u << 0,
  kOptional = 1u << 1,
  kStructure = 1u << 2,
  kIgnored = 1u << 3,
  kLists = 1u << 4,
  kKeywords = 1u << 5,
  kLiterals = 1u << 6,
  kTokens = 1u << 7,
};

// The measures of one module or one function. The counter belongs to the engine's API and is given
// back with AuditHals_Destroy, since destroying the record does not do it.
struct HalsRecord {
  VTP_TreeP item;
  AuditHals_CounterS counter{};
};

// Shared by every metric of the family: one walk per module serves them all.
struct HalsFamily {
  // Held by pointer so that a record keeps its address while the vector grows: Compute holds on to
  // the module's record while the functions are being added.
  std::vector<std::unique_ptr<HalsRecord>> records;  // module first, then functions
  qa_c::ItemIndex index;                             // of records
  // True while there are no results: Compute runs only then and clears the flag, Release sets it
  // again.
  bool computed = true;
  // The walk is shared, so a nonzero current value in either pair restricts every function metric
  // of the family to bodies, not just the one the flag was set on.
  int inBodyN1[2] = {0, 0};  // current, default
  int inBodyN2[2] = {0, 0};
  OpSet calls{}, optional{}, structure{}, ignored{}, lists{}, keywords{}, literals{}, tokens{};
  qa_c::OperatorMasks masks;  // the sets an operator belongs to
};

// An operator may belong to several sets, so the answer is an OR of bits: C_1_op_parm_decl is in
// both optional and structure and gives 2 | 4 = 6. Which bit wins is decided by the order of the
// tests in Walk.
unsigned Mask(const HalsFamily& f, qa_c::OperatorMasks& masks, VTP_TreeP node) {
  return masks.Of(node, [&f](VTP_OperatorP op) {
    const std::pair<const OpSet*, std::uint8_t> sets[] = {
        {&f.calls, kCalls},       {&f.optional, kOptional}, {&f.structure, kStructure},
        {&f.ignored, kIgnored},   {&f.lists, kLists},       {&f.keywords, kKeywords},
        {&f.literals, kLiterals}, {&f.tokens, kTokens}};
    std::uint32_t bits = 0;
    for (const auto& [set, bit] : sets)
      if (qa_c::SetHasOperator(*set, op)) bits |= bit;
    return bits;
  });
}

// The metric record registered with the engine, extended by the family it reads. The callbacks get
// it back as a plain AuditMetricS.
struct HalsMetric : AuditMetricS {
  HalsFamily* family;
};

// The cast is unchecked, so the callbacks that use it may only be registered with a HalsMetric.
HalsFamily* Family(AuditMetricS* record) { return static_cast<HalsMetric*>(record)->family; }

bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }
// Unlike Is, this reads the node without a null test; callers test for null first.
bool Atom(VTP_TreeP node) { return VTP_OperatorIsAtom(node->op); }

using qa_c::AtomChars;

// The sets hold the addresses of the operator variables, not the operators themselves. An operator
// left out of every set is not lost: Walk counts it as an operator under its own name, unless it
// is one of those Walk tests for directly.
void FillLists(HalsFamily& f) {
  f.calls = {&C_1_op_call, &C_1_op_member_init, &C_1_op_functional_cast};
  // Nodes whose last child may be C_1_op_none. An enumerator without a value then adds nothing for
  // itself, while one with a value reaches the last branch of Walk and counts as one operator. A
  // parameter declaration is also in structure, so it is uncounted either way.
  f.optional = {&C_1_op_enumerator, &C_1_op_parm_decl, &C_1_op_type_parameter,
                &C_1_op_template_parameter};
  // Pure grouping nodes: they add nothing themselves, and only their children are walked.
  f.structure = {&C_1_op_class,
                 &C_1_op_fndef,
                 &C_1_op_extdecl,
                 &C_1_op_subfndef,
                 &C_1_op_pp_conditional,
                 &C_1_op_qualified_id,
                 &C_1_op_expr_stmt,
                 &C_1_op_decl,
                 &C_1_op_struct_decl,
                 &C_1_op_member_decl,
                 &C_1_op_declaration_specifiers,
                 &C_1_op_program,
                 &C_1_op_extdefs,
                 &C_1_op_dcltr_noinit,
                 &C_1_op_dcltr_affinit,
                 &C_1_op_dcltr_callinit,
                 &C_1_op_parenth_dcltr,
                 &C_1_op_struct_decls,
                 &C_1_op_bit_field,
                 &C_1_op_parm_decl,
                 &C_1_op_var_kr_arglist,
                 &C_1_op_kr_arglist,
                 &C_1_op_type_specifiers,
                 &C_1_op_class_head,
                 &C_1_op_base_class,
                 &C_1_op_class_decls,
                 &C_1_op_access_list,
                 &C_1_op_class_decls_section,
                 &C_1_op_component_decl_list,
                 &C_1_op_stmts,
                 &C_1_op_type_qualifiers,
                 &C_1_op_type_id,
                 &C_1_op_template_def,
                 &C_1_op_template_id,
                 &C_1_op_try_handlers,
                 &C_1_op_pp_elif_parts,
                 &C_1_op_pp_elif_part,
                 &C_1_op_pp_else_part};
  // These are skipped with everything below them.
  f.ignored = {&C_1_op_comment,   &C_1_op_comment_s, &C_1_op_edited_text,
               &C_1_op_errortree, &C_1_op_meta,      &C_1_op_none,
               &C_1_op_absdcltr,  &C_1_op_pp_text,   &C_1_op_pp_text_line};
  // Each of these counts once per child under the list's own name.
  f.lists = {&C_1_op_exprlist,          &C_1_op_scope,
             &C_1_op_global_scope,      &C_1_op_parmlist,
             &C_1_op_initdecls,         &C_1_op_var_parmlist,
             &C_1_op_identifiers,       &C_1_op_enumlist,
             &C_1_op_members,           &C_1_op_member_init_list,
             &C_1_op_template_arg_list, &C_1_op_initializer_list,
             &C_1_op_base_classes,      &C_1_op_template_parms,
             &C_1_op_strings,           &C_1_op_pp_macro_args};
  // Atoms counted as operators by their text, so two different keywords are two different
  // operators.
  f.keywords = {&C_1_op_typespec, &C_1_op_storage_class, &C_1_op_type_qualifier,
                &C_1_op_access_specifier};
  // Atoms counted as operands by their text, except in the called part of a call, where Callee
  // counts them as operators.
  f.literals = {&C_1_op_integer,          &C_1_op_float,        &C_1_op_character, &C_1_op_string,
                &C_1_op_pp_external_file, &C_1_op_pp_local_file};
  // Tokens standing as nodes of their own. They count as operands, under the name of their
  // operator because that is what identifies them.
  f.tokens = {
      &C_1_op_op_mult,       &C_1_op_op_div,        &C_1_op_op_mod,          &C_1_op_op_plus,
      &C_1_op_op_minus,      &C_1_op_op_bwor,       &C_1_op_op_bwand,        &C_1_op_op_bwxor,
      &C_1_op_op_bwnot,      &C_1_op_op_comma,      &C_1_op_op_eq,           &C_1_op_op_less,
      &C_1_op_op_greater,    &C_1_op_op_leq,        &C_1_op_op_geq,          &C_1_op_op_neq,
      &C_1_op_op_ass_plus,   &C_1_op_op_ass_minus,  &C_1_op_op_ass_mult,     &C_1_op_op_ass_div,
      &C_1_op_op_ass_mod,    &C_1_op_op_ass_bwxor,  &C_1_op_op_ass_bwand,    &C_1_op_op_ass_bwor,
      &C_1_op_op_ass_lshift, &C_1_op_op_ass_rshift, &C_1_op_op_ass,          &C_1_op_op_lshift,
      &C_1_op_op_rshift,     &C_1_op_op_incr,       &C_1_op_op_decr,         &C_1_op_op_and,
      &C_1_op_op_or,         &C_1_op_op_not,        &C_1_op_op_cond,         &C_1_op_op_arrow,
      &C_1_op_op_pmap,       &C_1_op_op_parenth,    &C_1_op_op_croch,        &C_1_op_op_new,
      &C_1_op_op_new_array,  &C_1_op_op_delete,     &C_1_op_op_delete_array, &C_1_op_true,
      &C_1_op_false};
}

// Adds the occurrences found under a node to one counter. It only refers to the family, the masks
// and the counter, which must outlive it.
struct Walker {
  const HalsFamily& f;
  qa_c::OperatorMasks& masks;
  AuditHals_CounterS* counter;
  // Where a function already measured whole is met, its counts are taken instead of walking it
  // again: the walk of a node counts the same wherever it starts. Null: every node is walked.
  const HalsFamily* measured = nullptr;

  // Walks the children in the half-open range from..to, so an empty range does nothing.
  void Sons(VTP_TreeP node, int from, int to) {
    for (int i = from; i < to; ++i) Walk(VTP_TreeDown(node, i));
  }

  // The called part of a call: a called name counts as an operator.
  void Callee(VTP_TreeP node) {
    if (node == nullptr) return;
    if (Atom(node)) {
      if (Is(node, C_1_op_identifier) || (Mask(f, masks, node) & kLiterals) != 0)
        AuditHals_AddOpt(counter, AtomChars(node), 1);
      return;
    }
    // Inner nodes of the called part add nothing; only the names at the leaves do. With a call
    // f(x)(y), whose called part is itself a call, x is therefore counted as an operator like f,
    // and y is walked normally.
    for (int i = 0; i < VTP_TreeLength(node); ++i) Callee(VTP_TreeDown(node, i));
  }

  // The branches are tried in order and the first that fits decides, so moving one changes the
  // counts of any operator that belongs to more than one set.
  void Walk(VTP_TreeP node) {
    if (node == nullptr) return;
    // Position 0 is the module, whose own counter is being filled. Without the test against 0 the
    // walk would stop at the root and merge that counter into itself. A function nested in a
    // measured one is already in the outer counts, and returning here keeps it from being added
    // twice.
    if (measured != nullptr && !Atom(node))
      if (const std::size_t* at = measured->index.Find(node); at != nullptr && *at != 0) {
        AuditHals_Merge(counter, &measured->records[*at]->counter);
        return;
      }
    // Atoms have no children to ask for, so they get a length of 0 and the calls to Sons below do
    // nothing for them.
    int n = Atom(node) ? 0 : VTP_TreeLength(node);
    unsigned in = Mask(f, masks, node);
    // The call node adds no operator of its own; the called name stands for it, and only the
    // remaining children are walked as ordinary code.
    if ((in & kCalls) != 0 && n >= 1) {
      Callee(VTP_TreeDown(node, 0));
      Sons(node, 1, n);
    } else if ((in & kOptional) != 0 && n >= 1 && Is(VTP_TreeDown(node, n - 1), C_1_op_none)) {
      Sons(node, 0, n - 1);
    } else if ((in & kStructure) != 0 && !Atom(node)) {
      Sons(node, 0, n);
    } else if ((in & kIgnored) != 0) {
    } else if ((in & kLists) != 0 && !Atom(node)) {
      // A list of three children adds three occurrences of one operator, an empty list adds zero.
      AuditHals_AddOpt(counter, node->op->name, n);
      Sons(node, 0, n);
    } else if (Is(node, C_1_op_expr)) {
      // Here the count is that of the separators: three children give 2, and a single child gives
      // none.
      if (n >= 2) AuditHals_AddOpt(counter, node->op->name, n - 1);
      Sons(node, 0, n);
    } else if ((in & kKeywords) != 0) {
      AuditHals_AddOpt(counter, AtomChars(node), 1);
    } else if (Is(node, C_1_op_identifier) || (in & kLiterals) != 0) {
      AuditHals_AddOpd(counter, AtomChars(node));
    } else if ((in & kTokens) != 0) {
      AuditHals_AddOpd(counter, node->op->name);
    } else {
      // The default for all other operators: one occurrence under the operator's name, then the
      // children. A binary node over the identifiers a and a thus gives one operator and two
      // occurrences of the operand a.
      AuditHals_AddOpt(counter, node->op->name, 1);
      Sons(node, 0, n);
    }
  }

  // Only the body (and try handlers) of a function definition.
  void Body(VTP_TreeP node) {
    // Steps from the definition down to its body, past the declarator and a constructor's
    // initialisers. Each step requires the expected child count; a null node or another shape ends
    // the loop.
    for (;;) {
      int n = node == nullptr || Atom(node) ? 0 : VTP_TreeLength(node);
      if (Is(node, C_1_op_fndef) && n == 4) {
        node = VTP_TreeDown(node, 3);
      } else if (Is(node, C_1_op_subfndef) && n == 3) {
        node = VTP_TreeDown(node, 2);
      } else if (Is(node, C_1_op_ctor_initializer) && n == 2) {
        node = VTP_TreeDown(node, 1);
      } else {
        break;
      }
    }
    // The protected part is searched for its body again, since it may be wrapped further, and the
    // handlers are walked whole. The try block itself is not counted.
    if (Is(node, C_1_op_try_block) && VTP_TreeLength(node) == 2) {
      Body(VTP_TreeDown(node, 0));
      Walk(VTP_TreeDown(node, 1));
    } else if (Is(node, C_1_op_compound) || Is(node, C_1_op_block)) {
      // The compound node is in none of the sets, so even an empty body counts as one operator. A
      // definition that does not lead to a body leaves its counter untouched.
      Walk(node);
    }
  }
};

// The index stores the position just filled. The module has to be added first, because Walk takes
// position 0 to mean the module.
HalsRecord* AddRecord(HalsFamily& f, VTP_TreeP item) {
  f.records.push_back(std::make_unique<HalsRecord>());
  f.records.back()->item = item;
  f.index.Add(item, f.records.size() - 1);
  return f.records.back().get();
}

// Called for each function of the module. The walker gets no measured family, so a function nested
// in this one is walked as part of it.
int MeasureFunction(VTP_TreeP node, int, void* client) {
  auto& f = *static_cast<HalsFamily*>(client);
  HalsRecord* r = AddRecord(f, node);
  Walker w{f, f.masks, &r->counter};
  if (f.inBodyN1[0] != 0 || f.inBodyN2[0] != 0) {
    w.Body(node);
  } else {
    w.Walk(node);
  }
  return 1;
}

// The engine calls this for every metric of the family, and the first call does the work for all.
// The order matters: module record, then functions, then the module's walk, which reuses the
// functions' counters.
void Compute(AuditMetricS* record) {
  HalsFamily& f = *Family(record);
  if (!f.computed) return;
  // Cleared even when there is no tree. The records then stay empty, Value answers 0, and nothing
  // is tried again until Release.
  f.computed = false;
  VTP_TreeP tree = auditC_contents.tree;
  if (tree == nullptr) return;
  HalsRecord* module = AddRecord(f, tree);
  qa_c::MapModuleFunctions(tree, MeasureFunction, &f);
  // Functions measured on their bodies only leave the rest of them to the module's own walk.
  const bool whole = f.inBodyN1[0] == 0 && f.inBodyN2[0] == 0;
  Walker{f, f.masks, &module->counter, whole ? &f : nullptr}.Walk(tree);
}

// The first metric released drops the results of the whole family; later calls find the flag set
// and return. The masks stay, as they depend on the operators and not on the module's tree.
void Release(AuditMetricS* record) {
  HalsFamily& f = *Family(record);
  if (f.computed) return;
  f.computed = true;
  // The counters must be destroyed before the records that contain them are freed by clear.
  for (auto& r : f.records) AuditHals_Destroy(&r->counter);
  f.records.clear();
  f.index.Clear();
}

// The metric's name picks the measure out of the shared counter. An item without a record gives 0.
Audit_Word Value(AuditMetricS* record, void* item) {
  HalsFamily& f = *Family(record);
  const std::size_t* at = f.index.Find(item);
  return at != nullptr ? AuditHals_MeasureValue(&f.records[*at]->counter, record->name) : 0;
}

// Used by the function-level metrics only. The n1 and n2 metrics accept the extra in_body flag;
// the others take just their bounds.
int Parameter(AuditMetricS* record, const char* format, TListS* value, int phase) {
  HalsFamily& f = *Family(record);
  const char* name = record->name;
  if (std::strcmp(name, "n1") == 0 || std::strcmp(name, "md_n1") == 0)
    return AuditC_ResetMinmaxFlag(record, format, value, phase, "in_body", f.inBodyN1);
  if (std::strcmp(name, "n2") == 0 || std::strcmp(name, "md_n2") == 0)
    return AuditC_ResetMinmaxFlag(record, format, value, phase, "in_body", f.inBodyN2);
  return AuditCMetric_ResetMinmax(record, format, value, phase);
}

}  // namespace

// Declares each measure twice, at level 0 for modules and at function level, with all records
// pointing to one family so that a single walk serves both levels.
void AuditCHals_Declare() {
  // The family and its records live for the whole process.
  auto* f = new HalsFamily;
  AuditHals_Init(auditHals_names);
  FillLists(*f);
  for (int i = 0; i < auditHals_nbrMetrics; ++i) {
    auto* module = new HalsMetric{};
    module->family = f;
    AuditMetric_Declare(module, auditHals_names_md[i], AuditCMetric_String,
                        AuditCMetric_ResetMinmax, Compute, Release, Value, AuditCMetric_CheckBounds,
                        0, auditHals_types[i]);
    auto* function = new HalsMetric{};
    function->family = f;
    AuditMetric_Declare(function, auditHals_names[i], AuditCMetric_String, Parameter, Compute,
                        Release, Value, AuditCMetric_CheckBounds, auditC_functionLevel,
                        auditHals_types[i]);
  }
}
