// The viewer's own model of one opened project: viewer functions and classes in display order,
// tests with the active selection and its coverage, the quality-model wrapper, the workspaces
// opened on the project and the messages of the last load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mvviewer/builtin_metrics.h"
#include "mvviewer/components.h"
#include "mvviewer/errors.h"
#include "mvviewer/object.h"
#include "mvviewer/pseudo_code.h"
#include "mvviewer/quality.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/workspace.h"

class CMvApiBase;
class CMvProject;
class CProjectBase;
class CComponentRequest;
class CTestRequest;
class CControlGraph;
class CDomainElement;

// Executed counts of one function summed over tests: one count per DDP or per called function.
// It serves as the coverage source of a control graph, which reads the counts as ints.
class CExecutedCounts : public CIterator<int> {
 public:
  explicit CExecutedCounts(std::vector<unsigned> counts) : counts_(std::move(counts)) {}
  void Reset() override { position_ = 0; }
  bool HasNext() const override { return position_ < counts_.size(); }
  bool Contains(const int& value) const override;
  int Count() const override { return static_cast<int>(counts_.size()); }
  // A count beyond the int range reads as the largest int.
  int Next() override;
  // The position of the next count, from 0.
  std::size_t GetPosition() const { return position_; }
  const std::vector<unsigned>& GetCounts() const { return counts_; }

 private:
  std::vector<unsigned> counts_;
  std::size_t position_ = 0;
};

// What the project needs of the control-graph engine, which lives apart from it.
class CControlGraphEngine {
 public:
  virtual ~CControlGraphEngine() = default;
  // Makes the function the one the engine's graphs load next (by its name within its source
  // file, else in the whole project). False when the engine finds none.
  virtual bool SelectFunction(const CFunction& function) = 0;
  // Builds a graph of the selected function, with the function as its element, and computes
  // its control-graph metrics and IB rate into table. False when that cannot be done.
  virtual bool ComputeMetrics(CFunction& function, CMetricValueTable& table) = 0;
};

// The two values a view may keep per test; the model gives them no meaning.
struct CTestSlots {
  void* pointer = nullptr;
  std::int32_t value = 0;
};

class CViewerProject : public CObject, public CWorkspaceProject {
 public:
  // path: the project file; the load date is taken now.
  explicit CViewerProject(std::wstring path);
  // Deletes the viewer objects, the active-test set, the quality-model wrapper and the host
  // project, then unlinks the results project from the API root and deletes it.
  ~CViewerProject() override;

  // Components, 1-based in display order; null outside 1..count.
  virtual CFunction* GetFunction(int index) const;
  // Exact, case-sensitive; with two of one name, the one added last.
  CFunction* FindFunction(const std::wstring& name) const override;
  int GetFunctionCount() const override { return static_cast<int>(functions_.size()); }
  virtual CClass* GetClass(int index) const;
  CClass* FindClass(const std::wstring& name) const override;
  int GetClassCount() const override { return static_cast<int>(classes_.size()); }

  // The request's selection over the candidates (the caller deletes the iterator).
  virtual CIterator<CComponent*>* ApplyRequest(const CComponentRequest& request,
                                               CIterator<CDomainElement*>& candidates);
  virtual CIterator<CTest*>* ApplyRequest(const CTestRequest& request,
                                          CIterator<CTest*>& candidates);
  virtual CIterator<CTest*>* SelectTests(const CTestRequest& request);
  virtual CTest* FindTest(const std::wstring& name) const;
  // Makes the tests the active ones and computes their coverage. 0 for an empty list or a
  // null iterator (nothing changes then) and when the coverage could not be computed whole.
  virtual int SetActiveTests(const std::vector<CTest*>& tests);
  virtual int SetActiveTests(CIterator<CTest*>* tests);

  // Loading, implemented by the loaded project.
  virtual void Unload() = 0;
  virtual int HasConfigurationReader() const = 0;
  virtual int Load() = 0;
  virtual int PrepareControlGraph(CComponent* component, CControlGraph& graph) = 0;
  virtual int ComputeCoverage() = 0;
  // Null for a function without results-model function.
  virtual CExecutedCounts* NewExecutedDDPCounts(const CFunction* function, const CTest* test) = 0;
  virtual CExecutedCounts* NewExecutedPPPCounts(const CFunction* function, const CTest* test) = 0;

