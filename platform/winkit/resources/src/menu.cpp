/*
 * Menus are trees of MenuItem values, edited either by position in the top list or by command
 * number anywhere in the tree. The calls by number search depth first through the popups, so the
 * first match in display order is the one changed. RecentMenuEntries rewrites a run of numbered
 * commands inside such a tree, and the dump turns a tree into indented text. MenuTables fetches
 * menus and accelerator tables from a registry on first request and answers from its own stored
 * copies afterwards.
 */
#include "winkit/menu.h"

#include <cstddef>
#include <cstdio>
#include <iterator>

#include "winkit/resource.h"

namespace winkit {

MenuItem MenuItem::Command(uint32_t id, std::string text) {
  MenuItem item;
  item.id = id;
  item.text = std::move(text);
  return item;
}

MenuItem MenuItem::Separator() {
  MenuItem item;
  item.kind = kSeparator;
  return item;
}

MenuItem MenuItem::Popup(std::string text, std::vector<MenuItem> items) {
  MenuItem item;
  item.kind = kPopup;
  item.text = std::move(text);
  item.items = std::move(items);
  return item;
}

// A position past the end appends: 9 in a list of three items becomes 3.
void Menu::InsertAt(size_t pos, MenuItem item) {
  if (pos > items.size()) pos = items.size();
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(item));
}

bool Menu::RemoveAt(size_t pos) {
  if (pos >= items.size()) return false;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(pos));
  return true;
}

bool Menu::EnableAt(size_t pos, bool enable) {
  if (pos >= items.size()) return false;
  items[pos].grayed = !enable;
  return true;
}

// Copies the popup with its whole subtree over the item at pos, whatever kind that item was. A
// replacement that is not a popup is refused and the menu stays unchanged.
bool Menu::ReplacePopupAt(size_t pos, const MenuItem& popup) {
  if (pos >= items.size() || popup.kind != MenuItem::kPopup) return false;
  items[pos] = popup;
  return true;
}

namespace {

// The item with the id and the list holding it, searched depth first.
MenuItem* Find(std::vector<MenuItem>& items, uint32_t id, std::vector<MenuItem>** owner) {
  // Only commands match, so a popup or separator carrying the same number is passed over.
  for (MenuItem& item : items) {
    if (item.kind == MenuItem::kCommand && item.id == id) {
      if (owner) *owner = &items;
      return &item;
    }
    if (item.kind == MenuItem::kPopup)
      if (MenuItem* found = Find(item.items, id, owner)) return found;
  }
  return nullptr;
}

void Dump(const std::vector<MenuItem>& items, int depth, std::string& out) {
  for (const MenuItem& item : items) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    switch (item.kind) {
      case MenuItem::kSeparator: out += "separator"; break;
      case MenuItem::kPopup: out += "popup"; break;
      case MenuItem::kCommand: out += "item " + std::to_string(item.id); break;
    }
    if (item.kind != MenuItem::kSeparator) out += " " + QuoteText(item.text);
    if (item.grayed) out += " grayed";
    if (item.checked) out += " checked";
    if (item.radio) out += " radio";
    if (!item.tip.empty()) out += " tip " + QuoteText(item.tip);
    out += '\n';
    // Nested items are indented two blanks a level. DumpResources splits this text at line ends,
    // so every item must end its line.
    if (item.kind == MenuItem::kPopup) Dump(item.items, depth + 1, out);
  }
}

}  // namespace

// Escaping line ends and tabs keeps a dumped item on one line, whatever its text holds.
std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out + '"';
}

MenuItem* Menu::FindCommand(uint32_t id) { return Find(items, id, nullptr); }

bool Menu::RemoveCommand(uint32_t id) {
  std::vector<MenuItem>* owner = nullptr;
  MenuItem* item = Find(items, id, &owner);
  if (!item) return false;
  // The item lies in the owner's contiguous storage, so the pointer difference is its index.
  // Pointers to it or to later items in that list are invalid afterwards.
  owner->erase(owner->begin() + (item - owner->data()));
  return true;
}

bool Menu::SetText(uint32_t id, std::string text) {
  MenuItem* item = FindCommand(id);
  if (item) item->text = std::move(text);
  return item != nullptr;
}

bool Menu::Enable(uint32_t id, bool enable) {
  MenuItem* item = FindCommand(id);
  if (item) item->grayed = !enable;
  return item != nullptr;
}

bool Menu::Check(uint32_t id, bool check) {
  MenuItem* item = FindCommand(id);
  if (item) item->checked = check;
  return item != nullptr;
}

