/*
 * Drives screen recording and playback with windows that float over the screen while the main
 * window is hidden. The toolbar owns the recorder and takes it from choosing a file through pause,
 * comment and stop, then hands the finished movie to the main window as an attachment. The
 * settings window writes into the same recorder, and its choice of region or full screen decides
 * whether the region frame exists. The player window opens a movie, lists its comments in a
 * navigator and reacts to the frames the player reports. Both paths bring the main window back
 * when they end.
 */
#include "caseform/cam.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "caseform/helpers.h"
#include "caseform/main_form.h"
#include "form_style.h"
#include "winkit/app.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"

namespace caseform {

namespace {

// Ids without a control on the form are skipped.
void SetEnabled(const winkit::FormControls& controls, std::initializer_list<int32_t> ids,
                bool enabled) {
  for (int32_t id : ids)
    if (QWidget* w = controls.Control(id)) w->setEnabled(enabled);
}

bool Japanese() { return LocaleText(LocaleItem::kEnglishLanguageName) == "Japanese"; }

// The leading number of a text as a whole value (0 when it starts with none).
double LeadingNumber(const std::string& text) {
  // "250 KB" gives 250 and "abc" gives 0. strtod also takes signs, fractions and exponents, so
  // "1e3" gives 1000.
  const char* start = text.c_str();
  while (*start == ' ' || *start == '\t') ++start;
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  return end == start ? 0 : value;
}

}  // namespace

void MakeTopMost(QWidget& window) {
  // Qt hides a visible window when its flags change, so the earlier state is noted and the window
  // shown again.
  const bool shown = window.isVisible();
  window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (shown) window.show();
}

// ---- announcement

CCamAnnounce::CCamAnnounce(const CCaseTexts& texts)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  auto* label = new QLabel(QString::fromStdString(texts.Text(282)), this);
  QFont bold = label->font();
  bold.setBold(true);
  bold.setPointSize(12);
  label->setFont(bold);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  m_timer.setInterval(100);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
  m_timer.start();
}

// Fades the announcement out by 5/255 of full opacity per 100 ms tick: a counter of 51 is opaque,
// 10 is about 0.2 and 0 is invisible. The tick after that finds the counter below zero, stops the
// timer and hides the window.
void CCamAnnounce::Tick() {
  if (m_counter < 0) {
    m_timer.stop();
    hide();
    return;
  }
  setWindowOpacity(5.0 * m_counter / 255.0);
  --m_counter;
}

// ---- region frame

CCamArea::CCamArea(const CCaseTexts& texts)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setWindowTitle(QString::fromStdString(texts.Text(283)));
  m_region = new QFrame(this);
  m_region->setObjectName(QStringLiteral("txtRegion"));
  m_region->setAutoFillBackground(true);
  QPalette green = m_region->palette();
  green.setColor(QPalette::Window, QColor(winkit::RedOf(kDarkGreen), winkit::GreenOf(kDarkGreen),
                                          winkit::BlueOf(kDarkGreen)));
  m_region->setPalette(green);
  m_region->setEnabled(false);
  resize(480, 360);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

// The green box follows the window's size, less a margin rounded down across and rounded up in
// height. A window no larger than a margin leaves the box's size in that direction as it was.
void CCamArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int marginX = 120 / kTwipsPerPixel;
  const int marginY = (400 + kTwipsPerPixel - 1) / kTwipsPerPixel;
  if (width() > marginX) m_region->resize(width() - marginX, m_region->height());
  if (height() > marginY) m_region->resize(m_region->width(), height() - marginY);
  // The green box is the colour key: cut out of the window's shape, it shows (and lets the
  // recorder grab) the screen beneath it, with or without a compositing window manager.
  setMask(QRegion(rect()).subtracted(QRegion(m_region->geometry())));
}

// ---- settings

