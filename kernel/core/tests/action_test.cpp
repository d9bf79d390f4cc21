#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mrv_test/support.h"
#include "vmcore/action.h"
#include "vmcore/mem.h"

namespace fs = std::filesystem;

namespace {

// What the error handler and the test handlers saw.
std::vector<std::string> g_errors;
std::vector<std::pair<std::string, int>> g_runs;
std::vector<std::vector<std::string>> g_lists;

int Errors(CLex_LexerP, const char* expected) {
  g_errors.emplace_back(expected);
  return 0;
}

// Statement handler: reads its keyword and records whether it was to run.
int RecordStatement(Action_ToolContextP, Action_EvalContextP, Action_ErrorHandlerF,
                    CLex_LexerP lexer, void*, int execute) {
  CLex_SkipNullTokens(lexer);
  if (!CLex_GetCSymbol(lexer)) return 0;
  g_runs.emplace_back(lexer->value, execute);
  return 1;
}

// Eval of a string-list command: records the list, answers the status held in evalData.
int RecordList(Action_ToolContextP, Action_EvalContextP, void* parsed, void* evalData) {
  auto* list = static_cast<TListS*>(parsed);
  std::vector<std::string> texts;
  for (int i = 0; i < list->count; ++i)
    texts.emplace_back(static_cast<const char*>(list->items[i]));
  g_lists.push_back(texts);
  return static_cast<int>(reinterpret_cast<intptr_t>(evalData));
}

const char* JoinArguments(Action_EvalContextP, TListS* arguments, void*) {
  static std::string joined;
  joined.clear();
  for (int i = 0; i < arguments->count; ++i) {
    if (i) joined += "|";
    joined += static_cast<const char*>(arguments->items[i]);
  }
  return joined.c_str();
}

class Action : public ::testing::Test {
 protected:
  void SetUp() override {
    g_errors.clear();
    g_runs.clear();
    g_lists.clear();
    tool = Action_ToolContextCreate();
    context = Action_EvalContextCreate();
    parsers = Action_ParserListCreate();
    Action_ToolContextAddVariable(tool, "NAME", Action_ToolContextConstantValue,
                                  const_cast<char*>("x"));
    Action_ToolContextAddVariable(tool, "A", Action_ToolContextConstantValue,
                                  const_cast<char*>("y"));
    Action_ToolContextAddVariable(tool, "F", JoinArguments, nullptr);
    Action_ToolContextAddCommand(tool, "CMD", Action_CommandStringListParse, RecordList,
                                 Action_CommandStringListDestroy, nullptr, nullptr);
    Action_ToolContextAddCommand(tool, "FAIL", Action_CommandStringListParse, RecordList,
                                 Action_CommandStringListDestroy, nullptr,
                                 reinterpret_cast<void*>(intptr_t{2}));
    Action_ToolContextAddCommand(tool, "SH", Action_CommandStringListParse, Action_ShellCommand,
                                 Action_CommandStringListDestroy, nullptr, nullptr);
    for (const char* name : {"RUN1", "RUN2", "RUN3"})
      Action_ParserListAddAction(parsers, name, RecordStatement, nullptr);
    dir = scratch.Path();
    fs::create_directories(dir / "tmp");
  }
  void TearDown() override { Action_EvalContextDestroy(context); }
  // Runs an action file held in text.
  int Load(const std::string& text) {
    kept = text;
    return Action_LoadActions(tool, context, parsers, StringInput_Create(kept.c_str()), Errors);
  }
  // Parses and evaluates one condition; -1 when it cannot be parsed.
  int Condition(const std::string& text) {
    kept = text;
    CLex_LexerP lexer = Action_OpenActionStream(StringInput_Create(kept.c_str()));
    Action_BooleanExprP e = Action_BooleanExprParse(tool, context, Errors, lexer);
    int result = e ? Action_BooleanExprEval(tool, context, e) : -1;
    Action_BooleanExprDestroy(e);
    CLex_Close(lexer);
    return result;
  }
  std::string Decode(const char* text) {
    return Action_ToolContextDecodeVariables(tool, context, text);
  }
  static std::string Read(const fs::path& p) { return mrv::test::ReadFile(p); }

