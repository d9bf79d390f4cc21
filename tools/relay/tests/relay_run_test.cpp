// mvrelay run as the coverage checker runs it: the probe channel in KVTTMP (a descriptor it
// inherits, or a FIFO it opens) read by the test, which is also the target, over loopback TCP
// and over a pseudo-terminal standing in for a serial line.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mrv_test/loopback.h"
#include "mrv_test/support.h"

namespace {

namespace fs = std::filesystem;
using mrv::test::ConnectLoopback;
using mrv::test::FreeLoopbackPort;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kRelay = std::string(MRV_INSTALL_DIR) + "/bin/mvrelay";

// Reads a descriptor to its end on a thread of its own.
class Collector {
 public:
  explicit Collector(int fd) : fd_(fd), thread_([this] { Run(); }) {}
  ~Collector() {
    thread_.join();
    close(fd_);
  }
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;
  std::string Text() {
    std::lock_guard<std::mutex> hold(lock_);
    return text_;
  }
  // Waits (10 s at most) until n bytes have come.
  bool WaitFor(size_t n) {
    for (auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(5ms))
      if (Text().size() >= n) return true;
    return false;
  }

 private:
  void Run() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      std::lock_guard<std::mutex> hold(lock_);
      text_.append(buffer, static_cast<size_t>(n));
    }
  }
  int fd_;
  std::mutex lock_;
  std::string text_;
  std::thread thread_;
};

// One run of the program: its standard output and error streams go to files of the scratch
// folder.
class Relay {
 public:
  // kvttmp: the value of KVTTMP (none: unset); keep: a descriptor the program inherits.
  Relay(const fs::path& dir, const std::vector<std::string>& args,
        std::optional<std::string> kvttmp, int keep = -1)
      : out_(dir / "out"), err_(dir / "err") {
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      if (keep >= 0) fcntl(keep, F_SETFD, 0);
      if (kvttmp)
        setenv("KVTTMP", kvttmp->c_str(), 1);
      else
        unsetenv("KVTTMP");
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(kRelay.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(kRelay.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Relay() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // The exit status, once the program has ended (20 s at most; -1 when it had not).
  int Wait() {
    for (auto end = Clock::now() + 20s; !status_ && Clock::now() < end;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      else
        std::this_thread::sleep_for(10ms);
    }
    return status_.value_or(-1);
  }
  void Signal(int signal) const { kill(pid_, signal); }
  pid_t Pid() const { return pid_; }
  std::string Out() const { return mrv::test::ReadFile(out_); }
  std::string Err() const { return mrv::test::ReadFile(err_); }
  // Waits until the standard output holds n bytes.
  bool WaitForOut(size_t n) const {
    for (auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(5ms)) {
      std::error_code error;
      if (fs::file_size(out_, error) >= n && !error) return true;
    }
    return false;
  }

 private:
  fs::path out_;
  fs::path err_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Sends each piece as a write of its own, a little apart, so that the relay reads them apart.
void SendPieces(int fd, const std::vector<std::string>& pieces) {
  for (const std::string& p : pieces) {
    ASSERT_EQ(write(fd, p.data(), p.size()), static_cast<ssize_t>(p.size()));
    std::this_thread::sleep_for(30ms);
  }
}

struct Transfer {
  const char* name;
  std::vector<std::string> options;
  std::vector<std::string> pieces;
  std::string out;
  std::string probe;
};

// The trace of the sample project's run as a target sends it, with a console line between.
const std::string kTrace = "V\n3\nA\n1\nmain\n1\n1\nJJ/MM/AA-HH:MM:SS\nX\n1\n2\n#\n";

std::vector<Transfer> Transfers() {
  std::string big;
  for (int i = 0; i < 3000; ++i) big += "@@X\n" + std::to_string(i) + "\n";
  std::string bigProbe;
  for (int i = 0; i < 3000; ++i) bigProbe += "X\n";
  std::string bigOut;
  for (int i = 0; i < 3000; ++i) bigOut += std::to_string(i) + "\n";
  return {
      {"without prefix, byte for byte",
       {},
       {kTrace.substr(0, 7), kTrace.substr(7), "\r\n\x01"},
       "",
       kTrace + "\r\n\x01"},
      {"two-character prefix", {"-prefix", "@@"}, {"@@abc\nhello\n"}, "hello\n", "abc\n"},
      {"prefix split across reads",
       {"-prefix", "@@"},
       {"@", "@abc\nhel", "lo\n"},
       "hello\n",
       "abc\n"},
      {"part of the prefix: the line whole to the standard output",
       {"-prefix", "@@"},
       {"@", "x\n@@y\n@"},
       "@x\n@",
       "y\n"},
      {"many lines", {"-prefix", "@@"}, {big}, bigOut, bigProbe},
  };
}

class RelayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kRelay)) GTEST_SKIP() << "no " << kRelay;
  }
  mrv::test::ScratchDir dir_{"mrv_relay"};
};

