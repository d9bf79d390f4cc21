// An analysed source file: the components defined in it, the rule violations found in it, its
// include links and its coverage figures.
#pragma once

#include "mvdata/file.h"

class CMvLanguage;
class CEntity;
class CFileRef;

class CMvSourceFile : public CMvFile {
  MV_ASSOC_CMvSourceFile

      public : CMvSourceFile()
      : crc(CalcCRC()) {}
  CMvSourceFile(const SPathName& path, int crc, const char16_t* date, int lineCount)
      : CMvFile(path), crc(crc), date(date), lineCount(lineCount) {}

  static int CalcCRC() { return 0; }

  // The metric-base language; a one-way link to an outside entry.
  CMvLanguage* GetLanguage() const { return m_pLanguage; }
  virtual void SetLanguage(CMvLanguage* language) { m_pLanguage = language; }
  virtual void UnsetLanguage() { m_pLanguage = nullptr; }
  void LinkLanguage(CMvLanguage* language) { SetLanguage(language); }
  void UnlinkLanguage(CMvLanguage*) { UnsetLanguage(); }
  int MapLanguage(int (*callback)(CEntity*, void*), void* data);

  CFileRef* GetFileRef() const { return m_pFileRef; }
  void SetFileRef(CFileRef* ref) { m_pFileRef = ref; }

  // Lookups over the components in list order; null when none matches.
  CMvComponent* FindComponent(const char16_t* name) const;
  // The first function or class at that place; the name is not compared.
  CMvComponent* FindComponent(const char16_t* name, int start, int end) const;
  CMvComponent* FindComponent(int ordinal) const;
  CMvComponent* FindSigComponent(const char16_t* signature) const;
  int GetFctComponentCount() const;
  // Whether one of its function components has an MC/DC decision.
  bool HasMcdc() const;
  // Orders the components by name, code unit by code unit.
  void SortComponent();

  // The static archive builder numbers the components it attaches, from 1.
  int NextComponentOrdinal() { return ++m_nComponentCounter; }

  int GetStaticDDP() const { return m_nStaticDDP; }
  int GetExecDDP() const { return m_nExecDDP; }
  float GetDDPCoverage() const { return m_fDDPCoverage; }
  int GetMinMCDC() const { return m_nMinMCDC; }
  int GetExecMCDC() const { return m_nExecMCDC; }
  float GetMCDCCoverage() const { return m_fMCDCCoverage; }

  int crc = 0;
  SString date;
  int lineCount = 0;

 protected:
  friend class CMvProject;  // the coverage passes write the figures
  int m_nStaticDDP = 0;
  int m_nExecDDP = 0;
  float m_fDDPCoverage = 0;
  int m_nMinMCDC = 0;
  int m_nExecMCDC = 0;
  float m_fMCDCCoverage = 0;

 private:
  CFileRef* m_pFileRef = nullptr;
  CMvLanguage* m_pLanguage = nullptr;
  int m_nComponentCounter = 0;
};
