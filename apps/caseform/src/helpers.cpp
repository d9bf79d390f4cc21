/*
 * Small helpers for the forms: cutting text into pieces, byte-wise letter case, the run's
 * temporary folder, the language taken from the locale, a process list read from a proc folder,
 * and the placing of windows. Apart from the temporary folder, which is made once and remembered,
 * the functions keep no state. Most report failure by an empty result instead of an exception or
 * an error code. SplitPieces is built on TakePiece, which shortens the text it is given;
 * ListProcessIds supplies the numbers that ProcessExeName turns into program names.
 */
#include "caseform/helpers.h"

#include <unistd.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/path.h"
#include "platform/tempfile.h"
#include "platform/userdirs.h"
#include "winkit/controls.h"

namespace caseform {

namespace {

size_t FindPiece(std::string_view text, std::string_view delimiter, Compare compare) {
  if (compare == Compare::kExact) return text.find(delimiter);
  // Letters are compared byte by byte. The cast to unsigned char is needed because tolower is
  // undefined for negative values, which bytes above 127 can have.
  auto lower = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  auto at = std::search(text.begin(), text.end(), delimiter.begin(), delimiter.end(), lower);
  return at == text.end() ? std::string_view::npos : static_cast<size_t>(at - text.begin());
}

QRect WorkArea(const QWidget& form) {
  // The available geometry leaves out panels and docks. Without any screen the rectangle is empty.
  QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

// Cuts the text up to the first delimiter out of the caller's string, together with the delimiter:
// "a,b" returns "a" and leaves "b". With no match, or an empty delimiter, it returns "" and leaves
// the text alone, so "" can also mean an empty piece.
std::string TakePiece(std::string& text, std::string_view delimiter, Compare compare) {
  const size_t at = delimiter.empty() ? std::string::npos : FindPiece(text, delimiter, compare);
  if (at == std::string::npos) return "";
  std::string piece = text.substr(0, at);
  text.erase(0, at + delimiter.size());
  return piece;
}

std::vector<std::string> SplitPieces(std::string text, std::string_view delimiter, int limit,
                                     Compare compare) {
  std::vector<std::string> pieces;
  std::string first = TakePiece(text, delimiter, compare);
  // One trailing separator is dropped from the first piece only, so that a leading folder can be
  // joined with the names after it: "/home/a/" becomes "/home/a".
  if (!first.empty() && plat::path::IsSeparator(first.back())) first.pop_back();
  pieces.push_back(std::move(first));
  // A negative limit means no limit. With "a,b,c" a limit of 1 gives "a" and "b,c". The loop also
  // stops at an empty piece, whose delimiter is already gone: "a,,b,c" gives "a" and "b,c".
  while (limit < 0 || pieces.size() < static_cast<size_t>(limit)) {
    std::string next = TakePiece(text, delimiter, compare);
    if (next.empty()) break;
    pieces.push_back(std::move(next));
  }
  // The rest is added even when empty, so there are at least two pieces; text without the
  // delimiter gives "" and then the whole text.
  pieces.push_back(std::move(text));
  return pieces;
}

// Only spaces and tabs are cut; line breaks stay. Text of nothing but blanks gives "".
std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string StripExtension(std::string_view name) {
  // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".profile" gives "".
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string CutAtNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

std::string TempFolder() {
  // The request's files have fixed names: in the shared folder another user could place them
  // (or links named like them) first. They go in a folder of this run's own, open to the user
  // only; it stays after the run, for the mail program that reads the message may start late.
  static std::string folder;
  // A failed attempt leaves the name empty, so the next call tries again. The slash is added so
  // that callers can append a file name directly.
  if (folder.empty()) {
    folder = plat::MakeTempDirectory(plat::TempDir() + "/caseform-");
    if (!folder.empty()) folder += '/';
  }
  return folder;
}

std::string WindowsFolder() { return "/etc/"; }

std::string HomeFolder() { return plat::HomeDir(); }

std::string EnglishLanguageName(std::string_view locale) {
  // ISO 639-1 codes of the languages the products are sold in.
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"ja", "Japanese"},   {"ko", "Korean"}, {"zh", "Chinese"}, {"en", "English"},
      {"de", "German"},     {"fr", "French"}, {"it", "Italian"}, {"es", "Spanish"},
      {"pt", "Portuguese"}, {"nl", "Dutch"},  {"sv", "Swedish"}, {"ru", "Russian"},
  };
  // "ja_JP.UTF-8" is cut to "ja" and gives "Japanese". A locale without these signs is compared
  // whole, and an unknown one such as "C" gives "".
  const size_t end = locale.find_first_of("_.@");
  const std::string_view code = locale.substr(0, end);
  for (const auto& [iso, name] : kNames)
    if (code == iso) return std::string(name);
  return "";
}

std::string LocaleText(LocaleItem item) {
  switch (item) {
    case LocaleItem::kEnglishLanguageName: {
      const char* lang = std::getenv("LANG");
      return lang ? EnglishLanguageName(lang) : "";
    }
  }
  return "";
}

std::vector<int> ListProcessIds(const std::string& procRoot) {
  std::vector<int> ids;
  std::error_code ec;
  // The error code forms do not throw on a directory error. A folder that cannot be read gives an
  // empty list, and an error on the way ends the walk with the ids found so far.
  for (std::filesystem::directory_iterator it(procRoot, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    // Nine digits always fit an int; a longer name could make stoi throw.
    if (name.size() > 9) continue;
    ids.push_back(std::stoi(name));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string ProcessExeName(int id, const std::string& procRoot) {
  const std::string link = procRoot + "/" + std::to_string(id) + "/exe";
  std::string target(4096, '\0');
  const ssize_t n = readlink(link.c_str(), target.data(), target.size());
  // readlink adds no NUL and cuts long targets silently, so a completely filled buffer is treated
  // as a failure. A process that has ended, or whose link may not be read, also gives "".
  if (n <= 0 || static_cast<size_t>(n) >= target.size()) return "";
  target.resize(static_cast<size_t>(n));
  return plat::path::BaseName(target);
}

void PlaceBottomCentre(QWidget& form) {
  const QRect area = WorkArea(form);
  const QSize size = form.frameGeometry().size();
  // The frame size includes the title bar. A 400 by 100 form on a 1920 by 1040 area at the origin
  // goes to 760, 940.
  form.move(area.left() + (area.width() - size.width()) / 2,
            area.top() + area.height() - size.height());
}

void SizeAndCenterForm(QWidget& form) {
  const QRect area = WorkArea(form);
  const QSize size = form.frameGeometry().size();
  // A form larger than the area in either direction is maximised, since centring it would push its
  // edges off the screen.
  if (size.height() > area.height() || size.width() > area.width()) {
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    return;
  }
  form.move(area.left() + (area.width() - size.width()) / 2,
            area.top() + (area.height() - size.height()) / 2);
}

void FitListScroll(winkit::ListBox& list) {
  const QWidget* form = list.parentWidget() ? list.parentWidget() : &list;
  const QFontMetrics metrics(form->font());
  // Starting at -1 tells an empty list, which gets extent 0 and no scroll bar, from a list of
  // empty texts, which gets 10. Otherwise the widest row plus 10 pixels is the extent.
  int widest = -1;
  for (int row = 0; row < list.count(); ++row)
    widest = std::max(widest, metrics.horizontalAdvance(list.item(row)->text()));
  list.SetHorizontalExtent(widest < 0 ? 0 : widest + 10);
}

}  // namespace caseform
