// The extension's data server: the object the workbench talks to, as data server, Tcl server,
// help context and idle hook. The first one made is the extension's own (GetMrvDataServer).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "hostcommon/ateler.h"
#include "hostcommon/unknown.h"

class CMrvBuild;
class CMrvCmdServer;
class CMvExtWorker;
class CProject;
class MrvDataModel;
class CMrvOptionServer;

class CMrvDataServer : public IStdDataServer,
                       public IStdTclServer,
                       public IStdHelpContext,
                       public IStdIdle {
 public:
  CMrvDataServer();
  CMrvDataServer(const CMrvDataServer&) = delete;
  CMrvDataServer& operator=(const CMrvDataServer&) = delete;
  ~CMrvDataServer() override;

  // The four faces answer for the whole object: one reference count, which the concrete object
  // CmnRefCountImpl_T<CMrvDataServer> adds.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override = 0;
  unsigned long Release() override = 0;

  // IStdDataServer
  int IsObsolete() override { return 0; }
  int InitExtension(IAtelerRegistration* registration) override;
  const char* GetIdent() override { return "Morvane"; }
  void* GetInstance() override;
  IStdDataModel* CreateDataModel(PrjDataModel* model) override;

  // IStdTclServer, IStdHelpContext, IStdIdle
  IStdExtension* GetExtension() override { return this; }
  void SetTclContext(int context) override;
  void GetApplications(IStdTclCollector* collector) override;
  IStdModel* GetModel(void* object, int kind) override;
  void InitInterp(IStdTclEnv* env) override;
  const TclContext* GetTclInfo() override;
  int GetTclContext() override;
  // The active project's API root (the reflection's application object); null when none.
  void* GetTclRoot() override;
  int GetHelpContext(void*, int) override { return 0; }
  int GetHelpContext(void*, int, int) override { return 0; }
  unsigned long GetHelpFlags() override { return 1048576; }
  const char* GetHelpFile() override { return "mvtso.chm"; }
  const char* GetHelpTitle() override { return "Morvane"; }
  int OnIdle(long count) override;

  void SetWorker(CMvExtWorker* worker) { m_pWorker = worker; }
  CMvExtWorker* GetWorker() const { return m_pWorker; }
  // The option server made by Start; null before.
  CMrvOptionServer* GetOptionServer() const { return m_pOptions; }
  // Output blocks in the workbench's window; tab: brought to the front when it exists.
  void BeginOutput(const char* text, const char* tab);
  void WriteOutput(const char* text);
  void EndOutput();
  void PrintOutput(int flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Start-up of the extension, once per process whichever server gets it.
  void Start(IAtelerRegistration* registration);
  // References held on the extension's models; at zero the panes go.
  int AddModelRef();
  int ReleaseModelRef();
  int GetModelRefCount() const { return m_nModelRefs; }
  // Shows or removes the panes as a project with results comes or goes (closing).
  void OnProjectChanged(CProject* project, bool closing);
  // The Quality pane made again while a project has "audit".
  void RefreshQualityPane();

  // The loaded project data models, in order of creation; no reference held.
  const std::vector<MrvDataModel*>& GetLoaded() const { return m_loaded; }
  void AddLoaded(MrvDataModel* model);
  // Out of the loaded list and of the reload queue.
  void RemoveLoaded(MrvDataModel* model);
  // Project data models whose results files changed, reloaded at the next idle time.
  const std::vector<MrvDataModel*>& GetReloadQueue() const { return m_reloadQueue; }
  void QueueReload(MrvDataModel* model);
  IStdComponent* GetQualityPane() const { return m_pQualityPane; }
  IStdComponent* GetTestsPane() const { return m_pTestsPane; }
  IStdComponent* GetComponentsPane() const { return m_pComponentsPane; }

  // The build tool and the command server made at start-up; null before.
  CMrvBuild* GetBuild() const;
  CMrvCmdServer* GetCmdServer() const { return m_pCommandServer; }

  // The ten command images (base + 13, 12, 14, 15, 16, 17, 23, 18, 19, 21).
  const int* GetCommandImages() const { return m_commandImages; }

 private:
  CMrvCmdServer* m_pCommandServer = nullptr;
  IStdComponent* m_pOptionServer = nullptr;
  IStdComponent* m_pBuild = nullptr;
  CMrvOptionServer* m_pOptions = nullptr;  // the same object as m_pOptionServer
  int m_commandImages[10];
  CMvExtWorker* m_pWorker = nullptr;
  int m_nModelRefs = 0;
  std::vector<MrvDataModel*> m_loaded;
  std::vector<MrvDataModel*> m_reloadQueue;
  // Shown panes; the workbench holds their references.
  IStdComponent* m_pQualityPane = nullptr;
  IStdComponent* m_pTestsPane = nullptr;
  IStdComponent* m_pComponentsPane = nullptr;

  // The open projects whose API root has the module activated.
  int CountProjectsWith(const char16_t* module) const;
  IStdComponent* ShowPane(const char* ident);
  void RemovePane(IStdComponent*& pane);
};

// Observers whose panes refresh at the next idle time: each is told a 1035 notification with its
// own model and the value kMrvIdleRefresh (panes.h), once; one that queues again while told waits
// for the next idle time. An observer that dies leaves the list (its destructor calls
// MrvForgetRefresh), so idle time never calls a freed one.
void MrvAwaitRefresh(IStdObserver* observer);
void MrvForgetRefresh(IStdObserver* observer);

// The extension's own data server (the first one made); null when there is none.
CMrvDataServer* GetMrvDataServer();

// The extension's resource of that name: a file under <install>/data/mvplugin/ named by its
// resource number.
std::string MrvResource(const char* name);

// What the extension sets up once per process (the flags, images, its Tcl context and the
// generic images that scripts register).
struct MrvExtensionState {
  bool initialised = false;
  bool started = false;
  int baseImage = -1;
  int qualityFileImage = -1;
  int dynamicFileImage = -1;
  int tclContext = -1;
  std::map<std::wstring, int> genericImages;
  // What was registered, in order (the tests' registration log).
  std::vector<std::string> registrations;
};
MrvExtensionState& MrvState();

// The images of the model wrappers: from the strip's base, two fixed indexes of the workbench's
// list (application 1; module and source file 3) and the quality-model file's icon; -1 for none.
struct MrvImageStatics {
  int basicMetric = -1;  // basic and all metrics
  int aliasMetric = -1;
  int classImage = -1;
  int function = -1;  // functions and methods
  int language = -1;  // languages and quality models
  int criteria = -1;
  int factor = -1;
  int statement = -1;  // statements, control, sequence and jump statements
  int branch = -1;
  int category = -1;  // criterion and factor categories
  int rule = -1;      // basic rules and rules
  int ruleViolation = -1;
  int dynamicFile = -1;
  int test = -1;
  int metricValues = -1;
  int component = -1;
  int generic = -1;  // generic objects without a registered type
  int application = -1;
  int module = -1;  // modules and source files
  int qualityModelFile = -1;
};
MrvImageStatics& MrvImages();
// Sets the statics from the strip's base (-1: no strip) and the quality-model file's icon.
void MrvSetImageStatics(int base, int qualityFileIcon);