  // Sorted insertion (sources first, externals after, each by name) and the name map entry;
  // the project owns what is added.
  virtual void AddClass(CClass* added);
  virtual void AddFunction(CFunction* added);
  // Out of the array and the name map; not deleted.
  virtual void RemoveClass(CClass* removed);
  virtual void RemoveFunction(CFunction* removed);
  // Empties both arrays, the function values and both maps without deleting.
  virtual void ClearComponents();
  virtual CIterator<CFunction*>* NewFunctionIterator() const;
  virtual CIterator<CClass*>* NewClassIterator() const;
  virtual void SetClassName(CClass* named, const std::wstring& name);
  virtual void SetFunctionName(CFunction* named, const std::wstring& name);
  // Every relation once: the components in array order, each with the relations it owns.
  virtual CIterator<CComponentRelation*>* NewCallRelationIterator() const;
  virtual CIterator<CComponentRelation*>* NewClassRelationIterator() const;

  virtual void AddTest(CTest* test);
  // Out of the array, the slots, the name map and the active tests; not deleted.
  virtual void RemoveTest(CTest* test);
  virtual void ClearTests();
  virtual CIterator<CTest*>* NewTestIterator() const;
  virtual CIterator<CObject*>* NewActiveTestIterator() const;

  // The project owns the workspaces it holds; removing one hands it back undeleted.
  virtual void AddWorkspace(CWorkSpace* workspace);
  virtual void RemoveWorkspace(CWorkSpace* workspace);
  virtual void RemoveAllWorkspaces();
  virtual CIterator<CWorkSpace*>* NewWorkspaceIterator() const;

  virtual CIterator<const CErrorRecord*>* NewMessageIterator() const;
  virtual void AddMessage(CErrorRecord record) { messages_.push_back(std::move(record)); }
  virtual void AddWarning(int code, std::wstring text);
  virtual void ClearMessages() { messages_.clear(); }
  const CErrorList& GetMessages() const { return messages_; }

  virtual void DeleteClass(CClass* deleted);
  virtual void DeleteFunction(CFunction* deleted);
  virtual void DeleteTest(CTest* deleted);
  virtual void DeleteAllComponents();
  virtual void DeleteAllTests();
  virtual void DeleteWorkspace(CWorkSpace* workspace);

  // What workspaces need beyond the above.
  int GetCallRelationCount() const override { return callRelationCount_; }
  int GetClassRelationCount() const override { return classRelationCount_; }
  // By file name, else by path.
  CViewerSourceFile* FindSourceFile(const std::wstring& name) const override;
  CViewerQualityModel* GetQualityModel() const override { return quality_.get(); }
  std::wstring GetPath() const override { return path_; }
  // Has the engine build and measure the function's control graph and reads the values of the
  // indexes from its metric table. False without engine, for a class or an external function,
  // or when the graph cannot be built or measured.
  bool ComputeGraphMetrics(CComponent* component, const std::vector<int>& indexes,
                           std::vector<float>& values) override;

  // Replacing the results project deletes the old one and every viewer object made over it.
  void SetMvProject(CMvProject* project);
  CMvProject* GetMvProject() const { return mvProject_; }
  void SetHostProject(std::unique_ptr<CProjectBase> host);
  CProjectBase* GetHostProject() const { return host_.get(); }
  void SetApiRoot(CMvApiBase* api) { api_ = api; }
  CMvApiBase* GetApiRoot() const { return api_; }
  void SetPath(std::wstring path) { path_ = std::move(path); }
  const std::wstring& GetLoadDate() const { return loadDate_; }
  // The source directory: the project file's at load; the user may choose another.
  const std::wstring& GetDirectory() const { return directory_; }
  void SetDirectory(std::wstring directory) { directory_ = std::move(directory); }
  CMvComponent* GetApplication() const { return application_; }
  // 1 when a results-model function of the project calls another; the answer is kept.
  int HasCallRelations();
  // The application's value of the item's metric; answers 1.
  int GetApplicationMetricValue(CMetricItem* metric, float& out) const;
  // Null when the application has no category for it.
  CCategoryItem* GetApplicationCriteriaCategory(CCriterionItem* criterion) const;
  CCategoryItem* GetApplicationFactorCategory(CFactorItem* factor) const;

