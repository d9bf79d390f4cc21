#include "ccrules/program.h"

#include <sys/stat.h>
#include <tcl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ccfront/ignore.h"
#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/options.h"
#include "ccfront/session.h"
#include "ccrules/cache.h"
#include "ccrules/driver.h"
#include "ccrules/engine.h"
#include "ccrules/lifetime.h"
#include "ccrules/recovery.h"
#include "ccrules/rulephase.h"
#include "ccrules/violations.h"
#include "ctutil/depfile.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "platform/asan.h"

namespace {

// An output file and what it held before this run (an appended table keeps its earlier rows).
struct output_file {
  FILE* f = nullptr;
  std::string name;
  bool appended = false;
  off_t start = 0;
};

output_file g_old;
output_file g_table;

bool open_output(output_file& out, const std::string& name, bool append) {
  out.name = name;
  out.appended = append;
  out.f = file_open_utf8(name.c_str(), append ? "a" : "w");
  struct stat st {};
  if (out.f && append && fstat(fileno(out.f), &st) == 0) out.start = st.st_size;
  return out.f != nullptr;
}

// Takes back an output that is not whole: removed, or cut to what it held before an append.
// Only a regular file: a device such as /dev/full stays.
void take_back(const output_file& out, bool regular) {
  if (!regular) return;
  if (out.appended)
    (void)truncate(out.name.c_str(), out.start);
  else
    unlink(out.name.c_str());
}

bool is_regular(FILE* f) {
  struct stat st {};
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

// Closes an output; one not written whole (a full disk) is taken back so that no partial table
// stays. False, with a message, in that case.
bool close_output(output_file& out) {
  if (!out.f) return true;
  const bool regular = is_regular(out.f);
  errno = 0;
  bool ok = std::fflush(out.f) == 0 && !std::ferror(out.f);
  int error = errno;
  if (std::fclose(out.f) != 0 && ok) {
    ok = false;
    error = errno;
  }
  out.f = nullptr;
  if (ok) return true;
  std::fprintf(stderr, "%s: %s\n", out.name.c_str(), std::strerror(error ? error : EIO));
  std::fflush(stderr);
  take_back(out, regular);
  return false;
}

// A run that ends before its rules ran (an error, a fatal error, a crash) leaves no table that
// would look like one without violations.
void exit_discarding_outputs(int status) {
  for (output_file* out : {&g_old, &g_table}) {
    if (!out->f) continue;
    const bool regular = is_regular(out->f);
    std::fclose(out->f);
    out->f = nullptr;
    take_back(*out, regular);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}

void system_error(const std::string& name) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), std::strerror(errno));
  std::fflush(stderr);
}

[[noreturn]] void usage(const char* program) {
  const std::string name = norms_usage_name(program);
  std::fprintf(stderr, "usage: %s file_of_C file_of_rules file_of_errors\n", name.c_str());
  std::fputs("Input:\t\n", stderr);
  std::fputs("\t- file_of_C a text file containing on each line a .c file and its options\n",
             stderr);
  std::fputs(
      "\t- file_of_rules either a text file containing on each line a .rl file\n"
      "        either a rule set file (.rst file)",
      stderr);
  std::fputs("Output:\n", stderr);
  std::fputs("\tIf file_of_errors is present\n", stderr);
  std::fputs("\t\t- file_of_errors is a NRMW internal file\n", stderr);
  std::fputs("\t\t- file_of_errors.chk is an equivalent .chk file\n", stderr);
  std::fputs("\tIf file_of_errors is missing:\t\n", stderr);
  std::fputs("\t\t- the NRMW internal file is put on stdout\n", stderr);
  std::fflush(stderr);
  msg_exit(1);
}

// One whole line, whatever its length; false at the end of the file.
bool read_line(FILE* f, std::string* line) {
  line->clear();
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, f)) {
    *line += buffer;
    if (!line->empty() && line->back() == '\n') return true;
  }
  return !line->empty();
}

// A crash left the front end in the middle of a file: drop what it held.
void after_crash() {
  norms_unit_end();
  cpp_reset();
  lex_reset();
  ign_free();
}

}  // namespace

std::string norms_usage_name(const char* path) {
  std::string name = path ? path : "";
  size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  return name;
}

int norms_exit_status(bool onlySourceErrors, int summary, bool recovered) {
  const int status = onlySourceErrors ? 0 : summary;
  // A run that had to recover from a crash did not check everything: never a success.
  if (recovered && status == 0) return summary != 0 ? summary : 1;
  return status;
}

