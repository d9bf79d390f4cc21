/*
 * Shows a source file as read-only text, follows the selection of the coverage views and prints
 * the text with line numbers. A broadcast reaches ReceiveKvtMsg, which leads to ShowObject or
 * ShowComponentPart; these call OpenFile only when another file is needed, then move to the line
 * and set the title. OpenFile finds the path, and the document has its views load the text before
 * it records that path. The document's path is either the file shown or a marker for none, and
 * OpenFile sets the shared sourceShown flag to match. Printing goes through a CSourcePager that
 * lives from OnBeginPrinting to OnEndPrinting.
 */
#include "cover/source_view.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cover/app.h"
#include "cover/helpers.h"
#include "cover/list_view.h"
#include "cover/rex_doc.h"
#include "hostproj/project.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvshell/encoding_script.h"
#include "nubbase/format.h"
#include "winkit/app.h"
#include "winkit/cursors.h"
#include "winkit/frame.h"

WINKIT_IMPLEMENT_DYNCREATE(CSourceDocument, winkit::Document)
WINKIT_IMPLEMENT_DYNCREATE(CSourceView, winkit::TextView)

namespace {

constexpr unsigned kTextPrintCaption = 203;
constexpr const char* kDefaultFace = "courier";

std::string Text(unsigned id) { return nub::ToUtf8(LoadCoverText(id)); }
std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

std::string TailOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Line ends as the control keeps them.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Paths compared as full paths, letter case ignored.
bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
  const std::u16string fa = GetFullPath(nub::FromUtf8(a).c_str());
  const std::u16string fb = GetFullPath(nub::FromUtf8(b).c_str());
  return std::equal(fa.begin(), fa.end(), fb.begin(), fb.end(), [](char16_t x, char16_t y) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
    return lower(x) == lower(y);
  });
}

bool IsFile(const std::string& path) {
  // The error_code overload turns a failing lookup into false instead of an exception.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The path ends with the name's path elements.
bool EndsWithElements(const std::string& path, const std::string& name) {
  // The character before the match must be a separator: src/a.c matches /x/src/a.c but not
  // /x/mysrc/a.c.
  if (name.empty() || path.size() < name.size()) return false;
  if (path.compare(path.size() - name.size(), name.size(), name) != 0) return false;
  return path.size() == name.size() || path[path.size() - name.size() - 1] == '/' ||
         path[path.size() - name.size() - 1] == '\\';
}

}  // namespace

// Tries the name resolved against the project first, then the project's other files, where the
// first one that exists and ends with the relative name wins. With directory /work/app, the name
// /work/app/src/a.c is searched as src/a.c, so /other/src/a.c is a match. An empty string means
// not found; without a project there is no second try.
std::string FindSourcePath(const CMvSourceFile& file, const CMvProject* project) {
  const SPathName& name = file.GetPathName();
  const std::string inProject = Utf8(MakeProjectPath(name.c_str()));
  if (IsFile(inProject)) return inProject;
  if (!project) return "";
  // The name as the archive gave it: the loader put the project directory before a relative one.
  std::string relative = Utf8(name);
  std::string directory = Utf8(SString(project->projectDirectory));
  // The closing slash keeps /work/app from matching the start of /work/app2/a.c.
  if (!directory.empty() && directory.back() != '/') directory += '/';
  if (!directory.empty() && relative.starts_with(directory)) relative.erase(0, directory.size());
  while (relative.starts_with("./")) relative.erase(0, 2);
  // Still absolute here means outside the project directory, with no relative part to search by.
  if (IsAbsolutePath(nub::FromUtf8(relative).c_str())) return "";
  for (MvPosition p = project->GetFirstSourceFilePosition(); p;) {
    const CMvSourceFile* other = project->GetNextSourceFile(p);
    const CFileRef* ref = other->GetFileRef();
    if (!ref) continue;
    const std::string path = Utf8(MakeProjectPath(SString(ref->GetPathName()).c_str()));
    if (EndsWithElements(path, relative) && IsFile(path)) return path;
  }
  return "";
}

