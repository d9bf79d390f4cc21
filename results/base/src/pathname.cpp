#include "nubbase/pathname.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/path.h"

namespace {

bool IsSep(char16_t c) { return c == u'/' || c == u'\\'; }

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool HasDrive(std::u16string_view t) { return t.size() >= 2 && IsLetter(t[0]) && t[1] == u':'; }

bool IsWindowsText(std::u16string_view t) {
  if (!t.empty() && t[0] == u'/') return false;
  return HasDrive(t) || t.find(u'\\') != std::u16string_view::npos;
}

bool IsUnc(std::u16string_view t) { return t.size() >= 2 && t[0] == u'\\' && t[1] == u'\\'; }

// Length of the part that ".." never climbs out of: "C:", "\\server\share"; none on Linux,
// where the leading '/' is handled as a separator.
size_t RootLength(std::u16string_view t) {
  if (HasDrive(t)) return 2;
  if (IsUnc(t)) {
    const size_t server = t.find(u'\\', 2);
    if (server == std::u16string_view::npos) return t.size();
    const size_t share = t.find(u'\\', server + 1);
    return share == std::u16string_view::npos ? t.size() : share;
  }
  return 0;
}

// Drops "." elements and folds ".." elements followed by a separator; "." or ".." at the end of
// the text stays.
std::u16string FoldDots(std::u16string_view t, char16_t sep) {
  const size_t root = RootLength(t);
  std::u16string out(t.substr(0, root));
  size_t i = root;
  while (i < t.size()) {
    if (t[i] == sep) {
      const std::u16string_view rest = t.substr(i + 1);
      if (rest.size() >= 2 && rest[0] == u'.' && rest[1] == sep) {
        i += 2;
        continue;
      }
      if (rest.size() >= 3 && rest[0] == u'.' && rest[1] == u'.' && rest[2] == sep) {
        const size_t last = out.rfind(sep);
        out.resize(last == std::u16string::npos || last < root ? root : last);
        i += 3;
        continue;
      }
    }
    out += t[i++];
  }
  return out;
}

std::string Utf8(std::u16string_view t) { return nub::ToUtf8(t); }

std::u16string GetEnv(std::u16string_view name, bool& found) {
  const char* value = std::getenv(Utf8(name).c_str());
  found = value != nullptr;
  return value ? nub::FromUtf8(value) : std::u16string();
}

// $(NAME), then %NAME%, replaced by the environment variable's value when it is set.
std::u16string Expand(std::u16string_view t) {
  std::u16string first;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != u'$') {
      first += t[i];
      continue;
    }
    if (i + 1 >= t.size()) {
      first += u'$';
      break;
    }
    if (t[i + 1] != u'(') {
      first += t.substr(i, 2);
      ++i;
      continue;
    }
    const size_t close = t.find(u')', i + 2);
    const std::u16string_view name = t.substr(
        i + 2, close == std::u16string_view::npos ? std::u16string_view::npos : close - i - 2);
    bool found = false;
    const std::u16string value = GetEnv(name, found);
    if (found)
      first += value;
    else
      (first += u"$(") += std::u16string(name) + u")";
    if (close == std::u16string_view::npos) break;
    i = close;
  }
  std::u16string out;
  size_t i = 0;
  while (i < first.size()) {
    if (first[i] != u'%') {
      out += first[i++];
      continue;
    }
    const size_t close = first.find(u'%', i + 1);
    if (close == std::u16string::npos) {
      out += first.substr(i);
      break;
    }
    bool found = false;
    const std::u16string value =
        close > i + 1 ? GetEnv(std::u16string_view(first).substr(i + 1, close - i - 1), found)
                      : std::u16string();
    if (found) {
      out += value;
      i = close + 1;
    } else {
      // The closing '%' may open the next reference.
      out += first.substr(i, close - i);
      i = close;
    }
  }
  return out;
}

// The path made absolute against the current directory and cleaned, in '/' form; a trailing
// separator is kept.
std::u16string FullPath(std::u16string_view t) {
  std::string full = plat::path::Absolute(Utf8(t));
  if (!t.empty() && IsSep(t.back()) && !full.empty() && full.back() != '/') full += '/';
  return nub::FromUtf8(full);
}

bool SameChar(char16_t a, char16_t b, bool noCase) {
  if (!noCase) return a == b;
  const char16_t x[2] = {a, 0}, y[2] = {b, 0};
  return SString(x).CompareNoCase(y) == 0;
}

}  // namespace

void SPathName::Assign(std::u16string text) {
  const bool windows = IsWindowsText(text);
  if (windows)
    for (char16_t& c : text)
      if (c == u'/') c = u'\\';
  assign(std::move(text));
  if (IsAbsolutePath()) assign(FoldDots(*this, windows ? u'\\' : u'/'));
}

bool SPathName::IsWindowsForm() const { return IsWindowsText(*this); }

int SPathName::IsAbsolutePath() const {
  if (empty()) return 0;
  if ((*this)[0] == u'/') return 1;
  return HasDrive(*this) || IsUnc(*this) ? 1 : 0;
}

void SPathName::MakeExpandPath() { Assign(Expand(*this)); }

void SPathName::MakeAbsolutePath() {
  if (empty()) return;
  Assign(FullPath(Expand(*this)));
}

