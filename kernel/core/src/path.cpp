// Paths, wildcard matching, directory walks and the UTF-8 file functions.
#include "vmcore/path.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/tempfile.h"
#include "platform/utf8.h"
#include "vmcore/mem.h"

// ---- UTF-8 file functions: file names are UTF-8 already ----

int utfopen(const char* path, int flags, int mode) { return ::open(path, flags, mode); }
FILE* utffopen(const char* path, const char* mode) { return std::fopen(path, mode); }
FILE* utffreopen(const char* path, const char* mode, FILE* stream) {
  return std::freopen(path, mode, stream);
}
FILE* utfpopen(const char* command, const char* mode) { return ::popen(command, mode); }
int utfsystem(const char* command) { return std::system(command); }
int utfstat(const char* path, struct stat* record) { return ::stat(path, record); }
int utfaccess(const char* path, int mode) { return ::access(path, mode); }
int utfunlink(const char* path) { return ::unlink(path); }
int utfmkdir(const char* path) { return ::mkdir(path, 0777); }
int utfrename(const char* oldPath, const char* newPath) { return std::rename(oldPath, newPath); }

char* utftempnam(const char* directory, const char* prefix) {
  const std::string dir = directory && *directory ? directory : plat::TempDir();
  const plat::TempFile made = plat::MakeTempFile(dir + "/" + (prefix ? prefix : ""));
  if (made.fd < 0) return nullptr;
  ::close(made.fd);
  return ::strdup(made.path.c_str());
}

char* utfgetcwd(char* buffer, int size) {
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return nullptr;
  if (!buffer) return cwd;
  std::size_t n = std::strlen(cwd);
  char* result = nullptr;
  if (size >= 2 && n <= static_cast<std::size_t>(size) - 2) {
    std::memcpy(buffer, cwd, n + 1);
    result = buffer;
  }
  std::free(cwd);
  return result;
}

char* utfgetdcwd(int, char* buffer, int size) { return utfgetcwd(buffer, size); }

// ---- conversions ----

wchar_t* utf2wchar(const char* text) {
  if (!text) return nullptr;
  std::size_t n = std::strlen(text);
  auto* out = static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t)));
  if (!out) return nullptr;
  std::size_t k = 0;
  auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    unsigned c = *p++;
    unsigned extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    unsigned value = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    bool bad = c >= 0x80 && extra == 0;
    for (unsigned i = 0; i < extra; ++i) {
      if ((*p & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      value = (value << 6) | (*p++ & 0x3F);
    }
    out[k++] = static_cast<wchar_t>(bad ? 0xFFFD : value);
  }
  out[k] = 0;
  return out;
}

char* wchar2utf(const wchar_t* text) {
  if (!text) return nullptr;
  std::string out;
  for (const wchar_t* p = text; *p; ++p) plat::utf8::Append(out, static_cast<char32_t>(*p));
  return ::strdup(out.c_str());
}

char** wchar2utf_args(int count, wchar_t** arguments) {
  auto** out =
      static_cast<char**>(std::malloc((static_cast<std::size_t>(count) + 1) * sizeof(char*)));
  if (!out) return nullptr;
  for (int i = 0; i < count; ++i) out[i] = wchar2utf(arguments[i]);
  out[count] = nullptr;
  return out;
}

// ---- path arithmetic ----

namespace {

// The results of the four path operations; grows with the paths it is given.
std::string g_path;

bool HasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

char DriveOf(const std::string& s) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
}

std::string Slashes(const char* p) { return plat::path::ToSlashes(p ? p : ""); }

std::string CurrentDirectory() {
  char* cwd = utfgetcwd(nullptr, 0);
  std::string s = cwd ? cwd : "";
  std::free(cwd);
  return s;
}

}  // namespace

