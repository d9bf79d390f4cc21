// The workbench's interfaces that extensions implement or call. Texts: identifiers, output and
// scripts are UTF-8; model names are wide (wchar_t); paths are 16-bit, as in the project library.
#pragma once

#include <string>

#include "hostcommon/unknown.h"

struct Tcl_Interp;
struct TclContext;
class IStdModel;
class IStdModels;
class IStdPageCollector;
class IStdDataModel;
class IStdObserver;
class IStdMessage;
class IStdCommand;
class IStdDataObject;
class IStdTclEnv;
class IAtelerRegistration;
class PrjDataModel;
class TsoStrings;
namespace winkit {
struct Menu;
}

// What the workbench knows of a loaded library: its servers report the extension they belong to.
class IStdExtension : public IUnknown {
 public:
  virtual int IsObsolete() = 0;
  // Start-up: the extension registers its components through the registration interface.
  virtual int InitExtension(IAtelerRegistration* registration) = 0;
  virtual const char* GetIdent() = 0;
  // The library's handle (dlopen's), null when unknown.
  virtual void* GetInstance() = 0;
};

class IStdWorker : public IStdExtension {};

class IStdDataServer : public IStdExtension {
 public:
  // The data model of a project or file of the project tree; null when the server has none.
  virtual IStdDataModel* CreateDataModel(PrjDataModel* model) = 0;
};

// A server registered with AddComponent.
class IStdComponent : public IUnknown {
 public:
  virtual IStdExtension* GetExtension() = 0;
  virtual const char* GetIdent() = 0;
};

// Receives the Tcl application models of an extension.
class IStdTclCollector {
 public:
  virtual ~IStdTclCollector() = default;
  virtual void Add(IStdModel* model) = 0;
};

// An extension's Tcl package: the workbench registers its record as a bridge context and tells
// it the context's number.
class IStdTclServer : public IStdComponent {
 public:
  virtual void SetTclContext(int context) = 0;
  virtual void GetApplications(IStdTclCollector* collector) = 0;
  // The model of an object of the package, kind being its Tcl kind; null when none.
  virtual IStdModel* GetModel(void* object, int kind) = 0;
  // Prepares an interpreter of the workbench.
  virtual void InitInterp(IStdTclEnv* env) = 0;
  virtual const TclContext* GetTclInfo() = 0;
  virtual int GetTclContext() = 0;
  virtual void* GetTclRoot() = 0;
};

class IStdHelpContext : public IStdComponent {
 public:
  virtual int GetHelpContext(void* window, int id) = 0;
  virtual int GetHelpContext(void* window, int id, int command) = 0;
  virtual unsigned long GetHelpFlags() = 0;
  virtual const char* GetHelpFile() = 0;
  virtual const char* GetHelpTitle() = 0;
};

// Called by the workbench when nothing else is pending.
class IStdIdle : public IStdComponent {
 public:
  virtual int OnIdle(long count) = 0;
};

// The Tcl command files an extension contributes; the workbench sources them.
class IStdMapFileServer : public IStdComponent {
 public:
  virtual const TsoStrings& GetMapFiles() = 0;
};

// A browser pane; the workbench shows it between AddBrowserServer and RemoveBrowserServer, with
// one tree per project node, whose top observer the server makes.
class IStdBrowserServer : public IStdComponent {
 public:
  // A new top observer of the project node's tree (count 0: the workbench adds the reference).
  virtual IStdObserver* CreateObserver(PrjDataModel* node) = 0;
  virtual const char* GetTitle() = 0;
  // The pane's 16 x 16 icon: a PNG file.
  virtual std::string GetIcon() = 0;
};
// Adds its pages to a property sheet being built for the selection.
class IStdPropertiesServer : public IStdComponent {
 public:
  virtual int AddPages(IStdModels* selection, IStdPageCollector* sheet) = 0;
};
class IStdPageCollector;
// A tool of the workbench: it gives the tool settings sheet its pages for a project.
class IStdTool : public IStdComponent {
 public:
  virtual void CreateSettingsPages(IStdModel* project, IStdPageCollector* receiver) = 0;
};

// An extension's commands: the workbench hands it the commands and enable questions of the
// numbers it registered (the server's own numbers) and asks it for context-menu entries.
class IStdCommandServer : public IStdComponent {
 public:
  // Merges the server's entries for the model (never null) into the menu; asking: the window
  // that builds the menu (its GetIdent names it).
  virtual void AddContextMenu(winkit::Menu& menu, IStdModel* model, IStdComponent* asking) = 0;
  // Carries the command out: 1 when one of the server's controllers handled it.
  virtual int OnCommand(int command) = 0;
  // The enable question: 1 enabled, 0 disabled, -1 when no controller knows the command.
  virtual int OnUpdateCommand(int command) = 0;
  // Why a disabled command is disabled, for the grayed entry; "" when enabled or not said.
  virtual std::string GetDisabledReason(int) { return std::string(); }
};

// A Tcl environment: an interpreter the workbench knows of.
class IStdTclEnv : public IUnknown {
 public:
  virtual IStdTclEnv* GetParentEnv() = 0;
  virtual Tcl_Interp* GetInterp() = 0;
};

// A notification or a command passed to observers; GetType is its kind (1025, 1030, 1035 ...).
class IStdMessage : public IUnknown {
 public:
  virtual int GetType() = 0;
};

// An undoable command. Execute and Undo answer 0 on success.
class IStdCommand : public IStdMessage {
 public:
  virtual int Execute() = 0;
  virtual int Undo() = 0;
  virtual int Redo() = 0;
  virtual std::string GetActionText() = 0;
  // The model the command works on, null for none.
  virtual IStdModel* GetModel() = 0;
};

