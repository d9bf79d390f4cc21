// Servers the data server registers at start-up whose work is not built yet: each answers its
// interface and its ident, and holds the extension it was made for.
#pragma once

#include "hostcommon/interfaces.h"
#include "hostcommon/unknown.h"

template <class I>
class CMrvShellServer : public CmnIUnknownImpl_T<I> {
 public:
  CMrvShellServer(IStdExtension* extension, const IID& iid, const char* ident)
      : m_pExtension(extension), m_iid(iid), m_ident(ident) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == m_iid) return HostAnswer(static_cast<I*>(this), object);
    return CmnIUnknownImpl_T<I>::QueryInterface(iid, object);
  }
  IStdExtension* GetExtension() override { return m_pExtension; }
  const char* GetIdent() override { return m_ident; }

 private:
  IStdExtension* m_pExtension;
  IID m_iid;
  const char* m_ident;
};
