// The control graph of a function: statements joined by branches (each branch is one
// decision-to-decision path, "DDP"), jumps, straight-line blocks and LCSAJs.
#pragma once

#include "mvdata/mapobject.h"
#include "nubbase/containers.h"

class CMvTest;

class CMvStatement : public CMvCtxtObject {
  MV_ASSOC_CMvStatement

      public : CMvStatement() = default;
  // code: the short keyword naming the construct (":SI", ":POUR", "!*SD*:"...), kept as the
  // context text. A null text counts as empty.
  CMvStatement(const char16_t* code, int line, int start, int length, int kind, int num,
               const char16_t* instruction);
  // A statement in other's place: a copy of its texts and numbers that takes over other's source
  // branches and names other's function as its own (the function's slots are not changed).
  explicit CMvStatement(CMvStatement* other);

  virtual bool IsStmtCtrl() const { return false; }
  virtual bool IsStmtSequence() const { return false; }
  virtual bool IsStmtJump() const { return false; }

  const SString& GetCode() const { return GetText(); }
  int GetStmtKind() const { return kind; }
  int GetNum() const { return num; }
  const SString& GetInstruction() const { return instruction; }
  void SetInstruction(const char16_t* text) { instruction = text; }

  // Position in the function's statement slots, from 0; -1 while in none.
  int GetIndex() const { return m_nIndex; }
  void SetIndex(int index) { m_nIndex = index; }

  bool IsClosed() const { return m_bClosed; }
  void SetClosed(bool closed) { m_bClosed = closed; }
  bool GetPathMark() const { return m_bPathMark; }
  void SetPathMark(bool mark) { m_bPathMark = mark; }
  // 1 once NPATH has taken the statement into account for its function.
  int GetNPathMark() const { return m_nNPathMark; }
  void SetNPathMark(int mark) { m_nNPathMark = mark; }

  void AddLabel(const char16_t* label) { m_labels.push_back(SString(label)); }
  int LabelPresent(const char16_t* label) const;
  const SVector<SString>& GetLabels() const { return m_labels; }

  // Indices of the statements that may follow this one, filled by the control-graph metrics.
  int AddSuccesor(int index);
  int GetSuccesor(int position) const {
    return m_successors.at(static_cast<std::size_t>(position));
  }
  int FindSuccesor(int index) const;
  int GetSuccesorCount() const { return static_cast<int>(m_successors.size()); }
  const SVector<int>& GetSuccessors() const { return m_successors; }
  SVector<int>& GetPredecessors() { return m_predecessors; }
  const SVector<int>& GetPredecessors() const { return m_predecessors; }

  // The tests that executed the statement: built from its function's execution records and its
  // decisions' vectors on first use, and kept once it holds a test until one of those records,
  // vectors or decisions goes.
  MvPosition GetFirstTestedPosition() const;
  CMvTest* GetNextTested(MvPosition& position) const;
  int GetTestedCount() const;
  bool TestedPresent(CMvTest* test) const;
  int MapTesteds(MvMapCallback callback, void* data);
  // Empties the list, to be built again on next use.
  void ResetTested() const { m_lTested.RemoveAll(); }

  // The instruction with every whole-word occurrence of the ";"-separated patterns replaced,
  // with the character on each side of it, by the replacement of the same position (empty when
  // there is none); blanks at both ends are dropped.
  SString ConditionMultipleReplace(const char16_t* patterns, const char16_t* replacements) const;

  int kind = 0;
  int num = 0;
  SString instruction;

 private:
  void BuildTested() const;
  void DropTested(CMvDecision*) { ResetTested(); }

  mutable MList<CMvTest*> m_lTested;
  SVector<SString> m_labels;
  bool m_bClosed = false;
  SVector<int> m_predecessors;
  int m_nIndex = -1;
  SVector<int> m_successors;
  bool m_bPathMark = false;
  int m_nNPathMark = 0;
};

// A statement that branches: it owns its destination branches, kept in order of their order
// index, and its LCSAJs.
class CMvStmtCtrl : public CMvStatement {
  MV_ASSOC_CMvStmtCtrl

      public : using CMvStatement::CMvStatement;
  bool IsStmtCtrl() const override { return true; }

  // 1 when the instruction, without its first and last character, is "loop" or ends in the word
  // "loop" (an Ada loop, whose branch is not a DDP); else 0.
  int IsAdaLoop() const;
  CMvBranch* FindNextBranch(CMvBranch* branch) const;
  CMvBranch* GetDestinationBranchAt(MvPosition position) const;

 private:
  void PlaceBranch(CMvBranch* branch);
  void RenumberAfter(CMvBranch* branch);
};

class CMvStmtJump : public CMvStatement {
  MV_ASSOC_CMvStmtJump

      public : CMvStmtJump() = default;
  CMvStmtJump(const char16_t* code, int line, int start, int length, int kind, int num,
              const char16_t* instruction, const char16_t* label, int instrJump)
      : CMvStatement(code, line, start, length, kind, num, instruction),
        label(label),
        instrJump(instrJump) {}
  bool IsStmtJump() const override { return true; }

  SString label;
  int instrJump = 0;
};

// A straight-line block of stmtCount source statements.
class CMvStmtSequence : public CMvStatement {
  MV_ASSOC_CMvStmtSequence

      public : CMvStmtSequence() = default;
  CMvStmtSequence(const char16_t* code, int line, int start, int length, int kind, int num,
                  const char16_t* instruction, int stmtCount)
      : CMvStatement(code, line, start, length, kind, num, instruction), stmtCount(stmtCount) {}
  bool IsStmtSequence() const override { return true; }

  int stmtCount = 0;
};

// One edge from a control statement to its destination; numDDP is the DDP number (from 1).
class CMvBranch : public CMvMapObject {
  MV_ASSOC_CMvBranch

      public : CMvBranch() = default;
  explicit CMvBranch(int numDDP) : numDDP(numDDP) {}
  // Copies the number and both ends' pointers; neither end lists the new branch.
  explicit CMvBranch(CMvBranch* other);

  // -1 until the branch joins a control statement's destination list, then its place there.
  int GetOrderIndex() const { return m_nOrder; }
  void SetOrderIndex(int order) { m_nOrder = static_cast<short>(order); }
  int GetNumDDP() const { return numDDP; }

  int numDDP = 0;

 private:
  short m_nOrder = -1;
};

// A linear code sequence and jump. Offered to readers of the model; no loader creates one.
class CMvLCSAJ : public CMvObject {
  MV_ASSOC_CMvLCSAJ
};
