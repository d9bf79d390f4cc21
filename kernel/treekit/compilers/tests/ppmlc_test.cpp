// The RIRI compiler: its checks with their reports, and the C text it writes, for descriptions
// of a small formalism made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <treekit/ppmlc.h>
#include <treekit/riri.h>
#include <vmcore/exception.h>

#include "ziror_test_util.h"

namespace {

namespace fs = std::filesystem;

// "T" version 1: x (string atom), n (integer atom), pair (two children), seq (list "*"),
// seq1 (list "+"); phyla EVERY and E {x, n, pair}; the frame tag (string).
VTP_FormalismP Formalism() {
  // The static local runs the lambda on the first call alone, so every test in the process shares
  // one formalism "T" 1 and nobody destroys it. Compiles must therefore not depend on changing it.
  static VTP_FormalismP f = [] {
    VTP_Init();
    VTP_FormalismP t = VTP_FormalismMake("T", 1);
    VTP_PhylumP every = VTP_PhylumMake("EVERY", t);
    VTP_PhylumP e = VTP_PhylumMake("E", t);
    // Creation order matters: the compiled dispatch table is expected to list the rules as x, n,
    // pair, seq, seq1, so moving one of these calls changes the table that a test below compares.
    VTP_OperatorP x = VTP_OperatorMakeAtom("x", t);
    VTP_OperatorSetAtomType(x, vtp_at_string);
    VTP_OperatorP n = VTP_OperatorMakeAtom("n", t);
    VTP_OperatorSetAtomType(n, vtp_at_integer);
    VTP_OperatorP pair = VTP_OperatorMakeFixArity("pair", t, 2);
    VTP_OperatorP seq = VTP_OperatorMakeList("seq", t, VTP_LIST0_ARITY);
    // seq and seq1 differ in whether they may be empty. The pattern "seq1 < >" is expected to be
    // refused with OP_ARITY because a "+" list has at least one child.
    VTP_OperatorP seq1 = VTP_OperatorMakeList("seq1", t, VTP_LIST1_ARITY);
    for (VTP_OperatorP op : {x, n, pair, seq, seq1}) VTP_PhylumAddOperator(every, op);
    // E leaves out both lists. A rule written for E must thus reach x, n and pair but not seq,
    // which the tests use to tell a phylum rule from one for everything.
    for (VTP_OperatorP op : {x, n, pair}) VTP_PhylumAddOperator(e, op);
    VTP_FrameSetAtomType(VTP_FrameMake("tag", t), vtp_at_string);
    return t;
  }();
  return f;
}

// A file that can't be opened gives an empty string rather than a failure, so after a compile that
// wrote nothing the header and source are simply empty.
std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Output {
  std::string report;  // empty on success
  std::string header, source;
  // Taken before the directory is removed, and true after a successful compile as well; it tells
  // something only when an error was reported.
  bool filesLeft = false;
};

// Compiles "prettyprinter of T version 1 is <body> end prettyprinter" (or the whole text when
// it starts with "prettyprinter").
Output Compile(const std::string& body, const char* dll = nullptr) {
  // rfind with position 0 is a prefix test. The heading put before a body is 32 characters long,
  // which counts in the positions that reports give. An empty body still makes a complete
  // description.
  const std::string text = body.rfind("prettyprinter", 0) == 0
                               ? body
                               : "prettyprinter of T version 1 is " + body + " end prettyprinter";
  // Formalism() comes first because it runs VTP_Init, and RIRI_1_Init must precede the parse,
  // whose tree is made of RIRI operators.
  VTP_FormalismP f = Formalism();
  RIRI_1_Init();
  std::vector<std::string> errors;
  VTP_TreeP tree = ziror_test::ParseTree(text, &errors, RIRI_Parse);
  // Descriptions must be free of syntax errors, so that a report tested below comes from the
  // compiler's checks and not from the parser. The expectation doesn't stop the function; the
  // compile still runs.
  EXPECT_TRUE(errors.empty()) << text << "\n" << (errors.empty() ? "" : errors[0]);
  // The process id keeps test processes running side by side out of each other's directory. Within
  // one process each call removes the directory at its end, so no output of an earlier compile can
  // be read by a later one.
  const fs::path dir = fs::temp_directory_path() / ("ppmlc_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A path prefix, not a file name: the outputs are read back as t_pp.h and t_pp.c.
  const std::string base = (dir / "t").string();
  Output out;
  // A failed check arrives as an exception whose value is the report text. The handler copies it
  // into a std::string; when nothing is raised the handler doesn't run and the report stays empty.
  Exception_Protect([&] { PPMLC_Compile(tree, f, base.c_str(), dll); },
                    [&] { out.report = static_cast<const char*>(_exception_Value); });
  out.header = Read(base + "_pp.h");
  out.source = Read(base + "_pp.c");
  // Reading and this check must both come before remove_all, which deletes what they look at.
  out.filesLeft = !fs::is_empty(dir);
  fs::remove_all(dir);
  VTP_TreeDestroy(tree);
  return out;
}

std::string LastLine(const std::string& report) {
  // For "a\nbc\n", end is 4, the search back from 3 finds the newline at 1, and substr(2, 2) gives
  // "bc". With no inner newline start is npos, and start + 1 wraps to 0, so the length is the
  // whole end. An empty report gives an empty string.
  const size_t end = report.size() > 0 && report.back() == '\n' ? report.size() - 1 : report.size();
  const size_t start = report.rfind('\n', end - 1);
  return report.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
}

TEST(PpmlcChecks, ErrorsReportTheirCodeAndLeaveNoFile) {
  const struct {
    const char* body;
    // Compared exactly with the last line of the report. A message that names nothing keeps its
    // trailing space, and NEED_LIST gives the generated variable _pp_1_0, not the name a of the
    // description.
    const char* message;
  } cases[] = {
      {"prettyprinter of T version 3 is end prettyprinter", "BAD_VERSION 3"},
      {"prettyprinter of U version 1 is end prettyprinter", "BAD_FORM U"},
      {"declare pragma style(\"s\");", "PRAGMA_UNDEF style"},
      {"declare pragma name(1);", "TR_ILLEGAL"},
      {"declare phylum P := { x, nothing };", "OP_UNDEF nothing"},
      {": seq < a*, b* > -> \"s\";", "MULTIPLE_LIST b"},
      {"declare context c := global; : x -> <c>;", "Unknown Error 16 "},
      {": pair < a, b > -> for a* do \"s\" end for;", "NEED_LIST _pp_1_0"},
      {": pair < a, b > -> $c;", "VAR_UNDEF c"},
      {": pair < a > -> \"s\";", "OP_ARITY pair"},
      {": seq1 < > -> \"s\";", "OP_ARITY seq1"},
      {": pair < a, * > -> \"s\";", "OP_ARITY pair"},
      {": x ^ colour -> \"s\";", "FR_UNDEF colour"},
      {": pair [ v ] -> \"s\";", "Unknown Error 18 pair"},
      {": { x, n } [ \"1\" ] -> \"s\";", "Unknown Error 19 "},
      {": x < a > -> \"s\";", "Unknown Error 21 x"},
      {"declare context c := global; context d := local; # c, +d : x -> \"s\";",
       "Unknown Error 14 "},
      {"declare constant k := 2; # k : x -> \"s\";", "Unknown Error 16 "},
      {"declare context c := local; ! c : x -> \"s\";", "Unknown Error 16 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const Output out = Compile(c.body);
    EXPECT_EQ(LastLine(out.report), c.message);
    // The first line holds the position; here only its opening words are checked, as the exact
    // numbers have a test of their own.
    EXPECT_EQ(out.report.rfind("Error from line ", 0), 0u) << out.report;
    EXPECT_FALSE(out.filesLeft);
  }
}

TEST(PpmlcChecks, ErrorPositionIsTheNodes) {
  // Lines count from 1, columns and positions from 0, and the end is one past the last character.
  // The newline sits at position 32 after the heading, the rule starts at 33, and c is at column
  // 20 of it: 33 + 20 = 53, ending at 54.
  const Output out = Compile("\n: pair < a, b > -> $c;");
  EXPECT_EQ(out.report,
            "Error from line 2, col 20, pos 53 to line 2, col 21, pos 54\nVAR_UNDEF c\n");
}

TEST(PpmlcCode, ContextsGetBitsMaskAndData) {
  // Contexts take one bit each in the order of declaration: a is 1, b is 2, c is 4. The mask joins
  // the global ones alone, 1 | 4 = 5, so the local b is dropped when a child is called.
  const Output out = Compile(
      "declare context a := global; context b := local; context c := global;"
      "t : x -> # a, c $t;");
  EXPECT_EQ(out.report, "");
  // Each text is one unbroken run of output, so the order and layout of the lines inside it are
  // fixed, while what stands between two texts is left open.
  for (const char* text : {
           "static const PP_Context _riri_a __attribute__((unused)) = 1;\n"
           "static const PP_Context _riri_b __attribute__((unused)) = 2;\n"
           "static const PP_Context _riri_c __attribute__((unused)) = 4;\n"
           "static const PP_Context contextMask0 = 5;\n",
           "static PP_ContextDatumS cdatum[] ={\n{ \"a\", 1 },\n{ \"b\", 2 },\n{ \"c\", 4 } \n};\n"
           "GLOBALDEF PP_ContextDataS T_1_PP_ContextData = { 3, &cdatum[0] };\n\n",
       })
    EXPECT_NE(out.source.find(text), std::string::npos) << text << "\n" << out.source;
}

TEST(PpmlcCode, RuleForSeveralOperatorsIsNumberedAndCalledFromEach) {
  // The rule for E sits between a rule for x and one for n. Its place in the description decides
  // what is tried before and after it in each operator's function.
  const Output out = Compile(": x -> \"first\"; : E -> \"all\"; : n -> \"last\";");
  EXPECT_EQ(out.report, "");
  // The numbered function returns 1 when its rule applied, which ends the caller, and 0 to let the
  // caller go on to its next rule.
  const std::string call = "if(PP_Rule_0(out, pp, tree, cont, holo)) return;\n";
  EXPECT_NE(out.source.find("static int\nPP_Rule_0(PP_StreamP out, PP_DispatchP pp, VTP_TreeP "
                            "tree, PP_Context cont, int holo)\n{\nif\n(1){\n"),
            std::string::npos)
      << out.source;
  EXPECT_NE(out.source.find("return(1);\n} else return(0);\n}\n"), std::string::npos);
  // Each operator of E calls it at its place among its own rules.
  auto body = [&](const std::string& op) {
    // The "(PP_StreamP" in the search matters: it passes over calls, which give out as argument,
    // and keeps "seq" from matching seq1. For an operator with no such function, substr throws and
    // the test fails.
    const size_t at = out.source.find("PP_Rule_" + op + "(PP_StreamP");
    return out.source.substr(at, out.source.find("\n}\n\n", at) - at);
  };
  const std::string x = body("x"), n = body("n"), pair = body("pair");
  EXPECT_LT(x.find("\"first\""), x.find(call));
  EXPECT_LT(n.find(call), n.find("\"last\""));
  EXPECT_NE(pair.find(call), std::string::npos);
  EXPECT_EQ(body("seq").find(call), std::string::npos);
  // A rule's address becomes the table's generic function type by a cast, as C++ requires.
  EXPECT_NE(out.source.find("static PP_VoidFunc PP_Dispatch[5] = {\n(PP_VoidFunc)PP_Rule_x,\n"
                            "(PP_VoidFunc)PP_Rule_n,\n(PP_VoidFunc)PP_Rule_pair,\n"
                            "(PP_VoidFunc)PP_Rule_seq,\n(PP_VoidFunc)PP_Rule_seq1};\n\n"
                            "GLOBALDEF PP_DispatchP T_1_PP_Dispatch = PP_Dispatch;\n\n"),
            std::string::npos);
}

TEST(PpmlcCode, SeparatorsStringsAndPatterns) {
  // In a description "" inside a string is one quote and a backslash is an ordinary character;
  // both must be escaped in the C text. The named separator keeps its name, while the one written
  // in place and the atom pattern get numbers.
  const Output out = Compile(
      "declare constant k := 2; separator s := <hv 1, 4, 0>;"
      ": x -> \"a\"\"b\\c\" <s> [<v k> \"in\"];"
      ": seq < a, l*, b > -> for l* do $l end for $a;"
      ": x [ \"x\" ] -> \"y\";");
  EXPECT_EQ(out.report, "");
  // Negative positions count from the end. For a seq of five children, a is child 0, l runs from 1
  // to 3 (-2) and b is child 4 (-1). Length 2 is the least that fits, with l empty.
  for (const char* text : {
           "#define _riri_k 2\n"
           "static const PP_HVSepS __riri_s = {PP_HV_SEP, 1, 4, 0};\n"
           "static const PP_SepP _riri_s __attribute__((unused)) = (PP_SepP)(&__riri_s);\n"
           // The fields a kind does not read are given as 0.
           "static const PP_VSepS __riri_2 = {PP_V_SEP, _riri_k, 0, 0};\n"
           "static const PP_SepP _riri_2 __attribute__((unused)) = (PP_SepP)(&__riri_2);\n"
           "static VTP_AtomP _riri_y3;\n",
           "PP_Terminal(out, \"a\\\"b\\\\c\", cont, &contextData);\n"
           "PP_PutSep(out, _riri_s, cont, &contextData);\n"
           "PP_StartBox(out, _riri_2, cont, &contextData);\n",
           "((VTP_TreeLength(tree) >= 2) && \nPP_Down(tree, 0, _pp_1_0) && \n"
           "PP_Sublist(tree, 1, -2, _pp_2_0) && \nPP_Down(tree, -1, _pp_3_0)){\n",
           "PP_SublistMap(_pp_2_0);\nPP_Reccall(out, pp, _pp_2_0, (cont & contextMask0), "
           "(holo - 1));\nPP_SublistEndMap();\n",
           "(PP_CheckAtomValue(tree, _riri_y3, vtp_at_string)){\n",
           // The atom constant gets its value once, before the first rule runs.
           "_riri_y3 = VTP_ATOM_FROM_STRING(vtp_at_string, \"x\");\n",
       })
    EXPECT_NE(out.source.find(text), std::string::npos) << text << "\n" << out.source;
}

TEST(PpmlcCode, HeaderAndNameWithAndWithoutLibrary) {
  const Output plain = Compile("");
  EXPECT_EQ(plain.header,
            "GLOBALREF PP_DispatchP T_1_PP_Dispatch;\n\n"
            "GLOBALREF PP_ContextDataS T_1_PP_ContextData;\n\n");
  const Output named = Compile("declare pragma name(\"A\"); pragma name(\"Mine\");", "MY_DLL");
  EXPECT_EQ(named.header,
            "#include <stdvm.h>\n#undef FAST_H_DLL\n#define FAST_H_DLL MY_DLL\n"
            "#include <fastdll.h>\n\nIMPORT GLOBALREF PP_DispatchP Mine_Dispatch;\n\n"
            "GLOBALREF PP_ContextDataS Mine_ContextData;\n\n");
  // Position 0 is required: the library's macro has to be defined before the first include of the
  // source.
  EXPECT_EQ(named.source.rfind("#define MY_DLL 1\n\n#include <pptree.h>\n", 0), 0u);
  EXPECT_NE(named.source.find("EXPORT GLOBALDEF PP_DispatchP Mine_Dispatch = PP_Dispatch;\n"),
            std::string::npos);
}

TEST(PpmlcCode, OperatorSetsAndContextScopes) {
  // E is x, n, pair; taking away pair and seq leaves x, n (seq was not there, which is no error),
  // and seq1 makes three. In the pair rule d is local: c is 1, d is 2, so contextMask0 is 1. The
  // scope widens its mask to 3, without which cont & mask would be 0 and $a would lose d.
  const Output out = Compile(
      "declare context c := global; context d := local;"
      "phylum P := E - { pair, seq } + { seq1 };"
      "t : P -> \"p\" #+c,-d $t;"
      ": pair < a, b > -> if a == 1 then # d $a elsif not (b > 2) then $b else \"e\" end if;");
  EXPECT_EQ(out.report, "");
  for (const char* text : {
           // A scope whose calls print the rule's own node reads no mask: it declares none.
           "{ PP_Context savedCont = cont;\ncont = cont | _riri_c &~ _riri_d;\n"
           "PP_Reccall(out, pp, tree, cont, (holo - 0));\ncont = savedCont; };\n",
           "if ((_pp_1_0 ==  1))\n{\n{ PP_Context savedCont = cont;\n"
           "PP_Context contextMask1 = contextMask0;\ncontextMask1 |= _riri_d;\n"
           "cont = 0 | _riri_d;\nPP_Reccall(out, pp, _pp_1_0, (cont & contextMask1), (holo - "
           "1));\ncont = savedCont; };\n}\nelse if (!((_pp_2_0 >  2)))\n{\n",
           "else\n{\nPP_Terminal(out, \"e\", cont, &contextData);\n}\n;\n",
       })
    EXPECT_NE(out.source.find(text), std::string::npos) << text << "\n" << out.source;
  // P is x, n, seq1: the numbered rule is called from those three only.
  const std::string call = "if(PP_Rule_0(";
  size_t calls = 0;
  for (size_t at = out.source.find(call); at != std::string::npos;
       at = out.source.find(call, at + 1))
    ++calls;
  EXPECT_EQ(calls, 3u);
  EXPECT_EQ(out.source.find("PP_Rule_pair(PP_StreamP out, PP_DispatchP pp, VTP_TreeP tree, "
                            "PP_Context cont, int holo)\n{\nif(PP_Rule_0"),
            std::string::npos);
}

TEST(PpmlcCode, RulesDeclareOnlyWhatTheyRead) {
  // One rule for each need: x prints a string only, n calls a function in its condition, and pair
  // nests two scopes around a child, with $v printed outside both and so under contextMask0.
  const Output out = Compile(
      "declare context c := global; separator s := <h 0>;"
      ": x -> \"x\";"
      ": n -> if f(1) == 1 then \"one\" end if;"
      ": pair < a, b > ^tag [v] -> $v # c [<s> # c $a];");
  EXPECT_EQ(out.report, "");
  auto body = [&](const std::string& op) {
    const size_t at = out.source.find("PP_Rule_" + op + "(PP_StreamP");
    return out.source.substr(at, out.source.find("\n}\n\n", at) - at);
  };
  // The pretty context only where a function is called, here in a condition.
  EXPECT_EQ(body("x").find("prettyContext"), std::string::npos) << body("x");
  EXPECT_NE(body("n").find("{\nPP_PrettyContextS prettyContext;\nPP_TreeCoordPush("),
            std::string::npos)
      << body("n");
  // The inner scope's mask is read by the call of a child; its initialiser reads the outer
  // scope's, which is therefore kept too. An atom value is printed as the tree it holds.
  const std::string pair = body("pair");
  for (const char* text : {"PP_Context contextMask1 = contextMask0;\ncontextMask1 |= _riri_c;\n",
                           "PP_Context contextMask2 = contextMask1;\ncontextMask2 |= _riri_c;\n",
                           "PP_Reccall(out, pp, _pp_1_0, (cont & contextMask2), (holo - 1));\n",
                           "PP_Reccall(out, pp, (VTP_TreeP)(_pp_3_0), (cont & contextMask0), "
                           "(holo - 1));\n"})
    EXPECT_NE(pair.find(text), std::string::npos) << text << "\n" << pair;
}

}  // namespace
