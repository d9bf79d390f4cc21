// qa_cpp_graph over small C++ sources: the variable table and its scoped lookups, and the calls
// resolved to functions, library nodes and virtual-call nodes in the rows of the call view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <syn_c/c_conf.h>
#include <syn_c/c_print.h>
#include <syn_c/cxx_parse.h>
#include <treekit/parser.h>
#include <vmcore/cio.h>

#include "drivers/graph_calls.h"
#include "drivers/graph_extract.h"
#include "drivers/graph_tables.h"

namespace {

constexpr const char* kApp = "/app";
constexpr const char* kModule = "/app/m.cpp";

// What a writer puts on a stream, as text.
class Capture {
 public:
  // The stream keeps the addresses of text_ and size_ and stores the buffer's place and length
  // there, so both members must live as long as the stream is open.
  Capture() : file_(open_memstream(&text_, &size_)) {}
  // The stream is closed before the buffer is freed, since closing may still write to it. The
  // buffer of open_memstream belongs to the caller, hence the free; a null text_ is harmless
  // there.
  ~Capture() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(text_);
  }
  // A copy would close the same stream and free the same buffer a second time, and the stream
  // would still point at the members of the first object.
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::FILE* File() const { return file_; }
  std::string Text() {
    // text_ and size_ are brought up to date by a flush or a close; without this line they could
    // lag behind what was written. The stream stays open, so more can be written and Text called
    // again.
    std::fflush(file_);
    return std::string(text_, size_);
  }

 private:
  char* text_ = nullptr;
  size_t size_ = 0;
  // Declared after text_ and size_ on purpose: members are initialised in declaration order, and
  // the null and zero above would otherwise overwrite what open_memstream has stored.
  std::FILE* file_;
};

// Returns a tree that the caller owns and must release with VTP_TreeDestroy, as Graph does after
// each pass.
VTP_TreeP ParseCxx(const std::string& source) {
  // A function-local static runs its initialiser once per process, on the first parse, however
  // many tests call this. The configuration, the coordinate flag and the error handler below are
  // set again for each parse.
  static const bool initialised = [] {
    VTP_Init();
    C_Init();
    return true;
  }();
  (void)initialised;
  C_SetCurrentConf(C_PredefConfs[2]);
  parser_buildCoord = 1;
  Cxx_SetErrorHandler([](int, CIO_PositionS*) { return 0; });
  CIO_InputP input = StringInput_Create(source.c_str());
  VTP_TreeP tree = Cxx_Parse(input, nullptr);
  CIO_InputDestroy(input);
  return tree;
}

// One module through the declaration pass and, on request, the call pass; the call rows and
// the diagnostics are kept as text.
struct Graph {
  std::unique_ptr<GraphTables> tables = std::make_unique<GraphTables>();
  std::string rows, diagnostics;

  // With calls set to false the call pass is skipped and rows stays empty, which is enough for
  // tests that look at the variable table alone.
  explicit Graph(const std::string& source, bool calls = true) {
    Capture errors;
    GraphExtraction x;
    // The diagnostics of both passes go to one stream, which is read at the very end. Capture
    // errors is declared before x and so outlives it.
    x.errors = errors.File();
    VTP_TreeP tree = ParseCxx(source);
    GraphDeclarationPass(x, *tables, tree, kModule);
    VTP_TreeDestroy(tree);
    if (calls) {
      // Functions and call nodes share one number range. Going on from the functions' next number
      // keeps a library or virtual-call node from taking a function's number, which Described
      // relies on when it looks up labels by number.
      tables->calls.nextNode = tables->functions.nextNode;
      tree = ParseCxx(source);
      GraphCallPass(x, *tables, tree, kModule);
      VTP_TreeDestroy(tree);
      Capture out;
      GraphWriteCallRows(*tables, out.File(), kApp);
      rows = out.Text();
    }
    diagnostics = errors.Text();
  }
};

