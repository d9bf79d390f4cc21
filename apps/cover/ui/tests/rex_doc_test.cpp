// The test-results document: its names for new files, its titles, and the test operations
// (new, delete, reset, merge, copy, cut, paste, drop) with the broadcasts they send.
#include "cover/rex_doc.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cover/child_frame.h"
#include "coverage_fixture.h"
#include "hostproj/project.h"
#include "mrv_test/support.h"
#include "nubbase/format.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/frame.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"

namespace {

std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

class NoteView : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(NoteView)
 public:
  void OnUpdate(winkit::View*, int64_t hint, winkit::Object* hintObject) override {
    hints.push_back(hint);
    if (auto* h = dynamic_cast<CKvtHint*>(hintObject)) messages.push_back(&h->message);
  }
  void OnDraw(winkit::DC&) override {}
  std::vector<int64_t> hints;
  std::vector<CKvtMsg*> messages;
};
WINKIT_IMPLEMENT_DYNCREATE(NoteView, winkit::View)

// The main frame as the documents' application: the fixture's project, a selection, the
// broadcasts noted as "kind:objects/items".
class HostFrame : public winkit::MdiFrame, public CCvwkHost {
 public:
  HostFrame(winkit::Application& app, CMvProject& project)
      : winkit::MdiFrame(app), project_(project) {}
  CMvProject* GetProject() const override { return &project_; }
  std::vector<CMvMapObject*>& Selection() override { return selection; }
  void RefreshProjectCoverage() override { ++refreshes; }
  void RefreshSpyBars() override { ++spyRefreshes; }
  int BroadcastKvtMsg(int kind, CKvtMsg& message) override {
    kinds.push_back(kind);
    objects.push_back(message.objects);
    items.push_back(message.items);
    return 0;
  }
  CMvTest* NewTest(CMvDynamicFile* file) override {
    auto* test = new CMvTest(project_.GetTestName(SString(u"TEST_#")).c_str());
    file->LinkTest(test);
    file->SetModified();
    return test;
  }
  CTestClipboard& TestClipboard() override { return clipboard; }
  CProjectBase* GetWorkbenchProject() const override { return workbench; }
  void ShowError(const SString& text) override { errors.push_back(Utf8(text)); }
  void AddMessage(const SString& line) override { messages.push_back(Utf8(line)); }
  void SetWaitCursor(bool) override {}
  CMvApiBase* GetApiBase() const override { return api; }
  bool IsRunOrBuildGoing() const override { return busy; }
  void ShowHelp(int context) override { helps.push_back(context); }

  std::vector<CMvMapObject*> selection;
  std::vector<int> kinds;
  std::vector<std::vector<CMvMapObject*>> objects;
  std::vector<std::vector<std::uintptr_t>> items;
  int refreshes = 0;
  int spyRefreshes = 0;
  std::vector<std::string> messages;
  CMvApiBase* api = nullptr;
  bool busy = false;
  std::vector<int> helps;
  CTestClipboard clipboard;
  CProjectBase* workbench = nullptr;
  std::vector<std::string> errors;

 private:
  CMvProject& project_;
};

