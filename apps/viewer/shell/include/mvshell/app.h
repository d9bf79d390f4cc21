// The viewer application: its document templates, the command line, start-up and shutdown, the
// recent project list, files handed over by the shell, the splash window and the main frame's
// notification routing.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvshell/display_settings.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/splitter.h"
#include "mvshell/view_context.h"
#include "winkit/app.h"
#include "winkit/clipboard.h"
#include "winkit/document.h"
#include "winkit/frame.h"
#include "winkit/launcher.h"
#include "winkit/menu.h"

class QTimer;

namespace mvshell {

// The template rows, by their place in the table.
enum TemplateRow : int {
  kTemplateFunctionWorkspace = 0,  // 23
  kTemplateClassWorkspace,         // 24
  kTemplateAutomation,             // 25
  kTemplateInternalStructure,      // 26
  kTemplateMetricKiviat,           // 27
  kTemplateCriteriaKiviat,         // 28
  kTemplateRelativeCall,           // 29
  kTemplateRelativeUse,            // 218
  kTemplateSource,                 // 30
  kTemplateCoverage,               // 31
  kTemplateApplication,            // 32
  kTemplateHtml,                   // 32, kept apart from the template list
  kTemplateCount,
};

// One row of the template table: the resource id (its string is the document string) and the
// classes by name. A class not registered yet is replaced by the shell's base classes.
struct TemplateRowInfo {
  uint32_t resourceId;
  const char* documentClass;
  const char* frameClass;
  const char* viewClass;
};
// The twelve rows in creation order; the order is also the broadcast order of notifications.
const std::array<TemplateRowInfo, kTemplateCount>& TemplateTable();

class CViewerDocTemplate : public winkit::DocTemplate {
 public:
  using winkit::DocTemplate::DocTemplate;
  // Index 5 (the file type) gets ".6.6.0" appended.
  bool GetDocString(std::string& out, DocStringIndex index) const override;
  // Opens with other classes for this one call (null: the template's own).
  virtual winkit::Document* OpenDocumentFileWith(const std::optional<std::string>& path,
                                                 const winkit::RuntimeClass* documentClass,
                                                 const winkit::RuntimeClass* viewClass,
                                                 const winkit::RuntimeClass* frameClass,
                                                 bool makeVisible);
};

// The frame of every viewer document's window: the splitter with the document's views, the
// view switch of a workspace window, the reception switch, the session told of its activation.
class CMrvChildFrame : public winkit::ChildFrame {
  WINKIT_DECLARE_DYNAMIC(CMrvChildFrame)
 public:
  static constexpr uint32_t kCommandClose = 32772;
  static constexpr uint32_t kCommandReception = 32629;
  static constexpr uint32_t kFirstViewCommand = 32800;
  static constexpr uint32_t kLastViewCommand = 32900;
  static constexpr uint32_t kCommandCallGraph = 32812;
  static constexpr uint32_t kCommandMetricDistribution = 32817;
  static constexpr uint32_t kCommandClassMetricDistribution = 32826;
  static constexpr uint32_t kCommandIbDistribution = 32818;
  static constexpr uint32_t kCommandDdpDistribution = 32819;
  static constexpr size_t kToolTipLength = 80;

  CMrvChildFrame();

  // One row of panes with the template's view in the first.
  bool OnCreateClient(const winkit::CreateContext& context) override;
  // Activated: the session hears 33006 from a viewer document; the reception pane follows.
  virtual void OnMDIActivate(bool activate);
  void OnReception();
  void OnSwitchView(uint32_t id);
  // The tip of a tool: the text after the first line feed of its (translated) command's string,
  // at most 80 characters.
  std::string OnToolTipText(uint32_t id) const;

  CMrvSplitterWnd* GetSplitter() const { return splitter_; }
  uint8_t m_bCoverageDistribution = 0;

 private:
  CMrvDocument* ActiveViewerDocument() const;
  CEnvironment* Environment() const;
  void UpdateReceptionPane() const;
  void UpdateSwitchView(winkit::CmdUI& ui) const;

