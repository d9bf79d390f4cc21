// Dependency file for incremental builds: a Tcl script of incr:: commands (the format:
// platform/depfile.h).
#pragma once

#include <string>
#include <vector>

void depfile_init();
void depfile_add_argsline(const std::vector<std::string>& args);
void depfile_add_cmdline(const char* text);
void depfile_set_depfile(const char* path);
void depfile_add_maininput(const char* path);
void depfile_add_input(const char* path);
void depfile_add_output(const char* path);
int depfile_dump();  // 0 written, -1 when the file cannot be written whole
void depfile_finalize();
