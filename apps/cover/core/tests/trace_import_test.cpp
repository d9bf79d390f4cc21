// The import of trace records into tests: the counting rule, the vector rule and the exact
// messages, over a small model of two functions (f calls g) and two tests of one dynamic file.
#include "cover/trace_import.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cover/import_messages.h"
#include "coverage_fixture.h"
#include "mvdata/relation.h"
#include "trace_log.h"

namespace {

// Each table case feeds hand-written trace text through a real CTraceReader and CTestTraceImporter
// into the tests of a model project, then compares two strings: the messages logged and the
// counters as State prints them. Importing holds the model, the log, the import target and the
// reader. Run aims them at one test and reads one text, so a later step sees what the earlier ones
// left, such as a DDP another test has already hit. The remaining tests cover import with counting
// off, direct importer calls with no test set, and the message formatter by itself.
constexpr const char* kDate = "03/01/26-10:00:00";

// Members are built in the order declared and destroyed in reverse, so log stands before messages,
// which keeps a reference to it, and messages before reader, which is given its address.
struct Importing {
  mrv::test::CoverageModel model;
  CMvFunction* g = new CMvFunction(u"function", 9, -1, -1, u"g", 1, u"", u"", 0, u"g()");
  // The project knows h, but f has no call to it. A P record from f to h therefore tests a known
  // callee that is not listed, as against zz, which the project does not know.
  CMvFunction* h = new CMvFunction(u"function", 19, -1, -1, u"h", 2, u"", u"", 0, u"h()");
  // The first list holds the vectors for outcome 1, the second those for outcome 0, and 4 is the
  // number by which C records name the decision.
  CMvDecision* decision = model.Decision({u"11", u"10"}, {u"0-"}, 4);
  CMvTest* tests[2] = {model.Test(u"T1"), model.Test(u"T2")};
  std::string log;
  mrv::test::LogMessages messages{log};
  ImportTarget target;
  // One reader for every step, as the application keeps one; each step gives it the importer
  // of its test.
  CTraceReader reader{&messages};

  Importing() {
    g->LinkProject(&model.project);
    h->LinkProject(&model.project);
    // Hit uses the same date unless told otherwise, so a date warning appears only where a row
    // passes another one.
    model.function->SetDate(nub::FromUtf8(kDate).c_str());
    // f has three DDPs and calls g.
    for (int n = 1; n <= 3; ++n) {
      // Numbers 1 to 3 give the f= list its three places and make 4 the first DDP above the range.
      auto* branch = new CMvBranch(n);
      branch->LinkSrc(model.statement);
      branch->LinkDestination(model.statement);
    }
    // This one call gives the calls= list its single place; two P records from f to g make it
    // calls=2.
    auto* call = new CMvCall;
    model.function->LinkTo(call);
    call->LinkTo(g);
    target.project = &model.project;
    target.messages = &messages;
  }

  // Reads text into test number `which` (0 or 1).
  void Run(int which, const std::string& text) {
    target.test = tests[which];
    // The importer is new for each step, but the entry table belongs to the reader, so numbers
    // defined by A records in one step would still resolve in the next.
    CTestTraceImporter importer(target, reader.Entries());
    reader.SetImporter(&importer);
    reader.ReadTraceStream(text);
    // The importer is a local of this method, so the reader must let go of it before it is
    // destroyed.
    reader.SetImporter(nullptr);
  }

