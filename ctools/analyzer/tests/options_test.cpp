/*
 * Checks how command text is split into words and how those words are sorted into preprocessor
 * arguments, compile options, sources, object files and output names. The splitter tests are plain
 * tables. The Parse tests work in a scratch directory and go through P, which drops the previous
 * options, parses and rewinds the source list. Results are then read from process-wide state, so a
 * test must call cc_next_source before it asks for the names that belong to the current source.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <vector>

#include "ccfront/dialects.h"
#include "ccfront/options.h"
#include "ccfront/session.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitLine(const char* line) {
  std::vector<std::string> out;
  cc_split_command_line(out, line);
  return out;
}

// Quotes may open in the middle of a word and are removed. Text glued on after the closing quote
// is lost in -D"A B"dropped but kept in ab"c d"e, which gives "abc de".
TEST(SplitCommandLine, Table) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"a.c  b.c\n", {"a.c", "b.c"}},
      {"\"my file.c\" x.c", {"my file.c", "x.c"}},
      {"-I\"C:/Program Files/inc\" a.c", {"-IC:/Program Files/inc", "a.c"}},
      {"-D\"A B\"dropped next", {"-DA B", "next"}},
      {"ab\"c d\"e", {"abc de"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLine(c.line), c.words) << c.line;
  std::string longWord = "\"" + std::string(600, 'w') + "\"";
  // A quoted word is cut to 511 characters, while the unquoted one below keeps its full 600.
  EXPECT_EQ(SplitLine(longWord.c_str())[0].size(), 511u);
  std::string plainLong(600, 'p');
  EXPECT_EQ(SplitLine(plainLong.c_str())[0].size(), 600u);
  // The splitter appends, so words already in the vector, such as the program name, stay in front.
  std::vector<std::string> words{"mrv_c"};
  cc_split_command_line(words, "a.c b.c");
  EXPECT_EQ(words, (std::vector<std::string>{"mrv_c", "a.c", "b.c"}));
}

// Command file lines follow their own quoting rules: text after a closing quote stays in the word,
// and a backslash before a quote keeps that quote from closing the word. Both characters remain,
// so "x\"y" becomes x\"y.
TEST(SplitCommandFileLine, Table) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"  -DA\t-DB ", {"-DA", "-DB"}},
      {"\"a b\".c x", {"a b.c", "x"}},
      {"pre\"q r\"post", {"preq rpost"}},
      {"\"x\\\"y\"", {"x\\\"y"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words;
    cc_split_command_file_line(words, c.line);
    EXPECT_EQ(words, c.words) << c.line;
  }
}

class Parse : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's directory;
    // remove_all clears what an earlier run with the same id may have left.
    dir = fs::temp_directory_path() / ("mrvc_opts_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "src");
    old = fs::current_path();
    fs::current_path(dir);
    msg_reset_all();
  }
  void TearDown() override {
    cc_free_options();
    // Leave the directory before deleting it. Otherwise the process would stand in a removed
    // directory and the next SetUp could not read its current path.
    fs::current_path(old);
    fs::remove_all(dir);
  }
  // Takes the words by value because it puts two in front: {"a.c"} is parsed as {"mrv_c",
  // "-batch", "a.c"}. Freeing the options first lets one test parse several times.
  void P(std::vector<std::string> args) {
    args.insert(args.begin(), "mrv_c");
    args.insert(args.begin() + 1, "-batch");
    cc_free_options();
    cc_parse_options(args);
    cc_rewind_sources();
  }
  fs::path dir, old;
};

TEST_F(Parse, PreprocessorAndCompileOptions) {
  P({"-D", "X=1", "/DY=2", "-O2", "/Za", "-cppcomment", "-cacheon", "-Ifoo", "a.c", "lib.obj",
     "m.o", "old.sta", "zz", "-cx"});
  // -O2 goes both here and to the compile options, /Za is turned into a define, and "-D" "X=1"
  // stays two words. -cppcomment, -cacheon and old.sta show up in none of the four lists.
  EXPECT_EQ(cpp_args(),
            (std::vector<std::string>{"-D", "X=1", "/DY=2", "-O2", "-D__STDC__=1", "-Ifoo"}));
  EXPECT_EQ(cc_compile_option_words(), (std::vector<std::string>{"-O2", "zz", "-cx"}));
  EXPECT_EQ(cc_sources(), (std::vector<std::string>{"a.c"}));
  EXPECT_EQ(cc_object_files(), (std::vector<std::string>{"lib.obj", "m.o"}));
}

// Condition coverage is asked for with -cond, for one parse only (a list line starts without it).
TEST_F(Parse, CondAsksForConditionCoverage) {
  struct Case {
    std::vector<std::string> args;
    int coverage;
  } cases[] = {
      {{"-inst", "a.c"}, 0},
      {{"-inst", "-cond", "a.c"}, 1},
      {{"-cond", "a.c"}, 1},
      {{"a.c"}, 0},
  };
  // The row without -cond comes after two rows that set it, so a flag left over from the parse
  // before would be caught.
  for (const auto& c : cases) {
    P(c.args);
    EXPECT_EQ(cc_front().condition_coverage, c.coverage) << testing::PrintToString(c.args);
  }
}

// -nowarning keeps warnings counted but unprinted, the summary included.
TEST_F(Parse, NowarningHidesWarnings) {
  struct Case {
    std::vector<std::string> args;
    std::string lines, summary;
  } cases[] = {
      {{"-nowarning", "a.c"}, "Error(s): e\n", "1 error(s).\n"},
      {{"a.c"}, "Warning: w\nError(s): e\n", "1 warning(s), 1 error(s).\n"},
  };
  for (const auto& c : cases) {
    // Set again for each row, because the row with -nowarning turns it off. Resetting the messages
    // after P drops whatever the parse itself counted.
    cc_front().warnings = true;
    P(c.args);
    msg_reset_all();
    testing::internal::CaptureStderr();
    msg_report(MSG_WARNING, "w");
    msg_report(MSG_ERROR, "e");
    msg_summary();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              c.lines + cc_program_name() + ": " + c.summary)
        << c.args[0];
    EXPECT_EQ(msg_warning_count(), 1);
  }
  cc_front().warnings = true;
  msg_reset_all();
}

TEST_F(Parse, ExtensionsReplaceSourcePatterns) {
  P({"-extensions", "*.cc", "a.cc", "b.c"});
  EXPECT_EQ(cc_sources(), (std::vector<std::string>{"a.cc"}));
  // -extensions replaces the default patterns instead of adding to them, so b.c is no longer a
  // source and falls through to the compile options.
  EXPECT_EQ(cc_compile_option_words(), (std::vector<std::string>{"b.c"}));
  EXPECT_FALSE(cc_is_source_file("noext"));
}

TEST_F(Parse, SlashWordNamingAnExistingPathIsNotAnOption) {
  // The file has to exist before the parse: an absolute path starts with a slash just as /DY=2
  // does, and its existence is what makes it a source.
  std::ofstream((dir / "src" / "abs.c").string()) << "int a;";
  std::string abs = (dir / "src" / "abs.c").string();
  P({abs});
  EXPECT_EQ(cc_sources(), (std::vector<std::string>{abs}));
}

TEST_F(Parse, OutputNames) {
  // The whole ".inst.obj" ending is removed, so the derived names start from "out".
  P({"-o", "out.inst.obj", "src/a.c"});
  cc_next_source();
  EXPECT_EQ(cc_current_sta_file(), "out.sta");
  EXPECT_EQ(cc_current_mtr_file(), "out.mtr");
  EXPECT_EQ(cc_cache_file_name("mrv_c"), "cache/out.mrv_c");
  fs::create_directories(dir / "od");
  // With a directory as output, names are taken from the source: src/a.c gives od/a.sta, and the
  // cache moves below od as well. Without -o the file lands in the current directory, not in src.
  P({"-o", "od/", "src/a.c", "src/b.c"});
  cc_next_source();
  EXPECT_EQ(cc_current_sta_file(), "od/a.sta");
  EXPECT_EQ(cc_cache_file_name("mrv_c"), "od/cache/a.mrv_c");
  P({"src/a.c"});
  cc_next_source();
  EXPECT_EQ(cc_current_sta_file(), "a.sta");
}

TEST_F(Parse, CompilerGetsOutputOption) {
  P({"-cc=gcc", "-o", "prog.o", "a.c"});
  EXPECT_EQ(cc_front().compiler, "gcc");
  EXPECT_EQ(cc_compile_option_words(), (std::vector<std::string>{"-o", "prog.o"}));
}

TEST_F(Parse, InstrumentedNames) {
  // The suffix replaces "inst" between the dots, so a.c becomes a._i.c. A prefix or suffix keeps
  // the result beside the source; plain -inst puts it in the current directory.
  P({"-inst", "suffix=_i", "src/a.c"});
  cc_next_source();
  EXPECT_EQ(cc_current_inst_file(), "src/a._i.c");
  EXPECT_EQ(cc_current_inst_header(), "src/a._i.h");
  P({"-inst", "prefix=gen/", "src/a.c"});
  cc_next_source();
  EXPECT_EQ(cc_current_inst_file(), "src/gen/a.inst.c");
  // A prefix ending in a slash names a directory, which is created when the source becomes
  // current.
  EXPECT_TRUE(fs::is_directory(dir / "src" / "gen"));
  P({"-inst", "src/a.c"});
  cc_next_source();
  EXPECT_EQ(cc_current_inst_file(), "a.inst.c");
  P({"-inst", "prefix=p_", "suffix=", "src/a.c"});
  cc_next_source();
  EXPECT_EQ(cc_current_inst_file(), "src/p_a.c");
}

TEST_F(Parse, SecondOutputOptionIsCountedError) {
  testing::internal::CaptureStderr();
  P({"-o", "x", "-o", "y", "a.c"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" Option -o is allowed only once"), std::string::npos);
  EXPECT_EQ(msg_error_count(), 1);
  cc_next_source();
  // The repeated option is an error but does not stop the parse, and the last value wins.
  EXPECT_EQ(cc_current_sta_file(), "y.sta");
}

TEST_F(Parse, MissingValuesGiveUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"-ddef"}, " Option -ddef has to be followed by a file name"},
      {{"-o", "-x"}, " Option -o has to be followed by a directory name or a file name"},
      {{"-tcl"}, " Option -tcl has to be followed by a file name"},
      {{"-mac"}, " Option -mac has to be followed by a file name"},
      {{"-ign", "-y"}, " Option -ign has to be followed by a file name"},
      {{"-dial"}, " Option -dial has to be followed by a dialect name"},
  };
  // Each parse ends its process with status 1, so EXPECT_EXIT runs it in a child and the loop can
  // go on. A following word that starts with a dash does not count as the value.
  for (const auto& c : cases) EXPECT_EXIT(P(c.args), testing::ExitedWithCode(1), c.message);
}

TEST_F(Parse, DefaultDialectIsMsc70) {
  P({"a.c"});
  EXPECT_EQ(cc_dialect_number(), CC_DIALECT_MICROSOFT_70);
}

}  // namespace
