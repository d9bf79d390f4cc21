// Generic objects: a user-defined tree of data that scripts attach to a project. A project holds
// containers; a container holds leaves, links and further containers.
#pragma once

#include "mvdata/mapobject.h"

class CMvGenericObject : public CMvMapObject {
  MV_ASSOC_CMvGenericObject

      public : CMvGenericObject() = default;
  CMvGenericObject(const char16_t* kind, const char16_t* name, const char16_t* data)
      : m_kind(kind), m_name(name), m_data(data) {}

  const SString& GetKindText() const { return m_kind; }
  const SString& GetName() const { return m_name; }
  const SString& GetData() const { return m_data; }

  // The object that holds this one (a container or the project); it keeps its own list.
  CMvMapObject* GetParent() const { return m_pParent; }
  void SetParent(CMvMapObject* parent) { m_pParent = parent; }
  void UnsetParent() { m_pParent = nullptr; }

 protected:
  // Takes the object out of its holder's list, so that no list keeps a deleted object.
  void DetachFromParent();

 private:
  SString m_kind;
  SString m_name;
  SString m_data;
  CMvMapObject* m_pParent = nullptr;
};

class CMvContainer : public CMvGenericObject {
  MV_ASSOC_CMvContainer

      public : using CMvGenericObject::CMvGenericObject;
};

class CMvLeaf : public CMvGenericObject {
  MV_ASSOC_CMvLeaf

      public : using CMvGenericObject::CMvGenericObject;
};

// Points at any model object; the target is not told.
class CMvLink : public CMvGenericObject {
  MV_ASSOC_CMvLink

      public : using CMvGenericObject::CMvGenericObject;

  CMvMapObject* GetMapObject() const { return m_pMapObject; }
  virtual void UnsetMapObject() { m_pMapObject = nullptr; }
  virtual void SetMapObject(CMvMapObject* object) {
    if (m_pMapObject) UnsetMapObject();
    m_pMapObject = object;
  }

 private:
  CMvMapObject* m_pMapObject = nullptr;
};
