/*
 * Ties documents, their views and the frames around them together. A template creates and owns its
 * documents, builds a frame whose client creates the views, and then runs the initial update.
 * Documents and views hold plain pointers to each other, so whichever goes first must clear the
 * other's pointer. Closing the last view can close the document, and closing an auto-delete
 * document deletes it through its template, so code that runs after either step must not touch the
 * document. Commands and updates go to the view first and then to its document.
 */
#include "winkit/document.h"

#include <QFocusEvent>
#include <QPaintEvent>
#include <QPalette>
#include <algorithm>
#include <filesystem>

#include "winkit/app.h"
#include "winkit/frame.h"
#include "winkit/qt_dc.h"
#include "winkit/recording.h"

namespace winkit {

WINKIT_IMPLEMENT_DYNAMIC(Document, CommandTarget)
WINKIT_IMPLEMENT_DYNAMIC(View, CommandTarget)
WINKIT_IMPLEMENT_DYNAMIC(DocTemplate, Object)

// ---- Document

Document::~Document() {
  // Views may outlive the document; without this, ~View would call RemoveView on a deleted object.
  for (View* v : views_) v->document_ = nullptr;
  if (template_ && id_) template_->App().Objects().Remove(id_);
}

// Needs a document made by a template; callers that may hold one without a template check
// GetDocTemplate first.
Application& Document::App() const { return template_->App(); }

void Document::SetTitle(std::string title) {
  title_ = std::move(title);
  for (ChildFrame* f : Frames()) f->UpdateTitle();
}

void Document::SetPathName(std::string path) {
  path_ = std::move(path);
  SetTitle(std::filesystem::path(path_).filename().string());
}

void Document::AddView(View* view) {
  if (view->document_ == this) return;
  // Leaving the old document may close and delete it, if this was its last view and autoDelete is
  // set.
  if (view->document_) view->document_->RemoveView(view);
  views_.push_back(view);
  view->document_ = this;
}

void Document::RemoveView(View* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it == views_.end()) return;
  views_.erase(it);
  view->document_ = nullptr;
  // May delete this document, so it has to stay the last statement.
  OnChangedViewList();
}

