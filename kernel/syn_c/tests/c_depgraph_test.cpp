/*
 * Checks the include-dependency graph against small source trees written into a scratch directory.
 * A test writes its files, has the graph built from a list of their names, then compares the
 * nodes, their links and the results of the walks with exact, ordered name lists. Node ids come
 * from a counter shared by all graphs, and freeing a graph sets it back, so the fixture frees
 * before each test as well as after. The helpers differ in ownership: some copy names out of lists
 * the graph still holds, others also free a result handed to the caller.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <syn_c/c_depgraph.h>
#include <syn_c/c_query.h>
#include <syn_c/c_types.h>
#include <vmcore/fast.h>
#include <vmcore/mem.h>
#include "mrv_test/support.h"

namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

// Takes a result list: its texts, then frees texts and list.
Names Take(TListS* list) {
  Names names;
  // A null list and an empty one both give no names, so a comparison with Names{} accepts either.
  if (list == nullptr) return names;
  for (int i = 0; i < list->count; ++i) {
    names.emplace_back(static_cast<char*>(list->items[i]));
    C_FreeText(static_cast<char*>(list->items[i]));
  }
  // The contents go first, while the struct that points to them still exists; the struct itself is
  // then returned to its memory space with its exact size.
  TList_Destroy(list);
  Mem_FreeSizeSpace(list, sizeof(TListS), _mem_space);
  return names;
}

// Copies the texts and frees nothing, because the list is part of a graph node and goes with the
// graph.
Names Texts(const TListS& list) {
  Names names;
  for (int i = 0; i < list.count; ++i) names.emplace_back(static_cast<const char*>(list.items[i]));
  return names;
}

// Like Texts, but for lists whose items are nodes, such as included and includers; casting those
// items to char* would read a node as text.
Names NodeNames(const TListS& list) {
  Names names;
  for (int i = 0; i < list.count; ++i)
    names.emplace_back(static_cast<C_DependencyNodeP>(list.items[i])->name);
  return names;
}

// The index is not checked against g->count, so a test should assert the count before it reaches
// for a node that may be absent.
C_DependencyNodeP Node(C_DependencyGraphP g, int i) {
  return static_cast<C_DependencyNodeP>(g->items[i]);
}

class DepGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Path().string();
    C_ParserSetApplicationDirectory(dir_.c_str());
    // Freeing null still restarts the node numbering, so ids expected in a test do not depend on
    // the graphs of earlier tests.
    C_Free_DependencyGraph(nullptr);
  }
  // Runs even when an ASSERT has left the test body early, so the graph is released here and not
  // at the end of each test.
  void TearDown() override {
    C_Free_DependencyGraph(graph_);
    graph_ = nullptr;
    C_ParserSetApplicationDirectory(nullptr);
  }

  void Write(const std::string& name, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(dir_) / name;
    // Names may contain directories, as in src/m.c, which a stream would not create by itself.
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps \r\n and the byte count as given, which the line-end and size checks rely
    // on. The temporary stream closes at the end of the statement, so the file is complete before
    // a graph is built.
    std::ofstream(p, std::ios::binary) << text;
  }

  // Builds the graph of the named files (kept for the test's end).
  C_DependencyGraphP Build(const Names& files, C_DependencyCallbackF callback = nullptr) {
    C_Free_DependencyGraph(graph_);
    // Cleared before the new build, so that TearDown does not free the old graph a second time if
    // no new one is assigned.
    graph_ = nullptr;
    // The list below takes pointers into these strings, so they live in the fixture and stay valid
    // until the next Build.
    names_ = files;
    TListS list{};
    for (std::string& n : names_) TList_Append(&list, n.data());
    graph_ = C_Get_DependencyGraph(&list, callback);
    TList_Destroy(&list);
    return graph_;
  }

  // The walk fills the caller's list and returns its address. Its texts are the caller's to free,
  // but the list struct is on the stack, so unlike in Take no struct is given back.
  Names Order() {
    TListS list{};
    EXPECT_EQ(C_DependencyOrder(graph_, &list), &list);
    Names names;
    for (int i = 0; i < list.count; ++i) {
      names.emplace_back(static_cast<char*>(list.items[i]));
      C_FreeText(static_cast<char*>(list.items[i]));
    }
    TList_Destroy(&list);
    return names;
  }

  mrv::test::ScratchDir scratch_{"depgraph"};
  std::string dir_;
  Names names_;
  C_DependencyGraphP graph_ = nullptr;
};

// m.c is listed first but ordered last, since a file follows the files it includes.
TEST_F(DepGraph, HeaderComesFirstAndTheOrderIsTheSameWhenAskedAgain) {
  Write("m.c", "#include \"a.h\"\nint main(void) { int x = 1, y; y=(T)(x); return y; }\n");
  Write("a.h", "typedef int T;\n");
  C_DependencyGraphP g = Build({"m.c", "a.h"});
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->count, 2);
  // A node has three lists: includes holds the names as texts, included the nodes they lead to,
  // and includers the nodes pointing back.
  EXPECT_EQ(Texts(Node(g, 0)->includes), Names{"a.h"});
  EXPECT_EQ(NodeNames(Node(g, 0)->included), Names{"a.h"});
  EXPECT_EQ(NodeNames(Node(g, 1)->includers), Names{"m.c"});
  EXPECT_EQ(Order(), (Names{"a.h", "m.c"}));
  // A second request, and one after another walk, see every file again.
  EXPECT_EQ(Order(), (Names{"a.h", "m.c"}));
  // The file asked about is part of its own result and comes last.
  EXPECT_EQ(Take(C_IncludedFiles("m.c", g)), (Names{"a.h", "m.c"}));
  EXPECT_EQ(Order(), (Names{"a.h", "m.c"}));
  EXPECT_EQ(Node(g, 1)->scanned, 1);
  EXPECT_EQ(Node(g, 0)->size,
            static_cast<int>(std::filesystem::file_size(std::filesystem::path(dir_) / "m.c")));
}

// One source text and the names expected from it, in the order of the text. The text is a
// std::string because one case contains a NUL byte.
struct DirectiveCase {
  std::string text;
  Names includes;
};

// Each case is a graph of m.c alone, so the names are checked as texts and the headers need not
// exist. A directive must begin its line: after blanks it counts, after a comment or code on the
// same line it does not. Conditionals are not evaluated, so both the #ifdef and the #else branch
// contribute. A malformed include line yields nothing, and scanning goes on with the next line.
TEST_F(DepGraph, WhichLinesAreIncludeDirectives) {
  const DirectiveCase cases[] = {
      {"#include \"a.h\"\n", {"a.h"}},
      {"  #   include <b.h>\n", {"b.h"}},
      {"#include <sys/types.h>\n", {"sys/types.h"}},
      {"#include < a . h >\n", {"a.h"}},
      {"#include \"a.h\" // why\n", {"a.h"}},
      {"#include \"a.h\" /* why */\n", {"a.h"}},
      {"#include /* first */ \"a.h\" /* spread\n over lines */\n#include \"b.h\"\n",
       {"a.h", "b.h"}},
      {"// x\n#include \"a.h\"\n", {"a.h"}},
      {"/* c */ #include \"a.h\"\n", {}},
      {"/*\n#include \"a.h\"\n*/\n", {}},
      {"/* ** */\n#include \"a.h\"\n", {"a.h"}},
      // The star that opens a comment does not close it, nor does a star before a line end and
      // a slash; other slashes inside it close nothing.
      {"/*/\n#include \"a.h\"\n*/\n#include \"b.h\"\n", {"b.h"}},
      {"/* a/b // c / *\r\n/\n#include \"a.h\"\n*/\n#include \"b.h\"\n", {"b.h"}},
      {"x = 1; #include \"a.h\"\n", {}},
      // Lines of code one after another, then lines whose first byte after blanks matters.
      {"x = 1;\n  y = 2;\n\tz();\n  #include \"a.h\"\n w = 3;\n\v#include \"b.h\"\n",
       {"a.h", "b.h"}},
      {"x = 1;\n  y(); /*\n#include \"a.h\"\n*/ z = \"\\\n#include \\\"b.h\\\"\";\n#include "
       "\"c.h\"\n",
       {"c.h"}},
      {"#define X \\\n#include \"a.h\"\n", {}},
      {"# \\\n include \"a.h\"\n", {"a.h"}},
      {"#include \"a.h\" extra\n#include \"b.h\"\n", {"b.h"}},
      {"#include\n#include \"b.h\"\n", {"b.h"}},
      {"#include <a.h\n#include \"b.h\"\n", {"b.h"}},
      {"#include a.h\n#include \"b.h\"\n", {"b.h"}},
      {"#include \"a.h\n#include \"b.h\"\n", {"b.h"}},
      {"#include 'a.h\n#include \"b.h\"\n", {"b.h"}},
      {"#include \"dir\\\\a.h\"\n", {"dir\\\\a.h"}},
      {"#include \"a.h\"", {"a.h"}},
      {"#include \"a.h\"\r\n#include \"b.h\"\r\n", {"a.h", "b.h"}},
      {"\xff\xfe\n#include \"a.h\"\n", {"a.h"}},
      {"#include \"a.h\"\n\0#include \"b.h\"\n"s, {"a.h"}},
      {"#ifdef X\n#include \"a.h\"\n#else\n#include \"b.h\"\n#endif\n", {"a.h", "b.h"}},
      {"#if 0\nit's said\n#endif\n#include \"a.h\"\n", {"a.h"}},
      // A quoted "/*" in code does not start a comment.
      {"char *s = \"/*\";\n#include \"a.h\"\nchar c = '\"';\n#include \"b.h\"\n", {"a.h", "b.h"}},
      // A line comment continued by a backslash takes the next line, as for the compiler.
      {"// note \\\n#include \"a.h\"\n#include \"b.h\"\n", {"b.h"}},
  };
  for (const DirectiveCase& c : cases) {
    Write("m.c", c.text);
    C_DependencyGraphP g = Build({"m.c"});
    ASSERT_NE(g, nullptr) << c.text;
    EXPECT_EQ(Texts(Node(g, 0)->includes), c.includes) << c.text;
  }
}