// Empty parts between separators are kept, but nothing is added for an empty text after the last
// one. "a", tab, tab, "b", tab gives a, an empty part and b, so a view row's trailing tab does not
// count as a cell.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (size_t end; (end = text.find(separator, at)) != std::string::npos; at = end + 1)
    parts.push_back(text.substr(at, end - at));
  if (at < text.size()) parts.push_back(text.substr(at));
  return parts;
}

// Drops the first and the last character without looking at them, so the cell must have both its
// quotes. An empty quoted cell gives an empty string.
std::string Bare(const std::string& quoted) { return quoted.substr(1, quoted.size() - 2); }

// The rows told by names rather than node numbers, sorted: "caller :line -> callee" for a call
// (a function by its full name, a library node as name#5, a virtual-call node as name#6),
// "lib name" for a library node, "virtual name -> candidate" for a virtual-call link.
std::vector<std::string> Described(const Graph& g) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Split(g.rows, '\n')) rows.push_back(Split(line, '\t'));
  std::map<std::string, std::string> label;
  // Labels are keyed by the node number as text, the form in which the rows hold it, so no cell
  // has to be converted.
  g.tables->functions.Walk([&](const FunctionRecord& f) {
    std::string cls = f.class_.str();
    std::string name = f.name.str();
    // The class is put in front unless the name already contains it: class N::A with name g gives
    // N::A::g, while class A with name A::f stays as it is.
    std::string qualified =
        cls.empty() || name.find(cls + "::") != std::string::npos ? name : cls + "::" + name;
    label[std::to_string(f.node)] = qualified + " (" + f.signature.str() + ")";
  });
  // Library nodes (kind 5) and virtual-call nodes (kind 6) are labelled from their own rows. This
  // takes a loop of its own before the next one, because a call's row may come before the row of
  // the node it points to.
  for (const auto& r : rows)
    if (r[2] == "5" || r[2] == "6") label[r[0]] = Bare(r[1]) + "#" + r[2];
  std::vector<std::string> described;
  for (const auto& r : rows) {
    // Column 7 is the callee's node and column 6 the call's line. A callee of 0 stands for no
    // call; a number without a label is shown as "?" and the number, so that a dangling link
    // appears in the failure text.
    std::string target = r[7] == "0" ? "0" : (label.count(r[7]) ? label[r[7]] : "?" + r[7]);
    if (r[2] == "5")
      described.push_back("lib " + Bare(r[1]));
    else if (r[2] == "6")
      described.push_back("virtual " + Bare(r[1]) + " -> " + target);
    else
      described.push_back(Bare(r[1]) + " :" + r[6] + " -> " + target);
  }
  // Sorting frees the tests from the order in which the table gives its rows. The expected lists
  // must be written in the same byte order, so "A::f (char*)" comes before "A::f (int)".
  std::sort(described.begin(), described.end());
  return described;
}

// Runs the real view writer and cuts its text into cells, so the tests use the view's column
// numbers: 6 class, 7 function, 8 signature, 9 name, 10 type, 11 type_compl, 12 use, 13 complex.
std::vector<std::vector<std::string>> VariableRows(const Graph& g) {
  Capture out;
  WriteVariablesView(*g.tables, out.File());
  std::string text = out.Text();
  std::vector<std::vector<std::string>> rows;
  // The 5 is the length of "DATA" and its line break, so the rows begin right after the header.
  for (const std::string& line : Split(text.substr(text.find("DATA\n") + 5), '\n'))
    rows.push_back(Split(line, '\t'));
  return rows;
}

