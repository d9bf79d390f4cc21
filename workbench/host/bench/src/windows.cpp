#include "benchhost/windows.h"

#include <QCoreApplication>
#include <QEvent>

#include "hostcommon/ateler.h"

namespace benchhost {

winkit::Answer CWindows::Dialogs::Ask(const winkit::Question& question) {
  winkit::DialogDriver* driver = WkxGetDialogDriver();
  return driver ? driver->Ask(question) : m_console.Ask(question);
}

CWindows::CWindows(const winkit::QtFonts& fonts, const winkit::FontMetrics& metrics,
                   winkit::Profile& profile)
    : m_app(
          std::make_unique<winkit::Application>("Workbench", m_dialogs, profile, fonts, metrics)) {
  m_app->SetMainFrame(std::make_unique<winkit::MdiFrame>(*m_app));
  MainFrame().resize(1024, 768);
  MainFrame().show();
}

CWindows::~CWindows() {
  // The extensions close their own windows when they go; frames closed meanwhile are deleted
  // before the application is.
  m_app->CloseAllDocuments();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace benchhost
