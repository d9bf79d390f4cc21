// C++ spellings of the operator-function atoms, answered through an array indexed by operator.
#include "c_operator_name.h"

#include <syn_c/c_formalism.h>
#include <vmcore/mem.h>

namespace {

struct Spelling {
  VTP_OperatorP* op;
  const char* text;
};

const Spelling kSpellings[] = {
    {&C_1_op_op_mult, "*"},
    {&C_1_op_op_div, "/"},
    {&C_1_op_op_mod, "%"},
    {&C_1_op_op_plus, "+"},
    {&C_1_op_op_minus, "-"},
    {&C_1_op_op_bwand, "&"},
    {&C_1_op_op_bwor, "|"},
    {&C_1_op_op_bwxor, "^"},
    {&C_1_op_op_bwnot, "~"},
    {&C_1_op_op_comma, ","},
    {&C_1_op_op_eq, "=="},
    {&C_1_op_op_less, "<"},
    {&C_1_op_op_greater, ">"},
    {&C_1_op_op_leq, "<="},
    {&C_1_op_op_geq, ">="},
    {&C_1_op_op_neq, "!="},
    {&C_1_op_op_ass_plus, "+="},
    {&C_1_op_op_ass_minus, "-="},
    {&C_1_op_op_ass_mult, "*="},
    {&C_1_op_op_ass_div, "/="},
    {&C_1_op_op_ass_mod, "%="},
    {&C_1_op_op_ass_bwxor, "^="},
    {&C_1_op_op_ass_bwand, "&="},
    {&C_1_op_op_ass_bwor, "|="},
    {&C_1_op_op_ass_lshift, "<<="},
    {&C_1_op_op_ass_rshift, ">>="},
    {&C_1_op_op_ass, "="},
    {&C_1_op_op_lshift, "<<"},
    {&C_1_op_op_rshift, ">>"},
    {&C_1_op_op_incr, "++"},
    {&C_1_op_op_decr, "--"},
    {&C_1_op_op_and, "&&"},
    {&C_1_op_op_or, "||"},
    {&C_1_op_op_not, "!"},
    {&C_1_op_op_cond, "?:"},
    {&C_1_op_op_arrow, "->"},
    {&C_1_op_op_pmap, "->*"},
    {&C_1_op_op_parenth, "()"},
    {&C_1_op_op_croch, "[]"},
    {&C_1_op_op_new, "new"},
    {&C_1_op_op_new_array, "new[]"},
    {&C_1_op_op_delete, "delete"},
    {&C_1_op_op_delete_array, "delete[]"},
};

const char** table;  // built on the first call, kept for the life of the process
int smallest;
int largest;

void Build() {
  smallest = largest = (*kSpellings[0].op)->index;
  for (const Spelling& s : kSpellings) {
    int index = (*s.op)->index;
    if (index < smallest) smallest = index;
    if (index > largest) largest = index;
  }
  table = static_cast<const char**>(
      Mem_AllocSizeSpace((largest - smallest + 1) * sizeof(const char*), _mem_space));
  for (const Spelling& s : kSpellings) table[(*s.op)->index - smallest] = s.text;
}

}  // namespace

const char* C_TreeOperatorName(VTP_TreeP tree) {
  if (table == nullptr) Build();
  int index = VTP_TreeOperator(tree)->index;
  if (index < smallest || index > largest || table[index - smallest] == nullptr) return "";
  return table[index - smallest];
}
