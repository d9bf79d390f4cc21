// The component list: the function components of one source file, of the whole application or
// executed by one test, with their coverage.
#pragma once

#include <cstdint>
#include <string>

#include "cover/broadcast.h"
#include "cover/kvt_list_view.h"
#include "cover/rex_doc.h"
#include "cover/test_drag.h"

// The path name under which the component list of the whole application is opened.
inline constexpr const char* kResShowMarker = "@&@&@ CVWK RES SHOW @&@&@";

class CResDoc : public CCvwkDocument {
  WINKIT_DECLARE_DYNAMIC(CResDoc)
 public:
  static constexpr unsigned kTextComponent = 150;

  virtual void SetObject(CMvMapObject* x);
  // Refuses static results and project files; any other path is taken as it is, unread.
  bool OnOpenDocument(const std::string& path) override;
  void OnCloseDocument() override;
  // "Component" and " []", " [Full Application]" or " [" name, cut before "]".
  void SetTitle(std::string text) override;
  bool IsFullApplication() const;
};

class CResView : public CKvtListView, public CKvtReceiver {
  WINKIT_DECLARE_DYNAMIC(CResView)
 public:
  static constexpr int kHelpBase = 122;

  CResView();
  ~CResView() override;

  CResDoc* GetResDoc() const;

  void OnInitialUpdate() override;
  void OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) override;
  virtual void Refill();
  void OnItemClicked(int row) override;
  void OnItemDoubleClicked(int row) override;
  void CollectSelection() override;
  void OnFocusGained() override;
  void OnCopy();

  static int CompareComponents(CKvtListView& view, CMvMapObject* a, CMvMapObject* b, int column,
                               int direction);
};
