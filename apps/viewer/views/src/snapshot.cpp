/*
 * Saves a workspace's components and groups as a flat list of entries and rebuilds them, either in
 * place of the present contents (Restore) or on top of them (PasteInto). The tree is carried by
 * numbers: an entry holds its parent's number, and rebuilt members wait in a map until the entry
 * of that group turns up. Members must therefore come before their group, which is why Capture
 * writes the components first. The list travels over the clipboard as a binary block, with a
 * readable text beside it. The overloads that take a document pass its workspace on and announce
 * the outcome.
 */
#include "mvviews/snapshot.h"

#include <cstddef>

#include <map>

#include "mvshell/document.h"
#include "mvshell/editing.h"
#include "mvshell/paths.h"
#include "mvviewer/elements.h"
#include "mvviewer/errors.h"
#include "mvviewer/workspace.h"
#include "nubbase/format.h"
#include "winkit/app.h"

namespace mvviews {
namespace {

void PutU8(std::string& out, uint32_t value) { out.push_back(static_cast<char>(value & 0xFF)); }
// Low byte first: 0x1234 is written as 34 12.
void PutU16(std::string& out, uint32_t value) {
  PutU8(out, value);
  PutU8(out, value >> 8);
}
void PutU32(std::string& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// Writes the bytes FF FE FF, a length and the UTF-16 units, so "AB" becomes FF FE FF 02 41 00 42
// 00. BlockReader::String reads the same layout, and the two must change together.
void PutString(std::string& out, const std::wstring& text) {
  const std::u16string units = nub::FromWide(text);
  // Counts UTF-16 units, not characters: one outside the basic plane counts as two.
  const std::size_t length = units.size();
  PutU8(out, 0xFF);
  PutU16(out, 0xFFFE);
  // The top values of the short forms announce a longer one, so they can't be lengths themselves.
  // A length of 254 is the single byte FE, 255 becomes FF FF 00, and from 65534 on the 32-bit form
  // is used.
  if (length < 0xFF) {
    PutU8(out, static_cast<uint32_t>(length));
  } else if (length < 0xFFFE) {
    PutU8(out, 0xFF);
    PutU16(out, static_cast<uint32_t>(length));
  } else {
    PutU8(out, 0xFF);
    PutU16(out, 0xFFFF);
    PutU32(out, static_cast<uint32_t>(length));
  }
  for (char16_t unit : units) PutU16(out, unit);
}

// Reads little-endian values, every read checked against what is left of the block.
class BlockReader {
 public:
  // Holds a view and no copy, so the block has to outlive the reader.
  explicit BlockReader(std::string_view block) : block_(block) {}

  bool U8(uint32_t& value) {
    if (at_ >= block_.size()) return false;
    value = static_cast<unsigned char>(block_[at_++]);
    return true;
  }
  bool U16(uint32_t& value) {
    uint32_t low = 0;
    uint32_t high = 0;
    // The length is tested before the first byte is taken, so a failed read neither moves the
    // position nor changes the value.
    if (Left() < 2 || !U8(low) || !U8(high)) return false;
    value = low | (high << 8);
    return true;
  }
  bool U32(uint32_t& value) {
    uint32_t low = 0;
    uint32_t high = 0;
    if (Left() < 4 || !U16(low) || !U16(high)) return false;
    value = low | (high << 16);
    return true;
  }
  bool I32(int32_t& value) {
    uint32_t raw = 0;
    if (!U32(raw)) return false;
    value = static_cast<int32_t>(raw);
    return true;
  }
  // On failure the position may already have moved past the mark, so a caller has to give up the
  // block and not try again.
  bool String(std::wstring& text) {
    uint32_t mark = 0;
    uint32_t unicode = 0;
    uint32_t length = 0;
    if (!U8(mark) || mark != 0xFF || !U16(unicode) || unicode != 0xFFFE || !U8(length)) {
      return false;
    }
    if (length == 0xFF) {
      if (!U16(length)) return false;
      if (length == 0xFFFF && !U32(length)) return false;
    }
    // Checked before the allocation, so a corrupt length can't ask for more memory than the block
    // could fill. Dividing what is left, rather than doubling the length, rules out overflow.
    if (length > Left() / 2) return false;
    std::u16string units(length, u'\0');
    for (char16_t& unit : units) {
      uint32_t value = 0;
      // The result needs no check, because the length test above guarantees two bytes for every
      // unit.
      U16(value);
      unit = static_cast<char16_t>(value);
    }
    text = nub::ToWide(units);
    return true;
  }
  std::size_t Left() const { return block_.size() - at_; }

 private:
  std::string_view block_;
  std::size_t at_ = 0;
};

// The workspace's kind decides whether the name is looked up among the classes or the functions.
// Null means no project or no such component.
CComponent* FindProjectComponent(const CWorkSpace& workspace, const std::wstring& name) {
  const CWorkspaceProject* project = workspace.GetProject();
  if (!project) return nullptr;
  return workspace.GetKind() == kWorkspaceKindClass ? project->FindClass(name)
                                                    : project->FindFunction(name);
}

// 0 stands for no parent; Restore and PasteInto rely on it when they decide whether an element
// waits for a group.
int32_t ParentNumber(const CDomainElement* element) {
  const CDomainElement* parent = element->GetParent();
  return parent ? parent->GetNumber() : 0;
}

// Members waiting for their group, by the group's whole number.
using PendingMembers = std::map<int32_t, std::vector<CDomainElement*>>;

// A group over the members, or none when the workspace refuses (it keeps the message).
CDomainElement* GroupMembers(CWorkSpace& workspace, const std::vector<CDomainElement*>& members,
                             const std::wstring& name) {
  // Just CMrvException is turned into null; other exceptions pass through to the caller.
  try {
    CVectorIterator<CDomainElement*> it(members);
    CDomainElement* group = workspace.Group(it);
    group->SetName(name);
    return group;
  } catch (const CMrvException&) {
    return nullptr;
  }
}

// The smallest entry: three 32-bit values and two empty strings of 4 bytes each.
constexpr std::size_t kMinEntryBytes = 12 + 8;

}  // namespace

// The entry count comes first, then five fields per entry in the order DecodeSnapshotBlock reads
// them. Signed numbers keep their bits through the cast, so -1 comes back as -1.
std::string EncodeSnapshotBlock(const SnapshotEntries& entries) {
  std::string out;
  PutU32(out, static_cast<uint32_t>(entries.size()));
  for (const auto& entry : entries) {
    PutU32(out, static_cast<uint32_t>(entry->number));
    PutString(out, entry->groupName);
    PutString(out, entry->componentName);
    PutU32(out, static_cast<uint32_t>(entry->parentNumber));
    PutU32(out, static_cast<uint32_t>(entry->selected));
  }
  return out;
}

bool DecodeSnapshotBlock(std::string_view block, SnapshotEntries& entries) {
  entries.clear();
  BlockReader reader(block);
  uint32_t count = 0;
  // Bounds the count by what the rest of the block could hold before memory is reserved: with 50
  // bytes left, a count of 3 is refused because 50 / 20 is 2.
  if (!reader.U32(count) || count > reader.Left() / kMinEntryBytes) return false;
  // Entries are collected aside and handed over at the end, so a block that breaks off halfway
  // leaves the caller's list empty and not half filled.
  SnapshotEntries read;
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto entry = std::make_unique<CSnapshotEntry>();
    if (!reader.I32(entry->number) || !reader.String(entry->groupName) ||
        !reader.String(entry->componentName) || !reader.I32(entry->parentNumber) ||
        !reader.I32(entry->selected)) {
      return false;
    }
    read.push_back(std::move(entry));
  }
  entries = std::move(read);
  return true;
}

// An empty name is left out together with its tab. As Capture fills just one of the two names, a
// line has three fields under the three headings, such as 7, main, 0.
std::wstring FormatSnapshotText(const SnapshotEntries& entries) {
  std::wstring text = L"No.\tName\tParentNo.\n";
  for (const auto& entry : entries) {
    text += std::to_wstring(entry->number) + L"\t";
    if (!entry->groupName.empty()) text += entry->groupName + L"\t";
    if (!entry->componentName.empty()) text += entry->componentName + L"\t";
    text += std::to_wstring(entry->parentNumber) + L"\n";
  }
  return text;
}

void CElementSnapshot::Capture(const CWorkSpace& workspace,
                               const std::vector<CDomainElement*>& selection,
                               const CDomainElement* current, bool selectedOnly) {
  entries_.clear();
  currentElementName = current ? current->GetName() : std::wstring();
  nextGroupNumber = workspace.GetNextElementNumber();
  // Selected elements that lie inside a group are not collected here; they are covered only if a
  // group above them is selected too.
  std::vector<CDomainElement*> tops;
  for (CDomainElement* element : selection) {
    if (workspace.IsTopElement(element)) tops.push_back(element);
  }
  // True for a selected top element itself and for whatever lies below a selected top group.
  auto covered = [&](const CDomainElement* element) {
    for (const CDomainElement* top : tops) {
      if (top == element || (workspace.IsGroup(top) && top->IsAncestorOf(element))) return true;
    }
    return false;
  };
  auto append = [&](const CDomainElement* element, std::wstring group, std::wstring component,
                    int32_t number) {
    auto entry = std::make_unique<CSnapshotEntry>();
    entry->number = number;
    entry->groupName = std::move(group);
    entry->componentName = std::move(component);
    // A component without an element in the workspace is stored with parent 0 and unselected.
    entry->parentNumber = element ? ParentNumber(element) : 0;
    entry->selected = element && IsInList(selection, element) ? 1 : 0;
    entries_.push_back(std::move(entry));
  };
  const std::unique_ptr<CIterator<CComponent*>> components(workspace.NewComponentIterator());
  for (CComponent* component : DrainIterator(*components)) {
    const CDomainElement* element = workspace.ElementOfComponent(component);
    // In a selected-only capture, a component without an element is skipped, since nothing can
    // cover it.
    if (selectedOnly && (!element || !covered(element))) continue;
    append(element, L"", component->GetName(), component->GetNumber());
  }
  const std::unique_ptr<CIterator<CDomainElement*>> groups(workspace.NewGroupIterator());
  // Groups follow in the iterator's order. For nested groups to be rebuilt, an inner group must
  // come before the one that holds it.
  for (CDomainElement* group : DrainIterator(*groups)) {
    if (selectedOnly && !covered(group)) continue;
    append(group, group->GetName(), L"", group->GetNumber());
  }
}

// Replaces the workspace's contents. For example, f and g with parent 9 are added and wait under
// 9; the entry for group 9 then finds both, groups them and gets its number back. Entries that
// can't be rebuilt are passed over without stopping the rest.
CSnapshotOutcome CElementSnapshot::Restore(CWorkSpace& workspace) const {
  workspace.UngroupAll();
  workspace.SetComponents({});
  CSnapshotOutcome outcome;
  PendingMembers pending;
  for (const auto& entry : entries_) {
    CDomainElement* element = nullptr;
    if (!entry->IsGroup()) {
      // A component the project no longer knows leaves element null, and its group is formed from
      // the members that remain.
      if (CComponent* component = FindProjectComponent(workspace, entry->componentName)) {
        element = workspace.AddComponent(component);
      }
    } else if (auto members = pending.find(entry->number); members != pending.end()) {
      element = GroupMembers(workspace, members->second, entry->groupName);
      // Puts the saved number in place of the one the workspace gave the new group.
      if (element) element->SetNumber(entry->number);
      pending.erase(members);
    }
    if (!element) continue;
    if (entry->parentNumber != 0) pending[entry->parentNumber].push_back(element);
    if (entry->selected == 1) outcome.selection.push_back(element);
    // Matched by name, so if several elements share it the last one restored becomes current.
    if (element->GetName() == currentElementName) outcome.current = element;
  }
  // Set after the rebuilding, so that whatever the additions and groupings did to the counter is
  // overwritten.
  workspace.SetNextElementNumber(nextGroupNumber);
  return outcome;
}

// Adds to the workspace without clearing it. New groups keep the numbers the workspace gives them;
// the saved numbers serve just to match members to groups within the snapshot.
CSnapshotOutcome CElementSnapshot::PasteInto(CWorkSpace& workspace,
                                             const GroupNamePrompt& prompt) const {
  CSnapshotOutcome outcome;
  PendingMembers pending;
  for (const auto& entry : entries_) {
    CDomainElement* element = nullptr;
    if (!entry->IsGroup()) {
      if (CDomainElement* found = workspace.FindElementByName(entry->componentName, L"")) {
        // A component already at the top level is reused and can join a pasted group. One that
        // sits inside a group is left there and skipped, and it doesn't count as a change.
        if (workspace.IsTopElement(found) && !workspace.IsGroup(found)) element = found;
      } else if (CComponent* component = FindProjectComponent(workspace, entry->componentName)) {
        element = workspace.AddComponent(component);
        if (element) outcome.changed = 1;
      }
    } else if (auto members = pending.find(entry->number);
               members != pending.end() && !members->second.empty()) {
      std::wstring name = entry->groupName;
      // A name already in use is put to the prompt. An empty answer, or no prompt at all, drops
      // the group, while its members stay in the workspace ungrouped.
      if (workspace.FindElementByName(name, L"")) name = prompt ? prompt(name) : std::wstring();
      if (!name.empty()) {
        element = GroupMembers(workspace, members->second, name);
        if (element) outcome.changed = 1;
        pending.erase(members);
      }
    }
    if (!element) continue;
    if (entry->parentNumber != 0) pending[entry->parentNumber].push_back(element);
    if (entry->selected == 1) outcome.selection.push_back(element);
    // The first element placed becomes current, unlike Restore, which goes by the saved name.
    if (!outcome.current) outcome.current = element;
  }
  return outcome;
}

void CElementSnapshot::Capture(mvshell::CMrvDocument& document, bool selectedOnly) {
  const CWorkSpace* workspace = document.GetWorkspace();
  // Without a workspace the snapshot is emptied, so nothing from an earlier capture survives.
  if (!workspace) {
    entries_.clear();
    currentElementName.clear();
    nextGroupNumber = 0;
    return;
  }
  const std::vector<CDomainElement*>* list = document.GetElementList();
  Capture(*workspace, list ? *list : std::vector<CDomainElement*>{}, document.GetCurrentElement(),
          selectedOnly);
}

namespace {

void Announce(mvshell::CMrvDocument& document, const CSnapshotOutcome& outcome) {
  if (mvshell::CEnvironment* env = document.GetEnvironment())
    mvshell::AnnounceEdit(*env, &document, mvshell::kNotifyModified, outcome.selection,
                          outcome.current);
}

}  // namespace

// True means there was a workspace to restore into, not that every entry found its place.
bool CElementSnapshot::Restore(mvshell::CMrvDocument& document) {
  CWorkSpace* workspace = document.GetWorkspace();
  if (!workspace) return false;
  Announce(document, Restore(*workspace));
  return true;
}

int CElementSnapshot::PasteInto(mvshell::CMrvDocument& document) {
  CWorkSpace* workspace = document.GetWorkspace();
  if (!workspace) return 0;
  const CSnapshotOutcome outcome = PasteInto(*workspace, [&document](const std::wstring& taken) {
    std::wstring name = taken;
    mvshell::PromptUniqueGroupName(document, name);
    return name;
  });
  // Announced even when nothing was added, because the selection and current element may differ
  // all the same.
  Announce(document, outcome);
  return outcome.changed;
}

bool CElementSnapshot::CopyToClipboard(winkit::Clipboard& clipboard, bool emptyFirst) const {
  // Both forms are built before the clipboard is opened, so it is held just for the copying.
  std::string block = EncodeSnapshotBlock(entries_);
  std::string text = mvshell::Narrow(FormatSnapshotText(entries_));
  if (!clipboard.Open(kSnapshotClipboardOwner)) return false;
  // With emptyFirst false the clipboard isn't emptied beforehand.
  if (emptyFirst) clipboard.Empty(kSnapshotClipboardOwner);
  clipboard.Set(kSnapshotClipboardOwner, kPrivateClipboardFormat, std::move(block));
  clipboard.Set(kSnapshotClipboardOwner, winkit::kUnicodeTextFormat, std::move(text));
  clipboard.Close(kSnapshotClipboardOwner);
  return true;
}

// Tells whether the clipboard could be opened, not whether it held a snapshot. A clipboard without
// the private format gives true with no entries, and a malformed block gives the same but sets
// blockUnreadable_.
bool CElementSnapshot::ReadFromClipboard(winkit::Clipboard& clipboard) {
  entries_.clear();
  description.clear();
  // The block carries neither the current element's name nor the next number, so both stay reset
  // after a successful read.
  currentElementName.clear();
  nextGroupNumber = 0;
  blockUnreadable_ = false;
  if (!clipboard.Open(kSnapshotClipboardOwner)) return false;
  if (const auto block = clipboard.Get(kSnapshotClipboardOwner, kPrivateClipboardFormat)) {
    blockUnreadable_ = !DecodeSnapshotBlock(*block, entries_);
  }
  clipboard.Close(kSnapshotClipboardOwner);
  return true;
}

}  // namespace mvviews
