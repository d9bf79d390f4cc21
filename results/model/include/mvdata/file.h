// The base of the files that the model keeps for a project.
#pragma once

#include "mvdata/mapobject.h"
#include "nubbase/pathname.h"

class CMvFile : public CMvObject {
  MV_ASSOC_CMvFile

      public : CMvFile() = default;
  explicit CMvFile(const SPathName& path) : pathName(path) {}

  // The last element of the path; empty when it has none.
  virtual SString GetFileName() const { return SString(pathName.GetTail()); }
  const SPathName& GetPathName() const { return pathName; }

  SPathName pathName;
};
