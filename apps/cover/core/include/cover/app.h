// The coverage checker's application object without its windows: start-up and shut-down, the
// command-line file, loading and closing the project, the recent lists, the selection, and the
// runs of tests and builds on worker threads (cover/runs.h). Windows, documents and questions go
// through CoverUi.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cover/cover_ui.h"
#include "cover/import_messages.h"
#include "cover/recent_list.h"
#include "cover/trace_import.h"
#include "cover/trace_reader.h"
#include "nubbase/error.h"
#include "nubbase/resource.h"
#include "nubbase/strings.h"
#include "platform/settings.h"
#include "winkit/profile.h"

class CMvApiBase;
class CMvMapObject;
class CMvProject;
class CProjectBase;

// The placeholder names of documents that show model objects; never recent files.
inline constexpr const char16_t* kSourceShowName = u"@&@&@ CVWK SOURCE SHOW @&@&@";
inline constexpr const char16_t* kDecisionShowName = u"@&@&@ CVWK DECISION SHOW @&@&@";
inline constexpr const char16_t* kRexShowName = u"@&@&@ CVWK REX SHOW @&@&@";
inline constexpr const char16_t* kResShowName = u"@&@&@ CVWK RES SHOW @&@&@";
// The private clipboard format of copied and dragged tests.
inline constexpr const char* kTestClipboardFormat = "CvwkTest";

// Texts of the string table install/Locale/en/mvcover.str.
enum CoverText : unsigned {
  kTextOleFailed = 107,
  kTextNotCoverProject = 189,
  kTextRunError = 193,
  kTextTestAnyway = 194,
  kTextBuildDirectory = 200,
};
// The text of the checker's string table (loaded once); "" when missing.
SString LoadCoverText(unsigned id);
// The text with %1, %2, ... replaced by the arguments (a missing one by nothing).
SString InsertArguments(const SString& text, const std::vector<SString>& arguments);
// The project's title: its file's name without directory and extension; the text of the
// resource when there is no project or it has no file name.
SString ProjectTitleOf(const CMvProject* project, unsigned resource);

// The templates in the order they are made: 129, 131 registered; 133, 134, 138 held.
const std::array<CoverTemplate, 5>& CoverTemplates();

// The profile key of the program's settings (the user's settings file).
inline constexpr const char* kCoverProfileKey = "Software\\Harlund\\Morvane\\6.6\\Coverwise";

struct CoverCommandLine {
  std::string file;
  bool embedding = false;  // started for embedding or automation
};
CoverCommandLine ParseCoverCommandLine(const std::vector<std::string>& args);

class CCoverApp : public CImportMessages {
 public:
  // programPath: the program's own path, which the installation's relative settings are taken
  // against. settings: the user's and the machine's (installation's) settings.
  CCoverApp(CoverUi& ui, plat::SettingsStore& settings, std::string programPath);
  ~CCoverApp() override;
  CCoverApp(const CCoverApp&) = delete;
  CCoverApp& operator=(const CCoverApp&) = delete;

  bool InitInstance(const std::vector<std::string>& args);
  int ExitInstance();

  // The operations the windows call.
  virtual void SourceDocumentClosed() { sourceOpen_ = false; }
  virtual void DecisionDocumentClosed() { decisionOpen_ = false; }
  virtual void ShowSource(const SString& fileName, bool show);
  virtual void ShowDecisions(bool show);
  virtual void AddToRecentProjects(const std::string& path);
  virtual void* FindObjectDocument(CMvMapObject* object, int subKind);
  virtual bool SaveDynamicFiles();
  virtual SString ProjectTitle(unsigned resource) const;
  virtual bool SelectionIsAllOfKind(int kind) const;
  virtual void ShowMessage(const CoverBroadcast& message);
  virtual void OpenObjectView(const CoverBroadcast& message);
  virtual void SetSelection(const CoverBroadcast& message);
  virtual void OpenCommandLineFile();
  virtual bool CloseProject();
  virtual bool LoadProject(const std::string& path);
  virtual bool SaveProject(bool ask);
  virtual void ImportTraceFile(CMvTest* test, const std::string& path);
  virtual void ShowAddress(const std::string& address, const std::string& title);
  virtual void CloseObjectDocuments(uint32_t templateResource, CMvMapObject* object);

  // A project file is loaded, a ".trc" imported, a ".dyn" opened; anything else ignored.
  void OpenDocumentFile(const std::string& path);
  bool SaveAllModified();
  // The framework's recent files; the placeholder documents never enter.
  void AddToRecentFileList(const std::string& path);
  const CRecentList& RecentFiles() const { return recentFiles_; }
  const CRecentList& RecentProjects() const { return recentProjects_; }
  // The recent project at index loaded (and moved to the front); one that fails to load leaves
  // the list. False when it was not loaded.
  bool OpenRecentProject(size_t index);

