// The workbench's one thread: a loop over descriptors, timers and posted calls, and the process
// launcher whose output lines and end arrive on it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/process.h"

// The loop of the thread. Callbacks run from RunOnce only, never from inside a call that adds
// them.
class CHostLoop {
 public:
  using FdCallback = std::function<void(short revents)>;
  using Callback = std::function<void()>;

  // The thread's loop.
  static CHostLoop& Instance();

  CHostLoop() = default;
  CHostLoop(const CHostLoop&) = delete;
  CHostLoop& operator=(const CHostLoop&) = delete;

  // Calls back when the descriptor is readable (or closed); answers an id for UnwatchFd.
  int WatchFd(int fd, FdCallback callback);
  void UnwatchFd(int id);
  int AddTimer(std::chrono::milliseconds delay, Callback callback);
  void CancelTimer(int id);
  void Post(Callback callback);
  // The program's own events (the window system's), run on every round; true when it did work.
  void SetPump(std::function<bool()> pump) { pump_ = std::move(pump); }

  // One round: posted calls, ready descriptors and due timers, waiting at most timeout for
  // something to happen. True when something ran.
  bool RunOnce(std::chrono::milliseconds timeout);
  // Runs rounds until done() is true (true) or the time limit has passed (false).
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  // Whether anything is watched, timed or posted.
  bool HasWork() const { return !fds_.empty() || !timers_.empty() || !posted_.empty(); }

 private:
  struct Watch {
    int id;
    int fd;
    FdCallback callback;
  };
  struct Timer {
    int id;
    std::chrono::steady_clock::time_point due;
    Callback callback;
  };
  int nextId_ = 1;
  std::vector<Watch> fds_;
  std::vector<Timer> timers_;
  std::vector<Callback> posted_;
  std::function<bool()> pump_;
};

// Receives a launched process's lines (without their line ends) and its end.
class IProcessOwner {
 public:
  virtual ~IProcessOwner() = default;
  virtual void OnOutputLine(const char16_t* line) = 0;
  virtual void OnErrorLine(const char16_t* line) = 0;
  // The exit code; 128 + the signal for a child killed by one.
  virtual void OnProcessFinished(int code) = 0;
};

// Splits a command line into words: blanks separate, double quotes group (and are dropped), a
// backslash before a double quote keeps it. No shell sees the line.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// One child process started from a command line. With an owner, its standard output and error
// come back line by line and its end once, on the loop; without one it runs on its own.
class CProcessLauncher {
 public:
  explicit CProcessLauncher(IProcessOwner* owner, CHostLoop& loop = CHostLoop::Instance());
  CProcessLauncher(const CProcessLauncher&) = delete;
  CProcessLauncher& operator=(const CProcessLauncher&) = delete;
  // Stops watching; a child still running is killed.
  ~CProcessLauncher();

  // Starts the command line in directory (null or empty: ours). capture: output and error lines
  // go to the owner; notify: the end goes to the owner. The other flags are accepted and unused.
  // False with Error() when the program cannot be started.
  bool Go(const char16_t* commandLine, const char16_t* directory, int capture, int notify,
          int detached, int reserved1, int reserved2);
  // The same with the program's arguments already split (argv[0] the program).
  bool GoArgv(const std::vector<std::string>& argv, const char16_t* directory, int capture,
              int notify);
  // SIGTERM now, SIGKILL once the grace period has passed and the child is still there.
  void Kill();
  bool IsRunning() const { return running_; }
  const std::string& Error() const { return error_; }
  void SetGracePeriod(std::chrono::milliseconds grace) { grace_ = grace; }

  // Launchers that run with an end still to report, in this process.
  static int GetRunningCount();

 private:
  void OnReadable(int stream);
  void Flush(int stream, bool atEnd);
  void CheckEnd();
  void Finish(int code);

  IProcessOwner* owner_;
  CHostLoop& loop_;
  plat::Process process_;
  bool running_ = false;
  bool notify_ = false;
  int watch_[2] = {0, 0};
  bool open_[2] = {false, false};
  std::string pending_[2];
  int pollTimer_ = 0;
  std::chrono::milliseconds pollDelay_{1};  // grows to 10 ms while the child lingers
  int killTimer_ = 0;
  std::chrono::milliseconds grace_{2000};
  std::string error_;
};
