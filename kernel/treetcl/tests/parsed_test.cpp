// A script walks the trees the C parser makes of the example sources and sees what the kit sees.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "c_parse_fixture.h"
#include "host.h"

namespace {

namespace fs = std::filesystem;

VTP_TreeP Parse(const fs::path& file) {
  cparse::InitOnce();
  C_SetCurrentConf(cparse::GnuConf());
  C_ParserSetTypeTableUseLevel(1);
  C_ParserSetModuleName(nullptr);
  cparse::Errors().clear();
  C_SetErrorHandler(cparse::CollectError);
  CIO_InputP in = TextFileInput_Open(file.c_str());
  if (in == nullptr) return nullptr;
  // With source coordinates on every node.
  const int buildCoord = std::exchange(parser_buildCoord, 1);
  VTP_TreeP tree = C_Parse(in, nullptr);
  parser_buildCoord = buildCoord;
  CIO_InputDestroy(in);
  return tree;
}

std::string Describe(VTP_TreeP node) {
  return std::string(VTP_TreeOperator(node)->name) + " " +
         std::to_string(VTP_TreeGetStartLine(node)) + " " +
         std::to_string(VTP_TreeGetEndLine(node));
}

// Each node, in preorder, through the kit's own child walk; empty slots are no nodes.
void KitWalk(VTP_TreeP node, std::vector<std::string>& out) {
  out.push_back(Describe(node));
  VTP_ChildIteratorS it;
  for (VTP_TreeP child = VTP_TreeChild_First(node, &it); it.more; child = VTP_TreeChild_Next(&it))
    if (child != nullptr) KitWalk(child, out);
}

// The same in a script, once with each child iteration. A child walk gives "NULL" for an empty
// slot and goes on, so the loops ask _End before taking an element. The stack keeps deep trees
// clear of the interpreter's nesting limit.
constexpr char kScriptWalks[] = R"(
  proc describe {n} {
    list [morvane::opName [morvane::treeOperator $n]] \
         [morvane::treeGetStartLine $n] [morvane::treeGetEndLine $n]
  }
  proc children {family n} {
    set it [morvane::${family}_Start $n]
    set kids {}
    while 1 {
      set kid [morvane::${family}_Get $it]
      if {[morvane::${family}_End $it]} break
      if {$kid ne "NULL"} { lappend kids $kid }
    }
    morvane::${family}_Done $it
    return $kids
  }
  # Preorder: the first child is taken from the stack next.
  proc preorder {family root} {
    set stack [list $root]
    set out {}
    while {[llength $stack]} {
      set n [lindex $stack end]
      set stack [lrange $stack 0 end-1]
      lappend out [describe $n]
      set kids [children $family $n]
      if {$family eq "treeChild"} { set kids [lreverse $kids] }
      lappend stack {*}$kids
    }
    return $out
  }
)";

TEST(ParsedSources, ScriptWalksMatchTheKitOnEveryExample) {
  const fs::path dir = fs::path(MRV_SOURCE_DIR) / "examples";
  int functions = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".c") continue;
    VTP_TreeP tree = Parse(entry.path());
    ASSERT_NE(tree, nullptr) << entry.path();
    std::vector<std::string> kit;
    KitWalk(tree, kit);
    std::vector<std::string> kitFunctions;
    for (const std::string& node : kit)
      if (node.rfind("fndef ", 0) == 0) {
        EXPECT_EQ(node.find("-1"), std::string::npos) << "a function without lines: " << node;
        kitFunctions.push_back(node);
      }
    functions += static_cast<int>(kitFunctions.size());
    {
      Host host;
      host.Get(kScriptWalks);
      host.Give("root", tree, "_VTP_TreeP");
      EXPECT_EQ(host.Get("llength [set walk [preorder treeChild $root]]"),
                std::to_string(kit.size()))
          << entry.path();
      EXPECT_EQ(host.Get("expr {[preorder treeRChild $root] eq $walk}"), "1") << entry.path();
      std::string expected;
      for (const std::string& node : kitFunctions) expected += "{" + node + "} ";
      EXPECT_EQ(host.Get("lsearch -all -inline -index 0 $walk fndef"), host.Get("list " + expected))
          << entry.path();
    }
    VTP_TreeDestroy(tree);
  }
  EXPECT_GT(functions, 0);
}

}  // namespace