class RexDocTest : public ::testing::Test {
 protected:
  RexDocTest()
      : dialogs_([this](const std::string& what) { unexpected_.push_back(what); }),
        store_("", scratch_ / "user.ini"),
        profile_(store_) {
    app_ = std::make_unique<winkit::Application>("Coverwise", dialogs_, profile_, fonts_, metrics_);
    for (const winkit::RuntimeClass* c :
         {&CRexDoc::kClass, &NoteView::kClass, &CChildFrame::kClass})
      app_->Classes().Add(*c);
    template_ = &app_->AddDocTemplate(std::make_unique<winkit::DocTemplate>(
        *app_, 129,
        "Coverwise\nCvwk\nCvwk\nTest Execution Results (.dyn)\n.dyn\nCvwk.Document\nCvwk Document",
        CRexDoc::kClass, CChildFrame::kClass, NoteView::kClass));
    auto main = std::make_unique<HostFrame>(*app_, model_.project);
    host_ = main.get();
    app_->SetMainFrame(std::move(main));
    model_.file->pathName = SPathName(u"c:\\runs\\first.dyn");
  }
  ~RexDocTest() override {
    app_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
  }
  CRexDoc& New() {
    auto* doc = dynamic_cast<CRexDoc*>(template_->OpenDocumentFile(std::nullopt));
    EXPECT_NE(doc, nullptr);
    return *doc;
  }
  CMvDynamicFile* File(const char16_t* path) {
    auto* file = new CMvDynamicFile(SPathName(path), u"CURRENT_VERSION");
    model_.project.LinkDynamicFile(file);
    return file;
  }
  static std::vector<std::string> Names(const CMvDynamicFile* file) {
    std::vector<std::string> out;
    for (MvPosition p = file->GetFirstTestPosition(); p;)
      out.push_back(Utf8(file->GetNextTest(p)->name));
    return out;
  }
  static NoteView& ViewOf(CRexDoc& doc) { return *dynamic_cast<NoteView*>(doc.Views().front()); }

  mrv::test::ScratchDir scratch_{"mvcoverui_rexdoc"};
  std::vector<std::string> unexpected_;
  winkit::ScriptedDialogDriver dialogs_;
  plat::SettingsStore store_;
  winkit::Profile profile_;
  winkit::QtFonts fonts_;
  winkit::FixedFontMetrics metrics_;
  mrv::test::CoverageModel model_;
  std::unique_ptr<winkit::Application> app_;
  winkit::DocTemplate* template_ = nullptr;
  HostFrame* host_ = nullptr;
};

TEST_F(RexDocTest, NewDocumentsTakeTheFirstFreeName) {
  // The framework's Cvwk1 is taken by a file with ".dyn", Cvwk2 by one without.
  File(u"c:\\runs\\Cvwk1.dyn");
  File(u"Cvwk2");
  CRexDoc& first = New();
  EXPECT_EQ(first.GetTitle(), "Cvwk3");
  ASSERT_TRUE(first.HasDynamicFile());
  CMvDynamicFile* file = first.DynamicFile();
  EXPECT_EQ(Utf8(SString(file->GetPathName())), "Cvwk3");
  EXPECT_TRUE(file->IsModified() && file->HasPseudoName() && file->IsAdded());
  EXPECT_EQ(host_->kinds, (std::vector<int>{kBroadcastObjectsAdded}));
  EXPECT_EQ(host_->objects.back(), (std::vector<CMvMapObject*>{file}));
  // The first document's file is taken too; names are compared with case, so "cvwk5" leaves
  // Cvwk5 free.
  CRexDoc& second = New();
  EXPECT_EQ(second.GetTitle(), "Cvwk4");
  File(u"cvwk5");
  CRexDoc& third = New();
  EXPECT_EQ(third.GetTitle(), "Cvwk5");
}

TEST_F(RexDocTest, TitlesByModeCutBeforeTheBracket) {
  CRexDoc& doc = New();
  NoteView& view = ViewOf(doc);
  doc.SetObject(&model_.project);
  EXPECT_TRUE(doc.IsAllTests());
  EXPECT_FALSE(doc.HasDynamicFile());
  EXPECT_EQ(doc.GetTitle(), "Test [All Tests]");
  EXPECT_EQ(view.hints.back(), 0);
  doc.SetObject(model_.function);
  EXPECT_EQ(doc.GetTitle(), "Test [f]");
  doc.SetObject(model_.file);
  EXPECT_EQ(doc.GetTitle(), "Test [first.dyn]");
  const std::u16string longName(200, u'x');
  model_.file->pathName = SPathName(longName + u".dyn");
  doc.SetObject(model_.file);
  EXPECT_EQ(doc.GetTitle().size(), 127U);
  EXPECT_EQ(doc.GetTitle(), "Test [" + std::string(120, 'x') + "]");
}

