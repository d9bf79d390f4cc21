// The base of the files that the model keeps for a project.
#pragma once

#include "mvdata/mapobject.h"

class CMvFile : public CMvObject {
  MV_ASSOC_CMvFile
};
