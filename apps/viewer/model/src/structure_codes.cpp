/*
 * Translates the names of structure codes and pseudo-code keywords to numbers and back, and tells
 * which groups a code belongs to. A number is the position in the name table plus one, and 0
 * stands for no match. The pairs and groups repeat those numbers as literals, so a name inserted
 * in the middle of kCodes would shift them all.
 */
#include "mvviewer/structure_codes.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <utility>

namespace {

// Both tables are indexed by number - 1: the order is the numbering, keep it.
constexpr std::array<std::wstring_view, kStructureCodeCount> kCodes = {
    L"RIEN", L"SYNO", L"CANS",  L"IFNS",  L"SAUT",  L"FIN",   L"FFFF", L"FINC", L"ENTR", L"APPE",
    L"SORT", L"SI",   L"SINO",  L"ELSI",  L"EXIF",  L"FISI",  L"REPE", L"EXRE", L"RERE", L"UNTI",
    L"POUR", L"EXPO", L"REPO",  L"FIPO",  L"TQUE",  L"EXTQ",  L"RETQ", L"FITQ", L"DECT", L"EXDT",
    L"REDT", L"FIDT", L"BLOC",  L"EXBL",  L"FIBL",  L"CAS",   L"EXCA", L"FICA", L"EXBO", L"REBO",
    L"LOOP", L"EXLO", L"FILO",  L"LEAV",  L"SWCH",  L"FISW",  L"EXCP", L"FIEX", L"EXAD", L"FXAD",
    L"ENAD", L"RADA", L"RETU",  L"ETIQ",  L"SELE",  L"EXSE",  L"FISE", L"FNAD", L"SACO", L"EXPA",
    L"DEBU", L"#SI",  L"#SINO", L"#ELSI", L"#FISI", L"PERROR"};

// Numbered apart from kCodes: 1 is ERROR here and RIEN there, so a bare number does not tell its
// table.
constexpr std::array<std::wstring_view, kPseudoCodeKeywordCount> kKeywords = {
    L"ERROR", L"BMOD", L"COND",   L"DCOM",    L"CHFIN", L"CHSEP", L"INDENT",
    L"FCOM",  L"THEN", L"CHOICE", L"FCHOICE", L"DO",    L"MAXDEC"};

// Opener and closer pairs, and the groups of the engine, by number.
constexpr std::array<std::pair<int, int>, 13> kPairs = {{{12, 16},
                                                         {17, 20},
                                                         {21, 24},
                                                         {25, 28},
                                                         {29, 32},
                                                         {33, 35},
                                                         {36, 38},
                                                         {41, 43},
                                                         {45, 46},
                                                         {47, 48},
                                                         {49, 50},
                                                         {55, 57},
                                                         {62, 65}}};

// Narrower than kPairs: 29 and 33 have a closer there but are not openers here. ClosingCodeOf(33)
// gives 35 while IsStructureOpener(33) is false.
constexpr std::array<int, 11> kOpeners = {12, 17, 21, 25, 36, 41, 45, 47, 49, 55, 62};
constexpr std::array<int, 11> kClosers = {16, 20, 24, 28, 38, 43, 46, 48, 50, 57, 65};
constexpr std::array<int, 4> kAlternatives = {13, 14, 63, 64};
// Differs from kOpeners in both directions: 33 is added, while 12, 47, 49 and 62 are left out.
constexpr std::array<int, 8> kSortOpeners = {17, 21, 25, 33, 36, 41, 45, 55};
// These are kOpeners without 47 and 49.
constexpr std::array<int, 9> kNestingOpeners = {12, 17, 21, 25, 36, 41, 45, 55, 62};
constexpr std::array<int, 17> kExitsAndRestarts = {11, 15, 18, 19, 22, 23, 26, 27, 30,
                                                   31, 34, 37, 39, 40, 42, 44, 56};

// Accepts any number; 0 and values beyond the table are simply in no group.
template <std::size_t N>
bool In(const std::array<int, N>& group, int code) {
  return std::find(group.begin(), group.end(), code) != group.end();
}

// Only the given name is put in upper case, so the table entries must be upper case already.
// "fisi" becomes "FISI", found at index 15, and gives 16.
template <std::size_t N>
int FindUpper(const std::array<std::wstring_view, N>& table, std::wstring_view name) {
  if (name.empty()) return 0;
  std::wstring upper(name);
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i] == upper) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Number 12 reads index 11, "SI". Numbers below 1 or above N give an empty view; the others point
// at literals that live as long as the program.
template <std::size_t N>
std::wstring_view NameAt(const std::array<std::wstring_view, N>& table, int number) {
  if (number < 1 || number > static_cast<int>(N)) return {};
  return table[static_cast<std::size_t>(number) - 1];
}

}  // namespace

int StructureCodeFromName(std::wstring_view name) { return FindUpper(kCodes, name); }
std::wstring_view StructureCodeName(int code) { return NameAt(kCodes, code); }
int PseudoCodeKeywordFromName(std::wstring_view name) { return FindUpper(kKeywords, name); }
std::wstring_view PseudoCodeKeywordName(int keyword) { return NameAt(kKeywords, keyword); }

bool IsStructureOpener(int code) { return In(kOpeners, code); }
bool IsStructureCloser(int code) { return In(kClosers, code); }

// 12 gives 16; a code that opens nothing, such as 13, gives 0.
int ClosingCodeOf(int code) {
  for (const auto& [opener, closer] : kPairs) {
    if (opener == code) return closer;
  }
  return 0;
}

// The reverse lookup has one answer because no closer appears in two pairs: 20 gives 17.
int OpeningCodeOf(int code) {
  for (const auto& [opener, closer] : kPairs) {
    if (closer == code) return opener;
  }
  return 0;
}

bool IsAlternativeCode(int code) { return In(kAlternatives, code); }
// Code 41 counts as a loop only when the caller asks for it through withLoop.
bool IsLoopOpener(int code, bool withLoop) {
  return code == 17 || code == 21 || code == 25 || (withLoop && code == 41);
}
bool IsSortStructureOpener(int code) { return In(kSortOpeners, code); }
bool IsNestingOpener(int code) { return In(kNestingOpeners, code); }
bool IsExitOrRestart(int code) { return In(kExitsAndRestarts, code); }
