#include "hostcommon/launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "nubbase/format.h"

namespace {

class Recorder : public IProcessOwner {
 public:
  void OnOutputLine(const char16_t* line) override { events.push_back("out " + nub::ToUtf8(line)); }
  void OnErrorLine(const char16_t* line) override { events.push_back("err " + nub::ToUtf8(line)); }
  void OnProcessFinished(int code) override {
    events.push_back("end " + std::to_string(code));
    finished = true;
  }
  std::vector<std::string> events;
  bool finished = false;
};

TEST(CommandLine, Splitting) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"mvresults \"/p/my project.wkp\"", {"mvresults", "/p/my project.wkp"}},
      {"  a   b\tc ", {"a", "b", "c"}},
      {"say \"a \\\"quoted\\\" word\"", {"say", "a \"quoted\" word"}},
      {"empty \"\" end", {"empty", "", "end"}},
      {"no;shell|here $HOME", {"no;shell|here", "$HOME"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(Launcher, LinesAndTheEndArriveOnTheLoopInOrder) {
  CHostLoop loop;
  Recorder owner;
  CProcessLauncher launcher(&owner, loop);
  ASSERT_TRUE(launcher.Go(u"/bin/sh -c \"echo out-line; sleep 0.1; echo err-line >&2; exit 3\"",
                          nullptr, 1, 1, 0, 0, 0))
      << launcher.Error();
  EXPECT_TRUE(owner.events.empty());  // nothing arrives outside the loop
  EXPECT_EQ(CProcessLauncher::GetRunningCount(), 1);
  ASSERT_TRUE(loop.RunUntil([&] { return owner.finished; }, std::chrono::seconds(20)));
  EXPECT_EQ(owner.events, (std::vector<std::string>{"out out-line", "err err-line", "end 3"}));
  EXPECT_FALSE(launcher.IsRunning());
  EXPECT_EQ(CProcessLauncher::GetRunningCount(), 0);
}

TEST(Launcher, LastLineWithoutNewlineAndCarriageReturns) {
  CHostLoop loop;
  Recorder owner;
  CProcessLauncher launcher(&owner, loop);
  ASSERT_TRUE(launcher.Go(u"/bin/printf \"a\\r\\nb\"", nullptr, 1, 1, 0, 0, 0)) << launcher.Error();
  ASSERT_TRUE(loop.RunUntil([&] { return owner.finished; }, std::chrono::seconds(20)));
  EXPECT_EQ(owner.events, (std::vector<std::string>{"out a", "out b", "end 0"}));
}

TEST(Launcher, KillEndsAChildThatIgnoresTerm) {
  CHostLoop loop;
  Recorder owner;
  CProcessLauncher launcher(&owner, loop);
  launcher.SetGracePeriod(std::chrono::milliseconds(300));
  ASSERT_TRUE(launcher.Go(u"/bin/sh -c \"trap '' TERM; echo ready; while :; do sleep 0.05; done\"",
                          nullptr, 1, 1, 0, 0, 0));
  ASSERT_TRUE(loop.RunUntil([&] { return !owner.events.empty(); }, std::chrono::seconds(20)));
  const auto start = std::chrono::steady_clock::now();
  launcher.Kill();
  ASSERT_TRUE(loop.RunUntil([&] { return owner.finished; }, std::chrono::seconds(20)));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(250));
  EXPECT_EQ(owner.events.back(), "end " + std::to_string(128 + 9));
}

TEST(Launcher, ProgramThatCannotStartFails) {
  CHostLoop loop;
  Recorder owner;
  CProcessLauncher launcher(&owner, loop);
  EXPECT_FALSE(launcher.Go(u"/nonexistent/tool -x", nullptr, 1, 1, 0, 0, 0));
  EXPECT_NE(launcher.Error().find("no such file"), std::string::npos) << launcher.Error();
  EXPECT_EQ(CProcessLauncher::GetRunningCount(), 0);
}

// Without an owner the process runs on its own; the launcher only learns of its end.
TEST(Launcher, WithoutOwnerNothingIsReported) {
  CHostLoop loop;
  CProcessLauncher launcher(nullptr, loop);
  ASSERT_TRUE(launcher.Go(u"/bin/sh -c \"echo hidden; exit 4\"", nullptr, 0, 0, 1, 0, 0));
  ASSERT_TRUE(loop.RunUntil([&] { return !launcher.IsRunning(); }, std::chrono::seconds(20)));
}

}  // namespace
