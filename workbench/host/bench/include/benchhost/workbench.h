// The bench workbench: loads extensions, opens projects, keeps what extensions register and
// answers every service they call; one thread, its loop the process's CHostLoop.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "hostcommon/project.h"
#include "winkit/command.h"

class CProjectBase;

namespace benchhost {

class COutputBar;
class CPaneBar;

// The kinds the workbench asks every extension's data server for, in this order.
const std::vector<std::wstring>& DataServerKinds();

// A kind of message of the selection model: the selection changed.
inline constexpr int kSelectionChanged = 1;

class CWorkbench : public IWkxHost,
                   public IAtelerRegistration,
                   public IAteler,
                   public IAtelerOutput,
                   public IAtelerOutputWindow,
                   public IAtelerImage,
                   public IAtelerImageList,
                   public IAtelerTcl,
                   public IAtelerSpy,
                   public IAtelerSelection,
                   public IAtelerCommand,
                   public IAtelerFrame {
 public:
  // installDir: the installation tree (its Scripts/ folder is ::ScriptsDirectory). Installs
  // itself as the program's workbench.
  explicit CWorkbench(std::string installDir);
  CWorkbench(const CWorkbench&) = delete;
  CWorkbench& operator=(const CWorkbench&) = delete;
  // Closes the projects, lets every component and extension go and uninstalls itself.
  ~CWorkbench() override;

  // dlopen, the two entry points, the worker and the data servers asked for and initialised.
  // False with the reason (dlerror's text) in error.
  bool LoadExtension(const std::string& path, std::string& error);
  int GetExtensionCount() const { return static_cast<int>(m_extensions.size()); }

  // Opens a project file: its models, its records and the data servers' data models (loaded).
  bool OpenProject(const std::string& path, std::string& error);
  // The observers and hooks hear 1035; the data models and models go.
  void CloseProject(PrjProjectModel* project);
  // "<project>/<element>/..." by names; null when none.
  PrjModel* FindModel(const std::string& path) const;
  // The model of the object whose handle the script answers, through the Tcl server of the
  // handle's context; null with the reason in error. The script finds the handles of the
  // extensions' applications in the global variable applications.
  IStdModel* ModelOfScript(const std::string& script, std::string& error);
  // The script evaluated in the workbench's interpreter, applications set as for ModelOfScript:
  // true with its result, false with the error.
  bool EvalScript(const std::string& script, std::string& result);
  void SetActiveProject(PrjProjectModel* project);
  // Opening a model from the project tree: its own OnActivate, else that of its data models in
  // order (the first that takes it); a project also becomes the active one. The answer.
  int Activate(PrjModel* model);

  // One idle round: pending events, then OnIdle of every idle component.
  void Idle();
  // A watched path changed: Unload then Load of each watching data model unless suspended.
  // The number of data models reloaded.
  int Touch(const std::u16string& path);
  void SetSaveAnswer(int answer) { m_saveAnswer = answer; }
  void SetDialogDriver(winkit::DialogDriver* driver) { m_dialogs = driver; }
  // The application (with its MDI main frame) in which extensions open their document windows
  // and whose main frame shows the menu bars and the output window; null: none. The caller keeps it
  // alive while it is set.
  void SetWindowApplication(winkit::Application* app);
  // The main frame's menu bar (the registered bars one after the other, their keys bound) shown
  // again when what it would show changed: entries grayed with their servers' reasons as tips.
  void ShowMenuBar();
  // The project pane's trees shown again when the panes' observers show something else.
  void ShowPanes();

  // What the services did since the last call (output lines, saves, panes, Tcl errors), one line
  // each.
  std::vector<std::string> TakeEvents();
  // sections: projects, selection, output, undo, images, components, panes, envs ("": all), and
  // commands (only when asked by name).
  std::string Dump(const std::string& section) const;
  // The images as one strip (a PNG file); false when it cannot be written.
  bool WriteImageStrip(const std::string& file) const;
  const std::string& InstallDir() const { return m_installDir; }

  // IWkxHost
  IAteler* GetAteler() override { return this; }
  IAtelerOutput* GetOutput() override { return this; }
  IAtelerImage* GetImage() override { return this; }
  IAtelerTcl* GetTcl() override { return this; }
  IAtelerSpy* GetSpy() override { return this; }
  IAtelerSelection* GetSelection() override { return this; }
  IAtelerCommand* GetCommand() override { return this; }
  IAtelerFrame* GetFrame() override { return this; }
  winkit::DialogDriver* GetDialogs() override { return m_dialogs; }

  // IAtelerRegistration
  int AddComponent(IStdComponent* component) override;

  // IAteler
  int AddBrowserServer(IStdComponent* server) override;
  int RemoveBrowserServer(IStdComponent* server) override;
  void BeginOutput(const char* text) override;
  void WriteOutput(const char* text, int flags) override;
  void EndOutput() override;
  int RegisterModelKind(const char* name) override;
  PrjProjectModel* GetActiveProject() override { return m_active; }
  IStdModels* GetProjects() override { return m_projects; }
  int SaveAllDocuments(int how) override;
  IStdComponent* GetComponent(int index) override {
    return index >= 0 && static_cast<size_t>(index) < m_components.size() ? m_components[index]
                                                                          : nullptr;
  }

  // IAtelerOutput and its window
  IAtelerOutputWindow* GetOutputWindow() override { return this; }
  void WriteTab(int tab, const char* text) override;
  void Print(int flags, const char* format, ...) override __attribute__((format(printf, 3, 4)));
  int AddTab(const char* name, const char* title, int flags) override;
  int FindTab(const char* name) override;
  void ActivateTab(int tab) override;
  void SelectTab(int tab) override;
  void Clear() override;

  // IAtelerImage and the list
  int AddIcon(const char* file, int flags) override;
  int AddBitmap(const char* file, unsigned long mask, int flags, unsigned long background) override;
  IAtelerImageList* GetImageList() override { return this; }
  int GetCount() override { return static_cast<int>(m_images.size()); }
  bool GetPixels(int index, std::uint32_t* pixels) override;

  // IAtelerTcl
  int Eval(int flags, const char* script) override;
  Tcl_Interp* GetInterp() override { return m_interp; }
  IStdTclEnv* GetEnv() override;
  int AddEnv(IStdTclEnv* env) override;
  void EnterEnv(IStdTclEnv* env) override;
  void LeaveEnv(IStdTclEnv* env) override;

  // IAtelerSpy
  void Watch(const char16_t* path, IStdDataModel* model) override;
  void Unwatch(const char16_t* path, IStdDataModel* model) override;
  void Suspend(const char16_t* path) override;
  void Resume(const char16_t* path) override;

  // IAtelerSelection
  IStdModel* GetSelectionModel() override;
  IStdModels* GetModels() override { return m_selection; }
  void Select(IStdModel* model, int flag) override;
  void Reset(int flag) override;

  // IAtelerCommand
  int Execute(IStdCommand* command) override;
  int Undo() override { return m_undo.Undo(); }
  int Redo() override { return m_undo.Redo(); }
  void RefreshCommands() override;
  // The action texts of the commands that can be undone, the most recent last; Clear forgets
  // them all.
  std::vector<std::string> UndoTexts() const { return m_undo.UndoTexts(); }
  void ClearUndo() { m_undo.Clear(); }

  int RegisterCommand(IStdCommandServer* server, int command, const char* text, int image) override;
  int GetCommandNumber(IStdCommandServer* server, int command) override;
  void RegisterMenuBar(IStdCommandServer* server, const winkit::Menu& menu) override;
  int RegisterToolbar(IStdCommandServer* server, const char* name, int style) override;
  void SetToolbarButtons(int toolbar, const int* commands, int count) override;
  void RegisterAccelerators(IStdCommandServer* server,
                            const std::vector<winkit::Accelerator>& keys) override;
  void ActivateDynamicMenu(IStdCommandServer* server, const char* name, int first) override;
  std::string GetDynamicMenuText(IStdCommandServer* server, int command) override;

  // The extensions' commands by the workbench's numbers (from kFirstCommand on; the workbench's
  // own commands lie below). RunCommand: 1 when a controller took it, 0 when none did, -1 for a
  // number no server registered. CommandState: 1 enabled, 0 disabled, -1 unknown.
  static constexpr int kFirstCommand = 50000;
  int RunCommand(int number);
  int CommandState(int number);
  // Why its server disables it; "" when enabled, unknown or not said.
  std::string CommandReason(int number);
  // The workbench's number of a server's command by the server's ident; 0 when none.
  int FindCommand(const std::string& server, int command) const;
  // The entries of the dynamic menu of that name (the script menu's texts), in order.
  void SetDynamicMenuEntries(const std::string& name, std::vector<std::string> entries);
  // The context menu a window named asking builds for the model: every command server's entries.
  winkit::Menu ContextMenu(const std::string& asking, IStdModel* model);
  // The command of a menu bar's entry by its path of texts as shown, "&" and keys left out
  // ("Morvane/Build"), in the bars' order; 0 when no bar has it. The second form: in that menu.
  int FindMenuCommand(const std::string& path) const;
  static int FindMenuCommand(const winkit::Menu& menu, const std::string& path);
  // The menu as winkit dumps it, the entries their servers disable grayed.
  std::string DumpMenuAsShown(winkit::Menu menu);

  // IAtelerFrame
  int RegisterWizard(const char* name, IStdExtension* extension, int flags) override;
  winkit::Application* GetWindowApplication() override { return m_windows; }

 private:
  struct Extension {
    std::string path;
    void* handle = nullptr;
    IStdWorker* worker = nullptr;
    std::vector<IStdDataServer*> servers;  // distinct, in the order first answered
  };
  struct OpenProjectRecord {
    std::string file;
    std::unique_ptr<CProjectBase> base;
    PrjProjectModel* model = nullptr;
    std::vector<PrjModel*> models;  // the tree's models in tree order, the project's first
    std::vector<std::unique_ptr<PrjDataModel>> records;  // the project's first
    // Its data models made and loaded.
    bool opened = false;
  };
  // A pane's tree of one project: its top observer, held, observing the project's model.
  struct PaneTree {
    IStdComponent* pane;
    PrjProjectModel* project;
    IStdObserver* root;
  };
  struct Tab {
    std::string name;
    std::string title;
    std::vector<std::string> lines;
  };
  struct TclServer {
    IStdTclServer* server;
    int context;
  };
  struct WatchEntry {
    std::u16string path;
    IStdDataModel* model;
  };
  struct Image {
    std::string source;
    std::vector<std::uint32_t> pixels;
  };
  struct CommandRecord {
    IStdCommandServer* server;
    int command;
    std::string text;
    int image;
  };
  struct Toolbar {
    IStdCommandServer* server;
    std::string name;
    int style;
    std::vector<int> buttons;
  };
  struct DynamicMenu {
    IStdCommandServer* server;
    std::string name;
    int first;
  };
  class HostEnv;
  class SelectionModel;
  class AskingWindow;

  OpenProjectRecord* RecordOf(PrjProjectModel* project);
  void MakeDataModels(PrjDataModel* record);
  // The pane's tree for the project (none when the pane is no browser server or makes no
  // observer), filled at once; DropTrees lets the trees of a pane or a project go.
  void MakeTree(IStdComponent* pane, OpenProjectRecord* record);
  void DropTrees(IStdComponent* pane, PrjProjectModel* project);
  void DumpPanes(std::string& out) const;
  void AddImage(std::string source, const std::vector<std::uint32_t>& pixels);
  void Event(std::string text) { m_events.push_back(std::move(text)); }
  Tab& Front();
  void DumpProjects(std::string& out) const;
  void DumpCommands(std::string& out) const;
  void ForgetCommands();

  std::string m_installDir;
  winkit::DialogDriver* m_dialogs = nullptr;
  winkit::Application* m_windows = nullptr;
  // Runs the menu bar's and keys' commands as the `menu` word does; refreshes after one ran.
  class MenuCommands;
  std::unique_ptr<MenuCommands> m_menuCommands;
  std::string m_shownMenuBar;
  // The output tabs as the main frame shows them; it goes with the frame or with the workbench.
  QPointer<COutputBar> m_outputBar;
  QPointer<CPaneBar> m_paneBar;
  std::string m_shownPanes;
  // The pane's context menu for the model its tree shows, when a tree still shows it.
  void ShowContextMenu(int pane, IStdModel* model, QPoint global);
  // The menu with the entries their servers disable grayed, their reasons as tips.
  winkit::Menu AsShown(winkit::Menu menu);
  IWkxHost* m_previousHost = nullptr;
  Tcl_Interp* m_interp = nullptr;
  std::unique_ptr<HostEnv> m_env;
  int m_projectContext = -1;
  std::vector<Extension> m_extensions;
  std::vector<IStdComponent*> m_components;
  std::vector<IStdComponent*> m_panes;
  std::vector<PaneTree> m_trees;
  std::vector<IStdIdle*> m_idlers;
  std::vector<TclServer> m_tclServers;
  std::vector<IStdTclEnv*> m_envs;
  std::vector<IStdTclEnv*> m_envStack;
  std::vector<std::unique_ptr<OpenProjectRecord>> m_open;
  TsoModels* m_projects;
  PrjProjectModel* m_active = nullptr;
  TsoModels* m_selection;
  SelectionModel* m_selectionModel = nullptr;
  TsoUndoStack m_undo;
  std::vector<Tab> m_tabs;
  int m_front = 0;
  std::vector<Image> m_images;
  std::map<std::string, int> m_kinds;
  std::vector<WatchEntry> m_watches;
  std::map<std::u16string, int> m_suspended;
  std::vector<std::string> m_wizards;
  // By workbench number - kFirstCommand; the registrations in order (the log of the dump).
  std::vector<CommandRecord> m_commands;
  std::vector<std::string> m_commandLog;
  std::vector<std::pair<IStdCommandServer*, winkit::Menu>> m_menuBars;
  std::vector<Toolbar> m_toolbars;
  std::vector<std::pair<IStdCommandServer*, std::vector<winkit::Accelerator>>> m_accelerators;
  std::vector<DynamicMenu> m_dynamicMenus;
  std::map<std::string, std::vector<std::string>> m_dynamicEntries;
  std::vector<std::string> m_events;
  int m_saveAnswer = 1;
  long m_idleCount = 0;
};

class CWorkbench::MenuCommands : public winkit::CommandTarget {
 public:
  explicit MenuCommands(CWorkbench& bench);
  // The refreshes posted after a command die with it.
  QObject guard;
};

}  // namespace benchhost
