/*
 * Shows the nodes of a control graph as lines of pseudo code, one or two rows per node, and keeps
 * the selected rows in step with the document's current node. FillList builds the rows through
 * MakeNodeLines and attaches the node to each row, which is how RowsOf and MarkNode find a node's
 * rows again. When the user selects a line, OnLineChanging refuses the change and passes the node
 * to the document instead; UpdateHighlight selects rows with m_bOwnChange set, which lets them
 * through. The number mode is read from the display settings at every fill.
 */
#include "mvviews/pseudo_code_view.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>

#include "mvshell/app.h"
#include "mvshell/display_settings.h"
#include "mvshell/environment.h"
#include "mvshell/list_fill.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/small_dialogs.h"
#include "mvshell/view_state.h"
#include "mvviewer/control_graph.h"
#include "mvviewer/project.h"
#include "mvviewer/pseudo_code.h"
#include "mvviews/control_graph_document.h"
#include "mvviews/control_graph_view.h"
#include "winkit/cursors.h"
#include "winkit/dialog_driver.h"
#include "winkit/qt_dc.h"

namespace mvviews {

WINKIT_IMPLEMENT_DYNCREATE(CCompPseudoCodeView, mvshell::CMrvListView)

namespace {

using mvshell::Narrow;

constexpr uint32_t kSelected = winkit::ReportList::kSelected;
constexpr uint32_t kFocused = winkit::ReportList::kFocused;
constexpr int kInitialTextWidth = 150;
// What the list's row drawing leaves between a cell's edges and its text (columns after the
// first).
constexpr int kRowTextInset = 6;

}  // namespace

CCompPseudoCodeView::CCompPseudoCodeView() : mvshell::CViewContext(kViewNameId) {
  m_bPrintInOneBand = 1;
  GetListCtrl().setHeaderHidden(true);
  GetListCtrl().onItemChanging = [this](int row, uint32_t oldState, uint32_t newState) {
    return OnLineChanging(row, oldState, newState);
  };
  const uint32_t modes[] = {kCmdNoNumbers, kCmdLineNumbers, kCmdInstructionNumbers};
  // The index is the mode itself: 0 no numbers, 1 source lines, 2 node numbers.
  // NumberModeOfOptions and SetNumberMode list the commands in this same order, and the three have
  // to agree.
  for (int mode = 0; mode < 3; ++mode) {
    OnCommand(modes[mode], [this, mode](winkit::Command&) { SetNumberMode(mode); });
    OnUpdateRange(modes[mode], modes[mode],
                  [this, mode](winkit::CmdUI& ui) { ui.SetRadio(m_nNumberMode == mode); });
  }
  OnCommand(kCmdStyle, [this](winkit::Command&) { ChooseStyle(); });
  OnCommand(mvshell::kNotifyInternalStructure, [this](winkit::Command&) { UpdateHighlight(); });
}

// The hook holds this view's address, so it is taken out before the base parts go and an item
// change then can't reach a destroyed object.
CCompPseudoCodeView::~CCompPseudoCodeView() { GetListCtrl().onItemChanging = nullptr; }

CControlGraphDocument* CCompPseudoCodeView::GraphDocument() const {
  return dynamic_cast<CControlGraphDocument*>(GetDocument());
}

CControlGraph* CCompPseudoCodeView::GetControlGraph() const {
  const CControlGraphDocument* document = GraphDocument();
  return document ? document->GetControlGraph() : nullptr;
}

mvshell::CDisplaySettings* CCompPseudoCodeView::Settings() const {
  mvshell::CMrvDocument* document = GetDocument();
  auto* app = document ? dynamic_cast<mvshell::CViewerApp*>(&document->App()) : nullptr;
  return app ? &app->GetDisplaySettings() : nullptr;
}

const CLanguagePatterns* CCompPseudoCodeView::GetLanguagePatterns() const {
  mvshell::CMrvDocument* document = GetDocument();
  mvshell::CEnvironment* env = document ? document->GetEnvironment() : nullptr;
  CEnvProject* project = env ? env->GetCurrentProject() : nullptr;
  return project ? &project->GetLanguagePatterns() : nullptr;
}

int CCompPseudoCodeView::NumberModeOfOptions() const {
  const mvshell::CDisplaySettings* settings = Settings();
  const int mode =
      settings ? settings->FindSetOption({kCmdNoNumbers, kCmdLineNumbers, kCmdInstructionNumbers})
               : -1;
  return mode == 1 || mode == 2 ? mode : 0;
}

const uint32_t* CCompPseudoCodeView::GetOptionPages() const {
  static const uint32_t kPages[] = {300, 304, 316, 0};
  return kPages;
}

void CCompPseudoCodeView::GetItemNames(std::wstring& first, std::wstring& second) const {
  first.clear();
  second.clear();
}

void CCompPseudoCodeView::OnInitialUpdate() {
  // The window kit updates a new view in its splitter and again in its frame: the columns and
  // the pattern are set once.
  if (m_bInitialized) {
    FillList();
    return;
  }
  m_bInitialized = 1;
  m_nNumberMode = NumberModeOfOptions();
  mvshell::RegisterMenusFromTable("CCompPseudoCodeView", *this, *this);
  const CLanguagePatterns* patterns = GetLanguagePatterns();
  const std::unique_ptr<CIterator<CLanguagePattern*>> first(
      patterns ? patterns->NewPatternIterator() : nullptr);
  // The first pattern is the one shown at the start; with no project or no patterns it stays null,
  // which MakeNodeLines handles. The pointer is used after the iterator is gone, so the pattern
  // must be owned elsewhere.
  m_pPattern = first && first->HasNext() ? first->Next() : nullptr;
  {
    const winkit::WaitCursor wait;
    const mvshell::CListRedrawLock lock(this);
    if (const mvshell::CMrvDocument* document = GetDocument()) {
      const winkit::QtFonts& fonts = document->App().Fonts();
      const winkit::Font font = winkit::AnsiFixedFont();
      GetListCtrl().setFont(fonts.Make(font, static_cast<int>(fonts.EmOf(font))));
    }
    mvshell::CListColumnDesc number;
    number.mask = mvshell::CListColumnDesc::kFormat | mvshell::CListColumnDesc::kWidth |
                  mvshell::CListColumnDesc::kText;
    number.format = mvshell::kColumnFormatRight;
    number.width = 0;
    InsertColumn(0, number);
    mvshell::CListColumnDesc text;
    text.mask = mvshell::CListColumnDesc::kFormat | mvshell::CListColumnDesc::kWidth |
                mvshell::CListColumnDesc::kText | mvshell::CListColumnDesc::kSubItem;
    text.format = mvshell::kColumnFormatLeft;
    text.width = kInitialTextWidth;
    text.subItem = 1;
    InsertColumn(1, text);
    SetFirstColumnAlignment(static_cast<int>(winkit::kTaRight));
    FillList();
  }
  mvshell::CMrvListView::OnInitialUpdate();
}

// A number of 0 means there is none and gives blank text. For sourceLine 40 and number 7, mode 1
// gives "40", mode 2 gives "7" and mode 0 nothing.
std::string CCompPseudoCodeView::NumberText(int mode, const CControlNode& node) {
  const int number = mode == 1 ? node.sourceLine : mode == 2 ? node.number : 0;
  return number == 0 ? std::string() : std::to_string(number);
}

// Appends one entry to each of the three vectors per line, so that the same index names the
// number, text and node of one row; FillList relies on their equal length.
void CCompPseudoCodeView::MakeNodeLines(CControlNode& node, std::vector<std::string>& numbers,
                                        std::vector<std::wstring>& lines,
                                        std::vector<CControlNode*>& nodes) const {
  CControlGraph* graph = GetControlGraph();
  if (!graph) return;
  const std::string number = NumberText(m_nNumberMode, node);
  // Without any pattern a node's line is its label alone.
  if (!m_pPattern) {
    numbers.push_back(number);
    lines.push_back(graph->GetOperandText(&node));
    nodes.push_back(&node);
    return;
  }
  CPseudoCodeLines made = PseudoCodeLines(*graph, node, *m_pPattern);
  if (!made.prefix.empty()) {
    numbers.push_back(m_nNumberMode == 2 ? std::string() : number);
    lines.push_back(std::move(made.prefix));
    nodes.push_back(&node);
  }
  numbers.push_back(number);
  lines.push_back(std::move(made.line));
  nodes.push_back(&node);
}

void CCompPseudoCodeView::FillList() {
  const winkit::WaitCursor wait;
  const mvshell::CListRedrawLock lock(this);
  m_nNumberMode = NumberModeOfOptions();
  DeleteAllRows();
  // The old row index means nothing after the rows are deleted; UpdateHighlight below sets it
  // again when the current node has rows.
  m_nCurrentLine = -1;
  std::vector<std::string> numbers;
  std::vector<std::wstring> lines;
  std::vector<CControlNode*> nodes;
  if (CControlGraph* graph = GetControlGraph()) {
    const std::unique_ptr<CIterator<CControlNode*>> all(graph->NewNodeIterator());
    while (all && all->HasNext()) {
      CControlNode* node = all->Next();
      if (!node->hidden) MakeNodeLines(*node, numbers, lines, nodes);
    }
  }
  winkit::ReportList& list = GetListCtrl();
  // Measured on the narrow text that the cell gets. A widest line of 200 makes the column 212,
  // with an inset of 6 on each side.
  int widest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = list.InsertItem(static_cast<int>(i), numbers[i], HoldItemData(nodes[i]));
    const std::string text = Narrow(lines[i]);
    widest = std::max(widest, GetStringWidth(text));
    list.SetItemText(row, 1, text);
  }
  if (list.ColumnCount() >= 2) {
    size_t digits = 0;
    for (const std::string& number : numbers) digits = std::max(digits, number.size());
    SetColumnWidth(0, m_nNumberMode != 0 ? GetNumberColumnWidth(digits) : 0);
    // The rows are drawn with their texts inset from both sides of the cell: the widest line
    // and both insets, so that no line ends in "...".
    if (!lines.empty()) SetColumnWidth(1, widest + 2 * kRowTextInset);
  }
  UpdateHighlight();
}

