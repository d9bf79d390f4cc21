// Process launching with argument vectors. No function here builds or runs a shell command
// line: outside text (file names, options) reaches the child as separate arguments.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ProcessStatus {
  bool started = false;  // false: the program could not be started (see error)
  int exitCode = -1;     // exit status when the child exited normally
  int signal = 0;        // signal number when the child was killed by a signal
  std::string error;     // why it could not be started or waited for
  // True only for a normal exit with status 0. A child killed by a signal is a failure.
  bool Ok() const { return started && signal == 0 && exitCode == 0; }
  // A status for callers that must report one number: the exit code, 128+signal when killed,
  // 127 when the program could not be started.
  int Code() const;
};

struct SpawnOptions {
  std::string workingDirectory;  // empty: inherit
  std::vector<std::string>
      extraEnv;  // "NAME=value" entries added to (or replacing) the environment
  std::optional<std::string> stdinFile;   // redirect standard input from this file
  std::optional<std::string> stdoutFile;  // redirect standard output to this file (truncated)
  std::optional<std::string> stderrFile;  // redirect standard error to this file (truncated)
  bool stderrToStdout = false;            // send standard error where standard output goes
  // Descriptors of ours that the child keeps open at the same numbers, whatever their
  // close-on-exec flag; no other child gets them through this.
  std::vector<int> keepDescriptors;
};

// Starts argv[0] (looked up in PATH when it holds no '/') and waits for it.
ProcessStatus RunProcess(const std::vector<std::string>& argv, const SpawnOptions& options = {});

// A child process with optional pipes to its standard input and from its standard output and
// standard error.
class Process {
 public:
  enum Pipes { kNone = 0, kStdin = 1, kStdout = 2, kStderr = 4 };
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();  // closes the pipes and waits for a child still running

  // Starts the child; false with Error() set when it cannot be started.
  bool Start(const std::vector<std::string>& argv, int pipes, const SpawnOptions& options = {});
  // Descriptors of the pipes (-1 when not requested or closed); ownership stays with the Process.
  int StdinFd() const { return stdinFd_; }
  int StdoutFd() const { return stdoutFd_; }
  int StderrFd() const { return stderrFd_; }
  // A stdio stream over the child's standard output (owned by the Process), or nullptr.
  FILE* StdoutStream();
  void CloseStdin();
  // Writes all of data to the child's standard input; false when that pipe is not open or the
  // child no longer reads it (no SIGPIPE reaches the caller).
  bool WriteStdin(std::string_view data);
  // Reads the child's standard output up to its end.
  std::string ReadStdout();
  // Sends sig to a child not yet waited for; false when there is none.
  bool Kill(int sig);
  // Closes the pipes that are still open and waits for the child.
  ProcessStatus Wait();
  // The child's status when it has ended (it is then waited for), nothing while it runs.
  std::optional<ProcessStatus> TryWait();
  int Pid() const { return pid_; }
  const std::string& Error() const { return error_; }

 private:
  int pid_ = -1;
  int stdinFd_ = -1;
  int stdoutFd_ = -1;
  int stderrFd_ = -1;
  FILE* stdoutStream_ = nullptr;
  std::string error_;
  bool waited_ = false;
  ProcessStatus status_;

  void ClosePipes();
  void TakeStatus(int ws);
};

}  // namespace plat
