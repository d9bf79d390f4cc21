// The widget commands of Tcl pages: fifteen creation commands ("Label", "Edit", "Tree" ...,
// and "Group") registered in the interpreter of a Tcl environment, each making one widget on the
// bound container and answering its handle, which is also the name of the widget's own command.
// That command reads "-option value" words left to right against the option tables of its kind
// (tables/widgets.tbl, generated into C++ by the build): an option that is the last word is
// queried and its answer becomes the result. Widget commands always answer TCL_OK.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CScriptContainer;
class CTclWnd;
class IStdTclEnv;
struct Tcl_Interp;
struct Tcl_Obj;

// One row of an option table: the option's name without its dash, what setting it does, what a
// query answers (either may be null), and the kind of value it takes (1 boolean, 2 integer,
// 3 text, 4 texts, 5 models, 6 one model, 7 the Tcl value).
struct TclWndOption {
  const char* name;
  void (*setter)(Tcl_Interp* interp, CTclWnd* wnd, Tcl_Obj* value);
  Tcl_Obj* (*getter)(Tcl_Interp* interp, const CTclWnd* wnd);
  int kind;
};

// A creation command: its name, the widget it makes, and the kind's option tables (each ended
// by a row with a null name, the list by a null table; the common table first).
struct TclWndCommand {
  const char* name;
  std::unique_ptr<CTclWnd> (*make)(IStdTclEnv* env);
  const TclWndOption* const* tables;
};

// The creation commands in their table order (generated).
const TclWndCommand* MrvWidgetCommands(size_t& count);
// The creation command of a widget kind ("Tree" ...); null for none.
const TclWndCommand* MrvFindWidgetCommand(std::string_view kind);

// Values crossing into and out of the option tables.
bool MrvTextsOfList(Tcl_Obj* list, std::vector<std::string>& texts);
Tcl_Obj* MrvTextObj(const std::string& text);
Tcl_Obj* MrvListOfTexts(const std::vector<std::string>& texts);

// Runs the option words of a widget command, objv[first] on, against the tables (the widget
// command's step 3; the begin and end hooks are the caller's).
void MrvApplyOptions(Tcl_Interp* interp, CTclWnd* wnd, const TclWndOption* const* tables, int first,
                     int objc, Tcl_Obj* const objv[]);

// The widget command set of one Tcl environment.
class CTclWndInterp {
 public:
  explicit CTclWndInterp(IStdTclEnv* env) : m_pEnv(env) {}
  CTclWndInterp(const CTclWndInterp&) = delete;
  CTclWndInterp& operator=(const CTclWndInterp&) = delete;
  // Takes the creation commands out of the interpreter again.
  virtual ~CTclWndInterp();

  // Binds the container that new widgets are made on and (again) registers the creation
  // commands in the environment's interpreter, replacing commands of those names.
  void Bind(CScriptContainer* container);
  // The bound container while it lives; null otherwise.
  CScriptContainer* GetContainer() const;
  IStdTclEnv* GetEnv() const { return m_pEnv; }
  // The bound container's next control identifier (then counted on); -1 when none is bound.
  int TakeControlId();

 private:
  static int CreateCmd(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  static int GroupCmd(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  static int WidgetCmd(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  static void WidgetCmdDeleted(void* data);
  static void InterpDeleted(void* data, Tcl_Interp* interp);

  // The bound container by its handle, so that a container gone finds nothing.
  std::string m_boundHandle;
  IStdTclEnv* m_pEnv = nullptr;
  Tcl_Interp* m_pInterp = nullptr;
  // One record per creation command: the set and the command it stands for.
  struct CCreation {
    CTclWndInterp* set;
    const TclWndCommand* command;
  };
  std::vector<std::unique_ptr<CCreation>> m_creations;
};
