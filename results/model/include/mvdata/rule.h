// A programming rule that the rule checkers applied to the project; it owns its violations.
#pragma once

#include "mvdata/mapobject.h"

class CMvBasicRule;
class CEntity;

class CMvRule : public CMvMapObject {
  MV_ASSOC_CMvRule

      public : CMvRule() = default;
  CMvRule(const char16_t* name, const char16_t* message, const char16_t* ruleState)
      : name(name), message(message), ruleState(ruleState) {}

  // The metric-base rule; a one-way link to an outside entry.
  CMvBasicRule* GetBasicRule() const { return m_pBasicRule; }
  virtual void SetBasicRule(CMvBasicRule* rule) { m_pBasicRule = rule; }
  virtual void UnsetBasicRule() { m_pBasicRule = nullptr; }
  void LinkBasicRule(CMvBasicRule* rule) { SetBasicRule(rule); }
  void UnlinkBasicRule(CMvBasicRule*) { UnsetBasicRule(); }
  int MapBasicRule(int (*callback)(CEntity*, void*), void* data);

  SString name;
  SString message;
  SString ruleState;

 private:
  CMvBasicRule* m_pBasicRule = nullptr;
};
