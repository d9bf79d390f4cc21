// A static results archive and the source files it described.
#pragma once

#include "mvdata/file.h"

class CMvStaticFile : public CMvFile {
  MV_ASSOC_CMvStaticFile

      public : CMvStaticFile() = default;
  explicit CMvStaticFile(const SPathName& path) : CMvFile(path) {}

  // Sorts each source file's components, then the source files by the last path element
  // (after its last '/' when one is left).
  void SortSourceFile();
  // Whether one of its source files has an MC/DC decision.
  bool HasMcdc() const;
};
