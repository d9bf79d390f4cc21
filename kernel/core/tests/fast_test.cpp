/*
 * Checks where the settings code finds the installation directory and the program options:
 * environment, configuration file, settings store, per-user and site files, and the location of
 * the program itself. The looked-up values are kept in process-wide state, so the fixture clears
 * it before and after each test. It also points HOME and the settings store into a scratch
 * directory, which keeps the real user's settings out of the results.
 */
#include <gtest/gtest.h>

#include <platform/settings.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "mrv_test/support.h"
#include "settings_internal.h"
#include "vmcore/exception.h"
#include "vmcore/fast.h"

namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
 protected:
  // The old HOME has to be read before it is replaced. The name set last determines the option
  // files used below: .VMT_APP in the home directory and VMT_APP in the site directory.
  void SetUp() override {
    root = scratch.Path();
    fs::create_directories(root / "home");
    store = std::make_unique<plat::SettingsStore>((root / "machine.ini").string(),
                                                  (root / "user.ini").string());
    Fast_UseSettingsStore(store.get());
    Fast_ResetState();
    for (const char* v : {"FAST_CONFIG", "VMT_HOME", "VMT_OPT", "VMT_ENV", "VMT_NUM"}) unsetenv(v);
    savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", (root / "home").c_str(), 1);
    Fast_SetAppName("VMT_APP");
  }
  // The store is detached here because the member that owns it is destroyed after TearDown; the
  // settings code would otherwise keep a dangling pointer.
  void TearDown() override {
    setenv("HOME", savedHome.c_str(), 1);
    unsetenv("FAST_CONFIG");
    Fast_ResetState();
    Fast_UseSettingsStore(nullptr);
  }
  void Write(const fs::path& p, const std::string& text) { mrv::test::WriteFile(p, text); }
  // Declared before store, so it is destroyed after it.
  mrv::test::ScratchDir scratch{"vmcore_fast"};
  fs::path root;
  std::unique_ptr<plat::SettingsStore> store;
  std::string savedHome;
};

TEST_F(Settings, InstallationFromTheProgramLocation) {
  const char* dir = Fast_InstalDirVar("VMT_HOME");
  EXPECT_EQ(std::string(dir), fs::path(MRV_INSTALL_DIR).lexically_normal().string());
  EXPECT_EQ(std::string(Fast_GetInstalSubDir("msg")), std::string(dir) + "/msg");
  // The variable takes effect on the next call without a reset, so it outranks the directory
  // already found.
  setenv("VMT_HOME", "/opt/x", 1);
  EXPECT_STREQ(Fast_InstalDirVar("VMT_HOME"), "/opt/x");
  unsetenv("VMT_HOME");
}

// The reset in SetUp leaves no installation directory known, and asking for a subdirectory then
// raises instead of returning a partial path.
TEST_F(Settings, GettersRaiseBeforeTheInstallationIsKnown) {
  std::string text;
  Exception_Protect([] { Fast_GetInstalSubDir("msg"); }, [&] { text = Exception_Text(); });
  EXPECT_EQ(text, "Internal error: Fast_InstalDirVar not set");
  Exception_Protect([] { _Exception_Raise(&EX_FAST_INSTAL_VAR, "AUDIT_C_HOME"); },
                    [&] { text = Exception_Text(); });
  EXPECT_EQ(text, "Variable AUDIT_C_HOME must be set");
}

