// The broadcast of each notification: order (session, palette, documents by template and
// creation), the receiving filter with frozen and kind-bound documents, the derived notifications
// of workspace-wide changes, closing the last window of a workspace, and the off switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mvshell/editing.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvviewer/workspace.h"
#include "shell_env.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

// The control palette as a logging target.
class Palette : public winkit::CommandTarget {
 public:
  Palette() {
    OnCommandRange(kNotifyFirst, kNotifyLast, [](winkit::Command& c) {
      Log().push_back("palette:" + std::to_string(c.Id()));
    });
  }
};

class Notifications : public ShellTest {
 protected:
  void SetUp() override {
    MakeApp();
    app_->GetTemplate(kTemplateInternalStructure)->documentClass = &LogComponentDocument::kClass;
    app_->GetTemplate(kTemplateCoverage)->documentClass = &LogComponentDocument::kClass;
    env_ = app_->GetEnvironment();
    env_->SetControlPalette(&palette_);
    workspace_ = new CWorkSpace(nullptr, kWorkspaceKindFunction);
    env_->SetCurrentWorkspace(workspace_);
    a_ = Workspace("A");
    // A component window on the workspace, frozen; a class coverage window, receiving.
    frozen_ = Component(kTemplateInternalStructure, "frozen", DocumentRole::kInternalStructure,
                        kDocumentKindFunction);
    frozen_->SetNoReception(1);
    coverage_ =
        Component(kTemplateCoverage, "coverage", DocumentRole::kCoverage, kDocumentKindClass);
    Log().clear();
  }
  void TearDown() override {
    if (workspace_) env_->DeleteWorkspace(workspace_);
  }
  LogWorkspaceDocument* Workspace(const std::string& name) {
    auto* document = dynamic_cast<LogWorkspaceDocument*>(
        app_->GetTemplate(kTemplateFunctionWorkspace)->OpenDocumentFile(std::nullopt));
    document->name = name;
    return document;
  }
  LogComponentDocument* Component(int row, const std::string& name, DocumentRole role, int kind) {
    auto* document =
        dynamic_cast<LogComponentDocument*>(app_->GetTemplate(row)->OpenDocumentFile(std::nullopt));
    document->name = name;
    document->role = role;
    document->workspace = workspace_;
    document->SetKind(kind);
    return document;
  }
  std::unique_ptr<CViewerNotification> From(winkit::Document* sender) {
    return std::make_unique<CViewerNotification>(sender);
  }

  Palette palette_;
  mvshell::CEnvironment* env_ = nullptr;
  CWorkSpace* workspace_ = nullptr;
  LogWorkspaceDocument* a_ = nullptr;
  LogComponentDocument* frozen_ = nullptr;
  LogComponentDocument* coverage_ = nullptr;
};

