// What tests of dynamic results archives share: a project over static archives and the DDP
// counts a project's tests hold.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/dynfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/stafile.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"

namespace mrv::test {

// Per test name, per function name, the DDP counts its executions hold.
using Counts = std::map<std::u16string, std::map<std::u16string, SVector<int>>>;

inline Counts CountsOf(const CMvProject& project) {
  Counts counts;
  for (MvPosition d = project.GetFirstDynamicFilePosition(); d;) {
    CMvDynamicFile* file = project.GetNextDynamicFile(d);
    for (MvPosition t = file->GetFirstTestPosition(); t;) {
      CMvTest* test = file->GetNextTest(t);
      auto& functions = counts[test->name];
      for (MvPosition e = test->GetFirstStatementExecPosition(); e;) {
        const CMvStatementExec* exec = test->GetNextStatementExec(e);
        functions[exec->GetFctComponent()->GetName()] = exec->GetDDPCounts();
      }
    }
  }
  return counts;
}

// A project with an application and the examples' static archives loaded.
struct ExamplesProject {
  CMvProject project{SPathName(u"/prj/sample.mpj")};
  ExamplesProject(const std::filesystem::path& dir, const std::vector<std::string>& units) {
    auto* base = new CMvMetricBase;
    base->NewLanguage(u"1", u"C");
    project.SetMetricBase(base);
    (new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u""))->LinkProject(&project);
    for (const std::string& unit : units)
      EXPECT_EQ(MvLoadStaticArchive(SPathName((dir / (unit + ".sta")).c_str()), &project), 0);
  }
  CMvDynamicFile* Load(const std::string& path) {
    CDynFile in(SPathName(path.c_str()));
    in.LinkToProject(&project);
    EXPECT_EQ(in.Load(), 0) << path;
    return in.GetDynamicFile();
  }
};

}  // namespace mrv::test
