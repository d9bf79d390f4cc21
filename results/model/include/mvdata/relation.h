// Relations: directed links between two components, owned by the components they join.
#pragma once

#include "mvdata/mapobject.h"

class CMvRelation : public CMvMapObject {
  MV_ASSOC_CMvRelation

      public : virtual bool
               IsOther() const {
    return false;
  }
  virtual bool IsFriend() const { return false; }
  virtual bool IsInheritance() const { return false; }
  virtual bool IsChild() const { return false; }
  virtual bool IsCall() const { return false; }
  virtual bool IsUse() const { return false; }

  // Set by the call-graph metrics on the calls a walk went through (0 or 1).
  int GetGraphMark() const { return m_nGraphMark; }
  void SetGraphMark(int mark) { m_nGraphMark = mark; }

 private:
  int m_nGraphMark = 0;
};

// From the calling function to the called one; owns its call instances.
class CMvCall : public CMvRelation {
  MV_ASSOC_CMvCall

      public : bool
               IsCall() const override {
    return true;
  }
};

// From the used class to the using one.
class CMvUse : public CMvRelation {
  MV_ASSOC_CMvUse

      public : bool
               IsUse() const override {
    return true;
  }
};

// From the derived class to its base.
class CMvInheritance : public CMvRelation {
  MV_ASSOC_CMvInheritance

      public : CMvInheritance() = default;
  // 1 private, 2 public, 3 protected; 0 when the loader gives none.
  explicit CMvInheritance(int kind) : m_inheritanceKind(kind) {}
  bool IsInheritance() const override { return true; }
  int GetInheritanceKind() const { return m_inheritanceKind; }
  void SetInheritanceKind(int kind) { m_inheritanceKind = kind; }

 private:
  int m_inheritanceKind = 0;
};

// From a member to the class that is its scope (or to the application).
class CMvChild : public CMvRelation {
  MV_ASSOC_CMvChild

      public : bool
               IsChild() const override {
    return true;
  }
};

class CMvFriend : public CMvRelation {
  MV_ASSOC_CMvFriend

      public : bool
               IsFriend() const override {
    return true;
  }
};

// A relation that carries its own kind name.
class CMvOther : public CMvRelation {
  MV_ASSOC_CMvOther

      public : CMvOther() = default;
  explicit CMvOther(const char16_t* text) : m_text(text) {}
  bool IsOther() const override { return true; }
  const SString& GetText() const { return m_text; }
  void SetText(const char16_t* text) { m_text = text; }

 private:
  SString m_text;
};
