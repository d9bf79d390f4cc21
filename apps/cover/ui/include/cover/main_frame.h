// The coverage checker's main window: the toolbar, the status bar, the project bar in the split
// bar, the messages pane and the two floating spy bars; the broadcasts to every receiver; the
// frame's own commands; and what the application core asks of the windows (CoverUi).
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cover/app.h"
#include "cover/broadcast.h"
#include "cover/coverage_views.h"
#include "cover/docking.h"
#include "cover/frame_link.h"
#include "cover/list_view.h"
#include "cover/messages_bar.h"
#include "cover/project_bar.h"
#include "cover/properties_dlg.h"
#include "cover/report_dlg.h"
#include "cover/report_templates.h"
#include "cover/rex_doc.h"
#include "cover/spy_windows.h"
#include "mvshell/html_document.h"
#include "winkit/app.h"
#include "winkit/bars.h"
#include "winkit/command.h"
#include "winkit/launcher.h"
#include "winkit/menu.h"

class CMvDynamicFile;

// Command numbers of the frame.
enum : uint32_t {
  kCmdProperties = 32782,
  kCmdSettings = 32792,
  kCmdReport = 32803,
  kCmdDdpSpy = 59396,
  kCmdMcdcSpy = 32832,
  kCmdProjectBar = 59398,
  kCmdMessages = 32829,
  kCmdRefresh = 32815,
  kCmdExpandFiles = 32793,
  kCmdExpandAll = 32794,
  kCmdSourceCode = 32774,
  kCmdDdpCoverage = 32775,
  kCmdComponent = 32817,
  kCmdTest = 32818,
  kCmdImportTraces = 32830,
  kCmdSupport = 32821,
  kCmdHelpIndex = 57666,
  kCmdOpen = 57601,
  kCmdNew = 57600,
  kCmdOpenProject = 32798,
  kCmdSaveProject = 32805,
  kCmdCloseProject = 32797,
  kCmdSaveAll = 32806,
  kCmdClose = 57602,
  kCmdCloseAll = 32802,
  kCmdMcdcWindow = 32828,
  kCmdInsertFiles = 32784,
  kCmdAbout = 57664,
  kCmdFirstRecentProject = 320,
  kCmdLastRecentProject = 335,
  kCmdFirstRecentFile = 57616,
  kCmdLastRecentFile = 57631,
};

// Texts of the frame (install/Locale/en/mvcover.str).
enum : unsigned {
  kTextProperties = 104,
  kTextSettings = 105,
  kTextDdpSpy = 148,
  kTextToolbar = 149,
  kTextMcdcSpy = 174,
  kTextReport = 178,
  kTextReportRunning = 197,
  kTextReportDone = 198,
  kTextReportNoTemplate = 230,
  kTextReportNoOutput = 231,
  kTextSupportAddress = 232,
  kTextSaveProjectAs = 187,
};

// The project document's templates: a workbench project file, and the checker's own.
inline constexpr uint32_t kWorkbenchProjectTemplate = 137;
inline constexpr uint32_t kOwnProjectTemplate = 132;

// The view a kind-5 request asks for an object: 1 a file, 2 a function or method, 3 a test; the
// project asks for the test view (5) or the component view (4), anything else for 4.
int ViewRequestCode(const CMvMapObject& object, bool testView);

// The window kit's application of the checker: its texts are the checker's string table.
class CCoverWinApp : public winkit::Application {
 public:
  using winkit::Application::Application;
  std::string LoadString(uint32_t id) const override;
  // The main frame's recent entries follow their lists, while no menu is open.
  void OnIdle() override;
};

