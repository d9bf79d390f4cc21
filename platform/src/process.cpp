#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/path.h"

extern char** environ;

namespace plat {

int ProcessStatus::Code() const {
  if (!started) return 127;
  if (signal != 0) return 128 + signal;
  return exitCode;
}

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

bool IsExecutableFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

// The program argv[0] names, as a path that does not depend on the child's working directory.
// A name without '/' is looked up in PATH (empty entries, which would mean the current directory,
// are skipped).
std::optional<std::string> ResolveProgram(const std::string& name, std::string& error) {
  if (name.empty()) {
    error = "empty program name";
    return std::nullopt;
  }
  if (name.find('/') != std::string::npos) {
    std::string p = path::Absolute(name);
    if (!IsExecutableFile(p)) {
      error = "cannot run '" + name +
              "': " + (path::Exists(p) ? "not an executable file" : "no such file");
      return std::nullopt;
    }
    return p;
  }
  const char* env = std::getenv("PATH");
  std::string search = env ? env : "/bin:/usr/bin";
  size_t start = 0;
  while (start <= search.size()) {
    size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    std::string dir = search.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = path::Absolute(path::Join(dir, name));
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  error = "cannot find program '" + name + "' in PATH";
  return std::nullopt;
}

// The parent's environment with extra "NAME=value" entries added or replacing theirs.
std::vector<std::string> BuildEnv(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  for (const std::string& entry : extra) {
    size_t eq = entry.find('=');
    std::string name = entry.substr(0, eq);
    std::string prefix = name + "=";
    bool replaced = false;
    for (std::string& cur : env) {
      if (cur.compare(0, prefix.size(), prefix) == 0) {
        cur = eq == std::string::npos ? prefix : entry;
        replaced = true;
        break;
      }
    }
    if (!replaced) env.push_back(eq == std::string::npos ? prefix : entry);
  }
  return env;
}

std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  out.reserve(v.size() + 1);
  for (std::string& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// A descriptor closed when it leaves scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// posix_spawn's attribute and file-action objects, destroyed with the scope.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

bool OpenRedirect(const std::string& file, int flags, Fd& fd, std::string& error) {
  int f = open(file.c_str(), flags | O_CLOEXEC, 0666);
  if (f < 0) {
    error = "cannot open '" + file + "': " + ErrnoText(errno);
    return false;
  }
  fd.Reset(f);
  return true;
}

bool MakePipe(Fd& readEnd, Fd& writeEnd, std::string& error) {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) {
    error = "cannot create a pipe: " + ErrnoText(errno);
    return false;
  }
  readEnd.Reset(p[0]);
  writeEnd.Reset(p[1]);
  return true;
}

}  // namespace

ProcessStatus RunProcess(const std::vector<std::string>& argv, const SpawnOptions& options) {
  Process p;
  if (!p.Start(argv, Process::kNone, options)) {
    ProcessStatus status;
    status.error = p.Error();
    return status;
  }
  return p.Wait();
}

Process::~Process() {
  if (pid_ > 0 && !waited_) Wait();
  ClosePipes();
}

void Process::ClosePipes() {
  CloseStdin();
  if (stdoutStream_) {
    fclose(stdoutStream_);
    stdoutStream_ = nullptr;
  } else if (stdoutFd_ >= 0) {
    close(stdoutFd_);
  }
  stdoutFd_ = -1;
  if (stderrFd_ >= 0) close(stderrFd_);
  stderrFd_ = -1;
}

bool Process::Start(const std::vector<std::string>& argv, int pipes, const SpawnOptions& options) {
  if (pid_ > 0 && !waited_) {
    error_ = "a child is still running";
    return false;
  }
  pid_ = -1;
  waited_ = false;
  status_ = ProcessStatus{};
  error_.clear();
  if (argv.empty()) {
    error_ = "no program given";
    return false;
  }
  std::optional<std::string> program = ResolveProgram(argv[0], error_);
  if (!program) return false;
  if (!options.workingDirectory.empty() && !path::IsDirectory(options.workingDirectory)) {
    error_ = "working directory '" + options.workingDirectory + "' does not exist";
    return false;
  }

  // Redirection files are opened here, relative to our own directory, so that a failure has a
  // clear message rather than a failed spawn.
  // A requested pipe wins over a file for the same stream; that file is left alone.
  Fd in_file, out_file, err_file;
  if (options.stdinFile && !(pipes & kStdin) &&
      !OpenRedirect(*options.stdinFile, O_RDONLY, in_file, error_))
    return false;
  if (options.stdoutFile && !(pipes & kStdout) &&
      !OpenRedirect(*options.stdoutFile, O_WRONLY | O_CREAT | O_TRUNC, out_file, error_))
    return false;
  if (options.stderrFile && !options.stderrToStdout && !(pipes & kStderr) &&
      !OpenRedirect(*options.stderrFile, O_WRONLY | O_CREAT | O_TRUNC, err_file, error_))
    return false;

  // Our ends carry O_CLOEXEC so that no other child holds them open.
  Fd in_read, in_write, out_read, out_write, err_read, err_write;
  if ((pipes & kStdin) && !MakePipe(in_read, in_write, error_)) return false;
  if ((pipes & kStdout) && !MakePipe(out_read, out_write, error_)) return false;
  if ((pipes & kStderr) && !options.stderrToStdout && !MakePipe(err_read, err_write, error_))
    return false;

  SpawnSetup setup;
  int child_in = in_read.Get() >= 0 ? in_read.Get() : in_file.Get();
  int child_out = out_write.Get() >= 0 ? out_write.Get() : out_file.Get();
  if (child_in >= 0) posix_spawn_file_actions_adddup2(&setup.actions, child_in, STDIN_FILENO);
  if (child_out >= 0) posix_spawn_file_actions_adddup2(&setup.actions, child_out, STDOUT_FILENO);
  if (options.stderrToStdout)
    posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
  else if (err_write.Get() >= 0)
    posix_spawn_file_actions_adddup2(&setup.actions, err_write.Get(), STDERR_FILENO);
  else if (err_file.Get() >= 0)
    posix_spawn_file_actions_adddup2(&setup.actions, err_file.Get(), STDERR_FILENO);
  // A dup2 onto the same number clears close-on-exec in the child alone.
  for (int fd : options.keepDescriptors)
    if (fd >= 0) posix_spawn_file_actions_adddup2(&setup.actions, fd, fd);
  if (!options.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&setup.actions, options.workingDirectory.c_str());

  // The child starts with default signal handling and an empty mask, whatever ours are.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&setup.attr, &all);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> args = argv;
  std::vector<char*> cargs = CStrings(args);
  std::vector<std::string> env = BuildEnv(options.extraEnv);
  std::vector<char*> cenv = CStrings(env);

  pid_t pid = -1;
  int rc =
      posix_spawn(&pid, program->c_str(), &setup.actions, &setup.attr, cargs.data(), cenv.data());
  if (rc != 0) {
    error_ = "cannot start '" + argv[0] + "': " + ErrnoText(rc);
    return false;
  }
  pid_ = pid;
  stdinFd_ = in_write.Release();
  stdoutFd_ = out_read.Release();
  stderrFd_ = err_read.Release();
  return true;
}

FILE* Process::StdoutStream() {
  if (!stdoutStream_ && stdoutFd_ >= 0) stdoutStream_ = fdopen(stdoutFd_, "r");
  return stdoutStream_;
}

void Process::CloseStdin() {
  if (stdinFd_ >= 0) close(stdinFd_);
  stdinFd_ = -1;
}

bool Process::WriteStdin(std::string_view data) {
  if (stdinFd_ < 0) return false;
  // SIGPIPE is held back while we write; one raised by our write is taken off again.
  sigset_t pipe_set, old_set, pending;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigpending(&pending);
  bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
  bool ok = true;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(stdinFd_, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      if (errno == EPIPE && !was_pending) {
        struct timespec zero = {0, 0};
        sigtimedwait(&pipe_set, nullptr, &zero);
      }
      break;
    }
    done += static_cast<size_t>(n);
  }
  pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
  return ok;
}

