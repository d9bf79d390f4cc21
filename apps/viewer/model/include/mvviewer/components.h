// The viewer's objects over the results model's functions, classes, relations and tests, with
// their coverage sets and tables of built-in metric values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvviewer/builtin_metrics.h"
#include "mvviewer/object.h"

class CMvComponent;
class CMvFctComponent;
class CMvTest;
class CLanguagePattern;
class CViewerSourceFile;
class CViewerQualityModel;

// Kinds of components (also the workspace kinds).
inline constexpr int kComponentKindClass = 2;
inline constexpr int kComponentKindFunction = 4;

// The values of the built-in metrics of one component, all 0 at first. An index outside the
// table is ignored: reads give 0, writes change nothing.
class CMetricValueTable : public CObject {
 public:
  virtual int Set(int index, float value);
  virtual int Add(int index, float value);
  virtual float Get(int index) const;
  // Whether a value was written at the index: a 0 never written is no value.
  bool IsSet(int index) const;

 private:
  float values_[kBuiltinValueCount] = {};
  bool set_[kBuiltinValueCount] = {};
};

// Covered paths, numbered from 1. Bit k sits in word (k - 1) / 32 under the mask 0x80000000
// shifted right by (k - 1) % 32. A number outside 1..size is ignored: it is never set.
class CCoverageSet {
 public:
  explicit CCoverageSet(unsigned size);

  // The mask of bit k; 0 when k lies outside the set.
  std::uint32_t Set(unsigned k);
  bool IsSet(unsigned k) const;
  void Clear();
  unsigned Count() const;
  // The share of set bits in percent; 0 for an empty set.
  float Percent() const;
  unsigned GetSize() const { return size_; }
  std::size_t GetWordCount() const { return words_.size(); }
  std::uint32_t GetWord(std::size_t i) const { return i < words_.size() ? words_[i] : 0; }

 private:
  unsigned size_;
  std::vector<std::uint32_t> words_;
};

class CComparableObject : public CObject {
 public:
  virtual bool IsEqual(const CComparableObject* other) const = 0;
  virtual bool IsLess(const CComparableObject* other) const = 0;
  virtual bool IsGreater(const CComparableObject* other) const = 0;
};

class CComponent;

// A call, use or inheritance between two viewer components. The upper end owns it: for a call
// the caller, for use and inheritance the class the results-model relation goes to.
class CComponentRelation : public CObject {
 public:
  virtual void SetNumber(int number) { number_ = number; }
  virtual int GetNumber() const { return number_; }
  virtual CComponent* GetUpper() const { return upper_; }
  virtual CComponent* GetLower() const { return lower_; }
  virtual void SetUpper(CComponent* upper) { upper_ = upper; }
  virtual void SetLower(CComponent* lower) { lower_ = lower; }
  virtual bool IsInheritance() const { return false; }
  virtual bool IsUse() const { return false; }

 private:
  int number_ = 0;
  CComponent* lower_ = nullptr;
  CComponent* upper_ = nullptr;
};

class CCallRelation : public CComponentRelation {
 public:
  // Whether the caller's PPP of this call is covered; 0 when the caller does not hold it.
  virtual int IsCovered() const;
};

class CUseRelation : public CComponentRelation {
 public:
  bool IsUse() const override { return true; }
};

class CInheritanceRelation : public CComponentRelation {
 public:
  bool IsInheritance() const override { return true; }
};

class CComponent : public CComparableObject {
 public:
  CComponent();
  // Deletes its value table and outgoing relations; relations left pointing at it forget it.
  ~CComponent() override;

  // Components compare by name.
  bool IsEqual(const CComparableObject* other) const override;
  bool IsLess(const CComparableObject* other) const override;
  bool IsGreater(const CComparableObject* other) const override;

  virtual int GetKind() const { return kComponentKindFunction; }
  virtual bool IsExternal() const { return external_ != 0; }
  // Stores the values of the table as the component's global values of the function metrics
  // the results model has no value of.
  virtual void ComputeMetrics(const CViewerQualityModel& model);
  // The component takes ownership of an outgoing relation and becomes its upper end.
  virtual void AddOutgoingRelation(CComponentRelation* relation);
  virtual void AddIncomingRelation(CComponentRelation* relation);
  virtual CIterator<CComponentRelation*>* NewOutgoingRelationIterator() const;
  virtual CIterator<CComponentRelation*>* NewIncomingRelationIterator() const;
  // The upper ends of the incoming relations (a function's callers).
  virtual CIterator<CComponent*>* NewUpperComponentIterator() const;
  // The lower ends of the outgoing relations (a function's callees; null for one outside the
  // project).
  virtual CIterator<CComponent*>* NewLowerComponentIterator() const;
  virtual void SetLanguagePattern(CLanguagePattern* pattern) { languagePattern_ = pattern; }
  virtual CLanguagePattern* GetLanguagePattern() const { return languagePattern_; }
  // Stores the item and adds this component to it.
  virtual void SetSourceFile(CViewerSourceFile* file);
  virtual CViewerSourceFile* GetSourceFile() const { return sourceFile_; }
  virtual CMvComponent* GetMvComponent() const = 0;

