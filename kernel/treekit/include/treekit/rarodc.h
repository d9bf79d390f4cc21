// The ZIROR compiler: checks a grammar description parsed by RAROD_Parse, builds or loads the
// formalism it declares, and writes the formalism's C definition (ASTC_CreateCode), the grammar
// for the LR parser generator and the scanner fragment of its fixed tokens (RarodC_CreateParser).
//
// A tool calls, in this order: RAROD_Parse; RarodC_DefinitionType; RarodC_CreateSyntax for a
// language or RarodC_LoadSyntax for an extension; RarodC_SearchAxiom; RarodC_CreateParser; and
// ASTC_CreateCode. The compiler's tables are module state, made afresh for each description.
//
// Errors raise EX_RAROD_C whose value is the report text: an optional position line
// "Error from line %d, col %d, pos %d to line %d, col %d, pos %d\n" and the coded message
// ("OP_UNDEF name\n" ...), or "cannot open <path>\n". Nothing is printed; the caller decides
// (zirorc prints the report and exits with status 1). Every output file is written under a
// temporary name and renamed once complete, so an error leaves no half-written file.
#pragma once

#include <treekit/vtp.h>
#include <vmcore/exception.h>

EXCEPTION_DECLARE(EX_RAROD_C);

// Error codes of the report (the message is the code's name, with its text where it has one).
enum RarodC_ErrorCode {
  RAROD_INTERNAL = 0,
  RAROD_TR_ILLEGAL = 1,
  RAROD_BAD_ROOT = 2,
  RAROD_PH_REDEF = 3,
  RAROD_PH_UNDEF = 4,
  RAROD_OP_REDEF = 5,
  RAROD_OP_UNDEF = 6,
  RAROD_FR_REDEF = 7,
  RAROD_CT_UNDEF = 8,
  RAROD_PH_CIRCULAR = 9,
  RAROD_VAR_UNDEF = 10,
  RAROD_VAR_REUSED = 11,
  RAROD_OP_ARITY = 12,
  RAROD_NO_FORM = 13,
  RAROD_BAD_FORM = 14,
  RAROD_NEED_AST = 15,
  RAROD_RU_UNDEF = 16,
};

// The deepest description tree the compilers walk: their walks recurse once a level.
constexpr int RAROD_MAX_DEPTH = 1000;
// A language's name heads the C name of every object of its formalism: a longer one is refused
// (EX_RAROD_C, "formalism name of N characters, more than the 255 allowed").
constexpr int RAROD_MAX_NAME = 255;
// Raises EX_RAROD_C ("description nested N levels deep, ...") for a tree deeper than
// RAROD_MAX_DEPTH; a compiler calls it on the parsed description before any walk.
void RarodC_CheckDepth(VTP_TreeP tree);

// 1 when the description's root is an extension, else 0.
int RarodC_DefinitionType(VTP_TreeP tree);
// Builds the formalism of a language definition and saves it to base + ".ast".
VTP_FormalismP RarodC_CreateSyntax(VTP_TreeP tree, const char* base);
// Loads the formalism that an extension extends from its description file.
VTP_FormalismP RarodC_LoadSyntax(VTP_TreeP tree, const char* astFile);
// The left-hand non-terminal of the first rule (null without rules), remembered for
// RarodC_CreateParser.
VTP_TreeP RarodC_SearchAxiom(VTP_TreeP tree, VTP_FormalismP formalism);
// Writes the grammar to base + ".y" and the scanner fragment to base + "2.l"; 0 on success.
int RarodC_CreateParser(VTP_TreeP tree, VTP_FormalismP formalism, const char* base);
// Writes base + "_f.c" and base + "_f.h"; dll names the shared-library macro, or is null.
int ASTC_CreateCode(VTP_FormalismP formalism, const char* base, const char* dll);

// The prefix of the C names that the writers give the formalism's objects
// ("<prefix>_<version>_op_x",
// "<prefix>_<version>_Init"): null or empty uses the formalism's own name. A language whose C
// names differ from its formalism's name (ZIROR's are RAROD_1_) sets it before writing.
void RarodC_SetCPrefix(const char* prefix);
