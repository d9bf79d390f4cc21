// The workbench's sheets as a user opens them: the property sheet of the selection (the pages
// of every property server), the options dialog (the pages of every option server for the
// active project) and the tool settings sheet (the pages of every tool for the active project).
// With windows, each page is a form of its dialog template in one sheet window (a page that makes
// its own controls shows its own window there); without, the pages' windowless controls. A sheet
// stays open until it ends with OK or Cancel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostcommon/pages.h"
#include "hostcommon/settings.h"

class QPushButton;
class QTabWidget;
class QWidget;

namespace winkit {
class PropertySheet;
}

namespace benchhost {

class CWorkbench;
class CPageForm;

class CSheet {
 public:
  enum class Kind { kProperties, kOptions, kSettings };
  // Null with the reason when there is nothing to show it for or no server adds a page.
  static std::unique_ptr<CSheet> Open(CWorkbench& bench, Kind kind, std::string& error);
  CSheet(const CSheet&) = delete;
  CSheet& operator=(const CSheet&) = delete;
  // A sheet not ended is cancelled.
  ~CSheet();

  // "page <n> <template> \"<title>\"" a page, the shown one marked "*", then the shown page's
  // controls (two blanks in): its form's as winkit dumps them, else as the page holds them.
  std::string Dump() const;
  // Shows the page at index; false when there is none or a page refuses.
  bool ShowPage(int index);
  // What the user types into a box (a check box: 0 or 1) of the shown page; false when it has
  // no such control.
  bool Type(int id, const std::string& value);
  // OK: every page's values taken (property pages into one properties command on the selected
  // model, executed; options told to the root model's observers); the command's answer, -1
  // when a page refused. Cancel: 0.
  int End(bool ok);
  // The sheet's window, null without windows.
  QWidget* Window() const;
  // The sheet's pages in order; null past the last.
  IStdPage* PageAt(int index) const { return pages_.Item(index); }

 private:
  CSheet(CWorkbench& bench, Kind kind) : bench_(bench), kind_(kind) {}
  TsoPropertyPage* Shown() const;
  // The settings sheet's window: a tab a page, OK and Cancel.
  void MakeSettingsWindow();
  // The shown settings page in its tab: its own window, else a form of its template.
  void PlaceSettingsPage(int index);
  std::string DumpOwnWindow(QWidget& window) const;

  CWorkbench& bench_;
  Kind kind_;
  IStdModel* model_ = nullptr;  // the selected model or the project, held
  // The settings sheet's logic serves the other sheets as a plain page list.
  TsoSettingsSheet pages_;
  std::unique_ptr<winkit::PropertySheet> window_;
  std::vector<CPageForm*> forms_;  // owned by the window
  std::unique_ptr<QWidget> settings_;
  QTabWidget* tabs_ = nullptr;
  QPushButton* okButton_ = nullptr;
  bool switching_ = false;
  int shown_ = 0;
  bool ended_ = false;
};

}  // namespace benchhost
