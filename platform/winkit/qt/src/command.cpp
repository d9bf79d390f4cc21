/*
 * Keeps id ranges with their handlers and gives a command or a state request to the first range
 * that holds its id. QueryCommandState asks the update handlers first and then sends a probe, so
 * an id with a command handler but no update handler counts as enabled.
 */
#include "winkit/command.h"

namespace winkit {

WINKIT_IMPLEMENT_DYNAMIC(CommandTarget, Object)

void CommandTarget::OnCommandRange(uint32_t first, uint32_t last, Handler handler) {
  commands_.push_back({first, last, std::move(handler)});
}

void CommandTarget::OnUpdateRange(uint32_t first, uint32_t last, UpdateHandler handler) {
  updates_.push_back({first, last, std::move(handler)});
}

bool CommandTarget::HandleOwnCommand(Command& command) {
  if (command.trace) command.trace->push_back(GetRuntimeClass().name);
  for (Entry<Handler>& e : commands_) {
    // Both ends belong to the range, and where ranges overlap the one added first wins.
    if (command.Id() < e.first || command.Id() > e.last) continue;
    // A probe counts as handled without running the handler.
    if (!command.probe) e.handler(command);
    return true;
  }
  return false;
}

bool CommandTarget::HandleOwnUpdate(CmdUI& ui) {
  if (ui.trace) ui.trace->push_back(GetRuntimeClass().name);
  for (Entry<UpdateHandler>& e : updates_) {
    if (ui.Id() < e.first || ui.Id() > e.last) continue;
    e.handler(ui);
    return true;
  }
  return false;
}

bool CommandTarget::RouteCommand(Command& command) { return HandleOwnCommand(command); }

bool CommandTarget::RouteUpdate(CmdUI& ui) { return HandleOwnUpdate(ui); }

CommandState QueryCommandState(CommandTarget& route, uint32_t id) {
  CmdUI ui(id);
  if (route.RouteUpdate(ui)) return ui.State();
  Command probe(id);
  probe.probe = true;
  CommandState state;
  state.enabled = route.RouteCommand(probe);
  return state;
}

}  // namespace winkit
