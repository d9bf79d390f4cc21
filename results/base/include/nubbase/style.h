// Styles: named, inheritable sets of option values of one kind, grouped in lists and read
// from style files.
#pragma once

#include <memory>

#include "nubbase/optmgr.h"

class CStyle;
class CStyRgKey;
class CStyleKind;

class CStyleList {
 public:
  explicit CStyleList(CStyleKind* kind = nullptr) : m_pKind(kind) {}
  CStyleList(const CStyleList&) = delete;
  CStyleList& operator=(const CStyleList&) = delete;
  virtual ~CStyleList() = default;

  CStyleKind* GetStyleKind() const { return m_pKind; }
  CStyle* FindStyle(const char16_t* name) const;
  MList<CStyle*>& GetList() { return m_list; }
  const MList<CStyle*>& GetList() const { return m_list; }

 private:
  friend class CStyleKind;
  MList<CStyle*> m_list;
  CStyleKind* m_pKind;
};

// A named list of option descriptions; every style of the kind offers them and "BasedOn".
class CStyleKind {
 public:
  CStyleKind() : m_styles(this) {}
  CStyleKind(const char16_t* name, const COption* options, int count)
      : m_pOptions(options), m_strName(name), m_nOptions(count), m_styles(this) {}
  CStyleKind(const CStyleKind&) = delete;
  CStyleKind& operator=(const CStyleKind&) = delete;
  virtual ~CStyleKind();

  const char16_t* GetName() const { return m_strName; }
  const COption* GetOptions() const { return m_pOptions; }
  int GetOptionsCount() const { return m_nOptions; }
  CStyleList* GetStyleList() { return &m_styles; }
  void AddStyle(CStyle* style) { m_styles.m_list.AddTail(style); }
  void RemoveStyle(CStyle* style) { m_styles.m_list.Remove(style); }
  void SetMode(unsigned long mode) { m_nMode = mode; }
  // Kinds keep the options they were made with.
  void AddOptionSet(const char16_t*, const COption*, int) {}

 private:
  const COption* m_pOptions = nullptr;
  SString m_strName;
  unsigned long m_nMode = 0;
  int m_nOptions = 0;
  CStyleList m_styles;
};

class CStyle : public COptionManager {
 public:
  static const char16_t* const InheritString;  // "BasedOn"
  // Every kind a style is built on, once per style.
  static MList<CStyleKind*> m_listStyleKind;

  CStyle(const char16_t* name, CStyleKind* kind, const char16_t* rootName, unsigned long mode,
         CStyle* parent);
  // A style of the known kind kindName; key is the "Styles" section of a style file.
  CStyle(const char16_t* name, const char16_t* kindName, const char16_t* rootName, CStyRgKey* key);
  ~CStyle() override;

  const char16_t* GetName() const { return m_strName; }
  const char16_t* GetRootName() const { return m_strRootName; }
  CStyleKind* GetStyleKind() const { return m_pKind; }
  CStyle* GetParent() const { return m_pParent; }
  CMgrCategory* GetMgrCategory() const { return m_pKindCategory; }
  void SetMgrCategory();
  void SetKey(CStyRgKey* key) { m_pKey = key; }
  unsigned long GetMode() const { return m_nMode; }
  void SetMode(unsigned long mode) { m_nMode = mode; }
  int IsUser() const { return (m_nMode & 1) ? 1 : 0; }
  int IsContextual() const { return (m_nMode & 2) ? 1 : 0; }
  int AddRef() { return ++m_nRef; }
  int Release() { return --m_nRef; }
  int GetRef() const { return m_nRef; }
  // Root name, "Styles", the style's name and the kind's name.
  SString GetKindPath() const;
  const CStyleList* GetChildren() const { return m_pChildren.get(); }

  // The style's own value, or its parent's when it holds none; may be null.
  const char16_t* GetValue(const char16_t* key, const char16_t* name) const override;
  void SetValue(const char16_t* key, const char16_t* name, const char16_t* value) override;
  const char16_t* GetHeritedValue(const char16_t* key, const char16_t* name) const;
  void SetParent(CStyle* parent);
  void Copy(CStyle* other);
  // Stores the entries of the style-file section the style came from.
  void SetInitialValues();

 protected:
  void AddChild(CStyle* child);
  void RemoveChild(CStyle* child);
  virtual void OnUpdate(CStyle* style, int type);
  void NotifyAllChildren(CStyle* style, int type);

 private:
  struct Tree;
  void Build(CStyleKind* kind);

  unsigned long m_nMode = 0;
  SString m_strRootName;
  SString m_strName;
  CMgrCategory* m_pKindCategory = nullptr;
  CStyle* m_pParent = nullptr;
  CStyleKind* m_pKind = nullptr;
  std::unique_ptr<CStyleList> m_pChildren;
  CStyRgKey* m_pKey = nullptr;
  int m_nRef = 0;
  std::unique_ptr<Tree> m_pTree;  // the category descriptions the tree was built from

  friend class CStyleKind;
};

// A style-file section bound to a category; sections whose attributes name a style make it.
class CStyRgKey : public CRgKey {
 public:
  CStyRgKey(const char16_t* name, CMgrCategory* category)
      : m_strName(name), m_pCategory(category) {}
  ~CStyRgKey() override;

  const char16_t* GetName() const override { return m_strName; }
  CRgKey* CreateKey(const char16_t* name, CRgAttributeList* attributes) override;
  CRgValue* CreateValue(const char16_t* name, RvType type, const char16_t* text,
                        CRgAttributeList* attributes) override;
  void SetAttributes(CRgAttributeList* list) override;
  CRgKey* UseAttributes(CRgAttributeList* list, const char16_t* name) override;

  CStyle* GetStyle() const { return m_pStyle; }
  CMgrCategory* GetCategory() const { return m_pCategory; }
  void Bind(CMgrCategory* category) { m_pCategory = category; }
  void SetStyle(CStyle* style) { m_pStyle = style; }

 private:
  SString m_strName;
  CMgrCategory* m_pCategory;
  CStyle* m_pStyle = nullptr;
};

class CStyleFile : public CRgFile {
 public:
  explicit CStyleFile(COptionFile* optionFile);
  ~CStyleFile() override = default;

  // Loads path; the styles its sections make are appended to list (pre-order).
  int Load(const char16_t* path, CStyleList* list);
  void FillStyleList(CStyRgKey* key, CStyleList* list);
  int IsModified() const { return m_bModified; }

 private:
  int m_bModified = 0;
};
