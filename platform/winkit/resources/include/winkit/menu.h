// Menus and accelerators as tables registered by number (compiled from the resource notation,
// resource.h). A menu is a list of items: commands, separators and popups holding items of their
// own. The frames show the table of the active document's template; edits go to the table and the
// shown menu bar is rebuilt from it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winkit {

struct MenuItem {
  enum Kind { kCommand, kSeparator, kPopup };
  Kind kind = kCommand;
  uint32_t id = 0;
  std::string text;
  bool grayed = false;
  bool checked = false;
  bool radio = false;
  std::vector<MenuItem> items;  // a popup's items
  std::string tip;              // why a grayed entry is grayed; empty when not said

  static MenuItem Command(uint32_t id, std::string text);
  static MenuItem Separator();
  static MenuItem Popup(std::string text, std::vector<MenuItem> items);
};

struct Menu {
  std::vector<MenuItem> items;

  // By position: false when there is no such position (Insert appends past the end).
  void InsertAt(size_t pos, MenuItem item);
  bool RemoveAt(size_t pos);
  bool EnableAt(size_t pos, bool enable);
  // Replaces the popup at pos by a copy of popup.
  bool ReplacePopupAt(size_t pos, const MenuItem& popup);
  // By command, searched through the popups: false when no item has the id.
  MenuItem* FindCommand(uint32_t id);
  bool RemoveCommand(uint32_t id);
  bool SetText(uint32_t id, std::string text);
  bool Enable(uint32_t id, bool enable);
  bool Check(uint32_t id, bool check);
  // Marks id and clears the marks of the other items of [first, last].
  bool CheckRadio(uint32_t first, uint32_t last, uint32_t id);
};

// Entries "&1 path", "&2 path", ... with ids first, first + 1, ...; numbered from firstNumber
// when given.
std::vector<MenuItem> NumberedEntries(uint32_t first, const std::vector<std::string>& paths,
                                      int firstNumber = 1);

// A recent list shown in a menu as the class library shows its recent files: the items of the
// ids [first, first + count) go, and at the place of the first id come the entries of the paths
// up to the first empty one (NumberedEntries, each label cut to 259 characters, the most a label
// holds). Without a path the placeholder item stays, grayed, with the text it had when first seen.
class RecentMenuEntries {
 public:
  RecentMenuEntries(uint32_t first, size_t count, int firstNumber)
      : first_(first), count_(count), firstNumber_(firstNumber) {}
  // Nothing when the menu has no item of the first id.
  void Update(Menu& menu, const std::vector<std::string>& paths);

 private:
  uint32_t first_;
  size_t count_;
  int firstNumber_;
  std::optional<std::string> placeholder_;
};

// Text in double quotes, with \t, \n, \r, \\ and \" for what the notation escapes.
std::string QuoteText(std::string_view text);

// One line per item, two blanks of indent per popup level:
//   popup "&File" grayed      item 57600 "&New\tCtrl+N" checked radio      separator
std::string DumpMenu(const Menu& menu);

// A key binding: the keys in the portable text of QKeySequence ("Ctrl+Z", "Alt+Backspace").
struct Accelerator {
  std::string keys;
  uint32_t command = 0;
};

class ResourceRegistry;

// The program's tables. A number the program did not add is looked up in the registry, when one
// is set, and copied in: edits go to the copy.
class MenuTables {
 public:
  void UseRegistry(const ResourceRegistry* registry) { registry_ = registry; }
  void AddMenu(uint32_t id, Menu menu) { menus_[id] = std::move(menu); }
  Menu* FindMenu(uint32_t id);
  void AddAccelerators(uint32_t id, std::vector<Accelerator> keys) { keys_[id] = std::move(keys); }
  const std::vector<Accelerator>* FindAccelerators(uint32_t id);

 private:
  const ResourceRegistry* registry_ = nullptr;
  std::map<uint32_t, Menu> menus_;
  std::map<uint32_t, std::vector<Accelerator>> keys_;
};

}  // namespace winkit
