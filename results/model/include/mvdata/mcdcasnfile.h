// The MC/DC descriptions set aside from a static results archive: numbered source files and
// functions, and per decision its statement, conditions, test vectors and expression, from which
// the decision tree of the statement is built.
#pragma once

#include <unordered_map>

#include "mvdata/asnfile.h"

class CMvComponent;
class CMvFctComponent;
class CMvProject;
class CMvSourceFile;

class CMcdcAsnFile : public CAsnFile {
 public:
  explicit CMcdcAsnFile(const char16_t* path) : CAsnFile(path) {}

  void SetProject(CMvProject* project) { m_pProject = project; }
  // 0 on success, -1 on failure (reported).
  int Load();

  // The record handlers.
  int OnSource(const AsnRecord& record);
  int OnComponent(const AsnRecord& record);
  int OnDescription(const AsnRecord& record);

 private:
  void BuildDecision(CMvFctComponent* function, const SString& text);

  CMvProject* m_pProject = nullptr;
  std::unordered_map<int, CMvSourceFile*> m_sources;
  std::unordered_map<int, CMvComponent*> m_components;
};
