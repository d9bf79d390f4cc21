// Directives, include search, #line and macro expansion of the built-in preprocessor.
#include <algorithm>
#include <cstdio>
#include <string>

#include "pp_test_support.h"

using pp_test::fatal_exit;
using pp_test::pp_fixture;

namespace {

class CppConditionals : public pp_fixture {};

// The inner #ifdef, its #else and #if 1/0 all lie under the outer #if 0, so c is the one token
// left.
TEST_F(CppConditionals, SkippedRegionIsNotEvaluated) {
  // #ifdef inside a skipped region is not looked at and its #else stays skipped.
  EXPECT_EQ(tokens("#if 0\n#ifdef X\na\n#else\nb\n#endif\n#if 1/0\n#endif\n#endif\nc\n"), "c");
  // The tokens alone can't prove this: an evaluated 1/0 counts as false and would also leave just
  // c. The warning that a division by zero gives is what would show it.
  EXPECT_EQ(msg_warning_count(), 0);
}

// Once a branch is taken, later conditions must not even be computed, hence the 1/0 in the first
// source and the zero warning count after it.
TEST_F(CppConditionals, ElifAfterTakenBranchIsNotEvaluated) {
  EXPECT_EQ(tokens("#if 1\na\n#elif 1/0\nb\n#else\nc\n#endif\n"), "a");
  EXPECT_EQ(msg_warning_count(), 0);
  // Here 2 > 1 is the first true condition, so b is kept. The later #elif 1 is true as well but
  // must stay closed, as must the #else.
  EXPECT_EQ(tokens("#if 0\na\n#elif 2 > 1\nb\n#elif 1\nc\n#else\nd\n#endif\n", "two.c"), "b");
}

// N is 3 at first, so #ifdef N keeps a, #ifndef N drops b and N == 3 keeps c; after #undef the
// last #ifdef drops d.
TEST_F(CppConditionals, IfdefIfndefAndSourceDefinitions) {
  EXPECT_EQ(tokens("#define N 3\n#ifdef N\na\n#endif\n#ifndef N\nb\n#endif\n#if N == 3\nc\n#endif\n"
                   "#undef N\n#ifdef N\nd\n#endif\n"),
            "a c");
}

// Each of the three stray directives costs one error and opens or closes nothing, so x still comes
// out.
TEST_F(CppConditionals, MisplacedDirectivesAreErrors) {
  EXPECT_EQ(tokens("#else\n#endif\n#elif 1\nx\n"), "x");
  EXPECT_EQ(msg_error_count(), 3);
  EXPECT_NE(stderr_text().find("#else must be in an #if"), std::string::npos);
  EXPECT_NE(stderr_text().find("#endif must be in an #if"), std::string::npos);
}

TEST_F(CppConditionals, ElseAfterElseIsAnError) {
  // The misplaced #elif changes nothing: the #else branch goes on.
  EXPECT_EQ(tokens("#if 0\na\n#else\nb\n#elif 1\nc\n#endif\n"), "b c");
  EXPECT_NE(stderr_text().find("#elif may not follow #else"), std::string::npos);
}

// The two sources fix the limit from both sides: 31 open levels pass, the 32nd is fatal. In the
// second source X is undefined, so all levels after the first open inside a skipped region, which
// shows that skipped levels count too.
TEST_F(CppConditionals, ThirtyOneLevelsNestAndTheThirtySecondEndsTheRun) {
  std::string ok, bad;
  for (int i = 0; i < 31; ++i) ok += "#if 1\n";
  ok += "deep\n";
  for (int i = 0; i < 31; ++i) ok += "#endif\n";
  EXPECT_EQ(tokens(ok), "deep");
  for (int i = 0; i < 32; ++i) bad += "#ifdef X\n";
  try {
    run(bad, "bad.c");
    // Reached only when run returns normally; a fatal error leaves it as a fatal_exit exception
    // that carries the exit status.
    FAIL() << "no fatal error";
  } catch (const fatal_exit& e) {
    EXPECT_EQ(e.status, 2);
  }
  EXPECT_NE(stderr_text().find("too many nested #ifdef statements"), std::string::npos);
}

class CppInclude : public pp_fixture {};

// Both sources sit in dir, next to the near a.h. The quoted form finds that one before the
// registered directory is tried, while the angle form passes it over and gets far.
TEST_F(CppInclude, QuotedNameLooksNextToTheIncludingFileFirst) {
  dir_.Write("dir/a.h", "near\n");
  dir_.Write("inc/a.h", "far\n");
  std::string inc = (dir_ / "inc");
  cpp_def_include_dir(inc.c_str());
  EXPECT_EQ(tokens("#include \"a.h\"\nafter\n", "dir/x.c"), "near after");
  EXPECT_EQ(tokens("#include <a.h>\n", "dir/y.c"), "far");
}

// The default directory is registered first and still ends up last: the list becomes two, three,
// one. As b.h exists in all three, the text that comes out tells which directory was searched
// first.
TEST_F(CppInclude, CommandLineDirectoriesComeBeforeDefaultOptionDirectories) {
  dir_.Write("one/b.h", "one\n");
  dir_.Write("two/b.h", "two\n");
  dir_.Write("three/b.h", "three\n");
  std::string one = (dir_ / "one"), two = "-I" + (dir_ / "two"), three = "-I" + (dir_ / "three");
  cpp_def_include_dir(one.c_str());
  cpp_options({two, three});
  ASSERT_EQ(cpp_include_dirs().size(), 3u);
  EXPECT_EQ(cpp_include_dirs()[0], (dir_ / "two"));
  EXPECT_EQ(cpp_include_dirs()[1], (dir_ / "three"));
  EXPECT_EQ(tokens("#include <b.h>\n"), "two");
}

// Neither a missing file nor a name without delimiters ends the run: each counts one error and the
// text after them is still processed.
TEST_F(CppInclude, MissingFileAndBadSyntax) {
  EXPECT_EQ(tokens("#include \"nowhere.h\"\n#include nowhere.h\nx\n"), "x");
  EXPECT_EQ(msg_error_count(), 2);
  EXPECT_NE(stderr_text().find("cannot open include file \"nowhere.h\""), std::string::npos);
  EXPECT_NE(stderr_text().find("#include syntax error"), std::string::npos);
}

// The name lacks its closing bracket; with the variable set, that syntax error moves from the
// error count to the warning count.
TEST_F(CppInclude, SyntaxErrorIsAWarningWithTheVariable) {
  setenv("MRV_CC_INC_WARN", "1", 1);
  tokens("#include <oops\n");
  EXPECT_EQ(msg_error_count(), 0);
  EXPECT_EQ(msg_warning_count(), 1);
}

TEST_F(CppInclude, MacroNamesTheFileAndBackslashesTurnWithSlashPaths) {
  dir_.Write("sub/c.h", "found\n");
  // The body keeps its quotes, so after expansion the directive reads as #include "sub/c.h", a
  // quoted name searched from the source's own directory.
  std::string def = "HDR \"sub/c.h\"";
  cpp_define_from_text(def);
  EXPECT_EQ(tokens("#include HDR\n"), "found");
  cpp_set_slash_paths(1);
  EXPECT_EQ(tokens("#include \"sub\\c.h\"\n", "w.c"), "found");
}

TEST_F(CppInclude, LineMarkersFollowTheIncludedFile) {
  std::string h = dir_.Write("h.h", "int h;\n");
  std::string out = run("int a;\n#include \"h.h\"\nint b;\n");
  EXPECT_NE(out.find("# 1 \"" + h + "\"\nint h;"), std::string::npos) << out;
  EXPECT_NE(out.find("# 3 \"" + (dir_ / "src.c") + "\"\nint b;"), std::string::npos) << out;
}

class CppLine : public pp_fixture {};

TEST_F(CppLine, LineAndFileMacros) {
  EXPECT_EQ(tokens("\n\n\n\n\n\nint l = __LINE__;\n"), "int l = 7;");
  EXPECT_EQ(tokens("#line 1 \"c:\\a\\b.c\"\nconst char* f = __FILE__;\n", "f.c"),
            "const char* f = \"c:\\\\a\\\\b.c\";");
}

// The number given belongs to the line after the directive, so __LINE__ there is 100, not 101. The
// short "# 42" form acts the same way.
TEST_F(CppLine, LineDirectiveAndMarkerSetTheNextLine) {
  EXPECT_EQ(tokens("#line 100 \"foo.c\"\n__LINE__ __FILE__\n"), "100 \"foo.c\"");
  EXPECT_EQ(tokens("# 42 \"bar/x.c\"\n__LINE__\n__FILE__\n", "m.c"), "42 \"bar/x.c\"");
  std::string out = run("#line 50\nx\n", "n.c");
  EXPECT_NE(out.find("# 50 \""), std::string::npos) << out;
}

class CppAssert : public pp_fixture {};

// Blanks inside the parentheses do not matter: machine( x86 ) is matched by #machine(x86), and the
// #unassert without blanks removes it, which drops b.
TEST_F(CppAssert, AssertAndUnassert) {
  EXPECT_EQ(tokens("#assert machine( x86 )\n#if #machine(x86)\na\n#endif\n#unassert machine(x86)\n"
                   "#if #machine(x86)\nb\n#endif\n"),
            "a");
  // The first directive has no parenthesised value and the second nothing at all; each must give
  // its own message.
  tokens("#assert machine\n#unassert\n", "bad.c");
  EXPECT_NE(stderr_text().find("#assert syntax error"), std::string::npos);
  EXPECT_NE(stderr_text().find("#unassert syntax error"), std::string::npos);
}

class CppMacros : public pp_fixture {};

struct expansion_case {
  const char* source;
  const char* expected;
};

class CppExpansion : public pp_fixture, public ::testing::WithParamInterface<expansion_case> {};

TEST_P(CppExpansion, Expands) {
  EXPECT_EQ(tokens(GetParam().source), GetParam().expected) << GetParam().source;
  EXPECT_EQ(msg_error_count(), 0) << stderr_text();
}

// These rows run under the ANSI rules: a macro's own name stays unexpanded in its body, a
// function-like name without parentheses is left alone, and a comment separates tokens. The
// trigraph is split over two literals because the C++ compiler joins them only after its own
// trigraph step, so the preprocessor under test receives it whole.
const expansion_case kExpansions[] = {
    {"#define N 10\nint a[N];\n", "int a[10];"},
    {"#define max(a,b) ((a)>(b)?(a):(b))\nx = max(1, y+2);\n", "x = ((1)>(y+2)?(1):(y+2));"},
    {"#define f(x) x\nf(f(1))\n", "1"},
    {"#define str(x) #x\nstr(a \"q\" b)\n", "\"a \\\"q\\\" b\""},
    {"#define cat(a,b) a ## b\ncat(foo, bar)\n", "foobar"},
    {"#define A A + 1\nA\n", "A + 1"},
    {"#define f(x) (x)\nf\n(\n1\n)\n", "(1)"},
    {"#define g(x) x\ng;\n", "g;"},
    {"#define E\n[E]\n", "[]"},
    {"#define v(...) f(__VA_ARGS__)\nv(1, 2)\n", "f(1, 2)"},
    {"#define s \"a/*b*/\"\ns\n", "\"a/*b*/\""},
    {"a/**/b\n", "a b"},
    {"?"
     "?=define T 1\nT\n",
     "1"},
    {"#define L(x) x\nL(a\nb)\n", "a b"},
};

INSTANTIATE_TEST_SUITE_P(Table, CppExpansion, ::testing::ValuesIn(kExpansions));

// With ANSI off, a comment vanishes without a blank, so a and b join to ab, and the trigraph
// passes through unchanged.
TEST_F(CppMacros, KandRRulesDifferFromAnsi) {
  cpp_enable_ansi(0);
  EXPECT_EQ(tokens("a/**/b\n"), "ab");
  EXPECT_EQ(tokens("?"
                   "?=\n",
                   "t.c"),
            "?"
            "?=");
  // A function-like macro without arguments is expanded with a warning.
  EXPECT_EQ(tokens("#define g(x) [x]\ng;\n", "g.c"), "[];");
  EXPECT_NE(stderr_text().find("macro \"g\" needs arguments"), std::string::npos);
}

// Without the guard, A yields A again until the limit is hit. The name is then dropped, x
// survives, and the depth is back at 0 for the expansions that follow.
TEST_F(CppMacros, SelfReferenceWithoutTheGuardStopsAtTheLimit) {
  cpp_enable_ansi(0);
  EXPECT_EQ(tokens("#define A A\nA x\n"), "x");
  EXPECT_EQ(msg_error_count(), 1);
  EXPECT_NE(stderr_text().find("recursive macro definition of \"A\""), std::string::npos);
  EXPECT_EQ(cpp_recursion_count(), 0);
}

// A macro whose expansion ends in a call that gives its own name back: each expansion text
// has ended before the next begins, so only counting them as nested stops the loop.
TEST_F(CppMacros, SelfReferenceThroughACallStopsAtTheLimit) {
  // x becomes G(int, x), whose second argument is x again, so the loop runs through two macros. At
  // the limit the name is dropped and only the semicolon is left.
  const char* text = "#define G(t,v) v\n#define x G(int, x)\nx;\n";
  // With the ANSI guard the name stays as it is; without it the recursion limit stops it.
  EXPECT_EQ(tokens(text), "x;");
  EXPECT_EQ(msg_error_count(), 0);
  cpp_enable_ansi(0);
  EXPECT_EQ(tokens(text), ";");
  EXPECT_EQ(msg_error_count(), 1);
  EXPECT_EQ(cpp_recursion_count(), 0);
  EXPECT_NE(stderr_text().find("recursive macro definition of"), std::string::npos);
}

// The reverse of the two tests above: 1500 plain uses and 1500 calls follow each other, each
// giving a single 1. If finished expansions still counted as nested, the limit would stop the row
// early.
TEST_F(CppMacros, ManyExpansionsInARowAreNotRecursion) {
  std::string text = "#define one 1\n#define id(a) a\n";
  for (int i = 0; i < 3000; ++i) text += i % 2 ? "one " : "id(one) ";
  text += "\n";
  std::string out = tokens(text);
  EXPECT_EQ(msg_error_count(), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '1'), 3000);
}

