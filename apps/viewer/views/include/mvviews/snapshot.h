// The shape of a workspace as one document sees it (components, groups, selection, current
// element) by names and numbers only, so it stays valid when the elements go. It serves undo,
// copy (as text and in the private "MORVANE" format) and paste.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mvshell/environment.h"
#include "winkit/clipboard.h"

class CDomainElement;
class CWorkSpace;

namespace mvviews {

inline constexpr std::string_view kPrivateClipboardFormat = "MORVANE";
// The clipboard is opened without a window.
inline constexpr winkit::Clipboard::Owner kSnapshotClipboardOwner = 1;

class CSnapshotEntry {
 public:
  virtual ~CSnapshotEntry() = default;
  // A group entry has its own name; a component entry the component's.
  bool IsGroup() const { return !groupName.empty(); }

  int32_t number = 0;  // the component's number in the project, or the group's
  std::wstring groupName;
  std::wstring componentName;
  int32_t parentNumber = 0;  // the group directly holding the element; 0 at top level
  int32_t selected = 0;
};
using SnapshotEntries = std::vector<std::unique_ptr<CSnapshotEntry>>;

// The private block: a 32-bit count, then per entry number, group name, component name (each
// name the class library's string encoding: 0xFF, 0xFFFE, length in 1, 3 or 7 bytes, UTF-16LE),
// parent number and selected; little-endian throughout.
std::string EncodeSnapshotBlock(const SnapshotEntries& entries);
// Every count and length is checked against the block; false (entries empty) when the block is
// short or malformed.
bool DecodeSnapshotBlock(std::string_view block, SnapshotEntries& entries);
// "No.\tName\tParentNo.\n", then one line per entry.
std::wstring FormatSnapshotText(const SnapshotEntries& entries);

// What a restore or paste leaves for the document: its new selection and current element.
struct CSnapshotOutcome {
  std::vector<CDomainElement*> selection;
  CDomainElement* current = nullptr;
  int changed = 0;  // 1 when a paste added an element or a group
};

// Asks for a group name the workspace does not hold yet; empty when the user cancelled.
using GroupNamePrompt = std::function<std::wstring(const std::wstring& clashing)>;

// An undo step of a workspace as well as what is copied and pasted. The description (from
// CUndoSnapshot) is the Undo menu text; it is empty in a snapshot read from the clipboard.
class CElementSnapshot : public mvshell::CUndoSnapshot {
 public:
  // The document's workspace, selection list and current element.
  void Capture(mvshell::CMrvDocument& document, bool selectedOnly) override;
  // Restores into the document's workspace and announces it (33017, 33002, 33003).
  bool Restore(mvshell::CMrvDocument& document) override;
  // Pastes into the document's workspace, a taken group name asked again through the "Group
  // name" dialog (PromptUniqueGroupName), and announces it; 1 when the workspace gained an
  // element or a group.
  int PasteInto(mvshell::CMrvDocument& document) override;
  bool IsEmpty() const override { return entries_.empty(); }

  // Entries of every component (workspace order), then of every group (creation order, so a
  // group follows the groups it holds); with selectedOnly only what the selection's top-level
  // elements cover.
  void Capture(const CWorkSpace& workspace, const std::vector<CDomainElement*>& selection,
               const CDomainElement* current, bool selectedOnly);
  // Undo: every group dissolved, the workspace emptied and rebuilt from the entries (components
  // the project no longer has are left out), groups with their old numbers and names, and the
  // group counter set back.
  CSnapshotOutcome Restore(CWorkSpace& workspace) const;
  // Adds the entries: a top-level component of the name is reused, one inside a group left
  // out; a pasted group takes the next group number, and a name the workspace holds is asked
  // again (an empty answer leaves its members ungrouped).
  CSnapshotOutcome PasteInto(CWorkSpace& workspace, const GroupNamePrompt& prompt) const;

  // True when the clipboard could be opened; the private block and the text are then set.
  bool CopyToClipboard(winkit::Clipboard& clipboard, bool emptyFirst) const override;
  // True when the clipboard could be opened, also without the private block (no entries then).
  // A block that does not read gives no entries and sets BlockUnreadable.
  bool ReadFromClipboard(winkit::Clipboard& clipboard) override;
  bool BlockUnreadable() const override { return blockUnreadable_; }
  const SnapshotEntries& Entries() const { return entries_; }
  SnapshotEntries& Entries() { return entries_; }
  std::wstring currentElementName;
  int nextGroupNumber = 0;

 private:
  SnapshotEntries entries_;
  bool blockUnreadable_ = false;
};

}  // namespace mvviews
