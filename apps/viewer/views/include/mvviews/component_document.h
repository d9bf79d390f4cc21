// The documents of one workspace element (a function, a class or a group) in a window of its
// own. They follow the current element of the workspaces unless the window's reception is off,
// keep their title equal to the element's name, are function or class documents after the
// element's workspace, find their element again by name each time and are never saved. The
// relative call and use documents own the graph their views draw around the element.
#pragma once

#include <string>

#include "mvlayout/graph_builder.h"
#include "mvshell/document.h"

class CDomainElement;
class CWorkSpace;

namespace mvshell {
class CViewerNotification;
}

namespace mvviews {

// The path every component document is opened with; it never names a file.
inline constexpr const char* kComponentDocumentPath = "compdoc";
// File Save and File Save As: a workspace document saves, a component document never.
inline constexpr uint32_t kCmdFileSave = 57603;
inline constexpr uint32_t kCmdFileSaveAs = 57604;

class CComponentDocument : public mvshell::CMrvDocument {
  WINKIT_DECLARE_DYNAMIC(CComponentDocument)
 public:
  CComponentDocument();

  bool OnNewDocument() override;
  // Finds the current element anew (kind and view items follow it); always succeeds.
  bool OnOpenDocument(const std::string& path) override;
  // Keeps the path (never in the recent file list) and the element's name as the title.
  void SetPathName(std::string path) override;
  // The current element's name, or an empty title without one.
  void UpdateTitle() override;
  // The current element's workspace; null without an element.
  CWorkSpace* GetWorkspace() const override;
  // The subject, the kind of its workspace (1 for functions, else 2), every view's current
  // quality item of that kind at the factor level, and the title.
  void AttachSubject(CDomainElement* element) override;
  // The 33003 handler: a frozen window keeps its subject while a workspace-wide change is
  // dispatched; the document's own element reaches no view.
  virtual void OnCurrentElementChanged(mvshell::CViewerNotification* record);

 protected:
  // After the 33003 handler attached a new subject.
  virtual void OnSubjectFollowed() {}
  // The kind from the session's current workspace, once the document belongs to its template.
  void Construct();

 private:
  bool constructed_ = false;
};

class CCoverageDocument : public CComponentDocument {
  WINKIT_DECLARE_DYNAMIC(CCoverageDocument)
 public:
  mvshell::DocumentRole GetRole() const override { return mvshell::DocumentRole::kCoverage; }
};

class CSourceDocument : public CComponentDocument {
  WINKIT_DECLARE_DYNAMIC(CSourceDocument)
};

// The metric and criteria Kiviat documents of one element: nothing beyond the component
// document; their templates give them their Kiviat views.
class CMetKiviatDocument : public CComponentDocument {
  WINKIT_DECLARE_DYNAMIC(CMetKiviatDocument)
};

class CCritKiviatDocument : public CComponentDocument {
  WINKIT_DECLARE_DYNAMIC(CCritKiviatDocument)
};

// The relative call and use documents: a graph builder of their own, built around the current
// element in both directions, following only the links of the document's mode.
class CRelatifDocument : public CComponentDocument {
  WINKIT_DECLARE_DYNAMIC(CRelatifDocument)
 public:
  // mode: CGraphBuilderMap::kModeCallOrInheritance or kModeUse.
  explicit CRelatifDocument(int mode);

  bool OnOpenDocument(const std::string& path) override;
  // The builder around the current element; cleared for none or one inside a group.
  virtual void RebuildGraph();
  // Keeps the subject while a workspace-wide change is dispatched, but rebuilds the graph.
  void OnCurrentElementChanged(mvshell::CViewerNotification* record) override;

  int GetMode() const { return m_nMode; }
  CGraphBuilder& GetGraphBuilder() { return m_builder; }
  const CGraphBuilder& GetGraphBuilder() const { return m_builder; }

 private:
  int m_nMode;
  CGraphBuilder m_builder;
};

class CRelatifCallDocument : public CRelatifDocument {
  WINKIT_DECLARE_DYNAMIC(CRelatifCallDocument)
 public:
  CRelatifCallDocument() : CRelatifDocument(CGraphBuilderMap::kModeCallOrInheritance) {}
  mvshell::DocumentRole GetRole() const override { return mvshell::DocumentRole::kRelativeCall; }
};

class CRelatifUseDocument : public CRelatifDocument {
  WINKIT_DECLARE_DYNAMIC(CRelatifUseDocument)
 public:
  CRelatifUseDocument() : CRelatifDocument(CGraphBuilderMap::kModeUse) {}
  mvshell::DocumentRole GetRole() const override { return mvshell::DocumentRole::kRelativeUse; }
};

// The component documents' classes registered by name, so that the program's templates 27 to
// 31 and 218 make them.
void RegisterComponentDocuments(mvshell::CEnvironment& env);

}  // namespace mvviews
