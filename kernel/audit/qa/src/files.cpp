// The application's file table: from a list file or from a file-name filter.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <vmcore/path.h>

#include "engine_internal.h"
#include "vql/view_table.h"

namespace plat::audit {

namespace {

// Fills the caller's file list in one of two ways: from the rows of a list file, or by walking the
// application directory and matching names against patterns. Both append kernel-space copies of
// the names and return 0, or return 1 before appending anything when the input cannot be used. The
// list-file way also sets the engine's language and records a state, a cache name and a read path
// per module in the tables it is given. Cache names and read paths are checked first, and a
// refused one is reported while its module stays in the list.
bool SameWord(const std::string& a, const char* b) {
  std::string other = b != nullptr ? b : "";
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The match is exact, case included. The -1 for a missing column can go straight to Cell, which
// then yields an empty text, so an absent optional column behaves like a blank cell.
int ColumnIndex(const ViewTable& table, const char* name) {
  for (std::size_t i = 0; i < table.columns.size(); ++i)
    if (table.columns[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string Cell(const std::vector<ViewCell>& row, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < row.size() ? row[index].text : "";
}

// Puts a text under the module's key. A table that copies neither keys nor values gets the
// list's own text as key and a kernel-space copy as value, which its owner frees.
void PutText(Hash_TableP table, char* key, const std::string& value) {
  if (table == nullptr) return;
  // Mode bit 8 marks a table that copies values. Such a table can take the caller's temporary
  // text; any other needs a copy that outlives the row.
  void* stored = (table->mode & 8) != 0 ? const_cast<char*>(value.c_str())
                                        : static_cast<void*>(Audit_StrDup(value.c_str()));
  Hash_Put(key, stored, table);
}

// A cache name names files in the data folder's cache folder: one name, no separator, no "." or
// "..". A read path names a file below the application's folder: relative, and no ".." in it.
// Anything else would reach outside them.
bool IsCacheName(const std::string& name) {
  // An empty name passes this test, so the caller checks for emptiness before it.
  return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

bool StaysBelow(const std::string& path) {
  // Refuses absolute paths, and drive prefixes such as "C:" through the colon in second place.
  if (path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'))
    return false;
  // Compares whole components: "a/../b" is split into "a" and "..", and fails at the second, while
  // "a..b/c" passes. After a trailing separator the last component is empty, which is harmless,
  // and the next step moves past the size and ends the loop.
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = path.find_first_of("/\\", at);
    if (end == std::string::npos) end = path.size();
    if (path.compare(at, end - at, "..") == 0) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

}  // namespace plat::audit

int Audit_TableFiles(TListS* files, const char* applicationDir, const char* listFile,
                     const char* kind, Hash_TableP states, Hash_TableP cacheNames,
                     Hash_TableP readPaths) {
  using namespace plat::audit;
  (void)applicationDir;
  ViewTable table;
  std::string error;
  if (files == nullptr || listFile == nullptr || !ReadViewTable(listFile, &table, &error)) {
    // The caller cannot analyse without its files: the reason is shown.
    AddHistory("List file: " + (error.empty() ? std::string("none") : error), true);
    return 1;
  }
  // The language of the modules, as the module table names it.
  static const char* const kLanguages[][2] = {
      {"C", "c"}, {"CXX", "cpp"}, {"JAVA", "java"}, {"ADA", "ada"}};
  // Cleared first, so an unknown or null kind leaves the language empty instead of keeping that of
  // an earlier list file.
  Engine().language.clear();
  for (const auto& pair : kLanguages)
    if (kind != nullptr && SameWord(pair[0], kind)) Engine().language = pair[1];
  int module = ColumnIndex(table, "module");
  if (module < 0) {
    AddHistory(std::string("List file ") + listFile + ": no module column", true);
    return 1;
  }
  int language = ColumnIndex(table, "language");
  int state = ColumnIndex(table, "state");
  int cache = ColumnIndex(table, "cache");
  int read = ColumnIndex(table, "read");
  std::set<std::string> seen;
  for (const auto& row : table.rows) {
    std::string name = Cell(row, module);
    // The name is remembered before the language test, so the first row of a name settles it, even
    // if that row is then skipped.
    if (name.empty() || name == " " || !seen.insert(name).second) continue;
    std::string lang = Cell(row, language);
    // A row without a language is kept for every kind, and a null kind keeps all rows.
    if (!lang.empty() && kind != nullptr && !SameWord(lang, kind)) continue;
    long value = 1;
    if (state >= 0 && !Cell(row, state).empty()) {
      char* end = nullptr;
      std::string text = Cell(row, state);
      value = std::strtol(text.c_str(), &end, 10);
      // The whole text must be a number from 0 to 2. "2x" stops at the x and "7" is out of range,
      // so both are reported and become 1, the same value as a blank cell.
      if (*end != '\0' || value < 0 || value > 2) {
        AddHistory(std::string("List file ") + listFile + ": bad state " + text + " of " + name +
                   ", parsed");
        value = 1;
      }
    }
    // This one copy is both the list's item and the key handed to the tables, so it must live as
    // long as any table that does not copy its keys.
    char* copy = Audit_StrDup(name.c_str());
    TList_Append(files, copy);
    // Mode bit 4 marks a table that copies keys; it can take the row's own string, which is gone
    // after this iteration. The state is stored in the pointer value itself, so there is nothing
    // to free.
    if (states != nullptr)
      Hash_Put((states->mode & 4) != 0 ? name.c_str() : copy,
               reinterpret_cast<void*>(static_cast<intptr_t>(value)), states);
    const std::string cacheName = Cell(row, cache);
    if (!cacheName.empty() && IsCacheName(cacheName)) {
      PutText(cacheNames, copy, cacheName);
    } else if (!cacheName.empty()) {
      AddHistory(std::string("List file ") + listFile + ": cache name " + cacheName + " of " +
                     name + " leaves the cache folder, its own name used",
                 true);
    }
    const std::string readPath = Cell(row, read);
    if (!readPath.empty() && StaysBelow(readPath)) {
      PutText(readPaths, copy, readPath);
    } else if (!readPath.empty()) {
      AddHistory(std::string("List file ") + listFile + ": read path " + readPath + " of " + name +
                     " leaves the application folder, the module itself read",
                 true);
    }
  }
  return 0;
}

int Audit_FilterFiles(TListS* files, const char* applicationDir, const char* filter) {
  using namespace plat::audit;
  namespace fs = std::filesystem;
  if (files == nullptr || applicationDir == nullptr) return 1;
  std::vector<std::string> patterns;
  // A null filter means every file, but an empty one yields no patterns and so an empty result
  // that still returns 0.
  std::string text = filter != nullptr ? filter : "*";
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = text.find_first_of("; \t", i);
    if (end == std::string::npos) end = text.size();
    if (end > i) patterns.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  std::error_code error;
  // Unreadable subdirectories are passed over, and links to directories are not followed. A start
  // directory that cannot be opened sets the error.
  fs::recursive_directory_iterator it(applicationDir, fs::directory_options::skip_permission_denied,
                                      error);
  if (error) {
    AddHistory(std::string("Cannot read ") + applicationDir);
    return 1;
  }
  std::vector<std::string> found;
  for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (!it->is_regular_file(error)) continue;
    std::string relative = fs::relative(it->path(), applicationDir, error).generic_string();
    std::string name = it->path().filename().string();
    for (const std::string& pattern : patterns) {
      // A pattern with a slash is matched against the path relative to the application directory,
      // one without against the bare file name at any depth. So "*.c" also finds "src/a.c".
      bool withDirs = pattern.find('/') != std::string::npos;
      if (Path_NameMatch(withDirs ? relative.c_str() : name.c_str(), pattern.c_str(),
                         withDirs ? PATH_MATCH_PATHNAME : 0) == 1) {
        found.push_back(relative);
        // One match is enough; going on would list a file twice when two patterns fit it.
        break;
      }
    }
  }
  // Directory iteration has no defined order, so sorting makes the list the same from run to run.
  std::sort(found.begin(), found.end());
  for (const std::string& file : found) TList_Append(files, Audit_StrDup(file.c_str()));
  return 0;
}
