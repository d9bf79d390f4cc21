// The viewer's session object: it opens and closes the project, creates and deletes workspaces
// and their documents, keeps what is current, the undo lists and the shared graph builders,
// translates command ids for class workspaces, collects the Messages bar's lines, and is the
// first receiver of the internal notifications.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvlayout/graph_builder.h"
#include "mvshell/document.h"
#include "mvshell/notification.h"
#include "mvviewer/errors.h"
#include "mvviewer/project.h"
#include "mvviewer/request.h"
#include "nubbase/error.h"
#include "winkit/clipboard.h"
#include "winkit/command.h"

namespace mvshell {

class CViewerApp;
class PropertyPageBase;

// The results-model root and the workbench project of the viewer (no behaviour of their own).
class CViewerApiBase : public CMvApiBase {
 public:
  using CMvApiBase::CMvApiBase;
};
class CViewerHostProject : public CProjectBase {};

// The quality item last chosen in the views of one document kind.
struct CCurrentItem {
  static constexpr int kMetric = 0;
  static constexpr int kCriterion = 1;
  static constexpr int kFactor = 2;
  static constexpr int kNone = 3;
  int kind = kNone;
  int scope = 0;  // quality-model scope searched: 4 function, 2 class, 1 application
  std::wstring name;
};

// The shape of a document's workspace: an undo step, and what Copy puts on the clipboard and
// Paste reads back. The result views make them (SetSnapshotMaker).
class CUndoSnapshot {
 public:
  virtual ~CUndoSnapshot() = default;
  // The document's workspace, whole or only what its selection covers.
  virtual void Capture(CMrvDocument& document, bool selectedOnly) = 0;
  virtual bool Restore(CMrvDocument& document) = 0;
  // False when the clipboard could not be opened.
  virtual bool CopyToClipboard(winkit::Clipboard& clipboard, bool emptyFirst) const = 0;
  virtual bool ReadFromClipboard(winkit::Clipboard& clipboard) = 0;
  // Nothing was read (no private block, or one that did not read: BlockUnreadable).
  virtual bool IsEmpty() const = 0;
  virtual bool BlockUnreadable() const = 0;
  // 1 when the document's workspace gained an element or a group.
  virtual int PasteInto(CMrvDocument& document) = 0;
  std::string description;
};
using SnapshotMaker = std::function<std::unique_ptr<CUndoSnapshot>()>;

// Installs a context as the process's current error context for its lifetime.
class CErrorContextScope {
 public:
  explicit CErrorContextScope(CErrorContext& context);
  ~CErrorContextScope();
  CErrorContextScope(const CErrorContextScope&) = delete;
  CErrorContextScope& operator=(const CErrorContextScope&) = delete;

 private:
  CErrorContext* previous_;
};

// String ids the session uses.
inline constexpr unsigned kStringProductTitle = 22;  // "Morvane Viewer"
inline constexpr unsigned kStringProjectLoadError = 9501;
inline constexpr unsigned kStringProjectDiffers = 5505;
inline constexpr unsigned kStringLoadingProject = 16056;
inline constexpr unsigned kStringLoadingDomain = 16060;
inline constexpr unsigned kStringClipboardUnreadable = 16075;
inline constexpr unsigned kStringUndoCut = 17011;
inline constexpr unsigned kStringUndoPaste = 17014;

class CEnvironment : public winkit::CommandTarget, public ::CEnvironment {
  WINKIT_DECLARE_DYNAMIC(CEnvironment)
 public:
  static constexpr std::size_t kUndoDepth = 5;
  static constexpr std::size_t kTitlePathLimit = 30;
  // The profile keys of the installation paths and options.
  static constexpr const char* kKeyRef = "Software\\Harlund\\Morvane\\6.6\\Ref";
  static constexpr const char* kKeyCompatibilities =
      "Software\\Harlund\\Morvane\\6.6\\Compatibilities";
  static constexpr const char* kKeyOptions = "Software\\Harlund\\Morvane\\6.6\\Options";
  static constexpr const char* kKeyViewer = "Software\\Harlund\\Morvane\\6.6\\Viewer";

  // Reads the metric base and renaming file paths (relative ones against programDir) into the
  // results model; throws CMrvException 9501 when either cannot be read.
  CEnvironment(CViewerApp& app, std::string programDir);
  // Closes the project (forced) and frees what the session holds.
  ~CEnvironment() override;
  CEnvironment(const CEnvironment&) = delete;
  CEnvironment& operator=(const CEnvironment&) = delete;

  CViewerApp& App() const { return app_; }
  const std::string& ProgramDir() const { return programDir_; }

  // What the viewer model asks of its environment.
  std::wstring GetReferenceFile() const override;
  std::wstring ChooseResultVersion(const std::vector<std::wstring>& versions) override;
  std::wstring ChooseTestSuiteVersion(const std::vector<std::wstring>& versions) override;
  void ShowMessageBox(const std::wstring& text) override;
  void AddMessageLine(const std::wstring& line) override { ShowMessageText(line); }
  std::string GetProgramDirectory() const override { return programDir_; }

