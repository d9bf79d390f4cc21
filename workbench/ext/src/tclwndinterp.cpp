#include "mvplugin/tclwndinterp.h"

#include <tcl.h>

#include <cstring>

#include "hostcommon/interfaces.h"
#include "mvplugin/tclexec.h"
#include "mvplugin/tclwidgets.h"

namespace {

constexpr const char* kParentError = ", the adress passed in the -parent option is not valid";

// The command name a widget command was created under (its handle), owned by the command.
struct CWidgetCmdData {
  std::string handle;
};

}  // namespace

const TclWndCommand* MrvFindWidgetCommand(std::string_view kind) {
  size_t count = 0;
  const TclWndCommand* commands = MrvWidgetCommands(count);
  for (size_t i = 0; i < count; ++i)
    if (kind == commands[i].name) return &commands[i];
  return nullptr;
}

bool MrvTextsOfList(Tcl_Obj* list, std::vector<std::string>& texts) {
  int count = 0;
  Tcl_Obj** items = nullptr;
  if (Tcl_ListObjGetElements(nullptr, list, &count, &items) != TCL_OK) return false;
  texts.clear();
  for (int i = 0; i < count; ++i) texts.emplace_back(Tcl_GetString(items[i]));
  return true;
}

Tcl_Obj* MrvTextObj(const std::string& text) {
  return Tcl_NewStringObj(text.data(), static_cast<int>(text.size()));
}

Tcl_Obj* MrvListOfTexts(const std::vector<std::string>& texts) {
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  for (const std::string& text : texts) Tcl_ListObjAppendElement(nullptr, list, MrvTextObj(text));
  return list;
}

void MrvApplyOptions(Tcl_Interp* interp, CTclWnd* wnd, const TclWndOption* const* tables, int first,
                     int objc, Tcl_Obj* const objv[]) {
  // The handle, to see whether a script run by a setter deleted the widget.
  const std::string handle = wnd->GetHandle();
  Tcl_Obj* answer = nullptr;
  for (int pos = first; pos < objc; ++pos) {
    const char* word = Tcl_GetString(objv[pos]);
    if (word[0] != '-') continue;
    const char* option = word + 1;
    for (const TclWndOption* const* table = tables; *table; ++table) {
      for (const TclWndOption* row = *table; row->name; ++row) {
        if (std::strcmp(row->name, option) != 0) continue;
        if (pos == objc - 1) {
          if (!row->getter) continue;
          Tcl_Obj* got = row->getter(interp, wnd);
          Tcl_IncrRefCount(got);
          if (answer) Tcl_DecrRefCount(answer);
          answer = got;
        } else {
          if (!row->setter) continue;
          row->setter(interp, wnd, objv[pos + 1]);
          ++pos;
          if (CTclWnd::FromHandle(handle) != wnd) {
            if (answer) Tcl_DecrRefCount(answer);
            Tcl_ResetResult(interp);
            return;
          }
        }
      }
    }
  }
  if (answer) {
    Tcl_SetObjResult(interp, answer);
    Tcl_DecrRefCount(answer);
  } else {
    Tcl_ResetResult(interp);
  }
}

CTclWndInterp::~CTclWndInterp() {
  if (!m_pInterp) return;
  Tcl_Interp* interp = m_pInterp;
  // The commands' records go with this set: take the commands out of the interpreter first.
  for (const auto& creation : m_creations) {
    Tcl_CmdInfo info;
    if (Tcl_GetCommandInfo(interp, creation->command->name, &info) &&
        info.objClientData == creation.get())
      Tcl_DeleteCommand(interp, creation->command->name);
  }
  Tcl_CmdInfo info;
  if (Tcl_GetCommandInfo(interp, "Group", &info) && info.objClientData == this)
    Tcl_DeleteCommand(interp, "Group");
  Tcl_DontCallWhenDeleted(interp, InterpDeleted, this);
}

void CTclWndInterp::InterpDeleted(void* data, Tcl_Interp* /*interp*/) {
  static_cast<CTclWndInterp*>(data)->m_pInterp = nullptr;
}

void CTclWndInterp::Bind(CScriptContainer* container) {
  m_boundHandle = container ? container->GetHandle() : std::string();
  Tcl_Interp* interp = m_pEnv ? m_pEnv->GetInterp() : nullptr;
  if (!interp) return;
  if (interp != m_pInterp) {
    if (m_pInterp) Tcl_DontCallWhenDeleted(m_pInterp, InterpDeleted, this);
    m_pInterp = interp;
    Tcl_CallWhenDeleted(interp, InterpDeleted, this);
  }
  if (m_creations.empty()) {
    size_t count = 0;
    const TclWndCommand* commands = MrvWidgetCommands(count);
    for (size_t i = 0; i < count; ++i)
      m_creations.push_back(std::make_unique<CCreation>(CCreation{this, &commands[i]}));
  }
  for (const auto& creation : m_creations)
    Tcl_CreateObjCommand(interp, creation->command->name, CreateCmd, creation.get(), nullptr);
  Tcl_CreateObjCommand(interp, "Group", GroupCmd, this, nullptr);
}

