// What steers a parse besides its own text: file versions, included names and the type-name
// tables a parse can read, each as a value that compares equal when the parse would be the same.
#include "parse_inputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <syn_c/c_types.h>

#include "qa_c/qa_c.h"

namespace qa_c {

FileStamp StampOf(const std::string& path) {
  struct stat record {};
  if (::stat(path.c_str(), &record) != 0) return {};
  return {true,           record.st_mtim.tv_sec, record.st_mtim.tv_nsec,
          record.st_size, record.st_ino,         record.st_dev};
}

namespace {

std::string Normalized(const char* name) {
  std::string s = name != nullptr ? name : "";
  for (char& ch : s)
    if (ch == '\\') ch = '/';
  return s;
}

// The texts are made for every kept parse from every table it can read: written in place,
// without a temporary per number.
void PutDigits(std::string& out, long value, char end) {
  char digits[24];
  char* last = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
  *last++ = end;
  out.append(digits, static_cast<std::size_t>(last - digits));
}

void PutText(std::string& out, const char* text) {
  std::size_t n = text != nullptr ? std::char_traits<char>::length(text) : 0;
  PutDigits(out, static_cast<long>(n), ':');
  if (n != 0) out.append(text, n);
}

void PutNumber(std::string& out, long value) { PutDigits(out, value, ';'); }

void PutScope(std::string& out, C_ScopeP scope,
              const std::unordered_map<const C_TypeFileS*, int>& index) {
  if (scope == nullptr) {
    out += '-';
    return;
  }
  out += '{';
  PutText(out, scope->name);
  PutNumber(out, scope->marks);
  PutNumber(out, scope->contexts);
  PutNumber(out, scope->block);
  PutNumber(out, scope->names.count);
  for (int i = 0; i < scope->names.count; ++i) {
    auto* name = static_cast<C_TypeNameP>(scope->names.items[i]);
    PutText(out, name->name);
    PutNumber(out, name->kind);
  }
  for (const TListS* refs : {&scope->imports, &scope->usings, &scope->bases, &scope->associated}) {
    PutNumber(out, refs->count);
    for (int i = 0; i < refs->count; ++i) {
      auto* ref = static_cast<C_ScopeRefP>(refs->items[i]);
      PutText(out, ref->prefix);
      PutText(out, ref->scopeName);
      auto found = index.find(ref->file);
      PutNumber(out, found != index.end() ? found->second : -1);
    }
  }
  PutNumber(out, scope->children.count);
  for (int i = 0; i < scope->children.count; ++i)
    PutScope(out, static_cast<C_ScopeP>(scope->children.items[i]), index);
  out += '}';
}

// The tables a scope's imports name; with every reference, also those its using-directives,
// bases and associated scopes lie in, which a lookup through the scope reads.
void CollectReferences(C_ScopeP scope, const std::unordered_map<const C_TypeFileS*, int>& index,
                       bool every, std::vector<int>& out) {
  if (scope == nullptr) return;
  for (const TListS* refs : {&scope->imports, &scope->usings, &scope->bases, &scope->associated}) {
    if (!every && refs != &scope->imports) break;
    for (int i = 0; i < refs->count; ++i) {
      auto found = index.find(static_cast<C_ScopeRefP>(refs->items[i])->file);
      if (found != index.end()) out.push_back(found->second);
    }
  }
  for (int i = 0; i < scope->children.count; ++i)
    CollectReferences(static_cast<C_ScopeP>(scope->children.items[i]), index, every, out);
}

// Whether name, normalized, is the normalized text.
bool SameNormalized(const char* name, std::string_view normalized) {
  std::string_view text = name != nullptr ? name : "";
  if (text.size() != normalized.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((text[i] == '\\' ? '/' : text[i]) != normalized[i]) return false;
  return true;
}

std::string BaseName(const char* path) {
  std::string name = Normalized(path);
  std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// An included name as the parser matches it: a name relative to the module loses its leading
// "./" and "../" before it is joined to a directory, and one found in any directory is matched
// at the end of a table file's path.
std::string IncludedPath(const char* name) {
  std::string path = Normalized(name);
  std::size_t start = 0;
  for (;;) {
    if (path.compare(start, 3, "../") == 0)
      start += 3;
    else if (path.compare(start, 2, "./") == 0)
      start += 2;
    else
      break;
  }
  return path.substr(start);
}

void AddName(Includes& includes, const char* name) {
  includes.names.insert(BaseName(name));
  includes.paths.insert(IncludedPath(name));
}

// The file a type-name table was built from: its name under the parser's application directory.
std::string TableFilePath(const char* name) {
  std::string path = Normalized(name);
  while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  std::string directory = Normalized(C_ParserGetApplicationDirectory());
  if (directory.empty() || (!path.empty() && path[0] == '/')) return path;
  if (directory.back() != '/') directory += '/';
  return directory + path;
}

// Where each type-name table stands in the parser's list. Every parse asks several times and the
// list mostly grows at its end: remade whole each time, a run's cost would grow with the square
// of its files, so the positions are kept and only extended while the list only grew.
const std::unordered_map<const C_TypeFileS*, int>& Positions(const TListS* files, int count) {
  static struct {
    std::vector<void*> items;  // the list the positions were taken from
    std::unordered_map<const C_TypeFileS*, int> index;
  } kept;
  std::size_t n = static_cast<std::size_t>(count);
  std::size_t same = 0;
  while (same < n && same < kept.items.size() && kept.items[same] == files->items[same]) ++same;
  if (same == n && n == kept.items.size()) return kept.index;
  if (same < kept.items.size()) {
    kept.items.clear();
    kept.index.clear();
    same = 0;
  }
  // A table listed twice keeps its first position.
  for (std::size_t i = same; i < n; ++i) {
    kept.items.push_back(files->items[i]);
    kept.index.emplace(static_cast<const C_TypeFileS*>(files->items[i]), static_cast<int>(i));
  }
  return kept.index;
}

// The type-name tables with their positions, and the module's own among them.
struct TableList {
  TListS* files = C_TypeTableFiles();
  int count = files != nullptr ? files->count : 0;
  const std::unordered_map<const C_TypeFileS*, int>& index = Positions(files, count);
  int self = -1;
  TableList() {
    std::string module = Normalized(C_ParserGetModuleName());
    for (int i = 0; i < count && self < 0; ++i)
      if (SameNormalized(At(i)->name, module)) self = i;
  }
  C_TypeFileP At(int i) const { return static_cast<C_TypeFileP>(files->items[i]); }
};

// The tables a parse of the module named to the parser could read: those of the other files
// whose base name it may include, with every table these reach through their references. The
// module's own table is rebuilt by the parse and left out.
std::vector<bool> ReadTables(const TableList& tables, const Includes& includes) {
  std::vector<bool> read(tables.count, false);
  std::vector<int> pending;
  for (int i = 0; i < tables.count; ++i)
    if (i != tables.self && MayRead(includes, tables.At(i)->name)) pending.push_back(i);
  while (!pending.empty()) {
    int i = pending.back();
    pending.pop_back();
    if (read[i] || i == tables.self) continue;
    read[i] = true;
    CollectReferences(tables.At(i)->root, tables.index, true, pending);
  }
  return read;
}

// The chosen tables as a text, in list order.
std::string TablesText(const TableList& tables, const std::vector<bool>& chosen) {
  std::string out;
  for (int i = 0; i < tables.count; ++i) {
    if (!chosen[i]) continue;
    C_TypeFileP file = tables.At(i);
    PutNumber(out, i);
    PutText(out, file->name);
    PutNumber(out, file->time);
    // A table is read only while its file keeps the time it was built at.
    PutNumber(out, static_cast<long>(AuditC_ModifyTime(TableFilePath(file->name).c_str())));
    PutScope(out, file->root, tables.index);
  }
  return out;
}

}  // namespace

bool ParseHasSideEffects() {
  const char* trace = std::getenv("YYDEBUG");
  return (trace != nullptr && trace[0] > '0' && trace[0] <= '9') ||
         C_ParserGetUpdateCallback() != nullptr;
}

bool ImportsStayShallow(const Includes& includes) {
  constexpr int kShallow = 8;  // well below the depth at which the parser warns
  TableList tables;
  std::vector<bool> read = ReadTables(tables, includes);
  std::vector<std::vector<int>> imports(tables.count);
  for (int i = 0; i < tables.count; ++i)
    if (read[i]) CollectReferences(tables.At(i)->root, tables.index, false, imports[i]);
  // Longest chain from each table; -1 while being measured (a cycle), -2 not yet measured.
  std::vector<int> depth(tables.count, -2);
  bool shallow = true;
  auto measure = [&](auto& self, int file) -> int {
    if (depth[file] == -1) shallow = false;
    if (depth[file] >= -1) return depth[file] < 0 ? kShallow : depth[file];
    depth[file] = -1;
    int longest = 0;
    for (int next : imports[file])
      if (shallow) longest = std::max(longest, 1 + self(self, next));
    depth[file] = longest;
    if (longest >= kShallow) shallow = false;
    return longest;
  };
  for (int i = 0; shallow && i < tables.count; ++i)
    if (read[i]) measure(measure, i);
  return shallow;
}

std::optional<Includes> IncludedNames(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return std::nullopt;
  std::string text;
  char block[65536];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return std::nullopt;
  Includes includes;
  for (std::size_t at = text.find("include"); at != std::string::npos && !includes.any;
       at = text.find("include", at + 1)) {
    std::size_t end = text.find('\n', at);
    std::string_view rest = std::string_view(text).substr(
        at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
    includes.any = rest.find("/*") != std::string_view::npos;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      char close = rest[i] == '"' ? '"' : rest[i] == '<' ? '>' : '\0';
      if (close == '\0') continue;
      std::size_t stop = rest.find(close, i + 1);
      if (stop == std::string_view::npos) break;
      AddName(includes, std::string(rest.substr(i + 1, stop - i - 1)).c_str());
      i = stop;
    }
  }
  if (includes.any) {
    includes.names.clear();
    includes.paths.clear();
  }
  return includes;
}

std::string TablesRead(const Includes& includes) {
  TableList tables;
  return TablesText(tables, ReadTables(tables, includes));
}

std::string OwnTable() {
  TableList tables;
  std::vector<bool> own(tables.count, false);
  if (tables.self >= 0) own[tables.self] = true;
  return TablesText(tables, own);
}

bool MayInclude(const Includes& includes, const char* path) {
  if (includes.any) return true;
  // The base name as BaseName gives it, without a copy: asked for every table of every parse.
  std::string_view name = path != nullptr ? path : "";
  std::size_t start = name.size();
  while (start > 0 && name[start - 1] != '/' && name[start - 1] != '\\') --start;
  name.remove_prefix(start);
  return includes.names.find(name) != includes.names.end();
}

bool MayRead(const Includes& includes, const char* tableName) {
  if (includes.any) return true;
  // The base name first: asked for every table of every parse, it mostly answers no.
  if (!MayInclude(includes, tableName)) return false;
  std::string file = TableFilePath(tableName);
  std::string_view full = file;
  for (const std::string& path : includes.paths) {
    if (full == path) return true;
    if (full.size() > path.size() &&
        full.compare(full.size() - path.size(), path.size(), path) == 0 &&
        full[full.size() - path.size() - 1] == '/')
      return true;
  }
  return false;
}

void AddContextNames(const TListS* context, Includes& includes) {
  for (int i = 0; !includes.any && context != nullptr && i < context->count; ++i)
    if (context->items[i] != nullptr) AddName(includes, static_cast<char*>(context->items[i]));
}

}  // namespace qa_c
