/*
 * Shows the elements of a workspace as a sortable table whose columns are copies of the project's
 * column definitions. SetColumns is the full path: it settles the sort column, rebuilds the
 * columns, fills the cells, sorts and restores the document's selection. RebuildRows is the
 * shorter one, which keeps the columns and refills the rows after a display switch. The user's
 * selection and focus go out as notifications marked with this view as sender, and the handlers
 * ignore records so marked. While a Level column is shown the table holds the workspace's graph
 * builder, which must be released before the columns change.
 */
#include "mvviews/component_list.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/option_pages.h"
#include "mvshell/paths.h"
#include "mvshell/view_state.h"
#include "mvviewer/project.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/workspace_document.h"
#include "winkit/cursors.h"

namespace mvviews {

using mvshell::CListColumnBatch;
using mvshell::CListColumnDesc;
using mvshell::CListColumnInfo;
using mvshell::CListItem;
using mvshell::CListRedrawLock;
using mvshell::CViewerNotification;

WINKIT_IMPLEMENT_DYNCREATE(CDomainComponentListTable, mvshell::CMrvListView)

namespace {

using mvshell::kStringHeadingCriterion;
using mvshell::kStringHeadingMetric;
using mvshell::kStringHeadingProperties;
using mvshell::kStringHeadingReport;
// Inserting a column adds this much to the width it is given.
constexpr int kInsertedWidthMargin = 15;

// Both page lists end with a 0, because GetOptionPages returns only a pointer.
constexpr uint32_t kFunctionPages[] = {300, 301, 311, 0};
constexpr uint32_t kClassPages[] = {300, 347, 1538, 0};

// These field names are compared with column names and used to look columns up in the project, so
// they must match the project's names exactly.
const std::wstring& NumberField() {
  static const std::wstring name = L"No.";
  return name;
}
const std::wstring& LevelField() {
  static const std::wstring name = L"Level";
  return name;
}
const std::wstring& NameField() {
  static const std::wstring name = L"Name";
  return name;
}

// The project's columns are shared and const; the table works on clones so that its sort order
// never reaches them.
std::unique_ptr<CListColumn> CopyOf(const CListColumn& column, int order) {
  std::unique_ptr<CListColumn> copy = column.Clone();
  copy->SetSortOrder(order);
  return copy;
}

// The header carries the sort state: a column Name reads "Name =>" with order 1, "Name <=" with
// order 2 and plain "Name" with order 0.
std::string HeaderText(const CListColumn& column) {
  std::string text = mvshell::Narrow(column.GetName());
  if (column.GetSortOrder() == 1) text += " =>";
  if (column.GetSortOrder() == 2) text += " <=";
  return text;
}

// A list's column format from a column's text alignment (0 left, 2 right).
int ListFormatOf(const CListColumn& column) {
  return mvshell::TextAlignToColumnFormat(column.GetFormat());
}

}  // namespace

CDomainComponentListTable::CDomainComponentListTable()
    : mvshell::CViewContext(kStringComponentListName) {
  InstallHandlers();
}

CDomainComponentListTable::~CDomainComponentListTable() {
  // Gives back the graph builder if a Level column was still shown when the view goes.
  if (levelHeld_) HoldGraphBuilder(false);
}

// ---- where the table stands

mvshell::CEnvironment* CDomainComponentListTable::Environment() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document ? document->GetEnvironment() : nullptr;
}

CWorkSpace* CDomainComponentListTable::Workspace() const {
  const mvshell::CMrvDocument* document = GetDocument();
  return document ? document->GetWorkspace() : nullptr;
}

CEnvProject* CDomainComponentListTable::Project() const {
  const mvshell::CEnvironment* env = Environment();
  return env ? env->GetCurrentProject() : nullptr;
}

// Without a workspace the document's kind decides, and without a document the answer is function.
int CDomainComponentListTable::WorkspaceKind() const {
  const CWorkSpace* workspace = Workspace();
  if (workspace) return workspace->GetKind();
  const mvshell::CMrvDocument* document = GetDocument();
  return document && document->GetKind() == mvshell::kDocumentKindClass ? kWorkspaceKindClass
                                                                        : kWorkspaceKindFunction;
}

// ---- options

