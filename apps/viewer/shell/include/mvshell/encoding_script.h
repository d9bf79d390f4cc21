// The installation's encoding script, Scripts/environment/encoding.tcl beside the program's
// directory, which decides how a source file's bytes become text. Each call starts a Tcl
// interpreter of its own, sources the script and calls one of its procedures with a path as
// its single word (whatever characters the path holds).
#pragma once

#include <string>
#include <vector>

namespace mvshell {

// The script's place relative to the program's file.
inline constexpr const char* kEncodingScript = "../Scripts/environment/encoding.tcl";

struct CEncodingAnswer {
  bool ok = false;
  // The procedure's result as text; the interpreter's error text when ok is false.
  std::string text;
  // The result split as a Tcl list, when the list form was asked for.
  std::vector<std::string> lines;
};

// Runs `procedure path` in a new interpreter that sourced the script found from programPath (a
// script that cannot be sourced fails the call). With asList the result is taken as a list
// into lines, else as text.
CEncodingAnswer RunEncodingProcedure(const std::string& programPath, const char* procedure,
                                     const std::string& path, bool asList);

}  // namespace mvshell
