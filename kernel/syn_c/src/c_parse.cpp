// The C parser: the C instance of the backtracking LR engine, its tree actions and C_Parse.
#include "syn_c/c_parse.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_rewrite.h>
#include <syn_c/c_scanner.h>
#include <syn_c/c_types.h>
#include <treekit/vtp_make.h>
#include <vmcore/exception.h>

#include "parser_engines.h"

extern const LR_TablesS C_ParseTables;

namespace {

int DefaultErrorHandler(int, CIO_PositionS* position) {
  std::fprintf(stderr, "Syntax error at line %d, col %d\n", position ? position->line : 0,
               position ? position->column : 0);
  return 0;
}

int ReadToken(int* index) { return C_ScannerToken(index); }
int Dispatch(int rule, const int* values);

LR_Engine& MakeEngine() {
  static LR_Engine engine(C_ParseTables, ReadToken, Dispatch, DefaultErrorHandler,
                          &C_1_op_errortree, {"T_051", "T_135", "T_175"},
                          {"PPELIF", "PPELSE", "PPENDIF"}, C_TypeTableRecovered);
  [[maybe_unused]] static const bool openers = [] {
    engine.SetOpeners({"T_050", "T_133", "T_173"});
    return true;
  }();
  return engine;
}

// Asked by nearly every action: once made, the engine is found by a check the actions inline.
LR_Engine* madeEngine = nullptr;

inline LR_Engine& Engine() {
  if (madeEngine == nullptr) madeEngine = &MakeEngine();
  return *madeEngine;
}

#include <treekit/lr_actions.inc>
#include "c_actions.inc"

// The declarator on top of the tree stack declares a function (through pointers and
// parentheses): only then may parameter declarations follow it.
bool C_KrDeclaratorIsFunction() {
  VTP_TreeP d = _parser_TreeStackS.count > 0
                    ? static_cast<VTP_TreeP>(_parser_TreeStackS.items[_parser_TreeStackS.count - 1])
                    : nullptr;
  for (;;) {
    if (d == nullptr) return false;
    VTP_OperatorP op = VTP_TreeOperator(d);
    if (op == C_1_op_ptr_dcltr)
      d = VTP_TreeDown(d, 1);
    else if (op == C_1_op_parenth_dcltr)
      d = VTP_TreeDown(d, 0);
    else
      return op == C_1_op_func_dcltr;
  }
}

#include "C_actions.inc"

int Dispatch(int rule, const int* values) { return C_Dispatch(rule, values); }

}  // namespace

const LR_Engine& C_ParserEngine() { return Engine(); }

void C_SetErrorHandler(Parser_ErrorHandlerF handler) {
  Engine().SetErrorHandler(handler ? handler : DefaultErrorHandler);
}

VTP_TreeP C_Parse(CIO_InputP input, TListS* context) {
  C_TypeTableCreate();
  if (C_ParserGetTypeTableUseLevel() == 2) C_TypeTableSetContext(context);
  C_ScannerBegin(input);
  drops.clear();
  Engine().SetRuleActions(C_kRuleActions, C_kRuleCount, C_kRuleFunctions);
  Engine().Run();
  VTP_TreeP tree = PopTree();
  C_TypeTableSave();
  return tree;
}
