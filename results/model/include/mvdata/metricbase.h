// The metric base: languages, basic metrics, alias metrics and basic rules shared by a project's
// readers, and the value column that each basic-metric mnemonic takes per scope.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "hostproj/entity.h"
#include "nubbase/containers.h"
#include "nubbase/pathname.h"
#include "nubbase/strings.h"

class CMvComponent;
class CMvMetricBase;
struct Tcl_Interp;

// Kinds under which the base keeps its entries.
enum {
  MV_KIND_LANGUAGE = 1,
  MV_KIND_BASIC_METRIC = 2,
  MV_KIND_REFERENCE_METRIC = 3,
  MV_KIND_ALIAS_METRIC = 4,
  MV_KIND_BASIC_RULE = 6
};

class CMvLanguage : public CEntity {
 public:
  explicit CMvLanguage(int id = 0, const char16_t* name = nullptr) : CEntity(id), m_name(name) {}
  int GetKind() const override { return MV_KIND_LANGUAGE; }
  const SString& GetName() const { return m_name; }
  void SetName(const char16_t* name) { m_name = name; }

 private:
  SString m_name;
};

using MvLanguageList = std::vector<CMvLanguage*>;

// The links of an entry: a copied entry starts without them (two entries sharing one set of
// links would break the other side's symmetry).
template <class T>
class MvEntityLinks : public std::vector<T*> {
 public:
  MvEntityLinks() = default;
  MvEntityLinks(const MvEntityLinks&) : std::vector<T*>() {}
  MvEntityLinks& operator=(const MvEntityLinks&) { return *this; }
};

class CMvReferenceMetric : public CEntity {
 public:
  explicit CMvReferenceMetric(int id = 0, const char16_t* mnemonic = nullptr)
      : CEntity(id), m_mnemonic(mnemonic) {}
  int GetKind() const override { return MV_KIND_REFERENCE_METRIC; }
  virtual int GetScope() const = 0;
  // The languages of the basic metric (of the aliased one for an alias).
  virtual const MvLanguageList* GetLanguages() const = 0;
  int GetLanguageCount() const;
  long MapLanguages(long (*fn)(CMvLanguage*, void*), void* data) const;
  bool HasLanguage(const CMvLanguage* language) const;
  const SString& GetMnemonic() const { return m_mnemonic; }
  void SetMnemonic(const char16_t* mnemonic) { m_mnemonic = mnemonic; }

 private:
  SString m_mnemonic;
};

class CMvAliasMetric;

class CMvBasicMetric : public CMvReferenceMetric {
 public:
  using ComputeFn = double (*)(CMvComponent*);
  CMvBasicMetric(int id = 0, const char16_t* mnemonic = nullptr, const char16_t* name = nullptr,
                 const char16_t* comment = nullptr, int scope = 0);
  // Copies keep texts and numbers; a copy starts without aliases and languages.
  CMvBasicMetric(const CMvBasicMetric& other) = default;
  CMvBasicMetric& operator=(const CMvBasicMetric& other) = default;
  ~CMvBasicMetric() override;

  int GetKind() const override { return MV_KIND_BASIC_METRIC; }
  int GetScope() const override { return m_nScope; }
  const MvLanguageList* GetLanguages() const override { return &m_languages; }
  void SetRef(int refKind, CEntity* target) override;
  void UnsetRef(int refKind, CEntity* target) override;
  void ZeroRef() override;

  virtual void AddAliasMetric(CMvAliasMetric* alias);
  virtual void RemoveAliasMetric(CMvAliasMetric* alias);
  virtual void AddLanguage(CMvLanguage* language);
  virtual void RemoveLanguage(CMvLanguage* language);
  // Links both ends.
  void LinkAliasMetric(CMvAliasMetric* alias);
  void UnlinkAliasMetric(CMvAliasMetric* alias);
  void LinkLanguage(CMvLanguage* language) { AddLanguage(language); }
  CMvAliasMetric* FindAliasMetric(const char16_t* mnemonic) const;
  const std::vector<CMvAliasMetric*>& GetAliasMetrics() const { return m_aliases; }

  // A basic metric is attached to no component.
  int GetComponentCount() const { return 0; }
  bool ComponentPresent(const CMvComponent*) const { return false; }
  long MapComponents(long (*)(CMvComponent*, void*), void*) const { return 0; }

