/*
 * Sorts incoming bytes by line into the output or probe queue. Route cuts them at line feeds,
 * RoutePiece picks the queue, and Append copies into blocks from the pool. The context remembers
 * an unfinished line between calls, so chunks must arrive in order. Nothing here locks; callers
 * sharing a pool or context must hold their mutex.
 */
#include "relay/route.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace relay {

// Frees only blocks that were given back. Queues return theirs when destroyed, so the pool must
// outlive them.
BlockPool::~BlockPool() {
  while (free_) {
    Block* next = free_->next;
    delete free_;
    free_ = next;
  }
}

Block* BlockPool::Take() {
  Block* b = free_;
  if (b) {
    free_ = b->next;
  } else {
    b = new (std::nothrow) Block;
    if (!b) return nullptr;
  }
  b->next = nullptr;
  // A recycled block still has its old offsets; data is left as it was.
  b->start = b->used = 0;
  return b;
}

void BlockPool::Give(Block* chain) {
  while (chain) {
    Block* next = chain->next;
    chain->next = free_;
    free_ = chain;
    chain = next;
  }
}

size_t Chain::Bytes() const {
  size_t n = 0;
  for (const Block* b = first; b; b = b->next) n += b->used - b->start;
  return n;
}

// Example: 700 bytes into an empty queue fill one block with 512 and a second with 188. On false,
// the bytes already copied stay queued.
bool BlockQueue::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    Block* last = chain_.last;
    if (!last || last->used == kBlockSize) {
      Block* b = pool_.Take();
      if (!b) return false;
      if (last)
        last->next = b;
      else
        chain_.first = b;
      chain_.last = last = b;
    }
    const size_t n = std::min(bytes.size(), kBlockSize - last->used);
    std::memcpy(last->data + last->used, bytes.data(), n);
    last->used += n;
    bytes.remove_prefix(n);
  }
  return true;
}

Chain BlockQueue::TakeAll() {
  Chain taken = chain_;
  // Forgetting the chain makes the next Append start a new block, so it cannot touch blocks the
  // caller is writing.
  chain_ = {};
  return taken;
}

namespace {

// A piece is a line or the part of one that a read delivered; it ends at the first line feed.
bool RoutePiece(RoutingContext& c, std::string_view piece) {
  // The piece must not be empty; Route passes at least one byte.
  const bool ends = piece.back() == '\n';
  if (c.line) {
    if (!c.line->Append(piece)) return false;
  } else if (c.prefix.empty()) {
    if (!c.probe.Append(piece)) return false;
    c.line = &c.probe;
  } else {
    const std::string_view prefix = c.prefix;
    const std::string_view rest = prefix.substr(c.heldCount);
    // Example with prefix "##:": a read of "#" is held. If "#:x\n" follows, "x\n" goes to the
    // probe queue; if "a\n" follows, "#a\n" goes to the output. A line that ends early is not
    // held.
    if (c.heldCount + piece.size() < prefix.size() && !ends &&
        rest.substr(0, piece.size()) == piece) {
      std::memcpy(c.held + c.heldCount, piece.data(), piece.size());
      c.heldCount += piece.size();
      return true;
    }
    if (piece.substr(0, rest.size()) == rest) {
      c.heldCount = 0;
      if (!c.probe.Append(piece.substr(rest.size()))) return false;
      c.line = &c.probe;
    } else {
      const std::string_view held(c.held, c.heldCount);
      c.heldCount = 0;
      if (!c.out.Append(held) || !c.out.Append(piece)) return false;
      c.line = &c.out;
    }
  }
  if (ends) c.line = nullptr;
  return true;
}

}  // namespace

bool Route(RoutingContext& context, std::string_view bytes) {
  // Without a prefix every line is a probe line: no need to cut the bytes into lines.
  if (context.prefix.empty()) {
    if (bytes.empty()) return true;
    if (!context.probe.Append(bytes)) return false;
    context.line = bytes.back() == '\n' ? nullptr : &context.probe;
    return true;
  }
  while (!bytes.empty()) {
    const void* feed = std::memchr(bytes.data(), '\n', bytes.size());
    const size_t n = feed ? static_cast<size_t>(static_cast<const char*>(feed) - bytes.data()) + 1
                          : bytes.size();
    if (!RoutePiece(context, bytes.substr(0, n))) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

}  // namespace relay
