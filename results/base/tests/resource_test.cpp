#include <gtest/gtest.h>

#include <string>

#include "nubbase/pathname.h"
#include "nubbase/resource.h"
#include "nubbase/strings.h"
#include "test_support.h"

namespace {

SString DataFile(const char* name) {
  return SString((std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/" + name).c_str());
}

TEST(Resource, LoadsStringsFromAModule) {
  NubModule* module = NubLoadLibrary(DataFile("texts.str"));
  ASSERT_NE(module, nullptr);
  char16_t buffer[16];
  EXPECT_EQ(NubLoadString(module, 14, buffer, 16), 3);
  EXPECT_EQ(std::u16string(buffer), u"\u00e9t\u00e9");
  // Cut to fit, terminator included.
  EXPECT_EQ(NubLoadString(module, 13, buffer, 5), 4);
  EXPECT_EQ(std::u16string(buffer), u"Cann");
  EXPECT_EQ(NubLoadString(module, 13, buffer, 1), 0);
  EXPECT_EQ(buffer[0], u'\0');
  EXPECT_EQ(NubLoadString(module, 13, buffer, 0), 0);
  EXPECT_EQ(NubLoadString(module, 13, nullptr, 16), 0);
  EXPECT_EQ(NubLoadString(module, 99, buffer, 16), 0);

  // Through the resource module, which the module stops being when it is freed.
  NubModule* saved = NubGetResourceHandle();
  NubSetResourceHandle(module);
  EXPECT_EQ(NubGetResourceHandle(), module);
  EXPECT_EQ(NubLoadString(14, buffer, 16), 3);
  NubFreeLibrary(module);
  EXPECT_EQ(NubGetResourceHandle(), nullptr);
  NubSetResourceHandle(saved);
  NubFreeLibrary(nullptr);
}

TEST(Resource, UnreadableModulesAreNotLoaded) {
  EXPECT_EQ(NubLoadLibrary(DataFile("broken.str")), nullptr);
  EXPECT_EQ(NubLoadLibrary(DataFile("missing.str")), nullptr);
  EXPECT_EQ(NubLoadLibrary(u""), nullptr);
  EXPECT_EQ(NubLoadLibrary(nullptr), nullptr);
}

TEST(Resource, ProgramWithoutItsOwnTableHasNoStrings) {
  // This test program ships no table of its own.
  char16_t buffer[8] = {u'x'};
  EXPECT_EQ(NubLoadString(nullptr, 14, buffer, 8), 0);
  SString s(u"keep");
  NubModule* saved = NubGetResourceHandle();
  NubSetResourceHandle(nullptr);
  EXPECT_EQ(s.LoadString(14), 0);
  EXPECT_EQ(s, u"keep");
  NubSetResourceHandle(saved);
}

TEST(Resource, LanguageComesFromTheEnvironment) {
  struct Case {
    const char* value;
    const char16_t* locale;
  };
  const Case cases[] = {{nullptr, u"en"}, {"", u"en"}, {"de", u"de"}, {"fr", u"fr"}};
  for (const Case& c : cases) {
    nubtest::EnvVar language("HARLUND_ATELER_LANGUAGE", c.value);
    EXPECT_EQ(std::u16string(NubGetLocale()), c.locale);
  }
}

TEST(Resource, ModuleFileNameIsTheExecutable) {
  const SPathName exe(NubGetModuleFileName());
  EXPECT_EQ(exe.IsAbsolutePath(), 1);
  EXPECT_EQ(std::u16string(exe.GetTail()), u"nubbase_tests");
}

}  // namespace
