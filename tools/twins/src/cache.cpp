#include "twins/cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "text.h"

namespace twins {

namespace {

// Cached kind numbers index a table of this size; a larger one means a cache this program cannot
// map.
constexpr int kMaxCachedKinds = 1000;

std::string CachePath(const std::string& dir, int number) {
  return dir + "/" + std::to_string(number) + ".txt";
}

// What ends the index and every file of one save: "s=" and the save's stamp (a file's line then
// gives its number of occurrences). A load demands it, so that a cache cut short or files of two
// saves mixed in one folder are refused instead of read in part.
constexpr std::string_view kEndLine = "s=";

// A stamp that no other save has: the process, the time and a count of this process's saves.
std::string NewStamp() {
  static int saves = 0;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(getpid()) + "-" +
         std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
         std::to_string(++saves);
}

// Holds a lock on a cache folder while it is written (exclusive) or read (shared), so that two
// runs saving into one folder take turns and a load never sees half of a save.
class FolderLock {
 public:
  FolderLock(const std::string& dir, bool exclusive)
      : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {}
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

bool SaveOne(const std::string& path, const SourceFile& file, const LanguageSet& languages,
             const std::string& stamp, const Console& console) {
  OutputFile out(path, console);
  if (!out.IsOpen()) return false;
  std::ostream& os = out.Stream();
  os << "p=" << file.path << '\n';
  const auto& kinds = languages.Kinds();
  for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
    os << it->name << '=' << it->number << '\n';
  }
  os << "e\n";
  for (const TokenOccurrence& o : file.occurrences) {
    os << o.kind << ' ' << o.line << ' ' << o.offset << ' ' << o.column << '\n';
  }
  os << kEndLine << stamp << ' ' << file.occurrences.size() << '\n';
  return out.Close();
}

// The role an occurrence of each kind had in a language: the role its lexemes carry when they all
// agree, none otherwise. The cache keeps kinds only, and the shipped definitions give each role
// lexeme a kind of its own.
std::vector<LexemeRole> RolesByKind(const Language& language, int kindCount) {
  std::vector<LexemeRole> roles(static_cast<std::size_t>(kindCount), LexemeRole::kNone);
  std::vector<bool> mixed(roles.size(), false);
  std::vector<bool> seen(roles.size(), false);
  for (const Lexeme& l : language.lexemes) {
    if (l.kind < 0 || l.kind >= kindCount) continue;
    const auto k = static_cast<std::size_t>(l.kind);
    if (seen[k] && roles[k] != l.role) mixed[k] = true;
    seen[k] = true;
    roles[k] = l.role;
  }
  for (std::size_t k = 0; k < roles.size(); ++k) {
    if (mixed[k]) roles[k] = LexemeRole::kNone;
  }
  return roles;
}

// Reads leading integers of a line; none when the line holds fewer or a negative one.
template <std::size_t N>
std::optional<std::array<std::int64_t, N>> ReadNumbers(std::string_view line) {
  std::array<std::int64_t, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    std::size_t end = 0;
    const std::optional<int> v = ScanDecimal(line, &end);
    if (!v || *v < 0) return std::nullopt;
    values[i] = *v;
    line.remove_prefix(end);
  }
  return values;
}

std::optional<SourceFile> LoadOne(const std::string& cachePath, int number,
                                  const std::string& stamp, const LanguageSet& languages,
                                  const SequenceSettings& settings, const Console& console) {
  std::string text;
  int error = 0;
  if (!ReadWholeFile(cachePath, text, error)) {
    ReportSystemError(console, cachePath, error);
    return std::nullopt;
  }
  enum class Stage { kPath, kKinds, kOccurrences, kEnded } stage = Stage::kPath;
  std::size_t occurrences = 0;
  bool failed = false;
  SourceFile file;
  std::vector<LexemeRole> roles;
  std::vector<int> mapping(kMaxCachedKinds, -1);  // cached number -> current kind, -1 unmapped
  ForEachLine(text, [&](std::string_view line, int) {
    switch (stage) {
      case Stage::kPath:
        if (line.substr(0, 2) != "p=") {
          *console.err << "bad first line for file " << cachePath << '\n';
          failed = true;
          return false;
        }
        if (!MakeSourceFile(line.substr(2), number, languages, console, file)) {
          failed = true;
          return false;
        }
        *console.out << "Loading Twinner Data from cache for " << file.path << '\n';
        roles = RolesByKind(*file.language, languages.KindCount());
        stage = Stage::kKinds;
        return true;
      case Stage::kKinds: {
        if (line == "e") {
          stage = Stage::kOccurrences;
          return true;
        }
        const std::size_t eq = line.find('=');
        std::optional<std::array<std::int64_t, 1>> n;
        if (eq != std::string_view::npos) n = ReadNumbers<1>(line.substr(eq + 1));
        if (!n) {
          *console.err << "Bad line in file " << cachePath << ": " << line << '\n';
          failed = true;
          return false;
        }
        if ((*n)[0] >= kMaxCachedKinds) {
          *console.err << "Internal ERROR NBMAXLOGICTOKEN needs to be extended to " << (*n)[0] + 1
                       << '\n';
          failed = true;
          return false;
        }
        const std::string_view name = line.substr(0, eq);
        const TokenKind* kind = languages.FindKindExact(name);
        if (kind == nullptr) {
          *console.err << "No equivalence for logic token " << name << " in file " << cachePath
                       << '\n';
        }
        mapping[static_cast<std::size_t>((*n)[0])] = kind == nullptr ? -1 : kind->number;
        return true;
      }
      case Stage::kOccurrences: {
        if (line.substr(0, kEndLine.size()) == kEndLine) {
          const std::string_view rest = line.substr(kEndLine.size());
          const std::size_t blank = rest.find(' ');
          const auto count = blank == std::string_view::npos
                                 ? std::nullopt
                                 : ReadNumbers<1>(rest.substr(blank + 1));
          if (rest.substr(0, blank) != stamp) {
            *console.err << "Cache file " << cachePath
                         << " is not of the save that wrote its folder's index\n";
            failed = true;
            return false;
          }
          if (!count || static_cast<std::size_t>((*count)[0]) != occurrences) {
            *console.err << "Bad line in file " << cachePath << ": " << line << '\n';
            failed = true;
            return false;
          }
          stage = Stage::kEnded;
          return true;
        }
        ++occurrences;
        const auto v = ReadNumbers<4>(line);
        if (!v) {
          *console.err << "Bad line in file " << cachePath << ": " << line << '\n';
          failed = true;
          return false;
        }
        const auto [cached, lineNumber, offset, column] = *v;
        if (cached >= kMaxCachedKinds || mapping[static_cast<std::size_t>(cached)] < 0) return true;
        const int kind = mapping[static_cast<std::size_t>(cached)];
        file.occurrences.push_back(
            {static_cast<std::uint16_t>(kind), roles[static_cast<std::size_t>(kind)],
             static_cast<int>(lineNumber), static_cast<int>(column), offset});
        return true;
      }
      case Stage::kEnded:
        *console.err << "Bad line in file " << cachePath << ": " << line << '\n';
        failed = true;
        return false;
    }
    return true;
  });
  if (failed) return std::nullopt;
  if (stage == Stage::kPath) {
    *console.err << "bad first line for file " << cachePath << '\n';
    return std::nullopt;
  }
  if (stage == Stage::kKinds) {
    *console.err << "No line e for file " << cachePath << '\n';
    return std::nullopt;
  }
  if (stage != Stage::kEnded) {
    *console.err << "Cache file " << cachePath << " is cut short\n";
    return std::nullopt;
  }
  BuildSequence(file, languages, settings);
  return file;
}

}  // namespace

