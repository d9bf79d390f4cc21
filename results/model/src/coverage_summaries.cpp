/*
 * Builds plain-text coverage tables: a column title, a rule of hyphens, an empty line, then
 * CRLF-ended rows. The tables for one test pair two counts with a component name, while those for
 * a function or a suite pair improvement and coverage percentages with a test name. Function
 * figures are first read into an MvTestRows and printed from its parallel lists; suite figures
 * come from a lambda that a shared template calls per test. With nothing to list, the heading
 * alone is returned.
 */
#include "mvdata/coverage_summaries.h"

#include <cstdio>

#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/test_rows.h"
#include "nubbase/format.h"

namespace {

// The header must bring its own line end, as only the hyphens' line is closed here. A negative
// hyphens would become a huge length in the cast.
std::string Heading(const char* header, int hyphens) {
  return std::string(header) + std::string(static_cast<size_t>(hyphens), '-') + "\r\n\r\n";
}

const char kTestsHeader[] = "Improvement / Coverage - Test Name\r\n";
constexpr int kTestsRule = 34;
constexpr int kComponentsRule = 40;

void AddTestLine(std::string& text, double improvement, double coverage, const SString& name) {
  // Only the figures go through the fixed buffer; the name is appended afterwards, so its length
  // does not matter. 12.5 and 100 give " 12.50 % / 100.00 % - ".
  char line[64];
  std::snprintf(line, sizeof line, "%6.2f %% / %6.2f %% - ", improvement, coverage);
  text += line + nub::ToUtf8(name) + " \r\n";
}

void AddCountLine(std::string& text, int executed, int count, const SString& name) {
  char line[64];
  std::snprintf(line, sizeof line, "%5d / %5d - ", executed, count);
  text += line + nub::ToUtf8(name) + " \r\n";
}

std::string FunctionSummary(const MvTestRows& rows) {
  std::string text = Heading(kTestsHeader, kTestsRule);
  // Stops at the shortest of the three lists, so i is valid in all of them.
  for (size_t i = 0;
       i < rows.names.size() && i < rows.coverage.size() && i < rows.improvement.size(); ++i)
    AddTestLine(text, rows.improvement[i], rows.coverage[i], rows.names[i]);
  return text;
}

// Figures returns improvement first and coverage second; both are doubles, so a swapped pair would
// still compile.
template <class Figures>
std::string SuiteSummary(const CMvDynamicFile& file, Figures figures) {
  std::string text = Heading(kTestsHeader, kTestsRule);
  for (MvPosition p = file.GetFirstTestPosition(); p;) {
    const CMvTest* test = file.GetNextTest(p);
    if (!test) continue;
    const auto [improvement, coverage] = figures(*test);
    AddTestLine(text, improvement, coverage, test->name);
  }
  return text;
}

}  // namespace

std::string TestDdpSummary(const CMvTest& test) {
  std::string text = Heading("Executed DDPs / Nb DDPs - Component Name\r\n", kComponentsRule);
  for (MvPosition p = test.GetFirstStatementExecPosition(); p;) {
    const CMvStatementExec* exec = test.GetNextStatementExec(p);
    CMvFctComponent* function = exec ? exec->GetFctComponent() : nullptr;
    // Without a function there is neither a name nor a total to print.
    if (!function) continue;
    int executed = 0;
    // Counts the DDPs that ran, not their runs: {3, 0, 1} gives 2.
    for (int count : exec->GetDDPCounts())
      if (count != 0) ++executed;
    AddCountLine(text, executed, function->GetDDPsCount(), function->GetName());
  }
  return text;
}

std::string TestMcdcSummary(const CMvTest& test) {
  std::string text = Heading("Executed MCDCs / Nb MCDCs - Component Name\r\n", kComponentsRule);
  const CMvDynamicFile* file = test.GetDynamicFile();
  CMvProject* project = file ? file->GetProject() : nullptr;
  if (!project) return text;
  SVector<float> coverage;
  SVector<int> covered;
  SVector<int> minimum;
  SVector<SString> names;
  // The figures are computed; the test itself is not changed.
  const_cast<CMvTest&>(test).GetComponentsMCDC(project, coverage, covered, minimum, names);
  for (size_t i = 0; i < names.size() && i < covered.size() && i < minimum.size(); ++i)
    AddCountLine(text, covered[i], minimum[i], names[i]);
  return text;
}

std::string FunctionDdpSummary(CMvFctComponent& function) {
  MvTestRows rows;
  rows.ReadDDP(function);
  return FunctionSummary(rows);
}

std::string FunctionMcdcSummary(CMvFctComponent& function) {
  MvTestRows rows;
  rows.ReadMCDC(function);
  return FunctionSummary(rows);
}

std::string SuiteDdpSummary(const CMvDynamicFile& file) {
  return SuiteSummary(file, [](const CMvTest& test) {
    return std::pair<double, double>(test.GetDDPImprovement(0), test.GetDDPCoverage());
  });
}

std::string SuiteMcdcSummary(const CMvDynamicFile& file) {
  return SuiteSummary(file, [](const CMvTest& test) {
    return std::pair<double, double>(test.GetMCDCImprovement(0), test.GetMCDCCoverage());
  });
}
