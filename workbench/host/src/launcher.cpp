/*
 * Runs child processes on a poll()-based event loop and hands their output to an owner line by
 * line. CHostLoop dispatches posted calls, readable descriptors and timers, one round per RunOnce.
 * CProcessLauncher registers its pipes and timers there, so captured output arrives only while the
 * loop is being run. A captured run goes from GoArgv through OnReadable and Flush to CheckEnd and
 * Finish; an uncaptured one goes straight to CheckEnd. Nothing here is locked, so a loop and its
 * launchers belong on one thread.
 */
#include "hostcommon/launcher.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "nubbase/format.h"

namespace {

// Children running now, over all launchers: GoArgv adds one, and Finish or the destructor takes it
// off.
int g_running = 0;

std::string ToUtf8(const char16_t* text) { return text ? nub::ToUtf8(text) : std::string(); }

}  // namespace

// ---- CHostLoop

CHostLoop& CHostLoop::Instance() {
  static CHostLoop loop;
  return loop;
}

int CHostLoop::WatchFd(int fd, FdCallback callback) {
  const int id = nextId_++;
  fds_.push_back({id, fd, std::move(callback)});
  return id;
}

void CHostLoop::UnwatchFd(int id) {
  fds_.erase(std::remove_if(fds_.begin(), fds_.end(), [id](const Watch& w) { return w.id == id; }),
             fds_.end());
}

int CHostLoop::AddTimer(std::chrono::milliseconds delay, Callback callback) {
  const int id = nextId_++;
  timers_.push_back({id, std::chrono::steady_clock::now() + delay, std::move(callback)});
  return id;
}

void CHostLoop::CancelTimer(int id) {
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
      timers_.end());
}

void CHostLoop::Post(Callback callback) { posted_.push_back(std::move(callback)); }

bool CHostLoop::RunOnce(std::chrono::milliseconds timeout) {
  bool ran = false;
  if (pump_ && pump_()) ran = true;
  if (!posted_.empty()) {
    std::vector<Callback> posted;
    // Swapping the queue out lets a call post further calls: they land in the emptied posted_ and
    // wait for the next round instead of growing the vector being walked.
    posted.swap(posted_);
    for (Callback& call : posted) call();
    return true;
  }
  auto now = std::chrono::steady_clock::now();
  // The wait is cut to the nearest timer: a 50 ms timeout with timers due in 20 ms and -3 ms
  // becomes 20, then 0. The clamp at 0 matters, since a negative timeout makes poll() block
  // without limit.
  auto wait = ran ? std::chrono::milliseconds(0) : timeout;
  for (const Timer& t : timers_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now);
    wait = std::min(wait, std::max(left, std::chrono::milliseconds(0)));
  }
  std::vector<pollfd> polls;
  std::vector<int> ids;
  for (const Watch& w : fds_) {
    polls.push_back({w.fd, POLLIN, 0});
    ids.push_back(w.id);
  }
  int n = poll(polls.data(), polls.size(), static_cast<int>(wait.count()));
  if (n < 0 && errno != EINTR) n = 0;
  for (size_t i = 0; n > 0 && i < polls.size(); ++i) {
    if (!polls[i].revents) continue;
    // The callback may unwatch others: look the watch up by id each time.
    auto it =
        std::find_if(fds_.begin(), fds_.end(), [&](const Watch& w) { return w.id == ids[i]; });
    if (it == fds_.end()) continue;
    // Run a copy: the callback may unwatch itself or add watches, which would destroy or move the
    // function stored in fds_ while it runs.
    FdCallback callback = it->callback;
    callback(polls[i].revents);
    ran = true;
  }
  now = std::chrono::steady_clock::now();
  std::vector<int> due;
  for (const Timer& t : timers_)
    if (t.due <= now) due.push_back(t.id);
  // Ids are looked up again because a callback may cancel another timer that is due in this round.
  // Timers added by a callback wait for the next round.
  for (int id : due) {
    auto it =
        std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) continue;
    Callback callback = std::move(it->callback);
    // Timers fire once. Erasing before the call leaves the callback free to change timers_, as
    // CheckEnd does when it sets its next timer.
    timers_.erase(it);
    callback();
    ran = true;
  }
  return ran;
}

bool CHostLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return false;
    RunOnce(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(end - now),
                     std::chrono::milliseconds(50)));
  }
  return true;
}

// ---- command lines

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // inWord is kept apart from word so that "" yields an empty argument. A backslash escapes only a
  // double quote and is otherwise literal: cc -DX=\"a\" "my file.c" gives cc, -DX="a" and my
  // file.c. An unclosed quote takes the rest of the line, blanks included.
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
      word.push_back('"');
      inWord = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// ---- CProcessLauncher

CProcessLauncher::CProcessLauncher(IProcessOwner* owner, CHostLoop& loop)
    : owner_(owner), loop_(loop) {}

