// What both C tools load before the sources of a command line, and the compile step after them.
#pragma once

#include <string>
#include <vector>

// Reads the macro list file (-mac, MRV_CC_MAC, or the installation's) into cc_macro_list.
void cc_load_macro_list();
// Loads the ignore file of the selected dialect, "<DIALECT>.ign".
void cc_load_dialect_ignore_file();
// Runs the compile command named by -cc over the given sources with the line's options and
// objects; a failure ends the process with the compiler's status.
void cc_compile_step(const std::vector<std::string>& sources);