  // Projects and workspaces.
  bool OpenProject(const std::string& path, bool openDefaultWorkspace);
  bool OpenWorkspace(const std::string& path, int kind);
  CMrvDocument* OpenWorkspaceByPath(const std::string& path, int kind);
  CMrvDocument* NewWorkspace(int kind);
  CMrvDocument* OpenWorkspaceWindow();
  bool CloseProject(bool forced);
  void RemoveProject(CEnvProject* project, bool notify);
  void DeleteWorkspace(CWorkSpace* workspace);
  // Takes the project; true when it was not in the list yet.
  bool AddProject(std::unique_ptr<CEnvProject> project);
  void SetCurrentProject(CEnvProject* project, bool notify);
  CEnvProject* GetCurrentProject() const { return currentProject_; }
  const std::vector<std::unique_ptr<CEnvProject>>& Projects() const { return projects_; }
  // The workspace the next workspace document takes.
  void SetCurrentWorkspace(CWorkSpace* workspace);
  CWorkSpace* GetOpeningWorkspace() const { return openingWorkspace_; }
  void SetCurrentDocument(CMrvDocument* document);
  // Null once the document is gone.
  CMrvDocument* GetCurrentDocument() const;
  CWorkSpace* GetCurrentWorkspace() const;
  CDomainElement* GetCurrentElement() const;
  // Every document of the function-workspace template.
  std::vector<CMrvDocument*> GetWorkspaceDocuments() const;
  void ActivateDocumentFrame(CMrvDocument& document);
  bool ActivateExistingDocument(const winkit::RuntimeClass& documentClass, int kind);
  // The class workspace's id for a function workspace's command when the workspace (by
  // default the active document's) holds classes.
  uint32_t TranslateCommandId(uint32_t id, CWorkSpace* workspace = nullptr) const;
  // Whether the workspace still belongs to the current project.
  bool IsLiveWorkspace(const CWorkSpace* workspace) const;

  // Undo lists, newest first, at most kUndoDepth each. The maker makes an empty snapshot.
  void SetSnapshotMaker(SnapshotMaker maker) { snapshotMaker_ = std::move(maker); }
  // A snapshot of the document's workspace (by default the current document's) goes first on
  // that workspace's list.
  void PushUndo(std::string description, CMrvDocument* document = nullptr);
  void Undo();
  bool GetUndoDescription(std::string& text) const;
  void ClearUndoLists() { undo_.clear(); }
  void RemoveUndoList(const CWorkSpace* workspace) { undo_.erase(workspace); }
  std::size_t GetUndoCount(const CWorkSpace* workspace) const;
  // What the current document's selection covers goes on the program's clipboard, replacing its
  // contents; false when the clipboard could not be opened.
  bool CopyToClipboard();
  // Copy, then the selection deleted; the deletion's undo step reads "&Undo Cut".
  void Cut();
  // The clipboard's elements pasted into the current document's workspace, after an undo step
  // that is dropped again when the paste changed nothing. A private block that does not read
  // pastes nothing and says so in the Messages bar. 1 when the workspace changed.
  int Paste();

  // The last request of the "Query on Classes" and "Query on components" dialogs, kept for the
  // run (FreeClassQueryDialog, FreeComponentQueryDialog).
  std::unique_ptr<CClassRequest>& KeptClassRequest() { return keptClassRequest_; }
  std::unique_ptr<CFunctionRequest>& KeptComponentRequest() { return keptComponentRequest_; }
  // Shows the "Query on components" dialog for the document; the kept request after OK, else
  // null. Set by the result views.
  std::function<CFunctionRequest*(CMrvDocument&)> componentQuery;
  // The Control Center page of a template id that the result views make themselves (their
  // item trees), given the pages' shared activation flag; null for the generic page.
  std::function<std::unique_ptr<PropertyPageBase>(uint32_t templateId, bool& activating)>
      controlCenterPage;
  // The element the Control Palette's tree shows after the current one (else before its caret
  // item), visible, not marked and not among tried; set by the palette, none without it.
  std::function<CDomainElement*(const std::vector<CDomainElement*>& tried)> findUnmarkedElement;

  CGraphBuilderMap& GraphBuilders() { return builders_; }
  void DeleteAllGraphBuilders() { builders_.RemoveAll(); }

  // The Messages bar's lines, also written into the main frame's Messages bar when there is one.
  void ClearMessages();
  void ShowMessageId(unsigned id);
  // One line; line breaks at its end are dropped.
  void ShowMessageText(std::wstring text);
  void ShowErrorRecord(const CErrorRecord& record);
  void ShowErrorList(CIterator<const CErrorRecord*>& records);
  const std::vector<std::wstring>& MessageLines() const { return messages_; }
  CBufferErrorContext& ErrorContext() { return errors_; }

  // The current quality item of a document kind (1, 2, 4).
  CCurrentItem& CurrentItem(int documentKind);
  // The name of the requested kind related to the record's item; empty when none is found.
  std::wstring GetItemNameForKind(const CCurrentItem& item, int requested) const;

