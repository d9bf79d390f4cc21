// One place where a rule checker found a rule broken: its code (the message), its position, its
// rule, source file and usually its component.
#pragma once

#include "mvdata/mapobject.h"

class CMvRuleViolation : public CMvCtxtObject {
  MV_ASSOC_CMvRuleViolation

      public : CMvRuleViolation() = default;
  CMvRuleViolation(const char16_t* code, int line, int start, int length)
      : CMvCtxtObject(code, line, start, length) {}

  const SString& GetCode() const { return GetText(); }
  bool IsDerogation() const { return derogation; }
  void SetDerogation(bool on) { derogation = on; }

  bool derogation = false;
};
