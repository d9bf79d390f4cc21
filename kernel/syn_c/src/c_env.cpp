#include "c_env.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include <vmcore/exception.h>
#include <vmcore/path.h>

#if __has_include(<vmcore/msg.h>)
#include <vmcore/msg.h>
#define SYN_C_HAVE_MSG 1
#endif
#if __has_include(<vmcore/fast.h>)
#include <vmcore/fast.h>
#define SYN_C_HAVE_FAST 1
#endif

namespace syn_c {

namespace {

// Wording used when the catalogue cannot be had, so that the report still names the place.
std::string Fill(const char* text, std::initializer_list<const char*> args) {
  std::vector<const char*> a(args);
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '%' && p[1] >= '0' && p[1] <= '9') {
      std::size_t n = static_cast<std::size_t>(p[1] - '0');
      if (n < a.size() && a[n] != nullptr) out += a[n];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string Fallback(const char* key, std::initializer_list<const char*> args) {
  std::string k = key;
  if (k == "syn_c:parCconf") return Fill("%0:%1:%2: syntax error in the C configuration\n", args);
  if (k == "syn_c:uknCconf") return Fill("cannot find the C configuration file %0\n", args);
  return Fill((k + " %0 %1 %2\n").c_str(), args);
}

// The program's own installation: the parent of the directory that holds it.
std::string ProgramInstallDir() {
  std::vector<char> buffer(4096);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  for (int up = 0; up < 2; ++up) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return {};
    path.resize(slash);
  }
  return path;
}

}  // namespace

std::string Message(const char* key, std::initializer_list<const char*> args) {
#ifdef SYN_C_HAVE_MSG
  std::vector<const char*> a(args);
  std::string text;
  if (Exception_Protect(
          [&] {
            Msg_MessagesLoad(nullptr, "syn_c");
            text = Msg_Get(nullptr, key, a.data(), static_cast<int>(a.size()));
          },
          [] {}))
    return text;
#endif
  return Fallback(key, args);
}

void Display(const char* text) {
#ifdef SYN_C_HAVE_MSG
  Msg_Display(text);
#else
  std::fputs(text, stderr);
  std::fflush(stderr);
#endif
}

std::string InstalSubDir(const char* name) {
#ifdef SYN_C_HAVE_FAST
  std::string found;
  Exception_Protect([&] { found = Fast_GetInstalSubDir(name); }, [] {});
  if (!found.empty()) return found;
#endif
  std::string dir = ProgramInstallDir();
  if (dir.empty()) return {};
  return dir + "/" + name;
}

}  // namespace syn_c
