// Small functions the coverage checker's parts share: the open project, path tests and
// completion, file kinds by suffix, the argument vector of a program under test, number
// formatting and the display of MC/DC truth values. No windows here: the merger links them too.
#pragma once

#include <cstddef>
#include <functional>

#include "nubbase/pathname.h"
#include "nubbase/strings.h"

class CBufferErrorContext;
class CMvProject;

// The open results project, as the application sets it; null when none is open.
CMvProject* GetOpenProject();
void SetOpenProject(CMvProject* project);
bool IsOpenProject(const CMvProject* object);

// Begins with '/' or '\', or has ':' as its second character ("C:foo", "\\server" are absolute).
bool IsAbsolutePath(const char16_t* text);
// The name made absolute against the current directory, "." and ".." elements resolved; the file
// need not exist.
SString GetFullPath(const char16_t* name);
// Whether both names give the same full path; file names keep their case on this platform.
bool IsSamePath(const char16_t* a, const char16_t* b);
// A relative name is put under the open project's directory (a separator added when the
// directory does not end with one); an absolute name, or any name while no project is open,
// stays as it is.
SString MakeProjectPath(const char16_t* name);

// File kinds, by the path's suffix with letter case ignored.
bool IsStaFile(const SPathName& path);
bool IsDynFile(const SPathName& path);
bool IsTrcFile(const SPathName& path);
bool IsProjectFile(const SPathName& path);

// The argument vector of a program under test: element 0 is the command, put in double quotes
// unless it begins with one; then one element per word of the parameters, words keeping their
// quotes; a null element ends it. Each element and the array are allocated apart; free them with
// FreeArgumentVector (a null vector is ignored). Any length is taken.
char16_t** BuildArgumentVector(const char16_t* command, const char16_t* parameters);
void FreeArgumentVector(char16_t** vector);
struct ArgumentVectorFree {
  void operator()(char16_t** vector) const { FreeArgumentVector(vector); }
};

// The value widened to double and formatted by the printf format into buffer (cut to size,
// always terminated); returns buffer.
char* FormatFloat(float value, char* buffer, size_t size, const char* format);
char16_t* FormatFloatWide(float value, char16_t* buffer, size_t size, const char16_t* format);

// "T" for '1', "F" for '0', "-" for '-', "" for any other character.
const char16_t* TruthValueText(char16_t c);
// A copy with every tab, line feed and carriage return made a blank.
SString FlattenText(const SString& text);

// Every entry of the context, in order, given to add, then taken out and deleted.
void MoveErrors(CBufferErrorContext& errors, const std::function<void(const SString&)>& add);
