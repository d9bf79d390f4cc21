#include "hostcommon/commands.h"

#include "hostcommon/ateler.h"
#include "hostcommon/models.h"
#include "hostcommon/trees.h"

namespace {

template <class I>
I* Face(IStdModel* model, REFIID iid) {
  if (!model) return nullptr;
  void* face = nullptr;
  if (model->QueryInterface(iid, &face) != S_OK || !face) return nullptr;
  // The model holds the face as long as the caller holds the model.
  auto* typed = static_cast<I*>(face);
  typed->Release();
  return typed;
}

// Puts the model back into its data (on) or takes it out; -1 for a model without editable face.
int Connect(IStdEditableModel* editable, bool on) {
  if (!editable) return -1;
  if (on)
    editable->Reconnect();
  else
    editable->Deconnect();
  return 0;
}

}  // namespace

// ---- TsoCommand

TsoCommand::TsoCommand(IStdModel* model, TsoCommand* parent, int type)
    : m_pModel(model), m_nType(type) {
  if (m_pModel) m_pModel->AddRef();
  if (parent) {
    AddRef();
    parent->m_children.push_back(this);
  }
}

TsoCommand::~TsoCommand() {
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) (*it)->Release();
  if (m_pModel) m_pModel->Release();
}

HRESULT TsoCommand::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdMessage || iid == IID_IStdCommand)
    return HostAnswer(static_cast<IStdCommand*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

unsigned long TsoCommand::Release() { return HostRelease(this, m_cRef); }

int TsoCommand::Execute() {
  int rc = DoExecute();
  if (rc != 0) return rc;
  for (TsoCommand* child : m_children) {
    rc = child->Execute();
    if (rc != 0) return rc;
  }
  return 0;
}

int TsoCommand::Undo() {
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    const int rc = (*it)->Undo();
    if (rc != 0) return rc;
  }
  return DoUndo();
}

int TsoCommand::TellModel(int rc) {
  if (rc == 0 && m_pModel) m_pModel->UpdateAllObservers(nullptr, this);
  return rc;
}

IStdEditableModel* TsoCommand::Editable() const {
  return Face<IStdEditableModel>(m_pModel, IID_IStdEditableModel);
}

// ---- the framework's commands

TsoPropertiesCmd::TsoPropertiesCmd(IStdModel* model, TsoCommand* parent)
    : TsoCommand(model, parent, kTsoMsgProperties) {
  SetActionText("Properties");
}

int TsoPropertiesCmd::Execute() { return TellModel(TsoCommand::Execute()); }
int TsoPropertiesCmd::Undo() { return TellModel(TsoCommand::Undo()); }

TsoRenameCmd::TsoRenameCmd(IStdModel* model, std::wstring name, std::wstring oldName)
    : TsoCommand(model, nullptr, kTsoMsgProperties),
      m_name(std::move(name)),
      m_oldName(std::move(oldName)) {
  SetActionText("Rename");
}

int TsoRenameCmd::Execute() { return TellModel(TsoCommand::Execute()); }
int TsoRenameCmd::Undo() { return TellModel(TsoCommand::Undo()); }

int TsoRenameCmd::DoExecute() {
  IStdEditableModel* editable = Editable();
  return editable && editable->SetName(m_name.c_str()) == 1 ? 0 : -1;
}

int TsoRenameCmd::DoUndo() {
  IStdEditableModel* editable = Editable();
  return editable && editable->SetName(m_oldName.c_str()) == 1 ? 0 : -1;
}

IStdCommand* WkxRenameModel(IStdModel* model, const wchar_t* name) {
  IStdEditableModel* editable = Face<IStdEditableModel>(model, IID_IStdEditableModel);
  if (!editable || !name || editable->OnRename(name) != 1) return nullptr;
  auto* command = new TsoRenameCmd(model, name, WkxGetEditableModelEditName(model));
  command->AddRef();
  return command;
}

TsoCreateCmd::TsoCreateCmd(IStdModel* model, TsoCommand* parent)
    : TsoCommand(model, parent, kTsoMsgCreated) {
  SetActionText("Create");
}

// The owner is asked while the model is in its data: once out, it may have none.
int TsoCreateCmd::DoExecute() {
  const int rc = Connect(Editable(), true);
  if (rc == 0) TsoNotifyOwner(GetModel()->GetOwner(), GetModel(), kTsoMsgChildAdded);
  return rc;
}

