#include "mvplugin/mapfileserver.h"

CMrvMapFileServer::CMrvMapFileServer(IStdExtension* extension) : m_pExtension(extension) {
  m_files.Add("MRVCmd.tcl");
}

HRESULT CMrvMapFileServer::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IStdMapFileServer)
    return HostAnswer(static_cast<IStdMapFileServer*>(this), object);
  return CmnIUnknownImpl_T<IStdMapFileServer>::QueryInterface(iid, object);
}
