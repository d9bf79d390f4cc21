#include "platform/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/file.h"
#include "platform/install_settings.h"
#include "platform/path.h"
#include "platform/userdirs.h"

namespace plat {

namespace {

// File layout: "[Key\Sub]" section lines, "Name=Data" entry lines, ';' or '#' comment lines.
// Data is taken literally after the first '=' (so it may hold '=' and ';'); data that would not
// survive that (surrounding blanks, line breaks, other control characters, a leading quote) is
// written quoted with C escapes.

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// "a/b\\c\\" -> "a\b\c": one '\' between the parts, none at either end.
std::string CanonicalKey(std::string_view key) {
  std::string out;
  bool pending = false;
  for (char c : key) {
    if (c == '/' || c == '\\') {
      pending = !out.empty();
      continue;
    }
    if (pending) out += '\\';
    pending = false;
    out += c;
  }
  return out;
}

bool NeedsQuoting(std::string_view data) {
  if (data.empty()) return false;
  if (data.front() == ' ' || data.front() == '\t' || data.back() == ' ' || data.back() == '\t')
    return true;
  if (data.front() == '"') return true;
  for (unsigned char c : data)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

std::string Quote(std::string_view data) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : data) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string DecodeData(std::string_view raw) {
  std::string_view t = Trim(raw);
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') return std::string(t);
  std::string out;
  std::string_view body = t.substr(1, t.size() - 2);
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c != '\\' || i + 1 == body.size()) {
      out += c;
      continue;
    }
    char n = body[++i];
    switch (n) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x':
        if (i + 2 < body.size() && HexDigit(body[i + 1]) >= 0 && HexDigit(body[i + 2]) >= 0) {
          out += static_cast<char>(HexDigit(body[i + 1]) * 16 + HexDigit(body[i + 2]));
          i += 2;
        } else {
          out += "\\x";
        }
        break;
      case '\\':
      case '"': out += n; break;
      default:  // not an escape we write: keep it as it stands
        out += '\\';
        out += n;
        break;
    }
  }
  return out;
}

std::string EncodeData(std::string_view data) {
  return NeedsQuoting(data) ? Quote(data) : std::string(data);
}

// One parsed line of a settings file; the text is kept so a rewrite changes only what it must.
struct Line {
  enum Kind { kOther, kSection, kEntry } kind = kOther;
  std::string text;
  std::string section;  // kSection: canonical key
  std::string name;     // kEntry: value name as written
};

