/*
 * Exercises three measuring parts of the audit engine on small inputs with results worked out by
 * hand: an operator and operand counter, a control graph built node by node, and branch coverage
 * read from a text file. Counters and graphs are created and destroyed within each test. The
 * coverage data, its mode and the message history are shared by the whole process, so the coverage
 * test clears the history between steps and sets the mode back to 0 at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "fake_library.h"
#include "mrv_test/support.h"

namespace {

// A metric of number type comes back as a float packed into an Audit_Word, so a plain cast to
// double would give a meaningless value.
float Real(Audit_Word word) { return Query_WordToFloat(word); }

TEST(Halstead, MeasuresFromOperatorsAndOperands) {
  // x = x + 1: operators "=" and "+", operands x (twice) and 1.
  AuditHals_CounterS counter = {};
  AuditHals_AddOpt(&counter, "=", 1);
  AuditHals_AddOpt(&counter, "+", 1);
  AuditHals_AddOpt(&counter, "exprlist", 0);  // an empty list: known, not counted
  AuditHals_AddOpd(&counter, "x");
  AuditHals_AddOpd(&counter, "x");
  AuditHals_AddOpd(&counter, "1");
  // With n1 = 2, n2 = 2, N1 = 2 and N2 = 3: V is 5 * log2(4) = 10, D is (2 / 2) * (3 / 2) = 1.5, L
  // is 1 / D, E is 1.5 * 10 = 15, and CN is 2 * log2(2) + 2 * log2(2) = 4.
  struct Case {
    const char* name;
    double value;
  } cases[] = {
      {"n1", 2}, {"md_n2", 2}, {"N1", 2},      {"N2", 3}, {"n", 4},  {"N", 5},
      {"V", 10}, {"D", 1.5},   {"L", 1 / 1.5}, {"E", 15}, {"CN", 4},
  };
  for (const Case& c : cases) {
    int index = -1;
    // The case names mix the spellings of both name tables, such as "n1" and "md_n2", so both are
    // searched; the index found also picks the type that tells how to read the word.
    for (int i = 0; i < auditHals_nbrMetrics; ++i)
      if (std::strcmp(auditHals_names[i], c.name) == 0 ||
          std::strcmp(auditHals_names_md[i], c.name) == 0)
        index = i;
    ASSERT_GE(index, 0) << c.name;
    Audit_Word word = AuditHals_MeasureValue(&counter, c.name);
    double value =
        auditHals_types[index] == query_NumberType ? Real(word) : static_cast<double>(word);
    EXPECT_NEAR(value, c.value, 1e-5) << c.name;
  }
  EXPECT_EQ(AuditHals_MeasureValue(&counter, "nosuch"), 0);
  AuditHals_Destroy(&counter);
  EXPECT_EQ(counter.counts, nullptr);
  AuditHals_CounterS empty = {};
  // A counter without any key has a volume of float zero, although the formula would take the
  // logarithm of zero.
  EXPECT_EQ(AuditHals_MeasureValue(&empty, "V"), Query_WordFromFloat(0));
}

// Keys are counted by their text: a caller's buffer rewritten between calls gives distinct
// keys, the same text from another buffer the same key, and a null key is the empty text.
TEST(Halstead, KeysAreCountedByTheirText) {
  AuditHals_CounterS counter = {};
  char buffer[32];
  for (const char* text : {"alpha", "beta", "a_rather_long_operand_name", "alpha"}) {
    std::strcpy(buffer, text);
    AuditHals_AddOpd(&counter, buffer);
  }
  std::string copy = "beta";
  AuditHals_AddOpd(&counter, copy.c_str());
  AuditHals_AddOpd(&counter, nullptr);
  AuditHals_AddOpd(&counter, "");
  // The last argument is the number of occurrences to add: one distinct operator seen twice, hence
  // n1 = 1 and N1 = 2 below.
  AuditHals_AddOpt(&counter, nullptr, 2);
  EXPECT_EQ(AuditHals_MeasureValue(&counter, "n2"), 4);  // alpha, beta, the long one, ""
  // Four from the loop, one from the copy and two empty keys make 7.
  EXPECT_EQ(AuditHals_MeasureValue(&counter, "N2"), 7);
  EXPECT_EQ(AuditHals_MeasureValue(&counter, "n1"), 1);
  EXPECT_EQ(AuditHals_MeasureValue(&counter, "N1"), 2);
  AuditHals_Destroy(&counter);

  // Many keys, met again after the table has grown: none is lost or counted twice.
  AuditHals_CounterS many = {};
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 1000; ++i) {
      std::string key = "k" + std::to_string(i);
      // Round 0 adds every key, round 1 those with a remainder of 1 or 2, round 2 those with 2. Of
      // the 1000 keys, 334 have remainder 0 and are counted once; the other two groups of 333 are
      // counted twice and three times.
      if (i % 3 >= round) AuditHals_AddOpd(&many, key.c_str());
      AuditHals_AddOpt(&many, key.c_str(), i % 2 == 0 ? 1 : 0);
    }
  EXPECT_EQ(AuditHals_MeasureValue(&many, "n2"), 1000);
  EXPECT_EQ(AuditHals_MeasureValue(&many, "N2"), 334 * 1 + 333 * 2 + 333 * 3);
  EXPECT_EQ(AuditHals_MeasureValue(&many, "n1"), 500);  // the others known, never counted
  EXPECT_EQ(AuditHals_MeasureValue(&many, "N1"), 1500);
  AuditHals_Destroy(&many);
}

TEST(ControlGraph, ObjectsHangTogetherAndGoWithTheirGraph) {
  AuditCtrlGraphP graph = AuditCtrlGraph_Create("f()", Query_FilePositionMake("a.c", 10, 90));
  TListS main = {};
  AuditCtrlNodeS* entry = AuditCtrlNode_Create(graph, &main, 2, 10, 10);
  AuditCtrlSelectS* select = AuditCtrlSelect_Create(&main, 1);
  TListS* then = AuditCtrlSequence_Create(select);
  AuditCtrlNodeS* test = AuditCtrlNode_Create(graph, then, 3, 20, 25);
  AuditCtrlNodeS* exit = AuditCtrlNode_Create(graph, &main, 20, 90, 90);
  AuditCtrlLinkS* a = AuditCtrlLink_Create(entry, test, AUDIT_LINK_FLOW);
  AuditCtrlLinkS* b = AuditCtrlLink_Create(test, exit, AUDIT_LINK_JUMP);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(graph->nodes.count, 3);
  EXPECT_EQ(main.count, 3);  // entry, the select, exit
  EXPECT_EQ(static_cast<AuditCtrlSelectS*>(main.items[1])->classByte, AUDIT_CTRL_SELECT);
  EXPECT_EQ(select->sequences.count, 1);
  EXPECT_EQ(then->items[0], test);
  EXPECT_EQ(test->incoming.items[0], a);
  EXPECT_EQ(test->outgoing.items[0], b);
  EXPECT_EQ(b->destination, exit);
  // Moving takes the node out of the sequence that holds it and appends it to the target list,
  // after entry, the select and exit, so it lands at index 3.
  AuditCtrlNode_Move(graph, &main, test);
  EXPECT_EQ(then->count, 0);
  EXPECT_EQ(main.items[3], test);
  AuditCtrlGraph_Destroy(graph);
  // The list itself belongs to the test, so its storage is released separately from the graph.
  TList_Destroy(&main);
  EXPECT_EQ(AuditCtrlSequence_Create(nullptr), nullptr);  // no graph being built
}

TEST(Coverage, BranchesTakenByFunctionPosition) {
  fake::ScratchDir dir;
  std::string data = dir.File("cover.txt",
                              "# module start end branch count\n"
                              "a.c 10 90 1 4\n"
                              "a.c 10 90 2 0\n"
                              "a.c 10 90\n"
                              "my src/b.c 5 9 1 2\n");
  EXPECT_EQ(AuditCover_GetMode(), 0);
  AuditCover_SetMode(1);
  ASSERT_EQ(AuditCover_Load(data.c_str()), 0);
  EXPECT_EQ(AuditHistory_Count(), 1);  // the short line
  AuditHistory_Clear();
  AuditCtrlGraphP graph = AuditCtrlGraph_Create("f()", Query_FilePositionMake("a.c", 10, 90));
  void* function = AuditCover_GetFunction(&graph->position);
  ASSERT_NE(function, nullptr);
  // The answer says whether the branch was taken, not how often: a count of 4 gives 1. A listed
  // count of 0 and a branch with no line, such as 3, both give 0, while a null function gives a
  // negative value.
  EXPECT_EQ(AuditCover_GetCtrl(function, 1), 1);
  EXPECT_EQ(AuditCover_GetCtrl(function, 2), 0);
  EXPECT_EQ(AuditCover_GetCtrl(function, 3), 0);
  EXPECT_LT(AuditCover_GetCtrl(nullptr, 1), 0);
  // A module whose path holds a blank is one module.
  AuditCtrlGraphP spaced = AuditCtrlGraph_Create("h()", Query_FilePositionMake("my src/b.c", 5, 9));
  EXPECT_EQ(AuditCover_GetCtrl(AuditCover_GetFunction(&spaced->position), 1), 1);
  AuditCtrlGraph_Destroy(spaced);
  // Same module but a range that no data line has, so the lookup finds no function.
  AuditCtrlGraphP other = AuditCtrlGraph_Create("g()", Query_FilePositionMake("a.c", 91, 99));
  EXPECT_EQ(AuditCover_GetFunction(&other->position), nullptr);
  AuditCtrlGraph_Destroy(other);
  AuditCtrlGraph_Destroy(graph);
  EXPECT_NE(AuditCover_Load((dir.path + "/none").c_str()), 0);
  EXPECT_EQ(std::string(AuditCover_GetFile()), data);  // a failed load keeps the data

  std::string table = dir.path + "/covered.dat";
  ASSERT_EQ(AuditCover_CoverToVQL(data.c_str(), table.c_str()), 0);
  AuditHistory_Clear();
  std::string text = mrv::test::ReadFile(table);
  EXPECT_EQ(text.rfind("VQL VIEW\n", 0), 0u);
  // Unlike the lookup above, the table keeps the count itself, here 4.
  EXPECT_NE(text.find("DATA\n\"a.c\"\t10\t90\t1\t4\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\t2\t0"), std::string::npos);  // branch 2 was not taken
  AuditCover_SetMode(0);
}

}  // namespace
