// One call site of a call relation.
#pragma once

#include "mvdata/mapobject.h"

class CMvCallInstance : public CMvMapObject {
  MV_ASSOC_CMvCallInstance
};
