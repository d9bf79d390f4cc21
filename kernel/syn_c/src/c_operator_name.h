// The C++ spelling of operator-function atoms (internal to the library).
#pragma once

#include <treekit/vtp.h>

// "=" for an op_ass node and so on; "" for any other operator. The text is constant.
const char* C_TreeOperatorName(VTP_TreeP tree);
