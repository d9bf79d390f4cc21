// The tool settings sheet: which page shows, who may refuse, and what OK and Cancel reach.
#include "hostcommon/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A page that records the sheet's events in a shared log and refuses when told.
class LogPage : public TsoToolSettingsPage {
 public:
  // The base is initialised before m_name, whatever is written here, so name is still whole when
  // the base reads it and is moved from afterwards.
  LogPage(std::string name, std::vector<std::string>& log)
      : TsoToolSettingsPage(1050, name), m_name(std::move(name)), m_log(log) {}
  // Deleting a page writes to the log too, so the log must outlive the pages.
  ~LogPage() override { m_log.push_back(m_name + " gone"); }

  bool refuseLeave = false;
  bool refuseShow = false;
  bool refuseCancel = false;

  // The event is logged before the answer, so a refused request leaves its trace as well. The
  // other handlers that can refuse do the same.
  bool OnSetActive() override {
    m_log.push_back(m_name + " show");
    return !refuseShow;
  }
  bool OnKillActive() override {
    m_log.push_back(m_name + " leave");
    return !refuseLeave;
  }
  void OnOK() override { m_log.push_back(m_name + " ok"); }
  bool OnQueryCancel() override {
    m_log.push_back(m_name + " query");
    return !refuseCancel;
  }
  void OnReset() override { m_log.push_back(m_name + " reset"); }

 protected:
  bool OnInitDialog() override {
    m_log.push_back(m_name + " init");
    return true;
  }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

using Log = std::vector<std::string>;

// A sheet of three pages, a, b and c, at the indexes 0 to 2. The plain pointers in pages are for
// reaching into them; the sheet deletes them.
class SettingsSheet : public ::testing::Test {
 protected:
  SettingsSheet() {
    for (const char* name : {"a", "b", "c"}) {
      auto* page = new LogPage(name, log);
      pages.push_back(page);
      sheet.AddPage(page);
    }
  }
  // Hands over the events since the last call and leaves the log empty, so every check sees just
  // its own step.
  Log Take() {
    Log taken;
    taken.swap(log);
    return taken;
  }

  Log log;  // outlives the sheet, whose pages write into it as they go
  std::vector<LogPage*> pages;
  TsoSettingsSheet sheet;
};

TEST_F(SettingsSheet, APageIsMadeTheFirstTimeItShows) {
  EXPECT_EQ(pages[1]->GetSheet(), &sheet);
  ASSERT_TRUE(sheet.Start());
  EXPECT_EQ(Take(), (Log{"a init", "a show"}));
  EXPECT_FALSE(pages[1]->HasWindow());
  ASSERT_TRUE(sheet.SetActivePage(2));
  ASSERT_TRUE(sheet.SetActivePage(0));
  // On its return a is shown without a second init, because its window was kept.
  EXPECT_EQ(Take(), (Log{"a leave", "c init", "c show", "c leave", "a show"}));
  // With three pages, 3 is the first index out of range.
  EXPECT_FALSE(sheet.SetActivePage(3));
  // A sheet that is already running cannot be started again.
  EXPECT_FALSE(sheet.Start());
}

TEST_F(SettingsSheet, ARefusingPageKeepsItsPlace) {
  ASSERT_TRUE(sheet.Start());
  pages[0]->refuseLeave = true;
  EXPECT_FALSE(sheet.SetActivePage(1));
  // OK asks the shown page to leave first, so the same refusal stops it and the sheet goes on
  // running.
  EXPECT_FALSE(sheet.OK());
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  EXPECT_EQ(sheet.GetResult(), TsoSettingsSheet::kRunning);
  pages[0]->refuseLeave = false;
  pages[1]->refuseShow = true;
  Take();
  EXPECT_FALSE(sheet.SetActivePage(1));
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  // Page a has agreed to leave, and b is made before it refuses to show. The sheet then falls back
  // to a without another "a show".
  EXPECT_EQ(Take(), (Log{"a leave", "b init", "b show"}));
}

TEST_F(SettingsSheet, OKWaitsForItsButtonThenConfirmsThePagesMadeInOrder) {
  ASSERT_TRUE(sheet.Start());
  ASSERT_TRUE(sheet.SetActivePage(2));
  sheet.EnableOK(false);
  Take();
  EXPECT_FALSE(sheet.OK());
  // A disabled OK is turned down before a page is asked, hence the empty log.
  EXPECT_EQ(Take(), Log{});
  sheet.EnableOK(true);
  EXPECT_TRUE(sheet.OK());
  // Page b was never shown, so it was never made and has nothing to confirm.
  EXPECT_EQ(Take(), (Log{"c leave", "a ok", "c ok"}));
  EXPECT_EQ(sheet.GetResult(), TsoSettingsSheet::kOK);
  // Once a result stands, the sheet can be neither cancelled nor moved to another page.
  EXPECT_FALSE(sheet.Cancel());
  EXPECT_FALSE(sheet.SetActivePage(1));
}

TEST_F(SettingsSheet, CancelAsksThePageShownThenResetsThePagesMade) {
  ASSERT_TRUE(sheet.Start());
  ASSERT_TRUE(sheet.SetActivePage(1));
  pages[1]->refuseCancel = true;
  Take();
  EXPECT_FALSE(sheet.Cancel());
  EXPECT_EQ(sheet.GetResult(), TsoSettingsSheet::kRunning);
  pages[1]->refuseCancel = false;
  EXPECT_TRUE(sheet.Cancel());
  // Two queries for two attempts, the first refused without a reset. Page a is not asked, since it
  // is not shown, but is reset because it was made; c was not.
  EXPECT_EQ(Take(), (Log{"b query", "b query", "a reset", "b reset"}));
  EXPECT_EQ(sheet.GetResult(), TsoSettingsSheet::kCancel);
}

// A model that closes its observers when it goes.
class PlainModel : public TsoModel {
 public:
  ~PlainModel() override { CloseAllObservers(); }
};

TEST_F(SettingsSheet, PagesHoldTheirContext) {
  auto* model = new PlainModel;
  model->AddRef();
  {
    TsoModels context;
    context.Add(model);
    sheet.SetContext(&context);
  }
  // The list is gone by now, and c has no window yet, but it still has its model.
  EXPECT_EQ(pages[2]->GetContextModel(), model);
  EXPECT_EQ(model->GetRefCount(), 4U);  // ours and one a page
  // A page given its own context again keeps it.
  {
    TsoModels same;
    same.Add(model);
    pages[0]->SetContext(&same);
  }
  EXPECT_EQ(pages[0]->GetContextModel(), model);
  TsoModels none;
  // An empty list, like one without the model, makes the page give up its reference: 4 becomes 3.
  pages[0]->SetContext(&none);
  EXPECT_EQ(pages[0]->GetContextModel(), nullptr);
  EXPECT_EQ(model->GetRefCount(), 3U);
  model->Release();
}

}  // namespace