int TsoCreateCmd::DoUndo() {
  IStdModel* owner = GetModel() ? GetModel()->GetOwner() : nullptr;
  const int rc = Connect(Editable(), false);
  if (rc == 0) TsoNotifyOwner(owner, GetModel(), kTsoMsgChildTaken);
  return rc;
}

TsoDeleteCmd::TsoDeleteCmd(IStdModel* model, TsoCommand* parent)
    : TsoCommand(model, parent, kTsoMsgLeaves) {
  SetActionText("Delete");
}

int TsoDeleteCmd::DoExecute() {
  IStdModel* owner = GetModel() ? GetModel()->GetOwner() : nullptr;
  const int rc = Connect(Editable(), false);
  if (rc == 0) TsoNotifyOwner(owner, GetModel(), kTsoMsgChildRemoved);
  return rc;
}

int TsoDeleteCmd::DoUndo() {
  const int rc = Connect(Editable(), true);
  if (rc == 0) TsoNotifyOwner(GetModel()->GetOwner(), GetModel(), kTsoMsgChildBack);
  return rc;
}

TsoSetRef::TsoSetRef(IStdModel* model, IStdModel* target, int kind, bool flag, int a, int b,
                     TsoCommand* parent)
    : TsoCommand(model, parent, kTsoMsgLinkChanged),
      m_pTarget(target),
      m_nRefKind(kind),
      m_bFlag(flag),
      m_a(a),
      m_b(b) {
  if (m_pTarget) m_pTarget->AddRef();
  SetActionText("Link");
}

TsoSetRef::~TsoSetRef() {
  if (m_pTarget) m_pTarget->Release();
}

int TsoSetRef::Execute() { return TellModel(TsoCommand::Execute()); }
int TsoSetRef::Undo() { return TellModel(TsoCommand::Undo()); }

void* TsoSetRef::Target() const {
  if (auto* wrapper = Face<IStdWrapperModel>(m_pTarget, IID_IStdWrapperModel))
    return wrapper->GetWrappedObject();
  return m_pTarget;
}

int TsoSetRef::DoExecute() {
  IStdEditableModel* editable = Editable();
  if (!editable) return -1;
  return editable->LinkRef(m_nRefKind, Target(), m_a, m_b) < 0 ? -1 : 0;
}

int TsoSetRef::DoUndo() {
  IStdEditableModel* editable = Editable();
  if (!editable) return -1;
  int a = m_a, b = m_b;
  return editable->UnlinkRef(m_nRefKind, Target(), &a, &b) < 0 ? -1 : 0;
}

// ---- TsoUndoStack

int TsoUndoStack::Execute(IStdCommand* command) {
  if (!command) return -1;
  command->AddRef();
  if (IStdModel* model = command->GetModel()) {
    int flag = 0;
    model->PrepareCommand(command, flag);
  }
  const int rc = command->Execute();
  if (rc != 0) {
    command->Release();
    return rc;
  }
  m_undo.push_back(command);
  for (IStdCommand* undone : m_redo) undone->Release();
  m_redo.clear();
  return 0;
}

namespace {

// Moves the last command of from to to once step succeeded on it. A command whose step fails is
// dropped: its effects are not known any more.
int MoveLast(std::vector<IStdCommand*>& from, std::vector<IStdCommand*>& to,
             int (IStdCommand::*step)()) {
  if (from.empty()) return -1;
  IStdCommand* command = from.back();
  from.pop_back();
  const int rc = (command->*step)();
  if (rc != 0) {
    command->Release();
    return rc;
  }
  to.push_back(command);
  return 0;
}

}  // namespace

int TsoUndoStack::Undo() { return MoveLast(m_undo, m_redo, &IStdCommand::Undo); }

int TsoUndoStack::Redo() { return MoveLast(m_redo, m_undo, &IStdCommand::Redo); }

void TsoUndoStack::Clear() {
  std::vector<IStdCommand*> undo, redo;
  undo.swap(m_undo);
  redo.swap(m_redo);
  for (auto it = redo.rbegin(); it != redo.rend(); ++it) (*it)->Release();
  for (auto it = undo.rbegin(); it != undo.rend(); ++it) (*it)->Release();
}

std::vector<std::string> TsoUndoStack::UndoTexts() const {
  std::vector<std::string> texts;
  for (IStdCommand* command : m_undo) texts.push_back(command->GetActionText());
  return texts;
}

std::vector<std::string> TsoUndoStack::RedoTexts() const {
  std::vector<std::string> texts;
  for (IStdCommand* command : m_redo) texts.push_back(command->GetActionText());
  return texts;
}
