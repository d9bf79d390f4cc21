// The server that names the extension's Tcl command file for the workbench.
#pragma once

#include "hostcommon/models.h"
#include "hostcommon/unknown.h"

class CMrvMapFileServer : public CmnIUnknownImpl_T<IStdMapFileServer> {
 public:
  explicit CMrvMapFileServer(IStdExtension* extension);
  HRESULT QueryInterface(REFIID iid, void** object) override;
  IStdExtension* GetExtension() override { return m_pExtension; }
  const char* GetIdent() override { return "MRV Map File Server"; }
  const TsoStrings& GetMapFiles() override { return m_files; }

 private:
  IStdExtension* m_pExtension;
  TsoStrings m_files;
};
