// A library's menus, accelerator tables, toolbars, dialog templates, bitmaps and icons. They are
// written in the resource notation (README.md), checked and compiled by winkit_rc into constant
// tables (CompiledResources), and found by number in a ResourceRegistry while their library is
// loaded. Strings are not resources here: they stay in string-table files.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winkit/menu.h"

namespace winkit {

enum class ControlKind : uint8_t {
  kLabel,
  kEditBox,
  kListBox,
  kComboBox,
  kButton,
  kCheckBox,
  kRadioButton,
  kGroupBox,
  kTreeView,
  kSlider,
  kReportList,
  kPicture,
};
inline constexpr int kControlKindCount = 12;
// The notation's name of a kind ("list box").
std::string_view ControlKindName(ControlKind kind);

// What a control starts with (bits of ControlTemplate::states).
enum ControlState : uint32_t {
  kStateHidden = 1u << 0,
  kStateDisabled = 1u << 1,
  kStateDefault = 1u << 2,  // the default push button
  kStateGroup = 1u << 3,    // starts a group (a radio group, a tab group)
  kStateOwnerDrawn = 1u << 4,
  kStateSorted = 1u << 5,
  kStateMultipleSelection = 1u << 6,
  kStateNoHeader = 1u << 7,
  kStateSingleSelection = 1u << 8,
  kStateCentred = 1u << 9,     // a label's text centred
  kStateManual = 1u << 10,     // a check box the code checks itself
  kStateMultiLine = 1u << 11,  // an edit box of several lines with a vertical scroll bar
  kStateReadOnly = 1u << 12,   // an edit box the user cannot change
};

// The notation's word for a state bit; 0 for a word that is none.
uint32_t ControlStateBit(std::string_view word);
// " (sorted, multiple selection)" for the bits set, "" for none.
std::string ControlStateText(uint32_t states);

// A control of a template: its number (-1 for one the code does not address), text as stored and
// place in dialog units.
struct ControlTemplate {
  ControlKind kind = ControlKind::kLabel;
  int32_t id = -1;
  std::string text;
  uint32_t states = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = 0;
  int32_t cy = 0;
};

struct DialogTemplate {
  std::vector<uint32_t> ids;  // one template may carry several numbers
  std::optional<std::string> caption;
  bool childForm = false;  // a frameless form placed in a window, bar or page; else modal
  int32_t width = 0;       // dialog units
  int32_t height = 0;
  std::string font;
  int32_t pointSize = 8;
  std::vector<ControlTemplate> controls;  // in tab order
};

struct MenuResource {
  std::vector<uint32_t> ids;
  Menu menu;
};

struct AcceleratorResource {
  std::vector<uint32_t> ids;
  std::vector<Accelerator> keys;
};

struct ToolbarResource {
  std::vector<uint32_t> ids;
  std::vector<uint32_t> buttons;  // command numbers, 0 for a separator
};

// Bitmaps and icons are numbered apart, as menus and templates are.
enum class PictureKind : uint8_t { kBitmap, kIcon };

// A picture: a PNG file that the notation names, embedded whole in the compiled tables.
struct PictureResource {
  std::vector<uint32_t> ids;
  PictureKind kind = PictureKind::kBitmap;
  std::string file;  // as the notation names it, relative to the notation file; not compiled
  int line = 0;      // where the notation names it, for the faults of ReadPictureFiles
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;  // from the PNG header: 24 for RGB, 4 for a 16-colour palette
  std::string bytes;         // the PNG file
};

// The resources of one notation file, or of one compiled module.
struct ResourceSet {
  std::string name;
  std::vector<MenuResource> menus;
  std::vector<AcceleratorResource> accelerators;
  std::vector<ToolbarResource> toolbars;
  std::vector<DialogTemplate> templates;
  std::vector<PictureResource> pictures;
};

// Reads the notation. On a fault: false, and error says "<origin>:<line>: <what>"; out is then
// left as it was.
bool ParseResources(std::string_view text, const std::string& origin, ResourceSet& out,
                    std::string* error);

// Reads the PNG file of every picture from directory (the notation file's). On a fault (a file
// missing or not a PNG): false, and error says "<origin>:<line>: <what>".
bool ReadPictureFiles(ResourceSet& set, const std::string& origin, const std::string& directory,
                      std::string* error);

// The size and bits per pixel of a PNG from its header; false when bytes are not a whole PNG
// file (signature, header chunk first, end chunk last).
bool ReadPngHeader(std::string_view bytes, int32_t* width, int32_t* height, int32_t* bitsPerPixel);

// Gives every control of a template without a place one from its order and kind: a column of
// controls from the top left, a further column when the template's height is used up. A label
// stays with the control after it (above it, or left of a button), its height the lines its text
// wraps to; lists and trees share the height a column leaves.
void LayOutControls(DialogTemplate& dialog);

// A control as the dumps write it: `kind number "text" (states) at x y cx cy`, no line end.
std::string DumpControl(const ControlTemplate& control);

// One line a resource or item; the golden dumps of the tests use it.
std::string DumpResources(const ResourceSet& set);

// The tables as the compiler writes them: constant data only, so that a library's resources cost
// no code to set up. A popup's items follow it (its `children` of them, each with their own).
namespace compiled {
struct MenuItem {
  uint8_t kind;  // winkit::MenuItem::Kind
  uint8_t grayed;
  uint8_t checked;
  uint32_t id;
  const char* text;
  uint32_t children;
};
struct Menu {
  const uint32_t* ids;
  uint32_t idCount;
  const MenuItem* items;  // the top items, each followed by its popup's items
  uint32_t itemCount;     // all items
};
struct Key {
  const char* keys;
  uint32_t command;
};
struct Accelerators {
  const uint32_t* ids;
  uint32_t idCount;
  const Key* keys;
  uint32_t keyCount;
};
struct Toolbar {
  const uint32_t* ids;
  uint32_t idCount;
  const uint32_t* buttons;
  uint32_t buttonCount;
};
struct Control {
  uint8_t kind;
  int32_t id;
  const char* text;
  uint32_t states;
  int32_t x, y, cx, cy;
};
struct Template {
  const uint32_t* ids;
  uint32_t idCount;
  const char* caption;  // null: no caption
  uint8_t childForm;
  int32_t width, height;
  const char* font;
  int32_t pointSize;
  const Control* controls;
  uint32_t controlCount;
};
struct Picture {
  const uint32_t* ids;
  uint32_t idCount;
  uint8_t kind;  // winkit::PictureKind
  int32_t width, height, bitsPerPixel;
  const unsigned char* bytes;
  uint32_t size;
};
}  // namespace compiled

struct CompiledResources {
  const char* name;
  const compiled::Menu* menus;
  uint32_t menuCount;
  const compiled::Accelerators* accelerators;
  uint32_t acceleratorCount;
  const compiled::Toolbar* toolbars;
  uint32_t toolbarCount;
  const compiled::Template* templates;
  uint32_t templateCount;
  const compiled::Picture* pictures;
  uint32_t pictureCount;
};

// The tables as a set again.
ResourceSet Expand(const CompiledResources& module);

// The C++ source of the tables: a CompiledResources named `symbol` and a registration that adds
// it to the process's registry while the library holding it is loaded.
std::string WriteResourceSource(const ResourceSet& set, std::string_view symbol);

// The registered modules, searched in the order they were added; the first holding a number
// gives it. Safe to use from several threads (libraries load on any of them).
class ResourceRegistry {
 public:
  // The registry of the process, which the compiled tables join.
  static ResourceRegistry& Process();