void CDomainComponentListTable::LoadOptions() {
  const mvshell::CMrvDocument* document = GetDocument();
  // With no document, or an application of another type, the switches keep their present values.
  if (!document) return;
  auto* app = dynamic_cast<mvshell::CViewerApp*>(&document->App());
  if (!app) return;
  const mvshell::CDisplaySettings& settings = app->GetDisplaySettings();
  // An option not set (negative) counts as on.
  const auto option = [&settings](uint32_t id) {
    const int32_t value = settings.GetOption(id);
    return value < 0 ? 1 : value;
  };
  if (document->GetKind() == mvshell::kDocumentKindFunction) {
    longNames_ = option(kOptionFunctionLongNames);
    showGroups_ = option(kOptionFunctionGroups);
    showExternals_ = option(kOptionFunctionExternals);
  } else {
    // showGroups_ is not read for a class document and keeps its value.
    longNames_ = option(kOptionClassLongNames);
    showExternals_ = option(kOptionClassExternals);
  }
}

void CDomainComponentListTable::ChooseDisplayFields() {
  const mvshell::CMrvDocument* document = GetDocument();
  auto* app = document ? dynamic_cast<mvshell::CViewerApp*>(&document->App()) : nullptr;
  if (!app) return;
  // The dialog edits a copy, so the displayed fields stay untouched unless it reports success.
  // SetColumns then gets no sort field, which leaves the present sort column in force.
  std::vector<std::string> fields = displayFields_;
  if (mvshell::ChooseDisplayFields(*app, fields, WorkspaceKind(), this))
    SetColumns(&fields, nullptr);
}

int CDomainComponentListTable::UsesListSelection() const {
  const mvshell::CMrvDocument* document = GetDocument();
  const auto* app = document ? dynamic_cast<const mvshell::CViewerApp*>(&document->App()) : nullptr;
  if (!app) return 1;
  const int32_t value = app->GetDisplaySettings().GetOption(kOptionStandardListSelection);
  return value < 0 ? 1 : value;
}

std::string CDomainComponentListTable::SaveState() const {
  // The order of the words is the stored format: LoadState reads groups, externals and long names
  // from the same positions.
  return mvshell::PackStateWords({showGroups_, showExternals_, longNames_});
}

bool CDomainComponentListTable::LoadState(const std::string& state) {
  const std::optional<std::vector<int32_t>> words = mvshell::UnpackStateWords(state, 3);
  // A state that does not unpack into three words changes nothing. On success only the switches
  // are set; the rows are not refilled here.
  if (!words) return false;
  showGroups_ = (*words)[0];
  showExternals_ = (*words)[1];
  longNames_ = (*words)[2];
  return true;
}

// ---- filling

void CDomainComponentListTable::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CDomainComponentListTable", *this, *this);
  // The base's initial update asks for an update, which Refill does whole below.
  initializing_ = true;
  mvshell::CMrvListView::OnInitialUpdate();
  initializing_ = false;
  Refill();
}

void CDomainComponentListTable::OnUpdate(winkit::View* sender, int64_t hint,
                                         winkit::Object* hintObject) {
  // The base's update fills through Refill, which then keeps the options as they are.
  updating_ = true;
  mvshell::CMrvListView::OnUpdate(sender, hint, hintObject);
  updating_ = false;
}

void CDomainComponentListTable::Refill() {
  if (initializing_) return;
  // During an update the switches are left alone, so what the user toggled in this window
  // survives; otherwise they are read again from the display settings.
  if (!updating_) LoadOptions();
  const mvshell::CEnvironment* env = Environment();
  if (!env) return;
  // Passing the "No." field makes a refill go back to sorting by number, whatever column was
  // sorted before.
  SetColumns(&env->App().GetDisplaySettings().GetColumnNameList(WorkspaceKind()), &NumberField());
}

// Answers for the columns now in columns_, so callers must ask before clearing them to learn about
// the old set and after filling them to learn about the new one.
bool CDomainComponentListTable::ShowsLevel() const {
  return std::any_of(columns_.begin(), columns_.end(),
                     [](const auto& column) { return column->GetName() == LevelField(); });
}

void CDomainComponentListTable::HoldGraphBuilder(bool hold) {
  mvshell::CEnvironment* env = Environment();
  CWorkSpace* workspace = Workspace();
  // Without an environment or workspace nothing is taken or released, and levelHeld_ stays as it
  // is. The flag pairs each GetOrCreate with one Release, so repeated calls in the same direction
  // have no effect.
  if (!env || !workspace) return;
  if (hold && !levelHeld_) {
    // Building the workspace's call graph gives the elements their levels.
    env->GraphBuilders().GetOrCreate(*workspace, CGraphBuilderMap::kModeCallOrInheritance);
    levelHeld_ = true;
  } else if (!hold && levelHeld_) {
    env->GraphBuilders().Release(workspace);
    levelHeld_ = false;
  }
}