  // The per-test slots of a test of the project; null for another test.
  CTestSlots* GetTestSlots(const CTest* test);
  // The language patterns and source-file items of the loaded project.
  CLanguagePatterns& GetLanguagePatterns() { return patterns_; }
  CSourceFileRegistry& GetSourceFiles() { return sourceFiles_; }
  CBlockRegistry& GetBlockRegistry() { return blocks_; }
  CControlGraphEngine* GetControlGraphEngine() const { return engine_.get(); }
  void SetControlGraphEngine(std::unique_ptr<CControlGraphEngine> engine) {
    engine_ = std::move(engine);
  }

 protected:
  // Deletes the viewer objects made over the results project (tests, components, workspaces,
  // the quality-model wrapper).
  void DeleteViewerObjects();
  void SetQualityModel(std::unique_ptr<CViewerQualityModel> quality) {
    quality_ = std::move(quality);
  }
  const CBuiltinMetrics& GetBuiltins() const { return builtins_; }
  CBuiltinMetrics& GetBuiltins() { return builtins_; }
  void SetApplication(CMvComponent* application) { application_ = application; }
  void SetCallRelationCount(int count) { callRelationCount_ = count; }
  std::vector<std::int32_t>& FunctionValues() { return functionValues_; }
  CObjectSet& ActiveTests() { return activeTests_; }
  const std::vector<CTest*>& Tests() const { return tests_; }
  const std::vector<CFunction*>& Functions() const { return functions_; }
  const std::vector<CClass*>& Classes() const { return classes_; }

 private:
  // Deletes the results project after unlinking it from the API root.
  void ReleaseMvProject();

  CMvProject* mvProject_ = nullptr;
  CMvApiBase* api_ = nullptr;
  std::unique_ptr<CProjectBase> host_;
  CMvComponent* application_ = nullptr;
  CBuiltinMetrics builtins_;
  std::unique_ptr<CViewerQualityModel> quality_;
  CObjectSet activeTests_;
  std::vector<CWorkSpace*> workspaces_;  // owned
  CErrorList messages_;
  std::vector<CFunction*> functions_;  // owned
  std::size_t functionBoundary_ = 0;   // first external function; size() when none
  std::unordered_map<std::wstring, CFunction*> functionNames_;
  std::vector<std::int32_t> functionValues_;
  std::vector<CClass*> classes_;  // owned
  std::size_t classBoundary_ = 0;
  std::unordered_map<std::wstring, CClass*> classNames_;
  std::vector<CTest*> tests_;  // owned
  std::vector<CTestSlots> testSlots_;
  std::unordered_map<std::wstring, CTest*> testNames_;
  std::wstring loadDate_;
  std::wstring directory_;
  std::wstring path_;
  int callRelationCount_ = 0;
  int classRelationCount_ = 0;
  int callRelationCache_ = 0;  // 0 not asked, 1 yes, 2 no
  // Declared last: the items and patterns of the components go before them.
  CLanguagePatterns patterns_;
  CSourceFileRegistry sourceFiles_;
  CBlockRegistry blocks_;
  std::unique_ptr<CControlGraphEngine> engine_;
};

// Loading, unloading, coverage and the pseudo-code configuration.
class CLoadedProject : public CViewerProject {
 public:
  using CViewerProject::CViewerProject;
  // Unloads and deletes the configuration reader and the messages.
  ~CLoadedProject() override;

  void Unload() override;
  int HasConfigurationReader() const override { return reader_ ? 1 : 0; }
  // 1 when the project was loaded; on failure the project is left empty with its messages.
  int Load() override;
  // Makes the function the engine's current one (when there is an engine), hands it to the
  // graph and builds it; the build's answer, 0 for a class.
  int PrepareControlGraph(CComponent* component, CControlGraph& graph) override;
  int ComputeCoverage() override;
  CExecutedCounts* NewExecutedDDPCounts(const CFunction* function, const CTest* test) override;
  CExecutedCounts* NewExecutedPPPCounts(const CFunction* function, const CTest* test) override;

