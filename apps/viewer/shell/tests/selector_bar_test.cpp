// The Selector bar over a workspace window: the categories and items of the active view's tree,
// the current item shown, a chosen category or item given to the view, no view context.
#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <utility>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/main_frame.h"
#include "shell_env.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

// Two categories of items; names shown, labels told to the view.
class SelectorView : public winkit::View, public CViewContext {
  // Declares the run-time class that OpenView hands to the template as viewClass, so that the
  // template can create this view itself. It needs the matching WINKIT_IMPLEMENT_DYNCREATE below
  // the class.
  WINKIT_DECLARE_DYNAMIC(SelectorView)
 public:
  void OnDraw(winkit::DC&) override {}
  void FillSelectorTree(CSelectorNode& root) override {
    CSelectorNode& factors = root.AddChild(L"Factors", L"F");
    factors.AddChild(L"Maintainability", L"M");
    factors.AddChild(L"Reliability", L"R");
    CSelectorNode& criteria = root.AddChild(L"Criteria", L"C");
    criteria.AddChild(L"Analysability", L"A");
    criteria.AddChild(L"Stability", L"S");
    root.AddChild(L"Empty", L"E");
  }
  void GetItemNames(std::wstring& first, std::wstring& second) const override {
    first = current.first;
    second = current.second;
  }
  // The choice is only recorded. The current pair stays as it was, so a later Refresh would still
  // read the old item.
  void SelectItemNames(const std::wstring& first, const std::wstring& second) override {
    chosen.emplace_back(first, second);
  }
  // Item first, category second, the same order as in chosen. Reliability is the second item of
  // its category, so a bar that merely showed the first entry would fail the test.
  std::pair<std::wstring, std::wstring> current{L"R", L"F"};
  std::vector<std::pair<std::wstring, std::wstring>> chosen;
};
WINKIT_IMPLEMENT_DYNCREATE(SelectorView, winkit::View)

std::vector<std::string> Entries(const QComboBox& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list.itemText(i).toStdString());
  return out;
}

class SelectorBarTest : public ShellTest {
 protected:
  // The frame comes from the application, and the bar is fetched only after OnCreate has run.
  // Checks here are EXPECT, because gtest's ASSERT macros return from the function and cannot be
  // used in a constructor.
  SelectorBarTest() {
    MakeApp();
    frame_ = dynamic_cast<CMrvMainFrame*>(app_->MainFrame());
    frame_->LoadFrame(22);
    EXPECT_TRUE(frame_->OnCreate());
    bar_ = frame_->GetSelectorBar();
  }
  SelectorView& OpenView() {
    CViewerDocTemplate* functions = app_->GetTemplate(kTemplateFunctionWorkspace);
    // Must be set before the document is opened, since opening is what creates the view.
    functions->viewClass = &SelectorView::kClass;
    winkit::Document* document = functions->OpenDocumentFile(std::nullopt, true);
    EXPECT_NE(document, nullptr);
    return *dynamic_cast<SelectorView*>(document->Views().front());
  }
  CMrvMainFrame* frame_ = nullptr;
  CSelectorBar* bar_ = nullptr;
};

TEST_F(SelectorBarTest, TheCurrentItemIsShownAmongItsSiblings) {
  SelectorView& view = OpenView();
  // The bar is given no view by the test; it has to find this one as the application's active
  // child view.
  ASSERT_EQ(app_->GetActiveChildView(), &view);
  bar_->Refresh();
  QComboBox& items = *bar_->ItemList();
  QComboBox& categories = *bar_->CategoryList();
  EXPECT_EQ(Entries(categories), (std::vector<std::string>{"Factors", "Criteria", "Empty"}));
  EXPECT_EQ(Entries(items), (std::vector<std::string>{"Maintainability", "Reliability"}));
  EXPECT_EQ(items.currentText().toStdString(), "Reliability");
  EXPECT_EQ(categories.currentText().toStdString(), "Factors");
  EXPECT_TRUE(items.isEnabled());
  EXPECT_TRUE(categories.isEnabled());
  // Filling and selecting told the view nothing.
  EXPECT_TRUE(view.chosen.empty());
}

TEST_F(SelectorBarTest, ChoosingACategorySelectsItsFirstItemAndAnItemIsTold) {
  SelectorView& view = OpenView();
  bar_->Refresh();
  QComboBox& items = *bar_->ItemList();
  QComboBox& categories = *bar_->CategoryList();
  // Qt reports an index set by code just as it reports a user's pick, so this takes the same path
  // as a choice in the list. The index really has to change, here from 0 to 1, for the signal to
  // be sent.
  categories.setCurrentIndex(1);
  EXPECT_EQ(Entries(items), (std::vector<std::string>{"Analysability", "Stability"}));
  EXPECT_EQ(items.currentText().toStdString(), "Analysability");
  ASSERT_EQ(view.chosen.size(), 1U);
  // The view is told the labels, not the names shown: "A" for Analysability, then "C" for
  // Criteria.
  EXPECT_EQ(view.chosen[0], std::make_pair(std::wstring(L"A"), std::wstring(L"C")));
  items.setCurrentIndex(1);
  ASSERT_EQ(view.chosen.size(), 2U);
  EXPECT_EQ(view.chosen[1], std::make_pair(std::wstring(L"S"), std::wstring(L"C")));
  // A category without items changes nothing.
  categories.setCurrentIndex(2);
  EXPECT_EQ(view.chosen.size(), 2U);
  EXPECT_EQ(items.currentText().toStdString(), "Stability");
}

TEST_F(SelectorBarTest, AnUnknownCurrentItemLeavesTheItemListDisabled) {
  SelectorView& view = OpenView();
  view.current = {L"nothing", L""};
  bar_->Refresh();
  EXPECT_FALSE(bar_->ItemList()->isEnabled());
  // In a Qt combo box -1 means that nothing is selected. The categories stay enabled, so the user
  // can still leave this state by choosing one.
  EXPECT_EQ(bar_->ItemList()->currentIndex(), -1);
  EXPECT_TRUE(bar_->CategoryList()->isEnabled());
}

TEST_F(SelectorBarTest, WithoutAViewContextBothListsAreEmptyAndDisabled) {
  // No document was opened, so there is no active view for the bar to read; the assertion makes
  // sure the case is really the one meant.
  ASSERT_EQ(app_->GetActiveChildView(), nullptr);
  bar_->Refresh();
  for (QComboBox* list : {bar_->ItemList(), bar_->CategoryList()}) {
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->count(), 0);
  }
}

}  // namespace
}  // namespace mvshell_test
