#include "ctutil/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "ctutil/msg.h"
#include "ctutil/text.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/tempfile.h"

namespace {
std::string g_program_path;
std::vector<std::string> g_saved_args;

std::string g_bin_dir;

char* dup_string(const std::string& s) {
  char* copy = strdup(s.c_str());
  if (!copy) msg_fatal("Insufficient memory allocation.");
  return copy;
}

bool is_directory(const char* p) {
  struct stat st;
  return p && stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// ---------------------------------------------------------------- file functions

FILE* file_open_utf8(const char* name, const char* mode) { return fopen(name, mode); }
int file_access_utf8(const char* name, int mode) { return access(name, mode); }
int file_stat_utf8(const char* name, struct stat* status) { return stat(name, status); }
int file_remove_utf8(const char* name) { return unlink(name); }

int file_remove_regular_utf8(const char* name) {
  struct stat st {};
  if (lstat(name, &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  return unlink(name);
}
int dir_create_utf8(const char* name) { return mkdir(name, 0777); }

FILE* file_open_regular(const char* name, const char* mode) {
  // Non-blocking, the open of a FIFO returns at once; the check below refuses it.
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  int error = 0;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (error) {
    close(fd);
    errno = error;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = fdopen(fd, mode);
  if (!f) {
    error = errno;
    close(fd);
    errno = error;
  }
  return f;
}

bool file_replace_utf8(const char* name, const std::string& text) {
  return plat::ReplaceFile(name, text);
}

std::optional<std::string> file_temp_name_utf8(const char* directory, const char* prefix) {
  const std::string dir = directory && *directory ? directory : plat::TempDir();
  plat::TempFile made = plat::MakeTempFile(dir + "/" + (prefix && *prefix ? prefix : "mrv"));
  if (made.fd < 0) return std::nullopt;
  close(made.fd);
  return made.path;
}

plat::ProcessStatus run_argv_utf8(const std::vector<std::string>& argv) {
  fflush(stdout);
  fflush(stderr);
  return plat::RunProcess(argv);
}

char** wide_args_to_utf8(int argc, char** argv) {
  char** copy = static_cast<char**>(calloc(static_cast<size_t>(argc) + 1, sizeof(char*)));
  if (!copy) msg_fatal("Insufficient memory allocation.");
  for (int i = 0; i < argc; ++i) copy[i] = dup_string(argv[i] ? argv[i] : "");
  return copy;
}

void cc_free_argv(char** argv) {
  if (!argv) return;
  for (char** p = argv; *p; ++p) free(*p);
  free(argv);
}

// ---------------------------------------------------------------- names and lookup

std::optional<std::string> path_expand_vars(const char* path, int kind) {
  if (!path) return std::nullopt;
  std::string out;
  for (const char* p = path; *p;) {
    if (*p != '$') {
      out += *p++;
      continue;
    }
    ++p;
    std::string name;
    if (*p == '(') {
      ++p;
      while (*p && !strchr(")$/\\", *p)) name += *p++;
      if (*p == ')') ++p;
    } else {
      while (*p && !strchr("$/\\", *p)) name += *p++;
    }
    const char* value = name.empty() ? nullptr : getenv(name.c_str());
    if (!value) {
      std::string m = name + ": Undefined variable.";
      msg_report(kind, m.c_str());
      return std::nullopt;
    }
    out += value;
  }
  return out;
}

namespace {

// Mode "w" without emptying the file: O_TRUNC left out.
FILE* open_for_rewrite(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w");
  if (!f) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return f;
}

FILE* open_checked(const char* name, const char* mode, int kind, bool rewrite) {
  if (!name || !*name) {
    msg_report(kind, "empty file name.");
    return nullptr;
  }
  const std::optional<std::string> expanded = path_expand_vars(name, kind);
  if (!expanded) return nullptr;
  const char* path = expanded->c_str();
  if (is_directory(path)) {
    std::string m = *expanded + ": is a directory.";
    msg_report(kind, m.c_str());
    return nullptr;
  }
  // What is read must be a regular file: a FIFO or a device would block or never end.
  bool reading = mode[0] == 'r' && !std::strchr(mode, '+');
  FILE* f = reading   ? file_open_regular(path, mode)
            : rewrite ? open_for_rewrite(path)
                      : fopen(path, mode);
  if (!f && reading && errno == EINVAL) {
    std::string m = *expanded + ": not a regular file.";
    msg_report(kind, m.c_str());
  } else if (!f) {
    msg_report_errno(kind, path);
  }
  return f;
}

}  // namespace

FILE* file_open_checked(const char* name, const char* mode, int kind) {
  return open_checked(name, mode, kind, false);
}

FILE* file_open_rewrite_checked(const char* name, int kind) {
  return open_checked(name, "w", kind, true);
}

bool file_close_rewritten(FILE* file) {
  int error = 0;  // the first failure's
  struct stat st {};
  if (std::fflush(file) != 0) {
    error = errno;
  } else if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode)) {
    const off_t end = ftello(file);
    if (end < 0 || (st.st_size > end && ftruncate(fileno(file), end) != 0)) error = errno;
  }
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  errno = error;
  return false;
}

bool file_pieces::write() {
  if (file_ && !text_.empty() && std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size())
    ok_ = false;
  text_.clear();
  return ok_;
}

int file_readable(const char* name) {
  if (!name || !*name || is_directory(name)) return 0;
  FILE* f = fopen(name, "r");
  if (!f) return 0;
  fclose(f);
  return 1;
}

int file_kind(const char* path) {
  if (is_directory(path)) return 1;
  return file_readable(path) ? 2 : 0;
}

const char* file_is_directory(const char* path) { return is_directory(path) ? path : nullptr; }

std::optional<std::string> file_search(const char* name, const char* variable,
                                       const char* default_name, int current_flag, int home_flag,
                                       const char* directory_text) {
  if (name && file_readable(name)) return name;
  if (variable) {
    const char* value = getenv(variable);
    if (value && file_readable(value)) return value;
  }
  if (!default_name || !*default_name) return std::nullopt;
  if (current_flag && file_readable(default_name)) return default_name;
  if (home_flag) {
    const char* home = getenv("HOME");
    if (home) {
      std::string candidate = std::string(home) + "/" + default_name;
      if (file_readable(candidate.c_str())) return candidate;
    }
  }
  if (directory_text) {
    const std::optional<std::string> dir = path_expand_vars(directory_text, MSG_NONE);
    if (!dir) return std::nullopt;
    std::string candidate = *dir + "/" + default_name;
    if (file_readable(candidate.c_str())) return candidate;
  }
  return std::nullopt;
}

int path_make_dirs(const char* path_in) {
  if (!path_in || !*path_in) return 0;
  std::string path = plat::path::ToSlashes(path_in);
  std::string parent;
  size_t sep = path.rfind('/');
  if (sep == std::string::npos)
    parent = ".";
  else if (sep == 0)
    parent = "/";
  else
    parent = path.substr(0, sep);
  if (!plat::path::Exists(parent)) {
    path_make_dirs(parent.c_str());
    mkdir(parent.c_str(), 0777);
  }
  if (access(path.c_str(), W_OK) == 0) return 1;
  if (plat::path::Exists(path)) return 0;
  FILE* probe = fopen(path.c_str(), "w");
  if (!probe) return 0;
  fclose(probe);
  unlink(path.c_str());
  return 1;
}

const char* cc_install_bin_dir() {
  if (g_bin_dir.empty()) {
    std::string exe = g_program_path.empty() ? plat::path::ExecutablePath() : g_program_path;
    g_bin_dir = plat::path::DirName(exe);
  }
  return g_bin_dir.c_str();
}

std::optional<std::string> cc_install_file(int kind, const char* name) {
  if (!name) return std::nullopt;
  std::string bin = cc_install_bin_dir();
  std::string root = plat::path::DirName(bin);
  std::string path;
  switch (kind) {
    case 1: path = root + "/util/" + name; break;
    case 2: path = root + "/ref/" + name; break;
    case 3: path = root + "/ref/fr/" + name; break;
    case 4: path = root + "/ref/gb/" + name; break;
    case 5: path = bin + "/" + name; break;
    default: return std::nullopt;
  }
  if (!file_readable(path.c_str())) return std::nullopt;
  return path;
}

std::string cc_short_path_name(const char* path) { return path ? path : ""; }

void cc_usage(const char* message) {
  if (message) msg_report(MSG_ERROR, message);
  fflush(stdout);
  fprintf(stderr, "%s:\n", cc_program_name());
  std::string path = std::string(cc_install_bin_dir()) + "/" + cc_program_name() + ".usage";
  FILE* f = fopen(path.c_str(), "r");
  if (f && !plat::path::IsDirectory(path)) {
    int c;
    while ((c = getc(f)) != EOF) putc(c, stderr);
    fclose(f);
  } else {
    if (f) fclose(f);
    fputs("Sorry, no usage file available.\n", stderr);
  }
  fflush(stderr);
  msg_exit(1);
}

// ---------------------------------------------------------------- program and arguments

void cc_init_program(const std::vector<std::string>& args) {
  cc_set_program_path(plat::path::ExecutablePath().c_str());
  cc_save_arguments(args);
}

void cc_set_program_path(const char* path) {
  g_program_path = path ? path : "";
  g_bin_dir.clear();
  cc_set_program_name(cc_file_stem(g_program_path.c_str()).c_str());
}

const char* cc_program_path() { return g_program_path.c_str(); }

std::string cc_file_stem(const char* path) {
  if (!path) return {};
  std::string p = path;
  size_t sep = plat::path::LastSeparator(p);
  std::string base = sep == std::string::npos ? p : p.substr(sep + 1);
  size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  return base;
}

void cc_save_arguments(const std::vector<std::string>& args) { g_saved_args = args; }

const std::vector<std::string>& cc_saved_arguments() { return g_saved_args; }

void cc_free_arguments() { g_saved_args.clear(); }

// ---------------------------------------------------------------- date stamps

std::string cc_file_date(const char* path, bool fixed) {
  struct stat st;
  if (fixed || !path || stat(path, &st) != 0) return "mm/dd/yy-hh:mm:ss";
  struct tm t;
  localtime_r(&st.st_mtime, &t);
  char date[80];
  snprintf(date, sizeof date, "%02d/%02d/%02d-%02d:%02d:%02d", t.tm_mon + 1, t.tm_mday,
           t.tm_year % 100, t.tm_hour, t.tm_min, t.tm_sec);
  return date;
}
