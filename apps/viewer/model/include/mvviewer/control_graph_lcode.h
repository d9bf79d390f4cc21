// A function's control graph computed from its structure-code instructions, and the engine the
// graphs share: the engine works on one working set at a time, and every graph keeps its own
// between operations, swapping it in and out around each of them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mvviewer/control_graph.h"
#include "mvviewer/lcode.h"
#include "mvviewer/lcode_statements.h"

class CMvProject;
class CMvFctComponent;
class CSourceFileRegistry;
class CViewerSourceFile;

// Message ids of the engine: strings of the viewer's string table, which holds their texts.
inline constexpr int kCgErrLoad = 10501;
inline constexpr int kCgErrNoStatements = 10503;
inline constexpr int kCgErrOperandMissing = 10507;
inline constexpr int kCgErrNesting = 10508;
inline constexpr int kCgErrInvalidGraph = 10510;
inline constexpr int kCgErrMaxInstructions = 10511;
inline constexpr int kCgErrInstructionNotFound = 10512;
inline constexpr int kCgErrNullSuccessor = 10514;
inline constexpr int kCgErrNoIBList = 10515;
inline constexpr int kCgErrIBRate = 10516;
inline constexpr int kCgErrNoMetrics = 10517;
inline constexpr int kCgErrInvalidNode = 10518;
inline constexpr int kCgErrTableSize = 10520;
inline constexpr int kCgWarnNotGoto = 10003;
inline constexpr int kCgWarnEndNotFound = 10004;
inline constexpr int kCgWarnNullIBRate = 10005;
inline constexpr int kCgWarnIBNotFound = 10006;

// Throws the engine error `id` (a CMrvException without additional text).
[[noreturn]] void RaiseControlGraphError(int id);

// Where a load takes a function's statements from.
class LCodeSource {
 public:
  virtual ~LCodeSource() = default;
  // An external function has nothing to load; asked before the list is emptied.
  virtual bool IsExternal() const { return false; }
  // Fills the list after InitInstrList: 0, 1 (no statements) or -1 (external function).
  virtual int LoadStatements(LCodeWorkingSet& ws) = 0;
  // Once the successors are known: the DDP numbers of the arcs.
  virtual void SetArcDdpNumbers(LCodeWorkingSet& ws) { (void)ws; }
  // After a successful load: the calls of each instruction (returns the number of call
  // relations) and the condition texts.
  virtual int AddCallAnnotations(LCodeWorkingSet& ws) {
    (void)ws;
    return 0;
  }
  virtual void AttachConditionTexts(LCodeWorkingSet& ws) { (void)ws; }
};

// The statements of a results-model function. The instructions of the last load are found
// through its statement slots until the next load.
class LCodeFunctionSource : public LCodeSource {
 public:
  explicit LCodeFunctionSource(const CMvFctComponent& function);

  bool IsExternal() const override;
  int LoadStatements(LCodeWorkingSet& ws) override;
  void SetArcDdpNumbers(LCodeWorkingSet& ws) override;
  int AddCallAnnotations(LCodeWorkingSet& ws) override;
  void AttachConditionTexts(LCodeWorkingSet& ws) override;

  const CMvFctComponent& GetFunction() const { return function_; }

 private:
  void FollowMerges(const LCodeWorkingSet& ws);

  const CMvFctComponent& function_;
  std::vector<LCodeStatement> statements_;
  std::vector<LCodeInstr*> slots_;
  std::vector<char> merged_;  // per statement: its instruction was merged into another
};

// The control-graph engine of one viewer: the working set in use, the project and the function
// that loads read. Graphs are given it; one computes at a time. It outlives its graphs, the
// source-file registry outlives it, and the project outlives its selection (a new project, or
// none, is set before a project goes).
struct LCodeEngine {
  LCodeWorkingSet ws;
  const void* holder = nullptr;  // the graph whose working set is in; null when it is empty
  CMvProject* project = nullptr;
  std::unique_ptr<LCodeSource> source;
  CSourceFileRegistry* sourceFiles = nullptr;  // nodes find their source-file items here
  // Items made for node sources no project file had; they join `sourceFiles`.
  std::vector<std::unique_ptr<CViewerSourceFile>> madeSourceFiles;

  LCodeEngine();
  ~LCodeEngine();
  LCodeEngine(const LCodeEngine&) = delete;
  LCodeEngine& operator=(const LCodeEngine&) = delete;
};

// Records the project whose functions the engine loads; forgets the current function.
void SetControlGraphProject(LCodeEngine& engine, CMvProject* project);
// Makes a function of the project current: with a file name, the component of that name in
// that source file; when that finds nothing, or without file name, the project's component of
// that name. False (and no current function) when there is none.
bool SelectControlGraphFunction(LCodeEngine& engine, std::wstring_view name,
                                std::wstring_view fileName);
// Any other source of statements (loads read it from now on).
void SetControlGraphSource(LCodeEngine& engine, std::unique_ptr<LCodeSource> source);

