// The table of a workspace: one row per element, one column per display field, sorted by one
// column that always comes first. It shows its document's selection and current element and
// hands the user's clicks back as notifications, never changing the selection itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mvshell/list_fill.h"
#include "mvshell/list_view.h"
#include "mvshell/zoom_view.h"

class CDomainElement;
class CEnvProject;
class CListColumn;
class CWorkSpace;

namespace mvshell {
class CEnvironment;
}

namespace mvviews {

// Commands of the table's Options menu (two ids where the function and class menus differ).
inline constexpr uint32_t kCmdLongNames = 32142;
inline constexpr uint32_t kCmdLongNamesClass = 32784;
inline constexpr uint32_t kCmdExternalComponents = 32140;
inline constexpr uint32_t kCmdExternalComponentsClass = 32787;
inline constexpr uint32_t kCmdShowGroups = 32189;
inline constexpr uint32_t kCmdDisplayFields = 32147;
inline constexpr uint32_t kCmdDisplayFieldsClass = 1018;
// Display options of the table: function lists, then class lists.
inline constexpr uint32_t kOptionFunctionLongNames = 32907;
inline constexpr uint32_t kOptionFunctionGroups = 32908;
inline constexpr uint32_t kOptionFunctionExternals = 32909;
inline constexpr uint32_t kOptionClassLongNames = 1015;
inline constexpr uint32_t kOptionClassExternals = 1016;
inline constexpr uint32_t kOptionStandardListSelection = 1017;
// The name of the table in the frame title.
inline constexpr int kStringComponentListName = 33;

// A graph view beside the table links itself to it (CCompanionTable); either forgets the other
// when it goes.
class CDomainComponentListTable : public mvshell::CMrvListView, public mvshell::CCompanionTable {
  WINKIT_DECLARE_DYNAMIC(CDomainComponentListTable)
 public:
  CDomainComponentListTable();
  ~CDomainComponentListTable() override;

  // The three flags as 32-bit little-endian values: show groups, show externals, long names.
  std::string SaveState() const override;
  // False (nothing changed) when the text is not three values long.
  bool LoadState(const std::string& state) override;

  void OnInitialUpdate() override;
  void OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) override;
  int PrepareSort(int column) override;
  int CompareItems(uint64_t data1, uint64_t data2, int column) override;
  void OnSelectionChanged(CObject* data, bool selected) override;
  void OnFocusChanged(CObject* data) override;
  size_t GetContentsAsText(std::string& text, bool withHeader) const override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
  int UsesListSelection() const override;
  void Refill() override;
  // Reloads the option flags only; Refill fills.
  void Fill() override { LoadOptions(); }

  void OnContextChanged() override { RebuildRows(); }
  const uint32_t* GetOptionPages() const override;
  void GetItemNames(std::wstring& first, std::wstring& second) const override;
  void SelectItemNames(const std::wstring& first, const std::wstring& second) override;
  void FillSelectorTree(mvshell::CSelectorNode& root) override;

  // New columns: the sort column (the catalogue's column of sortField when given and another
  // than the current one) first, then the fields in order (a new field list when given);
  // nothing when neither is given. Widths of columns that stay are kept.
  void SetColumns(const std::vector<std::string>* fields, const std::wstring* sortField);
  // Every row shown that is not selected, as the document's new selection.
  void ComplementShownRows();
  void LoadOptions();

  const std::vector<std::string>& GetDisplayFields() const { return displayFields_; }
  // The names of the columns shown, in order (the sort column first), without sort marks.
  std::vector<std::wstring> GetShownColumnNames() const;
  // "Display Fields...": the table's own fields edited in a one-page sheet; OK shows them.
  void ChooseDisplayFields();
  const CListColumn* GetSortColumn() const { return sortColumn_.get(); }
  int GetLongNames() const { return longNames_; }
  int GetShowGroups() const { return showGroups_; }
  int GetShowExternals() const { return showExternals_; }
  void SetSortFromColumns(bool on) { sortFromColumns_ = on ? 1 : 0; }
  // Whether the table holds its workspace's call-graph builder (for the "Level" column).
  bool HoldsGraphBuilder() const { return levelHeld_; }

 private:
  void InstallHandlers();
  void Toggle(int& flag, bool wait);
  CWorkSpace* Workspace() const;
  CEnvProject* Project() const;
  mvshell::CEnvironment* Environment() const;
  // The workspace kind (4 functions, 2 classes) the table's fields and catalogue belong to.
  int WorkspaceKind() const;
  std::vector<CDomainElement*> ShownElements() const;
  // One batch column per shown column, with the cells of every shown row.
  void FillRows(const std::vector<mvshell::CListColumnDesc>& descs,
                mvshell::CListColumnBatch& batch);
  void RebuildRows();
  void SelectDocumentState();
  void SendElementNotification(uint32_t id, CObject* element, int flag);
  void HoldGraphBuilder(bool hold);
  bool ShowsLevel() const;

  std::vector<std::string> displayFields_;
  std::vector<std::unique_ptr<CListColumn>> columns_;
  std::unique_ptr<CListColumn> sortColumn_;
  int longNames_ = 1;
  int showGroups_ = 1;
  int showExternals_ = 1;
  int keepWidths_ = 1;
  int sortFromColumns_ = 1;
  bool levelHeld_ = false;
  // The column widths were measured against rows: only then are they kept across a rebuild of
  // the columns, so that a table first filled without rows opens its names whole once it has some.
  bool widthsFromRows_ = false;
  bool initializing_ = false;
  bool updating_ = false;
};

}  // namespace mvviews
