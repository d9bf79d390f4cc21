// "Component workspace": which of the project's components (of the workspace's kind) the
// workspace holds, chosen by moving names between two lists, by a query, and by union,
// intersection or difference with the project's other workspaces of the kind ("Set operations").
// The dialog changes only its lists and, on OK, the workspace's remembered request; the caller
// applies the result list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "winkit/form.h"

class CComponent;
class CRequest;
class CViewerProject;
class CWorkSpace;
class QListWidget;

namespace mvviews {

inline constexpr uint32_t kDialogComponentWorkspace = 107;
inline constexpr uint32_t kDialogSetOperations = 139;
inline constexpr int32_t kListProjectComponents = 1074;
inline constexpr int32_t kListWorkspaceComponents = 1075;
inline constexpr int32_t kButtonMoveOut = 1000;
inline constexpr int32_t kButtonMoveIn = 1030;
inline constexpr int32_t kButtonAddAll = 1077;
inline constexpr int32_t kButtonRemoveAll = 1078;
inline constexpr int32_t kButtonExecQuery = 1079;
inline constexpr int32_t kButtonDeselectProject = 1004;
inline constexpr int32_t kButtonDeselectWorkspace = 1059;
inline constexpr int32_t kButtonQuery = 1080;
inline constexpr int32_t kButtonUnion = 1009;
inline constexpr int32_t kButtonIntersection = 1007;
inline constexpr int32_t kButtonDifference = 1003;
inline constexpr int32_t kListOtherWorkspaces = 1001;
inline constexpr uint32_t kCmdComponentWorkspace = 32207;
inline constexpr unsigned kStringUndoEditWorkspace = 17015;

class CComponentWorkspaceDlg : public winkit::Dialog {
 public:
  // project: the loaded project, whose components and workspaces the dialog offers.
  CComponentWorkspaceDlg(winkit::Application& app, CViewerProject* project,
                         QWidget* parent = nullptr);
  ~CComponentWorkspaceDlg() override;

  virtual void SetWorkspace(CWorkSpace* workspace) { workspace_ = workspace; }
  // The chosen components after OK, in project order.
  virtual const std::vector<CComponent*>& GetResultList() const { return result_; }
  // Every project component of the kind whose name is in the workspace list, in project order.
  virtual void BuildResultList();
  // Those of the components whose names are in the project list move to the workspace list,
  // selected there.
  virtual void MoveComponentsIn(const std::vector<CComponent*>& components);
  virtual void MoveResultListIn() { MoveComponentsIn(result_); }

  // The request the dialog shows: the workspace's until a query made here replaces it.
  CRequest* GetRequest() const;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // The project's components of the workspace's kind, in project order.
  std::vector<CComponent*> ProjectComponents() const;
  void MoveSelected(int32_t fromId, int32_t toId, bool all);
  void ListAll(const std::vector<CComponent*>& inWorkspace);
  void Query();
  void ExecQuery();
  // Union 0, intersection 1, difference 2.
  void SetOperation(int operation);
  QListWidget* List(int32_t id) const;

  CViewerProject* project_;
  CWorkSpace* workspace_ = nullptr;
  std::vector<CComponent*> result_;
  std::unique_ptr<CRequest> ownRequest_;
};

// "Set operations": the project's other workspaces of the edited workspace's kind, by title.
class CSetOperationsDlg : public winkit::Dialog {
 public:
  CSetOperationsDlg(winkit::Application& app, CViewerProject* project, QWidget* parent = nullptr);

  void SetWorkspace(CWorkSpace* workspace) { workspace_ = workspace; }
  // After OK: at least one workspace, in project order.
  const std::vector<CWorkSpace*>& GetResultList() const { return result_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CViewerProject* project_;
  CWorkSpace* workspace_ = nullptr;
  std::vector<CWorkSpace*> listed_;
  std::vector<CWorkSpace*> result_;
};

}  // namespace mvviews