  CMrvSplitterWnd* splitter_ = nullptr;
};
// The frame of the embedded document, which never shows a view of its own: small, outside the
// screen, and never visible.
class COleChildWnd : public winkit::ChildFrame {
  WINKIT_DECLARE_DYNAMIC(COleChildWnd)
 public:
  static constexpr int kLeft = -200;
  static constexpr int kTop = -200;
  static constexpr int kSize = 20;
  COleChildWnd();
  void setVisible(bool visible) override;
};
class CMrvBlankView : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(CMrvBlankView)
 public:
  void OnDraw(winkit::DC&) override {}
};

// The command line as the program reads it.
struct CommandLine {
  std::optional<std::string> file;
  // The words after the file, as they stand: an automation script's arguments.
  std::vector<std::string> arguments;
  bool embedding = false;
  bool automation = false;
  bool registration = false;  // "/register" anywhere (case matters)
  bool showSplash = true;
};
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// A help request: context help on id 0 becomes the contents.
inline constexpr uint32_t kHelpContext = 1;
inline constexpr uint32_t kHelpFinder = 11;
std::pair<uint32_t, uint32_t> TranslateHelpRequest(uint32_t data, uint32_t command);

// The start-up splash: bitmap 217 in a popup, hidden by its 3-second timer, a key or a click.
class CStartupSplash : public QWidget {
 public:
  static void EnableSplashScreen(bool enable);
  static void ShowSplashScreen(QWidget* parent);
  static CStartupSplash* Current();
  // Hides the splash for a key or button press; true when it consumed the event.
  static bool PreTranslateAppMessage(QEvent* event);
  void Hide();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit CStartupSplash(QWidget* parent, QPixmap picture);
  ~CStartupSplash() override;
  QPixmap picture_;
  QTimer* timer_;
};

enum class StartResult { kEnded, kHidden, kRunning };

class CViewerApp : public winkit::Application {
 public:
  static constexpr const char* kRecentSection = "Recent Project List";
  static constexpr const char* kRecentEntry = "Project%d";
  static constexpr int kRecentCount = 4;
  static constexpr const char* kProfileKey = "Software\\Harlund\\Morvane\\6.6\\Viewer";

  CViewerApp(std::string title, winkit::DialogDriver& dialogs, winkit::Profile& profile,
             const winkit::QtFonts& fonts, const winkit::FontMetrics& metrics,
             std::string programDir);
  // Writes the recent project list back.
  ~CViewerApp() override;

  // The start-up sequence; the exit status is set when it ends the program.
  StartResult InitInstance(const std::vector<std::string>& args);
  int ExitInstance();
  int ExitStatus() const { return exitStatus_; }
  const std::string& StartupMessage() const { return startupMessage_; }

