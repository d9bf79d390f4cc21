/*
 * Checks that the locale name and folder follow the language variable, and that texts still load
 * with no resource module set; the process must be started with the variable set to fr.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "nubbase/pathname.h"
#include "nubbase/resource.h"
#include "nubbase/strings.h"

namespace {

TEST(Locale, FolderBesideTheInstallationForTheLanguage) {
  // Stops here if the environment was not prepared, since the folder is fixed by its first use.
  ASSERT_STREQ(getenv("HARLUND_ATELER_LANGUAGE"), "fr");
  EXPECT_EQ(std::u16string(NubGetLocale()), u"fr");
  const SString expected((std::string(MRV_INSTALL_DIR) + "/Locale/fr/").c_str());
  EXPECT_EQ(std::u16string(NubGetLocaleDir()), expected);
  // Kept for the life of the process.
  setenv("HARLUND_ATELER_LANGUAGE", "de", 1);
  // The name is read afresh at each of these calls, while the folder stays as first computed.
  EXPECT_EQ(std::u16string(NubGetLocale()), u"de");
  EXPECT_EQ(std::u16string(NubGetLocaleDir()), expected);
  setenv("HARLUND_ATELER_LANGUAGE", "fr", 1);
}

TEST(Locale, ProgramsOwnTextsWithoutAResourceModule) {
  NubSetResourceHandle(nullptr);
  char16_t buffer[16];
  // NubLoadString returns the length, 8, whereas LoadString below returns 1 for success.
  EXPECT_EQ(NubLoadString(1, buffer, 16), 8);
  EXPECT_EQ(std::u16string(buffer), u"own text");
  SString s;
  EXPECT_EQ(s.LoadString(1), 1);
  EXPECT_EQ(s, u"own text");
  EXPECT_EQ(s.LoadString(2), 0);
}

}  // namespace
