// The action language: action streams, statements, IF blocks, boolean conditions, commands
// and their string-list operands with INPUT blocks.
#include <cstring>
#include <string>

#include "action_internal.h"
#include "vmcore/action.h"
#include "vmcore/exception.h"

namespace {

const char kSeparators[] = " \a\b\t\v\n\r\f=-+*/|(){}[]<>:;,.";

const CLex_OpsS kStreamOps = {
    CLex_GetSpaces,
    CLex_GetCComment,
    CLex_CheckSeparator,
    {CLex_GetCSymbol, CLex_GetDQString, CLex_GetInteger, CLex_GetFloat, nullptr}};

// The lexer of an INPUT block: no comments, so the block is taken as it stands.
const CLex_OpsS kInputOps = {
    CLex_GetSpaces, CLex_GetNone, CLex_CheckSeparator, {CLex_GetCSymbol, nullptr}};

int Report(Action_ErrorHandlerF handler, CLex_LexerP lexer, const char* expected) {
  if (handler) handler(lexer, expected);
  return 0;
}

Action_BooleanExprP NewExpr(int kind, Action_BooleanExprP left, Action_BooleanExprP right) {
  auto* node = Action_New<Action_BooleanExprS>();
  node->kind = kind;
  node->left = left;
  node->right = right;
  return node;
}

// A parsed command, or null. matched tells whether a keyword matched, so that a command whose
// own parse failed is not mistaken for an absent one.
Action_CommandP ParseCommand(Action_ToolContextP tool, Action_EvalContextP context,
                             Action_ErrorHandlerF handler, CLex_LexerP lexer, TListS* endWords,
                             bool& matched) {
  matched = false;
  for (int i = 0; tool && i < tool->commands.count; ++i) {
    auto* command = static_cast<Action_ToolCommandP>(tool->commands.items[i]);
    if (!CLex_CheckKeyword(lexer, command->name)) continue;
    matched = true;
    CLex_UnputBuf(lexer);
    void* parsed = command->parse(tool, context, handler, lexer, endWords, command->parseData);
    if (!parsed) return nullptr;
    auto* result = Action_New<Action_CommandS>();
    result->command = command;
    result->parsed = parsed;
    return result;
  }
  Report(handler, lexer, "<command_name>");
  return nullptr;
}

Action_BooleanExprP Disjunction(Action_ToolContextP, Action_EvalContextP, Action_ErrorHandlerF,
                                CLex_LexerP);

Action_BooleanExprP Primary(Action_ToolContextP tool, Action_EvalContextP context,
                            Action_ErrorHandlerF handler, CLex_LexerP lexer) {
  if (!CLex_CheckOperator(lexer, "(")) {
    Report(handler, lexer, "(");
    return nullptr;
  }
  CLex_SkipNullTokens(lexer);
  if (CLex_GetDQString(lexer)) {
    std::string first = lexer->value;
    if (!CLex_CheckOperator(lexer, "=")) return Report(handler, lexer, "="), nullptr;
    CLex_SkipNullTokens(lexer);
    if (!CLex_GetDQString(lexer)) return Report(handler, lexer, "="), nullptr;
    std::string second = lexer->value;
    if (!CLex_CheckOperator(lexer, ")")) return Report(handler, lexer, ")"), nullptr;
    return NewExpr(4, MakeBoolString(first.c_str()), MakeBoolString(second.c_str()));
  }
  bool matched = false;
  if (Action_CommandP command = ParseCommand(tool, context, handler, lexer, nullptr, matched)) {
    if (!CLex_CheckOperator(lexer, ")")) {
      Action_CommandDestroy(command);
      Report(handler, lexer, ")");
      return nullptr;
    }
    Action_BooleanExprP node = NewExpr(6, nullptr, nullptr);
    node->command = command;
    return node;
  }
  if (matched) return nullptr;
  Action_BooleanExprP inner = Disjunction(tool, context, handler, lexer);
  if (!inner) return nullptr;
  if (!CLex_CheckOperator(lexer, ")")) {
    Action_BooleanExprDestroy(inner);
    Report(handler, lexer, ")");
    return nullptr;
  }
  return inner;
}

Action_BooleanExprP Negation(Action_ToolContextP tool, Action_EvalContextP context,
                             Action_ErrorHandlerF handler, CLex_LexerP lexer) {
  if (!CLex_CheckKeyword(lexer, "NOT")) return Primary(tool, context, handler, lexer);
  Action_BooleanExprP operand = Negation(tool, context, handler, lexer);
  return operand ? NewExpr(3, operand, nullptr) : nullptr;
}

Action_BooleanExprP Conjunction(Action_ToolContextP tool, Action_EvalContextP context,
                                Action_ErrorHandlerF handler, CLex_LexerP lexer) {
  Action_BooleanExprP left = Negation(tool, context, handler, lexer);
  if (!left || !CLex_CheckKeyword(lexer, "AND")) return left;
  Action_BooleanExprP right = Conjunction(tool, context, handler, lexer);
  if (!right) {
    Action_BooleanExprDestroy(left);
    return nullptr;
  }
  return NewExpr(1, left, right);
}

Action_BooleanExprP Disjunction(Action_ToolContextP tool, Action_EvalContextP context,
                                Action_ErrorHandlerF handler, CLex_LexerP lexer) {
  Action_BooleanExprP left = Conjunction(tool, context, handler, lexer);
  if (!left || !CLex_CheckKeyword(lexer, "OR")) return left;
  Action_BooleanExprP right = Disjunction(tool, context, handler, lexer);
  if (!right) {
    Action_BooleanExprDestroy(left);
    return nullptr;
  }
  return NewExpr(2, left, right);
}

// ---- statements ----

struct Interpreter {
  Action_ToolContextP tool;
  Action_EvalContextP context;
  Action_ParserListP parsers;
  Action_ErrorHandlerF handler;
  CLex_LexerP lexer;

