// What steers a parse besides its own text, taken before and after it so that a tree parsed
// once may serve again: the file's version, the files it may include, the type-name tables it
// can read.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <set>
#include <string>

#include <vmcore/list.h>

namespace qa_c {

// What tells a file's versions apart: a rewrite within the same second keeps the seconds.
struct FileStamp {
  bool known = false;
  std::time_t seconds = 0;
  long nanoseconds = 0;
  off_t size = 0;
  ino_t inode = 0;
  dev_t device = 0;
  bool operator==(const FileStamp&) const = default;
};

// Unknown (known false) when the file cannot be read.
FileStamp StampOf(const std::string& path);

// The files a parse may include, by base name and by the names as written, or any file.
struct Includes {
  bool any = false;
  std::set<std::string, std::less<>> names;
  // The names as the parser matches them with table files: forward slashes, without the leading
  // "./" and "../" a name relative to the module starts with.
  std::set<std::string, std::less<>> paths;
  bool operator==(const Includes&) const = default;
};

// The base names of the files a text may include: every quoted or bracketed name after each
// "include" on its line. Where a comment there could carry the name to a later line, any file
// may be included. Unreadable text: none.
std::optional<Includes> IncludedNames(const std::string& path);
// Whether a parse may include the file of that path (by its base name).
bool MayInclude(const Includes& includes, const char* path);
// Whether a parse may import the type-name table of that name (a name relative to the parser's
// application directory): the table's file is an included name or ends with "/" and one.
bool MayRead(const Includes& includes, const char* tableName);
// Adds the base names of the files a level-2 parse reads as the module's context.
void AddContextNames(const TListS* context, Includes& includes);
// A traced parse prints as it goes; an update callback may act on every import.
bool ParseHasSideEffects();
// A parse prints a warning when imported tables nest too deeply, which a tree parsed once would
// not repeat: true while the chains of imports among the tables it can read are short and free
// of cycles.
bool ImportsStayShallow(const Includes& includes);
// The type-name tables a parse of the module named to the parser could read, as a text equal
// for equal tables: the tables of the other files it may include, with every table these
// reach. The module's own table is rebuilt by the parse and left out.
std::string TablesRead(const Includes& includes);
// The module's own table, as a text equal for equal tables.
std::string OwnTable();

}  // namespace qa_c
