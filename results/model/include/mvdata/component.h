// Components: the analysed units of a project (application, module, class, function, method and
// "other" units) with their relations, domains, rule violations and value holders.
#pragma once

#include <memory>

#include "mvdata/mapobject.h"
#include "nubbase/containers.h"

class CMvMetric;
class CMvCriteria;
class CMvFactor;
class CMvCriteriaCategory;
class CMvFactorCategory;
class CMvQualityModel;
class CMvBasicMetric;
class CMvLanguage;
class CEntity;
class CMvStatement;
class CMvStmtCtrl;
class CMvBranch;
class CMvDecision;
class CMvDynamicFile;
class CMvStatementExec;
class CMvTest;
class CClosureMatrix;

// The path matrix belongs to the path metrics, a layer above the model: they hand it over with
// the function that deletes it.
using MvClosureMatrixDelete = void (*)(CClosureMatrix* matrix);

// Scratch of the call-graph and inheritance-graph metrics, set by each computation that reads it.
struct MvGraphScratch {
  int level = -1;    // -1 not computed; for functions -2 in a cycle
  int maxLevel = 0;  // the result of a level computation started here
  float weight = 0;  // share of the indirect-call walk
  bool visiting = false;
  int reached = 0;    // 0 or 1
  int pathCount = 0;  // upward inheritance paths
};

class CMvComponent : public CMvCtxtObject {
  MV_ASSOC_CMvComponent

      public : CMvComponent() = default;
  // number: an opaque code from the loader (0, or -1 for modules), kept as given.
  CMvComponent(const char16_t* type, int line, int start, int length, const char16_t* name,
               int number, const char16_t* date)
      : CMvCtxtObject(type, line, start, length), m_name(name), m_number(number), m_date(date) {}

  const SString& GetName() const { return m_name; }
  void SetName(const char16_t* name) { m_name = name; }
  const SString& GetType() const { return GetText(); }
  int GetNumber() const { return m_number; }
  const SString& GetDate() const { return m_date; }
  void SetDate(const char16_t* date) { m_date = date; }
  int GetOrdinal() const { return m_ordinal; }
  void SetOrdinal(int ordinal) { m_ordinal = ordinal; }
  int CalcCRC() const { return -1; }

  virtual bool IsExternal() const;
  virtual bool IsClass() const { return false; }
  virtual bool IsFctComponent() const { return false; }
  virtual bool IsApplication() const { return false; }
  virtual bool IsFunction() const { return false; }
  virtual bool IsMethod() const { return false; }
  virtual bool IsOther() const { return GetKind() == mvkind::kComponent; }
  virtual bool IsModule() const { return false; }

  // Entry lines of the static results archive, in order; positions are 1-based.
  void AddEntry(const char16_t* entry) { m_entries.push_back(SString(entry)); }
  MvPosition GetFirstEntryPosition() const;
  const char16_t* GetNextEntry(MvPosition& position) const;

  // The source file's language when it has one, else the project's; null when neither.
  virtual CMvLanguage* GetLanguage() const;
  // Null for an external component; else the language's name (empty when none).
  const char16_t* GetLanguageName() const;
  int MapLanguage(int (*callback)(CEntity*, void*), void* data);

  // The applicable metrics that a basic metric of the metric base defines, as those basic
  // metrics.
  MvPosition GetFirstBasicMetricPosition() const;
  CMvBasicMetric* GetNextBasicMetric(MvPosition& position) const;
  int GetBasicMetricCount() const;
  int MapBasicMetrics(int (*callback)(CEntity*, void*), void* data);
  // The undefined value without metric values; else the basic metric's compute routine's answer
  // when it has one, else the value stored at its value index.
  double GetBasicMetricValue(const CMvBasicMetric* basic);

  // Replaces the three value holders by new empty ones; the earlier ones are deleted.
  void InitQualityArrayValues();

  // The quality model the component is rated against: its project's; null when none.
  virtual CMvQualityModel* GetQualityModel() const;
  int MapQualityModel(MvMapCallback callback, void* data);

  // The metrics, criteria and factors of the quality model whose scope is the component's kind.
  // Metric positions are 1-based slots of the model's metrics; the others are list positions.
  MvPosition GetFirstMetricPosition() const;
  CMvMetric* GetNextMetric(MvPosition& position) const;
  int GetMetricCount() const;
  int MapMetrics(MvMapCallback callback, void* data);
  bool MetricPresent(CMvMetric*) const { return false; }
  MvPosition GetFirstCriteriaPosition() const;
  CMvCriteria* GetNextCriteria(MvPosition& position) const;
  int GetCriteriaCount() const;
  int MapCriterias(MvMapCallback callback, void* data);
  bool CriteriaPresent(CMvCriteria*) const { return false; }
  MvPosition GetFirstFactorPosition() const;
  CMvFactor* GetNextFactor(MvPosition& position) const;
  int GetFactorCount() const;
  int MapFactors(MvMapCallback callback, void* data);
  bool FactorPresent(CMvFactor*) const { return false; }

