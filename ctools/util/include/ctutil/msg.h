// The C tools' one message layer: formatting by kind, counts, fatal exit, summary, crash handling.
#pragma once

// Message kinds.
enum {
  MSG_NONE = 0,
  MSG_WARNING = 1,
  MSG_ERROR = 2,
  MSG_FATAL = 3,         // ends the process with status 2
  MSG_SOURCE_ERROR = 4,  // lexical or syntax error in the source text
};

// Reports a message; yields the new value of the count it increased (warnings for kind 1,
// errors for kinds 2 and 4), 0 for kind 0 and kinds 5 and above. Kind 3 does not return.
int msg_report(int kind, const char* message);
// "<name>: <system error text>" for the last system error (errno).
int msg_report_errno(int kind, const char* name);
// "<file>(<line>): <message>"; kind 0 reports nothing.
int msg_report_at(int kind, const char* file, int line, const char* message);
int msg_error_at(const char* message, const char* file, int line);
int msg_warning_at(const char* message, const char* file, int line);
int msg_error(const char* message);
[[noreturn]] void msg_fatal(const char* message);

// Print on the error stream and flush.
void msg_print(const char* text);
void msg_print_always(const char* text);

// Prints the closing summary; 1 when errors were reported, else 0.
int msg_summary();

int msg_error_count();
int msg_warning_count();
int msg_file_error_count();        // source errors of the current file
int msg_run_source_error_count();  // source errors of the whole run (never reset)
void msg_reset_file_errors();
// Warnings are counted always and printed while the flag followed is set (the run's settings
// record holds it: -nowarning); with none followed they are printed.
void msg_follow_warnings(const bool* shown);
void msg_enable_output();
// Sets every count back to 0 (for a fresh run inside one process, e.g. tests).
void msg_reset_all();

// The routine that ends the process; by default it flushes the standard streams and ends at once.
typedef void (*msg_exit_routine)(int status);
void msg_set_exit_handler(msg_exit_routine routine);
[[noreturn]] void msg_exit(int status);
// Crash handler for segmentation violation and illegal instruction.
void msg_catch_signals();
// Reaction to a crash: fatal error after earlier errors (status 2), internal error otherwise (4).
[[noreturn]] void msg_internal_error();

// The program name: executable file name without directory and from its first dot on.
const char* cc_program_name();
void cc_set_program_name(const char* name);

// Splits a message into head and rest as the two-part formats print it. Yields 1 when both
// exist (head and rest then point into buffer), else 0. buffer must hold 1024 bytes.
int msg_split_head(const char* message, char* buffer, const char** head, const char** rest);
