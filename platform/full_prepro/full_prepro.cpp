// full_prepro: preprocesses one C source for the C tools.
//
//   full_prepro [-C] [-dial <dialect>] [-trigraphs] [-ddef <file>] [-mode=exp|-mode=noexp]
//               [-mac <file>] [-D<name>[=<value>]] [-U<name>] [-I<dir>] ... <source>
//
// It runs the system's C preprocessor (cpp, comments kept) with the definitions and include
// directories given on the command line and in the default-options file, and writes its output
// on the standard output: the text with line markers (# <line> "<file>"), and an "@MRV #i"
// marker comment before the line marker of every file that is entered through #include.
// Macro uses are not reported (the system preprocessor does not tell where expansions are).
// cpp's answer on its own macros is kept in the user's cache folder (morvane/full_prepro) to start
// the next run's cpp sooner; it is checked on every run.
// Exit status: the preprocessor's (1 when it cannot be run, 2 for a bad command line).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "platform/process.h"
#include "platform/userdirs.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr,
               "full_prepro: %s\nusage: full_prepro [-dial <dialect>] [-ddef <file>] [-D..] [-U..] "
               "[-I..] <source>\n",
               why);
  return 2;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct Definition {
  std::string key;   // the macro's name
  std::string name;  // the name with its parameter list, as -D takes it
  std::string body;  // empty: defined as 1
};

// Default-options file: D name[(params)] body, I directory, A name(answer), E and comments ignored.
// The definitions are collected apart: they are passed once cpp's own are known (define_args).
void read_def_file(const std::string& path, std::vector<std::string>& args,
                   std::vector<Definition>& defs) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "full_prepro: cannot read default options file %s\n", path.c_str());
    return;
  }
  std::string line;
  while (std::getline(in, line)) {
    size_t i = 0;
    auto blank = [&](size_t k) { return k < line.size() && std::strchr(" \t\v\f\b\r", line[k]); };
    while (blank(i)) ++i;
    if (i >= line.size()) continue;
    char kind = line[i++];
    if (kind == '/' && i < line.size() && (line[i] == '/' || line[i] == '*')) continue;
    while (blank(i)) ++i;
    std::string rest = line.substr(i);
    while (!rest.empty() && std::strchr(" \t\v\f\b\r", rest.back())) rest.pop_back();
    if (kind == 'D') {
      size_t end = 0;
      while (end < rest.size() && !std::strchr(" \t(", rest[end])) ++end;
      std::string key = rest.substr(0, end);
      if (end < rest.size() && rest[end] == '(') {
        size_t close = rest.find(')', end);
        end = close == std::string::npos ? rest.size() : close + 1;
      }
      std::string name = rest.substr(0, end);
      size_t b = end;
      while (b < rest.size() && (rest[b] == ' ' || rest[b] == '\t')) ++b;
      if (name.empty()) continue;
      defs.push_back({key, name, b < rest.size() ? rest.substr(b) : std::string()});
    } else if (kind == 'I') {
      size_t p = rest.find('(');
      if (p != std::string::npos) rest = rest.substr(0, p);
      // A relative directory names a place beside the default-options file, wherever the
      // program runs from (the built-in preprocessor reads it the same way). It is searched
      // after the system's own directories: the system preprocessor comes with complete library
      // headers, which the installation's small substitutes must not shadow.
      if (!rest.empty() && rest[0] != '/') {
        size_t slash = path.rfind('/');
        std::string dir =
            slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
        rest = dir + "/" + rest;
      }
      if (!rest.empty()) {
        args.push_back("-idirafter");
        args.push_back(rest);
      }
    } else if (kind == 'A') {
      std::string text;
      for (char c : rest)
        if (c != ' ' && c != '\t') text.push_back(c);
      // The answer is withdrawn first, so that one cpp already holds is not "re-asserted".
      if (!text.empty()) {
        args.push_back("-A-" + text);
        args.push_back("-A" + text);
      }
    }
  }
}