CProcessLauncher::~CProcessLauncher() {
  // Watches and timers hold lambdas that capture this, so they must leave the loop before the
  // object goes. A child still running is then killed and reaped without telling the owner.
  for (int& id : watch_)
    if (id) loop_.UnwatchFd(id), id = 0;
  if (pollTimer_) loop_.CancelTimer(pollTimer_);
  if (killTimer_) loop_.CancelTimer(killTimer_);
  if (running_) {
    process_.Kill(SIGKILL);
    process_.Wait();
    running_ = false;
    --g_running;
  }
}

int CProcessLauncher::GetRunningCount() { return g_running; }

bool CProcessLauncher::Go(const char16_t* commandLine, const char16_t* directory, int capture,
                          int notify, int, int, int) {
  return GoArgv(SplitCommandLine(ToUtf8(commandLine)), directory, capture, notify);
}

bool CProcessLauncher::GoArgv(const std::vector<std::string>& argv, const char16_t* directory,
                              int capture, int notify) {
  error_.clear();
  if (running_) {
    error_ = "a process is still running";
    return false;
  }
  plat::SpawnOptions options;
  if (directory && *directory) options.workingDirectory = ToUtf8(directory);
  const bool lines = capture && owner_;
  if (!lines) {
    options.stdoutFile = "/dev/null";
    options.stderrFile = "/dev/null";
  }
  if (!process_.Start(
          argv, lines ? plat::Process::kStdout | plat::Process::kStderr : plat::Process::kNone,
          options)) {
    error_ = process_.Error();
    return false;
  }
  running_ = true;
  ++g_running;
  notify_ = notify && owner_;
  if (lines) {
    const int fds[2] = {process_.StdoutFd(), process_.StderrFd()};
    for (int stream = 0; stream < 2; ++stream) {
      open_[stream] = true;
      watch_[stream] = loop_.WatchFd(fds[stream], [this, stream](short) { OnReadable(stream); });
    }
  } else {
    // No pipe will signal the end here, so polling starts at once. If the child has already
    // exited, the owner may hear OnProcessFinished before GoArgv returns.
    CheckEnd();
  }
  return true;
}

void CProcessLauncher::OnReadable(int stream) {
  const int fd = stream == 0 ? process_.StdoutFd() : process_.StderrFd();
  char buffer[4096];
  ssize_t n;
  do {
    n = read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    pending_[stream].append(buffer, static_cast<size_t>(n));
    Flush(stream, false);
    return;
  }
  Flush(stream, true);
  open_[stream] = false;
  loop_.UnwatchFd(watch_[stream]);
  watch_[stream] = 0;
  if (!open_[0] && !open_[1] && !pollTimer_) CheckEnd();
}

void CProcessLauncher::Flush(int stream, bool atEnd) {
  std::string& text = pending_[stream];
  size_t start = 0, end;
  // An unfinished line stays in pending_ until its newline or the end: after "abc\r\nde", abc is
  // delivered and de is kept. Decoding whole lines also keeps a UTF-8 character split between two
  // reads intact.
  while ((end = text.find('\n', start)) != std::string::npos || (atEnd && start < text.size())) {
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    const std::u16string wide = nub::FromUtf8(line);
    if (stream == 0)
      owner_->OnOutputLine(wide.c_str());
    else
      owner_->OnErrorLine(wide.c_str());
  }
  // After a last line without newline, start is one past the text (3 for "ab"), hence the min.
  text.erase(0, std::min(start, text.size()));
}

// The child's end is polled: its pipes may close long before it exits, or never open. Most
// children exit right after closing their pipes, so the first looks come quickly (a build runs
// one step after another, each waiting on this); a lingering child is looked at every 10 ms.
void CProcessLauncher::CheckEnd() {
  pollTimer_ = 0;
  if (!running_) return;
  if (std::optional<plat::ProcessStatus> status = process_.TryWait()) {
    Finish(status->Code());
    return;
  }
  const std::chrono::milliseconds delay = pollDelay_;
  pollDelay_ = std::min(pollDelay_ * 2, std::chrono::milliseconds(10));
  pollTimer_ = loop_.AddTimer(delay, [this] { CheckEnd(); });
}

void CProcessLauncher::Finish(int code) {
  if (killTimer_) loop_.CancelTimer(killTimer_);
  killTimer_ = 0;
  // A killed child's pipes may still be held by its own children: what came is delivered.
  for (int stream = 0; stream < 2; ++stream) {
    if (!open_[stream]) continue;
    Flush(stream, true);
    open_[stream] = false;
    loop_.UnwatchFd(watch_[stream]);
    watch_[stream] = 0;
  }
  // The run is closed before the owner is told, so that OnProcessFinished can start the next
  // process; GoArgv refuses while running_ is set.
  running_ = false;
  --g_running;
  if (notify_) owner_->OnProcessFinished(code);
}

void CProcessLauncher::Kill() {
  if (!running_) return;
  process_.Kill(SIGTERM);
  // A repeated Kill sends SIGTERM again but does not extend the grace period.
  if (killTimer_) return;
  killTimer_ = loop_.AddTimer(grace_, [this] {
    killTimer_ = 0;
    if (!running_) return;
    process_.Kill(SIGKILL);
    // No poll timer means a pipe is still open, perhaps held by the child's own children, so the
    // end has to be looked for from here.
    if (!pollTimer_) CheckEnd();
  });
}
