// The one command procedure behind every row of the command table.
#pragma once

#include <tcl.h>

namespace morvane {

// Client data: the command's row.
int RunCommand(ClientData row, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

}  // namespace morvane
