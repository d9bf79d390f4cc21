// Tcl pages: a page is a Tcl namespace of the build tool's environment whose procedures the
// extension calls (its title, its controls, showing, validating, finishing, cancelling). The
// executor evaluates scripts there; the container is the parent object that the widget commands
// create widgets on. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IStdTclEnv;
class CTclWnd;
class CTclWndInterp;
class QObject;
class QWidget;
struct Tcl_Interp;

// The page members: GetScriptVarName appends the suffix of the number ("::name" ...); 18 and
// every number outside the table give the bare namespace.
enum ScriptMember : int {
  kScriptName = 0,
  kScriptBuild = 1,
  kScriptValidate = 2,
  kScriptDisplay = 3,
  kScriptClose = 4,
  kScriptAvailable = 5,
  kScriptImage = 6,
  kScriptNext = 7,
  kScriptBack = 8,
  kScriptIcon = 9,
  kScriptHelp = 10,
  kScriptKind = 11,
  kScriptPages = 12,
  kScriptStart = 13,
  kScriptFinish = 14,
  kScriptSuffix = 15,
  kScriptWidth = 16,
  kScriptHeight = 17,
  kScriptNamespace = 18,
  kScriptCancel = 19,
  kScriptContext = 20,
  kScriptTimer = 21,
};

// Evaluates scripts in a Tcl environment of the workbench for one page namespace. Evaluation
// errors are not reported: the operations answer the Tcl code (1 for an error), leave their out
// value empty (0 for numbers) and the interpreter keeps its message as its result. Callers
// evaluate between EnterEnv and LeaveEnv.
class CTclEnvExecutor {
 public:
  // No environment, empty namespace (a page made by its class factory).
  CTclEnvExecutor() = default;
  // The environment is not owned; the namespace is given without trailing "::".
  CTclEnvExecutor(IStdTclEnv* env, std::string ns);
  CTclEnvExecutor(const CTclEnvExecutor&) = delete;
  CTclEnvExecutor& operator=(const CTclEnvExecutor&) = delete;
  virtual ~CTclEnvExecutor();

  // The environment's interpreter; null without environment.
  virtual Tcl_Interp* GetInterp() const;
  // Evaluates the script (TclApiEvalString); the Tcl code.
  virtual int Eval(const std::string& script);
  // On code 0 the interpreter's string result.
  virtual int EvalScript(const std::string& script, std::string& result);
  // On code 0 the elements of the result; a result that is no list gives none and code 0.
  virtual int EvalList(const std::string& script, std::vector<std::string>& result);
  // On code 0 the result read by the Tcl boolean rules; the conversion's code.
  virtual int EvalBool(const std::string& script, int& result);
  // As EvalBool with the Tcl integer rules.
  virtual int EvalInt(const std::string& script, int& result);
  // The workbench's EnterEnv / LeaveEnv of the environment (the argument is not used).
  virtual void EnterEnv(int unused = 0);
  virtual void LeaveEnv();

  // The namespace followed by the member's suffix.
  std::string GetScriptVarName(int member) const;
  IStdTclEnv* GetEnv() const { return m_pEnv; }
  const std::string& GetNamespace() const { return m_namespace; }
  // For a page made by its class factory: the environment and namespace it runs in.
  void SetEnv(IStdTclEnv* env, std::string ns);

 private:
  // Evaluates, then converts the string result.
  int EvalNumber(const std::string& script, int& result,
                 int (*convert)(Tcl_Interp*, const char*, int*));

  IStdTclEnv* m_pEnv = nullptr;
  std::string m_namespace;
};

// An executor that owns controls: the widget commands create their widgets on it (their
// -parent names it by its handle), take their control identifiers from it (from 1000) and hand
// it each widget. The container owns its widgets: they die with it, or earlier with the page
// window they live in (DeleteWidgets, also run when that window is destroyed).
class CScriptContainer : public CTclEnvExecutor {
 public:
  CScriptContainer();
  CScriptContainer(IStdTclEnv* env, std::string ns);
  ~CScriptContainer() override;

  // Takes the widget (its window a child of GetParentWnd) and records it in creation order;
  // answers it.
  virtual CTclWnd* AddWidget(std::unique_ptr<CTclWnd> widget);
  // The window the container's widgets are made in; the derived page answers its dialog window.
  virtual QWidget* GetParentWnd() = 0;

  CTclWndInterp* GetWndInterp() const { return m_pWndInterp; }
  void SetWndInterp(CTclWndInterp* set) { m_pWndInterp = set; }
  // The next control identifier, then counts on.
  int TakeControlId() { return m_nNextId++; }
  int GetNextControlId() const { return m_nNextId; }

  // The widgets in creation order.
  size_t GetWidgetCount() const { return m_widgets.size(); }
  CTclWnd* GetWidget(size_t index) const;
  // Deletes every widget (their commands go with them).
  void DeleteWidgets();
  // One line a widget in creation order (its Describe: kind, pixel geometry, text, state, own
  // options).
  std::string DumpWidgets() const;

  // The text scripts name the container by: "0x" and a lower-case hexadecimal serial.
  const std::string& GetHandle() const { return m_handle; }
  // The live container of a handle ("0x" optional); null for anything else (0, unknown, stale,
  // a widget's handle, trailing characters).
  static CScriptContainer* FromHandle(std::string_view handle);

 private:
  void WatchParent(QWidget* parent);

  int m_nNextId = 1000;
  CTclWndInterp* m_pWndInterp = nullptr;
  std::vector<std::unique_ptr<CTclWnd>> m_widgets;
  std::string m_handle;
  // Receives the page window's end; its connections go with it.
  std::unique_ptr<QObject> m_watcher;
  QWidget* m_pWatched = nullptr;
};

// Handles of live objects that scripts receive: "0x" and a serial in lower-case hexadecimal,
// never an address. Serials are never reused, so a stale handle finds nothing.
namespace mrvtcl {

enum class HandleKind { kContainer, kWidget };
// A new serial for the object; its handle text.
std::string AddHandle(HandleKind kind, void* object);
// Forgets the handle (the object dies).
void RemoveHandle(std::string_view handle);
// The live object of that kind behind the handle; null otherwise.
void* FindHandle(HandleKind kind, std::string_view handle);

}  // namespace mrvtcl