const char* Path_Append(const char* directory, const char* rawName) {
  std::string name = Slashes(rawName);
  std::string dir;
  bool useDirectory = directory != nullptr;
  std::string drivePrefix;
  if (HasDrive(name)) {
    if (name.size() == 2 || name[2] == '/') return (g_path = name).c_str();
    // Drive-relative name: the directory counts only when it is on that drive.
    char drive = DriveOf(name);
    name.erase(0, 2);
    std::string d = Slashes(directory);
    if (useDirectory && HasDrive(d) && DriveOf(d) == drive) {
      drivePrefix = std::string(1, drive) + ":";
      dir = d.substr(2);
    } else {
      useDirectory = false;
    }
  } else if (useDirectory) {
    dir = Slashes(directory);
  }
  if (!name.empty() && name[0] == '/') return (g_path = name).c_str();
  std::string result = useDirectory ? drivePrefix + dir : CurrentDirectory();
  std::size_t at = 0;
  for (;;) {
    if (name.compare(at, 2, "./") == 0) {
      at += 2;
    } else if (name.compare(at, 3, "../") == 0) {
      at += 3;
      std::size_t cut = result.rfind('/');
      if (cut != std::string::npos) result.erase(cut);
    } else {
      break;
    }
  }
  result += '/';
  result.append(name, at, std::string::npos);
  return (g_path = result).c_str();
}

const char* Path_Fullname(const char* name) { return Path_Append(nullptr, name); }

const char* Path_Relname(const char* rawPath, const char* rawDirectory) {
  std::string path = Slashes(rawPath);
  std::string dir = Slashes(rawDirectory);
  std::string drivePrefix;
  if (HasDrive(path)) {
    if (path.size() == 2 || path[2] != '/') return (g_path = path).c_str();
    if (rawDirectory) {
      if (!HasDrive(dir) || DriveOf(dir) != DriveOf(path)) return (g_path = path).c_str();
      drivePrefix = path.substr(0, 2);
      path.erase(0, 2);
    }
  }
  if (HasDrive(dir)) dir.erase(0, 2);
  if (path.compare(0, 2, "./") == 0) return (g_path = path).c_str();
  if (!path.empty() && path[0] != '/') return (g_path = "./" + path).c_str();
  if (rawDirectory && !dir.empty() && path.compare(0, dir.size(), dir) == 0) {
    if (path.size() > dir.size() && path[dir.size()] == '/')
      return (g_path = "." + path.substr(dir.size())).c_str();
    if (dir.back() == '/') return (g_path = "./" + path.substr(dir.size())).c_str();
    if (path.size() == dir.size()) return (g_path = "./").c_str();
  }
  return (g_path = drivePrefix + path).c_str();
}

const char* Path_Parent(const char* rawPath) {
  if (!rawPath || !*rawPath) return nullptr;
  std::string path = Slashes(rawPath);
  bool rooted = path[0] == '/';
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t cut = path.rfind('/');
  if (cut != std::string::npos) path.erase(cut);
  // The parent of a file in the root is the root itself.
  if (path.empty() && rooted && rawPath[1]) path = "/";
  if (path.empty() || (path == "/" && !rawPath[1])) return nullptr;
  return (g_path = path).c_str();
}

const char* Path_Lastname(const char* path) {
  const char* p = path;
  if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') p += 2;
  for (const char* q = p; *q; ++q)
    if (plat::path::IsSeparator(*q)) p = q + 1;
  return p;
}

int Path_Lstat(const char* path, struct stat* record) {
  return utfstat(Slashes(path).c_str(), record);
}

int Path_FileType(const char* rawPath) {
  std::string path = Slashes(rawPath);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat record;
  if (utfstat(path.c_str(), &record) != 0) return -1;
  return static_cast<int>(record.st_mode & 0xF000);
}

int Path_Owner(const char* path, void*, char* name, int size) {
  struct stat record;
  if (utfstat(Slashes(path).c_str(), &record) != 0) return 0;
  std::vector<char> scratch(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(record.st_uid, &entry, scratch.data(), scratch.size(), &found) != 0 || !found)
    return 0;
  std::size_t n = std::strlen(found->pw_name);
  if (size <= 0 || n + 1 > static_cast<std::size_t>(size)) return 0;
  std::memcpy(name, found->pw_name, n + 1);
  return 1;
}

// ---- wildcard matching ----

namespace {

struct Matcher {
  int flags;
  const char* nameStart;

  bool Sep(char c) const { return plat::path::IsSeparator(c); }
  bool Escapes() const { return !(flags & PATH_MATCH_NOESCAPE); }
  bool PathMode() const { return flags & PATH_MATCH_PATHNAME; }
  bool LeadingPeriod(const char* n) const {
    if (!(flags & PATH_MATCH_PERIOD) || *n != '.') return false;
    return n == nameStart || (PathMode() && Sep(n[-1]));
  }

