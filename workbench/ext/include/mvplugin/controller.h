// The controller of the extension's commands: report scripts, the script menu, Kiviat, the
// build commands, Clean and the creation of quality objects, each with its enable rule.
#pragma once

#include <optional>
#include <string>

#include "hostcommon/cmdserver.h"

class CMrvCmdServer;
class CMrvDataServer;
class CMvQualityObject;
class MrvDataModel;

class CMrvController : public TsoController {
 public:
  explicit CMrvController(CMrvCmdServer* server);

  bool OnCmdMsg(int command, TsoCmdUI* ui) override;

  CMrvCmdServer* GetMrvCmdServer() const;
  CMrvDataServer* GetDataServer() const { return m_pDataServer; }

  // The kept copies of the active project's C and C++ files back in their place, the
  // instrumented copies gone.
  void OnClean();
  // "source [file join $ScriptsDirectory <name>]" in the workbench interpreter; name is one word.
  static void RunScript(const std::string& name);
  // The new object into the workbench: a creation command, 1025, then a request to show it.
  static void SubmitCreatedQualityObject(CMvQualityObject* object);

 private:
  void OnScriptMenu(int command);
  void OnKiviat();
  // Select from properties: the selection dialog, then its request script in the workbench.
  void OnSelectFromProperties();
  void OnBuild(bool rebuild);
  void OnCreate(int command);
  // Why the command is disabled, for its grayed entry; nullopt when it is enabled.
  std::optional<std::string> DisabledReason(int command) const;

  CMrvDataServer* m_pDataServer;
};
