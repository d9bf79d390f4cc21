/*
 * Checks how help references are resolved and shown. Help_GetReference turns "topic/name" into a
 * location, reading the topic's index file when it needs one, and Help_Display hands the location
 * to an opener program. The fixture sets up a scratch installation, environment variables and a
 * settings store, and resets the Fast_ and Msg_ state around each test. Tests use topics of their
 * own, since a topic's index is looked for just once.
 */
#include <gtest/gtest.h>

#include <platform/settings.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "mrv_test/support.h"
#include "settings_internal.h"
#include "vmcore/exception.h"
#include "vmcore/fast.h"
#include "vmcore/help.h"
#include "vmcore/msg.h"

namespace fs = std::filesystem;

namespace {

class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    root = scratch.Path();
    fs::create_directories(root / "help/en");
    store = std::make_unique<plat::SettingsStore>((root / "machine.ini").string(),
                                                  (root / "user.ini").string());
    Fast_UseSettingsStore(store.get());
    Fast_ResetState();
    Msg_ResetState();
    setenv("VMH_HOME", root.c_str(), 1);
    Fast_InstalDirVar("VMH_HOME");
    // The scratch installation holds no messages, while the tests compare message texts, so the
    // path names the installed ones.
    setenv("VM_MSG_PATH", (fs::path(MRV_INSTALL_DIR) / "msg").c_str(), 1);
    unsetenv("VM_LANG");
    unsetenv(HELP_OPENER_SETTING);
  }
  void TearDown() override {
    unsetenv("VMH_HOME");
    unsetenv("VM_MSG_PATH");
    unsetenv(HELP_OPENER_SETTING);
    Msg_ResetState();
    Fast_ResetState();
    // The store dies with the fixture after this, so Fast_ must let go of it first.
    Fast_UseSettingsStore(nullptr);
  }
  void Index(const std::string& topic, const std::string& text) {
    std::ofstream(root / "help/en" / (topic + "_index")) << text;
  }
  static std::string Get(const char* reference) {
    const char* location = Help_GetReference(reference);
    return location ? location : "<null>";
  }
  // Text of the EX_HELP that body raises, or "" when it raises nothing.
  template <class F>
  static std::string Raised(F body) {
    std::string text;
    Exception_Protect(body, [&] {
      EXPECT_TRUE(_Exception_Raised(&EX_HELP));
      text = Exception_Text();
    });
    return text;
  }
  static std::string Read(const fs::path& p) { return mrv::test::ReadFile(p); }
  mrv::test::ScratchDir scratch{"vmcore_help"};
  fs::path root;
  std::unique_ptr<plat::SettingsStore> store;
};

TEST_F(Help, IndexEntriesGiveLocations) {
  Index("audit",
        "HELP INDEX 1.0 DATA\n"
        "/* metrics page */ FILE Metrics \"metrics.htm\"\n"
        "\tURL Site \"http://host/p?q=\"\"v\"\"\"\n"
        "FILE \"quoted\" \"x.htm\" junk FILE Rules \"rules.htm\"\n");
  // A FILE location is put under the topic's directory and gets the name as its anchor; a URL is
  // taken as it stands, with each doubled quote read as one. The entry with a quoted name declares
  // nothing, and reading goes on to Rules after it.
  std::string help = Fast_GetInstalSubDir("help");
  EXPECT_EQ(Get("audit/Metrics"), "file://" + help + "/en/audit/metrics.htm#Metrics");
  EXPECT_EQ(Get("audit/Site"), "http://host/p?q=\"v\"");
  EXPECT_EQ(Get("audit/Rules"), "file://" + help + "/en/audit/rules.htm#Rules");
  EXPECT_EQ(Get("audit/quoted"), "<null>");
  EXPECT_EQ(Get("audit/Missing"), "<null>");
}

