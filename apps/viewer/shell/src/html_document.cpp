/*
 * Shows an HTML page in a viewer window and manages the files behind it. The document keeps the
 * page's address and a list of files, which it may delete when it is destroyed; saving copies
 * those files and can change both the list and the delete flag. The view creates its browser on
 * the first initial update and navigates to the document's address on each one. Opening a page
 * looks for a document with the same lookup title first, then asks the template for a new one, and
 * falls back to the desktop.
 */
#include "mvshell/html_document.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "mvshell/app.h"
#include "nubbase/format.h"
#include "nubbase/pathname.h"
#include "platform/file.h"
#include "winkit/app.h"
#include "winkit/document.h"
#include "winkit/frame.h"
#include "winkit/html_view.h"

namespace mvshell {

WINKIT_IMPLEMENT_DYNCREATE(CHtmlAtelerDoc, winkit::Document)
WINKIT_IMPLEMENT_DYNCREATE(CHtmlAtelerView, winkit::View)

namespace {

SString DirectoryOf(const std::string& path) {
  return SPathName(nub::FromUtf8(path)).GetDirectory();
}

}  // namespace

CHtmlAtelerDoc::CHtmlAtelerDoc() {
  OnCommand(kCommandSaveAs, [this](winkit::Command& /*command*/) { DoSave("", true); });
}

CHtmlAtelerDoc::~CHtmlAtelerDoc() {
  if (!deleteFiles_) return;
  for (const std::string& file : files_) {
    // The error_code overload reports failure without throwing, so a missing or locked file
    // neither escapes the destructor nor stops the remaining removals.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
}

bool CHtmlAtelerDoc::OnOpenDocument(const std::string& address) {
  address_ = address;
  files_.insert(files_.begin(), address);
  return winkit::Document::OnOpenDocument(address);
}

// Reads the whole source into memory before writing, and a failed read skips the write, so the
// target is then left alone.
bool CHtmlAtelerDoc::CopyReporting(const std::string& from, const std::string& to) const {
  std::string content;
  if (plat::ReadWholeFile(from, content) && plat::WriteFileAtomically(to, content)) return true;
  // Taken before the message is put together, because later calls may overwrite errno.
  const std::string why = std::strerror(errno);
  if (GetDocTemplate())
    winkit::AskMessage(App().Dialogs(), App().Title(),
                       "Cannot copy " + from + " to " + to + ": " + why, winkit::kOk);
  return false;
}

// Handles three cases: the same path, another name in the same folder, and another folder. The
// base class is told of the save only after the needed copies succeeded; a failed copy returns
// false and leaves earlier copies in place.
bool CHtmlAtelerDoc::OnSaveDocument(const std::string& path) {
  if (DirectoryOf(path) == DirectoryOf(address_)) {
    // Saved onto the shown file: nothing to copy, and the file stays.
    if (path == address_) {
      deleteFiles_ = false;
      files_.clear();
      return winkit::Document::OnSaveDocument(path);
    }
    // The shown file goes at close only once its copy exists.
    if (!CopyReporting(address_, path)) return false;
    deleteFiles_ = true;
    // The list shrinks to the shown file, so its companions in this folder survive the close and
    // the new copy beside them can still use them.
    files_.assign(1, address_);
    return winkit::Document::OnSaveDocument(path);
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  for (const std::string& file : files_) {
    // The shown page takes the chosen name and the others keep theirs, without subfolders: saving
    // /tmp/a.html with /tmp/b.png as /out/r.html writes /out/r.html and /out/b.png.
    const std::string target =
        file == address_ ? path : (folder / std::filesystem::path(file).filename()).string();
    if (!CopyReporting(file, target)) return false;
  }
  return winkit::Document::OnSaveDocument(path);
}

// Climbs from the focused widget through its parents, so focus deep inside the browser counts as
// well. No focus or no view gives false.
bool CHtmlAtelerDoc::FocusIsInFirstView() const {
  if (Views().empty()) return false;
  const QWidget* first = Views().front();
  for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (w == first) return true;
  return false;
}

// With the focus elsewhere this returns false without asking the base class, so the document's
// handlers do not run.
bool CHtmlAtelerDoc::RouteCommand(winkit::Command& command) {
  return FocusIsInFirstView() && winkit::Document::RouteCommand(command);
}

bool CHtmlAtelerDoc::RouteUpdate(winkit::CmdUI& ui) {
  return FocusIsInFirstView() && winkit::Document::RouteUpdate(ui);
}

// ---- view

CHtmlAtelerView::CHtmlAtelerView() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  OnCommand(kCommandCopy, [this](winkit::Command& /*command*/) {
    if (browser_ && browser_->CanCopy()) browser_->copy();
  });
  // The qualified name selects CommandTarget's function whatever OnUpdate the view class declares
  // itself. The handlers test browser_ because it is not set until the first initial update.
  winkit::CommandTarget::OnUpdate(
      kCommandCopy, [this](winkit::CmdUI& ui) { ui.Enable(browser_ && browser_->CanCopy()); });
  OnCommand(kCommandSelectAll, [this](winkit::Command& /*command*/) {
    if (browser_ && browser_->CanSelectAll()) browser_->selectAll();
  });
  winkit::CommandTarget::OnUpdate(kCommandSelectAll, [this](winkit::CmdUI& ui) {
    ui.Enable(browser_ && browser_->CanSelectAll());
  });
}

void CHtmlAtelerView::OnInitialUpdate() {
  auto* document = dynamic_cast<CHtmlAtelerDoc*>(GetDocument());
  if (!document) return;
  if (!browser_) {
    winkit::Launcher launcher;
    if (document->GetDocTemplate()) {
      winkit::Application& app = document->App();
      // The launcher comes from the application if it is a CViewerApp, otherwise from a main frame
      // that can supply one; failing both, the default launcher stays.
      if (const auto* viewer = dynamic_cast<const CViewerApp*>(&app))
        launcher = viewer->launcher;
      else if (const auto* source = dynamic_cast<const CHtmlLauncherSource*>(app.MainFrame()))
        launcher = source->PageLauncher();
    }
    browser_ = new winkit::HtmlView(launcher, this);
    layout()->addWidget(browser_);
    // Focus given to the view passes to the browser, a child of the view, which the document's
    // focus test then finds by climbing.
    setFocusProxy(browser_);
    browser_->onTitleChange = [this](const std::string& title) {
      // A page without a title keeps the window's.
      if (winkit::Document* shown = GetDocument(); shown && !title.empty()) shown->SetTitle(title);
    };
  }
  browser_->Navigate(document->GetAddress());
}

void CHtmlAtelerView::OnDraw(winkit::DC& /*dc*/) {}

// Returns null when the desktop was asked to show the page instead; the title and delete flag are
// then not applied to any document.
CHtmlAtelerDoc* OpenHtmlPage(winkit::DocTemplate* htmlTemplate, const winkit::Launcher& launcher,
                             const std::string& address, const std::string& title,
                             bool deleteFiles) {
  CHtmlAtelerDoc* document = nullptr;
  bool reused = false;
  if (htmlTemplate) {
    for (const auto& open : htmlTemplate->Documents()) {
      auto* html = dynamic_cast<CHtmlAtelerDoc*>(open.get());
      if (html && html->GetLookupTitle() == title) {
        document = html;
        reused = true;
        break;
      }
    }
    if (!document)
      document = dynamic_cast<CHtmlAtelerDoc*>(htmlTemplate->OpenDocumentFile(address, true));
  }
  if (!document) {
    winkit::OpenWithDesktop(launcher, address);
    return nullptr;
  }
  // The search above compares this title, so storing it lets a later call with the same title find
  // this document.
  document->SetLookupTitle(title.c_str());
  document->SetDeleteFiles(deleteFiles);
  if (!document->Views().empty()) {
    winkit::View* first = document->Views().front();
    // A new window has just navigated: once more would hand a web address on twice.
    if (reused) first->OnInitialUpdate();
    // A document can only have come from the template, so htmlTemplate is not null here.
    winkit::MdiFrame* main = htmlTemplate->App().MainFrame();
    if (winkit::ChildFrame* frame = first->GetParentFrame(); frame && main)
      main->MDIActivate(*frame);
  }
  return document;
}

}  // namespace mvshell