void CDomainComponentListTable::SetColumns(const std::vector<std::string>* fields,
                                           const std::wstring* sortField) {
  // A null fields pointer keeps the present fields, and a null sortField keeps the present sort;
  // with both null there is nothing to do.
  if (!fields && !sortField) return;
  const winkit::WaitCursor wait;
  CListRedrawLock lock(this);
  // Released while columns_ still describes the old table; the hold is taken again further down if
  // the new columns include Level.
  if (ShowsLevel()) HoldGraphBuilder(false);

  winkit::ReportList& list = GetListCtrl();
  // Widths are remembered by column name rather than index, since the same column may land
  // elsewhere in the new table. They are kept only once rows have shaped them.
  std::map<std::wstring, int> widths;
  if (keepWidths_ && widthsFromRows_)
    for (size_t i = 0; i < columns_.size(); ++i)
      widths[columns_[i]->GetName()] = list.columnWidth(static_cast<int>(i));

  const CEnvProject* project = Project();
  const int kind = WorkspaceKind();
  std::wstring sortName;
  int sortState = 0;
  bool noted = false;
  if (sortField) {
    // Naming the field that already sorts keeps its copy and its order. Another field is looked up
    // in the project, and one not found leaves no sort column, so the fallback to "No." below
    // applies.
    if (!sortColumn_ || sortColumn_->GetName() != *sortField) {
      const CListColumn* found = project ? project->FindColumn(kind, *sortField) : nullptr;
      sortColumn_ = found ? CopyOf(*found, found->GetSortOrder()) : nullptr;
    }
    if (sortColumn_) {
      sortName = sortColumn_->GetName();
      // A field asked for by name is to be sorted by, so an order of 0 is raised to 1.
      sortState = sortColumn_->GetSortOrder() == 0 ? 1 : sortColumn_->GetSortOrder();
      noted = true;
    }
  } else if (sortFromColumns_) {
    // Takes over the order of the first shown column that has one. This must happen before
    // columns_ is cleared.
    for (const auto& column : columns_) {
      if (column->GetSortOrder() == 0) continue;
      sortName = column->GetName();
      sortState = column->GetSortOrder();
      noted = true;
      break;
    }
  }
  if (sortColumn_) sortColumn_ = CopyOf(*sortColumn_, sortColumn_->GetSortOrder());
  if (fields) displayFields_ = *fields;

  DeleteAllItemsAndColumns();
  columns_.clear();
  // The sort column goes first whatever its place among the fields. The copy starts with order 0
  // and gets its real state only after the cells are in.
  if (sortColumn_) columns_.push_back(CopyOf(*sortColumn_, 0));
  bool sortSkipped = false;
  for (const std::string& field : displayFields_) {
    const std::wstring name = mvshell::Wide(field);
    // Keeps the sort column from appearing twice: with fields Name, Level and a sort by Level, the
    // table shows Level, Name. Only the first match is dropped, so a field listed twice still
    // shows once more.
    if (sortColumn_ && !sortSkipped && name == sortColumn_->GetName()) {
      sortSkipped = true;
      continue;
    }
    // Fields the project does not know for this kind of workspace are passed over, and without a
    // project no column is made.
    if (const CListColumn* found = project ? project->FindColumn(kind, name) : nullptr)
      columns_.push_back(CopyOf(*found, 0));
  }
  // Neither the caller nor the shown columns gave an order: the kept sort column supplies its own,
  // and without one the table falls back to "No." with order 1.
  if (!noted) {
    if (sortColumn_) {
      sortName = sortColumn_->GetName();
      sortState = sortColumn_->GetSortOrder();
    } else {
      sortName = NumberField();
      sortState = 1;
    }
  }
  // Has to come before FillRows, because the elements get their levels from building the graph and
  // the cells are read from the elements.
  if (ShowsLevel()) HoldGraphBuilder(true);

  std::vector<CListColumnDesc> descs;
  for (size_t i = 0; i < columns_.size(); ++i) {
    CListColumnDesc desc;
    desc.mask = CListColumnDesc::kFormat | CListColumnDesc::kWidth | CListColumnDesc::kText |
                CListColumnDesc::kSubItem;
    desc.format = ListFormatOf(*columns_[i]);
    desc.text = mvshell::Narrow(columns_[i]->GetName());
    desc.subItem = static_cast<int>(i);
    desc.width = -1;
    const auto kept = widths.find(columns_[i]->GetName());
    // The margin that insertion will add is taken off first, so that widths do not grow with each
    // rebuild: 100 is passed as 85 and comes out as 100. A width of 10 would give -5 and is held
    // at 0. The values -1 and -2 are not real widths and pass unchanged.
    if (kept != widths.end())
      desc.width = kept->second == -1 || kept->second == -2
                       ? kept->second
                       : std::max(kept->second - kInsertedWidthMargin, 0);
    descs.push_back(std::move(desc));
  }
  CListColumnBatch batch;
  FillRows(descs, batch);
  batch.InsertColumns(*this);
  batch.InsertCells(*this);
  // Stays false for a table built without rows; RebuildRows then sets the widths when the first
  // rows arrive.
  if (list.ItemCount() > 0) widthsFromRows_ = true;

  // The sort state goes to the sort column (the first one), else to the shown column of the
  // noted name.
  if (sortColumn_) {
    // front() is valid here, because a sort column was pushed first when the columns were built.
    columns_.front()->SetSortOrder(sortState);
  } else {
    // If no shown column has the noted name, none gets an order and the rows stay as they were
    // filled.
    for (const auto& column : columns_) {
      if (column->GetName() != sortName) continue;
      column->SetSortOrder(sortState);
      break;
    }
  }
  SortByColumn(-1);
  SelectDocumentState();
}

