/*
 * Tests two unrelated units: the positional pointer list GPList and the writer of dependency
 * files. GPList stores its elements in chunks linked as a tree, so some tests look at the chunk
 * fields directly, while others compare complete walks in both directions with an expected vector.
 * Its functions take the address of the root pointer because growth and rebalancing can replace
 * the root. The dependency writer keeps its record between calls, from depfile_init to
 * depfile_finalize, and the dump must come before the finalize.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vmcore/depfile.h"
#include "vmcore/gplist.h"

#include "mrv_test/support.h"

namespace {

// Packs a small integer into the pointer itself, so elements need no storage. The list must treat
// them as opaque and not dereference them.
void* P(std::intptr_t v) { return reinterpret_cast<void*>(v); }
std::intptr_t V(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

// The loop ends on it.end and not on a null element, because null is a legal element: the append
// test stores P(0).
std::vector<std::intptr_t> Forward(GPListP* l) {
  std::vector<std::intptr_t> out;
  GPList_IteratorS it;
  for (void* e = GPList_First(l, &it); !it.end; e = GPList_Next(&it)) out.push_back(V(e));
  // The iterator's path is a list that the walker has to release itself.
  TList_Destroy(&it.path);
  return out;
}

// Walks from the last position and inserts at the front, so the result has the same order as
// Forward and can be compared with the same vector.
std::vector<std::intptr_t> Backward(GPListP* l) {
  std::vector<std::intptr_t> out;
  GPList_IteratorS it;
  long n = GPList_Count(*l);
  for (void* e = GPList_GetIter(l, n - 1, &it); !it.end; e = GPList_Previous(&it))
    out.insert(out.begin(), V(e));
  TList_Destroy(&it.path);
  return out;
}

TEST(GPList, AppendGrowsClassesThenStartsARightChunk) {
  GPListP l = nullptr;
  std::vector<int> classes;
  for (long i = 0; i < 128; ++i) {
    GPList_Insert(&l, P(i), i);
    // Notes the class just when it changes, so the vector shows the sequence of chunk sizes rather
    // than 128 entries.
    if (classes.empty() || classes.back() != static_cast<int>(l->type))
      classes.push_back(static_cast<int>(l->type));
  }
  EXPECT_EQ(classes, (std::vector<int>{0, 1, 2, 3}));
  // The 128 elements have filled a chunk of class 3. The next one opens a right chunk of class 0
  // holding a single element, while n_elem_rec of the root counts the whole tree: 129.
  GPList_Insert(&l, P(128), 128);
  ASSERT_NE(l->right, nullptr);
  EXPECT_EQ(l->right->type, 0u);
  EXPECT_EQ(l->right->n_elem, 1u);
  EXPECT_EQ(l->n_elem_rec, 129u);
  GPList_Destroy(&l);
}

TEST(GPList, RebalancingKeepsEveryPosition) {
  GPListP l = nullptr;
  GPListP oldRoot = nullptr;
  for (long i = 0; i < 400; ++i) {
    GPList_Insert(&l, P(i + 1), i);
    if (i == 127) oldRoot = l;  // full, so no longer moved by resizing
  }
  EXPECT_NE(l, oldRoot);
  // Appending makes the tree heavy on the right, and the rotation has put the former root under
  // the new one as its left child.
  EXPECT_EQ(l->left, oldRoot);
  for (long i = 0; i < 400; ++i) ASSERT_EQ(V(GPList_GetElem(&l, i)), i + 1);
  std::vector<std::intptr_t> expected;
  for (long i = 1; i <= 400; ++i) expected.push_back(i);
  EXPECT_EQ(Forward(&l), expected);
  EXPECT_EQ(Backward(&l), expected);
  GPList_Destroy(&l);
}

TEST(GPList, InsertAtFrontOfFullRootMovesItsLastElement) {
  GPListP l = nullptr;
  for (long i = 0; i < 128; ++i) GPList_Insert(&l, P(i + 1), i);
  // The full root has no room, so its last element, 128, moves to the front of a new right chunk.
  // Positions shift by one: 128 was at 127 and is now at 128.
  GPList_Insert(&l, P(1000), 0);
  ASSERT_NE(l->right, nullptr);
  EXPECT_EQ(V(l->right->elems[0]), 128);
  EXPECT_EQ(V(GPList_GetElem(&l, 0)), 1000);
  EXPECT_EQ(V(GPList_GetElem(&l, 128)), 128);
  GPList_Destroy(&l);
}

TEST(GPList, RandomEditsMatchAVector) {
  GPListP l = nullptr;
  std::vector<std::intptr_t> model;
  // A fixed seed makes the sequence of edits repeatable, so a failure can be reproduced. The
  // generator relies on unsigned wraparound and drops the low eight bits of its state.
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
  for (int step = 0; step < 20000; ++step) {
    unsigned op = next() % 10;
    // Of ten values, six insert, two remove, one pops and one replaces, so the list grows over
    // time. An empty model forces an insert, which keeps the modulo operations below from dividing
    // by zero.
    if (op < 6 || model.empty()) {
      // The extra 1 allows a position equal to the size, which appends.
      long p = static_cast<long>(next() % (model.size() + 1));
      std::intptr_t v = static_cast<std::intptr_t>(step) + 1;
      GPList_Insert(&l, P(v), p);
      model.insert(model.begin() + p, v);
    } else if (op < 8) {
      long p = static_cast<long>(next() % model.size());
      GPList_Remove(&l, p);
      model.erase(model.begin() + p);
    } else if (op < 9) {
      ASSERT_EQ(V(GPList_Pop(&l)), model.back());
      model.pop_back();
    } else {
      long p = static_cast<long>(next() % model.size());
      // Negative values cannot collide with the inserted ones, which start at 1.
      GPList_ReplaceElem(&l, p, P(-step));
      model[static_cast<std::size_t>(p)] = -step;
    }
    ASSERT_EQ(GPList_Count(l), static_cast<long>(model.size()));
  }
  EXPECT_EQ(Forward(&l), model);
  EXPECT_EQ(Backward(&l), model);
  GPList_Pack(&l);
  EXPECT_EQ(Forward(&l), model);
  GPList_PopN(&l, static_cast<long>(model.size()));
  EXPECT_EQ(GPList_Count(l), 0);
  // Packing an emptied list sets the root to null, which is why no destroy follows.
  GPList_Pack(&l);
  EXPECT_EQ(l, nullptr);
}

TEST(GPList, EmptiedMiddleChunkWalksAndEnds) {
  GPListP l = nullptr;
  for (long i = 0; i < 300; ++i) GPList_Insert(&l, P(i + 1), i);
  // After each removal the followers move down, so position 100 gives up the values 101 to 228 in
  // turn. What remains is 1 to 100 and 229 to 300, and both walks must step over the emptied
  // chunks between them.
  for (int i = 0; i < 128; ++i) GPList_Remove(&l, 100);  // empties chunks in the middle
  std::vector<std::intptr_t> expected;
  for (long i = 1; i <= 100; ++i) expected.push_back(i);
  for (long i = 229; i <= 300; ++i) expected.push_back(i);
  EXPECT_EQ(Forward(&l), expected);
  EXPECT_EQ(Backward(&l), expected);
  GPList_IteratorS it;
  // A position equal to the count is one past the last element: null is returned and end is set.
  EXPECT_EQ(GPList_GetIter(&l, GPList_Count(l), &it), nullptr);
  EXPECT_EQ(it.end, 1);
  GPList_Reset(&l);
  EXPECT_EQ(GPList_Count(l), 0);
  GPList_Destroy(&l);
  // A null root is a valid empty list for walking and dumping.
  GPListP none = nullptr;
  EXPECT_EQ(GPList_First(&none, &it), nullptr);
  EXPECT_EQ(it.end, 1);
  testing::internal::CaptureStdout();
  GPList_Dump(&none);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "null chunk\n");
}

using mrv::test::ReadFile;

// The entry points drive the platform's writer (its quoting: platform/tests): the argument vector
// in braces, inputs in the order first added, and a file that cannot be written reported.
TEST(DepFile, LinesInOrderOfFirstAddition) {
  mrv::test::ScratchDir scratch("vmcore_dep");
  const std::string path = scratch / "x.dep";
  depfile_init();
  EXPECT_STREQ(depfile_set_depfile(path.c_str()), path.c_str());
  const char* args[] = {"tool", "-o", "x.dmp"};
  depfile_add_argsline(3, args);
  depfile_add_maininput("m.c");
  // The second "b.h" is dropped and the first keeps its place. "a.c" and "A.c" are both written,
  // since names are compared with regard to case.
  for (const char* p : {"b.h", "a.c", "b.h", "A.c"}) depfile_add_input(p);
  depfile_add_output("x.dmp");
  EXPECT_EQ(depfile_dump(), 0);
  depfile_finalize();
  EXPECT_EQ(
      ReadFile(path),
      "incr::DepCommandLine {tool} {-o} {x.dmp}\nincr::DepMainInput {m.c}\nincr::DepInput {b.h}\n"
      "incr::DepInput {a.c}\nincr::DepInput {A.c}\nincr::DepOutput {x.dmp}\n");
  // A new init starts an empty record: nothing of the first run is written again, and the dump
  // replaces the old contents of the same file.
  depfile_init();
  depfile_set_depfile(path.c_str());
  EXPECT_EQ(depfile_dump(), 0);
  depfile_finalize();
  EXPECT_EQ(ReadFile(path), "");

  // Written whole or not at all: a missing folder is reported, not ignored.
  depfile_init();
  depfile_set_depfile((scratch / "no/such/x.dep").c_str());
  depfile_add_input("a.c");
  EXPECT_EQ(depfile_dump(), -1);
  depfile_finalize();
  EXPECT_EQ(depfile_dump(), -1) << "no file named";
}

}  // namespace