// The missing b is taken as empty, so the call still expands, to 1 alone.
TEST_F(CppMacros, WrongArgumentCountWarns) {
  EXPECT_EQ(tokens("#define two(a,b) a b\ntwo(1)\n"), "1");
  EXPECT_NE(stderr_text().find("wrong number of macro arguments for \"two\""), std::string::npos);
}

TEST_F(CppMacros, EndOfFileInsideArguments) {
  tokens("#define f(x) x\nf(1,\n");
  EXPECT_NE(stderr_text().find("end of file within macro argument"), std::string::npos);
}

// With a null body and -1 for no parameter list, GONE starts as a default definition; -U removes
// it, so its name comes out as it stands. A -D alone takes its definition from the next option,
// and F(a)=a+a defines a function-like macro, so F(2) gives 2+2.
TEST_F(CppMacros, CommandLineOptions) {
  cpp_def_define("GONE", nullptr, -1);
  cpp_options({"-DONE", "/dVAL=7", "-D", "SEP=x", "-DF(a)=a+a", "-UGONE", "-UNEVER"});
  EXPECT_EQ(tokens("ONE VAL SEP F(2) GONE\n"), "1 7 x 2+2 GONE");
  EXPECT_NE(stderr_text().find("\"NEVER\" wasn't defined"), std::string::npos);
}

