/*
 * Gives the cover core its shared helpers: the open project, path tests and joins, argument
 * vectors, number formatting and small text mappings. The open project is the one piece of state;
 * MakeProjectPath reads it, so SetOpenProject has to come first for relative names to be
 * completed. Vectors from BuildArgumentVector are heap memory that FreeArgumentVector releases,
 * and MoveErrors deletes the errors whose texts it hands on.
 */
#include "cover/helpers.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "mvdata/project.h"
#include "nubbase/error.h"
#include "nubbase/format.h"

namespace {

// The application's open project: one per process, as the application is.
CMvProject* g_openProject = nullptr;

// The suffix includes its dot and case is ignored, so "A.STA" matches ".sta"; a path without a
// suffix matches nothing.
bool HasSuffix(const SPathName& path, const char16_t* suffix) {
  const char16_t* own = path.GetSuffix();
  return own && SString(own).CompareNoCase(suffix) == 0;
}

// copy() writes no terminator, hence the extra element; the caller owns the array and frees it
// with delete[].
char16_t* Copy(const std::u16string& text) {
  auto* out = new char16_t[text.size() + 1];
  text.copy(out, text.size());
  out[text.size()] = u'\0';
  return out;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

CMvProject* GetOpenProject() { return g_openProject; }
void SetOpenProject(CMvProject* project) { g_openProject = project; }
// Null is never the open project, even while none is open.
bool IsOpenProject(const CMvProject* object) { return object && object == g_openProject; }

bool IsAbsolutePath(const char16_t* text) {
  if (!text || !text[0]) return false;
  // text[1] can be read because text[0] is not the terminator; a colon there counts as a drive.
  return text[0] == u'/' || text[0] == u'\\' || text[1] == u':';
}

SString GetFullPath(const char16_t* name) {
  if (!name || !*name) return SString();
  std::error_code error;
  const std::filesystem::path path(nub::ToUtf8(name));
  std::filesystem::path full = std::filesystem::absolute(path, error);
  // When no absolute form can be had, the path is normalised as given; ".." is resolved by text
  // alone, without a look at the disk.
  if (error) full = path;
  return SString(nub::FromUtf8(full.lexically_normal().string()));
}

bool IsSamePath(const char16_t* a, const char16_t* b) { return GetFullPath(a) == GetFullPath(b); }

SString MakeProjectPath(const char16_t* name) {
  SString text(name);
  const CMvProject* project = GetOpenProject();
  if (!project || IsAbsolutePath(text.c_str())) return text;
  // With "C:\work", "a.sta" becomes "C:\work\a.sta"; an empty directory adds no separator.
  SString out(project->projectDirectory);
  // A directory in Windows form (a drive or a backslash) takes a backslash.
  const bool windows = out.find(u'\\') != SString::npos || (out.size() > 1 && out[1] == u':');
  if (!out.empty() && out.back() != u'\\' && out.back() != u'/') out += windows ? u'\\' : u'/';
  return out + text;
}

bool IsStaFile(const SPathName& path) { return HasSuffix(path, u".sta"); }
bool IsDynFile(const SPathName& path) { return HasSuffix(path, u".dyn"); }
bool IsTrcFile(const SPathName& path) { return HasSuffix(path, u".trc"); }
bool IsProjectFile(const SPathName& path) {
  return HasSuffix(path, u".avp") || HasSuffix(path, u".wkp");
}

// Quotes stay part of the words: command run with parameters -x "a b" gives "run", -x and "a b",
// then the null at which FreeArgumentVector stops.
char16_t** BuildArgumentVector(const char16_t* command, const char16_t* parameters) {
  std::vector<std::u16string> words;
  const std::u16string head(command ? command : u"");
  words.push_back(!head.empty() && head[0] == u'"' ? head : u"\"" + head + u"\"");
  // Three states: outside a word, in a plain word, in a quoted word.
  enum { kOutside, kPlain, kQuoted } state = kOutside;
  std::u16string word;
  for (const char16_t* p = parameters ? parameters : u""; *p; ++p) {
    const char16_t c = *p;
    switch (state) {
      case kOutside:
        if (IsBlank(c)) break;
        word.assign(1, c);
        state = c == u'"' ? kQuoted : kPlain;
        break;
      case kPlain:
        if (IsBlank(c)) {
          words.push_back(word);
          state = kOutside;
          break;
        }
        word += c;
        if (c == u'"') {
          words.push_back(word);
          state = kOutside;
        }
        break;
      case kQuoted:
        word += c;
        if (c == u'"') {
          words.push_back(word);
          state = kOutside;
        }
        break;
    }
  }
  // Keeps a last word that runs to the end of the text, also a quoted one that was not closed.
  if (state != kOutside) words.push_back(word);
  auto** vector = new char16_t*[words.size() + 1];
  for (size_t i = 0; i < words.size(); ++i) vector[i] = Copy(words[i]);
  vector[words.size()] = nullptr;
  return vector;
}

void FreeArgumentVector(char16_t** vector) {
  if (!vector) return;
  for (char16_t** p = vector; *p; ++p) delete[] * p;
  delete[] vector;
}

char* FormatFloat(float value, char* buffer, size_t size, const char* format) {
  if (!buffer || size == 0) return buffer;
    // The formats are the program's own ("%.2f %%").
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buffer, size, format, static_cast<double>(value));
#pragma GCC diagnostic pop
  return buffer;
}

char16_t* FormatFloatWide(float value, char16_t* buffer, size_t size, const char16_t* format) {
  if (!buffer || size == 0) return buffer;
  const std::array<nub::FormatArg, 1> args{nub::FormatArg(static_cast<double>(value))};
  std::u16string text;
  if (!nub::FormatText(format ? format : u"", args, text)) text.clear();
  // One place is held back for the terminator, so longer text is cut.
  const size_t n = std::min(text.size(), size - 1);
  text.copy(buffer, n);
  buffer[n] = u'\0';
  return buffer;
}

const char16_t* TruthValueText(char16_t c) {
  switch (c) {
    case u'1': return u"T";
    case u'0': return u"F";
    case u'-': return u"-";
    default: return u"";
  }
}

SString FlattenText(const SString& text) {
  SString out(text);
  for (char16_t& c : out)
    if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
  return out;
}

void MoveErrors(CBufferErrorContext& errors, const std::function<void(const SString&)>& add) {
  // Each round starts from the first error again, as the one just read leaves the list; unlinking
  // before the delete keeps a dangling pointer out of the context.
  while (void* position = errors.GetFirstErrorPosition()) {
    CError* error = errors.GetNextError(position);
    add(error->GetText());
    errors.UnlinkError(error);
    delete error;
  }
}