  // Directory of the results project's file; loads the results project through the API root
  // when none is set yet. 1 when Load succeeded.
  virtual int Open();
  // 1 when a host project was saved to the project path; 0 without one or when it cannot be
  // written.
  virtual int SaveHostProject();
  // Outside the function values, nothing changes.
  virtual void SetFunctionValue(const CFunction* function, std::int32_t value);
  // 0 outside the function values.
  virtual std::int32_t GetFunctionValue(const CFunction* function) const;
  virtual std::wstring ChooseResultVersion(const std::vector<std::wstring>& versions) = 0;
  virtual std::wstring ChooseTestSuiteVersion(const std::vector<std::wstring>& versions) = 0;
  virtual CPseudoCodeReader* GetConfigurationReader() const { return reader_.get(); }
  virtual void SetConfigurationReader(std::unique_ptr<CPseudoCodeReader> reader) {
    reader_ = std::move(reader);
  }
  // Moves the reader's messages to the end of the project's.
  virtual void TakeReaderMessages(CParagraphReader& reader);

 protected:
  // The viewer's quality-model (".ref") file setting; empty when none is set.
  virtual std::wstring GetReferenceFile() const = 0;
  // Reads the pseudo-code configuration into the project's language patterns; throws the
  // reader's CMrvException.
  virtual int LoadPseudoCodeConfiguration(CPseudoCodeReader& reader);
  // Reads the quality-model file into the results project: 0 for a clean read.
  virtual int LoadReferenceFile(const std::wstring& path);

 private:
  int BuildComponents();
  // Writes the function's control-graph values into its value table.
  void FillGraphValues(CFunction& function);
  void NumberCalls();
  void MakeTests();
  int AttachQualityModel();
  CExecutedCounts* NewExecutedCounts(const CFunction* function, const CTest* test, bool calls);

  std::unique_ptr<CPseudoCodeReader> reader_;
};

// The fields of the fixed columns: the string id of the column's name selects its behaviour.
inline constexpr unsigned kFieldName = 15001;
inline constexpr unsigned kFieldNumber = 15002;
inline constexpr unsigned kFieldFile = 15003;
inline constexpr unsigned kFieldLevel = 15004;
inline constexpr unsigned kFieldDate = 15009;
inline constexpr unsigned kFieldLine = 15010;
inline constexpr unsigned kFieldClass = 16072;

// A list column of the environment's component lists: it answers its name, the cell text of a
// row (a workspace element) and compares two rows by its sort order (0 by name, 1 by the column
// ascending, 2 descending), which each header click moves on.
class CListColumn : public CObject {
 public:
  explicit CListColumn(int format) : format_(format) {}
  virtual std::wstring GetName() const = 0;
  // The column's name as a sort key; the name by default.
  virtual std::wstring GetSortKeyName() const { return GetName(); }
  virtual std::wstring GetCellText(const CDomainElement& row) const = 0;
  // Negative, zero or positive: by the rows' names with sort order 0, else by the column,
  // negated for order 2.
  virtual int Compare(const CDomainElement& row1, const CDomainElement& row2) const;
  // A column of the same class and values, sorted by name.
  virtual std::unique_ptr<CListColumn> Clone() const = 0;
  int GetFormat() const { return format_; }
  int GetSortOrder() const { return sortOrder_; }
  // 0 -> 1 -> 2 -> 0.
  void NextSortOrder() { sortOrder_ = (sortOrder_ + 1) % 3; }
  // Any value outside 0 to 2 counts as 0.
  void SetSortOrder(int order) { sortOrder_ = order >= 0 && order <= 2 ? order : 0; }

 protected:
  // The ascending comparison of the column; ties are broken by name.
  virtual int CompareByColumn(const CDomainElement& row1, const CDomainElement& row2) const = 0;

 private:
  int format_;
  int sortOrder_ = 0;
};

// Rows by name: wide characters by code value.
int CompareRowNames(const CDomainElement& row1, const CDomainElement& row2);

// A fixed column: header and sort key are string ids (0: none).
class CStaticColumn : public CListColumn {
 public:
  CStaticColumn(unsigned header, unsigned sortKey, int format)
      : CListColumn(format), header_(header), sortKey_(sortKey) {}
  std::wstring GetName() const override;
  // The text of the sort key id; empty without one.
  std::wstring GetSortKeyName() const override;
  std::wstring GetCellText(const CDomainElement& row) const override;
  std::unique_ptr<CListColumn> Clone() const override {
    return std::make_unique<CStaticColumn>(header_, sortKey_, GetFormat());
  }
  unsigned GetHeaderId() const { return header_; }
  unsigned GetSortKeyId() const { return sortKey_; }
  // The header id, which also selects the column's behaviour.
  unsigned GetFieldId() const { return header_; }

