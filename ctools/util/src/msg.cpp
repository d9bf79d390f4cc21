#include "ctutil/msg.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int g_warnings = 0;
int g_errors = 0;
int g_file_source_errors = 0;
int g_run_source_errors = 0;
const bool* g_warnings_shown = nullptr;  // the settings record's flag
std::string g_program_name = "mrv_c";

void default_exit(int status) {
  fflush(stdout);
  fflush(stderr);
  _exit(status);
}

msg_exit_routine g_exit = default_exit;

constexpr size_t kMaxMessage = 1023;

void print_line(const char* format, const char* a, const char* b) {
  char line[kMaxMessage + 1];
  if (b)
    snprintf(line, sizeof line, format, a, b);
  else
    snprintf(line, sizeof line, format, a);
  // A line cut by the limit still ends the line.
  size_t n = strlen(line);
  if (n == kMaxMessage && line[n - 1] != '\n') line[n - 1] = '\n';
  fputs(line, stderr);
  fflush(stderr);
}

bool warnings_shown() { return !g_warnings_shown || *g_warnings_shown; }

// A fatal line names the program itself; a message that begins with the name would name it twice.
const char* without_program_name(const char* message) {
  const size_t n = g_program_name.size();
  if (n > 0 && std::strncmp(message, g_program_name.c_str(), n) == 0 && message[n] == ':') {
    message += n + 1;
    while (*message == ' ') ++message;
  }
  return message;
}

}  // namespace

int msg_split_head(const char* message, char* buffer, const char** head, const char** rest) {
  *head = *rest = nullptr;
  snprintf(buffer, kMaxMessage + 1, "%s", message ? message : "");
  char* p = buffer;
  while (*p == ':') ++p;
  if (!*p) return 0;
  char* h = p;
  char* colon = strchr(p, ':');
  if (colon && (colon[1] == '/' || colon[1] == '\\')) colon = strchr(colon + 1, ':');
  *head = h;
  if (!colon) return 0;
  *colon = '\0';
  char* r = colon + 1;
  while (*r == ':') ++r;
  if (!*r) return 0;
  // The rest runs to the end: a path or a name after the head may hold a colon of its own.
  *rest = r;
  return 1;
}

namespace {

// head and rest given: a message at a source position, printed in the two-part form whole (its
// text may quote a token that holds a colon).
int report(int kind, const char* message, const char* head, const char* rest) {
  if (!message) message = "";
  if (kind == MSG_FATAL) {
    ++g_errors;
    print_line("%s: Error: %s\n", g_program_name.c_str(), without_program_name(message));
    msg_summary();
    g_exit(2);
    _exit(2);  // an exit routine that returns must not let a fatal error go on
  }
  if (kind != MSG_WARNING && kind != MSG_ERROR && kind != MSG_SOURCE_ERROR) return 0;
  int result;
  if (kind == MSG_WARNING) {
    result = ++g_warnings;
    if (!warnings_shown()) return result;
  } else {
    result = ++g_errors;
    if (kind == MSG_SOURCE_ERROR) {
      ++g_file_source_errors;
      ++g_run_source_errors;
    }
  }
  char buffer[kMaxMessage + 1];
  if (head || msg_split_head(message, buffer, &head, &rest)) {
    // A message that names its program ("mvlink: component ...") reads as the program's own
    // line: the blank after its colon is the separator, not part of the text.
    if (g_program_name == head && *rest == ' ') ++rest;
    print_line(kind == MSG_WARNING ? "%s: Warning: %s\n" : "%s: Error: %s\n", head, rest);
  } else {
    print_line(kind == MSG_WARNING ? "Warning: %s\n" : "Error(s): %s\n", message, nullptr);
  }
  return result;
}

}  // namespace

int msg_report(int kind, const char* message) { return report(kind, message, nullptr, nullptr); }

int msg_report_errno(int kind, const char* name) {
  const char* text = strerror(errno);
  std::string m = std::string(name ? name : "") + ": " + text;
  return msg_report(kind, m.c_str());
}

int msg_report_at(int kind, const char* file, int line, const char* message) {
  if (kind == MSG_NONE) return 0;
  char text[512];
  snprintf(text, sizeof text, "%s(%d): %s", file ? file : "", line, message ? message : "");
  if (kind == MSG_FATAL || !message || !*message) return msg_report(kind, text);
  // The position is the head; the message, from its own first character, the rest (as the split
  // would give it, leading blank included, but not cut at a colon inside it).
  char head[512];
  snprintf(head, sizeof head, "%s(%d)", file ? file : "", line);
  size_t cut = std::strlen(head) + 1;
  return report(kind, text, head, std::strlen(text) > cut ? text + cut : "");
}

int msg_error_at(const char* message, const char* file, int line) {
  return msg_report_at(MSG_ERROR, file, line, message);
}
int msg_warning_at(const char* message, const char* file, int line) {
  return msg_report_at(MSG_WARNING, file, line, message);
}
int msg_error(const char* message) { return msg_report(MSG_ERROR, message); }
void msg_fatal(const char* message) {
  msg_report(MSG_FATAL, message);
  _exit(2);
}

void msg_print(const char* text) {
  fputs(text ? text : "", stderr);
  fflush(stderr);
}
void msg_print_always(const char* text) { msg_print(text); }

int msg_summary() {
  bool show_warnings = g_warnings > 0 && warnings_shown();
  if (show_warnings || g_errors > 0) {
    fprintf(stderr, "%s: ", g_program_name.c_str());
    fflush(stderr);
  }
  if (show_warnings) {
    fprintf(stderr, "%d warning(s)%s", g_warnings, g_errors > 0 ? ", " : ".\n");
    fflush(stderr);
  }
  if (g_errors > 0) {
    fprintf(stderr, "%d error(s).\n", g_errors);
    fflush(stderr);
    return 1;
  }
  return 0;
}

int msg_error_count() { return g_errors; }
int msg_warning_count() { return g_warnings; }
int msg_file_error_count() { return g_file_source_errors; }
int msg_run_source_error_count() { return g_run_source_errors; }
void msg_reset_file_errors() { g_file_source_errors = 0; }
void msg_follow_warnings(const bool* shown) { g_warnings_shown = shown; }
void msg_enable_output() {}
void msg_reset_all() { g_warnings = g_errors = g_file_source_errors = g_run_source_errors = 0; }

void msg_set_exit_handler(msg_exit_routine routine) { g_exit = routine ? routine : default_exit; }
void msg_exit(int status) {
  g_exit(status);
  _exit(status);
}

void msg_internal_error() {
  if (g_errors > 0) msg_fatal("cannot recover from earlier errors, goodbye.");
  fprintf(stderr,
          "%s: Internal error : Investigation required.\n Please contact HARLUND Support.\n",
          g_program_name.c_str());
  fflush(stderr);
  msg_exit(4);
}

namespace {
void crash_handler(int) { msg_internal_error(); }
}  // namespace

void msg_catch_signals() {
  struct sigaction sa {};
  sa.sa_handler = crash_handler;
  sigemptyset(&sa.sa_mask);
  // A second crash inside the handler must not loop.
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigaction(SIGSEGV, &sa, nullptr);
  sigaction(SIGILL, &sa, nullptr);
}

const char* cc_program_name() { return g_program_name.c_str(); }
void cc_set_program_name(const char* name) { g_program_name = name ? name : ""; }
