// Property sheets: Apply follows the pages' modified marks, a page that refuses activation keeps
// the previous tab, Cancel after Apply keeps what was applied; one-page and bar-hosted sheets; a
// page taken out lives on, with its values, to be added again.
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include "kit.h"
#include "winkit/bars.h"
#include "winkit/sheet.h"

namespace winkit::test {
namespace {

DialogTemplate PageOf(const std::string& caption, int32_t check) {
  DialogTemplate t;
  // The same number goes into the template's ids and names its check box, so pages in one test use
  // different numbers to stay apart.
  t.ids = {static_cast<uint32_t>(check)};
  t.caption = caption;
  t.childForm = true;
  t.width = 120;
  t.height = 40;
  t.font = "MS Sans Serif";
  t.controls.push_back({ControlKind::kCheckBox, check, "&" + caption, 0, 7, 7, 100, 10});
  // Runs once the check box is in the list, since it works on the controls the template holds by
  // then.
  LayOutControls(t);
  return t;
}

// A page with one check box; ticking it marks the page modified, Apply copies it to *applied.
class FlagPage : public PropertyPage {
 public:
  FlagPage(Application& app, const std::string& caption, int32_t check, int* applied)
      : PropertyPage(app, PageOf(caption, check)), check_(check), applied_(applied) {
    // toggled fires on a change of state from code as well as from the user, so click() in the
    // tests marks the page just as a mouse would.
    connect(Controls().ControlAs<QCheckBox>(check), &QCheckBox::toggled, this,
            [this] { SetModified(); });
  }
  int value = 0;
  bool refuse = false;
  // A refusing page answers before the base class is asked, so none of the base activation work
  // runs for it.
  bool OnSetActive() override { return !refuse && PropertyPage::OnSetActive(); }
  // Copies the member, not the box: value must already have been filled through DoDataExchange
  // when this runs.
  bool OnApply() override {
    *applied_ = value;
    return PropertyPage::OnApply();
  }

 protected:
  // One call serves both directions: the box fills value before an apply, and value sets the box
  // when a page is shown again.
  void DoDataExchange(DataExchange& dx) override { dx.Check(check_, value); }

