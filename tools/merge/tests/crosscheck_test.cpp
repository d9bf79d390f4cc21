// The merger against the results model's own archives: it reads what CDynFile writes for a
// project of the examples, and CDynFile loads what it writes of them with the same tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "diag_capture.h"
#include "dyn_test_util.h"
#include "merge/archive.h"
#include "merge_test_util.h"
#include "mrv_test/support.h"
#include "mvdata/decision.h"
#include "mvdata/statement.h"
#include "mvdata/testvector.h"

namespace {

namespace fs = std::filesystem;
using mrv::test::CapturedErrors;
using mrv::test::CountsOf;
using mrv::test::ExamplesProject;
using mrv::test::LoadMergeArchive;
using mrv::test::ScratchDir;

const fs::path kStatic = fs::path(MRV_SOURCE_DIR) / "results" / "model" / "tests" / "data";
const std::vector<std::string> kUnits = {"rpn", "text"};

std::vector<CMvFctComponent*> Functions(CMvProject& project) {
  std::vector<CMvFctComponent*> functions;
  for (MvPosition p = project.GetFirstComponentPosition(); p;) {
    CMvComponent* c = project.GetNextComponent(p);
    if (c->IsFctComponent()) functions.push_back(static_cast<CMvFctComponent*>(c));
  }
  return functions;
}

// A test in which every function with DDPs ran: each DDP seed + its position + 1 times, each call
// seed + 1 times, and the first vector of each side of each decision achieved.
void AddTest(CMvProject& project, CMvDynamicFile* file, const char16_t* name, const char16_t* date,
             int seed) {
  auto* test = new CMvTest(name, u"said \"hi\"\tthen\\", false, date, u"./run", u"-n 1", seed);
  test->workingDirectory = u"/w";
  file->LinkTest(test);
  for (CMvFctComponent* f : Functions(project)) {
    // Functions of no DDP (those of the C library) did not run where the probes could see.
    if (f->GetDDPsCount() == 0) continue;
    auto* exec = new CMvStatementExec;
    exec->LinkTest(test);
    exec->LinkFctComponent(f);
    exec->Init(f);
    for (int ddp = 0; ddp < f->GetDDPsCount(); ++ddp)
      exec->AddDdpValueInPosition(ddp, seed + ddp + 1);
    for (int call = 0; call < f->GetCallingCount(); ++call)
      if (f->GetCallingAt(call)) exec->AddCallValueInPosition(call, seed + 1);
    for (MvPosition s = f->GetFirstStatementPosition(); s;) {
      CMvStatement* statement = f->GetNextStatement(s);
      for (MvPosition d = statement->GetFirstDecisionPosition(); d;) {
        CMvDecision* decision = statement->GetNextDecision(d);
        if (MvPosition v = decision->GetFirstTestTruePosition())
          test->LinkTestTrue(decision->GetNextTestTrue(v));
        if (MvPosition v = decision->GetFirstTestFalsePosition())
          test->LinkTestFalse(decision->GetNextTestFalse(v));
      }
    }
  }
}

// Per test: its descriptions, its calls (caller, callee, count) and its vectors.
using Summary = std::map<std::u16string,
                         std::tuple<std::vector<std::u16string>,
                                    std::vector<std::tuple<std::u16string, std::u16string, int>>,
                                    std::vector<std::u16string>>>;

Summary SummaryOf(const CMvProject& project) {
  Summary summary;
  for (MvPosition d = project.GetFirstDynamicFilePosition(); d;) {
    CMvDynamicFile* file = project.GetNextDynamicFile(d);
    for (MvPosition t = file->GetFirstTestPosition(); t;) {
      CMvTest* test = file->GetNextTest(t);
      auto& [texts, calls, vectors] = summary[test->name];
      texts = {test->comment, test->execCmd, test->execParam, test->workingDirectory,
               nub::FromUtf8(std::to_string(test->execStatus))};
      for (MvPosition e = test->GetFirstStatementExecPosition(); e;) {
        const CMvStatementExec* exec = test->GetNextStatementExec(e);
        CMvFctComponent* f = exec->GetFctComponent();
        for (int call = 0; call < f->GetCallingCount(); ++call)
          if (exec->GetCallValue(call) != 0)
            calls.emplace_back(f->GetName(), f->GetCallingAt(call)->GetName(),
                               exec->GetCallValue(call));
      }
      for (MvPosition v = test->GetFirstTestTruePosition(); v;)
        vectors.push_back(u"T" + test->GetNextTestTrue(v)->vector);
      for (MvPosition v = test->GetFirstTestFalsePosition(); v;)
        vectors.push_back(u"F" + test->GetNextTestFalse(v)->vector);
    }
  }
  return summary;
}

TEST(CrossCheckTest, ResultsModelArchivesMergeAndLoadBack) {
  ScratchDir dir;
  // Two runs, saved by the results model; t1 is in both.
  ExamplesProject runs(kStatic, kUnits);
  std::vector<std::string> paths;
  const std::vector<std::vector<std::pair<const char16_t*, const char16_t*>>> tests = {
      {{u"t1", u"18/12/26-06:00:00"}, {u"t2", u"18/12/26-07:00:00"}},
      {{u"t1", u"19/12/26-08:00:00"}}};
  int seed = 0;
  for (const auto& list : tests) {
    paths.push_back(dir / ("run" + std::to_string(paths.size()) + ".dyn"));
    auto* file = new CMvDynamicFile(SPathName(paths.back().c_str()), u"VD2.0");
    runs.project.LinkDynamicFile(file);
    for (const auto& [name, date] : list) AddTest(runs.project, file, name, date, seed++);
    CDynFile out(SPathName(paths.back().c_str()));
    out.LinkToProject(&runs.project);
    out.SetDynamicFile(file);
    ASSERT_EQ(out.Save(), 0);
  }
  // What the merge should make of them: the first run's tests and the second t1 renamed.
  ExamplesProject first(kStatic, kUnits);
  ExamplesProject second(kStatic, kUnits);
  first.Load(paths[0]);
  second.Load(paths[1]);
  mrv::test::Counts counts = CountsOf(first.project);
  Summary summary = SummaryOf(first.project);
  counts[u"t1_1"] = CountsOf(second.project).at(u"t1");
  summary[u"t1_1"] = SummaryOf(second.project).at(u"t1");
  ASSERT_FALSE(counts.at(u"t2").empty());
  const auto& [texts, calls, vectors] = summary.at(u"t2");
  ASSERT_FALSE(calls.empty());

  // The merger reads both, line for line, and merges them.
  std::vector<std::unique_ptr<CMergeArchive>> inputs;
  std::vector<CMergeArchive*> list;
  for (const std::string& path : paths) {
    int result = -1;
    inputs.push_back(LoadMergeArchive(path, &result));
    ASSERT_EQ(result, 0) << path;
    list.push_back(inputs.back().get());
  }
  CMergeTest* read = nullptr;
  ASSERT_TRUE(inputs[0]->m_tests.Lookup(SString(u"t2 18/12/26-07:00:00"), read));
  EXPECT_EQ(read->m_ccLines.size(), counts.at(u"t2").size());
  EXPECT_EQ(read->m_calls.size(), calls.size());
  EXPECT_EQ(read->m_command, u"./run");
  CMergeArchive output(SPathName(u"/merged.dyn"));
  output.Merge(list);
  const std::string merged = dir / "merged.dyn";
  ASSERT_EQ(output.Write(SPathName(merged.c_str())), 0);

  // The results model loads the merge with the same tests, counts, calls, vectors and
  // descriptions.
  CapturedErrors errors;
  ExamplesProject last(kStatic, kUnits);
  CMvDynamicFile* file = last.Load(merged);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetTestCount(), 3);
  EXPECT_EQ(CountsOf(last.project), counts);
  EXPECT_EQ(SummaryOf(last.project), summary);
  EXPECT_EQ(errors.Text(), "");
}

}  // namespace
