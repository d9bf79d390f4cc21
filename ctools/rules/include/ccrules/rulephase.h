// The rule phase: the rules checker's own Tcl script is found and sourced, and its checkRules
// procedure is called with the rules file.
#pragma once

#include <tcl.h>

#include <string>

// Runs the phase on the interpreter (whose commands are registered). definitionFile and
// suffixes become DefinitionFile (when not empty) and SourceSuffixes. False when the script
// could not be found or sourced (reported as an error); a failing checkRules is a warning.
bool norms_rule_phase(Tcl_Interp* interp, const char* rulesFile, const std::string& definitionFile,
                      const std::string& suffixes);
