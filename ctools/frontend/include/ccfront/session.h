// The parse session of one source file: dialect switches, scopes of type names, default options,
// component table, per-file counters.
#pragma once

#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

#include "ccfront/component.h"
#include "ccfront/declarations.h"
#include "ccfront/dialects.h"
#include "ccfront/value.h"

// ---------------------------------------------------------------- dialect
// cc_select_dialect, cc_dialect_name and cc_dialect_number are declared in dialects.h.
// The selected dialect's name in upper case, as file names are made from it ("" before any).
std::string cc_dialect_name_upper();
// Switches turned on by a selection; once on they stay on for the process.
int cpp_ansi_enabled();  // standard-C preprocessing: trigraphs, comments become a blank
int cpp_gnu_enabled();
int cpp_slash_paths();            // '\' in #include names becomes '/'
int cc_dialect_has_pragma_asm();  // MCC, MCC_STD: #pragma asm blocks
int cc_dialect_skips_at_sign();   // IAR: '@' is skipped in code
// Restores the state before any selection (for tests running several selections).
void cc_dialect_reset_for_tests();

// ---------------------------------------------------------------- settings
// The settings of the run: every switch and file name of the command line has its one home here.
// The option parse (cc_parse_options) fills it; the front end and the programs read it, and
// tests set what they need.
struct cc_front_settings {
  // Preprocessing.
  bool outside_preprocessor = true;      // false with -nocccp
  bool preprocess_only = false;          // -E
  int expand_mode = 1;                   // -mode=exp (1, default) or -mode=noexp (0)
  std::vector<std::string> prepro_args;  // -D, -I, -U ... as given
  std::optional<std::string> def_file;   // -ddef
  std::optional<std::string> mac_file;   // -mac, when it could be opened
  std::string default_options_file;      // the dialect's file, as cc_read_default_options found it
  std::string full_prepro;  // the preprocessor program; empty: <install>/bin/full_prepro
  // Instrumentation.
  bool inst = false;                        // -inst
  bool condition_coverage = false;          // -cond
  std::string tcl_file = "instrument.tcl";  // -tcl
  std::string prefix, suffix;               // -inst prefix=<p> suffix=<s>
  bool prefix_flag = false, suffix_flag = false;
  // Sources and results.
  std::string patterns;     // -extensions, each followed by ';'
  bool short_names = true;  // false with -longname
  bool batch = false;       // -batch
  bool nodate = false;      // -nodate: fixed date stamps
  bool warnings = true;     // false with -nowarning: warnings are counted, not printed
  bool cb = false;          // -cb
  bool mtr = true;          // false with -nomtr
  bool noupdate = false;    // -noupdate
  bool cacheon = false;     // -cacheon
  bool list_mode = false;   // -l
  std::optional<std::string> list_file;
  // Compiling afterwards.
  std::optional<std::string> compiler;  // -cc, -cc=<compiler>
  bool compile_only = true;             // -c
  bool fo_flag = false;                 // -Fo<name> named the object file
  // Operands and what goes to the compiler.
  std::vector<std::string> sources;              // the sources named (short names unless -longname)
  std::vector<std::string> objects;              // object files named (.o, .obj)
  std::vector<std::string> compile_words;        // compiler options, each as given
  std::string compile_text;                      // the same, each followed by a blank
  std::optional<std::string> out_dir, out_file;  // -o <dir> or -o <file> (-Fo<file>)
  int output_options = 0;                        // how many -o were given
  std::optional<std::string> pch_use, pch_create;  // /Yu, /Yc
  // The rules checker reads with the same front end, with a few differences: "-l" is ignored,
  // no banner, -E does not end the option parse, -cacheon/-noupdate select the model cache,
  // a missing include file is only a warning under MRV_CC_INC_WARN, and identifiers naming a
  // macro that is not expanded come back as MIDENTIFICATEUR.
  bool rules_checker = false;

  // The rules checker's model cache is reused with -cacheon and -noupdate together.
  bool cache_reuse() const { return cacheon && noupdate; }
};
// (Read for nearly every reduction, so it is an inline accessor to the one record.)
extern cc_front_settings cc_current_front_settings;
inline cc_front_settings& cc_front() { return cc_current_front_settings; }

