// The Ada parser around what zirorc and kleangen make from ada.zr and ada.scan: the helpers of
// the grammar's hand-written actions (which give a "name (associations)" its operator once its
// context is known), the scanner actions (keywords without regard to case, the apostrophe of an
// attribute against a character literal, comments), the token reader and ADA_Parse.
#include "adafront/adafront.h"

#include <cctype>
#include <string>
#include <vector>

#include <treekit/lrengine.h>
#include <treekit/parser.h>
#include <treekit/scanner.h>
#include <treekit/vtp_make.h>

#include "Ada_scan.h"
#include "Ada_tokens.h"

extern const LR_TablesS Ada_ParseTables;

namespace {

namespace tok = Ada_tokens;

int ReadToken(int* index);
int Dispatch(int rule, const int* values);

// Where the last token read starts. The grammar has no trial parse, so a syntax error is always
// found at the last token read.
CIO_PositionS lastStart{};

// The first syntax error ends the parse: the handler raises EX_PARSER (with the error mode set
// for the parse) at the bad token instead of printing.
int RaiseSyntaxError(int code, CIO_PositionS*) { return _Parser_ErrorCallback(code, &lastStart); }

LR_Engine& Engine() {
  static LR_Engine engine(Ada_ParseTables, ReadToken, Dispatch, RaiseSyntaxError,
                          &ADA_4_op_errortree, {});
  return engine;
}

#include <treekit/lr_actions.inc>
#include <treekit/lr_ziror_actions.inc>

// ---------------------------------------------------------------- helpers of the actions

bool Is(VTP_TreeP t, VTP_OperatorP op) { return t != nullptr && VTP_TreeOperator(t) == op; }

VTP_TreeP Void() { return TextAtom(ADA_4_op_void, ""); }

// The child at rank, taken out of a fixed node (a void atom takes its place).
VTP_TreeP TakeChild(VTP_TreeP node, int rank) { return VTP_TreeSetChild(node, Void(), rank); }

VTP_TreeP Fixed(VTP_OperatorP op, std::initializer_list<VTP_TreeP> children) {
  return Node(op, children);
}

// A single element that is an expression (not an association, a range, a constraint or a box).
VTP_TreeP SingleExpression(VTP_TreeP list) {
  if (VTP_TreeLength(list) != 1) return nullptr;
  VTP_TreeP e = VTP_TreeDown(list, 0);
  for (VTP_OperatorP op : {ADA_4_op_named_association, ADA_4_op_range, ADA_4_op_subtype_indication,
                           ADA_4_op_box, ADA_4_op_others})
    if (Is(e, op)) return nullptr;
  return e;
}

// A list of associations in parentheses: a parenthesised expression or an aggregate.
VTP_TreeP Parenthesised(VTP_TreeP list, int open, int close) {
  VTP_TreeP result;
  if (SingleExpression(list) != nullptr) {
    result = Fixed(ADA_4_op_parenthesis, {VTP_TreeDisown(list, 0)});
    VTP_TreeDestroy(list);
  } else {
    VTP_TreeSetOperator(list, ADA_4_op_record_or_array_aggregate);
    result = list;
  }
  Parser_SetCoordTT(result, open, close);
  return result;
}

// A name followed by associations in parentheses: the argument of an attribute, a call of an
// operator symbol, a slice, or an indexed component or function call.
VTP_TreeP NameWithActual(VTP_TreeP name, VTP_TreeP actual) {
  VTP_TreeP result;
  VTP_TreeP single = SingleExpression(actual);
  if (Is(name, ADA_4_op_attribute) && Is(VTP_TreeDown(name, 2), ADA_4_op_void) && single) {
    VTP_TreeDestroy(VTP_TreeSetChild(name, VTP_TreeDisown(actual, 0), 2));
    VTP_TreeDestroy(actual);
    result = name;
  } else if (Is(name, ADA_4_op_operator)) {
    result = Fixed(ADA_4_op_function_call, {name, actual});
  } else if (VTP_TreeLength(actual) == 1 &&
             (Is(VTP_TreeDown(actual, 0), ADA_4_op_range) ||
              Is(VTP_TreeDown(actual, 0), ADA_4_op_subtype_indication))) {
    result = Fixed(ADA_4_op_slice, {name, VTP_TreeDisown(actual, 0)});
    VTP_TreeDestroy(actual);
  } else {
    result = Fixed(ADA_4_op_indexed_component_or_function_call, {name, actual});
  }
  Parser_SetCoordNN(result, name, result == name ? VTP_TreeDown(name, 2) : VTP_TreeDown(result, 1));
  return result;
}

// A name used as a primary: an operator symbol standing alone is a string literal.
VTP_TreeP Primary(VTP_TreeP name) {
  if (Is(name, ADA_4_op_operator)) VTP_TreeSetOperator(name, ADA_4_op_string_literal);
  return name;
}

// A subtype mark with its constraint; a constraint in parentheses was read as part of the name
// and becomes an index constraint, or a discriminant constraint when an association is named.
VTP_TreeP SubtypeIndication(VTP_TreeP name, VTP_TreeP constraint) {
  VTP_TreeP last = constraint;
  if (constraint == nullptr) {
    if (Is(name, ADA_4_op_slice)) {
      VTP_TreeP range = TakeChild(name, 1);
      VTP_TreeP mark = TakeChild(name, 0);
      constraint = Fixed(ADA_4_op_index_constraint, {range});
      Parser_SetCoordNN(constraint, range, range);
      VTP_TreeDestroy(name);
      name = mark;
    } else if (Is(name, ADA_4_op_indexed_component_or_function_call)) {
      constraint = TakeChild(name, 1);
      VTP_TreeP mark = TakeChild(name, 0);
      bool named = false;
      for (int i = 0; i < VTP_TreeLength(constraint); ++i)
        named = named || Is(VTP_TreeDown(constraint, i), ADA_4_op_named_association);
      VTP_TreeSetOperator(constraint,
                          named ? ADA_4_op_discriminant_constraint : ADA_4_op_index_constraint);
      VTP_TreeDestroy(name);
      name = mark;
    }
    last = constraint;
    if (constraint == nullptr) constraint = Void();
  }
  VTP_TreeP result = Fixed(ADA_4_op_subtype_indication, {name, constraint});
  Parser_SetCoordNN(result, name, last != nullptr ? last : name);
  return result;
}

// A name written as a statement: a procedure or entry call with its actual parameters, or a
// code statement (a qualified expression).
VTP_TreeP CallStatement(VTP_TreeP name, int semicolon) {
  VTP_TreeP result;
  if (Is(name, ADA_4_op_qualified_expression)) {
    VTP_TreeSetOperator(name, ADA_4_op_assembly_code);
    result = name;
  } else if (Is(name, ADA_4_op_indexed_component_or_function_call) ||
             Is(name, ADA_4_op_function_call)) {
    VTP_TreeP actual = TakeChild(name, 1);
    VTP_TreeP callee = TakeChild(name, 0);
    VTP_TreeDestroy(name);
    result = Fixed(ADA_4_op_procedure_or_entry_call_statement, {callee, actual});
    name = callee;
  } else {
    result = Fixed(ADA_4_op_procedure_or_entry_call_statement, {name, Void()});
  }
  Parser_SetCoordNT(result, name, semicolon);
  return result;
}

// "new G (...)": the generic unit's name and its actual part (void without one, a box for a
// formal package "(<>)").
VTP_TreeP Instantiation(VTP_TreeP name, int first) {
  VTP_TreeP generic = name;
  VTP_TreeP actual;
  if (Is(name, ADA_4_op_indexed_component_or_function_call) || Is(name, ADA_4_op_function_call)) {
    actual = TakeChild(name, 1);
    generic = TakeChild(name, 0);
    VTP_TreeDestroy(name);
    if (VTP_TreeLength(actual) == 1 && Is(VTP_TreeDown(actual, 0), ADA_4_op_box)) {
      VTP_TreeDestroy(actual);
      actual = TextAtom(ADA_4_op_formal_package_box, "");
    }
  } else {
    actual = Void();
  }
  VTP_TreeP result = Fixed(ADA_4_op_instantiation, {generic, actual});
  Parser_SetCoordTN(result, first, VTP_TreeCoord(actual) != nullptr ? actual : generic);
  return result;
}

// "new T" or "new T'(...)".
VTP_TreeP Allocator(VTP_TreeP name, int first) {
  VTP_TreeP operand =
      Is(name, ADA_4_op_qualified_expression) ? name : SubtypeIndication(name, nullptr);
  VTP_TreeP result = Fixed(ADA_4_op_allocator, {operand});
  Parser_SetCoordTN(result, first, operand);
  return result;
}

// "for N use E;": an attribute definition clause when N is an attribute, else an enumeration
// representation clause.
VTP_TreeP ForUse(VTP_TreeP name, VTP_TreeP expression, int first, int last) {
  VTP_TreeP result =
      Fixed(Is(name, ADA_4_op_attribute) ? ADA_4_op_attribute_definition_clause
                                         : ADA_4_op_enumeration_representation_clause,
            {name, expression});
  Parser_SetCoordTT(result, first, last);
  return result;
}

// A package body; without "begin" its statements are one null statement without position.
VTP_TreeP PackageBody(VTP_TreeP name, VTP_TreeP declarations, VTP_TreeP statements,
                      VTP_TreeP handlers, int first, int is, int last) {
  if (statements == nullptr)
    statements = ListOf(ADA_4_op_statements_list, TextAtom(ADA_4_op_null_statement, ""));
  if (handlers == nullptr) handlers = Void();
  VTP_TreeP block = Fixed(ADA_4_op_block_statement, {declarations, statements, handlers});
  Parser_SetCoordTT(block, is, last);
  VTP_TreeP result = Fixed(ADA_4_op_package_body, {name, block});
  Parser_SetCoordTT(result, first, last);
  return result;
}

// accept E [(index)] [formal part] [do statements [handlers] end]: the tail holds (index,
// formal part, statements, handlers); statements with handlers become one block.
VTP_TreeP Accept(VTP_TreeP name, VTP_TreeP tail, int first, int last) {
  VTP_TreeP index = VTP_TreeSetChild(tail, name, 0);
  VTP_TreeP handlers = VTP_TreeSetChild(tail, index, 3);
  if (Is(handlers, ADA_4_op_void)) {
    VTP_TreeDestroy(handlers);
  } else {
    VTP_TreeP statements = TakeChild(tail, 2);
    VTP_TreeP declarations = Node(ADA_4_op_declarative_part, {});
    VTP_TreeP block = Fixed(ADA_4_op_block_statement, {declarations, statements, handlers});
    Parser_SetCoordNN(block, statements, handlers);
    VTP_TreeP list = ListOf(ADA_4_op_statements_list, block);
    Parser_SetCoordNN(list, block, block);
    VTP_TreeDestroy(VTP_TreeSetChild(tail, list, 2));
  }
  Parser_SetCoordTT(tail, first, last);
  return tail;
}

// A reserved word used as an attribute designator (Range, Access, Digits, Delta, Mod), as written.
void KeywordName(int token) {
  VTP_TreeP atom = TokenAtom(ADA_4_op_identifier, token);
  Parser_SetCoordTT(atom, token, token);
  Parser_PopUntilToken(token);
  Parser_Push(atom);
}

#include "Ada_actions.inc"

int Dispatch(int rule, const int* values) { return Ada_Dispatch(rule, values); }

// ---------------------------------------------------------------- scanner

// The input reads a NUL byte as its end. Text after NUL bytes is not dropped: the first NUL
// reads as a control character, which makes a bad token.
int ReadChar() {
  const int c = CIO_InputGetChar(yystream) & 0xff;
  if (c != 0) return c;
  for (int nul = 0; nul < 64; ++nul) {
    const int next = CIO_InputGetChar(yystream) & 0xff;
    if (next != 0) {
      CIO_InputUnput(yystream, next);
      return 1;
    }
  }
  return 0;
}

// The code of the last token read: an apostrophe after a token that ends a name is a tick.
int lastToken = 0;

bool EndsName(int code) {
  return code == tok::ID || code == tok::STR || code == tok::CHAR || code == tok::T_051 ||
         code == tok::K_all;
}

// A comment before (0) or after (1) its node joins the node's prefix or postfix comment list.
// The comment keeps its own position: the printer puts a comment after a node on the node's last
// line only when it stood there.
void AttachComment(VTP_TreeP node, void* data, int where, CIO_PositionS* start,
                   CIO_PositionS* end) {
  VTP_TreeP comment =
      Parser_AtomTreeCreate(ADA_4_op_comment, vtp_at_string, static_cast<char*>(data));
  Parser_FreeCommentText(data);
  if (parser_buildCoord && start != nullptr && end != nullptr)
    VTP_TreeSetCoord(comment, start, end);
  Parser_HangComment(node, comment, where, ADA_4_op_comment_s, ADA_4_fr_prefix, ADA_4_fr_postfix);
}

// An identifier or a keyword: keywords are found in lower case, the token keeps its spelling.
int IdentifierOrKeyword() {
  const std::string spelling(yytext, static_cast<std::size_t>(yyleng));
  Parser_LowerCase();
  const int code = Parser_SearchCountedTable(keywdtab, keywdind, keywdmax, tok::KWRD0);
  spelling.copy(yytext, spelling.size());
  return code >= 0 ? code : tok::ID;
}

// One scan: a token code, or -1 to scan again.
int Scan() {
  const int rule = Parser_Scan(ada_scan_words, ada_scan_classes, ReadChar);
  if (rule == 0) return yywrap() ? 0 : -1;
  if (rule < 0 || rule > ADA_SCAN_RULE_COUNT) return tok::ERROR_TOKEN;
  switch (ada_scan_actions[rule]) {
    case ADA_SCAN_SKIP: return -1;
    case ADA_SCAN_COMMENT: Parser_PendComment(AttachComment); return -1;
    case ADA_SCAN_RETURN: return ada_scan_returns[rule];
    case ADA_SCAN_IDENTIFIER: return IdentifierOrKeyword();
    case ADA_SCAN_NUMBER: return tok::NUM;
    case ADA_SCAN_STRING: return tok::STR;
    case ADA_SCAN_CHARACTER:
      if (!EndsName(lastToken)) return tok::CHAR;
      // X'(...) or X'A': the tick alone, the two characters after it read again.
      CIO_InputUnputString(yystream, yytext + 1);
      Parser_DelRight(2);
      return tok::TICK;
    case ADA_SCAN_TICK: return tok::TICK;
    default: return tok::ERROR_TOKEN;
  }
}

int Action() {
  const int code = Scan();
  if (code >= 0) {
    lastToken = code;
    lastStart = yytoken.start;
  }
  return code;
}

int ReadToken(int* index) { return Parser_ReadToken(Action, index); }

// The error mode that makes the run time's error callback raise, for one parse.
class RaisingErrors {
 public:
  RaisingErrors() : saved_(_parser_ErrorMode) { _parser_ErrorMode = 1; }
  ~RaisingErrors() { _parser_ErrorMode = saved_; }
  RaisingErrors(const RaisingErrors&) = delete;
  RaisingErrors& operator=(const RaisingErrors&) = delete;

