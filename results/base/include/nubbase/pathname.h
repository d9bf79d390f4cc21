// File names of the results side.
//
// A path is held in one of two forms, decided by its text on every assignment:
// - Linux form: text that begins with '/', or that holds no '\' and no drive ("src/a.c").
//   '/' is the separator and a leading '/' makes the path absolute.
// - Windows form, for the paths that stored files bring along: a drive ("C:..."), or any '\'.
//   Every '/' becomes '\'; a drive or a leading "\\" (network path) makes the path absolute.
// Absolute paths are cleaned of "." and ".." elements; ".." never climbs above the root.
#pragma once

#include <string>

#include "nubbase/strings.h"

class SPathName : public SString {
 public:
  SPathName() = default;
  SPathName(const SPathName&) = default;
  SPathName& operator=(const SPathName&) = default;
  SPathName(const char16_t* text) { Assign(text ? text : u""); }
  SPathName(const std::u16string& text) { Assign(text); }
  SPathName(const char* text) { Assign(SString(text)); }
  SPathName& operator=(const char16_t* text) {
    Assign(text ? text : u"");
    return *this;
  }
  SPathName& operator=(const std::u16string& text) {
    Assign(text);
    return *this;
  }
  SPathName& operator=(const char* text) {
    Assign(SString(text));
    return *this;
  }

  int IsAbsolutePath() const;
  // Replaces the path by its expansion: $(NAME), then %NAME%, each by the environment variable's
  // value; a variable that is not set stays as it stands.
  void MakeExpandPath();
  // The expansion made absolute against the current directory (an empty path stays empty).
  void MakeAbsolutePath();
  // Absolute against the directory of base (base's last element dropped).
  void MakeAbsolutePath(const SPathName& base);
  // Relative to the directory of base; a path that shares only the root (or nothing) with it
  // stays absolute. Windows paths compare without regard to case, Linux paths exactly.
  void MakeRelativePath(const SPathName& base);

  // The suffix with its dot, pointing into the path's text; null when there is none.
  const char16_t* GetSuffix() const;
  // Appends suffix (dot included) when the path has no suffix yet.
  void AddSuffix(const char16_t* suffix);
  void SubSuffix();
  // The last element without its suffix.
  SString GetBaseName() const;
  // The text before the last separator; a drive alone gets its separator ("C:\"), a Linux path
  // in the root directory gives "/".
  SString GetDirectory() const;
  // The text after the last separator, pointing into the path's text.
  const char16_t* GetTail() const;
  // Appends one element after a separator (one leading separator of element is skipped); an
  // empty element leaves the path ending in a separator.
  void AddPathElement(const char16_t* element);
  // Creates the directory and its parents; 1 when it exists as a directory afterwards.
  int CreateDirectory() const;
  SString GetUnixPath() const;
  SString GetWinPath() const;

 private:
  void Assign(std::u16string text);
  bool IsWindowsForm() const;
  char16_t Separator() const { return IsWindowsForm() ? u'\\' : u'/'; }
};
