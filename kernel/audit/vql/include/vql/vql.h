// The query language: a small script language over texts and view tables, evaluated after an
// analysis. The language is described in kernel/audit/README.md.
#pragma once

#include <cstdio>

#include <vmcore/cio.h>

// A value. Texts live in the kernel's default memory space (VQL_StrDup) and belong to whoever
// holds the value; null is the undefined value.
union VQL_ValueU {
  char* string;
};

struct VQL_TypeS {
  const char* name;
  int (*isUndefined)(VQL_ValueU value);
  VQL_ValueU (*undefined)();
  // Writes the value as a literal of the language: a text between double quotes with '\' before
  // '"' and '\', and \n, \t, \r for those characters; the undefined value as undefined.
  void (*print)(FILE* stream, VQL_ValueU value);
  void (*free)(VQL_ValueU value);
};
typedef const VQL_TypeS* VQL_TypeP;

extern const VQL_TypeP VQL_stringType;

// The cell a query function stores its result in before returning it.
extern VQL_ValueU vql_valueUnion;

// An argument of a query function as written in the script; it is evaluated on demand.
struct VQL_ExprS;
typedef VQL_ExprS* VQL_ExprP;

// A query function gets its argument expressions (as many as declared) and returns a value that
// the evaluator then owns.
typedef VQL_ValueU (*VQL_FunctionF)(VQL_ExprP* arguments);

// Forgets the functions declared so far and declares the language's own.
void VQL_Init();
// Declares (or declares again) a function under that name. 0 when declared; 1 for a missing
// function or name or a type other than VQL_stringType.
int VQL_DeclareFunction(VQL_FunctionF function, const char* name, VQL_TypeP result, int count,
                        const VQL_TypeP* types);

// The argument's value, a fresh copy that VQL_ExprFreeValue gives back.
VQL_ValueU VQL_ExprEval(VQL_ExprP argument);
void VQL_ExprFreeValue(VQL_ExprP argument, VQL_ValueU value);

// Reads the whole script from the input and runs it with that many named text variables.
// Returns 0 when it ran; 1 when it was refused (syntax, unknown function or name), with the
// reasons on the standard error output, before any statement ran; 1 also when a statement
// failed at run time, which stops the script there.
int VQL_Eval(CIO_InputP input, int count, const char* const* names, const char* const* values);

// A kernel-space copy of a text (null for null), and its release.
char* VQL_StrDup(const char* text);
void VQL_StrFree(char* text);
