// Action contexts, variable texts and the action language: small "TOOLACTION VERSION 1"
// scripts whose conditions compare expanded texts or run tool commands, and whose statements
// are handled by the tool. Records and texts come from the default memory space; a text is
// released with the size strlen + 1.
#pragma once

#include <cstdint>

#include "vmcore/cio.h"
#include "vmcore/clex.h"
#include "vmcore/list.h"

// ---- evaluation contexts ----

typedef void* (*Action_ParamGetterF)(void* argument, void* data);
typedef void (*Action_ParamCleanupF)(void* data);

struct Action_ParamS {
  char* name;
  int32_t refCount;  // contexts holding the parameter
  Action_ParamGetterF getter;
  Action_ParamCleanupF cleanup;  // may be null
  void* data;
};
typedef Action_ParamS* Action_ParamP;

// A TListS of Action_ParamP in insertion order.
struct Action_EvalContextS {
  TListS params;
};
typedef Action_EvalContextS* Action_EvalContextP;

Action_EvalContextP Action_EvalContextCreate();
void Action_EvalContextAddParam(Action_EvalContextP context, const char* name,
                                Action_ParamGetterF getter, Action_ParamCleanupF cleanup,
                                void* data);
void* Action_EvalContextGetParam(Action_EvalContextP context, const char* name, void* argument);
int Action_EvalContextExistsParam(Action_EvalContextP context, const char* name);
void Action_EvalContextDeleteParam(Action_EvalContextP context, const char* name);
void* Action_EvalContextConstantParam(void* argument, void* data);
Action_EvalContextP Action_EvalContextCopy(Action_EvalContextP context);
void Action_EvalContextDestroy(Action_EvalContextP context);

// ---- tool contexts ----

struct Action_ToolContextS;
typedef Action_ToolContextS* Action_ToolContextP;

// Receives the lexer and the text of what was expected; its result is ignored.
typedef int (*Action_ErrorHandlerF)(CLex_LexerP lexer, const char* expected);

// Reads a command from its keyword (still unread); null after reporting through the handler.
typedef void* (*Action_CommandParseF)(Action_ToolContextP tool, Action_EvalContextP context,
                                      Action_ErrorHandlerF handler, CLex_LexerP lexer,
                                      TListS* endWords, void* parseData);
typedef void (*Action_CommandDestroyF)(void* parsed);
// 0: success (true in conditions).
typedef int (*Action_CommandEvalF)(Action_ToolContextP tool, Action_EvalContextP context,
                                   void* parsed, void* evalData);
// A text (borrowed by the caller, which copies it) or null; arguments is a TListS of texts.
typedef const char* (*Action_VariableGetterF)(Action_EvalContextP context, TListS* arguments,
                                              void* data);

struct Action_ToolCommandS {
  char* name;
  Action_CommandParseF parse;
  Action_CommandDestroyF destroy;
  Action_CommandEvalF eval;
  void* parseData;
  void* evalData;
};
typedef Action_ToolCommandS* Action_ToolCommandP;

struct Action_ToolVariableS {
  char* name;
  Action_VariableGetterF getter;
  void* data;
};
typedef Action_ToolVariableS* Action_ToolVariableP;

struct Action_ToolContextS {
  TListS commands;   // Action_ToolCommandP
  TListS variables;  // Action_ToolVariableP
};

// Text tree of an expansion: kind 0 literal, 1 variable reference, 2 sequence.
struct Action_TextNodeS {
  int32_t kind;
  char* text;
  Action_ToolVariableP variable;
  TListS children;
};
typedef Action_TextNodeS* Action_TextNodeP;

Action_ToolContextP Action_ToolContextCreate();
void Action_ToolContextAddCommand(Action_ToolContextP tool, const char* name,
                                  Action_CommandParseF parse, Action_CommandEvalF eval,
                                  Action_CommandDestroyF destroy, void* parseData, void* evalData);
