// The viewer's application object for automation and its embedded document (template 25).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mvauto/object.h"
#include "winkit/document.h"

namespace mvshell {
class CEnvironment;
}

namespace mvauto {

class CEmbeddedDocument : public winkit::Document, public CAutoObject {
  WINKIT_DECLARE_DYNAMIC(CEmbeddedDocument)
 public:
  CEmbeddedDocument();
  ~CEmbeddedDocument() override;
  const char* GetAutoClassName() const override { return "CEmbeddedDocument"; }

  // ---- members (classes/CEmbeddedDocument.members lists them in dispatch order)
  std::wstring ProjectFile();
  AutoRef Files();
  AutoRef SelectedComponents(const Variant& sort, const Variant& item);
  AutoRef DomainComponents(const Variant& sort, const Variant& item);
  bool SelectComponents(const std::wstring& query);
  bool SelectRecursive();
  bool SelectComplement();
  AutoRef CurrentWorkSpace();
  bool ChangeWorkSpace(CAutoObject* workspace);
  bool SelectWorkSpace(const std::wstring& query);
  bool Delete();
  bool DeleteSubtree();
  bool InitWorkSpace();
  bool LoadWorkSpace(const std::wstring& path);
  AutoRef Tests();
  AutoRef DomainTests();
  AutoRef Criteria();
  AutoRef Metrics();
  void GroupByFile();
  bool GroupFromProperties(const std::wstring& query, const std::wstring& groupName);
  bool GroupSelection(const std::wstring& groupName);
  void UngroupAll();
  bool UngroupSelect();
  void Visible(bool show);
  AutoRef Table(const std::wstring& sortColumn, const std::wstring& columns, const Variant& flags);
  AutoRef AverageKiviat(const Variant& factor);
  AutoRef AverageTable(const Variant& factor);
  AutoRef Factors();
  AutoRef ApplicationMetricKiviatGraph(const Variant& factor);
  AutoRef ApplicationMetricKiviatTable(const Variant& factor);
  AutoRef ApplicationCriterionKiviatGraph(const Variant& factor);
  AutoRef ApplicationCriterionKiviatTable(const Variant& factor);
  void GroupByClass();
  AutoRef Components(int16_t kind, const Variant& sort, const Variant& item);
  AutoRef ApplicationReport();
  void NewClassWorkspace();
  AutoRef PPPTable();
  AutoRef CallGraph(const Variant& options);
  AutoRef InheritanceGraph(const Variant& options);
  AutoRef RedCallGraph(const Variant& options);
  AutoRef RedInheritanceGraph(const Variant& options);
  int16_t SetBWMode(int16_t mode);
  void NewComponentWorkspace();
  int16_t SetExternalComponentsMode(int16_t mode);
  void Wait(int16_t tenths);

  // ---- the document: state capture, stored form, reopening
  void CaptureState();
  const winkit::RuntimeClass* GetViewSettings() const;
  winkit::DocTemplate* FindDocTemplate() const;
  void RefreshWhileOpening();
  // The stored form: the state captured, then the eight fields (the last two, the active
  // document's and view's saved states, only with an active view). It becomes the storage.
  std::string StoreForm();
  // Reads a stored form whole: false, nothing taken, for one that is short or not a stored form.
  // The six state fields are taken; while restoring, the saved states go to the active view's
  // document and view. The form becomes the storage.
  bool LoadForm(const std::string& stored);
  // A workspace (".mws", ".mwc") or project (".avp", ".wkp") file opened in the session.
  bool OnOpenDocument(const std::string& path) override;
  // The session forgets its automation document first (OnClose).
  void OnCloseDocument() override;
  void OnClose();

  // The session this document serves (the application's session object).
  mvshell::CEnvironment& Env() const;
  // Run when the document is first opened (new or from a file): it copies the session's
  // internal-copy flag and, unless it carries a copy, becomes the session's automation document.
  void JoinSession();
  bool OnNewDocument() override;

  // Saved state (see CaptureState).
  std::string m_strProjectPath;
  std::string m_strWorkspacePath;
  std::string m_strDocumentClass;
  std::string m_strViewClass;
  std::string m_strCurrentElement;
  std::vector<std::string> m_selection;
  bool m_bInternalCopy = false;
  bool m_bRestoring = false;
  // The storage: the stored form last written or read.
  std::string m_storage;

  // Whether component lists built for automation show external components (set at start).
  bool m_bExternalComponents = true;

 private:
  bool joined_ = false;
};

// The automation document the session serves, or null.
CEmbeddedDocument* AutomationDocument(mvshell::CEnvironment& env);
// Whether automation's component lists show external components: the automation document's
// setting, true without one.
bool AutoShowsExternalComponents(mvshell::CEnvironment& env);

}  // namespace mvauto
