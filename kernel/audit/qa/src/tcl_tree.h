// Rebuilding saved trees in a safe Tcl interpreter.
#pragma once

#include <tcl.h>

namespace plat::audit {

// The engine's interpreter, made and prepared on first use.
Tcl_Interp* EngineInterpreter();

}  // namespace plat::audit