TEST_F(Help, IndexVersionAndHeader) {
  struct Case {
    const char* topic;
    const char* text;
    bool declares;
  } cases[] = {
      {"v15", "HELP INDEX 1.5 DATA URL K \"loc\"", false},
      {"v09", "HELP INDEX 0.9 DATA URL K \"loc\"", true},
      {"v10", "HELP INDEX 1 DATA URL K \"loc\"", true},
      {"vxx", "HELP INDEX x DATA URL K \"loc\"", false},
      {"nodata", "HELP INDEX 1.0 URL K \"loc\"", false},
      {"noindex", "HELP 1.0 DATA URL K \"loc\"", false},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh topic for its index to be read. Versions 0.9 and 1 are accepted;
    // 1.5, a version that is no number, or a missing INDEX or DATA drops the whole index.
    Index(c.topic, c.text);
    EXPECT_EQ(Get((std::string(c.topic) + "/K").c_str()), c.declares ? "loc" : "<null>") << c.topic;
  }
}

TEST_F(Help, EachTopicIndexIsReadOnce) {
  EXPECT_EQ(Get("late/K"), "<null>");
  Index("late", "HELP INDEX 1.0 DATA URL K \"loc\"");
  EXPECT_EQ(Get("late/K"), "<null>");  // the topic was already looked for
  Help_SetReference("late/K", "mine");
  EXPECT_EQ(Get("late/K"), "mine");

  // An index read later replaces what the program declared before.
  Help_SetReference("repl/K", "program");
  Index("repl", "HELP INDEX 1.0 DATA URL K \"index\"");
  // K is already declared, so this lookup needs no index. The miss on Other makes the index be
  // read, and its K then replaces the program's.
  EXPECT_EQ(Get("repl/K"), "program");
  EXPECT_EQ(Get("repl/Other"), "<null>");
  EXPECT_EQ(Get("repl/K"), "index");
}

TEST_F(Help, UnknownReferenceRaises) {
  EXPECT_EQ(Get("nothing"), "<null>");
  EXPECT_EQ(Raised([] { Help_Display("nothing"); }), "No help is available for 'nothing'");
}

TEST_F(Help, OpenerReceivesTheLocationAsOneArgument) {
  fs::path opener = root / "opener.sh";
  // The script records its argument count and first argument; a shell splitting the location at
  // blanks or at the ';' would change them.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '"
                        << (root / "opened").string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  setenv(HELP_OPENER_SETTING, opener.c_str(), 1);
  Index("guide",
        "HELP INDEX 1.0 DATA FILE \"Start Here\" \"a b.htm\" FILE Start \"a b;touch x.htm\"");
  EXPECT_EQ(Raised([] { Help_Display("guide/Start"); }), "");
  std::string help = Fast_GetInstalSubDir("help");
  EXPECT_EQ(Read(root / "opened"), "1\nfile://" + help + "/en/guide/a b;touch x.htm#Start\n");
  // Had a shell acted on the ';', touch would have made this file in the current directory.
  EXPECT_FALSE(fs::exists("x.htm#Start"));
}

TEST_F(Help, OpenerFromTheSettingsStore) {
  fs::path opener = root / "store-opener.sh";
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > '" << (root / "opened").string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  // SetUp cleared the environment variable, so the opener has to come from the store.
  ASSERT_EQ(Fast_WriteFastSubkey(HELP_OPENER_SETTING, opener.c_str()), 1);
  EXPECT_EQ(Raised([] { Help_DisplayReference("http://example/x"); }), "");
  EXPECT_EQ(Read(root / "opened"), "http://example/x\n");
}

TEST_F(Help, FailingOpenerRaises) {
  setenv(HELP_OPENER_SETTING, "false", 1);
  EXPECT_EQ(Raised([] { Help_DisplayReference("file:///x.htm"); }),
            "Cannot show the help: 'false file:///x.htm' failed");
  setenv(HELP_OPENER_SETTING, (root / "no-such-opener").c_str(), 1);
  EXPECT_NE(Raised([] { Help_DisplayReference("loc"); }), "");
}

}  // namespace
