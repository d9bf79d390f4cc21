// The test-results document: its names for new files, its titles, and the test operations
// (new, delete, reset, merge, copy, cut, paste, drop) with the broadcasts they send.
#include "cover/rex_doc.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cover/child_frame.h"
#include "cover_host.h"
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

// Draws nothing and records each update it gets: the hint number and, for a `CKvtHint`, the
// address of its message. The addresses point at the sender's message, so use them only while that
// message lives.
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
// Lets the document template create this view from the class given to it in the fixture.
WINKIT_IMPLEMENT_DYNCREATE(NoteView, winkit::View)

using cover_test::HostFrame;

class RexDocTest : public cover_test::CoverDocTest {
 protected:
  RexDocTest() : CoverDocTest("mvcoverui_rexdoc") {
    template_ = &AddTemplate(129, CRexDoc::kClass, CChildFrame::kClass, NoteView::kClass);
  }
  // Opening without a path makes a new document, which brings its own dynamic file and a free
  // name. It also sends a broadcast, so tests that check the exact list clear the host's records
  // afterwards.
  CRexDoc& New() {
    auto* doc = dynamic_cast<CRexDoc*>(template_->OpenDocumentFile(std::nullopt));
    EXPECT_NE(doc, nullptr);
    return *doc;
  }
  // `GetNextTest` moves the position on as it returns a test, and a null position ends the walk.
  // The names come in the file's order, which the paste and drop tests rely on.
  static std::vector<std::string> Names(const CMvDynamicFile* file) {
    std::vector<std::string> out;
    for (MvPosition p = file->GetFirstTestPosition(); p;)
      out.push_back(Utf8(file->GetNextTest(p)->name));
    return out;
  }
  // Each document here has a `NoteView` as its first view, because the fixture's template was
  // registered with that class.
  static NoteView& ViewOf(CRexDoc& doc) { return *dynamic_cast<NoteView*>(doc.Views().front()); }

  winkit::DocTemplate* template_ = nullptr;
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
  // A new file starts with all three flags set; a successful save clears them, and a failed one
  // has to leave them set.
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
  // A change of object reaches the views as a plain update with hint 0, unlike a broadcast, which
  // carries its kind.
  EXPECT_EQ(view.hints.back(), 0);
  doc.SetObject(model_.function);
  EXPECT_EQ(doc.GetTitle(), "Test [f]");
  doc.SetObject(model_.file);
  EXPECT_EQ(doc.GetTitle(), "Test [first.dyn]");
  const std::u16string longName(200, u'x');
  // The title is not made again by this assignment, so the object is set once more below.
  model_.file->pathName = SPathName(longName + u".dyn");
  doc.SetObject(model_.file);
  // "Test [" is 6 characters and the bracket one, which leaves 120 of the 200 letters in a title
  // of 127. The suffix is cut off with the rest of the name.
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
  // A document showing a test is also about the file that holds it, but not the other way round,
  // as the check above shows.
  EXPECT_TRUE(doc.IsAbout(model_.file));
  doc.SetObject(&model_.project);
  // Showing the project does not make the document about it.
  EXPECT_FALSE(doc.IsAbout(&model_.project));

  CKvtMsg message(kBroadcastRefresh);
  doc.ReceiveKvtMsg(kBroadcastRefresh, message);
  NoteView& view = ViewOf(doc);
  EXPECT_EQ(view.hints.back(), kBroadcastRefresh);
  ASSERT_FALSE(view.messages.empty());
  // Addresses are compared: the views get the very message that was sent, not a copy.
  EXPECT_EQ(view.messages.back(), &message);

