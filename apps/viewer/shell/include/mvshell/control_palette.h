// The Control Palette: a bar of the main frame with a combo box of the open workspace documents
// and a tree of the current workspace's elements, each item marked when its element is
// selected. It follows the internal notifications, walks the elements with Next and Previous
// Element, and is sized by dragging its free edge while docked.
#pragma once

#include <QObject>
#include <QSize>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mvshell/notification.h"
#include "winkit/bars.h"
#include "winkit/command.h"
#include "winkit/controls.h"
#include "winkit/runtime.h"

class QComboBox;
class CDomainElement;

namespace winkit {
class Application;
class FormView;
}  // namespace winkit

namespace mvshell {

class CEnvironment;
class CMrvDocument;
class CViewerApp;

// The element tree on a tree control of a form. The control never changes a selection or the
// current element itself: a click asks for it through a notification to the main window, and
// the tree follows what comes back. Item data are ids of the control's own table of elements,
// emptied with the items, so a stale item names no element.
class CElementTreeCtrl : public QObject {
 public:
  // Images: 0 for an element that is not selected, 1 for a selected one.
  static constexpr int kImageUnmarked = 0;
  static constexpr int kImageMarked = 1;

  CElementTreeCtrl(CViewerApp& app, winkit::TreeCtrl& tree);
  ~CElementTreeCtrl() override;
  CElementTreeCtrl(const CElementTreeCtrl&) = delete;
  CElementTreeCtrl& operator=(const CElementTreeCtrl&) = delete;

  winkit::TreeCtrl& Tree() const { return tree_; }
  // A new item last under parent (kTreeRoot: at the top), unmarked; kTreeRoot when it could
  // not be inserted.
  winkit::TreeItem AddElement(const std::string& text, winkit::TreeItem parent,
                              CDomainElement* element);
  // kTreeRoot when the element has no item.
  winkit::TreeItem FindItem(const CDomainElement* element) const;
  CDomainElement* ElementOf(winkit::TreeItem item) const;
  void SetElementMark(const CDomainElement* element, bool marked);
  bool IsMarked(winkit::TreeItem item) const;
  // Every item unmarked, then each element of the record's list marked.
  void ShowSelection(const CViewerNotification& record);
  // The element's item becomes the caret without a notification (null: no caret); false, and
  // nothing changed, when the element has no item.
  bool SelectElement(const CDomainElement* element);
  void DeleteAll();
  // The number of items.
  std::size_t Count() const { return items_.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The clicked item (or the caret when the click hit none) toggled; nothing with Ctrl down or
  // on an expand button.
  void OnClick(QPoint pos, Qt::KeyboardModifiers modifiers);
  // Asks for the item's element to be selected (1) or not (0): notification 33007.
  void Toggle(winkit::TreeItem item);
  // Every change of the caret the control did not make itself is refused; unless it comes
  // from the mouse with Shift down, 33003 asks for the clicked element to become current.
  bool OnSelChanging(winkit::TreeItem to);
  void Send(uint32_t id, CDomainElement* element, int state);

  winkit::Application& app_;
  winkit::TreeCtrl& tree_;
  bool internalChange_ = false;
  bool pressing_ = false;       // inside the tree's own handling of a button press
  bool redispatching_ = false;  // an event handed on to the tree's own handling
  bool quiet_ = false;          // caret changes refused without a notification
  Qt::KeyboardModifiers pressModifiers_;
  winkit::IdTable<CDomainElement> elements_;
  std::unordered_map<const CDomainElement*, winkit::TreeItem> items_;
};

class CControlPalette : public winkit::SizingBar, public winkit::CommandTarget {
 public:
  static constexpr uint32_t kDialog = 160;
  static constexpr int32_t kCombo = 1038;
  static constexpr int32_t kTree = 1042;
  static constexpr uint32_t kBitmap = 153;
  static constexpr uint32_t kCmdNextElement = 32776;
  static constexpr uint32_t kCmdPreviousElement = 32777;
  // Sizes: at least 150 each way; edge dragging stops at 600 wide and 300 high.
  static constexpr winkit::SizeLimits kLimits{150, 150, 600, 300};
  static constexpr int kStartSize = 150;

  CControlPalette(CViewerApp& app, winkit::MdiFrame& frame, const std::string& title);
  ~CControlPalette() override;
  CControlPalette(const CControlPalette&) = delete;
  CControlPalette& operator=(const CControlPalette&) = delete;

  // Only the notifications the receiving filter lets through for the current document.
  bool RouteCommand(winkit::Command& command) override;

  QComboBox& Combo() const { return *combo_; }
  CElementTreeCtrl& ElementTree() const { return *tree_; }
  winkit::FormView& Form() const { return *form_; }
  CMrvDocument* CurrentDocument() const;

  // Next and Previous Element: the element of the item found is sent with 33003; nothing when
  // none is found.
  void NextElement();
  void PreviousElement();
  // Enabled with a project open, at least 2 items and an item to go to.
  bool CanGoNext() const;
  bool CanGoPrevious() const;
  // Set by Navigate > Selection, cleared by Navigate > Workspace: Next and Previous go to
  // marked elements only.
  bool selectionOnly = false;

  // The element of the first visible unmarked item after (before) the element's item, or,
  // without an element, after (before) the caret or the first item; null when there is none or
  // the element has no item.
  CDomainElement* FindUnmarkedAfter(const CDomainElement* element) const;
  CDomainElement* FindUnmarkedBefore(const CDomainElement* element) const;
  // The element current after a deletion: the next unmarked element after the last one tried,
  // else the nearest before the caret, skipping every element tried.
  CDomainElement* FindUnmarkedElement(const std::vector<CDomainElement*>& tried) const;

  // Places the controls for a bar of w x h (0: the parent's size), each at least 150: the combo
  // above the tree (stacked) or left of it. Nothing when size and arrangement are those laid
  // out last.
  void LayoutControls(bool stacked, QSize size);

 private:
  void InstallHandlers();
  CEnvironment* Environment() const;
  // The combo refilled from the session's workspace documents; with none, the tree emptied and
  // no current document.
  void FillCombo();
  void SelectCurrentInCombo();
  void OnComboChanged(int row);
  void OnActivated(CViewerNotification* record);
  void ClearAll();
  void BuildTree();
  // A stacked bar grows, up to its largest size, until the tree shows its widest name whole; it
  // never shrinks, so that a width the user gave it stays while it is enough.
  void FitWidthToTree();
  void AddElements(CDomainElement* element, winkit::TreeItem parent);
  // The item Next (forward) or Previous goes to, kTreeRoot for none.
  winkit::TreeItem FindTarget(bool forward) const;
  winkit::TreeItem FindUnmarked(winkit::TreeItem from, bool forward,
                                const std::vector<CDomainElement*>& skipped) const;
  void GoTo(bool forward);

  winkit::Application& app_;
  winkit::FormView* form_;
  QComboBox* combo_;
  std::unique_ptr<CElementTreeCtrl> tree_;
  uint64_t currentDocument_ = 0;  // object-table id
  bool filling_ = false;
  QSize laidOut_;
  bool laidOutStacked_ = false;
};

}  // namespace mvshell