std::string Process::ReadStdout() {
  std::string out;
  if (stdoutStream_) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, stdoutStream_)) > 0) out.append(buf, n);
    return out;
  }
  if (stdoutFd_ < 0) return out;
  char buf[4096];
  for (;;) {
    ssize_t n = read(stdoutFd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

bool Process::Kill(int sig) {
  // Once waited for, the id may already name another process.
  if (pid_ <= 0 || waited_) return false;
  return kill(pid_, sig) == 0;
}

std::optional<ProcessStatus> Process::TryWait() {
  if (waited_) return status_;
  if (pid_ <= 0) return Wait();
  int ws = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &ws, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return std::nullopt;
  if (r < 0) return Wait();
  TakeStatus(ws);
  return status_;
}

void Process::TakeStatus(int ws) {
  ProcessStatus status;
  status.started = true;
  if (WIFEXITED(ws))
    status.exitCode = WEXITSTATUS(ws);
  else if (WIFSIGNALED(ws))
    status.signal = WTERMSIG(ws);
  waited_ = true;
  status_ = status;
}

ProcessStatus Process::Wait() {
  if (waited_) return status_;
  ClosePipes();
  ProcessStatus status;
  if (pid_ <= 0) {
    status.error = error_.empty() ? "no child was started" : error_;
    return status;
  }
  status.started = true;
  int ws = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &ws, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    // The child cannot be waited for (someone else reaped it): its outcome is unknown, never Ok.
    status.error = "cannot wait for the child: " + ErrnoText(errno);
    status.exitCode = -1;
    waited_ = true;
    status_ = status;
    return status;
  }
  TakeStatus(ws);
  return status_;
}

}  // namespace plat
