// Path helpers. Input paths may use '\' or '/'; paths we write use '/'. Windows drive paths
// ("C:\dir\f.c") that stored files hold are kept as text: they are recognised as absolute and
// never resolved against the Linux file system.
#pragma once

#include <string>
#include <string_view>

namespace plat::path {

// '/' and '\' both separate.
bool IsSeparator(char c);
// Index of the last separator in p, or npos.
size_t LastSeparator(std::string_view p);
// '\' becomes '/'.
std::string ToSlashes(std::string_view p);
// "/x", "\x", "C:\x", "C:/x" and "\\server\share" are absolute.
bool IsAbsolute(std::string_view p);
// True for "C:" followed by a separator or the end.
bool HasDrive(std::string_view p);
// Joins with one '/'; an absolute second part replaces the first.
std::string Join(std::string_view a, std::string_view b);
// Everything before the last separator ("." when there is none, "/" for a root file).
std::string DirName(std::string_view p);
// Everything after the last separator.
std::string BaseName(std::string_view p);
// The suffix of the base name from its last '.', including the dot; empty when there is none.
std::string Extension(std::string_view p);
// The path with its extension replaced by ext (which includes its dot, or is empty).
std::string ReplaceExtension(std::string_view p, std::string_view ext);
// Lexical clean-up with '/': duplicate separators and "." removed, "dir/.." folded where it can be.
std::string Normalize(std::string_view p);
// Absolute form of p against the current directory, normalised (no file-system access).
std::string Absolute(std::string_view p);

// The running program's own path (/proc/self/exe).
std::string ExecutablePath();
// The installation directory: the parent of the directory that holds the running program
// (programs live in <install>/bin; test programs in <install>/tests).
std::string InstallDir();

bool Exists(std::string_view p);
bool IsDirectory(std::string_view p);

}  // namespace plat::path