CCamSettings::CCamSettings(winkit::Application& app, const CCaseTexts& texts, CRecorder& recorder)
    : winkit::Dialog(app, kCamSettingsTemplate), m_texts(texts), m_recorder(recorder) {
  using namespace frmCamSettings;
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowTitle(QString::fromStdString(texts.Text(300)));
  const std::pair<int32_t, const char*> tips[] = {
      {chkLimit, "Sets the limit of the recorded file size"},
      {chkWallpaper, "Hides the desktop wallpaper temporarily"},
      {chkEffects, "Disables fades, animations, etc. temporarily"},
      {chkRecordSound, "Enables recording with sound."}};
  for (const auto& [id, tip] : tips) Control(id)->setToolTip(QString::fromUtf8(tip));
  auto* limit = Controls().ControlAs<QCheckBox>(chkLimit);
  limit->setChecked(true);
  Controls().ControlAs<QRadioButton>(optFullScreen)->setChecked(true);
  // Sound needs a sound server the recorder can reach.
  if (!m_recorder.SoundAvailable()) Control(chkRecordSound)->setEnabled(false);
  if (!m_recorder.AppliesDesktopSettings()) {
    for (const auto& [id, tip] :
         {std::pair{chkWallpaper,
                    "Not available here: the recording shows the wallpaper as the "
                    "screen does"},
          std::pair{chkEffects,
                    "Not available here: the recording shows window effects as the "
                    "screen does"}}) {
      Control(id)->setEnabled(false);
      Control(id)->setToolTip(QString::fromUtf8(tip));
    }
  }
  // clicked comes from the user's clicks and not from setChecked, so ticking the box in code does
  // not run this.
  connect(limit, &QCheckBox::clicked, this,
          [this](bool checked) { Control(txtLimit)->setEnabled(checked); });
  connect(Controls().ControlAs<QAbstractButton>(cmdInstall), &QAbstractButton::clicked, this,
          [this] { OnInstall(); });
  connect(Controls().ControlAs<QAbstractButton>(cmdRemove), &QAbstractButton::clicked, this,
          [this] { OnRemove(); });
}

// The toolbar reads this after the dialog has ended, so the window must still exist then.
bool CCamSettings::AreaChosen() const {
  return Controls().ControlAs<QRadioButton>(frmCamSettings::optArea)->isChecked();
}

// Called before each run of the dialog, because the driver's state may have changed since the last
// one. Where the recorder manages a driver, exactly one of the two buttons ends up enabled.
void CCamSettings::ShowDriver() {
  if (!m_recorder.ManagesDriver()) {
    for (int32_t id : {frmCamSettings::cmdInstall, frmCamSettings::cmdRemove}) {
      Control(id)->setEnabled(false);
      Control(id)->setToolTip(
          QStringLiteral("Not needed here: the screen is recorded without a capture driver"));
    }
    return;
  }
  const bool installed = m_recorder.DriverInstalled();
  Control(frmCamSettings::cmdInstall)->setEnabled(!installed);
  Control(frmCamSettings::cmdRemove)->setEnabled(installed);
}

void CCamSettings::Message(unsigned text) {
  winkit::AskMessage(App().Dialogs(), kDefaultTitle, m_texts.Text(text), winkit::kOk);
}

// Results 1 and 3 only show their message and leave both buttons as they are; any other result
// counts as done and swaps them without asking the recorder again.
void CCamSettings::OnInstall() {
  Message(383);
  const int result = m_recorder.InstallDriver();
  if (result == 1) return Message(278);
  if (result == 3) return Message(279);
  Control(frmCamSettings::cmdInstall)->setEnabled(false);
  Control(frmCamSettings::cmdRemove)->setEnabled(true);
}

// Mirrors OnInstall: on 1 or 3 the driver still counts as installed for the buttons, and otherwise
// Install becomes the one on offer.
void CCamSettings::OnRemove() {
  const int result = m_recorder.RemoveDriver();
  if (result == 1) return Message(280);
  if (result == 3) return Message(281);
  Control(frmCamSettings::cmdInstall)->setEnabled(true);
  Control(frmCamSettings::cmdRemove)->setEnabled(false);
}

