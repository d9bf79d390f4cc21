// The extension's entry points and its worker.
#pragma once

#include "hostcommon/interfaces.h"
#include "hostcommon/models.h"
#include "nubbase/resourcescope.h"

class CMrvDataServer;

// The worker holds its data server with a reference.
class CMvExtWorker : public TsoWorker {
 public:
  explicit CMvExtWorker(CMrvDataServer* server);
  CMvExtWorker(const CMvExtWorker&) = delete;
  CMvExtWorker& operator=(const CMvExtWorker&) = delete;
  ~CMvExtWorker() override;
  // Starts the extension (the data server's Start).
  int InitExtension(IAtelerRegistration* registration) override;
  const char* GetIdent() override { return "MVPLUGIN"; }

 private:
  CMrvDataServer* m_pServer;
};

// The library's handle (null when it cannot be had) and its installation folder.
void* MrvInstance();
// The extension's texts: Locale/<language>/mvplugin.str, else the English table; read on first
// use and kept while the library is loaded. Null when neither can be read.
NubModule* MrvResourceHandle();

// Makes the extension's texts the base library's resource module for its lifetime and puts the
// previous one back (an entry from the workbench that loads resources); without a table of its
// own, the current module stays.
class CMrvResources : public NubResourceScope {
 public:
  CMrvResources();
};

// A data server that dies leaves the server map, so that a later request makes a new one.
void MrvForgetServer(CMrvDataServer* server);

extern "C" IStdWorker* GetAtelerWorker();
extern "C" IStdDataServer* GetAtelerDataServer(const wchar_t* kind);
