#include "ccrules/driver.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ccfront/dialects.h"
#include "ccfront/ignore.h"
#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/line_setup.h"
#include "ccfront/options.h"
#include "ccfront/parser.h"
#include "ccfront/session.h"
#include "ccfront/tokens.h"
#include "ccrules/actions.h"
#include "ccrules/cache.h"
#include "ccrules/frontend.h"
#include "ccrules/lifetime.h"
#include "ccrules/recovery.h"
#include "ctutil/containers.h"
#include "ctutil/depfile.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "platform/large_pages.h"
#include "platform/path.h"
#include "platform/process.h"

namespace {

htab* g_analysed = nullptr;  // names of the sources of the command line

// ---- the model on the input and on tokens

void* file_record(const char* path) { return norms_file_for_path(path); }

void* include_file(const char* name, void* including, int line) {
  return norms_include_file(name, static_cast<MFile*>(including), line);
}

void keep_position() {
  norms_lex_position.file = static_cast<MFile*>(cpp_current_model_file());
  norms_lex_position.line = cpp_current_line();
}

void define_marker(const char* payload) {
  keep_position();
  norms_marker_define(payload);
}

void function_marker(const char* payload) {
  keep_position();
  norms_marker_function(payload);
}

const cpp_model_routines kModelRoutines = {file_record, include_file, define_marker,
                                           function_marker};

void token_model(int code, const char* text, cc_token_value* value) {
  keep_position();
  norms_value_set_file(value, norms_lex_position.file);
  value->model_line = norms_lex_position.line;
  switch (code) {
    case CONSTANT: value->model = norms_constant_type(text); break;
    case '=':
    case ASSIGNMENT: value->model = norms_assignment_operator(text); break;
    default: break;
  }
}

// ---- what a command line loads (as the analyzer does)

int macro_listed(const char* name) { return cc_macro_list && htab_contains(cc_macro_list, name); }

}  // namespace

namespace {
bool g_plainHeld = false;  // the model holds sources of lines without -cacheon
// Their models, kept as cache texts, each with the number of caches listed before it.
std::vector<std::pair<size_t, std::string>> g_plainModels;
}  // namespace

void norms_plain_model_mark() { g_plainHeld = true; }

void norms_plain_model_keep() {
  if (!g_plainHeld || !norms_application) return;
  const std::vector<std::string>* caches = norms_cache_paths();
  g_plainModels.emplace_back(caches ? caches->size() : 0, norms_cache_write(norms_application));
  g_plainHeld = false;
}

const std::vector<std::pair<size_t, std::string>>& norms_plain_models() { return g_plainModels; }

void norms_cache_save_source(const std::string& cacheName) {
  int saved = 0;
  const int sig = norms_guarded([&] { saved = norms_cache_save(cacheName.c_str()); });
  if (sig) {
    std::remove(cacheName.c_str());
    msg_report(MSG_SOURCE_ERROR, "Exception occurred. Recovering...");
    return;
  }
  if (saved) norms_cache_path_add(cacheName);
}

void norms_front_install() {
  cc_front().rules_checker = true;
  cpp_set_model_routines(&kModelRoutines);
  lex_set_model_routine(token_model);
  lex_set_macro_list(macro_listed);
  cc_set_actions(norms_actions);
}

std::string norms_definition_file() {
  if (!cc_front().default_options_file.empty()) return cc_front().default_options_file;
  return cc_front().def_file.value_or("");
}

std::string cc_current_cache_dump() {
  std::string suffix = std::string(cc_program_name()) + ".dmp";
  return cc_cache_file_name(suffix.c_str());
}

void norms_analyse_file(const char* source) {
  const char* current = cc_source_open(g_analysed, source);
  if (!current) return;
  if (!cc_source_start(current)) {
    cc_source_close(g_analysed, true);
    return;
  }
  cc_source_dependencies(current);

  MFile* file = static_cast<MFile*>(cpp_current_model_file());
  if (!file) file = norms_file_for_path(current);
  norms_unit_begin(file);
  cc_parse();
  while (lex_scan() != -1) {}
  norms_unit_end();
  cc_source_close(g_analysed, true);
}

void cc_run() {
  (void)getenv("MRV_CC_NO_DEL");  // read as the analyzer does; the rules checker deletes nothing
  const bool header = !cc_front().batch && cc_source_count() > 1;
  if (header) fputs("\nMorvane analyzing:\n", stdout);
  cc_rewind_sources();
  while (const char* s = cc_next_source()) {
    std::string src = s;
    if (cc_front().batch) printf("Analyzing: %s...\n", src.c_str());
    printf(
        cc_front().cache_reuse() ? "Loading cache information for %s...\n" : "Analyzing: %s...\n",
        src.c_str());
    fflush(stdout);
    if (header) {
      printf("%s: \n", plat::path::BaseName(src).c_str());
      fflush(stdout);
    }
    const std::string cacheName = cc_current_cache_dump();
    const char* cache = cacheName.c_str();
    depfile_add_output(cache);
    if (cc_front().cache_reuse()) {
      // A reuse run's memory grows to its end: checked texts, then the model loaded from them.
      plat::ReserveLargePageHeap();
      // Only a cache that passes the whole check is loaded; one that fails is reported with its
      // reason and its source analysed afresh. The other sources of the line are handled too.
      if (std::FILE* probe = std::fopen(cache, "rb")) {
        std::fclose(probe);
        const norms_cache_check_result check = norms_cache_check_file(cache);
        if (check.ok) {
          norms_cache_path_add(cache);
          continue;
        }
        msg_report(MSG_WARNING,
                   (std::string(cache) + ": corrupt cache (" + check.error + ")").c_str());
      }
      printf("Obsolete cache version, re-analysing %s...\n", src.c_str());
      fflush(stdout);
    }
    norms_cache_path_set(cacheName);
    depfile_set_depfile(cc_cache_file_name(cc_program_name()).c_str());
    msg_reset_file_errors();
    // In the cache mode each source has a model of its own, saved to the source's cache.
    if (cc_front().cacheon) {
      norms_plain_model_keep();
      norms_model_init();
    }
    const int errorsBefore = msg_error_count();
    const int sourceErrorsBefore = msg_run_source_error_count();
    norms_analyse_file(src.c_str());
    if (msg_file_error_count() > 0) cc_touch_build_state();
    if (cc_front().cacheon &&
        msg_error_count() - errorsBefore <= msg_run_source_error_count() - sourceErrorsBefore)
      norms_cache_save_source(cacheName);
  }
  cc_compile_step(cc_sources());
}

int norms_run_command_line(const std::vector<std::string>& args) {
  depfile_init();
  cc_parse_options(args);
  depfile_add_argsline(cc_saved_arguments());
  if (g_analysed) htab_free(g_analysed, nullptr);
  g_analysed = htab_new(31);
  cc_load_macro_list();
  cc_load_dialect_ignore_file();
  cc_run();
  cc_free_arguments();
  ign_free();
  return 0;
}
