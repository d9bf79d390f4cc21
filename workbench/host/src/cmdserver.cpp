#include "hostcommon/cmdserver.h"

#include "hostcommon/ateler.h"

namespace {

void TranslateItems(TsoCmdServer& server, std::vector<winkit::MenuItem>& items) {
  for (winkit::MenuItem& item : items) {
    if (item.kind == winkit::MenuItem::kPopup)
      TranslateItems(server, item.items);
    else if (item.kind == winkit::MenuItem::kCommand)
      item.id = static_cast<uint32_t>(server.TranslateLocalID(static_cast<int>(item.id)));
  }
}

}  // namespace

TsoCmdServer::TsoCmdServer(IStdExtension* extension, const char* ident)
    : TsoComponent<IStdCommandServer>(extension, IID_IStdCommandServer, ident) {}

TsoCmdServer::~TsoCmdServer() {
  for (TsoController* controller : m_controllers) delete controller;
}

void TsoCmdServer::AddController(TsoController* controller) {
  if (controller) m_controllers.push_back(controller);
}

int TsoCmdServer::RegisterAtelerCommand(int command, int image) {
  IAtelerCommand* commands = WkxGetAtelerCommandInterface();
  if (!commands) return 0;
  return commands->RegisterCommand(this, command, GetCommandString(command).c_str(), image);
}

void TsoCmdServer::RegisterMenuBar(const winkit::Menu& menu) {
  IAtelerCommand* commands = WkxGetAtelerCommandInterface();
  if (!commands) return;
  winkit::Menu global = menu;
  Local2GlobalMenu(global);
  commands->RegisterMenuBar(this, global);
}

int TsoCmdServer::RegisterAtelerToolbar(const char* name, int style) {
  IAtelerCommand* commands = WkxGetAtelerCommandInterface();
  return commands ? commands->RegisterToolbar(this, name, style) : 0;
}

void TsoCmdServer::SetAtelerToolbarButtons(int toolbar, const int* commands, int count) {
  IAtelerCommand* service = WkxGetAtelerCommandInterface();
  if (!service || count < 0) return;
  std::vector<int> global;
  global.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) global.push_back(commands[i] ? TranslateLocalID(commands[i]) : 0);
  service->SetToolbarButtons(toolbar, global.data(), count);
}

void TsoCmdServer::ActivateDynamicMenu(const char* name, int first) {
  if (IAtelerCommand* commands = WkxGetAtelerCommandInterface())
    commands->ActivateDynamicMenu(this, name, first);
}

void TsoCmdServer::RegisterAcceleratorTable(const std::vector<winkit::Accelerator>& keys) {
  IAtelerCommand* commands = WkxGetAtelerCommandInterface();
  if (!commands) return;
  std::vector<winkit::Accelerator> global = keys;
  for (winkit::Accelerator& key : global)
    key.command = static_cast<uint32_t>(TranslateLocalID(static_cast<int>(key.command)));
  commands->RegisterAccelerators(this, global);
}

int TsoCmdServer::TranslateLocalID(int command) {
  IAtelerCommand* commands = WkxGetAtelerCommandInterface();
  const int global = commands ? commands->GetCommandNumber(this, command) : 0;
  return global ? global : command;
}

void TsoCmdServer::Local2GlobalMenu(winkit::Menu& menu) { TranslateItems(*this, menu.items); }

std::string TsoCmdServer::GetStrCommand(int command) {
  IAtelerCommand* commands = WkxGetAtelerCommandInterface();
  return commands ? commands->GetDynamicMenuText(this, command) : std::string();
}

IStdModel* TsoCmdServer::GetUniqSelectedModel() {
  IAtelerSelection* selection = WkxGetAtelerSelectionInterface();
  IStdModels* models = selection ? selection->GetModels() : nullptr;
  if (!models || models->GetCount() != 1) return nullptr;
  return models->Item(0);
}

void TsoCmdServer::AddContextMenu(winkit::Menu&, IStdModel*, IStdComponent*) {}

int TsoCmdServer::OnCommand(int command) {
  for (TsoController* controller : m_controllers)
    if (controller->OnCmdMsg(command, nullptr)) return 1;
  return 0;
}

int TsoCmdServer::OnUpdateCommand(int command) {
  for (TsoController* controller : m_controllers) {
    TsoCmdUI ui(command);
    if (controller->OnCmdMsg(command, &ui)) return ui.IsEnabled() ? 1 : 0;
  }
  return -1;
}

std::string TsoCmdServer::GetDisabledReason(int command) {
  for (TsoController* controller : m_controllers) {
    TsoCmdUI ui(command);
    if (controller->OnCmdMsg(command, &ui)) return ui.GetReason();
  }
  return std::string();
}

std::string TsoCmdServer::GetCommandString(int) { return std::string(); }
