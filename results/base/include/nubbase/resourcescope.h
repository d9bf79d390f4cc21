// A library's own texts: its string table, read on first use and kept while the library is
// loaded, and the scope of an entry from the host during which that table is the resource module.
#pragma once

#include "nubbase/resource.h"

// The table of a module ("mvplugin.str") from the interface language's folder, else the English
// one; Get is null when neither can be read. Made after the base library's resource state (asked
// first), so that a static table is freed before that state at exit.
class NubLocaleTable {
 public:
  explicit NubLocaleTable(const char16_t* tableName) {
    NubGetResourceHandle();
    m_pModule = NubLoadLocaleTable(tableName);
  }
  NubLocaleTable(const NubLocaleTable&) = delete;
  NubLocaleTable& operator=(const NubLocaleTable&) = delete;
  ~NubLocaleTable() { NubFreeLibrary(m_pModule); }
  NubModule* Get() const { return m_pModule; }

 private:
  NubModule* m_pModule = nullptr;
};

// Makes the module the resource module for the scope's life and puts the previous one back on
// every way out; a null module leaves the current one.
class NubResourceScope {
 public:
  explicit NubResourceScope(NubModule* module) : m_pSaved(NubGetResourceHandle()) {
    if (module) NubSetResourceHandle(module);
  }
  NubResourceScope(const NubResourceScope&) = delete;
  NubResourceScope& operator=(const NubResourceScope&) = delete;
  ~NubResourceScope() { NubSetResourceHandle(m_pSaved); }

 private:
  NubModule* m_pSaved;
};