  const SString& GetName() const { return m_name; }
  const SString& GetComment() const { return m_comment; }
  int GetValueIndex() const { return m_nValueIndex; }
  void SetValueIndex(int index) { m_nValueIndex = index; }
  ComputeFn GetComputeRoutine() const { return m_pfnCompute; }
  void SetComputeRoutine(ComputeFn fn) { m_pfnCompute = fn; }

  // A limit the viewer sets from its options (the metric "PATH" gets the option of that name);
  // the results model keeps it for its users.
  double m_dLimit = 0.0;

 private:
  SString m_name;
  SString m_comment;
  int m_nScope;
  int m_nValueIndex = -1;
  ComputeFn m_pfnCompute = nullptr;
  MvEntityLinks<CMvAliasMetric> m_aliases;
  MvEntityLinks<CMvLanguage> m_languages;
};

class CMvAliasMetric : public CMvReferenceMetric {
 public:
  explicit CMvAliasMetric(int id = 0, const char16_t* mnemonic = nullptr)
      : CMvReferenceMetric(id, mnemonic) {}
  // Copies the mnemonic; the copy aliases nothing.
  CMvAliasMetric(const CMvAliasMetric& other) : CMvReferenceMetric(other) {}
  CMvAliasMetric& operator=(const CMvAliasMetric& other) {
    if (this != &other) CMvReferenceMetric::operator=(other);
    return *this;
  }
  ~CMvAliasMetric() override;

  int GetKind() const override { return MV_KIND_ALIAS_METRIC; }
  int GetScope() const override { return m_pBasic ? m_pBasic->GetScope() : -1; }
  const MvLanguageList* GetLanguages() const override {
    return m_pBasic ? m_pBasic->GetLanguages() : nullptr;
  }
  void SetRef(int refKind, CEntity* target) override;
  void UnsetRef(int refKind, CEntity* target) override;
  void ZeroRef() override { m_pBasic = nullptr; }

  virtual void SetBasicMetric(CMvBasicMetric* basic) { m_pBasic = basic; }
  virtual void UnsetBasicMetric() { m_pBasic = nullptr; }
  CMvBasicMetric* GetBasicMetric() const { return m_pBasic; }

 private:
  CMvBasicMetric* m_pBasic = nullptr;
};

class CMvBasicRule : public CEntity {
 public:
  CMvBasicRule(int id = 0, const char16_t* mnemonic = nullptr, const char16_t* name = nullptr,
               const char16_t* comment = nullptr)
      : CEntity(id), m_mnemonic(mnemonic), m_name(name), m_comment(comment) {}
  // Copies keep texts; a copy starts without languages.
  CMvBasicRule(const CMvBasicRule& other) = default;
  CMvBasicRule& operator=(const CMvBasicRule& other) = default;

  int GetKind() const override { return MV_KIND_BASIC_RULE; }
  void SetRef(int refKind, CEntity* target) override;
  void UnsetRef(int refKind, CEntity* target) override;
  void ZeroRef() override { m_languages.clear(); }
  virtual void AddLanguage(CMvLanguage* language);
  virtual void RemoveLanguage(CMvLanguage* language);
  void LinkLanguage(CMvLanguage* language) { AddLanguage(language); }
  const MvLanguageList& GetLanguages() const { return m_languages; }
  bool HasLanguage(const CMvLanguage* language) const;

  const SString& GetMnemonic() const { return m_mnemonic; }
  const SString& GetName() const { return m_name; }
  const SString& GetComment() const { return m_comment; }
  const SString& GetLevel() const { return m_level; }
  void SetLevel(const char16_t* level) { m_level = level; }

 private:
  SString m_mnemonic;
  SString m_name;
  SString m_comment;
  SString m_level = u"Unknown";
  MvEntityLinks<CMvLanguage> m_languages;
};

class CMvMetricBase : public CBase {
 public:
  static constexpr int kScopeCount = 5;
  static const float m_fUndefinedValue;
  static const int m_nRefArray[6];

  CMvMetricBase();
  ~CMvMetricBase() override;
  CMvMetricBase(const CMvMetricBase&) = delete;
  CMvMetricBase& operator=(const CMvMetricBase&) = delete;

