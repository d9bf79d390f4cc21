// The base document: frame titles, model kinds, subjects found again by name, and the route of a
// notification to the views unless the document handled it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mvshell/document.h"
#include "mvshell/notification.h"
#include "shell_env.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

class LogView : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(LogView)
 public:
  LogView() {
    OnCommandRange(kNotifyFirst, kNotifyLast,
                   [](winkit::Command& c) { Log().push_back("view:" + std::to_string(c.Id())); });
  }
  void OnDraw(winkit::DC&) override {}
};
WINKIT_IMPLEMENT_DYNCREATE(LogView, winkit::View)

using Document = ShellTest;

TEST_F(Document, FrameTitlesCutLongTitlesAndNumberTheirWindows) {
  const std::string x150(150, 'x');
  const std::string x146(146, 'x');
  const struct {
    std::string title;
    int number;
    std::string kept;
    std::string caption;
  } rows[] = {
      {x150, 0, x150, x150 + " - Table"},
      {x150 + "y", 0, x146 + " ...", x146 + " ... - Table"},
      {"Workspace", -1, "Workspace", "Workspace - Table"},
      {"Workspace", 2, "Workspace", "Workspace:2 - Table"},
  };
  for (const auto& row : rows) {
    CMrvDocument document;
    document.SetViewName("Table");
    document.SetTitleNumber(row.number);
    document.SetTitle(row.title);
    EXPECT_EQ(document.GetTitleText(), row.kept);
    EXPECT_EQ(document.GetTitle(), row.caption);
  }
  // Characters, not bytes: 151 two-byte letters are cut like any others.
  std::string e151;
  for (int i = 0; i < 151; ++i) e151 += "\xc3\xa9";
  CMrvDocument wide;
  wide.SetTitleText(e151);
  EXPECT_EQ(wide.GetTitleText(), e151.substr(0, 146 * 2) + " ...");
}

TEST_F(Document, KindsGiveTheirQualityModelKind) {
  const struct {
    int kind;
    int model;
  } rows[] = {
      {kDocumentKindFunction, 4}, {kDocumentKindClass, 2}, {kDocumentKindApplication, 1}, {7, 4}};
  for (const auto& row : rows) {
    CMrvDocument document;
    document.SetKind(row.kind);
    EXPECT_EQ(document.GetModelKind(), row.model) << row.kind;
  }
}

TEST_F(Document, WithoutAnElementTheSubjectIsBad) {
  CMrvDocument document;
  document.AttachSubject(nullptr);
  EXPECT_EQ(document.GetSubjectName(), "BAD");
  EXPECT_EQ(document.GetSubjectFile(), "");
  EXPECT_EQ(document.GetSubjectWorkspace(), nullptr);
  EXPECT_EQ(document.GetCurrentElement(), nullptr);
}

// A document-level handler that sets the flag keeps the notification from the views; the flag
// does not carry over to the next command.
TEST_F(Document, NotificationsReachTheViewsUnlessHandledAtDocumentLevel) {
  MakeApp();
  CViewerDocTemplate* functions = app_->GetTemplate(kTemplateFunctionWorkspace);
  functions->documentClass = &CMrvDocument::kClass;
  functions->viewClass = &LogView::kClass;
  auto* document = dynamic_cast<CMrvDocument*>(functions->OpenDocumentFile(std::nullopt));
  ASSERT_NE(document, nullptr);
  // The window's activation (33006) came before what this test sends.
  Log().clear();
  document->OnCommand(kNotifySelection, [document](winkit::Command&) {
    Log().push_back("document:33002");
    document->SetHandledAtDocument();
  });
  document->OnCommand(kNotifyCurrentElement,
                      [](winkit::Command&) { Log().push_back("document:33003"); });
  for (const uint32_t id : {kNotifySelection, kNotifyCurrentElement, kNotifyTestWorkspaces})
    app_->GetEnvironment()->SendNotification(id, std::make_unique<CViewerNotification>());
  EXPECT_EQ(Log(), (std::vector<std::string>{"document:33002", "document:33003", "view:33003",
                                             "view:33018"}));
}

}  // namespace
}  // namespace mvshell_test