void CCamSettings::OnOK() {
  using namespace frmCamSettings;
  auto checked = [this](int32_t id) { return Controls().ControlAs<QCheckBox>(id)->isChecked(); };
  CRecorderSettings& s = m_recorder.settings;
  s.disableEffects = checked(chkEffects);
  if (checked(chkLimit)) {
    const double limit =
        LeadingNumber(Controls().ControlAs<QLineEdit>(txtLimit)->text().toStdString());
    // Checked as a double before the cast below, which could not hold more: 2147483647 passes and
    // 2147483648 brings the message. Returning without EndDialog keeps the window open for another
    // try.
    if (limit > 2147483647.0) {
      winkit::AskMessage(App().Dialogs(), m_texts.Text(111), m_texts.Text(385), winkit::kOk,
                         winkit::kIconStop);
      return;
    }
    s.limitSize = true;
    // A negative entry becomes 0. Halves go to the even neighbour in the default rounding mode, so
    // 2.5 gives 2 and 3.5 gives 4.
    s.limitBytes = static_cast<int32_t>(std::max(0.0, std::nearbyint(limit)));
  } else {
    // limitBytes keeps its last value here, so it means something only while limitSize is true.
    s.limitSize = false;
  }
  s.hideWallpaper = checked(chkWallpaper);
  if (checked(chkRecordSound)) {
    s.soundOn = true;
    s.recordSound = true;
  } else {
    s.recordSound = false;
  }
  // This 1 is what CCamToolbar::OnSettings takes as confirmed; any other result makes it throw the
  // window away.
  EndDialog(1);
}

// ---- comment entry

CCommentForm::CCommentForm(winkit::Application& app, const CCaseTexts& texts)
    : winkit::Dialog(app, kCommentTemplate) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowTitle(QString::fromStdString(texts.Text(296)));
  auto* edit = Controls().ControlAs<QPlainTextEdit>(frmComment::txtComment);
  if (Japanese()) edit->setFont(QFont(QStringLiteral("Microsoft Sans Serif")));
  // No more than the limit can be typed: what goes past it is taken back at once.
  connect(edit, &QPlainTextEdit::textChanged, this, [edit] {
    const QString text = edit->toPlainText();
    if (text.size() <= kCommentLimit) return;
    // setPlainText would emit textChanged again and re-enter this handler. It also puts the cursor
    // at the start, hence the move to the end, where typing goes on.
    QSignalBlocker block(edit);
    edit->setPlainText(text.left(kCommentLimit));
    edit->moveCursor(QTextCursor::End);
  });
}

bool CCommentForm::OnInitDialog() {
  Control(frmComment::txtComment)->setFocus();
  return true;
}

// Meant to be read once DoModal has returned and before the form is destroyed. An empty text means
// no comment, whether nothing was typed or the form was cancelled.
std::string CCommentForm::Text() const {
  return Controls().ControlAs<QPlainTextEdit>(frmComment::txtComment)->toPlainText().toStdString();
}

// The text is cleared first because the caller looks at Text() and not at the dialog's result;
// what was typed would otherwise be added in spite of the cancel.
void CCommentForm::OnCancel() {
  Controls().ControlAs<QPlainTextEdit>(frmComment::txtComment)->clear();
  EndDialog(2);
}

// Closing from the title bar counts as a cancel, so the text goes here too.
void CCommentForm::closeEvent(QCloseEvent* event) {
  Controls().ControlAs<QPlainTextEdit>(frmComment::txtComment)->clear();
  winkit::Dialog::closeEvent(event);
}

// ---- toolbar

