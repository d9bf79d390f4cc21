// Structure codes of the control-structure instructions and the keywords of the pseudo-code
// configuration: names to numbers and back.
#pragma once

#include <string>
#include <string_view>

// Highest structure-code number (RIEN is 1, PERROR the last); 0 stands for no code.
inline constexpr int kStructureCodeCount = 66;
// Highest pseudo-code keyword number (ERROR is 1, MAXDEC the last).
inline constexpr int kPseudoCodeKeywordCount = 13;

// The number of a structure-code name, compared whole after upper-casing; 0 when the name is
// empty or not a code.
int StructureCodeFromName(std::wstring_view name);
// The name of a structure code; empty outside 1..kStructureCodeCount.
std::wstring_view StructureCodeName(int code);

// The same over the keywords of the pseudo-code configuration.
int PseudoCodeKeywordFromName(std::wstring_view name);
std::wstring_view PseudoCodeKeywordName(int keyword);