// The file is read in blocks of 64 KiB; each construct is placed so that every one of its bytes
// in turn falls first in the second block.
TEST_F(DepGraph, ConstructsSplitByTheReadBlockScanAsWhole) {
  constexpr std::size_t kBlock = 65536;
  const DirectiveCase cases[] = {
      {"/* c\n#include \"a.h\"\n*/#include \"b.h\"\n#include \"c.h\"\n", {"c.h"}},
      {"s = \"\\\"/*\";\n#include \"a.h\"\n", {"a.h"}},
      {"c = '\\'';\n#include \"a.h\"\n", {"a.h"}},
      {"// x \\\r\n#include \"a.h\"\r\n#include \"b.h\"\r\n", {"b.h"}},
      {"y = 1; /* x */ # include \"a.h\"\n  #  include <b.h>\n", {"b.h"}},
      {"z = \"open\n#include \"a.h\"\n", {"a.h"}},
      {"w = 2 / 3; /**/\n#include \"a.h\"\n", {"a.h"}},
      {"v = 1; \\\n#include \"a.h\"\n#include \"b.h\"\n", {"b.h"}},
      {" \t\v\f\r #include <a.h>\n", {"a.h"}},
      {"a;\n b;\n\tc;\n #include \"a.h\"\nd;\n'\n#include \"b.h\"\n", {"a.h", "b.h"}},
      {"/* a ** b ***/#include \"a.h\"\n#include \"b.h\"\n", {"b.h"}},
      {"/*/ a/b *\r\n/\n#include \"a.h\"\n*/\n#include \"b.h\"\n", {"b.h"}},
  };
  for (const DirectiveCase& c : cases) {
    // k runs up to and including the text's length, so the last round has the whole text end
    // exactly at the block boundary.
    for (std::size_t k = 0; k <= c.text.size(); ++k) {
      // The filler line takes kBlock - k bytes with its newline, which puts byte k of the case at
      // offset 65536. For k = 3, 65532 x's and the newline fill offsets 0 to 65532, the case
      // starts at 65533 and its byte 3 opens the second block.
      std::string text = std::string(kBlock - k - 1, 'x') + "\n" + c.text;
      Write("m.c", text);
      C_DependencyGraphP g = Build({"m.c"});
      ASSERT_NE(g, nullptr) << c.text << " at " << k;
      EXPECT_EQ(Texts(Node(g, 0)->includes), c.includes) << c.text << " at " << k;
      // A byte dropped or counted twice at the boundary would show in the size.
      EXPECT_EQ(Node(g, 0)->size, static_cast<int>(text.size())) << c.text << " at " << k;
    }
  }
}

