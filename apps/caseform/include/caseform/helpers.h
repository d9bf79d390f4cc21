// Small operations over the system that the support-request tool's forms share: splitting texts
// into pieces, the temporary, system and home folders, the running processes and their program
// names, the user's language, placing a form on the screen and fitting a list's scroll range.
// They keep no state and show nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class QWidget;
namespace winkit {
class ListBox;
}

namespace caseform {

enum class Compare { kExact, kIgnoreCase };

// The part of text before the first delimiter; text keeps what follows that delimiter. Without a
// delimiter in text: "" and text unchanged.
std::string TakePiece(std::string& text, std::string_view delimiter, Compare compare);

// Element 0 is the first piece, less one closing path separator (so that a root folder joined
// with "/" and a name gives one separator); then further pieces while fewer than limit elements
// are stored (-1: no limit), an empty piece ending the split; whatever is left comes last,
// unsplit. A text without any delimiter gives "" and the whole text.
std::vector<std::string> SplitPieces(std::string text, std::string_view delimiter, int limit,
                                     Compare compare);

// text without the blanks and tabs around it.
std::string Trim(std::string_view text);
// ASCII letters changed to lower or upper case.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);

// name up to its last "."; unchanged without one.
std::string StripExtension(std::string_view name);
// text up to its first NUL; unchanged without one.
std::string CutAtNul(std::string_view text);

// This run's private folder for the request's files, ending with "/": made (0700) in the user's
// temporary folder ($TMPDIR, else /tmp) at the first call; empty when it cannot be made.
std::string TempFolder();
// The system's configuration folder, where the products keep their machine-wide files: "/etc/".
std::string WindowsFolder();
// The user's home folder ($HOME, else the password entry's).
std::string HomeFolder();

enum class LocaleItem { kEnglishLanguageName };
// An item of the user's locale (LANG): the English name of its language ("Japanese" for ja),
// "" when LANG names no language the table knows.
std::string LocaleText(LocaleItem item);
// The English name of the language of a locale name such as "ja_JP.UTF-8"; "" when unknown.
std::string EnglishLanguageName(std::string_view locale);

// The identifiers of the running processes in ascending order, read from procRoot ("/proc").
std::vector<int> ListProcessIds(const std::string& procRoot = "/proc");
// The file name of the program a process runs (the last part of <procRoot>/<id>/exe); "" when
// no such process is there or its program cannot be read (another user's process).
std::string ProcessExeName(int id, const std::string& procRoot = "/proc");

// Centred horizontally in the screen's work area, its bottom on the area's bottom.
void PlaceBottomCentre(QWidget& form);
// The work area when the form does not fit in it (taller or wider): maximised; else centred.
void SizeAndCenterForm(QWidget& form);
// The list's horizontal scroll range: its widest item in the font of its parent form + 10 pixels,
// 0 for an empty list.
void FitListScroll(winkit::ListBox& list);

}  // namespace caseform
