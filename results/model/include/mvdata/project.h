// The root of one project's results: it owns its components and containers of generic objects
// and knows its current domain.
#pragma once

#include "mvdata/file.h"

class CMvProject : public CMvFile {
  MV_ASSOC_CMvProject
};