  int Condition() {
    Action_BooleanExprP condition = Action_BooleanExprParse(tool, context, handler, lexer);
    int value = condition ? Action_BooleanExprEval(tool, context, condition) : 0;
    Action_BooleanExprDestroy(condition);
    return value;
  }

  // Statements up to END IF, ELSIF or ELSE, which stay to be read.
  int Block(int execute) {
    static const char* kEndIf[] = {"END", "IF"};
    TListS endIf{2, 2, reinterpret_cast<void**>(const_cast<char**>(kEndIf))};
    int result = 1;
    for (;;) {
      CLex_SkipNullTokens(lexer);
      if (CLex_CheckEnd(lexer)) return result;
      if (CLex_CheckKeyword(lexer, "ELSIF") || CLex_CheckKeyword(lexer, "ELSE")) {
        CLex_UnputBuf(lexer);
        return result;
      }
      if (CheckCommandEnd(lexer, &endIf)) return result;
      result = Statement(execute);
      if (!result) return 0;
    }
  }

  int If(int execute) {
    int condition = Condition();
    bool anyTrue = condition != 0;
    int result = Block(execute && condition);
    if (!result) return 0;
    while (CLex_CheckKeyword(lexer, "ELSIF")) {
      condition = Condition();
      result = Block(execute && condition && !anyTrue);
      if (!result) return 0;
      anyTrue = anyTrue || condition;
    }
    if (CLex_CheckKeyword(lexer, "ELSE")) {
      result = Block(execute && !anyTrue);
      if (!result) return 0;
    }
    if (!CLex_CheckKeyword(lexer, "END") || !CLex_CheckKeyword(lexer, "IF")) return 0;
    return result;
  }

  int Statement(int execute) {
    if (CLex_CheckKeyword(lexer, "IF")) return If(execute);
    CLex_SkipNullTokens(lexer);
    if (!CLex_GetCSymbol(lexer)) return 0;
    for (int i = 0; parsers && i < parsers->statements.count; ++i) {
      auto* entry = static_cast<Action_StatementP>(parsers->statements.items[i]);
      if (std::strcmp(entry->name, lexer->value) != 0) continue;
      CLex_UnputBuf(lexer);
      return entry->handler(tool, context, handler, lexer, entry->data, execute);
    }
    CLex_UnputBuf(lexer);
    return 0;
  }

  int File() {
    CLex_SkipNullTokens(lexer);
    if (!CLex_CheckKeyword(lexer, "TOOLACTION") || !CLex_CheckKeyword(lexer, "VERSION")) {
      return Report(handler, lexer, "TOOLACTION VERSION 1");
    }
    CLex_SkipNullTokens(lexer);
    if (!CLex_GetInteger(lexer)) return Report(handler, lexer, "TOOLACTION VERSION 1");
    if (lexer->ivalue != 1) return Report(handler, lexer, "1");
    for (;;) {
      CLex_SkipNullTokens(lexer);
      if (CLex_CheckEnd(lexer)) return 1;
      if (!Statement(1)) return 0;
    }
  }
};

}  // namespace

