// What the channels' reader threads and the writer share: the reporting, the routing context
// under its mutex, the semaphore that counts queued chunks, and the closed flag.
#pragma once

#include <semaphore.h>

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

  std::mutex lock;  // guards pool, routing and closed
  BlockPool pool;
  std::optional<RoutingContext> routing;
  bool closed = false;
  sem_t wake;  // one count per queued chunk, one more when the channel closes
};

void Report(Gateway& g, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Trace(Gateway& g, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Hands a chunk read from the target to the writer: routed under the mutex (traced with label),
// then one count on the semaphore.
void Deliver(Gateway& g, std::string_view bytes, const char* label);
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
