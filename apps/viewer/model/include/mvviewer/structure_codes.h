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

// Code groups of the control-graph engine.
bool IsStructureOpener(int code);
bool IsStructureCloser(int code);
// The closer paired with an opener (DECT-FIDT included), 0 for any other code.
int ClosingCodeOf(int code);
// The opener paired with a closer, 0 for any other code.
int OpeningCodeOf(int code);
// SINO, ELSI and their conditional-compilation forms.
bool IsAlternativeCode(int code);
// Openers of the loops that EXBO and REBO leave or restart (REPE, POUR, TQUE); LEAV also counts
// LOOP when withLoop is set.
bool IsLoopOpener(int code, bool withLoop);
// Openers of the structures that SORT can leave.
bool IsSortStructureOpener(int code);
// Openers that add a nesting level.
bool IsNestingOpener(int code);
// Exits and restarts of structures, counted together.
bool IsExitOrRestart(int code);
