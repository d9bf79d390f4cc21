// The view-independent model of one function's control graph: nodes, arcs, the messages of the
// last operation, the structuring counts and the graph's metric values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvviewer/components.h"
#include "mvviewer/errors.h"
#include "mvviewer/object.h"

class CViewerSourceFile;

class CControlNode : public CObject {
 public:
  int covered = 0;
  int level = 0;
  int column = 0;
  int nestingLevel = 0;
  int number = 0;
  int structureNumber = 0;
  int sourceLine = 0;
  int ibNumber = 0;
  int dummy = 0;
  int hasCalls = 0;
  int code = 0;
  // What the views show: a hidden node is not drawn, a marked one has a mark under it.
  int hidden = 0;
  int mark = 0;

  virtual void SetSourceFile(CViewerSourceFile* file) { sourceFile_ = file; }
  virtual CViewerSourceFile* GetSourceFile() const { return sourceFile_; }
  virtual void ClearSourceFile() { sourceFile_ = nullptr; }

 private:
  CViewerSourceFile* sourceFile_ = nullptr;
};

class CControlArc : public CObject {
 public:
  int covered = 0;
  int ddpNumber = 0;
  int loopBack = 0;

  virtual void SetFrom(CControlNode* node) { from_ = node; }
  virtual CControlNode* GetFrom() const { return from_; }
  virtual void ClearFrom() { from_ = nullptr; }
  virtual void SetTo(CControlNode* node) { to_ = node; }
  virtual CControlNode* GetTo() const { return to_; }
  virtual void ClearTo() { to_ = nullptr; }

 private:
  CControlNode* from_ = nullptr;
  CControlNode* to_ = nullptr;
};

// Abstract: the computing operations belong to the graph built from structure codes.
class CControlGraph : public CObject {
 public:
  CControlGraph();
  ~CControlGraph() override;

  // The computing operations return 1, or 0 after adding the error to the messages.
  virtual int Structure() = 0;
  virtual int ReduceOnce() = 0;
  virtual int ReduceFully() = 0;
  virtual int ComputeCoverage() = 0;
  virtual int Build() = 0;
  // Empties the graph and the engine.
  virtual void Clear() = 0;
  virtual int GetIBCount() const = 0;
  // 1 covered, 0 not, -1 no such block, -2 no block list; `source` gives executed counts per
  // DDP in DDP order (null: the element's own results).
  virtual int IsIBCovered(int ib, CIterator<int>* source) = 0;
  // The nodes of the structure of `node`; the caller deletes the iterator, not the nodes.
  virtual CIterator<CControlNode*>* NewStructureNodeIterator(const CControlNode* node,
                                                             int mode) const = 0;
  // Texts shown beside a node; each stays valid until the next call of the same operation.
  virtual const std::wstring& GetConditionText(const CControlNode* node, int second) = 0;
  virtual const std::wstring& GetOperandText(const CControlNode* node) = 0;
  virtual const std::wstring& GetLabelText(const CControlNode* node) = 0;

  virtual CMetricValueTable* GetMetricTable() const { return metrics_.get(); }
  virtual int GetMaxLevel() const { return maxLevel_; }
  virtual int GetMaxColumn() const { return maxColumn_; }
  virtual int GetReductionCount() const { return reductionCount_; }
  virtual int GetWhileCount() const { return whileCount_; }
  virtual int GetInvertedIfCount() const { return invertedIfCount_; }
  virtual int GetIfElseCount() const { return ifElseCount_; }
  virtual int GetRepeatCount() const { return repeatCount_; }
  virtual int GetLoopCount() const { return loopCount_; }

  // New iterators that the caller deletes, on the first element.
  virtual CIterator<const CErrorRecord*>* NewMessageIterator() const;
  virtual CIterator<CControlNode*>* NewNodeIterator() const;
  virtual CIterator<CControlArc*>* NewArcIterator() const;

  // Takes the node; an alternative right after a node of the same code is the same node: the
  // new one is deleted and `node` is set to the existing one.
  virtual void AddNode(CControlNode*& node);
  // Remove without deleting: ownership goes back to the caller.
  virtual void RemoveNode(CControlNode* node);
  virtual void RemoveAllNodes();
  virtual void AddArc(CControlArc* arc);
  virtual void RemoveArc(CControlArc* arc);
  virtual void RemoveAllArcs();

  virtual void SetElement(CFunction* element) { element_ = element; }
  virtual void ClearElement() { element_ = nullptr; }
  virtual CFunction* GetElement() const { return element_; }

  virtual void AddWarning(int code, std::wstring text);

 protected:
  CErrorList messages_;
  int reductionCount_ = 0;
  int whileCount_ = 0;
  int invertedIfCount_ = 0;
  int ifElseCount_ = 0;
  int repeatCount_ = 0;
  int loopCount_ = 0;
  std::unique_ptr<CMetricValueTable> metrics_;
  CFunction* element_ = nullptr;
  std::vector<CControlNode*> nodes_;  // owned
  std::vector<CControlArc*> arcs_;    // owned
  int maxLevel_ = 0;
  int maxColumn_ = 0;
};