// Runs the encoding procedure to get the file's text. A failed answer gives an empty string, which
// callers can't tell from an empty file.
std::string LoadSourceText(const std::string& programPath, const std::string& path) {
  mvshell::CEncodingAnswer answer =
      mvshell::RunEncodingProcedure(programPath, "get_content", path, false);
  return answer.ok ? std::move(answer.text) : std::string();
}

// ---- CSourceDocument

bool CSourceDocument::OnOpenDocument(const std::string& path) {
  std::string full = path;
  if (path != kSourceShowMarker) full = Utf8(MakeProjectPath(nub::FromUtf8(path).c_str()));
  // A file already shown isn't read again, so its text and selection stay.
  if (full == GetPathName()) return true;
  if (full != kSourceShowMarker) {
    for (winkit::View* view : Views())
      if (auto* source = dynamic_cast<CSourceView*>(view); source && !source->LoadFile(full))
        return false;
  }
  // Recorded only after the loads, so a failed load returns with the old path still in place;
  // OpenFile then resets it through ShowNothing.
  SetPathName(full);
  return true;
}

void CSourceDocument::SetTitle(std::string text) {
  const std::string code = Text(kTextCode);
  winkit::Document::SetTitle(ShowsMarker() ? code + " []" : CvwkBracketTitle(code, text));
}

void CSourceDocument::OnCloseDocument() {
  for (winkit::View* view : Views())
    if (auto* source = dynamic_cast<CSourceView*>(view))
      if (CCoverageViews* views = source->Views()) {
        // The shared pointer is cleared before the base class closes the document, and only if it
        // still names this view, so another view's entry survives.
        if (views->sourceView == source) views->sourceView = nullptr;
        views->SourceDocumentClosed();
      }
  winkit::Document::OnCloseDocument();
}

// Empties the views and forgets the file, so the next selection of the same file goes through
// OpenFile again instead of counting as already shown.
void CSourceDocument::ShowNothing() {
  for (winkit::View* view : Views())
    if (auto* source = dynamic_cast<CSourceView*>(view)) source->SetText("");
  file_ = nullptr;
  SetPathName(kSourceShowMarker);
}

// ---- CSourceView

CSourceView::CSourceView() {
  OnCommandRange(kCommandFilePrint, kCommandFilePrintDirect,
                 [this](winkit::Command& /*command*/) { Print(); });
  OnCommand(kCommandFilePrintPreview,
            [this](winkit::Command& /*command*/) { OpenPrintPreview(*this); });
  DisableFileCommands(*this);
}

// Covers a view destroyed without its document's close, after which the shared pointer would
// dangle.
CSourceView::~CSourceView() {
  if (CCoverageViews* views = Views(); views && views->sourceView == this)
    views->sourceView = nullptr;
}

CSourceDocument* CSourceView::GetSourceDocument() const {
  return dynamic_cast<CSourceDocument*>(GetDocument());
}

// The face comes from the profile, with kDefaultFace when the entry is missing or empty. views_
// has to be set before ShowObject, since finding and loading a file go through Views(). A view
// opened late catches up with the selection already made, if FirstOfUniformSelection yields an
// object.
void CSourceView::OnInitialUpdate() {
  std::string face;
  if (const winkit::Document* document = GetDocument(); document && document->GetDocTemplate()) {
    const winkit::Application& app = document->App();
    face = app.GetProfile().GetString(app.profileKey + "\\Font", "name").value_or("");
  }
  SetFace(face.empty() ? kDefaultFace : face);
  SetReadOnly(true);
  views_.Set(CoverageViewsOf(*this));
  winkit::TextView::OnInitialUpdate();
  CCoverageViews* views = Views();
  if (!views) return;
  views->sourceView = this;
  if (CMvMapObject* first = FirstOfUniformSelection(
          views->GetSelection(), {mvkind::kMethod, mvkind::kFunction, mvkind::kSourceFile}))
    ShowObject(first);
}

