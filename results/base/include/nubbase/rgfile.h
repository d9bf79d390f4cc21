// Sectioned key/value files: a tree of named keys holding named values (with optional
// attributes), written as sections "[Path/Of/Key]" followed by one line per value.
// The key and value classes are open: option and style files plug in their own.
#pragma once

#include <cstdio>

#include "nubbase/containers.h"
#include "nubbase/strings.h"

// Type 0 is text written between double quotes; every other type is written bare.
enum RvType : int { RvText = 0, RvInteger = 1, RvBoolean = 2 };

namespace nub {
// The first entry of list whose GetName is name exactly (null name: the empty one); null when
// there is none.
template <class T>
T* FindNamed(const MList<T*>& list, const char16_t* name) {
  const std::u16string_view wanted = name ? name : u"";
  for (void* pos = list.GetHeadPosition(); pos;) {
    T* entry = list.GetNext(pos);
    if (wanted == entry->GetName()) return entry;
  }
  return nullptr;
}
}  // namespace nub

class CRgAttribute {
 public:
  CRgAttribute(const char16_t* name, const char16_t* value) : m_strName(name), m_strValue(value) {}
  CRgAttribute(const CRgAttribute&) = default;
  CRgAttribute& operator=(const CRgAttribute&) = default;
  virtual ~CRgAttribute() = default;

  const char16_t* GetName() const { return m_strName; }
  const char16_t* GetValue() const { return m_strValue; }
  void SetValue(const char16_t* value) { m_strValue = value; }

 private:
  SString m_strName;
  SString m_strValue;
};

using CRgAttributeList = MList<CRgAttribute*>;

// Deletes every attribute of list and empties it. Whoever keeps attributes offered in a list
// takes them out of it, so the offerer destroys only what is left.
void DestroyAttributes(CRgAttributeList* list);

class CRgValue {
 public:
  CRgValue() = default;
  CRgValue(const CRgValue&) = delete;
  CRgValue& operator=(const CRgValue&) = delete;
  virtual ~CRgValue();

  virtual const char16_t* GetName() const = 0;
  virtual const char16_t* GetValue() const = 0;
  virtual RvType GetType() const = 0;
  virtual int SetName(const char16_t* name) = 0;
  virtual int SetType(RvType type) = 0;
  virtual int SetValue(const char16_t* text) = 0;
  virtual int Dump(FILE* file) const;

  // Writes one value line; returns 1. A double quote inside a quoted text is doubled so
  // that the line reads back.
  static int Dump(FILE* file, const char16_t* name, RvType type, const char16_t* text,
                  const CRgAttributeList* attributes);

  // Appends attribute; the value owns it from now on.
  void AddAttribute(CRgAttribute* attribute) { m_listAttributes.AddTail(attribute); }
  CRgAttributeList* GetAttributeList() { return &m_listAttributes; }
  const CRgAttributeList* GetAttributeList() const { return &m_listAttributes; }
  int GetAttributeCount() const { return m_listAttributes.GetCount(); }
  void* GetFirstAttributePosition() const { return m_listAttributes.GetHeadPosition(); }
  CRgAttribute* GetNextAttribute(void*& position) const {
    return m_listAttributes.GetNext(position);
  }
  // The value of the first attribute called name; null when there is none.
  const char16_t* GetAttributeValue(const char16_t* name) const;
  void SetAttributeValue(const char16_t* name, const char16_t* value);
  // Moves the attributes of list to this value.
  void TakeAttributes(CRgAttributeList* list);

 protected:
  CRgAttributeList m_listAttributes;
};

class CRgKey {
 public:
  CRgKey() = default;
  CRgKey(const CRgKey&) = delete;
  CRgKey& operator=(const CRgKey&) = delete;
  virtual ~CRgKey();

  virtual const char16_t* GetName() const = 0;
  // The subkey called name, created when missing; null when this key takes no such subkey.
  virtual CRgKey* CreateKey(const char16_t* name, CRgAttributeList* attributes) = 0;
  virtual CRgKey* FindKey(const char16_t* name) const;
  virtual int AddKey(CRgKey* key);
  // Takes key out of the subkeys without destroying it; 1, or 0 when it was not there.
  virtual int RemoveKey(CRgKey* key);
  virtual CRgValue* CreateValue(const char16_t* name, RvType type, const char16_t* text,
                                CRgAttributeList* attributes) = 0;
  virtual CRgValue* FindValue(const char16_t* name) const;
  virtual int AddValue(CRgValue* value);
  virtual int RemoveValue(CRgValue* value);
  // Destroys the key's attributes and takes over those of list (which is emptied).
  virtual void SetAttributes(CRgAttributeList* list);
  // A key that takes the values of a section whose subkey name could not be created; it
  // takes out of list the attributes it keeps.
  virtual CRgKey* UseAttributes(CRgAttributeList* list, const char16_t* name);
  // Destroys every subkey, value and attribute.
  virtual void Empty();
  // Writes the key and its subtree; parentPath is null for the root. Returns 0.
  virtual int Dump(FILE* file, const char16_t* parentPath) const;

  CRgKey* GetParent() const { return m_pParent; }
  int GetKeyCount() const { return m_listKeys.GetCount(); }
  int GetValueCount() const { return m_listValues.GetCount(); }
  void* GetFirstKeyPosition() const { return m_listKeys.GetHeadPosition(); }
  CRgKey* GetNextKey(void*& position) const { return m_listKeys.GetNext(position); }
  void* GetFirstValuePosition() const { return m_listValues.GetHeadPosition(); }
  CRgValue* GetNextValue(void*& position) const { return m_listValues.GetNext(position); }
  CRgAttributeList* GetAttributeList() { return &m_listAttributes; }
  const CRgAttributeList* GetAttributeList() const { return &m_listAttributes; }

