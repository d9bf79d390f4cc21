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
#include <vmcore/exception.h>

#include "lrengine.h"

extern const LR_TablesS Cxx_ParseTables;

namespace {

int DefaultErrorHandler(int, CIO_PositionS *position) {
  std::fprintf(stderr, "Syntax error at line %d, col %d\n", position ? position->line : 0,
               position ? position->column : 0);
  return 0;
}

int ReadToken(int *index) { return Cxx_ScannerToken(index); }
int Dispatch(int rule, const int *values);

LR_Engine &Engine() {
  static LR_Engine engine(Cxx_ParseTables, ReadToken, Dispatch, DefaultErrorHandler);
  return engine;
}

// ---------------------------------------------------------------- helpers of the actions

std::vector<VTP_TreeP> drops;  // destroyed once the node built has its coordinates

bool InTrial() { return Engine().InTrial(); }
int PushContext() {
  Engine().PushContext();
  return -1;
}
void PopContext() { Engine().PopContext(); }
void Recover() { Engine().Recover(); }
void MarkConflictStart() { Engine().MarkConflictStart(); }

VTP_TreeP PopTree() {
  if (_parser_TreeStackS.count <= 0) return nullptr;
  return static_cast<VTP_TreeP>(_parser_TreeStackS.items[--_parser_TreeStackS.count]);
}
void PushTree(VTP_TreeP tree) { TList_Append(&_parser_TreeStackS, tree); }

const char *TokenText(int index) {
  Parser_TokenP t = Parser_GetToken(index);
  return t ? t->text : "";
}

VTP_TreeP TextAtom(VTP_OperatorP op, const char *text) {
  return Parser_AtomTreeCreate(op, VTP_OperatorAtomType(op), text);
}
VTP_TreeP TokenAtom(VTP_OperatorP op, int index) { return TextAtom(op, TokenText(index)); }
VTP_TreeP NoneTree() { return TextAtom(C_1_op_none, ""); }

// A node of op: an atom with the empty text, a list of the given elements, or a fixed node
// with the given children.
VTP_TreeP Node(VTP_OperatorP op, std::initializer_list<VTP_TreeP> children) {
  if (VTP_OperatorIsAtom(op)) return TextAtom(op, "");
  VTP_TreeP node = VTP_TreeMake(op);
  int rank = 0;
  for (VTP_TreeP child : children) {
    if (VTP_OperatorIsList(op))
      VTP_TreeAdopt(node, child, -1);
    else
      VTP_TreeSetChild(node, child, rank);
    ++rank;
  }
  return node;
}
VTP_TreeP ListOf(VTP_OperatorP op, VTP_TreeP element) { return Node(op, {element}); }
void Append(VTP_TreeP list, VTP_TreeP element) { VTP_TreeAdopt(list, element, -1); }
void Front(VTP_TreeP list, VTP_TreeP element) { VTP_TreeAdopt(list, element, 0); }
void Splice(VTP_TreeP list, VTP_TreeP from) {
  while (VTP_TreeLength(from) > 0) VTP_TreeAdopt(list, VTP_TreeDisown(from, 0), -1);
}
void Drop(VTP_TreeP tree) { drops.push_back(tree); }
void FlushDrops() {
  for (VTP_TreeP t : drops) VTP_TreeDestroy(t);
  drops.clear();
}

bool IsNone(VTP_TreeP tree) { return tree && VTP_TreeOperator(tree) == C_1_op_none; }

// A one-element expression list is its element; a longer one is a comma expression.
VTP_TreeP Comma(VTP_TreeP list) {
  if (VTP_TreeLength(list) == 1) {
    VTP_TreeP only = VTP_TreeDisown(list, 0);
    Drop(list);
    return only;
  }
  // The two list operators differ in arity: the elements move to a new node.
  VTP_TreeP comma = VTP_TreeMake(C_1_op_expr);
  Splice(comma, list);
  Drop(list);
  return comma;
}

// Braces written as macros keep the block; plain braces leave the compound statement.
VTP_TreeP Braces(VTP_TreeP open, VTP_TreeP body, VTP_TreeP close) {
  if (IsNone(open) && IsNone(close)) {
    Drop(open);
    Drop(close);
    return Node(C_1_op_compound, {body});
  }
  return Node(C_1_op_block, {open, body, close});
}

void CoordYY(VTP_TreeP node) {
  LR_Engine &e = Engine();
  _Parser_SetCoordYY(node, e.Lookahead(), e.QueueRead(), e.QueueEnd(), e.LookValue());
}

void CutTokens(int first) {
  LR_Engine &e = Engine();
  _Parser_PopUntilToken(first, e.Lookahead(), e.QueueRead(), e.QueueEnd());
}

#include "Cxx_actions.inc"

int Dispatch(int rule, const int *values) { return Cxx_Dispatch(rule, values); }

}  // namespace

void Cxx_SetErrorHandler(Parser_ErrorHandlerF handler) {
  Engine().SetErrorHandler(handler ? handler : DefaultErrorHandler);
}

VTP_TreeP Cxx_Parse(CIO_InputP input, TListS *context) {
  const int level = C_ParserGetTypeTableUseLevel();
  if (level != 0) {
    C_TypeTableCreate();
    if (level == 2) C_TypeTableSetContext(context);
  }
  Cxx_ScannerBegin(input);
  drops.clear();
  Engine().Run();
  VTP_TreeP tree = PopTree();
  if (level != 0) C_TypeTableSave();
  return tree;
}
