// The property pages as windows: each page's form laid out from its dialog template, showing the
// page's values and states, and handing what the user types or checks back to the page. Dumps
// of three pages are compared with golden files; their pictures go to $WINKIT_ARTIFACTS.
#include "benchhost/pageform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "fixture/pagemodel.h"
#include "hostcommon/commands.h"
#include "mrv_test/support.h"
#include "mvplugin/propertypages.h"
#include "mvplugin/wrappers.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"
#include "winkit/test_env.h"

namespace {

[[maybe_unused]] winkit::test::WidgetEnv* const kQt =
    winkit::test::WidgetEnv::Register("mvplugin_pageform_tests");

class PageForms : public ::testing::Test {
 protected:
  PageForms()
      : dialogs_([this](const std::string& what) { unexpected_.push_back(what); }),
        store_("", scratch_ / "user.ini"),
        profile_(store_),
        app_(std::make_unique<winkit::Application>("Workbench", dialogs_, profile_,
                                                   winkit::test::WidgetEnv::Get().Fonts(),
                                                   winkit::test::WidgetEnv::Get().Metrics())) {}
  ~PageForms() override {
    app_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
  }

  // The page pointed at the object's wrapper, and its form shown.
  std::unique_ptr<benchhost::CPageForm> Show(TsoModelPropertyPage& page, CMvMapObject* object) {
    TsoModels selection;
    selection.Add(MrvMapObjectModel::FromEntity(object));
    page.SetContext(&selection);
    auto form = std::make_unique<benchhost::CPageForm>(*app_, page);
    EXPECT_TRUE(form->OnSetActive());
    return form;
  }