 private:
  int32_t check_;
  // Not owned; the int has to outlive any apply of the page.
  int* applied_;
};

TEST_F(KitTest, SheetAppliesModifiedPagesAndKeepsARefusedTab) {
  // Declared before the sheet, so it is destroyed after the sheet and the pages that point into
  // it.
  int applied[3] = {0, 0, 0};
  PropertySheet sheet(*app_, "Settings", main_);
  FlagPage* pages[3];
  const char* names[3] = {"General", "Locked", "Colours"};
  for (int i = 0; i < 3; ++i)
    pages[i] = static_cast<FlagPage*>(
        &sheet.AddPage(std::make_unique<FlagPage>(*app_, names[i], 1000 + i, &applied[i])));
  pages[1]->refuse = true;
  sheet.show();
  auto* tabs = sheet.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  EXPECT_FALSE(sheet.ApplyButton()->isEnabled());

  pages[0]->Control(1000)->setFocus();
  static_cast<QCheckBox*>(pages[0]->Control(1000))->click();
  EXPECT_TRUE(sheet.ApplyButton()->isEnabled());

  EXPECT_FALSE(sheet.SetActivePage(1));
  // This changes the tab without going through SetActivePage, so the sheet itself has to put the
  // index back to 0 once page 1 refuses.
  tabs->setCurrentIndex(1);  // as a click on its tab
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(sheet.SetActivePage(2));
  EXPECT_EQ(tabs->currentIndex(), 2);

  sheet.SetApplyText("&Update");
  EXPECT_EQ(sheet.ApplyButton()->text().toStdString(), "&Update");
  // Page 0 was ticked and then left for page 2, so this shows that Apply also reaches a modified
  // page that is not the active one.
  sheet.ApplyButton()->click();
  EXPECT_EQ(applied[0], 1);
  EXPECT_FALSE(sheet.ApplyButton()->isEnabled());

  // Marks page 2 modified after the Apply; Cancel then drops the mark without calling its OnApply,
  // so applied[2] stays 0.
  static_cast<QCheckBox*>(pages[2]->Control(1002))->click();
  EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
  sheet.CancelButton()->click();
  EXPECT_EQ(sheet.result(), 2);
  EXPECT_EQ(applied[0], 1);  // what Apply did stays
  EXPECT_EQ(applied[2], 0);

  EXPECT_TRUE(sheet.RemovePage(0));
  // There is no page 5, so the call changes nothing: three pages less the one removed above leave
  // two.
  EXPECT_FALSE(sheet.RemovePage(5));
  EXPECT_EQ(sheet.PageCount(), 2);
  EXPECT_EQ(sheet.ActiveIndex(), 1);  // Colours moved down one place
  EXPECT_EQ(tabs->tabText(0).toStdString(), "Locked");
}

TEST_F(KitTest, OnePageSheetRunsThroughTheDriverAndAChildSheetSitsInABar) {
  int applied = 0;
  PropertySheet sheet(*app_, "One", main_);
  auto& page = static_cast<FlagPage&>(
      sheet.AddPage(std::make_unique<FlagPage>(*app_, "Only", 1000, &applied)));
  Answer play = Answer::Button(kIdOk);
  // The steps are set up beforehand because DoModal does not return until the sheet is closed;
  // they tick the box and press OK while it runs.
  play.steps = [&] {
    static_cast<QCheckBox*>(page.Control(1000))->click();
    sheet.OkButton()->click();
  };
  dialogs_.Expect(QuestionKind::kModal, "One", play);
  EXPECT_EQ(sheet.DoModal(), 1);
  EXPECT_EQ(applied, 1);

  auto* hosted = new PropertySheet(*app_, "Bar", nullptr, PropertySheet::Mode::kChild);
  hosted->AddPage(std::make_unique<FlagPage>(*app_, "A", 1000, &applied));
  hosted->AddPage(std::make_unique<FlagPage>(*app_, "B", 1001, &applied));
  auto* bar = new DialogBar(*main_, 59500, "Sheet bar", hosted);
  EXPECT_EQ(bar->Form(), hosted);
  EXPECT_EQ(hosted->ApplyButton(), nullptr);
  EXPECT_TRUE(hosted->SetActivePage(1));
  EXPECT_EQ(hosted->findChild<QTabWidget*>()->currentIndex(), 1);
}

TEST_F(KitTest, ATakenPageOutlivesItsSheetAndComesBackWithItsValues) {
  int applied = 0;
  // Declared outside the block so that the page survives the sheet's destructor.
  std::unique_ptr<PropertyPage> taken;
  {
    PropertySheet sheet(*app_, "Taking", main_, PropertySheet::Mode::kChild);
    sheet.AddPage(std::make_unique<FlagPage>(*app_, "A", 1000, &applied));
    sheet.AddPage(std::make_unique<FlagPage>(*app_, "B", 1001, &applied));
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.TakePage(2), nullptr);
    taken = sheet.TakePage(1);
    ASSERT_NE(taken, nullptr);
    // A Qt parent deletes its children. Had the page kept its parent, the end of the block would
    // destroy it while taken still owned it.
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(taken->Sheet(), nullptr);
    EXPECT_TRUE(taken->isHidden());
    EXPECT_EQ(sheet.PageCount(), 1);
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    // Only the member changes here, not the box; the isChecked() test further down passes because
    // adding the page carries value into the box.
    static_cast<FlagPage&>(*taken).value = 1;
  }
  // The sheet is gone; the page is whole and goes into another one.
  PropertySheet again(*app_, "Again", main_, PropertySheet::Mode::kChild);
  // Kept because taken is empty after the move, while the checks below still need the page's
  // address.
  PropertyPage* page = taken.get();
  EXPECT_EQ(&again.AddPage(std::move(taken)), page);
  EXPECT_EQ(page->Sheet(), &again);
  EXPECT_TRUE(static_cast<QCheckBox*>(page->Control(1001))->isChecked());
  EXPECT_EQ(again.findChild<QTabWidget*>()->tabText(0).toStdString(), "B");
}

}  // namespace
}  // namespace winkit::test