CCamToolbar::CCamToolbar(winkit::Application& app, const CCaseTexts& texts, CCaseMain& main,
                         std::unique_ptr<CRecorder> recorder, std::string tempFolder)
    : winkit::FormView(app, winkit::LoadTemplate(kCamTemplate)),
      m_texts(texts),
      m_main(main),
      m_recorder(std::move(recorder)),
      m_tempFolder(std::move(tempFolder)) {
  using namespace frmCam;
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setWindowTitle(QStringLiteral("Video Capture"));
  // Only the buttons and the label show over the screen.
  setAttribute(Qt::WA_TranslucentBackground);
  auto* label = Controls().ControlAs<QLabel>(lblRecording);
  QPalette red = label->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  label->setPalette(red);
  m_blink.setInterval(500);
  QObject::connect(&m_blink, &QTimer::timeout, this, [this] { OnBlink(); });
  const std::pair<int32_t, void (CCamToolbar::*)()> clicks[] = {
      {cmdRecord, &CCamToolbar::OnRecord},
      {cmdStop, &CCamToolbar::OnStop},
      {cmdPause, &CCamToolbar::OnPause},
      {cmdText, &CCamToolbar::OnText},
      {cmdSettings, &CCamToolbar::OnSettings}};
  // The handler is copied into the lambda by name because C++17 does not let a structured binding
  // be captured directly.
  for (const auto& [id, handler] : clicks)
    QObject::connect(Controls().ControlAs<QAbstractButton>(id), &QAbstractButton::clicked, this,
                     [this, handler = handler] { (this->*handler)(); });
}

CCamToolbar::~CCamToolbar() = default;

void CCamToolbar::Open() {
  using namespace frmCam;
  // With the main window hidden only tool windows are left, which do not keep the program
  // running: closing the comment or settings window would ask it to quit, and the toolbar's
  // refusal would end the recording instead.
  if (!m_quitOnLastWindow) {
    // Saved only when nothing is saved yet. A second Open before Leave would otherwise store the
    // false set below as the value to restore.
    m_quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
  }
  m_main.hide();
  SetEnabled(Controls(), {cmdRecord, cmdSettings}, true);
  SetEnabled(Controls(), {cmdPause, cmdText}, false);
  if (!m_loaded) {
    // The steps in this block run once per toolbar; later openings only reset the buttons, place
    // the toolbar and show it.
    m_loaded = true;
    MakeTopMost(*this);
    m_announce = std::make_unique<CCamAnnounce>(m_texts);
    m_announce->show();
    Controls().ControlAs<QLabel>(lblRecording)->setText(QString::fromStdString(T(378)));
    const std::pair<int32_t, const char*> tips[] = {
        {cmdRecord, "Start/Resume the screen recording"},
        {cmdStop, "Stop the screen recording and return"},
        {cmdPause, "Pause the screen recording"},
        {cmdText, "Click to enter comments during a video recording session"},
        {cmdSettings, "Recording Settings"}};
    for (const auto& [id, tip] : tips) Control(id)->setToolTip(QString::fromUtf8(tip));
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center().x() - width() / 2, screen->geometry().top());
  show();
}

// A pause counts only within a recording: when Recording() is false the state is idle, whatever
// Paused() says.
CCamToolbar::State CCamToolbar::CurrentState() const {
  if (!m_recorder->Recording()) return State::kIdle;
  return m_recorder->Paused() ? State::kPaused : State::kRecording;
}

// Record and Settings are on exactly when Pause and Text are off. Stop is left alone, as it is
// also the way back to the main window when nothing is being recorded.
void CCamToolbar::SetButtons(bool recording) {
  using namespace frmCam;
  SetEnabled(Controls(), {cmdRecord, cmdSettings}, !recording);
  SetEnabled(Controls(), {cmdPause, cmdText}, recording);
}

// Shared by the Record button after a pause and by OnText once the comment is entered.
void CCamToolbar::Resume() {
  m_recorder->SetPaused(false);
  SetButtons(true);
  m_blink.start();
}

