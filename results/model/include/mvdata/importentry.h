// The entries that the graph view-table readers build for their rows before the rows become
// model relations, and the long form of a path.
#pragma once

#include "nubbase/strings.h"

class CTableLexer;

// The fields of an import entry, in the order the entry is built from.
struct MvImportEntryDesc {
  int key = 0;  // the row's node id
  SString name;
  int type = 0;
  SString module;
  int start = 0;
  int stop = 0;
  int target = 0;  // the node id the row points to; 0 for none
};

class CMvImportEntry {
 public:
  explicit CMvImportEntry(MvImportEntryDesc desc);
  CMvImportEntry(const CMvImportEntry&) = default;
  CMvImportEntry& operator=(const CMvImportEntry&) = default;

  // Each kind of entry answers true to exactly one of these.
  virtual bool IsCallEntry() const { return false; }
  virtual bool IsUseEntry() const { return false; }
  virtual bool IsInheritanceEntry() const { return false; }
  // The attachment is not the entry's: it is left alone.
  virtual ~CMvImportEntry() = default;

  // Detaches the previous attachment (without freeing it) and attaches position.
  void SetAttachment(CTableLexer* position);
  void UnsetAttachment() { m_pPosition = nullptr; }
  CTableLexer* GetAttachment() const { return m_pPosition; }

  int m_nKey;
  SString m_strName;
  int m_nType;
  SString m_strModule;
  int m_nStart;
  int m_nStop;
  int m_nTarget;

 private:
  CTableLexer* m_pPosition = nullptr;
};

// Writes the long form of path into buffer (size characters, the terminating zero included).
// Linux has no short names, so the path is copied as it is. Answers the length copied; when size
// is smaller than the length plus 1 it copies nothing and answers the length plus 1.
unsigned MvGetLongPathName(const char16_t* path, char16_t* buffer, unsigned size);
