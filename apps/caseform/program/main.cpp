// caseform: gathers a problem description, system details and files into a support request.
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "caseform/command_line.h"
#include "caseform/helpers.h"
#include "caseform/main_form.h"
#include "caseform/prefs.h"
#include "caseform/texts.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"

int main(int argc, char** argv) {
  winkit::QtProgram program(argc, argv);
  std::string error;
  std::unique_ptr<caseform::CCaseTexts> texts = caseform::CCaseTexts::LoadInstalled(&error);
  if (!texts) {
    std::fprintf(stderr, "caseform: %s\n", error.c_str());
    return 1;
  }
  // Without a display no question could be answered: they go to the console instead.
  const QString platform = QGuiApplication::platformName();
  const bool headless =
      platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
  winkit::QtDialogDriver windows;
  winkit::ConsoleDialogDriver console;
  winkit::DialogDriver& dialogs = headless ? static_cast<winkit::DialogDriver&>(console) : windows;
  winkit::Profile profile(plat::SettingsStore::Instance());
  winkit::QtFonts fonts;
  winkit::QtFontMetrics metrics(fonts);
  winkit::Application app("caseform", dialogs, profile, fonts, metrics);

  caseform::CCaseSetup setup;
  setup.commandLine = caseform::JoinArguments(argc, argv);
  setup.programFolder = plat::path::Join(plat::path::InstallDir(), "data/caseform");
  setup.prefsFolder = caseform::PrefsFolder();
  int status = 0;
  bool ended = false;
  setup.endProgram = [&](int code) {
    status = code;
    ended = true;
    QCoreApplication::exit(code);
  };
  caseform::CCaseMain form(app, *texts, std::move(setup));
  windows.SetParent(&form);
  // A failure that ends the run is also told on the console (the console driver already did).
  auto finish = [&] {
    if (!headless && !form.EndReason().empty())
      std::fprintf(stderr, "caseform: %s\n", form.EndReason().c_str());
    return status;
  };
  if (!form.OnLoad() || ended) return finish();
  caseform::SizeAndCenterForm(form);
  form.show();
  form.activateWindow();
  if (ended) return finish();
  const int loop = program.Qt().exec();
  return ended ? finish() : loop;
}
