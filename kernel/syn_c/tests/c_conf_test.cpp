// Dialect configurations: built-in dialects, word kinds, iteration order, the file reader and
// writer, and opening files by name or from the installation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <syn_c/c_conf.h>
#include <syn_c/c_types.h>
#include <treekit/parser.h>
#include <vmcore/cio.h>
#include <vmcore/exception.h>
#include <vmcore/fast.h>
#include <vmcore/msg.h>

#include "c_build.h"
#include "mrv_test/support.h"

namespace {

class ConfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The variable has to be set before Fast_InstalDirVar is given its name. The last argument
    // replaces a value inherited from the environment.
    setenv("AUDIT_C_HOME", MRV_INSTALL_DIR, 1);
    // The empty handler drops an exception, so a failure here does not stop the suite; the tests
    // that open installed files would show it.
    Exception_Protect([] { Fast_InstalDirVar("AUDIT_C_HOME"); }, [] {});
    cbuild::Init();
  }
  void SetUp() override {
    // Leaves no configuration current, whatever the previous test did.
    C_InitConf();
    // At level 0 the type table is off and word kinds come from the configuration alone. The level
    // outlives a test, which is why TearDown sets it to 2 again.
    C_ParserSetTypeTableUseLevel(0);
  }
  void TearDown() override { C_ParserSetTypeTableUseLevel(2); }
};

// The scanner's tests give the test program a configuration query of their own, so these
// tests ask the current configuration directly.
int CurrentKind(const char* word) { return C_ConfGetType(C_GetCurrentConf(), word); }

std::string Written(C_ConfP conf) {
  char* data = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&data, &size);
  C_ConfWrite(conf, f);
  // data and size are dependable only once the stream is flushed or closed, so the close must
  // precede the copy. The buffer is malloc'ed by open_memstream and is freed here.
  std::fclose(f);
  std::string s(data, size);
  std::free(data);
  return s;
}

struct ReadResult {
  bool ok;
  std::string error;
};

ReadResult Read(C_ConfP conf, const std::string& text, const char* name = "dialect.cnf") {
  CIO_InputP in = StringInput_Create(text.c_str());
  // The name becomes the first part of the place in an error report, as in "dialect.cnf:1:0".
  CIO_InputSetName(in, name);
  ReadResult r{true, {}};
  // r starts as a success and only the handler changes it. An exception other than the parse error
  // fails the calling test but still gives ok = false.
  Exception_Protect([&] { C_ConfRead(conf, in); },
                    [&] {
                      EXPECT_TRUE(_Exception_Raised(&EX_C_CONF_PARSE));
                      r.ok = false;
                      r.error = Exception_Text();
                    });
  // Runs after success and failure alike, because the handler returns normally.
  CIO_InputDestroy(in);
  return r;
}

// Lines({}) is the written form of an empty configuration: the head and the end line with nothing
// between.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string s = "%START_C_CONFIGURATION = copy EMPTY ;\n";
  for (const char* l : lines) s += std::string(l) + "\n";
  return s + "%END_C_CONFIGURATION\n";
}

TEST_F(ConfTest, BuiltInAnsiCIsWrittenByDecreasingLengthThenAdditionOrder) {
  // Slot 0, the empty dialect, is a null pointer and not an empty configuration.
  EXPECT_EQ(C_PredefConfs[0], nullptr);
  // register, unsigned and volatile have eight letters each and so come first, in the order they
  // were added; typedef follows with seven, and int is last with three.
  EXPECT_EQ(
      Written(C_PredefConfs[1]),
      Lines({"%STORAGE_CLASS : register ;", "%TYPE_SPECIFIER : unsigned ;",
             "%TYPE_QUALIFIER : volatile ;", "%STORAGE_CLASS : typedef ;",
             "%STORAGE_CLASS : static ;", "%STORAGE_CLASS : extern ;", "%TYPE_SPECIFIER : double ;",
             "%TYPE_SPECIFIER : signed ;", "%TYPE_SPECIFIER : short ;", "%TYPE_SPECIFIER : float ;",
             "%TYPE_QUALIFIER : const ;", "%STORAGE_CLASS : auto ;", "%TYPE_SPECIFIER : void ;",
             "%TYPE_SPECIFIER : char ;", "%TYPE_SPECIFIER : long ;", "%TYPE_SPECIFIER : int ;"}));
  EXPECT_EQ(C_ConfGetType(C_PredefConfs[2], "public"), C_CONF_ACCESS_SPECIFIER);
  EXPECT_EQ(C_ConfGetType(C_PredefConfs[2], "mutable"), C_CONF_STORAGE_CLASS);
  EXPECT_EQ(C_ConfGetType(C_PredefConfs[1], "mutable"), C_CONF_NOT_DEFINED);
  // The kind serves as the index into the names; 31 is the last one and a null entry ends the
  // table.
  EXPECT_STREQ(C_ConfTypeNames[31], "%PP_AS_COMMENT");
  EXPECT_EQ(C_ConfTypeNames[32], nullptr);
  EXPECT_STREQ(C_PredefConfsString[2], "C++");
}

