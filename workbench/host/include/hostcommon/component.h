// A server component of an extension: counted from 0, answering its own interface (by
// identifier) besides the root, with the extension it was made for and its ident.
#pragma once

#include "hostcommon/interfaces.h"
#include "hostcommon/unknown.h"

template <class I>
class TsoComponent : public CmnIUnknownImpl_T<I> {
 public:
  TsoComponent(IStdExtension* extension, const IID& iid, const char* ident)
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
