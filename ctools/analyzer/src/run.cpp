/*
 * Takes the analyzer from its arguments to its exit status. mrv_c_main parses the options and runs
 * either that one command line or the lines of a list file; cc_run then walks the sources of a
 * command line, and cc_analyse_file parses one source and has its results written. They share the
 * run record of the default session: the table of analysed sources, the output names of the
 * current source and the buffer for long lines. The output names are set before a source is
 * analysed and cleared after it, so that an exit in between can remove half-made files.
 */
#include "analyzer/run.h"
#include "analyzer/instrument.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <system_error>
#include <vector>

#include "analyzer/actions.h"
#include "analyzer/control_listing.h"
#include "analyzer/counts.h"
#include "analyzer/metrics.h"
#include "analyzer/session.h"
#include "analyzer/store.h"
#include "analyzer/tcl_session.h"
#include "ccfront/dialects.h"
#include "ccfront/ignore.h"
#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/line_setup.h"
#include "ccfront/options.h"
#include "ccfront/parser.h"
#include "ccfront/session.h"
#include "ctutil/containers.h"
#include "ctutil/depfile.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "ctutil/text.h"
#include "platform/path.h"

namespace {

cc_run_state& run() { return cc_default_session().run; }

void flush_streams() {
  fflush(stdout);
  fflush(stderr);
}

// The steps of one command line after its option parse (and -noupdate short cut).
// Yields the summary's result in a single run.
int run_parsed_command_line() {
  depfile_add_argsline(cc_saved_arguments());
  // The table is renewed per command line, so entries from one line of a list do not carry over to
  // the next.
  if (run().analysed) htab_free(run().analysed, nullptr);
  run().analysed = htab_new(31);
  cc_load_macro_list();
  ctl_init();
  if (cc_front().inst) {
    tbuf_free(cc_inst_buffer);
    cc_inst_buffer = tbuf_new(10000);
  }
  cc_load_dialect_ignore_file();
  cc_run();
  // In list mode the summary is left to mrv_c_main, which makes it once after the last line.
  int status = cc_front().list_mode ? 0 : msg_summary();
  cc_free_arguments();
  ign_free();
  return status;
}

void remove_outputs() {
  // Plain removal: the names never pass through a command interpreter. Only regular files: a
  // pipe, a device or a link given as an output is not the run's to take back.
  for (const std::string& name : run().outputs) file_remove_regular_utf8(name.c_str());
  run().outputs.clear();
}

void set_outputs(const char* sta, const char* mtr, const char* cb, const char* inst) {
  run().outputs.clear();
  if (sta) run().outputs.emplace_back(sta);
  if (mtr && cc_front().mtr) run().outputs.emplace_back(mtr);
  if (cb && cc_front().cb) run().outputs.emplace_back(cb);
  if (inst) {
    run().outputs.emplace_back(inst);
    run().outputs.push_back(cc_current_inst_header());
  }
}

// A fatal error (2) or a crash (4) ends the run in the middle of a source: its outputs and the
// condition-coverage temporaries go too.
void exit_removing_outputs(int status) {
  if (status >= 2 && !getenv("MRV_CC_NO_DEL")) {
    remove_outputs();
    inst_remove_temporaries();
  }
  // _exit skips the flushing that exit would do, so text still buffered in stdout or stderr would
  // be lost without these calls.
  fflush(stdout);
  fflush(stderr);
  _exit(status);
}

// The archive's text, made on a second processor while the metric file is written: from the
// parse's end to the archive nothing else uses the store, but for the basic counts report. None
// (made when the archive is written) with that report, or when no thread can be had.
std::future<std::string> archive_body_beside(cc_session& s, const std::string& date) {
  if (!s.store || cc_front().cb) return {};
  try {
    // The thread holds date by reference, so the string must outlive the future; cc_analyse_file
    // declares date first, and a future from std::async waits for its thread when destroyed.
    return std::async(std::launch::async,
                      [store = s.store, &date] { return sta_archive_body(store, date); });
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace

// Reads one line, its newline kept. A line that fits is returned in buffer; a longer one in
// run().long_line, which the next long line overwrites. With size 512, a 600-character line is
// begun in buffer and finished in a block of 1024. Null means end of input or a read error; a size
// of 0 or less frees the block.
char* cc_read_line(char* buffer, int size, FILE* stream) {
  if (size <= 0) {
    free(run().long_line);
    run().long_line = nullptr;
    run().long_line_size = 0;
    return nullptr;
  }
  if (!fgets(buffer, size, stream)) return nullptr;
  size_t len = strlen(buffer);
  if ((len > 0 && buffer[len - 1] == '\n') || feof(stream)) return buffer;
  if (run().long_line_size < 2 * size) {
    char* grown = static_cast<char*>(realloc(run().long_line, static_cast<size_t>(2 * size)));
    if (!grown) msg_fatal("Insufficient memory allocation.");
    run().long_line = grown;
    run().long_line_size = 2 * size;
  }
  memcpy(run().long_line, buffer, len + 1);
  for (;;) {
    // At least two bytes must be free here: with one, fgets stores just the terminating null, and
    // the loop would make no progress.
    if (len + 1 >= static_cast<size_t>(run().long_line_size)) {
      char* grown = static_cast<char*>(
          realloc(run().long_line, static_cast<size_t>(run().long_line_size + size)));
      if (!grown) msg_fatal("Insufficient memory allocation.");
      run().long_line = grown;
      run().long_line_size += size;
    }
    if (!fgets(run().long_line + len, run().long_line_size - static_cast<int>(len), stream)) break;
    len += strlen(run().long_line + len);
    if (run().long_line[len - 1] == '\n' || feof(stream)) break;
  }
  return run().long_line;
}

void cc_analyse_file(const char* source, const char* sta_name, const char* cb_name,
                     const char* mtr_name) {
  cc_session& s = cc_default_session();
  if (!cc_front().inst) cc_tcl_on_file(source);
  const char* current = cc_source_open(run().analysed, source);
  if (!current) return;
  cc_results_begin_file(current);
  if (cc_front().inst) inst_begin_file(s, current);
  // A source that was opened but cannot be started still has its begin calls matched by end calls;
  // the null names stand for no results.
  if (!cc_source_start(current)) {
    if (cc_front().inst) inst_close_output(s);
    cc_results_end_file(nullptr, nullptr, nullptr, nullptr);
    cc_source_close(run().analysed, true);
    return;
  }
  metric_defs_init(s, current);
  cc_source_dependencies(current);

  cc_analyzer_parse(s);
  while (lex_scan() != -1) {}

  if (cc_front().inst) inst_close_output(s);
  const std::string date = cc_file_date(current, cc_front().nodate);
  std::future<std::string> archive_body = archive_body_beside(s, date);
  // This runs while the archive thread may still be reading the store, so the step must not change
  // it.
  if (cc_front().mtr) mtr_write(s, mtr_name);
  // The last source's metric tables outlive this call. A command list has no last source, so there
  // they are dropped after each one.
  if (!run().last_source) metric_defs_clear(s);
  const std::optional<std::string> cb = path_expand_vars(cb_name, MSG_ERROR);
  const std::optional<std::string> sta = path_expand_vars(sta_name, MSG_ERROR);
  cc_results_end_file(sta ? sta->c_str() : nullptr, cb ? cb->c_str() : nullptr, date.c_str(),
                      current, std::move(archive_body));
  cc_source_close(run().analysed, true);
}

void cc_run() {
  bool no_delete = getenv("MRV_CC_NO_DEL") != nullptr;
  bool header = !cc_front().batch && cc_source_count() > 1;
  if (header) fputs("\nMorvane analyzing:\n", stdout);
  cc_rewind_sources();
  // A command list runs on after its lines' last sources.
  int left = cc_front().list_mode ? -1 : cc_source_count();
  while (const char* source = cc_next_source()) {
    // With three sources, left goes 2, 1, 0 and the third is the last; from -1 it moves further
    // away from 0.
    run().last_source = --left == 0;
    std::string src = source;
    if (cc_front().batch) printf("Analyzing: %s...\n", src.c_str());
    const std::string sta = cc_current_sta_file();
    const std::string mtr = cc_current_mtr_file();
    const std::string cb = cc_current_cb_file();
    const std::string inst_file = cc_front().inst ? cc_current_inst_file() : std::string();
    const char* inst = cc_front().inst ? inst_file.c_str() : nullptr;
    if (inst) cc_add_inst_source(inst);
    cc_add_pch_options(inst);
    fflush(stdout);
    if (header) {
      printf("%s: \n", plat::path::BaseName(src).c_str());
      fflush(stdout);
    }
    int errors_before = msg_error_count();
    depfile_add_output(sta.c_str());
    depfile_add_output(mtr.c_str());
    depfile_set_depfile(cc_cache_file_name(cc_program_name()).c_str());
    msg_reset_file_errors();

    set_outputs(sta.c_str(), mtr.c_str(), cb.c_str(), inst);
    cc_analyse_file(src.c_str(), sta.c_str(), cb.c_str(), mtr.c_str());

    if (msg_file_error_count() > 0) cc_touch_build_state();
    int grown = msg_error_count() - errors_before;
    if (grown == 0) depfile_dump();
    // Errors counted for the file alone leave the outputs in place: with 3 new errors and a file
    // count of 3 they stay, with a file count of 2 they are removed.
    if (!no_delete && grown > msg_file_error_count()) remove_outputs();
    // Without this, a fatal error after the loop would delete the finished files of the last
    // source.
    run().outputs.clear();
  }
  depfile_finalize();
  cc_compile_step(cc_front().inst ? cc_inst_sources() : cc_sources());
  if (cc_front().list_mode) cc_free_options();
}

// The result is 0 even when a source failed; failures show in the message counts that mrv_c_main
// sums up at the end.
int cc_run_command_line(const std::vector<std::string>& args) {
  cc_parse_options(args);
  if (cc_front().noupdate) {
    cc_rewind_sources();
    if (const char* source = cc_next_source()) {
      std::string src = source;
      cc_tcl_on_file_skipped(src.c_str(), cc_current_sta_file().c_str());
      printf("Loading cache information for %s...\n", src.c_str());
    }
    depfile_finalize();
    cc_free_arguments();
    cc_free_options();
    return 0;
  }
  run_parsed_command_line();
  return 0;
}

void mrv_c_main(const std::vector<std::string>& args) {
  depfile_init();
  cc_parse_options(args);
  msg_catch_signals();
  msg_set_exit_handler(exit_removing_outputs);
  if (!cc_front().inst) cc_tcl_start();

  int status;
  if (cc_front().list_file) {
    std::string list_file = *cc_front().list_file;
    FILE* f = file_open_regular(list_file.c_str(), "r");
    if (!f) {
      fprintf(stderr, "mrv_c: ERROR: Can not open %s (%s)\n", list_file.c_str(),
              errno == EINVAL ? "not a regular file" : strerror(errno));
      msg_exit(1);
    }
    // The lines are copied out before the first one runs, since cc_read_line reuses its storage.
    std::vector<std::string> lines;
    char buffer[512];
    while (char* line = cc_read_line(buffer, sizeof buffer, f)) lines.emplace_back(line);
    fclose(f);
    const std::string program = args.empty() ? cc_program_name() : args[0];
    for (const auto& line : lines) {
      std::vector<std::string> words{program};
      cc_split_command_line(words, line.c_str());
      depfile_init();
      cc_run_command_line(words);
      flush_streams();
    }
    cc_read_line(nullptr, 0, nullptr);
    // A run in which a source failed must not report success.
    status = msg_summary();
  } else {
    status = run_parsed_command_line();
  }
  if (!cc_front().inst) cc_tcl_do_metrics();
  flush_streams();
  msg_exit(status);
}
