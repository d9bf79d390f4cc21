// The Java lexer of the parser, for the driver and the tests.
#pragma once

#include <vmcore/cio.h>

// Starts the lexer on the input, in its entry state, with no comment seen yet.
void JAVA_LexBegin(CIO_InputP input);
// The next token's code (0 at the end of input) with the index of its record on the kit's token
// stack; each complete comment is registered with the kit for attachment after the parse.
int JAVA_Lex(int* index);
