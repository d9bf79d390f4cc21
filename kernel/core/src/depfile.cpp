// Dependency files.
#include "vmcore/depfile.h"

#include <tcl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vmcore/list.h"
#include "vmcore/path.h"

namespace {

struct State {
  char* depfile = nullptr;
  char* cmdline = nullptr;
  char* mainInput = nullptr;
  SListP inputs = nullptr;
  SListP outputs = nullptr;
} g;

int SameText(const void* value, const void* key) {
  return std::strcmp(static_cast<const char*>(value), static_cast<const char*>(key)) == 0;
}

char* Replace(char*& slot, const char* text) {
  std::free(slot);
  slot = text ? ::strdup(text) : nullptr;
  return slot;
}

void Add(SListP list, const char* path) {
  if (!path || !list || slist_lookup(list, path)) return;
  slist_append(list, ::strdup(path));
}

// True when the text can stand between braces and read back unchanged: its braces balance
// (a backslash hides the next character), it does not end in a lone backslash and holds no
// backslash-newline, which Tcl replaces even between braces.
bool BracesHold(const char* text) {
  int depth = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\') {
      if (!*++p || *p == '\n') return false;
      continue;
    }
    if (*p == '{') ++depth;
    if (*p == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

// The brace form where braces can hold the text; otherwise Tcl's own quoting of a list
// element, so that the sourced script gets the text back and runs nothing from it.
std::string Element(const char* text) {
  if (BracesHold(text)) return std::string("{") + text + "}";
  int flags = 0;
  int length = static_cast<int>(std::strlen(text));
  int size = Tcl_ScanCountedElement(text, length, &flags);
  std::string out(static_cast<std::size_t>(size) + 1, '\0');
  int n = Tcl_ConvertCountedElement(text, length, out.data(), flags | TCL_DONT_USE_BRACES);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

void ReleaseList(SListP& list) {
  if (!list) return;
  slist_set_free(list, std::free);
  slist_destroy(list);
  list = nullptr;
}

}  // namespace

void depfile_init() {
  if (!g.inputs) g.inputs = slist_new(SameText);
  if (!g.outputs) g.outputs = slist_new(SameText);
}

const char* depfile_set_depfile(const char* path) {
  if (!path) return g.depfile;
  return Replace(g.depfile, path);
}

const char* depfile_add_cmdline(const char* text) { return Replace(g.cmdline, text); }

void depfile_add_argsline(int count, const char* const* arguments) {
  std::string line;
  for (int i = 0; i < count; ++i) {
    if (i) line += ' ';
    line += Element(arguments[i] ? arguments[i] : "");
  }
  Replace(g.cmdline, line.c_str());
}

const char* depfile_add_maininput(const char* path) { return Replace(g.mainInput, path); }
void depfile_add_input(const char* path) { Add(g.inputs, path); }
void depfile_add_output(const char* path) { Add(g.outputs, path); }

void depfile_dump() {
  if (!g.depfile) return;
  FILE* f = utffopen(g.depfile, "w");
  if (!f) return;
  if (g.cmdline) std::fprintf(f, "incr::DepCommandLine %s\n", g.cmdline);
  if (g.mainInput) std::fprintf(f, "incr::DepMainInput %s\n", Element(g.mainInput).c_str());
  for (SListP list : {g.inputs, g.outputs}) {
    if (!list) continue;
    const char* command = list == g.inputs ? "incr::DepInput" : "incr::DepOutput";
    for (SList_CellS* c = list->head; c; c = c->next)
      std::fprintf(f, "%s %s\n", command, Element(static_cast<const char*>(c->value)).c_str());
  }
  std::fclose(f);
}

void depfile_finalize() {
  Replace(g.depfile, nullptr);
  Replace(g.cmdline, nullptr);
  Replace(g.mainInput, nullptr);
  ReleaseList(g.inputs);
  ReleaseList(g.outputs);
}