std::vector<ChildFrame*> Document::Frames() const {
  std::vector<ChildFrame*> frames;
  for (View* v : views_) {
    ChildFrame* f = v->GetParentFrame();
    // Several views can share a frame; each frame is listed once, in the order of its first view.
    if (f && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
  }
  return frames;
}

void Document::OnChangedViewList() {
  // closing_ keeps views that disappear during a close from starting a second one.
  if (views_.empty() && autoDelete && !closing_) OnCloseDocument();
}

bool Document::OnNewDocument() {
  modified_ = false;
  path_.clear();
  return true;
}

bool Document::OnOpenDocument(const std::string& path) {
  (void)path;
  modified_ = false;
  return true;
}

bool Document::OnSaveDocument(const std::string& path) {
  (void)path;
  modified_ = false;
  return true;
}

void Document::OnCloseDocument() {
  if (closing_) return;
  closing_ = true;
  // The frames go after this call returns (their own events may be running); their views are
  // detached first so that nothing refers to the document once it is deleted.
  std::vector<ChildFrame*> frames = Frames();
  for (View* v : views_) v->document_ = nullptr;
  views_.clear();
  for (ChildFrame* f : frames) {
    f->hide();
    f->deleteLater();
  }
  if (autoDelete && template_) {
    // Destroys this object, which is why the function returns without resetting closing_.
    template_->RemoveDocument(this);  // deletes this
    return;
  }
  closing_ = false;
}

// Returns false when the caller must not go on closing: the user cancelled, or the save failed or
// was given up. Answering No returns true and leaves the document marked as modified.
bool Document::SaveModified() {
  if (!modified_) return true;
  int answer =
      AskMessage(App().Dialogs(), App().Title(), "Save changes to " + title_ + "?", kYesNoCancel);
  if (answer == kIdCancel) return false;
  if (answer == kIdYes) return DoSave(path_);
  return true;
}

Question Document::SaveAsQuestion() const {
  Question q;
  q.kind = QuestionKind::kSaveFile;
  q.name = "Save As";
  q.text = title_;
  if (template_) {
    std::string name, ext;
    if (template_->GetDocString(name, DocTemplate::kFilterName) && !name.empty() &&
        template_->GetDocString(ext, DocTemplate::kFilterExt) && !ext.empty()) {
      // A filter name "Text files" and extension ".txt" give "Text files|*.txt||", the form
      // ParseFileFilter reads.
      q.filter = name + "|*" + ext + "||";
      q.defaultSuffix = ext;
    }
  }
  return q;
}

// An empty path asks for one. With replace false the document is written to the path but keeps its
// own path and title, as for saving a copy.
bool Document::DoSave(std::string path, bool replace) {
  if (path.empty()) {
    std::optional<std::string> chosen = AskFile(App().Dialogs(), SaveAsQuestion());
    if (!chosen) return false;
    path = *chosen;
  }
  if (!OnSaveDocument(path)) return false;
  if (replace) SetPathName(path);
  // Cleared here as well, so an OnSaveDocument override need not do it.
  modified_ = false;
  return true;
}

void Document::UpdateAllViews(View* sender, int64_t hint, Object* hintObject) {
  // Works on a copy, because an OnUpdate that adds or removes views would otherwise invalidate the
  // iteration.
  std::vector<View*> views = views_;
  for (View* v : views)
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
}

bool Document::CanCloseFrame(ChildFrame& frame) {
  for (ChildFrame* f : Frames())
    if (f != &frame) return true;  // another frame still shows the document
  return SaveModified();
}

bool Document::RouteCommand(Command& command) { return HandleOwnCommand(command); }

// ---- View

View::View() {
  // The window background is erased to white before a view draws, as views expect.
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
}

View::~View() {
  // The frame lets go of the view before the document does, since RemoveView may end up closing
  // the document.
  if (ChildFrame* f = GetParentFrame(); f && f->GetActiveView() == this)
    f->SetActiveView(nullptr, false);
  if (document_) document_->RemoveView(this);
}

void View::OnUpdate(View* sender, int64_t hint, Object* hintObject) {
  (void)sender;
  (void)hint;
  (void)hintObject;
  update();
}

void View::OnActivateView(bool activate, View* activated, View* deactivated) {
  (void)activated;
  (void)deactivated;
  if (activate) setFocus();
}

// info is null when drawing for the screen or a recording, so overrides must test it before use.
void View::OnPrepareDC(DC& dc, PrintInfo* info) {
  (void)dc;
  // A view that does not say how many pages it has prints one.
  if (info && info->maxPage == 0xffff && info->currentPage != 1) info->continuePrinting = false;
}

bool View::OnPreparePrinting(PrintInfo& info) {
  (void)info;
  return true;
}

void View::OnBeginPrinting(DC& dc, PrintInfo& info) {
  (void)dc;
  (void)info;
}

void View::OnPrint(DC& dc, PrintInfo& info) {
  (void)info;
  OnDraw(dc);
}

void View::OnEndPrinting(DC& dc, PrintInfo& info) {
  (void)dc;
  (void)info;
}

// The view's own handlers win; the document sees only what the view leaves unhandled.
bool View::RouteCommand(Command& command) {
  if (HandleOwnCommand(command)) return true;
  return document_ && document_->RouteCommand(command);
}

bool View::RouteUpdate(CmdUI& ui) {
  if (HandleOwnUpdate(ui)) return true;
  return document_ && document_->RouteUpdate(ui);
}

std::string View::RecordDraw() const {
  DeviceInfo info;
  info.horzRes = width();
  info.vertRes = height();
  // A document made without a template (as in tests) has no application to measure with.
  const FontMetrics* metrics =
      document_ && document_->GetDocTemplate() ? &document_->App().Metrics() : nullptr;
  if (!metrics) return {};
  RecordingDC dc(info, *metrics);
  // Makes the same two calls as paintEvent, so the recording follows what is painted. The casts
  // are there because neither call is const.
  const_cast<View*>(this)->OnPrepareDC(dc, nullptr);
  const_cast<View*>(this)->OnDraw(dc);
  return dc.Dump();
}

void View::paintEvent(QPaintEvent* event) {
  (void)event;
  // Without a document from a template there are no fonts to draw with, and only the erased
  // background shows.
  if (!document_ || !document_->GetDocTemplate()) return;
  const Application& app = document_->App();
  QtDC dc(*this, QtDC::InfoOf(*this), app.Fonts(), app.Metrics());
  OnPrepareDC(dc, nullptr);
  OnDraw(dc);
}

void View::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Activating a view sets the focus, which leads back here; the check stops a view that is
  // already active from being activated again.
  if (ChildFrame* f = GetParentFrame(); f && f->GetActiveView() != this) f->SetActiveView(this);
}

