/*
 * Backs the tests of coverage documents and views with a fake main frame and an application around
 * it. HostFrame writes down each broadcast, error and message line, and can hand a broadcast on to
 * extra receivers and to the open documents. CoverDocTest builds the application over scripted
 * dialogs and a scratch profile, gives it the frame and keeps a plain pointer to it. Its
 * destructor takes the application down first and then fails the test if a dialog came up
 * unexpectedly.
 */
#include "cover_host.h"

#include <QCoreApplication>

#include "cover/app.h"
#include "nubbase/format.h"
#include "winkit/document.h"

namespace cover_test {

namespace {
std::string Utf8(const SString& text) { return nub::ToUtf8(text); }
}  // namespace

int HostFrame::BroadcastKvtMsg(int kind, CKvtMsg& message) {
  kinds.push_back(kind);
  objects.push_back(message.objects);
  items.push_back(message.items);
  senders.push_back(message.sender);
  const auto* selection = dynamic_cast<const CCvwkSelMsg*>(&message);
  viewCodes.push_back(selection ? selection->viewCode : -1);
  // Marked before anyone receives the message, so the receivers already see it as handled.
  if (handles) message.handled = true;
  for (CKvtReceiver* receiver : receivers) receiver->ReceiveKvtMsg(kind, message);
  if (passOn) {
    // This local list hides the member of the same name. It is filled completely before the first
    // call, so no receiver runs while the application's documents are being walked.
    std::vector<CKvtReceiver*> receivers;
    for (winkit::Document* document : App().AllDocuments())
      if (auto* receiver = dynamic_cast<CKvtReceiver*>(document)) receivers.push_back(receiver);
    for (CKvtReceiver* receiver : receivers) receiver->ReceiveKvtMsg(kind, message);
  }
  return 0;
}

CMvTest* HostFrame::NewTest(CMvDynamicFile* file) {
  auto* test = new CMvTest(project_.GetTestName(SString(u"TEST_#")).c_str());
  file->LinkTest(test);
  file->SetModified();
  return test;
}

void HostFrame::ShowError(const SString& text) { errors.push_back(Utf8(text)); }

void HostFrame::AddMessage(const SString& line) { messages.push_back(Utf8(line)); }

std::string HostFrame::ClipboardText() {
  constexpr winkit::Clipboard::Owner kReader = 99;
  if (!system.Open(kReader)) return "<busy>";
  const std::optional<std::string> text = system.Get(kReader, winkit::kUnicodeTextFormat);
  // Closed before returning, as an open clipboard would stay taken. "<busy>" means it could not be
  // opened, an empty string that it has no text.
  system.Close(kReader);
  return text.value_or("");
}

CoverDocTest::CoverDocTest(const char* scratch)
    : scratch_(scratch),
      dialogs_([this](const std::string& what) { unexpected_.push_back(what); }),
      store_("", scratch_ / "user.ini"),
      profile_(store_) {
  app_ = std::make_unique<winkit::Application>("Coverwise", dialogs_, profile_, fonts_, metrics_);
  auto main = std::make_unique<HostFrame>(*app_, model_.project);
  // Taken before the frame moves into the application; valid until app_ is reset.
  host_ = main.get();
  app_->SetMainFrame(std::move(main));
  model_.file->pathName = SPathName(u"c:\\runs\\first.dyn");
}

CoverDocTest::~CoverDocTest() {
  // The application uses the dialogs, profile, fonts and metrics, so it goes before them. Pump
  // then finishes the pending deletions, and a dialog they raise is still caught below. The
  // front() is evaluated only if the check fails, when the list is not empty.
  app_.reset();
  Pump();
  EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
}

// Deferred deletions normally wait for the event loop, which these tests do not run, so they are
// delivered by hand to every receiver.
void CoverDocTest::Pump() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

winkit::DocTemplate& CoverDocTest::AddTemplate(uint32_t resource,
                                               const winkit::RuntimeClass& document,
                                               const winkit::RuntimeClass& frame,
                                               const winkit::RuntimeClass& view) {
  for (const winkit::RuntimeClass* c : {&document, &frame, &view}) app_->Classes().Add(*c);
  return app_->AddDocTemplate(std::make_unique<winkit::DocTemplate>(
      *app_, resource, Utf8(LoadCoverText(resource)), document, frame, view));
}

std::vector<std::string> CoverDocTest::Column(const winkit::ReportList& list, int column) {
  std::vector<std::string> out;
  for (int row = 0; row < list.ItemCount(); ++row) out.push_back(list.ItemText(row, column));
  return out;
}

CMvDynamicFile* CoverDocTest::File(const char16_t* path) {
  auto* file = new CMvDynamicFile(SPathName(path), u"CURRENT_VERSION");
  model_.project.LinkDynamicFile(file);
  return file;
}

}  // namespace cover_test
