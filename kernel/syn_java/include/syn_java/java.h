// The Java parsing environment: the formalism "JAVA" 1 (JAVA_1_Init with the JAVA_1_op_*,
// JAVA_1_ph_* and JAVA_1_fr_* handles of the generated header) and the parser.
#pragma once

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Java_f.h"

#include <treekit/parser.h>
#include <treekit/pp.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>

// The printing rules of "JAVA" 1, one per operator in operator-index order: a node prints through
// the rule at its operator's index, called with this table as the rules' table. The context
// table names the printer's contexts (bit 1 "comments_off" first), as the stream operations
// receive it.
extern PP_DispatchP JAVA_1_PP_Dispatch;
extern PP_ContextDataS JAVA_1_PP_ContextData;

// Parses one Java source from the input's current position into a tree of "JAVA" 1: a
// comp_unit (a meta atom "comment" after the entry marker "[COMMENT]"), with an errortree atom
// of the source text for each construct it recovered from, or one errortree atom holding the
// whole rest of the input when the parse had to be abandoned; never null. Comments become
// comment atoms in the prefix/postfix annotations of their nodes when coordinates are built
// (parser_buildCoord). Syntax errors go to the error handler and count in parser_NbrError;
// YYDEBUG set to a digit traces the parse on standard output. Exceptions (EX_NOMEM, the kit's)
// leave the parse cleaned up and pass on. The caller owns the tree (VTP_TreeDestroy).
VTP_TreeP JAVA_Parse(CIO_InputP input);

// The handler of every later parse's syntax errors (by default "Syntax error at line %d, col
// %d\n" on the standard error stream; null restores that one); answers the handler given.
Parser_ErrorHandlerF JAVA_SetErrorHandler(Parser_ErrorHandlerF handler);
