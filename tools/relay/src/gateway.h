// What the channels' reader threads and the writer share: the reporting, the routing context
// under its mutex, the semaphore that counts queued chunks, and the closed flag.
#pragma once

#include <semaphore.h>

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "relay/options.h"
#include "relay/route.h"

namespace relay {

struct Gateway {
  Options options;
  std::string program;

  // Messages go to the error stream and the trace file; trace lines to the trace file only.
  // Both threads write the trace file, one line at a time under traceLock.
  std::FILE* trace = nullptr;
  std::mutex traceLock;

  int probe = -1;  // the probe channel

  std::mutex lock;  // guards pool, routing, queued and closed
  BlockPool pool;
  std::optional<RoutingContext> routing;
  size_t queued = 0;             // bytes routed and not written yet
  std::condition_variable room;  // the writer has taken queued below the bound
  bool closed = false;
  bool failed = false;  // the channel could not be read: the run ends with status 1
  sem_t wake;           // one count per queued chunk, one more when the channel closes
};

// Beyond this many bytes queued the reader stops reading, so that a target that sends faster
// than the destinations take is held back by the channel itself (TCP's window, the serial
// line's buffer) instead of the machine's memory.
constexpr size_t kMaxQueued = 4u << 20;

void Report(Gateway& g, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Trace(Gateway& g, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Hands a chunk read from the target to the writer: routed under the mutex (traced with label),
// then one count on the semaphore; returns once less than kMaxQueued bytes wait.
void Deliver(Gateway& g, std::string_view bytes, const char* label);
// The reader's failure (after its message): the run ends with status 1.
void MarkFailed(Gateway& g);
// Ctrl+C was pressed (a blocking call of the channel's start gave EINTR for it).
bool Interrupted();
// The reader's end: the closed flag and one last count on the semaphore.
void MarkClosed(Gateway& g);

// A way of receiving the target's output.
class Channel {
 public:
  virtual ~Channel() = default;
  // Opens the channel (for TCP: waits for the target to connect); false when it failed.
  virtual bool Start(Gateway& g) = 0;
  // The reader thread's routine: reads until the channel closes, then MarkClosed.
  virtual void Read(Gateway& g) = 0;
};

std::unique_ptr<Channel> MakeSerialChannel(const std::string& port, const std::string& mode);
std::unique_ptr<Channel> MakeTcpChannel(const Options& options);

// The kernel's id of the calling thread, for the trace.
long ThreadId();

}  // namespace relay
