/*
 * Checks how analyzer-written tables become an in-memory project, from single tokens up to whole
 * audit and rule loads. Most tests use one fixture: they write a small table into a scratch
 * folder, run a loader over it, then look up components, relations, metric values or rule
 * violations in the project. Loaders are short-lived, so what successive reads share is the
 * project, which keeps a plain pointer to the API object and must be dropped before it. Messages
 * are compared as captured text, so the wording, the position and the number of warnings are part
 * of what is tested.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "answering_api.h"
#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/apiservices.h"
#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/derivedfile.h"
#include "mvdata/diagnostics.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/rule.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/values.h"
#include "nubbase/format.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

// Turns the library's UTF-16 text into UTF-8, so that expectations can be written as plain
// literals and failures print readably.
std::string U8(const std::u16string& s) { return nub::ToUtf8(s); }
SString U16(const std::string& s) { return SString(nub::FromUtf8(s)); }

using FakeApi = mrv::test::AnsweringApi;

// Holds the diagnostics switch on for one scope and puts back the earlier value at its end, so a
// test that leaves early through a failed ASSERT does not change the tests after it. Tests that
// expect warnings make one, while those that expect just error 1021 do without.
class SwitchOn {
 public:
  // The old value is read in the initializer list, before the body overwrites it.
  SwitchOn() : saved_(GetDiagnosticsSwitch()) { SetDiagnosticsSwitch(true); }
  ~SwitchOn() { SetDiagnosticsSwitch(saved_); }

 private:
  bool saved_;
};

// A view table with the given columns (names and types) and rows, as the analyzers write it.
std::string Table(const std::string& columns, const std::string& rows, bool data = true) {
  // Column names are cut at single blanks and joined by tabs. For "module start" this gives n = 2,
  // the names line "module\tstart" and the types line "string\tstring". Two blanks in a row would
  // add a column with an empty name.
  std::string names, types;
  int n = 0;
  for (size_t at = 0; at < columns.size();) {
    size_t end = columns.find(' ', at);
    if (end == std::string::npos) end = columns.size();
    names += (n ? "\t" : "") + columns.substr(at, end - at);
    types += n ? "\tstring" : "string";
    ++n;
    // After the last word this is one past the size, which ends the loop.
    at = end + 1;
  }
  return "VQL VIEW\nAPPLICATION string \"\"\nDATE string \"2026.12.17 10:00:00\"\nCOLUMNS " +
         std::to_string(n) + "\n" + names + "\n" + types + "\n" + (data ? "DATA\n" : "") + rows;
}

// Runs a program with its own arguments, never through a shell, its output discarded; true when
// it ended with status 0.
bool RunQuietly(const std::vector<std::string>& args) {
  plat::SpawnOptions quiet;
  quiet.stdoutFile = "/dev/null";
  quiet.stderrFile = "/dev/null";
  return plat::RunProcess(args, quiet).Ok();
}

// Graph rows must give their cells in this order. node2 holds the node1 number of another row, and
// the fixtures write 0 there for a node that points nowhere.
const char* kGraphColumns = "node1 name type module start stop node2 call_line";
const char* kBrowserColumns = "module start stop line name type scope";

// A project file in a scratch folder, with its API root and project.
class Loading : public ::testing::Test {
 protected:
  void SetUp() override { Open("c"); }
  // A test may call this again to change language. It starts with an empty project and an API
  // without answers, while files already written to the scratch folder stay.
  void Open(const std::string& language) {
    // The old project goes first because it still points at the API object that the next line
    // replaces.
    project.reset();
    api = std::make_unique<FakeApi>(language);
    project = std::make_unique<CMvProject>(SPathName(U16(dir / "demo.prj")));
    project->SetApiBase(api.get());
  }
  void TearDown() override { project.reset(); }
  void Write(const std::string& name, const std::string& text) { dir.Write(name, text); }
  // Registers the file name the API gives for one kind of table. With language "c" and kind "call"
  // the key is "api::c::get_file_to_load call ", and its closing blank is part of the key. Answers
  // belong to the current API object, so they must be set after the last Open.
  void FileToLoad(const std::string& kind, const std::string& file) {
    api->answers["api::" + U8(language()) + "::get_file_to_load " + kind + " "] = file;
  }
  SString language() const {
    SString out;
    project->GetLanguageString(out);
    return out;
  }
  // Gives a fresh loader over the current project. Results stay in the project after the temporary
  // is gone, so several loads can build on each other.
  CDerivedFileLoader Loader() { return CDerivedFileLoader(project->pathName, project.get()); }
  // Reads one table with a reader of the loader.
  template <class Reader>
  int Read(const std::string& name, Reader reader) {
    // The reader is a pointer to a member of the loader, so the same loader must both open the
    // file and run the reader on the lexer it gets back.
    CDerivedFileLoader loader(project->pathName, project.get());
    // Must be set before ReadViewFile, as it tells the loader which file to open. ReadGraph also
    // depends on it to tell one kind of graph from another.
    loader.currentFile = SPathName(U16(dir / name));
    return loader.ReadViewFile([&](CTableLexer& l) { (loader.*reader)(l); });
  }
  // Takes the full name as the project stores it, such as "C::m" for a method or "src/a.c/f" for a
  // static function. The result is null when nothing has that name.
  CMvComponent* Find(const char* name) { return project->FindComponent(U16(name).c_str()); }

  // Members are destroyed in reverse order, so the project goes before the API it points to, and
  // the folder goes last.
  mrv::test::ScratchDir dir{"mvderived"};
  std::unique_ptr<FakeApi> api;
  std::unique_ptr<CMvProject> project;
};

// Collects the outgoing call relations of a component, which must not be null. Child relations sit
// in the same list, as a method has one to its class, so they have to be filtered out.
std::vector<CMvCall*> CallsFrom(CMvComponent* c) {
  std::vector<CMvCall*> out;
  for (MvPosition p = c->GetFirstToPosition(); p;) {
    // Moves p on as well, so a relation that is passed over still advances the loop.
    CMvRelation* r = c->GetNextTo(p);
    // The kind is checked first because the static cast does not check it.
    if (r->IsCall()) out.push_back(static_cast<CMvCall*>(r));
  }
  return out;
}

// Keeps the stored order instead of sorting, so a test can see that instances follow the rows of
// the table.
std::vector<int> InstanceLines(CMvCall* call) {
  std::vector<int> lines;
  for (MvPosition p = call->GetFirstCallInstancePosition(); p;)
    lines.push_back(call->GetNextCallInstance(p)->line);
  return lines;
}

// --- Tokens ---------------------------------------------------------------------------------

struct TokenCase {
  const char* input;
  std::vector<std::pair<int, std::string>> tokens;  // code and text, up to the end of the file
};

// Pins token codes and texts together, since a wrong split can still give the right codes.
TEST(TableLexer, Tokens) {
  const std::string longWord(3000, 'x');
  // Case matters for keywords: "VQL" gives 101 but "vql" gives 133, the code quoted text also
  // gets. A doubled quote inside quotes becomes one quote. A string left open ends with its line
  // as 137 with the text read so far, and the next line starts afresh. A lone "-" shares code 130
  // with the numbers, and so does the word "integer".
  const TokenCase cases[] = {
      {"VQL vql", {{101, "VQL"}, {133, "vql"}}},
      {"\"a\"\"b\"", {{133, "a\"b"}}},
      {"\"open\nnext", {{137, "open"}, {133, "next"}}},
      {"- 12 1.5e-3 -4", {{130, "-"}, {130, "12"}, {130, "1.5e-3"}, {130, "-4"}}},
      {"DATA string ENDDO integer ;",
       {{106, "DATA"}, {131, "string"}, {122, "ENDDO"}, {130, "integer"}, {137, ""}}},
      {"\"\"", {{133, ""}}},
  };
  mrv::test::ScratchDir dir("mvlexer");
  // An ASSERT in a lambda leaves just the lambda, so one input that cannot be opened does not stop
  // the remaining cases.
  auto run = [&](const std::string& input, const std::vector<std::pair<int, std::string>>& want) {
    const std::string path = dir.Write("t.tab", input);
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    CTableLexer lexer(f, u"t.tab");
    for (const auto& [code, text] : want) {
      // The input is cut to 40 characters in messages, which keeps the 3000-character word out of
      // the output.
      EXPECT_EQ(lexer.NextToken(), code) << input.substr(0, 40);
      EXPECT_EQ(U8(lexer.TakeText()), text) << input.substr(0, 40);
    }
    // The end of the file must follow directly, so a surplus token fails too.
    EXPECT_EQ(lexer.NextToken(), MV_TOK_EOF) << input.substr(0, 40);
    std::fclose(f);
  };
  for (const TokenCase& c : cases) run(c.input, c.tokens);
  // A line longer than the reading buffer comes whole.
  run(longWord + " END", {{133, longWord}, {306, "END"}});
}

// A copied lexer serves as a bookmark: it keeps the position while the original reads on.
TEST(TableLexer, CopyKeepsWhereTheRowWasRead) {
  mrv::test::ScratchDir dir("mvlexer");
  const std::string path = dir.Write("t.tab", "a\n  bc d\n");
  FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  CTableLexer lexer(f, u"t.tab");
  lexer.NextToken();
  lexer.NextToken();
  const CTableLexer copy(lexer);
  // The copy carries the position but not the token text.
  EXPECT_FALSE(copy.HasText());
  lexer.NextToken();
  EXPECT_EQ(copy.GetLine(), 2);
  EXPECT_EQ(copy.GetColumn(), 5);
  // Reading "d" in column 6 moved the original to 7, while the copy above still says 5.
  EXPECT_EQ(lexer.GetColumn(), 7);
  std::fclose(f);
}

TEST(ViewTable, ColumnCodesAndIndexes) {
  CViewTable view(SPathName(u"/p/demo.prj"));
  // Columns count from 1, so the first element is just a filler and columnCount is one less than
  // the size of the list.
  view.columnNames = {u"", u"Module", u"name", u"module_id", u"x"};
  view.columnCount = 4;
  EXPECT_EQ(view.GetColumnCode(1), 0);  // names are compared exactly
  // The column named "Module" is found here even though its code above is 0: the lookup by code
  // accepts a name that the exact comparison turns down.
  EXPECT_EQ(view.GetColumnIndex(MV_COL_MODULE), 1);
  EXPECT_EQ(view.GetColumnCode(2), MV_COL_NAME);
  EXPECT_EQ(view.GetColumnCode(3), MV_COL_MODULE_ID);
  EXPECT_EQ(view.GetColumnIndex(MV_COL_MODULE_ID), -1);  // found by name only
  // An unknown name and, on the next line, an index past columnCount both give 0 instead of
  // failing.
  EXPECT_EQ(view.GetColumnCode(4), 0);
  EXPECT_EQ(view.GetColumnCode(5), 0);
  EXPECT_EQ(view.GetColumnIndex(MV_COL_LINE), -1);
  EXPECT_EQ(CViewTable::ColumnCode(u"call_line"), 24);
  EXPECT_EQ(CViewTable::ColumnCode(u"violation"), 21);
  // Without a row read there are no values, so the answer is null.
  EXPECT_EQ(view.GetValue(0), nullptr);
}

// Entries are looked up by kind and key together, and the same key may occur more than once within
// a kind.
TEST(ViewTable, EntryRegistry) {
  CViewTable view(SPathName(u"/p/demo.prj"));
  auto make = [](int kind, int key, int target) -> std::unique_ptr<CMvImportEntry> {
    MvImportEntryDesc d;
    d.key = key;
    d.target = target;
    if (kind == MV_ENTRY_CALL) return std::make_unique<CCallImportEntry>(d);
    if (kind == MV_ENTRY_USE) return std::make_unique<CUseImportEntry>(d);
    return std::make_unique<CImportRecord>(d);
  };
  auto first = make(MV_ENTRY_CALL, 5, 1);
  // The pointer is kept because the view takes over the entry on the next line, and it is needed
  // later to find and remove that entry.
  CMvImportEntry* firstCall = first.get();
  // The result is the number of entries of that kind so far: the calls give 1 and 2, and the first
  // use entry starts again at 1. A plain entry of no kind gives 0 but is still stored.
  EXPECT_EQ(view.AddEntry(std::move(first)), 1);
  EXPECT_EQ(view.AddEntry(make(MV_ENTRY_CALL, 5, 2)), 2);
  EXPECT_EQ(view.AddEntry(make(MV_ENTRY_USE, 9, 5)), 1);
  EXPECT_EQ(view.AddEntry(std::make_unique<CMvImportEntry>(MvImportEntryDesc{})), 0);
  // Two calls have key 5, and the one added first is found. Asking for target 2 as well reaches
  // the second.
  EXPECT_EQ(view.FindEntry(5, MV_ENTRY_CALL), firstCall);
  EXPECT_EQ(view.FindEntryWithTarget(5, 2, MV_ENTRY_CALL)->m_nTarget, 2);
  EXPECT_EQ(view.FindEntry(9, MV_ENTRY_INHERITANCE), nullptr);
  EXPECT_EQ(view.FindEntry(9, 3), nullptr);
  // The use entry with key 9 has target 5, so 5 is referenced among uses. The calls point at 1 and
  // 2, so among calls it is not.
  EXPECT_TRUE(view.IsReferenced(5, MV_ENTRY_USE));
  EXPECT_FALSE(view.IsReferenced(5, MV_ENTRY_CALL));
  view.RemoveEntry(firstCall);
  // With the first call gone, the second one with the same key takes its place in the lookup.
  EXPECT_EQ(view.FindEntry(5, MV_ENTRY_CALL)->m_nTarget, 2);
  // Four entries were added and one removed. The plain one is among the three left.
  EXPECT_EQ(view.Entries().size(), 3u);
}

// --- Name helpers ---------------------------------------------------------------------------

TEST_F(Loading, UnqualifiedNames) {
  // In Ada the whole package prefix goes, not just its first part: "Pkg.Sub.Proc(Integer)" becomes
  // "Proc(Integer)". Parameters and a RETURN part stay with the name, and a name without a dot
  // comes back whole.
  const std::pair<const char*, const char*> ada[] = {
      {"Pkg.Sub.Proc(Integer)", "Proc(Integer)"},
      {"Pkg.F RETURN Boolean", "F RETURN Boolean"},
      {"Proc(X : Integer)", "Proc(X : Integer)"},
      {"Pkg.Proc(X : Integer)", " Integer)"},
      {"Plain", "Plain"},
  };
  Open("ada");
  for (const auto& [name, want] : ada) {
    SString out;
    Loader().GetUnqualifiedName(U16(name), out);
    EXPECT_EQ(U8(out), want) << name;
  }
  // For C++ the same call leaves both "::" and "." alone, so the language of the project decides
  // whether a prefix is cut.
  Open("cpp");
  SString out;
  Loader().GetUnqualifiedName(u"ns::A.b(int)", out);
  EXPECT_EQ(U8(out), "ns::A.b(int)");
  // Each "(void)" in this text is replaced, including two that stand side by side.
  SString text(u"f(void) + g(void)(void)");
  CDerivedFileLoader::ReplaceVoidParameters(text);
  EXPECT_EQ(U8(text), "f() + g()()");
}

// Runs of blanks, tabs and line ends shrink to one blank, and those at the ends vanish. A blank
// also goes before a comma, between "*" and "&" and between two ">", but stays after "(" and
// before ")".
TEST(CompactTypeText, NamesFromTheDataTables) {
  const std::pair<const char*, const char*> cases[] = {
      {"  a \t\n b  ", "a b"},
      {"f( int * , char )", "f( int *, char )"},
      {"x * & y", "x *& y"},
      {"A<B> >", "A<B>>"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) {
    // The text is changed in place, so each case works on its own copy.
    SString text = U16(in);
    CompactTypeText(text);
    EXPECT_EQ(U8(text), want) << in;
  }
}

// --- Audit loading --------------------------------------------------------------------------

std::string ModuleTable(int firstNumber) {
  std::string rows;
  for (int i = 0; i < 3; ++i)
    rows += "\"m" + std::to_string(i) + ".c\" \"c\" \"\" " + std::to_string(firstNumber + i) + "\n";
  return Table("module language options module_id", rows);
}

// Both audit tests share these files, so the module numbers are the one thing that differs between
// them. Node 1 has two rows with the same target and different call lines, and node 2 calls
// nothing.
void WriteCallFixture(mrv::test::ScratchDir& dir) {
  dir.Write("browser.dat", Table(kBrowserColumns,
                                 "\"a.c\" 10 50 2 \"f\" \"func-glob-def\" \"\"\n"
                                 "\"a.c\" 60 90 8 \"g\" \"func-glob-def\" \"\"\n"));
  dir.Write("functions_call.graph", Table(kGraphColumns,
                                          "1 \"f\" 0 \" \" 10 50 2 40\n"
                                          "2 \"g\" 0 \" \" 60 90 0 0\n"
                                          "1 \"f\" 0 \" \" 10 50 2 12\n"));
}

TEST_F(Loading, AuditReadsCallGraphWhenModuleNumbersReachTheCount) {
  // The numbers 1 to 3 include the row count 3, so the load goes on past the table file to the
  // browser and the call graph.
  Write("morvane.tab", ModuleTable(1));
  WriteCallFixture(dir);
  FileToLoad("call", "functions_call.graph");
  mrv::test::CapturedErrors errors;
  EXPECT_EQ(Loader().LoadAudit(false), 0);
  EXPECT_EQ(errors.Text(), "");
  CMvComponent* f = Find("f");
  CMvComponent* g = Find("g");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(f->GetSourceFile(), g->GetSourceFile());
  const auto calls = CallsFrom(f);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]->GetTo(), g);
  EXPECT_EQ(InstanceLines(calls[0]), (std::vector<int>{40, 12}));
  EXPECT_TRUE(CallsFrom(g).empty());
}

TEST_F(Loading, AuditStopsAfterTableFileWhenNoModuleNumberIsTheCount) {
  // The numbers 0 to 2 do not include the row count 3, so the load ends here although the other
  // files exist and are named.
  Write("morvane.tab", ModuleTable(0));
  WriteCallFixture(dir);
  FileToLoad("call", "functions_call.graph");
  // The status is still 0, so success alone does not tell a caller that components were loaded.
  EXPECT_EQ(Loader().LoadAudit(false), 0);
  EXPECT_EQ(Find("f"), nullptr);
  EXPECT_EQ(project->GetSourceFileCount(), 0);
}

TEST_F(Loading, AuditReportsMissingFiles) {
  {
    // No table file at all: reported, and nothing more is read.
    mrv::test::CapturedErrors errors;
    EXPECT_EQ(Loader().LoadAudit(false), 1021);
    EXPECT_EQ(errors.Text(), "morvane.tab: Error(1021): File \"morvane.tab\" not found\n");
  }
  // With the table file in place the load goes on to the files the API names, none of which has
  // been written.
  Write("morvane.tab", ModuleTable(1));
  FileToLoad("call", "functions_call.graph");
  FileToLoad("class", "classes.tab");
  FileToLoad("other", "other.tab");
  mrv::test::CapturedErrors errors;
  // The missing class table also decides the status of the whole load.
  EXPECT_EQ(Loader().LoadAudit(false), 1021);
  // A missing call graph and "other" table are silent; the class table is not.
  EXPECT_EQ(errors.Text(), "classes.tab: Error(1021): File \"classes.tab\" not found\n");
}

TEST_F(Loading, MissingDataKeywordWarnsAndReadsTheRows) {
  SwitchOn on;
  Write("browser.dat",
        Table(kBrowserColumns, "\"a.c\" 1 5 1 \"f\" \"func-glob-def\" \"\"\n", false));
  mrv::test::CapturedErrors errors;
  EXPECT_EQ(Read("browser.dat", &CDerivedFileLoader::ReadBrowser), 0);
  EXPECT_NE(errors.Text().find("browser.dat(7,6): Warning(1008): Missing atom DATA"),
            std::string::npos)
      << errors.Text();
  // The cell read in place of DATA is kept as the start of the row, so the function is loaded.
  EXPECT_NE(Find("f"), nullptr);
}

// A header whose column count the file cannot hold ends at the file's end: no row, no crash.
TEST_F(Loading, ColumnCountsBeyondTheFileEndAtItsEnd) {
  SwitchOn on;
  // The first header asks for more columns than any file holds, the second names two of its seven,
  // and the third has both names but one type for its two columns.
  for (const char* header : {"COLUMNS 2147483647\nmodule start\n", "COLUMNS 7\nmodule start\n",
                             "COLUMNS 2\nmodule start\nstring\n"}) {
    Write("browser.dat", std::string("VQL VIEW\n") + header);
    mrv::test::CapturedErrors errors;
    // The status is ignored: what counts is that the read comes back and leaves no component.
    Read("browser.dat", &CDerivedFileLoader::ReadBrowser);
    EXPECT_EQ(Find("f"), nullptr) << header;
  }
}

// --- Browser file ---------------------------------------------------------------------------

TEST_F(Loading, BrowserKinds) {
  Open("cpp");
  SwitchOn on;
  Write("browser.dat", Table(kBrowserColumns,
                             "\"src/a.c\" 0 100 1 \"C\" \"class-abstract\" \"\"\n"
                             "\"src/a.c\" 10 20 2 \"m\" \"method-abstract-protected\" \"C\"\n"
                             "\"src/a.c\" 30 40 3 \"f\" \"func-stat-def\" \"\"\n"
                             "\"src/a.c\" 50 60 4 \"h\" \"func-glob-def\" \"\"\n"
                             "\"\" 70 80 5 \"k\" \"func-glob-def\" \"\"\n"
                             "\"src/a.c\" 90 95 6 \"h\" \"func-glob-def\" \"\"\n"
                             "\"src/a.c\" 0 9 7 \"I\" \"interface\" \"\"\n"
                             "\"src/a.c\" 0 9 8 \"S\" \"template-type-struct\" \"\"\n"
                             "\"src/a.c\" 0 9 9 \"d\" \"class-meth-public\" \"C\"\n"));
  mrv::test::CapturedErrors errors;
  EXPECT_EQ(Read("browser.dat", &CDerivedFileLoader::ReadBrowser), 0);
  auto* cls = dynamic_cast<CMvClass*>(Find("C"));
  ASSERT_NE(cls, nullptr);
  // The class, interface and struct rows all become class objects and differ in the access code:
  // 401, 403 and 402.
  EXPECT_EQ(cls->GetAccess(), 401);
  EXPECT_EQ(dynamic_cast<CMvClass*>(Find("I"))->GetAccess(), 403);
  EXPECT_EQ(dynamic_cast<CMvClass*>(Find("S"))->GetAccess(), 402);
  // The scope cell "C" is put before the name "m". The type text of this one row supplies both the
  // specifier and the access.
  auto* method = dynamic_cast<CMvMethod*>(Find("C::m"));
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->GetSpecifier(), 204);
  EXPECT_EQ(method->GetAccess(), 13);
  // The method is a child of its class.
  ASSERT_EQ(method->GetToCount(), 1);
  MvPosition at = method->GetFirstToPosition();
  EXPECT_EQ(method->GetNextTo(at)->GetTo(), cls);
  // A static function is stored under its module and name, so functions of the same name in two
  // files do not collide. A global function keeps its bare name.
  auto* local = dynamic_cast<CMvFunction*>(Find("src/a.c/f"));
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->GetSpecifier(), 201);
  auto* global = dynamic_cast<CMvFunction*>(Find("h"));
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->GetSpecifier(), -1);
  // The second "h" row starts at 90, so 50 shows that the first row is kept.
  EXPECT_EQ(global->GetStart(), 50);  // the duplicate row changed nothing
  // A row without a module value belongs to the previous row's file.
  ASSERT_NE(Find("k"), nullptr);
  EXPECT_EQ(Find("k")->GetSourceFile(), global->GetSourceFile());
  // The module cell is relative and is joined to the folder of the project file.
  EXPECT_EQ(U8(global->GetSourceFile()->pathName), (dir / "src/a.c"));
  EXPECT_EQ(Find("d"), nullptr);  // member declarations make nothing
  EXPECT_NE(errors.Text().find("Warning(1020): Duplicated component \"h\" not loaded in src/a.c "
                               "source file."),
            std::string::npos)
      << errors.Text();
}

// A declaration and a body of the same name must end as one function with the type of the body,
// whichever row comes first.
TEST_F(Loading, AdaBodyReplacesDeclaration) {
  for (const auto& rows : {std::string("\"a.adb\" 1 5 1 \"P\" \"proc_decl\" \"\"\n"
                                       "\"b.adb\" 6 9 2 \"P\" \"proc_body\" \"\"\n"),
                           std::string("\"b.adb\" 6 9 2 \"P\" \"proc_body\" \"\"\n"
                                       "\"a.adb\" 1 5 1 \"P\" \"proc_decl\" \"\"\n")}) {
    // Gives each round an empty project, or the function from the first order would still be there
    // for the second.
    Open("ada");
    Write("browser.dat", Table(kBrowserColumns, rows));
    Read("browser.dat", &CDerivedFileLoader::ReadBrowser);
    ASSERT_NE(Find("P"), nullptr) << rows;
    EXPECT_EQ(U8(Find("P")->GetType()), "proc_body") << rows;
    EXPECT_EQ(project->GetFunctionCount(), 1) << rows;
  }
}

// What the Ada analyzer writes into a data folder whose path is longer than any fixed buffer,
// for a module whose name holds a double quote, loads with that path and that name whole.
TEST_F(Loading, AdaAnalyzerViewsLoadFromALongDataPath) {
  const char* install = std::getenv("MRV_INSTALL_DIR");
  if (!install) GTEST_SKIP() << "no installation tree";
  const fs::path scan = fs::path(install) / "bin" / "qa_ada_scan";
  if (!fs::exists(scan)) GTEST_SKIP() << "qa_ada_scan is not built";
  Open("ada");
  // The application is the project's folder: the tables name modules relative to it.
  Write("demo.prj", "");
  Write("p\"q.adb",
        "package body P is\n   procedure Q is begin null; end Q;\nbegin\n   Q;\nend P;\n");
  Write("p.ads", "package P is\n   procedure Q;\nend P;\n");
  // Adds folders of 99 characters until the path has at least 1100.
  fs::path data = dir.Path();
  while (data.string().size() < 1100) data /= std::string(99, 'd');
  fs::create_directories(data);
  ASSERT_TRUE(RunQuietly({scan.string(), "-a", dir.Path().string(), "-d", data.string(), "-adt"}));
  for (const char* name : {"browser.dat", "functions.graph", "units.graph"})
    EXPECT_TRUE(fs::exists(data / name)) << name;
  SwitchOn on;
  mrv::test::CapturedErrors errors;
  // One loader reads both views, with currentFile changed in between. The browser goes first so
  // that the components exist when the graph links them.
  CDerivedFileLoader loader(project->pathName, project.get());
  loader.currentFile = SPathName(U16(data / "browser.dat"));
  EXPECT_EQ(loader.ReadViewFile([&](CTableLexer& l) { loader.ReadBrowser(l); }), 0);
  loader.currentFile = SPathName(U16(data / "functions.graph"));
  EXPECT_EQ(loader.ReadViewFile([&](CTableLexer& l) { loader.ReadGraph(l); }), 0);
  EXPECT_EQ(errors.Text(), "");
  CMvComponent* body = Find("P.Q");
  ASSERT_NE(body, nullptr);
  // The specification in p.ads declares Q as well, so this shows that the body is the one kept.
  EXPECT_EQ(U8(body->GetType()), "proc_body");
  EXPECT_EQ(U8(body->GetSourceFile()->pathName), dir / "p\"q.adb");
  // The single call is the statement Q in the package's own begin part.
  EXPECT_EQ(CallsFrom(Find("P")).size(), 1u);
}

// --- Graphs ---------------------------------------------------------------------------------

TEST_F(Loading, UseAndInheritanceGraphs) {
  Open("cpp");
  // Both graphs have the same columns and go through the same reader. The file name decides
  // whether a row pointing from node 1 to node 2 becomes a use or a parent.
  Write("classes_use.graph", Table(kGraphColumns,
                                   "1 \"A\" 1 \" \" 0 0 2 0\n"
                                   "2 \"B\" 1 \" \" 0 0 0 0\n"
                                   "3 \"T\" 7 \" \" 0 0 0 0\n"));
  Write("classes_inheritance.graph", Table(kGraphColumns,
                                           "1 \"D\" 1 \" \" 0 0 2 0\n"
                                           "2 \"S\" 8 \" \" 0 0 0 0\n"));
  EXPECT_EQ(Read("classes_use.graph", &CDerivedFileLoader::ReadGraph), 0);
  EXPECT_EQ(Read("classes_inheritance.graph", &CDerivedFileLoader::ReadGraph), 0);
  auto* a = dynamic_cast<CMvClass*>(Find("A"));
  auto* b = dynamic_cast<CMvClass*>(Find("B"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(U8(a->GetType()), "type-class");
  ASSERT_EQ(a->GetUsesCount(), 1);
  MvPosition p = a->GetFirstUsesPosition();
  EXPECT_EQ(a->GetNextUses(p), b);
  EXPECT_EQ(Find("T"), nullptr);  // a struct nobody refers to
  auto* s = dynamic_cast<CMvClass*>(Find("S"));
  // S has no outgoing link either, but D inherits from it, so unlike T it is created.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(U8(s->GetType()), "type-struct");
  auto* d = dynamic_cast<CMvClass*>(Find("D"));
  ASSERT_EQ(d->GetParentCount(), 1);
  p = d->GetFirstParentPosition();
  EXPECT_EQ(d->GetNextParent(p), s);
}

// No browser file is read and no row describes K. The name "K::run" alone has to yield the class,
// the method and the child relation between them, without any message.
TEST_F(Loading, CallToUnknownClassMemberCreatesClassAndMethod) {
  Open("cpp");
  Write("functions_call.graph", Table(kGraphColumns,
                                      "1 \"main\" 0 \"\" 0 0 2 3\n"
                                      "2 \"K::run\" 0 \"\" 0 0 0 0\n"));
  SwitchOn on;
  mrv::test::CapturedErrors errors;
  EXPECT_EQ(Read("functions_call.graph", &CDerivedFileLoader::ReadGraph), 0);
  auto* cls = dynamic_cast<CMvClass*>(Find("K"));
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->GetAccess(), 401);
  auto* run = dynamic_cast<CMvMethod*>(Find("K::run"));
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(U8(run->GetScope()), "K");
  ASSERT_EQ(run->GetToCount(), 1);
  MvPosition p = run->GetFirstToPosition();
  CMvRelation* child = run->GetNextTo(p);
  EXPECT_TRUE(child->IsChild());
  EXPECT_EQ(child->GetTo(), cls);
  ASSERT_EQ(CallsFrom(Find("main")).size(), 1u);
  EXPECT_EQ(errors.Text(), "");
}

TEST_F(Loading, DependencyGraphLinksSourceFilesOnce) {
  SwitchOn on;
  // The row for node 7 comes after the first one that points at it, so links can be settled only
  // once the rows are in. That last row also ends before its node2 cell, which counts as no link.
  Write("dep.tab", Table("node1 name type module node2",
                         "1 \"a\" 1 \"a.c\" 7\n"
                         "3 \"c\" 1 \"c.c\" 9\n"
                         "1 \"a\" 1 \"a.c\" 7\n"
                         "7 \"b\" 1 \"b.h\"\n"));
  mrv::test::CapturedErrors errors;
  EXPECT_EQ(Read("dep.tab", &CDerivedFileLoader::ReadDependencyGraph), 0);
  CMvSourceFile* a = project->FindSourceFile(U16(dir / "a.c").c_str());
  CMvSourceFile* b = project->FindSourceFile(U16(dir / "b.h").c_str());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The row from a.c to node 7 occurs twice but gives one include.
  EXPECT_EQ(a->GetIncludesCount(), 1);
  EXPECT_TRUE(a->IncludesPresent(b));
  EXPECT_EQ(b->GetIncludesCount(), 0);
  // c.c points at a node nobody gave: no dependency, no message beyond its new file's.
  EXPECT_EQ(project->FindSourceFile(U16(dir / "c.c").c_str())->GetIncludesCount(), 0);
  EXPECT_NE(errors.Text().find("Warning(2009): Unable to load \"b.h\" source file"),
            std::string::npos)
      << errors.Text();
}

// --- Metric tables --------------------------------------------------------------------------

TEST_F(Loading, FunctionTableSetsValuesAndReportsUnknownColumnsOnce) {
  Open("cpp");
  CMvMetricBase* base = project->GetMetricBase();
  // In these tests the second argument is 0 for function metrics, 1 for classes, 2 for the
  // application and 3 for modules.
  const int vg = base->GetBasicMetricIndex(u"VG", 0, true);
  auto* file = new CMvSourceFile(SPathName(U16(dir / "a.c")), 0, u"", 0);
  project->LinkSourceFile(file);
  // The function starts at 10 with a length of 20, which matches the start 10 and stop 30 in the
  // rows below.
  auto* f = new CMvFunction(u"function", 1, 10, 20, u"f", 0, u"", u"", -1, u"f");
  f->LinkProject(project.get());
  f->LinkSourceFile(file);
  // A different value is put in first, so the 7 and 9 expected later must have come from the
  // table.
  f->GetMetricValues()->AddMetricValueInPosition(1.0f, vg);
  const char* columns = "module start stop name type funcsig VG ZZ";
  SwitchOn on;
  // The first table has one row and the second has four. The row with a blank module and the
  // unknown name "x" must pass without a message.
  for (const char* rows : {"\"a.c\" 10 30 \"f\" \"static\" \"f\" 7 1\n",
                           "\"a.c\" 10 30 \"f\" \"static\" \"f\" 7 1\n"
                           "\" \" 0 0 \"x\" \"\" \"x\" 0 0\n"
                           "\"a.c\" 10 30 \"f\" \"static\" \"f\" 9 1\n"
                           "\"a.c\" 10 30 \"f\" \"static\" \"f\" 9 1\n"}) {
    Write("f.tab", Table(columns, rows));
    mrv::test::CapturedErrors errors;
    EXPECT_EQ(Read("f.tab", &CDerivedFileLoader::ReadFunctionTable), 0);
    bool defined = false;
    const float value = f->GetMetricValues()->GetMetricValue(vg, defined);
    EXPECT_TRUE(defined);
    const std::string text = errors.Text();
    // Tells the tables apart by length: the single row has 33 characters, the four rows far more.
    if (std::string(rows).size() < 40) {
      EXPECT_EQ(value, 7.0f);
      EXPECT_EQ(text, "");  // a single row never reports an unknown column
    } else {
      // Rows for the same function overwrite each other, so the last value, 9, stays.
      EXPECT_EQ(value, 9.0f);
      // The unknown column is named once for the file although four rows have it, and without a
      // line or column.
      EXPECT_EQ(text, "f.tab: Warning(1019): Undefined \"ZZ\" metric in ali file\n");
    }
    // The type cell "static" gives the same specifier as a "func-stat-def" row in the browser.
    EXPECT_EQ(f->GetSpecifier(), 201);
  }
}

TEST_F(Loading, ClassAndApplicationTables) {
  CMvMetricBase* base = project->GetMetricBase();
  const int methods = base->GetBasicMetricIndex(u"NM", 1, true);
  const int size = base->GetBasicMetricIndex(u"SZ", 2, true);
  auto* file = new CMvSourceFile(SPathName(U16(dir / "a.c")), 0, u"", 0);
  project->LinkSourceFile(file);
  auto* cls = new CMvClass(u"class", 1, 0, 9, u"C", 0, u"", u"", u"C", 401);
  cls->LinkProject(project.get());
  cls->LinkSourceFile(file);
  // The first name is padded with blanks and still finds C, and the second row then replaces 4
  // with 5. No class is called D.
  Write("c.tab", Table("module start stop line type class NM XX",
                       "\"a.c\" 0 0 0 \"\" \" C \" 4 1\n"
                       "\"a.c\" 0 0 0 \"\" \"C\" 5 1\n"
                       "\"a.c\" 0 0 0 \"\" \"D\" 6 1\n"));
  // This table has no module or name column: its values go to the project's application.
  Write("app.tab", Table("SZ YY", "42 1\n"));
  SwitchOn on;
  mrv::test::CapturedErrors errors;
  EXPECT_EQ(Read("c.tab", &CDerivedFileLoader::ReadClassTable), 0);
  EXPECT_EQ(Read("app.tab", &CDerivedFileLoader::ReadApplicationTable), 0);
  bool defined = false;
  EXPECT_EQ(cls->GetMetricValues()->GetMetricValue(methods, defined), 5.0f);
  EXPECT_EQ(project->GetApplication()->GetMetricValues()->GetMetricValue(size, defined), 42.0f);
  EXPECT_EQ(errors.Text(),
            "c.tab(10,23): Warning(2008): Unable to load \"D\" component\n"
            "c.tab: Warning(1019): Undefined \"XX\" metric in ali file\n"
            "app.tab: Warning(1019): Undefined \"YY\" metric in ali file\n");
}

TEST_F(Loading, ModuleTableMakesModulesOfKnownFiles) {
  CMvMetricBase* base = project->GetMetricBase();
  const int lines = base->GetBasicMetricIndex(u"LINES", 3, true);
  project->LinkSourceFile(new CMvSourceFile(SPathName(U16(dir / "a.c")), 0, u"", 0));
  // The two rows for a.c make two modules instead of one being updated. The file zz.c is not in
  // the project, so its row gives a warning and no module.
  Write("mod.tab", Table("module mtime LINES QQ",
                         "\"a.c\" \"t1\" 12 0\n\"zz.c\" \"t2\" 3 0\n\"a.c\" \"t3\" 4 0\n"));
  SwitchOn on;
  mrv::test::CapturedErrors errors;
  EXPECT_EQ(Read("mod.tab", &CDerivedFileLoader::ReadModuleTable), 0);
  int modules = 0;
  for (MvPosition p = project->GetFirstComponentPosition(); p;) {
    CMvComponent* c = project->GetNextComponent(p);
    if (!c->IsModule()) continue;
    ++modules;
    bool defined = false;
    // Relies on components being listed in the order of their rows: 12 for the first module, 4 for
    // the second.
    EXPECT_EQ(c->GetMetricValues()->GetMetricValue(lines, defined), modules == 1 ? 12.0f : 4.0f);
  }
  EXPECT_EQ(modules, 2);
  const std::string text = errors.Text();
  EXPECT_NE(text.find("Unable to load"), std::string::npos) << text;
  // The first and last match being the same place means the message does not occur twice.
  EXPECT_EQ(text.find("Undefined \"QQ\""), text.rfind("Undefined \"QQ\"")) << text;
}

// --- Rule results ---------------------------------------------------------------------------

std::vector<CMvRuleViolation*> Violations(CMvRule* rule) {
  std::vector<CMvRuleViolation*> out;
  for (MvPosition p = rule->GetFirstRuleViolationPosition(); p;)
    out.push_back(rule->GetNextRuleViolation(p));
  return out;
}

TEST_F(Loading, StandardsViolationsDerogationsAndRuleStates) {
  auto* file = new CMvSourceFile(SPathName(U16(dir / "a.c")), 0, u"", 0);
  project->LinkSourceFile(file);
  // The fourth argument is a length, so C covers 100 to 200. The violation at 120 to 130 falls
  // inside, the one at 10 to 20 does not.
  auto* cls = new CMvClass(u"class", 1, 100, 100, u"C", 0, u"", u"", u"C", 401);
  cls->LinkProject(project.get());
  cls->LinkSourceFile(file);
  const char* columns = "module start stop line rule label violation";
  // An empty violation cell lets the label stand in as the code, otherwise the violation text
  // wins. Line -2 is no position: it puts the rule in the ERROR state with the label as its
  // message. The last row names no rule and is dropped.
  Write("standards.chk", Table(columns,
                               "\"a.c\" 120 130 5 \"R1\" \"label\" \"\"\n"
                               "\"a.c\" 10 20 2 \"R1\" \"x\" \"text\"\n"
                               "\"\" 0 0 -2 \"R2\" \"broken\" \"\"\n"
                               "\"a.c\" 0 0 1 \"\" \"no rule\" \"\"\n"));
  // Same layout as the .chk file, but violations from here are marked as derogations.
  Write("standards.drg", Table(columns, "\"a.c\" 1 2 9 \"R3\" \"accepted\" \"\"\n"));
  EXPECT_EQ(Loader().LoadRules(true), 0);
  CMvRule* r1 = project->FindRule(u"R1");
  ASSERT_NE(r1, nullptr);
  const auto v1 = Violations(r1);
  ASSERT_EQ(v1.size(), 2u);
  EXPECT_EQ(U8(v1[0]->GetCode()), "label");
  EXPECT_EQ(v1[0]->GetComponent(), cls);  // inside C's range
  EXPECT_EQ(v1[0]->GetLength(), 10);
  EXPECT_FALSE(v1[0]->derogation);
  EXPECT_EQ(U8(v1[1]->GetCode()), "text");
  EXPECT_EQ(v1[1]->GetComponent(), nullptr);
  // Outside any component a violation still keeps its source file.
  EXPECT_EQ(v1[1]->GetSourceFile(), file);
  CMvRule* r2 = project->FindRule(u"R2");
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(U8(r2->ruleState), "ERROR");
  EXPECT_EQ(U8(r2->message), "broken");
  EXPECT_TRUE(Violations(r2).empty());
  const auto v3 = Violations(project->FindRule(u"R3"));
  ASSERT_EQ(v3.size(), 1u);
  EXPECT_TRUE(v3[0]->derogation);
  // R1, R2 and R3: the row with an empty rule name has added none.
  EXPECT_EQ(project->GetRuleCount(), 3);
}

// The rows a C++ analysis's summary step adds to its rule results, as qa_cpp_scan writes them:
// a metric value outside its bounds and a class that should be abstract, each on its file by
// full path, and each rule's state row after its rows.
TEST_F(Loading, SummaryRowsLoadOntoTheirFilesAndRules) {
  auto* file = new CMvSourceFile(SPathName(U16(dir / "base.cpp")), 0, u"", 0);
  project->LinkSourceFile(file);
  // An absolute path here must find the same file as a relative module cell does in the other
  // tests.
  const std::string module = "\"" + std::string(dir / "base.cpp") + "\"";
  // This table has no label column, so the code comes from the violation cell. Line -1 marks a
  // state row, which sets its rule to CHECKED.
  Write("standards.chk", Table("module start stop line rule violation",
                               module +
                                   " 65 148 6 \"ct_cyclo\" \"big (int)\"\n"
                                   "\"\" 0 0 -1 \"ct_cyclo\" \"ct_cyclo\"\n" +
                                   module +
                                   " 0 34 1 \"nonleafabs\" \"Base\"\n"
                                   "\"\" 0 0 -1 \"nonleafabs\" \"nonleafabs\"\n"));
  EXPECT_EQ(Loader().LoadRules(true), 0);
  for (const char* name : {"ct_cyclo", "nonleafabs"}) {
    CMvRule* rule = project->FindRule(U16(name).c_str());
    ASSERT_NE(rule, nullptr) << name;
    EXPECT_EQ(U8(rule->ruleState), "CHECKED") << name;
    const auto violations = Violations(rule);
    // The state row follows the violation of its rule and neither removes it nor counts as
    // another.
    ASSERT_EQ(violations.size(), 1u) << name;
    EXPECT_EQ(violations[0]->GetSourceFile(), file) << name;
  }
  EXPECT_EQ(U8(Violations(project->FindRule(u"ct_cyclo"))[0]->GetCode()), "big (int)");
  EXPECT_EQ(project->GetRuleCount(), 2);
}

// Starts and stops at the ends of int (a damaged table) give a span held to int, never an
// overflow, in the browser, the call graph and the violations inside a class's range.
TEST_F(Loading, ExtremeStartsAndStopsStayInRange) {
  Open("cpp");
  auto* file = new CMvSourceFile(SPathName(U16(dir / "a.c")), 0, u"", 0);
  project->LinkSourceFile(file);
  // Start and length are both 2147483000, so the end is 4294966000, which does not fit an int. A
  // range test that adds them as int would overflow.
  auto* cls = new CMvClass(u"class", 1, 2147483000, 2147483000, u"C", 0, u"", u"", u"C", 401);
  cls->LinkProject(project.get());
  cls->LinkSourceFile(file);
  SwitchOn on;
  mrv::test::CapturedErrors errors;
  Write("browser.dat", Table(kBrowserColumns,
                             "\"a.c\" -2147483648 2147483647 1 \"f\" \"func-glob-def\" \"\"\n"
                             "\"a.c\" 2147483647 -2147483648 1 \"g\" \"func-glob-def\" \"\"\n"
                             "\"a.c\" 1 99999999999 1 \"h\" \"func-glob-def\" \"\"\n"));
  Read("browser.dat", &CDerivedFileLoader::ReadBrowser);
  ASSERT_NE(Find("f"), nullptr);
  // The true span is 4294967295, held to INT_MAX. With the two ends swapped, g is held to INT_MIN
  // in the same way.
  EXPECT_EQ(Find("f")->GetLength(), INT_MAX);
  ASSERT_NE(Find("g"), nullptr);
  EXPECT_EQ(Find("g")->GetLength(), INT_MIN);
  ASSERT_NE(Find("h"), nullptr);
  // The stop 99999999999 is first held to INT_MAX, and taking away the start 1 leaves INT_MAX - 1.
  EXPECT_EQ(Find("h")->GetLength(), INT_MAX - 1);
  Write("functions_call.graph", Table(kGraphColumns,
                                      "1 \"main\" 0 \"\" -2147483648 2147483647 2 3\n"
                                      "2 \"K::run\" 0 \"\" 2147483647 -2147483648 0 0\n"));
  // No result is compared here: the read has to get through the extreme values when it creates
  // main, K and K::run.
  Read("functions_call.graph", &CDerivedFileLoader::ReadGraph);
  Write("standards.chk", Table("module start stop line rule label violation",
                               "\"a.c\" -2147483648 2147483647 5 \"R1\" \"wide\" \"\"\n"
                               "\"a.c\" 2147483600 2147483647 5 \"R1\" \"inside\" \"\"\n"));
  EXPECT_EQ(Loader().LoadRules(true), 0);
  CMvRule* r1 = project->FindRule(u"R1");
  ASSERT_NE(r1, nullptr);
  const auto v1 = Violations(r1);
  ASSERT_EQ(v1.size(), 2u);
  EXPECT_EQ(v1[0]->GetLength(), INT_MAX);
  // This range begins far before C does, so it is not inside the class although it overlaps it.
  EXPECT_EQ(v1[0]->GetComponent(), nullptr);
  EXPECT_EQ(v1[1]->GetComponent(), cls);  // its end lies beyond INT_MAX
}

TEST_F(Loading, CheckerResultsCreateMissingFunctions) {
  // This layout names the component itself and calls its rule column "rulename", so violations are
  // tied to a function by name and not by range.
  Write("demo.drg", Table("module component line rulename violation",
                          "\"a.c\" \"f\" 3 \"R\" \"bad\"\n"
                          "\"a.c\" \"f\" 4 \"R\" \"worse\"\n"
                          "\"\" \"\" 0 \"G\" \"global\"\n"
                          "\"\" \"\" -1 \"S\" \"checked\"\n"));
  EXPECT_EQ(Loader().LoadCheckerResults(SPathName(u"demo.drg"), true), 0);
  // Neither the function nor its file was in the project. The first row makes them, and the second
  // attaches its violation to the same function.
  auto* f = dynamic_cast<CMvFunction*>(Find("f"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(U8(f->GetSourceFile()->pathName), (dir / "a.c"));
  const auto v = Violations(project->FindRule(u"R"));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[1]->GetComponent(), f);
  EXPECT_TRUE(v[1]->derogation);
  const auto g = Violations(project->FindRule(u"G"));
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0]->GetComponent(), project->GetApplication());
  EXPECT_EQ(U8(project->FindRule(u"S")->ruleState), "CHECKED");
  mrv::test::CapturedErrors errors;
  // A missing results file gives error 1021, here without any diagnostics switch being set.
  EXPECT_EQ(Loader().LoadCheckerResults(SPathName(u"none.chk"), false), 1021);
  EXPECT_EQ(errors.Text(), "none.chk: Error(1021): File \"none.chk\" not found\n");
}

// The rules checker's own table over the sample project loads: one violation per row.
TEST_F(Loading, RulesCheckerTableOfTheSampleLoads) {
  const char* install = std::getenv("MRV_INSTALL_DIR");
  const char* source = std::getenv("MRV_SOURCE_DIR");
  if (!install || !source) GTEST_SKIP() << "no installation tree";
  const fs::path checker = fs::path(install) / "bin" / "mrv_norms_c";
  const fs::path rules = fs::path(install) / "Scripts" / "mrv_norms_c" / "rules" / "default.rst";
  if (!fs::exists(checker) || !fs::exists(rules)) GTEST_SKIP() << "mrv_norms_c is not built";
  std::string commands;
  // The checker gets its sources through a file: quoted paths with blanks between them, all on one
  // line.
  for (const auto& e : fs::directory_iterator(fs::path(source) / "examples"))
    if (e.path().extension() == ".c") commands += "\"" + e.path().string() + "\" ";
  Write("commands.txt", commands + "\n");
  const std::string table = dir / "violations.txt";
  // The exit status is ignored, and whether a table was written decides if the test goes on.
  RunQuietly({checker.string(), dir / "commands.txt", rules.string(), table});
  if (!fs::exists(table)) GTEST_SKIP() << "mrv_norms_c wrote no table";
  const std::string text = mrv::test::ReadFile(table);
  // Rows with a module are violations; the others give each rule checked its state.
  int rows = 0;
  for (size_t at = text.find("DATA\n") + 5; at < text.size(); at = text.find('\n', at) + 1) {
    // State rows begin with an empty module cell and a tab. The tab matters, as this table comes
    // from the checker and not from the helper above.
    if (text.compare(at, 3, "\"\"\t") != 0) ++rows;
    // Without this break, a last row with no line end would make the search return npos, and
    // adding 1 would wrap to 0 and count the text again from its start.
    if (text.find('\n', at) == std::string::npos) break;
  }
  ASSERT_GT(rows, 0) << text;
  mrv::test::CapturedErrors errors;
  EXPECT_EQ(Loader().LoadCheckerResults(SPathName(U16(table)), false), 0);
  EXPECT_EQ(errors.Text(), "");
  int violations = 0;
  for (MvPosition p = project->GetFirstRulePosition(); p;) {
    CMvRule* rule = project->GetNextRule(p);
    // Violations are spread over the rules, so their sum is what must equal the number of rows
    // with a module.
    violations += rule->GetRuleViolationCount();
    EXPECT_EQ(U8(rule->ruleState), "CHECKED") << U8(rule->name);
  }
  EXPECT_EQ(violations, rows);
}

}  // namespace
