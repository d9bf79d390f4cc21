// A viewer session with the result views installed, the function and class workspace templates
// making workspace documents, and a project of its own holding the workspaces made over the
// model fixture's functions a to e (calls a -> b -> c -> d and e -> b) and classes K, L and M
// (K uses L, M inherits from K). Every document of the session is closed at the end and the
// workspaces made here are deleted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/session.h"
#include "mvviews/workspace_document.h"
#include "shell_env.h"
#include "workspace_fixture.h"

namespace mvshell_test {

class RelatedSession : public ShellTest {
 protected:
  void SetUp() override {
    MakeApp();
    env = app_->GetEnvironment();
    mvviews::InstallResultViews(*env);
    for (const int row : {mvshell::kTemplateFunctionWorkspace, mvshell::kTemplateClassWorkspace})
      app_->GetTemplate(row)->documentClass = &mvviews::CDomainDocument::kClass;
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"}) model.Function(name);
    model.Relate(F(0), F(1));
    model.Relate(F(1), F(2));
    model.Relate(F(2), F(3));
    model.Relate(F(4), F(1));
    for (const char16_t* name : {u"K", u"L", u"M"}) model.Class(name);
    model.Relate<CUseRelation>(K(0), K(1));
    model.Relate<CInheritanceRelation>(K(0), K(2));
    auto owned = std::make_unique<CEnvProject>(*env, L"/q/p.avp");
    project = owned.get();
    env->AddProject(std::move(owned));
    env->SetCurrentProject(project, false);
  }
  void TearDown() override {
    for (const auto& docTemplate : app_->Templates()) {
      const auto& documents = docTemplate->Documents();
      for (const auto& held : documents) held->SetModifiedFlag(false);
      while (!documents.empty()) documents.front()->OnCloseDocument();
    }
    // Closing the last window on a workspace deleted it.
    for (CWorkSpace* made : made_)
      if (env->IsLiveWorkspace(made)) env->DeleteWorkspace(made);
  }

  CComponent* F(std::size_t n) const { return model.functions[n].get(); }
  CComponent* K(std::size_t n) const { return model.classes[n].get(); }
  CWorkSpace* Workspace(std::vector<CComponent*> components, int kind = kWorkspaceKindFunction) {
    CWorkSpace* workspace = model.Over(std::move(components), kind).release();
    project->AddWorkspace(workspace);
    made_.push_back(workspace);
    return workspace;
  }
  CWorkSpace* Functions() { return Workspace({F(0), F(1), F(2), F(3), F(4)}); }
  CWorkSpace* Classes() { return Workspace({K(0), K(1), K(2)}, kWorkspaceKindClass); }
  static CDomainElement* E(const CWorkSpace& workspace, const std::string& name) {
    return workspace.FindElementByName(mvshell::Wide(name), L"");
  }
  // The element becomes current, announced by the document.
  void MakeCurrent(mvshell::CMrvDocument& document, CDomainElement* element) {
    env->SendWith(mvshell::kNotifyCurrentElement, &document, element, nullptr);
  }

  workspace_test::WorkspaceModel model;
  mvshell::CEnvironment* env = nullptr;
  CEnvProject* project = nullptr;

 private:
  std::vector<CWorkSpace*> made_;
};

}  // namespace mvshell_test