  // A kind 7 listing the shown file gives the document the file's name.
  doc.SetObject(model_.file);
  // Only the file's name changes here. The document keeps its old path until the message below
  // lists the file.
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
  // "TEST_1" and "test_2" both use up their numbers whatever their case, so 3 is the first free
  // one.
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
  // The list works both ways: it goes in with the current selection and comes back holding the
  // tests just pasted.
  std::vector<CMvMapObject*> pasted{foo};
  doc.PasteTests(pasted);
  ASSERT_EQ(pasted.size(), 1U);
  doc.PasteTests(pasted);
  // Both pastes start from the copied "foo". That name is taken, so the first copy gets _1 and,
  // with _1 taken as well, the second gets _2.
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"foo", "foo_1", "foo_2"}));
  EXPECT_EQ(Utf8(static_cast<CMvTest*>(pasted.front())->comment), "kept");
  EXPECT_TRUE(model_.file->IsModified());
  // Cut moves the test itself into the clipboard; the earlier copy is destroyed.
  doc.CutTests({foo});
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"foo_1", "foo_2"}));
  // The clipboard holds the original object after a cut, so the same pointer is found there.
  EXPECT_EQ(host_->clipboard.Tests(), (std::vector<CMvTest*>{foo}));
  doc.PasteTests(pasted);
  // Cutting has freed the name "foo", so the pasted test keeps it without a number and goes to the
  // end of the file.
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"foo_1", "foo_2", "foo"}));
}

TEST_F(RexDocTest, DeleteRemovesTheSelectedTestsOfTheDocument) {
  CMvDynamicFile* other = File(u"c:\\runs\\other.dyn");
  CMvTest* a = model_.Test(u"a");
  CMvTest* b = model_.Test(u"b", other);
  // The user data is the test's tree item. The removal broadcast lists these values, so each test
  // gets one of its own.
  a->SetUserData(11);
  b->SetUserData(12);
  // A file's document deletes only its own tests; under the marker every selected test goes.
  CRexDoc& doc = New();
  doc.SetObject(model_.file);
  // Both tests are selected, but `b` belongs to the other file and has to survive this call.
  host_->selection = {a, b};
  doc.DeleteSelectedTests();
  EXPECT_EQ(Names(model_.file), std::vector<std::string>{});
  EXPECT_EQ(Names(other), (std::vector<std::string>{"b"}));
  EXPECT_EQ(host_->items.back(), (std::vector<std::uintptr_t>{11}));
  EXPECT_TRUE(host_->selection.empty());

  CMvTest* c = model_.Test(u"c");
  c->SetUserData(13);
  CRexDoc& all = New();
  // The marker path and the project as object together make this the document of all tests.
  all.SetPathName(kRexShowMarker);
  all.SetObject(&model_.project);
  host_->selection = {b, c};
  all.DeleteSelectedTests();
  EXPECT_EQ(Names(model_.file), std::vector<std::string>{});
  EXPECT_EQ(Names(other), std::vector<std::string>{});
  EXPECT_EQ(host_->kinds.back(), kBroadcastItemsRemoved);
  // The items follow the order of the selection, although the two tests come from different files.
  EXPECT_EQ(host_->items.back(), (std::vector<std::uintptr_t>{12, 13}));
  EXPECT_TRUE(other->IsModified());
  // One refresh for each of the two delete calls, not one for each test or file.
  EXPECT_EQ(host_->refreshes, 2);
}

TEST_F(RexDocTest, ResetAndMergeWorkOnTheSelectedTestsOfTheFile) {
  CMvTest* a = model_.Test(u"a");
  CMvTest* b = model_.Test(u"b");
  // Status 0 stands for a test that has run; the reset has to bring it back to -1.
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
  // The reset gave the first refresh and the merge the second.
  EXPECT_EQ(host_->refreshes, 2);
  // Nothing of this file selected: nothing happens.
  host_->selection = {};
  // The count is taken before the calls, so a broadcast from either one would show.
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
  // Creating the document has already sent broadcasts, which would spoil the exact order checked
  // below.
  host_->kinds.clear();
  // The second argument is the effect of the drop: 1 copies the tests and 2 moves them.
  ASSERT_TRUE(doc.DropTests({kept}, 1));
  // The target was empty, yet the copy is numbered, since the original still bears the name "kept"
  // in the other file.
  EXPECT_EQ(Names(target), (std::vector<std::string>{"kept_1"}));
  EXPECT_EQ(host_->kinds, (std::vector<int>{kBroadcastObjectsAdded, kBroadcastRefresh}));
  host_->kinds.clear();
  host_->items.clear();
  host_->objects.clear();
  ASSERT_TRUE(doc.DropTests({moved}, 2));
  // Moved: it keeps its name, leaves its file, and its tree item is listed first.
  EXPECT_EQ(Names(target), (std::vector<std::string>{"kept_1", "moved"}));
  EXPECT_EQ(Names(model_.file), (std::vector<std::string>{"kept"}));
  // A move first reports the tree items removed and then the objects added, with the refresh last.
  // The copy above had nothing to remove and sent only the last two.
  EXPECT_EQ(host_->kinds,
            (std::vector<int>{kBroadcastItemsRemoved, kBroadcastObjectsAdded, kBroadcastRefresh}));
  EXPECT_EQ(host_->items.front(), (std::vector<std::uintptr_t>{21}));
  // Index 1 belongs to the second broadcast, the one for added objects. This holds because the
  // records were all cleared before the drop.
  EXPECT_EQ(host_->objects[1], (std::vector<CMvMapObject*>{moved}));
  EXPECT_TRUE(model_.file->IsModified() && target->IsModified());
  // Only a dynamic file's document takes a drop.
  doc.SetObject(&model_.project);
  EXPECT_FALSE(doc.DropTests({kept}, 1));
}

