// The C++ parser: one C++ source text, read from a character input, becomes one syntax tree of
// the C formalism (with its classes, templates, namespaces, qualified names, operators, new and
// delete, and exception handlers). Syntax errors go to the C++ error handler and are counted in
// parser_NbrError; the tree comes back even then, with errortree atoms where constructs failed.
#pragma once

#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>
#include <vmcore/list.h>

// Makes handler the one the C++ parser calls for each syntax error (code -1 and the error's
// position), independently of the C parser's. The default one prints
// "Syntax error at line %d, col %d\n" on the standard error stream.
void Cxx_SetErrorHandler(Parser_ErrorHandlerF handler);

// Parses the text of input from its current position. At type-table use level 0 the type-name
// tables are neither created nor saved; at level 2 context (names of context files) is handed
// to them, and they own it; otherwise it stays the caller's. The caller owns the tree.
VTP_TreeP Cxx_Parse(CIO_InputP input, TListS* context);
