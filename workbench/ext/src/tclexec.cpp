/*
 * Lets scripts name live C++ objects by text handles, and runs scripts in the interpreter of a
 * borrowed environment. One process-wide table maps serial numbers to a kind and a pointer; a
 * container enters itself at construction and takes itself out first thing in its destructor. The
 * evaluators go through Eval and then read the interpreter's result, so that result must be taken
 * before anything else evaluates there. A container also owns its widgets, and drops them when the
 * window they sit in is destroyed or when it goes itself.
 */
#include "mvplugin/tclexec.h"

#include <tcl.h>

#include <QObject>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <utility>

#include "hostcommon/ateler.h"
#include "hostcommon/interfaces.h"
#include "mvplugin/tclwidgets.h"
#include "tclbridge/tclbridge.h"

// ---- handles of live objects

namespace mrvtcl {
namespace {

struct LiveObject {
  HandleKind kind;
  void* object;
};

// The table holds plain pointers and owns nothing: whoever adds an object must remove its handle
// before the object dies.
struct HandleTable {
  // Serials start at 1, so the 0 that SerialOf gives for unreadable text matches no entry.
  uint64_t next = 1;
  std::unordered_map<uint64_t, LiveObject> live;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

// The serial of a handle: hexadecimal digits, "0x" optional, nothing else; 0 for anything else.
uint64_t SerialOf(std::string_view handle) {
  if (handle.size() > 2 && handle[0] == '0' && (handle[1] == 'x' || handle[1] == 'X'))
    handle.remove_prefix(2);
  // Sixteen hexadecimal digits fill a uint64_t, so longer text is refused even when it only has
  // extra leading zeros.
  if (handle.empty() || handle.size() > 16) return 0;
  uint64_t serial = 0;
  const auto [end, error] =
      std::from_chars(handle.data(), handle.data() + handle.size(), serial, 16);
  // from_chars stops at the first character that is no digit, so the end check is what refuses
  // "1fz" or a bare "0x".
  if (error != std::errc() || end != handle.data() + handle.size()) return 0;
  return serial;
}

std::string HandleText(uint64_t serial) {
  char digits[20];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, serial, 16);
  (void)error;
  return "0x" + std::string(digits, end);
}

}  // namespace

std::string AddHandle(HandleKind kind, void* object) {
  HandleTable& table = Table();
  // Serials count up and are not handed out again, so a handle a script kept after its object went
  // finds nothing rather than a newer object. Serial 26 reads "0x1a".
  const uint64_t serial = table.next++;
  table.live.emplace(serial, LiveObject{kind, object});
  return HandleText(serial);
}

void RemoveHandle(std::string_view handle) { Table().live.erase(SerialOf(handle)); }

// The caller casts the untyped pointer on the strength of the kind test, so a handle of another
// kind has to give null.
void* FindHandle(HandleKind kind, std::string_view handle) {
  const HandleTable& table = Table();
  const auto found = table.live.find(SerialOf(handle));
  if (found == table.live.end() || found->second.kind != kind) return nullptr;
  return found->second.object;
}

}  // namespace mrvtcl

// ---- executor

CTclEnvExecutor::CTclEnvExecutor(IStdTclEnv* env, std::string ns)
    : m_pEnv(env), m_namespace(std::move(ns)) {}

CTclEnvExecutor::~CTclEnvExecutor() { m_pEnv = nullptr; }

void CTclEnvExecutor::SetEnv(IStdTclEnv* env, std::string ns) {
  m_pEnv = env;
  m_namespace = std::move(ns);
}

Tcl_Interp* CTclEnvExecutor::GetInterp() const { return m_pEnv ? m_pEnv->GetInterp() : nullptr; }

int CTclEnvExecutor::Eval(const std::string& script) {
  Tcl_Interp* interp = GetInterp();
  if (!interp) return TCL_ERROR;
  return TclApiEvalString(interp, script.c_str());
}

int CTclEnvExecutor::EvalScript(const std::string& script, std::string& result) {
  result.clear();
  const int code = Eval(script);
  if (code == TCL_OK) result = Tcl_GetStringResult(GetInterp());
  return code;
}

int CTclEnvExecutor::EvalList(const std::string& script, std::vector<std::string>& result) {
  result.clear();
  const int code = Eval(script);
  if (code != TCL_OK) return code;
  Tcl_Obj* answer = Tcl_GetObjResult(GetInterp());
  int count = 0;
  Tcl_Obj** elements = nullptr;
  // A result that is no list gives no element, and the evaluation's code.
  if (Tcl_ListObjGetElements(nullptr, answer, &count, &elements) != TCL_OK) return code;
  for (int i = 0; i < count; ++i) result.emplace_back(Tcl_GetString(elements[i]));
  return code;
}