  Action_ToolContextP tool;
  Action_EvalContextP context;
  Action_ParserListP parsers;
  std::string kept;
  mrv::test::ScratchDir scratch{"vmcore_action"};
  fs::path dir;
};

TEST_F(Action, VariableExpansion) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a@{NAME}b", "axb"},
      {"a@@{NAME}b", "a@{NAME}b"},
      {"50@ mail", "50@ mail"},
      {"x@{NAME", "x"},
      {"@{VMT_SURELY_UNSET}", ""},
      {"@{F(a, b\\ c)}", "a|b c"},
      {"@{F ( @{NAME},y ,z ) }!", "x|y|z!"},
      {"<@{F()}>", "<>"},
      {"a@{F(x}b", "a"},
      {"a@{ NAME}b", "a"},
      {"@{NAME}@{NAME}", "xx"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.text), c.expected) << c.text;
}

TEST_F(Action, EnvironmentVariablesBecomeToolVariables) {
  setenv("VMT_ACTION_ENV", "from env", 1);
  int before = tool->variables.count;
  EXPECT_EQ(Decode("[@{VMT_ACTION_ENV}]"), "[from env]");
  ASSERT_EQ(tool->variables.count, before + 1);
  EXPECT_STREQ(static_cast<Action_ToolVariableP>(tool->variables.items[before])->name,
               "VMT_ACTION_ENV");
  setenv("VMT_ACTION_ENV", "changed", 1);
  EXPECT_EQ(Decode("@{VMT_ACTION_ENV}"), "from env");  // the tool keeps the value it took
  EXPECT_EQ(tool->variables.count, before + 1);
  unsetenv("VMT_ACTION_ENV");
}

int g_cleanups = 0;
void CountCleanup(void*) { ++g_cleanups; }

TEST_F(Action, ParametersAreSharedAndReleasedOnce) {
  g_cleanups = 0;
  Action_EvalContextAddParam(context, "P", Action_EvalContextConstantParam, CountCleanup,
                             const_cast<char*>("one"));
  Action_EvalContextAddParam(context, "P", Action_EvalContextConstantParam, CountCleanup,
                             const_cast<char*>("two"));
  EXPECT_EQ(g_cleanups, 1);
  ASSERT_EQ(context->params.count, 1);
  EXPECT_STREQ(static_cast<const char*>(Action_EvalContextGetParam(context, "P", nullptr)), "two");
  EXPECT_EQ(Action_EvalContextGetParam(context, "Q", nullptr), nullptr);

  Action_EvalContextP copy = Action_EvalContextCopy(context);
  Action_EvalContextDestroy(context);
  context = Action_EvalContextCreate();
  EXPECT_EQ(g_cleanups, 1);
  EXPECT_EQ(Action_EvalContextExistsParam(copy, "P"), 1);
  EXPECT_STREQ(static_cast<const char*>(Action_EvalContextGetParam(copy, "P", nullptr)), "two");
  Action_EvalContextDeleteParam(copy, "P");
  EXPECT_EQ(g_cleanups, 2);
  EXPECT_EQ(Action_EvalContextExistsParam(copy, "P"), 0);
  Action_EvalContextDestroy(copy);
}

TEST_F(Action, IfRunsOnlyTheBranchWhoseConditionHolds) {
  EXPECT_EQ(Load("TOOLACTION VERSION 1\n"
                 "IF ( \"@{A}\" = \"x\" ) RUN1 ELSIF ( \"@{A}\" = \"y\" ) RUN2 ELSE RUN3 END IF\n"),
            1);
  EXPECT_EQ(g_runs,
            (std::vector<std::pair<std::string, int>>{{"RUN1", 0}, {"RUN2", 1}, {"RUN3", 0}}));
  EXPECT_TRUE(g_errors.empty());

  g_runs.clear();
  EXPECT_EQ(
      Load("TOOLACTION VERSION 1 /* nested */\n"
           "IF ( \"a\" = \"b\" ) IF ( \"c\" = \"c\" ) RUN1 END IF ELSE RUN2 RUN3 END IF RUN1"),
      1);
  EXPECT_EQ(g_runs, (std::vector<std::pair<std::string, int>>{
                        {"RUN1", 0}, {"RUN2", 1}, {"RUN3", 1}, {"RUN1", 1}}));
}

