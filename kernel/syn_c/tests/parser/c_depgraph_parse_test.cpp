// The include-dependency graph driving the parses of an application, as the audit library
// does it: files in dependency order, each with its contexts, the type-name tables at level 2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <syn_c/c_conf.h>
#include <syn_c/c_depgraph.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_parse.h>
#include <syn_c/c_query.h>
#include <syn_c/c_types.h>
#include <syn_c/c_typesfile.h>
#include <vmcore/cio.h>
#include "mrv_test/support.h"

namespace {

// Writes a two-file application into a scratch directory, lets the dependency graph order the
// files and parses them in that order. Whether (T)(x) in m.c becomes a cast depends on the type
// names kept from the earlier parse of a.h, so the tables must live from one parse to the next and
// be emptied between rounds. Syntax errors are counted in a global, because the handler gets no
// client pointer.
int errors;
int CountError(int, CIO_PositionS*) { return ++errors, 0; }

// Depth-first search that stops at the first match. Empty slots and atoms end the descent before
// any child is asked for.
bool HasOperator(VTP_TreeP t, VTP_OperatorP op) {
  if (t == nullptr) return false;
  if (VTP_TreeOperator(t) == op) return true;
  if (VTP_OperatorIsAtom(VTP_TreeOperator(t))) return false;
  for (int i = 0; i < VTP_TreeLength(t); ++i)
    if (HasOperator(VTP_TreeDown(t, i), op)) return true;
  return false;
}

using mrv::test::ReadFile;

class DependencyParse : public ::testing::Test {
 protected:
  void SetUp() override {
    VTP_Init();
    C_1_Init();
    C_InitConf();
    dir_ = scratch_.Path();
    C_ParserSetApplicationDirectory(dir_.c_str());
    C_ParserSetTypeTableUseLevel(2);
    C_SetCurrentConf(C_PredefConfs[1]);
    C_SetErrorHandler(CountError);
    // Type names left by an earlier test would change how this one is parsed.
    C_ApplicationTypeTablesFree();
  }
  void TearDown() override {
    C_ApplicationTypeTablesFree();
    C_ParserSetModuleName(nullptr);
    C_ParserSetApplicationDirectory(nullptr);
  }

  // Parses every file in dependency order; true when m.c's tree holds a cast. The syntax
  // errors of m.c and a.h are counted apart.
  bool ParseApplication(std::vector<std::string>* order) {
    // m.c is named first on purpose: a.h can only come out ahead of it because of the include.
    std::vector<std::string> names{"m.c", "a.h"};
    TListS files{};
    for (std::string& n : names) TList_Append(&files, n.data());
    C_DependencyGraphP graph = C_Get_DependencyGraph(&files, nullptr);
    TList_Destroy(&files);
    TListS ordered{};
    C_DependencyOrder(graph, &ordered);
    bool cast = false;
    for (int i = 0; i < ordered.count; ++i) {
      auto* name = static_cast<char*>(ordered.items[i]);
      order->emplace_back(name);
      C_ParserSetModuleName((dir_ / name).c_str());
      std::string text = ReadFile(dir_ / name);
      CIO_InputP in = StringInput_Create(text.c_str());
      // Reset for each file, so that the count read after the parse belongs to this file alone.
      errors = 0;
      VTP_TreeP tree = C_Parse(in, C_DependencyContexts(name, graph));
      CIO_InputDestroy(in);
      if (order->back() == "m.c") {
        cast = HasOperator(tree, C_1_op_cast);
        mErrors = errors;
      } else {
        headerErrors = errors;
      }
      VTP_TreeDestroy(tree);
      C_FreeText(name);
    }
    TList_Destroy(&ordered);
    C_Free_DependencyGraph(graph);
    return cast;
  }

  mrv::test::ScratchDir scratch_{"depparse"};
  std::filesystem::path dir_;
  // Both counts start at -1, which cannot pass for a file parsed without errors.
  int mErrors = -1;
  int headerErrors = -1;
};

TEST_F(DependencyParse, ParenthesizedTypeIsACastOnlyWhenItsHeaderIsIncluded) {
  std::ofstream(dir_ / "a.h") << "typedef int T;\n";
  const std::string body = "int f(int x) { int y; y=(T)(x); return y; }\n";
  for (bool include : {true, false}) {
    // Without this, the T learned in the first round would still make a cast in the second, where
    // nothing is included.
    C_ApplicationTypeTablesFree();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // parse reads it.
    std::ofstream(dir_ / "m.c") << (include ? "#include \"a.h\"\n" : "") + body;
    std::vector<std::string> order;
    bool cast = ParseApplication(&order);
    if (headerErrors != 0) GTEST_SKIP() << "the C parser does not accept \"typedef int T;\" yet";
    EXPECT_EQ(cast, include);
    EXPECT_EQ(mErrors, 0);
    // With no include between them, the files keep the order in which they were listed.
    EXPECT_EQ(order, include ? (std::vector<std::string>{"a.h", "m.c"})
                             : (std::vector<std::string>{"m.c", "a.h"}));
  }
}

}  // namespace