  // Creation: a null or empty id text creates nothing.
  CMvLanguage* NewLanguage(const char16_t* id, const char16_t* name);
  CMvBasicMetric* NewBasicMetric(const char16_t* id, const char16_t* mnemonic, const char16_t* name,
                                 const char16_t* comment, int scope);
  CMvAliasMetric* NewAliasMetric(const char16_t* id, const char16_t* mnemonic,
                                 const char16_t* basicId);
  CMvBasicRule* NewBasicRule(const char16_t* id, const char16_t* mnemonic, const char16_t* name,
                             const char16_t* comment);

  CEntity* RetrieveEntity(int id, int kind) const override;

  // The entity definitions text (ASN.1 value notation): the declarations of the record types,
  // and one value record per entry (first opens its type's list; 0).
  void SaveDefinitions(std::string& out) const;
  void SaveDefinitions(FILE* file) const;
  int AsnSave(std::string& out, const CEntity* entry, bool first) const;
  // Reads a whole definitions file and creates its entries: 0, 11 for text without an entity
  // part, a reader error 1..47 (the entries made before it stay), or 100 plus the system's error
  // number when the file cannot be opened.
  int ParseEntities(const char16_t* fileName);
  CMvLanguage* FindLanguage(const char16_t* name) const;
  CMvBasicMetric* FindBasicMetric(const char16_t* mnemonic, int scope, const CMvLanguage* language);
  SString FindBasicMnemonic(const char16_t* mnemonic, int scope, const CMvLanguage* language);
  CMvBasicMetric* FindMetric(const char16_t* mnemonic) const;
  CMvBasicMetric* FindMetric(const char16_t* mnemonic, const MvLanguageList& languages) const;
  CMvBasicRule* FindBasicRule(const char16_t* mnemonic, const CMvLanguage* language);
  CMvBasicRule* FindRule(const char16_t* mnemonic) const;

  int GetBasicMetricIndex(const char16_t* mnemonic, int scope, bool create);
  int GetBasicMetricCount(int scope) const { return m_highest[scope] + 1; }
  SString GetBasicMetricMnemonicAt(int index, int scope) const;

  long MapLanguages(long (*fn)(CMvLanguage*, void*), void* data) const;
  long MapBasicMetrics(long (*fn)(CMvBasicMetric*, void*), void* data) const;
  long MapAliasMetrics(long (*fn)(CMvAliasMetric*, void*), void* data) const;
  long MapBasicRules(long (*fn)(CMvBasicRule*, void*), void* data) const;
  int GetLanguageCount() const { return CountOf(MV_KIND_LANGUAGE); }
  int GetBasicMetricCount() const { return CountOf(MV_KIND_BASIC_METRIC); }
  int GetAliasMetricCount() const { return CountOf(MV_KIND_ALIAS_METRIC); }
  int GetBasicRuleCount() const { return CountOf(MV_KIND_BASIC_RULE); }

  static const SString& scope2String(int scope, SString& text);
  static int string2Scope(const char16_t* name);

  void AddRef() { ++m_nRefCount; }
  // Destroys the base when the count was 1 before the call.
  void Release();

  // Offers the definition commands on interp and sources the installation's metric script.
  void PrepareTcl(Tcl_Interp* interp);
  // Runs the metric script's listRulesAndMetrics for language in an interpreter of its own;
  // binDir is the program directory (empty: found from Tcl's idea of the executable).
  CMvLanguage* LoadTcl(const SPathName& binDir, const char16_t* language);

 private:
  void WithdrawTcl();
  int CountOf(int kind) const {
    const CEntityMap* map = GetMap(kind);
    return map ? map->GetCount() : 0;
  }
  template <class T>
  T* Adopt(T* entry);
  // The basic metric of the first alias with that mnemonic, scope and (when given) language.
  CMvBasicMetric* AliasedMetric(const char16_t* mnemonic, int scope,
                                const CMvLanguage* language) const;

  int m_highest[kScopeCount] = {-1, -1, -1, -1, -1};
  MMap<SString, int> m_columns[kScopeCount];
  MMap<SString, SString> m_mnemonicCache{2011};
  MMap<SString, CMvBasicMetric*> m_metricCache{2011};
  MMap<SString, CMvBasicRule*> m_ruleCache{2011};
  int m_nRefCount = 0;
  // Interpreters that hold our commands; they are withdrawn when the base dies.
  std::vector<Tcl_Interp*> m_interps;
};