TEST_F(Action, FileHeaderAndFailures) {
  struct Case {
    const char* text;
    int result;
    const char* error;  // "" when none
  } cases[] = {
      {"TOOLACTION VERSION 2", 0, "1"},
      {"TOOLACTION VERSION 1", 1, ""},
      {"  /* only */ TOOLACTION VERSION 1 /* a header */ ", 1, ""},
      {"TOOLACTION 1", 0, "TOOLACTION VERSION 1"},
      {"TOOLACTION VERSION x", 0, "TOOLACTION VERSION 1"},
      {"", 0, "TOOLACTION VERSION 1"},
      {"TOOLACTION VERSION 1 UNKNOWN", 0, ""},
      {"TOOLACTION VERSION 1 IF ( \"a\" = \"a\" ) RUN1", 0, ""},
      {"TOOLACTION VERSION 1 IF ( \"a\" \"b\" ) RUN1 END IF", 0, "="},
      {"TOOLACTION VERSION 1 RUN1 END RUN2", 0, ""},
  };
  for (const Case& c : cases) {
    g_errors.clear();
    EXPECT_EQ(Load(c.text), c.result) << c.text;
    if (*c.error) {
      EXPECT_EQ(g_errors, std::vector<std::string>{c.error}) << c.text;
    } else {
      EXPECT_TRUE(g_errors.empty()) << c.text;
    }
  }
}

TEST_F(Action, Conditions) {
  struct Case {
    const char* text;
    int result;
    std::vector<std::string> errors;
  } cases[] = {
      {"NOT ( \"a\" = \"b\" ) AND ( \"c\" = \"c\" )", 1, {}},
      {"( \"a\" = \"b\" ) OR NOT NOT ( \"@{NAME}\" = \"x\" )", 1, {}},
      {"( \"a\" = \"a\" ) AND ( \"a\" = \"b\" ) OR ( \"b\" = \"b\" )", 1, {}},
      {"( \"a\" = \"a\" ) AND ( ( \"a\" = \"b\" ) OR ( \"b\" = \"c\" ) )", 0, {"<command_name>"}},
      {"( CMD )", 1, {}},
      {"( FAIL )", 0, {}},
      {"NOT ( FAIL \"z\" )", 1, {}},
      {"( \"a\" \"b\" )", -1, {"="}},
      {"( \"a\" = )", -1, {"="}},
      {"( \"a\" = \"a\"", -1, {")"}},
      {"\"a\" = \"a\"", -1, {"("}},
      {"( CMD ", -1, {")"}},
      {"( ( \"a\" = \"a\" ) ", -1, {"<command_name>", ")"}},
  };
  for (const Case& c : cases) {
    g_errors.clear();
    EXPECT_EQ(Condition(c.text), c.result) << c.text;
    EXPECT_EQ(g_errors, c.errors) << c.text;
  }
  EXPECT_EQ(g_lists.back(), std::vector<std::string>{"z"});
}

TEST_F(Action, StringListsAndInputBlocks) {
  EXPECT_EQ(Action_CommandExecute(tool, context, Errors,
                                  "CMD word \"two words\" INPUT EOT  \n"
                                  "line one /* kept */\n"
                                  "  line \"two\" END\n"
                                  "   END EOT after"),
            0);
  ASSERT_EQ(g_lists.size(), 1u);
  EXPECT_EQ(g_lists[0],
            (std::vector<std::string>{"word", "two words",
                                      "line one /* kept */\n  line \"two\" END", "after"}));

  g_errors.clear();
  EXPECT_EQ(Action_CommandExecute(tool, context, Errors, "CMD INPUT EOT\nnever closed"), 1);
  EXPECT_EQ(g_errors, std::vector<std::string>{"END <tag>"});
  g_errors.clear();
  EXPECT_EQ(Action_CommandExecute(tool, context, Errors, "CMD INPUT \"x\""), 1);
  EXPECT_EQ(g_errors, std::vector<std::string>{"INPUT <tag>"});
  g_errors.clear();
  EXPECT_EQ(Action_CommandExecute(tool, context, Errors, "NOPE a b"), 1);
  EXPECT_EQ(g_errors, std::vector<std::string>{"<command_name>"});
  EXPECT_EQ(Action_CommandExecute(tool, context, Errors, "FAIL"), 2);
}

