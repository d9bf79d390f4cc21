// The child frames' splitter: a list split beside the graph class it names and both linked, no
// split without a companion or without room, the link dropped when a column goes, the active
// pane replaced; and the embedded document's frame, off screen and never shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSplitter>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/list_view.h"
#include "mvshell/splitter.h"
#include "shell_env.h"
#include "winkit/frame.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

// What the views were told, in order: "<view>:link <class>" and "<view>:unlink".
std::vector<std::string>& Links() {
  static std::vector<std::string> links;
  return links;
}

// A component list naming the graph class; and a graph naming the list class (stands for the
// graph views until they exist).
class SplitListView : public CMrvListView {
  WINKIT_DECLARE_DYNAMIC(SplitListView)
 public:
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
  void LinkCompanion(winkit::View& view) override {
    Links().push_back(std::string("list:link ") + view.GetRuntimeClass().name);
  }
  void UnlinkCompanion() override { Links().emplace_back("list:unlink"); }
};
class StubGraphView : public winkit::View, public CCompanionView {
  WINKIT_DECLARE_DYNAMIC(StubGraphView)
 public:
  void OnDraw(winkit::DC&) override {}
  const winkit::RuntimeClass* GetCompanionViewClass() const override {
    return &SplitListView::kClass;
  }
  void LinkCompanion(winkit::View& view) override {
    Links().push_back(std::string("graph:link ") + view.GetRuntimeClass().name);
  }
  void UnlinkCompanion() override { Links().emplace_back("graph:unlink"); }
};
const winkit::RuntimeClass* SplitListView::GetCompanionViewClass() const {
  return &StubGraphView::kClass;
}
WINKIT_IMPLEMENT_DYNCREATE(SplitListView, CMrvListView)
WINKIT_IMPLEMENT_DYNCREATE(StubGraphView, winkit::View)

// A child frame whose client is the viewer's splitter with the template's view.
class SplitFrame : public winkit::ChildFrame {
  WINKIT_DECLARE_DYNAMIC(SplitFrame)
 public:
  bool OnCreateClient(const winkit::CreateContext& context) override {
    splitter = new CMrvSplitterWnd(*this, this);
    setWidget(splitter);
    return splitter->CreateView(0, *context.viewClass, *context.document, 400);
  }
  CMrvSplitterWnd* splitter = nullptr;
};
WINKIT_IMPLEMENT_DYNCREATE(SplitFrame, winkit::ChildFrame)

class SplitterTest : public ShellTest {
 protected:
  CMrvSplitterWnd& Open(const winkit::RuntimeClass& viewClass) {
    MakeApp();
    app_->MainFrame()->resize(900, 600);
    app_->MainFrame()->show();
    CViewerDocTemplate* functions = app_->GetTemplate(kTemplateFunctionWorkspace);
    functions->frameClass = &SplitFrame::kClass;
    functions->viewClass = &viewClass;
    document_ = functions->OpenDocumentFile(std::nullopt, true);
    frame_ = dynamic_cast<SplitFrame*>(document_->Frames().front());
    frame_->resize(600, 300);
    frame_->show();
    Pump();
    Links().clear();
    return *frame_->splitter;
  }
  winkit::Document* document_ = nullptr;
  SplitFrame* frame_ = nullptr;
};