  // The metric's value for this component, computed from its formula and kept in the metric
  // values on first request; -1.0 when the metric does not apply or has nowhere to be kept.
  double GetMetricValue(CMvMetric* metric);
  // The category the component falls in; null when none or when the object does not apply.
  CMvCriteriaCategory* GetCriteriaValue(CMvCriteria* criterion);
  CMvFactorCategory* GetFactorValue(CMvFactor* factor);
  void EvaluateComputedMetrics();
  void EvaluateCriterias();
  void EvaluateFactors();
  void EvaluateQualityModel();

  // Coverage figures, filled by the project's coverage computation.
  int GetExecDDP() const { return m_execDDP; }
  void SetExecDDP(int count) { m_execDDP = count; }
  float GetDDPCoverage() const { return m_ddpCoverage; }
  void SetDDPCoverage(float percent) { m_ddpCoverage = percent; }
  int GetMinMCDC() const { return m_minMCDC; }
  void SetMinMCDC(int count) { m_minMCDC = count; }
  int GetExecMCDC() const { return m_execMCDC; }
  void SetExecMCDC(int count) { m_execMCDC = count; }
  float GetMCDCCoverage() const { return m_mcdcCoverage; }
  void SetMCDCCoverage(float percent) { m_mcdcCoverage = percent; }

  MvGraphScratch& GraphScratch() { return m_graph; }

 private:
  SString m_name;
  int m_number = 0;
  SString m_date;
  SVector<SString> m_entries;
  int m_ordinal = 0;
  int m_execDDP = 0;
  float m_ddpCoverage = 0;
  int m_minMCDC = 0;
  int m_execMCDC = 0;
  float m_mcdcCoverage = 0;
  MvGraphScratch m_graph;
};

class CMvApplication : public CMvComponent {
  MV_ASSOC_CMvApplication

      public : using CMvComponent::CMvComponent;
  bool IsApplication() const override { return true; }

  // Sums over the project's internal components of "lc_line", "lc_stat" (functions) and
  // "cl_func_publ" (classes), undefined values left out; 0 when the metric base lacks the
  // metric for the application's language.
  double ComputeLcLine();
  double ComputeLcStat();
  double ComputeClFuncPubl();
  // The interface functions of the project's internal classes.
  double ComputeInterfFunc();
};

class CMvModule : public CMvComponent {
  MV_ASSOC_CMvModule

      public : using CMvComponent::CMvComponent;
  bool IsModule() const override { return true; }

  // "lc_stat" summed over the internal functions of the module's source file.
  double ComputeLcStat();
};

class CMvClass : public CMvComponent {
  MV_ASSOC_CMvClass

      public : CMvClass() = default;
  CMvClass(const char16_t* type, int line, int start, int length, const char16_t* name, int number,
           const char16_t* date, const char16_t* scope, const char16_t* signature, int access)
      : CMvComponent(type, line, start, length, name, number, date),
        m_scope(scope),
        m_signature(signature),
        m_access(access) {}

  const SString& GetClassScope() const { return m_scope; }
  const SString& GetSignature() const { return m_signature; }
  int GetAccess() const { return m_access; }

  bool IsClass() const override { return true; }
  // Members declared in the class without a body: child relations from functions without
  // statements.
  int CountInterfFunc() const;
  // A class is external unless it was found in a source file at a known line.
  bool IsExternal() const override;

  // Walks over the inheritance and use relations: parents are the bases this class inherits
  // from, children the classes inheriting from it; uses and used-by follow the use relations.
  MvPosition GetFirstParentPosition() const;
  CMvComponent* GetNextParent(MvPosition& position) const;
  int GetParentCount() const;
  int MapParents(MvMapCallback callback, void* data);
  bool ParentPresent(CMvComponent*) const { return false; }
  MvPosition GetFirstChildPosition() const;
  CMvComponent* GetNextChild(MvPosition& position) const;
  int GetChildCount() const;
  int MapChildren(MvMapCallback callback, void* data);
  bool ChildPresent(CMvComponent*) const { return false; }
  MvPosition GetFirstUsesPosition() const;
  CMvComponent* GetNextUses(MvPosition& position) const;
  int GetUsesCount() const;
  int MapUseses(MvMapCallback callback, void* data);
  bool UsesPresent(CMvComponent*) const { return false; }
  MvPosition GetFirstUsedByPosition() const;
  CMvComponent* GetNextUsedBy(MvPosition& position) const;
  int GetUsedByCount() const;
  int MapUsedBies(MvMapCallback callback, void* data);
  bool UsedByPresent(CMvComponent*) const { return false; }