TEST(GraphVariables, OneRowPerDeclaratorSharingThePlace) {
  Graph g("int a, *b;\n", false);
  auto rows = VariableRows(g);
  ASSERT_EQ(rows.size(), 2u);
  std::map<std::string, std::vector<std::string>> byName;
  for (const auto& r : rows) byName[Bare(r[9])] = r;
  // Both names must be present before the loop: byName[name] would otherwise insert an empty row,
  // and reading r[10] from it would be out of range.
  ASSERT_TRUE(byName.count("a") && byName.count("b"));
  for (const char* name : {"a", "b"}) {
    const auto& r = byName[name];
    EXPECT_EQ(r[10], "\"int\"") << name;
    EXPECT_EQ(r[12], "\"global\"") << name;
    EXPECT_EQ(r[0], "\"/app/m.cpp\"") << name;
  }
  EXPECT_EQ(byName["a"][11], "\"int\"");
  EXPECT_EQ(byName["b"][11], "\"int*\"");
  // start, start_char, stop, stop_char: the whole declarator list's
  for (int column = 1; column <= 4; ++column) EXPECT_EQ(byName["a"][column], byName["b"][column]);
  // Columns 2 and 4 are start_char and stop_char, so the shared place must cover some text and not
  // be a single point.
  EXPECT_LT(std::stoi(byName["a"][2]), std::stoi(byName["a"][4]));
}

TEST(GraphVariables, ScopesOfTheRows) {
  Graph g(
      "class K { int own; protected: double d[4]; public: char* s; void m(int p, int); };\n"
      "struct S { int pub; };\n"
      "void K::m(int p, int) { int local; }\n"
      "void f(K k, int n) { for (int i = 0; i < n; ++i) { } }\n",
      false);
  // name, class, function, signature, type_compl, use, complex
  std::vector<std::string> got;
  // Empty cells leave two spaces in a row or an empty pair of brackets: "pub S  [] int attr-public
  // 0" has a class but neither function nor signature.
  for (const auto& r : VariableRows(g))
    got.push_back(Bare(r[9]) + " " + Bare(r[6]) + " " + Bare(r[7]) + " [" + Bare(r[8]) + "] " +
                  Bare(r[11]) + " " + Bare(r[12]) + " " + r[13]);
  std::sort(got.begin(), got.end());
  // The unnamed second parameter of K::m has no row of its own but still counts in the signature,
  // [int, int]. The bound of d[4] is dropped, and complex is 1 for k, whose type is a class.
  // Without an access label, own is private in a class and pub public in a struct.
  std::vector<std::string> expected = {
      "d K  [] double[] attr-protected 0", "i  f [K, int] int local 0",
      "k  f [K, int] K param 1",           "local K m [int, int] int local 0",
      "n  f [K, int] int param 0",         "own K  [] int attr-private 0",
      "p K m [int, int] int param 0",      "pub S  [] int attr-public 0",
      "s K  [] char* attr-public 0",
  };
  EXPECT_EQ(got, expected);
}

struct LookupCase {
  const char* what;
  const char* name;
  int use;
  const char* cls;
  const char* function;
  const char* signature;
  int line;  // the query's start and stop line
  // The value the lookup returns, 1 or 0. With 0 the type below is not compared.
  int found;
  const char* typeCompl;
};

TEST(GraphVariables, LookupsByScope) {
  // The numbers beside the source are the lines the cases ask about; inserting a line means
  // changing the cases after it.
  Graph g(
      "int g1;\n"                              // 1
      "void f(int p) {\n"                      // 2
      "  double x;\n"                          // 3
      "  if (p) {\n"                           // 4
      "    char* x;\n"                         // 5
      "    {\n"                                // 6
      "      long x;\n"                        // 7
      "    }\n"                                // 8
      "  }\n"                                  // 9
      "}\n"                                    // 10
      "class K { public: void m(); };\n"       // 11
      "void K::m() { { short v; } int w; }\n"  // 12
      ,
      false);
  const char* block = "block_variable";
  LookupCase cases[] = {
      {"a local of the function", "x", 1, "", "f", "int", 2, 1, "double"},
      {"a parameter", "p", 5, "", "f", "int", 2, 1, "int"},
      {"a global", "g1", 0, "", "", "", 2, 1, "int"},
      {"the block holding the line", "x", 3, "", "f", "int", 5, 1, "char*"},
      {"the innermost block wins", "x", 3, "", "f", "int", 7, 1, "long"},
      {"outside every block", "x", 3, "", "f", "int", 10, 0, ""},
      {"another function", "x", 1, "", "g", "int", 2, 0, ""},
      {"another signature", "x", 1, "", "f", "", 2, 0, ""},
      {"a block of a method", "v", 4, "K", "m", "", 12, 1, "short"},
      {"a local of a method", "w", 2, "K", "m", "", 12, 1, "int"},
      {"a method's local is not the function's", "w", 1, "", "m", "", 12, 0, ""},
  };
  for (const LookupCase& c : cases) {
    VariableRecord q;
    q.name = c.name;
    q.use = c.use;
    q.class_ = c.cls;
    q.function = c.function;
    q.signature = c.signature;
    // The block scopes, use 3 and 4, are queried with the block kind set as well; the other
    // queries leave it empty.
    q.scopeKind = c.use == 3 || c.use == 4 ? block : "";
    q.start = q.stop = c.line;
    // The query record also takes the answer: on a hit its type_compl is filled in. Each case
    // therefore starts from a fresh record.
    EXPECT_EQ(GraphFindVariableAny(*g.tables, q), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(q.type_compl.str(), c.typeCompl) << c.what;
    }
  }
}

