// Control-graph files ("<module>.cgr", "AUDIT CONTROL VERSION 1"): per function, its statements
// with their kinds, branch numbers and lines, and for Ada projects an MC/DC section with each
// decision's description. The reader builds the functions' statements, branches, jumps and
// decisions.
#pragma once

#include "nubbase/pathname.h"

class CMvProject;

class CCtrlGraphFile {
 public:
  // path: made absolute against the project file's path.
  CCtrlGraphFile(SPathName path, CMvProject* project);
  CCtrlGraphFile(const CCtrlGraphFile&) = delete;
  CCtrlGraphFile& operator=(const CCtrlGraphFile&) = delete;
  virtual ~CCtrlGraphFile() = default;

  // Reads the file; problems are reported. 1021 when the file cannot be opened, else 0.
  int Load();

  const SPathName& GetPath() const { return m_path; }

 private:
  SPathName m_path;
  CMvProject* m_pProject;
};
