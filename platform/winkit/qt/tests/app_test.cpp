// Run-time classes, templates, documents and views, and the route of commands and their update
// handlers through the test application.
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QStyle>
#include <QTimer>

#include "kit.h"
#include "winkit/bars.h"

namespace winkit::test {
namespace {

TEST(RuntimeClassTest, RegistryCreatesByNameIgnoringCase) {
  ClassRegistry reg;
  EXPECT_TRUE(reg.Add(TextView::kClass));
  EXPECT_TRUE(reg.Add(TextView::kClass));  // the same class again is no clash
  EXPECT_TRUE(reg.Add(NoteDoc::kClass));
  EXPECT_EQ(reg.Find("textVIEW"), &TextView::kClass);
  EXPECT_EQ(reg.Find("View"), nullptr);  // not registered
  std::unique_ptr<Object> doc = reg.Create("notedoc");
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsKindOf(Document::kClass));
  EXPECT_TRUE(doc->IsKindOf(CommandTarget::kClass));
  EXPECT_FALSE(doc->IsKindOf(View::kClass));
  EXPECT_EQ(DowncastTo<View>(doc.get()), nullptr);
  // An abstract class is found but not made.
  EXPECT_TRUE(reg.Add(Document::kClass));
  EXPECT_EQ(reg.Create("Document"), nullptr);
  EXPECT_EQ(CreateAs<View>(NoteDoc::kClass), nullptr);
}

TEST(RuntimeClassTest, StaleIdFindsNothing) {
  ObjectTable table;
  NoteDoc doc;
  ObjectTable::Id id = table.Add(&doc);
  EXPECT_EQ(table.FindAs<Document>(id), &doc);
  EXPECT_EQ(table.FindAs<View>(id), nullptr);
  table.Remove(id);
  EXPECT_EQ(table.Find(id), nullptr);
  EXPECT_NE(table.Add(&doc), id);  // ids are not reused
  // Emptied, the table finds none of its former ids and hands out new ones.
  const ObjectTable::Id before = table.Add(&doc);
  table.Clear();
  EXPECT_EQ(table.Find(before), nullptr);
  const ObjectTable::Id after = table.Add(&doc);
  EXPECT_GT(after, before);
  EXPECT_EQ(table.Find(after), &doc);
  EXPECT_EQ(table.Find(0), nullptr);
}

TEST(QtProgramTest, OffscreenOnlyWithoutAnyDisplay) {
  struct Row {
    const char* qpa;
    const char* display;
    const char* wayland;
    bool offscreen;
  };
  for (const Row& r : {Row{nullptr, nullptr, nullptr, true}, Row{"", "", "", true},
                       Row{"xcb", nullptr, nullptr, false}, Row{nullptr, ":0", nullptr, false},
                       Row{nullptr, nullptr, "wayland-0", false}})
    EXPECT_EQ(NeedsOffscreen(r.qpa, r.display, r.wayland), r.offscreen);
}

using TemplateTest = KitTest;

TEST_F(TemplateTest, DocumentStringFields) {
  struct Row {
    DocTemplate::DocStringIndex index;
    bool found;
    const char* text;
  };
  for (const Row& r :
       {Row{DocTemplate::kWindowTitle, true, ""}, Row{DocTemplate::kDocName, true, "Note"},
        Row{DocTemplate::kFilterName, true, "Note Files (*.note)"},
        Row{DocTemplate::kFilterExt, true, ".note"},
        Row{DocTemplate::kRegFileTypeName, true, "Kit Note"}}) {
    std::string out;
    EXPECT_EQ(notes_->GetDocString(out, r.index), r.found);
    EXPECT_EQ(out, r.text);
  }
  std::string out;
  EXPECT_TRUE(sketches_->GetDocString(out, DocTemplate::kWindowTitle));
  EXPECT_EQ(out, "Sketch");
  EXPECT_FALSE(sketches_->GetDocString(out, DocTemplate::kDocName));
}

TEST_F(TemplateTest, OpenNewAndHiddenDocumentsInCreationOrder) {
  Document* a = notes_->OpenDocumentFile(std::nullopt);
  Document* b = notes_->OpenDocumentFile(std::string("/tmp/b.note"), false);
  Document* c = sketches_->OpenDocumentFile(std::nullopt);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->GetTitle(), "Note1");
  EXPECT_EQ(b->GetTitle(), "b.note");
  EXPECT_EQ(b->GetPathName(), "/tmp/b.note");
  EXPECT_EQ(app_->AllDocuments(), (std::vector<Document*>{a, b, c}));
  EXPECT_EQ(app_->Objects().FindAs<Document>(b->Id()), b);
  EXPECT_FALSE(b->Frames().front()->isVisible());
  EXPECT_TRUE(a->Frames().front()->isVisible());
  EXPECT_EQ(main_->MDIGetActive(), c->Frames().front());
  EXPECT_EQ(main_->windowTitle().toStdString(), "Kit - Untitled1");
  // A failed open leaves no document behind.
  EXPECT_EQ(notes_->OpenDocumentFile(std::string("/tmp/missing.note")), nullptr);
  EXPECT_EQ(notes_->Documents().size(), 2u);
  // Closing deletes the document and forgets its id.
  ObjectTable::Id id = a->Id();
  a->OnCloseDocument();
  Pump();
  EXPECT_EQ(app_->Objects().Find(id), nullptr);
  EXPECT_EQ(app_->AllDocuments(), (std::vector<Document*>{b, c}));
}