TEST(GraphVariables, AttributesThroughBases) {
  Graph g(
      "class A { protected: int deep; };\n"
      "class B : public A { int mid; };\n"
      "class C : public B { };\n"
      "class X : public Y { };\n"
      "class Y : public Z { };\n"
      "class Z : public X { };\n",
      false);
  // classAfter is the class left in the query when the search ends: the class holding the
  // attribute on a hit, here A for deep asked of C. After a miss it is expected to be A at the end
  // of the chain, and X again for the cycle X, Y, Z.
  struct Case {
    const char* cls;
    const char* name;
    int found;
    const char* classAfter;
  } cases[] = {
      {"C", "deep", 1, "A"}, {"C", "mid", 1, "B"},  {"B", "mid", 1, "B"},
      {"C", "none", 0, "A"}, {"X", "none", 0, "X"},  // a cycle of three classes ends
  };
  for (const Case& c : cases) {
    VariableRecord q;
    q.name = c.name;
    // Use 7 asks for an attribute of a class, a number outside the scopes for globals, locals and
    // parameters that Use tests first.
    q.use = 7;
    q.class_ = c.cls;
    EXPECT_EQ(GraphFindVariableInBases(*g.tables, q), c.found) << c.cls << " " << c.name;
    EXPECT_EQ(q.class_.str(), c.classAfter) << c.cls << " " << c.name;
  }
}

struct CallCase {
  const char* what;
  std::string source;
  std::vector<std::string> rows;
};

// Layers of two-way diamonds of bases, X0 and Y0 up to Xn and Yn, and a call in Xn's method
// that no class of them holds: each base is searched once, or the search never ends.
std::string Diamonds(int layers) {
  std::string s = "struct X0 { }; struct Y0 { };\n";
  // Each layer doubles the number of paths down to layer 0. From X40 that makes 2 to the power 40,
  // over a million million, so a search that follows paths instead of marking classes would not
  // finish.
  for (int i = 1; i <= layers; ++i) {
    std::string below = std::to_string(i - 1), here = std::to_string(i);
    s += "struct X" + here + " : X" + below + ", Y" + below + " { void h(); };\n";
    s += "struct Y" + here + " : X" + below + ", Y" + below + " { };\n";
  }
  return s + "void X" + std::to_string(layers) + "::h() { unknown_call(); }\n";
}

