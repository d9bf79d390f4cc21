// A dynamic (coverage) results archive: it owns the tests read from it.
#pragma once

#include "mvdata/file.h"

// Keeps the coverage totals of one archive beside three state flags. The totals have no public
// setter: CMvProject stores them as a friend, and the getters return what was last stored without
// computing anything. The flags start false, and setting or resetting one leaves the others alone.
class CMvDynamicFile : public CMvFile {
  MV_ASSOC_CMvDynamicFile

      public : CMvDynamicFile() = default;
  CMvDynamicFile(const SPathName& path, const char16_t* version)
      : CMvFile(path), version(version) {}

  int GetExecDDP() const { return m_nExecDDP; }
  float GetDDPCoverage() const { return m_fDDPCoverage; }
  float GetDDPGain() const { return m_fDDPGain; }
  int GetExecMCDC() const { return m_nExecMCDC; }
  float GetMCDCCoverage() const { return m_fMCDCCoverage; }
  float GetMCDCGain() const { return m_fMCDCGain; }

  // Assigning the public version or date does not raise this flag; whoever changes them has to
  // call SetModified.
  bool IsModified() const { return m_bModified; }
  void SetModified() { m_bModified = true; }
  void ResetModified() { m_bModified = false; }
  bool HasPseudoName() const { return m_bPseudoName; }
  void SetPseudoName() { m_bPseudoName = true; }
  void ResetPseudoName() { m_bPseudoName = false; }
  bool IsAdded() const { return m_bAdded; }
  void SetAdded() { m_bAdded = true; }
  void ResetAdded() { m_bAdded = false; }

  SString version;
  // Neither constructor fills this, so it stays empty until assigned.
  SString date;

 protected:
  friend class CMvProject;  // the coverage passes write the figures
  // Zero is also the value before any pass has run, so it cannot be told from a computed zero.
  int m_nExecDDP = 0;
  float m_fDDPCoverage = 0;
  float m_fDDPGain = 0;
  int m_nExecMCDC = 0;
  float m_fMCDCCoverage = 0;
  float m_fMCDCGain = 0;

 private:
  bool m_bModified = false;
  bool m_bPseudoName = false;
  bool m_bAdded = false;
};
