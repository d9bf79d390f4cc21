// Test vectors: one per possible evaluation of a decision, one character per elementary
// condition ("1" true, "0" false, "-" either). The decision owns them; tests refer to those they
// produced.
#pragma once

#include "mvdata/mapobject.h"

class CMvTestVector : public CMvMapObject {
  MV_ASSOC_CMvTestVector

      public : CMvTestVector() = default;
  explicit CMvTestVector(const char16_t* vector) : vector(vector) {}

  virtual bool IsTestVectorTrue() const { return false; }
  virtual bool IsTestVectorFalse() const { return false; }

  bool IsExec() const { return m_bExec; }
  bool IsKept() const { return m_bKept; }
  bool IsUsed() const { return m_bUsed; }
  void SetExec(bool on) { m_bExec = on; }
  void SetKept(bool on) { m_bKept = on; }
  void SetUsed(bool on) { m_bUsed = on; }
  // The text the MC/DC reduction narrows.
  SString& GetMCDCVector() { return m_working; }

  // Position by position over the working text: the common character, or the concrete one where
  // the other is "-"; nothing where both are concrete and differ. A position beyond other
  // counts as "-" there.
  SString GetMatchingArea(const SString* other) const;
  // 1 when the working text is empty or agrees with other wherever both are concrete; else 0.
  int CmpVec(const SString* other) const;

  SString vector;

 protected:
  void DropTested(CMvTest* test);

 private:
  bool m_bExec = false;
  bool m_bKept = false;
  bool m_bUsed = false;
  SString m_working;
};

class CMvTestVectorTrue : public CMvTestVector {
  MV_ASSOC_CMvTestVectorTrue

      public : using CMvTestVector::CMvTestVector;
  bool IsTestVectorTrue() const override { return true; }
};

class CMvTestVectorFalse : public CMvTestVector {
  MV_ASSOC_CMvTestVectorFalse

      public : using CMvTestVector::CMvTestVector;
  bool IsTestVectorFalse() const override { return true; }
};