class IStdObserver : public IUnknown {
 public:
  virtual void SetModel(IStdModel* model) = 0;
  virtual void OnUpdate(IStdModel* model, IStdMessage* message) = 0;
  virtual void OnCloseModel(IStdModel* model) = 0;
  virtual void OnActivate(IStdModel* model) = 0;
  virtual IStdModel* GetModel() = 0;
};

// What MapRef calls for each referenced model; a non-zero answer stops the walk.
using StdMapRefProc = long (*)(IStdModel* model, void* data);

struct TsoUmlInfo {
  const char* className;
};

class IStdModel : public IUnknown {
 public:
  virtual int GetKind() const = 0;
  virtual int AddObserver(IStdObserver* observer) = 0;
  virtual int RemoveObserver(IStdObserver* observer) = 0;
  virtual void UpdateAllObservers(IStdObserver* sender, IStdMessage* message) = 0;
  // Opens the model; 1 when something took it.
  virtual int OnActivate() = 0;
  virtual long MapRef(int kind, StdMapRefProc proc, void* data) const = 0;
  virtual IStdDataModel* GetDataModel() = 0;
  virtual IStdModel* GetOwner() = 0;
  virtual IStdDataServer* GetDataServer() = 0;
  virtual const TsoUmlInfo* GetUmlInfo() const = 0;
  // The name by the buffer rule: a null buffer answers the length; otherwise at most size - 1
  // characters are copied, a 0 ends them and their number is answered.
  virtual int GetName(wchar_t* buffer, int size) const = 0;
  virtual int GetImage() const = 0;
  virtual std::wstring GetName() const = 0;
  virtual std::wstring GetEditName() const = 0;
  // Called before a command runs on the model.
  virtual void PrepareCommand(IStdCommand* command, int& flag) = 0;
  // Paste and drag and drop onto the model; by default it takes nothing. keyState carries the
  // keys held during the drag (0x8: the control key); a command handed back is the caller's to
  // run and release.
  virtual int CanPaste(IStdDataObject*) { return 0; }
  virtual int OnPaste(IStdDataObject*, IStdCommand*&) { return 0; }
  virtual int OnDragOver(IStdDataObject*, unsigned long /*keyState*/) { return 0; }
  virtual unsigned long OnDropEx(IStdDataObject*, unsigned long /*effect*/, unsigned long,
                                 IStdCommand*&) {
    return 0;
  }
};

class IStdWrapperModel : public IUnknown {
 public:
  virtual void LinkWrappedObject(void* object) = 0;
  virtual void* GetWrappedObject() const = 0;
  virtual int GetSubKind() const = 0;
};

class IStdTclModel : public IUnknown {
 public:
  virtual IStdTclServer* GetTclServer() = 0;
  virtual IStdModel* GetTclApplication() = 0;
  // The bridge context the model's object belongs to (-1: none).
  virtual int GetTclCreateContext() = 0;
  virtual const TclContext* GetTclInfo() = 0;
  virtual int GetTclRtti() const = 0;
};

class IStdEditableModel : public IUnknown {
 public:
  virtual int IsEditable(unsigned long how) = 0;
  // Answers the previous flag.
  virtual int SetModifiedFlag(int flag) = 0;
  // Whether the name is acceptable (1) for a rename.
  virtual int OnRename(const wchar_t* name) = 0;
  virtual int SetName(const wchar_t* name) = 0;
  virtual void Deconnect() = 0;
  virtual void Reconnect() = 0;
  virtual int LinkRef(int kind, void* target, int a, int b) = 0;
  virtual int UnlinkRef(int kind, void* target, int* a, int* b) = 0;
  virtual int GetEditName(wchar_t* buffer, int size) const = 0;
  virtual int IsModified() = 0;
};

// A model whose file the workbench watches.
class IStdSpied : public IUnknown {
 public:
  virtual int IsModified() = 0;
};

class IStdDataModel : public IUnknown {
 public:
  virtual int GetDataKind() = 0;
  // 0 on success, -1 on failure.
  virtual int Load() = 0;
  virtual int Unload() = 0;
  virtual int Save(const char16_t* path) = 0;
  virtual int OnActivate() = 0;
  virtual int GetImage() = 0;
};

// A list of models (the selection, the open projects).
class IStdModels : public IUnknown {
 public:
  virtual int GetCount() = 0;
  // Item 0 first; null outside the list.
  virtual IStdModel* Item(int index) = 0;
};

// What a drag carries.
class IStdDataObject : public IUnknown {
 public:
  virtual IStdModels* GetModels() = 0;
};

// A model that takes drops: OnDragOver answers the effect it accepts (0: none), OnDropEx 1 when
// the drop was taken.
class IStdDropTarget : public IUnknown {
 public:
  virtual int OnDragOver(IStdDataObject* data) = 0;
  virtual int OnDropEx(IStdDataObject* data, int effect) = 0;
};

class IAteler;

// An editor library's editor (its export "CreateEditor" answers it): opened on the first
// activation of a model of its class.
class ITsoEditor : public IUnknown {
 public:
  // Opens the model's editors; 1 when it took the model.
  virtual int Activate(IStdModel* model) = 0;
  virtual void ModelHook1(IStdModel* model) = 0;
  virtual void ModelHook2(IStdModel* model, int value) = 0;
  virtual void ModelHook3(IStdModel* model) = 0;
  virtual void Initialize(IAteler* workbench, IStdExtension* extension) = 0;
  virtual IStdExtension* GetExtension() = 0;
  virtual void Shutdown() = 0;
  // 0: the library is not to be unloaded.
  virtual int CanUnload() = 0;
  virtual IStdHelpContext* GetHelpContext() = 0;
};

using CreateEditorProc = ITsoEditor* (*)();
