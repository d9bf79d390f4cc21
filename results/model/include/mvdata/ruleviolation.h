// One place where a rule checker found a rule broken, and the component it belongs to.
#pragma once

#include "mvdata/mapobject.h"

class CMvRuleViolation : public CMvCtxtObject {
  MV_ASSOC_CMvRuleViolation

      public : using CMvCtxtObject::CMvCtxtObject;
};
