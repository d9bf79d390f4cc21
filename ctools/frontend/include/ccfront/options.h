// Command line of the C tools: options, compiler switches, command files and list-file lines,
// and the output names derived from the current source.
#pragma once

#include <string>
#include <vector>

// args[0] is the program as invoked.
void cc_parse_options(const std::vector<std::string>& args);
// The words of a list-file line, appended to words.
void cc_split_command_line(std::vector<std::string>& words, const char* line);
void cc_split_command_file_line(std::vector<std::string>& words, const char* line);

// Output names for the current source.
std::string cc_output_file_name(const char* suffix);
std::string cc_current_sta_file();
std::string cc_current_mtr_file();
std::string cc_current_cb_file();
std::string cc_current_inst_file();
std::string cc_current_inst_header();
std::string cc_cache_file_name(const char* suffix);
const char* cc_build_state_file();  // once per process
const char* cc_output_directory();  // once per process
// Creates the build-state marker file, once per process.
void cc_touch_build_state();

// Sources, objects and instrumented sources.
const char* cc_next_source();  // the first call starts the walk; nullptr at the end
const char* cc_current_source();
void cc_rewind_sources();
int cc_source_count();
const char* cc_source_at(int index);  // 0-based
const char* cc_next_inst_source();
const char* cc_next_object_file();
const std::vector<std::string>& cc_sources();
const std::vector<std::string>& cc_object_files();
const std::vector<std::string>& cc_inst_sources();
void cc_add_inst_source(const char* name);
void cc_add_pch_options(const char* inst_source);
int cc_has_pch_header();
const char* cc_pch_header_path(const char* source);

// Compile options as one text (each word followed by a blank) and as separate words.
const char* cc_compile_options();
const std::vector<std::string>& cc_compile_option_words();

// Preprocessor arguments, each as given (no quoting: they reach programs as separate arguments).
const char* cpp_args_joined();  // for display: each followed by a blank, quoted when holding one
const std::vector<std::string>& cpp_args();

void cc_free_options();

// Run state shared with the lexer and the results writers.
struct htab;
struct tbuf;
// The instrumented text of the current command line (with -inst), 10000 bytes at first.
extern tbuf* cc_inst_buffer;
// Macro list of the run (owned keys, no data); nullptr when no macro list file was found.
extern htab* cc_macro_list;
// The file being analysed (the key stored in the table of analysed names) and its module name
// (base name without directory and last suffix).
const char* cc_current_file_name();
void cc_set_current_file_name(const char* name);
const char* cc_module_name();
void cc_set_module_name(const char* name);

int cc_is_source_file(const char* name);
// The source suffix patterns of the last option parse ("*.c;*.C;" unless -extensions).
const char* cc_source_patterns();
