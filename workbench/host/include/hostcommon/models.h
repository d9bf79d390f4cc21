// The framework's bases that extension models, observers and messages derive from.
#pragma once

#include <string>
#include <vector>

#include "hostcommon/interfaces.h"

class CEntity;
class PrjDataModel;

// Called after every update of a model of a class (kinds 1030, 1035, 1036 ...).
using TsoUao = void (*)(IStdModel* model, IStdMessage* message);

// A class's update callbacks: added at the tail, the first equal one taken out (one not listed is
// ignored), called in order over a copy, so that a callback may add or remove others.
class TsoUaoList {
 public:
  void Add(TsoUao fn) {
    if (fn) m_list.push_back(fn);
  }
  void Remove(TsoUao fn);
  void Call(IStdModel* model, IStdMessage* message) const;
  int GetCount() const { return static_cast<int>(m_list.size()); }

 private:
  std::vector<TsoUao> m_list;
};

// The buffer rule of names: a null buffer answers the text's length; otherwise at most size - 1
// characters are copied, a 0 ends them and their number is answered.
int TsoCopyName(const std::wstring& text, wchar_t* buffer, int size);
// The handle by which scripts name the object behind the model: 1 with id set; 0, id left
// alone, for a model without Tcl identity (no Tcl face, or Tcl kind -1).
int TsoGetModelTclId(IStdModel* model, std::string& id);

// A model's observers and the defaults of every IStdModel operation. The reference count is left
// to the derived class.
class TsoDefModel : public IStdModel {
 public:
  TsoDefModel() = default;
  TsoDefModel(const TsoDefModel& other) : m_nKind(other.m_nKind) {}
  TsoDefModel& operator=(const TsoDefModel& other) {
    m_nKind = other.m_nKind;
    return *this;
  }
  ~TsoDefModel() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  int GetKind() const override { return m_nKind; }
  // Observers are not counted references: each removes itself, or learns of the model's close.
  int AddObserver(IStdObserver* observer) override;
  int RemoveObserver(IStdObserver* observer) override;
  // Every observer but the sender, in registration order; one removed meanwhile is skipped.
  void UpdateAllObservers(IStdObserver* sender, IStdMessage* message) override;
  int OnActivate() override { return 0; }
  long MapRef(int, StdMapRefProc, void*) const override { return 0; }
  IStdDataModel* GetDataModel() override { return nullptr; }
  IStdModel* GetOwner() override { return nullptr; }
  IStdDataServer* GetDataServer() override { return nullptr; }
  // The class name of the object (its dynamic type).
  const TsoUmlInfo* GetUmlInfo() const override;
  int GetName(wchar_t* buffer, int size) const override { return TsoCopyName(L"", buffer, size); }
  int GetImage() const override { return -1; }
  std::wstring GetName() const override;
  std::wstring GetEditName() const override { return GetName(); }
  // A framework command (TsoCommand) learns each model that prepares it.
  void PrepareCommand(IStdCommand* command, int& flag) override;

  // Tells every observer that the model closes (OnCloseModel) and forgets them.
  void CloseAllObservers();
  int GetObserverCount() const { return static_cast<int>(m_observers.size()); }
  void SetKind(int kind) { m_nKind = kind; }

 protected:
  int m_nKind = 0;

 private:
  std::vector<IStdObserver*> m_observers;
  mutable std::string m_umlName;
  mutable TsoUmlInfo m_umlInfo{nullptr};
};

// The defaults of the Tcl face: no server, application or context.
class TsoTclFace : public IStdTclModel {
 public:
  IStdTclServer* GetTclServer() override { return nullptr; }
  IStdModel* GetTclApplication() override { return nullptr; }
  int GetTclCreateContext() override { return -1; }
  const TclContext* GetTclInfo() override { return nullptr; }
  int GetTclRtti() const override { return 0; }
};

// The defaults of the editable face, with the modified flag.
class TsoEditableFace : public IStdEditableModel {
 public:
  int IsEditable(unsigned long) override { return 1; }
  // Answers the previous flag.
  int SetModifiedFlag(int flag) override;
  int OnRename(const wchar_t*) override { return 1; }
  int SetName(const wchar_t*) override { return 1; }
  void Deconnect() override {}
  void Reconnect() override {}
  int LinkRef(int, void*, int, int) override { return 0; }
  int UnlinkRef(int, void*, int*, int*) override { return 0; }
  int GetEditName(wchar_t* buffer, int size) const override {
    return TsoCopyName(L"", buffer, size);
  }
  int IsModified() override { return m_bModified ? 1 : 0; }

 protected:
  bool m_bModified = false;
};

// A model of the framework: one reference count for its four faces, the wrapped object, the
// connected and modified states. Released at the last reference.
class TsoModel : public TsoDefModel,
                 public IStdWrapperModel,
                 public TsoTclFace,
                 public TsoEditableFace {
 public:
  explicit TsoModel(void* object = nullptr) : m_pObject(object) {}
  TsoModel(const TsoModel& other);
  TsoModel& operator=(const TsoModel& other);
  ~TsoModel() override = default;

  // The workbench's model kind of that name (the same name, the same kind); -1 without workbench.
  static int RegisterKind(const char* name);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  unsigned long GetRefCount() const { return m_cRef; }

  // IStdWrapperModel
  void LinkWrappedObject(void* object) override { m_pObject = object; }
  void* GetWrappedObject() const override { return m_pObject; }
  int GetSubKind() const override { return 0; }
  void* GetObjectW() const { return m_pObject; }

  // IStdEditableModel: the connected state.
  void Deconnect() override { m_bConnected = false; }
  void Reconnect() override { m_bConnected = true; }
  // By default the edit name is the name.
  int GetEditName(wchar_t* buffer, int size) const override;
  // Rests on the buffer form.
  std::wstring GetEditName() const override;

  bool IsConnected() const { return m_bConnected; }

 private:
  unsigned long m_cRef = 0;
  void* m_pObject;
  bool m_bConnected = true;
};

