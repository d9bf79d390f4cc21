// Workbench models of results objects: one wrapper per object of the results model's tree
// (MrvMapObjectModel) and per entry of the metric base (MrvEntityModel). The wrapper of an object
// is found in the extension's table keyed by the object; the object's user-data word only says
// that someone listens for its death. A wrapper made by FromEntity holds one reference, which
// stands for the object's link to it; the object's death gives that reference up.
#pragma once

#include <string>

#include "hostcommon/models.h"

class CEntity;
class CMvMapObject;
class CMvProject;

class MrvMapObjectModel : public TsoModel {
 public:
  // Wraps nothing.
  MrvMapObjectModel();
  explicit MrvMapObjectModel(CMvMapObject* object);
  // Copies the host base and the connected flag; counted as a new model.
  MrvMapObjectModel(const MrvMapObjectModel& other);
  MrvMapObjectModel& operator=(const MrvMapObjectModel& other);
  ~MrvMapObjectModel() override;

  // The object's wrapper, made on first request; null for a null object, a kind outside 2..75,
  // an abstract kind, or an object whose death could not be listened for. Adds no reference to a
  // wrapper that exists.
  static MrvMapObjectModel* FromEntity(CMvMapObject* object);
  // The object's wrapper when it has one; none is made.
  static MrvMapObjectModel* Find(const CMvMapObject* object);
  // Adaptor of MapRef: wraps the object and calls the caller's function with it.
  static int MapObjectMapProc(CMvMapObject* object, void* context);

  CMvMapObject* GetObjectW() const;
  // The wrapped object's user-data word.
  std::uintptr_t GetUserData() const;
  void SetUserData(std::uintptr_t data);
  int IsConnected() const { return m_nConnected; }

  // The class's update callbacks, called after the observers with (this model, message).
  static void AddUao(TsoUao fn) { m_listUaos.Add(fn); }
  static void RemoveUao(TsoUao fn) { m_listUaos.Remove(fn); }

  // IStdModel
  unsigned long AddRef() override;
  unsigned long Release() override;
  int GetKind() const override { return m_nMrvKind; }
  void UpdateAllObservers(IStdObserver* sender, IStdMessage* message) override;
  int OnActivate() override;
  long MapRef(int kind, StdMapRefProc proc, void* data) const override;
  IStdDataModel* GetDataModel() override { return nullptr; }
  IStdModel* GetOwner() override;
  using TsoDefModel::GetName;
  int GetName(wchar_t* buffer, int size) const override;
  int GetImage() const override;
  // The host's preparation, then the owned objects' wrappers', in the order of their steps.
  void PrepareCommand(IStdCommand* command, int& flag) override;
  // IStdWrapperModel
  int GetSubKind() const override;
  // IStdTclModel
  IStdTclServer* GetTclServer() override;
  IStdModel* GetTclApplication() override { return nullptr; }
  int GetTclRtti() const override;
  // IStdEditableModel
  int SetName(const wchar_t* name) override;
  using TsoModel::GetEditName;
  int GetEditName(wchar_t* buffer, int size) const override;
  // Out of the results model with everything the object owns, and back: the observers hear 1035
  // before anything changes, 1036 once everything is back. A wrapper out of the model owns its
  // object: its last release lets the owned objects' wrappers go and deletes the object.
  void Deconnect() override;
  void Reconnect() override;
  int LinkRef(int kind, void* target, int, int) override;
  int UnlinkRef(int kind, void* target, int*, int*) override;

  static int m_nMrvKind;

 protected:
  // The text of the name and of the edit name by the object's kind.
  virtual std::wstring NameText() const;
  virtual std::wstring EditNameText() const;

 private:
  // Out of the model, the last release frees the owned tree and the object.
  void ReleaseOwned(CMvMapObject* object);

  static TsoUaoList m_listUaos;
  int m_nConnected = 0;
  // The reference FromEntity made, standing for the object's link to its wrapper, is still held.
  bool m_bLinked = false;
  // Taken out of the model with the object that owns it, whose release gives that reference up.
  bool m_bOwnedOut = false;
  bool m_bPreparing = false;
};