void CCamToolbar::OnRecord() {
  // While paused, the Record button goes on with the same movie and asks for no file.
  if (m_recorder->Paused()) return Resume();
  // The inner loop asks again while the main window already has the chosen path as an entry. The
  // outer loop asks again when the file cannot be made. Cancel or an empty path leaves the
  // function with the recorder untouched.
  for (;;) {
    winkit::Question ask = winkit::Question::Of(winkit::QuestionKind::kSaveFile, T(275));
    ask.filter = "Movie Files (*.fbr)|*.fbr";
    ask.text = m_tempFolder.empty() ? TempFolder() : m_tempFolder;
    std::string path;
    do {
      const winkit::Answer answer = App().Dialogs().Ask(ask);
      if (answer.button != winkit::kIdOk || answer.path.empty()) return;
      path = answer.path;
    } while (m_main.entryExists(path));
    // The file is made (an existing one emptied) before anything is recorded into it.
    if (!std::ofstream(path, std::ios::out | std::ios::trunc)) {
      showNormal();
      activateWindow();
      winkit::AskMessage(App().Dialogs(), kDefaultTitle, T(276), winkit::kOk);
      continue;
    }
    // The movie, the region and useDriver must all be set before Start, which records with what it
    // finds in them.
    m_recorder->movie = path;
    if (m_recorder->regionOnly && m_area) {
      m_recorder->SetRegion(static_cast<WindowId>(m_area->Region().winId()));
      // The frame is disabled for the length of the recording; a failed start or Leave enables it
      // again.
      m_area->setEnabled(false);
    }
    m_recorder->useDriver = m_recorder->DriverInstalled();
    SetButtons(true);
    // Draws the changed buttons at once, as Start runs before control returns to the event loop.
    repaint();
    if (!m_recorder->Start()) {
      // Takes back what was set for a running recording, so the user can change the settings and
      // press Record again.
      SetButtons(false);
      if (m_area) m_area->setEnabled(true);
      winkit::AskMessage(App().Dialogs(), kDefaultTitle,
                         "The screen recording could not be started: " + m_recorder->Error(),
                         winkit::kOk);
      return;
    }
    m_blink.start();
    return;
  }
}

// Also called by OnText. The label is hidden explicitly because the timer may stop in the half of
// its cycle in which the label is visible.
void CCamToolbar::OnPause() {
  m_recorder->SetPaused(true);
  SetButtons(false);
  m_blink.stop();
  Control(frmCam::lblRecording)->hide();
}

// One call per 500 ms, so the label is on for half a second and off for the next.
void CCamToolbar::OnBlink() {
  QWidget* label = Control(frmCam::lblRecording);
  label->setVisible(!label->isVisible());
}

void CCamToolbar::OnText() {
  // The recording stands still while the comment is typed.
  OnPause();
  std::string text;
  {
    // The inner block destroys the form before the repaint and Resume, so it is gone from the
    // screen when recording goes on. The text has to be copied out before that.
    CCommentForm comment(App(), m_texts);
    comment.DoModal();
    text = comment.Text();
  }
  repaint();
  Resume();
  // Added after Resume, so the recorder is running again when it marks the current point.
  if (!text.empty()) m_recorder->AddComment(text);
}

// A confirmed window is kept, so its choices are there the next time. After a cancel a fresh one
// takes its place; its constructor checks full screen, so AreaChosen() is false below, regionOnly
// is cleared and an existing region frame is removed.
void CCamToolbar::OnSettings() {
  if (!m_settings) m_settings = std::make_unique<CCamSettings>(App(), m_texts, *m_recorder);
  m_settings->ShowDriver();
  if (m_settings->DoModal() != 1) {
    // Cancel unloads the window: the next one starts from its defaults.
    m_settings = std::make_unique<CCamSettings>(App(), m_texts, *m_recorder);
  }
  if (m_settings->AreaChosen()) {
    m_recorder->regionOnly = true;
    // An existing frame is used again and keeps the place and size the user gave it.
    if (!m_area) m_area = std::make_unique<CCamArea>(m_texts);
    MakeTopMost(*m_area);
    m_area->show();
  } else {
    m_recorder->regionOnly = false;
    m_area.reset();
  }
}

