// Computed metrics: the table of basic metrics that the model computes instead of reading, the
// per-project engines behind them, their registries, the debug switches of the engines and the
// initialisation pass that binds the table to a project.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nubbase/containers.h"
#include "nubbase/strings.h"

class CMvApiDomain;
class CMvComponent;
class CMvFctComponent;
class CMvMetricBase;
class CMvProject;
class CMvStatement;

// ---- debug switches (process-wide; the API root sets them by bit)

enum : int {
  kMvSwitchGraphDump = 0x4,         // "ApplicationMetrics.txt"
  kMvSwitchSuccessorDump = 0x8,     // "Succesors.txt"
  kMvSwitchClassPathDump = 0x20,    // "LMPxPATH.txt"
  kMvSwitchNPath = 0x40,            // NPATH and "NPath.txt"
  kMvSwitchPathDump = 0x80,         // "NPathWarshall.txt"
  kMvSwitchCallMetricsDump = 0x200  // "CallMetrics.txt"
};
// Sets (on) or clears every engine switch whose bit is in mask; other bits are ignored.
void SetMetricSwitches(int mask, bool on);
bool MetricSwitchOn(int bit);

// A debug file in the directory of the project's file, closed when the holder goes; null when
// it cannot be opened (the pass then writes nothing).
struct MvFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using MvDebugFile = std::unique_ptr<std::FILE, MvFileCloser>;
MvDebugFile OpenDebugFile(const CMvProject* project, const char16_t* name, const char* mode);

// ---- engines

// The common base of the engines: the project they serve and its metric base, and the value
// store every engine reads and writes through.
class CMvMetricEngine {
 public:
  explicit CMvMetricEngine(CMvProject* project);
  virtual ~CMvMetricEngine() = default;
  CMvMetricEngine(const CMvMetricEngine&) = default;
  CMvMetricEngine& operator=(const CMvMetricEngine&) = default;

  CMvProject* GetProject() const { return m_pProject; }
  CMvMetricBase* GetMetricBase() const { return m_pMetricBase; }

  // Stores value (as float) at the metric base's index of (mnemonic, scope) when the component
  // has metric values and the base knows the mnemonic; otherwise nothing happens.
  void SetValues(CMvComponent* component, const char16_t* mnemonic, double value, int scope);
  // The stored value, or -1 when the component has no metric values or the base lacks the
  // mnemonic; present tells whether a value was stored at that index.
  double GetValues(CMvComponent* component, const char16_t* mnemonic, int scope,
                   bool& present) const;
  double GetValues(CMvComponent* component, const char16_t* mnemonic, int scope) const {
    bool present = false;
    return GetValues(component, mnemonic, scope, present);
  }

 protected:
  CMvProject* m_pProject;
  CMvMetricBase* m_pMetricBase;
};

// The call-graph (kind 5001) and inheritance-graph (kind 5000) engine of a project.
class CGraphMetrics : public CMvMetricEngine {
 public:
  static constexpr int kInheritance = 5000;
  static constexpr int kCallGraph = 5001;

  // For the inheritance graph every class of the project enters the mark table, unmarked.
  CGraphMetrics(CMvProject* project, int graphKind);
  ~CGraphMetrics() override { m_marks.RemoveAll(); }
  CGraphMetrics(const CGraphMetrics&) = delete;
  CGraphMetrics& operator=(const CGraphMetrics&) = delete;

  CMvApiDomain* GetDomain() const { return m_pDomain; }
  MMap<CMvComponent*, bool>& GetMarks() { return m_marks; }

  // Application values that need no graph walk; undefined for other components.
  double ApFunc(CMvComponent* component);
  double ApVg(CMvComponent* component);
  double ApClas(CMvComponent* component);
  // Callers of a function within the project's current domain; undefined for other components.
  double DcCalling(CMvComponent* component);
  // The application metrics of the call graph (ap_cg_*) and of the inheritance graph
  // (ap_inhg_*): computed once (by groups) and stored; undefined for other components.
  double ApplicationValue(CMvComponent* component, const char16_t* mnemonic);
  // IND_CALLS, NODES, EDGES, cg_levels, cg_hiercpx, cg_strucpx, cg_testab, cg_entropy of a
  // function, computed again when the project's current domain changed since; undefined for
  // other components.
  double FunctionValue(CMvComponent* component, const char16_t* mnemonic);

  // The application pass of a graph kind: every application value, then dc_calling of every
  // function; "ApplicationMetrics.txt" under its switch.
  void ComputeApplicationMetrics(int graphKind);
  // "CallMetrics.txt": the stored per-function call metrics.
  void WriteCallMetricsFile();

