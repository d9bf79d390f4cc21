// The splitter: panes with ids, a view created in a new column, the shared scroll bar, and a pane
// replaced by a view of another class while the document stays.
#include <QScrollBar>

#include "kit.h"
#include "winkit/splitter.h"

namespace winkit::test {
namespace {

// A child frame whose client is a splitter with the template's view in one column.
class SplitFrame : public ChildFrame {
  WINKIT_DECLARE_DYNAMIC(SplitFrame)
 public:
  bool OnCreateClient(const CreateContext& context) override {
    splitter = new Splitter(*this, this);
    setWidget(splitter);
    return splitter->CreateView(0, *context.viewClass, *context.document, 300) != nullptr;
  }
  Splitter* splitter = nullptr;
};
WINKIT_IMPLEMENT_DYNCREATE(SplitFrame, ChildFrame)

class SplitterTest : public KitTest {
 protected:
  SplitterTest() {
    notes_->frameClass = &SplitFrame::kClass;
    doc_ = notes_->OpenDocumentFile(std::nullopt);
    frame_ = dynamic_cast<SplitFrame*>(doc_->Frames().front());
  }
  Document* doc_;
  SplitFrame* frame_;
};

TEST_F(SplitterTest, ColumnsWithIdsAndSharedScrollBar) {
  ASSERT_NE(frame_, nullptr);
  Splitter& s = *frame_->splitter;
  EXPECT_EQ(s.ColumnCount(), 1);
  EXPECT_TRUE(s.SharedScrollBarShown());
  View* text = s.Pane(0);
  EXPECT_EQ(frame_->GetActiveView(), text);
  View* graph = s.CreateView(0, GraphView::kClass, *doc_, 120);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(s.ColumnCount(), 2);
  EXPECT_EQ(s.PaneById(Splitter::kPaneFirst), graph);
  EXPECT_EQ(s.PaneById(Splitter::kPaneFirst + 1), text);
  EXPECT_EQ(s.PaneById(Splitter::kPaneFirst + 2), nullptr);
  EXPECT_FALSE(s.SharedScrollBarShown());
  EXPECT_EQ(doc_->Views().size(), 2u);
  EXPECT_EQ(graph->GetParentFrame(), frame_);
  EXPECT_EQ(s.CreateView(0, NoteDoc::kClass, *doc_, 10), nullptr);  // not a view class

  ASSERT_TRUE(s.DeleteColumn(1));  // the active text view goes; the graph becomes active
  Pump();
  EXPECT_EQ(s.ColumnCount(), 1);
  EXPECT_TRUE(s.SharedScrollBarShown());
  EXPECT_EQ(frame_->GetActiveView(), graph);
  EXPECT_EQ(doc_->Views(), std::vector<View*>{graph});
  EXPECT_FALSE(s.DeleteColumn(0));  // the last pane stays
}

TEST_F(SplitterTest, ReplaceActivePaneKeepsTheDocument) {
  Splitter& s = *frame_->splitter;
  View* old = s.Pane(0);
  EXPECT_TRUE(s.ReplaceActivePane(TextView::kClass));  // same class: nothing done
  EXPECT_EQ(s.Pane(0), old);
  ASSERT_TRUE(s.ReplaceActivePane(GraphView::kClass));
  Pump();
  ASSERT_EQ(notes_->Documents().size(), 1u);  // not closed with its only view
  View* now = s.Pane(0);
  EXPECT_TRUE(now->IsKindOf(GraphView::kClass));
  EXPECT_EQ(frame_->GetActiveView(), now);
  EXPECT_EQ(doc_->Views(), std::vector<View*>{now});
  EXPECT_TRUE(doc_->autoDelete);
  EXPECT_FALSE(s.ReplacePane(3, TextView::kClass));
  // Commands now reach the new view's document through it.
  std::vector<std::string> trace;
  app_->SendCommand(kCmdDoc, nullptr, &trace);
  EXPECT_EQ(trace, (std::vector<std::string>{"GraphView", "NoteDoc"}));
}

}  // namespace
}  // namespace winkit::test