void CCamToolbar::AttachMovie(const std::string& description, bool fit) {
  m_blink.stop();
  Control(frmCam::lblRecording)->hide();
  // The movie is complete only once Stop returns true, so it is attached after that. On failure
  // the user is told and nothing is attached, but both callers still go on to Leave.
  if (!m_recorder->Stop()) {
    winkit::AskMessage(App().Dialogs(), kDefaultTitle,
                       "The screen recording could not be saved: " + m_recorder->Error(),
                       winkit::kOk);
    return;
  }
  m_main.AddAttachment(m_recorder->movie, description);
  if (fit) FitListScroll(m_main.Attachments());
}

// The common way out for Stop and for closing the toolbar. The region frame is only hidden, so a
// later recording can use it again.
void CCamToolbar::Leave() {
  if (m_area) {
    m_area->setEnabled(true);
    m_area->hide();
  }
  m_main.show();
  hide();
  // Restored only after the main window is visible again; the reset lets the next Open save the
  // value afresh.
  if (m_quitOnLastWindow) QGuiApplication::setQuitOnLastWindowClosed(*m_quitOnLastWindow);
  m_quitOnLastWindow.reset();
}

void CCamToolbar::OnStop() {
  // A paused recording is set going again before AttachMovie ends it.
  if (m_recorder->Paused()) m_recorder->SetPaused(false);
  if (m_recorder->Recording()) AttachMovie(T(274), true);
  Leave();
}

// Closing the toolbar ends a running recording and attaches it, as the Stop button does, but with
// another description and without fitting the list. The event is ignored because Leave has already
// hidden the toolbar, which stays ready for the next Open.
void CCamToolbar::closeEvent(QCloseEvent* event) {
  if (m_recorder->Recording()) AttachMovie(T(277), false);
  Leave();
  event->ignore();
}

// ---- navigator and player

CCommentList::CCommentList(winkit::Application& app, const CCaseTexts& texts, QWidget* owner)
    : winkit::FormView(app, winkit::LoadTemplate(kCommentListTemplate), owner) {
  // With these flags the window has a title but no close button; CPlayerForm decides when it goes.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  setWindowTitle(QString::fromStdString(texts.Text(295)));
  PauseBox().setText(QString::fromStdString(texts.Text(294)));
  // Checked means playback stays stopped at each comment; CPlayerForm::OnFrame reads the box every
  // time.
  PauseBox().setChecked(true);
  if (Japanese()) List().setFont(QFont(QStringLiteral("Microsoft Sans Serif")));
}

QListWidget& CCommentList::List() const {
  return *Controls().ControlAs<QListWidget>(frmCommentList::lstComments);
}

QCheckBox& CCommentList::PauseBox() const {
  return *Controls().ControlAs<QCheckBox>(frmCommentList::chkPause);
}

CPlayerForm::CPlayerForm(winkit::Application& app, const CCaseTexts& texts, CCaseMain& main,
                         std::unique_ptr<CPlayer> player)
    : QWidget(nullptr, Qt::Window),
      m_app(app),
      m_texts(texts),
      m_main(main),
      m_player(std::move(player)) {
  setWindowTitle(QString::fromStdString(texts.Text(284)));
  // The view becomes a child of this window. m_player is a member and so is destroyed before the
  // QWidget base deletes the children it still has.
  if (QWidget* view = m_player->View()) view->setParent(this);
  m_player->onFrame = [this](int64_t frame) { OnFrame(frame); };
}

CPlayerForm::~CPlayerForm() = default;

