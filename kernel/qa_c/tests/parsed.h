// A C++ text parsed with coordinates for the library's tests.
#pragma once

#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <syn_c/c_conf.h>
#include <syn_c/c_formalism.h>
#include <syn_c/cxx_parse.h>
#include <treekit/parser.h>
#include <vmcore/cio.h>

#include "tree_nodes.h"

namespace qa_c_test {

// A C++ text parsed with coordinates; the tree goes with the record.
struct Parsed {
  explicit Parsed(const std::string& text) {
    AuditC_Init_Cxx();
    AuditC_SetLanguage(1);
    C_SetCurrentConf(C_PredefConfs[2]);
    parser_buildCoord = 1;
    CIO_InputP input = StringInput_Create(text.c_str());
    tree = Cxx_Parse(input, nullptr);
    CIO_InputDestroy(input);
  }
  ~Parsed() {
    if (tree != nullptr) VTP_TreeDestroy(tree);
  }
  // Every node of that operator, in text order.
  std::vector<VTP_TreeP> All(VTP_OperatorP op) const { return AllNodes(tree, op); }
  VTP_TreeP tree = nullptr;
};

// Parameter values built by hand, as the engine hands them to the callbacks; freed with the
// record. Item 0 of MinMax's value is the name the record was selected under.
struct Params {
  std::vector<TListS*> lists;
  ~Params() {
    for (TListS* l : lists) {
      TList_Destroy(l);
      delete l;
    }
  }
  TListS* List(std::vector<void*> items) {
    auto* l = new TListS{};
    for (void* item : items) TList_Append(l, item);
    lists.push_back(l);
    return l;
  }
  TListS* MinMax(float low, float high) {
    return List({const_cast<char*>("m"),
                 List({const_cast<char*>("MINMAX"), Audit_FloatItem(low), Audit_FloatItem(high)})});
  }
};

// Loads one selection text through the engine, as a driver does; refused lines are the tests'.
inline void Load(const std::string& text) {
  char path[] = "/tmp/qa_c_selectionXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  EXPECT_NE(Audit_LoadMetrics(path, 1), 1);
  std::remove(path);
}

}  // namespace qa_c_test
