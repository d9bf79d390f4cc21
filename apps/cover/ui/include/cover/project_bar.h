// The "Project" bar: a Components tree (the project's source files and their functions) and a
// Tests tree (its dynamic files and their tests), built and updated from the broadcasts; the
// selection and view requests it sends; the test commands it carries while it has the focus;
// tests dragged between dynamic files. Items hold ids of their objects in a table, and every
// shown object keeps its item's id in its user-data word, so that removals name items, never
// addresses.
#pragma once

#include <QPoint>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cover/broadcast.h"
#include "cover/rex_doc.h"
#include "cover/tree_tab_bar.h"
#include "winkit/clipboard.h"
#include "winkit/command.h"
#include "winkit/runtime.h"

class CMvDynamicFile;
class CMvMapObject;
class CMvProject;
class CMvTest;

// The tests dragged over or dropped on the project bar (not owned).
std::vector<CMvTest*>& DraggedTests();

class CProjectBar : public CTreeTabBar, public winkit::CommandTarget, public CKvtReceiver {
 public:
  static constexpr uint32_t kBarId = 59398;
  static constexpr int kHelpContext = 65660;
  static constexpr int kComponentsTab = 0;
  static constexpr int kTestsTab = 1;

  CProjectBar(winkit::MdiFrame& frame, const std::string& title = "Project");
  ~CProjectBar() override;

  int Create() override;
  // Always allows the change; a selection broadcast (kind 3) for the item left.
  int OnItemChanging(winkit::TreeCtrl& tree, winkit::TreeItem item) override;
  void OnItemSelected(winkit::TreeCtrl& tree, winkit::TreeItem item) override;
  void OnItemDblClk(winkit::TreeCtrl& tree, winkit::TreeItem item) override;
  int OnNotify(int controlId, CTreeNotify code, winkit::TreeItem item) override;
  virtual void FillTrees();
  virtual void RefreshTestsTree();
  virtual void ClearTrees();
  // Deletes from the tree every item the removal lists.
  virtual void DeleteItems(const CKvtMsg& message, winkit::TreeCtrl& tree);
  virtual void OnDragLeave();
  // The effect of the data over the point of the active tree (kDropNone, kDropCopy, kDropMove).
  virtual int OnDragOver(bool ctrl, QPoint at);
  virtual int OnDragEnter(const winkit::ClipboardFormats& data, bool ctrl, QPoint at);
  virtual bool OnDrop(int effect, QPoint at);
  virtual void BeginDrag(winkit::TreeItem item);

  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;

  // The commands (also through the command route).
  void OnNewTest();
  void OnCopy();
  void OnCut();
  void OnPaste();
  void OnDelete();
  void OnResetTest();
  // The help context of the bar (help hit test).
  int HelpHitTest() const { return kHelpContext; }
  // Whether the command is enabled now.
  bool CommandEnabled(uint32_t command) const;

  // The dynamic file leaves the project as Delete takes it out.
  virtual void RemoveDynamicFile(CMvDynamicFile* file);
  // Whether the keyboard focus is inside the bar.
  virtual bool HasFocusWithin() const;

  winkit::TreeCtrl* ComponentsTree() const { return GetPage(kComponentsTab); }
  winkit::TreeCtrl* TestsTree() const { return GetPage(kTestsTab); }
  // The object an item shows; null for none.
  CMvMapObject* ItemObject(const winkit::TreeCtrl& tree, winkit::TreeItem item) const;
  // Where the item stands: 0 a root, 1 under a root, 2 deeper in Components, 3 deeper in Tests.
  int ViewCode(const winkit::TreeCtrl& tree, winkit::TreeItem item) const;
  bool Updating() const { return updating_; }

  // The application the bar serves: the one set, else the main frame.
  CCvwkHost* Host() const;
  void SetHost(CCvwkHost* host) { host_ = host; }
  // Runs a drag of the data with the allowed effects; the desktop's unless set (tests set it).
  std::function<int(const winkit::ClipboardFormats& data, int allowed)> doDragDrop;

 private:
  class DropTarget;
  CMvProject* Project() const;
  winkit::TreeItem Insert(winkit::TreeCtrl& tree, const std::string& text, CMvMapObject* object,
                          winkit::TreeItem parent);
  void InsertTests(winkit::TreeCtrl& tree, CMvDynamicFile* file, winkit::TreeItem item);
  // Deletes items and forgets their objects (and theirs below).
  void DeleteItem(winkit::TreeCtrl& tree, winkit::TreeItem item);
  void DeleteChildren(winkit::TreeCtrl& tree, winkit::TreeItem item);
  void DeleteAll(winkit::TreeCtrl& tree);
  void Forget(winkit::TreeCtrl& tree, winkit::TreeItem item);
  // The dynamic file a drop at the point would go to; null for none.
  CMvDynamicFile* DropFileAt(QPoint at, bool testsToo) const;
  void SendSelection(int kind, int viewCode, CMvMapObject* object);
  void SendSelection(int kind, int viewCode, const std::vector<CMvMapObject*>& objects);
  void Broadcast(int kind, CKvtMsg& message);
  void InstallCommands();
  std::vector<CMvMapObject*>& Selection() const;
  void ExpandToLevel(int level);
  void Retitle(const CKvtMsg& message);
  // A dynamic file's step of Delete: kind 13, unlinked, its items deleted, its workbench
  // reference removed, destroyed.
  void DeleteDynamicFile(CMvDynamicFile* file, std::vector<std::uintptr_t>& removal);

  CCvwkHost* host_ = nullptr;
  bool updating_ = false;
  std::unique_ptr<DropTarget> dropTarget_;
  winkit::IdTable<CMvMapObject> objects_;
};