// Opens the movie first and builds the navigator and shows the window only when that worked. On
// failure the main window is back before the message appears, and false is returned.
bool CPlayerForm::Play(const std::string& movie) {
  m_main.hide();
  m_player->movie = movie;
  if (!m_player->Open()) {
    m_main.show();
    winkit::AskMessage(m_app.Dialogs(), kDefaultTitle,
                       "The recording " + movie + " cannot be played.", winkit::kOk);
    return false;
  }
  setWindowTitle(QString::fromStdString(m_texts.Text(170) + movie));
  const int count = m_player->CommentCount();
  // Built anew for each movie, so no comments of an earlier one remain in the list.
  m_navigator = std::make_unique<CCommentList>(m_app, m_texts, this);
  int widest = 0;
  // Widths are measured in the main window's font; the widest text plus 5 pixels becomes the
  // list's scroll width.
  const QFontMetrics metrics(m_main.font());
  for (int i = 0; i < count; ++i) {
    const QString text = QString::fromStdString(m_player->CommentText(i));
    m_navigator->List().addItem(text);
    widest = std::max(widest, metrics.horizontalAdvance(text));
  }
  QObject::connect(&m_navigator->List(), &QListWidget::itemDoubleClicked, this,
                   [this] { OnCommentDblClick(); });
  m_player->Play();
  if (count > 0) {
    if (auto* list = dynamic_cast<winkit::ListBox*>(&m_navigator->List()))
      list->SetHorizontalExtent(widest + 5);
    // Placed once shown, when its frame is known.
    m_navigator->show();
    PlaceBottomCentre(*m_navigator);
  } else {
    // A movie without comments has no navigator, which is why OnFrame and OnCommentDblClick test
    // for null.
    m_navigator.reset();
  }
  // The window is larger than the movie by 400 and 1950 twips. resizeEvent takes off only 300 and
  // 1100, so at this size the view is no smaller than the movie.
  resize(m_player->MovieWidth() + 400 / kTwipsPerPixel,
         m_player->MovieHeight() + 1950 / kTwipsPerPixel);
  SizeAndCenterForm(*this);
  show();
  return true;
}

// A window no larger than a margin leaves the view's size in that direction unchanged, so it never
// becomes zero or negative.
void CPlayerForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  QWidget* view = m_player->View();
  if (!view) return;
  const int marginX = 300 / kTwipsPerPixel;
  const int marginY = 1100 / kTwipsPerPixel;
  view->resize(width() > marginX ? width() - marginX : view->width(),
               height() > marginY ? height() - marginY : view->height());
}

// Runs for every frame the player reports, and frames without a comment end at once. At a comment
// the player has already stopped, so this selects the matching row and then decides whether to go
// on. Rows are matched by text; among equal texts the last one ends up selected.
void CPlayerForm::OnFrame(int64_t frame) {
  if (!m_player->CommentAt(frame)) return;
  const QString text =
      QString::fromStdString(m_player->CommentText(m_player->CommentIndexAt(frame)));
  if (!m_navigator) return;
  QListWidget& list = m_navigator->List();
  for (int row = 0; row < list.count(); ++row)
    if (list.item(row)->text() == text) list.setCurrentRow(row);
  // Without this call an unchecked box would still leave the movie standing at the comment.
  if (!m_navigator->PauseBox().isChecked()) m_player->Play();
}

// The double click has already made its row current, so the signal's item is not needed.
void CPlayerForm::OnCommentDblClick() {
  if (!m_navigator) return;
  if (QListWidgetItem* item = m_navigator->List().currentItem())
    m_player->JumpTo(item->text().toStdString());
}

void CPlayerForm::closeEvent(QCloseEvent* event) {
  m_navigator.reset();
  // Shown before this window closes, so that a visible window remains and Qt does not end the
  // program with the last one.
  m_main.show();
  QWidget::closeEvent(event);
}

}  // namespace caseform