  // CImportMessages: lines of the messages pane, and the error box.
  void AddMessageText(const SString& line) override;
  void ShowErrorBox(int id, const SString& text) override;

  CMvProject* GetProject() const { return project_; }
  CMvApiBase* GetApiBase() const { return api_.get(); }
  CProjectBase* GetHostProject() const { return host_.get(); }
  const std::vector<CMvMapObject*>& Selection() const { return selection_; }
  // The documents' operations change the selection (delete empties it, paste fills it).
  std::vector<CMvMapObject*>& Selection() { return selection_; }
  const std::string& CommandLineFile() const { return commandLineFile_; }
  winkit::Profile& Profile() { return profile_; }
  CoverUi& Ui() { return ui_; }

  // ---- test runs and builds (runs.cpp)

  // Go (32788) and Build (32787) with their update rules.
  static constexpr uint32_t kCommandGo = 32788;
  static constexpr uint32_t kCommandBuild = 32787;
  void OnGo();
  bool CanGo() const;
  void OnBuild();
  bool CanBuild() const;
  bool IsRunning() const;
  bool IsBuilding() const;
  // Waits for the worker threads to end (shut-down and tests).
  void JoinWorkers();

  // The main thread's halves of the run: a test's traces begin, one chunk is imported, the
  // channel closed (the status stored, coverage refreshed, the test ended).
  void BeginTestRun(CMvTest* test);
  void EndTestRun();
  void OnTraceData();
  void OnTraceEnd();
  CMvTest* CurrentTest() const { return target_.test; }
  int SpyTotals() const { return target_.spyTotals; }
  bool TracesSeen() const { return tracesSeen_; }
  bool NtFlag() const { return ntFlag_; }
  bool DefaultNamedPipe() const { return defaultNamedPipe_; }
  const SString& DefaultParameters() const { return defaultParameters_; }
  // The settings sheet's edits of the defaults of new tests.
  void SetDefaultParameters(SString parameters) { defaultParameters_ = std::move(parameters); }
  void SetDefaultNamedPipe(bool named) { defaultNamedPipe_ = named; }
  // A new test in the dynamic file, as the tests document makes it: a free name from
  // "TEST_#", the project's program, the default parameters and named-pipe flag, never run.
  CMvTest* NewTest(CMvDynamicFile* file);
  // The project's totals recomputed; the spy bars' figures go back to them when no test is
  // current.
  void RefreshProjectCoverage();

  // The chunk queue and its lock (pipes are made under it too).
  std::mutex& TraceLock() { return traceLock_; }
  size_t QueuedChunks();

 protected:
  // A worker thread's start; false when it could not be made.
  virtual bool StartThread(std::thread& thread, void (CCoverApp::*routine)());

 private:
  void ClearProject();
  void ReportError(const SString& first, const SString& second);
  void RunTests();
  void BuildProject();
  // Whether the run of the test ends the whole run.
  bool RunOneTest(CMvTest* test);
  void WaitTestEnded();

  CoverUi& ui_;
  plat::SettingsStore& settings_;
  winkit::Profile profile_;
  std::string programPath_;
  std::unique_ptr<CProjectBase> host_;
  std::unique_ptr<CMvApiBase> api_;
  CMvProject* project_ = nullptr;
  CBufferErrorContext errors_;
  std::vector<CMvMapObject*> selection_;
  std::string commandLineFile_;
  CRecentList recentFiles_;
  CRecentList recentProjects_;
  bool recentRead_ = false;
  bool sourceOpen_ = false;
  bool decisionOpen_ = false;
  bool started_ = false;

  // Run state: the flags are read by the update rules on the main thread and changed by the
  // workers, under the trace lock.
  mutable std::mutex traceLock_;
  std::deque<std::string> chunks_;
  bool running_ = false;
  bool building_ = false;
  bool testEnded_ = false;
  std::condition_variable testEndedSignal_;
  ImportTarget target_;
  std::unique_ptr<CTraceReader> reader_;
  std::unique_ptr<CTestTraceImporter> importer_;
  bool tracesSeen_ = false;
  bool ntFlag_ = true;
  bool defaultNamedPipe_ = false;
  SString defaultParameters_;
  std::vector<CMvMapObject*> runSelection_;
  // The build's command and directory, taken when Build starts.
  SString buildCommand_;
  std::vector<std::string> buildArguments_;
  std::string buildDirectory_;
  std::thread runThread_;
  std::thread buildThread_;
};
