// The option switches that the input layer and the lexer read. Declared here rather than through
// ccfront/options.h, whose ign_load declaration differs from the ignore-file reader's.
#pragma once

#include <string>
#include <vector>

const char* cc_def_file();
const char* cc_mac_file();
const std::vector<std::string>& cpp_args();
int cc_preprocess_only();
int cc_inst();
int cc_outside_preprocessor();