  mrv::test::ScratchDir scratch_{"mvplugin_pageform"};
  std::vector<std::string> unexpected_;
  winkit::ScriptedDialogDriver dialogs_;
  plat::SettingsStore store_;
  winkit::Profile profile_;
  std::unique_ptr<winkit::Application> app_;
};

TEST_F(PageForms, DumpsOfACoverageAGeneralAndAQualityPage) {
  if (!winkit::test::WidgetEnv::Get().HasDejaVu()) GTEST_SKIP() << "DejaVu Sans not installed";
  Quality q;
  q.m.f->SetDDPCoverage(100.0f);
  q.m.f->SetExecDDP(2);
  const struct {
    std::function<PageRef()> make;
    CMvMapObject* object;
    const char* name;
  } cases[] = {
      {Make<CComponentDDPPage>, q.m.f, "component_ddp"},
      {Make<CComponentGeneralPage>, q.m.g, "component_general"},
      {Make<CQualityObjPage>, &q.vg, "quality_metric"},
  };
  for (const auto& c : cases) {
    PageRef page = c.make();
    std::unique_ptr<benchhost::CPageForm> form = Show(*page, c.object);
    EXPECT_EQ(form->Controls().Template().caption.value_or(""), page->GetCaption());
    const std::string dump = form->Dump();
    const std::string golden = std::string(MRV_PAGE_DATA) + "/" + c.name + ".dump";
    if (const char* update = std::getenv("MRV_UPDATE_GOLDEN"); update && *update)
      mrv::test::WriteFile(golden, dump);
    EXPECT_EQ(dump, mrv::test::ReadFile(golden)) << c.name;
    if (const char* artifacts = std::getenv("WINKIT_ARTIFACTS"); artifacts && *artifacts) {
      form->show();
      form->grab().save(
          QString::fromStdString(std::string(artifacts) + "/mvplugin_page_" + c.name + ".png"));
    }
  }
}

// Status -1 leaves the parameters and the flag to the user; what they type and check reaches the
// page, whose Apply makes one command each. Any other status shows both fixed.
TEST_F(PageForms, ExecutionPageTakesWhatTheUserChanges) {
  Model m;
  {
    PageRef page = Make<CTestExecutePage>();
    std::unique_ptr<benchhost::CPageForm> form = Show(*page, m.t1);
    EXPECT_TRUE(form->Controls().ControlAs<QLineEdit>(235)->isReadOnly());
    EXPECT_FALSE(form->Control(238)->isEnabled());
    EXPECT_EQ(form->Controls().ControlAs<QLineEdit>(235)->text().toStdString(), "-a");
  }
  PageRef page = Make<CTestExecutePage>();
  std::unique_ptr<benchhost::CPageForm> form = Show(*page, m.t2);
  auto* parameters = form->Controls().ControlAs<QLineEdit>(235);
  auto* pipe = form->Controls().ControlAs<QCheckBox>(238);
  ASSERT_TRUE(parameters && pipe);
  EXPECT_FALSE(parameters->isReadOnly());
  EXPECT_TRUE(pipe->isEnabled());
  EXPECT_TRUE(form->Controls().ControlAs<QLineEdit>(234)->isReadOnly());
  EXPECT_EQ(form->Controls().ControlAs<QLineEdit>(237)->text().toStdString(), "-1");
  EXPECT_FALSE(form->IsModified());
  QTest::keyClicks(parameters, "-v");
  pipe->click();
  EXPECT_TRUE(form->IsModified());
  EXPECT_EQ(page->Controls()->GetText(235), "-v");
  EXPECT_EQ(page->Controls()->GetText(238), "1");
  Sheet sheet;
  ASSERT_EQ(sheet.Apply(*page), 0);
  EXPECT_EQ(sheet.command->GetChildCount(), 2);
  ASSERT_EQ(sheet.command->Execute(), 0);
  EXPECT_EQ(m.t2->execParam, u"-v");
  EXPECT_TRUE(m.t2->mode);
  EXPECT_TRUE(form->OnApply());
  EXPECT_FALSE(form->IsModified());
}

// A criterion's form hides the mnemonic and its label. The description shows its lines as Qt
// keeps them and goes back unchanged (no command); new lines in the box are stored with single
// line feeds.
TEST_F(PageForms, QualityFormHidesTheMnemonicAndKeepsLines) {
  Quality q;
  q.criterion.description = u"first\nsecond";
  PageRef page = Make<CQualityObjPage>();
  std::unique_ptr<benchhost::CPageForm> form = Show(*page, &q.criterion);
  EXPECT_TRUE(form->Control(1034)->isHidden());
  EXPECT_TRUE(form->Control(1036)->isHidden());
  EXPECT_FALSE(form->Control(1038)->isHidden());
  auto* description = form->Controls().ControlAs<QPlainTextEdit>(1040);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->toPlainText().toStdString(), "first\nsecond");
  EXPECT_TRUE(form->OnKillActive());
  {
    Sheet sheet;
    ASSERT_EQ(sheet.Apply(*page), 0);
    EXPECT_EQ(sheet.command->GetChildCount(), 0);
  }
  description->setPlainText("one\ntwo");
  EXPECT_EQ(page->Controls()->GetText(1040), "one\r\ntwo");
  Sheet sheet;
  ASSERT_EQ(sheet.Apply(*page), 0);
  ASSERT_EQ(sheet.command->GetChildCount(), 1);
  ASSERT_EQ(sheet.command->Execute(), 0);
  EXPECT_EQ(q.criterion.description, u"one\ntwo");
}

// The page's window goes with its form: the page then applies nothing; a new form makes it again.
TEST_F(PageForms, PageWindowLivesWithItsForm) {
  Model m;
  PageRef page = Make<CTestGeneralPage>();
  Show(*page, m.t1).reset();
  EXPECT_FALSE(page->HasWindow());
  std::unique_ptr<benchhost::CPageForm> form = Show(*page, m.t1);
  EXPECT_TRUE(page->HasWindow());
  EXPECT_EQ(form->Controls().ControlAs<QLineEdit>(219)->text().toStdString(), "t1");
  EXPECT_FALSE(form->Controls().ControlAs<QLineEdit>(219)->isReadOnly());
  EXPECT_TRUE(form->Controls().ControlAs<QLineEdit>(220)->isReadOnly());
}

}  // namespace