TEST_F(ConfTest, SettingRemovingAndRekindingWords) {
  // Works on a copy, since the built-in configurations are shared by all tests.
  C_ConfP conf = C_CopyConf(C_PredefConfs[1]);
  C_ConfSetType(conf, "int", C_CONF_NOT_DEFINED);
  EXPECT_EQ(C_ConfGetType(conf, "int"), C_CONF_NOT_DEFINED);
  // Removing int and setting it again puts it at the end of the three-letter words. As zap is
  // added afterwards, the expected order is int, zap.
  C_ConfSetType(conf, "int", C_CONF_TYPE_SPECIFIER);
  C_ConfSetType(conf, "zap", C_CONF_STATEMENT_MACRO);
  C_ConfSetType(conf, "auto", C_CONF_TYPE_MACRO);  // changed in place
  C_ConfCursorS cursor;
  std::vector<std::string> three, four;
  // The loop ends on cursor.length and does not look at the returned entry.
  for (C_ConfEntryP e = C_Conf_First(conf, &cursor); cursor.length > 0; e = C_Conf_Next(&cursor)) {
    if (std::strlen(e->word) == 3) three.push_back(e->word);
    if (std::strlen(e->word) == 4) four.push_back(e->word);
  }
  EXPECT_EQ(three, (std::vector<std::string>{"int", "zap"}));
  // auto changed its kind but kept its place in front of void, which shows that setting a known
  // word does not move it.
  EXPECT_EQ(four, (std::vector<std::string>{"auto", "void", "char", "long"}));
  EXPECT_EQ(C_ConfGetType(conf, "auto"), C_CONF_TYPE_MACRO);
  // The empty word and a word longer than any stored one are the two ends of the length range;
  // both must be answered as undefined.
  EXPECT_EQ(C_ConfGetType(conf, ""), C_CONF_NOT_DEFINED);
  EXPECT_EQ(C_ConfGetType(conf, "a_much_longer_word_than_any"), C_CONF_NOT_DEFINED);
  C_ConfEmpty(conf);
  // An empty configuration gives a null entry and length 0 at once, so the loop form used above
  // would not run its body.
  EXPECT_EQ(C_Conf_First(conf, &cursor), nullptr);
  EXPECT_EQ(cursor.length, 0);
  C_ConfDestroy(conf);
}

TEST_F(ConfTest, CurrentConfigurationAndDestroy) {
  EXPECT_EQ(C_GetCurrentConf(), nullptr);
  EXPECT_EQ(CurrentKind("int"), C_CONF_NOT_DEFINED);
  C_ConfP conf = C_CreateConf();
  C_ConfSetType(conf, "BEGIN", C_CONF_OPEN_BLOCK_MACRO);
  EXPECT_EQ(C_SetCurrentConf(conf), conf);
  EXPECT_EQ(CurrentKind("BEGIN"), C_CONF_OPEN_BLOCK_MACRO);
  // Destroying the current configuration must not leave a dangling pointer: built-in ANSI C takes
  // its place.
  C_ConfDestroy(conf);
  EXPECT_EQ(C_GetCurrentConf(), C_PredefConfs[1]);
  C_ConfDestroy(nullptr);
  C_ConfDestroy(C_PredefConfs[1]);  // built-ins outlive every caller
  EXPECT_EQ(CurrentKind("int"), C_CONF_TYPE_SPECIFIER);
  C_InitConf();
  EXPECT_EQ(C_GetCurrentConf(), nullptr);
}