// The references of the workbench project's dynamic-files folder: "folder name:path".
std::vector<std::string> DynamicFileRefs(const CProjectBase& base) {
  std::vector<std::string> out;
  // The callbacks capture nothing, so everything they need travels through the data pointer: the
  // result list here, and a `Pass` for the inner walk.
  base.GetProject()->MapRoots(
      [](CEntity* entity, void* data) -> long {
        auto* folder = dynamic_cast<CFolder*>(entity);
        // The folder is recognised by its file pattern, not by its name, and the name goes into
        // the result so that a test can check it.
        if (!folder || folder->GetExtensions() != u"*.dyn") return 0;
        // Carries the result list and the folder's name through the single pointer of the inner
        // walk. It is a local, which is enough because `MapElements` is done with it before this
        // callback returns.
        struct Pass {
          std::vector<std::string>* out;
          std::string name;
        } pass{static_cast<std::vector<std::string>*>(data), nub::ToUtf8(folder->GetName())};
        folder->MapElements(
            [](CEntity* element, void* p) -> long {
              auto* ref = dynamic_cast<CFileRef*>(element);
              auto* pass = static_cast<Pass*>(p);
              // Elements that are not file references are passed over without a trace in the
              // result.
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
  // The document reaches the workbench project through the host, so it has to be set before the
  // save.
  host_->workbench = &workbench;
  CRexDoc& doc = New();
  CMvDynamicFile* file = doc.DynamicFile();
  model_.Test(u"t", file);
  const std::string path = scratch_ / "new.dyn";
  ASSERT_TRUE(doc.OnSaveDocument(path));
  // The save has cleared all three flags a new file starts with.
  EXPECT_FALSE(file->IsModified() || file->HasPseudoName() || file->IsAdded());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(host_->kinds.back(), kBroadcastRefresh);
  EXPECT_TRUE(model_.project.IsModified());
  // The project file holds the reference when read back.
  const std::string wkp = scratch_ / "p.wkp";
  // Both `Save` and `Load` answer 0 on success. Reading into a second object shows what was really
  // written, not what is still in memory.
  ASSERT_EQ(workbench.Save(nub::FromUtf8(wkp).c_str()), 0);
  CProjectBase loaded;
  ASSERT_EQ(loaded.Load(nub::FromUtf8(wkp).c_str()), 0);
  EXPECT_EQ(DynamicFileRefs(loaded), (std::vector<std::string>{"Dynamic Files:" + path}));

  // A second new file under the same path is refused and keeps its name and flags.
  CRexDoc& other = New();
  CMvDynamicFile* second = other.DynamicFile();
  // A copy of the name, taken before the attempt, to compare with afterwards.
  const SString oldName = SString(second->GetPathName());
  EXPECT_FALSE(other.OnSaveDocument(path));
  EXPECT_EQ(SString(second->GetPathName()), oldName);
  EXPECT_TRUE(second->IsAdded() && second->IsModified());
  ASSERT_EQ(host_->errors.size(), 1U);
  EXPECT_EQ(host_->errors.front(),
            path + "\nThis file already exists in the project. Save it with a different name.");
  // The refused save has not added a second reference to the workbench project.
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
  // The file is neither modified nor new, and the workbench project has no reference to it. The
  // save is refused before anything is written, so path, flags and project all stay as they were.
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
  // The directory "missing" does not exist, so the file cannot be created and the write fails.
  const std::string path = scratch_ / "missing/x.dyn";
  EXPECT_FALSE(doc.OnSaveDocument(path));
  EXPECT_TRUE(file->IsModified() && file->HasPseudoName() && file->IsAdded());
  // Without a workbench project the file has taken the new name and the project is modified.
  EXPECT_TRUE(model_.project.IsModified());
}

}  // namespace

namespace {

using winkit::Answer;
using winkit::QuestionKind;

// Binary mode keeps the bytes as given, so the file size equals the length of the text.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST_F(RexDocTest, GuardedSaveOfANewDocumentAsksForANameFromItsTitle) {
  CRexDoc& doc = New();
  const std::string chosen = scratch_ / "chosen.dyn";
  // The answer is queued before the call. `GuardedSave(false)` still asks, because a new document
  // has no path to save to.
  dialogs_.Expect(QuestionKind::kSaveFile, "Save As", Answer::Path(chosen));
  EXPECT_TRUE(doc.GuardedSave(false));
  // The default name was the title and the template's suffix.
  ASSERT_EQ(dialogs_.Asked().size(), 1U);
  EXPECT_EQ(dialogs_.Asked().front().text, "Cvwk1.dyn");
  EXPECT_EQ(dialogs_.Asked().front().filter, "Test Execution Results (.dyn)|*.dyn||");
  // The chosen path becomes the document's own, so a later save has a file to go to.
  EXPECT_EQ(doc.GetPathName(), chosen);
  EXPECT_TRUE(std::filesystem::exists(chosen));
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(RexDocTest, ACancelledPromptLeavesThePathAsItWas) {
  CRexDoc& doc = New();
  dialogs_.Expect(QuestionKind::kSaveFile, "Save As", Answer::Button(winkit::kIdCancel));
  EXPECT_FALSE(doc.GuardedSave(false));
  // A new document's path is empty, and the cancelled question must not leave a suggested name in
  // it. The title and the modified flag stay as well.
  EXPECT_EQ(doc.GetPathName(), "");
  EXPECT_EQ(doc.GetTitle(), "Cvwk1");
  EXPECT_TRUE(doc.DynamicFile()->IsModified());
}

TEST_F(RexDocTest, GuardedSaveByTheFileItFinds) {
  const std::string writable = scratch_ / "writable.dyn";
  const std::string locked = scratch_ / "locked.dyn";
  const std::string other = scratch_ / "other.dyn";
  const std::string question =
      "File you specified is a read-only one!\nDo you want to save it with a different name?";
  // One save attempt: the document's path, the argument of `GuardedSave`, the answers in the order
  // the questions come, and what is expected. An empty answer list means that no question may be
  // asked.
  struct Case {
    const char* what;
    std::string path;
    bool saveAs;
    std::vector<std::pair<QuestionKind, Answer>> answers;
    bool saved;
    std::string written;  // the file that holds the save, "" for none
  };
  const std::vector<Case> cases = {
      {"a writable file is saved in place", writable, false, {}, true, writable},
      {"Save As asks the framework's question",
       writable,
       true,
       {{QuestionKind::kSaveFile, Answer::Path(other)}},
       true,
       other},
      {"a read-only file refused",
       locked,
       false,
       {{QuestionKind::kMessage, Answer::Button(winkit::kIdNo)}},
       false,
       ""},
      {"a read-only file saved elsewhere",
       locked,
       false,
       {{QuestionKind::kMessage, Answer::Button(winkit::kIdYes)},
        {QuestionKind::kSaveFile, Answer::Path(other)}},
       true,
       other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same files on disk. The locked one has to be removed because it
    // cannot be written over while read-only, and `other` may be left from an earlier case.
    for (const std::string& p : {writable, locked, other}) {
      std::error_code ignored;
      std::filesystem::remove(p, ignored);
    }
    WriteFile(writable, "old");
    WriteFile(locked, "old");
    // Set after the text is written, since the file cannot be opened for writing from here on.
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    CRexDoc& doc = New();
    doc.SetPathName(c.path);
    // The flag is set by hand, so that `IsModified` below shows whether the save really took
    // place.
    doc.SetModifiedFlag(true);
    // The answers are queued in the order the questions come, with the window title each kind
    // bears: the program's name for a message, "Save As" for a file question.
    for (const auto& [kind, answer] : c.answers)
      dialogs_.Expect(kind, kind == QuestionKind::kMessage ? "Coverwise" : "Save As", answer);
    // The list of questions grows over all cases, so this count is the index of the first one
    // asked by this case.
    const size_t asked = dialogs_.Asked().size();
    EXPECT_EQ(doc.GuardedSave(c.saveAs), c.saved);
    EXPECT_TRUE(dialogs_.Finished());
    if (!c.answers.empty() && c.answers.front().first == QuestionKind::kMessage) {
      ASSERT_GT(dialogs_.Asked().size(), asked);
      EXPECT_EQ(dialogs_.Asked()[asked].text, question);
    }
    // A refused save leaves both the path and the modified flag alone. A successful one takes over
    // the path written and clears the flag.
    EXPECT_EQ(doc.GetPathName(), c.saved ? c.written : c.path);
    EXPECT_EQ(doc.IsModified(), !c.saved);
    if (!c.written.empty()) {
      // The old content "old" is 3 bytes long, so a larger file proves that the results were
      // written over it.
      EXPECT_GT(std::filesystem::file_size(c.written), 3U);
    }
    doc.OnCloseDocument();
  }
}

TEST_F(RexDocTest, OpeningTheMarkerOrALoadedFileReadsNothing) {
  CRexDoc& marker = New();
  EXPECT_TRUE(marker.OnOpenDocument(kRexShowMarker));
  // From here on the host takes in what a document announces. Without this the open fails, as the
  // last test shows.
  host_->handles = true;
  CRexDoc& doc = New();
  host_->kinds.clear();
  EXPECT_TRUE(doc.OnOpenDocument("c:\\runs\\first.dyn"));
  EXPECT_EQ(doc.GetObject(), model_.file);
  // A file that is already in the project is announced again but not read, hence no refresh and no
  // flag for a new file.
  EXPECT_EQ(host_->kinds, (std::vector<int>{kBroadcastObjectsAdded}));
  EXPECT_EQ(host_->refreshes, 0);
  EXPECT_FALSE(model_.file->IsAdded());
}

TEST_F(RexDocTest, OpeningAFileLoadsItWithItsDiagnosticsInTheMessages) {
  // A file written by the document, read back into the project as a new file.
  CRexDoc& writer = New();
  model_.Test(u"kept", writer.DynamicFile())->comment = u"note";
  const std::string path = scratch_ / "runs.dyn";
  ASSERT_TRUE(writer.OnSaveDocument(path));
  // Renames the writer's file in memory only. Under its old name the project would already hold
  // the path opened below, and the document would take that file instead of reading the one on
  // disk.
  writer.DynamicFile()->pathName = SPathName(u"elsewhere.dyn");

  host_->handles = true;
  CRexDoc& doc = New();
  ASSERT_TRUE(doc.OnOpenDocument(path));
  ASSERT_TRUE(doc.HasDynamicFile());
  CMvDynamicFile* loaded = doc.DynamicFile();
  EXPECT_NE(loaded, writer.DynamicFile());
  EXPECT_EQ(Names(loaded), (std::vector<std::string>{"kept"}));
  // In contrast to a file found already loaded, one read from disk counts as added to the project.
  EXPECT_TRUE(loaded->IsAdded());
  EXPECT_GE(host_->refreshes, 1);
  EXPECT_EQ(host_->objects.back(), (std::vector<CMvMapObject*>{loaded}));
  // A clean read leaves no messages, so the single one after the missing file below comes from
  // that failure.
  EXPECT_TRUE(host_->messages.empty());

  // A missing file fails with its diagnostic in the messages pane.
  CRexDoc& missing = New();
  EXPECT_FALSE(missing.OnOpenDocument(scratch_ / "none.dyn"));
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_NE(host_->messages.front().find("none.dyn"), std::string::npos);
}

TEST_F(RexDocTest, AnOpenNoReceiverTookInFails) {
  // The path is that of a file the project already holds, and the same open succeeds above once
  // the host takes files in. The lack of a receiver is therefore the only cause of the failure.
  CRexDoc& doc = New();
  EXPECT_FALSE(doc.OnOpenDocument("c:\\runs\\first.dyn"));
}

}  // namespace