TEST(GraphCalls, CalleesOfTheRows) {
  CallCase cases[] = {
      {"a defined free function; the callee that calls nothing gets a row of its own",
       "int h(int a) { return a; }\nint g() { return h(1); }\n",
       {"g () :2 -> h (int)", "h (int) :0 -> 0"}},
      {"one library node for two callers",
       "int c1() { return lib(1); }\nint c2() { return lib(2); }\n",
       {"c1 () :1 -> lib#5", "c2 () :2 -> lib#5", "lib lib"}},
      {"the overload whose parameter types the arguments take",
       "class A { public: int f(int a); int f(char* s); void m(); };\n"
       "void A::m() { f(1); f(\"s\"); }\n",
       {"A::m () :2 -> A::f (char*)", "A::m () :2 -> A::f (int)"}},
      {"an undeclared argument: a virtual call linked to every overload",
       "class A { public: int f(int a); int f(char* s); void m(); };\n"
       "void A::m() { f(x); }\n",
       {"A::m () :2 -> A::f#6", "virtual A::f -> A::f (char*)", "virtual A::f -> A::f (int)"}},
      {"a single candidate is taken whatever the argument types",
       "class A { public: void s(double d); void m(); };\nvoid A::s(double d) { }\n"
       "void A::m() { s(\"text\"); }\n",
       {"A::m () :3 -> A::s (double)", "A::s (double) :0 -> 0"}},
      {"methods of the caller's class and of its bases",
       "class B { public: void base(); };\n"
       "class D : public B { public: void own(); void m(); };\n"
       "void D::m() { this->own(); own(); base(); this->base(); }\n",
       {"D::m () :3 -> B::base ()", "D::m () :3 -> B::base ()", "D::m () :3 -> D::own ()",
        "D::m () :3 -> D::own ()"}},
      {"members of typed objects",
       "class A { public: void f(); A* next; };\n"
       "class B { public: A a; };\n"
       "void g(A* p) { A a; B b; a.f(); p->f(); b.a.f(); p->next->f(); }\n",
       {"g (A*) :3 -> A::f ()", "g (A*) :3 -> A::f ()", "g (A*) :3 -> A::f ()",
        "g (A*) :3 -> A::f ()"}},
      {"an object of unknown type is not recorded", "void g() { o.f(); }\n", {"g () :0 -> 0"}},
      {"a callee that is a call or a subscript is not recorded",
       "void g(int i) { get()(); tab[i](); }\n",
       {"g (int) :1 -> get#5", "lib get"}},
      {"qualified callees",
       "class A { public: static void s(); };\nvoid g() { A::s(); ::t(); }\n",
       {"g () :2 -> A::s ()", "g () :2 -> t#5", "lib t"}},
      {"a caller in a namespace is named in full",
       "namespace N { class A { public: void g(int i); };\nvoid A::g(int i) { lib(); } }\n",
       {"N::A::g (int) :2 -> lib#5", "lib lib"}},
      {"a free function of the caller's namespace",
       "namespace N { int h() { return 0; }\nint g() { return h(); } }\n",
       {"N::g () :2 -> N::h ()", "N::h () :0 -> 0"}},
      {"methods of a class in a namespace, called from inside and through an object",
       "namespace N { class A { public: void m(); void g(); };\n"
       "void A::g() { m(); A a; a.m(); } }\nvoid f() { N::A::m(); }\n",
       {"N::A::g () :2 -> N::A::m ()", "N::A::g () :2 -> N::A::m ()", "f () :3 -> N::A::m ()"}},
      {"a method of a base class, both in a namespace",
       "namespace N { class B { public: void base(); };\n"
       "class D : public B { public: void g(); };\nvoid D::g() { base(); } }\n",
       {"N::D::g () :3 -> N::B::base ()"}},
      {"forty layers of diamonds of bases",
       Diamonds(40),
       {"X40::h () :" + std::to_string(2 * 40 + 2) + " -> unknown_call#5", "lib unknown_call"}},
      {"a parameter of a namespace-qualified type, written as the audit writes it",
       "namespace std { class string { }; }\nvoid h(const std::string& k) { }\n"
       "void g() { std::string s; h(s); }\n",
       {"g () :3 -> h (const string&)", "h (const string&) :0 -> 0"}},
      {"a function of an unnamed namespace, called from outside it",
       "namespace { int h() { return 0; } }\nint g() { return h(); }\n",
       {"g () :2 -> unique::h ()", "unique::h () :0 -> 0"}},
      {"a method called through what a call returns",
       "class A { public: void g(); };\nA* f() { return 0; }\nvoid h() { f()->g(); }\n",
       {"f () :0 -> 0", "h () :3 -> A::g ()", "h () :3 -> f ()"}},
      {"constructors called by a member initialiser list: of a base, of a class-typed "
       "attribute, of a library base; none for attributes of basic or pointer type",
       "class B { public: B(int i); };\nclass M { public: M(); };\n"
       "class D : public B, public lib::E { public: D(); M m; int n; M* p; };\n"
       "D::D() : B(1), m(), n(0), p(0), lib::E(\"x\") { }\n",
       {"D::D () :4 -> B::B (int)", "D::D () :4 -> M::M ()", "D::D () :4 -> lib::E::E#5",
        "lib lib::E::E"}},
      {"a call in a global initialiser is not recorded",
       "int h() { return 0; }\nint v = h();\n",
       {"h () :0 -> 0"}},
  };
  for (const CallCase& c : cases) {
    // Each case builds its own tables, so node numbers and library nodes do not carry over from
    // one source to the next.
    Graph g(c.source);
    EXPECT_EQ(Described(g), c.rows) << c.what << "\n" << g.rows << g.diagnostics;
  }
}

