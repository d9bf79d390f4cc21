// The workbench's windows: one window-kit application with its MDI main frame, in which the
// extensions open their document windows (offscreen when there is no display).
#pragma once

#include <memory>

#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/frame.h"

namespace benchhost {

class CWindows {
 public:
  // Questions of the windows go to the workbench's dialog driver of the moment, else get the
  // answers of a console program without a display.
  CWindows(const winkit::QtFonts& fonts, const winkit::FontMetrics& metrics,
           winkit::Profile& profile);
  CWindows(const CWindows&) = delete;
  CWindows& operator=(const CWindows&) = delete;
  // Closes every document window; the main frame goes with the application.
  ~CWindows();

  winkit::Application& App() const { return *m_app; }
  winkit::MdiFrame& MainFrame() const { return *m_app->MainFrame(); }

 private:
  class Dialogs : public winkit::DialogDriver {
   public:
    winkit::Answer Ask(const winkit::Question& question) override;

   private:
    winkit::ConsoleDialogDriver m_console;
  };
  Dialogs m_dialogs;
  std::unique_ptr<winkit::Application> m_app;
};

}  // namespace benchhost