// A model over an entry of an entity base: its references are the entry's.
class TsoEntityModel : public TsoModel {
 public:
  explicit TsoEntityModel(CEntity* entity = nullptr);
  CEntity* GetEntity() const { return static_cast<CEntity*>(GetWrappedObject()); }
  int GetSubKind() const override;
  // SetRef / UnsetRef of the entry with target as an entry.
  int LinkRef(int kind, void* target, int a, int b) override;
  int UnlinkRef(int kind, void* target, int* a, int* b) override;
};

// A data model of the project tree, made by a data server for a project or a file.
class TsoDataModel : public IStdSpied,
                     public IStdDataModel,
                     public TsoTclFace,
                     public TsoEditableFace {
 public:
  explicit TsoDataModel(PrjDataModel* model) : m_pPrjDataModel(model) {}
  ~TsoDataModel() override = default;

  // A data kind of that name, as RegisterKind.
  static int RegisterDataKind(const char* name);
  PrjDataModel* GetPrjDataModel() const { return m_pPrjDataModel; }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  unsigned long GetRefCount() const { return m_cRef; }

  // IStdDataModel
  int GetDataKind() override { return 0; }
  int Load() override { return 0; }
  int Unload() override { return 0; }
  int Save(const char16_t*) override { return -1; }
  int OnActivate() override { return 0; }
  int GetImage() override { return -1; }

  // IStdSpied and the editable face ask the same flag.
  int IsModified() override { return TsoEditableFace::IsModified(); }

 private:
  unsigned long m_cRef = 0;
  PrjDataModel* m_pPrjDataModel;
};

// An extension's worker: its count, its library handle.
class TsoWorker : public IStdWorker {
 public:
  explicit TsoWorker(void* instance = nullptr) : m_pInstance(instance) {}
  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  int IsObsolete() override { return 0; }
  int InitExtension(IAtelerRegistration*) override { return 0; }
  const char* GetIdent() override { return ""; }
  void* GetInstance() override { return m_pInstance; }

 private:
  unsigned long m_cRef = 0;
  void* m_pInstance;
};

// An observer of one model at a time.
class TsoObserver : public IStdObserver {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  void SetModel(IStdModel* model) override { m_pModel = model; }
  void OnUpdate(IStdModel*, IStdMessage*) override {}
  // The closing model is forgotten.
  void OnCloseModel(IStdModel* model) override;
  void OnActivate(IStdModel*) override {}
  IStdModel* GetModel() override { return m_pModel; }

 private:
  unsigned long m_cRef = 0;
  IStdModel* m_pModel = nullptr;
};

// A notification of one kind with a value; Take counts the observers that acted on it.
class TsoNotification : public IStdMessage {
 public:
  explicit TsoNotification(int type, long value = 0) : m_nType(type), m_lValue(value) {}
  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  int GetType() override { return m_nType; }
  long GetValue() const { return m_lValue; }
  int Take() { return ++m_nTaken; }
  int GetTaken() const { return m_nTaken; }

 private:
  unsigned long m_cRef = 0;
  int m_nType;
  long m_lValue;
  int m_nTaken = 0;
};

// A request to show a model in the viewer named (1048; "" for any viewer); an observer that
// shows it takes it.
inline constexpr int kTsoMsgShowModel = 1048;
class TsoShowNotification : public TsoNotification {
 public:
  explicit TsoShowNotification(std::string viewer)
      : TsoNotification(kTsoMsgShowModel), m_viewer(std::move(viewer)) {}
  const std::string& GetViewer() const { return m_viewer; }

 private:
  std::string m_viewer;
};

// Sends a notification of that kind to the model's observers (made and released for the call).
void TsoNotify(IStdModel* model, int type);

// A list of models, each held with a reference.
class TsoModels : public IStdModels {
 public:
  TsoModels() = default;
  TsoModels(const TsoModels&) = delete;
  TsoModels& operator=(const TsoModels&) = delete;
  ~TsoModels() override { RemoveAll(); }
  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  int GetCount() override { return static_cast<int>(m_models.size()); }
  IStdModel* Item(int index) override;
  void Add(IStdModel* model);
  // The first entry of model; false when it is not listed.
  bool Remove(IStdModel* model);
  void RemoveAll();
  bool Contains(IStdModel* model) const;

 private:
  unsigned long m_cRef = 0;
  std::vector<IStdModel*> m_models;
};

// A list of texts in the order added.
class TsoStrings {
 public:
  void Add(std::string text) { m_items.push_back(std::move(text)); }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  const std::string& GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
  std::vector<std::string>::const_iterator begin() const { return m_items.begin(); }
  std::vector<std::string>::const_iterator end() const { return m_items.end(); }

 private:
  std::vector<std::string> m_items;
};