TEST(GraphCalls, ArgumentTypesPickTheOverload) {
  // The source stops right after "p(" and each case supplies the argument and the rest. The
  // parameters of m and the function g exist to give the arguments their types: &n is an int*,
  // s[0] a char, and g() a char by its return type.
  const std::string head =
      "class A { public: void p(int* a); void p(char c); void p(double d); void p(A* o);\n"
      "  void p(char* t); void m(int n, char* s, int* q, int v[4]); };\n"
      "char g() { return 0; }\n"
      "void A::m(int n, char* s, int* q, int v[4]) { p(";
  struct Case {
    const char* argument;
    const char* callee;
  } cases[] = {
      {"&n", "A::p (int*)"},
      {"*s", "A::p (char)"},
      {"s[0]", "A::p (char)"},
      {"(char)n", "A::p (char)"},
      {"(int*)s", "A::p (int*)"},
      {"1.5", "A::p (double)"},
      {"this", "A::p (A*)"},
      {"'c'", "A::p (char)"},
      {"\"t\"", "A::p (char*)"},
      {"q", "A::p (int*)"},
      {"v", "A::p (int*)"},
      {"g()", "A::p (char)"},
      {"n", "A::p#6"},  // no overload takes an int
  };
  for (const Case& c : cases) {
    Graph g(head + c.argument + "); }\n");
    std::vector<std::string> calls;
    // Other rows are expected too: the argument g() is itself a call from A::m, and the
    // virtual-call node for n has a link row for each candidate. The filter keeps just the calls
    // from A::m to A::p, and the 3 skips the arrow and its space.
    for (const std::string& row : Described(g))
      if (row.rfind("A::m ", 0) == 0 && row.find("-> A::p") != std::string::npos)
        calls.push_back(row.substr(row.find("-> ") + 3));
    // Comparing with a list of one also fails when the call is missing or recorded twice.
    EXPECT_EQ(calls, std::vector<std::string>{c.callee}) << c.argument << "\n" << g.rows;
  }
}

TEST(GraphCalls, RowOfACall) {
  const std::string source = "int h(int a) { return a; }\nint g() {\n  return h(1);\n}\n";
  Graph g(source);
  std::vector<std::string> rows = Split(g.rows, '\n');
  // The closing quote in the searched text makes this the row whose name is g (), not one that
  // merely begins that way.
  auto call = std::find_if(rows.begin(), rows.end(),
                           [](const std::string& r) { return r.find("\"g ()\"") != r.npos; });
  // An assertion rather than an expectation, because call is dereferenced below and must not be
  // the end iterator.
  ASSERT_NE(call, rows.end()) << g.rows;
  // node1, name, kind, module, the caller's offsets, the call's line, the callee's node
  size_t start = source.find("int g"), stop = source.size() - 1;
  // h is node 1 and g node 2, so the row begins with 2 and ends with 1. The stop offset is one
  // past the closing brace, which here is the place of the final line break, size() - 1. The
  // module is written relative to the application, "/app/m.cpp" becoming "./m.cpp".
  EXPECT_EQ(*call, "2\t\"g ()\"\t1\t\"./m.cpp\"\t" + std::to_string(start) + "\t" +
                       std::to_string(stop) + "\t3\t1");
}