TEST_F(TemplateTest, SecondViewAndUpdateAllViews) {
  auto* doc = DowncastTo<NoteDoc>(notes_->OpenDocumentFile(std::nullopt));
  ASSERT_NE(doc, nullptr);
  ChildFrame* second = notes_->CreateNewFrame(*doc);
  ASSERT_NE(second, nullptr);
  notes_->InitialUpdateFrame(*second, *doc, true);
  ASSERT_EQ(doc->Views().size(), 2u);
  auto* v1 = DowncastTo<TextView>(doc->Views()[0]);
  auto* v2 = DowncastTo<TextView>(doc->Views()[1]);
  int before1 = v1->updates, before2 = v2->updates;
  doc->UpdateAllViews(v1);
  EXPECT_EQ(v1->updates, before1);
  EXPECT_EQ(v2->updates, before2 + 1);
  // Closing one of two frames keeps the document; closing the last deletes it.
  second->close();
  Pump();
  ASSERT_EQ(notes_->Documents().size(), 1u);
  EXPECT_EQ(doc->Views().size(), 1u);
  doc->Frames().front()->close();
  Pump();
  EXPECT_TRUE(notes_->Documents().empty());
}

TEST_F(TemplateTest, SaveModifiedAsksAndSaves) {
  auto* doc = DowncastTo<NoteDoc>(notes_->OpenDocumentFile(std::nullopt));
  doc->SetModifiedFlag();
  // Cancel keeps the frame; Yes asks for a name (suffix added) and saves.
  dialogs_.Expect(QuestionKind::kMessage, "Kit", Answer::Button(kIdCancel));
  EXPECT_FALSE(doc->SaveModified());
  dialogs_.Expect(QuestionKind::kMessage, "Kit", Answer::Button(kIdYes));
  dialogs_.Expect(QuestionKind::kSaveFile, "Save As", Answer::Path(scratch_ / "saved"));
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_EQ(doc->saved, std::vector<std::string>{scratch_ / "saved.note"});
  EXPECT_EQ(doc->GetTitle(), "saved.note");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(dialogs_.Finished());
}