  // The path of a key below parentPath (null for the root, whose path is empty).
  SString ChildPath(const char16_t* parentPath) const;

 protected:
  // Writes the section header of a key with values.
  virtual void DumpHeader(FILE* file, const SString& path) const;
  // For the key classes' own AddKey.
  static void SetParentOf(CRgKey* key, CRgKey* parent) { key->m_pParent = parent; }

  CRgKey* m_pParent = nullptr;
  MList<CRgKey*> m_listKeys;
  MList<CRgValue*> m_listValues;
  CRgAttributeList m_listAttributes;
};

// A key whose subkeys and values are also indexed by name (the lists keep the order; a
// later entry of the same name takes over the index).
class CIndexedRgKey : public CRgKey {
 public:
  ~CIndexedRgKey() override;

  CRgKey* FindKey(const char16_t* name) const override;
  int AddKey(CRgKey* key) override;
  int RemoveKey(CRgKey* key) override;
  CRgValue* FindValue(const char16_t* name) const override;
  int AddValue(CRgValue* value) override;
  int RemoveValue(CRgValue* value) override;
  void Empty() override;

 private:
  MMap<SString, CRgKey*> m_mapKeys{31};
  MMap<SString, CRgValue*> m_mapValues{31};
};

// The default key: a named, indexed key.
class CMapRgKey : public CIndexedRgKey {
 public:
  explicit CMapRgKey(const char16_t* name = nullptr) : m_strName(name) {}

  const char16_t* GetName() const override { return m_strName; }
  CRgKey* CreateKey(const char16_t* name, CRgAttributeList* attributes) override;
  CRgValue* CreateValue(const char16_t* name, RvType type, const char16_t* text,
                        CRgAttributeList* attributes) override;

 private:
  SString m_strName;
};

// The default value: name, type and text.
class CStrRgValue : public CRgValue {
 public:
  CStrRgValue(const char16_t* name, RvType type, const char16_t* text)
      : m_strName(name), m_type(type), m_strText(text) {}

  const char16_t* GetName() const override { return m_strName; }
  const char16_t* GetValue() const override { return m_strText; }
  RvType GetType() const override { return m_type; }
  int SetName(const char16_t* name) override {
    m_strName = name;
    return 1;
  }
  int SetType(RvType type) override {
    m_type = type;
    return 1;
  }
  int SetValue(const char16_t* text) override {
    m_strText = text;
    return 1;
  }

 private:
  SString m_strName;
  RvType m_type;
  SString m_strText;
};

class CRgFile {
 public:
  // A null root gets a default key with the empty name. The file owns the tree.
  explicit CRgFile(CRgKey* root = nullptr);
  CRgFile(const CRgFile&) = delete;
  CRgFile& operator=(const CRgFile&) = delete;
  virtual ~CRgFile();

  // Empties the tree, remembers fileName when no name is remembered yet, then merges it.
  int Load(const char16_t* fileName);
  // Reads fileName into the tree as it stands: 0, or 1 with the whole tree emptied.
  int Merge(const char16_t* fileName);
  // Writes the tree (null: the remembered name). 1 for an empty name, errno when the file
  // cannot be written, else 0. The file is replaced only once it is complete.
  int Save(const char16_t* fileName = nullptr);

  const char16_t* GetFileName() const { return m_strFileName; }
  void SetFileName(const char16_t* fileName) { m_strFileName = fileName; }
  CRgKey* GetKeyRoot() const { return m_pRoot; }
  CRgKey* FindKey(const char16_t* path) const;
  CRgKey* CreateKey(const char16_t* path, const char16_t* attrName = nullptr,
                    const char16_t* attrValue = nullptr);
  const char16_t* GetValue(const char16_t* path, const char16_t* name) const;
  void SetValue(const char16_t* path, const char16_t* name, const char16_t* text);
  const char16_t* GetAttributeValue(const char16_t* path, const char16_t* name,
                                    const char16_t* attr) const;
  void SetAttributeValue(const char16_t* path, const char16_t* name, const char16_t* text,
                         const char16_t* attr, const char16_t* attrValue);
  // Takes key, then each emptied ancestor, out of its parent and destroys it.
  void RemoveKey(CRgKey* key);
  // Destroys key and its ancestors up to the first that still has other subkeys.
  void DestroyKey(CRgKey* key);

 protected:
  // Follows path from the root, creating missing keys; null when a key refuses a name.
  CRgKey* MakePath(const char16_t* path);

  CRgKey* m_pRoot;
  SString m_strFileName;
};

namespace nub {
// Parses the sectioned file fileName into root: 0, or 1 when it cannot be opened or does not
// parse (root is then left as far as the reading went).
int ReadRgFile(CRgKey* root, const char16_t* fileName);
// A section path as written: its elements joined by '/', each element as RgPathElement gives
// it; written as UTF-8.
void WriteRgPath(FILE* file, std::u16string_view text);
// A key name as it stands in a written section path: between double quotes (a quote inside
// doubled) when it could not be read back bare, as a value's texts are.
SString RgPathElement(std::u16string_view name);
// A key attribute's name or value, bare or quoted by the same rule.
void WriteRgAttributeText(FILE* file, std::u16string_view text);

// Key paths in memory (CRgFile's path operations, category paths): the names joined by '/', a
// name that holds a '/' or begins with a double quote written between double quotes (a quote
// inside doubled), so that every name can be reached.
SString KeyPathElement(std::u16string_view name);
// The length of the first element of path as written: up to the '/' that ends it, or the whole.
std::size_t KeyPathElementLength(std::u16string_view path);
// The name that a written element stands for.
SString KeyPathName(std::u16string_view written);
}  // namespace nub
