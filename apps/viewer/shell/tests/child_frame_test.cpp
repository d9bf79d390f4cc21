// The viewer's child frame over a workspace window: the splitter client, 33006 at activation,
// the reception switch and its pane, the view switch with its radio marks, tool tip texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/main_frame.h"
#include "mvshell/notification.h"
#include "shell_env.h"
#include "winkit/command.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

// A workspace document that writes down who announced each activation.
class ActivationDocument : public LogWorkspaceDocument {
  WINKIT_DECLARE_DYNAMIC(ActivationDocument)
 public:
  // The handler is registered in the constructor, so the very first activation, during opening, is
  // already written down.
  ActivationDocument() {
    OnCommand(kNotifyActivated, [this](winkit::Command& command) {
      const auto* record = command.Record<CViewerNotification>();
      // An announcement without a CViewerNotification record is stored as nullptr rather than
      // skipped, so the list still counts it.
      activations.push_back(record ? record->m_pSenderDoc : nullptr);
    });
  }
  std::vector<winkit::Document*> activations;
};
WINKIT_IMPLEMENT_DYNCREATE(ActivationDocument, LogWorkspaceDocument)

class FirstView : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(FirstView)
 public:
  void OnDraw(winkit::DC&) override {}
};
WINKIT_IMPLEMENT_DYNCREATE(FirstView, winkit::View)

// A stand-in under the name the display settings map 32814 to.
class CDomainMetricTable : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(CDomainMetricTable)
 public:
  void OnDraw(winkit::DC&) override {}
};
WINKIT_IMPLEMENT_DYNCREATE(CDomainMetricTable, winkit::View)

class ChildFrameTest : public ShellTest {
 protected:
  // The main frame exists only after MakeApp, and its resource is loaded before OnCreate. The
  // check is an EXPECT because gtest's ASSERT macros return from the function, which a constructor
  // does not allow.
  ChildFrameTest() {
    MakeApp();
    main_ = dynamic_cast<CMrvMainFrame*>(app_->MainFrame());
    main_->LoadFrame(22);
    EXPECT_TRUE(main_->OnCreate());
  }
  // The template's classes are replaced before opening, since the document and view are created
  // from them; set afterwards they would not affect this window.
  ActivationDocument& Open() {
    CViewerDocTemplate* functions = app_->GetTemplate(kTemplateFunctionWorkspace);
    functions->documentClass = &ActivationDocument::kClass;
    functions->viewClass = &FirstView::kClass;
    auto* document =
        dynamic_cast<ActivationDocument*>(functions->OpenDocumentFile(std::nullopt, true));
    EXPECT_NE(document, nullptr);
    return *document;
  }
  CMrvChildFrame& FrameOf(winkit::Document& document) {
    return *dynamic_cast<CMrvChildFrame*>(document.Frames().front());
  }
  std::string Pane() const { return main_->Status()->PaneText(1); }
  // A fresh CmdUI per call means the returned state holds only what the handlers on the frame's
  // route set this time.
  winkit::CommandState Update(CMrvChildFrame& frame, uint32_t id) {
    winkit::CmdUI ui(id);
    frame.RouteUpdate(ui);
    return ui.State();
  }
  void Send(CMrvChildFrame& frame, uint32_t id) {
    winkit::Command command(id);
    frame.RouteCommand(command);
  }
  CMrvMainFrame* main_ = nullptr;
};

TEST_F(ChildFrameTest, TheViewSitsInTheSplitterAndActivationIsAnnounced) {
  ActivationDocument& document = Open();
  CMrvChildFrame& frame = FrameOf(document);
  ASSERT_NE(frame.GetSplitter(), nullptr);
  EXPECT_EQ(frame.GetSplitter()->GetActivePane(), document.Views().front());
  // Opening announces exactly once, and the document hears its own activation with itself as
  // sender.
  EXPECT_EQ(document.activations, std::vector<winkit::Document*>{&document});
  EXPECT_EQ(Pane(), "RECEPTION");
  ActivationDocument& second = Open();
  EXPECT_EQ(second.activations.back(), &second);
  main_->MDIActivate(frame);
  // The second document records the first one as sender, although it is not the one activated:
  // announcements reach the other open documents too.
  EXPECT_EQ(second.activations.back(), &document);
}

TEST_F(ChildFrameTest, ReceptionTogglesTheDocumentAndItsPane) {
  ActivationDocument& document = Open();
  CMrvChildFrame& frame = FrameOf(document);
  // The mark is the inverse of the document's flag: check 1 goes with GetNoReception() 0, and
  // check 0 with 1.
  EXPECT_EQ(Update(frame, CMrvChildFrame::kCommandReception).check, 1);
  Send(frame, CMrvChildFrame::kCommandReception);
  EXPECT_EQ(document.GetNoReception(), 1);
  EXPECT_EQ(Pane(), "NON RECEPTION");
  const winkit::CommandState frozen = Update(frame, CMrvChildFrame::kCommandReception);
  EXPECT_EQ(frozen.check, 0);
  // The command must stay enabled while reception is off, or it could not be switched on again.
  EXPECT_TRUE(frozen.enabled);
  Send(frame, CMrvChildFrame::kCommandReception);
  EXPECT_EQ(document.GetNoReception(), 0);
  EXPECT_EQ(Pane(), "RECEPTION");
}

TEST_F(ChildFrameTest, SwitchingReplacesTheViewAndMovesTheRadioMark) {
  // The switch finds the view through the class registry, so the class has to be added before
  // 32814 is sent. 32816 below has no registered class and shows the other outcome.
  ASSERT_TRUE(app_->Classes().Add(CDomainMetricTable::kClass));
  ActivationDocument& document = Open();
  CMrvChildFrame& frame = FrameOf(document);
  EXPECT_FALSE(Update(frame, 32814).radio);
  Send(frame, 32814);
  // Exactly one view is left: the old one is replaced, not kept beside the new one.
  ASSERT_EQ(document.Views().size(), 1U);
  EXPECT_STREQ(frame.GetActiveView()->GetRuntimeClass().name, "CDomainMetricTable");
  EXPECT_TRUE(Update(frame, 32814).radio);
  // An id without a registered class changes nothing.
  Send(frame, 32816);
  EXPECT_STREQ(frame.GetActiveView()->GetRuntimeClass().name, "CDomainMetricTable");
  EXPECT_FALSE(Update(frame, 32816).radio);
  // No project open: no call relation.
  EXPECT_FALSE(Update(frame, CMrvChildFrame::kCommandCallGraph).enabled);
}

TEST_F(ChildFrameTest, ToolTipIsTheTextAfterTheFirstLineFeed) {
  ActivationDocument& document = Open();
  CMrvChildFrame& frame = FrameOf(document);
  // The class workspace's twin of Calling Direct; a function workspace keeps its own id.
  EXPECT_EQ(frame.OnToolTipText(32412), "Direct Ancestors");
  // The expected text is cut from the loaded string itself. If that string had no line feed, find
  // would give npos, npos + 1 wraps to 0, and the whole string would be expected.
  EXPECT_EQ(frame.OnToolTipText(32407),
            app_->LoadString(32407).substr(app_->LoadString(32407).find('\n') + 1));
  EXPECT_EQ(frame.OnToolTipText(1), "");
}

}  // namespace
}  // namespace mvshell_test
