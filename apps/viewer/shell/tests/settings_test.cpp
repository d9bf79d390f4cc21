// The display settings and the suite configuration over a scratch profile: options, radio groups,
// drawing attributes, the texts the profile holds them in, and the order values are found in
// (user file, machine file, default).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvshell/display_settings.h"
#include "mvshell/suite_config.h"
#include "platform/settings.h"
#include "winkit/document.h"
#include "winkit/profile.h"

namespace mvshell_test {
namespace {

using mvshell::CDisplaySettings;
using mvshell::CDrawAttribute;
using mvshell::CSuiteConfiguration;

constexpr const char* kViewerKey = "Software\\Harlund\\Morvane\\6.6\\Viewer";
constexpr const char* kOptions = "Software\\Harlund\\Morvane\\6.6\\Viewer\\Options";
constexpr const char* kColors = "Software\\Harlund\\Morvane\\6.6\\Viewer\\Colors";
constexpr const char* kMsvc = "Software\\Harlund\\Morvane\\6.6\\Msvc";

// A class of the view-class map, registered as a later view would register itself.
class CDomainMetricTable : public winkit::Object {
 public:
  static const winkit::RuntimeClass kClass;
  const winkit::RuntimeClass& GetRuntimeClass() const override { return kClass; }
};
// The tests below compare class records by address, so this single definition is what a lookup has
// to return.
const winkit::RuntimeClass CDomainMetricTable::kClass{"CDomainMetricTable", &winkit::Object::kClass,
                                                      nullptr};

// Gives each test its own scratch folder, store, profile and class registry. The settings under
// test are made as locals in the test bodies, so they are gone before the registry and the profile
// they were given.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() { Reopen(); }
  // The profile over the scratch files as they are now.
  void Reopen() {
    // The store goes first because the profile is constructed from it. A reference to the old
    // store or profile must not be kept across this call, which User and Machine make too.
    store_ = std::make_unique<plat::SettingsStore>(scratch_ / "machine.ini", scratch_ / "user.ini");
    profile_ = std::make_unique<winkit::Profile>(*store_);
  }
  void Machine(const std::string& text) {
    scratch_.Write("machine.ini", text);
    Reopen();
  }
  void User(const std::string& text) {
    scratch_.Write("user.ini", text);
    Reopen();
  }
  // Every call gives an independent object, but all of them share the fixture's registry, so a
  // class added to classes_ later is visible to settings made earlier.
  std::unique_ptr<CDisplaySettings> MakeSettings() {
    return std::make_unique<CDisplaySettings>(classes_, kViewerKey, "/opt/morvane/bin");
  }

