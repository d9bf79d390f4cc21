// The C parser: one C source text, read from a character input, becomes one syntax tree of
// the C formalism. Syntax errors go to the error handler and are counted in parser_NbrError;
// the tree comes back even then, with errortree atoms where constructs failed.
#pragma once

#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>
#include <vmcore/list.h>

// Makes handler the one called for each syntax error (code -1 and the error's position); it
// stays in force for all later parses. The default one prints
// "Syntax error at line %d, col %d\n" on the standard error stream.
void C_SetErrorHandler(Parser_ErrorHandlerF handler);

// Parses the text of input from its current position. context: names of context files whose
// type names are to be known, handed to the type-name tables at use level 2 (which then own
// the list), else left to the caller. The caller owns the tree (VTP_TreeDestroy).
VTP_TreeP C_Parse(CIO_InputP input, TListS* context);
