// Printing gives back source: parse, print (laid out, comments included), parse again, and the
// two trees are equal, for the sample project and for real code when it can be had.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <syn_c/c_conf.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_parse.h>
#include <syn_c/c_print.h>
#include <syn_c/c_types.h>
#include <treekit/parser.h>
#include <treekit/pp.h>
#include "mrv_test/support.h"

#include "parser_engines.h"

namespace {

int errors = 0;
int CountError(int, CIO_PositionS*) {
  ++errors;
  return 0;
}

void InitOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  VTP_Init();
  C_Init();
}

VTP_TreeP Parse(const std::string& text) {
  InitOnce();
  C_SetCurrentConf(C_PredefConfs[1]);
  C_ParserSetTypeTableUseLevel(1);
  C_ParserSetModuleName(nullptr);
  C_SetErrorHandler(CountError);
  errors = 0;
  CIO_InputP in = StringInput_Create(text.c_str());
  VTP_TreeP tree = C_Parse(in, nullptr);
  CIO_InputDestroy(in);
  return tree;
}

std::string Print(VTP_TreeP tree, PP_Context cont) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  PP_StreamP s = PP_BoxStreamMake();
  PP_BoxStreamSetDisplayer(s, d);
  s->operations->begin(s);
  PP_CallRule(C_1_PP_Dispatch, s, tree, cont, 9);
  s->operations->display(s, s->operations->end(s));
  std::string text = PP_StringDisplayerGetString(d);
  PP_BoxStreamDestroy(s);
  PP_StringDisplayerDestroy(d);
  return text;
}

std::string Read(const std::string& path) { return mrv::test::ReadFile(path); }

std::string Describe(VTP_TreeP t) {
  if (t == nullptr) return "(empty)";
  std::string d = VTP_TreeOperator(t)->name;
  VTP_AtomTypeP type = VTP_OperatorIsAtom(VTP_TreeOperator(t)) ? VTP_TreeAtomType(t) : nullptr;
  if (type != nullptr && type->toText != nullptr && VTP_TreeAtomValue(t) != nullptr)
    d += " \"" + std::string(type->toText(VTP_TreeAtomValue(t))) + "\"";
  return d + " [" + C_TreeString(t, 9) + "]";
}

// The first place where the trees differ, as a path of ranks with both sides.
std::string FirstDifference(VTP_TreeP a, VTP_TreeP b, const std::string& at = "") {
  if (VTP_TreeEqual(a, b)) return {};
  if (a == nullptr || b == nullptr || VTP_TreeOperator(a) != VTP_TreeOperator(b) ||
      VTP_OperatorIsAtom(VTP_TreeOperator(a)) || VTP_TreeLength(a) != VTP_TreeLength(b))
    return at + ": " + Describe(a) + " | " + Describe(b);
  for (int i = 0; i < VTP_TreeLength(a); ++i) {
    std::string d =
        FirstDifference(VTP_TreeDown(a, i), VTP_TreeDown(b, i), at + "/" + std::to_string(i + 1));
    if (!d.empty()) return d;
  }
  return at + ": annotations";
}

// Continuation lines of a directive are raw text: inside a conditional group, whose lines the
// layouts indent, they come back with that indentation in front. Only those leading blanks are
// set aside when comparing real code.
void TrimContinuations(VTP_TreeP t) {
  if (t == nullptr || VTP_OperatorIsAtom(VTP_TreeOperator(t))) return;
  bool lines = VTP_TreeOperator(t) == C_1_op_pp_text;
  for (int i = 0; i < VTP_TreeLength(t); ++i) {
    VTP_TreeP c = VTP_TreeDown(t, i);
    if (lines && i > 0 && c != nullptr) {
      std::string text = static_cast<const char*>(VTP_TreeAtomValue(c));
      text.erase(0, text.find_first_not_of(" \t"));
      VTP_AtomP old = VTP_TreeAtomValue(c);
      VTP_TreeSetAtomValue(c, vtp_at_string->fromText(text.c_str()));
      vtp_at_string->free(old);
    } else {
      TrimContinuations(c);
    }
  }
}

// Checks one source; returns an empty text or what went wrong.
std::string RoundTrip(const std::string& name, const std::string& source, PP_Context cont,
                      bool realCode = false) {
  VTP_TreeP first = Parse(source);
  int firstErrors = errors;
  std::string printed = Print(first, cont);
  VTP_TreeP second = Parse(printed);
  int secondErrors = errors;
  if (realCode) {
    TrimContinuations(first);
    TrimContinuations(second);
  }
  bool equal = VTP_TreeEqual(first, second) != 0;
  std::string difference = equal ? std::string() : FirstDifference(first, second);
  std::string again = Print(second, cont);
  VTP_TreeDestroy(first);
  VTP_TreeDestroy(second);
  if (firstErrors != 0)
    return name + ": the source itself has " + std::to_string(firstErrors) + " syntax errors";
  if (secondErrors != 0) return name + ": printed text has syntax errors:\n" + printed;
  if (!equal) return name + ": trees differ after printing at " + difference + "\n" + printed;
  if (again != printed && !realCode)
    return name + ": printing the reparsed tree gives another text";
  return {};
}

