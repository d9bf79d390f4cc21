/*
 * Saves a picture of the whole screen or of one titled window as a bitmap and lists it as an
 * attachment. Snapshot settles the target path first, then hides the form, waits, captures, shows
 * the form again and writes the file. A path that cannot be accessed starts the whole round again
 * with a new question; other failures end it with a message.
 */
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "caseform/capture.h"
#include "caseform/helpers.h"
#include "caseform/main_form.h"
#include "caseform/texts.h"
#include "form_style.h"
#include "winkit/app.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"

namespace caseform {

namespace {

void Pause(int milliseconds) {
  if (milliseconds <= 0) return;
  // A nested event loop keeps events running during the wait, so the form can really leave the
  // screen; a plain sleep would hold them back.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// The errors a user mends by choosing another file.
bool AccessError(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENOENT ||
         error == ENOTDIR || error == EISDIR;
}

}  // namespace

void CCaseMain::Reshow() {
  showNormal();
  activateWindow();
  raise();
}

void CCaseMain::Snapshot(const std::string& target) {
  for (;;) {
    winkit::Question ask = winkit::Question::Of(winkit::QuestionKind::kSaveFile, T(175));
    ask.filter = "Bitmap (*.bmp)|*.bmp";
    ask.text = m_setup.tempFolder.empty() ? TempFolder() : m_setup.tempFolder;
    std::string path;
    // The question repeats while entryExists holds for the chosen path.
    do {
      const winkit::Answer answer = App().Dialogs().Ask(ask);
      if (answer.button != winkit::kIdOk || answer.path.empty()) return;
      path = answer.path;
    } while (entryExists(path));

    if (!m_capture) m_capture = std::make_unique<zCaptureWindow>();
    if (!m_capture->Connected()) {
      Ask(kDefaultTitle, "The screen cannot be read: no X display could be reached.");
      return;
    }
    // Hidden, not minimised: without a window manager a minimised window stays on the screen.
    const bool shown = isVisible();
    // A form that was hidden before stays hidden afterwards.
    hide();
    Pause(m_setup.snapshotWait);
    QImage picture;
    std::string description;
    if (target == "screen") {
      picture = m_capture->CaptureScreen();
      description = T(224);
    } else {
      // Only the window asked for is taken: the one in front may be another program's.
      const std::optional<WindowId> window = m_capture->FindWindow(target);
      if (!window) {
        if (shown) Reshow();
        Ask(kDefaultTitle, "No window titled \"" + target + "\" is open, so none was captured.");
        return;
      }
      m_capture->Activate(*window);
      // A wait below 5 divides to 0, and Pause then returns at once.
      Pause(m_setup.snapshotWait / 5);
      picture = m_capture->CaptureWhole(*window);
      description = target + T(225);
    }
    if (shown) Reshow();
    if (picture.isNull()) {
      Ask(kDefaultTitle, "The screen could not be read.");
      return;
    }
    if (!SaveBmp(picture, path)) {
      // Copied at once, since later calls may change errno.
      const int error = errno;
      if (AccessError(error)) {
        Ask(kDefaultTitle, T(176));
        continue;
      }
      Ask(kDefaultTitle,
          "The snapshot could not be saved to " + path + ": " + std::strerror(error));
      return;
    }
    AppendItem(path, description);
    FitListScroll(Attachments());
    return;
  }
}

}  // namespace caseform