TEST_F(ConfTest, TypeNamesAnswerForWordsWithoutKindOrConfiguredAsIdentifier) {
  // A level other than 0 is needed for the type table to take part in the lookup.
  C_ParserSetTypeTableUseLevel(1);
  C_ParserSetModuleName(nullptr);
  C_TypeTableCreate();
  VTP_TreeP id = cbuild::Id("T");
  // C_TypeTableDeclareType takes no argument; the name reaches it through the parser's tree stack.
  TList_Append(&_parser_TreeStackS, id);
  C_TypeTableDeclareType();
  // Takes the identifier off the stack by hand, so the test still owns it and can destroy it on
  // the next line.
  --_parser_TreeStackS.count;
  VTP_TreeDestroy(id);

  C_ConfP conf = C_CreateConf();
  C_ConfSetType(conf, "T", C_CONF_IDENTIFIER);
  // A declared type name wins over the kind identifier and over no kind at all, while a specific
  // kind such as C_CONF_TYPE_MACRO wins over the type name.
  EXPECT_EQ(C_ConfGetType(conf, "T"), C_CONF_TYPE_NAME);
  C_ConfSetType(conf, "T", C_CONF_TYPE_MACRO);
  EXPECT_EQ(C_ConfGetType(conf, "T"), C_CONF_TYPE_MACRO);
  C_ConfSetType(conf, "T", C_CONF_NOT_DEFINED);
  EXPECT_EQ(C_ConfGetType(conf, "T"), C_CONF_TYPE_NAME);
  // The type table answers even without a configuration.
  EXPECT_EQ(C_ConfGetType(nullptr, "T"), C_CONF_TYPE_NAME);
  C_ConfSetType(conf, "U", C_CONF_IDENTIFIER);
  // U was not declared as a type, so its configured kind stands. This shows that the answers for T
  // come from the table and not from the kind identifier.
  EXPECT_EQ(C_ConfGetType(conf, "U"), C_CONF_IDENTIFIER);
  C_TypeTableSave();
  C_ConfDestroy(conf);
}

struct ReadCase {
  const char* name;
  const char* start;  // what the configuration holds before reading: "" or "ANSI_C"
  std::string text;
  std::string written;  // after reading
};

TEST_F(ConfTest, ReadingTable) {
  // The ANSI C listing without its first line; removing a word must leave the order of the others
  // alone.
  const std::string ansiWithoutRegister = Lines(
      {"%TYPE_SPECIFIER : unsigned ;", "%TYPE_QUALIFIER : volatile ;", "%STORAGE_CLASS : typedef ;",
       "%STORAGE_CLASS : static ;", "%STORAGE_CLASS : extern ;", "%TYPE_SPECIFIER : double ;",
       "%TYPE_SPECIFIER : signed ;", "%TYPE_SPECIFIER : short ;", "%TYPE_SPECIFIER : float ;",
       "%TYPE_QUALIFIER : const ;", "%STORAGE_CLASS : auto ;", "%TYPE_SPECIFIER : void ;",
       "%TYPE_SPECIFIER : char ;", "%TYPE_SPECIFIER : long ;", "%TYPE_SPECIFIER : int ;"});
  const std::vector<ReadCase> cases = {
      {"copy EMPTY, no groups", "ANSI_C",
       "%START_C_CONFIGURATION = copy EMPTY ; %END_C_CONFIGURATION", Lines({})},
      {"the example of an added file", "",
       "%START_C_CONFIGURATION = add EMPTY ;\n/* project keywords */\n%STORAGE_CLASS : near far ;\n"
       "%OPEN_BLOCK_MACRO : BEGIN ;\n%PP_AS_COMMENT : #pragma ;\n%END_C_CONFIGURATION",
       Lines({"%PP_AS_COMMENT : #pragma ;", "%OPEN_BLOCK_MACRO : BEGIN ;",
              "%STORAGE_CLASS : near ;", "%STORAGE_CLASS : far ;"})},
      {"%NOT_DEFINED removes a word", "",
       "%START_C_CONFIGURATION = copy ANSI_C ; %NOT_DEFINED : register ; %END_C_CONFIGURATION",
       ansiWithoutRegister},
      {"add keeps what is there and re-kinds", "",
       "%START_C_CONFIGURATION=add EMPTY;%STATEMENT_MACRO:int;%END_C_CONFIGURATION",
       Lines({"%STATEMENT_MACRO : int ;"})},
      {"empty group, comments anywhere, **/ ends a comment", "",
       "/*a*/%START_C_CONFIGURATION /* b **/=/**/copy EMPTY;%TYPE_MACRO:;%END_C_CONFIGURATION "
       "trailing junk",
       Lines({})},
      {"every directive word", "",
       "%START_C_CONFIGURATION = copy EMPTY ; %PP_AS_COMMENT : #line #pragma #error #define #undef "
       "#include # ;"
       " %END_C_CONFIGURATION",
       Lines({"%PP_AS_COMMENT : #include ;", "%PP_AS_COMMENT : #pragma ;",
              "%PP_AS_COMMENT : #define ;", "%PP_AS_COMMENT : #error ;",
              "%PP_AS_COMMENT : #undef ;", "%PP_AS_COMMENT : #line ;", "%PP_AS_COMMENT : # ;"})},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    C_ConfP conf = std::string(c.start) == "ANSI_C" ? C_CopyConf(C_PredefConfs[1]) : C_CreateConf();
    // This case needs a word that is present beforehand with another kind. The result must hold
    // int once, with the new kind.
    if (std::string(c.name) == "add keeps what is there and re-kinds")
      C_ConfSetType(conf, "int", C_CONF_TYPE_NAME);
    ReadResult r = Read(conf, c.text);
    EXPECT_TRUE(r.ok) << r.error;
    // Comparing the whole written text also catches words that were left over or added by mistake.
    EXPECT_EQ(Written(conf), c.written);
    C_ConfDestroy(conf);
  }
}

