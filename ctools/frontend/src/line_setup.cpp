/*
 * Loads the outside files a run depends on and hands the collected words to the C compiler. Both
 * loaders try a search first and fall back to the installed copy, and finding neither passes
 * silently. The compile step reads lists that option parsing fills, so parsing has to come before
 * it.
 */
#include "ccfront/line_setup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "ccfront/ignore.h"
#include "ccfront/options.h"
#include "ccfront/session.h"
#include "ctutil/containers.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "platform/process.h"

void cc_load_macro_list() {
  if (cc_macro_list) {
    htab_free(cc_macro_list, nullptr);
    cc_macro_list = nullptr;
  }
  FILE* f = nullptr;
  if (auto found = file_search(cc_front().mac_file ? cc_front().mac_file->c_str() : nullptr,
                               "MRV_CC_MAC", ".mrv_c.mac", 1, 1, "$MRV_UTIL")) {
    // The table is created as soon as a file is found, so a null list means no file, while an
    // empty one also covers a file that would not open.
    cc_macro_list = htab_new(1999);
    f = file_open_checked(found->c_str(), "r", MSG_WARNING);
  } else if (auto installed = cc_install_file(1, ".mrv_c.mac")) {
    cc_macro_list = htab_new(1999);
    f = file_open_checked(installed->c_str(), "r", MSG_NONE);
  }
  if (!f) return;
  std::string word;
  int c;
  do {
    c = getc(f);
    // End of file counts as a separator, so a last word without a newline after it is still
    // inserted.
    if (c == EOF || isspace(c)) {
      if (!word.empty()) htab_insert(cc_macro_list, word.c_str(), nullptr);
      word.clear();
    } else {
      word += static_cast<char>(c);
    }
  } while (c != EOF);
  fclose(f);
}

void cc_load_dialect_ignore_file() {
  std::string dialect = cc_dialect_name_upper();
  if (dialect.empty()) return;
  std::string name = dialect + ".ign";
  std::optional<std::string> found =
      file_search(nullptr, "MRV_CC_IGN", name.c_str(), 1, 1, "$MRV_UTIL");
  if (!found) found = cc_install_file(1, name.c_str());
  if (found) ign_load(found->c_str());
}

void cc_compile_step(const std::vector<std::string>& sources) {
  const std::optional<std::string>& compiler = cc_front().compiler;
  if (!compiler || msg_error_count() != 0) return;
  // An argument vector: file names never pass through a command interpreter.
  std::vector<std::string> argv{*compiler};
  for (const auto& a : cpp_args()) argv.push_back(a);
  for (const auto& f : sources) argv.push_back(f);
  for (const auto& o : cc_object_files()) argv.push_back(o);
  for (const auto& w : cc_compile_option_words()) argv.push_back(w);
  plat::ProcessStatus status = run_argv_utf8(argv);
  if (!status.Ok()) {
    msg_report(MSG_ERROR, "during compilation");
    int code = status.Code();
    // A failed status can carry code 0; exiting with that would look like success, hence the 1.
    msg_exit(code != 0 ? code : 1);
  }
}
