// Routing of the target's output: lines that carry probe records (marked by an optional prefix,
// which is removed) to the probe queue, every other line to the standard-output queue. Queues are
// chains of 512-byte blocks recycled through a free list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace relay {

constexpr size_t kBlockSize = 512;
constexpr size_t kMaxPrefix = 511;

struct Block {
  Block* next = nullptr;
  size_t start = 0;  // bytes before start are written already
  size_t used = 0;
  char data[kBlockSize];
};

// Blocks to reuse before the heap is asked again. Not thread-safe: the routing mutex guards it.
class BlockPool {
 public:
  BlockPool() = default;
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  // A fresh block; none when no memory can be had.
  Block* Take();
  // Gives back a chain of blocks.
  void Give(Block* chain);

 private:
  Block* free_ = nullptr;
};

// A chain of blocks from first to last.
struct Chain {
  Block* first = nullptr;
  Block* last = nullptr;
  bool Empty() const { return first == nullptr; }
  size_t Bytes() const;
};

class BlockQueue {
 public:
  explicit BlockQueue(BlockPool& pool) : pool_(pool) {}
  ~BlockQueue() { pool_.Give(chain_.first); }
  BlockQueue(const BlockQueue&) = delete;
  BlockQueue& operator=(const BlockQueue&) = delete;
  // Fills the last block and takes new ones for the rest; false when no memory can be had.
  bool Append(std::string_view bytes);
  bool Empty() const { return chain_.Empty(); }
  // Takes every queued block out (to be written, then given back to the pool).
  Chain TakeAll();

 private:
  BlockPool& pool_;
  Chain chain_;
};

struct RoutingContext {
  RoutingContext(BlockPool& pool, std::string prefixText)
      : prefix(std::move(prefixText)), out(pool), probe(pool) {}
  std::string prefix;          // empty: every line is a probe line
  BlockQueue* line = nullptr;  // where the current line goes on; none at a line start
  BlockQueue out;              // to the standard output
  BlockQueue probe;            // to the probe channel
  char held[kMaxPrefix] = {};  // a line start that so far matches the prefix's beginning
  size_t heldCount = 0;
};

// Routes bytes as they arrive (a read may end anywhere in a line); false when no memory can be
// had.
bool Route(RoutingContext& context, std::string_view bytes);

}  // namespace relay
