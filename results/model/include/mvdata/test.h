// A test: one run of an instrumented program recorded in a dynamic results archive. It owns one
// execution record per function it ran and refers to the test vectors it produced; the
// project's coverage computation stores its figures.
#pragma once

#include "mvdata/mapobject.h"
#include "nubbase/containers.h"
#include "nubbase/pathname.h"

class CMvProject;

class CMvTest : public CMvMapObject {
  MV_ASSOC_CMvTest

      public : CMvTest() = default;
  explicit CMvTest(const char16_t* name) : name(name) {}
  CMvTest(const char16_t* name, const char16_t* comment, bool mode, const char16_t* execDate,
          const char16_t* execCmd, const char16_t* execParam, int execStatus)
      : name(name),
        comment(comment),
        mode(mode),
        execDate(execDate),
        execCmd(execCmd),
        execParam(execParam),
        execStatus(execStatus) {}

  // A new test, without dynamic file, with copies of this test's records (linked to the same
  // functions) and linked to the same vectors; null when a record cannot be made.
  CMvTest* Copy() const;
  // Moves other's records to this test and links this test to other's vectors, so that each
  // record has one test and is freed once.
  void TestMerge(CMvTest* other);
  // Deletes the records, leaves the vectors and clears the figures; execStatus becomes -1.
  void Reset();
  // Deletes the records, then the test.
  void Destroy();
  void BeforeProcessTraces() {}

  // One row per function of the project that this test exercised with MC/DC data.
  void GetComponentsMCDC(CMvProject* project, SVector<float>& coverage, SVector<int>& covered,
                         SVector<int>& minimum, SVector<SString>& names) const;

  int GetExecDDP() const { return m_nExecDDP; }
  void IncExecDDP() { ++m_nExecDDP; }
  void SetExecDDP(int count) { m_nExecDDP = count; }
  double GetDDPCoverage() const { return m_fDDPCoverage; }
  void SetDDPCoverage(float percent) { m_fDDPCoverage = percent; }
  // 0: within the test's dynamic file; non-zero: within the project.
  float GetDDPImprovement(int global) const { return global ? m_fDDPGlobalGain : m_fDDPGain; }
  void SetDDPImprovement(int global, float value) {
    (global ? m_fDDPGlobalGain : m_fDDPGain) = value;
  }
  void IncDDPGlobalGain() { m_fDDPGlobalGain += 1.0f; }
  int GetExecMCDC() const { return m_nExecMCDC; }
  void IncExecMCDC() { ++m_nExecMCDC; }
  void SetExecMCDC(int count) { m_nExecMCDC = count; }
  double GetMCDCCoverage() const { return m_fMCDCCoverage; }
  void SetMCDCCoverage(float percent) { m_fMCDCCoverage = percent; }
  float GetMCDCImprovement(int global) const { return global ? m_fMCDCGlobalGain : m_fMCDCGain; }
  void SetMCDCImprovement(int global, float value) {
    (global ? m_fMCDCGlobalGain : m_fMCDCGain) = value;
  }
  void IncMCDCGlobalGain() { m_fMCDCGlobalGain += 1.0f; }

  SString name;
  SString comment;
  bool mode = false;
  SString execDate;
  SString execCmd;
  SString execParam;
  int execStatus = 0;
  SPathName workingDirectory;

 private:
  void DeleteRecords();

  int m_nExecDDP = 0;
  float m_fDDPCoverage = 0;
  float m_fDDPGain = 0;
  float m_fDDPGlobalGain = 0;
  int m_nExecMCDC = 0;
  float m_fMCDCCoverage = 0;
  float m_fMCDCGain = 0;
  float m_fMCDCGlobalGain = 0;
};
