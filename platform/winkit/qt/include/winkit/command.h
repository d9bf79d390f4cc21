// Commands by number. A command travels as a Command: its id and, when the sender has more to
// say, a typed record owned by the command for the length of its dispatch (no address travels in
// a message parameter). Targets hold handler tables; the route (view, document, child frame, main
// frame, application, then the application's extra targets) is laid by the targets themselves
// in RouteCommand. Update handlers say whether a command is enabled, checked, radio-marked or
// relabelled; they run when a menu opens, at idle time and for bar buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "winkit/runtime.h"

namespace winkit {

class CommandRecord {
 public:
  virtual ~CommandRecord() = default;
};

class Command {
 public:
  explicit Command(uint32_t id, std::unique_ptr<CommandRecord> record = nullptr)
      : id_(id), record_(std::move(record)) {}
  // A command that carries, without owning, the record of a command being dispatched, so that
  // the dispatch can offer it to further targets one by one.
  static Command Borrowing(uint32_t id, CommandRecord* record) {
    Command command(id);
    command.borrowed_ = record;
    return command;
  }
  uint32_t Id() const { return id_; }
  // The record as a T, or null when there is none or it is of another type.
  template <class T>
  T* Record() const {
    return dynamic_cast<T*>(record_ ? record_.get() : borrowed_);
  }
  // A probe asks only whether some target has a handler; no handler runs.
  bool probe = false;
  // When set, every target the command visits appends its class name.
  std::vector<std::string>* trace = nullptr;

 private:
  uint32_t id_;
  std::unique_ptr<CommandRecord> record_;
  CommandRecord* borrowed_ = nullptr;
};

// The state of a menu item or bar button as update handlers leave it.
struct CommandState {
  bool enabled = true;
  int check = 0;  // 0 clear, 1 checked, 2 indeterminate
  bool radio = false;
  std::optional<std::string> text;
  bool operator==(const CommandState&) const = default;
};

class CmdUI {
 public:
  explicit CmdUI(uint32_t id) : id_(id) {}
  uint32_t Id() const { return id_; }
  void Enable(bool on = true) { state_.enabled = on; }
  void SetCheck(int check = 1) { state_.check = check; }
  void SetRadio(bool on = true) { state_.radio = on; }
  void SetText(std::string text) { state_.text = std::move(text); }
  const CommandState& State() const { return state_; }
  std::vector<std::string>* trace = nullptr;

 private:
  uint32_t id_;
  CommandState state_;
};

class CommandTarget : public Object {
  WINKIT_DECLARE_DYNAMIC(CommandTarget)
 public:
  using Handler = std::function<void(Command&)>;
  using UpdateHandler = std::function<void(CmdUI&)>;

  void OnCommand(uint32_t id, Handler handler) { OnCommandRange(id, id, std::move(handler)); }
  void OnCommandRange(uint32_t first, uint32_t last, Handler handler);
  void OnUpdate(uint32_t id, UpdateHandler handler) { OnUpdateRange(id, id, std::move(handler)); }
  void OnUpdateRange(uint32_t first, uint32_t last, UpdateHandler handler);

  // This target, then those it passes commands to; true when some handler took the command.
  virtual bool RouteCommand(Command& command);
  virtual bool RouteUpdate(CmdUI& ui);
  // This target's own tables only, for a sender that lays its own route (a document offering a
  // command to its views, whose route would lead back to it).
  bool HandleCommandHere(Command& command) { return HandleOwnCommand(command); }

 protected:
  // This target's own tables only.
  bool HandleOwnCommand(Command& command);
  bool HandleOwnUpdate(CmdUI& ui);

 private:
  template <class H>
  struct Entry {
    uint32_t first;
    uint32_t last;
    H handler;
  };
  std::vector<Entry<Handler>> commands_;
  std::vector<Entry<UpdateHandler>> updates_;
};

// The state a command shows: the update handlers on the route decide; with none, the command is
// enabled when some target on the route handles it.
CommandState QueryCommandState(CommandTarget& route, uint32_t id);

}  // namespace winkit