void norms_main(const std::vector<std::string>& args) {
  cc_init_program(args);
  const size_t argc = args.size();
  const char* program = argc > 0 ? args[0].c_str() : "mrv_norms_c";
  if (argc == 2 && args[1] == "-v") {
    std::printf(
        "Morvane Static Analysis 6.6.0.0 - C rules checker (%s)\n"
        "Copyright (c) Harlund. All rights reserved.\n",
        cc_program_name());
    std::fflush(stdout);
    msg_exit(1);
  }
  if (argc < 3 || argc > 5 || (argc == 5 && args[4] != "-noheader")) usage(program);
  const std::string& fileOfC = args[1];
  const std::string& fileOfRules = args[2];

  if (argc >= 4) {
    const std::string& errors = args[3];
    if (std::getenv("OLD_VIOLATION_FORMAT")) {
      size_t dot = errors.rfind('.');
      if (dot != std::string::npos) {
        const std::string oldName = errors.substr(0, dot);
        if (!open_output(g_old, oldName, false)) system_error(oldName);
      }
    }
    const bool noHeader = argc == 5;
    if (!open_output(g_table, errors, noHeader)) {
      system_error(errors);
      msg_exit(1);
    }
    if (!noHeader) {
      std::time_t now = std::time(nullptr);
      std::tm local{};
      const bool clock = now != static_cast<std::time_t>(-1) && localtime_r(&now, &local);
      norms_view_write_header(g_table.f, clock ? &local : nullptr);
    }
    norms_violation_set_table(g_table.f);
    norms_violation_set_old(g_old.f);
  }

  msg_set_exit_handler(exit_discarding_outputs);
  msg_catch_signals();
  norms_catch_signals();

  FILE* commands = file_open_regular(fileOfC.c_str(), "r");
  if (!commands && errno == EINVAL)
    msg_report(MSG_FATAL, (fileOfC + ": not a regular file.").c_str());
  if (!commands) msg_report_errno(MSG_FATAL, fileOfC.c_str());

  Tcl_FindExecutable(cc_program_path());
  Tcl_Interp* interp = Tcl_CreateInterp();
  norms_register_commands(interp);
  norms_front_install();
  norms_values_init();
  norms_model_init();

  std::string definitionFile;
  bool recovered = false;
  bool lastLineCached = false;
  std::string line;
  const std::string programPath = program;
  while (read_line(commands, &line)) {
    std::vector<std::string> words{programPath, "-c"};
    cc_split_command_line(words, line.c_str());
    norms_cache_path_set(std::nullopt);
    msg_reset_file_errors();
    // The model of the last source of a -cacheon line is in its cache already.
    if (lastLineCached) norms_model_init();
    const int errorsBefore = msg_error_count();
    const int sig = norms_guarded([&] { norms_run_command_line(words); });
    if (sig) {
      msg_report(MSG_SOURCE_ERROR, "Exception occurred. Recovering...");
      recovered = true;
      after_crash();
    }
    lastLineCached = cc_front().cacheon;
    if (!lastLineCached) norms_plain_model_mark();
    // The cache mode: the dependency file of a command that reported no error.
    if (cc_front().cacheon) {
      if (!sig && msg_error_count() == errorsBefore && norms_cache_path()) depfile_dump();
      depfile_finalize();
    }
    if (definitionFile.empty()) definitionFile = norms_definition_file();
    cc_free_options();
    std::fflush(stdout);
    std::fflush(stderr);
  }
  fclose(commands);

  if (msg_error_count() > msg_run_source_error_count()) msg_exit(msg_summary());

  // The cache mode: the rules run on one model rebuilt from every saved or reused cache.
  const std::vector<std::string>* caches = norms_cache_paths();
  if ((caches && !caches->empty()) || !norms_plain_models().empty()) {
    // Sources of lines without -cacheon after the last cached one are still in the model.
    norms_plain_model_keep();
    norms_model_init();
    std::fputs("\n", stdout);
    bool loaded = true;
    const auto& kept = norms_plain_models();
    size_t next = 0;  // the next kept model
    auto load_kept = [&](size_t listed) {
      for (; next < kept.size() && kept[next].first <= listed; ++next) {
        std::string error;
        if (!norms_cache_parse(kept[next].second, &error)) {
          msg_report(MSG_ERROR, ("model of the sources without -cacheon: " + error).c_str());
          loaded = false;
        }
      }
    };
    const size_t count = caches ? caches->size() : 0;
    for (size_t i = 0; i < count; ++i) {
      load_kept(i);
      const std::string& cache = (*caches)[i];
      std::printf("Loading cache information from %s\n", cache.c_str());
      std::fflush(stdout);
      if (!norms_cache_load(cache.c_str())) loaded = false;
    }
    load_kept(count);
    // A model that misses a source would give a wrong table: stop before the rules.
    if (!loaded) msg_exit(msg_summary());
  }

  std::fputs("\n", stdout);
  std::fflush(stdout);
  if (!norms_rule_phase(interp, fileOfRules.c_str(), definitionFile, cc_source_patterns()))
    msg_exit(msg_summary());

  Tcl_DeleteInterp(interp);
  // The process ends here and its memory goes with it: giving a model of millions of records
  // back one by one was a sixteenth of a reuse run. The address sanitizer's build still does, so
  // that its leak check sees what the model would not give back.
  if (plat::kAddressSanitizer) {
    norms_model_free();
    norms_values_free();
  }
  const int summary = msg_summary();
  const bool onlySourceErrors = msg_error_count() <= msg_run_source_error_count();
  norms_violation_set_old(nullptr);
  norms_violation_set_table(nullptr);
  bool written = close_output(g_old);
  written = close_output(g_table) && written;
  // Without a table file the violations went to the standard output.
  if (argc < 4 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    system_error("standard output");
    written = false;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const int status = norms_exit_status(onlySourceErrors, summary, recovered);
  msg_exit(written || status != 0 ? status : 1);
}
