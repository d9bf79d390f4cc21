// The bench workbench's side of the extensions' commands: numbers, menus, toolbars, keys, the
// dynamic menus, and the routing of commands and enable questions back to their servers.
#include <algorithm>

#include "benchhost/outputbar.h"
#include "benchhost/panebar.h"
#include "benchhost/workbench.h"
#include "hostcommon/component.h"
#include "winkit/app.h"
#include "winkit/frame.h"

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
  if (!server) return;
  m_menuBars.emplace_back(server, menu);
  ShowMenuBar();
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
  if (!server) return;
  m_accelerators.emplace_back(server, keys);
  ShowMenuBar();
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

namespace {
// The main frame's table of the menu bar and keys, among the application's.
constexpr uint32_t kMenuBarResource = 1;
// winkit's own commands start here; the extensions' numbers lie below.
constexpr uint32_t kLastExtensionCommand = 0xDFFF;
// The workbench's own command that extensions put in their menus: the output window shown or not.
constexpr uint32_t kViewOutput = 48003;
}  // namespace

CWorkbench::MenuCommands::MenuCommands(CWorkbench& bench) {
  OnCommandRange(kFirstCommand, kLastExtensionCommand, [this, &bench](winkit::Command& command) {
    const int number = static_cast<int>(command.Id());
    if (bench.CommandState(number) != 0) bench.RunCommand(number);
    // Not now: the bar's menus are rebuilt, and the one that sent this is still in its signal.
    QMetaObject::invokeMethod(
        &guard, [&bench] { bench.ShowMenuBar(); }, Qt::QueuedConnection);
  });
  OnUpdateRange(kFirstCommand, kLastExtensionCommand, [&bench](winkit::CmdUI& ui) {
    ui.Enable(bench.CommandState(static_cast<int>(ui.Id())) != 0);
  });
  OnCommand(kViewOutput, [&bench](winkit::Command&) {
    if (COutputBar* bar = bench.m_outputBar) bar->Frame().ShowControlBar(*bar, !bar->isVisible());
  });
  OnUpdate(kViewOutput, [&bench](winkit::CmdUI& ui) {
    ui.Enable(bench.m_outputBar != nullptr);
    ui.SetCheck(bench.m_outputBar && bench.m_outputBar->isVisible() ? 1 : 0);
  });
}

void CWorkbench::SetWindowApplication(winkit::Application* app) {
  if (m_windows && m_menuCommands) {
    // The commands go with this workbench: so does the bar.
    m_windows->Menus().AddMenu(kMenuBarResource, {});
    m_windows->Menus().AddAccelerators(kMenuBarResource, {});
    if (m_windows->MainFrame()) m_windows->MainFrame()->LoadFrame(kMenuBarResource);
    m_windows->RemoveCommandTarget(*m_menuCommands);
  }
  delete m_outputBar.data();
  delete m_paneBar.data();
  m_shownPanes.clear();
  m_menuCommands.reset();
  m_shownMenuBar.clear();
  m_windows = app;
  if (!app) return;
  m_menuCommands = std::make_unique<MenuCommands>(*this);
  app->AddCommandTarget(*m_menuCommands);
  ShowMenuBar();
  if (!app->MainFrame()) return;
  m_outputBar = new COutputBar(*app->MainFrame());
  for (size_t tab = 0; tab < m_tabs.size(); ++tab) {
    m_outputBar->AddTab(m_tabs[tab].title);
    for (const std::string& line : m_tabs[tab].lines)
      m_outputBar->AddLine(static_cast<int>(tab), line);
  }
  m_outputBar->ShowTab(m_front);
  m_paneBar = new CPaneBar(*app->MainFrame());
  m_paneBar->onContextMenu = [this](int pane, uint64_t model, QPoint global) {
    ShowContextMenu(pane, reinterpret_cast<IStdModel*>(model), global);
  };
  ShowPanes();
}

void CWorkbench::ShowMenuBar() {
  if (!m_windows || !m_windows->MainFrame()) return;
  winkit::Menu bar;
  for (const auto& entry : m_menuBars)
    bar.items.insert(bar.items.end(), entry.second.items.begin(), entry.second.items.end());
  bar = AsShown(std::move(bar));
  std::vector<winkit::Accelerator> keys;
  std::string shown = winkit::DumpMenu(bar);
  for (const auto& entry : m_accelerators)
    for (const winkit::Accelerator& key : entry.second) {
      keys.push_back(key);
      shown += key.keys + " " + std::to_string(key.command) + "\n";
    }
  if (shown == m_shownMenuBar) return;
  m_shownMenuBar = shown;
  m_windows->Menus().AddMenu(kMenuBarResource, std::move(bar));
  m_windows->Menus().AddAccelerators(kMenuBarResource, std::move(keys));
  m_windows->MainFrame()->LoadFrame(kMenuBarResource);
}

winkit::Menu CWorkbench::AsShown(winkit::Menu menu) {
  GrayEntries(*this, menu.items);
  return menu;
}

std::string CWorkbench::DumpMenuAsShown(winkit::Menu menu) {
  return winkit::DumpMenu(AsShown(std::move(menu)));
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