TEST_F(RexDocTest, BroadcastsReachTheViewsAndTheDocumentKnowsWhatItIsAbout) {
  CRexDoc& doc = New();
  CMvTest* test = model_.Test(u"t");
  doc.SetObject(model_.file);
  EXPECT_TRUE(doc.IsAbout(model_.file));
  EXPECT_FALSE(doc.IsAbout(test));
  doc.SetObject(test);
  EXPECT_TRUE(doc.IsAbout(test));
  EXPECT_TRUE(doc.IsAbout(model_.file));
  doc.SetObject(&model_.project);
  EXPECT_FALSE(doc.IsAbout(&model_.project));

  CKvtMsg message(kBroadcastRefresh);
  doc.ReceiveKvtMsg(kBroadcastRefresh, message);
  NoteView& view = ViewOf(doc);
  EXPECT_EQ(view.hints.back(), kBroadcastRefresh);
  ASSERT_FALSE(view.messages.empty());
  EXPECT_EQ(view.messages.back(), &message);

  // A kind 7 listing the shown file gives the document the file's name.
  doc.SetObject(model_.file);
  model_.file->pathName = SPathName(u"c:\\runs\\renamed.dyn");
  CKvtMsg saved(kBroadcastRefresh);
  saved.objects.push_back(model_.file);
  doc.ReceiveKvtMsg(kBroadcastRefresh, saved);
  EXPECT_EQ(SPathName(nub::FromUtf8(doc.GetPathName())).GetTail(), std::u16string(u"renamed.dyn"));
}

TEST_F(RexDocTest, NewTestsAreNamedWithoutRegardToCase) {
  model_.Test(u"TEST_1");
  model_.Test(u"test_2");
  CRexDoc& doc = New();
  doc.SetObject(model_.file);
  CMvTest* made = doc.NewTest();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Utf8(made->name), "TEST_3");
  EXPECT_EQ(made->GetDynamicFile(), model_.file);
  EXPECT_EQ(host_->spyRefreshes, 1);
  doc.SetObject(&model_.project);
  EXPECT_EQ(doc.NewTest(), nullptr);  // no file in All Tests
}

TEST_F(RexDocTest, PastingTwiceNumbersTheCopies) {
  CMvTest* foo = model_.Test(u"foo");
  foo->comment = u"kept";
  CRexDoc& doc = New();
  doc.SetObject(model_.file);
  doc.CopyTests({foo});
  std::vector<CMvMapObject*> pasted{foo};
  doc.PasteTests(pasted);
  ASSERT_EQ(pasted.size(), 1U);
  doc.PasteTests(pasted);
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"foo", "foo_1", "foo_2"}));
  EXPECT_EQ(Utf8(static_cast<CMvTest*>(pasted.front())->comment), "kept");
  EXPECT_TRUE(model_.file->IsModified());
  // Cut moves the test itself into the clipboard; the earlier copy is destroyed.
  doc.CutTests({foo});
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"foo_1", "foo_2"}));
  EXPECT_EQ(host_->clipboard.Tests(), (std::vector<CMvTest*>{foo}));
  doc.PasteTests(pasted);
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"foo_1", "foo_2", "foo"}));
}

