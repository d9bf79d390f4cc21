/*
 * Edits which of a project's components belong to a workspace, by moving names between a project
 * list and a workspace list. Buttons, queries and set operations change just the rows; the objects
 * are found again from the names in BuildResultList, which OnOK calls to produce the result. A
 * request made by Query stays in ownRequest_ until OnOK gives it to the workspace or OnCancel
 * drops it. The second dialog offers the project's other workspaces of the same kind and returns
 * the chosen ones to SetOperation.
 */
#include "mvviews/component_workspace.h"

#include <QAbstractButton>
#include <QListWidget>

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>

#include "mvshell/editing_dialogs.h"
#include "mvshell/paths.h"
#include "mvshell/query_dialog.h"
#include "mvviewer/project.h"
#include "mvviewer/request.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_query.h"
#include "winkit/dialog_driver.h"

namespace mvviews {
namespace {

// The lists scroll as wide as eighty capital letters.
constexpr std::size_t kExtentLetters = 80;

std::string NameOf(const CComponent* component) { return mvshell::Narrow(component->GetName()); }

}  // namespace

CComponentWorkspaceDlg::CComponentWorkspaceDlg(winkit::Application& app, CViewerProject* project,
                                               QWidget* parent)
    : winkit::Dialog(app, kDialogComponentWorkspace, parent), project_(project) {
  // The last argument of MoveSelected tells whether the whole list moves (true) or just the
  // selected rows (false).
  mvshell::OnButtonClick(Controls(), *this, kButtonMoveOut, [this] {
    MoveSelected(kListWorkspaceComponents, kListProjectComponents, false);
  });
  mvshell::OnButtonClick(Controls(), *this, kButtonMoveIn, [this] {
    MoveSelected(kListProjectComponents, kListWorkspaceComponents, false);
  });
  mvshell::OnButtonClick(Controls(), *this, kButtonAddAll, [this] {
    MoveSelected(kListProjectComponents, kListWorkspaceComponents, true);
  });
  mvshell::OnButtonClick(Controls(), *this, kButtonRemoveAll, [this] {
    MoveSelected(kListWorkspaceComponents, kListProjectComponents, true);
  });
  mvshell::OnButtonClick(Controls(), *this, kButtonExecQuery, [this] { ExecQuery(); });
  mvshell::OnButtonClick(Controls(), *this, kButtonDeselectProject, [this] {
    if (QListWidget* list = List(kListProjectComponents)) list->clearSelection();
  });
  mvshell::OnButtonClick(Controls(), *this, kButtonDeselectWorkspace, [this] {
    if (QListWidget* list = List(kListWorkspaceComponents)) list->clearSelection();
  });
  mvshell::OnButtonClick(Controls(), *this, kButtonQuery, [this] { Query(); });
  mvshell::OnButtonClick(Controls(), *this, kButtonUnion, [this] { SetOperation(0); });
  mvshell::OnButtonClick(Controls(), *this, kButtonIntersection, [this] { SetOperation(1); });
  mvshell::OnButtonClick(Controls(), *this, kButtonDifference, [this] { SetOperation(2); });
}

CComponentWorkspaceDlg::~CComponentWorkspaceDlg() = default;

QListWidget* CComponentWorkspaceDlg::List(int32_t id) const {
  return Controls().ControlAs<QListWidget>(id);
}

CRequest* CComponentWorkspaceDlg::GetRequest() const {
  // A request made in this dialog takes precedence over the workspace's own, so that running the
  // query again uses the newest one before OK is pressed.
  if (ownRequest_) return ownRequest_.get();
  return workspace_ ? workspace_->GetRequest() : nullptr;
}

std::vector<CComponent*> CComponentWorkspaceDlg::ProjectComponents() const {
  std::vector<CComponent*> out;
  if (!project_ || !workspace_) return out;
  // The workspace's kind decides the type of component: functions for a function workspace,
  // classes for the others. Without a project or workspace the result is empty.
  if (workspace_->GetKind() == kWorkspaceKindFunction) {
    for (CFunction* function : DrainNewIterator(project_->NewFunctionIterator()))
      out.push_back(function);
  } else {
    for (CClass* owner : DrainNewIterator(project_->NewClassIterator())) out.push_back(owner);
  }
  return out;
}

// Rebuilds both lists from scratch: a project component found in inWorkspace goes to the workspace
// list and the others to the project list. Moves made earlier in the dialog are lost by this.
void CComponentWorkspaceDlg::ListAll(const std::vector<CComponent*>& inWorkspace) {
  QListWidget* project = List(kListProjectComponents);
  QListWidget* workspace = List(kListWorkspaceComponents);
  if (!project || !workspace) return;
  // Painting is held back while the lists are emptied and filled, and must be turned on again at
  // the end.
  project->setUpdatesEnabled(false);
  workspace->setUpdatesEnabled(false);
  project->clear();
  workspace->clear();
  // The set makes the membership test below cheap for large projects; it compares pointers, not
  // names.
  const std::unordered_set<const CComponent*> held(inWorkspace.begin(), inWorkspace.end());
  for (CComponent* component : ProjectComponents())
    (held.count(component) ? workspace : project)
        ->addItem(QString::fromStdString(NameOf(component)));
  project->setUpdatesEnabled(true);
  workspace->setUpdatesEnabled(true);
}

bool CComponentWorkspaceDlg::OnInitDialog() {
  const bool loaded = winkit::Dialog::OnInitDialog();
  for (const int32_t id : {kListProjectComponents, kListWorkspaceComponents})
    mvshell::SetListBoxHorizontalExtent(*this, id, std::string(kExtentLetters, 'M'));
  std::vector<CComponent*> held;
  // Without a workspace held stays empty, and ProjectComponents is empty too, so both lists come
  // up blank.
  if (workspace_) held = DrainNewIterator(workspace_->NewComponentIterator());
  ListAll(held);
  return loaded;
}

void CComponentWorkspaceDlg::MoveSelected(int32_t fromId, int32_t toId, bool all) {
  QListWidget* from = List(fromId);
  QListWidget* to = List(toId);
  // ListTexts takes a flag for selected rows, the opposite of all, hence the negation.
  if (from && to) mvshell::MoveListRows(*from, *to, mvshell::ListTexts(*from, !all));
}

// Turns the workspace list's rows back into objects. The rows hold text alone, so project
// components are matched by name, and result_ follows the project's order, not that of the rows.
void CComponentWorkspaceDlg::BuildResultList() {
  result_.clear();
  const QListWidget* workspace = List(kListWorkspaceComponents);
  if (!workspace) return;
  const std::vector<std::string> texts = mvshell::ListTexts(*workspace, false);
  const std::unordered_set<std::string> names(texts.begin(), texts.end());
  for (CComponent* component : ProjectComponents())
    if (names.count(NameOf(component))) result_.push_back(component);
}

// Moves the rows named after these components from the project list to the workspace list. The
// names must come from NameOf, since the rows were written with it.
void CComponentWorkspaceDlg::MoveComponentsIn(const std::vector<CComponent*>& components) {
  QListWidget* project = List(kListProjectComponents);
  QListWidget* workspace = List(kListWorkspaceComponents);
  if (!project || !workspace) return;
  std::vector<std::string> names;
  for (const CComponent* component : components) names.push_back(NameOf(component));
  mvshell::MoveListRows(*project, *workspace, names);
}

void CComponentWorkspaceDlg::Query() {
  if (!workspace_ || !project_) return;
  std::unique_ptr<CRequest> made;
  if (workspace_->GetKind() == kWorkspaceKindFunction) {
    CComponentQueryDlg query(App(), CComponentQuerySource::Of(*project_), this);
    // A request of the other type casts to null, and the query dialog then has no earlier request
    // to show.
    query.shown = dynamic_cast<const CFunctionRequest*>(GetRequest());
    if (query.DoModal() != winkit::kIdOk || !query.request) return;
    made = std::move(query.request);
  } else {
    mvshell::CClassQueryDlg query(App(), project_->GetQualityModel(), this);
    query.shown = dynamic_cast<const CClassRequest*>(GetRequest());
    if (query.DoModal() != winkit::kIdOk || !query.request) return;
    made = std::move(query.request);
  }
  // The new request is stored after the dialog was accepted, so a cancelled query keeps the
  // previous one. The workspace itself still has its old request until OnOK.
  ownRequest_ = std::move(made);
  // The found components are added to the rows already in the workspace list, whereas ExecQuery
  // lists the workspace anew from the request's result.
  MoveComponentsIn(DrainNewIterator(workspace_->SelectElements(ownRequest_.get())));
}

void CComponentWorkspaceDlg::ExecQuery() {
  CRequest* request = GetRequest();
  if (!request || !workspace_) return;
  ListAll(DrainNewIterator(workspace_->SelectElements(request)));
}

// Combines the listed components with the chosen workspaces: 0 is union, 1 intersection and 2
// difference.
void CComponentWorkspaceDlg::SetOperation(int operation) {
  if (!workspace_) return;
  QListWidget* workspace = List(kListWorkspaceComponents);
  QListWidget* project = List(kListProjectComponents);
  if (!workspace || !project) return;
  // A union can fill an empty workspace list, but the other two operations could only leave it
  // empty, so they stop before the chooser opens.
  if (operation != 0 && workspace->count() == 0) return;
  CSetOperationsDlg chooser(App(), project_, this);
  chooser.SetWorkspace(workspace_);
  if (chooser.DoModal() != winkit::kIdOk || chooser.GetResultList().empty()) return;
  // Reads the rows as they are now, so that moves not yet confirmed by OK take part in the
  // operation.
  BuildResultList();
  if (operation == 0) {
    // Each union feeds the next, so result_ grows over the chosen workspaces before the rows are
    // moved.
    for (const CWorkSpace* other : chooser.GetResultList()) result_ = other->UnionList(result_);
    MoveResultListIn();
    result_.clear();
    return;
  }
  for (const CWorkSpace* other : chooser.GetResultList()) {
    // Once nothing is left, further workspaces cannot bring anything back.
    if (result_.empty()) break;
    // The operation is applied in turn. With A, B, C listed and an intersection with A, B and then
    // with B, D, the result is first A, B and then B.
    result_ = operation == 1 ? other->IntersectionList(result_) : other->DifferenceList(result_);
  }
  std::unordered_set<std::string> kept;
  for (const CComponent* component : result_) kept.insert(NameOf(component));
  std::vector<std::string> out;
  // The rows to move out are those whose names are missing from the result: A and C in that
  // example.
  for (const std::string& name : mvshell::ListTexts(*workspace, false))
    if (!kept.count(name)) out.push_back(name);
  mvshell::MoveListRows(*workspace, *project, out);
  // Here result_ served as working storage; OnOK builds the final list again from the rows.
  result_.clear();
}

void CComponentWorkspaceDlg::OnOK() {
  BuildResultList();
  // The workspace takes ownership of the new request. If no query was made, its present request
  // stays.
  if (ownRequest_ && workspace_) workspace_->SetRequest(std::move(ownRequest_));
  EndDialog(winkit::kIdOk);
}

void CComponentWorkspaceDlg::OnCancel() {
  ownRequest_.reset();
  EndDialog(winkit::kIdCancel);
}

// ---- Set operations

CSetOperationsDlg::CSetOperationsDlg(winkit::Application& app, CViewerProject* project,
                                     QWidget* parent)
    : winkit::Dialog(app, kDialogSetOperations, parent), project_(project) {}

bool CSetOperationsDlg::OnInitDialog() {
  const bool loaded = winkit::Dialog::OnInitDialog();
  mvshell::SetListBoxHorizontalExtent(*this, kListOtherWorkspaces,
                                      std::string(kExtentLetters, 'M'));
  // Cleared before the early return, so that a dialog without project or workspace has no entries
  // left from an earlier opening.
  listed_.clear();
  auto* list = Controls().ControlAs<QListWidget>(kListOtherWorkspaces);
  if (!list || !project_ || !workspace_) return loaded;
  list->clear();
  for (CWorkSpace* other : DrainNewIterator(project_->NewWorkspaceIterator())) {
    // The edited workspace itself is not offered, nor are workspaces of another kind, whose
    // components are of a different type.
    if (other == workspace_ || other->GetKind() != workspace_->GetKind()) continue;
    // The row's number is taken before the push: the first entry gets 1 and stands at listed_[0].
    winkit::AddListRow(*list, mvshell::Narrow(other->GetName()), listed_.size() + 1);
    listed_.push_back(other);
  }
  return loaded;
}

void CSetOperationsDlg::OnOK() {
  result_.clear();
  if (const auto* list = Controls().ControlAs<QListWidget>(kListOtherWorkspaces)) {
    // Selections are first marked by index, so that result_ comes out in the order of listed_
    // whatever the order of the rows.
    std::vector<bool> chosen(listed_.size(), false);
    for (int row = 0; row < list->count(); ++row) {
      const uint64_t data = winkit::ListRowData(*list, row);
      if (list->item(row)->isSelected() && data >= 1 && data <= listed_.size())
        chosen[data - 1] = true;
    }
    for (size_t i = 0; i < listed_.size(); ++i)
      if (chosen[i]) result_.push_back(listed_[i]);
  }
  // OK without a choice counts as a cancel, and SetOperation then changes nothing.
  EndDialog(result_.empty() ? winkit::kIdCancel : winkit::kIdOk);
}

}  // namespace mvviews