// Column 2 of a call row holds the kind of the caller. The method cases differ in where the access
// comes from: the default of class, a label, the default of struct, or no class at all.
TEST(GraphCalls, KindsOfCallers) {
  struct Case {
    const char* what;
    const char* source;
    const char* kind;
  } cases[] = {
      {"a single function", "void g() { lib(); }", "1"},
      {"a private method", "class A { void g(); };\nvoid A::g() { lib(); }", "2"},
      {"a protected method", "class A { protected: void g(); };\nvoid A::g() { lib(); }", "3"},
      {"a public method", "struct A { void g(); };\nvoid A::g() { lib(); }", "4"},
      {"a method of a class not read", "void A::g() { lib(); }", "4"},
      {"a caller the function table lacks", "void g(int n, ...) { lib(); }", "2"},
  };
  for (const Case& c : cases) {
    Graph g(c.source);
    std::vector<std::string> kinds;
    // The library node has a row as well, with kind 5; leaving it out by name makes the caller's
    // row the one left to compare.
    for (const std::string& row : Split(g.rows, '\n'))
      if (Split(row, '\t')[1] != "\"lib\"") kinds.push_back(Split(row, '\t')[2]);
    EXPECT_EQ(kinds, std::vector<std::string>{c.kind}) << c.what << "\n" << g.rows;
  }
}

TEST(GraphCalls, UndeclaredArgumentIsReported) {
  Graph g("void h(int a, int b);\nvoid g() { h(1, x); }\n");
  // Searches for the message instead of comparing the whole text, so other diagnostics would not
  // fail the test. The literal argument 1 is there to show that x is the one reported.
  EXPECT_NE(g.diagnostics.find("Undefined object: \"x\" in file /app/m.cpp (at line 2)"),
            std::string::npos)
      << g.diagnostics;
}

TEST(GraphCalls, NodeNumbersGoOnFromTheFunctions) {
  // h 1, k 2; the initialiser's caller takes 3 and gives it back, so the library node gets 3.
  Graph g("int h() { return 0; }\nint v = h();\nint k() { return lib(); }\n");
  std::vector<std::string> got = Split(g.rows, '\n');
  std::sort(got.begin(), got.end());
  // The offsets count from 0 and stop is one past the brace: h takes 21 characters, 0 to 21. After
  // its line break and the 13 characters of the second line, k starts at 35 and, 25 characters
  // long, stops at 60. The library node has no module and no place.
  std::vector<std::string> expected = {
      "1\t\"h ()\"\t1\t\"./m.cpp\"\t0\t21\t0\t0",
      "2\t\"k ()\"\t1\t\"./m.cpp\"\t35\t60\t3\t3",
      "3\t\"lib\"\t5\t\"\"\t0\t0\t0\t0",
  };
  EXPECT_EQ(got, expected);
}

TEST(GraphCalls, HeaderWithAndWithoutConfiguration) {
  const char* head =
      "VQL VIEW\nDATE string \"d\"\nTITLE string \"Functions Call Graph /a\"\n"
      "APPLICATION string \"/a\"\n";
  const char* tail =
      "COLUMNS 8\nnode1\tname\ttype\tmodule\tstart\tstop\tcall_line\tnode2\n"
      "integer\tstring\tinteger\tstring\tinteger\tinteger\tinteger\tinteger\nDATA\n";
  // The cast is needed for the braced list: nullptr and a string literal have different types, and
  // no common element type could be deduced from them.
  for (const char* configuration : {static_cast<const char*>(nullptr), "release"}) {
    Capture out;
    GraphWriteCallView(out.File(), "d", "/a", configuration);
    // Without a configuration the whole CONFIG line is left out, not written with an empty text;
    // with one it stands between APPLICATION and COLUMNS.
    std::string config =
        configuration != nullptr ? std::string("CONFIG string \"") + configuration + "\"\n" : "";
    EXPECT_EQ(out.Text(), head + config + tail);
  }
}

