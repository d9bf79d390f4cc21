#include "ctutil/depfile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ctutil/files.h"
#include "ctutil/msg.h"

namespace {
struct dep_data {
  std::optional<std::string> command_line;
  std::optional<std::string> main_input;
  std::optional<std::string> file;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};
dep_data g_dep;

void add_unique(std::vector<std::string>& list, const char* path) {
  if (!path) return;
  for (const auto& p : list)
    if (p == path) return;
  list.emplace_back(path);
}

// Braces give the word back unchanged unless they are unbalanced or a backslash would act on
// the closing brace or a new line.
bool brace_safe(const std::string& w) {
  int depth = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    char c = w[i];
    if (c == '\\') {
      if (i + 1 == w.size() || w[i + 1] == '\n') return false;
      ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth < 0) return false;
    }
  }
  return depth == 0;
}

std::string quoted(const std::string& w) {
  if (brace_safe(w)) return "{" + w + "}";
  std::string out;
  for (char c : w) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (strchr(" {}[]$;\\\"", c)) out += '\\';
        out += c;
    }
  }
  if (out.empty()) out = "{}";
  return out;
}
}  // namespace

void depfile_init() {
  g_dep.inputs.clear();
  g_dep.outputs.clear();
}

void depfile_add_argsline(const std::vector<std::string>& args) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ' ';
    line += quoted(args[i]);
  }
  g_dep.command_line = line;
}

void depfile_add_cmdline(const char* text) {
  if (text) g_dep.command_line = std::string(text);
}

void depfile_set_depfile(const char* path) {
  if (path) g_dep.file = std::string(path);
}

void depfile_add_maininput(const char* path) {
  if (path) g_dep.main_input = std::string(path);
}

void depfile_add_input(const char* path) { add_unique(g_dep.inputs, path); }
void depfile_add_output(const char* path) { add_unique(g_dep.outputs, path); }

int depfile_dump() {
  if (!g_dep.file) return -1;
  std::string text;
  if (g_dep.command_line) text += "incr::DepCommandLine " + *g_dep.command_line + "\n";
  if (g_dep.main_input) text += "incr::DepMainInput " + quoted(*g_dep.main_input) + "\n";
  for (const auto& p : g_dep.inputs) text += "incr::DepInput " + quoted(p) + "\n";
  for (const auto& p : g_dep.outputs) text += "incr::DepOutput " + quoted(p) + "\n";
  // Written whole or not at all, and never through a name that a parallel run writes too.
  return file_replace_utf8(g_dep.file->c_str(), text) ? 0 : -1;
}

void depfile_finalize() { g_dep = dep_data{}; }