 private:
  SString m_scope;
  SString m_signature;
  int m_access = 0;
};

// The base of functions and methods.
class CMvFctComponent : public CMvComponent {
  MV_ASSOC_CMvFctComponent

      public : CMvFctComponent() = default;
  CMvFctComponent(const char16_t* type, int line, int start, int length, const char16_t* name,
                  int number, const char16_t* date, const char16_t* scope, int specifier,
                  const char16_t* signature)
      : CMvComponent(type, line, start, length, name, number, date),
        m_scope(scope),
        m_specifier(specifier),
        m_signature(signature) {}

  bool IsFctComponent() const override { return true; }
  const SString& GetScope() const { return m_scope; }
  const SString& GetFunctionScope() const { return m_scope; }
  void SetScope(const char16_t* scope) { m_scope = scope; }
  int GetSpecifier() const { return m_specifier; }
  void SetSpecifier(int specifier) { m_specifier = specifier; }
  const SString& GetSignature() const { return m_signature; }
  void SetSignature(const char16_t* signature) { m_signature = signature; }

  // The statement slots: AddStatement appends and numbers the statement; SetStatementAt puts a
  // statement into an existing slot (false when there is none) and makes it this function's;
  // FindStatementIndex (generated) gives a statement's slot.
  bool SetStatementAt(int index, CMvStatement* statement);
  CMvStatement* FindPrevStatement(CMvStatement* statement) const;
  CMvStatement* FindNextStatement(CMvStatement* statement) const;
  int GetNextCallNumber() { return ++m_nCallCounter; }

  // The functions this one calls (the far ends of its outgoing call relations) and those that
  // call it, in the order of its relation lists. Cursors rest on call relations.
  MvPosition GetFirstCallingPosition() const;
  CMvFctComponent* GetNextCalling(MvPosition& position) const;
  MvPosition GetFirstCalledPosition() const;
  CMvFctComponent* GetNextCalled(MvPosition& position) const;
  int GetCallingCount() const;
  int GetCalledCount() const;
  int GetCallingIndex(const CMvFctComponent* function) const;
  int GetCalledIndex(const CMvFctComponent* function) const;
  CMvFctComponent* GetCallingAt(int index) const;
  int MapCallings(MvMapCallback callback, void* data);
  int MapCalleds(MvMapCallback callback, void* data);
  // The counts within the project's current domain: 0 when this function is outside it.
  int GetDomainCallingCount() const;
  int GetDomainCalledCount() const;

  // This function's record for test, made when there is none yet.
  CMvStatementExec* GetStatementExec(CMvTest* test);
  // The record for test; null when there is none.
  CMvStatementExec* FindStatementExec(const CMvTest* test) const;
  // The branches of its control statements, Ada loops left out; cached once non-zero.
  int GetDDPsCount();
  int GetExecutedDDPsCount(CMvTest* test);
  bool GetDDPCovered(int index, const CMvStatementExec* record) const;
  // With a null test, the stored figure; otherwise the test's own, 0 without DDPs.
  using CMvComponent::GetDDPCoverage;
  using CMvComponent::GetMCDCCoverage;
  double GetDDPCoverage(CMvTest* test);
  bool HasMcdc() const;
  CMvDecision* GetDecision(int decisionNumber) const;
  int GetStaticVectorsCount() const;
  int GetExecutedVectorsCount(CMvTest* test) const;
  double GetMCDCCoverage(CMvTest* test) const;

  // Per DDP, how many tests of file executed it and the first of them.
  void GetDDPImprovement(CMvDynamicFile* file, SVector<int>& counts, SVector<CMvTest*>& firstTests);
  // The share of this function's DDPs that test alone executed within its dynamic file.
  double GetDDPImprovement(CMvTest* test);
  double GetMCDCImprovement(CMvTest* test);
  // Rows per test: name, coverage, improvement, exit status, description, test.
  void GetTestsDDP(SVector<SString>& names, SVector<float>& coverage, SVector<float>& improvement,
                   SVector<int>& statuses, SVector<SString>& descriptions,
                   SVector<CMvTest*>& tests);
  void GetTestsMCDC(SVector<SString>& names, SVector<float>& coverage, SVector<float>& improvement,
                    SVector<int>& statuses, SVector<SString>& descriptions,
                    SVector<CMvTest*>& tests);
  void GetTestsDDPMCDC(SVector<SString>& names, SVector<float>& ddpCoverage,
                       SVector<float>& ddpImprovement, SVector<float>& mcdcCoverage,
                       SVector<float>& mcdcImprovement, SVector<int>& statuses,
                       SVector<SString>& descriptions, SVector<CMvTest*>& tests);

