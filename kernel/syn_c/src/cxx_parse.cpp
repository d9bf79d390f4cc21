// The C++ parser: the C++ instance of the backtracking LR engine, its tree actions and
// Cxx_Parse. It shares the parser run time's stacks with the C parser but has its own tables,
// engine state and error handler.
#include "syn_c/cxx_parse.h"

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

extern const LR_TablesS Cxx_ParseTables;

namespace {

int DefaultErrorHandler(int, CIO_PositionS* position) {
  std::fprintf(stderr, "Syntax error at line %d, col %d\n", position ? position->line : 0,
               position ? position->column : 0);
  return 0;
}

int ReadToken(int* index) { return Cxx_ScannerToken(index); }
int Dispatch(int rule, const int* values);

LR_Engine& MakeEngine() {
  static LR_Engine engine(Cxx_ParseTables, ReadToken, Dispatch, DefaultErrorHandler,
                          &C_1_op_errortree, {"T_051", "T_135", "T_175"},
                          {"PPELIF", "PPELSE", "PPENDIF"}, C_TypeTableRecovered);
  [[maybe_unused]] static const bool openers = [] {
    engine.SetOpeners({"T_050", "T_133", "T_173"});
    engine.SetStarters({"K_namespace"});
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

#include "Cxx_actions.inc"

int Dispatch(int rule, const int* values) { return Cxx_Dispatch(rule, values); }

}  // namespace

const LR_Engine& Cxx_ParserEngine() { return Engine(); }

void Cxx_SetErrorHandler(Parser_ErrorHandlerF handler) {
  Engine().SetErrorHandler(handler ? handler : DefaultErrorHandler);
}

VTP_TreeP Cxx_Parse(CIO_InputP input, TListS* context) {
  const int level = C_ParserGetTypeTableUseLevel();
  if (level != 0) {
    C_TypeTableCreate();
    if (level == 2) C_TypeTableSetContext(context);
  }
  Cxx_ScannerBegin(input);
  drops.clear();
  Engine().SetRuleActions(Cxx_kRuleActions, Cxx_kRuleCount, Cxx_kRuleFunctions);
  Engine().Run();
  VTP_TreeP tree = PopTree();
  if (level != 0) C_TypeTableSave();
  return tree;
}
