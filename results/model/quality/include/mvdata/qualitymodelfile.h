// The in-memory object of a quality-model file (".ref"): its path and header text, the quality
// models read from it, which it owns, and verbatim the blocks of languages the metric base does
// not know, which it writes back where they stood: before the models or after them.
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

  // Keeps a block of an unknown language: after the models once the file holds one, else before.
  void AddUnsupportedLanguage(const char16_t* text);

  // Writes the file in its canonical form (UTF-8, line feeds) to path (null: the object's own
  // path), replacing the file only once it is whole. 0 when written; -1 when it cannot be written
  // (the old file is kept), or when a text could not be read back as it stands (a report names
  // the object and nothing is written).
  int Save(const char16_t* path);

  // The text between "<" and ">" at the top of the file.
  WString header;
  // Blocks of unknown languages met after the first model, and before it.
  WString trailingUnsupported;
  WString leadingUnsupported;

 private:
  CMvProject* m_pProject = nullptr;
};
