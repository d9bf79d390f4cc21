// Entities and entity bases of the workbench's project model: the part the results model uses.
#pragma once

#include <map>
#include <memory>
#include <vector>

class CBase;
class CEntity;

// What a client attaches to an entity; told once when the entity dies.
class CEntityUserData {
 public:
  virtual ~CEntityUserData() = default;
  virtual void OnEntityDestroyed(CEntity* entity) = 0;
};

// Told when a watched entity dies (WatchEntityDeath), from CEntity's destructor. Every listener
// is told of every such death and ignores the entities it does not know.
using EntityDeathListener = void (*)(CEntity* entity);
// Adds a listener (again: nothing changes); false when the list is full.
bool AddEntityDeathListener(EntityDeathListener listener);
// Takes the listener out; one that is not there is ignored.
void RemoveEntityDeathListener(EntityDeathListener listener);
// Makes the entity's death known to the listeners: its user data becomes their shared
// dispatcher. False when it carries user data of its own.
bool WatchEntityDeath(CEntity* entity);

class CEntity {
 public:
  explicit CEntity(int id = 0) : m_nId(id) {}
  CEntity(const CEntity& other) : m_nId(other.m_nId) {}
  CEntity& operator=(const CEntity& other) {
    if (this != &other) m_nId = other.m_nId;
    return *this;
  }
  virtual ~CEntity();

  virtual int GetKind() const = 0;
  virtual void UnsetRef(int /*refKind*/, CEntity* /*target*/) {}
  virtual bool UnresolveRef(int /*refKind*/) { return false; }
  // Forgets every reference without unlinking the other side.
  virtual void ZeroRef() {}
  virtual void SetRef(int /*refKind*/, CEntity* /*target*/) {}
  virtual long MapRef(int /*refKind*/, long (* /*fn*/)(CEntity*, void*), void* /*data*/) {
    return 0;
  }
  virtual void SetBase(CBase* base) { m_pBase = base; }
  virtual void UnsetBase() { m_pBase = nullptr; }

  int GetId() const { return m_nId; }
  void SetId(int id) { m_nId = id; }
  CBase* GetBase() const { return m_pBase; }
  CEntityUserData* GetUserData() const { return m_pUserData; }
  void SetUserData(CEntityUserData* data) { m_pUserData = data; }

 private:
  int m_nId;
  CBase* m_pBase = nullptr;
  CEntityUserData* m_pUserData = nullptr;
};

// The entries of one kind in base order (by persistent id).
class CEntityMap {
 public:
  using Items = std::map<int, CEntity*>;
  int GetCount() const { return static_cast<int>(m_map.size()); }
  CEntity* Lookup(int id) const {
    auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : it->second;
  }
  // Calls fn for each entry in order and answers the first non-zero result (0 when none).
  long Map(long (*fn)(CEntity*, void*), void* data) const;
  Items::const_iterator begin() const { return m_map.begin(); }
  Items::const_iterator end() const { return m_map.end(); }

 private:
  friend class CBase;
  Items m_map;
};

class CBase {
 public:
  // kindCount and refArray describe the base's kinds for persistence; kept as given.
  CBase(int kindCount, const int* refArray) : m_nKindCount(kindCount), m_pRefArray(refArray) {}
  CBase(const CBase&) = delete;
  CBase& operator=(const CBase&) = delete;
  // Destroys every entry.
  virtual ~CBase();
  // Destroys every entry; the base stays usable and its ids start again from 1.
  void DeleteEntities();

  // Takes ownership of entity; id 0 gets the next free id. Answers false (and keeps nothing)
  // when the id is already taken in that kind.
  virtual bool AddEntity(CEntity* entity);
  // Takes entity out of the base without destroying it; the caller owns it afterwards.
  virtual void RemoveEntity(CEntity* entity);
  virtual CEntity* RetrieveEntity(int id, int kind) const;
  // Links entity (through SetRef(refKind, target)) to the entry id of kind, now or once added.
  virtual void ResolveRef(CEntity* entity, int id, int kind, int refKind);
  const CEntityMap* GetMap(int kind) const;
  long MapEntities(int kind, long (*fn)(CEntity*, void*), void* data) const;
  // Persistence of bases that have a file form; 0 for success. The plain base has none (-1).
  virtual int Load(const char16_t* /*path*/) { return -1; }
  virtual int Save(const char16_t* /*path*/) { return -1; }
  int GetKindCount() const { return m_nKindCount; }
  const int* GetRefArray() const { return m_pRefArray; }
  int GetPendingRefCount() const { return static_cast<int>(m_pending.size()); }

 private:
  friend class CEntity;
  // Drops every trace of an entry that is being destroyed (no virtual calls: it is half gone).
  void ForgetEntity(CEntity* entity);
  struct PendingRef {
    CEntity* entity;
    int id;
    int kind;
    int refKind;
  };
  int m_nKindCount;
  const int* m_pRefArray;
  int m_nHighestId = 0;
  std::map<int, CEntityMap> m_maps;
  std::vector<PendingRef> m_pending;
};