 private:
  // Compute-on-demand: the stored value unless it is undefined, else compute(), stored.
  template <class F>
  double OnDemand(CMvComponent* component, const char16_t* mnemonic, int scope, F compute);
  bool TakesPart(CMvComponent* function) const;
  int Level(CMvFctComponent* f);
  // The callers of f (null ones left out) and its callee count in the current domain, from the
  // pass's index when it holds f.
  template <class F>
  void ForEachCaller(CMvFctComponent* f, F visit) const;
  int DomainCallees(CMvFctComponent* f) const;
  int CycleLevel(CMvFctComponent* f);
  void MarkCallers(CMvFctComponent* f);
  // x: the application (or null for a project without one) or a function.
  int ComputeCallLevels(CMvComponent* x);
  // The application's levelling, taken again from the snapshot of the running pass when it
  // holds one: the graph does not change during the pass, so neither does the result.
  void LevelApplication(CMvComponent* application);
  // The reached flag of every component; during the call-graph pass only the functions' (no
  // walk reaches anything else), the others are set when the pass ends.
  void SetReached(int reached);
  int CountIndirect(CMvFctComponent* f, float share);
  struct Walk;
  void TestabilityWalk(CMvFctComponent* f, double acc, int depth, Walk& walk);
  // The same sums where no walk from f can meet a function it is visiting (no cycle among
  // what f reaches): each (function, depth) is summed once.
  bool ReachesCycle(CMvFctComponent* f) const;
  void AcyclicTestabilityWalk(CMvFctComponent* f, Walk& walk);
  double ComputeFunctionCallMetrics(CMvFctComponent* f, const char16_t* which);
  double CallApplicationValue(CMvComponent* application, const char16_t* mnemonic);
  void ComputeCallCounts(CMvComponent* application);
  // Inheritance graph.
  void ComputeInheritanceLevels();
  void LevelSearch(CMvComponent* root);
  int MaxClassLevel();
  double InheritanceLevels(CMvComponent* application);
  void ComputeInheritanceCounts(CMvComponent* application);
  double InheritanceApplicationValue(CMvComponent* application, const char16_t* mnemonic);
  void CountPathsUp(CMvComponent* k);
  template <class F>
  void ForEachFunction(F f) const;
  template <class F>
  void ForEachClass(F f) const;

  CMvApiDomain* m_pDomain = nullptr;
  MMap<CMvComponent*, bool> m_marks{31};
  // The levels of every function and the highest one after the application's levelling, kept
  // while the call-graph pass runs (application null otherwise).
  struct LevelSnapshot {
    CMvComponent* application = nullptr;
    int maxLevel = 0;
    std::vector<std::pair<CMvFctComponent*, int>> levels;  // in the project's order
    // Callers (non-null) and callees in the current domain of each function, read once.
    struct Calls {
      std::vector<CMvFctComponent*> callers;
      int domainCallees = 0;
    };
    std::unordered_map<const CMvFctComponent*, Calls> calls;
  };
  LevelSnapshot m_appLevels;
};

// The path matrix of one function: sparse rows of path counts between statements, closed
// transitively in statement order by Close().
class CClosureMatrix {
 public:
  explicit CClosureMatrix(CMvFctComponent* function);

  float Get(int row, int column) const;
  void Set(int row, int column, float value);
  // The number of forward paths from `from` to `to`; the entries are what they were before the
  // run, also after an early stop at a count above the cap (which is then the result).
  float Close();
  // Empties the matrix.
  void Clear() { m_rows.clear(); }

  int from = 0;
  int to = 0;

 private:
  float CloseArcs(int n) const;
  float CloseGeneral(int n) const;

  CMvFctComponent* m_pFunction;
  // row -> (column -> count), both ordered.
  std::map<int, std::map<int, float>> m_rows;
};

// Path metrics of functions and their classes.
class CControlGraphMetrics : public CMvMetricEngine {
 public:
  explicit CControlGraphMetrics(CMvProject* project) : CMvMetricEngine(project) {}
  ~CControlGraphMetrics() override = default;
  CControlGraphMetrics(const CControlGraphMetrics&) = default;
  CControlGraphMetrics& operator=(const CControlGraphMetrics&) = default;

  static CControlGraphMetrics* GetCtrlGraphMetrics(CMvProject* project);
  static void LinkCtrlGraphMetrics(CMvProject* project);
  static void UnlinkCtrlGraphMetrics(CMvProject* project);
  static MMap<CMvProject*, CControlGraphMetrics*>& Registry();