// The name has 3002 characters and no such file is written. Both spellings stay in includes, but
// they share one node, so the count is 2 and not 3.
TEST_F(DepGraph, LongNamesAreKeptWhole) {
  std::string longName(3000, 'h');
  longName += ".h";
  Write("m.c", "#include \"" + longName + "\"\n#include <" + longName + ">\n");
  C_DependencyGraphP g = Build({"m.c"});
  EXPECT_EQ(Texts(Node(g, 0)->includes), (Names{longName, longName}));
  ASSERT_EQ(g->count, 2);
  EXPECT_EQ(Node(g, 1)->name, longName);
}

// A quoted name is looked for from the directory of the including file: in src/m.c, "b.h" gives
// src/b.h and "../inc/a.h" gives inc/a.h. The bracketed <b.h> gives other/b.h instead, which comes
// before src/b.h in the build list.
TEST_F(DepGraph, IncludedNamesMapOntoApplicationFiles) {
  Write("src/m.c",
        "#include \"../inc/a.h\"\n#include \"b.h\"\n#include <b.h>\n#include \"./sub/c.h\"\n"
        "#include \"x[1].h\"\n#include <stdio.h>\n");
  for (const char* h : {"inc/a.h", "other/b.h", "src/b.h", "src/sub/c.h", "x1.h", "x[1].h"})
    Write(h, "\n");
  // x1.h comes before x[1].h here, so a lookup that read the brackets as a pattern would find x1.h
  // and fail the check below.
  C_DependencyGraphP g =
      Build({"src/m.c", "other/b.h", "inc/a.h", "src/b.h", "src/sub/c.h", "x1.h", "x[1].h"});
  EXPECT_EQ(Texts(Node(g, 0)->includes),
            (Names{"inc/a.h", "src/b.h", "other/b.h", "src/sub/c.h", "x[1].h", "stdio.h"}));
  // The name that matches no application file is a node of its own, never in the walks.
  ASSERT_EQ(g->count, 8);
  C_DependencyNodeP std = Node(g, 7);
  EXPECT_STREQ(std->name, "stdio.h");
  EXPECT_EQ(std->scanned, 0);
  EXPECT_EQ(std->size, 0);
  // The seven listed files took the ids 1 to 7.
  EXPECT_EQ(std->id, 8);
  EXPECT_EQ(NodeNames(std->includers), Names{"src/m.c"});
  Names order = Order();
  // x1.h is included by no file and still appears, after everything reached from src/m.c.
  EXPECT_EQ(order,
            (Names{"inc/a.h", "src/b.h", "other/b.h", "src/sub/c.h", "x[1].h", "src/m.c", "x1.h"}));
  EXPECT_EQ(Take(C_IncludedFiles("stdio.h", g)), Names{});
  EXPECT_EQ(Take(C_DependencyContexts("stdio.h", g)),
            (Names{"inc/a.h", "src/b.h", "other/b.h", "src/sub/c.h", "x[1].h"}));
}