// The probe channel as a descriptor the program inherits.
TEST_F(RelayRun, TcpIntoAnInheritedDescriptor) {
  for (const Transfer& t : Transfers()) {
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    const int port = FreeLoopbackPort();
    std::vector<std::string> args = {"-tcp", "-host", "127.0.0.1", "-port", std::to_string(port)};
    args.insert(args.end(), t.options.begin(), t.options.end());
    Relay relay(dir_.Path(), args, std::to_string(pipeFds[1]), pipeFds[1]);
    close(pipeFds[1]);
    Collector probe(pipeFds[0]);
    const int target = ConnectLoopback(port);
    ASSERT_GE(target, 0) << t.name;
    SendPieces(target, t.pieces);
    close(target);
    EXPECT_EQ(relay.Wait(), 0) << t.name << relay.Err();
    EXPECT_TRUE(probe.WaitFor(t.probe.size())) << t.name;
    EXPECT_EQ(probe.Text(), t.probe) << t.name;
    EXPECT_EQ(relay.Out(), t.out) << t.name;
    const std::string err = relay.Err();
    EXPECT_NE(err.find("tcp: connection from 127.0.0.1 port "), std::string::npos) << err;
    EXPECT_NE(err.find("--> Closing connection (2)\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("every address"), std::string::npos) << err;
  }
}

// The probe channel as the checker's FIFO, opened by its path; without -host every address
// listens, and the program says so.
TEST_F(RelayRun, TcpIntoAFifoOnEveryAddress) {
  const std::string fifo = dir_ / "probe.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int port = FreeLoopbackPort();
  Relay relay(dir_.Path(), {"-port", std::to_string(port), "-prefix", "@@", "-log", dir_ / "log"},
              fifo);
  const int reader = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);  // meets the program's open
  ASSERT_GE(reader, 0);
  Collector probe(reader);
  const int target = ConnectLoopback(port);
  ASSERT_GE(target, 0);
  // Every trace line marked, a console line among them, cut into reads of 7 bytes.
  std::string sent;
  for (size_t from = 0; from < kTrace.size();) {
    const size_t end = kTrace.find('\n', from) + 1;
    sent += "@@" + kTrace.substr(from, end - from);
    if (from == 0) sent += "console\n";
    from = end;
  }
  std::vector<std::string> pieces;
  for (size_t at = 0; at < sent.size(); at += 7) pieces.push_back(sent.substr(at, 7));
  SendPieces(target, pieces);
  close(target);
  EXPECT_EQ(relay.Wait(), 0) << relay.Err();
  EXPECT_TRUE(probe.WaitFor(kTrace.size()));
  EXPECT_EQ(probe.Text(), kTrace);
  EXPECT_EQ(relay.Out(), "console\n");
  const std::string err = relay.Err();
  const std::string warning = "tcp: warning: port " + std::to_string(port) +
                              " listens on every address of this machine (-host 127.0.0.1 "
                              "restricts it)\n";
  EXPECT_NE(err.find(warning), std::string::npos) << err;
  // The trace file has the messages and the transfer.
  const std::string log = mrv::test::ReadFile(dir_.Path() / "log");
  for (const char* line :
       {"prefix string: \"@@\"\n", "tcp connection: host <none>, port \"", "do not force bind\n",
        "connection established on file descriptor\n", "beginning transfer\n",
        "ComCtxTcpReadProc executing winthin thread ", "ComCtxTcpReadProc writing in queue (",
        "  QueueWrite to cvwk (", "  QueueWrite to stdout (", "--> Closing connection (2)\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// A probe channel whose reader has gone: the write fails and the run ends with status 1.
TEST_F(RelayRun, AFailedWriteEndsTheRunWithStatusOne) {
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  close(pipeFds[0]);
  const int port = FreeLoopbackPort();
  Relay relay(dir_.Path(), {"-host", "127.0.0.1", "-port", std::to_string(port)},
              std::to_string(pipeFds[1]), pipeFds[1]);
  close(pipeFds[1]);
  const int target = ConnectLoopback(port);
  ASSERT_GE(target, 0);
  SendPieces(target, {kTrace});
  EXPECT_EQ(relay.Wait(), 1);
  close(target);
  const std::string err = relay.Err();
  EXPECT_NE(err.find("write to cvwk: Broken pipe\n--> Closing connection (1)\n"), std::string::npos)
      << err;
}

// Ctrl+C during the transfer ends it through the ending routine.
TEST_F(RelayRun, AnInterruptEndsTheTransfer) {
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  const int port = FreeLoopbackPort();
  Relay relay(dir_.Path(), {"-host", "127.0.0.1", "-port", std::to_string(port)},
              std::to_string(pipeFds[1]), pipeFds[1]);
  close(pipeFds[1]);
  Collector probe(pipeFds[0]);
  const int target = ConnectLoopback(port);
  ASSERT_GE(target, 0);
  SendPieces(target, {kTrace});
  ASSERT_TRUE(probe.WaitFor(kTrace.size()));
  relay.Signal(SIGINT);
  EXPECT_EQ(relay.Wait(), 0);
  close(target);
  EXPECT_EQ(probe.Text(), kTrace);
  EXPECT_NE(relay.Err().find("--> Closing connection (2)\n"), std::string::npos) << relay.Err();
}

// A pseudo-terminal stands in for the serial line: the test writes on its master side.
TEST_F(RelayRun, SerialLineIntoAnInheritedDescriptor) {
  for (const Transfer& t : Transfers()) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string line = ptsname(master);
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    std::vector<std::string> args = {"-serial", line, "-mode", "115200,N,8,1"};
    args.insert(args.end(), t.options.begin(), t.options.end());
    Relay relay(dir_.Path(), args, std::to_string(pipeFds[1]), pipeFds[1]);
    close(pipeFds[1]);
    Collector probe(pipeFds[0]);
    // The line is the program's once it is raw.
    bool raw = false;
    for (auto end = Clock::now() + 10s; !raw && Clock::now() < end;
         std::this_thread::sleep_for(10ms)) {
      termios state{};
      raw = tcgetattr(master, &state) == 0 && !(state.c_lflag & ICANON);
    }
    ASSERT_TRUE(raw) << t.name << relay.Err();
    SendPieces(master, t.pieces);
    // Closing the master hangs the line up, which drops what was not read yet.
    EXPECT_TRUE(probe.WaitFor(t.probe.size())) << t.name;
    // (a line start held back as a possible prefix comes out only at the end)
    const size_t lines = t.out.rfind('\n') == std::string::npos ? 0 : t.out.rfind('\n') + 1;
    EXPECT_TRUE(relay.WaitForOut(lines)) << t.name;
    close(master);
    EXPECT_EQ(relay.Wait(), 0) << t.name << relay.Err();
    EXPECT_EQ(probe.Text(), t.probe) << t.name;
    EXPECT_EQ(relay.Out(), t.out) << t.name;
    EXPECT_NE(relay.Err().find("--> Closing connection (2)\n"), std::string::npos) << relay.Err();
  }
}

// A serial line that cannot be opened or set: the reader says so and the run ends at once,
// with status 1.
TEST_F(RelayRun, ASerialLineThatCannotBeUsedEndsTheRunWithStatusOne) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string line = ptsname(master), missing = dir_ / "no-such-tty";
  const struct {
    std::vector<std::string> args;
    std::string messages;
  } cases[] = {
      {{"-serial", line, "-mode", "9600,Q,8,1"},
       "BuildCommDCB error : (22)\n--> Closing connection (2)\n"},
      {{"-serial", missing},
       "Error opening serial port " + missing +
           " : (2)\nSetComMask error : (2)\n--> Closing connection (2)\n"},
  };
  for (const auto& c : cases) {
    Relay relay(dir_.Path(), c.args, "2");
    EXPECT_EQ(relay.Wait(), 1) << c.args[1];
    EXPECT_NE(relay.Err().find(c.messages), std::string::npos) << relay.Err();
  }
  close(master);
}

// Ctrl+C while the program waits for the target to connect ends it through the ending routine.
TEST_F(RelayRun, AnInterruptBeforeThePeerConnectsEndsTheRun) {
  const int port = FreeLoopbackPort();
  const fs::path log = dir_ / "log";
  Relay relay(dir_.Path(), {"-host", "127.0.0.1", "-port", std::to_string(port), "-log", log}, "2");
  bool listening = false;
  for (auto end = Clock::now() + 10s; !listening && Clock::now() < end;
       std::this_thread::sleep_for(10ms))
    listening =
        fs::exists(log) && mrv::test::ReadFile(log).find("listening on port") != std::string::npos;
  ASSERT_TRUE(listening) << relay.Err();
  relay.Signal(SIGINT);
  EXPECT_EQ(relay.Wait(), 0);
  EXPECT_EQ(relay.Err(), "--> Closing connection (2)\n");
}

// The resident memory of a process, from its status file: "VmHWM" (the peak) or "VmRSS", in kB.
long MemoryKb(pid_t pid, const std::string& field) {
  const std::string status = mrv::test::ReadFile("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find(field + ":");
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + field.size() + 1);
}

// Lines of 16 bytes that count up ("000000000000001\n", ...): the next ones, into a buffer.
class CountingLines {
 public:
  void Fill(char* out, size_t lines) {
    for (size_t i = 0; i < lines; ++i, out += sizeof line_) {
      Next();
      std::memcpy(out, line_, sizeof line_);
    }
  }
  // Whether text (whole lines) holds the next lines.
  bool Check(const char* text, size_t lines) {
    for (size_t i = 0; i < lines; ++i, text += sizeof line_) {
      Next();
      if (std::memcmp(text, line_, sizeof line_) != 0) return false;
    }
    return true;
  }

 private:
  void Next() {
    for (int i = 14; i >= 0 && ++line_[i] > '9'; --i) line_[i] = '0';
  }
  char line_[16] = {'0', '0', '0', '0', '0', '0', '0', '0',
                    '0', '0', '0', '0', '0', '0', '0', '\n'};
};

// A target that sends 1 GB as fast as it can while the probe channel is not read for a while and
// then read as fast as may be: the program stops reading the socket while its queue is full, so
// its memory stays small, and every line arrives in order. Bounded: the sender stops after 1 GB
// or 90 s.
TEST_F(RelayRun, AFastTargetIsHeldBackByTheQueuesBound) {
  constexpr size_t kLines = (size_t{1} << 30) / 16, kChunkLines = 65536;
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  const int port = FreeLoopbackPort();
  Relay relay(dir_.Path(), {"-host", "127.0.0.1", "-port", std::to_string(port)},
              std::to_string(pipeFds[1]), pipeFds[1]);
  close(pipeFds[1]);
  const int target = ConnectLoopback(port);
  ASSERT_GE(target, 0);
  const auto deadline = Clock::now() + 90s;
  size_t sent = 0;
  std::thread sender([&] {
    CountingLines lines;
    std::vector<char> chunk(kChunkLines * 16);
    for (; sent < kLines && Clock::now() < deadline; sent += kChunkLines) {
      lines.Fill(chunk.data(), kChunkLines);
      for (size_t at = 0; at < chunk.size();) {
        const ssize_t n = send(target, chunk.data() + at, chunk.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
          shutdown(target, SHUT_WR);
          return;
        }
        at += static_cast<size_t>(n);
      }
    }
    if (sent < kLines) shutdown(target, SHUT_WR);  // stopped short: the program ends all the same
  });
  // Not read for 2 s: unbounded, the queue would hold what loopback carries meanwhile.
  std::this_thread::sleep_for(2s);
  const long heldWhileBlocked = MemoryKb(relay.Pid(), "VmRSS");
  CountingLines expected;
  std::vector<char> buffer(1 << 20);
  size_t have = 0, received = 0;
  bool inOrder = true;
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer.data() + have, buffer.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
    const size_t whole = have / 16;
    inOrder = inOrder && expected.Check(buffer.data(), whole);
    received += whole;
    std::memmove(buffer.data(), buffer.data() + whole * 16, have - whole * 16);
    have -= whole * 16;
    if (received == kLines) {
      // Everything has come through: the peak before the program ends.
      EXPECT_LT(MemoryKb(relay.Pid(), "VmHWM"), 64 * 1024);
      shutdown(target, SHUT_WR);
    }
  }
  sender.join();
  close(target);
  close(pipeFds[0]);
  EXPECT_EQ(relay.Wait(), 0) << relay.Err();
  EXPECT_EQ(sent, kLines) << "the sender stopped at the time limit";
  EXPECT_EQ(received, sent);
  EXPECT_EQ(have, 0u);
  EXPECT_TRUE(inOrder);
  EXPECT_GT(heldWhileBlocked, 0);
  EXPECT_LT(heldWhileBlocked, 64 * 1024);
}

}  // namespace
