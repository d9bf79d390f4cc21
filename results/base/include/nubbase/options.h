// Options: description records that a program fills (usually static tables), the managed
// option sets and categories built from them, and option description lists.
#pragma once

#include <memory>

#include "nubbase/containers.h"
#include "nubbase/strings.h"

class COptionManager;

enum OptionType : int { OptText = 1, OptInteger = 2, OptBoolean = 3 };

// One option: name, type, default value in text form. The library keeps pointers into these
// records, so they must outlive what is built from them.
struct COption {
  const char16_t* m_pszName;
  int m_nType;
  const char16_t* m_pszDefault;
  const void* m_pReserved1;
  const void* m_pReserved2;

  operator const char16_t*() const { return m_pszDefault; }
  int GetBoolValue() const;
  int GetIntValue() const;
  int IsDefaultValue(const char16_t* text) const;
};

struct COptionSet {
  const char16_t* m_pszName;
  const COption* m_pOptions;
  int m_nOptions;
  const COptionSet* m_pBase;  // its options are inherited; null when none
};

struct CCategory {
  const char16_t* m_pszName;
  const CCategory* const* m_ppCategories;
  int m_nCategories;
  const COptionSet* m_pOptionSet;
};

// The leading decimal integer of text (after white space and a sign); 0 when there is none.
int LeadingInt(const char16_t* text);

// An index of option descriptions by name; the next set is the manager's shared set for the
// description's base.
class CMgrOptionSet {
 public:
  CMgrOptionSet();
  CMgrOptionSet(const COptionSet* description, COptionManager* manager);
  CMgrOptionSet(const CMgrOptionSet* source, COptionManager* manager);
  CMgrOptionSet(const CMgrOptionSet&) = delete;
  CMgrOptionSet& operator=(const CMgrOptionSet&) = delete;
  virtual ~CMgrOptionSet() = default;

  const char16_t* GetName() const { return m_pszName; }
  int GetOptionCount() const { return m_mapOptions.GetCount(); }
  void* GetFirstOptionPosition() const { return m_mapOptions.GetStartPosition(); }
  const COption* GetNextOption(void*& position) const;
  CMgrOptionSet* GetNextOptionSet() const { return m_pNext; }

  // The option of that name here or, failing that, along the next sets; null when none.
  const COption* FindOption(const char16_t* name) const;
  void MergeOptions(const CMgrOptionSet* other);
  // Drops every name that other indexes; nothing hidden by an earlier merge comes back.
  void UnMergeOptions(const CMgrOptionSet* other);
  void MergeOptions(const COptionSet* description);

 protected:
  void IndexOptions(const COptionSet* description);
  void IndexOptions(const CMgrOptionSet* source);

 private:
  const char16_t* m_pszName;
  CMgrOptionSet* m_pNext = nullptr;
  MMap<SString, const COption*> m_mapOptions{31};
};

class CMgrCategory {
 public:
  CMgrCategory();
  CMgrCategory(const CCategory* description, CMgrCategory* owner);
  // A copy of a managed category; merged copies count one merge.
  CMgrCategory(const CMgrCategory* source, CMgrCategory* owner, int merged);
  CMgrCategory(const CMgrCategory&) = delete;
  CMgrCategory& operator=(const CMgrCategory&) = delete;
  virtual ~CMgrCategory();

  const char16_t* GetName() const { return m_strName; }
  // "Parent/Child" below the root; null for the root.
  const char16_t* GetPath() const;
  CMgrCategory* GetOwner() const { return m_pOwner; }
  // The root of the tree when it is a manager, else null.
  COptionManager* GetManager() const;
  CMgrOptionSet* GetOptionSet() const { return m_pOptionSet.get(); }
  int GetCategoryCount() const { return m_mapChildren.GetCount(); }
  void* GetFirstCategoryPosition() const { return m_mapChildren.GetStartPosition(); }
  CMgrCategory* GetNextCategory(void*& position) const;
  int GetMergeCount() const { return m_nMerged; }

  // The child named by the first length characters of name (all of it when length is 0).
  CMgrCategory* FindCategory(const char16_t* name, unsigned length) const;
  // The child named before the first '/' of path, with rest after it; null without '/'.
  CMgrCategory* FindCategory(const char16_t* path, const char16_t*& rest) const;
  // The option at path below this category; a path whose first segment names no child is
  // looked up whole, so option names may contain '/'.
  const COption* FindOption(const char16_t* path) const;

  void MergeCategory(const CCategory* description);
  void MergeManager(const CMgrCategory* other);
  void RemoveManager(const CMgrCategory* other);

 protected:
  void AddChild(CMgrCategory* child);

  int m_nMerged = 0;
  // Made by MergeManager: the only categories that undoing the merge deletes.
  bool m_bMergedCopy = false;
  SString m_strName;
  mutable SString m_strPath;
  std::unique_ptr<CMgrOptionSet> m_pOptionSet;
  CMgrCategory* m_pOwner = nullptr;
  MMap<SString, CMgrCategory*> m_mapChildren{31};
};

struct COptionDescription {
  COptionDescription(const char16_t* categoryPath, const char16_t* optionName)
      : m_strCategory(categoryPath), m_strOption(optionName) {}
  SString m_strCategory;
  SString m_strOption;
  SString FullName() const { return m_strCategory + u"/" + m_strOption; }
};

// Owns its descriptions.
class COptionDescriptionList : public MOwningList<COptionDescription> {
 public:
  COptionDescriptionList() = default;

  // Deletes every description and empties the list.
  void Empty();
  int FindOption(const char16_t* fullName) const;
  // 1 when the list is empty or the manager knows at least one of its options.
  int IsCompatibleWith(const COptionManager* manager) const;
};