// Returns false before touching the control, so the old text stays if the file can't be opened.
// Otherwise it replaces the text, lifting the read-only state only for the change.
bool CSourceView::LoadFile(const std::string& path) {
  // The control's load fails on a file that cannot be read; a failing script gives no text.
  if (!std::ifstream(path, std::ios::binary).is_open() || std::filesystem::is_directory(path))
    return false;
  CCoverageViews* views = Views();
  const std::string text = LoadSourceText(views ? views->GetProgramPath() : std::string(), path);
  SetReadOnly(false);
  SetText("");
  SetText(WithoutCarriageReturns(text));
  SetReadOnly(true);
  return true;
}

// Messages whose objects are missing or of another type are ignored, and the result is 0 in every
// case.
int CSourceView::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  switch (kind) {
    case kBroadcastSelection: FollowSelection(message); break;
    case kBroadcastShowDdp: {
      // The function, the line and the DDP number's text.
      if (message.objects.empty()) break;
      auto* function = dynamic_cast<CMvFctComponent*>(message.objects.front());
      if (!function || !IsFunctionOrMethod(function)) break;
      const auto* ddp = dynamic_cast<const CDdpShowMsg*>(&message);
      if (!ddp) break;
      ShowComponentPart(function, ddp->line, Text(kTextDdp) + ": " + ddp->number);
      break;
    }
    case kBroadcastShowDecision: {
      if (message.objects.empty()) break;
      auto* decision = dynamic_cast<CMvDecision*>(message.objects.front());
      CMvStatement* statement = decision ? decision->GetStatement() : nullptr;
      CMvFctComponent* function = statement ? statement->GetFctComponent() : nullptr;
      if (!function) break;
      ShowComponentPart(function, decision->GetLine(),
                        Text(kTextMcdc) + ": " + Utf8(decision->GetText()));
      break;
    }
    default: break;
  }
  return 0;
}

void CSourceView::FollowSelection(CKvtMsg& message) {
  // Only the first selected object counts; selecting the project leaves the current text in place.
  if (message.objects.empty() || message.objects.front()->GetKind() == mvkind::kProject) return;
  ShowObject(message.objects.front());
}

// Returns true with the file's text shown. On failure it adds a warning that tells an unfound path
// from an unreadable file, empties the window through ShowNothing and clears sourceShown. A null
// file or a missing document returns false without a message.
bool CSourceView::OpenFile(CMvSourceFile* file) {
  CSourceDocument* document = GetSourceDocument();
  CCoverageViews* views = Views();
  if (!document || !file) return false;
  document->SetSourceFile(file);
  const std::string path = FindSourcePath(*file, views ? views->GetProject() : nullptr);
  if (!path.empty() && document->OnOpenDocument(path)) {
    if (views) views->sourceShown = true;
    return true;
  }
  // An empty window says nothing: the messages pane says why.
  if (views) {
    const SPathName& name = file->GetPathName();
    SString line;
    line.Format(path.empty() ? u"WARNING: Unable to find source file \"%s\" in the project "
                               u"directory or among the project's files."
                             : u"WARNING: Unable to read source file \"%s\".",
                (path.empty() ? SString(name) : SString(nub::FromUtf8(path))).c_str());
    views->AddMessage(line);
  }
  document->ShowNothing();
  if (views) views->sourceShown = false;
  return false;
}

// False means that no source can be shown: a test, a dynamic file, a function without a source
// file or a file that failed to open. Null objects and kinds not handled here return true and
// change nothing. For a function in the file already shown, only the selection, scroll position
// and title change.
bool CSourceView::ShowObject(CMvMapObject* object) {
  CSourceDocument* document = GetSourceDocument();
  if (!object || !document) return true;
  const int kind = object->GetKind();
  if (kind == mvkind::kDynamicFile || kind == mvkind::kTest) return false;
  CCoverageViews* views = Views();
  if (IsFunctionOrMethod(object)) {
    auto* function = static_cast<CMvFctComponent*>(object);
    CMvSourceFile* file = function->GetSourceFile();
    if (!file) return false;
    if (file != document->GetSourceFile()) {
      if (!OpenFile(file)) return false;
    } else if (views && !views->sourceShown) {
      return true;
    }
    ShowLine(function->GetLine());
    SetDocumentTitle(FileTail() + "/" + Utf8(function->GetName()));
    return true;
  }
  if (kind == mvkind::kSourceFile) {
    auto* file = static_cast<CMvSourceFile*>(object);
    if (file != document->GetSourceFile() && !OpenFile(file)) return false;
    SetCaretToStart();
    SetDocumentTitle(FileTail());
    return true;
  }
  return true;
}