std::vector<std::wstring> CDomainComponentListTable::GetShownColumnNames() const {
  std::vector<std::wstring> names;
  names.reserve(columns_.size());
  for (const auto& column : columns_) names.push_back(column->GetName());
  return names;
}

// Decides which elements become rows. With groups shown, the rows are the workspace's top
// elements; without them, its leaf elements. An absent workspace or leaf list gives no rows.
std::vector<CDomainElement*> CDomainComponentListTable::ShownElements() const {
  std::vector<CDomainElement*> shown;
  const CWorkSpace* workspace = Workspace();
  if (!workspace) return shown;
  std::vector<CDomainElement*> rows;
  if (showGroups_) {
    rows = DrainNewIterator(workspace->NewTopElementIterator());
  } else if (std::unique_ptr<CWorkSpace::ElementList> leaves = workspace->GetLeafElementList()) {
    rows = std::move(*leaves);
  }
  for (CDomainElement* element : rows) {
    const CComponent* component = element->GetComponent();
    // An element without a component passes only while groups are shown. The external switch below
    // tests components alone, so it never hides such an element.
    if (!showGroups_ && !component) continue;
    if (!showExternals_ && component && component->IsExternal()) continue;
    shown.push_back(element);
  }
  return shown;
}

void CDomainComponentListTable::FillRows(const std::vector<CListColumnDesc>& descs,
                                         CListColumnBatch& batch) {
  const std::vector<CDomainElement*> rows = ShownElements();
  for (size_t c = 0; c < descs.size() && c < columns_.size(); ++c) {
    const CListColumn& column = *columns_[c];
    const bool shortNames = !longNames_ && column.GetName() == NameField();
    auto info = std::make_unique<CListColumnInfo>(descs[c], static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      CListItem cell;
      cell.mask = CListItem::kText;
      cell.item = static_cast<int>(r);
      std::wstring text = column.GetCellText(*rows[r]);
      if (shortNames) {
        // Short names lose everything up to the first slash only: "a/b/c" becomes "b/c", and a
        // name without a slash stays whole.
        const size_t slash = text.find(L'/');
        if (slash != std::wstring::npos) text.erase(0, slash + 1);
      }
      cell.text = mvshell::Narrow(text);
      // The first column's cell carries the element for the whole row. Sorting, selection and
      // GetRowObject find the element through it, so a table without columns has no rows to work
      // with.
      if (c == 0) {
        cell.mask |= CListItem::kParam;
        cell.param = HoldItemData(rows[r]);
      }
      info->SetCell(cell);
    }
    batch.Add(std::move(info));
  }
}