// A match scores 100 and a mismatch 0. An array and a pointer of the same element type match
// either way, and a reference takes its plain type. A char does not fit an int, const is not
// removed, and an argument of unknown type, the empty text, matches nothing, not even an empty
// parameter.
TEST(GraphCalls, ParameterTypesTakingArguments) {
  struct Case {
    const char* parameter;
    const char* argument;
    int score;
  } cases[] = {
      {"int", "int", 100},      {"int&", "int", 100},
      {"char[]", "char*", 100}, {"char*", "char[]", 100},
      {"int", "char", 0},       {"", "", 0},
      {"int", "", 0},           {"&", "", 0},
      {"A&", "A", 0},  // a one-letter text is taken as it stands
      {"const int", "int", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GraphParametersMatch({c.parameter}, {c.argument}, 1), c.score)
        << c.parameter << " / " << c.argument;
  EXPECT_EQ(GraphParametersMatch({"int", "char*"}, {"int", "char*"}, 2), 100);
  // One argument that does not fit brings the whole score to 0; there is no partial score for the
  // int that does.
  EXPECT_EQ(GraphParametersMatch({"int", "char*"}, {"int", "int"}, 2), 0);
  EXPECT_EQ(GraphParametersMatch({"int"}, {"int", "int"}, 2), 0);  // a missing parameter
}

// The class is not repeated when the name already starts with it, so A with A::A stays A::A, but a
// different qualifier is kept behind it: A with B::f gives A::B::f.
TEST(GraphCalls, QualifiedNames) {
  struct Case {
    const char* cls;
    const char* name;
    const char* qualified;
  } cases[] = {{"", "f", "f"},
               {"A", "f", "A::f"},
               {"A", "A::A", "A::A"},
               {"N::A", "g", "N::A::g"},
               {"A", "B::f", "A::B::f"}};
  for (const Case& c : cases)
    EXPECT_EQ(GraphCallQualifiedName(c.cls, c.name), c.qualified) << c.cls << " " << c.name;
  EXPECT_EQ(GraphCallFullName("N::A", "g", "int"), "N::A::g (int)");
  // The space and the parentheses are added even when all the parts are empty.
  EXPECT_EQ(GraphCallFullName("", "", ""), " ()");
}

TEST(GraphCalls, LibraryNodesAreShared) {
  auto tables = std::make_unique<GraphTables>();
  // An arbitrary start above 1 shows that numbers are taken from this counter and not from the
  // position in the table.
  tables->calls.nextNode = 10;
  CallRecord first, second, other;
  first.name = second.name = "lib";
  other.name = "other";
  first.type = second.type = other.type = 5;
  GraphInsertCall(*tables, first);
  GraphInsertCall(*tables, second);
  GraphInsertCall(*tables, other);
  // The insertion writes the node number back into the record passed in. The second "lib" gets the
  // first one's 10 and uses up no number, so "other" gets 11 and the counter stands at 12.
  EXPECT_EQ(first.node1, 10);
  EXPECT_EQ(second.node1, 10);
  EXPECT_EQ(other.node1, 11);
  EXPECT_EQ(tables->calls.nextNode, 12);
  Capture out;
  GraphWriteCallRows(*tables, out.File(), kApp);
  // Three insertions give two rows, because the shared library node is stored once.
  EXPECT_EQ(Split(out.Text(), '\n').size(), 2u);
  // The rows are written once: the table is empty afterwards.
  Capture again;
  // A second Capture is needed here, as the first still holds the text of the earlier write.
  GraphWriteCallRows(*tables, again.File(), kApp);
  EXPECT_EQ(again.Text(), "");
}

}  // namespace
