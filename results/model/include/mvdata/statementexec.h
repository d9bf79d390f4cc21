// One test's execution of one function: how often it ran each DDP and how many calls it made to
// each callee. The test and the function own it together.
#pragma once

#include "mvdata/mapobject.h"
#include "nubbase/containers.h"

class CMvStatementExec : public CMvMapObject {
  MV_ASSOC_CMvStatementExec

      public : CMvStatementExec() = default;

  // Sizes the counts to the function's DDPs and callees (a count of 0 leaves a vector as it is).
  void Init(CMvFctComponent* function);
  void AddDdpValue(int value) { m_ddp.push_back(value); }
  // Stores the value when the index lies inside the counts; otherwise nothing happens.
  void AddDdpValueInPosition(int index, int value);
  void AddCallValueInPosition(int index, int value);

  SVector<int>& GetDDPCounts() { return m_ddp; }
  const SVector<int>& GetDDPCounts() const { return m_ddp; }
  SVector<int>& GetCallCounts() { return m_calls; }
  const SVector<int>& GetCallCounts() const { return m_calls; }
  // The count at index; 0 outside the counts.
  int GetDDPValue(int index) const;
  int GetCallValue(int index) const;

 private:
  SVector<int> m_ddp;
  SVector<int> m_calls;
};
