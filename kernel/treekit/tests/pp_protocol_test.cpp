// The filter tests and bindings that generated printing rules use, and the rule call through
// a dispatch table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <treekit/ppmlrt.h>

#include "vtp_test_util.h"

namespace {

// Stands in "(none)" for a null tree, so a binding that did not happen can be compared as text.
std::string Text(VTP_TreeP t) {
  return t ? static_cast<const char*>(VTP_TreeAtomValue(t)) : "(none)";
}

// Owns the list and, through it, the three children. Trees that the tests bind from it must not be
// destroyed separately.
struct Seq {
  VTP_TreeP tree = MakeList({MakeString("a"), MakeString("b"), MakeString("c")});
  ~Seq() { VTP_TreeDestroy(tree); }
};

TEST(PpProtocol, DownCountsNegativeIndicesFromTheEnd) {
  Seq s;
  // With three children, -1 is index 2 and -3 is index 0. Indices 3 and -4 fall outside, so the
  // test fails and v keeps its null.
  const std::pair<int, const char*> cases[] = {{0, "a"},  {2, "c"},     {-1, "c"},
                                               {-3, "a"}, {3, nullptr}, {-4, nullptr}};
  for (const auto& [index, text] : cases) {
    VTP_TreeP v = nullptr;
    EXPECT_EQ(PP_Down(s.tree, index, v), text != nullptr) << index;
    EXPECT_EQ(Text(v), text ? text : "(none)") << index;
  }
}

TEST(PpProtocol, SublistBindsARunOfChildren) {
  Seq s;
  const struct {
    int first, fromEnd;
    // The end is a negative index and is included: {1, 2} runs from 1 to -2, which is also 1,
    // giving just "b". For {2, 3} the end comes before the start; the sublist is empty but the
    // match still succeeds.
    std::vector<std::string> texts;
  } cases[] = {{0, 1, {"a", "b", "c"}}, {1, 1, {"b", "c"}}, {1, 2, {"b"}}, {2, 3, {}}};
  for (const auto& c : cases) {
    PP_ListS l;
    ASSERT_TRUE(PP_Sublist(s.tree, c.first, -c.fromEnd, l));
    std::vector<std::string> texts;
    PP_SublistMap(l) { texts.push_back(Text(l)); }
    PP_SublistEndMap();
    EXPECT_EQ(texts, c.texts) << c.first << " " << c.fromEnd;
  }
}

TEST(PpProtocol, OperatorAtomAndAnnotationTests) {
  const TestFormalism& f = TestFormalism::Get();
  Seq s;
  VTP_TreeP b = VTP_TreeDown(s.tree, 1);
  EXPECT_TRUE(PP_CheckOper(s.tree, f.seq));
  EXPECT_FALSE(PP_CheckOper(b, f.seq));
  // These atoms belong to the test and are freed at the end. They match by content and type: the
  // same "b" fails when it is tested as a name.
  VTP_AtomP same = VTP_ATOM_FROM_STRING(vtp_at_string, "b");
  VTP_AtomP other = VTP_ATOM_FROM_STRING(vtp_at_string, "x");
  EXPECT_TRUE(PP_CheckAtomValue(b, same, vtp_at_string));
  EXPECT_FALSE(PP_CheckAtomValue(b, other, vtp_at_string));
  EXPECT_FALSE(PP_CheckAtomValue(b, same, vtp_at_name));
  VTP_AtomP value = nullptr;
  EXPECT_TRUE(PP_AtomValue(b, value));
  EXPECT_EQ(Text(b), static_cast<const char*>(value));

  // The integer travels in the pointer itself, so this value must never be dereferenced or freed.
  const auto seven = reinterpret_cast<VTP_AtomP>(static_cast<intptr_t>(7));
  EXPECT_FALSE(PP_CheckAnnot(b, f.focus));
  EXPECT_FALSE(PP_AnnotValue(b, f.focus, value));
  VTP_TreeAddAnnot(b, VTP_AnnotMake(f.focus, seven));
  EXPECT_TRUE(PP_CheckAnnot(b, f.focus));
  EXPECT_TRUE(PP_AnnotValue(b, f.focus, value));
  EXPECT_EQ(value, seven);
  EXPECT_TRUE(PP_CheckAnnotValue(b, f.focus, seven, vtp_at_integer));
  EXPECT_FALSE(PP_CheckAnnotValue(b, f.focus, nullptr, vtp_at_integer));
  vtp_at_string->free(same);
  vtp_at_string->free(other);
}

// Rules are plain functions without a user argument, so they reach the log through this global,
// which is set only around the call.
std::string* calls = nullptr;
void ListRule(PP_StreamP out, PP_DispatchP pp, VTP_TreeP tree, PP_Context cont, int holo) {
  *calls += "seq(" + std::to_string(cont) + "," + std::to_string(holo) + ")";
  for (int i = 0; i < VTP_TreeLength(tree); ++i)
    PP_Reccall(out, pp, VTP_TreeDown(tree, i), cont & 1, holo - 1);
}
void AtomRule(PP_StreamP, PP_DispatchP, VTP_TreeP tree, PP_Context cont, int holo) {
  *calls += Text(tree) + "(" + std::to_string(cont) + "," + std::to_string(holo) + ")";
}

TEST(PpProtocol, ReccallDispatchesOnTheOperatorIndex) {
  const TestFormalism& f = TestFormalism::Get();
  std::vector<PP_VoidFunc> table(f.f->operators.count, reinterpret_cast<PP_VoidFunc>(AtomRule));
  table[f.seq->index] = reinterpret_cast<PP_VoidFunc>(ListRule);
  std::string log;
  calls = &log;
  Seq s;
  // A null stream works because neither rule writes to it. ListRule passes on 3 & 1 = 1 and 5 - 1
  // = 4, hence "a(1,4)".
  PP_Reccall(nullptr, table.data(), s.tree, 3, 5);
  calls = nullptr;
  EXPECT_EQ(log, "seq(3,5)a(1,4)b(1,4)c(1,4)");
  // Without a recorder in the stream, the span calls do nothing.
  PP_TreeCoordPush(nullptr, s.tree, 0);
  PP_TreeCoordPop(nullptr, 1);
}

}  // namespace
