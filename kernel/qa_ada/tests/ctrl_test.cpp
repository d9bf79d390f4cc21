#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>

#include "../src/ctrl_internal.h"
#include "mrv_test/support.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using qa_ada_test::InitLibrary;
using qa_ada_test::Scratch;

const fs::path kGoldens = fs::path(MRV_TEST_SOURCE_DIR) / "tests" / "data" / "ctrl";

AuditMetricS* Metric(const char* name) { return AuditMetric_FromName(1, name, nullptr); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One module of an application made for the test, current until the run ends.
struct Analysis {
  using Files = std::vector<std::pair<std::string, std::string>>;
  explicit Analysis(const Files& files, const char* list = nullptr) {
    InitLibrary();
    for (const auto& [name, text] : files) app.File(name, text);
    const std::string listPath = list != nullptr ? app.path + "/" + list : "";
    audit_Environment->setApplication(app.path.c_str(), data.path.c_str(), "*.ad?",
                                      list != nullptr ? listPath.c_str() : nullptr, nullptr);
  }
  ~Analysis() {
    auditAda_contents.ctrlEnabled = 0;
    auditAda_contents.mcdcEnabled = 0;
    audit_Environment->endModule();
    audit_Environment->endApplication();
  }
  Analysis(const Analysis&) = delete;
  Analysis& operator=(const Analysis&) = delete;
  void Parse(const std::string& file) {
    testing::internal::CaptureStdout();
    audit_Environment->parseFile(file.c_str(), "module");
    testing::internal::GetCapturedStdout();
  }
  // The counters of the module's first unit with a graph, by metric name without "ct_".
  std::map<std::string, long> Counters() {
    Metric("ct_nest")->compute(Metric("ct_nest"));
    std::map<std::string, long> out;
    const std::vector<qa_ada::CtrlUnit*>& units = qa_ada::CtrlUnits();
    if (units.empty()) return out;
    for (const char* name : {"ct_nest", "ct_decis", "ct_loop", "ct_bran", "ct_goto", "ct_exit",
                             "ct_node", "ct_edge", "ct_cyclo", "ct_degree"}) {
      AuditMetricS* m = Metric(name);
      out[name + 3] = static_cast<long>(m->value(m, units[0]->unit));
    }
    return out;
  }
  std::string Written(const std::string& name) const {
    return mrv::test::ReadFile(fs::path(data.path) / name);
  }
  Scratch app, data;
};

// The node lines of the file's first function block.
std::vector<std::string> NodeLines(const std::string& text) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("FUNCTION ", 0) == 0) {
      in = true;
    } else if (line == "END FUNCTION") {
      break;
    } else if (in) {
      out.push_back(line);
    }
  }
  return out;
}

TEST(AdaControlGraphs, MetricsAndNodeOrder) {
  struct Case {
    const char* name;
    const char* text;
    std::map<std::string, long> counters;  // those checked
    std::vector<std::string> nodes;        // the node lines in line mode; empty: not checked
  };
  const Case cases[] = {
      // A package body without begin holds one null statement without a position.
      {"lone null", "package body P is\nend P;\n",
       {{"node", 2}, {"edge", 1}, {"cyclo", 1}, {"exit", 0}},
       {"1 ENTRY 0 \"\" 1", "2 EXIT 0 \"P\" 2"}},
      {"three assignments",
       "procedure A is\n   X : Integer;\nbegin\n   X := 1;\n   X := 2;\n   X := 3;\nend A;\n",
       {{"node", 3}, {"edge", 2}, {"cyclo", 1}},
       {"1 ENTRY 0 \"\" 1", "2 STMT 3 \"\" 4", "3 EXIT 0 \"A\" 7"}},
      {"if without else",
       "procedure B (C : Boolean) is\nbegin\n   if C then\n      Put;\n   end if;\nend B;\n",
       {{"cyclo", 2}, {"decis", 1}, {"degree", 2}, {"nest", 1}},
       {"1 ENTRY 0 \"\" 1", "2 IF 1 \"C then\" 3", "3 STMT 1 \"\" 4", "4 ELSE 2 \"\" 0",
        "5 ENDIF 0 \"\" 5", "6 EXIT 0 \"B\" 6"}},
      {"case of four",
       "procedure S (V : Integer) is\nbegin\n   case V is\n      when 1 => A;\n"
       "      when 2 => B;\n      when 3 => C;\n      when others => null;\n   end case;\nend S;\n",
       {{"cyclo", 4}, {"decis", 1}, {"degree", 4}},
       {}},
      {"exit when",
       "procedure L is\nbegin\n   loop\n      Step;\n      exit when Done;\n   end loop;\nend L;\n",
       {{"loop", 1}, {"decis", 1}, {"cyclo", 2}, {"bran", 1}},
       {"1 ENTRY 0 \"\" 1", "2 FOR 0 \"loop\" 3", "3 STMT 1 \"\" 4", "4 IF 1 \"exit when Done;\" 5",
        "5 BREAK 8 \"exit when Done;\" 5", "6 ELSE 2 \"\" 0", "7 ENDIF 0 \"\" 5",
        "8 ENDFOR 0 \"\" 6", "9 EXIT 0 \"L\" 7"}},
      {"raises",
       "procedure R is\nbegin\n   begin\n      raise my_error;\n   exception\n"
       "      when MY_ERROR => null;\n   end;\n   raise Other;\nend R;\n",
       {{"exit", 1}, {"bran", 1}, {"nest", 1}},
       {"1 ENTRY 0 \"\" 1", "2 HANDLER 0 \"begin\" 3", "3 RAISE 4 \"raise my_error;\" 4",
        "4 CATCH 1 \"when MY_ERROR =>\" 6", "5 STMT 1 \"\" 6", "6 ENDHANDLER 0 \"\" 7",
        "7 RAISE 0 \"raise Other;\" 8", "8 EXIT 0 \"R\" 9"}},
      {"goto nowhere", "procedure G is\nbegin\n   goto Nowhere;\nend G;\n",
       {{"bran", 1}, {"goto", 1}, {"edge", 1}},
       {"1 ENTRY 0 \"\" 1", "2 BRANCH 0 \"NOWHERE\" 3", "3 EXIT 0 \"G\" 4"}},
      {"goto a label in another case",
       // The label's entry merges into the unit's.
       "procedure H is\nbegin\n   <<Again>> Step;\n   goto AGAIN;\nend H;\n",
       {{"bran", 1}, {"goto", 1}},
       {"1 ENTRY 0 \"\" 1", "2 STMT 1 \"\" 3", "3 BRANCH 1 \"AGAIN\" 4", "4 EXIT 0 \"H\" 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Analysis run(Analysis::Files{{"m.adb", c.text}});
      run.Parse("m.adb");
      std::map<std::string, long> got = run.Counters();
      for (const auto& [name, value] : c.counters) EXPECT_EQ(got[name], value) << name;
    }
    if (c.nodes.empty()) continue;
    Analysis run(Analysis::Files{{"m.adb", c.text}});
    run.Parse("m.adb");
    auditAda_contents.ctrlEnabled = 1;
    std::map<std::string, long> lined = run.Counters();
    for (const auto& [name, value] : c.counters) EXPECT_EQ(lined[name], value) << name;
    EXPECT_EQ(NodeLines(run.Written("m.adb.cgr")), c.nodes) << run.Written("m.adb.cgr");
  }
}

}  // namespace