// The script's own failure is returned as it is. An answer that does not convert gives the
// converter's code, and result stays 0.
int CTclEnvExecutor::EvalNumber(const std::string& script, int& result,
                                int (*convert)(Tcl_Interp*, const char*, int*)) {
  result = 0;
  const int code = Eval(script);
  if (code != TCL_OK) return code;
  Tcl_Interp* interp = GetInterp();
  // Copied first, because a failing converter writes its error message over the interpreter's
  // result.
  const std::string answer = Tcl_GetStringResult(interp);
  int value = 0;
  const int converted = convert(interp, answer.c_str(), &value);
  if (converted == TCL_OK) result = value;
  return converted;
}

int CTclEnvExecutor::EvalBool(const std::string& script, int& result) {
  return EvalNumber(script, result, Tcl_GetBoolean);
}

int CTclEnvExecutor::EvalInt(const std::string& script, int& result) {
  return EvalNumber(script, result, Tcl_GetInt);
}

void CTclEnvExecutor::EnterEnv(int /*unused*/) {
  if (IAtelerTcl* tcl = WkxGetAtelerTclInterface()) tcl->EnterEnv(m_pEnv);
}

void CTclEnvExecutor::LeaveEnv() {
  if (IAtelerTcl* tcl = WkxGetAtelerTclInterface()) tcl->LeaveEnv(m_pEnv);
}

// The order of the table must fit the member numbers callers pass; a number outside it gives the
// bare namespace. With namespace "::p", member 1 gives "::p::build".
std::string CTclEnvExecutor::GetScriptVarName(int member) const {
  // Indexed by member number; 18 has no suffix.
  static const char* const kSuffixes[] = {
      "::name",  "::build",  "::validate", "::display", "::close", "::available",
      "::image", "::next",   "::back",     "::icon",    "::help",  "::kind",
      "::pages", "::start",  "::finish",   "::suffix",  "::width", "::height",
      "",        "::cancel", "::context",  "::timer"};
  constexpr int kCount = static_cast<int>(sizeof kSuffixes / sizeof kSuffixes[0]);
  if (member < 0 || member >= kCount) return m_namespace;
  return m_namespace + kSuffixes[member];
}

// ---- container

CScriptContainer::CScriptContainer()
    : m_handle(mrvtcl::AddHandle(mrvtcl::HandleKind::kContainer, this)),
      m_watcher(std::make_unique<QObject>()) {}

CScriptContainer::CScriptContainer(IStdTclEnv* env, std::string ns)
    : CTclEnvExecutor(env, std::move(ns)),
      m_handle(mrvtcl::AddHandle(mrvtcl::HandleKind::kContainer, this)),
      m_watcher(std::make_unique<QObject>()) {}

CScriptContainer::~CScriptContainer() {
  // The handle goes first, so a script run while the widgets are deleted cannot reach the
  // container through it. Dropping the watcher then cuts the connection to the parent's destroyed
  // signal, whose slot uses this.
  mrvtcl::RemoveHandle(m_handle);
  m_watcher.reset();
  DeleteWidgets();
}

CTclWnd* CScriptContainer::AddWidget(std::unique_ptr<CTclWnd> widget) {
  if (!widget) return nullptr;
  if (QWidget* window = widget->GetWnd()) WatchParent(window->parentWidget());
  m_widgets.push_back(std::move(widget));
  return m_widgets.back().get();
}

// One parent is watched at a time: a widget with a different parent moves the watch there.
void CScriptContainer::WatchParent(QWidget* parent) {
  if (!parent || parent == m_pWatched || !m_watcher) return;
  if (m_pWatched) QObject::disconnect(m_pWatched, nullptr, m_watcher.get(), nullptr);
  m_pWatched = parent;
  // The widgets go with the page window they live in.
  QObject::connect(parent, &QObject::destroyed, m_watcher.get(), [this] {
    m_pWatched = nullptr;
    DeleteWidgets();
  });
}

CTclWnd* CScriptContainer::GetWidget(size_t index) const {
  return index < m_widgets.size() ? m_widgets[index].get() : nullptr;
}

void CScriptContainer::DeleteWidgets() {
  // A widget's script may still run while others go: take the list first.
  std::vector<std::unique_ptr<CTclWnd>> widgets = std::move(m_widgets);
  m_widgets.clear();
  // The widgets die here, when GetWidget already answers null for every index.
  widgets.clear();
}

std::string CScriptContainer::DumpWidgets() const {
  std::string dump;
  for (const std::unique_ptr<CTclWnd>& widget : m_widgets) {
    std::string line;
    dump += widget->Describe(line);
    dump += '\n';
  }
  return dump;
}

CScriptContainer* CScriptContainer::FromHandle(std::string_view handle) {
  // The table was given a CScriptContainer pointer as void*, so the cast back must name that same
  // type and not a class derived from it.
  return static_cast<CScriptContainer*>(mrvtcl::FindHandle(mrvtcl::HandleKind::kContainer, handle));
}