CScriptContainer* CTclWndInterp::GetContainer() const {
  return m_boundHandle.empty() ? nullptr : CScriptContainer::FromHandle(m_boundHandle);
}

int CTclWndInterp::TakeControlId() {
  CScriptContainer* container = GetContainer();
  return container ? container->TakeControlId() : -1;
}

int CTclWndInterp::CreateCmd(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const auto* creation = static_cast<const CCreation*>(data);
  CTclWndInterp* set = creation->set;
  const TclWndCommand* command = creation->command;

  // The container named by the first -parent: a live container's handle, nothing else.
  CScriptContainer* container = nullptr;
  for (int i = 1; i < objc; ++i) {
    if (std::strcmp(Tcl_GetString(objv[i]), "-parent") != 0) continue;
    if (i + 1 < objc) container = CScriptContainer::FromHandle(Tcl_GetString(objv[i + 1]));
    break;
  }
  if (!container) {
    std::string message = std::string("error: ") + command->name + kParentError;
    Tcl_SetObjResult(interp, MrvTextObj(message));
    return TCL_ERROR;
  }

  std::unique_ptr<CTclWnd> made = command->make(set->m_pEnv);
  int id = set->TakeControlId();
  if (id < 0) id = container->TakeControlId();
  made->Create(id, container->GetParentWnd(), interp, objc, objv);
  CTclWnd* wnd = container->AddWidget(std::move(made));
  const std::string handle = wnd->GetHandle();

  auto* cmdData = new CWidgetCmdData{handle};
  Tcl_Command token =
      Tcl_CreateObjCommand(interp, handle.c_str(), WidgetCmd, cmdData, WidgetCmdDeleted);
  wnd->SetCommand(interp, token);

  // The options given at creation, in the order written, through the widget's own command.
  std::vector<Tcl_Obj*> words(objv, objv + objc);
  words[0] = MrvTextObj(handle);
  for (Tcl_Obj* word : words) Tcl_IncrRefCount(word);
  Tcl_EvalObjv(interp, objc, words.data(), TCL_EVAL_GLOBAL);
  for (Tcl_Obj* word : words) Tcl_DecrRefCount(word);

  Tcl_Obj* result = MrvTextObj(handle);
  Tcl_IncrRefCount(result);
  // Options may have run scripts; the widget may be gone since.
  if (CTclWnd* alive = CTclWnd::FromHandle(handle)) {
    const std::string variable = alive->GetVariable();
    // The variable of that name gets the handle as its value; the name is never evaluated.
    if (!variable.empty()) {
      Tcl_Obj* name = MrvTextObj(variable);
      Tcl_IncrRefCount(name);
      Tcl_ObjSetVar2(interp, name, nullptr, result, 0);
      Tcl_DecrRefCount(name);
    }
  }
  Tcl_SetObjResult(interp, result);
  Tcl_DecrRefCount(result);
  return TCL_OK;
}

int CTclWndInterp::GroupCmd(void* /*data*/, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  bool first = true;
  for (int i = 1; i < objc; ++i) {
    CTclWnd* wnd = CTclWnd::FromHandle(Tcl_GetString(objv[i]));
    if (!wnd) continue;
    if (first)
      wnd->ChangeStyle(0, mrvstyle::kGroup);
    else
      wnd->ChangeStyle(mrvstyle::kGroup, 0);
    first = false;
  }
  Tcl_ResetResult(interp);
  return TCL_OK;
}

int CTclWndInterp::WidgetCmd(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const auto* cmdData = static_cast<const CWidgetCmdData*>(data);
  Tcl_ResetResult(interp);
  CTclWnd* wnd = CTclWnd::FromHandle(cmdData->handle);
  if (!wnd) return TCL_OK;
  const TclWndCommand* command = MrvFindWidgetCommand(wnd->GetKindName());
  if (!command) return TCL_OK;
  wnd->BeginOptions();
  MrvApplyOptions(interp, wnd, command->tables, 1, objc, objv);
  if (CTclWnd::FromHandle(cmdData->handle) == wnd) wnd->EndOptions();
  return TCL_OK;
}

void CTclWndInterp::WidgetCmdDeleted(void* data) {
  auto* cmdData = static_cast<CWidgetCmdData*>(data);
  // The interpreter (or a script's rename) took the command away: the widget forgets it.
  if (CTclWnd* wnd = CTclWnd::FromHandle(cmdData->handle)) wnd->ForgetCommand();
  delete cmdData;
}