void SPathName::MakeAbsolutePath(const SPathName& base) {
  if (base.empty()) {
    MakeAbsolutePath();
    return;
  }
  const SPathName expanded(Expand(*this));
  if (expanded.IsAbsolutePath()) {
    *this = expanded;
    return;
  }
  SPathName dir(FullPath(Expand(base)));
  const size_t last = dir.find_last_of(u"/\\");
  dir.resize(last == npos ? 0 : last + 1);
  // The path's own text (not its expansion) goes after the base directory, in its form.
  std::u16string tail = *this;
  const char16_t sep = dir.Separator();
  for (char16_t& c : tail)
    if (IsSep(c)) c = sep;
  Assign(dir + tail);
}

void SPathName::MakeRelativePath(const SPathName& base) {
  if (empty() || base.empty()) return;
  const std::u16string p = FullPath(*this);
  std::u16string b = FullPath(base);
  const bool windows = HasDrive(p) || (p.size() >= 2 && p[0] == u'/' && p[1] == u'/');
  b.resize(b.rfind(u'/') == std::u16string::npos ? 0 : b.rfind(u'/') + 1);

  auto equal = [&](size_t count) {
    if (b.size() < count) return false;
    for (size_t k = 0; k < count; ++k)
      if (!SameChar(p[k], b[k], windows)) return false;
    return true;
  };
  // Sharing no more than this keeps the path absolute: "/", "C:/" or "//server/".
  size_t root = 1;
  size_t pi = 0, bi = 0;
  if (p.size() >= 2 && p[0] == u'/' && p[1] == u'/') {
    const size_t server = p.find(u'/', 2);
    const size_t prefix = server == std::u16string::npos ? p.size() : server + 1;
    if (!equal(prefix)) b.clear();
    // Paths on two shares of one server have no relative form either.
    root = prefix;
  } else if (HasDrive(p)) {
    if (!equal(2)) {
      b.clear();
    } else {
      pi = bi = 2;
    }
    root = 3;
  }
  auto finish = [&](std::u16string result) {
    if (windows)
      for (char16_t& c : result)
        if (c == u'/') c = u'\\';
    Assign(std::move(result));
  };
  if (pi >= p.size() || bi >= b.size() || !SameChar(p[pi], b[bi], windows)) {
    finish(p);
    return;
  }
  while (pi < p.size() && bi < b.size() && SameChar(p[pi], b[bi], windows)) ++pi, ++bi;
  pi = p.rfind(u'/', pi - 1) + 1;
  bi = b.rfind(u'/', bi - 1) + 1;
  if (pi <= root) {
    finish(p);
    return;
  }
  std::u16string result;
  for (size_t k = bi; k < b.size(); ++k)
    if (b[k] == u'/') result += u"../";
  finish(result + p.substr(pi));
}

const char16_t* SPathName::GetSuffix() const {
  const size_t at = find_last_of(u"./\\");
  if (at == npos || (*this)[at] != u'.') return nullptr;
  return c_str() + at;
}

void SPathName::AddSuffix(const char16_t* suffix) {
  if (!GetSuffix() && suffix) append(suffix);
}

void SPathName::SubSuffix() {
  if (const char16_t* suffix = GetSuffix()) resize(static_cast<size_t>(suffix - c_str()));
}

SString SPathName::GetBaseName() const {
  SPathName copy(*this);
  copy.SubSuffix();
  return SString(copy.GetTail());
}

SString SPathName::GetDirectory() const {
  const size_t last = find_last_of(u"/\\");
  if (last == npos) return SString();
  if (last == 0 && (*this)[0] == u'/') return SString(u"/");
  SString dir(substr(0, last));
  if (dir.size() == 2 && HasDrive(dir)) dir += u'\\';
  return dir;
}

const char16_t* SPathName::GetTail() const {
  const size_t last = find_last_of(u"/\\");
  return c_str() + (last == npos ? 0 : last + 1);
}

void SPathName::AddPathElement(const char16_t* element) {
  std::u16string_view rest(element ? element : u"");
  if (!rest.empty() && IsSep(rest[0])) rest.remove_prefix(1);
  std::u16string text = *this;
  const char16_t sep = text.empty() ? (IsWindowsText(rest) ? u'\\' : u'/') : Separator();
  if (!text.empty() && !IsSep(text.back())) text += sep;
  for (char16_t c : rest) text += IsSep(c) ? sep : c;
  Assign(text);
}

int SPathName::CreateDirectory() const {
  if (empty() || HasDrive(*this) || IsUnc(*this)) return 0;  // not on this file system
  std::string path = plat::path::ToSlashes(Utf8(*this));
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    ::mkdir(path.substr(0, at).c_str(), 0777);
  if (::mkdir(path.c_str(), 0777) == 0) return 1;
  return errno == EEXIST && plat::path::IsDirectory(path) ? 1 : 0;
}

SString SPathName::GetUnixPath() const {
  SString copy(*this);
  for (char16_t& c : copy)
    if (c == u'\\') c = u'/';
  return copy;
}

SString SPathName::GetWinPath() const {
  SString copy(*this);
  for (char16_t& c : copy)
    if (c == u'/') c = u'\\';
  return copy;
}
