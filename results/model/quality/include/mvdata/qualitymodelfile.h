// The in-memory object of a quality-model file: its path and header text, and the quality
// models read from it, which it owns.
#pragma once

#include "mvdata/file.h"

class CMvLanguage;
class CMvProject;

class CMvQualityModelFile : public CMvFile {
  MV_ASSOC_CMvQualityModelFile

      public : CMvQualityModelFile() = default;
  // A null header counts as empty.
  CMvQualityModelFile(const SPathName& path, const char16_t* header_)
      : CMvFile(path), header(header_) {}

  // The project the file belongs to; the project keeps its own link to the file.
  void SetProject(CMvProject* project) { m_pProject = project; }
  void UnsetProject() { m_pProject = nullptr; }
  CMvProject* GetProject() const { return m_pProject; }

  // The first model, in list order, that applies to the language; null when none does.
  CMvQualityModel* FindQualityModel(CMvLanguage* language) const;

  // The text between "<" and ">" at the top of the file.
  WString header;

 private:
  CMvProject* m_pProject = nullptr;
};