// From m.c the walk goes to a.h and b.h; b.h leads back to a.h, which is already being visited, so
// b.h is put out first, then a.h and m.c. For n.c, a.h is already out, and s.h including itself
// adds nothing.
TEST_F(DepGraph, CyclesAndSharedHeadersOrderOnce) {
  Write("m.c", "#include \"a.h\"\n");
  Write("n.c", "#include \"a.h\"\n#include \"s.h\"\n");
  Write("a.h", "#include \"b.h\"\n#include \"a.h\"\n");
  Write("b.h", "#include \"a.h\"\n");
  Write("s.h", "#include \"s.h\"\n");
  C_DependencyGraphP g = Build({"m.c", "n.c", "a.h", "b.h", "s.h"});
  // a.h counts among its own includers, and the list follows the order of the graph, not of
  // discovery.
  EXPECT_EQ(NodeNames(Node(g, 2)->includers), (Names{"m.c", "n.c", "a.h", "b.h"}));
  EXPECT_EQ(Order(), (Names{"b.h", "a.h", "m.c", "s.h", "n.c"}));
  EXPECT_EQ(Order(), (Names{"b.h", "a.h", "m.c", "s.h", "n.c"}));
  // The walk from n.c starts afresh, so b.h and a.h appear again although Order has just listed
  // them; m.c, which n.c does not reach, is absent.
  EXPECT_EQ(Take(C_IncludedFiles("n.c", g)), (Names{"b.h", "a.h", "s.h", "n.c"}));
}

