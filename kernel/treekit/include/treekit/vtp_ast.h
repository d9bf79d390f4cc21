// Formalism description files: a formalism written as text beginning with "(AST 1)" and read
// back, so that a tool can learn a language's schema without linking its generated code.
#pragma once

#include <treekit/vtp.h>

// Raised, after a message on the standard error stream, when a description is malformed.
extern const Exception_ObjectS EX_VTP_SYNTAX;

// Writes the formalism (global frames left out); EX_VTP_FILE with the file name when the file
// cannot be written.
void VTP_FormalismSave(VTP_FormalismP formalism, const char* fileName);
// Reads a description into a new formalism; EX_VTP_FILE when the file cannot be read,
// EX_VTP_SYNTAX when its content is wrong (what was made before the error stays made).
VTP_FormalismP VTP_FormalismLoad(const char* fileName);
