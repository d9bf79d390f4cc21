// The view context: what the rest of the viewer asks of any result view without knowing its
// class. It knows the view's name and document, the current quality item (a factor of the
// document's model kind, or "<all>", shared by the views of one document kind through the
// session), the frame's menus while the view is active, the option pages that apply and whether
// the view recomputes when its workspace changes. Views derive from it (virtually, through their
// bases); GetViewContext finds it from any window.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mvshell/document.h"
#include "mvshell/selector_node.h"
#include "mvviewer/object.h"
#include "mvviewer/quality.h"
#include "winkit/document.h"
#include "winkit/menu.h"
#include "winkit/runtime.h"

namespace mvshell {

// String ids of the view context.
inline constexpr unsigned kStringAllItems = 16070;    // "<all>"
inline constexpr unsigned kStringUpdateItem = 17070;  // "&Update\tCtrl+S"
// Window menus merged into function and class workspace menus.
inline constexpr uint32_t kWindowMenuFunction = 193;
inline constexpr uint32_t kWindowMenuClass = 192;

// The menus built for one view class: per document kind (function, class, application) one for
// function workspaces and one for class workspaces; 0 until that kind's pair is built.
struct CViewMenus {
  std::array<uint32_t, 6> menus{};
};

// The menu table of the whole program, keyed by the view's run-time class. Built menus are kept
// in the application's menu tables under numbers of their own.
class CViewMenuTable {
 public:
  static constexpr uint32_t kFirstBuiltMenu = 0x10000;  // past every resource number
  explicit CViewMenuTable(winkit::MenuTables& menus) : menus_(menus) {}
  const CViewMenus* Find(const winkit::RuntimeClass& viewClass) const;
  CViewMenus& Entry(const winkit::RuntimeClass& viewClass) { return entries_[&viewClass]; }
  // Keeps a built menu; its number.
  uint32_t Add(winkit::Menu menu);
  winkit::MenuTables& Menus() const { return menus_; }

 private:
  winkit::MenuTables& menus_;
  std::map<const winkit::RuntimeClass*, CViewMenus> entries_;
  uint32_t next_ = kFirstBuiltMenu;
};

// A frame menu (top-level positions 0 File, 1 Edit, 2 Select, 3 Navigate, 4 View, 5 Options,
// 6 Window, 7 Help) with the first popups of the View, Options and Window menus in place of its
// own at 4, 5 and 6. A merged popup ending with a separator gets the main menu's own popup's
// items after it; a position without a given popup keeps its own (Options is grayed then, the
// others only when they have none). A View or Options id of -1 leaves the menu as loaded.
winkit::Menu BuildViewMenu(winkit::MenuTables& menus, uint32_t mainMenu, int32_t viewMenu,
                           int32_t optionsMenu, uint32_t windowMenu);

// The menus every view class registers, one row per document kind it serves (0: none).
struct ViewMenuRegistration {
  const char* viewClass;
  int kind;
  uint32_t mainMenu;
  uint32_t viewMenu;
  uint32_t optionsMenu;
};
const std::vector<ViewMenuRegistration>& ViewMenuRegistrations();

class CViewContext {
 public:
  explicit CViewContext(int viewNameId = 0) : m_nViewNameId(viewNameId) {}
  virtual ~CViewContext() = default;
  CViewContext(const CViewContext&) = delete;
  CViewContext& operator=(const CViewContext&) = delete;

  // Builds the pair of menus of the kind (1, 2, 4) for the view's class once.
  virtual void RegisterViewMenus(uint32_t mainMenu, int32_t viewMenu, int32_t optionsMenu, int kind,
                                 winkit::View& view);
  virtual CMrvDocument* GetDocument() const { return nullptr; }
  // The view recomputes and redraws.
  virtual void OnContextChanged() {}
  // Zero-terminated option page ids, or null.
  virtual const uint32_t* GetOptionPages() const { return nullptr; }
  // Nonzero: the view recomputes when its workspace is modified.
  virtual int DependsOnWorkspace() const { return 0; }
  virtual void GetItemNames(std::wstring& first, std::wstring& second) const;
  // Makes first the current item (the second name is not used); nothing when it already is.
  virtual void SelectItemNames(const std::wstring& first, const std::wstring& second);
  // One category node with the factors of the document's model kind and "<all>".
  virtual void FillSelectorTree(CSelectorNode& root);
  // The current item from the session, else the first factor, else "<all>".
  virtual void Refresh();
  // Every metric reached from the factors of the model kind; every criterion of it.
  virtual std::unique_ptr<CIterator<CMetricItem*>> NewDefaultMetricIterator() const;
  virtual std::unique_ptr<CIterator<CCriterionItem*>> NewDefaultCriterionIterator() const;
  // The file a source view shows; empty for other views.
  virtual std::string GetViewFilePath() const { return {}; }
  // The view's saved state, as an embedded object keeps it: empty for a view that keeps none.
  // Loading answers false, the view unchanged, for a state the view cannot read.
  virtual std::string SaveState() const { return {}; }
  virtual bool LoadState(const std::string& state) { return state.empty(); }

  int GetViewNameId() const { return m_nViewNameId; }
  const std::wstring& GetCurrentItem() const { return m_currentItemName; }
  // The view's own current item (the session's left as it is), as a saved state gives it back.
  void SetCurrentItem(std::wstring name) { m_currentItemName = std::move(name); }
  // The factor named by the current item; null for "<all>", an empty name or an unknown one.
  CFactorItem* GetQualityItem() const;
  std::unique_ptr<CIterator<CMetricItem*>> NewMetricIterator() const;
  std::unique_ptr<CIterator<CCriterionItem*>> NewCriterionIterator() const;
  // The session's current item of the document's kind; nothing for another kind.
  void SetCurrentItemName(int itemKind, const std::wstring& name);
  std::wstring GetCurrentItemName(int itemKind) const;
  // On activation: the document's view name and default menu, and the frame's menu bar.
  void UpdateFrameMenu(winkit::View& view);
  void RefreshSelectorBar();
  // The frame of a printed page with its footer (program, project and document, date, page
  // number); the usable area inside it becomes the print info's drawing rectangle. Without a
  // view only that area is set: a print job's preparation draws nothing.
  static void PrintPageFrame(winkit::DC& dc, winkit::PrintInfo& info, winkit::View* view);

 protected:
  // The current project's quality model; null without one.
  CViewerQualityModel* QualityModel() const;
  // The factors of the document's model kind, in model order.
  std::vector<CFactorItem*> Factors() const;

  int m_nViewNameId;
  std::wstring m_currentItemName;
};

// A view that charts one metric: the child frame hands it the metric of the distribution it
// switches to, and asks its name for the radio marks.
class CMetricChartView {
 public:
  virtual ~CMetricChartView() = default;
  // Shows the metric (null: the view's first default metric); refresh also refreshes the
  // Selector bar.
  virtual void SetMetric(CMetricItem* metric, bool refresh) = 0;
  virtual const std::wstring& GetMetricName() const = 0;
};

class CViewerApp;
// The viewer application of a view's document; null without document or outside the viewer.
CViewerApp* ViewerAppOf(const winkit::View& view);

// The context of a result view; null for any other window.
CViewContext* GetViewContext(QWidget* window);
// Registers the rows of the registration table named viewClass for the view (its own class is
// the key, so a derived view that keeps the initial update registers under its own class).
void RegisterMenusFromTable(const char* viewClass, CViewContext& context, winkit::View& view);

}  // namespace mvshell
