/*
 * Fans the one free-user-data hook of the map objects out to a list of listeners, claiming the
 * hook when a listener is first added.
 */
#include "mvdata/mapobject.h"

#include "platform/listeners.h"

namespace {

plat::FixedListeners<MvDeathListener, 8> g_listeners;

void Dispatch(const CMvMapObject* object) { g_listeners.Notify(object); }

}  // namespace

bool MvAddDeathListener(MvDeathListener listener) {
  auto*& hook = CMvMapObject::m_pfnFreeUserData;
  // A hook installed by someone else is kept and the listener refused.
  if (hook && hook != Dispatch) return false;
  if (!g_listeners.Add(listener)) return false;
  hook = Dispatch;
  return true;
}

void MvRemoveDeathListener(MvDeathListener listener) { g_listeners.Remove(listener); }