  // ct_path of a function component: forward paths from the entry to the last statement plus
  // those from each handler block; computed once and stored.
  double CalculatePATH(CMvComponent* component);
  // ct_path of every internal function, then "NPathWarshall.txt" and "Succesors.txt".
  void CalculatePath();
  // cl_wmc and the three path sums of every class, then "LMPxPATH.txt".
  void CalculateOtherNPath();
  double CalculateLMPIPATH(CMvComponent* component);
  double CalculateLMPOPATH(CMvComponent* component);
  double CalculateLMPUPATH(CMvComponent* component);
  double CalculateCL_WMC(CMvComponent* component);

 protected:
  // which: 601 private, 602 public, 603 protected.
  double CalculateLMPxPATH(CMvComponent* component, int which);
  float CalculatePath(CMvFctComponent* function);
  void LoadClosureTranzitive(CMvFctComponent* function);
  void SaveInFile();
  void DisplayPathInFile();
};

// Registries of the graph engines, keyed by project.
CGraphMetrics* GetCallGraphMetrics(CMvProject* project);
void LinkCallGraphMetrics(CMvProject* project);
void UnlinkCallGraphMetrics(CMvProject* project);
CGraphMetrics* GetInheritanceGraphMetrics(CMvProject* project);
void LinkInheritanceGraphMetrics(CMvProject* project);
void UnlinkInheritanceGraphMetrics(CMvProject* project);
MMap<CMvProject*, CGraphMetrics*>& CallGraphRegistry();
MMap<CMvProject*, CGraphMetrics*>& InheritanceGraphRegistry();
// Deletes the project's three engines and their entries; the project calls it as it goes, once
// a registry holds an entry for it.
void UnlinkMetricEngines(CMvProject* project);

// ---- the computed-metric table

struct ComputedMetricEntry {
  const char16_t* mnemonic;
  int scope;  // 0 functions, 1 classes, 2 application, 3 modules
  CMvMetricEngine* (*engine)(CMvProject*);
  double (*compute)(CMvComponent*);
};
// 45 rows, then one whose fields are all zero. Its order is the binding order.
extern const ComputedMetricEntry ComputedMetricTable[46];

// dc_calls: a function's callees, stored once (-1 when it cannot be stored).
double ComputeDcCalls(CMvComponent* component);
// Stores dc_calls of the project's functions until the first C or C++ one.
void ComputeDrctCalls(CMvProject* project);

// What the initialisation pass needs to know of the project besides its model.
struct MvMetricEngineSetup {
  SString language;          // the project's language
  SString engineLanguage;    // the metric engine's language
  bool auditOrRule = false;  // the "audit" or the "rule" module is active
  bool compute = false;      // run the computations after binding
};
// Builds the successor lists, creates the missing engines, binds the table and, when asked,
// computes NPATH (under its switch), the paths, the class sums, the graph passes and dc_calls.
void RunMetricEngineInit(CMvProject* project, const MvMetricEngineSetup& setup);

// ---- statement graphs

// Fills the successor and predecessor lists of a function's statements.
class CSuccessorBuilder {
 public:
  explicit CSuccessorBuilder(CMvFctComponent* function) : m_pFunction(function) {}
  virtual ~CSuccessorBuilder() = default;
  CSuccessorBuilder(const CSuccessorBuilder&) = delete;
  CSuccessorBuilder& operator=(const CSuccessorBuilder&) = delete;

  // Builds every list once: a function whose first statement has successors is left as it is.
  int Build();
  // "Succesors.txt" for every function of the project.
  static void WriteSuccessorFile(CMvProject* project);

 private:
  bool AddKindSuccessors(int index, CMvStatement* s);
  void AddFallThrough(CMvStatement* s, CMvStatement* t);
  void AddOpenerEnd(CMvStatement* s, CMvStatement* t, int kind);
  void AddRepeat(int index, CMvStatement* s);
  void AddContinueTarget(CMvStatement* s);
  void AddBreakTarget(CMvStatement* s);
  void BuildPredecessors();

  CMvFctComponent* m_pFunction;
  // Construct ends found during the build.
  std::unordered_map<const CMvStatement*, CMvStatement*> m_ends;
};

// NPATH of every internal function, written to "NPath.txt" under its switch; returns 0.
double CalculateNPATH(CMvProject* project);
// Acyclic paths composed structurally; -1 when the function holds a goto.
double NPathOfFunction(CMvFctComponent* function);
// The part of a function's name that "NPath.txt" shows.
SString ShortFunctionName(const SString& name);
