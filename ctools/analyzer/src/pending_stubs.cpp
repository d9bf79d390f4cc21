// Stand-ins for entry points whose parts are not in this tree yet. Each does the least that
// lets a run go through: no tokens, no results written.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ccfront/dialects.h"
#include "ccfront/options.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "pending.h"

namespace {
int g_dialect = 0;
char* g_dialect_name = nullptr;
int g_expand_mode = 1;
std::string g_ign_file;
}  // namespace

int cc_select_dialect(const char* name) {
  const cc_dialect_row* row = cc_dialect_find(name);
  std::string stored;
  if (!row) {
    std::string m = std::string(" unknown dialect ") + (name ? name : "") + " : Ansi is assumed";
    msg_report(MSG_WARNING, m.c_str());
    g_dialect = CC_DIALECT_ANSI;
    stored = "ansi";
  } else {
    g_dialect = row->number;
    stored = name;
    for (char& c : stored) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  free(g_dialect_name);
  g_dialect_name = strdup(stored.c_str());
  return g_dialect;
}
char* cc_dialect_name() { return g_dialect_name; }
int cc_dialect_number() { return g_dialect; }
int cc_expand_mode() { return g_expand_mode; }
void cc_set_expand_mode(int mode) { g_expand_mode = mode; }

void ign_load(const char* path) {
  if (path) g_ign_file = path;
}
const char* ign_file_name() { return g_ign_file.empty() ? nullptr : g_ign_file.c_str(); }
void ign_free() { g_ign_file.clear(); }

void cc_begin_file() {}
void cc_end_file() {}
void cc_read_default_options(const char*, int, char** argv, int) { cc_free_argv(argv); }
int cpp_start(const char*, int) { return 1; }
int cc_parse() { return 0; }
int lex_scan() { return -1; }
void ctl_init() {}
void metric_defs_init() {}
void mtr_write_and_clear(const char*) {}
void inst_close_output() {}
void cc_results_begin_file() {}
void cc_results_end_file(const char*, const char*, const char*, const char*) {}
