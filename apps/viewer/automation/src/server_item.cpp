#include "mvauto/server_item.h"

#include <QHeaderView>
#include <QRect>
#include <optional>
#include <vector>

#include "mvauto/embedded_document.h"
#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvshell/draw_tools.h"
#include "mvshell/environment.h"
#include "mvshell/list_view.h"
#include "mvshell/main_frame.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/zoom_view.h"
#include "mvviewer/elements.h"
#include "mvviewer/workspace.h"
#include "platform/file.h"
#include "winkit/controls.h"
#include "winkit/frame.h"
#include "winkit/picture.h"

namespace mvauto {

namespace {

// The rectangle of what the view shows: a drawing's, a table's rows with their header, else a
// square of 100.
winkit::Rect ViewRect(winkit::View* view) {
  if (auto* drawn = dynamic_cast<mvshell::CMrvView*>(view)) return drawn->GetDrawingRect();
  if (auto* list = dynamic_cast<mvshell::CMrvListView*>(view)) return list->GetContentsRect();
  return {0, 0, 100, 100};
}

winkit::Size ItemExtent(const winkit::Rect& rect) {
  return mvshell::NormalizeExtent(
      {mvshell::LogicalCoord(rect.Width()), mvshell::LogicalCoord(rect.Height())});
}

// The header and every row of the table at their places in the contents rectangle r, in the
// list's font made fixed-pitch, so that columns of text line up in the picture.
void DrawListContents(mvshell::CMrvListView& view, winkit::DC& dc, const winkit::Rect& r) {
  winkit::ReportList& list = view.GetListCtrl();
  winkit::Font font = winkit::OwnerDraw::Item(list, 0, {}, 0, false).font;
  font.pitchAndFamily = winkit::kFamilyModern | winkit::kPitchFixed;
  const winkit::Font old = dc.SelectFont(font);
  const int header = list.isHeaderHidden() ? 0 : list.header()->height();
  if (header > 0) {
    dc.SetTextAlign(winkit::kTaLeft | winkit::kTaTop);
    int left = r.left;
    for (int column = 0; column < list.ColumnCount(); ++column) {
      dc.TextOut({left + 2, r.top}, list.ColumnText(column));
      left += list.columnWidth(column);
    }
  }
  const QRect first = list.RowRect(0);
  for (int row = 0; row < list.ItemCount(); ++row) {
    const QRect place = list.RowRect(row);
    if (place.isNull()) continue;
    const int left = r.left + place.left() - first.left();
    const int top = r.top + header + place.top() - first.top();
    winkit::DrawItem item =
        winkit::OwnerDraw::Item(list, row, {left, top, left + place.width(), top + place.height()},
                                list.ItemState(row, ~0u), false);
    item.font = font;
    view.DrawItem(dc, item);
  }
  dc.SelectFont(old);
}

// The view of a document and its frame go; the document stays without views.
void DropFirstView(winkit::Document& document) {
  if (document.Views().empty()) return;
  winkit::View* view = document.Views().front();
  const bool autoDelete = document.autoDelete;
  document.autoDelete = false;
  if (winkit::ChildFrame* frame = view->GetParentFrame()) {
    frame->ReleaseView(*view);
    frame->hide();
    frame->deleteLater();
  } else {
    document.RemoveView(view);
  }
  document.autoDelete = autoDelete;
}

}  // namespace

winkit::View* ActiveViewerView(mvshell::CEnvironment& env) {
  winkit::View* view = env.App().GetActiveChildView();
  return view && dynamic_cast<CEmbeddedDocument*>(view->GetDocument()) ? nullptr : view;
}

winkit::View* CMrvViewerSrvrItem::ActiveView() const { return ActiveViewerView(document_.Env()); }

bool CMrvViewerSrvrItem::OnGetExtent(winkit::Size& size) const {
  size = ItemExtent(ViewRect(ActiveView()));
  return true;
}

bool CMrvViewerSrvrItem::OnDraw(winkit::DC& dc, winkit::Size& size) const {
  winkit::View* view = ActiveView();
  const winkit::Rect r = ViewRect(view);
  size = ItemExtent(r);
  // A view of no extent has no picture to scale.
  if (!mvshell::MapDrawingToPicture(dc, r)) return false;
  if (!view) return true;
  if (auto* drawn = dynamic_cast<mvshell::CMrvView*>(view)) {
    drawn->OnDraw(dc);
    return true;
  }
  if (auto* list = dynamic_cast<mvshell::CMrvListView*>(view)) {
    DrawListContents(*list, dc, r);
    return true;
  }
  return false;
}

winkit::ClipboardFormats CMrvViewerSrvrItem::OnGetClipboardData() const {
  winkit::ClipboardFormats source;
  if (auto* list = dynamic_cast<mvshell::CMrvListView*>(ActiveView())) {
    std::string text;
    if (list->GetContentsAsText(text, true) > 0)
      source.emplace(winkit::kUnicodeTextFormat, std::move(text));
  }
  source.emplace(winkit::kObjectFormat, document_.StoreForm());
  winkit::PictureDC dc(winkit::DeviceInfo{}, document_.Env().App().Metrics());
  winkit::Size size;
  if (OnDraw(dc, size))
    source.emplace(winkit::kPictureFormat, winkit::EncodeClipboardPicture(dc.Finish(), size));
  return source;
}

bool CMrvViewerSrvrItem::OnOpen() const {
  CEmbeddedDocument& stored = document_;
  mvshell::CEnvironment& env = stored.Env();
  mvshell::CViewerApp& app = env.App();
  // Opening the object shows the viewer.
  if (app.MainFrame()) app.ShowMainWindow();
  DropFirstView(stored);
  bool opened = false;
  if (!stored.m_strWorkspacePath.empty())
    opened = env.OpenWorkspace(stored.m_strWorkspacePath, 0);
  else if (!stored.m_strProjectPath.empty())
    opened = env.OpenProject(stored.m_strProjectPath, true);
  else
    return false;
  if (!opened || stored.m_strViewClass.empty()) return false;
  const winkit::RuntimeClass* viewClass = stored.GetViewSettings();
  // A document class no template makes: the project or workspace alone is reopened.
  auto* docTemplate = dynamic_cast<mvshell::CViewerDocTemplate*>(stored.FindDocTemplate());
  if (!docTemplate) return false;
  const mvshell::CMrvDocument* current = env.GetCurrentDocument();
  const std::string name = current ? current->GetTitleText() : std::string();
  winkit::Document* reopened =
      docTemplate->OpenDocumentFileWith(name, nullptr, viewClass, nullptr, true);
  if (auto* document = dynamic_cast<mvshell::CMrvDocument*>(reopened)) {
    env.ActivateDocumentFrame(*document);
    stored.RefreshWhileOpening();
    if (!document->Views().empty())
      if (auto* context = dynamic_cast<mvshell::CViewContext*>(document->Views().front()))
        context->OnContextChanged();
    if (auto* frame = dynamic_cast<mvshell::CMrvMainFrame*>(app.MainFrame()))
      frame->RefreshSelectorBar();
  }
  CWorkSpace* workspace = env.GetCurrentWorkspace();
  mvshell::CMrvDocument* workspaceDocument = env.GetCurrentDocument();
  if (!workspace) return true;
  if (CDomainElement* element =
          workspace->FindElementByName(mvshell::Wide(stored.m_strCurrentElement), {}))
    env.SendWith(mvshell::kNotifyCurrentElement, workspaceDocument, element, nullptr);
  std::vector<CDomainElement*> selection;
  for (const std::string& saved : stored.m_selection)
    if (CDomainElement* element = workspace->FindElementByName(mvshell::Wide(saved), {}))
      selection.push_back(element);
  env.SendWith(mvshell::kNotifySelection, workspaceDocument, nullptr, &selection);
  return true;
}

bool CopyViewAsEmbeddedObject(mvshell::CEnvironment& env, winkit::View& view) {
  mvshell::CViewerApp& app = env.App();
  mvshell::CViewerDocTemplate* carrier = app.GetTemplate(mvshell::kTemplateAutomation);
  if (!carrier) return false;
  // The hidden carrier does not take the place of the document automation serves.
  const bool internalCopy = env.internalCopy;
  env.internalCopy = true;
  winkit::Document* made = carrier->OpenDocumentFile(std::nullopt, false);
  bool copied = false;
  if (auto* document = dynamic_cast<CEmbeddedDocument*>(made)) {
    const winkit::ClipboardFormats data = CMrvViewerSrvrItem(*document).OnGetClipboardData();
    winkit::Clipboard& clipboard = app.GetClipboard();
    const winkit::Clipboard::Owner owner = mvshell::ClipboardOwnerOf(view);
    if (clipboard.Open(owner)) {
      copied = clipboard.Empty(owner);
      for (const auto& [format, bytes] : data)
        copied = copied && clipboard.Set(owner, format, bytes);
      clipboard.Close(owner);
    }
  }
  if (made) made->OnCloseDocument();
  env.internalCopy = internalCopy;
  return copied;
}

void InstallCopyAsObject(mvshell::CEnvironment& env) {
  env.copyViewAsObject = [&env](winkit::View& view) { return CopyViewAsEmbeddedObject(env, view); };
}

bool OpenEmbeddedObjectFile(mvshell::CEnvironment& env, const std::string& path,
                            std::string& error) {
  std::string stored;
  if (!plat::ReadWholeFile(path, stored)) {
    error = "cannot read the object file " + path;
    return false;
  }
  mvshell::CViewerDocTemplate* carrier = env.App().GetTemplate(mvshell::kTemplateAutomation);
  winkit::Document* made = carrier ? carrier->OpenDocumentFile(std::nullopt, false) : nullptr;
  auto* document = dynamic_cast<CEmbeddedDocument*>(made);
  if (!document || !document->LoadForm(stored)) {
    if (made) made->OnCloseDocument();
    error = path + " holds no viewer object";
    return false;
  }
  CMrvViewerSrvrItem(*document).OnOpen();
  return true;
}

}  // namespace mvauto