TEST_F(Notifications, EachIdReachesItsReceiversInOrderThroughTheFilter) {
  const struct {
    uint32_t id;
    bool record;  // sent by A with a record
    std::vector<std::string> log;
  } rows[] = {
      {kNotifyDocuments, false, {"palette:33005"}},
      // The frozen window ignores A's selection; the class coverage ignores a function sender.
      {kNotifySelection, true, {"palette:33002", "A:33002"}},
      {kNotifyCurrentElement, true, {"palette:33003", "A:33003"}},
      // Workspace-wide: the change, then the derived selection and current element, which the
      // frozen window follows now.
      {kNotifyContentsChanged,
       true,
       {"palette:33014", "A:33014", "palette:33002", "A:33002", "frozen:33002", "palette:33003",
        "A:33003", "frozen:33003"}},
      {kNotifyModified,
       true,
       {"palette:33017", "A:33017", "palette:33002", "A:33002", "frozen:33002", "palette:33003",
        "A:33003", "frozen:33003"}},
      {kNotifyPropagate, true, {"palette:33020", "A:33020"}},
      {kNotifyProject, false, {"palette:33004"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    Log().clear();
    env_->SendNotification(row.id, row.record ? From(a_) : nullptr);
    EXPECT_EQ(Log(), row.log);
    EXPECT_EQ(env_->FrozenFilterSwitch(), 1);
  }
  // Without a sender every document takes a selection change, frozen or not.
  Log().clear();
  env_->SendNotification(kNotifySelection, From(nullptr));
  EXPECT_EQ(Log(), (std::vector<std::string>{"palette:33002", "A:33002", "frozen:33002",
                                             "coverage:33002"}));
  // A frozen document still takes what it sent itself.
  Log().clear();
  env_->SendNotification(kNotifySelection, From(frozen_));
  EXPECT_EQ(Log(), (std::vector<std::string>{"palette:33002", "A:33002", "frozen:33002"}));
}

TEST_F(Notifications, SwitchedOffNothingIsUpdatedAndNothingLeaks) {
  env_->notificationSwitch = 0;
  auto record = From(a_);
  record->m_elements.assign(3, nullptr);
  for (const uint32_t id : {kNotifySelection, kNotifyContentsChanged, kNotifyClosing})
    env_->SendNotification(id, From(a_));
  env_->SendNotification(kNotifySelection, std::move(record));
  EXPECT_TRUE(Log().empty());
  env_->notificationSwitch = 1;
}

TEST_F(Notifications, ClosingTheLastWindowOfAWorkspaceClosesItsFrozenComponentWindows) {
  const winkit::ObjectTable::Id frozen = frozen_->Id();
  const winkit::ObjectTable::Id coverage = coverage_->Id();
  // A second window on the workspace: closing one leaves everything else and makes it current.
  LogWorkspaceDocument* b = Workspace("B");
  env_->SetCurrentDocument(a_);
  a_->OnCloseDocument();
  EXPECT_EQ(env_->GetCurrentDocument(), b);
  EXPECT_NE(app_->Objects().Find(frozen), nullptr);
  EXPECT_NE(app_->Objects().Find(coverage), nullptr);
  // The last one: the frozen window and the class window (no next document) close with the
  // workspace.
  b->OnCloseDocument();
  workspace_ = nullptr;  // deleted with its last window
  EXPECT_EQ(app_->Objects().Find(frozen), nullptr);
  EXPECT_EQ(app_->Objects().Find(coverage), nullptr);
  EXPECT_EQ(env_->GetCurrentDocument(), nullptr);
  EXPECT_TRUE(env_->GetWorkspaceDocuments().empty());
}

// The kind filter and the frozen rules as a table over the free helpers.
TEST_F(Notifications, TheReceivingFilter) {
  const struct {
    const char* name;
    DocumentRole role;
    int kind;
    int frozen;
    uint32_t id;
    bool fromSelf;
    int filter;
    bool delivered;
  } rows[] = {
      {"other kind, kind-bound", DocumentRole::kCoverage, kDocumentKindClass, 0, 33003, false, 1,
       false},
      {"other kind, not bound", DocumentRole::kOther, kDocumentKindClass, 0, 33003, false, 1, true},
      {"frozen, selection", DocumentRole::kOther, kDocumentKindFunction, 1, 33002, false, 1, false},
      {"frozen, own selection", DocumentRole::kOther, kDocumentKindFunction, 1, 33002, true, 1,
       true},
      {"frozen, filter off", DocumentRole::kOther, kDocumentKindFunction, 1, 33002, false, 0, true},
      {"frozen, not a selection", DocumentRole::kOther, kDocumentKindFunction, 1, 33014, false, 1,
       true},
      {"frozen relative call, own", DocumentRole::kRelativeCall, kDocumentKindFunction, 1, 33019,
       true, 1, false},
      {"outside the range", DocumentRole::kCoverage, kDocumentKindClass, 1, 32000, false, 1, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    LogComponentDocument receiver;
    receiver.role = row.role;
    receiver.SetKind(row.kind);
    receiver.SetNoReception(row.frozen);
    const winkit::Document* sender = row.fromSelf ? static_cast<winkit::Document*>(&receiver) : a_;
    EXPECT_EQ(AcceptsNotification(sender, &receiver, row.id, row.filter), row.delivered);
  }
}

TEST_F(Notifications, TheWorkspaceSendersMarkTheDocumentsOfTheirWorkspaceModified) {
  LogWorkspaceDocument* a2 = Workspace("A2");
  auto* other = new CWorkSpace(nullptr, kWorkspaceKindFunction);
  env_->SetCurrentWorkspace(other);
  LogWorkspaceDocument* b = Workspace("B");
  using Sender = void (*)(mvshell::CEnvironment&, const std::vector<CDomainElement*>&,
                          CDomainElement*, CMrvDocument*);
  const struct {
    Sender send;
    uint32_t id;
  } senders[] = {{NotifyGroupsChanged, kNotifyContentsChanged},
                 {NotifyWorkspaceModified, kNotifyModified}};
  for (const auto& sender : senders) {
    SCOPED_TRACE(sender.id);
    for (auto* document : {a_, a2, b}) document->SetModifiedFlag(false);
    Log().clear();
    sender.send(*env_, {}, nullptr, a_);
    EXPECT_TRUE(a_->IsModified());
    EXPECT_TRUE(a2->IsModified());
    EXPECT_FALSE(b->IsModified());
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log()[1], "A:" + std::to_string(sender.id));
    // Without a document every workspace document is marked.
    sender.send(*env_, {}, nullptr, nullptr);
    EXPECT_TRUE(b->IsModified());
  }
  // The selection and current-element senders mark nothing.
  for (auto* document : {a_, a2, b}) document->SetModifiedFlag(false);
  Log().clear();
  NotifyElementsChanged(*env_, {}, a_);
  NotifySelection(*env_, nullptr, a_);
  NotifyObjectChanged(*env_, nullptr, a_);
  EXPECT_EQ(Log(), (std::vector<std::string>{"palette:33002", "A:33002", "A2:33002", "B:33002",
                                             "palette:33002", "A:33002", "A2:33002", "B:33002",
                                             "palette:33003", "A:33003", "A2:33003", "B:33003"}));
  EXPECT_FALSE(a_->IsModified() || a2->IsModified() || b->IsModified());
  env_->DeleteWorkspace(other);
}

}  // namespace
}  // namespace mvshell_test
