// The editor object that the library's one export hands out, what its first initialisation
// registers with the workbench (command server, controller, help context, editor icon, the list
// limit), the document templates and child frame of the three editor windows, and the operation
// that opens them on one quality model.
#pragma once

#include <QSize>
#include <cstdint>
#include <memory>
#include <string>

#include "hostcommon/cmdserver.h"
#include "hostcommon/interfaces.h"
#include "hostcommon/unknown.h"
#include "winkit/document.h"
#include "winkit/frame.h"

class CMvProject;
class CMvQualityModel;
struct NubModule;
namespace plat {
class SettingsStore;
}

// The editor's command: opens or brings forward its three windows.
inline constexpr int kRefEdOpenCommand = 35775;
// The editor's icon in the installation's data folder, registered with the workbench's images.
inline constexpr uint32_t kRefEdIcon = 1035;

// The editor kinds, the index of their templates.
enum RefEditorKind : int { kRefEdMetric = 0, kRefEdCriteria = 1, kRefEdFactor = 2 };

// The help title and the image of the editor icon in the workbench's list (-1 until registered).
struct RefHelpOwner {
  char title[10] = "Morvane";
  int image = -1;
};
RefHelpOwner& HelpOwnerInfo();

// Writes one line to the workbench's output window (the editor shows no message boxes).
void RefEdWriteOutput(const std::string& text);
// The length the category lists show at most (the "List limit" of the editor's machine settings).
int ListLimit();
// Replaces the limit Initialize read (a host or test with settings of its own).
void SetListLimit(int limit);
// The "List limit" of the "Ref Editor" key of the machine settings: its leading decimal digits
// (0 when it begins with none); 2000 when the key or value is missing.
int ReadListLimit(const plat::SettingsStore& machine);

// The editor library's texts (Locale/<language>/mvqmodel.str); null when none can be read.
NubModule* RefEdResourceHandle();
// A text of the library's table (UTF-8); empty when it has none.
std::string RefEdText(uint32_t id);
// The results project of a quality-model file's wrapper, through its ".ref" data model and the
// project data model; null on any missing step.
CMvProject* RefEdProjectOfFile(IStdModel* model);

class CRefEdHelpContext : public CmnRefCountImpl_T<IStdHelpContext> {
 public:
  explicit CRefEdHelpContext(IStdExtension* extension) : m_pExtension(extension) {}
  // IStdHelpContext, the workbench's further help identifier and the root: the object itself.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  IStdExtension* GetExtension() override { return m_pExtension; }
  const char* GetIdent() override { return "MORVANE HELP"; }
  int GetHelpContext(void*, int) override { return 0; }
  int GetHelpContext(void*, int, int) override { return 0; }
  unsigned long GetHelpFlags() override { return 0x400000; }
  const char* GetHelpFile() override { return "mvtso.chm"; }
  const char* GetHelpTitle() override { return HelpOwnerInfo().title; }

 private:
  IStdExtension* m_pExtension;
};

class CRefEdCmdServer : public TsoCmdServer {
 public:
  explicit CRefEdCmdServer(IStdExtension* extension) : TsoCmdServer(extension, "MrvRefEd") {}
  // The editor adds nothing to context menus.
  void AddContextMenu(winkit::Menu&, IStdModel*, IStdComponent*) override {}
  // The controller, and the editor's command with the workbench.
  void RegisterCommands(IAteler* workbench);

 protected:
  std::string GetCommandString(int command) override;
};

class CRefEdController : public TsoController {
 public:
  explicit CRefEdController(TsoCmdServer* server) : TsoController(server) {}
  // 35775 opens the editors; it is always enabled.
  bool OnCmdMsg(int command, TsoCmdUI* ui) override;
};

// Each document has exactly one window.
class CRefDocTemplate : public winkit::DocTemplate {
  WINKIT_DECLARE_DYNAMIC(CRefDocTemplate)
 public:
  using winkit::DocTemplate::DocTemplate;
  // No frame for a document that already has a view.
  winkit::ChildFrame* CreateNewFrame(winkit::Document& document);
};

class CRefEdChildFrame : public winkit::ChildFrame {
  WINKIT_DECLARE_DYNAMIC(CRefEdChildFrame)
 public:
  // The client is made with the editor library's texts current.
  bool OnCreateClient(const winkit::CreateContext& context) override;
  // With an active editor view: its form's size plus 75 pixels each way.
  QSize minimumSizeHint() const override;
};

class CRefEditor : public CmnIUnknownImpl_T<ITsoEditor> {
 public:
  // The library's one editor.
  static CRefEditor& Get();
  CRefEditor() = default;
  CRefEditor(const CRefEditor&) = delete;
  CRefEditor& operator=(const CRefEditor&) = delete;
  ~CRefEditor() override;

  // The library-wide object outlives its count.
  unsigned long Release() override { return m_cRef ? --m_cRef : 0; }
  int Activate(IStdModel* model) override;
  void ModelHook1(IStdModel*) override {}
  void ModelHook2(IStdModel*, int) override {}
  void ModelHook3(IStdModel*) override {}
  void Initialize(IAteler* workbench, IStdExtension* extension) override;
  IStdExtension* GetExtension() override { return m_pExtension; }
  void Shutdown() override {}
  int CanUnload() override { return 0; }
  IStdHelpContext* GetHelpContext() override { return m_pHelpContext; }
  CRefEdCmdServer* GetCommandServer() const { return m_pCmdServer; }

  // The template of a kind, made on first use on the workbench's window application; null for an
  // index above 2 or while the workbench shows no windows.
  CRefDocTemplate* GetEditorTemplate(int index);
  // Opens or brings forward the factor, criteria and metric windows on the selected quality
  // model, else on the quality model of model's project (model: a quality-model file's wrapper
  // or null), each showing the first object of its kind.
  void OpenEditors(IStdModel* model);
  // Closes every document of the templates (their views detached first) and deletes the
  // templates, as the library's end does.
  void CloseEditors();

 private:
  IStdExtension* m_pExtension = nullptr;
  // Made by the first Initialize and held for the library's life.
  CRefEdHelpContext* m_pHelpContext = nullptr;
  CRefEdCmdServer* m_pCmdServer = nullptr;
  bool m_bInitialised = false;
  std::unique_ptr<CRefDocTemplate> m_templates[3];
};

extern "C" ITsoEditor* CreateEditor();
