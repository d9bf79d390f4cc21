// Broadcasts: the order receivers get them in, the receiver's defaults, the synchronous send,
// and texts shown by their display flags.
#include "cover/broadcast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nubbase/strings.h"
#include "recording_ui.h"

namespace {

// Several of these write to one log, so the log shows the order across receivers. The log is held
// by reference and must outlive them.
class Named : public CKvtReceiver {
 public:
  Named(std::vector<std::string>& log, std::string name, int answer = 1)
      : log_(log), name_(std::move(name)), answer_(answer) {}
  int ReceiveKvtMsg(int kind, CKvtMsg& /*message*/) override {
    log_.push_back(name_ + " " + std::to_string(kind));
    return answer_;
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
  int answer_;
};

TEST(Broadcast, ReachesTheReceiversInOrderAndAnswersZero) {
  struct Case {
    bool propertiesVisible;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, {"app 7", "properties 7", "project 7", "ddp 7", "mcdc 7"}},
      {false, {"app 7", "project 7", "ddp 7", "mcdc 7"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    // The application answers 5 and the last receiver -1, the others 1. The zero expected below
    // therefore cannot be one of their answers, and the full log shows that no answer ends the
    // round.
    Named app(log, "app", 5), properties(log, "properties"), project(log, "project"),
        ddp(log, "ddp"), mcdc(log, "mcdc", -1);
    // Visibility is asked through a callback instead of being stored as a flag; the second case
    // leaves out just the properties entry and keeps the order of the rest.
    CKvtRoute route{&app, &properties, [&] { return c.propertiesVisible; }, &project, &ddp, &mcdc};
    CKvtMsg message(kBroadcastRefresh);
    EXPECT_EQ(DispatchKvtMsg(route, kBroadcastRefresh, message), 0);
    EXPECT_EQ(log, c.expected);
  }
}

TEST(Broadcast, PassesOverMissingReceivers) {
  std::vector<std::string> log;
  Named project(log, "project");
  // A default route has every receiver unset, so each one the test needs is filled in by hand.
  CKvtRoute route;
  route.projectBar = &project;
  Named properties(log, "properties");
  route.properties = &properties;  // without a visibility test it is never reached
  CKvtMsg message(kBroadcastProjectLoaded);
  EXPECT_EQ(DispatchKvtMsg(route, 0, message), 0);
  EXPECT_EQ(log, std::vector<std::string>{"project 0"});
}

TEST(Broadcast, ReceiverDefaultPassesOnAndAnswersZero) {
  class Counting : public CKvtReceiver {
   public:
    // Returns the value it stores, so the test can see both that the call arrived and that its
    // answer was handed back unchanged by ReceiveKvtMsg.
    int PassOnKvtMsg(int kind, CKvtMsg& /*message*/) override { return passed = kind; }
    int passed = -1;
  } counting;
  CKvtMsg message(kBroadcastRemoving);
  EXPECT_EQ(counting.ReceiveKvtMsg(kBroadcastRemoving, message), kBroadcastRemoving);
  EXPECT_EQ(counting.passed, kBroadcastRemoving);
  // A receiver that overrides nothing shows the base answer of PassOnKvtMsg, which is 0.
  CKvtReceiver plain;
  EXPECT_EQ(plain.ReceiveKvtMsg(kBroadcastRemoving, message), 0);
}

// The three wrapper types tell the constructors apart; a bare pointer could not say whether it is
// meant as sender, data or owner.
TEST(Broadcast, ConstructorsSetOneFieldAndLeaveTheRestNull) {
  int a = 0, b = 0, c = 0;
  const CKvtMsg bySender(kBroadcastSelection, KvtSender{&a});
  const CKvtMsg byData(kBroadcastExpand, KvtData{&b});
  const CKvtMsg byOwner(kBroadcastObjectsAdded, KvtOwner{&c});
  EXPECT_EQ(bySender.sender, &a);
  EXPECT_EQ(bySender.data, nullptr);
  EXPECT_EQ(bySender.owner, nullptr);
  EXPECT_EQ(byData.data, &b);
  EXPECT_EQ(byData.sender, nullptr);
  EXPECT_EQ(byOwner.owner, &c);
  EXPECT_EQ(byOwner.data, nullptr);
  EXPECT_EQ(byOwner.spare, 0);
  // The selection message takes the view code and a plain sender pointer, and must still fill the
  // fields of its base.
  const CCvwkSelMsg selection(kBroadcastOpenView, kViewTests, &a);
  EXPECT_EQ(selection.kind, kBroadcastOpenView);
  EXPECT_EQ(selection.viewCode, 5);
  EXPECT_EQ(selection.sender, &a);
  const CKvtErrorMsg error(198, kShowStatus);
  EXPECT_EQ(error.kind, kBroadcastError);
  // No replacement texts were given, so the count is 0; KvtErrorText then leaves the marks alone.
  EXPECT_EQ(error.arguments, 0);
}

// The send goes through the main thread's queue and returns once the receivers have run there.
TEST(Broadcast, IsSentToTheMainThreadAndWaitsForIt) {
  class SendingUi : public mrv::test::RecordingUi {
   public:
    // Runs the call at once between two log entries. "app 2" standing between "send" and "sent"
    // shows that the receivers ran inside the send and not before or after it.
    void SendToMain(std::function<void()> call) override {
      log.push_back("send");
      call();
      log.push_back("sent");
    }
    std::vector<std::string> log;
  } ui;
  // Shares the log of the fake UI, which puts the receiver's entry in one sequence with the send.
  Named app(ui.log, "app");
  CKvtRoute route;
  route.application = &app;
  CKvtMsg message(kBroadcastProjectClosed);
  EXPECT_EQ(BroadcastKvtMsg(ui, route, kBroadcastProjectClosed, message), 0);
  EXPECT_EQ(ui.log, (std::vector<std::string>{"send", "app 2", "sent"}));
}

// Writes each output as one line, so a single list shows which outputs were used, with what values
// and in which order.
class TextDisplay : public CKvtTextDisplay {
 public:
  void ShowBox(const SString& text) override { log.push_back("box " + AString(text)); }
  void SetStatusText(const SString& text) override { log.push_back("status " + AString(text)); }
  void Beep(int hertz, int ms) override {
    log.push_back("beep " + std::to_string(hertz) + " " + std::to_string(ms));
  }
  std::vector<std::string> log;
};

TEST(Broadcast, TextsAreShownAsTheDisplayFlagsAsk) {
  struct Case {
    int flags;
    std::vector<std::string> expected;
  };
  // The order is box, status, beep whichever flags are combined, and a flag value of 0 shows
  // nothing. The beep carries its pitch and length, 440 and 200.
  const Case cases[] = {
      {0, {}},
      {kShowBox, {"box Report generated"}},
      {kShowBox | kShowStatus, {"box Report generated", "status Report generated"}},
      {kShowStatus | kShowBeep, {"status Report generated", "beep 440 200"}},
      {kShowBox | kShowStatus | kShowBeep,
       {"box Report generated", "status Report generated", "beep 440 200"}},
  };
  for (const Case& c : cases) {
    TextDisplay display;
    ShowKvtError(CKvtErrorMsg(198, c.flags), SString(u"Report generated"), display);
    // The flags are printed on failure, as the cases share one line of code.
    EXPECT_EQ(display.log, c.expected) << c.flags;
  }
}

TEST(Broadcast, ArgumentsReplacePercentOneAndTwo) {
  // The marks may stand in any order and repeat: %2 becomes 12 at the front, and both %1 become
  // a.c.
  const CKvtErrorMsg two(1, kShowStatus, SString(u"a.c"), SString(u"12"));
  EXPECT_EQ(AString(KvtErrorText(two, SString(u"%2 errors in %1 (%1)"))), "12 errors in a.c (a.c)");
  // Without arguments the text stands as it is, marks included.
  const CKvtErrorMsg none(1, kShowStatus);
  EXPECT_EQ(AString(KvtErrorText(none, SString(u"100%1 done"))), "100%1 done");
}

}  // namespace
