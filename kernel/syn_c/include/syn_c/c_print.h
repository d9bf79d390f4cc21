// Printing of C and C++ trees: the dispatch table of the C formalism's printing rules, the
// one-line text of a node, and the start-up of the parsing environment.
#pragma once

#include <treekit/pp.h>
#include <treekit/vtp.h>

// Contexts of the C printing rules.
constexpr PP_Context C_PP_COMMENTS_OFF = 0x1;
constexpr PP_Context C_PP_PREFIX = 0x2;
constexpr PP_Context C_PP_POSTFIX = 0x4;
constexpr PP_Context C_PP_FOCUS = 0x8;
constexpr PP_Context C_PP_STAT_LIST = 0x10;
constexpr PP_Context C_PP_IFPART = 0x20;
constexpr PP_Context C_PP_ELSEPART = 0x40;
constexpr PP_Context C_PP_SUB_INITIALIZER = 0x80;
constexpr PP_Context C_PP_SYMBOL = 0x100;
constexpr PP_Context C_PP_BOLD = 0x200;
constexpr PP_Context C_PP_ITALICS = 0x400;
// The contexts a child inherits.
constexpr PP_Context C_PP_CONTEXT_MASK0 = 0x701;

extern "C" {
// One rule per operator of formalism C version 1, in operator-index order.
extern PP_DispatchP C_1_PP_Dispatch;
}

// The eleven contexts with their names, in declaration order.
extern const PP_ContextDataS C_1_PP_ContextData;

// Starts the parsing environment: dialect configurations, the C formalism, the query tables.
void C_Init();

// The first line of the node's printed text (at most 80 characters, longer lines cut to 78 and
// "..."), without leading blanks and opening braces. Borrowed until the next call.
const char* C_TreeString(VTP_TreeP tree, int depth);

// Checks the layout table; returns an empty text when it is sound, else the first fault.
// The rules check it on first use and stop the program on a fault.
const char* C_PP_LayoutTableError();
