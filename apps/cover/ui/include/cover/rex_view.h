// The test list: one row per test of the document's dynamic file, of the whole project or of a
// function, with its coverage figures; the test commands while it is active; a drag source and a
// drop target for tests; selection broadcasts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cover/broadcast.h"
#include "cover/kvt_list_view.h"
#include "cover/rex_doc.h"
#include "cover/test_drag.h"
#include "winkit/clipboard.h"

class CMvTest;

// The tests dragged over a test list (not owned).
std::vector<CMvTest*>& DraggedTestsOfView();

// Commands of the test list.
enum : uint32_t {
  kCmdEditCut = 57635,
  kCmdEditPaste = 57637,
  kCmdDeleteTest = 32779,
  kCmdResetTest = 32780,
  kCmdMergeTests = 32825,
  kCmdNewTest = 32795,
};

class CRexView : public CKvtListView, public CKvtReceiver {
  WINKIT_DECLARE_DYNAMIC(CRexView)
 public:
  static constexpr int kHelpBase = 123;

  CRexView();
  ~CRexView() override;

  CRexDoc* GetRexDoc() const;

  void OnInitialUpdate() override;
  void OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) override;
  // The rows anew from the model; the message's first object is the test to select.
  virtual void Refill(const CKvtMsg* message);
  void OnItemClicked(int row) override;
  void OnItemDoubleClicked(int row) override;
  void CollectSelection() override;
  void OnFocusGained() override;

  // The rows' order by the 0-based column, times the direction.
  static int CompareTests(CKvtListView& view, CMvMapObject* a, CMvMapObject* b, int column,
                          int direction);

  void OnCopy();
  void OnCut();
  void OnPaste();
  void OnDelete();
  void OnNewTest();
  bool OnSave(bool saveAs);

  // Drop target: the effect the data may have, kDropNone when refused.
  int OnDragEnter(const winkit::ClipboardFormats& data, bool ctrl);
  int OnDragOver(bool ctrl) const;
  void OnDragLeave();
  bool OnDrop(int effect);
  // The effects a drag from this view allows (kDropCopy, with kDropMove for a dynamic file).
  int AllowedDragEffects() const;

 protected:
  // The desktop's drags over the list.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool CanRunCommand() const;
  bool SelectionOnlyTests() const;
  void SendSelection(int kind, int viewCode, std::vector<CMvMapObject*> objects);
  void PutRowsOnClipboard();
  void InstallCommands();
};
