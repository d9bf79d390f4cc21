// Files, paths and installation lookup of the C tools. File names are UTF-8 text throughout.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

FILE* file_open_utf8(const char* name, const char* mode);
int file_access_utf8(const char* name, int mode);
int file_stat_utf8(const char* name, struct stat* status);
int file_remove_utf8(const char* name);
// Removes name only when it is a regular file (not followed through a link): taking back an
// output must leave a device, a pipe or a link named as that output what it was. 0 when removed.
int file_remove_regular_utf8(const char* name);
int dir_create_utf8(const char* name);
// Opens an existing regular file to read (mode "r" or "rb"); none for anything else, errno EISDIR
// for a directory and EINVAL for another kind, so that a FIFO is refused instead of waited on.
FILE* file_open_regular(const char* name, const char* mode);
// Replaces the file with text as a whole (plat::ReplaceFile): a temporary of a unique name in its
// folder renamed into place; false (errno set, the temporary removed) when a write, the close or
// the rename fails.
bool file_replace_utf8(const char* name, const std::string& text);
// A new, empty temporary file made with mkstemp in directory (TMPDIR or /tmp when none); its
// name, none on failure.
std::optional<std::string> file_temp_name_utf8(const char* directory, const char* prefix);
// Runs a program with an argument vector (no command interpreter) and waits for it.
plat::ProcessStatus run_argv_utf8(const std::vector<std::string>& argv);
// A terminated vector of copies of the arguments (freed with cc_free_argv).
char** wide_args_to_utf8(int argc, char** argv);
void cc_free_argv(char** argv);

// The path with $NAME / $(NAME) replaced; none (after "%s: Undefined variable.") when
// undefined.
std::optional<std::string> path_expand_vars(const char* path, int kind);
FILE* file_open_checked(const char* name, const char* mode, int kind);
// As file_open_checked with mode "w", for an output written anew from its start, but an existing
// file is written over in place instead of emptied at the open; file_close_rewritten cuts it
// where the writing stopped. Emptying a file of the last run makes the file system write the new
// one out at its close (its allocation on close for files replaced so), milliseconds for an
// output of a few megabytes, where writing over the last run's blocks takes a fraction of one.
FILE* file_open_rewrite_checked(const char* name, int kind);
// Closes a file of file_open_rewrite_checked, a regular file cut to the length written; false
// (errno set) when a write still held, the cut or the close fails.
bool file_close_rewritten(FILE* file);

// Text that goes to a file in pieces as it is made, so that a large output is never held whole;
// without a file the text is made and dropped.
class file_pieces {
 public:
  explicit file_pieces(FILE* file) : file_(file) {}
  std::string& text() { return text_; }
  // Writes what is held once it has grown to a piece.
  void write_full() {
    if (text_.size() >= kPiece) write();
  }
  // Writes what is held; false once a write failed.
  bool write();

 private:
  static constexpr size_t kPiece = 64 * 1024;
  FILE* file_;
  std::string text_;
  bool ok_ = true;
};
int file_readable(const char* name);
int file_kind(const char* path);  // 1 directory, 2 readable file, 0 otherwise
const char* file_is_directory(const char* path);
// The first readable of: name, $variable, default_name (current_flag: in the current folder,
// home_flag: in $HOME), default_name in directory_text (variables expanded).
std::optional<std::string> file_search(const char* name, const char* variable,
                                       const char* default_name, int current_flag, int home_flag,
                                       const char* directory_text);
int path_make_dirs(const char* path);

const char* cc_install_bin_dir();
// The installation's file (kind 1 util/, 2 ref/, 3 ref/fr/, 4 ref/gb/, 5 bin/) when readable.
std::optional<std::string> cc_install_file(int kind, const char* name);
std::string cc_short_path_name(const char* path);  // the path itself (no short forms here)
// Reports message (when given) as an error, prints "<program>:" and the usage file
// "<program>.usage" of the program's directory (or a line saying there is none) on the error
// stream, and ends the program with status 1.
[[noreturn]] void cc_usage(const char* message = nullptr);

// The program's own path and name, and its command line (args[0] is the program as invoked).
void cc_init_program(const std::vector<std::string>& args);
void cc_set_program_path(const char* path);
const char* cc_program_path();
std::string cc_file_stem(const char* path);  // "" for none
void cc_save_arguments(const std::vector<std::string>& args);
const std::vector<std::string>& cc_saved_arguments();
void cc_free_arguments();

// The modification time of a file as "mm/dd/yy-hh:mm:ss"; that text itself when fixed (-nodate)
// or when the file cannot be read.
std::string cc_file_date(const char* path, bool fixed);
