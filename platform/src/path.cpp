#include "platform/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace plat::path {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Length of the root of p (already in '/' form): "/" -> 1, "//server/share" -> its length,
// "C:/" -> 3, "C:" -> 2; 0 for a relative path.
size_t RootLength(std::string_view p) {
  if (p.size() >= 2 && p[0] == '/' && p[1] == '/' && (p.size() == 2 || p[2] != '/')) {
    // UNC: "//server/share" is the root; ".." never climbs above it.
    size_t server_end = p.find('/', 2);
    if (server_end == std::string_view::npos) return p.size();
    size_t share_end = p.find('/', server_end + 1);
    return share_end == std::string_view::npos ? p.size() : share_end;
  }
  if (!p.empty() && p[0] == '/') return 1;
  if (p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':') {
    if (p.size() == 2) return 2;
    if (p[2] == '/') return 3;
  }
  return 0;
}

// p without trailing separators, unless p is nothing but its root.
std::string_view StripTrailingSeps(std::string_view p) {
  size_t root = 0;
  {
    std::string s(p);
    for (char& c : s)
      if (c == '\\') c = '/';
    root = RootLength(s);
  }
  size_t end = p.size();
  while (end > root && end > 0 && IsSeparator(p[end - 1])) --end;
  return p.substr(0, end);
}

}  // namespace

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(std::string_view p) {
  for (size_t i = p.size(); i > 0; --i)
    if (IsSeparator(p[i - 1])) return i - 1;
  return std::string_view::npos;
}

std::string ToSlashes(std::string_view p) {
  std::string out(p);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool HasDrive(std::string_view p) {
  return p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':' &&
         (p.size() == 2 || IsSeparator(p[2]));
}

bool IsAbsolute(std::string_view p) { return (!p.empty() && IsSeparator(p[0])) || HasDrive(p); }

std::string Join(std::string_view a, std::string_view b) {
  if (a.empty() || IsAbsolute(b)) return ToSlashes(b);
  if (b.empty()) return ToSlashes(a);
  std::string out = ToSlashes(a);
  if (out.back() != '/') out += '/';
  size_t skip = 0;
  while (skip < b.size() && IsSeparator(b[skip])) ++skip;
  out += ToSlashes(b.substr(skip));
  return out;
}

std::string DirName(std::string_view p) {
  std::string s = ToSlashes(StripTrailingSeps(p));
  size_t root = RootLength(s);
  if (root == s.size() && root > 0) return s;  // a root is its own directory
  size_t sep = LastSeparator(s);
  if (sep == std::string::npos) {
    if (root == 2) return s;  // "C:" alone
    return ".";
  }
  if (sep < root) return s.substr(0, root);
  // Drop the run of separators before the base name, keeping the root intact.
  size_t end = sep;
  while (end > root && s[end - 1] == '/') --end;
  if (end <= root) return s.substr(0, root == 0 ? 1 : root);
  return s.substr(0, end);
}

std::string BaseName(std::string_view p) {
  std::string s = ToSlashes(StripTrailingSeps(p));
  size_t root = RootLength(s);
  if (root == s.size()) return "";
  size_t sep = LastSeparator(s);
  if (sep == std::string::npos) return root == 2 ? s.substr(2) : s;
  return s.substr(sep + 1);
}

std::string Extension(std::string_view p) {
  std::string base = BaseName(p);
  size_t dot = base.rfind('.');
  if (dot == std::string::npos) return "";
  return base.substr(dot);
}

std::string ReplaceExtension(std::string_view p, std::string_view ext) {
  std::string s = ToSlashes(StripTrailingSeps(p));
  size_t root = RootLength(s);
  if (root == s.size()) return s + std::string(ext);
  size_t sep = LastSeparator(s);
  size_t base_start = sep == std::string::npos ? root : sep + 1;
  size_t dot = s.rfind('.');
  if (dot != std::string::npos && dot >= base_start) s.erase(dot);
  s += ext;
  return s;
}

std::string Normalize(std::string_view p) {
  if (p.empty()) return "";
  std::string s = ToSlashes(p);
  size_t root_len = RootLength(s);
  std::string root = s.substr(0, root_len);
  if (root_len > 2 && root[0] == '/' && root[1] == '/') {
    // Collapse doubled separators inside a UNC root ("//server//share").
    std::string r = "//";
    bool prev_sep = false;
    for (size_t i = 2; i < root.size(); ++i) {
      if (root[i] == '/' && prev_sep) continue;
      prev_sep = root[i] == '/';
      r += root[i];
    }
    root = r;
  }
  std::vector<std::string_view> parts;
  std::string_view rest = std::string_view(s).substr(root_len);
  size_t i = 0;
  while (i <= rest.size()) {
    size_t j = rest.find('/', i);
    if (j == std::string_view::npos) j = rest.size();
    std::string_view part = rest.substr(i, j - i);
    if (part.empty() || part == ".") {
      // nothing
    } else if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (root_len == 0)
        parts.push_back(part);  // a relative path keeps its leading ".."
      // at a root, ".." stays at the root
    } else {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out = root;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (!out.empty() && out.back() != '/') out += '/';
    out += parts[k];
  }
  if (out.empty()) return ".";
  return out;
}

std::string Absolute(std::string_view p) {
  if (IsAbsolute(p)) return Normalize(p);
  std::string cwd;
  std::vector<char> buf(4096);
  for (;;) {
    if (getcwd(buf.data(), buf.size()) != nullptr) {
      cwd = buf.data();
      break;
    }
    if (errno != ERANGE) {
      cwd = "/";  // the current directory is gone; nothing better can be said
      break;
    }
    buf.resize(buf.size() * 2);
  }
  return Normalize(Join(cwd, p));
}

std::string ExecutablePath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return "";
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

std::string InstallDir() {
  std::string exe = ExecutablePath();
  if (exe.empty()) return "";
  return DirName(DirName(exe));
}

namespace {
// Drive and UNC paths name files of another system: they never match a local file.
bool IsForeign(std::string_view p) {
  return HasDrive(p) ||
         (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1]) && !(p[0] == '/' && p[1] == '/'));
}
}  // namespace

bool Exists(std::string_view p) {
  if (p.empty() || IsForeign(p)) return false;
  struct stat st;
  return stat(ToSlashes(p).c_str(), &st) == 0;
}

bool IsDirectory(std::string_view p) {
  if (p.empty() || IsForeign(p)) return false;
  struct stat st;
  return stat(ToSlashes(p).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat::path