  void Add(const CompiledResources& module);
  // Takes the module out; nothing when it is not in.
  void Remove(const CompiledResources& module);
  bool Empty() const;

  std::optional<Menu> FindMenu(uint32_t id) const;
  std::optional<std::vector<Accelerator>> FindAccelerators(uint32_t id) const;
  std::optional<std::vector<uint32_t>> FindToolbar(uint32_t id) const;
  std::optional<DialogTemplate> FindTemplate(uint32_t id) const;
  std::optional<PictureResource> FindPicture(PictureKind kind, uint32_t id) const;

  // Every module's DumpResources, in registration order.
  std::string Dump() const;

 private:
  struct Entry {
    const CompiledResources* module;
    ResourceSet set;
  };
  template <typename T, typename List>
  std::optional<T> Find(uint32_t id, List ResourceSet::*list) const;

  mutable std::mutex mutex_;
  std::vector<Entry> modules_;
};

// Holds a module in the process's registry for its own lifetime; the compiled tables keep one
// as a static object, so that loading their library adds them and unloading takes them out.
class ResourceRegistration {
 public:
  explicit ResourceRegistration(const CompiledResources& module);
  ~ResourceRegistration();
  ResourceRegistration(const ResourceRegistration&) = delete;
  ResourceRegistration& operator=(const ResourceRegistration&) = delete;

 private:
  const CompiledResources& module_;
};

}  // namespace winkit
