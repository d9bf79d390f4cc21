// Loading a results project through the API root: the analyzer's results over the sample
// project, loaded from a project file with the shipped loading script.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/category.h"
#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/qualityobject.h"
#include "mvdata/sourcefile.h"
#include "nubbase/error.h"
#include "nubbase/format.h"

namespace {

namespace fs = std::filesystem;

std::string U8(const std::u16string& text) { return nub::ToUtf8(text); }

// The source files, then one line per component (its kind, name and file) and, for the
// project's own components, a line of metric values and one of the categories of their
// criteria and factors.
std::string Dump(CMvProject& project) {
  std::string out;
  char number[64];
  for (MvPosition p = project.GetFirstSourceFilePosition(); p;)
    out += "source " + U8(project.GetNextSourceFile(p)->pathName.GetTail()) + "\n";
  for (MvPosition p = project.GetFirstComponentPosition(); p;) {
    CMvComponent* c = project.GetNextComponent(p);
    const char* kind = c->IsApplication() ? "application"
                       : c->IsModule()    ? "module"
                       : c->IsMethod()    ? "method"
                       : c->IsFunction()  ? "function"
                       : c->IsClass()     ? "class"
                                          : "other";
    out += std::string(kind) + " " +
           U8(c->IsApplication() ? SString(SPathName(c->GetName()).GetTail()) : c->GetName());
    if (CMvSourceFile* file = c->GetSourceFile()) out += " file=" + U8(file->pathName.GetTail());
    if (c->IsExternal() && !c->IsApplication()) {
      out += " external\n";
      continue;
    }
    out += "\n";
    std::string metrics = " ", categories = " ";
    for (MvPosition m = c->GetFirstMetricPosition(); m;) {
      CMvMetric* metric = c->GetNextMetric(m);
      std::snprintf(number, sizeof number, "%g", c->GetMetricValue(metric));
      metrics += " " + U8(metric->mnemonic) + "=" + number;
    }
    for (MvPosition m = c->GetFirstCriteriaPosition(); m;) {
      CMvCriteria* criteria = c->GetNextCriteria(m);
      CMvCriteriaCategory* category = c->GetCriteriaValue(criteria);
      categories += " " + U8(criteria->name) + "=" + (category ? U8(category->name) : "-");
    }
    for (MvPosition m = c->GetFirstFactorPosition(); m;) {
      CMvFactor* factor = c->GetNextFactor(m);
      CMvFactorCategory* category = c->GetFactorValue(factor);
      categories += " " + U8(factor->name) + "=" + (category ? U8(category->name) : "-");
    }
    if (metrics.size() > 1) out += metrics + "\n";
    if (categories.size() > 1) out += categories + "\n";
  }
  return out;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The analyzer's results over the sample project in a data directory, and a project file that
// names the sources and the shipped quality model.
class ExamplesLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path install(MRV_INSTALL_DIR);
    const fs::path analyzer = install / "bin" / "mrv_c";
    if (!fs::exists(analyzer)) GTEST_SKIP() << "no " << analyzer;
    fs::create_directories(scratch_.Path() / "src");
    fs::create_directories(scratch_.Path() / "data");
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(MRV_SOURCE_DIR) / "examples")) {
      const auto extension = entry.path().extension();
      if (extension != ".c" && extension != ".h") continue;
      fs::copy_file(entry.path(), scratch_.Path() / "src" / entry.path().filename());
      files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    std::string wkp = "MORVANE PROJECT FILE 1\nproject " + Quoted(scratch_ / "demo.wkp") + "\n";
    int number = 2;
    for (const std::string& file : files) {
      wkp += "fileref " + std::to_string(number++) + " 0 0 0 " + Quoted("src/" + file) + " \"\"\n";
      if (file.ends_with(".h")) continue;
      const std::string stem = file.substr(0, file.size() - 2);
      const std::string command = "cd '" + (scratch_ / "data") + "' && '" + analyzer.string() +
                                  "' -nodate -o '" + stem + ".sta' '" + (scratch_ / "src") + "/" +
                                  file + "' >/dev/null 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    wkp += "fileref " + std::to_string(number++) + " 0 0 0 " +
           Quoted((install / "ref" / "default.ref").string()) + " \"\"\n";
    wkp +=
        "prop 1 0 \"@MRV:DATA_DIR\" \"data\"\n"
        "prop 1 0 \"@MRV:LANGUAGE\" \"c\"\n"
        "prop 1 0 \"@MRV:MODULES\" \"audit\"\n"
        "prop 1 0 \"@MRV:STATE_audit\" \"ok\"\n";
    scratch_.Write("demo.wkp", wkp);
    CMvApiBase::m_BinPath = SPathName(nub::FromUtf8((install / "bin" / "x").string()).c_str());
  }
  void TearDown() override { CMvApiBase::m_BinPath = SPathName(); }

  mrv::test::ScratchDir scratch_{"loadproject"};
};

