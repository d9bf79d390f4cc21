/*
 * Runs the browser, units graph and call graph contexts over small Ada applications and compares
 * the tables they write with expected text. RunView does the shared work: it writes the sources to
 * a scratch folder, takes the context through start, one compute per parsed file and end, then
 * reads the table back split into header and rows. In the rows, offsets count from 0 with the stop
 * just past the last character, lines count from 1, and a 0 in node2 means no link. The last test
 * makes the data folder unusable and expects one message for each table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>

#include "support.h"

namespace {

using qa_ada_test::InitLibrary;
using qa_ada_test::Scratch;

using Files = std::vector<std::pair<std::string, std::string>>;

// What a run left on disk. It stays empty with written false when the context is not registered or
// the table cannot be opened.
struct ViewRun {
  std::string header, rows;  // the table's lines before "DATA" but its date, and after it
  bool written = false;
};

// The application's files analysed by one context as the engine does it, in the order of their
// names; what it wrote under that name in the data folder.
ViewRun RunView(const char* context, const char* table, const Files& files,
                const char* configuration = nullptr, const std::string& dataPath = "") {
  InitLibrary();
  // Both folders belong to this call, so the table has to be read back before the function
  // returns.
  Scratch app, data;
  for (const auto& [name, text] : files) app.File(name, text);
  // A caller's own path replaces the scratch data folder, which is how a run is pointed at a place
  // that cannot be written.
  const std::string dataDir = dataPath.empty() ? data.path : dataPath;
  AuditContextS* record = nullptr;
  for (int i = 0; i < audit_Contexts.count; ++i) {
    auto* c = static_cast<AuditContextS*>(audit_Contexts.items[i]);
    if (std::strcmp(c->name, context) == 0) record = c;
  }
  ViewRun run;
  if (record == nullptr) return run;
  audit_EnvironmentS* env = audit_Environment;
  // The last character of the pattern is open so that both specifications (.ads) and bodies (.adb)
  // are taken.
  env->setApplication(app.path.c_str(), dataDir.c_str(), "*.ad?", nullptr, configuration);
  record->start(record);
  TListS* names = env->applicationFiles();
  // Keeps what parsing prints to standard output out of the test's own output.
  testing::internal::CaptureStdout();
  for (int i = 0; i < names->count; ++i) {
    env->parseFile(static_cast<const char*>(names->items[i]), "contents");
    // The context works on the module just parsed, so compute has to run before the next parseFile
    // replaces it.
    record->compute(record);
  }
  // Null arguments close the last module. This comes before the context's end, which completes the
  // view once every file has been seen.
  env->parseFile(nullptr, nullptr);
  testing::internal::GetCapturedStdout();
  record->end(record);
  env->endApplication();
  std::ifstream in(dataDir + "/" + table);
  run.written = static_cast<bool>(in);
  std::string line;
  bool inData = false;
  while (std::getline(in, line)) {
    if (inData) {
      // getline strips the newline; putting it back lets the rows be compared with literals in
      // which each row ends in "\n".
      run.rows += line + "\n";
    } else if (line == "DATA") {
      // The DATA line itself goes into neither part. The DATE line is dropped from the header
      // because its text changes from run to run.
      inData = true;
    } else if (line.rfind("DATE ", 0) != 0) {
      // The application folder is the scratch one: its name is told apart.
      const std::size_t at = line.find(app.path);
      if (at != std::string::npos) line.replace(at, app.path.size(), "<app>");
      run.header += line + "\n";
    }
  }
  return run;
}

// ---- browser ----

TEST(Browser, EntitiesWithTheirPlacesAndKinds) {
  // The texts cover what is listed and what is left out. The parameter N, the protected component
  // V and the stub of Proc have no rows, while the local X, the protected constant K and the
  // subunit P.PROC do.
  ViewRun run = RunView("browser", "browser.dat",
                        {{"p.ads",
                          "package P is\n"
                          "   A, B : Integer;\n"
                          "   C : Integer;\n"
                          "   procedure Q (N : Integer);\n"
                          "   procedure Bare;\n"
                          "   protected type Guard is\n"
                          "      procedure Set;\n"
                          "   private\n"
                          "      V : Integer;\n"
                          "      K : constant Integer := 1;\n"
                          "   end Guard;\n"
                          "end P;\n"},
                         {"p.adb",
                          "package body P is\n"
                          "   procedure Q (N : Integer) is\n"
                          "      X : Integer;\n"
                          "   begin null; end Q;\n"
                          "   procedure Bare is begin null; end Bare;\n"
                          "   protected body Guard is\n"
                          "      procedure Set is begin V := 1; end Set;\n"
                          "   end Guard;\n"
                          "   procedure Proc is separate;\n"
                          "end P;\n"},
                         {"p-proc.adb", "separate (P)\nprocedure Proc is begin null; end Proc;\n"},
                         {"z_main.adb", "procedure Main is begin null; end Main;\n"}});
  ASSERT_TRUE(run.written);
  EXPECT_EQ(run.header,
            "VQL VIEW\n"
            "APPLICATION string \"<app>\"\n"
            "COLUMNS 6\n"
            "module\tstart\tstop\tline\tname\ttype\t\n"
            "string\tinteger\tinteger\tinteger\tstring\tstring\t\n");
  // A lone object spans its whole declaration: C starts at 35 and its 12 characters "C : Integer;"
  // end at 47. Objects declared together span just their names, so A is 16 to 17 and B is 19 to
  // 20. Changing any source text above shifts the offsets that follow it.
  EXPECT_EQ(run.rows,
            // Modules come in the order of their names: p-proc.adb, p.adb, p.ads, z_main.adb.
            "\"p-proc.adb\"\t0\t52\t1\t\"P.PROC\"\t\"proc_body\"\n"
            "\"p.adb\"\t0\t258\t1\t\"P\"\t\"pack_body\"\n"
            "\"p.adb\"\t21\t90\t2\t\"P.Q (INTEGER)\"\t\"proc_body\"\n"
            "\"p.adb\"\t56\t68\t3\t\"P.Q.X\"\t\"variable\"\n"
            "\"p.adb\"\t94\t133\t5\t\"P.BARE\"\t\"proc_body\"\n"
            "\"p.adb\"\t137\t220\t6\t\"P.GUARD\"\t\"prot_body\"\n"
            "\"p.adb\"\t167\t206\t7\t\"P.GUARD.SET\"\t\"prot_proc_body\"\n"
            "\"p.ads\"\t0\t228\t1\t\"P\"\t\"pack_decl\"\n"
            "\"p.ads\"\t16\t17\t2\t\"P.A\"\t\"variable\"\n"
            "\"p.ads\"\t19\t20\t2\t\"P.B\"\t\"variable\"\n"
            "\"p.ads\"\t35\t47\t3\t\"P.C\"\t\"variable\"\n"
            "\"p.ads\"\t51\t77\t4\t\"P.Q (INTEGER)\"\t\"proc_decl\"\n"
            "\"p.ads\"\t81\t96\t5\t\"P.BARE\"\t\"proc_decl\"\n"
            "\"p.ads\"\t100\t221\t6\t\"P.GUARD\"\t\"prot_type\"\n"
            "\"p.ads\"\t130\t144\t7\t\"P.GUARD.SET\"\t\"prot_proc_decl\"\n"
            "\"p.ads\"\t181\t207\t10\t\"P.GUARD.K\"\t\"constant\"\n"
            "\"z_main.adb\"\t0\t39\t1\t\"MAIN\"\t\"main_sub\"\n");
}

TEST(Browser, ConfigurationLineAndAnEmptyApplication) {
  // With no files compute is not called, yet start and end alone still produce a table with a full
  // header and no rows. The configuration name adds a CONFIG line between APPLICATION and COLUMNS.
  ViewRun run = RunView("browser", "browser.dat", {}, "release");
  ASSERT_TRUE(run.written);
  EXPECT_NE(run.header.find("APPLICATION string \"<app>\"\nCONFIG string \"release\"\nCOLUMNS 6\n"),
            std::string::npos);
  EXPECT_EQ(run.rows, "");
}

}  // namespace

namespace {

// ---- units graph ----

TEST(UnitsGraph, LinksToDeclarationsParentsAndWithedUnits) {
  // The modules are numbered 1 to 6 in file name order, where "p-r.adb" sorts before "p.adb", and
  // the nodes made for units without a file, A and TEXT_IO, follow as 7 and 8.
  ViewRun run = RunView(
      "units_graph", "units.graph",
      {{"a-q.adb", "separate (A)\nprocedure Q is begin null; end Q;\n"},
       {"main.adb", "procedure Main is begin null; end Main;\n"},
       {"p.adb", "with Text_IO;\nwith A.B, Text_IO;\nwith Text_IO;\npackage body P is end P;\n"},
       {"p.ads", "package P is end P;\n"},
       {"p-r.adb", "separate (P)\nprocedure R is begin null; end R;\n"},
       {"x.ads", "package X.A.B is end X.A.B;\n"}});
  ASSERT_TRUE(run.written);
  EXPECT_EQ(run.header,
            "VQL VIEW\n"
            "TITLE string \"Units (<app>)\"\n"
            "APPLICATION string \"<app>\"\n"
            "COLUMNS 7\n"
            "node1\tname\ttype\tmodule\tstart\tstop\tnode2\t\n"
            "integer\tstring\tinteger\tstring\tinteger\tinteger\tinteger\t\n");
  // A unit with several links is repeated, one row per link. P's body starts at 47 because its
  // three with clauses, 14 + 19 + 14 characters, are not part of the span; a subunit's span does
  // include its "separate" line and starts at 0. Text_IO is withed three times but linked once.
  EXPECT_EQ(run.rows,
            // A subunit of a body not in the application: a node A of kind 2 is made, written
            // with kind 0 and no module.
            "1\t\"A.Q\"\t6\t\"a-q.adb\"\t0\t46\t7\n"
            // A body without a separate declaration.
            "2\t\"MAIN\"\t6\t\"main.adb\"\t0\t39\t0\n"
            "3\t\"P.R\"\t6\t\"p-r.adb\"\t0\t46\t4\n"
            // Its declaration, then each withed name once: TEXT_IO unknown, A.B by suffix.
            "4\t\"P\"\t2\t\"p.adb\"\t47\t71\t5\n"
            "4\t\"P\"\t2\t\"p.adb\"\t47\t71\t8\n"
            "4\t\"P\"\t2\t\"p.adb\"\t47\t71\t6\n"
            "5\t\"P\"\t1\t\"p.ads\"\t0\t19\t0\n"
            "6\t\"X.A.B\"\t1\t\"x.ads\"\t0\t27\t0\n"
            "7\t\"A\"\t0\t\"\"\t0\t0\t0\n"
            "8\t\"TEXT_IO\"\t0\t\"\"\t0\t0\t0\n");
}

}  // namespace

namespace {

// ---- call graph ----

std::string CallRows(const Files& files) {
  return RunView("call_graph", "functions.graph", files).rows;
}

TEST(CallGraph, HeaderAndASubprogramOfOneBody) {
  ViewRun run = RunView("call_graph", "functions.graph",
                        {{"p.adb",
                          "package body P is\n"
                          "   procedure Q is\n"
                          "   begin\n"
                          "      null;\n"
                          "   end Q;\n"
                          "   procedure R is\n"
                          "   begin\n"
                          "      null;\n"
                          "   end R;\n"
                          "begin\n"
                          "   null;\n"
                          "   Q;\n"
                          "end P;\n"}});
  ASSERT_TRUE(run.written);
  EXPECT_EQ(run.header,
            "VQL VIEW\n"
            "TITLE string \"Functions (<app>)\"\n"
            "APPLICATION string \"<app>\"\n"
            "COLUMNS 8\n"
            "node1\tname\ttype\tmodule\tstart\tstop\tcall_line\tnode2\t\n"
            "integer\tstring\tinteger\tstring\tinteger\tinteger\tinteger\tinteger\t\n");
  // Q's joining node passes its identifier to its one body, which is written once; R, never
  // called, is not written.
  EXPECT_EQ(run.rows,
            "1\t\"P\"\t2\t\"p.adb\"\t0\t143\t12\t2\n"
            "2\t\"P.Q\"\t6\t\"p.adb\"\t21\t66\t0\t0\n");
}

TEST(CallGraph, Goldens) {
  // Each case is a whole application with its expected rows; what names the case in a failure
  // message.
  struct Case {
    const char* what;
    Files files;
    const char* rows;
  };
  const Case cases[] = {
      {"two overloads: the joining node links to each body",
       {{"p.adb",
         "package body P is\n"
         "   procedure Q (X : Integer) is begin null; end Q;\n"
         "   procedure Q (X : Float) is begin null; end Q;\n"
         "begin\n"
         "   Q (1);\n"
         "end P;\n"}},
       "1\t\"P\"\t2\t\"p.adb\"\t0\t140\t5\t2\n"
       "2\t\"P.Q*\"\t9\t\"\"\t0\t0\t0\t3\n"
       "2\t\"P.Q*\"\t9\t\"\"\t0\t0\t0\t4\n"
       "3\t\"P.Q (INTEGER)\"\t6\t\"p.adb\"\t21\t68\t0\t0\n"
       "4\t\"P.Q (FLOAT)\"\t6\t\"p.adb\"\t72\t117\t0\t0\n"},
      {"callees found nowhere share one node",
       {{"p.adb",
         "package body P is\n"
         "begin\n"
         "   Standard.Text_IO.Put_Line (\"a\");\n"
         "   Text_IO.Put_Line (\"b\");\n"
         "end P;\n"}},
       "1\t\"P\"\t2\t\"p.adb\"\t0\t93\t3\t2\n"
       "1\t\"P\"\t2\t\"p.adb\"\t0\t93\t4\t2\n"
       "2\t\"TEXT_IO.PUT_LINE\"\t4\t\"\"\t0\t0\t0\t0\n"},
      {"pragmas",
       {{"p.adb",
         "package body P is\n"
         "   function F return Integer is begin return 1; end F;\n"
         "   pragma Inline (F);\n"
         "   pragma Export (F);\n"
         "end P;\n"}},
       "1\t\"P\"\t2\t\"p.adb\"\t0\t123\t4\t2\n"
       "2\t\"P.F RETURN INTEGER\"\t12\t\"p.adb\"\t21\t72\t0\t0\n"},
      {"a local object named like a function",
       {{"p.adb",
         "package body P is\n"
         "   function F return Integer is begin return 1; end F;\n"
         "   procedure Q is\n"
         "      F : Integer := 0;\n"
         "      X : Integer;\n"
         "   begin\n"
         "      X := F;\n"
         "   end Q;\n"
         "   procedure R is\n"
         "      X : Integer;\n"
         "   begin\n"
         "      X := F;\n"
         "   end R;\n"
         "end P;\n"}},
       "6\t\"P.R\"\t6\t\"p.adb\"\t170\t236\t12\t2\n"
       "2\t\"P.F RETURN INTEGER\"\t12\t\"p.adb\"\t21\t72\t0\t0\n"},
      {"a generic unit has no node",
       {{"p.ads",
         "package P is\n"
         "   generic\n"
         "      type T is private;\n"
         "   procedure G (X : T);\n"
         "end P;\n"}},
       ""},
      {"a subunit seen first",
       {{"a-s.adb", "separate (P)\nprocedure S is begin null; end S;\n"},
        {"p.adb", "package body P is\n   procedure S is separate;\nbegin\n   S;\nend P;\n"}},
       "1\t\"P\"\t2\t\"p.adb\"\t0\t64\t4\t2\n"
       "2\t\"P.S\"\t6\t\"a-s.adb\"\t0\t46\t0\t0\n"},
  };
  // Rows are compared in order as well. A caller comes before what it calls, whatever the numbers:
  // R's row with 6 precedes F's with 2. Numbers may also have gaps, since nodes 1 and 3 to 5 do
  // not appear in that table.
  for (const Case& c : cases) EXPECT_EQ(CallRows(c.files), c.rows) << c.what;
}

}  // namespace

namespace {

// A view that cannot be written is reported with its path, and nothing is left behind.
TEST(Views, AFileThatCannotBeWrittenIsReported) {
  Scratch blocked;
  // A regular file takes the place of the data folder, so no path below it can be opened for
  // writing.
  blocked.File("data", "a file where the data folder should be");
  const std::string data = blocked.path + "/data";
  for (const auto& [context, table] :
       {std::pair{"browser", "browser.dat"}, std::pair{"units_graph", "units.graph"},
        std::pair{"call_graph", "functions.graph"}}) {
    // The history outlasts a run; clearing it makes the count below that of this table's run
    // alone.
    AuditHistory_Clear();
    ViewRun run = RunView(context, table, {{"p.ads", "package P is end P;\n"}}, nullptr, data);
    EXPECT_FALSE(run.written) << table;
    EXPECT_EQ(qa_ada_test::Messages(data + "/" + table).size(), 1u) << table;
  }
}

}  // namespace
