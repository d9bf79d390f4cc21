/*
 * Builds a small document/view application for each test and records which class handled a
 * command. Handlers made by Logger append to one process-wide log, which the KitTest constructor
 * empties before it creates the application. The constructor then registers the classes, adds the
 * two templates and shows the main frame. The destructor takes the application down and fails the
 * test if the dialog driver reported anything unexpected on the way.
 */
#include "kit.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>

namespace winkit::test {

[[maybe_unused]] static WidgetEnv* const kKitEnv = WidgetEnv::Register("winkit_qt_tests");

std::vector<std::string>& HandledLog() {
  static std::vector<std::string> log;
  return log;
}

namespace {
CommandTarget::Handler Logger(std::string who) {
  return [who](Command& c) { HandledLog().push_back(who + ":" + std::to_string(c.Id())); };
}
}  // namespace

WINKIT_IMPLEMENT_DYNCREATE(NoteDoc, Document)
WINKIT_IMPLEMENT_DYNCREATE(TextView, View)
WINKIT_IMPLEMENT_DYNCREATE(GraphView, View)
WINKIT_IMPLEMENT_DYNCREATE(NoteFrame, ChildFrame)

NoteDoc::NoteDoc() {
  OnCommand(kCmdDoc, Logger("doc"));
  OnCommand(kCmdToggle, Logger("doc"));
}

bool NoteDoc::OnOpenDocument(const std::string& path) {
  if (path.find("missing") != std::string::npos) return false;
  return Document::OnOpenDocument(path);
}

bool NoteDoc::OnSaveDocument(const std::string& path) {
  // The path is recorded before the base class tries to save, so a save that fails is listed too.
  saved.push_back(path);
  return Document::OnSaveDocument(path);
}

TextView::TextView() { OnCommand(kCmdView, Logger("view")); }

void TextView::OnDraw(DC& dc) {
  auto* doc = DowncastTo<NoteDoc>(GetDocument());
  dc.Rectangle({4, 4, 60, 30});
  dc.TextOut({8, 8}, doc ? doc->text : "?");
}

void TextView::OnUpdate(View* sender, int64_t hint, Object* hintObject) {
  ++updates;
  View::OnUpdate(sender, hint, hintObject);
}

void GraphView::OnDraw(DC& dc) {
  dc.MoveTo({0, 0});
  dc.LineTo({40, 20});
}

NoteFrame::NoteFrame() { OnCommand(kCmdFrame, Logger("frame")); }

KitTest::KitTest()
    : scratch_("winkit_qt"),
      dialogs_([this](const std::string& what) { unexpected_.push_back(what); }),
      store_("", scratch_ / "user.ini"),
      profile_(store_) {
  HandledLog().clear();
  const KitEnv& env = KitEnv::Get();
  app_ = std::make_unique<Application>("Kit", dialogs_, profile_, env.Fonts(), env.Metrics());
  app_->OnCommand(kCmdApp, Logger("app"));
  for (const RuntimeClass* c : {&NoteDoc::kClass, &TextView::kClass, &GraphView::kClass,
                                &NoteFrame::kClass, &ChildFrame::kClass})
    app_->Classes().Add(*c);
  notes_ = &app_->AddDocTemplate(std::make_unique<DocTemplate>(
      *app_, 23, "\nNote\nNote Document\nNote Files (*.note)\n.note\nKit.Note\nKit Note",
      NoteDoc::kClass, NoteFrame::kClass, TextView::kClass));
  notes_->menuId = 23;
  sketches_ = &app_->AddDocTemplate(std::make_unique<DocTemplate>(
      *app_, 24, "Sketch", NoteDoc::kClass, NoteFrame::kClass, GraphView::kClass));
  auto main = std::make_unique<MdiFrame>(*app_);
  main->OnCommand(kCmdMain, Logger("main"));
  // The plain pointer is taken first because main is empty after the move below.
  main_ = main.get();
  app_->SetMainFrame(std::move(main));
  main_->resize(800, 600);
  main_->show();
}

KitTest::~KitTest() {
  // The application goes before the check, so that questions asked while it closes are counted as
  // well.
  app_.reset();
  Pump();
  EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
}

void KitTest::Pump() {
  // processEvents() alone does not deliver deferred deletes posted at this loop level, so they are
  // sent explicitly first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

}  // namespace winkit::test