TEST_F(ExamplesLoad, LoadsTheAnalyzersResultsFromAProjectFile) {
  CBufferErrorContext messages;
  CErrorContext* saved = _VgxCurrentErrorCtx;
  _VgxCurrentErrorCtx = &messages;
  CMvApiBase root(nullptr);
  CMvProject* project = root.LoadProject(SString(nub::FromUtf8(scratch_ / "demo.wkp")).c_str());
  _VgxCurrentErrorCtx = saved;
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(root.GetDefaultProject(), project);
  EXPECT_EQ(root.IsModuleLoaded(u"audit"), 1);
  // The source files outlive the project file's base without its references.
  int sources = 0;
  for (MvPosition p = project->GetFirstSourceFilePosition(); p; ++sources)
    EXPECT_EQ(project->GetNextSourceFile(p)->GetFileRef(), nullptr);
  EXPECT_GT(sources, 0);
  EXPECT_TRUE(root.GetSourceFileRefs().empty());
  // Without a workbench project of its own the root has nothing to update from.
  root.UpdateProject();
  EXPECT_EQ(root.IsModuleLoaded(u"audit"), 1);
  ASSERT_NE(project->GetQualityModel(), nullptr);
  root.EvaluateQualityModel();
  const std::string dump = Dump(*project);
  // MRV_UPDATE_GOLDEN=<file> writes the dump there, to renew the golden file after a change.
  if (const char* update = std::getenv("MRV_UPDATE_GOLDEN")) mrv::test::WriteFile(update, dump);
  std::string reported;
  for (void* p = messages.GetFirstErrorPosition(); p;)
    reported += U8(messages.GetNextError(p)->GetText());
  EXPECT_EQ(reported, "    Loading audit data...\n");
  const std::string golden =
      mrv::test::ReadFile(std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/examples_load.golden");
  EXPECT_EQ(dump, golden);
}

// A project's language is the project's own text: it names the scripts' procedures, and none of
// it is ever evaluated. From a project file, a language that is no plain word is refused with a
// message; from a workbench project, its queries name no procedure and answer nothing. A question
// the scripts do not answer (no file to load for a kind) gives no file name.
TEST(ProjectLanguage, IsNeverEvaluated) {
  mrv::test::ScratchDir scratch("langword");
  const std::string ran = scratch / "ran";
  // One module in the table, so that the audit load asks for the files of every kind.
  scratch.Write("data/morvane.tab",
                "VQL VIEW\nDATE string \"2026.12.17 10:00:00\"\nCOLUMNS 4\n"
                "module\tlanguage\toptions\tmodule_id\t\nstring\tstring\tstring\tinteger\t\n"
                "DATA\n\"m0.c\"\t\"c\"\t\"\"\t1\n");
  CMvApiBase::m_BinPath =
      SPathName(nub::FromUtf8(std::string(MRV_SOURCE_DIR) + "/install/bin/x").c_str());
  const struct {
    std::string language;
    bool refused;
  } rows[] = {
      {"c[exec touch " + ran + "]", true},
      {"[exec touch " + ran + "]", true},
      {"c;exec touch " + ran + ";", true},
      {"c$::env(HOME)", true},
      {"c", false},
      {"zz", false},  // no scripts of its own: every question about it fails
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    scratch.Write("demo.wkp", "MORVANE PROJECT FILE 1\nproject " + Quoted(scratch / "demo.wkp") +
                                  "\nprop 1 0 \"@MRV:DATA_DIR\" \"data\"\n"
                                  "prop 1 0 \"@MRV:LANGUAGE\" " +
                                  Quoted(row.language) +
                                  "\nprop 1 0 \"@MRV:MODULES\" \"audit\"\n"
                                  "prop 1 0 \"@MRV:STATE_audit\" \"ok\"\n");
    CBufferErrorContext messages;
    CErrorContext* saved = _VgxCurrentErrorCtx;
    _VgxCurrentErrorCtx = &messages;
    {
      CMvApiBase root(nullptr);
      CMvProject* loaded = root.LoadProject(SString(nub::FromUtf8(scratch / "demo.wkp")).c_str());
      EXPECT_EQ(loaded == nullptr, row.refused);
    }
    {
      CProjectBase base;
      auto* project = new CProject(SString(nub::FromUtf8(scratch / "demo.wkp")).c_str());
      base.AddEntity(project);
      for (const auto& [name, value] :
           {std::pair<const char16_t*, std::string>{u"DATA_DIR", "data"},
            {u"LANGUAGE", row.language},
            {u"MODULES", "audit"},
            {u"STATE_audit", "ok"}})
        project->SetToolProp(u"MRV", name, std::u16string_view(nub::FromUtf8(value)), nullptr);
      CMvApiBase root(project);
      EXPECT_NE(root.LoadProject(project), nullptr);
    }
    _VgxCurrentErrorCtx = saved;
    std::string reported;
    for (void* p = messages.GetFirstErrorPosition(); p;)
      reported += U8(messages.GetNextError(p)->GetText()) + "\n";
    EXPECT_FALSE(fs::exists(ran));
    EXPECT_EQ(reported.find("is not a plain word") != std::string::npos, row.refused) << reported;
    EXPECT_EQ(reported.find("invalid command"), std::string::npos) << reported;
  }
  CMvApiBase::m_BinPath = SPathName();
}

}  // namespace