class MrvEntityModel : public TsoEntityModel {
 public:
  MrvEntityModel();
  explicit MrvEntityModel(CEntity* entry);
  MrvEntityModel(const MrvEntityModel& other);
  MrvEntityModel& operator=(const MrvEntityModel& other);
  ~MrvEntityModel() override;

  // The entry's wrapper, made on first request: language, basic metric, alias metric and basic
  // rule (kinds 1, 2, 4, 6); null for any other kind or an entry that cannot be watched.
  static MrvEntityModel* FromEntity(CEntity* entry);
  static MrvEntityModel* Find(const CEntity* entry);
  static long EntityMapProc(CEntity* entry, void* context);

  CEntity* GetObjectW() const { return GetEntity(); }
  static void AddUao(TsoUao fn) { m_listUaos.Add(fn); }
  static void RemoveUao(TsoUao fn) { m_listUaos.Remove(fn); }

  unsigned long AddRef() override;
  unsigned long Release() override;
  int GetKind() const override { return m_nMrvKind; }
  void UpdateAllObservers(IStdObserver* sender, IStdMessage* message) override;
  long MapRef(int kind, StdMapRefProc proc, void* data) const override;
  IStdDataModel* GetDataModel() override { return nullptr; }
  IStdModel* GetOwner() override { return nullptr; }
  using TsoDefModel::GetName;
  int GetName(wchar_t* buffer, int size) const override;
  int GetImage() const override;
  IStdTclServer* GetTclServer() override;
  IStdModel* GetTclApplication() override { return nullptr; }
  int GetTclRtti() const override;
  // Metric-base entries are not edited from the workbench.
  int IsEditable(unsigned long) override { return 0; }
  int SetName(const wchar_t*) override { return 1; }
  using TsoModel::GetEditName;
  int GetEditName(wchar_t* buffer, int size) const override { return GetName(buffer, size); }
  // A basic metric leaves its alias metrics' links and an alias metric its basic metric's list;
  // no notification.
  void Deconnect() override;
  void Reconnect() override;

  static int m_nMrvKind;

 private:
  static TsoUaoList m_listUaos;
};

// The object's wrapper as the class FromEntity makes for its kind; null for none or another class.
template <class Wrapper>
Wrapper* MrvWrapAs(CMvMapObject* object) {
  return dynamic_cast<Wrapper*>(MrvMapObjectModel::FromEntity(object));
}
template <class Wrapper>
Wrapper* MrvEntryAs(CEntity* entry) {
  return dynamic_cast<Wrapper*>(MrvEntityModel::FromEntity(entry));
}

// The project that owns the object: a branch's and a decision's through their statement's
// function, a component's, a file's, a test's dynamic file's, a project itself; null for any
// other kind and where a link is missing.
CMvProject* MrvOwningProject(CMvMapObject* object);

// A wrapper class's own update callbacks, called after those of its base.
#define MRV_WRAPPER_UAOS                                                        \
 public:                                                                        \
  static void AddUao(TsoUao fn) { m_listUaos.Add(fn); }                         \
  static void RemoveUao(TsoUao fn) { m_listUaos.Remove(fn); }                   \
  void UpdateAllObservers(IStdObserver* sender, IStdMessage* message) override; \
                                                                                \
 private:                                                                       \
  static TsoUaoList m_listUaos;                                                 \
                                                                                \
 public:

#define MRV_WRAPPER_UPDATE(Class, Base)                                        \
  TsoUaoList Class::m_listUaos;                                                \
  void Class::UpdateAllObservers(IStdObserver* sender, IStdMessage* message) { \
    Base::UpdateAllObservers(sender, message);                                 \
    m_listUaos.Call(this, message);                                            \
  }

// The members every wrapper class has: its update callbacks, the default constructor, the copy,
// the assignment and the virtual destructor.
#define MRV_WRAPPER_MEMBERS(Class)          \
  MRV_WRAPPER_UAOS                          \
  Class() = default;                        \
  Class(const Class&) = default;            \
  Class& operator=(const Class&) = default; \
  ~Class() override = default;