  CMetricValueTable* GetValueTable() const { return values_.get(); }
  void SetValueTable(std::unique_ptr<CMetricValueTable> table) { values_ = std::move(table); }
  const std::wstring& GetName() const { return name_; }
  const std::wstring& GetLongName() const { return longName_; }
  void SetLongName(std::wstring name) { longName_ = std::move(name); }
  int GetNumber() const { return number_; }
  void SetNumber(int number) { number_ = number; }
  void SetExternal(int external) { external_ = external; }
  int GetLine() const { return line_; }
  // The results-model component's date text; empty without one.
  std::wstring GetDateText() const;
  void SetLine(int line) { line_ = line; }

 protected:
  // Links the viewer object and the results-model component both ways and takes its name.
  void Bind(CMvComponent* component);

 private:
  void ForgetIncoming(CComponentRelation* relation);

  std::unique_ptr<CMetricValueTable> values_;
  std::wstring longName_;
  std::wstring name_ = L"xx";
  int number_ = 0;
  int external_ = 0;
  CLanguagePattern* languagePattern_ = nullptr;
  CViewerSourceFile* sourceFile_ = nullptr;
  int line_ = 0;
  std::vector<CComponentRelation*> incoming_;
  std::vector<CComponentRelation*> outgoing_;  // owned
};

class CClass;

class CFunction : public CComponent {
 public:
  ~CFunction() override;
  CMvComponent* GetMvComponent() const override;
  CMvFctComponent* GetMvFunction() const { return function_; }
  void ComputeMetrics(const CViewerQualityModel& model) override;

  // Stores the DDP and PPP coverage rates and leaves the IB rate undefined (the control graph
  // computes it).
  virtual void ComputeCoverageMetrics(const CViewerQualityModel& model);
  virtual void ClearCoverage();
  virtual void SetDDPCovered(unsigned k);
  virtual void SetPPPCovered(unsigned k);
  // False for a number outside the set.
  virtual bool IsDDPCovered(unsigned k) const;
  virtual bool IsPPPCovered(unsigned k) const;
  virtual void CreateDDPSet(unsigned n);
  virtual unsigned GetDDPCount() const;
  virtual void CreatePPPSet(unsigned n);
  virtual unsigned GetPPPCount() const;
  // The viewer class of the class this function is a member of; null for an external function
  // or when there is none.
  virtual CClass* GetOwnerClass() const;
  virtual void SetMvComponent(CMvFctComponent* component);

 private:
  CMvFctComponent* function_ = nullptr;
  std::unique_ptr<CCoverageSet> ddp_;
  std::unique_ptr<CCoverageSet> ppp_;
};

class CClass : public CComponent {
 public:
  ~CClass() override;
  int GetKind() const override { return kComponentKindClass; }
  CMvComponent* GetMvComponent() const override { return class_; }
  virtual void SetMvComponent(CMvComponent* component);

 private:
  CMvComponent* class_ = nullptr;
};

// A test of the project: its number (1-based place in the project's tests), name and text.
class CTest : public CObject {
 public:
  // Stores this test in the results-model test's user-data word; the destructor clears it.
  CTest(CMvTest* test, int number);
  ~CTest() override;

  int GetNumber() const { return number_; }
  void SetNumber(int number) { number_ = number; }
  const std::wstring& GetName() const { return name_; }
  const std::wstring& GetText() const { return text_; }
  CMvTest* GetMvTest() const { return test_; }

 private:
  int number_;
  std::wstring name_;
  std::wstring text_;
  CMvTest* test_;
};

// The viewer object of a results-model component; null for a null component or one without.
CComponent* GetViewerComponent(const CMvComponent* component);
CTest* GetViewerTest(const CMvTest* test);

// Per DDP number, the text of the condition leading to it (entry k - 1 for DDP k). 0 for a null
// or external function, else 1.
int BuildConditionTexts(const CFunction* function, std::vector<std::wstring>& texts);