TEST_F(DepGraph, ContextsAreWhatTheIncludersIncludedBefore) {
  Write("m.c", "#include \"a.h\"\n#include \"b.h\"\n#include \"a.h\"\n#include \"c.h\"\n");
  Write("n.c", "#include \"d.h\"\n#include \"b.h\"\n#include \"c.h\"\n#include \"e.h\"\n");
  Write("p.c", "#include \"x.h\"\n");
  for (const char* h : {"a.h", "b.h", "c.h", "d.h", "e.h"}) Write(h, "int x;\n");
  C_DependencyGraphP g = Build({"m.c", "n.c", "p.c", "a.h", "b.h", "c.h", "d.h", "e.h"});
  // Before c.h, m.c includes a.h, b.h and a.h again, and n.c includes d.h and b.h. Joined without
  // repeats this gives a.h, b.h, d.h; e.h follows c.h and is left out.
  EXPECT_EQ(Take(C_DependencyContexts("c.h", g)), (Names{"a.h", "b.h", "d.h"}));
  // The first include of a file is what counts: m.c includes a.h a second time after b.h, yet b.h
  // is no context of it.
  EXPECT_EQ(Take(C_DependencyContexts("a.h", g)), Names{});
  EXPECT_EQ(Take(C_DependencyContexts("nowhere.h", g)), Names{});
  EXPECT_EQ(Take(C_IncludedFiles("m.c", g)), (Names{"a.h", "b.h", "c.h", "m.c"}));
  EXPECT_EQ(Take(C_IncludedFiles("nowhere.c", g)), Names{});
  EXPECT_EQ(Order(), (Names{"a.h", "b.h", "c.h", "m.c", "d.h", "e.h", "n.c", "p.c"}));
}

// The callback gets no argument for a test's own data, so the count is a global that the test must
// reset.
int calls;
// Nonzero lets the building go on: the first call returns 1, the second 0.
int StopAtSecond(const char*) { return ++calls < 2; }

// The callback runs before its file gets a node, so stopping at the second call leaves m.c alone
// in the graph. Its include texts are there but not linked to nodes, although a.h was in the list.
// The absent missing.h raises no error because the building never gets to it.
TEST_F(DepGraph, CallbackStopsTheBuildingUnlinked) {
  Write("m.c", "#include \"a.h\"\n");
  calls = 0;
  C_DependencyGraphP g = Build({"m.c", "a.h", "missing.h"}, StopAtSecond);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(g->count, 1);
  EXPECT_EQ(Texts(Node(g, 0)->includes), Names{"a.h"});
  EXPECT_EQ(Node(g, 0)->included.count, 0);
}