 protected:
  int CompareByColumn(const CDomainElement& row1, const CDomainElement& row2) const override;

 private:
  unsigned header_;
  unsigned sortKey_;
};

// A column of a quality item; the item belongs to the project's quality model. Rows without a
// component, or whose component has no values, show a blank cell.
template <class Item>
class CQualityColumn : public CListColumn {
 public:
  CQualityColumn(Item* item, int format) : CListColumn(format), item_(item) {}
  std::wstring GetName() const override { return item_ ? item_->GetName() : std::wstring(); }
  Item* GetItem() const { return item_; }

 private:
  Item* item_;
};

class CMetricColumn : public CQualityColumn<CMetricItem> {
 public:
  using CQualityColumn::CQualityColumn;
  std::wstring GetCellText(const CDomainElement& row) const override;
  std::unique_ptr<CListColumn> Clone() const override {
    return std::make_unique<CMetricColumn>(GetItem(), GetFormat());
  }

 protected:
  int CompareByColumn(const CDomainElement& row1, const CDomainElement& row2) const override;
};
class CCriteriaColumn : public CQualityColumn<CCriterionItem> {
 public:
  using CQualityColumn::CQualityColumn;
  std::wstring GetCellText(const CDomainElement& row) const override;
  std::unique_ptr<CListColumn> Clone() const override {
    return std::make_unique<CCriteriaColumn>(GetItem(), GetFormat());
  }

 protected:
  int CompareByColumn(const CDomainElement& row1, const CDomainElement& row2) const override;
};
class CFactorColumn : public CQualityColumn<CFactorItem> {
 public:
  using CQualityColumn::CQualityColumn;
  std::wstring GetCellText(const CDomainElement& row) const override;
  std::unique_ptr<CListColumn> Clone() const override {
    return std::make_unique<CFactorColumn>(GetItem(), GetFormat());
  }

 protected:
  int CompareByColumn(const CDomainElement& row1, const CDomainElement& row2) const override;
};

// The project the environment opens: version choices and settings through the environment,
// and the default columns of the function and class lists.
class CEnvProject : public CLoadedProject {
 public:
  using ColumnList = std::vector<std::unique_ptr<CListColumn>>;

  CEnvProject(CEnvironment& environment, std::wstring path)
      : CLoadedProject(std::move(path)), environment_(environment) {}

  // Without configuration reader, makes one on the reference-file setting (a message box and 0
  // when there is none); then loads and builds the default columns.
  int Load() override;
  // Drops the columns too.
  void Unload() override;
  std::wstring ChooseResultVersion(const std::vector<std::wstring>& versions) override {
    return environment_.ChooseResultVersion(versions);
  }
  std::wstring ChooseTestSuiteVersion(const std::vector<std::wstring>& versions) override {
    return environment_.ChooseTestSuiteVersion(versions);
  }

  void BuildDefaultColumns();
  // kComponentKindFunction: the function columns; any other kind the class columns.
  const ColumnList& GetColumns(int kind) const;
  // The first column of that name; null when none.
  CListColumn* FindColumn(int kind, const std::wstring& name) const;
  // New lists of the columns of one class, in list order; the columns stay in the project.
  std::vector<CStaticColumn*> GetStaticColumns(int kind) const;
  std::vector<CMetricColumn*> GetMetricColumns(int kind) const;
  std::vector<CCriteriaColumn*> GetCriteriaColumns(int kind) const;
  std::vector<CFactorColumn*> GetFactorColumns(int kind) const;

 protected:
  std::wstring GetReferenceFile() const override { return environment_.GetReferenceFile(); }
  // From the environment's program directory.
  int LoadPseudoCodeConfiguration(CPseudoCodeReader& reader) override;

 private:
  template <class Column>
  std::vector<Column*> ColumnsOf(int kind) const;

  CEnvironment& environment_;
  ColumnList functionColumns_;
  ColumnList classColumns_;
  bool functionColumnsBuilt_ = false;
  bool classColumnsBuilt_ = false;
};