TEST_F(CppMacros, DefaultOptionDefinitionWithoutBodyIsOne) {
  cpp_def_define("__STDC__", nullptr, -1);
  EXPECT_EQ(tokens("__STDC__\n"), "1");
}

// Directives are copied as written, with the comment and the continued line intact.
TEST_F(CppMacros, DefinitionsAreCopiedToTheMacroOutput) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  cpp_set_macro_output(out);
  tokens("#define X 1 /* one */\n#define F(a) \\\n  a\n#undef X\n");
  // Detach the stream before it is closed, or the preprocessor would keep a pointer to a closed
  // file.
  cpp_set_macro_output(nullptr);
  std::rewind(out);
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, out)) text += buf;
  std::fclose(out);
  EXPECT_EQ(text, "#define X 1 /* one */\n#define F(a) \\\n  a\n#undef X\n");
}

// A word's position in this array is the number the lookup must return, so the order matters. The
// misses cover a mere prefix, an unknown word and an entry with one letter too many.
TEST_F(CppMacros, DirectiveTable) {
  const char* words[] = {"if",    "ifdef",  "ifndef", "elif",    "else",
                         "endif", "define", "undef",  "include", "assert",
                         "line",  "ident",  "error",  "pragma",  "unassert"};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(cpp_directive_lookup(words[i]), i) << words[i];
  EXPECT_EQ(cpp_directive_lookup("i"), -1);
  EXPECT_EQ(cpp_directive_lookup("warning"), -1);
  EXPECT_EQ(cpp_directive_lookup("unassertx"), -1);
}

// The values change from run to run, so only the length is compared: 24 characters, with quotes
// and the blank between the two strings.
TEST_F(CppMacros, BuiltinsAndResetBetweenFiles) {
  std::string out = tokens("__DATE__ __TIME__\n");
  EXPECT_EQ(out.size(), std::string("\"Jan  1 2024\" \"12:00:00\"").size()) << out;
  cpp_def_define("KEEP", "1", -1);
  // The reset must clear default definitions and include directories and leave no #if open, or one
  // file's settings would reach the next.
  cpp_builtin_reset();
  EXPECT_EQ(cpp_lookup_macro("KEEP"), nullptr);
  EXPECT_TRUE(cpp_include_dirs().empty());
  EXPECT_EQ(cpp_if_depth(), 0);
  EXPECT_TRUE(cpp_active());
}

}  // namespace
