// Decisions of a statement: boolean expressions whose elementary conditions the instrumented
// program records, their chains of boolean operators, and the MC/DC reduction that tells which
// test vectors are needed to pair every condition.
#pragma once

#include <functional>
#include <unordered_set>
#include <utility>

#include "mvdata/mapobject.h"
#include "nubbase/containers.h"

class CMvDynamicFile;
class CMvProject;
class CMvTest;
class CMvTestVector;

// The vectors the tests of a project's dynamic files produced, as one set: a test's own lists
// are searched from their start, so a pass over every decision asks this instead. It holds while
// no vector is linked to or unlinked from a test.
class CMvProducedVectors {
 public:
  explicit CMvProducedVectors(CMvProject& project);
  bool Produced(const CMvTest* test, const CMvTestVector* vector) const {
    return pairs_.count({test, vector}) != 0;
  }

 private:
  using Pair = std::pair<const CMvTest*, const CMvTestVector*>;
  struct Hash {
    size_t operator()(const Pair& p) const {
      return std::hash<const void*>()(p.first) ^ (std::hash<const void*>()(p.second) * 31);
    }
  };
  std::unordered_set<Pair, Hash> pairs_;
};

class CMvDecision : public CMvCtxtObject {
  MV_ASSOC_CMvDecision

      public : CMvDecision() = default;
  CMvDecision(const char16_t* text, int line, int start, int length, int notOperator,
              int decisionNumber)
      : CMvCtxtObject(text, line, start, length),
        notOperator(notOperator),
        decisionNumber(decisionNumber) {}

  // The elementary conditions of the chain that starts here; a down decision stands for a
  // parenthesised sub-expression.
  int condCount() const;
  void GetConditions(SVector<SString>& out) const;

  // The reduction: InitMcdc marks what the project's tests executed, ReduceVectors1 narrows the
  // vectors' working texts, ReduceVectors keeps the fewest further vectors that pair every
  // condition. CalcNewNbKeptVectors runs the three and returns the change of the kept count.
  void InitMcdc();
  void ReduceVectors1();
  void ReduceVectors();
  int CalcNewNbKeptVectors();

  // The reduction's steps.
  CMvTestVector* GetVectorDashMinim();
  void GetDualVector(SString* text);
  CMvTestVector* SetFirstTestedVector();
  CMvTestVector* SetMatchingVector();
  bool NextMatchingVector(CMvTestVector* current, CMvTestVector* excluded, int side);

  // Per vector (true vectors first, then false ones), the number of tests of file that produced
  // it, inserted into counts, and those tests, inserted into tests; the number of vectors.
  // produced, when given, answers for the tests' lists.
  int GetMCDCGain(CMvProject* project, CMvDynamicFile* file, SVector<int>* counts,
                  SVector<SVector<CMvTest*>>* tests, const CMvProducedVectors* produced = nullptr);

  int GetKeptCount() const { return m_nKept; }
  int GetExecutedCount() const { return m_nExecuted; }
  float GetMCDCCoverage() const { return m_fCoverage; }
  void SetMCDCCoverage(float percent) { m_fCoverage = percent; }
  int GetDDPNumber() const { return m_nDDP; }
  void SetDDPNumber(int number) { m_nDDP = number; }
  int GetDecisionNumber() const { return decisionNumber; }

  int notOperator = 0;
  int decisionNumber = 0;

 private:
  void DropTested(CMvTestVector* vector);
  CMvProject* FindProject() const;
  int ConditionCount() const;
  SString Dual(const SString& text) const;
  CMvTestVector* FirstCompatible(bool trueList, const SString& text) const;

  int m_nDDP = 0;
  int m_nKept = 0;
  int m_nExecuted = 0;
  float m_fCoverage = 0;
  // State of a running reduction.
  SVector<int> m_covered;
  int m_nLastCond = -1;
  int m_nCurCond = 0;
  CMvTestVector* m_pCurrent = nullptr;
  CMvTestVector* m_pMatched = nullptr;
  int m_nSide = 0;
  SString m_curText;
  SString m_dualText;
};

// The operator between two decisions of a chain: 0 and, 1 or, 2 xor. It owns the decision that
// follows it.
class CMvBooleanOperator : public CMvMapObject {
  MV_ASSOC_CMvBooleanOperator

      public : CMvBooleanOperator() = default;
  explicit CMvBooleanOperator(int kind) : kind(kind) {}

  int kind = 0;
};
