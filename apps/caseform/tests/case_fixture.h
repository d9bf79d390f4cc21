// What the tests of the main window share: the form over scratch folders, a fake /proc, a
// scripted DialogDriver, machine settings with the regions' addresses, and a recording of how the
// program was asked to end.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caseform/main_form.h"
#include "caseform/texts.h"
#include "fake_product.h"
#include "fake_recorder.h"
#include "mrv_test/support.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"
#include "winkit/test_env.h"

namespace caseform::test {

using winkit::Answer;
using winkit::QuestionKind;

// The tool's texts, read once.
const CCaseTexts& Texts();

// A product whose model is loaded or not.
inline std::shared_ptr<CProductApp> Product(const mrv::test::ScratchDir& scratch, bool project) {
  // The two variants differ only in the project.Name line, and both go to the same product.txt in
  // the scratch folder.
  return std::make_shared<test::CFakeProduct>(
      scratch.Write("product.txt", project ? "version=7.5\nproject.Name=pump\n" : "version=7.5\n"));
}

// The form with its model-file step counted.
class TestForm : public CCaseMain {
 public:
  using CCaseMain::CCaseMain;
  int modelFiles = 0;
  int workareaFiles = 0;
  std::vector<bool> submitted;
  std::vector<std::string> played;

 protected:
  // The call is counted whether or not the real step runs. One switch, realModelFiles, governs
  // both this step and AddWorkareaFiles.
  void AddModelFiles() override {
    ++modelFiles;
    if (realModelFiles) CCaseMain::AddModelFiles();
  }
  void AddWorkareaFiles() override {
    ++workareaFiles;
    if (realModelFiles) CCaseMain::AddWorkareaFiles();
  }
  void PlayRecording(const std::string& movie) override {
    played.push_back(movie);
    if (realPlay) CCaseMain::PlayRecording(movie);
  }
  // With recordOnly at its default, a request is noted here with its textOnly flag and goes no
  // further; a test that wants the real one clears the flag first.
  void SubmitRequest(bool textOnly) override {
    submitted.push_back(textOnly);
    if (!recordOnly) CCaseMain::SubmitRequest(textOnly);
  }
  void SendMail(const std::string& subject, const std::string& body,
                const std::string& attachment) override {
    mails.push_back({subject, body, attachment});
    if (realMail) CCaseMain::SendMail(subject, body, attachment);
  }

 public:
  // Start runs OnLoad before it hands the form out, so a switch set on the returned form affects
  // only what happens after loading.
  bool recordOnly = true;
  bool realPlay = false;
  bool realMail = false;
  bool realModelFiles = false;
  std::vector<std::vector<std::string>> mails;
};

inline constexpr char kComponents[] =
    "\"C01\",\"Editor\"\n\"C02\",\"Code generator\"\n\"C03\",\"Browser\"\n";

class CaseFormTest : public ::testing::Test {
 protected:
  CaseFormTest()
      : scratch_("caseform_form"),
        dialogs_([this](const std::string& what) { unexpected_.push_back(what); }),
        store_(scratch_ / "machine.ini", scratch_ / "user.ini"),
        profile_(store_),
        app_("caseform", dialogs_, profile_, winkit::test::WidgetEnv::Get().Fonts(),
             winkit::test::WidgetEnv::Get().Metrics()) {
    // The proc folder starts empty, so the form sees no processes until AddProcess makes some.
    std::filesystem::create_directories(scratch_.Path() / "program");
    std::filesystem::create_directories(scratch_.Path() / "proc");
    scratch_.Write("os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    scratch_.Write("machine.ini",
                   "[Software\\Harlund\\Caseform\\Recipients]\nEMEA=emea@support.example\n"
                   "APAC=apac@support.example\nAmericas=americas@support.example\n");
  }
  // The macro streams its message only on failure, so front() is not reached with an empty list.
  // This catches questions nobody expected; tests check with dialogs_.Finished() that the expected
  // ones were used up.
  ~CaseFormTest() override { EXPECT_TRUE(unexpected_.empty()) << unexpected_.front(); }

