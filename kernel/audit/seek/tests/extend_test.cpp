/*
 * Runs Query_Extend against a table of values for one environment variable and checks both its
 * result and what it writes to the standard error output. Each case sets or removes the variable,
 * captures the output around the call and compares the two.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "seek/query.h"

namespace {

constexpr const char* kVariable = "MRV_SEEK_TEST_CUSTOMLIB";

// Sets the variable for one case and removes it afterwards.
class ScopedVariable {
 public:
  // No value removes the variable, while an empty string sets it to empty; the table has a case
  // for each.
  explicit ScopedVariable(const std::optional<std::string>& value) {
    if (value)
      setenv(kVariable, value->c_str(), 1);
    else
      unsetenv(kVariable);
  }
  ~ScopedVariable() { unsetenv(kVariable); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
};

TEST(QueryExtend, LoadsOnlyAnAbsolutePathAndReportsFailures) {
  const std::string fixture = SEEK_CUSTOM_FIXTURE;
  struct Case {
    std::optional<std::string> value;
    const char* function;
    int result;
    const char* message;  // part of what goes to the standard error output; null: nothing
  } cases[] = {
      {fixture, "AuditC_InitCustom", 7, nullptr},  // the customer's result is the caller's
      {std::nullopt, "AuditC_InitCustom", 0, nullptr},
      {std::string(), "AuditC_InitCustom", 0, nullptr},
      {"libseek_custom_fixture.so", "AuditC_InitCustom", 1, "absolute path"},
      {"./" + fixture, "AuditC_InitCustom", 1, "absolute path"},
      {"/nonexistent/libcustom.so", "AuditC_InitCustom", 1, "cannot load"},
      {fixture, "AuditC_NoSuchInit", 1, "has no function AuditC_NoSuchInit"},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so no case sees the value of the one before.
    ScopedVariable variable(c.value);
    testing::internal::CaptureStderr();
    int result = Query_Extend(kVariable, c.function);
    // Capturing ends before the expectations, so their own failure messages are not swallowed.
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result) << c.value.value_or("(unset)");
    if (c.message == nullptr)
      EXPECT_EQ(errors, "");
    else
      EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
}

}  // namespace