void CDomainComponentListTable::SelectDocumentState() {
  const mvshell::CMrvDocument* document = GetDocument();
  if (!document) return;
  std::vector<CObject*> selected;
  // A document without an element list leaves the vector empty, so no row is asked to be selected.
  if (const std::vector<CDomainElement*>* list = document->GetElementList())
    selected.assign(list->begin(), list->end());
  SelectItemsByData(selected);
  FocusItemByData(document->GetCurrentElement());
}

void CDomainComponentListTable::RebuildRows() {
  CListRedrawLock lock(this);
  DeleteAllRows();
  // The rows are already gone at this point; without columns there is no first cell to carry new
  // ones.
  if (columns_.empty()) return;
  std::vector<CListColumnDesc> descs(columns_.size());
  for (size_t i = 0; i < descs.size(); ++i) {
    // Neither width nor format is set, as only the cells are inserted and the columns in the list
    // stay.
    descs[i].mask = CListColumnDesc::kSubItem | CListColumnDesc::kText;
    descs[i].subItem = static_cast<int>(i);
    descs[i].text = mvshell::Narrow(columns_[i]->GetName());
  }
  CListColumnBatch batch;
  FillRows(descs, batch);
  batch.InsertCells(*this);
  // The first rows of a table whose columns were made without any: each column as wide as its
  // cells ask, unless it is wider already.
  winkit::ReportList& list = GetListCtrl();
  // For cells that measure 60, a column 40 wide becomes 75, while one already 90 wide stays at 90.
  // The flag makes this happen once, so widths set later by the user survive further rebuilds.
  if (!widthsFromRows_ && list.ItemCount() > 0) {
    for (int i = 0; i < batch.GetColumnCount(); ++i)
      SetColumnWidth(i, std::max(list.columnWidth(i),
                                 batch.GetColumn(i).MeasuredWidth(*this) + kInsertedWidthMargin));
    widthsFromRows_ = true;
  }
  SelectDocumentState();
  SortByColumn(-1);
}

// ---- sorting

int CDomainComponentListTable::PrepareSort(int column) {
  for (size_t i = 0; i < columns_.size(); ++i) {
    CListColumn& shown = *columns_[i];
    // A column number moves that column on to its next order and clears all others, so one column
    // at most sorts. A negative number leaves the orders alone and only brings headers and
    // sortColumn_ into line with them.
    if (column >= 0) {
      if (static_cast<int>(i) == column)
        shown.NextSortOrder();
      else
        shown.SetSortOrder(0);
    }
    SetHeaderText(static_cast<int>(i), HeaderText(shown));
  }
  const auto sorted = std::find_if(columns_.begin(), columns_.end(),
                                   [](const auto& c) { return c->GetSortOrder() != 0; });
  // The comparison works on a copy, which stays valid when columns_ is rebuilt. When no column has
  // an order there is no sort column, and 0 is returned.
  sortColumn_ = sorted != columns_.end() ? CopyOf(**sorted, (*sorted)->GetSortOrder()) : nullptr;
  return sortColumn_ ? 1 : 0;
}

int CDomainComponentListTable::CompareItems(uint64_t data1, uint64_t data2, int /*column*/) {
  const auto* row1 = dynamic_cast<const CDomainElement*>(GetItemObject(data1));
  const auto* row2 = dynamic_cast<const CDomainElement*>(GetItemObject(data2));
  // Rows count as equal when there is no sort column or when a row's data is not an element. The
  // direction is part of the copy's sort order, so the column argument is not needed.
  if (!sortColumn_ || !row1 || !row2) return 0;
  return sortColumn_->Compare(*row1, *row2);
}

// ---- the user's changes, handed on

void CDomainComponentListTable::SendElementNotification(uint32_t id, CObject* element, int flag) {
  mvshell::CEnvironment* env = Environment();
  if (!env) return;
  auto record = std::make_unique<CViewerNotification>(GetDocument());
  // Marks the record as this table's own; the handlers compare this pointer to leave out changes
  // the table already shows.
  record->m_pSenderView = this;
  record->m_pObject = element;
  record->m_nFlag = flag;
  env->SendNotification(id, std::move(record));
}

void CDomainComponentListTable::OnSelectionChanged(CObject* data, bool selected) {
  SendElementNotification(mvshell::kNotifyElementState, data, selected ? 1 : 0);
}

void CDomainComponentListTable::OnFocusChanged(CObject* data) {
  // The flag has no part in a focus change and is sent as 0; only the element state handler reads
  // it.
  SendElementNotification(mvshell::kNotifyCurrentElement, data, 0);
}