void CSourceView::ShowComponentPart(CMvFctComponent* function, int line, const std::string& part) {
  CSourceDocument* document = GetSourceDocument();
  CMvSourceFile* file = function->GetSourceFile();
  if (!document || !file) return;
  CCoverageViews* views = Views();
  std::string path = FindSourcePath(*file, views ? views->GetProject() : nullptr);
  if (path.empty()) path = Utf8(MakeProjectPath(SString(file->GetPathName()).c_str()));
  // Compares paths rather than file objects, so two objects that resolve to one file don't cause a
  // reload.
  if (document->ShowsMarker() || !SamePathIgnoringCase(path, document->GetPathName())) {
    if (!OpenFile(file)) return;
  }
  ShowLine(line);
  SetDocumentTitle(FileTail() + "/" + Utf8(function->GetName()) + " | " + part);
}

void CSourceView::ShowLine(int line) {
  const int k = std::max(line, 1) - 1;
  // A fresh text's caret is no selection: line 1 is selected too.
  if (!HasSelection() || GetSelectionStartLine() != k) SelectLine(k);
  // Keeps kLinesAbove lines of context above the line; near the top the scroll stops at 0.
  ScrollToLine(std::max(k - kLinesAbove, 0));
}

std::string CSourceView::FileTail() const {
  const CSourceDocument* document = GetSourceDocument();
  return document && !document->ShowsMarker() ? TailOf(document->GetPathName()) : std::string();
}

void CSourceView::SetDocumentTitle(const std::string& title) {
  if (CSourceDocument* document = GetSourceDocument()) document->SetTitle(title);
  if (winkit::ChildFrame* frame = GetParentFrame()) frame->UpdateTitle();
}

// ---- Printing

void CSourceView::Print() { PrintOnDefaultPrinter(*this); }

std::vector<winkit::PreviewPage> CSourceView::PrintPreview() {
  return winkit::RenderPreview(*this, winkit::PageSetup{}, kPreviewDpi);
}

bool CSourceView::OnPreparePrinting(winkit::PrintInfo& info) {
  return winkit::TextView::OnPreparePrinting(info);
}

void CSourceView::OnBeginPrinting(winkit::DC& dc, winkit::PrintInfo& info) {
  winkit::TextView::OnBeginPrinting(dc, info);
  // A pager is built for one device context, so each print job gets its own. Its page count sets
  // info.maxPage, and pageStarts_ gets one entry per page.
  pager_.reset();
  const CListPageFrame frame = ListPageFrame(dc, Text(kTextPrintCaption));
  const winkit::Rect& r = frame.drawRect;
  pager_ = std::make_unique<CSourcePager>(*this, dc, r.left, r.top, r.right, r.bottom);
  const winkit::WaitCursor wait;
  const int pages = pager_->Paginate();
  info.maxPage = static_cast<uint32_t>(pages);
  pageStarts_.assign(static_cast<size_t>(pages), 0);
}

// Draws the page frame, then the lines that OnBeginPrinting laid out for this page. Without a
// pager only the frame appears.
void CSourceView::OnPrint(winkit::DC& dc, winkit::PrintInfo& info) {
  const winkit::WaitCursor wait;
  const int page = static_cast<int>(info.currentPage);
  const std::string title = Text(CSourceDocument::kTextCode) + " [" + FileTail() + "]";
  const CListPageTexts texts = MakePageTexts(ProjectFilePathOf(GetDocument()), title, page);
  DrawListPageFrame(dc, ListPageFrame(dc, texts.caption), texts);
  if (pager_) pager_->PrintPage(page);
}

void CSourceView::OnEndPrinting(winkit::DC& dc, winkit::PrintInfo& info) {
  winkit::TextView::OnEndPrinting(dc, info);
  pager_.reset();
}
