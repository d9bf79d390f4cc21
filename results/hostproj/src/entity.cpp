/*
 * Keeps entries in maps by kind and id, owns and deletes them, and tells listeners when a watched
 * one dies. An entry comes in through AddEntity, which also settles links that ResolveRef queued
 * in m_pending because their target had not arrived. It goes out through RemoveEntity, which
 * leaves it alive, through its own destructor, which calls ForgetEntity, or through
 * DeleteEntities, which ends them all. Each of these ways out also drops the entry's queued
 * requests.
 */
#include "hostproj/entity.h"

#include <algorithm>

#include "platform/listeners.h"

namespace {

plat::FixedListeners<EntityDeathListener, 8> g_entityListeners;

// The user data of every watched entity; it keeps no state of its own.
class CDeathDispatch final : public CEntityUserData {
 public:
  void OnEntityDestroyed(CEntity* entity) override { g_entityListeners.Notify(entity); }
};

CDeathDispatch* Dispatch() {
  static CDeathDispatch dispatch;
  return &dispatch;
}

}  // namespace

bool AddEntityDeathListener(EntityDeathListener listener) {
  return g_entityListeners.Add(listener);
}

void RemoveEntityDeathListener(EntityDeathListener listener) { g_entityListeners.Remove(listener); }

// User data is a single slot per entity, so a slot holding other data is refused, not overwritten.
// Watching twice just returns true, since the shared Dispatch() object is recognised by its
// address.
bool WatchEntityDeath(CEntity* entity) {
  if (!entity) return false;
  CEntityUserData* data = entity->GetUserData();
  if (data == Dispatch()) return true;
  if (data) return false;
  entity->SetUserData(Dispatch());
  return true;
}

CEntity::~CEntity() {
  if (m_pBase) m_pBase->ForgetEntity(this);
  if (m_pUserData) {
    CEntityUserData* data = m_pUserData;
    m_pUserData = nullptr;
    // The derived parts are already destroyed here, so a listener can use the pointer as an
    // identity but not as the full object.
    data->OnEntityDestroyed(this);
  }
}

long CEntityMap::Map(long (*fn)(CEntity*, void*), void* data) const {
  for (const auto& [id, entity] : m_map) {
    if (long r = fn(entity, data)) return r;
  }
  return 0;
}

CBase::~CBase() { DeleteEntities(); }

void CBase::DeleteEntities() {
  m_pending.clear();
  // Entries first forget their links so that no destructor reaches an entry already gone.
  for (auto& [kind, map] : m_maps) {
    for (auto& [id, entity] : map.m_map) entity->ZeroRef();
  }
  for (auto& [kind, map] : m_maps) {
    for (auto& [id, entity] : map.m_map) {
      // Without a base the destructor skips ForgetEntity, which would erase from the map this loop
      // is walking.
      entity->UnsetBase();
      delete entity;
    }
    map.m_map.clear();
  }
  m_maps.clear();
  m_nHighestId = 0;
}

bool CBase::AddEntity(CEntity* entity) {
  if (!entity) return false;
  const int kind = entity->GetKind();
  CEntityMap& map = m_maps[kind];
  // Id 0 means unassigned. The counter is shared by all kinds: after ids 1 and 7 the next entry
  // gets 8, whatever its kind.
  if (entity->GetId() == 0) entity->SetId(m_nHighestId + 1);
  // A taken id fails here, before SetBase and before a waiting request is touched.
  if (!map.m_map.emplace(entity->GetId(), entity).second) return false;
  m_nHighestId = std::max(m_nHighestId, entity->GetId());
  entity->SetBase(this);
  // Requests waiting for this entry are served in the order they were made.
  std::vector<PendingRef> waiting;
  std::erase_if(m_pending, [&](const PendingRef& p) {
    if (p.kind != kind || p.id != entity->GetId()) return false;
    waiting.push_back(p);
    return true;
  });
  for (const PendingRef& p : waiting) p.entity->SetRef(p.refKind, entity);
  return true;
}

void CBase::RemoveEntity(CEntity* entity) {
  if (!entity) return;
  auto it = m_maps.find(entity->GetKind());
  if (it == m_maps.end()) return;
  auto pos = it->second.m_map.find(entity->GetId());
  if (pos == it->second.m_map.end() || pos->second != entity) return;
  it->second.m_map.erase(pos);
  std::erase_if(m_pending, [&](const PendingRef& p) { return p.entity == entity; });
  entity->UnsetBase();
}

CEntity* CBase::RetrieveEntity(int id, int kind) const {
  const CEntityMap* map = GetMap(kind);
  return map ? map->Lookup(id) : nullptr;
}

void CBase::ResolveRef(CEntity* entity, int id, int kind, int refKind) {
  if (!entity) return;
  if (CEntity* target = RetrieveEntity(id, kind)) {
    entity->SetRef(refKind, target);
    return;
  }
  m_pending.push_back({entity, id, kind, refKind});
}

const CEntityMap* CBase::GetMap(int kind) const {
  auto it = m_maps.find(kind);
  return it == m_maps.end() ? nullptr : &it->second;
}

long CBase::MapEntities(int kind, long (*fn)(CEntity*, void*), void* data) const {
  const CEntityMap* map = GetMap(kind);
  return map ? map->Map(fn, data) : 0;
}

// Searches all maps by address, so a dying entry needs neither kind nor id.
void CBase::ForgetEntity(CEntity* entity) {
  for (auto& [kind, map] : m_maps) {
    std::erase_if(map.m_map, [&](const auto& item) { return item.second == entity; });
  }
  std::erase_if(m_pending, [&](const PendingRef& p) { return p.entity == entity; });
}
