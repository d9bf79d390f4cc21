#include "platform/depfile.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"

namespace {

using Interp = std::unique_ptr<Tcl_Interp, decltype(&Tcl_DeleteInterp)>;

Interp NewInterp() { return {Tcl_CreateInterp(), &Tcl_DeleteInterp}; }

// The elements Tcl's own list parser reads from text.
std::vector<std::string> SplitList(Tcl_Interp* interp, const std::string& text) {
  int count = 0;
  const char** elements = nullptr;
  EXPECT_EQ(Tcl_SplitList(interp, text.c_str(), &count, &elements), TCL_OK)
      << text << ": " << Tcl_GetStringResult(interp);
  std::vector<std::string> out(elements, elements + count);
  Tcl_Free(reinterpret_cast<char*>(elements));
  return out;
}

// What Tcl writes for the text as a list element that may not be braced.
std::string TclEscaped(const std::string& text) {
  int flags = 0;
  const int length = static_cast<int>(text.size());
  std::string out(static_cast<size_t>(Tcl_ScanCountedElement(text.c_str(), length, &flags)) + 1,
                  '\0');
  out.resize(static_cast<size_t>(
      Tcl_ConvertCountedElement(text.c_str(), length, out.data(), flags | TCL_DONT_USE_BRACES)));
  return out;
}

// Every text comes back from the word; one that braces cannot hold is written as Tcl itself
// writes it.
TEST(TclWord, QuotingCasesReadBackByTcl) {
  const struct {
    std::string text;
    std::string word;
  } cases[] = {
      {"plain.c", "{plain.c}"},
      {"", "{}"},
      {"dir with space/a.c", "{dir with space/a.c}"},
      {"tab\there\nline", "{tab\there\nline}"},
      {"{balanced}.c", "{{balanced}.c}"},
      {"C:\\dir\\f.c", "{C:\\dir\\f.c}"},
      {"end\\}", "{end\\}}"},
      {"semi;colon[exec rm]$x", "{semi;colon[exec rm]$x}"},
      {"q\"uote", "{q\"uote}"},
      {"#comment", "{#comment}"},
      {"\xc3\xbc tf-8", "{\xc3\xbc tf-8}"},
      // Braces cannot hold these: unbalanced braces, a final backslash, a backslash-newline.
      {"open{brace.c", "open\\{brace.c"},
      {"close}brace.c", "close\\}brace.c"},
      {"}{", "\\}\\{"},
      {"tail\\", "tail\\\\"},
      {"new\\\nline", "new\\\\\\nline"},
      {"a b}\"$[;]\t\r", "a\\ b\\}\\\"\\$\\[\\;\\]\\t\\r"},
      {"form\ffeed\vtab{", "form\\ffeed\\vtab\\{"},
      {"#hash}", "\\#hash\\}"},
  };
  Interp interp = NewInterp();
  for (const auto& c : cases) {
    const std::string word = plat::TclWord(c.text);
    EXPECT_EQ(word, c.word) << c.text;
    EXPECT_EQ(SplitList(interp.get(), word), std::vector<std::string>{c.text}) << word;
    if (word.front() != '{') {
      EXPECT_EQ(word, TclEscaped(c.text));
    }
  }
}

class DepFileTest : public testing::Test {
 protected:
  mrv::test::ScratchDir scratch{"plat_depfile"};
  std::string path = scratch / "a.mrv_c";
};

// The lines in their order; a path twice in one list once, equal texts of different case twice;
// a later main input or name replaces the earlier one; nulls are ignored.
TEST_F(DepFileTest, LinesInOrderOfFirstAddition) {
  plat::DepFile dep;
  EXPECT_EQ(dep.SetFile(nullptr), nullptr);
  EXPECT_STREQ(dep.SetFile((scratch / "old").c_str()), (scratch / "old").c_str());
  EXPECT_STREQ(dep.SetFile(path.c_str()), path.c_str());
  EXPECT_STREQ(dep.SetFile(nullptr), path.c_str());
  const char* args[] = {"tool", "-o", "x.dmp"};
  dep.SetArguments(args);
  EXPECT_STREQ(dep.SetMainInput("old.c"), "old.c");
  dep.SetMainInput("m.c");
  EXPECT_STREQ(dep.SetMainInput(nullptr), "m.c");
  for (const char* p : {"b.h", "a.c", "b.h", "A.c", static_cast<const char*>(nullptr)})
    dep.AddInput(p);
  for (const char* p : {"x.dmp", "x.sta", "x.dmp"}) dep.AddOutput(p);
  ASSERT_TRUE(dep.Write());
  EXPECT_EQ(mrv::test::ReadFile(path),
            "incr::DepCommandLine {tool} {-o} {x.dmp}\n"
            "incr::DepMainInput {m.c}\n"
            "incr::DepInput {b.h}\nincr::DepInput {a.c}\nincr::DepInput {A.c}\n"
            "incr::DepOutput {x.dmp}\nincr::DepOutput {x.sta}\n");

  // Clearing the lists keeps the rest; a command line given as one text stands as it is.
  dep.ClearLists();
  dep.SetCommandLine("tool -x");
  EXPECT_EQ(dep.Text(), "incr::DepCommandLine tool -x\nincr::DepMainInput {m.c}\n");
  const std::vector<std::string> strings = {"mrv_c", "", "a b.c"};
  dep.SetArguments(strings);
  EXPECT_EQ(dep.Text(), "incr::DepCommandLine {mrv_c} {} {a b.c}\nincr::DepMainInput {m.c}\n");
  const char* withNull[] = {"tool", nullptr};
  dep.SetArguments(withNull);
  EXPECT_EQ(dep.Text(), "incr::DepCommandLine {tool} {}\nincr::DepMainInput {m.c}\n");
  EXPECT_EQ(plat::DepFile().Text(), "");
}

// Whoever sources the file gets every text back, and nothing in a name runs.
TEST_F(DepFileTest, SourcedFileGivesEveryTextBackAndRunsNothing) {
  const std::vector<std::string> names = {
      "plain.c",     "a b.c",  "x$y.c",         "br{ace.c",   "br}ace.c",    "{ok}.c",
      "tail\\",      "end\\}", "we[exec rm].c", "semi;colon", "q\"uote",     "",
      "new\\\nline", "}{",     "#x}",           "f\fv\v}",    "x[exec rm]}", "C:\\dir\\f.c",
  };
  plat::DepFile dep;
  dep.SetFile(path.c_str());
  dep.SetArguments(names);
  dep.SetMainInput("m a$in{.c");
  for (const std::string& n : names) {
    dep.AddInput(n.c_str());
    dep.AddOutput(n.c_str());
  }
  ASSERT_TRUE(dep.Write());

  Interp interp = NewInterp();
  const char* setup =
      "namespace eval incr {variable in {}; variable out {}; variable main {}; variable cmd {}}\n"
      "proc incr::DepInput {p} {lappend ::incr::in $p}\n"
      "proc incr::DepOutput {p} {lappend ::incr::out $p}\n"
      "proc incr::DepMainInput {p} {set ::incr::main $p}\n"
      "proc incr::DepCommandLine {args} {set ::incr::cmd $args}\n"
      "proc exec {args} {error {exec must not run}}\n";
  ASSERT_EQ(Tcl_Eval(interp.get(), setup), TCL_OK);
  ASSERT_EQ(Tcl_EvalFile(interp.get(), path.c_str()), TCL_OK)
      << Tcl_GetStringResult(interp.get()) << "\n"
      << mrv::test::ReadFile(path);
  auto value = [&](const char* var) { return std::string(Tcl_GetVar(interp.get(), var, 0)); };
  for (const char* list : {"::incr::in", "::incr::out", "::incr::cmd"})
    EXPECT_EQ(SplitList(interp.get(), value(list)), names) << list;
  EXPECT_EQ(value("::incr::main"), "m a$in{.c");
}

// A file that cannot be written is reported; an older file stays as it was, and no temporary is
// left beside it.
TEST_F(DepFileTest, WriteFailureReportedOlderFileKept) {
  plat::DepFile dep;
  dep.AddInput("a.c");
  errno = 0;
  EXPECT_FALSE(dep.Write()) << "no file named";
  EXPECT_NE(errno, 0);

  dep.SetFile((scratch / "no/such/x.dep").c_str());
  errno = 0;
  EXPECT_FALSE(dep.Write());
  EXPECT_EQ(errno, ENOENT);

  // The longest name a folder holds: the temporary beside it (the name and six characters more)
  // cannot be made.
  const std::string longest = scratch.Write(std::string(255, 'd'), "older\n");
  dep.SetFile(longest.c_str());
  errno = 0;
  EXPECT_FALSE(dep.Write());
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_EQ(mrv::test::ReadFile(longest), "older\n");

  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(scratch.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

}  // namespace
