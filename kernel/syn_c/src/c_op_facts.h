// Shape facts by operator of the C formalism, looked up by operator index. The walks and the
// name queries ask them of nearly every node; each replaces a chain of operator comparisons or
// a search of an operator set with one load.
#pragma once

#include <cstdint>
#include <vector>

#include <syn_c/c_formalism.h>
#include <treekit/vtp.h>

namespace syn_c {

// Membership of an operator in the query sets of c_query.h and in the shapes a walk acts on.
enum OpFlag : std::uint16_t {
  kAggregateOp = 1u << 0,          // C_AggregateOps
  kTemplateTargetOp = 1u << 1,     // C_TemplateTargetOps
  kDeclarationOp = 1u << 2,        // C_DeclarationOps
  kStatementOp = 1u << 3,          // C_StatementOps
  kDeclaratorNameOp = 1u << 4,     // C_DeclaratorNameOps
  kNamedSpecifierOp = 1u << 5,     // C_NamedSpecifierOps
  kStatementPartsOp = 1u << 6,     // a statement whose parts the walks enter
  kDeclarationsWalkOp = 1u << 7,   // a node the declaration walk does anything with
  kClassesWalkOp = 1u << 8,        // a node the class walk does anything with
  kFunctionsWalkOp = 1u << 9,      // a node the function walk does anything with
  kDeclarationPartsOp = 1u << 10,  // a declaration, class section or definition
};

// What C_TreeName and C_TreeId do at a node: go on with a child, look at a declaration's
// parts, answer the node itself (C_TreeId), or stop.
enum class NameStep : std::uint8_t { kStop, kDeclaration, kKid0, kKid1, kKid2, kAnswer };

struct OpFacts {
  std::uint16_t flags = 0;
  NameStep nameStep = NameStep::kStop;
  NameStep idStep = NameStep::kStop;
  std::int8_t innerRank = -1;  // a declarator wrapper's child holding its inner declarator
};

// The facts of the current C formalism's operators. The sets' flags follow the query sets, so
// C_InitQueryTables drops the table when it fills them; a formalism made or loaded anew has
// other operators (its handles change), so the table is remade for it.
struct OpFactsTable {
  VTP_FormalismP formalism = nullptr;  // null: to be made
  VTP_OperatorP program = nullptr;     // the handle C_1_op_program had when it was made
  std::vector<OpFacts> facts;          // by operator index
};

extern OpFactsTable opFactsTable;
// The facts of a node whose operator's formalism is not the table's.
const OpFacts& OpFactsSlow(VTP_TreeP t);
void OpFactsReset();

inline const OpFacts& Facts(VTP_TreeP t) {
  static constexpr OpFacts none{};
  if (t == nullptr) return none;
  const VTP_OperatorS* op = t->op;
  if (op->formalism != opFactsTable.formalism || C_1_op_program != opFactsTable.program)
    return OpFactsSlow(t);
  return op->index < opFactsTable.facts.size() ? opFactsTable.facts[op->index] : none;
}

inline bool Has(VTP_TreeP t, OpFlag flag) { return (Facts(t).flags & flag) != 0; }

}  // namespace syn_c
