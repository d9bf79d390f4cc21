#include "mvviewer/structure_codes.h"

#include <array>
#include <cwctype>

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

constexpr std::array<std::wstring_view, kPseudoCodeKeywordCount> kKeywords = {
    L"ERROR", L"BMOD", L"COND",   L"DCOM",    L"CHFIN", L"CHSEP", L"INDENT",
    L"FCOM",  L"THEN", L"CHOICE", L"FCHOICE", L"DO",    L"MAXDEC"};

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