// ---- DocTemplate

DocTemplate::DocTemplate(Application& app, uint32_t resourceId, std::string docString,
                         const RuntimeClass& documentClass_, const RuntimeClass& frameClass_,
                         const RuntimeClass& viewClass_)
    : documentClass(&documentClass_),
      frameClass(&frameClass_),
      viewClass(&viewClass_),
      app_(app),
      resourceId_(resourceId),
      docString_(std::move(docString)) {}

DocTemplate::~DocTemplate() = default;

// Fields are separated by line feeds and counted from 0: index 1 of "a\nb\nc" skips one separator
// and yields "b". Too few fields returns false and leaves out untouched, while an empty field
// returns true, so callers test for both.
bool DocTemplate::GetDocString(std::string& out, DocStringIndex index) const {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = docString_.find('\n', start);
    if (start == std::string::npos) return false;
    ++start;
  }
  size_t end = docString_.find('\n', start);
  out = docString_.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return true;
}

// The template keeps ownership; the returned pointer is valid until RemoveDocument.
Document* DocTemplate::CreateNewDocument() {
  std::unique_ptr<Document> doc = CreateAs<Document>(*documentClass);
  if (!doc) return nullptr;
  doc->template_ = this;
  doc->id_ = app_.Objects().Add(doc.get());
  documents_.push_back(std::move(doc));
  return documents_.back().get();
}

void DocTemplate::RemoveDocument(Document* document) {
  auto it = std::find_if(documents_.begin(), documents_.end(),
                         [&](const std::unique_ptr<Document>& d) { return d.get() == document; });
  if (it != documents_.end()) documents_.erase(it);
}

ChildFrame* DocTemplate::CreateNewFrame(Document& document) {
  std::unique_ptr<ChildFrame> frame = CreateAs<ChildFrame>(*frameClass);
  if (!frame) return nullptr;
  frame->app_ = &app_;
  // The released frame has no owning pointer: it deletes itself when closed, and until then a
  // caller that gives up must delete it.
  frame->setAttribute(Qt::WA_DeleteOnClose);
  CreateContext context{viewClass, &document, this};
  if (!frame->OnCreateClient(context)) return nullptr;
  return frame.release();
}

void DocTemplate::InitialUpdateFrame(ChildFrame& frame, Document& document, bool makeVisible) {
  (void)document;
  std::vector<View*> views = frame.Views();
  // A view is made active before the initial updates run, so they can already rely on the frame's
  // active view.
  if (!frame.GetActiveView() && !views.empty()) frame.SetActiveView(views.front(), false);
  for (View* v : views) v->OnInitialUpdate();
  if (app_.MainFrame()) app_.MainFrame()->AddChild(frame, makeVisible);
  frame.UpdateTitle();
}

// Without a path it starts a new, numbered document; with one it opens that file. Returns null on
// failure, after undoing what was created.
Document* DocTemplate::OpenDocumentFile(const std::optional<std::string>& path, bool makeVisible) {
  Document* doc = CreateNewDocument();
  if (!doc) return nullptr;
  // Until the document is open, losing its frame must not delete it twice.
  bool autoDelete = doc->autoDelete;
  doc->autoDelete = false;
  ChildFrame* frame = CreateNewFrame(*doc);
  auto fail = [&]() -> Document* {
    // Views are detached before the frame is deleted, so their destructors do not reach back into
    // the document. The document goes last; deleting a null frame does nothing.
    for (View* v : doc->views_) v->document_ = nullptr;
    doc->views_.clear();
    delete frame;
    RemoveDocument(doc);
    return nullptr;
  };
  if (!frame) return fail();
  if (!path) {
    std::string name;
    if (!GetDocString(name, kDocName) || name.empty()) name = "Untitled";
    // The count already includes this document, so the first one is named "Untitled1" when the
    // template gives no name.
    doc->SetTitle(name + std::to_string(documents_.size()));
    if (!doc->OnNewDocument()) return fail();
  } else {
    if (!doc->OnOpenDocument(*path)) return fail();
    doc->SetPathName(*path);
  }
  doc->autoDelete = autoDelete;
  InitialUpdateFrame(*frame, *doc, makeVisible);
  return doc;
}

}  // namespace winkit
