// The workbench's services as extensions reach them: the Wkx accessors answer the interfaces of
// the workbench object the program installed (null when none is installed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostcommon/interfaces.h"
#include "winkit/menu.h"

class PrjProjectModel;
namespace winkit {
class Application;
class DialogDriver;
}  // namespace winkit

// Start-up: the components an extension registers.
class IAtelerRegistration {
 public:
  virtual ~IAtelerRegistration() = default;
  // The workbench keeps a reference; 0 on success.
  virtual int AddComponent(IStdComponent* component) = 0;
};

class IAteler {
 public:
  virtual ~IAteler() = default;
  // Shows a pane; the workbench keeps a reference until RemoveBrowserServer.
  virtual int AddBrowserServer(IStdComponent* server) = 0;
  virtual int RemoveBrowserServer(IStdComponent* server) = 0;
  // A block of output in the front tab: a heading, lines, its end.
  virtual void BeginOutput(const char* text) = 0;
  virtual void WriteOutput(const char* text, int flags) = 0;
  virtual void EndOutput() = 0;
  // The same name gives the same kind.
  virtual int RegisterModelKind(const char* name) = 0;
  virtual PrjProjectModel* GetActiveProject() = 0;
  // The open projects' models, item 0 first; owned by the workbench, valid until a project opens
  // or closes.
  virtual IStdModels* GetProjects() = 0;
  // Non-zero when the documents were saved.
  virtual int SaveAllDocuments(int how) = 0;
  // The components the extensions registered, in registration order; null past the last.
  virtual IStdComponent* GetComponent(int index) = 0;
};

class IAtelerOutputWindow {
 public:
  virtual ~IAtelerOutputWindow() = default;
  // A new tab (its number, from 1), or the number of the tab of that name.
  virtual int AddTab(const char* name, const char* title, int flags) = 0;
  // The tab's number; 0 when there is no tab of that name.
  virtual int FindTab(const char* name) = 0;
  // Brings the tab to the front: output goes there.
  virtual void ActivateTab(int tab) = 0;
  // Shows the tab again and makes it the front one.
  virtual void SelectTab(int tab) = 0;
  virtual void Clear() = 0;
};

class IAtelerOutput {
 public:
  virtual ~IAtelerOutput() = default;
  virtual IAtelerOutputWindow* GetOutputWindow() = 0;
  // One line in the tab (0: the front one).
  virtual void WriteTab(int tab, const char* text) = 0;
  // A formatted line in the front tab.
  virtual void Print(int flags, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
};

// The workbench's images, all 16 x 16.
class IAtelerImageList {
 public:
  virtual ~IAtelerImageList() = default;
  virtual int GetCount() = 0;
  // The image's 256 pixels, row by row, as 0xAARRGGBB (alpha 0: transparent); false outside.
  virtual bool GetPixels(int index, std::uint32_t* pixels) = 0;
};

class IAtelerImage {
 public:
  virtual ~IAtelerImage() = default;
  // An icon file (PNG) of 16 x 16: its index, -1 when it cannot be read.
  virtual int AddIcon(const char* file, int flags) = 0;
  // A strip of 16 x 16 images side by side in a PNG file, transparent where its pixels have the
  // mask colour: the index of its first image, -1 when it cannot be read. Images get consecutive
  // indexes.
  virtual int AddBitmap(const char* file, unsigned long mask, int flags,
                        unsigned long background) = 0;
  virtual IAtelerImageList* GetImageList() = 0;
};

class IAtelerTcl {
 public:
  virtual ~IAtelerTcl() = default;
  // Evaluates in the workbench interpreter; the Tcl code.
  virtual int Eval(int flags, const char* script) = 0;
  virtual Tcl_Interp* GetInterp() = 0;
  // The workbench's own environment.
  virtual IStdTclEnv* GetEnv() = 0;
  // An environment the workbench knows: it gets ::ScriptsDirectory and the Tcl servers prepare it.
  virtual int AddEnv(IStdTclEnv* env) = 0;
  virtual void EnterEnv(IStdTclEnv* env) = 0;
  virtual void LeaveEnv(IStdTclEnv* env) = 0;
};

// A change of a watched path calls Unload then Load of the watching data model, unless the path
// is suspended (Suspend and Resume nest).
class IAtelerSpy {
 public:
  virtual ~IAtelerSpy() = default;
  virtual void Watch(const char16_t* path, IStdDataModel* model) = 0;
  virtual void Unwatch(const char16_t* path, IStdDataModel* model) = 0;
  virtual void Suspend(const char16_t* path) = 0;
  virtual void Resume(const char16_t* path) = 0;
};

class IAtelerSelection {
 public:
  virtual ~IAtelerSelection() = default;
  // The model whose observers learn of every change of the selection.
  virtual IStdModel* GetSelectionModel() = 0;
  // The selected models, item 0 first; owned by the workbench.
  virtual IStdModels* GetModels() = 0;
  // flag 1: the model alone; 0: added to the selection.
  virtual void Select(IStdModel* model, int flag) = 0;
  virtual void Reset(int flag) = 0;
};

class IAtelerCommand {
 public:
  virtual ~IAtelerCommand() = default;
  // Lets the command's model prepare it, executes it and keeps it for undo; 0 on success.
  virtual int Execute(IStdCommand* command) = 0;
  virtual int Undo() = 0;
  virtual int Redo() = 0;
  // Commands' states follow the extension's answers again.
  virtual void RefreshCommands() = 0;

