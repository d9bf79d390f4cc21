// The base of every result document: a kind, a subject found again by name in its workspace, a
// two-part frame title, the reception switch and the filter that decides which notifications
// reach the document and its views.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "winkit/document.h"

class CDomainElement;
class CWorkSpace;

namespace mvshell {

class CEnvironment;

// Document kinds.
inline constexpr int kDocumentKindFunction = 1;
inline constexpr int kDocumentKindClass = 2;
inline constexpr int kDocumentKindApplication = 4;

// The document classes the routing tells apart; each derived document names its own.
enum class DocumentRole {
  kOther,
  kWorkspace,
  kRelativeCall,
  kRelativeUse,
  kCoverage,
  kInternalStructure,
};

class CMrvDocument : public winkit::Document {
  WINKIT_DECLARE_DYNAMIC(CMrvDocument)
 public:
  static constexpr std::size_t kMaxTitle = 150;

  CMrvDocument() = default;

  virtual int GetKind() const { return m_nKind; }
  // The quality-model kind: 2 for a class document, 1 for an application document, else 4.
  virtual int GetModelKind() const;
  virtual void UpdateTitle() {}
  virtual int GetNoReception() const { return m_nNoReception; }
  virtual void SetNoReception(int off) { m_nNoReception = off; }
  virtual CWorkSpace* GetWorkspace() const { return nullptr; }
  virtual const std::vector<CDomainElement*>* GetElementList() const { return nullptr; }
  // The subject, looked up by name and file in its workspace while that workspace is alive in
  // the current project; null otherwise.
  virtual CDomainElement* GetCurrentElement() const;
  virtual void AttachSubject(CDomainElement* element);
  virtual DocumentRole GetRole() const { return DocumentRole::kOther; }
  // The document's saved state, kept beside its view's in an embedded object: empty for a
  // document that keeps none. Loading answers false, the document unchanged, for a state it
  // cannot read.
  virtual std::string SaveState() const { return {}; }
  virtual bool LoadState(const std::string& state) { return state.empty(); }

  void SetTitle(std::string title) override { SetTitleText(std::move(title)); }
  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  // Sends 33008, closes through the framework, then sends 33005.
  void OnCloseDocument() override;
  // The notification-aware route: the filter, the document's own table, then each view's own
  // table unless a document handler set the handled flag.
  bool RouteCommand(winkit::Command& command) override;

  // Cut to 146 characters and " ..." past 150.
  void SetTitleText(std::string text);
  std::string GetTitleText() const { return m_title; }
  void SetViewName(std::string name);
  void UpdateFrameTitle();
  void SetTitleNumber(int number);
  int GetTitleNumber() const { return m_nTitleNumber; }
  void SetKind(int kind) { m_nKind = kind; }
  const std::string& GetSubjectName() const { return m_subjectName; }
  const std::string& GetSubjectFile() const { return m_subjectFile; }
  CWorkSpace* GetSubjectWorkspace() const { return m_pSubjectWorkspace; }
  // The menu chosen for the active view (0: none, the template's shows).
  uint32_t GetDefaultMenu() const { return m_hDefaultMenu; }
  void SetDefaultMenu(uint32_t menu) { m_hDefaultMenu = menu; }
  // A document-level handler sets it to keep a notification from the views.
  void SetHandledAtDocument() { m_nHandled = 1; }
  // The viewer's session object; null outside the viewer application.
  CEnvironment* GetEnvironment() const;

 private:
  int m_nHandled = 0;
  int m_nKind = kDocumentKindFunction;
  std::string m_viewName;
  std::string m_title;
  std::string m_subjectName;
  std::string m_subjectFile;
  CWorkSpace* m_pSubjectWorkspace = nullptr;
  int m_nNoReception = 0;
  int m_nTitleNumber = 0;
  uint32_t m_hDefaultMenu = 0;
};

// Relative call and use, coverage and internal-structure documents.
bool IsKindBoundDocument(const CMrvDocument* document);
// Whether the document's class is, or derives from, the class of that name. The component and
// application documents come with the result views and are told by name here.
bool IsDocumentOfClass(const winkit::Document& document, std::string_view className);
bool KindAccepts(const CMrvDocument* sender, const CMrvDocument* document);
// The receiving filter; frozenFilter is the session's frozen-receiver switch (0 while a
// workspace-wide notification is dispatched).
bool AcceptsNotification(const winkit::Document* sender, const winkit::Document* document,
                         uint32_t id, int frozenFilter);

}  // namespace mvshell