bool SaveCaches(const std::string& dir, const FileList& files, const LanguageSet& languages,
                const Console& console) {
  const FolderLock lock(dir, true);
  OutputFile index(dir + "/__files__.txt", console);
  if (!index.IsOpen()) return false;
  const std::string stamp = NewStamp();
  std::ostream& os = index.Stream();
  os << 'N' << files.files.size() << '\n';
  for (const SourceFile& f : files.files) os << f.number << '\n';
  os << kEndLine << stamp << '\n';
  bool ok = true;
  for (const SourceFile& f : files.files) {
    ok = SaveOne(CachePath(dir, f.number), f, languages, stamp, console) && ok;
  }
  // The index last: until the files are all in place a load finds the old save whole.
  return index.Close() && ok;
}

CacheLoad LoadCaches(const std::string& dir, const std::string* referencePath,
                     const LanguageSet& languages, const SequenceSettings& settings,
                     const Console& console) {
  CacheLoad load;
  const FolderLock lock(dir, false);
  const std::string index = dir + "/__files__.txt";
  std::string text;
  int error = 0;
  if (!ReadWholeFile(index, text, error)) {
    ReportSystemError(console, index, error);
    load.complete = false;
    load.files.listRead = false;
  } else {
    std::vector<int> numbers;
    std::optional<int> count;
    std::optional<std::string> stamp;
    bool bad = false;
    ForEachLine(text, [&](std::string_view line, int) {
      if (!count) {
        count = line.substr(0, 1) == "N" ? ScanDecimal(line.substr(1)) : std::nullopt;
        if (!count || *count < 0) {
          *console.err << "Bad line in file " << index << ": " << line << '\n';
          bad = true;
          return false;
        }
        return true;
      }
      if (static_cast<int>(numbers.size()) == *count) {
        if (line.substr(0, kEndLine.size()) == kEndLine) {
          stamp = std::string(line.substr(kEndLine.size()));
        } else {
          *console.err << "Bad line in file " << index << ": " << line << '\n';
          bad = true;
        }
        return false;
      }
      const std::optional<int> n = ScanDecimal(line);
      if (!n || *n < 0) {
        *console.err << "Bad line in file " << index << ": " << line << '\n';
        load.complete = false;
      } else {
        numbers.push_back(*n);
      }
      return true;
    });
    if (!bad && !stamp) *console.err << "Cache index " << index << " is cut short\n";
    // An index cut short or damaged names no file to load: what it lists may be of another save.
    if (bad || !stamp) {
      numbers.clear();
      load.complete = false;
    }
    for (int n : numbers) {
      std::optional<SourceFile> file =
          LoadOne(CachePath(dir, n), static_cast<int>(load.files.files.size()), *stamp, languages,
                  settings, console);
      if (file) {
        load.files.files.push_back(std::move(*file));
      } else {
        load.complete = false;
      }
    }
  }
  if (referencePath != nullptr) {
    std::string normalized = *referencePath;
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    for (std::size_t i = 0; i < load.files.files.size(); ++i) {
      if (load.files.files[i].path == normalized) {
        load.files.reference = static_cast<int>(i);
        break;
      }
    }
    SourceFile file;
    if (load.files.reference < 0 &&
        MakeSourceFile(*referencePath, static_cast<int>(load.files.files.size()), languages,
                       console, file)) {
      load.files.reference = static_cast<int>(load.files.files.size());
      if (!Tokenize(file, languages, settings, nullptr, console)) load.complete = false;
      load.files.files.push_back(std::move(file));
    }
  }
  return load;
}

}  // namespace twins
