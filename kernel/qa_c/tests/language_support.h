// What the tests of the language libraries built on libqa_c share: scratch folders, texts parsed
// by the language's parser and the history's messages.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <qa/audit.h>
#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>
#include <vmcore/list.h>
#include <vmcore/msg.h>
#include <vql/vql.h>

#include "tree_nodes.h"

namespace qa_c_test {

// A private folder under /tmp, removed with everything in it.
struct Scratch {
  explicit Scratch(std::string pattern) {
    path = mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~Scratch() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  void File(const std::string& name, const std::string& text) const {
    std::filesystem::path file = std::filesystem::path(path) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string path;
};

// A text parsed with coordinates once the library started; the tree goes with the record.
template <VTP_TreeP (*Parse)(CIO_InputP), void (*Start)()>
struct Parsed {
  explicit Parsed(const std::string& text) {
    Start();
    parser_buildCoord = 1;
    CIO_InputP input = StringInput_Create(text.c_str());
    tree = Parse(input);
    CIO_InputDestroy(input);
  }
  ~Parsed() {
    if (tree != nullptr) VTP_TreeDestroy(tree);
  }
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  // Every node of that operator, in text order.
  std::vector<VTP_TreeP> All(VTP_OperatorP op) const { return AllNodes(tree, op); }
  VTP_TreeP tree = nullptr;
};

// Runs a query script and gives what it printed.
inline std::string EvalQuery(const std::string& script) {
  CIO_InputP input = StringInput_Create(script.c_str());
  testing::internal::CaptureStdout();
  VQL_Eval(input, 0, nullptr, nullptr);
  std::string printed = testing::internal::GetCapturedStdout();
  CIO_InputDestroy(input);
  return printed;
}

// The history's messages that hold the text.
inline std::vector<std::string> Messages(const std::string& holding) {
  std::vector<std::string> found;
  for (int i = 0; i < AuditHistory_Count(); ++i) {
    std::string message = AuditHistory_Message(i);
    if (message.find(holding) != std::string::npos) found.push_back(message);
  }
  return found;
}

// What goes to the kernel's message output while the record lives.
struct Shown : Msg_OutputS {
  Shown() : Msg_OutputS{Write}, saved(Msg_GetOutput()) { Msg_SetOutput(this); }
  ~Shown() { Msg_SetOutput(saved); }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
  static void Write(Msg_OutputP self, const char* text) { static_cast<Shown*>(self)->text += text; }
  std::string text;
  Msg_OutputP saved;
};

// Parameter values as the engine hands them: {name, typed values...}.
class Values {
 public:
  TListS* List(std::vector<void*> items) {
    auto list = std::make_unique<TListS>();
    for (void* item : items) TList_Append(list.get(), item);
    lists_.push_back(std::move(list));
    return lists_.back().get();
  }
  TListS* Text(const char* text) { return List({Word("STRING"), Word(text)}); }
  TListS* MinMax(float low, float high) {
    return List({Word("MINMAX"), Audit_FloatItem(low), Audit_FloatItem(high)});
  }
  // {"rule", typed}: one typed value.
  TListS* One(TListS* typed) { return List({Word("rule"), typed}); }
  // {"rule", ("LIST", items...)}
  TListS* ListValue(std::vector<void*> items) {
    items.insert(items.begin(), Word("LIST"));
    return List({Word("rule"), List(items)});
  }
  ~Values() {
    for (auto& list : lists_) TList_Destroy(list.get());
  }

 private:
  static void* Word(const char* text) { return const_cast<char*>(text); }
  std::vector<std::unique_ptr<TListS>> lists_;
};

// The declared standard of that name, null when there is none.
inline AuditStandardS* DeclaredStandard(const char* name) {
  for (int i = 0; i < audit_Standards.count; ++i) {
    auto* record = static_cast<AuditStandardS*>(audit_Standards.items[i]);
    if (std::string_view(record->name) == name) return record;
  }
  return nullptr;
}

// Makes the tree the current module's (slot: the run state's module tree) for the holder's time.
struct CurrentTree {
  CurrentTree(VTP_TreeP& slot, VTP_TreeP tree) : slot(slot), saved(slot) { slot = tree; }
  ~CurrentTree() { slot = saved; }
  CurrentTree(const CurrentTree&) = delete;
  CurrentTree& operator=(const CurrentTree&) = delete;
  VTP_TreeP& slot;
  VTP_TreeP saved;
};

}  // namespace qa_c_test
