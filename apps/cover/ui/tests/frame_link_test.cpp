// The main frame's share of the core's work: core broadcasts reaching the receivers as
// messages, the application's receive and pass-on, and the spy bars' state.
#include "cover/frame_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "mrv_test/support.h"
#include "mvdata/sourcefile.h"
#include "nubbase/format.h"
#include "nubbase/strings.h"
#include "platform/settings.h"
#include "recording_ui.h"

namespace {

// Keeps the close requests in the order they arrive, so a test can check which resource and object
// pairs were asked for and also their sequence.
class ClosingUi : public mrv::test::RecordingUi {
 public:
  void CloseObjectDocuments(uint32_t resource, CMvMapObject* object) override {
    closed.emplace_back(resource, object);
  }
  std::vector<std::pair<uint32_t, CMvMapObject*>> closed;
};

// All three channels write to one log, each entry tagged with its channel. A comparison of the
// whole log therefore checks the order between channels, and an unexpected beep fails it too.
class TextLog : public CKvtTextDisplay {
 public:
  void ShowBox(const SString& text) override { log.push_back("box " + AString(text)); }
  void SetStatusText(const SString& text) override { log.push_back("status " + AString(text)); }
  void Beep(int, int) override { log.emplace_back("beep"); }
  std::vector<std::string> log;
};

// A receiver that records what it is sent and answers 0. The vectors grow with each message, while
// the object count is that of the latest message alone.
class Kinds : public CKvtReceiver {
 public:
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override {
    kinds.push_back(kind);
    owners.push_back(message.owner);
    objects = message.objects.size();
    // The message's own type decides here, not its kind, so a message that is no CKvtErrorMsg
    // leaves the texts as they were.
    if (auto* error = dynamic_cast<CKvtErrorMsg*>(&message)) texts.push_back(AString(error->text));
    return 0;
  }
  std::vector<int> kinds;
  std::vector<const void*> owners;
  std::vector<std::string> texts;
  size_t objects = 0;
};

// Builds a fresh application for each test, with both settings files inside the scratch folder, so
// no settings carry over from one test to the next.
class FrameLink : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<plat::SettingsStore>(scratch_.Path() / "machine.ini",
                                                      scratch_.Path() / "user.ini");
    app_ = std::make_unique<CCoverApp>(ui_, *settings_, (scratch_.Path() / "mvcover").string());
  }

  // The declaration order matters: members are destroyed in reverse, so the application goes
  // before the settings and the UI it was given, and the scratch folder goes last.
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
  // The targets are captured by reference, so the receiver may be sent messages only while both
  // locals are alive.
  receiver.passOnTargets = [&] { return std::vector<CKvtReceiver*>{&document, &view}; };
  CMvTest* first = model_.Test(u"t1");
  CMvTest* second = model_.Test(u"t2");

  CCvwkSelMsg selection(kBroadcastSelection, kViewTest, nullptr);
  // The second test comes first on purpose: the expected selection and the closings below then
  // show that the message's order is kept, not the order of creation.
  selection.objects = {second, first};
  EXPECT_EQ(receiver.ReceiveKvtMsg(kBroadcastSelection, selection), 0);
  EXPECT_EQ(app_->Selection(), (std::vector<CMvMapObject*>{second, first}));

  // This message names no objects. What gets closed comes from the selection set just before, so
  // the two messages can't be swapped: two selected tests, each closed for 129 and then 131, give
  // four requests.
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
  // Two flags in one error: the box is shown first, then the status line, and without a request
  // for sound no beep is logged.
  error.display = kShowBox | kShowStatus;
  EXPECT_EQ(DispatchCoverBroadcast(route, *app_, error), 0);
  EXPECT_EQ(display_.log, (std::vector<std::string>{"box Cannot run t1", "status Cannot run t1"}));
  EXPECT_EQ(spy.texts, std::vector<std::string>{"Cannot run t1"});
  // The broadcast sets no owner itself; the message arrives with the application passed to the
  // dispatch as its owner.
  EXPECT_EQ(spy.owners, std::vector<const void*>{app_.get()});
}

TEST_F(FrameLink, CoreBroadcastsCarryTheirObjects) {
  Kinds bar;
  CKvtRoute route;
  // Only the project bar is set, so the dispatch has to cope with a route that has no application
  // receiver.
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
  // Starts the bar from values other than zero, so the zero text below has to come from ShowRun
  // and not from the bar's initial state.
  bar.SetValues(3, 3, 3);
  bar.ShowRun(state);
  EXPECT_EQ(bar.globalText, "0.00");
  EXPECT_EQ(bar.scaleTop, "100.00 %");
}

}  // namespace

