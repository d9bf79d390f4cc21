// Documents, views and document templates. A template names the document, frame and view classes
// and the document string; it makes documents (new or opened by path) with their frame and first
// view. A document knows its views; a view is a widget that draws through winkit::DC.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "winkit/command.h"
#include "winkit/dc.h"
#include "winkit/dialog_driver.h"
#include "winkit/runtime.h"

namespace winkit {

class Application;
class ChildFrame;
class DocTemplate;
class View;

class Document : public CommandTarget {
  WINKIT_DECLARE_DYNAMIC(Document)
 public:
  Document() = default;
  ~Document() override;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  DocTemplate* GetDocTemplate() const { return template_; }
  Application& App() const;
  ObjectTable::Id Id() const { return id_; }

  const std::string& GetTitle() const { return title_; }
  virtual void SetTitle(std::string title);
  const std::string& GetPathName() const { return path_; }
  // The path and, from its file name, the title.
  virtual void SetPathName(std::string path);
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }
  // When on, the document closes and is deleted when its last view goes.
  bool autoDelete = true;

  const std::vector<View*>& Views() const { return views_; }
  void AddView(View* view);
  void RemoveView(View* view);
  // The frames showing the document, first view's frame first.
  std::vector<ChildFrame*> Frames() const;

  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::string& path);
  virtual bool OnSaveDocument(const std::string& path);
  // Closes every frame of the document, then deletes it when auto-delete is on. The caller must
  // not use the document afterwards.
  virtual void OnCloseDocument();
  // Asks whether to save a modified document: Yes saves (false when saving fails), No goes on,
  // Cancel gives false.
  virtual bool SaveModified();
  // Saves under path, or under a name asked for when path is empty or replace is on and the
  // document has none.
  bool DoSave(std::string path, bool replace = true);
  // The question DoSave asks for a name: "Save As" from the title, with the template's filter.
  Question SaveAsQuestion() const;
  void UpdateAllViews(View* sender, int64_t hint = 0, Object* hintObject = nullptr);
  // A frame may close: the last frame of a document asks SaveModified.
  bool CanCloseFrame(ChildFrame& frame);

  bool RouteCommand(Command& command) override;

 protected:
  virtual void OnChangedViewList();

 private:
  friend class DocTemplate;
  DocTemplate* template_ = nullptr;
  ObjectTable::Id id_ = 0;
  std::string title_;
  std::string path_;
  bool modified_ = false;
  bool closing_ = false;
  std::vector<View*> views_;
};

// What the printing steps share.
struct PrintInfo {
  uint32_t minPage = 1;
  uint32_t maxPage = 0xffff;  // unknown until a step says
  uint32_t currentPage = 1;
  bool continuePrinting = true;  // a step clears it to stop after the current page
  bool preview = false;
  Rect drawRect;  // the printable page in device pixels
};

class View : public QWidget, public CommandTarget {
  WINKIT_DECLARE_DYNAMIC(View)
 public:
  View();
  ~View() override;

  Document* GetDocument() const { return document_; }
  ChildFrame* GetParentFrame() const { return frame_; }

  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  virtual void OnUpdate(View* sender, int64_t hint, Object* hintObject);
  virtual void OnDraw(DC& dc) = 0;
  virtual void OnActivateView(bool activate, View* activated, View* deactivated);
  virtual void OnPrepareDC(DC& dc, PrintInfo* info);
  // Printing: OnPreparePrinting (false stops the job), OnBeginPrinting, then for each page
  // OnPrepareDC and OnPrint (OnDraw unless overridden), then OnEndPrinting.
  virtual bool OnPreparePrinting(PrintInfo& info);
  virtual void OnBeginPrinting(DC& dc, PrintInfo& info);
  virtual void OnPrint(DC& dc, PrintInfo& info);
  virtual void OnEndPrinting(DC& dc, PrintInfo& info);

  // The view (then its document) handles commands.
  bool RouteCommand(Command& command) override;
  bool RouteUpdate(CmdUI& ui) override;

  // Draws the view on a recording DC of its size; the calls it made.
  std::string RecordDraw() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  friend class Document;
  friend class DocTemplate;
  friend class ChildFrame;
  Document* document_ = nullptr;
  ChildFrame* frame_ = nullptr;
};

// What a frame needs to make its views.
struct CreateContext {
  const RuntimeClass* viewClass = nullptr;
  Document* document = nullptr;
  DocTemplate* docTemplate = nullptr;
};

class DocTemplate : public Object {
  WINKIT_DECLARE_DYNAMIC(DocTemplate)
 public:
  // The document string's fields, separated by "\n".
  enum DocStringIndex {
    kWindowTitle = 0,
    kDocName = 1,
    kFileNewName = 2,
    kFilterName = 3,
    kFilterExt = 4,
    kRegFileTypeId = 5,
    kRegFileTypeName = 6,
  };

  DocTemplate(Application& app, uint32_t resourceId, std::string docString,
              const RuntimeClass& documentClass, const RuntimeClass& frameClass,
              const RuntimeClass& viewClass);
  ~DocTemplate() override;

  Application& App() const { return app_; }
  uint32_t ResourceId() const { return resourceId_; }
  // The field of the document string; false when it has no such field.
  virtual bool GetDocString(std::string& out, DocStringIndex index) const;

  // Opens the file at path, or a new document when path is empty. Null on failure (the frame
  // and document made for it are gone again).
  virtual Document* OpenDocumentFile(const std::optional<std::string>& path,
                                     bool makeVisible = true);
  // A new frame with a view of the template's view class on document.
  ChildFrame* CreateNewFrame(Document& document);
  void InitialUpdateFrame(ChildFrame& frame, Document& document, bool makeVisible);

  // Documents in creation order.
  const std::vector<std::unique_ptr<Document>>& Documents() const { return documents_; }

  // The menu shown while one of the template's frames is active (0: the main frame's).
  uint32_t menuId = 0;
  const RuntimeClass* documentClass;
  const RuntimeClass* frameClass;
  const RuntimeClass* viewClass;

 private:
  friend class Document;
  Document* CreateNewDocument();
  void RemoveDocument(Document* document);

  Application& app_;
  uint32_t resourceId_;
  std::string docString_;
  std::vector<std::unique_ptr<Document>> documents_;
};

}  // namespace winkit