void CDomainComponentListTable::ComplementShownRows() {
  mvshell::CEnvironment* env = Environment();
  mvshell::CMrvDocument* document = GetDocument();
  if (!env || !document) return;
  const winkit::WaitCursor wait;
  const std::vector<CDomainElement*>* selected = document->GetElementList();
  std::vector<CDomainElement*> complement;
  const winkit::ReportList& list = GetListCtrl();
  // Only rows on show are considered: with A, B and C shown and B selected, A and C are sent. An
  // external component hidden by the switch is not in the list sent, whether it was selected or
  // not.
  for (int row = 0; row < list.ItemCount(); ++row) {
    auto* element = dynamic_cast<CDomainElement*>(GetRowObject(row));
    if (!element) continue;
    if (selected && std::find(selected->begin(), selected->end(), element) != selected->end())
      continue;
    complement.push_back(element);
  }
  // No sender view: the table takes the new selection like every other view.
  env->SendWith(mvshell::kNotifySelection, document, nullptr, &complement);
}

void CDomainComponentListTable::Toggle(int& flag, bool wait) {
  std::unique_ptr<winkit::WaitCursor> cursor;
  if (wait) cursor = std::make_unique<winkit::WaitCursor>();
  // The switch belongs to this window and is not written to the display settings. The columns and
  // their order stay; only the rows are made again.
  flag = flag ? 0 : 1;
  RebuildRows();
}

void CDomainComponentListTable::InstallHandlers() {
  // The function and the class menu have separate ids for the same switch, so both are tied to one
  // flag.
  for (const uint32_t id : {kCmdLongNames, kCmdLongNamesClass}) {
    OnCommand(id, [this](winkit::Command&) { Toggle(longNames_, false); });
    // The qualifier is needed because this class's own OnUpdate, the view update, hides the
    // command target's function of the same name.
    CommandTarget::OnUpdate(id, [this](winkit::CmdUI& ui) {
      ui.Enable(true);
      ui.SetCheck(longNames_ ? 1 : 0);
    });
  }
  for (const uint32_t id : {kCmdExternalComponents, kCmdExternalComponentsClass}) {
    OnCommand(id, [this](winkit::Command&) { Toggle(showExternals_, true); });
    CommandTarget::OnUpdate(id, [this](winkit::CmdUI& ui) {
      ui.Enable(true);
      ui.SetCheck(showExternals_ ? 1 : 0);
    });
  }
  OnCommand(kCmdShowGroups, [this](winkit::Command&) { Toggle(showGroups_, false); });
  CommandTarget::OnUpdate(kCmdShowGroups, [this](winkit::CmdUI& ui) {
    ui.Enable(true);
    ui.SetCheck(showGroups_ ? 1 : 0);
  });
  OnCommand(kCmdComplement, [this](winkit::Command&) { ComplementShownRows(); });
  for (const uint32_t id : {kCmdDisplayFields, kCmdDisplayFieldsClass}) {
    OnCommand(id, [this](winkit::Command&) { ChooseDisplayFields(); });
    CommandTarget::OnUpdate(id, [](winkit::CmdUI& ui) { ui.Enable(true); });
  }
  CommandTarget::OnUpdate(kCmdComplement, [](winkit::CmdUI& ui) { ui.Enable(true); });

  // What the table's own notifications brought about is already shown.
  const auto fromElsewhere = [this](winkit::Command& command) -> CViewerNotification* {
    auto* record = command.Record<CViewerNotification>();
    // Null stands both for a command without a record and for a record this table sent, so the
    // handlers need a single test.
    return record && record->m_pSenderView != this ? record : nullptr;
  };
  OnCommand(mvshell::kNotifyElementState, [this, fromElsewhere](winkit::Command& command) {
    const CViewerNotification* record = fromElsewhere(command);
    if (!record) return;
    CListRedrawLock lock(this);
    SelectItemByData(record->m_pObject, record->m_nFlag != 0);
  });
  OnCommand(mvshell::kNotifySelection, [this, fromElsewhere](winkit::Command& command) {
    const CViewerNotification* record = fromElsewhere(command);
    if (!record) return;
    CListRedrawLock lock(this);
    SelectItemsByData(std::vector<CObject*>(record->m_elements.begin(), record->m_elements.end()));
  });
  OnCommand(mvshell::kNotifyCurrentElement, [this, fromElsewhere](winkit::Command& command) {
    const CViewerNotification* record = fromElsewhere(command);
    if (!record) return;
    CListRedrawLock lock(this);
    FocusItemByData(record->m_pObject);
  });
  for (const uint32_t id : {mvshell::kNotifyContentsChanged, mvshell::kNotifyModified,
                            mvshell::kNotifyTestWorkspaces, mvshell::kNotifyPropagate})
    OnCommand(id, [this](winkit::Command&) { OnContextChanged(); });
  OnCommand(mvshell::kNotifyProject, [this](winkit::Command&) {
    const mvshell::CEnvironment* env = Environment();
    if (!env) return;
    // The hold must be given back before columns_ is cleared: afterwards ShowsLevel would answer
    // false and SetColumns would not release it.
    if (ShowsLevel()) HoldGraphBuilder(false);
    // The sort column is a copy from the former project's definitions. With it gone and no sort
    // field passed, sorting starts again from "No." if that column is shown.
    sortColumn_.reset();
    columns_.clear();
    SetColumns(&env->App().GetDisplaySettings().GetColumnNameList(WorkspaceKind()), nullptr);
  });
}