TEST_F(RexDocTest, DeleteRemovesTheSelectedTestsOfTheDocument) {
  CMvDynamicFile* other = File(u"c:\\runs\\other.dyn");
  CMvTest* a = model_.Test(u"a");
  CMvTest* b = model_.Test(u"b", other);
  a->SetUserData(11);
  b->SetUserData(12);
  // A file's document deletes only its own tests; under the marker every selected test goes.
  CRexDoc& doc = New();
  doc.SetObject(model_.file);
  host_->selection = {a, b};
  doc.DeleteSelectedTests();
  EXPECT_EQ(Names(model_.file), std::vector<std::string>{});
  EXPECT_EQ(Names(other), (std::vector<std::string>{"b"}));
  EXPECT_EQ(host_->items.back(), (std::vector<std::uintptr_t>{11}));
  EXPECT_TRUE(host_->selection.empty());

  CMvTest* c = model_.Test(u"c");
  c->SetUserData(13);
  CRexDoc& all = New();
  all.SetPathName(kRexShowMarker);
  all.SetObject(&model_.project);
  host_->selection = {b, c};
  all.DeleteSelectedTests();
  EXPECT_EQ(Names(model_.file), std::vector<std::string>{});
  EXPECT_EQ(Names(other), std::vector<std::string>{});
  EXPECT_EQ(host_->kinds.back(), kBroadcastItemsRemoved);
  EXPECT_EQ(host_->items.back(), (std::vector<std::uintptr_t>{12, 13}));
  EXPECT_TRUE(other->IsModified());
  EXPECT_EQ(host_->refreshes, 2);
}

TEST_F(RexDocTest, ResetAndMergeWorkOnTheSelectedTestsOfTheFile) {
  CMvTest* a = model_.Test(u"a");
  CMvTest* b = model_.Test(u"b");
  a->execStatus = 0;
  CRexDoc& doc = New();
  doc.SetObject(model_.file);
  host_->selection = {a, b};
  doc.ResetSelectedTests();
  EXPECT_EQ(a->execStatus, -1);
  EXPECT_EQ(host_->kinds.back(), kBroadcastRefresh);
  EXPECT_EQ(host_->objects.back(), (std::vector<CMvMapObject*>{a, b}));
  doc.MergeSelectedTests();
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"a", "b"}));  // the merged stay
  EXPECT_EQ(host_->refreshes, 2);
  // Nothing of this file selected: nothing happens.
  host_->selection = {};
  const size_t sent = host_->kinds.size();
  doc.ResetSelectedTests();
  doc.MergeSelectedTests();
  EXPECT_EQ(host_->kinds.size(), sent);
}

TEST_F(RexDocTest, DroppedTestsAreCopiedOrMovedWithTheirBroadcastsInOrder) {
  CMvDynamicFile* target = File(u"c:\\runs\\target.dyn");
  CMvTest* kept = model_.Test(u"kept");
  CMvTest* moved = model_.Test(u"moved");
  moved->SetUserData(21);
  CRexDoc& doc = New();
  doc.SetObject(target);
  host_->kinds.clear();
  ASSERT_TRUE(doc.DropTests({kept}, 1));
  EXPECT_EQ(Names(target), (std::vector<std::string>{"kept_1"}));
  EXPECT_EQ(host_->kinds, (std::vector<int>{kBroadcastObjectsAdded, kBroadcastRefresh}));
  host_->kinds.clear();
  host_->items.clear();
  host_->objects.clear();
  ASSERT_TRUE(doc.DropTests({moved}, 2));
  // Moved: it keeps its name, leaves its file, and its tree item is listed first.
  EXPECT_EQ(Names(target), (std::vector<std::string>{"kept_1", "moved"}));
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(host_->kinds,
            (std::vector<int>{kBroadcastItemsRemoved, kBroadcastObjectsAdded, kBroadcastRefresh}));
  EXPECT_EQ(host_->items.front(), (std::vector<std::uintptr_t>{21}));
  EXPECT_EQ(host_->objects[1], (std::vector<CMvMapObject*>{moved}));
  EXPECT_TRUE(model_.file->IsModified() && target->IsModified());
  // Only a dynamic file's document takes a drop.
  doc.SetObject(&model_.project);
  EXPECT_FALSE(doc.DropTests({kept}, 1));
}

