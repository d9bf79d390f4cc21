// The RIRI compiler: checks a pretty-printer description parsed by RIRI_Parse against the
// formalism it prints and writes the printer's C code, base + "_pp.h" and base + "_pp.c".
//
// Errors raise EX_PPMLC whose value is the report text: an optional position line
// "Error from line %d, col %d, pos %d to line %d, col %d, pos %d\n" and the coded message.
// PPMLC_FailedNode gives the node the last error belongs to (null for none), which a tool
// writes after the report. Nothing is written before every rule is translated, and each file is
// written under a temporary name and renamed once complete.
#pragma once

#include <treekit/vtp.h>
#include <vmcore/exception.h>

EXCEPTION_DECLARE(EX_PPMLC);

// Returns 0 on success; dll names the shared-library macro, or is null.
int PPMLC_Compile(VTP_TreeP tree, VTP_FormalismP formalism, const char* base, const char* dll);
VTP_TreeP PPMLC_FailedNode();
