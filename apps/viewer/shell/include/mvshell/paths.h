// The viewer's small path and text operations. Separators are "\" and "/"; suffixes compare
// ignoring case; suffix lists are split at a separator (";" throughout the viewer: "MWS;MWC").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mvshell {

// The viewer's wide texts as the profile and the window kit hold them (UTF-8), and back.
std::string Narrow(const std::wstring& text);
std::wstring Wide(const std::string& text);
// Equal once both are lower-cased character by character.
bool SameIgnoringCase(const std::wstring& a, const std::wstring& b);

// White space removed at both ends.
std::string MakeNormalizedPath(std::string_view text);
bool EndsWithSeparator(std::string_view path);
// One trailing separator removed.
std::string StripTrailingSeparator(std::string_view path);
// Index of the last "." of the last path component; -1 when a separator comes after it or there
// is none.
int FindExtensionDot(std::string_view path);
// Index of the n-th separator (from 0), from the start or from the end; ":" counts when asked.
int FindSeparator(std::string_view path, int n, bool withColon, bool fromEnd);
// The text after the last separator or ":"; the whole path without one.
std::string GetFileName(std::string_view path);
// The text after the extension dot; empty without one.
std::string GetSuffix(std::string_view path);
// The suffix is trimmed and only the text after its last dot counts ("*.ref" means "ref").
bool SuffixEquals(std::string_view path, const char* suffix);
bool PathHasSuffixIn(std::string_view path, std::string_view list, char separator = ';');
// Field 2 x index + 1 of a file-dialog filter ("text|pattern|text|pattern...") as a suffix list.
bool PathMatchesFilter(std::string_view path, std::string_view filter, int index,
                       char separator = ';');
bool PathMatchesFilterResource(std::string_view path, unsigned stringId, int index,
                               char separator = ';');
// The program's directory followed by name.
std::string MakePathInExeDirectory(const std::string& programPath, std::string_view name);
// Whether a file exists at the path once one trailing separator is removed.
bool FileExistsAt(std::string_view path);
// The text itself up to limit characters (not bytes), else its first head characters, "..."
// and its last tail characters.
std::string ShortenMiddle(const std::string& text, std::size_t limit, std::size_t head,
                          std::size_t tail);
// True when the text starts with "/" or "\\", or its second character is ":".
bool IsAbsolutePath(std::string_view text);
// The project title: the path itself up to 30 characters, else its first 11, "..." and its last
// 16.
std::string ShortenTitlePath(const std::string& path);

}  // namespace mvshell
