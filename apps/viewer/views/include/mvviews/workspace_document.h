// The document of a workspace: its own selection list over the shared workspace, the title
// numbers that keep like-titled windows apart, the selection and editing commands (edits go to
// the session as notifications) and saving through the model's workspace files.
#pragma once

#include <string>
#include <vector>

#include "mvshell/document.h"

class CComponent;
class CRequest;
class CDomainElement;
class CWorkSpace;

namespace mvviews {

// Command ids of the workspace menus.
inline constexpr uint32_t kCmdSelectAll = 32436;
inline constexpr uint32_t kCmdComplement = 32437;
inline constexpr uint32_t kCmdDeselect = 32435;
inline constexpr uint32_t kCmdSelectFromProperties = 32438;
inline constexpr uint32_t kCmdRecursive = 32439;
inline constexpr uint32_t kCmdCallingDirect = 32407;
inline constexpr uint32_t kCmdCallingAll = 32408;
inline constexpr uint32_t kCmdCalledDirect = 32411;
inline constexpr uint32_t kCmdCalledAll = 32410;
inline constexpr uint32_t kCmdBothDirect = 32404;
inline constexpr uint32_t kCmdBothAll = 32405;
inline constexpr uint32_t kCmdAncestorsDirect = 32412;
inline constexpr uint32_t kCmdAncestorsAll = 32413;
inline constexpr uint32_t kCmdHeirsDirect = 32415;
inline constexpr uint32_t kCmdHeirsAll = 32414;
inline constexpr uint32_t kCmdAncestorsHeirsDirect = 32406;
inline constexpr uint32_t kCmdAncestorsHeirsAll = 32409;
inline constexpr uint32_t kCmdGroupSelection = 32291;
inline constexpr uint32_t kCmdGroupByFile = 32292;
inline constexpr uint32_t kCmdGroupByClass = 32780;
inline constexpr uint32_t kCmdGroupFromProperties = 32293;
inline constexpr uint32_t kCmdUngroupSelection = 32294;
inline constexpr uint32_t kCmdUngroupAll = 32295;
inline constexpr uint32_t kCmdDelete = 32238;
inline constexpr uint32_t kCmdDeleteSubtree = 32270;
inline constexpr uint32_t kCmdUndo = 57643;
inline constexpr uint32_t kCmdCut = 57635;
inline constexpr uint32_t kCmdCopy = 57634;
inline constexpr uint32_t kCmdPaste = 57637;
// The display option "Use graph selection": class workspaces follow use links.
inline constexpr int kOptionUseGraphSelection = 1035;

class CDomainDocument : public mvshell::CMrvDocument {
  WINKIT_DECLARE_DYNAMIC(CDomainDocument)
 public:
  CDomainDocument();
  ~CDomainDocument() override;

  CWorkSpace* GetWorkspace() const override { return m_pWorkspace; }
  const std::vector<CDomainElement*>* GetElementList() const override { return &m_selection; }
  mvshell::DocumentRole GetRole() const override { return mvshell::DocumentRole::kWorkspace; }

  void SetTitle(std::string title) override;
  // Every other document on the workspace takes the path too; then 33005.
  void SetPathName(std::string path) override;
  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  // The workspace written under the path; false (the documents stay modified and the Messages
  // bar says why) when it could not be written.
  bool OnSaveDocument(const std::string& path) override;
  void OnCloseDocument() override;
  // Only the last window on a workspace asks.
  bool SaveModified() override;
  // The framework's save steps, with the file prompt offering the file type of the workspace's
  // kind (the framework's own save would offer its template's).
  bool DoSave(std::string path, bool replace = true);

  virtual void SetWorkspace(CWorkSpace* workspace) { m_pWorkspace = workspace; }
  // The workspace holds exactly the components of the list; 1 when it changed.
  virtual int SetComponents(const std::vector<CComponent*>& list);
  virtual void ComplementSelection();

  // The current element of another document on the workspace, else its first component element.
  CDomainElement* FindInitialElement() const;
  void SyncModifiedFlag();
  void AssignTitleNumber();
  void ReleaseTitleNumber(int number);
  // Every top-level element of the workspace that is not a group and whose component the
  // request selects, broadcast as the selection.
  void SelectByRequest(CRequest* request);
  // "Component workspace", then the chosen components after an undo step.
  void EditComponents();

 private:
  void Construct();
  void InstallCommands();
  void InstallNotificationHandlers();
  // Documents (this one included or not) that show this document's workspace.
  std::vector<CDomainDocument*> SameWorkspaceDocuments(bool includeThis) const;
  void BroadcastSelection(const std::vector<CDomainElement*>& list);
  void SelectRelatives(bool calling, bool called, int depth);
  void SelectRecursive();
  void SelectFromProperties();
  void SendEditing(uint32_t id, bool withSelection);
  bool SelectionHasTopElement() const;
  bool SelectionHasTopGroup() const;
  bool HasTopGroup() const;
  bool HasComponentOfLanguage(const std::wstring& language) const;

  std::vector<CDomainElement*> m_selection;
  CWorkSpace* m_pWorkspace = nullptr;
  bool constructed_ = false;
};

// The title text cut before its first blank, "#", "%", ";", "/" or backslash: the file name the
// save prompt proposes.
std::string ProposedFileName(const std::string& title);

}  // namespace mvviews
