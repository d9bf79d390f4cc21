// Token codes of the C grammar. The codes are declared once, in the grammar, and reach this
// header through the parser that the build generates from it.
#pragma once

#include "cc_grammar.h"

// The grammar's name of a token code ("IDENTIFICATEUR", "'{'", "$end"), "$undefined" for codes
// that no production accepts.
const char* cc_token_name(int code);