// Compares by address and returns the rows in ascending order, which MarkNode's neighbour test
// needs. A null node gives an empty result.
std::vector<int> CCompPseudoCodeView::RowsOf(const CControlNode* node) const {
  std::vector<int> rows;
  const winkit::ReportList& list = GetListCtrl();
  for (int row = 0; node && row < list.ItemCount(); ++row)
    if (GetRowObject(row) == node) rows.push_back(row);
  return rows;
}

// Selects or deselects the node's own rows and then those of its structure block. A number that no
// node has changes nothing.
void CCompPseudoCodeView::MarkNode(int number, bool select) {
  CControlGraph* graph = GetControlGraph();
  const CControlNode* node = FindControlNode(graph, number);
  if (!node) return;
  const std::vector<int> rows = RowsOf(node);
  // A node on two lines (an alternative's) shares its block by the thousands part.
  const int mode = rows.size() >= 2 && rows[1] == rows[0] + 1 ? 1 : 0;
  const std::unique_ptr<CIterator<CControlNode*>> related(
      graph->NewStructureNodeIterator(node, mode));
  for (const int row : rows) SelectItem(row, select);
  // Only selecting moves the focus and scrolls; deselecting the previous node leaves both for the
  // current one. The row is remembered for resizeEvent.
  if (select && !rows.empty()) {
    SetFocusItem(rows.front());
    m_nCurrentLine = rows.front();
    EnsureVisible(rows.front());
  }
  // The block's lines in one pass over the list.
  std::unordered_set<const CObject*> block;
  while (related && related->HasNext()) block.insert(related->Next());
  if (block.empty()) return;
  const int count = GetListCtrl().ItemCount();
  for (int row = 0; row < count; ++row)
    if (block.count(GetRowObject(row)) != 0) SelectItem(row, select);
}