TEST_F(Settings, ConfigurationFileAndStoreGiveTheDirectory) {
  Write(root / "fast.cfg",
        "; comment\nVMT_HOME = /from/config\nFAST_CONFIG_DIR=" + (root / "site").string() + "\n");
  setenv("FAST_CONFIG", (root / "fast.cfg").c_str(), 1);
  EXPECT_STREQ(Fast_InstalDirVar("VMT_HOME"), "/from/config");
  unsetenv("FAST_CONFIG");
  // Forgets what the configuration file supplied, so that the answer below has to come from the
  // store.
  Fast_ResetState();
  ASSERT_EQ(Fast_WriteFastSubkey("VMT_HOME", "/from/store"), 1);
  EXPECT_STREQ(Fast_InstalDirVar("VMT_HOME"), "/from/store");
  char buffer[64];
  int size = sizeof buffer;
  EXPECT_EQ(Fast_ReadSetting("VMT_HOME", buffer, &size), 1);
  EXPECT_STREQ(buffer, "/from/store");
  // On input the size is the capacity of the buffer, on return the space needed. "/from/store" has
  // 11 characters and needs 12 with its terminator, so a capacity of 3 fails and reports 12.
  size = 3;
  EXPECT_EQ(Fast_ReadSetting("VMT_HOME", buffer, &size), 0);
  EXPECT_EQ(size, 12);
}

TEST_F(Settings, OptionSourcesInOrder) {
  // Blanks around the name and before the value are dropped, but those after the value are kept,
  // hence "a b  ". A line without '=' and one without a name are reported and skipped, and the
  // lines after them still count.
  Write(root / "home/.VMT_APP",
        "  VMT_OPT =  a b  \nVMT_ENV = file\nbad a\n= a\nVMT_NUM=42\nVMT_SITE = user\n");
  fs::create_directories(root / "site");
  Write(root / "site/VMT_APP", "VMT_SITE = site\nVMT_ONLY_SITE=s\n");
  // The site directory is found through this entry of the configuration file.
  Write(root / "fast.cfg", "FAST_CONFIG_DIR=" + (root / "site").string() + "\n");
  setenv("FAST_CONFIG", (root / "fast.cfg").c_str(), 1);
  setenv("VMT_ENV", "env", 1);
  // The capture surrounds the first lookup because that is when the option files are read and the
  // bad lines reported.
  testing::internal::CaptureStderr();
  EXPECT_STREQ(Fast_GetStringOption("VMT_OPT", "d"), "a b  ");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" : invalid definition\n\tbad a\n"), std::string::npos) << err;
  EXPECT_NE(err.find(" : invalid definition\n\t= a\n"), std::string::npos) << err;
  EXPECT_STREQ(Fast_GetStringOption("VMT_ENV", "d"), "env");
  EXPECT_EQ(Fast_GetIntOption("VMT_NUM", 7), 42);
  // Not yet returned, so the site file's value replaces the per-user one.
  EXPECT_STREQ(Fast_GetStringOption("VMT_ONLY_SITE", "d"), "s");
  EXPECT_STREQ(Fast_GetStringOption("VMT_SITE", "d"), "site");
  EXPECT_STREQ(Fast_GetStringOption("VMT_MISSING", "dflt"), "dflt");
  // The first definition stays: setting the option again does not replace it.
  Fast_SetStringOption("VMT_SET", "first");
  Fast_SetStringOption("VMT_SET", "second");
  EXPECT_STREQ(Fast_GetStringOption("VMT_SET", "d"), "first");
  unsetenv("VMT_ENV");
}

TEST_F(Settings, IntegerOptions) {
  struct Case {
    const char* value;
    int expected;
  };
  for (Case c : {Case{"42", 42}, Case{"-1", 7}, Case{"4x", 7}, Case{"", 0}}) {
    // Needed for each case, since an option that is already set keeps its first value: "42" would
    // otherwise answer for the later ones.
    Fast_ResetState();
    // Digits alone make a number here, so "-1" and "4x" both fall back to the default 7.
    Fast_SetStringOption("VMT_INT", c.value);
    EXPECT_EQ(Fast_GetIntOption("VMT_INT", 7), c.expected) << c.value;
  }
}

TEST_F(Settings, LongOptionLinesAreRead) {
  // Far longer than a usual line, to show that the value comes back whole and is not cut at a
  // buffer size.
  std::string value(5000, 'v');
  Write(root / "home/.VMT_APP", "VMT_LONG = " + value + "\n");
  EXPECT_EQ(std::string(Fast_GetStringOption("VMT_LONG", "")), value);
}

}  // namespace