// File > Exit goes the close box's way: a modified document is asked about first.
TEST_F(TemplateTest, ExitClosesTheMainWindowAfterAsking) {
  constexpr uint32_t kExit = 57665;
  main_->show();
  auto* doc = DowncastTo<NoteDoc>(notes_->OpenDocumentFile(std::nullopt));
  doc->SetModifiedFlag();
  dialogs_.Expect(QuestionKind::kMessage, "Kit", Answer::Button(kIdCancel));
  EXPECT_TRUE(app_->SendCommand(kExit));
  EXPECT_TRUE(main_->isVisible());
  EXPECT_EQ(notes_->Documents().size(), 1u);
  dialogs_.Expect(QuestionKind::kMessage, "Kit", Answer::Button(kIdNo));
  EXPECT_TRUE(app_->SendCommand(kExit));
  Pump();
  EXPECT_FALSE(main_->isVisible());
  EXPECT_TRUE(notes_->Documents().empty());
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(TemplateTest, ViewDrawsThroughTheDC) {
  Document* doc = notes_->OpenDocumentFile(std::nullopt);
  EXPECT_EQ(doc->Views().front()->RecordDraw(), "Rectangle 4 4 60 30\nTextOut 8 8 \"note\"\n");
}

TEST(ViewTest, DocumentWithoutTemplateDrawsNothing) {
  // A document made directly (no template) has no application: painting and recording must not
  // reach for one.
  NoteDoc doc;
  auto view = std::make_unique<TextView>();
  doc.AddView(view.get());
  view->resize(40, 20);
  EXPECT_EQ(view->RecordDraw(), "");
  (void)view->grab();
  doc.RemoveView(view.get());
}

TEST_F(TemplateTest, FramesActivateViewsAndArrange) {
  Document* a = notes_->OpenDocumentFile(std::nullopt);
  Document* b = sketches_->OpenDocumentFile(std::nullopt);
  ChildFrame* fa = a->Frames().front();
  ChildFrame* fb = b->Frames().front();
  EXPECT_EQ(main_->MDIGetActive(), fb);
  EXPECT_EQ(fb->GetActiveDocument(), b);
  main_->MDIActivate(*fa);
  EXPECT_EQ(main_->MDIGetActive(), fa);
  EXPECT_EQ(main_->windowTitle().toStdString(), "Kit - Note1");
  a->SetTitle("Renamed");
  EXPECT_EQ(main_->windowTitle().toStdString(), "Kit - Renamed");
  EXPECT_EQ(fa->windowTitle().toStdString(), "Renamed");
  main_->MDITile();
  EXPECT_NE(fa->geometry(), fb->geometry());
  main_->MDICascade();
  EXPECT_NE(fa->pos(), fb->pos());
  // The Window menu's commands do the same; without a child they are off.
  for (const uint32_t id : {57651u, 57652u}) {
    fa->setGeometry(0, 0, 50, 40);
    fb->setGeometry(0, 0, 50, 40);
    EXPECT_TRUE(app_->QueryState(id).enabled);
    ASSERT_TRUE(app_->SendCommand(id));
    EXPECT_FALSE(fa->geometry().intersects(fb->geometry())) << id;
  }
  ASSERT_TRUE(app_->SendCommand(57650));
  EXPECT_NE(fa->pos(), fb->pos());
  fa->showMinimized();
  fb->showMinimized();
  ASSERT_TRUE(app_->SendCommand(57649));
  EXPECT_FALSE(fa->geometry().intersects(fb->geometry()));
  // A frame's own menu wins over its template's.
  EXPECT_EQ(fa->MenuToShow(), 23u);
  EXPECT_EQ(fb->MenuToShow(), 0u);
  fb->menuId = 150;
  EXPECT_EQ(fb->MenuToShow(), 150u);
}

// New windows open as the desktop opens them: each one title bar below and right of the one
// before, inside the area and most of its size; also those opened while the frame was hidden
// (a program's start-up), once it shows.
TEST_F(TemplateTest, NewWindowsOpenStaggeredAndLarge) {
  for (const bool hiddenFirst : {false, true}) {
    SCOPED_TRACE(hiddenFirst ? "opened before the frame shows" : "opened in the shown frame");
    if (hiddenFirst) main_->hide();
    Document* a = notes_->OpenDocumentFile(std::nullopt);
    Document* b = sketches_->OpenDocumentFile(std::nullopt);
    if (hiddenFirst) main_->show();
    Pump();
    ChildFrame* fa = a->Frames().front();
    ChildFrame* fb = b->Frames().front();
    const QRect area(QPoint(0, 0), main_->MdiArea().viewport()->size());
    const QPoint step = fb->pos() - fa->pos();
    EXPECT_GE(step.y(), fa->widget()->y()) << "the first window's title is covered";
    EXPECT_EQ(step.x(), step.y());
    for (const ChildFrame* frame : {fa, fb}) {
      EXPECT_TRUE(area.contains(frame->geometry()))
          << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
      EXPECT_GT(frame->width(), area.width() / 2);
      EXPECT_GT(frame->height(), area.height() / 2);
    }
    a->OnCloseDocument();
    b->OnCloseDocument();
    Pump();
  }
}

// A floating bar over the area keeps the windows' title bars, and their buttons, free: a new
// window ends left of it, and so does an open one once the bar is moved over it; a bar over a
// window's left part leaves the window as it is.
TEST_F(TemplateTest, FloatingBarKeepsTitleBarsFree) {
  auto* bar = new ControlBar(*main_, 59429, "Centre");
  bar->setWidget(new QLabel("pages"));
  main_->AddControlBar(*bar, DockSide::kTop);
  QWidget& viewport = *main_->MdiArea().viewport();
  const int titleHeight = main_->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const auto titleOf = [&](const ChildFrame& frame) {
    return QRect(viewport.mapToGlobal(frame.pos()), QSize(frame.width(), titleHeight));
  };
  const auto floatAt = [&](int x) {
    main_->FloatControlBar(*bar, QRect(viewport.mapToGlobal(QPoint(x, 0)), QSize(200, 120)));
    bar->show();
    Pump();
  };
  const int areaWidth = viewport.width();

  floatAt(areaWidth - 200);
  Document* a = notes_->OpenDocumentFile(std::nullopt);
  Pump();
  ChildFrame& fa = *a->Frames().front();
  EXPECT_FALSE(bar->frameGeometry().intersects(titleOf(fa)));
  // Up to the bar's frame, no narrower.
  EXPECT_EQ(fa.x() + fa.width(), viewport.mapFromGlobal(bar->frameGeometry().topLeft()).x());

  fa.resize(areaWidth, fa.height());
  floatAt(areaWidth / 2);
  main_->KeepTitleBarsClearOf(*bar);
  EXPECT_FALSE(bar->frameGeometry().intersects(titleOf(fa)));
  EXPECT_GT(fa.width(), areaWidth / 3);

  fa.resize(areaWidth, fa.height());
  floatAt(fa.x() + 20);
  main_->KeepTitleBarsClearOf(*bar);
  EXPECT_EQ(fa.width(), areaWidth);
  a->OnCloseDocument();
  Pump();
}

TEST_F(TemplateTest, IdleProcessingRunsWhenTheLoopWaits) {
  int idles = 0;
  struct Counting : Application {
    using Application::Application;
    void OnIdle() override { ++*count; }
    int* count = nullptr;
  } app("Idle", dialogs_, profile_, KitEnv::Get().Fonts(), KitEnv::Get().Metrics());
  app.count = &idles;
  app.EnableIdleProcessing();
  QEventLoop loop;
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_GT(idles, 0);
}

using RoutingTest = KitTest;

TEST_F(RoutingTest, CommandsVisitViewDocumentFrameMainApplication) {
  CommandTarget extra;
  extra.OnCommand(kCmdExtra, [](Command&) { HandledLog().push_back("extra:106"); });
  app_->AddCommandTarget(extra);
  notes_->OpenDocumentFile(std::nullopt);
  Document* doc = notes_->OpenDocumentFile(std::nullopt);
  ASSERT_NE(doc, nullptr);
  struct Row {
    uint32_t id;
    bool handled;
    std::vector<std::string> route;
    const char* by;
  };
  const std::vector<std::string> whole = {"TextView", "NoteDoc", "NoteFrame", "MdiFrame",
                                          "Application"};
  std::vector<std::string> withExtra = whole;
  withExtra.push_back("CommandTarget");
  const Row rows[] = {
      {kCmdView, true, {"TextView"}, "view:100"},
      {kCmdDoc, true, {"TextView", "NoteDoc"}, "doc:101"},
      {kCmdFrame, true, {"TextView", "NoteDoc", "NoteFrame"}, "frame:102"},
      {kCmdMain, true, {"TextView", "NoteDoc", "NoteFrame", "MdiFrame"}, "main:103"},
      {kCmdApp, true, whole, "app:104"},
      {kCmdNobody, false, withExtra, nullptr},
  };
  for (const Row& r : rows) {
    HandledLog().clear();
    std::vector<std::string> trace;
    EXPECT_EQ(app_->SendCommand(r.id, nullptr, &trace), r.handled) << r.id;
    EXPECT_EQ(trace, r.route) << r.id;
    EXPECT_EQ(HandledLog(), r.by ? std::vector<std::string>{r.by} : std::vector<std::string>{});
  }
  HandledLog().clear();
  EXPECT_TRUE(app_->SendCommand(kCmdExtra));
  EXPECT_EQ(HandledLog(), std::vector<std::string>{"extra:106"});
}

// A record counts the live records, so a leak or a double free shows.
struct CountedRecord : CommandRecord {
  explicit CountedRecord(int& live, int value) : live_(live), value(value) { ++live_; }
  ~CountedRecord() override { --live_; }
  int& live_;
  int value;
};

TEST_F(RoutingTest, RecordIsTypedAndFreedOnEveryPath) {
  int live = 0;
  int seen = 0;
  app_->OnCommand(kCmdExtra, [&](Command& c) {
    ASSERT_NE(c.Record<CountedRecord>(), nullptr);
    seen = c.Record<CountedRecord>()->value;
    EXPECT_EQ(c.Record<Command>(), nullptr);
  });
  EXPECT_TRUE(app_->SendCommand(kCmdExtra, std::make_unique<CountedRecord>(live, 7)));
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(live, 0);
  EXPECT_FALSE(app_->SendCommand(kCmdNobody, std::make_unique<CountedRecord>(live, 8)));
  EXPECT_EQ(live, 0);
}

TEST_F(RoutingTest, UpdateHandlersAndAutomaticEnabling) {
  notes_->OpenDocumentFile(std::nullopt);
  bool on = false;
  app_->OnUpdate(kCmdToggle, [&](CmdUI& ui) {
    ui.Enable(on);
    ui.SetCheck(on ? 0 : 1);
    ui.SetText(on ? "On" : "Off");
  });
  CommandState s = app_->QueryState(kCmdToggle);
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.check, 1);
  EXPECT_EQ(s.text, "Off");
  on = true;
  EXPECT_TRUE(app_->QueryState(kCmdToggle).enabled);
  // No update handler: enabled when someone handles the command.
  EXPECT_TRUE(app_->QueryState(kCmdDoc).enabled);
  EXPECT_FALSE(app_->QueryState(kCmdNobody).enabled);
  EXPECT_TRUE(HandledLog().empty());  // probing ran no handler
}

}  // namespace
}  // namespace winkit::test
