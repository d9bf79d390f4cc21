// The screen recording windows over a fake recorder and player: the toolbar's states and what
// each button asks of the recorder, comments, the settings window's checks and choices, the
// announcement's fading, and the player window with its navigator.
#include "caseform/cam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <filesystem>

#include "case_fixture.h"
#include "caseform/ids.h"

namespace caseform::test {
namespace {

using State = CCamToolbar::State;

// Finds a control of the modal window now open. EXPECT is used because ASSERT needs a function
// that returns void; without a modal dialog the result is null and the test goes on.
template <typename W>
W* ModalControl(int32_t id) {
  auto* dialog = dynamic_cast<winkit::Dialog*>(QApplication::activeModalWidget());
  EXPECT_NE(dialog, nullptr);
  return dialog ? dialog->Controls().ControlAs<W>(id) : nullptr;
}

void ClickModal(int32_t id) { ModalControl<QAbstractButton>(id)->click(); }

// Opens the windows under test through the main form and answers their dialogs in advance.
// Expected questions have to be queued before the click that raises them, because that click
// returns only after the question is answered.
class CamTest : public CaseFormTest {
 protected:
  CCamToolbar& OpenCam(CCaseMain& form) {
    Get<QAbstractButton>(form, cmdCam).click();
    EXPECT_NE(form.Cam(), nullptr);
    return *form.Cam();
  }
  std::string Movie(const std::string& name) const { return (scratch_.Path() / name).string(); }
  void ExpectMovieChooser(const std::string& path) {
    Expect(QuestionKind::kSaveFile, T(275), Answer::Path(path));
  }
  // The enabled buttons, in the order Record, Pause, Text, Settings, Stop.
  static std::string Buttons(const CCamToolbar& cam) {
    // One digit for a button: "10011" means Record, Settings and Stop are enabled, Pause and Text
    // are not.
    std::string on;
    for (int32_t id : {frmCam::cmdRecord, frmCam::cmdPause, frmCam::cmdText, frmCam::cmdSettings,
                       frmCam::cmdStop})
      on += cam.Control(id)->isEnabled() ? '1' : '0';
    return on;
  }
  // A double click on a listed movie.
  static void PlayListed(TestForm& form, const std::string& movie) {
    // Added only if missing, so the same movie can be played twice in a test.
    if (!form.attachColl.Has(movie)) form.AddAttachment(movie, "");
    // The double click acts on the current row, so the movie's row is selected first.
    for (int row = 0; row < form.Attachments().count(); ++row)
      if (form.Attachments().item(row)->text().toStdString() == movie)
        form.Attachments().setCurrentRow(row);
    form.OnListDblClick();
  }
  static void Click(const CCamToolbar& cam, int32_t id) {
    cam.Controls().ControlAs<QAbstractButton>(id)->click();
  }
  // Runs the settings window with steps played in it.
  void Settings(CCamToolbar& cam, std::function<void()> steps, int button = winkit::kIdOk) {
    Answer answer = Answer::Button(button);
    // The steps run while the settings window is open, so they can reach its controls through
    // ModalControl.
    answer.steps = std::move(steps);
    Expect(QuestionKind::kModal, "Cam &Settings", answer);
    Click(cam, frmCam::cmdSettings);
  }
};

// Walks through one full session: start, pause, resume, stop, then a second opening. The
// recorder's call list shows that Record starts a movie when idle but resumes it when paused.
TEST_F(CamTest, RecordPauseResumeStopAttachesTheMovie) {
  auto form = Start("");
  CCamToolbar& cam = OpenCam(*form);
  EXPECT_TRUE(form->isHidden());
  EXPECT_TRUE(cam.isVisible());
  EXPECT_EQ(Buttons(cam), "10011");
  EXPECT_EQ(cam.CurrentState(), State::kIdle);
  ASSERT_NE(cam.Announce(), nullptr);
  EXPECT_EQ(cam.Controls().ControlAs<QLabel>(frmCam::lblRecording)->text().toStdString(), T(378));
  EXPECT_EQ(cam.Control(frmCam::cmdText)->toolTip().toStdString(),
            "Click to enter comments during a video recording session");

  const std::string movie = Movie("take.fbr");
  // Old content makes the later size check mean something: 3 bytes before, 0 after.
  scratch_.Write("take.fbr", "old");
  ExpectMovieChooser(movie);
  Click(cam, frmCam::cmdRecord);
  EXPECT_EQ(dialogs_.Asked().back().filter, "Movie Files (*.fbr)|*.fbr");
  EXPECT_EQ(std::filesystem::file_size(movie), 0u);  // made (emptied) before recording
  EXPECT_EQ(recorder_->calls, std::vector<std::string>{"start " + movie});
  // While recording, Pause and Text are enabled and Record and Settings are not; Stop stays
  // enabled in both states.
  EXPECT_EQ(Buttons(cam), "01101");
  EXPECT_EQ(cam.CurrentState(), State::kRecording);
  EXPECT_TRUE(cam.BlinkTimer().isActive());

  Click(cam, frmCam::cmdPause);
  EXPECT_EQ(cam.CurrentState(), State::kPaused);
  // Paused has the same buttons as idle, so CurrentState is what tells them apart.
  EXPECT_EQ(Buttons(cam), "10011");
  EXPECT_FALSE(cam.BlinkTimer().isActive());
  EXPECT_TRUE(cam.Control(frmCam::lblRecording)->isHidden());

  Click(cam, frmCam::cmdRecord);  // resumes, no chooser
  EXPECT_EQ(cam.CurrentState(), State::kRecording);

  Click(cam, frmCam::cmdStop);
  EXPECT_EQ(recorder_->calls,
            (std::vector<std::string>{"start " + movie, "pause", "resume", "stop"}));
  EXPECT_EQ(Items(*form), std::vector<std::string>{movie});
  EXPECT_EQ(*form->attachColl.Find(movie), "Screen Recording");
  EXPECT_FALSE(form->isHidden());
  EXPECT_TRUE(cam.isHidden());

  // A second opening: the same toolbar, no announcement made again, Idle.
  CCamAnnounce* first = cam.Announce();
  EXPECT_EQ(&OpenCam(*form), &cam);
  EXPECT_EQ(cam.Announce(), first);
  EXPECT_EQ(Buttons(cam), "10011");
}

// Stop without a recording brings the form back and calls nothing on the recorder; Stop during a
// recording attaches the movie even when it is paused.
TEST_F(CamTest, StopAtOnceAttachesNothingAndStopWhilePausedAttaches) {
  auto form = Start("");
  CCamToolbar& cam = OpenCam(*form);
  Click(cam, frmCam::cmdStop);
  EXPECT_TRUE(Items(*form).empty());
  EXPECT_TRUE(recorder_->calls.empty());
  EXPECT_FALSE(form->isHidden());

  OpenCam(*form);
  ExpectMovieChooser(Movie("p.fbr"));
  Click(cam, frmCam::cmdRecord);
  Click(cam, frmCam::cmdPause);
  Click(cam, frmCam::cmdStop);
  // A paused recorder is resumed before it is stopped.
  EXPECT_EQ(recorder_->calls,
            (std::vector<std::string>{"start " + Movie("p.fbr"), "pause", "resume", "stop"}));
  EXPECT_EQ(Items(*form), std::vector<std::string>{Movie("p.fbr")});
}

// Cancel leaves the toolbar idle, while a refused path leads back to the chooser until a usable
// one comes.
TEST_F(CamTest, ChooserRefusalsAndCancel) {
  auto form = Start("");
  CCamToolbar& cam = OpenCam(*form);
  Expect(QuestionKind::kSaveFile, T(275), Answer::Button(winkit::kIdCancel));
  Click(cam, frmCam::cmdRecord);
  EXPECT_EQ(cam.CurrentState(), State::kIdle);
  EXPECT_TRUE(recorder_->calls.empty());

  // A listed path gives the duplicate message; a file that cannot be made text 276; both ask
  // again.
  ASSERT_TRUE(form->AddAttachment(Movie("listed.fbr"), "x"));
  // Queued in the order in which one click on Record asks for them: listed path, message, unusable
  // path, message, good path.
  ExpectMovieChooser(Movie("listed.fbr"));
  ExpectMessage(T(174));
  ExpectMovieChooser(Movie("no/such/folder.fbr"));
  ExpectMessage("caseform");
  ExpectMovieChooser(Movie("good.fbr"));
  Click(cam, frmCam::cmdRecord);
  // Index 4 counts from the cancelled chooser at 0: listed path 1, its message 2, impossible path
  // 3, message 4. The text is checked here because "caseform" alone does not tell which message
  // came.
  EXPECT_EQ(dialogs_.Asked()[4].text, T(276));
  EXPECT_EQ(recorder_->calls, std::vector<std::string>{"start " + Movie("good.fbr")});
}

// Text pauses the recorder, shows the comment window and resumes afterwards in all four cases; a
// comment is passed on only after OK with text in the field.
TEST_F(CamTest, CommentsAreAddedAfterTheRecordingResumes) {
  struct Case {
    const char* name;
    std::function<void()> steps;
    std::vector<std::string> comments;
  };
  auto type = [](const char* text) {
    ModalControl<QPlainTextEdit>(frmComment::txtComment)->setPlainText(QString::fromUtf8(text));
  };
  const Case cases[] = {
      {"ok",
       [&] {
         // The equals sign and the line break must reach the recorder unchanged.
         type("a=b\nline two");
         ClickModal(frmComment::cmdOK);
       },
       {"a=b\nline two"}},
      {"cancel",
       [&] {
         type("gone");
         ClickModal(frmComment::cmdCancel);
       },
       {}},
      {"closed",
       [&] {
         type("gone");
         QApplication::activeModalWidget()->close();
       },
       {}},
      {"empty", [] { ClickModal(frmComment::cmdOK); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case; the exact call list below relies on the recorder's log starting
    // empty with it.
    auto form = Start("");
    CCamToolbar& cam = OpenCam(*form);
    ExpectMovieChooser(Movie("c.fbr"));
    Click(cam, frmCam::cmdRecord);
    Answer answer = Answer::Button(winkit::kIdOk);
    answer.steps = [&c] {
      EXPECT_EQ(QApplication::activeModalWidget()->windowTitle().toStdString(),
                "Add Comment to Video Frame");
      c.steps();
    };
    Expect(QuestionKind::kModal, "Add Comment to Video Frame", answer);
    Click(cam, frmCam::cmdText);
    EXPECT_EQ(recorder_->comments, c.comments);
    EXPECT_EQ(cam.CurrentState(), State::kRecording);
    std::vector<std::string> calls{"start " + Movie("c.fbr"), "pause", "resume"};
    if (!c.comments.empty()) calls.push_back("comment");
    EXPECT_EQ(recorder_->calls, calls);
  }
}

// Text is cut at 199 characters: 250 come back as 199, and exactly 199 pass whole.
TEST_F(CamTest, CommentStopsAtTheLimit) {
  CCommentForm comment(app_, Texts());
  auto* edit = comment.Controls().ControlAs<QPlainTextEdit>(frmComment::txtComment);
  edit->setPlainText(QString(250, 'x'));
  EXPECT_EQ(comment.Text().size(), 199u);
  edit->setPlainText(QString(199, 'y'));
  EXPECT_EQ(comment.Text(), std::string(199, 'y'));
}

// Runs the settings window once for each limit text and checks what reaches the recorder: a number
// is applied, a number too large is refused with the window left open.
TEST_F(CamTest, SizeLimitChecks) {
  struct Case {
    const char* text;
    bool limit;
    bool refused;
    int32_t bytes;
  };
  // 2147483647 is the largest 32-bit signed value, so one more is refused. Text without a number
  // counts as 0, and "12.6 bytes" uses its leading number, rounded to 13. The last case turns the
  // limit off.
  const Case cases[] = {{"2147483647", true, false, 2147483647},
                        {"2147483648", true, true, 0},
                        {"abc", true, false, 0},
                        {"12.6 bytes", true, false, 13},
                        {"5000000", false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto form = Start("");
    CCamToolbar& cam = OpenCam(*form);
    bool stayed = false;
    Settings(cam, [&] {
      if (c.refused) ExpectMessage(T(111));
      ModalControl<QLineEdit>(frmCamSettings::txtLimit)->setText(c.text);
      // The limit box starts ticked, so one click clears it, and the text field is disabled with
      // it.
      if (!c.limit) ModalControl<QCheckBox>(frmCamSettings::chkLimit)->click();
      EXPECT_EQ(ModalControl<QLineEdit>(frmCamSettings::txtLimit)->isEnabled(), c.limit);
      ModalControl<QCheckBox>(frmCamSettings::chkWallpaper)->setChecked(true);
      ClickModal(frmCamSettings::cmdOK);
      if (c.refused) {
        // A modal window still active after OK means the refusal kept it open; Cancel then closes
        // it.
        stayed = QApplication::activeModalWidget() != nullptr;
        EXPECT_EQ(LastText(), T(385));
        ClickModal(frmCamSettings::cmdCancel);
      }
    });
    EXPECT_EQ(stayed, c.refused);
    const CRecorderSettings& s = recorder_->settings;
    if (c.refused) {
      EXPECT_FALSE(s.limitSize);
      EXPECT_FALSE(s.hideWallpaper);  // nothing applied after the refusal
      continue;
    }
    EXPECT_EQ(s.limitSize, c.limit);
    if (c.limit) {
      EXPECT_EQ(s.limitBytes, c.bytes);
    }
    EXPECT_TRUE(s.hideWallpaper);
  }
}

// Cancel does more than close: it drops the region chosen in an earlier opening and sets the
// window back to full screen.
TEST_F(CamTest, RegionChoiceAndCancelMakesItFullScreenAgain) {
  auto form = Start("");
  CCamToolbar& cam = OpenCam(*form);
  Settings(cam, [] {
    ModalControl<QRadioButton>(frmCamSettings::optArea)->setChecked(true);
    ClickModal(frmCamSettings::cmdOK);
  });
  EXPECT_TRUE(recorder_->regionOnly);
  ASSERT_NE(cam.Area(), nullptr);
  EXPECT_TRUE(cam.Area()->isVisible());
  // The choices stay for the next opening.
  Settings(cam, [] {
    EXPECT_TRUE(ModalControl<QRadioButton>(frmCamSettings::optArea)->isChecked());
    ClickModal(frmCamSettings::cmdCancel);
  });
  EXPECT_FALSE(recorder_->regionOnly);
  // The frame window goes away with the choice, so Area gives null until a region is chosen again.
  EXPECT_EQ(cam.Area(), nullptr);
  Settings(cam, [] {
    EXPECT_TRUE(ModalControl<QRadioButton>(frmCamSettings::optFullScreen)->isChecked());
    EXPECT_EQ(ModalControl<QLineEdit>(frmCamSettings::txtLimit)->text(), "5000000");
    ClickModal(frmCamSettings::cmdOK);
  });

  // With a region the recorder is given the frame's box, and the frame is locked while recording.
  Settings(cam, [] {
    ModalControl<QRadioButton>(frmCamSettings::optArea)->setChecked(true);
    ClickModal(frmCamSettings::cmdOK);
  });
  ExpectMovieChooser(Movie("r.fbr"));
  Click(cam, frmCam::cmdRecord);
  EXPECT_TRUE(recorder_->region.has_value());
  EXPECT_FALSE(cam.Area()->isEnabled());
  Click(cam, frmCam::cmdStop);
  // Stop unlocks and hides the frame but keeps the region choice, unlike Cancel in the settings.
  EXPECT_TRUE(cam.Area()->isEnabled());
  EXPECT_TRUE(cam.Area()->isHidden());
  EXPECT_TRUE(recorder_->regionOnly);
}

// Success swaps the Install and Remove buttons without a result message; a failure leaves them as
// they were and gives a text that depends on the result and on the button.
TEST_F(CamTest, DriverButtons) {
  // Result, the message it gives ("" none), and whether the buttons swapped.
  struct Case {
    bool installed;
    int result;
    unsigned message;
    bool swapped;
  };
  const Case cases[] = {{false, 0, 0, true}, {false, 1, 278, false}, {false, 3, 279, false},
                        {true, 0, 0, true},  {true, 1, 280, false},  {true, 3, 281, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.installed << " " << c.result);
    auto form = Start("");
    CCamToolbar& cam = OpenCam(*form);
    recorder_->driver = c.installed;
    // Both results are set since a case presses one button only.
    recorder_->installResult = recorder_->removeResult = c.result;
    Settings(cam, [&] {
      if (!c.installed) ExpectMessage("caseform");  // the flicker warning
      if (c.message) ExpectMessage("caseform");
      const int32_t button = c.installed ? frmCamSettings::cmdRemove : frmCamSettings::cmdInstall;
      EXPECT_TRUE(ModalControl<QAbstractButton>(button)->isEnabled());
      ClickModal(button);
      if (c.message) {
        EXPECT_EQ(LastText(), T(c.message));
      }
      const bool installEnabled =
          ModalControl<QAbstractButton>(frmCamSettings::cmdInstall)->isEnabled();
      // installed == swapped covers the four outcomes: Install is enabled after a removal that
      // worked (true, true) or an installation that failed (false, false), and disabled otherwise.
      EXPECT_EQ(installEnabled, c.installed == c.swapped);
      ClickModal(frmCamSettings::cmdOK);
    });
  }
}

// A recorder without a driver or a say over the desktop: those controls are disabled and their
// tool tips say why; the rest of the window works as before.
TEST_F(CamTest, SettingsTheRecorderCannotApplyAreDisabledWithTheReason) {
  auto form = Start("");
  CCamToolbar& cam = OpenCam(*form);
  // The toolbar already exists here, so the settings window has to ask the recorder when it opens.
  recorder_->managesDriver = false;
  recorder_->desktopSettings = false;
  Settings(cam, [] {
    for (int32_t id : {frmCamSettings::cmdInstall, frmCamSettings::cmdRemove,
                       frmCamSettings::chkWallpaper, frmCamSettings::chkEffects}) {
      SCOPED_TRACE(id);
      QWidget* control = ModalControl<QWidget>(id);
      EXPECT_FALSE(control->isEnabled());
      EXPECT_TRUE(control->toolTip().startsWith("Not ")) << control->toolTip().toStdString();
    }
    EXPECT_TRUE(ModalControl<QWidget>(frmCamSettings::chkLimit)->isEnabled());
    ClickModal(frmCamSettings::cmdOK);
  });
  EXPECT_FALSE(recorder_->settings.hideWallpaper);
  EXPECT_FALSE(recorder_->settings.disableEffects);
}

// Ticks by hand instead of waiting for the timer. Opacity is 200 of 255 after the first tick and 0
// after the 41st, 40 ticks later, which fits steps of 5; the window closes one tick after that.
TEST_F(CamTest, AnnouncementFadesAndCloses) {
  CCamAnnounce announce(Texts());
  // Stopped so that no tick of its own disturbs the count.
  announce.Timer().stop();
  announce.show();
  announce.Tick();
  EXPECT_DOUBLE_EQ(announce.windowOpacity(), 200.0 / 255.0);
  for (int tick = 2; tick <= 41; ++tick) announce.Tick();
  EXPECT_DOUBLE_EQ(announce.windowOpacity(), 0.0);
  EXPECT_TRUE(announce.isVisible());
  announce.Tick();  // the 42nd
  EXPECT_FALSE(announce.isVisible());
}

// A movie without comments gets no navigator, and one with comments gets a list in their order.
// The form is hidden during play and comes back when the player closes.
TEST_F(CamTest, PlayerWithAndWithoutComments) {
  auto form = Start("");
  form->realPlay = true;
  form->show();
  form->OnListDblClick();  // nothing selected: nothing played
  EXPECT_EQ(form->PlayerForm(), nullptr);

  PlayListed(*form, Movie("plain.fbr"));
  ASSERT_NE(form->PlayerForm(), nullptr);
  EXPECT_EQ(form->PlayerForm()->Navigator(), nullptr);
  EXPECT_EQ(form->PlayerForm()->windowTitle().toStdString(), "Playing: " + Movie("plain.fbr"));
  EXPECT_EQ(player_->calls, (std::vector<std::string>{"open " + Movie("plain.fbr"), "play"}));
  EXPECT_TRUE(form->isHidden());
  // 400 / 15 is 26 in whole numbers, so the expected width is 346.
  EXPECT_EQ(form->PlayerForm()->width(), 320 + 400 / 15);
  form->PlayerForm()->close();
  EXPECT_FALSE(form->isHidden());

  // Frame numbers with their texts; OnFrame below is called with 30 and 55, which have a comment,
  // and 31, which has none.
  movieComments_ = {{12, "first"}, {30, "a=b"}, {55, "third"}};
  PlayListed(*form, Movie("notes.fbr"));
  CPlayerForm& playing = *form->PlayerForm();
  CCommentList* navigator = playing.Navigator();
  ASSERT_NE(navigator, nullptr);
  EXPECT_TRUE(navigator->isVisible());
  std::vector<std::string> texts;
  for (int row = 0; row < navigator->List().count(); ++row)
    texts.push_back(navigator->List().item(row)->text().toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"first", "a=b", "third"}));
  EXPECT_TRUE(navigator->PauseBox().isChecked());
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(navigator->frameGeometry().bottom(), area.bottom());

  // At a comment the selection follows; the player stays stopped while the box is checked.
  player_->calls.clear();
  playing.OnFrame(30);
  EXPECT_EQ(navigator->List().currentRow(), 1);
  EXPECT_TRUE(player_->calls.empty());
  // With the box cleared the player goes on by itself at a comment: one play for frame 55, none
  // for 31.
  navigator->PauseBox().setChecked(false);
  playing.OnFrame(31);  // no comment there
  playing.OnFrame(55);
  EXPECT_EQ(navigator->List().currentRow(), 2);
  EXPECT_EQ(player_->calls, std::vector<std::string>{"play"});

  navigator->List().setCurrentRow(0);
  playing.OnCommentDblClick();
  EXPECT_EQ(player_->calls.back(), "jump first");
}

// A movie that the player cannot open gives a message, leaves no player window and keeps the form
// visible.
TEST_F(CamTest, UnplayableMovieGivesAMessage) {
  playerOpens_ = false;
  auto form = Start("");
  form->realPlay = true;
  form->show();
  ExpectMessage("caseform");
  PlayListed(*form, Movie("bad.fbr"));
  EXPECT_EQ(form->PlayerForm(), nullptr);
  EXPECT_FALSE(form->isHidden());
}

}  // namespace
}  // namespace caseform::test
