// The base of the checker's results list views: columns from string numbers, sorting by a
// clicked column with a direction marker in its title, the selection kept as the rows' model
// objects, and the selected rows copied as tab-separated text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cover/list_view.h"
#include "winkit/clipboard.h"
#include "winkit/runtime.h"

class CCvwkHost;
class CKvtMsg;
class CMvMapObject;
class CKvtListView;

// A header title without its direction marker ("<=" or "=>" at its end: four characters go).
std::string WithoutSortMarker(std::string title);
// The previous sort column's header loses its marker; the column's gets "  =>" for direction 1,
// else "  <=".
void MarkSortColumn(mvshell::CListViewEx& view, int previous, int column, int direction);
// Commands the results lists share.
enum : uint32_t {
  kCmdEditCopy = 57634,
  kCmdFileSave = 57603,
  kCmdFileSaveAs = 57604,
  kCmdNewWindow = 57648,
};

// The rows' order: negative, 0 or positive for the two rows' objects by the 0-based column,
// already multiplied by the direction (1 ascending, -1 descending).
// A figure as the lists show it: "%.2f %%".
std::string PercentText(double value);
// The order of two figures: 0 when equal, 1 when a is greater, else -1.
int CompareFigures(double a, double b);

using KvtCompareFunc = int (*)(CKvtListView& view, CMvMapObject* a, CMvMapObject* b, int column,
                               int direction);

class CKvtListView : public CListViewEx {
  WINKIT_DECLARE_DYNAMIC(CKvtListView)
 public:
  static constexpr uint32_t kCmdUpdateWithSelection = 32814;
  static constexpr int kHelpContextOffset = 0x20000;
  // Opens the application's help at the view's context.
  static constexpr uint32_t kCmdHelp = 57670;

  CKvtListView();
  ~CKvtListView() override;

  virtual void Spare(void* /*argument*/) {}
  virtual void OnItemClicked(int /*row*/) {}
  virtual void OnItemDoubleClicked(int /*row*/) {}
  // Sorts by the 0-based column; toggle turns the stored direction round.
  virtual void Sort(int column, bool toggle);
  // While busy, clicks and keys are ignored.
  virtual bool IsBusy() const { return false; }
  virtual void CollectSelection();
  virtual void OnFocusGained() {}
  // Every selected row's cells, each followed by a tab, the row's last tab a CR LF.
  virtual void CopySelectedRows(std::string& text) const;

  void OnInitialUpdate() override;
  // Printed pages show the first column's text (a name), not a tested mark.
  bool PrintsFirstColumnText() const override { return true; }
  // A header click: sorts when a compare function is set, toggling on the sort column.
  void OnHeaderClick(int column);
  // Sorts again by the sort column (the first when none) without toggling.
  void Resort();

  // The rows' item data are ids of their objects, so that no address travels in the list.
  int InsertObjectRow(int row, const std::string& text, CMvMapObject* object);
  CMvMapObject* RowObject(int row) const;
  // Rows and their objects gone; the columns stay.
  void DeleteAllRows();

  int GetSortColumn() const { return m_nSortColumn; }  // 1-based; 0 none, -1 before columns
  int GetSortDirection(int column) const;
  int GetColumnCount() const { return m_nColumns; }
  bool GetUpdateWithSelection() const { return m_bUpdateWithSelection; }
  // The application of the view's coverage document; null without one.
  CCvwkHost* Host() const;
  // Whether the project has MC/DC data (asked anew each time).
  bool HasMcdc() const;
  // The broadcast a view update carries as its hint object; null without one.
  static const CKvtMsg* MessageOf(const winkit::Object* hintObject);
  // A selection broadcast's first object, when the view follows the selection (32814) and another
  // sender sent it; null otherwise.
  CMvMapObject* ObjectToFollow(const CKvtMsg* message) const;
  bool IsProject(const CMvMapObject* object) const;
  // Runs a drag of the data with the allowed effects (kDropCopy, kDropMove) and gives the effect
  // it ended with: the desktop's drag unless set otherwise (tests set it).
  std::function<int(const winkit::ClipboardFormats& data, int allowed)> doDragDrop;

  // The help context of the view (help hit test).
  int HelpHitTest() const { return m_nHelpBase + kHelpContextOffset; }
  const std::vector<int>& GetSelectedRows() const { return m_selectedRows; }
  const std::vector<CMvMapObject*>& GetSelectedObjects() const { return m_selectedObjects; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  int CompareItems(uint64_t data1, uint64_t data2, int column) override;
  // Whether the point (in the list's viewport) lies on a row's state image, icon or label.
  bool HitsRowLabel(int row, QPoint at) const;

  std::vector<unsigned> m_columnTitles;
  std::vector<int32_t> m_columnWidths;
  std::vector<int32_t> m_columnFormats;
  std::vector<int16_t> m_sortDirections;
  int m_nSortColumn = -1;
  int m_nColumns = 0;
  KvtCompareFunc m_pCompare = nullptr;
  int m_nHelpBase = 0;
  bool m_bUpdateWithSelection = false;
  std::vector<int> m_selectedRows;
  std::vector<CMvMapObject*> m_selectedObjects;

 private:
  bool HandleByList(QObject* watched, QEvent* event);

  winkit::IdTable<CMvMapObject> rows_;
  int sortDirection_ = 1;
  bool passing_ = false;
};