  // The document an OLE container holds (by object id: null once it is gone), and how its server
  // items are updated and its container told (set by the automation layer).
  void AttachEmbeddedDocument(winkit::Document* document);
  winkit::Document* GetEmbeddedDocument() const;
  std::function<void(winkit::Document&)> updateEmbeddedItems;
  // Set while a view is copied as an embedded object: the embedded documents made meanwhile are
  // the copy's carriers, not the automation document.
  bool internalCopy = false;

  // The time printed pages are dated with (the system's clock unless replaced).
  std::function<std::time_t()> printClock;
  // Copy View of a drawn or list view: the active view on the clipboard as an embedded object
  // (picture, text and stored object); set by the automation layer. False: nothing was copied.
  std::function<bool(winkit::View&)> copyViewAsObject;

  // Notifications.
  int notificationSwitch = 1;  // 0: the main frame drops them
  // The workspace editing workers (group, ungroup, delete), given the notification's id and
  // record (RunEditingNotification unless replaced).
  std::function<void(uint32_t, CViewerNotification&)> editingWorker;
  int FrozenFilterSwitch() const { return frozenFilter_; }
  void SetControlPalette(winkit::CommandTarget* palette) { palette_ = palette; }
  // Sends a notification through the main window (straight to the dispatch without one).
  void SendNotification(uint32_t id, std::unique_ptr<CViewerNotification> record = nullptr);
  // The main frame's handling of 33000 to 34000; the command keeps its record.
  void OnNotificationCommand(winkit::Command& command);
  void DispatchNotification(uint32_t id, CViewerNotification* record);
  void BroadcastNotification(uint32_t id, CViewerNotification* record);
  // The receiving filter with the current document as receiver, then the session's handlers.
  bool RouteCommand(winkit::Command& command) override;
  // A notification with a sender document, an object and a copy of an element list.
  void SendWith(uint32_t id, winkit::Document* sender, CObject* object,
                const std::vector<CDomainElement*>* elements);

 private:
  void InstallHandlers();
  CUndoSnapshot* NewestUndo(const CWorkSpace* workspace) const;
  // Takes that step off the workspace's list, when it is still there.
  void DropUndo(const CWorkSpace* workspace, const CUndoSnapshot* step);
  // The results project's current domain follows the workspace.
  void LinkCurrentDomain(CWorkSpace* workspace);
  void OnProjectChanged(CViewerNotification* record);
  void OnDocumentActivated(CViewerNotification* record);
  void OnDocumentClosing(CViewerNotification* record);
  void OnWorkspaceChanged(uint32_t id, CViewerNotification* record);
  void ActivateNextChild(CMrvDocument* closing);
  CWorkSpace* FindWorkspaceByName(const std::string& path) const;
  CMrvDocument* OpenWorkspaceDocument(const std::optional<std::string>& path);
  std::string ProductTitle() const;
  void SetMainTitle(const std::string& title);

  CViewerApp& app_;
  std::string programDir_;
  CBufferErrorContext errors_;
  CErrorContextScope errorScope_{errors_};
  std::map<const CWorkSpace*, std::vector<std::unique_ptr<CUndoSnapshot>>> undo_;
  SnapshotMaker snapshotMaker_;
  std::unique_ptr<CClassRequest> keptClassRequest_;
  std::unique_ptr<CFunctionRequest> keptComponentRequest_;
  std::unique_ptr<CViewerApiBase> api_;
  CCurrentItem itemApplication_;
  CCurrentItem itemFunction_;
  CCurrentItem itemClass_;
  CGraphBuilderMap builders_;
  std::vector<std::unique_ptr<CEnvProject>> projects_;
  CEnvProject* currentProject_ = nullptr;
  uint64_t currentDocument_ = 0;   // object-table id
  uint64_t embeddedDocument_ = 0;  // object-table id
  CWorkSpace* openingWorkspace_ = nullptr;
  std::vector<std::wstring> messages_;
  winkit::CommandTarget* palette_ = nullptr;
  int frozenFilter_ = 1;
};

// The kept requests deleted; the session's destructor calls both.
void FreeClassQueryDialog(CEnvironment& env);
void FreeComponentQueryDialog(CEnvironment& env);

// Appends each object of the iterator that the list does not hold yet; how many were appended.
// A list empty at the start takes every object without the test (the iterator's objects are
// distinct).
template <class T>
int AddUniqueFromIterator(std::vector<T*>& list, CIterator<T*>* objects) {
  if (!objects) return 0;
  const bool fresh = list.empty();
  int appended = 0;
  while (objects->HasNext()) {
    T* object = objects->Next();
    if (!fresh && std::find(list.begin(), list.end(), object) != list.end()) continue;
    list.push_back(object);
    ++appended;
  }
  return appended;
}

// The function-workspace command ids and their class-workspace ids, in one table.
struct CommandTranslation {
  uint32_t from;
  uint32_t to;
};
const std::vector<CommandTranslation>& CommandTranslations();

}  // namespace mvshell
