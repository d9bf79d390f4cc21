// Dependency files: the command line, main input, inputs and outputs of a run, written as
// incr:: Tcl commands for the build scripts (the format: platform/depfile.h).
#pragma once

void depfile_init();
const char* depfile_set_depfile(const char* path);
const char* depfile_add_cmdline(const char* text);
void depfile_add_argsline(int count, const char* const* arguments);
const char* depfile_add_maininput(const char* path);
void depfile_add_input(const char* path);
void depfile_add_output(const char* path);
// Replaces the file as a whole: 0 written, -1 (any older file left as it was) when no file was
// named or it cannot be written.
int depfile_dump();
void depfile_finalize();