TEST_F(DepGraph, NumberingRestartsOnlyWhenAGraphIsFreed) {
  Write("m.c", "\n");
  // A null list is accepted and gives an empty graph, not null.
  C_DependencyGraphP first = C_Get_DependencyGraph(nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->count, 0);
  // The same name twice makes two nodes with two ids; files in the list are not merged.
  Names files{"m.c", "m.c"};
  TListS list{};
  for (std::string& n : files) TList_Append(&list, n.data());
  C_DependencyGraphP a = C_Get_DependencyGraph(&list, nullptr);
  C_DependencyGraphP b = C_Get_DependencyGraph(&list, nullptr);
  EXPECT_EQ(Node(a, 0)->id, 1);
  EXPECT_EQ(Node(a, 1)->id, 2);
  // Numbering runs on from one graph to the next while none is freed: a took 1 and 2, so b starts
  // at 3.
  EXPECT_EQ(Node(b, 0)->id, 3);
  C_Free_DependencyGraph(a);
  C_Free_DependencyGraph(b);
  C_Free_DependencyGraph(first);
  C_DependencyGraphP c = C_Get_DependencyGraph(&list, nullptr);
  EXPECT_EQ(Node(c, 0)->id, 1);
  // Freeing null restarts the numbering even though c is still alive, so c and d both have a node
  // with id 1. Ids are therefore distinct only between two frees.
  C_Free_DependencyGraph(nullptr);
  C_DependencyGraphP d = C_Get_DependencyGraph(&list, nullptr);
  EXPECT_EQ(Node(d, 0)->id, 1);
  C_Free_DependencyGraph(c);
  C_Free_DependencyGraph(d);
  TList_Destroy(&list);
  TListS out{};
  // Without a graph the three queries return null, not an empty list.
  EXPECT_EQ(C_DependencyOrder(nullptr, &out), nullptr);
  EXPECT_EQ(C_IncludedFiles("m.c", nullptr), nullptr);
  EXPECT_EQ(C_DependencyContexts("m.c", nullptr), nullptr);
}

struct ErrorCase {
  const char* file;  // null: the file is not written
  std::string expected;
};

TEST_F(DepGraph, UnreadableFilesAndBrokenDirectiveNamesStopTheBuilding) {
  // The installation (and so the message catalogue) is found from the test program's place.
  Fast_InstalDirVar("SYN_C_TEST_NO_SUCH_VAR");
  Write("a.h", "\n");
  // An unclosed quote straight after # raises the error, whereas one after #include, or in plain
  // code, is passed over in the tests above.
  const ErrorCase cases[] = {
      {nullptr, "cannot open the file m.c\n"},
      {"#\"abc\nint x;\n", "m.c: line end inside the string \"abc\n"},
      {"int x;\n#'q\n", "m.c: line end inside the character constant 'q\n"},
  };
  for (const ErrorCase& c : cases) {
    // Removes the m.c of the round before, without which the case with no file could find an old
    // one.
    std::filesystem::remove(std::filesystem::path(dir_) / "m.c");
    if (c.file != nullptr) Write("m.c", c.file);
    // The list is made here and not through Build, so that it can still be destroyed after the
    // exception has cut the building short.
    Names files{"a.h", "m.c"};
    TListS list{};
    for (std::string& n : files) TList_Append(&list, n.data());
    std::string text;
    // Stays null if nothing is raised, which makes the check after the call fail.
    const Exception_ObjectS* raised = nullptr;
    // The second function runs when the first raises; the exception and its text are picked up
    // there, while it is being handled.
    Exception_Protect([&] { C_Get_DependencyGraph(&list, nullptr); },
                      [&] {
                        raised = _exception_Raised;
                        text = Exception_Text();
                      });
    TList_Destroy(&list);
    EXPECT_EQ(raised, &EX_C_DEPENDENCY);
    EXPECT_EQ(text, c.expected);
  }
  EXPECT_EQ(ExceptionFunc_EX_C_DEPENDENCY(), &EX_C_DEPENDENCY);
  EXPECT_EQ(EX_C_DEPENDENCY.parent, &ExceptionFunc_EX_ANY);
}

}  // namespace