// The references of the workbench project's dynamic-files folder: "folder name:path".
std::vector<std::string> DynamicFileRefs(const CProjectBase& base) {
  std::vector<std::string> out;
  base.GetProject()->MapRoots(
      [](CEntity* entity, void* data) -> long {
        auto* folder = dynamic_cast<CFolder*>(entity);
        if (!folder || folder->GetExtensions() != u"*.dyn") return 0;
        struct Pass {
          std::vector<std::string>* out;
          std::string name;
        } pass{static_cast<std::vector<std::string>*>(data), nub::ToUtf8(folder->GetName())};
        folder->MapElements(
            [](CEntity* element, void* p) -> long {
              auto* ref = dynamic_cast<CFileRef*>(element);
              auto* pass = static_cast<Pass*>(p);
              if (ref) pass->out->push_back(pass->name + ":" + nub::ToUtf8(ref->GetPathName()));
              return 0;
            },
            &pass);
        return 0;
      },
      &out);
  return out;
}

TEST_F(RexDocTest, SavingANewFileRecordsItOnceInTheWorkbenchProject) {
  CProjectBase workbench;
  workbench.AddEntity(new CProject(u"p.wkp"));
  host_->workbench = &workbench;
  CRexDoc& doc = New();
  CMvDynamicFile* file = doc.DynamicFile();
  model_.Test(u"t", file);
  const std::string path = scratch_ / "new.dyn";
  ASSERT_TRUE(doc.OnSaveDocument(path));
  EXPECT_FALSE(file->IsModified() || file->HasPseudoName() || file->IsAdded());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(host_->kinds.back(), kBroadcastRefresh);
  EXPECT_TRUE(model_.project.IsModified());
  // The project file holds the reference when read back.
  const std::string wkp = scratch_ / "p.wkp";
  ASSERT_EQ(workbench.Save(nub::FromUtf8(wkp).c_str()), 0);
  CProjectBase loaded;
  ASSERT_EQ(loaded.Load(nub::FromUtf8(wkp).c_str()), 0);
  EXPECT_EQ(DynamicFileRefs(loaded), (std::vector<std::string>{"Dynamic Files:" + path}));

  // A second new file under the same path is refused and keeps its name and flags.
  CRexDoc& other = New();
  CMvDynamicFile* second = other.DynamicFile();
  const SString oldName = SString(second->GetPathName());
  EXPECT_FALSE(other.OnSaveDocument(path));
  EXPECT_EQ(SString(second->GetPathName()), oldName);
  EXPECT_TRUE(second->IsAdded() && second->IsModified());
  ASSERT_EQ(host_->errors.size(), 1U);
  EXPECT_EQ(host_->errors.front(),
            path + "\nThis file already exists in the project. Save it with a different name.");
  EXPECT_EQ(DynamicFileRefs(workbench).size(), 1U);
}

TEST_F(RexDocTest, SaveAsOfAnUnchangedFileOutsideTheWorkbenchProjectChangesNothing) {
  CProjectBase workbench;
  workbench.AddEntity(new CProject(u"p.wkp"));
  host_->workbench = &workbench;
  CRexDoc& doc = New();
  doc.SetObject(model_.file);
  model_.file->SetPseudoName();  // as Save As sets it
  const std::string path = scratch_ / "elsewhere.dyn";
  EXPECT_FALSE(doc.OnSaveDocument(path));
  EXPECT_EQ(Utf8(SString(model_.file->GetPathName())), "c:\\runs\\first.dyn");
  EXPECT_TRUE(model_.file->HasPseudoName());
  EXPECT_FALSE(model_.file->IsModified() || model_.file->IsAdded());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(DynamicFileRefs(workbench).empty());
}

TEST_F(RexDocTest, AFailedWriteGivesTheFlagsBack) {
  CRexDoc& doc = New();
  CMvDynamicFile* file = doc.DynamicFile();
  const std::string path = scratch_ / "missing/x.dyn";
  EXPECT_FALSE(doc.OnSaveDocument(path));
  EXPECT_TRUE(file->IsModified() && file->HasPseudoName() && file->IsAdded());
  // Without a workbench project the file has taken the new name and the project is modified.
  EXPECT_TRUE(model_.project.IsModified());
}

}  // namespace
