// The framework's command server and controllers: an extension's server registers its commands,
// menus, toolbars and keys with the workbench in its own numbers, which the base translates; the
// workbench hands each command and enable question back, and the base routes it to the
// controllers in the order they were added.
#pragma once

#include <string>
#include <vector>

#include "hostcommon/component.h"
#include "hostcommon/interfaces.h"
#include "winkit/menu.h"

class TsoCmdServer;

// The enable question of one command; a disabled command may say why, for the user.
class TsoCmdUI {
 public:
  explicit TsoCmdUI(int command) : m_nID(command) {}
  int GetID() const { return m_nID; }
  void Enable(bool enable) { m_bEnabled = enable; }
  // Disabled, with the reason shown beside the grayed entry.
  void Disable(std::string reason) {
    m_bEnabled = false;
    m_reason = std::move(reason);
  }
  bool IsEnabled() const { return m_bEnabled; }
  // Empty while enabled or when the controller gave no reason.
  const std::string& GetReason() const { return m_bEnabled ? kNone : m_reason; }

 private:
  static inline const std::string kNone;
  int m_nID;
  bool m_bEnabled = true;
  std::string m_reason;
};

class TsoController {
 public:
  explicit TsoController(TsoCmdServer* server) : m_pCmdServer(server) {}
  TsoController(const TsoController&) = delete;
  TsoController& operator=(const TsoController&) = delete;
  virtual ~TsoController() = default;

  TsoCmdServer* GetCmdServer() const { return m_pCmdServer; }
  // ui null: carry the command out; otherwise answer its enable question in ui. True when the
  // controller knows the command.
  virtual bool OnCmdMsg(int command, TsoCmdUI* ui) = 0;

 private:
  TsoCmdServer* m_pCmdServer;
};

class TsoCmdServer : public TsoComponent<IStdCommandServer> {
 public:
  TsoCmdServer(IStdExtension* extension, const char* ident);
  TsoCmdServer(const TsoCmdServer&) = delete;
  TsoCmdServer& operator=(const TsoCmdServer&) = delete;
  // Deletes the controllers.
  ~TsoCmdServer() override;

  // The server owns the controller from now on.
  void AddController(TsoController* controller);
  const std::vector<TsoController*>& GetControllers() const { return m_controllers; }

  // Registration with the workbench (nothing without one). The command's text is
  // GetCommandString's.
  int RegisterAtelerCommand(int command, int image);
  void RegisterMenuBar(const winkit::Menu& menu);
  // The toolbar's number, 0 without workbench.
  int RegisterAtelerToolbar(const char* name, int style);
  // commands: the server's numbers, 0 a separator.
  void SetAtelerToolbarButtons(int toolbar, const int* commands, int count);
  void ActivateDynamicMenu(const char* name, int first);
  void RegisterAcceleratorTable(const std::vector<winkit::Accelerator>& keys);

  // The workbench's number of a command of this server; a number the server did not register
  // (the workbench's own commands) stays as it is.
  int TranslateLocalID(int command);
  // Every command item of the menu (popups included) in the workbench's numbers.
  void Local2GlobalMenu(winkit::Menu& menu);
  // The text of an entry of the server's dynamic menu; "" for none.
  std::string GetStrCommand(int command);
  // The one selected model; null when none or several are selected.
  IStdModel* GetUniqSelectedModel();

  // IStdCommandServer: nothing is added by default; commands go to the controllers.
  void AddContextMenu(winkit::Menu& menu, IStdModel* model, IStdComponent* asking) override;
  int OnCommand(int command) override;
  int OnUpdateCommand(int command) override;
  std::string GetDisabledReason(int command) override;

 protected:
  // "status\ntip\nmenu text" of the command; "" by default.
  virtual std::string GetCommandString(int command);

 private:
  std::vector<TsoController*> m_controllers;
};