// ---- what others ask of the table

size_t CDomainComponentListTable::GetContentsAsText(std::string& text, bool withHeader) const {
  mvshell::CMrvListView::GetContentsAsText(text, false);
  // An empty table yields empty text without a header line.
  if (!text.empty() && withHeader) {
    std::string header;
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) header += "\t";
      // Uses the plain column names, not HeaderText, so the sort marks stay out of the copied
      // text. Two columns No. and Name give "No.", a tab, "Name" and a line end.
      header += mvshell::Narrow(columns_[i]->GetName());
    }
    text.insert(0, header + "\r\n");
  }
  return winkit::Utf8Length(text);
}

const winkit::RuntimeClass* CDomainComponentListTable::GetCompanionViewClass() const {
  const mvshell::CMrvDocument* document = GetDocument();
  CEnvProject* project = Project();
  if (!document) return nullptr;
  // A class workspace always has the graph as companion; a function workspace has it only when the
  // project holds call relations.
  const bool graph = document->GetKind() == mvshell::kDocumentKindClass ||
                     (project && project->HasCallRelations() != 0);
  return graph ? document->App().Classes().Find("CDomainCallGraphView") : nullptr;
}

const uint32_t* CDomainComponentListTable::GetOptionPages() const {
  return WorkspaceKind() == kWorkspaceKindFunction ? kFunctionPages : kClassPages;
}

void CDomainComponentListTable::GetItemNames(std::wstring& first, std::wstring& second) const {
  // The sort column's name is what the selector shows as chosen; SelectItemNames takes the same
  // name back as the new sort field.
  first = sortColumn_ ? sortColumn_->GetName() : std::wstring();
  second.clear();
}

void CDomainComponentListTable::SelectItemNames(const std::wstring& first,
                                                const std::wstring& /*second*/) {
  // An empty name is ignored. Any other goes through SetColumns as the sort field, so an unknown
  // one ends in the fallback to "No.".
  if (!first.empty()) SetColumns(nullptr, &first);
}

void CDomainComponentListTable::FillSelectorTree(mvshell::CSelectorNode& root) {
  const CEnvProject* project = Project();
  if (!project) return;
  const int kind = WorkspaceKind();
  const auto heading = [&root](unsigned id, const auto& columns, bool keyed) {
    std::vector<const CListColumn*> items;
    // With keyed set, columns without a sort key name are left out. That is asked for the static
    // columns only.
    for (const CListColumn* column : columns)
      if (!keyed || !column->GetSortKeyName().empty()) items.push_back(column);
    // A heading is added only when it has at least one column under it.
    if (items.empty()) return;
    const std::wstring title = mvviewer::LoadViewerString(id);
    mvshell::CSelectorNode& node = root.AddChild(title, title);
    for (const CListColumn* column : items)
      node.AddChild(column->GetSortKeyName(), column->GetName());
  };
  heading(kStringHeadingProperties, project->GetStaticColumns(kind), true);
  heading(kStringHeadingMetric, project->GetMetricColumns(kind), false);
  heading(kStringHeadingCriterion, project->GetCriteriaColumns(kind), false);
  heading(kStringHeadingReport, project->GetFactorColumns(kind), false);
}

}  // namespace mvviews
