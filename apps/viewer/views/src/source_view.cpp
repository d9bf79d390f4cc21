/*
 * Shows the source of the current element's component in a two-column list, line number beside
 * text, with one line selected. A new current element goes through ShowElement, which either moves
 * that selection or has ShowSource find the file, read it through a script and fill the list with
 * ShowLines. A node chosen in a control graph only moves the selection. m_shownFile and
 * m_failedFile decide whether a file is loaded again, and m_bOwnChange tells the view's own
 * selection changes from the user's, which are refused.
 */
#include "mvviews/source_view.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFont>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "mvshell/app.h"
#include "mvshell/encoding_script.h"
#include "mvshell/environment.h"
#include "mvshell/list_fill.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/components.h"
#include "mvviewer/control_graph.h"
#include "mvviewer/elements.h"
#include "mvviewer/project.h"
#include "mvviewer/sourcefiles.h"
#include "mvviews/control_graph_document.h"
#include "winkit/cursors.h"
#include "winkit/dialog_driver.h"
#include "winkit/qt_dc.h"

namespace mvviews {
WINKIT_IMPLEMENT_DYNCREATE(CCompSourceView, mvshell::CMrvListView)
}  // namespace mvviews

namespace mvviews {

namespace {

using mvshell::Narrow;
using mvshell::Wide;

constexpr int kTabBlanks = 8;
constexpr int kInitialTextWidth = 150;
const char* const kProgramName = "mvresults";

// A directory can pass the access test too, so it is ruled out separately; the error_code overload
// keeps that check from throwing.
bool IsReadable(const std::string& path) {
  std::error_code error;
  return !path.empty() && access(path.c_str(), R_OK) == 0 &&
         !std::filesystem::is_directory(path, error);
}

// Every tab as eight blanks, whatever its column.
std::string ExpandTabs(const std::string& line) {
  if (line.find('\t') == std::string::npos) return line;
  std::string out;
  out.reserve(line.size() + kTabBlanks);
  for (const char c : line) {
    if (c == '\t')
      out.append(kTabBlanks, ' ');
    else
      out.push_back(c);
  }
  return out;
}

// The drive and directory of a path: everything up to its last separator, included.
std::string DirectoryOf(const std::string& path) {
  // Both kinds of slash count as separators. "src/a.cpp" gives "src/", and a bare "a.cpp" gives an
  // empty string.
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// Directories are joined with "/": the paths are the program's own.
std::string WithSeparator(std::string directory) {
  // An empty directory stays empty; a slash added to it would turn a relative name into one at the
  // root.
  if (!directory.empty() && !mvshell::EndsWithSeparator(directory)) directory += '/';
  return directory;
}

}  // namespace

// Has the get_lines procedure read the file. On failure the answer's text goes to a message box
// and lines keeps what it held; on success its contents are replaced.
bool ReadSourceLines(const std::string& programDir, winkit::DialogDriver& dialogs,
                     const std::string& title, const std::string& path,
                     std::vector<std::string>& lines) {
  const std::string program = WithSeparator(programDir) + kProgramName;
  mvshell::CEncodingAnswer answer = mvshell::RunEncodingProcedure(program, "get_lines", path, true);
  if (!answer.ok) {
    winkit::AskMessage(dialogs, title, answer.text, winkit::kOk);
    return false;
  }
  lines = std::move(answer.lines);
  return true;
}

bool ReadSourceLines(mvshell::CEnvironment& env, const std::string& path,
                     std::vector<std::string>& lines) {
  return ReadSourceLines(env.ProgramDir(), env.App().Dialogs(), env.App().Title(), path, lines);
}

CCompSourceView::CCompSourceView() : mvshell::CViewContext(kViewNameId) {
  m_bPrintInOneBand = 1;
  GetListCtrl().onItemChanging = [this](int row, uint32_t oldState, uint32_t newState) {
    return OnLineChanging(row, oldState, newState);
  };
  OnCommand(mvshell::kNotifyCurrentElement, [this](winkit::Command&) { OnElementChanged(); });
  OnCommand(mvshell::kNotifyInternalStructure,
            [this](winkit::Command& command) { OnNodeSelected(command); });
}

// The handler captures this, so it is removed before the base classes are torn down; a late item
// change could otherwise call into a destroyed view.
CCompSourceView::~CCompSourceView() { GetListCtrl().onItemChanging = nullptr; }

mvshell::CEnvironment* CCompSourceView::Environment() const {
  mvshell::CMrvDocument* document = GetDocument();
  return document ? document->GetEnvironment() : nullptr;
}

const uint32_t* CCompSourceView::GetOptionPages() const {
  static const uint32_t kPages[] = {300, 0};
  return kPages;
}

void CCompSourceView::GetItemNames(std::wstring& first, std::wstring& second) const {
  first.clear();
  second.clear();
}

// Returns whether the list may carry out the change. Only a flip of the selected bit matters: set
// in just one of the two states, it survives the XOR and the change is refused, while a change of
// focus alone passes.
bool CCompSourceView::OnLineChanging(int row, uint32_t oldState, uint32_t newState) {
  constexpr uint32_t kSelected = winkit::ReportList::kSelected;
  if (m_bOwnChange || ((oldState ^ newState) & kSelected) == 0) return true;
  // The user cannot move the selection; a line about to lose it gets the focus instead.
  if (oldState & kSelected) {
    const int was = m_bOwnChange;
    // SetFocusItem changes an item's state itself; the raised guard lets that change through if it
    // comes back to this handler.
    m_bOwnChange = 1;
    SetFocusItem(row);
    m_bOwnChange = was;
  }
  return false;
}

CDomainElement* CCompSourceView::GetSourceElement() const {
  mvshell::CMrvDocument* document = GetDocument();
  CDomainElement* element = document ? document->GetCurrentElement() : nullptr;
  // Callers rely on this check: they use GetComponent() of the result without testing it again.
  if (!element || !element->GetComponent() || element->GetComponent()->IsExternal()) return nullptr;
  return element;
}

void CCompSourceView::OnInitialUpdate() {
  // The window kit updates a new view once in its splitter and once in its frame, where the
  // document has opened: the list is made once, the element shown when it is known.
  if (m_bInitialized) {
    // A file that could not be opened in the first pass is not tried again here, so its message
    // does not appear twice.
    ShowElement(false);
    return;
  }
  m_bInitialized = 1;
  mvshell::CMrvDocument* document = GetDocument();
  mvshell::RegisterMenusFromTable("CCompSourceView", *this, *this);
  mvshell::CMrvListView::OnInitialUpdate();

  std::string face;
  if (document) {
    face = document->App().GetProfile().GetString("Font", "name").value_or(std::string());
  }
  // The face field of a logical font holds 31 characters: a longer name is not a face.
  if (face.empty() || face.size() > kMaxFaceLength) face = kDefaultFace;
  m_font = winkit::GuiFont();
  m_font.face = face;
  m_font.weight = 400;
  if (document) GetListCtrl().setFont(document->App().Fonts().Make(m_font, -m_font.height));

  mvshell::CListColumnDesc number;
  number.mask = mvshell::CListColumnDesc::kFormat | mvshell::CListColumnDesc::kWidth |
                mvshell::CListColumnDesc::kText;
  number.format = mvshell::kColumnFormatRight;
  number.width = GetNumberColumnWidth(0);
  InsertColumn(0, number);
  mvshell::CListColumnDesc text;
  // No width is given here: Clear sets the initial one and ShowLines fits the column to its text.
  text.mask = mvshell::CListColumnDesc::kFormat | mvshell::CListColumnDesc::kText;
  text.format = mvshell::kColumnFormatLeft;
  text.subItem = 1;
  text.mask |= mvshell::CListColumnDesc::kSubItem;
  InsertColumn(1, text);
  SetFirstColumnAlignment(static_cast<int>(winkit::kTaRight));

  ShowElement(false);
}

void CCompSourceView::Clear() {
  m_shownFile.clear();
  DeleteAllRows();
  SetColumnWidth(1, kInitialTextWidth);
  UpdateFrameMenu(*this);
}

// Takes a zero-based row and does not check it; the callers clamp it or compare it with the item
// count. Without the guard OnLineChanging would refuse these changes. The earlier guard value is
// put back, so nested use keeps it raised.
void CCompSourceView::SelectLine(int index) {
  const int was = m_bOwnChange;
  m_bOwnChange = 1;
  SetFocusItem(index);
  for (const int row : GetListCtrl().SelectedRows()) SelectItem(row, false);
  SelectItem(index, true);
  m_nCurrentLine = index;
  EnsureVisible(index);
  m_bOwnChange = was;
}

bool CCompSourceView::ShowSource(const std::string& path, int firstLine, CViewerSourceFile* file) {
  mvshell::CListRedrawLock lock(this);
  m_failedFile.clear();
  DeleteAllRows();
  mvshell::CEnvironment* env = Environment();
  std::string readable = path;
  if (!IsReadable(readable)) {
    readable.clear();
    std::vector<std::string> list;
    if (file) {
      const std::string recorded = Narrow(file->GetPath());
      if (mvshell::IsAbsolutePath(recorded)) list.push_back(DirectoryOf(recorded));
    }
    AddSearchDirectories(list);
    const std::string found = FindSourceFile(list, file ? Narrow(file->GetName()) : path);
    if (!found.empty()) {
      // The alias keeps the place found, and ShowElement starts from the alias the next time.
      if (file) file->SetAlias(Wide(found));
      if (IsReadable(found)) readable = found;
    }
    if (readable.empty()) {
      if (env) env->ShowMessageId(kStringCannotOpen);
      UpdateFrameMenu(*this);
      // The next notification for this file tries again.
      m_shownFile.clear();
      m_failedFile = path;
      return false;
    }
  }
  std::vector<std::string> lines;
  bool read = false;
  {
    const winkit::WaitCursor wait;
    read = env && ReadSourceLines(*env, readable, lines);
  }
  // A script that failed has said why in its message box; the view stays empty.
  if (!read) lines.clear();
  ShowLines(lines, firstLine);
  return read;
}

void CCompSourceView::ShowLines(const std::vector<std::string>& lines, int firstLine) {
  mvshell::CListRedrawLock lock(this);
  DeleteAllRows();
  winkit::ReportList& list = GetListCtrl();
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = list.InsertItem(static_cast<int>(i), std::to_string(i + 1));
    list.SetItemText(row, 1, ExpandTabs(lines[i]));
  }
  // The width follows the digits of the highest number: 1200 lines need 4.
  SetColumnWidth(0, GetNumberColumnWidth(std::to_string(lines.size()).size()));
  list.resizeColumnToContents(1);
  // With 40 lines, firstLine 0 selects row 0 and firstLine 55 selects row 39. An empty list is
  // skipped because the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (!lines.empty()) SelectLine(std::clamp(firstLine - 1, 0, static_cast<int>(lines.size()) - 1));
  UpdateFrameMenu(*this);
}

void CCompSourceView::AddSearchDirectories(std::vector<std::string>& list) const {
  mvshell::CEnvironment* env = Environment();
  CEnvProject* project = env ? env->GetCurrentProject() : nullptr;
  if (!project) return;
  list.push_back(DirectoryOf(Narrow(project->GetPath())));
  std::string directories = Narrow(project->GetDirectory());
  CDomainElement* element = GetSourceElement();
  if (element && element->GetComponent()->GetKind() == kComponentKindClass) {
    // Read whole: a cut would leave a path of the list half.
    if (const char* include = std::getenv("INCLUDE")) {
      // Without the semicolon the last project directory and the first one of INCLUDE would merge
      // into one.
      if (!directories.empty() && directories.back() != ';') directories += ';';
      directories += include;
    }
  }
  size_t start = 0;
  // The <= lets the text after the last semicolon through. "a;;b" yields "a/" and "b/": the empty
  // part is dropped, and after "b" start becomes 5, past the size of 4.
  while (start <= directories.size()) {
    size_t end = directories.find(';', start);
    if (end == std::string::npos) end = directories.size();
    const std::string part = directories.substr(start, end - start);
    if (!part.empty()) list.push_back(WithSeparator(part));
    start = end + 1;
  }
}

std::string CCompSourceView::FindSourceFile(const std::vector<std::string>& list,
                                            const std::string& name) {
  for (const std::string& directory : list) {
    // This is plain concatenation, so an entry must be empty or end in a separator, as DirectoryOf
    // and WithSeparator provide.
    const std::string candidate = directory + name;
    if (IsReadable(candidate)) return candidate;
  }
  mvshell::CEnvironment* env = Environment();
  if (!env) return {};
  winkit::Question ask = winkit::Question::Of(winkit::QuestionKind::kOpenFile, "Open");
  ask.text = name;
  ask.mustExist = true;
  const winkit::Answer answer = env->App().Dialogs().Ask(ask);
  // The views behind the chooser repaint before the file is read.
  QCoreApplication::processEvents();
  if (answer.button == winkit::kIdOk && IsReadable(answer.path)) return answer.path;
  UpdateFrameMenu(*this);
  return {};
}

// A change of element is worth another attempt at a failed file, unlike a mere update of the view.
void CCompSourceView::OnElementChanged() { ShowElement(true); }

void CCompSourceView::ShowElement(bool retryFailed) {
  CDomainElement* element = GetSourceElement();
  CViewerSourceFile* file = element ? element->GetComponent()->GetSourceFile() : nullptr;
  if (!file) {
    Clear();
    return;
  }
  const std::string path = Narrow(file->GetAlias());
  if (path != m_shownFile) {
    if (!retryFailed && path == m_failedFile) return;
    // Set before the call, because ShowSource clears it again when no readable file is found.
    m_shownFile = path;
    ShowSource(path, element->GetComponent()->GetLine(), file);
    return;
  }
  const int line = element->GetComponent()->GetLine() - 1;
  // A line of 0 (row -1) or one beyond the end leaves the selection where it is, whereas a fresh
  // load clamps it.
  if (line >= 0 && line < GetListCtrl().ItemCount()) SelectLine(line);
}

void CCompSourceView::OnNodeSelected(winkit::Command& command) {
  auto* record = command.Record<mvshell::CViewerNotification>();
  mvshell::CMrvDocument* document = GetDocument();
  // The rows belong to the current element's file, so a node of another element is ignored.
  if (!record || !record->m_pObject || !document ||
      record->m_pObject != document->GetCurrentElement())
    return;
  auto* element = dynamic_cast<CDomainElement*>(record->m_pObject);
  CComponent* component = element ? element->GetComponent() : nullptr;
  const auto* holder = dynamic_cast<const CControlGraphDocument*>(record->m_pSenderDoc);
  const CControlNode* node =
      FindControlNode(holder ? holder->GetControlGraph() : nullptr, record->m_nFlag);
  int line = node ? node->sourceLine : 0;
  if (line == 0 && component) line = component->GetLine();
  if (line - 1 >= 0 && line - 1 < GetListCtrl().ItemCount()) SelectLine(line - 1);
}

}  // namespace mvviews