namespace {

// The windows as the view-opening rules see them: each request logged as one line.
class ViewLog : public CObjectViews {
 public:
  // Senders are told apart by address alone. Any other pointer, null included, counts as kOther.
  Sender KindOfSender(const void* sender) const override {
    if (sender == &staticList) return Sender::kStaticResultsList;
    if (sender == &testList) return Sender::kTestResultsList;
    return Sender::kOther;
  }
  bool ActivateObjectView(CMvMapObject*, int viewCode) override {
    // Logged only when a view is found; otherwise each refused attempt would add a line before the
    // open or toggle that follows it.
    if (shown) log.push_back("activate " + std::to_string(viewCode));
    return shown;
  }
  void OpenObjectDocument(uint32_t resource, const SString& name, CMvMapObject*) override {
    log.push_back("open " + std::to_string(resource) + " " + AString(name));
  }
  void ToggleSource(CMvMapObject*) override { log.emplace_back("toggle source"); }

  int staticList = 0;
  int testList = 0;
  bool shown = false;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(FrameLink, AViewForAnObjectByItsKindSenderAndViewCode) {
  ViewLog views;
  CMvSourceFile source(SPathName(u"/p/a.c"), 0, u"", 10);
  auto* dyn = new CMvDynamicFile(SPathName(u"/p/t.dyn"), u"CURRENT_VERSION");
  model_.project.LinkDynamicFile(dyn);
  CMvTest* test = model_.Test(u"T1");
  enum From { kOther, kStatic, kTests };
  struct Case {
    CMvMapObject* object;
    From from;
    int viewCode;
    std::string done;  // "" for nothing
    // Whether the request goes on to other receivers, which is separate from whether anything was
    // opened: a dynamic file asked for from the tests list opens nothing and is still passed on.
    bool passedOn;
  };
  const std::string rex = "open 129 " + nub::ToUtf8(kRexShowName);
  const Case cases[] = {
      {model_.function, kStatic, kViewFunction, "toggle source", true},
      {model_.function, kOther, kViewFunction, rex, true},
      {dyn, kTests, kViewFile, "", true},
      {dyn, kOther, kViewFile, "open 129 /p/t.dyn", true},
      {&source, kStatic, kViewFile, "toggle source", true},
      {&source, kOther, kViewFile, "open 131 /p/a.c", true},
      {test, kTests, kViewTest, "", true},
      {test, kStatic, kViewTest, "open 131 T1", true},
      {&model_.project, kOther, kViewComponents, "open 131 " + nub::ToUtf8(kResShowName), true},
      {&model_.project, kOther, kViewTests, rex, true},
      {&model_.project, kOther, kViewFunction, "", false},
      {model_.statement, kOther, kViewFunction, "", true},
  };
  for (const Case& c : cases) {
    const void* sender = c.from == kStatic  ? static_cast<const void*>(&views.staticList)
                         : c.from == kTests ? static_cast<const void*>(&views.testList)
                                            : nullptr;
    CCvwkSelMsg message(kBroadcastOpenView, c.viewCode, sender);
    // The extra test at the end shows that the first object alone decides. For the source file
    // from another sender the log is just "open 131 /p/a.c", with no second line for T1.
    message.objects = {c.object, test};
    views.log.clear();
    EXPECT_EQ(OpenObjectView(views, message), c.passedOn) << c.done;
    // An empty expectation means no log entry at all, which differs from one entry holding an
    // empty string.
    EXPECT_EQ(views.log,
              c.done.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.done});
  }
  // A document that shows the object already: its view is activated, nothing opened.
  views.shown = true;
  views.log.clear();
  // The same object, sender and view code as the first case, which toggled the source. Now only
  // "activate 2" is logged, so an existing view takes precedence over the sender's rule.
  CCvwkSelMsg message(kBroadcastOpenView, kViewFunction, &views.staticList);
  message.objects = {model_.function};
  EXPECT_TRUE(OpenObjectView(views, message));
  EXPECT_EQ(views.log, std::vector<std::string>{"activate 2"});
  // No objects: nothing.
  CCvwkSelMsg empty(kBroadcastOpenView, kViewFunction, nullptr);
  // A view still counts as shown here, so the empty log proves that a request without objects
  // doesn't even try to activate one.
  views.log.clear();
  EXPECT_TRUE(OpenObjectView(views, empty));
  EXPECT_TRUE(views.log.empty());
}

TEST_F(FrameLink, TheApplicationPassesOnAViewRequestUnlessItEndsTheHandling) {
  ViewLog views;
  Kinds passed;
  TextLog text;
  CCoverAppReceiver receiver(*app_, ui_, text);
  receiver.objectViews = &views;
  receiver.passOnTargets = [&] { return std::vector<CKvtReceiver*>{&passed}; };
  // The first code opens a document for the project and is passed on; the second opens nothing and
  // ends the handling. That leaves one message passed and one log line, though both calls return
  // 0.
  for (int code : {kViewComponents, kViewFunction}) {
    CCvwkSelMsg message(kBroadcastOpenView, code, nullptr);
    message.objects = {&model_.project};
    EXPECT_EQ(receiver.ReceiveKvtMsg(kBroadcastOpenView, message), 0);
  }
  EXPECT_EQ(passed.kinds, std::vector<int>{kBroadcastOpenView});
  EXPECT_EQ(views.log.size(), 1u);
}
