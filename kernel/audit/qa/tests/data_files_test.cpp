#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>

#include "qa/audit.h"

namespace {

// A library that declares whatever a selection file names, with the level names of the C or
// the C++ library, and accepts every parameter: loading the shipped files through it shows that
// every line reads.
struct Permissive {
  audit_EnvironmentS env = {};
  // Deques keep the addresses of their elements when they grow at the end, so the pointers handed
  // to the declare calls, and the text pointers from Name, stay valid; a vector could move them.
  std::deque<AuditMetricS> metrics;
  std::deque<AuditStandardS> standards;
  std::deque<AuditContextS> contexts;
  std::deque<std::string> names;

  explicit Permissive(bool cxx) {
    // A level is its index in these tables, and the order differs: "functions" is 2 for C++ but 1
    // for C.
    env.levelName = cxx ? [](int level) -> const char* {
      static const char* const names[] = {"module", "classes", "functions", "application"};
      return level >= 0 && level < 4 ? names[level] : "unknown level";
    }
    : [](int level) -> const char* {
        static const char* const names[] = {"module", "functions", "application", "classes"};
        return level >= 0 && level < 4 ? names[level] : "unknown level";
      };
    // For C the count stops before "classes", so a METRIC line at that level fails the assertion
    // in DeclareFrom.
    env.levelCount = cxx ? 4 : 3;
    Audit_Init(&env);
  }
  // The body runs before the members are destroyed, so the engine is reset while the declared
  // objects still exist.
  ~Permissive() { Audit_Init(nullptr); }

  void DeclareFrom(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string kind, first, second;
      words >> kind >> first >> second;
      if (kind == "CONTEXT") {
        contexts.emplace_back();
        AuditContext_Declare(&contexts.back(), Name(first), nullptr, nullptr, nullptr, nullptr,
                             nullptr);
      } else if (kind == "STANDARD") {
        standards.emplace_back();
        AuditStandard_Declare(&standards.back(), Name(first), nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr);
      } else if (kind == "METRIC") {
        int level = -1;
        for (int l = 0; l < env.levelCount; ++l)
          if (first == env.levelName(l)) level = l;
        ASSERT_GE(level, 0) << file << ": " << line;
        metrics.emplace_back();
        AuditMetric_Declare(&metrics.back(), Name(second), nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, level, query_IntegerType);
      }
    }
  }
  const char* Name(const std::string& text) {
    names.push_back(text);
    return names.back().c_str();
  }
};

TEST(ShippedSelections, EveryLineReads) {
  for (bool cxx : {false, true}) {
    std::string dir = std::string(MRV_INSTALL_DIR) + (cxx ? "/data/audit_c++/" : "/data/audit_c/");
    Permissive lib(cxx);
    for (const char* name : {"ParserMetrics.cfg", "Metrics.mst", "ParserRules.cfg"})
      lib.DeclareFrom(dir + name);
    // Loading waits until the names of all three files are declared.
    for (const char* name : {"ParserMetrics.cfg", "Metrics.mst", "ParserRules.cfg"}) {
      ASSERT_EQ(Audit_LoadMetrics((dir + name).c_str(), 1), 0) << dir << name;
      // A load can return 0 and still leave messages, so each one counts as a failure.
      for (int i = 0; i < AuditHistory_Count(); ++i) ADD_FAILURE() << AuditHistory_Message(i);
      AuditHistory_Clear();
    }
    EXPECT_EQ(audit_Standards.count, cxx ? 89 : 35);
    for (int i = 0; i < audit_Metrics.count; ++i)
      EXPECT_TRUE(static_cast<AuditMetricS*>(audit_Metrics.items[i])->selected);
  }
}

}  // namespace
