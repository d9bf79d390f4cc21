// Entry and run loop of the C analyzer.
#pragma once

#include <string>
#include <vector>

#include <cstdio>

[[noreturn]] void mrv_c_main(const std::vector<std::string>& args);
int cc_run_command_line(const std::vector<std::string>& args);
void cc_run();
void cc_analyse_file(const char* source, const char* sta_name, const char* cb_name,
                     const char* mtr_name);
// One whole line of the stream with its new line, or nullptr at the end. A line that fits in
// size - 1 characters comes back in buffer, a longer one in a shared buffer. size 0 frees it.
char* cc_read_line(char* buffer, int size, FILE* stream);
