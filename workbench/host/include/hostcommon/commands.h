// Undoable commands of the framework and the workbench's undo stack.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "hostcommon/interfaces.h"

// Message kinds of the framework's commands.
inline constexpr int kTsoMsgCreated = 1025;
inline constexpr int kTsoMsgProperties = 1030;
inline constexpr int kTsoMsgLeaves = 1035;
inline constexpr int kTsoMsgBack = 1036;
inline constexpr int kTsoMsgLinkChanged = 1050;

// A command on a model (held with a reference) with its sub-commands: a command made with a
// parent joins the parent, which holds it and runs it after its own step (undo: before, in
// reverse order).
class TsoCommand : public IStdCommand {
 public:
  TsoCommand(IStdModel* model, TsoCommand* parent, int type = 0);
  TsoCommand(const TsoCommand&) = delete;
  TsoCommand& operator=(const TsoCommand&) = delete;
  ~TsoCommand() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  int GetType() override { return m_nType; }
  int Execute() override;
  int Undo() override;
  int Redo() override { return Execute(); }
  std::string GetActionText() override { return m_action; }
  IStdModel* GetModel() override { return m_pModel; }

  void SetActionText(std::string text) { m_action = std::move(text); }
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  // The sub-commands, in the order they joined.
  const std::vector<TsoCommand*>& GetCommands() const { return m_children; }
  // A model prepares the command (before the workbench runs it); nothing by default.
  virtual void OnPrepare(IStdModel*) {}

 protected:
  // The command's own step and its undoing; 0 on success.
  virtual int DoExecute() { return 0; }
  virtual int DoUndo() { return 0; }
  // The model's editable face, null when it has none.
  IStdEditableModel* Editable() const;
  // After a step that answered rc: on success the model's observers hear the command; rc.
  int TellModel(int rc);

 private:
  unsigned long m_cRef = 0;
  IStdModel* m_pModel;
  int m_nType;
  std::string m_action;
  std::vector<TsoCommand*> m_children;
};

// Its sub-commands as one step; the model's observers hear of it after it ran and after its undo.
class TsoPropertiesCmd : public TsoCommand {
 public:
  TsoPropertiesCmd(IStdModel* model, TsoCommand* parent);
  int Execute() override;
  int Undo() override;
};

// Brings a disconnected model (back) into its data: Reconnect; undone by Deconnect. Its owner's
// observers hear that the child was added (1028) or taken away by the undo (1031).
class TsoCreateCmd : public TsoCommand {
 public:
  TsoCreateCmd(IStdModel* model, TsoCommand* parent);

 protected:
  int DoExecute() override;
  int DoUndo() override;
};

// Takes a model out of its data: Deconnect; undone by Reconnect. Its owner's observers hear that
// the child was removed (1029) or came back by the undo (1033).
class TsoDeleteCmd : public TsoCommand {
 public:
  TsoDeleteCmd(IStdModel* model, TsoCommand* parent);

 protected:
  int DoExecute() override;
  int DoUndo() override;
};

// Links the model to target through reference kind (LinkRef with the target's wrapped object,
// or the target itself when it wraps none); undone by UnlinkRef. The model's observers hear it
// (1050) after it ran and after its undo.
class TsoSetRef : public TsoCommand {
 public:
  TsoSetRef(IStdModel* model, IStdModel* target, int kind, bool flag, int a = -1, int b = -1,
            TsoCommand* parent = nullptr);
  ~TsoSetRef() override;
  int Execute() override;
  int Undo() override;
  IStdModel* GetTarget() const { return m_pTarget; }
  int GetRefKind() const { return m_nRefKind; }

 protected:
  int DoExecute() override;
  int DoUndo() override;
  void* Target() const;
  IStdModel* m_pTarget;
  int m_nRefKind;
  bool m_bFlag;
  int m_a;
  int m_b;
};

// The reverse of TsoSetRef.
class TsoUnsetRef : public TsoSetRef {
 public:
  TsoUnsetRef(IStdModel* model, IStdModel* target, int kind, bool flag,
              TsoCommand* parent = nullptr)
      : TsoSetRef(model, target, kind, flag, -1, -1, parent) {}

 protected:
  int DoExecute() override { return TsoSetRef::DoUndo(); }
  int DoUndo() override { return TsoSetRef::DoExecute(); }
};

// Renames a model through its editable face (SetName); undone by setting the edit name it had
// before. The model's observers hear it (1030) after it ran and after its undo.
class TsoRenameCmd : public TsoCommand {
 public:
  TsoRenameCmd(IStdModel* model, std::wstring name, std::wstring oldName);
  int Execute() override;
  int Undo() override;

 protected:
  int DoExecute() override;
  int DoUndo() override;

 private:
  std::wstring m_name;
  std::wstring m_oldName;
};

// The workbench's rename: a command that gives the model the name, or null when the model has
// no editable face or refuses the name (OnRename). The caller runs and releases it.
IStdCommand* WkxRenameModel(IStdModel* model, const wchar_t* name);

// A change of one value of an object the workbench's models wrap, joined to the sheet's command.
class TsoSubPropCmd : public TsoCommand {
 public:
  explicit TsoSubPropCmd(TsoCommand* parent) : TsoCommand(nullptr, parent, kTsoMsgProperties) {}
};

// Holds the new value and the target's address: running swaps the two, so undoing (a second
// swap) brings the old value back. Made only to join a parent, which holds it.
template <class T>
class TsoBasicSubPropCmd : public TsoSubPropCmd {
 public:
  TsoBasicSubPropCmd(TsoCommand* parent, T value, T* target)
      : TsoSubPropCmd(parent), m_value(std::move(value)), m_pTarget(target) {}

  const T& GetValue() const { return m_value; }

  // Joins value for target to parent; false (nothing made) when parent is no framework command.
  static bool Join(IStdCommand* parent, T value, T* target) {
    auto* command = dynamic_cast<TsoCommand*>(parent);
    if (!command || !target) return false;
    new TsoBasicSubPropCmd(command, std::move(value), target);
    return true;
  }

 protected:
  int DoExecute() override {
    std::swap(m_value, *m_pTarget);
    return 0;
  }
  int DoUndo() override { return DoExecute(); }

 private:
  T m_value;
  T* m_pTarget;
};

// The workbench's undo and redo stacks; each command kept holds a reference.
class TsoUndoStack {
 public:
  TsoUndoStack() = default;
  TsoUndoStack(const TsoUndoStack&) = delete;
  TsoUndoStack& operator=(const TsoUndoStack&) = delete;
  ~TsoUndoStack() { Clear(); }
  // Lets the command's model prepare it, runs it and keeps it (the redo stack is emptied); a
  // command that fails is not kept. Its result.
  int Execute(IStdCommand* command);
  // -1 when there is nothing to undo (redo).
  int Undo();
  int Redo();
  void Clear();
  // Action texts, the most recent last.
  std::vector<std::string> UndoTexts() const;
  std::vector<std::string> RedoTexts() const;

 private:
  std::vector<IStdCommand*> m_undo;
  std::vector<IStdCommand*> m_redo;
};
