// An analysed source file and the components defined in it.
#pragma once

#include "mvdata/file.h"

class CMvSourceFile : public CMvFile {
  MV_ASSOC_CMvSourceFile
};
