// Start-up, reporting and the transfer: the reader thread routes what the target sends into two
// queues, the main thread writes them to the standard output and the probe channel.
#include "gateway.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "relay/relay.h"

namespace relay {

namespace {

constexpr const char* kProbeVariable = "KVTTMP";

// Ctrl+C: the handler may only set a flag and wake the writer, which ends the run.
volatile std::sig_atomic_t g_interrupt = 0;
sem_t* g_wake = nullptr;

void OnInterrupt(int signal) {
  g_interrupt = signal;
  if (g_wake) sem_post(g_wake);
}

std::string Format(const char* format, va_list args) {
  char small[1024];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

// One write to the trace file; false when it failed.
bool TraceWrite(Gateway& g, std::string_view text) {
  if (!g.trace) return false;
  std::lock_guard<std::mutex> hold(g.traceLock);
  return std::fwrite(text.data(), 1, text.size(), g.trace) == text.size() &&
         std::fflush(g.trace) == 0;
}

// A trace line that could not be written is said on the error stream.
void TraceFailed(const Gateway& g) {
  std::fprintf(stderr, "\"%s\": cannot write: %s\n", g.options.log.value_or("").c_str(),
               std::strerror(errno));
}

// Writes the whole chain to fd (partial writes go on from where they stopped); 0 or the errno.
int WriteChain(int fd, Chain chain) {
  constexpr int kMaxVectors = 256;
  Block* b = chain.first;
  while (b) {
    iovec vectors[kMaxVectors];
    int count = 0;
    for (Block* p = b; p && count < kMaxVectors; p = p->next)
      if (p->used > p->start) vectors[count++] = {p->data + p->start, p->used - p->start};
    if (count == 0) return 0;
    const ssize_t n = writev(fd, vectors, count);
    if (n < 0) {
      // Ctrl+C while a reader is slow: the writer's loop ends the run.
      if (errno == EINTR && !g_interrupt) continue;
      return errno == EINTR ? 0 : errno;
    }
    size_t written = static_cast<size_t>(n);
    while (b && written >= b->used - b->start) {
      written -= b->used - b->start;
      b->start = b->used;
      b = b->next;
    }
    if (b) b->start += written;
  }
  return 0;
}

[[noreturn]] void End(Gateway& g, int code, int status) {
  Report(g, "--> Closing connection (%d)\n", code);
  if (g.probe >= 0) close(g.probe);
  if (g.trace) std::fflush(g.trace);
  std::fflush(stderr);
  _exit(status);
}

// Writes what was queued for one destination; a failed write ends the run with status 1.
void Flush(Gateway& g, Chain chain, int fd, const char* name) {
  if (chain.Empty()) return;
  if (g.trace) Trace(g, "  QueueWrite to %s (%zu bytes)\n", name, chain.Bytes());
  if (const int error = WriteChain(fd, chain)) {
    Report(g, "write to %s: %s\n", name, std::strerror(error));
    End(g, 1, 1);
  }
}

void Transfer(Gateway& g, Channel& channel) {
  Trace(g, "beginning transfer\n");
  g.routing.emplace(g.pool, g.options.prefix.value_or(""));
  sem_init(&g.wake, 0, 0);
  g_wake = &g.wake;
  std::thread reader([&g, &channel] { channel.Read(g); });
  bool closed = false;
  for (;;) {
    if (!closed)
      while (sem_wait(&g.wake) != 0 && errno == EINTR && !g_interrupt) {}
    if (g_interrupt) End(g, g_interrupt, 0);
    Chain out;
    Chain probe;
    {
      std::lock_guard<std::mutex> hold(g.lock);
      out = g.routing->out.TakeAll();
      probe = g.routing->probe.TakeAll();
      closed = g.closed;
    }
    const size_t taken = out.Bytes() + probe.Bytes();
    Flush(g, out, STDOUT_FILENO, "stdout");
    Flush(g, probe, g.probe, "cvwk");
    {
      std::lock_guard<std::mutex> hold(g.lock);
      g.pool.Give(out.first);
      g.pool.Give(probe.first);
      g.queued -= std::min(g.queued, taken);
    }
    g.room.notify_all();
    if (closed && out.Empty() && probe.Empty()) break;
  }
  reader.join();
  // A line start that matched the prefix only so far was no probe line.
  RoutingContext& r = *g.routing;
  if (r.heldCount > 0) {
    BlockQueue held(g.pool);
    if (held.Append(std::string_view(r.held, r.heldCount))) {
      const Chain chain = held.TakeAll();
      Flush(g, chain, STDOUT_FILENO, "stdout");
      g.pool.Give(chain.first);
    }
  }
  Report(g, "--> Closing connection (%d)\n", 2);
  g_wake = nullptr;
  sem_destroy(&g.wake);
  g.routing.reset();
}

// The probe channel named by KVTTMP: a descriptor number, or the path of an existing file or
// FIFO to write to. -1 after the message.
int OpenProbe(Gateway& g) {
  const char* value = std::getenv(kProbeVariable);
  if (!value) {
    Report(g, "%s: env var not defined\n", kProbeVariable);
    return -1;
  }
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(value, &end, 0);
  if (*value && !*end) {
    if (errno != 0 || number < 0 || number > 65535 ||
        fcntl(static_cast<int>(number), F_GETFD) < 0) {
      Report(g, "\"%s\": bad value for env var %s\n", value, kProbeVariable);
      return -1;
    }
    return static_cast<int>(number);
  }
  const int fd = open(value, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Report(g, "CreateFile failed %s : %d\n", value, errno);
  return fd;
}

std::string Quoted(const std::optional<std::string>& value) {
  return value ? "\"" + *value + "\"" : "<none>";
}

}  // namespace

void Report(Gateway& g, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  const bool toErr =
      std::fwrite(text.data(), 1, text.size(), stderr) == text.size() && std::fflush(stderr) == 0;
  if (!g.trace) {
    if (!toErr) _exit(2);
    return;
  }
  if (TraceWrite(g, text)) return;
  if (!toErr) _exit(2);
  TraceFailed(g);
}

void Trace(Gateway& g, const char* format, ...) {
  if (!g.trace) return;
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  if (!TraceWrite(g, text)) TraceFailed(g);
}

void Deliver(Gateway& g, std::string_view bytes, const char* label) {
  {
    std::unique_lock<std::mutex> hold(g.lock);
    if (g.trace) {
      // The label and the bytes as one write, so that the other thread's lines stay apart.
      std::string text = std::string(label) + " (" + std::to_string(bytes.size()) + ")\n";
      text.append(bytes).push_back('\n');
      if (!TraceWrite(g, text)) TraceFailed(g);
    }
    if (!Route(*g.routing, bytes)) {
      Report(g, "gateway: malloc: %s\n", std::strerror(ENOMEM));
      _exit(1);
    }
    g.queued += bytes.size();
    sem_post(&g.wake);
    g.room.wait(hold, [&g] { return g.queued < kMaxQueued; });
  }
}

void MarkFailed(Gateway& g) {
  std::lock_guard<std::mutex> hold(g.lock);
  g.failed = true;
}

bool Interrupted() { return g_interrupt != 0; }

void MarkClosed(Gateway& g) {
  {
    std::lock_guard<std::mutex> hold(g.lock);
    g.closed = true;
  }
  sem_post(&g.wake);
}

long ThreadId() { return static_cast<long>(syscall(SYS_gettid)); }

int RunProgram(const std::vector<std::string>& args) {
  Gateway g;
  g.program = args.empty() ? "mvrelay" : args[0];
  // A probe channel whose reader went away is a failed write, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  g.probe = OpenProbe(g);
  if (g.probe < 0) return 1;
  ParsedOptions parsed = ParseOptions(args);
  if (!parsed.error.empty()) {
    Report(g, "%s", parsed.error.c_str());
    std::fputs(UsageText(g.program).c_str(), stderr);
    return 1;
  }
  g.options = std::move(parsed.options);
  const Options& o = g.options;
  if (o.log) {
    g.trace = std::fopen(o.log->c_str(), "w");
    if (!g.trace) {
      Report(g, "\"%s\": cannot write: %s\n", o.log->c_str(), std::strerror(errno));
      return 1;
    }
  }
  if (o.prefix)
    Trace(g, "prefix string: \"%s\"\n", o.prefix->c_str());
  else
    Trace(g, "no prefix\n");
  std::unique_ptr<Channel> channel;
  if (o.serial) {
    Trace(g, "serial connection port: %s\n", o.serial->c_str());
    channel = MakeSerialChannel(*o.serial, o.mode.value_or(kDefaultMode));
  } else {
    Trace(g, "tcp connection: host %s, port %s, %sforce bind\n", Quoted(o.host).c_str(),
          Quoted(o.port).c_str(), o.reuse ? "" : "do not ");
    channel = MakeTcpChannel(o);
  }
  // Ctrl+C while the channel starts (waiting for the target to connect) ends the run as it does
  // later.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  const bool started = channel->Start(g);
  if (g_interrupt) End(g, g_interrupt, 0);
  if (!started) {
    Trace(g, "connection failed\n");
    return 1;
  }
  Trace(g, "connection established on file descriptor\n");
  Transfer(g, *channel);
  if (g.probe >= 0) close(g.probe);
  if (g.trace) std::fclose(g.trace);
  return g.failed ? 1 : 0;
}

}  // namespace relay
