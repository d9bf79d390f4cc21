#include "caseform/counters.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "mrv_test/support.h"

namespace caseform {
namespace {

constexpr char kNotepad[] = "\\Process(notepad)\\% Processor Time";

TEST(Counters, ListKeepsOrderAndClosesGaps) {
  clsPDHQuery query("/nonexistent");
  EXPECT_EQ(query.Count(), 0);
  EXPECT_EQ(query.GetCounterData(0), "");
  EXPECT_EQ(query.GetFormatedCounter(230, "notepad", 6), kNotepad);

  EXPECT_EQ(query.AddCounter(kNotepad), 0);
  EXPECT_EQ(query.AddCounter("\\Process(bash)\\% Processor Time"), 0);
  EXPECT_EQ(query.Count(), 2);
  EXPECT_FALSE(query.RemoveCounter(2));
  EXPECT_FALSE(query.RemoveCounter(-1));
  EXPECT_TRUE(query.RemoveCounter(0));
  EXPECT_EQ(query.Count(), 1);
  EXPECT_EQ(query.Collect(), 0);
  EXPECT_EQ(query.GetCounterData(0), "");  // no such process
}

TEST(Counters, InvalidPathsAreRefused) {
  clsPDHQuery query("/nonexistent");
  for (const char* path :
       {"", "Process(a)\\% Processor Time", "\\Process(a)\\Bytes", "\\Thread(a)\\% Processor Time",
        "\\Process()\\% Processor Time", "\\Process(a)"}) {
    EXPECT_FALSE(query.IsCounterPath(path)) << path;
    EXPECT_EQ(query.AddCounter(path), -1) << path;
  }
  EXPECT_EQ(query.Count(), 0);
}

TEST(Counters, ValuesByType) {
  struct Case {
    double value;
    uint32_t type;
    const char* text;
  } const cases[] = {
      {12.25, 0x500 | kCounterDecimal | kCounterPercent, "12.25%"},
      {255, kCounterHex, "FF"},
      {254.6, kCounterHex, "FF"},
      {3, kCounterDecimal | kCounterPerSecond, "3/sec"},
      {0.5, kCounterDecimal | kCounterSeconds, "0.5secs"},
      {1234567, kCounterDecimal, "1234567"},
      {1, kCounterText | kCounterDecimal, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCounterValue(c.value, c.type), c.text) << c.text;
}

// A fake process folder: stat lines whose times the test sets, on a clock it moves.
TEST(Counters, ProcessorTimeBetweenTwoCollections) {
  mrv::test::ScratchDir proc("counters_proc");
  const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  auto process = [&](int pid, const std::string& exe, double ticks) {
    std::filesystem::create_directories(proc.Path() / std::to_string(pid));
    if (!std::filesystem::is_symlink(proc.Path() / std::to_string(pid) / "exe"))
      std::filesystem::create_symlink(exe, proc.Path() / std::to_string(pid) / "exe");
    proc.Write(std::to_string(pid) + "/stat",
               std::to_string(pid) + " (odd) name) S 1 1 1 0 -1 0 0 0 0 0 " +
                   std::to_string(static_cast<long>(ticks)) + " 0 0 0 20 0 1 0\n");
  };
  double now = 100;
  clsPDHQuery query(proc.Path().string(), [&] { return now; });
  process(10, "/usr/bin/tool.bin", 0);
  process(11, "/usr/bin/tool.bin", 0);
  ASSERT_EQ(query.AddCounter(query.GetFormatedCounter(230, "tool", 6)), 0);
  ASSERT_EQ(query.AddCounter("\\Process(tool#1)\\% Processor Time"), 0);
  query.Collect();
  EXPECT_EQ(query.GetCounterData(0), "");    // one collection gives no rate
  process(10, "/usr/bin/tool.bin", hz / 2);  // half a second of processor time in one second
  process(11, "/usr/bin/tool.bin", hz / 4);
  now += 1;
  query.Collect();
  EXPECT_EQ(query.GetCounterData(0), "50%");
  EXPECT_EQ(query.GetCounterData(1), "25%");
  std::filesystem::remove_all(proc.Path() / "11");
  now += 1;
  query.Collect();
  EXPECT_EQ(query.GetCounterData(1), "");  // the process is gone
}

// Real processes: a shell that spins and one that waits, each under a name of its own.
TEST(Counters, BusyAndIdleChildren) {
  mrv::test::ScratchDir bin("counters_bin");
  const std::string tag = std::to_string(getpid());
  auto child = [&](const std::string& name, const char* script) {
    const std::string program = (bin.Path() / name).string();
    std::filesystem::copy_file("/bin/sh", program);
    const pid_t pid = fork();
    if (pid == 0) {
      execl(program.c_str(), name.c_str(), "-c", script, static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  };
  const pid_t busy = child("busy" + tag, "while :; do :; done");
  const pid_t idle = child("idle" + tag, "while :; do sleep 1; done");
  ASSERT_GT(busy, 0);
  ASSERT_GT(idle, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // both have run exec
  clsPDHQuery query;
  ASSERT_EQ(query.AddCounter(query.GetFormatedCounter(230, "busy" + tag, 6)), 0);
  ASSERT_EQ(query.AddCounter(query.GetFormatedCounter(230, "idle" + tag, 6)), 0);
  query.Collect();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  query.Collect();
  const std::string busyText = query.GetCounterData(0);
  const std::string idleText = query.GetCounterData(1);
  kill(busy, SIGKILL);
  kill(idle, SIGKILL);
  waitpid(busy, nullptr, 0);
  waitpid(idle, nullptr, 0);
  ASSERT_FALSE(busyText.empty());
  ASSERT_FALSE(idleText.empty());
  EXPECT_EQ(busyText.back(), '%');
  // A loaded machine shares the processor with the busy child (a sixth of a core seen under a load
  // of four processes per core); a twentieth still tells it from the idle one.
  EXPECT_GT(std::stod(busyText), 5.0) << busyText;
  EXPECT_LT(std::stod(idleText), 2.0) << idleText;
}

}  // namespace
}  // namespace caseform
