// The Java lexer of the parser, for the driver and the tests.
#pragma once

#include <treekit/vtp.h>
#include <vmcore/cio.h>

// Starts the lexer on the input, in its entry state, with no comment seen yet.
void JAVA_LexBegin(CIO_InputP input);
// The next token's code (0 at the end of input) with the index of its record on the kit's token
// stack; each complete comment is registered with the kit for attachment after the parse.
int JAVA_Lex(int* index);
// Hangs a comment (text: a block of the default memory space, which it takes) on the node: before
// it (where 0), after it (1) or, for any other where, as the last element of the node, a list.
// The kit calls it for each comment that survives the parse.
void JAVA_AttachComment(VTP_TreeP node, void* text, int where, CIO_PositionS* start,
                        CIO_PositionS* end);