  // A form over the scratch folders, started with a command line.
  std::unique_ptr<TestForm> Start(const std::string& line, bool expectRunning = true) {
    // Plain values such as tempFolder_ and opener_ are copied into the setup here, so a test sets
    // them before Start. The lambdas capture the fixture instead and see later changes to env_ or
    // product_.
    CCaseSetup setup;
    setup.commandLine = line;
    setup.programFolder = scratch_ / "program";
    setup.procRoot = scratch_ / "proc";
    setup.osRelease = scratch_ / "os-release";
    setup.prefsFolder = scratch_ / "config/Quenby/Tarvo/";
    setup.build = [] { return "6.1.0-18-amd64"; };
    setup.tempFolder = tempFolder_;
    // Looks only in env_, never in the real environment. A name set to an empty string is returned
    // as such, while a missing one gives nullopt.
    setup.env = [this](const std::string& name) -> std::optional<std::string> {
      auto it = env_.find(name);
      if (it == env_.end()) return std::nullopt;
      return it->second;
    };
    setup.settings = &store_;
    setup.launcher.opener = opener_;
    setup.runningProduct = [this] { return product_; };
    // Only records the exit code, so the test goes on and can still inspect the form after the
    // program asked to end.
    setup.endProgram = [this](int code) { ended_.push_back(code); };
    setup.snapshotWait = 0;
    setup.makeRecorder = [this] {
      auto recorder = std::make_unique<CFakeRecorder>();
      // Ownership passes to the caller; recorder_ is just a view of the newest one and is valid
      // only while that owner keeps it.
      recorder_ = recorder.get();
      return recorder;
    };
    setup.makePlayer = [this] {
      auto player = std::make_unique<CFakePlayer>();
      // Copied when the player is made, so movieComments_ and playerOpens_ must be set before the
      // form asks for a player.
      player->comments = movieComments_;
      player->opens = playerOpens_;
      player_ = player.get();
      return player;
    };
    // Runs after all the defaults, so a test can replace any of them, and before the setup is
    // moved into the form.
    if (adjustSetup_) adjustSetup_(setup);
    auto form = std::make_unique<TestForm>(app_, Texts(), std::move(setup));
    // A mismatch is reported but does not stop the test; the form is returned either way, also for
    // a command line with which it should not keep running.
    EXPECT_EQ(form->OnLoad(), expectRunning);
    return form;
  }
  // Queues one scripted answer. Call it before the action that opens the dialog, since the answer
  // must be waiting when the question comes.
  void Expect(QuestionKind kind, const std::string& name, Answer answer) {
    dialogs_.Expect(kind, name, std::move(answer));
  }
  void ExpectMessage(const std::string& name, int button = winkit::kIdOk) {
    Expect(QuestionKind::kMessage, name, Answer::Button(button));
  }
  // Valid only after at least one question was asked, as back() needs a non-empty list.
  std::string LastText() const { return dialogs_.Asked().back().text; }
  std::string T(unsigned id) const { return Texts().Text(id); }
  // The values go into the XML unescaped, so they must not hold quotes, ampersands or angle
  // brackets. KDX_IS_INTERNAL stays N whatever region is passed.
  void WritePrefs(const std::string& region, const std::string& number, const std::string& mail) {
    std::filesystem::create_directories(scratch_.Path() / "config/Quenby/Tarvo");
    scratch_.Write("config/Quenby/Tarvo/prefs.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KDX_DETAILS>"
                   "<detail name=\"KDX_DETAILS\" value=\"" +
                       number +
                       "\"/>"
                       "<detail name=\"KDX_GEOGRAPHICAL_LOCATION\" value=\"" +
                       region +
                       "\"/>"
                       "<detail name=\"KDX_IS_INTERNAL\" value=\"N\"/>"
                       "<detail name=\"KDX_INTERNAL_EMAIL_ADDRESS\" value=\"" +
                       mail +
                       "\"/>"
                       "</KDX_DETAILS>\n");
  }
  // A product file naming only its product, under name in the scratch folder.
  std::string ProductFileAt(const std::string& name) {
    return scratch_.Write(name, "<caseform><L>Product</L><N>Cantrel</N></caseform>\n");
  }
  // The link's target need not exist, only its name is stored. Adding the same pid twice throws,
  // because the link is already there.
  void AddProcess(int pid, const std::string& exe) {
    std::filesystem::create_directories(scratch_.Path() / "proc" / std::to_string(pid));
    std::filesystem::create_symlink(exe, scratch_.Path() / "proc" / std::to_string(pid) / "exe");
  }

  // The order of these members matters: scratch_ comes first because tempFolder_ and store_ build
  // their paths from it, and app_ comes after the dialogs_ and profile_ it is given. Destruction
  // runs the other way round, so the folder goes last.
  mrv::test::ScratchDir scratch_;
  // Where the request's files go; empty: the program's own choice.
  std::string tempFolder_ = scratch_ / "temp dir/";
  std::vector<std::string> unexpected_;
  winkit::ScriptedDialogDriver dialogs_;
  plat::SettingsStore store_;
  winkit::Profile profile_;
  winkit::Application app_;
  std::map<std::string, std::string> env_;
  std::shared_ptr<CProductApp> product_;
  std::vector<int> ended_;
  // The standard command true does nothing and exits with success.
  std::string opener_ = "true";
  // The fakes the last form made, and the comments of the movies it plays.
  CFakeRecorder* recorder_ = nullptr;
  CFakePlayer* player_ = nullptr;
  std::vector<std::pair<int64_t, std::string>> movieComments_;
  bool playerOpens_ = true;
  // Changes a test makes to the setup of the forms it starts.
  std::function<void(CCaseSetup&)> adjustSetup_;
};

template <typename W>
W& Get(const CCaseMain& form, int32_t id) {
  W* w = form.Controls().ControlAs<W>(id);
  EXPECT_NE(w, nullptr) << id;
  return *w;
}

inline std::string Text(const CCaseMain& form, int32_t id) {
  if (auto* edit = form.Controls().ControlAs<QLineEdit>(id)) return edit->text().toStdString();
  if (auto* label = form.Controls().ControlAs<QLabel>(id)) return label->text().toStdString();
  if (auto* group = form.Controls().ControlAs<QGroupBox>(id)) return group->title().toStdString();
  if (auto* button = form.Controls().ControlAs<QAbstractButton>(id))
    return button->text().toStdString();
  return "<none>";
}

// isHidden tells whether the control itself was hidden, so it also works on a form that was never
// shown, where isVisible would be false for every control.
inline bool Hidden(const CCaseMain& form, int32_t id) { return form.Control(id)->isHidden(); }

inline std::vector<std::string> Items(const CCaseMain& form) {
  std::vector<std::string> items;
  for (int row = 0; row < form.Attachments().count(); ++row)
    items.push_back(form.Attachments().item(row)->text().toStdString());
  return items;
}

}  // namespace caseform::test
