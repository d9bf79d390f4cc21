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

// A -mode the line cannot take: the reader says so and the run ends at once.
TEST_F(RelayRun, ASerialModeThatCannotBeSetEndsTheRun) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  Relay relay(dir_.Path(), {"-serial", ptsname(master), "-mode", "9600,Q,8,1"}, "2");
  EXPECT_EQ(relay.Wait(), 0);
  close(master);
  EXPECT_NE(relay.Err().find("BuildCommDCB error : (22)\n--> Closing connection (2)\n"),
            std::string::npos)
      << relay.Err();
}

}  // namespace