// ---------------------------------------------------------------- session
// Per-file hooks of the programs: called at the end of cc_begin_file and the start of
// cc_end_file (instrumented output, the actions' stacks, temporary files).
using cc_file_hook = void (*)();
void cc_set_file_hooks(cc_file_hook begin, cc_file_hook end);

void cc_begin_file();
void cc_end_file();

// The steps every program takes around one source of the command line.
// cc_source_open claims the name in `names` (the program's table of the source being analysed)
// and makes it the current file and module; it checks that the file can be read and yields the
// claimed name, or null when it cannot (reported, and everything undone).
struct htab;
const char* cc_source_open(htab* names, const char* source);
// cc_begin_file, the dialect's default options, then the preprocessor started on the file;
// false when it cannot start.
bool cc_source_start(const char* current);
// The ignore file, the default-options file and the source as inputs of the dependency file.
void cc_source_dependencies(const char* current);
// Undoes cc_source_open, after cc_end_file when `session` (cc_source_start was called).
void cc_source_close(htab* names, bool session);

// Reads the dialect's default-options file and, for the built-in preprocessor, applies the
// preprocessor arguments.
void cc_read_default_options(const char* def_file, const std::vector<std::string>& prepro_args,
                             bool outside_preprocessor);
// Reader of a default-options file as a predefined macros file; installed by the built-in
// preprocessor. Yields 0 when the file cannot be read.
using cc_def_reader = int (*)(const char* path);
void cc_set_def_reader(cc_def_reader reader);

// ---------------------------------------------------------------- scopes
void scope_push();
void scope_pop();
void scope_open_params(cc_name_node* list);
void scope_close();
void scope_declare_type_name(const char* name);  // none: the last identifier read
void scope_declare_identifier();                 // the last identifier read
int scope_is_type_name(const char* name);
int scope_depth();

// ---------------------------------------------------------------- components
cc_component* cc_component_lookup(const char* name, int* created);
void cc_reset_component_marks();
cc_component* cc_component_nth(int n);

// ---------------------------------------------------------------- reports and counters
void cpp_report(const char* message, int kind);
void cc_warning_here(const char* message);

// Source-line counting for lc_parse (counter 18 of the analyzer's counter table).
void cnt_line_count_on();
void cnt_line_count_off();
int cnt_line_count_state();
// The counter table lives in the analyzer; the front end adds to it through this routine.
using cc_counter_fn = void (*)(int counter, int delta);
void cc_set_counter_routine(cc_counter_fn routine);
void cc_counter_add(int counter, int delta);
enum { CNT_LC_PARSE = 18 };

// Comment counts of the component (BCOM, lc_comm, CCOM) and of the text outside components
// (BCOB, LCOB, CCOB), kept by the lexer.
struct cc_comment_counts {
  int bcom, lc_comm, ccom;
  int bcob, lcob, ccob;
};
void cnt_reset_comments();

// ---------------------------------------------------------------- the source being read
// The front end's state of one source: cc_begin_file starts a fresh record.
struct cc_front_file_state {
  int in_component = 0;  // set while a component (function definition) is measured
  cc_component* current_component = nullptr;
  int component_count = 1;       // the next component's sequence number
  cc_comment_counts comments{};  // kept by the lexer
  // The texts and name lists of the value records (cc_keep_text): made on first use, dropped
  // when the parse ends (or with the record).
  std::unique_ptr<std::pmr::monotonic_buffer_resource> texts;
  cc_declaration_state declarations;  // kept by the front end's declaration actions
};
// (Read for every token, so it is an inline accessor to the one record.)
extern cc_front_file_state cc_current_front_file;
inline cc_front_file_state& cc_front_file() { return cc_current_front_file; }
inline cc_declaration_state& cc_decl() { return cc_current_front_file.declarations; }

// The file-local function names of the file (static or inline).
void cc_static_names_add(const char* name);
int cc_static_names_has(const char* name);