std::vector<Line> ParseLines(const std::string& content) {
  std::vector<Line> lines;
  // A byte-order mark left by a Windows editor is not part of the first line.
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::istringstream in(content.compare(0, kBom.size(), kBom) == 0 ? content.substr(kBom.size())
                                                                   : content);
  std::string raw;
  while (std::getline(in, raw)) {
    Line line;
    line.text = raw;
    std::string_view t = Trim(raw);
    if (t.empty() || t.front() == ';' || t.front() == '#') {
      line.kind = Line::kOther;
    } else if (t.front() == '[' && t.back() == ']') {
      line.kind = Line::kSection;
      line.section = CanonicalKey(Trim(t.substr(1, t.size() - 2)));
    } else {
      size_t eq = t.find('=');
      if (eq != std::string_view::npos) {
        line.kind = Line::kEntry;
        line.name = std::string(Trim(t.substr(0, eq)));
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string EntryData(const Line& line) {
  size_t eq = line.text.find('=');
  return DecodeData(std::string_view(line.text).substr(eq + 1));
}

bool ReadFile(const std::string& file, std::string& content) {
  content.clear();
  if (file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  content = ss.str();
  return true;
}

std::vector<Line> LoadFile(const std::string& file) {
  std::string content;
  if (!ReadFile(file, content)) return {};
  return ParseLines(content);
}

// Calls f(line) for every entry of the section key (all sections spelled alike, in file order).
template <typename F>
void ForEachEntry(const std::vector<Line>& lines, const std::string& key, F f) {
  bool in = false;
  for (const Line& line : lines) {
    if (line.kind == Line::kSection)
      in = EqualNoCase(line.section, key);
    else if (in && line.kind == Line::kEntry)
      f(line);
  }
}

bool MakeDirs(const std::string& dir) {
  if (dir.empty() || path::IsDirectory(dir)) return true;
  std::string parent = path::DirName(dir);
  if (parent != dir && !MakeDirs(parent)) return false;
  return mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

// Serialises read-modify-write cycles on the user file between processes and threads.
class FileLock {
 public:
  explicit FileLock(const std::string& file) {
    fd_ = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::string Join(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) {
    out += l.text;
    out += '\n';
  }
  return out;
}

bool ValidName(std::string_view name) {
  if (name != Trim(name)) return false;
  if (!name.empty() && (name.front() == ';' || name.front() == '#' || name.front() == '['))
    return false;
  for (unsigned char c : name)
    if (c == '=' || c < 0x20 || c == 0x7f) return false;
  return true;
}

bool ValidKey(const std::string& key) {
  if (key.empty()) return false;
  for (unsigned char c : key)
    if (c == '[' || c == ']' || c < 0x20 || c == 0x7f) return false;
  return key == Trim(key);
}

}  // namespace

SettingsStore::SettingsStore(std::string machineFile, std::string userFile)
    : machineFile_(std::move(machineFile)), userFile_(std::move(userFile)) {}

SettingsStore& SettingsStore::Instance() {
  static SettingsStore store = [] {
    std::string machine = path::Join(path::InstallDir(), "etc/settings.ini");
    std::string config = UserConfigDir();
    std::string user = config.empty() ? std::string() : path::Join(config, "morvane/settings.ini");
    return SettingsStore(machine, user);
  }();
  return store;
}

std::optional<std::string> SettingsStore::Get(std::string_view key,
                                              std::string_view valueName) const {
  std::string k = CanonicalKey(key);
  for (const std::string* file : {&userFile_, &machineFile_}) {
    std::optional<std::string> found;
    ForEachEntry(LoadFile(*file), k, [&](const Line& line) {
      if (!found && EqualNoCase(line.name, valueName)) found = EntryData(line);
    });
    if (found) return found;
  }
  return std::nullopt;
}

bool SettingsStore::Set(std::string_view key, std::string_view valueName, std::string_view data) {
  std::string k = CanonicalKey(key);
  if (userFile_.empty() || !ValidKey(k) || !ValidName(valueName)) return false;
  if (!MakeDirs(path::DirName(userFile_))) return false;
  FileLock lock(userFile_);
  if (!lock.Held()) return false;

  std::string content;
  bool exists = ReadFile(userFile_, content);
  if (!exists && path::Exists(userFile_)) return false;  // there but unreadable: never clobber it
  std::vector<Line> lines = ParseLines(content);

  Line entry;
  entry.kind = Line::kEntry;
  entry.name = std::string(valueName);
  entry.text = std::string(valueName) + "=" + EncodeData(data);

  // Replace the first entry of that name in the key, drop later duplicates.
  bool in = false, replaced = false;
  size_t last_in_section = std::string::npos;
  std::vector<Line> out;
  out.reserve(lines.size() + 2);
  for (Line& line : lines) {
    if (line.kind == Line::kSection) in = EqualNoCase(line.section, k);
    if (in && line.kind == Line::kEntry && EqualNoCase(line.name, valueName)) {
      if (!replaced) {
        // The name keeps the spelling it already has, as a registry value does.
        Line kept = entry;
        kept.name = line.name;
        kept.text = line.name + "=" + EncodeData(data);
        out.push_back(std::move(kept));
      }
      replaced = true;
      last_in_section = out.size() - 1;
      continue;
    }
    out.push_back(std::move(line));
    if (in && out.back().kind != Line::kOther) last_in_section = out.size() - 1;
  }
  if (!replaced) {
    if (last_in_section != std::string::npos) {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(last_in_section) + 1, entry);
    } else {
      if (!out.empty() && !Trim(out.back().text).empty()) out.push_back(Line{});
      Line section;
      section.kind = Line::kSection;
      section.section = k;
      section.text = "[" + k + "]";
      out.push_back(section);
      out.push_back(entry);
    }
  }
  return WriteFileAtomically(userFile_, Join(out));
}

bool SettingsStore::Remove(std::string_view key, std::string_view valueName) {
  std::string k = CanonicalKey(key);
  if (userFile_.empty()) return false;
  FileLock lock(userFile_);
  if (!lock.Held()) return false;
  std::string content;
  if (!ReadFile(userFile_, content)) return false;
  std::vector<Line> lines = ParseLines(content);
  bool in = false, removed = false;
  std::vector<Line> out;
  out.reserve(lines.size());
  for (Line& line : lines) {
    if (line.kind == Line::kSection) in = EqualNoCase(line.section, k);
    if (in && line.kind == Line::kEntry && EqualNoCase(line.name, valueName)) {
      removed = true;
      continue;
    }
    out.push_back(std::move(line));
  }
  if (!removed) return false;
  return WriteFileAtomically(userFile_, Join(out));
}

namespace {

// Adds name to names unless a case-insensitive equal is there already (the first spelling wins).
void AddUnique(std::vector<std::string>& names, std::set<std::string>& seen,
               const std::string& name) {
  if (seen.insert(Lower(name)).second) names.push_back(name);
}

void SortNoCase(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string la = Lower(a), lb = Lower(b);
    return la != lb ? la < lb : a < b;
  });
}

}  // namespace

std::vector<std::string> SettingsStore::SubKeys(std::string_view key) const {
  std::string k = CanonicalKey(key);
  std::string prefix = k.empty() ? std::string() : Lower(k) + "\\";
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string* file : {&userFile_, &machineFile_}) {
    for (const Line& line : LoadFile(*file)) {
      if (line.kind != Line::kSection || line.section.size() <= prefix.size()) continue;
      if (Lower(line.section.substr(0, prefix.size())) != prefix) continue;
      std::string rest = line.section.substr(prefix.size());
      AddUnique(names, seen, rest.substr(0, rest.find('\\')));
    }
  }
  SortNoCase(names);
  return names;
}

std::vector<std::string> SettingsStore::ValueNames(std::string_view key) const {
  std::string k = CanonicalKey(key);
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string* file : {&userFile_, &machineFile_})
    ForEachEntry(LoadFile(*file), k, [&](const Line& line) { AddUnique(names, seen, line.name); });
  SortNoCase(names);
  return names;
}

std::optional<std::string> InstallPathSetting(const SettingsStore& store, std::string_view key,
                                              std::string_view valueName, std::string_view dir) {
  std::optional<std::string> value = store.Get(key, valueName);
  if (!value || value->empty()) return std::nullopt;
  if (path::IsAbsolute(*value)) return value;
  return path::Normalize(path::Join(dir, *value));
}

}  // namespace plat