  // Commands of the extensions' command servers. A server's command gets a number of the
  // workbench (the same for the same command; registering again replaces its text and image).
  // text: "status\ntip\nmenu text"; image: an index of the image list, -1 for none.
  virtual int RegisterCommand(IStdCommandServer* server, int command, const char* text,
                              int image) = 0;
  // The workbench's number of the server's command; 0 when it was not registered.
  virtual int GetCommandNumber(IStdCommandServer* server, int command) = 0;
  // Menus and keys in the workbench's numbers.
  virtual void RegisterMenuBar(IStdCommandServer* server, const winkit::Menu& menu) = 0;
  // A toolbar of the server (its number, from 1); buttons: workbench numbers, 0 a separator.
  virtual int RegisterToolbar(IStdCommandServer* server, const char* name, int style) = 0;
  virtual void SetToolbarButtons(int toolbar, const int* commands, int count) = 0;
  virtual void RegisterAccelerators(IStdCommandServer* server,
                                    const std::vector<winkit::Accelerator>& keys) = 0;
  // A menu the workbench fills; its entries get the server's numbers from first on.
  virtual void ActivateDynamicMenu(IStdCommandServer* server, const char* name, int first) = 0;
  // The text of an entry of the server's dynamic menu by its number; "" for none.
  virtual std::string GetDynamicMenuText(IStdCommandServer* server, int command) = 0;
};

class IAtelerFrame {
 public:
  virtual ~IAtelerFrame() = default;
  virtual int RegisterWizard(const char* name, IStdExtension* extension, int flags) = 0;
  // The window-kit application whose MDI main frame holds the extensions' document windows
  // (their templates are made on it); null while the workbench shows no windows.
  virtual winkit::Application* GetWindowApplication() = 0;
};

// The object a program installs to answer the accessors.
class IWkxHost {
 public:
  virtual ~IWkxHost() = default;
  virtual IAteler* GetAteler() = 0;
  virtual IAtelerOutput* GetOutput() = 0;
  virtual IAtelerImage* GetImage() = 0;
  virtual IAtelerTcl* GetTcl() = 0;
  virtual IAtelerSpy* GetSpy() = 0;
  virtual IAtelerSelection* GetSelection() = 0;
  virtual IAtelerCommand* GetCommand() = 0;
  virtual IAtelerFrame* GetFrame() = 0;
  virtual winkit::DialogDriver* GetDialogs() = 0;
};

// Installs the workbench object (null: none); answers the previous one.
IWkxHost* WkxSetHost(IWkxHost* host);
IWkxHost* WkxGetHost();

IAteler* WkxGetAtelerInterface();
IAtelerOutput* WkxGetAtelerOutputInterface();
IAtelerImage* WkxGetAtelerImageInterface();
IAtelerTcl* WkxGetAtelerTclInterface();
IAtelerSpy* WkxGetAtelerSpyInterface();
IAtelerSelection* WkxGetAtelerSelectionInterface();
IAtelerCommand* WkxGetAtelerCommandInterface();
IAtelerFrame* WkxGetAtelerFrameInterface();
// The questions to the user go through this driver (the program's, or a script's in tests).
winkit::DialogDriver* WkxGetDialogDriver();

// The model's name (GetName), "" for none.
std::wstring WkxGetModelName(IStdModel* model);
// The edit name of the model's editable face, else its GetEditName; "" for none.
std::wstring WkxGetEditableModelEditName(IStdModel* model);