  mrv::test::ScratchDir scratch_{"mvviewshell_settings"};
  std::unique_ptr<plat::SettingsStore> store_;
  std::unique_ptr<winkit::Profile> profile_;
  winkit::ClassRegistry classes_;
};

TEST_F(SettingsTest, OptionsAreUnsetUntilSetAndRadioGroupsFindTheirFirstMemberOn) {
  auto settings = MakeSettings();
  // -1 stands for an option nobody has set, which is different from 0, an option set to off. The
  // next two lines check that storing 0 does not read back as unset.
  EXPECT_EQ(settings->GetOption(32903), -1);
  settings->SetOption(32903, 0);
  EXPECT_EQ(settings->GetOption(32903), 0);

  struct Case {
    std::vector<std::pair<uint32_t, int32_t>> set;
    int found;
  };
  // A group is a list of ids closed by 0, and the result is a position in that list, not an id.
  // With 32903 set to 1 the answer is 1, because 32903 is the second entry.
  const std::vector<uint32_t> group = {32902, 32903, 32904, 0};
  // The cases fix what counts as on: unset (-1) and 0 do not, while 2 does. When 32902 and 32904
  // are both on, the earlier one wins and gives 0.
  for (const Case& c : std::vector<Case>{{{{32903, 1}}, 1},
                                         {{}, -1},
                                         {{{32902, 0}, {32903, 0}, {32904, 0}}, -1},
                                         {{{32902, 1}, {32904, 1}}, 0},
                                         {{{32904, 2}}, 2}}) {
    // New settings for each case, since options set by one case would otherwise still be on in the
    // next.
    auto fresh = MakeSettings();
    for (const auto& [id, value] : c.set) fresh->SetOption(id, value);
    EXPECT_EQ(fresh->FindSetOption(group), c.found);
  }
  // A group with nothing before its terminator, and one without even the terminator, both give -1
  // instead of reading past the end.
  EXPECT_EQ(settings->FindSetOption({0}), -1);
  EXPECT_EQ(settings->FindSetOption({}), -1);
}

TEST_F(SettingsTest, DrawAttributesHaveTheirDefaultsAndIdsWithoutOneShareTheEmptyRecord) {
  auto settings = MakeSettings();
  EXPECT_EQ(settings->Colors().size(), 25u);
  // An id without a record gives a shared empty record from one getter and null from the other, so
  // only FindDrawAttribute tells whether a record exists. 65577 is 65536 + 41, and 41 does have a
  // record, so this also shows that ids are not cut to 16 bits.
  for (uint32_t id : {40u, 45u, 49u, 50u, 51u, 52u, 71u, 65577u}) {
    EXPECT_EQ(&settings->GetDrawAttribute(id), &CDisplaySettings::EmptyAttribute()) << id;
    EXPECT_EQ(settings->FindDrawAttribute(id), nullptr) << id;
  }
  // Kept as a reference on purpose: the end of the test edits the record through FindDrawAttribute
  // and expects to see the change here.
  const CDrawAttribute& notCovered = settings->GetDrawAttribute(54);
  EXPECT_TRUE(notCovered.m_bHasPen);
  EXPECT_EQ(notCovered.m_logPen.style, 2u);  // dot
  EXPECT_EQ(notCovered.m_logPen.color, winkit::Rgb(255, 0, 0));
  EXPECT_FALSE(notCovered.m_bHasBrush);
  const CDrawAttribute& outer = settings->GetDrawAttribute(41);
  EXPECT_FALSE(outer.m_bHasPen);
  EXPECT_TRUE(outer.m_bHasBrush);
  EXPECT_EQ(outer.m_logBrush.color, winkit::Rgb(128, 128, 0));
  // Edited in place: a reference taken before sees the change.
  settings->FindDrawAttribute(54)->m_logPen.color = winkit::Rgb(1, 2, 3);
  EXPECT_EQ(notCovered.m_logPen.color, winkit::Rgb(1, 2, 3));
}

TEST_F(SettingsTest, LoadOptionsReadsLeadingNumbersAndDisplayFields) {
  // Covers the three number forms: text after the digits is ignored (12), text without digits
  // gives 0 rather than unset, and a stored -1 is kept.
  User(std::string("[") + kOptions +
       "]\n32903=12 (Displays the components' short names)\n32905=x\n1018=-1\n"
       "ShowFunctionFields=No.,,Name,v(G)\nShowClassFields=\n");
  auto settings = MakeSettings();
  settings->LoadOptions(*profile_, "Options");
  EXPECT_EQ(settings->GetOption(32903), 12);
  EXPECT_EQ(settings->GetOption(32905), 0);
  // By value this looks the same as an unset option; the size check that follows is what shows
  // that 1018 was stored.
  EXPECT_EQ(settings->GetOption(1018), -1);
  // The display fields are no options.
  EXPECT_EQ(settings->Options().size(), 3u);
  // List 4 comes from ShowFunctionFields. The empty piece between the two commas of "No.,,Name" is
  // dropped and leaves no blank column.
  EXPECT_EQ(settings->GetColumnNameList(4), (std::vector<std::string>{"No.", "Name", "v(G)"}));
  // List 2 comes from ShowClassFields, whose value is empty, so the default columns are used.
  EXPECT_EQ(settings->GetColumnNameList(2), (std::vector<std::string>{"No.", "Name"}));
}

TEST_F(SettingsTest, WithoutAStoredSectionOptionsStayUnsetAndFieldsTakeTheirDefault) {
  auto settings = MakeSettings();
  settings->LoadOptions(*profile_, "Options");
  EXPECT_TRUE(settings->Options().empty());
  EXPECT_EQ(settings->GetColumnNameList(4), (std::vector<std::string>{"No.", "Name"}));
  EXPECT_EQ(settings->GetColumnNameList(1), (std::vector<std::string>{"No.", "Name"}));
  // Not loaded: the suite configuration holds nothing yet.
  EXPECT_EQ(settings->SuiteConfiguration().QualityModel(), "");
}

TEST_F(SettingsTest, LoadColorsFillsExistingRecordsUpToTheFirstMismatch) {
  // The lines differ in how far they can be read: 56 ends after the pen, 43 has both parts, 49 and
  // 65577 name no record, and 42 has no text at all. Pen numbers are style, width and colour;
  // brush numbers are style, colour and hatch.
  User(std::string("[") + kColors +
       "]\n56=[Pen]:0,3,65280 (Not covered arcs)\n"
       "43=[Pen]:1,0,255; [Brush]:2,16711680,4 (Good/Min-Max values)\n"
       "49=[Pen]:0,0,0; [Brush]:0,0,0\n"
       "65577=[Pen]:4,4,4; [Brush]:4,4,4\n"
       "42=\n");
  auto settings = MakeSettings();
  // A copy, not a reference: compared with a reference, the record would be checked against itself
  // after loading and the test could not fail.
  const CDrawAttribute before42 = settings->GetDrawAttribute(42);
  settings->LoadColors(*profile_, "Colors");
  const CDrawAttribute& pen = settings->GetDrawAttribute(56);
  EXPECT_EQ(pen.m_logPen.style, 0u);
  EXPECT_EQ(pen.m_logPen.widthX, 3);
  EXPECT_EQ(pen.m_logPen.color, 65280u);
  EXPECT_EQ(pen.m_logBrush.style, 0u);
  EXPECT_EQ(pen.m_logBrush.color, 0u);
  EXPECT_FALSE(pen.m_bHasBrush);  // flags keep their defaults
  const CDrawAttribute& both = settings->GetDrawAttribute(43);
  EXPECT_EQ(both.m_logPen.style, 1u);
  EXPECT_EQ(both.m_logBrush.style, 2u);
  EXPECT_EQ(both.m_logBrush.color, 16711680u);
  EXPECT_EQ(both.m_logBrush.hatch, 4);
  // No record is added, and an id past 16 bits is not the record of its low bits.
  EXPECT_EQ(settings->FindDrawAttribute(49), nullptr);
  // 41 is what remains of 65577 in 16 bits. Had the id been cut, this record would now hold the
  // 4,4,4 of that line as its pen style and brush colour.
  const CDrawAttribute& outer = settings->GetDrawAttribute(41);
  EXPECT_EQ(outer.m_logPen.style, 0u);
  EXPECT_EQ(outer.m_logBrush.color, winkit::Rgb(128, 128, 0));
  // The empty line for 42 must leave the brush colour as it was before loading.
  EXPECT_EQ(settings->GetDrawAttribute(42).m_logBrush.color, before42.m_logBrush.color);
}

TEST_F(SettingsTest, FindEntryByNameIgnoresCaseAndGetViewClassFollowsTheRegistry) {
  auto settings = MakeSettings();
  EXPECT_EQ(settings->GetViewClass(32814), nullptr);  // not registered yet
  ASSERT_TRUE(classes_.Add(CDomainMetricTable::kClass));
  // The same settings object answered null two lines earlier, so the registry is consulted at each
  // call and the result is not fixed when the settings are made.
  EXPECT_EQ(settings->GetViewClass(32814), &CDomainMetricTable::kClass);
  EXPECT_EQ(settings->FindEntryByName(L"cdomainmetrictable"), &CDomainMetricTable::kClass);
  // One letter more than the registered name: the whole name has to match, not just its beginning.
  EXPECT_EQ(settings->FindEntryByName(L"CDomainMetricTables"), nullptr);
  EXPECT_EQ(settings->GetViewClass(32899), nullptr);
  EXPECT_EQ(mvshell::ViewClassTable().size(), 30u);
}

TEST_F(SettingsTest, SavedSettingsLoadBackTheSameAndWriteTheGoldenText) {
  auto settings = MakeSettings();
  settings->SetOption(32903, 1);
  settings->SetOption(1017, 0);
  settings->SetOption(1008, 1);  // no string resource: empty parentheses
  // GetColumnNameList returns a reference, so assigning to it changes the settings themselves.
  settings->GetColumnNameList(4) = {"No.", "Name", "v(G)"};
  settings->GetColumnNameList(2) = {};
  settings->FindDrawAttribute(56)->m_logPen.widthX = 7;
  // New settings hold no suite values. Loading from the still empty profile fills in the defaults
  // before anything is saved.
  settings->SuiteConfiguration().Load(*profile_, "/opt/morvane/bin");
  settings->SaveOptions(*profile_, "Options");
  settings->SaveColors(*profile_, "Colors");
  // The whole file is compared, so a change to the order, the spacing or the texts in parentheses
  // also needs a change to saved_settings.ini.
  EXPECT_EQ(mrv::test::ReadFile(scratch_ / "user.ini"),
            mrv::test::ReadFile(std::string(MRV_SOURCE_DIR) +
                                "/apps/viewer/shell/tests/data/saved_settings.ini"));

  // A new store makes the second half read what reached the file, not what the first store may
  // still hold in memory.
  Reopen();
  auto loaded = MakeSettings();
  loaded->LoadOptions(*profile_, "Options");
  loaded->LoadColors(*profile_, "Colors");
  EXPECT_EQ(loaded->Options(), settings->Options());
  EXPECT_EQ(loaded->GetColumnNameList(4), settings->GetColumnNameList(4));
  // An empty list is written empty and loads as the default.
  EXPECT_EQ(loaded->GetColumnNameList(2), (std::vector<std::string>{"No.", "Name"}));
  // The pen and brush flags are left out, because loading does not set them; they keep their
  // defaults.
  for (const auto& [id, record] : settings->Colors()) {
    const CDrawAttribute& back = loaded->GetDrawAttribute(id);
    EXPECT_EQ(back.m_logPen.style, record->m_logPen.style) << id;
    EXPECT_EQ(back.m_logPen.widthX, record->m_logPen.widthX) << id;
    EXPECT_EQ(back.m_logPen.color, record->m_logPen.color) << id;
    EXPECT_EQ(back.m_logBrush.style, record->m_logBrush.style) << id;
    EXPECT_EQ(back.m_logBrush.color, record->m_logBrush.color) << id;
    EXPECT_EQ(back.m_logBrush.hatch, record->m_logBrush.hatch) << id;
  }
  // This object's suite configuration is never loaded directly here, so the value shows that
  // loading the stored settings loads it as well, with the folder given in MakeSettings.
  EXPECT_EQ(loaded->SuiteConfiguration().QualityModel(), "/opt/morvane/bin/../ref/default.ref");
}

// ---- suite configuration

TEST_F(SettingsTest, SuiteConfigurationWithoutKeysTakesItsDefaults) {
  CSuiteConfiguration suite;
  suite.Load(*profile_, "/opt/morvane/bin");
  // The default is the given folder with a relative tail appended; the ".." is not resolved.
  EXPECT_EQ(suite.QualityModel(), "/opt/morvane/bin/../ref/default.ref");
  EXPECT_EQ(*suite.FindString("General", "AnalyzeIf"), "/mcc");
  EXPECT_EQ(*suite.FindString("Install", "Bin Directory"), "/opt/morvane/bin");
  EXPECT_EQ(*suite.FindInteger("Mrv_c", "Expand Macro"), 1);
  EXPECT_EQ(*suite.FindInteger("Msvc", "Rebuild All"), 0);
  // Lookup depends on the type: a value that exists as a string gives null when asked for as an
  // integer.
  EXPECT_EQ(suite.FindInteger("Msvc", "Make"), nullptr);  // a string
}

TEST_F(SettingsTest, SuiteConfigurationReadsTheUserKeyThenTheMachineKeyAndSavesAllToTheUser) {
  // The machine file holds good values for everything the user's key lacks or has in a bad form.
  // The spaces around the quality model's path have to be trimmed on reading.
  Machine(std::string("[") + kMsvc +
          "]\nMake=make -s\nPlatform=Linux\nRebuild All=dword:00000001\n"
          "[Software\\Harlund\\Morvane\\6.6\\Viewer]\nQuality Model=  /srv/models/team.ref \n");
  // The user's key exists, lacks Make, and holds Platform and Rebuild All in unreadable forms.
  User(std::string("[") + kMsvc +
       "]\nPlatform=hex:01\nRebuild All=hex:01,02,03,04,05\nCompile=dword:00000000\n"
       "Compile Instr=hex:00,00,00,00\nCompile Rev=2\n");
  CSuiteConfiguration suite;
  suite.Load(*profile_, "/bin");
  // The fallback works value by value: the user's key exists but has no Make, so the machine's is
  // taken.
  EXPECT_EQ(*suite.FindString("Msvc", "Make"), "make -s");
  EXPECT_EQ(*suite.FindString("Msvc", "Platform"), "Linux");
  EXPECT_EQ(*suite.FindInteger("Msvc", "Rebuild All"), 1);  // 5 bytes: the machine's
  EXPECT_EQ(*suite.FindInteger("Msvc", "Compile"), 0);
  // Four raw bytes are accepted as an integer, unlike the five of Rebuild All.
  EXPECT_EQ(*suite.FindInteger("Msvc", "Compile Instr"), 0);
  // The character and its terminator take two bytes each: 32 00 00 00, four in all. Read with the
  // lowest byte first that is 0x32, or 50, not 2.
  EXPECT_EQ(*suite.FindInteger("Msvc", "Compile Rev"), 0x32);  // "2" as 16-bit text, terminated
  EXPECT_EQ(suite.QualityModel(), "/srv/models/team.ref");

  suite.Save(*profile_);
  // Opened without machine.ini, so a value found here must have been written to the user's file.
  // Make, for one, stood only in the machine's file before the save.
  const plat::SettingsStore userOnly("", scratch_ / "user.ini");
  EXPECT_EQ(userOnly.Get(kMsvc, "Make"), "make -s");
  EXPECT_EQ(userOnly.Get(kMsvc, "Compile"), "hex:00,00,00,00");
  // The integer 1 as four bytes, lowest first. It replaces the user's five bytes with the value
  // that was taken from the machine.
  EXPECT_EQ(userOnly.Get(kMsvc, "Rebuild All"), "hex:01,00,00,00");
  EXPECT_EQ(userOnly.Get("Software\\Harlund\\Morvane\\6.6\\Viewer", "Quality Model"),
            "/srv/models/team.ref");
  // Every value is written, "Exclude" just before "MakeIf".
  const std::vector<std::string> general =
      userOnly.ValueNames("Software\\Harlund\\Morvane\\6.6\\General");
  // Neither file has a General key, so all nine are defaults that the save wrote out.
  EXPECT_EQ(general.size(), 9u);
  const std::string text = mrv::test::ReadFile(scratch_ / "user.ini");
  // Positions in the raw text are compared because the order of the lines is part of what is
  // checked: NrmwIf, then Exclude, then MakeIf.
  EXPECT_LT(text.find("Exclude=NOMORVANE"), text.find("MakeIf=/mmk"));
  EXPECT_LT(text.find("NrmwIf=/mrc"), text.find("Exclude=NOMORVANE"));
}

}  // namespace
}  // namespace mvshell_test