  // Index just past the ']' of a set starting at p (after '['), or npos when unclosed.
  static std::size_t SetEnd(const std::string& p, std::size_t at) {
    std::size_t i = at;
    if (i < p.size() && (p[i] == '!' || p[i] == '^')) ++i;
    for (; i < p.size(); ++i)
      if (p[i] == ']') return i + 1;
    return std::string::npos;
  }

  bool InSet(const std::string& p, std::size_t from, std::size_t close, signed char c) const {
    bool negate = from < close && (p[from] == '!' || p[from] == '^');
    if (negate) ++from;
    bool member = false;
    for (std::size_t i = from; i < close; ++i) {
      if (i + 2 < close && p[i + 1] == '-') {
        auto lo = static_cast<signed char>(p[i]), hi = static_cast<signed char>(p[i + 2]);
        if (c >= lo && c <= hi) member = true;
        i += 2;
      } else if (static_cast<signed char>(p[i]) == c) {
        member = true;
      }
    }
    return member != negate;
  }

  // Expands the braces at p[at] ('{') and tries each alternative followed by the rest.
  bool Braces(const char* n, const std::string& p, std::size_t at) const {
    std::vector<std::string> alternatives(1);
    int depth = 0;
    std::size_t i = at + 1;
    for (; i < p.size(); ++i) {
      char c = p[i];
      if (c == '|' && Escapes() && i + 1 < p.size()) {
        alternatives.back() += c;
        alternatives.back() += p[++i];
        continue;
      }
      if (c == '{') ++depth;
      if (c == '}') {
        if (depth == 0) break;
        --depth;
      }
      if (c == ',' && depth == 0) {
        alternatives.emplace_back();
        continue;
      }
      alternatives.back() += c;
    }
    std::string rest = i < p.size() ? p.substr(i + 1) : std::string();
    for (const std::string& a : alternatives)
      if (Match(n, a + rest, 0)) return true;
    return false;
  }

  bool Match(const char* n, const std::string& p, std::size_t at) const {
    while (at < p.size()) {
      char c = p[at];
      switch (c) {
        case '*': {
          std::size_t stars = 0;
          while (at < p.size() && p[at] == '*') ++at, ++stars;
          bool single = stars == 1;
          if (single && LeadingPeriod(n)) return false;
          if (at == p.size()) {
            if (!single || !PathMode()) return true;
            for (const char* q = n; *q; ++q)
              if (Sep(*q)) return false;
            return true;
          }
          if (single && PathMode() && Sep(p[at])) {
            while (*n && !Sep(*n)) ++n;
            if (!*n) return false;
            continue;  // the separator of the pattern meets the one found
          }
          for (; *n; ++n) {
            if (Match(n, p, at)) return true;
            if (single && PathMode() && Sep(*n)) return false;
          }
          return false;
        }
        case '?':
          if (!*n || (PathMode() && Sep(*n)) || LeadingPeriod(n)) return false;
          ++n;
          ++at;
          break;
        case '[': {
          std::size_t close = SetEnd(p, at + 1);
          if (close == std::string::npos || !*n || (PathMode() && Sep(*n))) return false;
          if (!InSet(p, at + 1, close - 1, static_cast<signed char>(*n))) return false;
          ++n;
          at = close;
          break;
        }
        case '{': return Braces(n, p, at);
        case '}':
          ++at;  // outside braces a closing brace is ignored
          break;
        case '|':
          if (Escapes()) {
            if (at + 1 < p.size()) ++at;
            c = p[at];
          }
          [[fallthrough]];
        default:
          if (!*n) return false;
          if (!(*n == c || (Sep(*n) && Sep(c)))) return false;
          ++n;
          ++at;
          break;
      }
    }
    return *n == 0;
  }
};

}  // namespace

int Path_NameMatch(const char* name, const char* pattern, int flags) {
  Matcher m{flags, name};
  return m.Match(name, pattern, 0) ? 1 : 0;
}

// ---- directory walks ----

namespace {

const char* ReadEntry(Path_ChildIterP it) {
  std::free(it->name);
  it->name = nullptr;
  if (!it->handle) return nullptr;
  while (dirent* e = ::readdir(static_cast<DIR*>(it->handle))) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    it->name = ::strdup(e->d_name);
    return it->name;
  }
  ::closedir(static_cast<DIR*>(it->handle));
  it->handle = nullptr;
  return nullptr;
}

}  // namespace