TEST_F(Action, StringListStopsAtEndWords) {
  kept = "CMD a b END IF c";
  CLex_LexerP lexer = Action_OpenActionStream(StringInput_Create(kept.c_str()));
  const char* words[] = {"END", "IF"};
  TListS endWords{2, 2, reinterpret_cast<void**>(const_cast<char**>(words))};
  Action_CommandP command = Action_CommandParse(tool, context, Errors, lexer, &endWords);
  ASSERT_NE(command, nullptr);
  auto* list = static_cast<TListS*>(command->parsed);
  ASSERT_EQ(list->count, 2);
  EXPECT_STREQ(static_cast<const char*>(list->items[1]), "b");
  EXPECT_EQ(CLex_CheckKeyword(lexer, "END"), 1);
  EXPECT_EQ(CLex_CheckKeyword(lexer, "IF"), 1);
  Action_CommandDestroy(command);
  CLex_Close(lexer);
}

TEST_F(Action, ParserListsMergeByKeyword) {
  Action_ParserListP other = Action_ParserListCreate();
  Action_ParserListAddAction(other, "RUN2", nullptr, nullptr);
  Action_ParserListAddAction(other, "RUN4", RecordStatement, nullptr);
  Action_ParserListAddList(parsers, other);
  ASSERT_EQ(parsers->statements.count, 4);
  EXPECT_STREQ(static_cast<Action_StatementP>(parsers->statements.items[3])->name, "RUN4");
  EXPECT_EQ(static_cast<Action_StatementP>(parsers->statements.items[1])->handler, RecordStatement);
}

TEST_F(Action, ShellCommands) {
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  fs::path out = dir / "out";
  Action_ToolContextAddVariable(tool, "OUT", Action_ToolContextConstantValue,
                                const_cast<char*>(out.c_str()));

  // Wrong argument counts run nothing.
  TListS none{};
  EXPECT_EQ(Action_ShellCommand(tool, context, &none, nullptr), 1);
  EXPECT_EQ(Action_CommandExecute(tool, context, Errors, "SH \"touch @{OUT}\" \"x\""), 1);
  EXPECT_FALSE(fs::exists(out));

  EXPECT_EQ(Action_CommandExecute(tool, context, Errors, "SH \"echo one > '@{OUT}'\""), 0);
  EXPECT_EQ(Read(out), "one\n");
  EXPECT_EQ(Action_CommandExecute(tool, context, Errors, "SH \"exit 3\""), 3);

  EXPECT_EQ(Action_CommandExecute(tool, context, Errors,
                                  "SH INPUT EOT\n"
                                  "echo first > '@{OUT}'\n"
                                  "echo \"second\" >> '@{OUT}'\n"
                                  "END EOT"),
            0);
  EXPECT_EQ(Read(out), "first\nsecond\n");
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));  // the script file is gone

  EXPECT_EQ(Action_CommandExecute(tool, context, Errors, "SH INPUT EOT\ntrue\nexit 4\nEND EOT"), 4);
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));

  setenv("TMPDIR", (dir / "missing").c_str(), 1);
  EXPECT_EQ(Action_CommandExecute(tool, context, Errors, "SH INPUT EOT\ntrue\ntrue\nEND EOT"), 1);
  unsetenv("TMPDIR");
}

TEST_F(Action, ActionFileFromATextFile) {
  fs::path file = dir / "actions.txt";
  std::ofstream(file, std::ios::binary)
      << "TOOLACTION VERSION 1\r\nIF ( CMD INPUT T\r\nab\r\nEND T ) RUN1 END IF\r\n";
  EXPECT_EQ(Action_LoadActions(tool, context, parsers, TextFileInput_Open(file.c_str()), Errors),
            1);
  EXPECT_EQ(g_lists, std::vector<std::vector<std::string>>{{"ab"}});
  EXPECT_EQ(g_runs, (std::vector<std::pair<std::string, int>>{{"RUN1", 1}}));
}

TEST_F(Action, MakeBoolString) {
  Action_BooleanExprP node = MakeBoolString("t");
  EXPECT_EQ(node->kind, 5);
  EXPECT_STREQ(node->text, "t");
  EXPECT_EQ(Action_BooleanExprEval(tool, context, node), 1);
  Action_BooleanExprDestroy(node);
  node = MakeBoolString(nullptr);
  EXPECT_EQ(node->text, nullptr);
  Action_BooleanExprDestroy(node);
}

}  // namespace
