// Routing of the target's output into the standard-output and probe queues, whatever the reads
// that deliver it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relay/route.h"

namespace {

using relay::BlockPool;
using relay::Chain;
using relay::RoutingContext;

std::string Drain(relay::BlockQueue& q, BlockPool& pool) {
  const Chain c = q.TakeAll();
  std::string out;
  for (const relay::Block* b = c.first; b; b = b->next) {
    EXPECT_LE(b->used, relay::kBlockSize);
    out.append(b->data + b->start, b->used - b->start);
  }
  pool.Give(c.first);
  return out;
}

struct Case {
  const char* name;
  std::string prefix;
  std::vector<std::string> reads;
  std::string out;    // what reaches the standard output, held-back bytes at the end included
  std::string probe;  // what reaches the probe channel
};

TEST(Route, LinesGoWhereTheirStartSaysWhateverTheReads) {
  const std::string longLine = "@@" + std::string(1500, 'x') + "\n";
  const std::vector<Case> cases = {
      {"no prefix: everything, line ends included", "", {"A\r\nB", "\n", "C"}, "", "A\r\nB\nC"},
      {"prefixed line to the probe, without the prefix",
       "@@",
       {"@@abc\nplain\n"},
       "plain\n",
       "abc\n"},
      {"a read ends inside the prefix", "@@", {"@", "@abc\npla", "in\n"}, "plain\n", "abc\n"},
      {"reads of one byte", "@@", {"@", "@", "a", "\n", "@", "x", "\n"}, "@x\n", "a\n"},
      {"a line with part of the prefix goes out whole", "@@", {"@x@@\n"}, "@x@@\n", ""},
      {"held back at the end of the data", "@@", {"ok\n", "@"}, "ok\n@", ""},
      {"the prefix alone is a probe line", "@@", {"@@\n"}, "", "\n"},
      {"a probe line goes on across reads", "@@", {"@@ab", "c", "\nd\n"}, "d\n", "abc\n"},
      {"a plain line goes on across reads", "@@", {"pl", "@@ain\n@@p\n"}, "pl@@ain\n", "p\n"},
      {"lines longer than a block",
       "@@",
       {longLine.substr(0, 700), longLine.substr(700)},
       "",
       longLine.substr(2)},
      {"an empty line is no probe line", "@@", {"\n@@x\n"}, "\n", "x\n"},
  };
  for (const Case& c : cases) {
    BlockPool pool;
    RoutingContext context(pool, c.prefix);
    for (const std::string& read : c.reads) ASSERT_TRUE(relay::Route(context, read)) << c.name;
    std::string out = Drain(context.out, pool);
    out.append(context.held, context.heldCount);
    EXPECT_EQ(out, c.out) << c.name;
    EXPECT_EQ(Drain(context.probe, pool), c.probe) << c.name;
  }
}

// Blocks written and given back are used again, and what is queued after a drain comes out in
// order.
TEST(Route, DrainedBlocksAreReused) {
  BlockPool pool;
  RoutingContext context(pool, "");
  std::string sent;
  std::string got;
  for (int round = 0; round < 50; ++round) {
    const std::string line =
        std::string(static_cast<size_t>(round * 37 % 1100), 'a' + round % 26) + "\n";
    sent += line;
    ASSERT_TRUE(relay::Route(context, line));
    const Chain c = context.probe.TakeAll();
    for (const relay::Block* b = c.first; b; b = b->next) got.append(b->data, b->used);
    relay::Block* last = c.last;
    pool.Give(c.first);
    if (last) {
      EXPECT_EQ(pool.Take(), last);  // the last block given back is the next taken
      pool.Give(last);
    }
  }
  EXPECT_EQ(got, sent);
}

}  // namespace
