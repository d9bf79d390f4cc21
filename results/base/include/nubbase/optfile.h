// Option files: sectioned key/value files read against the categories of an option manager.
// Memory keeps only entries of described options; saving over an existing file rewrites it in
// its own order and keeps what is not understood.
#pragma once

#include "nubbase/options.h"
#include "nubbase/rgfile.h"

class COptionManager;

// An entry of a described option.
class COptRgValue : public CRgValue {
 public:
  COptRgValue(const COption* option, const char16_t* text) : m_pOption(option), m_strValue(text) {}

  const char16_t* GetName() const override { return m_pOption->m_pszName; }
  const char16_t* GetValue() const override { return m_strValue; }
  RvType GetType() const override;
  int SetName(const char16_t*) override { return 1; }
  int SetType(RvType) override { return 1; }
  int SetValue(const char16_t* text) override {
    m_strValue = text;
    return 1;
  }
  const COption* GetOption() const { return m_pOption; }

 private:
  const COption* m_pOption;
  SString m_strValue;
};

// A section bound to a category; the root key is bound to the manager.
class COptRgKey : public CIndexedRgKey {
 public:
  explicit COptRgKey(CMgrCategory* category) : m_pCategory(category) {}

  const char16_t* GetName() const override { return m_pCategory->GetName(); }
  // The key of the child category name; null when the category has no such child.
  CRgKey* CreateKey(const char16_t* name, CRgAttributeList* attributes) override;
  // An entry of the option the category describes as name; null when it describes none.
  CRgValue* CreateValue(const char16_t* name, RvType type, const char16_t* text,
                        CRgAttributeList* attributes) override;

  CMgrCategory* GetCategory() const { return m_pCategory; }
  // An entry of the option category describes as name (taking the attributes); null when
  // it describes none.
  static COptRgValue* MakeValue(const CMgrCategory* category, const char16_t* name,
                                const char16_t* text, CRgAttributeList* attributes);
  // Writes "[path]", with the key's attributes as "(name=value, ...)" when it has any.
  void WriteHeader(FILE* file, const SString& path) const { DumpHeader(file, path); }

 protected:
  void DumpHeader(FILE* file, const SString& path) const override;

 private:
  CMgrCategory* m_pCategory;
};

class COptionFile : public CRgFile {
 public:
  explicit COptionFile(COptionManager* manager);
  ~COptionFile() override = default;

  int Load(const char16_t* path);
  // Saves to path (null: the file's own). Over an existing file the old file's sections and
  // entries keep their order; it is replaced only once the new text is complete, and an old
  // file that no longer parses is left alone (the tree in memory is kept).
  int Save(const char16_t* path = nullptr);
  int SaveAs(const char16_t* path) { return Save(path); }

  const char16_t* GetPathName() const { return GetFileName(); }
  void SetPathName(const char16_t* path) { SetFileName(path); }
  COptionManager* GetManager() const { return m_pManager; }
  int IsModified() const { return m_bModified; }
  int SetModifiedFlag(int modified) {
    const int old = m_bModified;
    m_bModified = modified ? 1 : 0;
    return old;
  }
  int IsPredefined() const { return m_bPredefined; }
  void SetPredefined(int predefined) { m_bPredefined = predefined ? 1 : 0; }

  // 1 when the entry carries fixed="true".
  int IsUnredefinable(const char16_t* key, const char16_t* name) const;
  void SetRedefineFlag(const char16_t* key, const char16_t* name, const char16_t* value, int fixed);
  void Reset() { m_pRoot->Empty(); }

 private:
  int m_bPredefined = 0;
  COptionManager* m_pManager;
  int m_bModified = 0;
};