void CCompPseudoCodeView::UpdateHighlight() {
  const CControlGraphDocument* document = GraphDocument();
  if (!document || !GetControlGraph()) return;
  // The view's own changes pass the list's check unasked.
  const int was = m_bOwnChange;
  // The old value is put back at the end instead of 0, so a call made while the flag is already
  // set doesn't clear it for its caller.
  m_bOwnChange = 1;
  const int previous = document->GetPreviousNode();
  const int current = document->GetCurrentNode();
  // Deselecting comes first: the two nodes' blocks can share rows, and the other order would clear
  // rows just selected. A node number of 0 means none.
  if (previous != 0) MarkNode(previous, false);
  if (current != 0) {
    MarkNode(current, true);
  } else {
    winkit::ReportList& list = GetListCtrl();
    for (int row = 0; row < list.ItemCount(); ++row)
      if (list.ItemState(row, kFocused)) SetItemState(row, 0, kFocused);
  }
  m_bOwnChange = was;
}

// Returning true lets the list make the change, false refuses it. A change that leaves the
// selected bit alone, such as focus moving, passes, as do the view's own.
bool CCompPseudoCodeView::OnLineChanging(int row, uint32_t oldState, uint32_t newState) {
  if (m_bOwnChange || ((oldState ^ newState) & kSelected) == 0) return true;
  if (newState & kSelected) {
    // The line's node becomes the document's current node; its announcement selects the lines.
    const auto* node = dynamic_cast<const CControlNode*>(GetRowObject(row));
    if (CControlGraphDocument* document = GraphDocument(); node && document)
      document->SelectNode(node->number);
  } else {
    // Taking a selection away is refused too, but the focus moves to the row; the flag lets the
    // changes this causes through.
    const int was = m_bOwnChange;
    m_bOwnChange = 1;
    SetFocusItem(row);
    m_bOwnChange = was;
  }
  return false;
}