class CMainFrame : public CMainFrameEx,
                   public CoverUi,
                   public CKvtTextDisplay,
                   public CObjectViews,
                   public CCvwkHost,
                   public CCoverageViews,
                   public mvshell::CHtmlLauncherSource,
                   public CProjectFileSource {
 public:
  // The one source and decision documents' templates.
  static constexpr uint32_t kSourceTemplate = 133;
  static constexpr uint32_t kDecisionTemplate = 134;
  // programDir: the program's directory, beside which the report templates are found.
  CMainFrame(winkit::Application& app, const std::string& programDir);
  ~CMainFrame() override;

  // The application core the frame serves; before it starts.
  void Attach(CCoverApp& app);
  CCoverApp* CoverApp() const { return app_; }

  // The bars, in order; false when one cannot be made.
  bool OnCreate();

  // ---- broadcasts
  CKvtRoute Route();
  // Every receiver in order, on the main thread (the caller waits); 0.
  int BroadcastKvtMsg(int kind, CKvtMsg& message) override;
  CCoverAppReceiver& AppReceiver() { return *appReceiver_; }
  // The tests documents and registered views the application passes broadcasts on to; unset,
  // the documents of the test and component lists.
  std::function<std::vector<CKvtReceiver*>()> passOnTargets;
  // The spy bars' figures' source (the application core's state).
  std::function<SpyState()> spyState;

  // ---- the frame's parts and commands
  CProjectBar* GetProjectBar() const { return projectBar_; }
  void ResizeProjectBar(int dx);
  void OnSplitBarMoved(CSplitBar& bar, int dx) override;
  winkit::ToolBar* ToolBar() const { return toolBar_; }
  CMessagesBar* Messages() const { return messages_; }
  CDdpSpyBar* DdpSpy() const { return ddpSpy_; }
  CMcdcSpyBar* McdcSpy() const { return mcdcSpy_; }
  // The properties frame, once it has been asked for.
  CPropertyFrame* Properties() const { return properties_; }
  const CReportTemplates& ReportTemplates() const { return templates_; }
  std::string StatusText() const;
  // Dropped files: a ".dyn" the project has already is taken out of it first; then each is
  // opened as the application opens files.
  void DropFiles(const std::vector<std::string>& paths);
  void OnProperties();
  void OnSettings();
  void OnReport();
  void OnRefresh();
  // The Open dialog's files, each read into the project, imported or refused.
  void OnOpenFiles();
  void OpenChosenFile(const std::string& path);
  // The registered templates' filters but ".sta", then traces and all files.
  std::string OpenFilter() const;
  // Save Project: the new dynamic files registered, the project saved without asking.
  void OnSaveProject();
  // Save All: views commit their edits, new dynamic files are registered, each modified dynamic
  // file is saved (a never-saved one through the save-as question in the test directory), then
  // the project; the first failure stops (false).
  bool OnSaveAll();
  // Open Project: the chosen project file loaded and, when it loads, a recent project.
  void OnOpenProject();
  // Close: the MC/DC window when there is one, else the active document.
  void OnClose();
  // The documents of every template, or the MC/DC window, are open.
  bool AnyDocumentOpen() const;
  // The MC/DC window made and shown at first use, then shown or hidden; destroyed.
  void ToggleMcdcWindow();
  void CloseMcdcWindow();
  // Close All: every document of every template, and the MC/DC window.
  void CloseDocumentsAndMcdcWindow();
  // A recent file's menu place: its entry, disabled for a project file while a run or a build
  // goes; without a project, the first place reads "Recent File", disabled, and the others none.
  void UpdateRecentFile(winkit::CmdUI& ui, size_t index) const;
  void OpenRecentFile(size_t index);
  // The recent lists' entries placed in every menu holding their places, as numbered, shortened
  // names; a list with nothing to show keeps its first place alone, grayed, with its own text
  // (the recent files show none without a project). The menu bar is rebuilt when one changed.
  void UpdateRecentMenus();
  // The static results files chosen (not inserted); coverage and the spy bars refreshed.
  void OnInsertFiles();
  // A trace file chosen and imported into the selected test.
  void OnImportTraces();
  bool CanImportTraces() const;
  // Where an address is opened that no HTML window shows, and where the HTML windows hand on the
  // addresses they do not show themselves (web pages).
  winkit::Launcher launcher;
  const winkit::Launcher& PageLauncher() const override { return launcher; }
  // The profile's placement ("Settings", "WindowPos") written now.
  void SavePlacement();
  // What writes a chosen report (SelectReportKind unless a test watches it).
  std::function<ReportOutcome(const std::string& templatePath, const std::string& output)>
      writeReport = SelectReportKind;

  // ---- CoverUi
  bool InitializeOle() override { return true; }
  void AddTemplate(const CoverTemplate& row) override;
  bool CreateMainFrame(uint32_t resource) override;
  void ShowMainFrame() override;
  int MessageBox(const SString& text, const SString& caption, int buttons, CoverIcon icon) override;
  void SetWaitCursor(bool on) override;
  void ClearMessages() override;
  void AddMessage(const SString& line) override;
  void Broadcast(const CoverBroadcast& message) override;
  void RefreshSpyBars() override;
  bool SaveModifiedDocuments() override;
  // The new dynamic files registered; each modified one saved, a never-saved one after "Save
  // changes to" its name in the test directory (No leaves it, Cancel stops); then the project,
  // asking first. False when the user cancelled or a save failed.
  bool SaveDynamicFiles() override;
  // Through a project document of template 137 or 132 (a C project without a workbench project
  // asks whether to save it "as a avp project"); ask: the document asks before it saves.
  bool SaveProject(bool ask) override;
  void CloseAllDocuments() override;
  void OpenDynamicFile(const std::string& path) override;
  void OpenTraceFile(const std::string& path) override;
  void ShowSource(const SString& path, bool show) override;
  void ShowDecisions(bool show) override;
  void* FindObjectView(CMvMapObject* object, int subKind) override;
  void ShowAddress(const std::string& address, const std::string& title) override;
  void CloseObjectDocuments(uint32_t templateResource, CMvMapObject* object) override;
  void TestAdded(CMvTest* test) override;
  void PostToMain(std::function<void()> call) override;
  void SendToMain(std::function<void()> call) override;

  // ---- CCvwkHost
  CMvProject* GetProject() const override;
  std::vector<CMvMapObject*>& Selection() override;
  void RefreshProjectCoverage() override;
  CMvTest* NewTest(CMvDynamicFile* file) override;
  CTestClipboard& TestClipboard() override { return clipboard_; }
  CProjectBase* GetWorkbenchProject() const override;
  void ShowError(const SString& text) override;
  CMvApiBase* GetApiBase() const override;
  bool IsRunOrBuildGoing() const override;
  void ShowHelp(int context) override;
  winkit::Clipboard& GetClipboard() override { return systemClipboard_; }
  // What opens the help at a context (the help viewer); unset, help does nothing.
  std::function<void(int context)> helpHandler;

  // ---- CCoverageViews (GetProject and BroadcastKvtMsg serve both interfaces)
  const std::vector<CMvMapObject*>& GetSelection() const override;
  // <programDir>/mvcover: the installation's scripts lie beside the program's folder.
  std::string GetProgramPath() const override { return programPath_; }
  // CProjectFileSource: the open project's file, for printed pages.
  std::string GetProjectFilePath() const override;

  // ---- CKvtTextDisplay
  void ShowBox(const SString& text) override;
  void SetStatusText(const SString& text) override;
  void Beep(int hertz, int milliseconds) override;

  // ---- CObjectViews
  Sender KindOfSender(const void* sender) const override;
  bool ActivateObjectView(CMvMapObject* object, int viewCode) override;
  void OpenObjectDocument(uint32_t templateResource, const SString& name,
                          CMvMapObject* object) override;
  void ToggleSource(CMvMapObject* object) override;

  // The document templates made so far, by resource (registered ones are the application's).
  winkit::DocTemplate* Template(uint32_t resource) const;

  // The list views that send view requests say what they are.
  void SetSenderKind(const void* sender, Sender kind) { senders_[sender] = kind; }

  bool RouteCommand(winkit::Command& command) override;
  bool RouteUpdate(winkit::CmdUI& ui) override;

 protected:
  virtual CProjectBar* MakeProjectBar();
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void InstallCommands();
  void InstallAppCommands();
  // A project is open and every selected object is of one of the kinds or the project itself.
  bool SelectionAllOf(std::initializer_list<int> kinds) const;
  // A kind-5 request for each selected object.
  void RequestViews(bool testView);
  bool ProjectOpen() const;
  // A project is open and neither a run nor a build is going.
  bool ProjectIdle() const;
  bool HasMcdcData() const;
  // The one document of the template: made and shown when there is none; else it loads the
  // file when one is named (a marker names none), and with show clear a visible, not minimised
  // frame is hidden, otherwise it is restored and activated.
  void ShowOneDocument(uint32_t resource, const std::string& name,
                       const std::optional<std::string>& load, bool show);
  // A frame of the template's documents is visible.
  bool FrameVisible(uint32_t resource) const;
  // The held template of the project document (made at first use).
  winkit::DocTemplate& ProjectTemplate(uint32_t resource);
  // The tests document showing the file: an open one, or one made for the save with no window
  // (opened set).
  CRexDoc* DynamicFileDocument(CMvDynamicFile& file, bool& opened);
  // Where a never-saved file goes: its name and ".dyn" in the project's test directory.
  std::string NewDynamicFilePath(const CMvDynamicFile& file) const;
  // Saved (askFirst: after the question); false when the saves must stop.
  bool SaveDynamicFile(CMvDynamicFile& file, bool askFirst);
  std::string Text(unsigned id) const;

  CCoverApp* app_ = nullptr;
  uint32_t mainMenu_ = 0;
  // The recent lists' places in the File menus (the kit keeps each list's placeholder text).
  winkit::RecentMenuEntries recentFileItems_{kCmdFirstRecentFile,
                                             kCmdLastRecentFile - kCmdFirstRecentFile + 1, 1};
  winkit::RecentMenuEntries recentProjectItems_{
      kCmdFirstRecentProject, kCmdLastRecentProject - kCmdFirstRecentProject + 1, 1};
  std::string programPath_;
  std::unique_ptr<CCoverAppReceiver> appReceiver_;
  winkit::CommandTarget barRules_;  // the spy bars' toggles, before the kit's bar commands
  winkit::ToolBar* toolBar_ = nullptr;
  CProjectBar* projectBar_ = nullptr;
  CMessagesBar* messages_ = nullptr;
  CDdpSpyBar* ddpSpy_ = nullptr;
  CMcdcSpyBar* mcdcSpy_ = nullptr;
  QPointer<CPropertyFrame> properties_;
  CReportTemplates templates_;
  std::vector<CoverTemplate> rows_;
  std::map<uint32_t, winkit::DocTemplate*> docTemplates_;
  std::vector<std::unique_ptr<winkit::DocTemplate>> heldTemplates_;
  std::map<const void*, Sender> senders_;
  int waitCursors_ = 0;
  CTestClipboard clipboard_;
  winkit::Clipboard systemClipboard_;
  std::unique_ptr<winkit::ClipboardSink> clipboardMirror_;
  std::vector<CMvMapObject*> noSelection_;  // the selection without an application
};