// The macros cpp predefines, from the text of cpp -dM: name -> "#define" line.
std::map<std::string, std::string> parse_predefined(const std::string& text) {
  std::map<std::string, std::string> macros;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(at, nl - at);
    at = nl + 1;
    if (line.rfind("#define ", 0) != 0) continue;
    size_t end = 8;
    while (end < line.size() && line[end] != ' ' && line[end] != '(') ++end;
    macros[line.substr(8, end - 8)] = line;
  }
  return macros;
}

// What cpp -dM answered last time for the same question, kept in the user's cache folder. It
// is only a guess of the answer: the command it gives is used only once this run's own answer
// yields the same one. The file holds the question (one argument a line), an empty line, then
// the answer.
std::string question_text(const std::vector<std::string>& query) {
  std::string text;
  for (const std::string& a : query) text += a + '\n';
  return text + '\n';
}

std::string answer_file(const std::vector<std::string>& query) {
  std::string dir = plat::UserCacheDir();
  if (dir.empty()) return "";
  for (const char* part : {"", "/morvane", "/full_prepro"}) {
    dir += part;
    struct stat st;
    if (mkdir(dir.c_str(), 0700) != 0 && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
      return "";
  }
  char name[32];
  std::snprintf(name, sizeof name, "/%016zx", std::hash<std::string>{}(question_text(query)));
  return dir + name;
}

std::optional<std::string> stored_answer(const std::string& file,
                                         const std::vector<std::string>& query) {
  std::string text;
  if (file.empty() || !plat::ReadWholeFile(file, text)) return std::nullopt;
  const std::string key = question_text(query);
  if (text.compare(0, key.size(), key) != 0) return std::nullopt;
  return text.substr(key.size());
}

void store_answer(const std::string& file, const std::vector<std::string>& query,
                  const std::string& answer) {
  if (file.empty()) return;
  plat::ReplaceFile(file, question_text(query) + answer);  // a guess for later runs: may fail
}

// The default-options file's definitions on top of cpp's own, without the warnings cpp gives for
// a redefinition (which concern the installation, not the source): a definition cpp already
// holds as such is left out, and any other one of a defined name is undefined first. cpp warns on
// undefining the standard's own names (__STDC__ and the like): those are only redefined.
void define_args(const std::vector<Definition>& defs,
                 const std::map<std::string, std::string>& predefined,
                 std::vector<std::string>& args) {
  std::set<std::string> defined;
  for (const Definition& d : defs) {
    auto it = predefined.find(d.key);
    std::string line = "#define " + d.name + " " + (d.body.empty() ? "1" : d.body);
    if (it != predefined.end() && it->second == line && !defined.count(d.key)) continue;
    bool known = it != predefined.end() || defined.count(d.key);
    if (known && d.key.rfind("__STDC", 0) != 0) args.push_back("-U" + d.key);
    args.push_back(d.body.empty() ? "-D" + d.name : "-D" + d.name + "=" + d.body);
    defined.insert(d.key);
  }
}

// Definitions that stand for what the dialect's compiler predefines, on top of the system's.
// The system headers are written for GCC: the markers that no dialect's grammar takes and that
// change nothing the program computes (restrict, extension markers) are defined away. Attribute
// lists, asm, __thread and the 128-bit types stay: the C tools skip them in the analysis and
// keep them in an instrumented copy. va_arg's type argument becomes a pointer cast the grammar
// takes; the probe header of an instrumented copy defines __builtin_va_arg_incr back to GCC's
// va_arg.
void dialect_args(const std::string& dialect, std::vector<std::string>& args) {
  bool gnu = dialect.rfind("gnu", 0) == 0;
  for (const char* d :
       {"-D__extension__=", "-D__restrict=", "-D__restrict__=", "-D__inline=", "-D__inline__=",
        "-D_Float64=double", "-D_Float32=float", "-D_Float64x=long double", "-D_Float32x=double",
        "-D__builtin_va_arg(v,t)=__builtin_va_arg_incr(v,(t*)0)",
        "-D__builtin_offsetof(t,m)=((unsigned long)&((t*)0)->m)"})
    args.push_back(d);
  if (!gnu) {
    args.push_back("-D__builtin_va_list=char*");
    args.push_back("-D__const=const");
    args.push_back("-D__signed__=signed");
    args.push_back("-D__volatile__=volatile");
    // Another compiler than GCC: the system headers must not use GCC's extensions.
    args.push_back("-U__GNUC__");
    args.push_back("-U__GNUC_MINOR__");
    args.push_back("-U__GNUC_PATCHLEVEL__");
  }
  if (dialect == "c99")
    args.push_back("-std=c99");
  else if (dialect == "kr78" || dialect == "hp")
    args.push_back("-traditional-cpp");
  else if (!gnu)
    args.push_back("-std=c89");
}

// glibc typedefs _Float32/_Float64/_Float32x/_Float64x itself for a GCC older than 7 (or none):
// a macro of the same name would turn that into "typedef float float;". The definitions stay
// only when the last word on __GNUC__ (cpp applies -D/-U in order) says 7 or later, or
// nothing changes the system compiler's own value.
void drop_float_types_glibc_defines(std::vector<std::string>& args) {
  bool set = false;
  long gnuc = 0;
  for (const std::string& a : args) {
    if (a == "-U__GNUC__") {
      set = true;
      gnuc = 0;
    } else if (a.rfind("-D__GNUC__", 0) == 0 && (a.size() == 10 || a[10] == '=')) {
      set = true;
      gnuc = a.size() > 11 ? std::strtol(a.c_str() + 11, nullptr, 10) : 1;
    }
  }
  if (!set || gnuc >= 7) return;
  std::erase_if(args, [](const std::string& a) {
    return a == "-D_Float32=float" || a == "-D_Float64=double" || a == "-D_Float32x=double" ||
           a == "-D_Float64x=long double";
  });
}

// "# <line> "<file>" <flags>": the file name when flag 1 (a file entered) is among the flags.
bool entered_file(const std::string& line, std::string* name) {
  if (line.size() < 4 || line[0] != '#' || line[1] != ' ' ||
      !std::isdigit(static_cast<unsigned char>(line[2])))
    return false;
  size_t q1 = line.find('"');
  if (q1 == std::string::npos) return false;
  size_t q2 = q1 + 1;
  std::string file;
  for (; q2 < line.size() && line[q2] != '"'; ++q2) {
    if (line[q2] == '\\' && q2 + 1 < line.size()) ++q2;
    file.push_back(line[q2]);
  }
  if (q2 >= line.size()) return false;
  std::string rest = line.substr(q2 + 1);
  // The line still holds its end: a last flag 1 must not be followed by it.
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
  std::string flags = " " + rest + " ";
  if (flags.find(" 1 ") == std::string::npos) return false;
  *name = file;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dialect = "ansi";
  std::string source;
  std::vector<std::string> cpp_args;
  bool trigraphs = false;
  std::string ddef;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= argc) {
        usage((std::string(option) + " needs a value").c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "-C") continue;
    if (a == "-dial")
      dialect = lower(value("-dial"));
    else if (a == "-trigraphs")
      trigraphs = true;
    else if (a == "-ddef")
      ddef = value("-ddef");
    else if (a == "-mac")
      value("-mac");
    else if (a.rfind("-mode=", 0) == 0)
      continue;
    else if (a.size() > 1 && (a[0] == '-' || a[0] == '/') && std::strchr("DUI", a[1])) {
      std::string opt = "-" + a.substr(1, 1);
      std::string rest = a.substr(2);
      if (rest.empty() && i + 1 < argc) rest = argv[++i];
      if (!rest.empty() && rest.front() == '"' && rest.back() == '"' && rest.size() > 1)
        rest = rest.substr(1, rest.size() - 2);
      cpp_args.push_back(opt + rest);
    } else if (a.size() > 1 && a[0] == '-') {
      continue;  // compiler options without meaning for preprocessing
    } else if (source.empty()) {
      source = a;
    } else {
      return usage(("more than one source: " + a).c_str());
    }
  }
  if (source.empty()) return usage("no source file");

  std::vector<std::string> mode = {"cpp", "-C"};
  if (trigraphs) mode.push_back("-trigraphs");
  dialect_args(dialect, mode);
  std::vector<Definition> defs;
  if (!ddef.empty()) read_def_file(ddef, mode, defs);
  auto command = [&](const std::string& predefined) {
    std::vector<std::string> cmd = mode;
    if (!defs.empty()) define_args(defs, parse_predefined(predefined), cmd);
    cmd.insert(cmd.end(), cpp_args.begin(), cpp_args.end());
    drop_float_types_glibc_defines(cmd);
    // A name that begins with '-' would read as an option.
    cmd.push_back(source[0] == '-' ? "./" + source : source);
    return cmd;
  };

  plat::Process cpp;
  bool started = false;
  std::thread relay;  // passes on the error stream of a cpp started on a guess
  std::vector<std::string> cmd = command("");
  if (!defs.empty()) {
    // cpp's own macros decide the definitions; asking for them takes as long as starting cpp.
    // With last run's answer, the source's cpp starts on that guess beside the question, its
    // error stream held back until the answer proves the guess right. A source that is no
    // regular file is read once only, and on a terminal cpp writes otherwise than into a pipe.
    std::vector<std::string> query = mode;
    query.insert(query.end(), {"-dM", "-E", "/dev/null"});
    struct stat st;
    const bool guess_safe =
        !isatty(STDERR_FILENO) && stat(source.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const std::string file = guess_safe ? answer_file(query) : "";
    const std::optional<std::string> last = stored_answer(file, query);
    plat::Process ask;
    const bool asked = ask.Start(query, plat::Process::kStdout);
    std::vector<std::string> guess;
    if (last) {
      guess = command(*last);
      started = cpp.Start(guess, plat::Process::kStdout | plat::Process::kStderr);
    }
    std::string answer;
    if (asked) {
      answer = ask.ReadStdout();
      ask.Wait();
    }
    cmd = command(answer);
    if (started && cmd == guess) {
      relay = std::thread([fd = cpp.StderrFd()] {
        char buf[4096];
        for (;;) {
          ssize_t n = read(fd, buf, sizeof buf);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) return;
          for (ssize_t done = 0; done < n;) {
            ssize_t w = write(STDERR_FILENO, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) break;  // what cannot be written is dropped; cpp still reads its source
            done += w;
          }
        }
      });
    } else if (started) {
      cpp.Kill(SIGKILL);
      cpp.Wait();
      started = false;
    }
    if (asked && last != answer) store_answer(file, query, answer);
  }
  if (!started && !cpp.Start(cmd, plat::Process::kStdout)) {
    std::fprintf(stderr, "full_prepro: cannot run cpp: %s\n", cpp.Error().c_str());
    return 1;
  }
  FILE* in = cpp.StdoutStream();
  // The text is passed on in large blocks: the reader runs beside this program and cpp.
  constexpr size_t kBlock = 1 << 16;
  fcntl(fileno(in), F_SETPIPE_SZ, 1 << 20);  // may be refused: the pipe works as it is then
  std::setvbuf(stdout, nullptr, _IOFBF, kBlock);
  std::string line;  // a line marker, or the start of a line the last block cut
  auto flush_line = [&]() {
    std::string name;
    if (entered_file(line, &name)) std::printf("/*@MRV #i0000 \"%s\"*/\n", name.c_str());
    std::fwrite(line.data(), 1, line.size(), stdout);
    line.clear();
  };
  std::vector<char> block(kBlock);
  size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) {
    const char* at = block.data();
    const char* const end = at + got;
    const char* run = at;  // lines without a line marker, passed on as they are in one write
    while (at < end) {
      const auto* nl =
          static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
      const char* stop = nl ? nl + 1 : end;
      if (!(line.empty() && nl && *at != '#')) {
        if (run < at) std::fwrite(run, 1, static_cast<size_t>(at - run), stdout);
        line.append(at, stop);
        if (nl) flush_line();
        run = stop;
      }
      at = stop;
    }
    if (run < end) std::fwrite(run, 1, static_cast<size_t>(end - run), stdout);
  }
  flush_line();
  std::fflush(stdout);
  if (relay.joinable()) relay.join();  // cpp has closed its error stream as well
  plat::ProcessStatus status = cpp.Wait();
  return status.Ok() ? 0 : (status.Code() ? status.Code() : 1);
}
