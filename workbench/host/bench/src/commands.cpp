// The bench workbench's side of the extensions' commands: numbers, menus, toolbars, keys, the
// dynamic menus, and the routing of commands and enable questions back to their servers.
#include <algorithm>

#include "benchhost/workbench.h"
#include "hostcommon/component.h"

namespace benchhost {

// The window a context menu is built for: only its ident is asked.
class CWorkbench::AskingWindow : public TsoComponent<IStdComponent> {
 public:
  explicit AskingWindow(const std::string& ident)
      : TsoComponent<IStdComponent>(nullptr, IID_IStdComponent, nullptr), m_ident(ident) {}
  const char* GetIdent() override { return m_ident.c_str(); }

 private:
  std::string m_ident;
};

int CWorkbench::RegisterCommand(IStdCommandServer* server, int command, const char* text,
                                int image) {
  if (!server) return 0;
  std::string entry = std::string(text ? text : "");
  int number = GetCommandNumber(server, command);
  if (number) {
    CommandRecord& record = m_commands[static_cast<size_t>(number - kFirstCommand)];
    record.text = entry;
    record.image = image;
  } else {
    number = kFirstCommand + static_cast<int>(m_commands.size());
    m_commands.push_back({server, command, entry, image});
  }
  m_commandLog.push_back(std::string(server->GetIdent()) + " " + std::to_string(command) + " -> " +
                         std::to_string(number) + " image " + std::to_string(image) + " " +
                         winkit::QuoteText(entry));
  return number;
}

int CWorkbench::GetCommandNumber(IStdCommandServer* server, int command) {
  for (size_t i = 0; i < m_commands.size(); ++i)
    if (m_commands[i].server == server && m_commands[i].command == command)
      return kFirstCommand + static_cast<int>(i);
  return 0;
}

int CWorkbench::FindCommand(const std::string& server, int command) const {
  for (size_t i = 0; i < m_commands.size(); ++i)
    if (m_commands[i].command == command && server == m_commands[i].server->GetIdent())
      return kFirstCommand + static_cast<int>(i);
  return 0;
}

void CWorkbench::RegisterMenuBar(IStdCommandServer* server, const winkit::Menu& menu) {
  if (server) m_menuBars.emplace_back(server, menu);
}

int CWorkbench::RegisterToolbar(IStdCommandServer* server, const char* name, int style) {
  if (!server) return 0;
  m_toolbars.push_back({server, name ? name : "", style, {}});
  return static_cast<int>(m_toolbars.size());
}

void CWorkbench::SetToolbarButtons(int toolbar, const int* commands, int count) {
  if (toolbar < 1 || toolbar > static_cast<int>(m_toolbars.size()) || count < 0) return;
  m_toolbars[static_cast<size_t>(toolbar - 1)].buttons.assign(commands, commands + count);
}

void CWorkbench::RegisterAccelerators(IStdCommandServer* server,
                                      const std::vector<winkit::Accelerator>& keys) {
  if (server) m_accelerators.emplace_back(server, keys);
}

void CWorkbench::ActivateDynamicMenu(IStdCommandServer* server, const char* name, int first) {
  if (server) m_dynamicMenus.push_back({server, name ? name : "", first});
}

std::string CWorkbench::GetDynamicMenuText(IStdCommandServer* server, int command) {
  for (const DynamicMenu& menu : m_dynamicMenus) {
    if (menu.server != server || command < menu.first) continue;
    const auto found = m_dynamicEntries.find(menu.name);
    if (found == m_dynamicEntries.end()) continue;
    const auto index = static_cast<size_t>(command - menu.first);
    if (index < found->second.size()) return found->second[index];
  }
  return std::string();
}

void CWorkbench::SetDynamicMenuEntries(const std::string& name, std::vector<std::string> entries) {
  m_dynamicEntries[name] = std::move(entries);
}

int CWorkbench::RunCommand(int number) {
  const int index = number - kFirstCommand;
  if (index < 0 || index >= static_cast<int>(m_commands.size())) return -1;
  const CommandRecord record = m_commands[static_cast<size_t>(index)];
  return record.server->OnCommand(record.command);
}

int CWorkbench::CommandState(int number) {
  const int index = number - kFirstCommand;
  if (index < 0 || index >= static_cast<int>(m_commands.size())) return -1;
  const CommandRecord& record = m_commands[static_cast<size_t>(index)];
  return record.server->OnUpdateCommand(record.command);
}

std::string CWorkbench::CommandReason(int number) {
  const int index = number - kFirstCommand;
  if (index < 0 || index >= static_cast<int>(m_commands.size())) return std::string();
  const CommandRecord& record = m_commands[static_cast<size_t>(index)];
  return record.server->GetDisabledReason(record.command);
}

winkit::Menu CWorkbench::ContextMenu(const std::string& asking, IStdModel* model) {
  winkit::Menu menu;
  if (!model) return menu;
  auto* window = new AskingWindow(asking);
  window->AddRef();
  // A copy: a server may register further components meanwhile.
  const std::vector<IStdComponent*> components = m_components;
  for (IStdComponent* component : components) {
    void* face = nullptr;
    if (component->QueryInterface(IID_IStdCommandServer, &face) != S_OK || !face) continue;
    auto* server = static_cast<IStdCommandServer*>(face);
    server->AddContextMenu(menu, model, window);
    server->Release();
  }
  window->Release();
  return menu;
}

namespace {

// A menu entry as the user reads it: no mnemonic marks, no key after the tab.
std::string PlainText(const std::string& text) {
  std::string plain;
  for (const char c : text.substr(0, text.find('\t')))
    if (c != '&') plain += c;
  return plain;
}

// The command under the path of entry texts ("Morvane/Build"); 0 when none.
int FindEntry(const std::vector<winkit::MenuItem>& items, const std::string& path) {
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (const winkit::MenuItem& item : items) {
    if (item.kind == winkit::MenuItem::kSeparator || PlainText(item.text) != head) continue;
    if (slash == std::string::npos) {
      if (item.kind == winkit::MenuItem::kCommand) return static_cast<int>(item.id);
    } else if (item.kind == winkit::MenuItem::kPopup) {
      if (const int found = FindEntry(item.items, path.substr(slash + 1))) return found;
    }
  }
  return 0;
}

// Entries the workbench knows are grayed as their servers answer.
void GrayEntries(CWorkbench& bench, std::vector<winkit::MenuItem>& items) {
  for (winkit::MenuItem& item : items) {
    if (item.kind == winkit::MenuItem::kPopup) GrayEntries(bench, item.items);
    if (item.kind != winkit::MenuItem::kCommand) continue;
    const int number = static_cast<int>(item.id);
    if (bench.CommandState(number) != 0) continue;
    item.grayed = true;
    item.tip = bench.CommandReason(number);
  }
}

}  // namespace

int CWorkbench::FindMenuCommand(const std::string& path) const {
  for (const auto& entry : m_menuBars)
    if (const int found = FindEntry(entry.second.items, path)) return found;
  return 0;
}

int CWorkbench::FindMenuCommand(const winkit::Menu& menu, const std::string& path) {
  return FindEntry(menu.items, path);
}

std::string CWorkbench::DumpMenuAsShown(winkit::Menu menu) {
  GrayEntries(*this, menu.items);
  return winkit::DumpMenu(menu);
}

void CWorkbench::ForgetCommands() {
  m_commands.clear();
  m_menuBars.clear();
  m_toolbars.clear();
  m_accelerators.clear();
  m_dynamicMenus.clear();
}

void CWorkbench::DumpCommands(std::string& out) const {
  out += "commands\n";
  for (const std::string& line : m_commandLog) out += "  " + line + "\n";
  for (const auto& [server, menu] : m_menuBars) {
    out += std::string("menu bar ") + server->GetIdent() + "\n";
    out += winkit::DumpMenu(menu);
  }
  for (size_t i = 0; i < m_toolbars.size(); ++i) {
    const Toolbar& bar = m_toolbars[i];
    out += "toolbar " + std::to_string(i + 1) + " " + winkit::QuoteText(bar.name) + " style " +
           std::to_string(bar.style) + ":";
    for (const int button : bar.buttons) out += " " + std::to_string(button);
    out += "\n";
  }
  for (const auto& [server, keys] : m_accelerators) {
    out += std::string("keys ") + server->GetIdent() + ":";
    for (const winkit::Accelerator& key : keys)
      out += " " + key.keys + " " + std::to_string(key.command);
    out += "\n";
  }
  for (const DynamicMenu& menu : m_dynamicMenus)
    out += std::string("dynamic menu ") + winkit::QuoteText(menu.name) + " of " +
           menu.server->GetIdent() + " from " + std::to_string(menu.first) + "\n";
}

}  // namespace benchhost