// Table steps on a working set. BuildTable renumbers the list and fills the table: 0, or
// kCgErrMaxInstructions or kCgErrInstructionNotFound.
int BuildTable(LCodeWorkingSet& ws);
bool ValidateTable(const LCodeWorkingSet& ws);
// Folds runs of plain single-entry single-exit instructions into their first one.
void MergeChains(LCodeWorkingSet& ws);
// Gives the dummies back to the pool and empties the table and the loop arcs.
void FreeTable(LCodeWorkingSet& ws);
// Frees the table, every list and the pools.
void ResetWorkingSet(LCodeWorkingSet& ws);
// Lays the built table out: levels, columns, dummies and loop arcs. 0, or kCgErrInvalidNode
// (an entry reached that leads nowhere) or kCgErrTableSize (no room for the dummies).
int LayoutTable(LCodeWorkingSet& ws);
// The closer of the structure opened at table entry `index`, by a depth scan over the table;
// 0 when none.
int TableCloser(const LCodeWorkingSet& ws, int index);

class CControlGraphLCode : public CControlGraph {
 public:
  explicit CControlGraphLCode(LCodeEngine& engine);
  // Resets the engine with this graph's working set in, so what it owned is freed.
  ~CControlGraphLCode() override;
  CControlGraphLCode(const CControlGraphLCode&) = delete;
  CControlGraphLCode& operator=(const CControlGraphLCode&) = delete;

  int Structure() override;
  int ReduceOnce() override;
  int ReduceFully() override;
  int ComputeCoverage() override;
  int Build() override;
  void Clear() override;
  int GetIBCount() const override;
  int IsIBCovered(int ib, CIterator<int>* source) override;
  // Mode 0: the nodes whose structure is the node's own; 1: those whose structure is the one
  // whose alternatives the node's belongs to; 2: either.
  CIterator<CControlNode*>* NewStructureNodeIterator(const CControlNode* node,
                                                     int mode) const override;
  const std::wstring& GetConditionText(const CControlNode* node, int second) override;
  const std::wstring& GetOperandText(const CControlNode* node) override;
  const std::wstring& GetLabelText(const CControlNode* node) override;

  // Loads the function afresh and fills metrics 6 to 33 and the IB rate.
  virtual int ComputeAll();
  virtual void ResetEngine();
  virtual void SwapIn();
  virtual void SwapOut();
  // Reloads the function into the engine's working set, whose records are reused; throws on 1,
  // 6 and 7. An external function changes nothing.
  virtual void Load();
  virtual CControlNode* MakeNode(LCodeInstr* instr);
  virtual CControlArc* MakeArc(const LCodeSucc& entry, CControlNode* from, CControlNode* to);
  virtual void ComputeReducedCyclomatic(int mode, int& out);
  virtual void ReduceOnceMode(int mode);
  virtual void ReduceFullyMode(int mode);
  virtual int ComputeMetrics();
  virtual int BuildIBList(CIterator<int>* source);
  virtual int ComputeIBRate();
  virtual void MarkCoverage(CIterator<int>* source);

  // The working set kept between operations (the engine's while swapped in).
  const LCodeWorkingSet& GetSavedWorkingSet() const { return saved_; }
  // The instruction a node of this graph stands for; null for a node it did not make.
  LCodeInstr* InstrOfNode(const CControlNode* node) const;
  CControlNode* NodeOfInstr(const LCodeInstr* instr) const;

 protected:
  // Swaps this graph's working set in for its lifetime and out again, also on an error.
  class Swapped {
   public:
    explicit Swapped(CControlGraphLCode& graph) : graph_(graph) { graph_.SwapIn(); }
    ~Swapped() { graph_.SwapOut(); }
    Swapped(const Swapped&) = delete;
    Swapped& operator=(const Swapped&) = delete;

   private:
    CControlGraphLCode& graph_;
  };

  // Runs `step`; an engine error goes to the messages and gives 0, else `step`'s result.
  template <class Step>
  int Catching(Step&& step) {
    try {
      return step();
    } catch (const CMrvException& e) {
      messages_.push_back(e.GetRecord());
      return 0;
    }
  }
  // On the swapped-in working set: frees and builds the table, validates it and merges its
  // chains; throws 10511, 10512 or 10510.
  void BuildMergedTable();
  // One reduction pass, or passes until none applies, then coverage marks and metrics.
  int ReduceAndRecompute(bool fully);
  // The base's counts follow the saved working set's.
  void SyncCounts();
  LCodeWorkingSet& Engine() { return engine_.ws; }
  void ClearMessages() { messages_.clear(); }
  void DeleteNodesAndArcs();

  LCodeEngine& engine_;
  LCodeWorkingSet saved_;
  int swapDepth_ = 0;  // nested operations swap once
  std::unordered_map<const LCodeInstr*, CControlNode*> instrToNode_;
  std::unordered_map<const CControlNode*, LCodeInstr*> nodeToInstr_;
  std::vector<CControlArc*> elseArcs_;  // arcs from an if into its else, during one Build
  std::wstring conditionText_;
  std::wstring operandText_;
  std::wstring labelText_;
};