// Fails before changing anything when id is outside first..last or not in the menu. Numbers in the
// range without a command are skipped.
bool Menu::CheckRadio(uint32_t first, uint32_t last, uint32_t id) {
  if (id < first || id > last || !FindCommand(id)) return false;
  // With last at the largest uint32_t and first above 0, ++other wraps to 0 and the second
  // condition ends the loop.
  for (uint32_t other = first; other <= last && other >= first; ++other)
    if (MenuItem* item = FindCommand(other)) item->radio = other == id;
  return true;
}

// With first 100, firstNumber 1 and paths a.txt and b.txt, gives 100 "&1 a.txt" and 101 "&2
// b.txt".
std::vector<MenuItem> NumberedEntries(uint32_t first, const std::vector<std::string>& paths,
                                      int firstNumber) {
  std::vector<MenuItem> out;
  for (size_t i = 0; i < paths.size(); ++i)
    out.push_back(MenuItem::Command(
        first + static_cast<uint32_t>(i),
        "&" + std::to_string(static_cast<size_t>(firstNumber) + i) + " " + paths[i]));
  return out;
}

namespace {

// The item list holding the command id, searched through the popups, and its position there.
std::vector<MenuItem>* ListHolding(std::vector<MenuItem>& items, uint32_t id, size_t& position) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == MenuItem::kCommand && items[i].id == id) {
      position = i;
      return &items;
    }
    if (items[i].kind == MenuItem::kPopup)
      if (auto* inner = ListHolding(items[i].items, id, position)) return inner;
  }
  return nullptr;
}

// A label holds at most 260 characters with its terminating null.
constexpr size_t kMaxLabel = 259;

}  // namespace

// The command numbered first_ anchors the run and must stay in the menu, or later updates do
// nothing.
void RecentMenuEntries::Update(Menu& menu, const std::vector<std::string>& paths) {
  size_t position = 0;
  std::vector<MenuItem>* items = ListHolding(menu.items, first_, position);
  if (!items) return;
  // Saved on the first update only, since the anchor's text may be a path afterwards.
  if (!placeholder_) placeholder_ = (*items)[position].text;
  // Entries of the previous update go first, leaving just the anchor, so repeated updates don't
  // pile up duplicates.
  for (uint32_t id = first_ + 1; id < first_ + count_; ++id) {
    size_t at = 0;
    if (std::vector<MenuItem>* holder = ListHolding(menu.items, id, at)) {
      holder->erase(holder->begin() + static_cast<std::ptrdiff_t>(at));
      // Removing an item ahead of the anchor moves it down: anchor at 3, removal at 1, anchor now
      // at 2.
      if (holder == items && at < position) --position;
    }
  }
  std::vector<std::string> shown;
  // The first empty path ends the list, even if others follow it.
  for (size_t i = 0; i < paths.size() && i < count_ && !paths[i].empty(); ++i)
    shown.push_back(paths[i]);
  if (shown.empty()) {
    MenuItem& item = (*items)[position];
    item.text = *placeholder_;
    item.grayed = true;
    return;
  }
  std::vector<MenuItem> entries = NumberedEntries(first_, shown, firstNumber_);
  for (MenuItem& entry : entries)
    if (entry.text.size() > kMaxLabel) entry.text.resize(kMaxLabel);
  (*items)[position] = std::move(entries.front());
  // The first entry took the anchor's slot, so the rest go right behind it: three paths with the
  // anchor at 2 fill 2, 3 and 4.
  items->insert(items->begin() + static_cast<std::ptrdiff_t>(position) + 1,
                std::make_move_iterator(entries.begin() + 1),
                std::make_move_iterator(entries.end()));
}

std::string DumpMenu(const Menu& menu) {
  std::string out;
  Dump(menu.items, 0, out);
  return out;
}

// Changes made through the returned pointer persist, because later calls find the stored copy. A
// failed lookup is not stored, so a module registered later can still supply the number.
Menu* MenuTables::FindMenu(uint32_t id) {
  auto it = menus_.find(id);
  if (it != menus_.end()) return &it->second;
  std::optional<Menu> found = registry_ ? registry_->FindMenu(id) : std::nullopt;
  return found ? &menus_.emplace(id, std::move(*found)).first->second : nullptr;
}

const std::vector<Accelerator>* MenuTables::FindAccelerators(uint32_t id) {
  auto it = keys_.find(id);
  if (it != keys_.end()) return &it->second;
  std::optional<std::vector<Accelerator>> found =
      registry_ ? registry_->FindAccelerators(id) : std::nullopt;
  return found ? &keys_.emplace(id, std::move(*found)).first->second : nullptr;
}

}  // namespace winkit