Action_BooleanExprP MakeBoolString(const char* text) {
  Action_BooleanExprP node = NewExpr(5, nullptr, nullptr);
  node->text = Action_CopyText(text);
  return node;
}

CLex_LexerP Action_OpenActionStream(CIO_InputP input) {
  CLex_LexerP lexer = nullptr;
  Exception_Protect(
      [&] {
        lexer = CLex_Open(input, &kStreamOps);
        lexer->separators = Action_CopyText(kSeparators);
      },
      [&] {
        if (lexer) CLex_Detach(lexer);
        lexer = nullptr;
      });
  return lexer;
}

int Action_LoadActions(Action_ToolContextP tool, Action_EvalContextP context,
                       Action_ParserListP parsers, CIO_InputP input, Action_ErrorHandlerF handler) {
  CLex_LexerP lexer = Action_OpenActionStream(input);
  if (!lexer) {
    CIO_InputDestroy(input);
    return 0;
  }
  Interpreter run{tool, context, parsers, handler, lexer};
  int result = 0;
  // The stream is closed on every way out, exceptions of the input included.
  Exception_Protect([&] { result = run.File(); },
                    [&] {
                      CLex_Close(lexer);
                      Exception_Reraise();
                    });
  CLex_Close(lexer);
  return result;
}

Action_ParserListP Action_ParserListCreate() { return Action_New<Action_ParserListS>(); }

void Action_ParserListAddAction(Action_ParserListP list, const char* keyword,
                                Action_StatementHandlerF handler, void* data) {
  auto* entry = Action_New<Action_StatementS>();
  entry->name = Action_CopyText(keyword);
  entry->handler = handler;
  entry->data = data;
  TList_Append(&list->statements, entry);
}

void Action_ParserListAddList(Action_ParserListP list, Action_ParserListP other) {
  int own = list->statements.count;
  for (int i = 0; i < other->statements.count; ++i) {
    auto* entry = static_cast<Action_StatementP>(other->statements.items[i]);
    bool present = false;
    for (int j = 0; j < own && !present; ++j)
      present = std::strcmp(static_cast<Action_StatementP>(list->statements.items[j])->name,
                            entry->name) == 0;
    if (!present) Action_ParserListAddAction(list, entry->name, entry->handler, entry->data);
  }
}

Action_CommandP Action_CommandParse(Action_ToolContextP tool, Action_EvalContextP context,
                                    Action_ErrorHandlerF handler, CLex_LexerP lexer,
                                    TListS* endWords) {
  bool matched = false;
  return ParseCommand(tool, context, handler, lexer, endWords, matched);
}

int Action_CommandEval(Action_ToolContextP tool, Action_EvalContextP context,
                       Action_CommandP command) {
  return command->command->eval(tool, context, command->parsed, command->command->evalData);
}

void Action_CommandDestroy(Action_CommandP command) {
  if (!command) return;
  if (command->command->destroy) command->command->destroy(command->parsed);
  Action_Delete(command);
}

int Action_CommandExecute(Action_ToolContextP tool, Action_EvalContextP context,
                          Action_ErrorHandlerF handler, const char* text) {
  CIO_InputP input = nullptr;
  if (!Exception_Protect([&] { input = StringInput_Create(text ? text : ""); }, [] {})) return 1;
  CLex_LexerP lexer = Action_OpenActionStream(input);
  if (!lexer) {
    CIO_InputDestroy(input);
    return 1;
  }
  Action_CommandP command = Action_CommandParse(tool, context, handler, lexer, nullptr);
  int result = command ? Action_CommandEval(tool, context, command) : 1;
  Action_CommandDestroy(command);
  CLex_Close(lexer);
  return result;
}

Action_BooleanExprP Action_BooleanExprParse(Action_ToolContextP tool, Action_EvalContextP context,
                                            Action_ErrorHandlerF handler, CLex_LexerP lexer) {
  return Disjunction(tool, context, handler, lexer);
}