  // Essential and design complexity: the cyclomatic number of what remains once every properly
  // nested structure is reduced; for design complexity a structure holding a call site stays.
  // -1 for a function without statements.
  int ComputeESSCPX() { return ComputeCPX(0); }
  int ComputeDESCPX() { return ComputeCPX(1); }
  // Reduces the structure opened at index; marks: -1 present, 0 reduced, v > 0 at a reduced
  // structure's first statement, where a walk resumes at v. False when it is irreducible.
  bool ReduceStmtCtrl(SVector<int>& marks, int mode, int index) const;

  // The DDPs as pseudo-code lines (word, line, condition, run count), entry i for DDP i + 1:
  // GetDDP takes the words from the statement codes, GetDDP4TAVI from the control kinds with
  // the condition texts cleaned. Both return the DDP count.
  int GetDDP(SVector<SString>& names, SVector<int>& lines, SVector<SString>& texts,
             SVector<int>& counts);
  int GetDDP4TAVI(SVector<SString>& names, SVector<int>& lines, SVector<SString>& texts,
                  SVector<int>& counts);

  // Searches of the control-graph loaders ("kind" is a statement kind).
  CMvStmtCtrl* FindStatement(int kind, int numDDP) const;
  CMvStatement* FindNumStatement(int num) const;
  CMvStatement* FindStatementException(int from, int kind) const;
  CMvStmtCtrl* FindLastCtrlStatement(int kind) const;
  CMvStmtCtrl* FindLastCtrlStatement(int kind, CMvBranch* branch) const;
  CMvStmtCtrl* FindBranchSource(int kind) const;
  void CloseStmtCtrl(int kind);
  bool FindLastStatement(int kind, CMvBranch* branch, const char16_t* instruction);
  CMvStatement* FindStatementAtLine(int line, int numDDP) const;
  // The statement an MC/DC decision of the descriptions goes with (FindStatementAtLine, see
  // the definition for the one case it adds).
  CMvStatement* FindDecisionStatement(int line, int numDDP) const;
  CMvStatement* FindStmtCtrlAtLine(int line, int numDDP) const;

  // The path matrix of the path metrics, made on their first need; owned.
  CClosureMatrix* GetClosureMatrix() const { return m_pClosureMatrix.get(); }
  void SetClosureMatrix(CClosureMatrix* matrix, MvClosureMatrixDelete destroy) {
    m_pClosureMatrix = std::unique_ptr<CClosureMatrix, MvClosureMatrixDelete>(matrix, destroy);
  }

 protected:
  int ComputeCPX(int mode) const;
  // The index range of the structure a control statement opens; last is -1 when it never closes.
  void GetCtrlLimits(CMvStatement* statement, int& first, int& last) const;
  // The statement closing the structure a control statement opens; null when none.
  CMvStatement* RetrieveEndStatement(CMvStatement* statement) const;

 private:
  // active marks the structures being reduced further up, so that a jump back into one of them
  // counts as irreducible instead of recursing for ever.
  bool ReduceStmtCtrl(SVector<int>& marks, int mode, int index, SVector<char>& active) const;
  void NoteStatementIndex(CMvStatement* statement);
  void DropTested(CMvStatementExec* record);

  SString m_scope;
  int m_specifier = 0;
  SString m_signature;
  int m_nCallCounter = 0;
  int m_nDDPCount = 0;
  std::unique_ptr<CClosureMatrix, MvClosureMatrixDelete> m_pClosureMatrix{nullptr, nullptr};
};

class CMvFunction : public CMvFctComponent {
  MV_ASSOC_CMvFunction

      public : using CMvFctComponent::CMvFctComponent;
  bool IsFunction() const override { return true; }
};

class CMvMethod : public CMvFctComponent {
  MV_ASSOC_CMvMethod

      public : CMvMethod() = default;
  CMvMethod(const char16_t* type, int line, int start, int length, const char16_t* name, int number,
            const char16_t* date, const char16_t* scope, int specifier, const char16_t* signature,
            int access)
      : CMvFctComponent(type, line, start, length, name, number, date, scope, specifier, signature),
        m_access(access) {}

  bool IsMethod() const override { return true; }
  // 11 private, 12 public, 13 protected.
  int GetAccess() const { return m_access; }
  void SetAccess(int access) { m_access = access; }

 private:
  int m_access = 0;
};