void CCompPseudoCodeView::SetNumberMode(int mode) {
  if (mode == m_nNumberMode) return;
  m_nNumberMode = mode;
  if (mvshell::CDisplaySettings* settings = Settings()) {
    const uint32_t options[] = {kCmdNoNumbers, kCmdLineNumbers, kCmdInstructionNumbers};
    // Sets one option and clears the others: mode 2 writes 0, 0, 1. This must come before
    // FillList, which reads the mode back from the settings and would otherwise return to the old
    // one.
    for (int i = 0; i < 3; ++i) settings->SetOption(options[i], i == mode ? 1 : 0);
  }
  FillList();
}

void CCompPseudoCodeView::ChooseStyle() {
  const mvshell::CMrvDocument* document = GetDocument();
  if (!document) return;
  mvshell::CPseudoCodeStyleDlg dialog(document->App(), GetLanguagePatterns(),
                                      m_pPattern ? m_pPattern->GetName() : std::wstring(), this);
  if (dialog.DoModal() != winkit::kIdOk) return;
  // OK without a row keeps the pattern shown.
  CLanguagePattern* chosen = dialog.GetChosen();
  if (!chosen || chosen == m_pPattern) return;
  m_pPattern = chosen;
  FillList();
}

void CCompPseudoCodeView::resizeEvent(QResizeEvent* event) {
  mvshell::CMrvListView::resizeEvent(event);
  if (m_nCurrentLine >= 0 && m_nCurrentLine < GetListCtrl().ItemCount())
    EnsureVisible(m_nCurrentLine);
}

std::string CCompPseudoCodeView::SaveState() const {
  std::string out;
  mvshell::PutU32(out, static_cast<uint32_t>(m_nNumberMode));
  return out;
}

bool CCompPseudoCodeView::LoadState(const std::string& state) {
  mvshell::CStateReader reader(state);
  uint32_t mode = 0;
  // Text that is too short or has bytes left over is refused with the mode unchanged. A stored
  // number other than 1 or 2, say 7, is read as 0.
  if (!reader.U32(mode) || !reader.AtEnd()) return false;
  m_nNumberMode = mode == 1 || mode == 2 ? static_cast<int>(mode) : 0;
  return true;
}

}  // namespace mvviews