  CEnvironment* GetEnvironment() const { return environment_.get(); }
  // The session object (start-up makes it); throws CMrvException 9501 without the installation
  // paths.
  CEnvironment& CreateEnvironment();
  // Run on every new session object: what the layers above the shell install in it.
  std::function<void(CEnvironment&)> sessionSetup;
  // The twelve templates, the first eleven registered.
  void CreateTemplates();
  CViewerDocTemplate* GetTemplate(int row) const;
  // The active MDI child of the main window, its active view and document; null without.
  winkit::ChildFrame* GetActiveMDIChild() const;
  winkit::View* GetActiveChildView() const;
  winkit::Document* GetActiveChildDocument() const;
  winkit::Document* OpenDocumentFile(const std::string& path);
  void AddToRecentFileList(const std::string& path);
  const std::vector<std::string>& RecentFiles() const { return recentFiles_; }
  void AddRecentProject(const std::string& path);
  const std::array<std::string, kRecentCount>& RecentProjects() const { return recentProjects_; }
  // Shows address in an HTML window: the one found by title (it navigates again to the address it
  // was opened with), else a new one; deleteFiles: its files go when it closes. An address no
  // window can open goes to the launcher. Null when none shows it.
  winkit::Document* OpenHtmlDocument(const std::string& address, const std::string& title,
                                     bool deleteFiles);
  // What opens the addresses the viewer does not show itself.
  winkit::Launcher launcher;
  // The support page's address: "SupportAddress" of the viewer's key (the installation sets it).
  std::string SupportAddress() const;
  // Runs the modal About dialog; the program sets it once the resource library that holds the
  // dialog is loaded. Unset: About does nothing.
  std::function<void()> runAboutDialog;
  // Lets Qt handle what is waiting (a closed dialog repaints away) before long work.
  static void PumpPendingMessages();
  // The recent files as File menu items 57616 + i, "&1 path" to "&4 path", at the place of the
  // "Recent File" item; the recent projects likewise as items 40026 + i, "&5 path" to "&8 path",
  // at the "Recent Project" item. Without any entry the item stays, grayed.
  void UpdateRecentFileMenu(winkit::Menu& menu);
  void UpdateRecentProjectMenu(winkit::Menu& menu);
  // Both on the main window's shown menu, the menu bar refreshed.
  void ShowRecentLists();
  // Every document but the automation template's, template by template.
  void GetAllDocuments(std::vector<winkit::Document*>& list) const;
  void WinHelp(uint32_t data, uint32_t command);
  // Where help requests go (the help viewer); unset: a message says no help is installed.
  std::function<void(uint32_t, uint32_t)> helpHandler;
  // The viewer's string table first, then the kit's.
  std::string LoadString(uint32_t id) const override;
  // The main frame's idle update, then the kit's.
  void OnIdle() override;
  // Template by template, every document but the automation template's is asked to save and
  // closed; a refusal ends it with false unless forced (the documents before it have closed).
  bool SaveAndCloseAllDocuments(bool forced = false);
  // Started for a script or a container and not shown: nobody can answer a question, so
  // documents close without asking and their changes are not saved.
  bool RunsUnseen() const;
  // The menus built for the view classes.
  CViewMenuTable& ViewMenus() { return viewMenus_; }
  // The one display settings store (options, colours, display fields, suite configuration).
  CDisplaySettings& GetDisplaySettings() { return settings_; }
  const CDisplaySettings& GetDisplaySettings() const { return settings_; }
  // The display options and colours of the profile, then the suite configuration once more.
  void LoadDisplaySettings();
  // The show state the program was started with (1: normal).
  unsigned startShowState = 1;
  // Reads "WindowPos" and shows the main window accordingly.
  void ShowMainWindow();
  // The program's clipboard (the views copy to it).
  winkit::Clipboard& GetClipboard() { return clipboard_; }

 private:
  bool ProcessCommandLine(const CommandLine& line);
  // The application's own commands: the component windows, closing, About and the support page,
  // Print Setup, the recent files and projects.
  void InstallCommands();
  void OpenComponentWindow(int row, bool byKind);
  void CloseCurrentWorkspace();
  void CloseProjectWindows();
  void CloseAllChildWindows();
  void ReadRecentProjects();
  void WriteRecentProjects();

  std::string programDir_;
  CDisplaySettings settings_;
  CViewMenuTable viewMenus_{Menus()};
  std::array<std::string, kRecentCount> recentProjects_;
  std::vector<std::string> recentFiles_;
  winkit::RecentMenuEntries recentFileItems_{57616, kRecentCount, 1};
  winkit::RecentMenuEntries recentProjectItems_{40026, kRecentCount, 5};
  std::unique_ptr<CEnvironment> environment_;
  std::array<CViewerDocTemplate*, kTemplateCount> templates_{};
  std::unique_ptr<CViewerDocTemplate> htmlTemplate_;
  int exitStatus_ = 0;
  bool startedHidden_ = false;
  std::string startupMessage_;
  bool recentRead_ = false;
  winkit::Clipboard clipboard_;
};

// The viewer's clipboard reached from a view of one of its documents; null otherwise.
winkit::Clipboard* ViewerClipboard(const winkit::View& view);
// Copy View as an embedded object, through the session's copyViewAsObject; false when the
// session copies no objects or the copy failed (the view then copies its picture or text).
bool CopyViewAsObject(winkit::View& view);
// The owner a view copies to the clipboard as: its window.
winkit::Clipboard::Owner ClipboardOwnerOf(QWidget& view);

}  // namespace mvshell