  // The counters the import keeps, and f's DDP and call counts per test.
  std::string State() {
    std::string out;
    for (CMvTest* t : tests) {
      out += nub::ToUtf8(t->name) + " ddp=" + std::to_string(t->GetExecDDP()) +
             " gain=" + std::to_string(static_cast<int>(t->GetDDPImprovement(1))) +
             " mcdc=" + std::to_string(t->GetExecMCDC()) +
             " mgain=" + std::to_string(static_cast<int>(t->GetMCDCImprovement(1))) +
             " vectors=" + std::to_string(t->GetTestTrueCount()) + "/" +
             std::to_string(t->GetTestFalseCount());
      // A test without an execution record for f prints no f= part. The expected states thus also
      // show which records create one: a DDP hit rejected for its number does (f=0,0,0), a
      // decision vector alone does not.
      if (const CMvStatementExec* e = model.function->FindStatementExec(t)) {
        out += " f=";
        for (int c : e->GetDDPCounts()) out += std::to_string(c) + ",";
        out += " calls=";
        for (int c : e->GetCallCounts()) out += std::to_string(c) + ",";
      }
      out += "\n";
    }
    // The spy= figure is not a count of error lines: four unknown components leave it at 1, and an
    // X before the function's entry logs an error yet leaves it at 0. Rows with warnings alone
    // also keep it at 0.
    out += "project ddp=" + std::to_string(model.project.GetExecDDP()) +
           " mcdc=" + std::to_string(model.project.GetExecMCDC()) +
           " min=" + std::to_string(model.project.GetMinMCDC()) +
           " spy=" + std::to_string(target.spyTotals) + "\n";
    return out;
  }
};

std::string Hit(const std::string& component, int ddp, const std::string& date = kDate) {
  return "E\n" + component + "\n" + std::to_string(ddp) + "\n" + date + "\n";
}

// ddp= counts the different DDPs a test has hit, and gain= those that were new to the project as
// well. In the second row T1 hits DDP 2, then T2 hits DDP 2 and, through its 1 record, DDP 1: T2
// gets ddp=2 but gain=1, and the project stands at 2.
TEST(TraceImport, CountsAndMessages) {
  using Steps = std::vector<std::pair<int, std::string>>;
  // A vector is matched by outcome and text together. Vector 11 with outcome 0 and 00 with outcome
  // 1 are in neither matching list, so they raise mcdc= and mgain= to 2 while vectors= stays at
  // 0/0.
  const struct {
    const char* what;
    Steps steps;
    std::string log;
    std::string state;
  } rows[] = {
      {"first and second hit of a DDP by one test",
       {{0, Hit("f", 2) + Hit("f", 2)}},
       "",
       "T1 ddp=1 gain=1 mcdc=0 mgain=0 vectors=0/0 f=0,2,0, calls=0,\n"
       "T2 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "project ddp=1 mcdc=0 min=0 spy=0\n"},
      {"the same DDP hit by a second test",
       {{0, Hit("f", 2)}, {1, Hit("f", 2) + "1\nf\n" + kDate + "\n"}},
       "",
       "T1 ddp=1 gain=1 mcdc=0 mgain=0 vectors=0/0 f=0,1,0, calls=0,\n"
       "T2 ddp=2 gain=1 mcdc=0 mgain=0 vectors=0/0 f=1,1,0, calls=0,\n"
       "project ddp=2 mcdc=0 min=0 spy=0\n"},
      {"DDP 0 and a DDP above the count",
       {{0, Hit("f", 0) + "X\nf\n4\n"}},
       "line ERROR: Ddp <0> does not exist for component \"f\".\n"
       "line ERROR: Ddp <4> does not exist for component \"f\".\n",
       "T1 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0 f=0,0,0, calls=0,\n"
       "T2 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "project ddp=0 mcdc=0 min=0 spy=1\n"},
      {"an X before the function's entry, then after it",
       {{0, "X\nf\n3\n1\nf\n" + std::string(kDate) + "\nX\nf\n3\nX\nf\n3\n"}},
       "line ERROR: Ddp <3> does not exist for component \"f\".\n",
       "T1 ddp=2 gain=2 mcdc=0 mgain=0 vectors=0/0 f=1,0,2, calls=0,\n"
       "T2 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "project ddp=2 mcdc=0 min=0 spy=0\n"},
      {"components by entry number; unresolvable numbers",
       {{0, "A\n7\nf\nA\n8\n" + std::string(kDate) +
                "\nE\n7\n2\n8\nX\n7\n2\nX\n9\n1\nE\n9\n1\n8\n"
                "E\n7\n1\n9\nP\n9\n7\nP\n7\n12\nC\n9\n4\n1\n11\nX\n2000000\n1\n"}},
       "line WARNING: Unable to find entry <9>, ddp <1> is ignored\n"
       "line WARNING: Unable to find entry <9>, ddp <1> is ignored\n"
       "line WARNING: Unable to find entry <7>, ddp <1> is ignored\n"
       "line WARNING: Unable to find entry <9>, procedure to procedure path is ignored\n"
       "line WARNING: Unable to find entry <12>, procedure to procedure path is ignored\n"
       "line WARNING: Unable to find entry <9>, decision vector is ignored\n"
       "line WARNING: Unable to find entry <2000000>, ddp <1> is ignored\n",
       "T1 ddp=1 gain=1 mcdc=0 mgain=0 vectors=0/0 f=0,2,0, calls=0,\n"
       "T2 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "project ddp=1 mcdc=0 min=0 spy=0\n"},
      {"unknown components",
       {{0, Hit("nope", 1) + "X\nnope\n1\nP\nnope\ng\nC\nnope\n4\n1\n11\n"}},
       "line ERROR: Component \"nope\" incorrectly instrumented, coverage not imported.\n"
       "line ERROR: Component \"nope\" incorrectly instrumented, coverage not imported.\n"
       "line ERROR: Component \"nope\" incorrectly instrumented, coverage not imported.\n"
       "line ERROR: Component \"nope\" incorrectly instrumented, coverage not imported.\n",
       "T1 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "T2 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "project ddp=0 mcdc=0 min=0 spy=1\n"},
      {"a date mismatch warns and counts",
       {{0, Hit("f", 1, "01/01/99-00:00:00")}},
       "line WARNING: Date mismatch for component \"f\".\n",
       "T1 ddp=1 gain=1 mcdc=0 mgain=0 vectors=0/0 f=1,0,0, calls=0,\n"
       "T2 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "project ddp=1 mcdc=0 min=0 spy=0\n"},
      {"calls: listed, not listed, unknown callee",
       {{0, "P\nf\ng\nP\nf\ng\nP\nf\nh\nP\nf\nzz\n"}},
       "line ERROR: Call from component \"f\" to component \"h\" ignored.\n"
       "line ERROR: Call from component \"f\" to component \"zz\" ignored.\n",
       "T1 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0 f=0,0,0, calls=2,\n"
       "T2 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "project ddp=0 mcdc=0 min=0 spy=1\n"},
      {"a vector twice counts once; the second test's is not new for all",
       {{0, "C\nf\n4\n1\n11\nC\nf\n4\n1\n11\n"}, {1, "C\nf\n4\n1\n11\n"}},
       "",
       "T1 ddp=0 gain=0 mcdc=1 mgain=1 vectors=1/0\n"
       "T2 ddp=0 gain=0 mcdc=1 mgain=0 vectors=1/0\n"
       "project ddp=0 mcdc=1 min=2 spy=0\n"},
      {"an unknown vector is new for the test and for all, linked nowhere",
       {{0, "C\nf\n4\n0\n11\nC\nf\n4\n1\n00\n"}},
       "",
       "T1 ddp=0 gain=0 mcdc=2 mgain=2 vectors=0/0\n"
       "T2 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "project ddp=0 mcdc=2 min=0 spy=0\n"},
      {"a decision the function lacks",
       {{0, "C\nf\n5\n1\n11\n"}},
       "line ERROR: Decision <5> does not exist for component \"f\".\n",
       "T1 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "T2 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
       "project ddp=0 mcdc=0 min=0 spy=1\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh model, reader and target for each row keep counts and entry numbers from leaking
    // into the next one.
    Importing im;
    for (const auto& [which, text] : row.steps) im.Run(which, text);
    EXPECT_EQ(im.log, row.log);
    EXPECT_EQ(im.State(), row.state);
  }
}

TEST(TraceImport, WithoutCountingOnlyTheTestChanges) {
  Importing im;
  im.target.counting = false;
  im.Run(0, Hit("f", 2) + Hit("f", 2) + "X\nf\n4\nP\nf\ng\n" +
                "C\nf\n4\n1\n11\nC\nf\n4\n1\n11\nC\nf\n4\n1\n00\nC\nf\n5\n1\n11\n");
  // The range check stays; a vector the decision lacks and a decision f lacks pass silently.
  EXPECT_EQ(im.log, "line ERROR: Ddp <4> does not exist for component \"f\".\n");
  // Hits, calls and linked vectors are still recorded in the test (f=0,2,0, calls=1, vectors=1/0),
  // while the ddp=, gain=, mcdc= and mgain= figures stay at 0 for test and project alike.
  EXPECT_EQ(im.State(),
            "T1 ddp=0 gain=0 mcdc=0 mgain=0 vectors=1/0 f=0,2,0, calls=1,\n"
            "T2 ddp=0 gain=0 mcdc=0 mgain=0 vectors=0/0\n"
            "project ddp=0 mcdc=0 min=0 spy=1\n");
}

TEST(TraceImport, NothingWithoutACurrentTest) {
  Importing im;
  // Run would set a test, so the importer is called directly. The component, callee, decision and
  // vector named here exist in the model, so the silence is not owed to an unknown name.
  CTestTraceImporter importer(im.target, im.reader.Entries());
  importer.ImportDdpHit("f", 1, kDate);
  importer.ImportDdpCount("f", 1, 1);
  importer.ImportCall("f", "g", 1);
  importer.ImportDecisionVector("f", 4, 1, "11");
  EXPECT_EQ(im.log, "");
  EXPECT_EQ(im.model.function->GetStatementExecCount(), 0);
}

TEST(ImportMessages, PrefixesAndTheCutAt1023) {
  std::string log;
  mrv::test::LogMessages messages(log);
  PostImportMessage(&messages, kImportWarning, "w %d", 1);
  PostImportMessage(&messages, kImportError, "e %s", "x");
  PostImportMessage(&messages, 0, "plain");
  EXPECT_EQ(log, "line WARNING: w 1\nline ERROR: e x\nline plain\n");
  log.clear();
  const std::string text(2000, 'n');
  PostImportMessage(&messages, kImportError, "%s", text.c_str());
  // The limit of 1023 characters includes the prefix: "ERROR: " takes 7, which leaves 1016 of the
  // 2000 letters. The word "line" comes from the log double and is not counted.
  EXPECT_EQ(log, "line ERROR: " + std::string(1023 - 7, 'n') + "\n");
  // A null sink must be accepted without a crash; there is no result to compare.
  PostImportMessage(nullptr, kImportError, "no sink");
}

}  // namespace