void Path_Child_Init(void*, Path_ChildIterP iterator) {
  iterator->handle = nullptr;
  iterator->name = nullptr;
}

const char* Path_Child_First(const char* directory, Path_ChildIterP iterator) {
  iterator->handle = ::opendir(Slashes(directory).c_str());
  iterator->name = nullptr;
  return ReadEntry(iterator);
}

const char* Path_Child_Next(Path_ChildIterP iterator) { return ReadEntry(iterator); }

int Path_Child_Stop(Path_ChildIterP iterator) { return iterator->handle == nullptr; }

void Path_Child_DelIter(Path_ChildIterP iterator) {
  std::free(iterator->name);
  iterator->name = nullptr;
  if (iterator->handle) ::closedir(static_cast<DIR*>(iterator->handle));
  iterator->handle = nullptr;
}

namespace {

void SetWalkPath(Path_ChildRecP walk, const std::string& path) {
  std::size_t needed = path.size() + 1;
  if (needed > walk->pathSize) {
    std::size_t size = walk->pathSize ? walk->pathSize : 1024;
    while (size < needed) size *= 2;
    walk->path = static_cast<char*>(Mem_ReallocSpace(walk->path, walk->pathSize, size, _mem_space));
    walk->pathSize = size;
  }
  std::memcpy(walk->path, path.c_str(), needed);
}

std::string WalkParent(const std::string& p) {
  std::size_t cut = p.rfind('/');
  return cut == std::string::npos ? std::string() : p.substr(0, cut);
}

const char* Found(Path_ChildRecP walk, const std::string& base, const char* name) {
  std::string path = base + "/" + name;
  SetWalkPath(walk, path);
  walk->isDirectory = Path_FileType(path.c_str()) == 0x4000;
  return walk->path;
}

// Enters the directory named by the walk's path; the first entry's path, or null when empty.
const char* Enter(Path_ChildRecP walk) {
  auto* it = static_cast<Path_ChildIterP>(Mem_AllocSizeSpace(sizeof(Path_ChildIterS), _mem_space));
  const char* name = Path_Child_First(walk->path, it);
  if (!name) {
    Path_Child_DelIter(it);
    Mem_FreeSizeSpace(it, sizeof *it, _mem_space);
    walk->isDirectory = 0;
    return nullptr;
  }
  TList_Append(&walk->stack, it);
  return Found(walk, walk->path, name);
}

void Pop(Path_ChildRecP walk) {
  auto* it = static_cast<Path_ChildIterP>(walk->stack.items[walk->stack.count - 1]);
  Path_Child_DelIter(it);
  Mem_FreeSizeSpace(it, sizeof *it, _mem_space);
  TList_Remove(&walk->stack, walk->stack.count - 1);
}

}  // namespace

const char* Path_ChildRec_First(const char* directory, Path_ChildRecP walk) {
  walk->path = nullptr;
  walk->pathSize = 0;
  walk->isDirectory = 0;
  walk->stack = TListS{0, 0, nullptr};
  SetWalkPath(walk, Slashes(directory));
  return Enter(walk);
}

const char* Path_ChildRec_Next(Path_ChildRecP walk) {
  if (walk->isDirectory) {
    if (const char* p = Enter(walk)) return p;
  }
  std::string base = WalkParent(walk->path);
  while (walk->stack.count > 0) {
    auto* it = static_cast<Path_ChildIterP>(walk->stack.items[walk->stack.count - 1]);
    if (const char* name = Path_Child_Next(it)) return Found(walk, base, name);
    Pop(walk);
    base = WalkParent(base);
  }
  SetWalkPath(walk, base);
  walk->isDirectory = 0;
  return nullptr;
}

int Path_ChildRec_Stop(Path_ChildRecP walk) { return walk->stack.count == 0; }

void Path_ChildRec_DelIter(Path_ChildRecP walk) {
  while (walk->stack.count > 0) Pop(walk);
  TList_Destroy(&walk->stack);
  walk->stack = TListS{0, 0, nullptr};
  if (walk->path) Mem_FreeSizeSpace(walk->path, walk->pathSize, _mem_space);
  walk->path = nullptr;
  walk->pathSize = 0;
}