void Action_ToolContextAddVariable(Action_ToolContextP tool, const char* name,
                                   Action_VariableGetterF getter, void* data);
const char* Action_ToolContextConstantValue(Action_EvalContextP context, TListS* arguments,
                                            void* data);
// The text with "@{name}" and "@{name(arguments)}" expanded; borrowed until the next call.
const char* Action_ToolContextDecodeVariables(Action_ToolContextP tool, Action_EvalContextP context,
                                              const char* text);
// Eval function of commands taking one text (arguments: the TListS of a string-list command).
// Runs the expanded text through the shell; a text of several lines runs as a script file.
int Action_ShellCommand(Action_ToolContextP tool, Action_EvalContextP context, void* arguments,
                        void* evalData);

// ---- action language ----

struct Action_CommandS {
  Action_ToolCommandP command;  // not owned
  void* parsed;                 // owned through command->destroy
};
typedef Action_CommandS* Action_CommandP;

// Kinds: 1 AND, 2 OR, 3 NOT, 4 equality of two texts, 5 text, 6 command.
struct Action_BooleanExprS {
  int32_t kind;
  char* text;
  Action_BooleanExprS* left;
  Action_BooleanExprS* right;
  Action_CommandP command;
};
typedef Action_BooleanExprS* Action_BooleanExprP;

// Returns 1 when the statement was read (and run when execute is not 0), 0 after an error.
typedef int (*Action_StatementHandlerF)(Action_ToolContextP tool, Action_EvalContextP context,
                                        Action_ErrorHandlerF handler, CLex_LexerP lexer, void* data,
                                        int execute);

struct Action_StatementS {
  char* name;
  Action_StatementHandlerF handler;
  void* data;
};
typedef Action_StatementS* Action_StatementP;

// A TListS of Action_StatementP.
struct Action_ParserListS {
  TListS statements;
};
typedef Action_ParserListS* Action_ParserListP;

CLex_LexerP Action_OpenActionStream(CIO_InputP input);
int Action_LoadActions(Action_ToolContextP tool, Action_EvalContextP context,
                       Action_ParserListP parsers, CIO_InputP input, Action_ErrorHandlerF handler);
Action_ParserListP Action_ParserListCreate();
void Action_ParserListAddAction(Action_ParserListP list, const char* keyword,
                                Action_StatementHandlerF handler, void* data);
void Action_ParserListAddList(Action_ParserListP list, Action_ParserListP other);
Action_CommandP Action_CommandParse(Action_ToolContextP tool, Action_EvalContextP context,
                                    Action_ErrorHandlerF handler, CLex_LexerP lexer,
                                    TListS* endWords);
int Action_CommandEval(Action_ToolContextP tool, Action_EvalContextP context,
                       Action_CommandP command);
void Action_CommandDestroy(Action_CommandP command);
int Action_CommandExecute(Action_ToolContextP tool, Action_EvalContextP context,
                          Action_ErrorHandlerF handler, const char* text);
Action_BooleanExprP Action_BooleanExprParse(Action_ToolContextP tool, Action_EvalContextP context,
                                            Action_ErrorHandlerF handler, CLex_LexerP lexer);
int Action_BooleanExprEval(Action_ToolContextP tool, Action_EvalContextP context,
                           Action_BooleanExprP expression);
void Action_BooleanExprDestroy(Action_BooleanExprP expression);
// Parse function of commands whose operands are words and strings: a TListS of texts.
void* Action_CommandStringListParse(Action_ToolContextP tool, Action_EvalContextP context,
                                    Action_ErrorHandlerF handler, CLex_LexerP lexer,
                                    TListS* endWords, void* parseData);
void Action_CommandStringListDestroy(void* list);
char* Action_CommandInputParse(Action_ErrorHandlerF handler, CLex_LexerP lexer);

// A kind-5 node holding a copy of text (no copy for null).
Action_BooleanExprP MakeBoolString(const char* text);
