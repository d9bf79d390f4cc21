// The main frame's share of the core's work: core broadcasts reaching the receivers as
// messages, the application's receive and pass-on, and the spy bars' state.
#include "cover/frame_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "mrv_test/support.h"
#include "nubbase/strings.h"
#include "platform/settings.h"
#include "recording_ui.h"

namespace {

class ClosingUi : public mrv::test::RecordingUi {
 public:
  void CloseObjectDocuments(uint32_t resource, CMvMapObject* object) override {
    closed.emplace_back(resource, object);
  }
  std::vector<std::pair<uint32_t, CMvMapObject*>> closed;
};

class TextLog : public CKvtTextDisplay {
 public:
  void ShowBox(const SString& text) override { log.push_back("box " + AString(text)); }
  void SetStatusText(const SString& text) override { log.push_back("status " + AString(text)); }
  void Beep(int, int) override { log.emplace_back("beep"); }
  std::vector<std::string> log;
};

class Kinds : public CKvtReceiver {
 public:
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override {
    kinds.push_back(kind);
    owners.push_back(message.owner);
    objects = message.objects.size();
    if (auto* error = dynamic_cast<CKvtErrorMsg*>(&message)) texts.push_back(AString(error->text));
    return 0;
  }
  std::vector<int> kinds;
  std::vector<const void*> owners;
  std::vector<std::string> texts;
  size_t objects = 0;
};

class FrameLink : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<plat::SettingsStore>(scratch_.Path() / "machine.ini",
                                                      scratch_.Path() / "user.ini");
    app_ = std::make_unique<CCoverApp>(ui_, *settings_, (scratch_.Path() / "mvcover").string());
  }

  mrv::test::ScratchDir scratch_{"cover_frame_link"};
  ClosingUi ui_;
  std::unique_ptr<plat::SettingsStore> settings_;
  std::unique_ptr<CCoverApp> app_;
  TextLog display_;
  mrv::test::CoverageModel model_;
};

TEST_F(FrameLink, SelectionRemovalAndPassOn) {
  CCoverAppReceiver receiver(*app_, ui_, display_);
  Kinds document, view;
  receiver.passOnTargets = [&] { return std::vector<CKvtReceiver*>{&document, &view}; };
  CMvTest* first = model_.Test(u"t1");
  CMvTest* second = model_.Test(u"t2");

  CCvwkSelMsg selection(kBroadcastSelection, kViewTest, nullptr);
  selection.objects = {second, first};
  EXPECT_EQ(receiver.ReceiveKvtMsg(kBroadcastSelection, selection), 0);
  EXPECT_EQ(app_->Selection(), (std::vector<CMvMapObject*>{second, first}));

  CKvtMsg removing(kBroadcastRemoving);
  receiver.ReceiveKvtMsg(kBroadcastRemoving, removing);
  EXPECT_EQ(ui_.closed, (std::vector<std::pair<uint32_t, CMvMapObject*>>{
                            {129, second}, {131, second}, {129, first}, {131, first}}));
  // Each kind, handled or not, reaches every tests document and view.
  CKvtMsg saving(kBroadcastSaving);
  receiver.ReceiveKvtMsg(kBroadcastSaving, saving);
  EXPECT_EQ(document.kinds, (std::vector<int>{4, 13, 8}));
  EXPECT_EQ(view.kinds, document.kinds);
}

TEST_F(FrameLink, AnErrorOfTheCoreIsShownAsItsFlagsAsk) {
  CCoverAppReceiver receiver(*app_, ui_, display_);
  Kinds spy;
  CKvtRoute route;
  route.application = &receiver;
  route.ddpSpy = &spy;
  CoverBroadcast error;
  error.kind = kBroadcastError;
  error.text = SString(u"Cannot run t1");
  error.display = kShowBox | kShowStatus;
  EXPECT_EQ(DispatchCoverBroadcast(route, *app_, error), 0);
  EXPECT_EQ(display_.log, (std::vector<std::string>{"box Cannot run t1", "status Cannot run t1"}));
  EXPECT_EQ(spy.texts, std::vector<std::string>{"Cannot run t1"});
  EXPECT_EQ(spy.owners, std::vector<const void*>{app_.get()});
}

TEST_F(FrameLink, CoreBroadcastsCarryTheirObjects) {
  Kinds bar;
  CKvtRoute route;
  route.projectBar = &bar;
  CoverBroadcast refresh;
  refresh.kind = kBroadcastRefresh;
  refresh.objects = {model_.Test(u"t1")};
  DispatchCoverBroadcast(route, *app_, refresh);
  EXPECT_EQ(bar.kinds, std::vector<int>{kBroadcastRefresh});
  EXPECT_EQ(bar.objects, 1U);
}

// With no run, the spy bars show the totals, and with no project those are 0.
TEST_F(FrameLink, SpyStateFollowsTheCore) {
  const SpyState state = CoverSpyState(*app_);
  EXPECT_EQ(state.project, nullptr);
  EXPECT_EQ(state.test, nullptr);
  EXPECT_FALSE(state.running);
  CSpyBar bar(SpyMetric::kDdp, 0, 0xffffff);
  bar.SetValues(3, 3, 3);
  bar.ShowRun(state);
  EXPECT_EQ(bar.globalText, "0.00");
  EXPECT_EQ(bar.scaleTop, "100.00 %");
}

}  // namespace