TEST_F(SplitterTest, AListSplitsBesideItsGraphAndBothAreLinked) {
  CMrvSplitterWnd& s = Open(SplitListView::kClass);
  winkit::View* list = s.Pane(0);
  ASSERT_EQ(frame_->GetActiveView(), list);
  EXPECT_TRUE(s.SharedScrollBarShown());
  // No room for the pane beside a column of that width.
  const int width = s.Columns().sizes().value(0);
  EXPECT_FALSE(s.SplitColumn(width - CMrvSplitterWnd::kMinColumnWidth + 1));
  EXPECT_FALSE(s.SplitColumn(CMrvSplitterWnd::kMinColumnWidth - 1));
  EXPECT_EQ(s.ColumnCount(), 1);

  ASSERT_TRUE(s.SplitColumn(150));
  EXPECT_EQ(s.CompanionClass(), &StubGraphView::kClass);
  ASSERT_EQ(s.ColumnCount(), 2);
  EXPECT_TRUE(s.Pane(0)->IsKindOf(StubGraphView::kClass));
  EXPECT_EQ(s.PaneById(winkit::Splitter::kPaneFirst + 1), list);
  EXPECT_EQ(s.Columns().sizes().value(0), 150);
  EXPECT_FALSE(s.SharedScrollBarShown());
  EXPECT_EQ(s.Pane(0)->GetDocument(), document_);
  EXPECT_EQ(Links(),
            (std::vector<std::string>{"graph:link SplitListView", "list:link StubGraphView"}));
  EXPECT_FALSE(s.SplitColumn(100));  // split already

  // The graph's column goes: the list drops its link, the shared bar comes back.
  Links().clear();
  ASSERT_TRUE(s.DeleteColumn(0));
  Pump();
  EXPECT_EQ(s.ColumnCount(), 1);
  EXPECT_TRUE(s.SharedScrollBarShown());
  EXPECT_EQ(Links(), std::vector<std::string>{"list:unlink"});
  EXPECT_FALSE(s.DeleteRow(0));  // one row only
}

TEST_F(SplitterTest, AViewWithoutCompanionIsNotSplit) {
  CMrvSplitterWnd& s = Open(CMrvBlankView::kClass);
  EXPECT_FALSE(s.SplitColumn(150));
  EXPECT_EQ(s.ColumnCount(), 1);
  EXPECT_EQ(s.CompanionClass(), nullptr);
  EXPECT_TRUE(Links().empty());
}

TEST_F(SplitterTest, ReplacingTheActivePane) {
  CMrvSplitterWnd& s = Open(SplitListView::kClass);
  winkit::View* list = s.Pane(0);
  EXPECT_TRUE(s.ReplaceActivePane(SplitListView::kClass));  // its own class: nothing done
  EXPECT_EQ(s.Pane(0), list);

  // In a split frame the list's companion drops its link to the list that goes.
  ASSERT_TRUE(s.SplitColumn(150));
  Links().clear();
  ASSERT_TRUE(s.ReplaceActivePane(CMrvBlankView::kClass));
  Pump();
  winkit::View* now = s.Pane(1);
  EXPECT_TRUE(now->IsKindOf(CMrvBlankView::kClass));
  EXPECT_EQ(frame_->GetActiveView(), now);
  EXPECT_EQ(Links(), std::vector<std::string>{"graph:unlink"});
  EXPECT_EQ(document_->Views().size(), 2u);
  EXPECT_TRUE(document_->autoDelete);

  // No active pane: failure.
  frame_->SetActiveView(nullptr, false);
  EXPECT_FALSE(s.ReplaceActivePane(SplitListView::kClass));
  EXPECT_FALSE(s.SplitColumn(150));
}

TEST_F(SplitterTest, TheEmbeddedDocumentsFrameStaysOffScreenAndHidden) {
  MakeApp();
  CViewerDocTemplate* embedded = app_->GetTemplate(kTemplateAutomation);
  ASSERT_EQ(embedded->frameClass, &COleChildWnd::kClass);
  winkit::Document* document = embedded->OpenDocumentFile(std::nullopt, true);
  ASSERT_NE(document, nullptr);
  winkit::ChildFrame* frame = document->Frames().front();
  ASSERT_TRUE(frame->IsKindOf(COleChildWnd::kClass));
  Pump();
  EXPECT_EQ(frame->geometry(), QRect(-200, -200, 20, 20));
  EXPECT_FALSE(frame->isVisible());
  frame->show();
  EXPECT_FALSE(frame->isVisible());
}

}  // namespace
}  // namespace mvshell_test
