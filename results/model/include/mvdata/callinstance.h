// One call site of a call relation, placed on a statement. The call and the statement own it
// together: whichever is deleted first deletes it, and it leaves the other's list.
#pragma once

#include "mvdata/mapobject.h"

class CMvCallInstance : public CMvMapObject {
  MV_ASSOC_CMvCallInstance

      public : CMvCallInstance() = default;
  // numCall: the call site's number within its function, from 1.
  CMvCallInstance(int numCall, int line) : numCall(numCall), line(line) {}

  int numCall = 0;
  int line = 0;
};
