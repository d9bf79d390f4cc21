/*
 * Registers the Qt widget environment during static initialisation, before main runs, and loads
 * the installed texts on first use, shared by all tests.
 */
#include "case_fixture.h"

namespace caseform::test {

[[maybe_unused]] winkit::test::WidgetEnv* const kQt =
    winkit::test::WidgetEnv::Register("caseform_forms_tests");

const CCaseTexts& Texts() {
  static const std::unique_ptr<CCaseTexts> texts = [] {
    std::string error;
    std::unique_ptr<CCaseTexts> loaded = CCaseTexts::LoadInstalled(&error);
    EXPECT_NE(loaded, nullptr) << error;
    return loaded;
  }();
  return *texts;
}

}  // namespace caseform::test
