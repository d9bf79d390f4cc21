// The viewer's internal notifications: commands 33000 to 34000 sent to the main window with a
// typed record, which the dispatch owns and frees however the dispatch ends.
#pragma once

#include <cstdint>
#include <vector>

#include "winkit/command.h"

class CObject;
class CDomainElement;

namespace winkit {
class Document;
class Object;
}  // namespace winkit

namespace mvshell {

inline constexpr uint32_t kNotifyFirst = 33000;
inline constexpr uint32_t kNotifyLast = 34000;

enum : uint32_t {
  kNotifySelection = 33002,       // a workspace document's element list changed
  kNotifyCurrentElement = 33003,  // the current element changed, or an object must be shown
  kNotifyProject = 33004,         // the current project changed
  kNotifyDocuments = 33005,       // the set of documents or workspaces changed (no record)
  kNotifyActivated = 33006,       // a document was activated, or is the next after closing
  kNotifyElementState = 33007,    // one element's selection state changed in a view
  kNotifyClosing = 33008,         // a document is closing
  kNotifyGroupSelection = 33009,
  kNotifyGroupByFile = 33010,
  kNotifyGroupFromProperties = 33011,
  kNotifyUngroup = 33012,
  kNotifyUngroupAll = 33013,
  kNotifyContentsChanged = 33014,  // workspace contents changed
  kNotifyDelete = 33015,
  kNotifyDeleteSubtrees = 33016,
  kNotifyModified = 33017,  // workspace modified
  kNotifyTestWorkspaces = 33018,
  kNotifyInternalStructure = 33019,
  kNotifyPropagate = 33020,  // propagate the current selection
  kNotifyGroupByClass = 33021,
};

inline bool IsNotificationId(uint32_t id) { return id >= kNotifyFirst && id <= kNotifyLast; }
// 33014, 33017 and 33020: dispatched with the frozen-receiver filter off.
bool IsWorkspaceWideNotification(uint32_t id);
// 33002, 33003, 33007 and 33019: what a frozen document does not follow from elsewhere.
bool IsSelectionNotification(uint32_t id);

// One notification. It owns its list only; what it points to stays with its owners.
class CViewerNotification : public winkit::CommandRecord {
 public:
  CViewerNotification() = default;
  explicit CViewerNotification(winkit::Document* sender) : m_pSenderDoc(sender) {}

  winkit::Document* m_pSenderDoc = nullptr;  // the document it comes from, or is about
  winkit::Object* m_pSenderView = nullptr;   // the view that caused it (33007)
  CObject* m_pObject = nullptr;              // element, component or project
  int m_nFlag = 0;                           // 33007: the element's new selection state
  std::vector<CDomainElement*> m_elements;   // workspace elements, not owned
};

}  // namespace mvshell