int Action_BooleanExprEval(Action_ToolContextP tool, Action_EvalContextP context,
                           Action_BooleanExprP expression) {
  if (!expression) return 0;
  switch (expression->kind) {
    case 1:
      return Action_BooleanExprEval(tool, context, expression->left) &&
             Action_BooleanExprEval(tool, context, expression->right);
    case 2:
      return Action_BooleanExprEval(tool, context, expression->left) ||
             Action_BooleanExprEval(tool, context, expression->right);
    case 3: return !Action_BooleanExprEval(tool, context, expression->left);
    case 4: {
      const char* left = expression->left ? expression->left->text : nullptr;
      const char* right = expression->right ? expression->right->text : nullptr;
      std::string first = Action_ToolContextDecodeVariables(tool, context, left ? left : "");
      return first == Action_ToolContextDecodeVariables(tool, context, right ? right : "") ? 1 : 0;
    }
    case 5: return 1;
    case 6:
      return expression->command && Action_CommandEval(tool, context, expression->command) == 0 ? 1
                                                                                                : 0;
    default: return 0;
  }
}

void Action_BooleanExprDestroy(Action_BooleanExprP expression) {
  if (!expression) return;
  Action_BooleanExprDestroy(expression->left);
  Action_BooleanExprDestroy(expression->right);
  Action_CommandDestroy(expression->command);
  Action_FreeText(expression->text);
  Action_Delete(expression);
}

void* Action_CommandStringListParse(Action_ToolContextP, Action_EvalContextP,
                                    Action_ErrorHandlerF handler, CLex_LexerP lexer,
                                    TListS* endWords, void*) {
  CLex_SkipNullTokens(lexer);
  if (!CLex_GetCSymbol(lexer)) return nullptr;
  auto* list = Action_New<TListS>();
  for (;;) {
    CLex_SkipNullTokens(lexer);
    if (CLex_CheckEnd(lexer)) break;
    if (CLex_GetDQString(lexer)) {
      TList_Append(list, Action_CopyText(lexer->value));
      continue;
    }
    if (CheckCommandEnd(lexer, endWords)) break;
    CLex_SkipNullTokens(lexer);
    if (!CLex_GetCSymbol(lexer)) break;
    if (std::strcmp(lexer->value, "INPUT") == 0) {
      char* block = Action_CommandInputParse(handler, lexer);
      if (!block) {
        Action_CommandStringListDestroy(list);
        return nullptr;
      }
      TList_Append(list, block);
      continue;
    }
    TList_Append(list, Action_CopyText(lexer->value));
  }
  return list;
}

void Action_CommandStringListDestroy(void* parsed) {
  auto* list = static_cast<TListS*>(parsed);
  if (!list) return;
  for (int i = 0; i < list->count; ++i) Action_FreeText(static_cast<char*>(list->items[i]));
  TList_Destroy(list);
  Action_Delete(list);
}

char* Action_CommandInputParse(Action_ErrorHandlerF handler, CLex_LexerP lexer) {
  CLex_SkipNullTokens(lexer);
  if (!CLex_GetCSymbol(lexer)) {
    Report(handler, lexer, "INPUT <tag>");
    return nullptr;
  }
  std::string tag = lexer->value;
  CIO_InputP input = lexer->input;
  CLex_LexerP block = CLex_Open(input, &kInputOps);
  block->separators = Action_CopyText(lexer->separators ? lexer->separators : kSeparators);
  CLex_SkipSpaces(block);
  CIO_PositionS start = input->pos;
  CIO_PositionS end{};
  CIO_PositionS endStart{};
  bool afterEnd = false;
  for (;;) {
    // Taken before the white space the token reader skips, so that it stays out of the block.
    CIO_PositionS before = input->pos;
    int token = CLex_GetToken(block);
    if (token < 0) {
      CLex_Detach(block);
      Report(handler, lexer, "END <tag>");
      return nullptr;
    }
    if (token == 0) {
      CLex_GetChar(block);
      afterEnd = false;
      continue;
    }
    if (afterEnd && tag == block->value) {
      end = endStart;
      break;
    }
    afterEnd = std::strcmp(block->value, "END") == 0;
    if (afterEnd) endStart = before;
  }
  CIO_PositionS after = input->pos;
  CLex_Detach(block);
  std::size_t size = static_cast<std::size_t>(end.offset - start.offset) + 1;
  auto* text = static_cast<char*>(Mem_AllocUSizeSpace(size, _mem_space));
  CIO_InputGetBlock(input, text, start, end);
  CIO_InputSeek(input, after);
  return text;
}
