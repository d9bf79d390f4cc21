// The extension's command server "Mrv": registers the commands with their images, the menu bar,
// the toolbar "Morvane", the script menu, the build buttons and the keys, adds the extension's
// entries to context menus, and answers the two lookups the quality-model commands share.
#pragma once

#include <array>
#include <map>
#include <string>

#include "hostcommon/cmdserver.h"

class CMrvDataServer;
class MrvQualityModelModel;

// The quality-object kinds that decide the creation menu (and the quality model's own, 57).
inline constexpr int kMrvQualityModelKind = 57;

class CMrvCmdServer : public TsoCmdServer {
 public:
  CMrvCmdServer(CMrvDataServer* server, IStdExtension* extension);
  CMrvCmdServer(const CMrvCmdServer&) = delete;
  CMrvCmdServer& operator=(const CMrvCmdServer&) = delete;
  // Gives up the scope cache's references.
  ~CMrvCmdServer() override;

  // Once, after the data server registered the server; the argument is not used.
  virtual void RegisterCommands(IStdExtension* extension);
  virtual CMrvDataServer* GetDataServer() const { return m_pDataServer; }

  void AddContextMenu(winkit::Menu& menu, IStdModel* model, IStdComponent* asking) override;

  // Scope 0 function, 1 class, 2 module, 3 application: whether the quality model has a metric
  // of that scope, as it had on the first question about it.
  bool HasScopeMetrics(MrvQualityModelModel* model, int scope);
  // The quality model a model belongs to (none: the first selected model); null when none.
  MrvQualityModelModel* FindQualityModel(IStdModel* model);
  // The results-model kind that decides the creation menu (none: the first selected model); -1.
  int GetQualityObjectKind(IStdModel* model);

 protected:
  std::string GetCommandString(int command) override;

 private:
  CMrvDataServer* m_pDataServer;
  int m_nToolbar = 0;
  // Held with a reference each, so that a freed wrapper's address never finds another's flags.
  std::map<IStdModel*, std::array<bool, 4>> m_scopeCache;
};