std::vector<std::string> Sources(const std::string& dir) {
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 2 &&
          (n.compare(n.size() - 2, 2, ".c") == 0 || n.compare(n.size() - 2, 2, ".h") == 0))
        files.push_back(dir + "/" + n);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CRoundTrip, SmallSources) {
  const char* sources[] = {
      "int x;",
      "int a, b = 1, *p, c[3];",
      "static const char *names[] = { \"a\", \"b\" };",
      "struct S { int a; struct T { char c; } t; unsigned bits : 3; } s;",
      "union { int i; float f; } u;",
      "enum E { A, B = 2, C } e;",
      "typedef struct node { struct node *next; } node_t;\nnode_t *head;",
      "int f(int a, char *b, ...);",
      "int (*fp)(int);",
      "int main(void) { int i; for (i = 0; i < 10; i++) { if (i % 2) continue; else break; } "
      "return 0; }",
      "void g(int x) { switch (x) { case 1: x++; break; default: ; } while (x) x--; do { x = -x; } "
      "while (x > 0); }",
      "int h(int *p) { return sizeof(int) + sizeof *p + sizeof (p) + (int)p[0] + (p ? 1 : 2); }",
      "void k(void) { if (a) if (b) c(); else d(); }",
      "void k(void) { if (a) { if (b) c(); } else d(); }",
      "void k(void) { if (a) x = 1; else if (b) x = 2; else { x = 3; } }",
      "void l(void) { a = - -b; c = !d && ~e || f & g | h ^ i; }",
      "void l(void) { j <<= 2; k = l->m.n[o]; }",
      "void l(void) { p = (q, r); }",
      "void m(void) { L1: goto L1; }",
      "int n = { 1 };\nint o[2][2] = { { 1, 2 }, { 3, 4 } };",
      "#include <stdio.h>\n#include \"local.h\"\n#define X 1\n#define F(a, b) ((a) + (b))\nint x = "
      "X;",
      "#ifdef A\nint a;\n#else\nint b;\n#endif\n",
      "/* leading comment */\nint x; /* trailing */\n// line comment\nint y;\n",
      "int f(a, b) int a; char *b; { return a; }",
  };
  for (const char* s : sources) {
    for (PP_Context cont : {PP_Context(0), C_PP_COMMENTS_OFF}) {
      std::string problem = RoundTrip(s, s, cont);
      EXPECT_TRUE(problem.empty()) << problem;
    }
  }
}

TEST(CRoundTrip, SampleProject) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
#ifdef MRV_SOURCE_DIR
  if (root == nullptr) root = MRV_SOURCE_DIR;
#endif
  if (root == nullptr) GTEST_SKIP() << "the repository is not known";
  std::vector<std::string> files = Sources(std::string(root) + "/examples");
  ASSERT_FALSE(files.empty());
  for (const std::string& f : files) {
    std::string problem = RoundTrip(f, Read(f), 0);
    EXPECT_TRUE(problem.empty()) << problem;
  }
}

// Real code nobody here wrote: every .c and .h file directly under the directory named by
// MRV_C_CORPUS, else the system headers; skipped when there are none. Files that the C dialect
// does not read without errors are left out: they are not a printing question.
TEST(CRoundTrip, Corpus) {
  const char* dir = std::getenv("MRV_C_CORPUS");
  std::vector<std::string> files = Sources(dir != nullptr ? dir : "/usr/include");
  if (files.empty()) GTEST_SKIP() << "no C sources to read";
  int checked = 0;
  for (const std::string& f : files) {
    std::string source = Read(f);
    bool readable = Exception_Protect(
        [&] {
          VTP_TreeP probe = Parse(source);
          VTP_TreeDestroy(probe);
        },
        [] {});
    // Whatever the dialect makes of a file, it never needs the bounds on backtracking.
    EXPECT_EQ(C_ParserEngine().Bounds().trialBudget, 0) << f;
    EXPECT_EQ(C_ParserEngine().Bounds().errorReductions, 0) << f;
    if (!readable || errors != 0) continue;
    std::string problem = RoundTrip(f, source, 0, true);
    EXPECT_TRUE(problem.empty()) << problem.substr(0, 4000);
    ++checked;
  }
  std::printf("round trip checked on %d of %zu files\n", checked, files.size());
}

}  // namespace