struct ErrorCase {
  const char* name;
  std::string text;
  const char* where;  // "name:line:column" of the report
};

TEST_F(ConfTest, SyntaxErrorsReportPlaceAndChangeNothing) {
  // Lines count from 1 and columns from 0. The column tells how far the last accepted token
  // reached, including the blank that ended a word. In "%STORAGE_CLASS : near f-ar ;" the
  // directive has 14 characters, " : " makes 17, near 21 and the blank 22. A colon needs no blank
  // to end it, hence 18 after "%STATEMENT_MACRO :".
  const std::vector<ErrorCase> cases = {
      {"empty input", "", "dialect.cnf:1:0"},
      {"wrong head", "%START = copy EMPTY ;", "dialect.cnf:1:0"},
      {"unknown built-in", "%START_C_CONFIGURATION = copy K_R ;",
       "dialect.cnf:1:30"},  // just after the blank that ended "copy"
      {"bad word ends the list, then ';' is missing",
       "%START_C_CONFIGURATION = copy EMPTY ;\n%STORAGE_CLASS : near f-ar ;", "dialect.cnf:2:22"},
      {"directive word of another kind",
       "%START_C_CONFIGURATION = add EMPTY ;\n%STATEMENT_MACRO : #pragma ;", "dialect.cnf:2:18"},
      {"missing end", "%START_C_CONFIGURATION = copy EMPTY ;\n%STORAGE_CLASS : near ;\n",
       "dialect.cnf:3:0"},  // the end of the input
      {"quoted token", "%START_C_CONFIGURATION = \"copy\" EMPTY ;", "dialect.cnf:1:24"},
      {"unterminated comment", "%START_C_CONFIGURATION = copy EMPTY ; /* ...", "dialect.cnf:1:44"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    C_ConfP conf = C_CreateConf();
    // The extra word makes a partial change visible. In the f-ar case, copy EMPTY and near have
    // been read before the error, yet kept must remain and near must not appear.
    C_ConfSetType(conf, "kept", C_CONF_TYPE_MACRO);
    const std::string before = Written(conf);
    ReadResult r = Read(conf, c.text);
    EXPECT_FALSE(r.ok);
    // Only the place is searched for, as the report contains other words too.
    EXPECT_NE(r.error.find(c.where), std::string::npos) << r.error;
    EXPECT_EQ(Written(conf), before);  // nothing half-applied
    C_ConfDestroy(conf);
  }
}

TEST_F(ConfTest, WrittenConfigurationsReadBackTheSame) {
  // The empty dialect is left out because its slot holds a null pointer.
  for (C_ConfP builtIn : {C_PredefConfs[1], C_PredefConfs[2]}) {
    C_ConfP conf = C_CopyConf(builtIn);
    C_ConfSetType(conf, "EXEC_SQL", C_CONF_SQL_MACRO_START);
    C_ConfSetType(conf, "#pragma", C_CONF_PP_AS_COMMENT);
    C_ConfSetType(conf, "FOR_EACH", C_CONF_OPEN_LOOP_FUNC_MACRO);
    const std::string text = Written(conf);
    C_ConfP back = C_CreateConf();
    ReadResult r = Read(back, text);
    EXPECT_TRUE(r.ok) << r.error;
    // Equal texts mean equal words, kinds and order, since the writer lists words of one length in
    // the order they were added.
    EXPECT_EQ(Written(back), text);
    C_ConfDestroy(back);
    C_ConfDestroy(conf);
  }
}

// Shared with Capture, which is a plain function and cannot hold state of its own; it has to be
// cleared before each use.
std::string Captured;
void Capture(Msg_OutputP, const char* text) { Captured += text; }
Msg_OutputS captureOutput = {Capture};

TEST_F(ConfTest, OpenByNameReportsErrorsAndReturnsTheConfigurationUntouched) {
  mrv::test::ScratchDir scratch("conf");
  const std::string good = scratch / "good.cnf";
  const std::string bad = scratch / "bad.cnf";
  // The temporary stream closes at the end of the statement, so the file is complete before
  // C_OpenConf reads it.
  std::ofstream(good) << "%START_C_CONFIGURATION = add ANSI_C ;\n%STORAGE_CLASS : near far "
                         ";\n%END_C_CONFIGURATION\n";
  std::ofstream(bad)
      << "%START_C_CONFIGURATION = add ANSI_C ;\n%STORAGE_CLASS near ;\n%END_C_CONFIGURATION\n";

  C_ConfP conf = C_OpenConf(good.c_str());
  // A configuration that was read without error also becomes the current one.
  EXPECT_EQ(C_GetCurrentConf(), conf);
  EXPECT_EQ(CurrentKind("far"), C_CONF_STORAGE_CLASS);
  EXPECT_EQ(CurrentKind("int"), C_CONF_TYPE_SPECIFIER);

  Msg_OutputP previous = Msg_GetOutput();
  Msg_SetOutput(&captureOutput);
  Captured.clear();
  C_ConfP broken = C_OpenConf(bad.c_str());
  // The previous output is restored before the ASSERT below, which leaves the test on failure and
  // would otherwise keep the capture installed.
  Msg_SetOutput(previous);
  // A syntax error is not raised to the caller of C_OpenConf: it is printed as a message and a
  // configuration still comes back, which the caller has to destroy.
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(C_GetCurrentConf(), conf);
  // The colon is missing after "%STORAGE_CLASS", which has 14 characters; with the blank that
  // ended the word the column is 15.
  EXPECT_NE(Captured.find(bad + ":2:15"), std::string::npos) << Captured;
  C_ConfCursorS cursor;
  // The file starts with "add ANSI_C", but none of those words may be in the result after the
  // error.
  EXPECT_EQ(C_Conf_First(broken, &cursor), nullptr);
  C_ConfDestroy(broken);
  C_ConfDestroy(conf);

  std::string error;
  // A file that cannot be found is handled differently from one with a syntax error: it raises the
  // exception.
  Exception_Protect([] { C_OpenConf("no-such-dialect"); },
                    [&] {
                      EXPECT_TRUE(_Exception_Raised(&EX_C_CONF_PARSE));
                      error = Exception_Text();
                    });
  EXPECT_NE(error.find("no-such-dialect"), std::string::npos) << error;
  EXPECT_EQ(ExceptionFunc_EX_C_CONF_PARSE(), &EX_C_CONF_PARSE);
}

TEST_F(ConfTest, ShippedDialectFilesMatchTheBuiltIns) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(C_PredefConfsString[i]);
    C_ConfP conf = nullptr;
    Exception_Protect([&] { conf = C_OpenConf(C_PredefConfsString[i]); },
                      [] { ADD_FAILURE() << Exception_Text(); });
    // After an exception conf is still null, and the comparisons below would have nothing to
    // check.
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(C_GetCurrentConf(), conf);
    // For i = 0 the built-in is null, so this also requires C_ConfWrite to accept null and to
    // write the same text as for an empty configuration.
    EXPECT_EQ(Written(conf), Written(C_PredefConfs[i]));
    C_ConfDestroy(conf);
  }
}

}  // namespace

namespace {

TEST_F(ConfTest, CatalogueTextsOfTheConfigurationMessages) {
  std::string parse, unknown;
  Exception_Protect(
      [&] {
        // The catalogue has to be loaded before Msg_Get can find the syn_c texts.
        Msg_MessagesLoad(nullptr, "syn_c");
        const char* args[] = {"d.cnf", "3", "7"};
        parse = Msg_Get(nullptr, "syn_c:parCconf", args, 3);
        // The same array serves both messages; with a count of 1 just the file name is passed.
        unknown = Msg_Get(nullptr, "syn_c:uknCconf", args, 1);
      },
      [] { ADD_FAILURE() << Exception_Text(); });
  EXPECT_EQ(parse, "d.cnf:3:7: syntax error in the C configuration\n");
  EXPECT_EQ(unknown, "cannot find the C configuration file d.cnf\n");
}

}  // namespace
