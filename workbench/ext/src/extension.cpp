#include "mvplugin/extension.h"

#include <dlfcn.h>

#include <cwctype>
#include <iterator>
#include <string>
#include <unordered_map>

#include "mvplugin/dataserver.h"
#include "nubbase/resourcescope.h"

namespace {

// The data servers by kind key (no reference held) and the worker. The map dies with the
// library (its nodes are freed, not the servers).
struct Module {
  std::unordered_map<std::wstring, CMrvDataServer*> servers;
  CMvExtWorker* worker = nullptr;
};

Module& TheModule() {
  static Module module;
  return module;
}

// The library's handle: a plain word, so that the load and unload hooks never meet an object
// that the library's static destruction has already ended.
void* g_instance = nullptr;

__attribute__((constructor)) void OnLoad() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&OnLoad), &info) && info.dli_fname)
    g_instance = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  // The handle is only a name for the library: no reference of our own is kept.
  if (g_instance) dlclose(g_instance);
}

__attribute__((destructor)) void OnUnload() { g_instance = nullptr; }

// The server of the key, made on first request.
CMrvDataServer* ServerOf(const std::wstring& key) {
  CMrvDataServer*& server = TheModule().servers[key];
  if (!server) server = new CmnRefCountImpl_T<CMrvDataServer>();
  return server;
}

}  // namespace

void* MrvInstance() { return g_instance; }

NubModule* MrvResourceHandle() {
  static const NubLocaleTable table(u"mvplugin.str");
  return table.Get();
}

CMrvResources::CMrvResources() : NubResourceScope(MrvResourceHandle()) {}

void MrvForgetServer(CMrvDataServer* server) {
  for (auto it = TheModule().servers.begin(); it != TheModule().servers.end();)
    it = it->second == server ? TheModule().servers.erase(it) : std::next(it);
}

CMvExtWorker::CMvExtWorker(CMrvDataServer* server) : TsoWorker(MrvInstance()), m_pServer(server) {
  m_pServer->AddRef();
}

CMvExtWorker::~CMvExtWorker() {
  if (TheModule().worker == this) TheModule().worker = nullptr;
  CMrvDataServer* server = m_pServer;
  m_pServer = nullptr;
  server->SetWorker(nullptr);
  server->Release();
}

int CMvExtWorker::InitExtension(IAtelerRegistration* registration) {
  if (m_pServer) m_pServer->Start(registration);
  return 0;
}

extern "C" IStdDataServer* GetAtelerDataServer(const wchar_t* kind) {
  std::wstring key;
  for (const wchar_t* p = kind; p && *p; ++p)
    key.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*p))));
  // One server answers for project files and for the results files inside projects.
  if (key == L"ref" || key == L"dyn" || key == L"rst" || key == L"avp") key = L"wkp";
  return ServerOf(key);
}

extern "C" IStdWorker* GetAtelerWorker() {
  Module& module = TheModule();
  if (module.worker) return module.worker;
  CMrvDataServer* server = ServerOf(L"wkp");
  module.worker = new CMvExtWorker(server);
  server->SetWorker(module.worker);
  return module.worker;
}