 private:
  int saved_;
};

}  // namespace

namespace {

// The engine gives coordinates to the node a rule yields, not to the nodes the rule builds
// inside it (a generic unit's declaration, a renaming, a header made around a name): each of
// those takes the span of its children, so that every node made from the source has one. Nodes
// with no child from the source (void parts, empty lists, the null body of a package without
// begin) stay without.
void SpanInnerNodes(VTP_TreeP root) {
  if (!parser_buildCoord || root == nullptr) return;
  struct Frame {
    VTP_TreeP node;
    int next;
  };
  std::vector<Frame> stack{{root, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < VTP_TreeLength(top.node)) {
      VTP_TreeP child = VTP_TreeDown(top.node, top.next++);
      if (child != nullptr && !VTP_OperatorIsAtom(VTP_TreeOperator(child)))
        stack.push_back({child, 0});
      continue;
    }
    VTP_TreeP node = top.node;
    stack.pop_back();
    if (VTP_TreeCoord(node) != nullptr) continue;
    VTP_TreeP first = nullptr;
    VTP_TreeP last = nullptr;
    for (int i = 0, n = VTP_TreeLength(node); i < n; ++i) {
      VTP_TreeP child = VTP_TreeDown(node, i);
      if (VTP_TreeCoord(child) == nullptr) continue;
      if (first == nullptr) first = child;
      last = child;
    }
    if (first == nullptr) continue;
    CIO_PositionS start{}, end{}, unused{};
    VTP_TreeGetCoord(first, &start, &unused);
    VTP_TreeGetCoord(last, &unused, &end);
    VTP_TreeSetCoord(node, &start, &end);
  }
}

}  // namespace

VTP_TreeP ADA_Parse(CIO_InputP input) {
  ADA_4_Init();
  RaisingErrors raising;
  yytoken = Klean_TokenS{};
  lastToken = 0;
  lastStart = CIO_PositionS{};
  Parser_BeginParse(input, ADA_SCAN_SC_INITIAL);
  drops.clear();
  Engine().Run();
  VTP_TreeP root = PopTree();
  SpanInnerNodes(root);
  return root;
}
