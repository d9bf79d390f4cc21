// The rule engine: the Tcl commands through which rule scripts walk the source model and
// report violations, and the object handles that stand for model records in Tcl.
#pragma once

#include <tcl.h>

#include <string>

#include "ccrules/model.h"

// A model record with the class under which scripts see it. The null object has no record.
struct norms_object {
  MRecord* record = nullptr;
  int cls = 0;
  bool null() const { return record == nullptr; }
};

// Text of a handle: "application", "i.<class>.<hex identity>", or "" for the null object.
std::string norms_handle_text(const norms_object& o);
// A handle for a record reached under a declared class (refined when the class is general).
Tcl_Obj* norms_handle_obj(MRecord* record, int declaredClass);
// Reads a handle. A text that is not a handle of a live record of the current model is an
// error ("<text>: ill formed object id") left in the interpreter's result; then false.
bool norms_parse_handle(Tcl_Interp* interp, Tcl_Obj* text, norms_object* out);

// The entry routine of every command (the handler is the client data): a crash inside the
// handler becomes a Tcl error with the error code SIGNAL.
using norms_command_fn = int (*)(Tcl_Interp*, int, Tcl_Obj* const*);
int norms_tcl_dispatch(ClientData handler, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// Registers the 35 commands (and builds the meta-model indexes).
void norms_register_commands(Tcl_Interp* interp);
