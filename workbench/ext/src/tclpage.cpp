/*
 * Shows a settings page whose content and behaviour come from a script namespace. Page events run
 * the matching scripts: build when the window is made, context when the model changes, display and
 * validate as the page is shown and left, finish on OK and cancel on cancelling. The build script
 * gets the page's container handle as its argument. A script can hold the user on the page with
 * the DisableButton command, which switches the sheet's OK button; leaving the page tests that
 * button.
 */
#include "mvplugin/tclpage.h"

#include <tcl.h>

#include "hostcommon/interfaces.h"
#include "hostcommon/project.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/tclglue.h"
#include "mvplugin/tclwndinterp.h"
#include "winkit/form.h"

namespace {

// The page dialog's size in dialog units, on the pages' fixed base units.
constexpr int kWidth = 273;
constexpr int kHeight = 170;
constexpr winkit::DialogUnits kUnits{6, 13};

}  // namespace

CPageTcl::CPageTcl() : TsoToolSettingsPage(kTemplateId, "TCL") {}

CPageTcl::CPageTcl(IStdTclEnv* env, std::string ns)
    : TsoToolSettingsPage(kTemplateId, "TCL"), CScriptContainer(env, std::move(ns)) {
  EvalScript(GetScriptVarName(kScriptName), m_title);
}

CPageTcl::~CPageTcl() {
  // The widgets go before the window they live in.
  DeleteWidgets();
  // Both steps belong here: left to the member's own destruction, the window would go before the
  // container base's destructor reached the widgets.
  m_window.reset();
}

void CPageTcl::Run(const std::string& script) {
  EnterEnv();
  Eval(script);
  LeaveEnv();
}

void CPageTcl::RunContextScript() {
  std::string id;
  GetModelTclId(GetContextModel(), id);
  Run(GetScriptVarName(kScriptContext) + " " + id);
}

bool CPageTcl::OnInitDialog() {
  m_window = std::make_unique<QWidget>();
  m_window->resize(kUnits.X(kWidth), kUnits.Y(kHeight));
  if (CMrvDataServer* server = GetMrvDataServer()) m_pHelp = server;
  // The command's data is the widget interpreter and not the page, so it acts on whichever page is
  // bound when it runs.
  if (Tcl_Interp* interp = GetInterp())
    Tcl_CreateObjCommand(interp, "DisableButton", &CPageTcl::DisableButtonCommand, GetWndInterp(),
                         nullptr);
  if (TsoSettingsSheet* sheet = GetSheet()) sheet->EnableOK(true);
  // Bound before the build script runs, since a command that script calls finds its page through
  // the widget interpreter.
  if (CTclWndInterp* set = GetWndInterp()) set->Bind(this);
  Run(GetScriptVarName(kScriptBuild) + " " + GetHandle());
  // Set after the build script, so an earlier SetContext runs no context script on a page without
  // widgets. A model set by then is served by the next line.
  m_bInitialised = true;
  if (GetContextModel()) RunContextScript();
  return true;
}

void CPageTcl::SetContext(IStdModels* models) {
  TsoToolSettingsPage::SetContext(models);
  if (m_bInitialised) RunContextScript();
}

bool CPageTcl::OnSetActive() {
  const bool answer = TsoToolSettingsPage::OnSetActive();
  // The page shown is the one whose window shows.
  if (m_window) m_window->show();
  Run(GetScriptVarName(kScriptDisplay));
  return answer;
}

bool CPageTcl::OnKillActive() {
  const bool answer = TsoToolSettingsPage::OnKillActive();
  // A page that disabled OK keeps the user until it enables it again.
  if (TsoSettingsSheet* sheet = GetSheet(); sheet && !sheet->IsOKEnabled()) return false;
  // The validate script's outcome is not looked at; the base class's answer decides whether the
  // window is hidden.
  Run(GetScriptVarName(kScriptValidate));
  if (answer && m_window) m_window->hide();
  return answer;
}

void CPageTcl::OnOK() {
  EnterEnv();
  int finished = 0;
  // A script that fails, or answers something other than a boolean, counts as not finished, and
  // the project is not updated.
  if (EvalBool(GetScriptVarName(kScriptFinish), finished) != TCL_OK) finished = 0;
  LeaveEnv();
  IStdModel* context = GetContextModel();
  if (finished && context) {
    // The context may be the project itself or a model that leads to it through its data model.
    // Any other context ends with a null project and skips the update.
    auto* model = dynamic_cast<PrjModel*>(context);
    auto* project = dynamic_cast<PrjProjectModel*>(context);
    if (!project && model && model->GetPrjDataModel())
      project = model->GetPrjDataModel()->GetProjectModel();
    if (MrvDataModel* data = project ? MrvDataModel::GetDataModel(project) : nullptr) {
      IStdEditableModel* editable = nullptr;
      if (context->QueryInterface(IID_IStdEditableModel, reinterpret_cast<void**>(&editable)) ==
              S_OK &&
          editable) {
        editable->SetModifiedFlag(1);
        editable->Release();
      }
      data->Update(project);
    }
  }
  TsoToolSettingsPage::OnOK();
}

bool CPageTcl::OnQueryCancel() {
  if (TsoSettingsSheet* sheet = GetSheet()) {
    // Every script page of the sheet gets its cancel script, not just the one in front, and all of
    // them run in this page's environment.
    for (int i = 0; i < sheet->GetCount(); ++i)
      if (auto* page = dynamic_cast<CPageTcl*>(sheet->Item(i)))
        Run(page->GetScriptVarName(kScriptCancel));
  }
  return TsoToolSettingsPage::OnQueryCancel();
}

int CPageTcl::DisableButtonCommand(void* data, Tcl_Interp* interp, int objc,
                                   Tcl_Obj* const objv[]) {
  Tcl_ResetResult(interp);
  auto* set = static_cast<CTclWndInterp*>(data);
  auto* page = set ? dynamic_cast<CPageTcl*>(set->GetContainer()) : nullptr;
  TsoSettingsSheet* sheet = page ? page->GetSheet() : nullptr;
  if (!sheet) return TCL_OK;
  // Anything but a false boolean disables, a missing flag too.
  int flag = 1;
  if (objc < 2 || Tcl_GetBooleanFromObj(nullptr, objv[1], &flag) != TCL_OK) flag = 1;
  sheet->EnableOK(flag == 0);
  return TCL_OK;
}
