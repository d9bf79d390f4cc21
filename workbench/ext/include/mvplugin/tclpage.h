// A tool settings page whose content and behaviour come from a Tcl page namespace of the build
// tool's environment: the namespace names it ("::name"), builds its controls with the widget
// commands ("::build <page handle>"), hears its context ("::context <id>"), its showing
// ("::display"), its leaving ("::validate"), the sheet's OK ("::finish", a boolean: true marks
// the context's project modified and brings its loaded modules in line) and Cancel ("::cancel"
// of every Tcl page of the sheet). Its scripts get "DisableButton <flag>" for the sheet's OK.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "hostcommon/settings.h"
#include "mvplugin/tclexec.h"

class IStdHelpContext;
struct Tcl_Obj;

class CPageTcl : public TsoToolSettingsPage, public CScriptContainer {
 public:
  // The dialog of the pages: 273 x 170 dialog units, no controls.
  static constexpr int kTemplateId = 1050;

  // An empty page (made by its class factory): no environment, no title.
  CPageTcl();
  // A page of the namespace in the environment; its title is what "<namespace>::name" answers.
  CPageTcl(IStdTclEnv* env, std::string ns);
  ~CPageTcl() override;

  std::string GetTitle() override { return m_title; }
  // The context model is the first of the list; once the page is built its context script runs.
  void SetContext(IStdModels* models) override;
  QWidget* GetParentWnd() override { return m_window.get(); }
  QWidget* GetOwnWindow() const override { return m_window.get(); }

  bool IsInitialised() const { return m_bInitialised; }
  // The help context the page offers the workbench's context help (the data server's).
  IStdHelpContext* GetHelpContext() const { return m_pHelp; }

  bool OnSetActive() override;
  bool OnKillActive() override;
  void OnOK() override;
  bool OnQueryCancel() override;

 protected:
  bool OnInitDialog() override;

 private:
  static int DisableButtonCommand(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  // Evaluates the script between EnterEnv and LeaveEnv; its code is not looked at.
  void Run(const std::string& script);
  void RunContextScript();

  std::string m_title;
  bool m_bInitialised = false;
  std::unique_ptr<QWidget> m_window;
  IStdHelpContext* m_pHelp = nullptr;
};
