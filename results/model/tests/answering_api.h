// An API root for the readers' tests: it answers the project's queries (text and boolean) from
// tables, names the project's language and offers no interpreter.
#pragma once

#include <map>
#include <string>

#include "mvdata/apiservices.h"
#include "nubbase/format.h"

namespace mrv::test {

class AnsweringApi : public CMvApiServices {
 public:
  explicit AnsweringApi(const std::string& language = "c") {
    answers["api::get_project_language "] = language;
    answers["api::" + language + "::get_readable_language "] = language == "ada"   ? "ADA"
                                                               : language == "cpp" ? "C++"
                                                                                   : "C";
  }
  int GetProjectStringProp(const char16_t* query, SString& out) override {
    auto it = answers.find(nub::ToUtf8(query));
    out = SString(nub::FromUtf8(it == answers.end() ? "" : it->second));
    return 0;
  }
  int GetProjectBoolProp(const char16_t* query) override {
    auto it = bools.find(nub::ToUtf8(query));
    return it == bools.end() ? 0 : it->second;
  }
  int GetProjectStringListProp(const char16_t*, SVector<SString>&) override { return 0; }
  int ModuleActivated(const char16_t* module) override {
    return static_cast<int>(modules.count(nub::ToUtf8(module)));
  }
  Tcl_Interp* GetInterp() override { return nullptr; }

  std::map<std::string, std::string> answers;
  std::map<std::string, int> bools;
  std::map<std::string, int> modules{{"audit", 1}, {"test", 1}};
};

}  // namespace mrv::test
