// A test read from a dynamic results archive. So far it carries its name and its archive; the
// statement executions and test vectors join it later.
#pragma once

#include "mvdata/mapobject.h"

class CMvTest : public CMvMapObject {
  MV_ASSOC_CMvTest

      public : CMvTest() = default;
  explicit CMvTest(const char16_t* name) : name(name) {}

  SString name;
};
