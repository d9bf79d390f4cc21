// The editor object, its registration with the workbench, the list limit, and the three editor
// windows opened in the workbench's MDI main frame.
#include "mvqmodel/refeditor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "benchhost/windows.h"
#include "editor_env.h"
#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/editors.h"
#include "mvplugin/wrappers.h"
#include "mvqmodel/refeddoc.h"
#include "mvqmodel/refviews.h"
#include "platform/settings.h"
#include "winkit/test_env.h"

namespace mvqmodel_test {
namespace {

// The least an extension can be. The tests use only its address, to see which of two extensions
// the editor and its help context refer to.
class CExtension : public CmnIUnknownImpl_T<IStdExtension> {
 public:
  int IsObsolete() override { return 0; }
  int InitExtension(IAtelerRegistration*) override { return 0; }
  const char* GetIdent() override { return "TEST"; }
  void* GetInstance() override { return nullptr; }
};

// Records the kinds of the notifications its model sends.
class CHeard : public TsoObserver {
 public:
  void OnUpdate(IStdModel*, IStdMessage* message) override {
    // An update without a message is recorded as 0, so it can't be mistaken for one of the
    // notification types counted below.
    kinds.push_back(message ? message->GetType() : 0);
  }
  std::vector<int> kinds;
};

// A quality model with a factor, two criteria and two metrics behind an empty place, and the
// workbench's window application.
class Editors : public EditorTest {
 protected:
  // Builds the model first, then hands the window application to the workbench, because the editor
  // gets no templates without one. The observers go on the first object of each kind, which is the
  // one the windows are expected to open on.
  Editors() {
    CMvQualityModel* m = quality_.model;
    // A removed metric leaves its place empty.
    auto* gone = new CMvFunctionMetric(u"gone", u"", 0, 0, 10, 0, u"G", u"G");
    // Linking and unlinking leaves place 0 empty and puts vg at place 1. A search for the first
    // metric that simply took place 0 would find null. The unlinked metric is no longer reached
    // through the model, so it is deleted by hand.
    m->LinkMetric(gone);
    m->UnlinkMetric(gone);
    delete gone;
    m->LinkMetric(vg);
    m->LinkMetric(loc);
    m->LinkCriteria(read);
    m->LinkCriteria(speed);
    m->LinkFactor(maint);
    bench_.SetWindowApplication(&windows_->App());
    for (int kind = 0; kind < 3; ++kind) Wrap(FirstOf(kind))->AddObserver(&heard_[kind]);
  }
  // The order matters. The observers leave while the objects still exist, then the editors close
  // and their pending deletions run while the main frame is alive. Only after that does the
  // workbench let go of the window application, and the windows are destroyed last.
  ~Editors() override {
    for (int kind = 0; kind < 3; ++kind) Wrap(FirstOf(kind))->RemoveObserver(&heard_[kind]);
    editor().CloseEditors();
    // Qt holds back widgets passed to deleteLater until the event loop runs. No loop runs here, so
    // the deletions are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bench_.SetWindowApplication(nullptr);
    bench_.Reset(0);
    windows_.reset();
  }
  // The editor is one object for the whole process and is shared by all tests here. Closing its
  // windows in the destructor keeps one test's documents out of the next.
  static CRefEditor& editor() { return CRefEditor::Get(); }
  static IStdModel* Wrap(CMvMapObject* object) { return MrvMapObjectModel::FromEntity(object); }
  // The loops over 0 to 2 rely on the three kinds having exactly these values. Anything other than
  // metric or criteria falls through to the factor.
  CMvMapObject* FirstOf(int kind) const {
    return kind == kRefEdMetric     ? static_cast<CMvMapObject*>(vg)
           : kind == kRefEdCriteria ? static_cast<CMvMapObject*>(read)
                                    : static_cast<CMvMapObject*>(maint);
  }
  // The titles of the main frame's windows in the order they opened.
  std::string Windows() const {
    std::string titles;
    for (QMdiSubWindow* frame :
         windows_->MainFrame().MdiArea().subWindowList(QMdiArea::CreationOrder)) {
      // Hidden windows are left out, so the text names only what a user could see, for example
      // "[Factor] maint|[Criteria] read".
      if (!frame->isVisible()) continue;
      if (!titles.empty()) titles += "|";
      titles += frame->windowTitle().toStdString();
    }
    return titles;
  }
  // Null means either that the template was never made or that it has no open document. Looking at
  // the front document is enough, since the tests open one window per kind.
  CRefEdDoc* DocOf(int kind) {
    CRefDocTemplate* t = editor().GetEditorTemplate(kind);
    return t && !t->Documents().empty() ? dynamic_cast<CRefEdDoc*>(t->Documents().front().get())
                                        : nullptr;
  }

  CMvMetric* vg = new CMvFunctionMetric(u"cyclomatic", u"", 1, 0, 10, 0, u"VG", u"VG");
  CMvMetric* loc = new CMvClassMetric(u"lines", u"", 2, 0, 10, 0, u"LOC", u"LOC");
  CMvCriteria* read = new CMvFunctionCriteria(u"read", u"", 0);
  CMvCriteria* speed = new CMvClassCriteria(u"speed", u"", 1);
  CMvFactor* maint = new CMvFunctionFactor(u"maint", u"", 0);
  // Held by pointer so that the destructor can end the windows at a chosen moment, before the
  // members and the base are destroyed.
  std::unique_ptr<benchhost::CWindows> windows_ = std::make_unique<benchhost::CWindows>(
      winkit::test::WidgetEnv::Get().Fonts(), winkit::test::WidgetEnv::Get().Metrics(), profile_);
  CHeard heard_[3];
};

// The count doesn't govern the editor's life. AddRef answers 1 and Release 0, a further Release
// stays at 0, and the object still answers calls afterwards.
TEST_F(Editors, OneLibraryWideEditorThatNoReleaseEnds) {
  ITsoEditor* first = CreateEditor();
  EXPECT_EQ(first, CreateEditor());
  EXPECT_EQ(first->AddRef(), 1u);
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(first->Release(), 0u);
  void* face = nullptr;
  EXPECT_EQ(first->QueryInterface(IID_IUnknown, &face), S_OK);
  EXPECT_EQ(face, static_cast<IUnknown*>(first));
  // Gives back the reference that the successful QueryInterface added. The failing one below adds
  // none and sets the result pointer to null.
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(first->QueryInterface(IID_IStdModel, &face), E_NOINTERFACE);
  EXPECT_EQ(face, nullptr);
  EXPECT_EQ(first->CanUnload(), 0);
  // The kinds run from 0 to 2, so 3 is the first number without a template.
  EXPECT_EQ(editor().GetEditorTemplate(3), nullptr);
}

// The one test that initialises the library, as mvplugin's editor manager does it from the
// installation's list: the first call registers, the second only records the extension and the
// icon. Then the registered command opens the windows.
TEST_F(Editors, InitializeRegistersOnceAndTheCommandOpensTheWindows) {
  // The help context exists once the library has been initialised and is kept from then on. This
  // check guards the precondition that nothing earlier in the same process has done so.
  ASSERT_EQ(editor().GetHelpContext(), nullptr);
  CExtension one, two;
  const int images = bench_.GetCount();
  // A manager left from before might already hold its list. Starting with a new one makes
  // LoadEditors read the installation's entries and GetEditor initialise the editor.
  TsoEdManager::DeleteInstance();
  TsoEdManager* manager = TsoEdManager::GetInstance();
  manager->LoadEditors("Morvane\\6.6\\MrvExt");
  EXPECT_EQ(manager->GetEditor(Wrap(quality_.file), &one, nullptr), CreateEditor());
  TsoEdManager::DeleteInstance();
  EXPECT_EQ(editor().GetExtension(), &one);
  EXPECT_EQ(bench_.GetCount(), images + 1);
  // Image indexes start at 0, so the added icon's index equals the count before it. With 5 images
  // beforehand, the icon gets index 5 and the count becomes 6.
  EXPECT_EQ(HelpOwnerInfo().image, images);
  EXPECT_EQ(bench_.Dump("panes"), "panes MrvRefEd MORVANE HELP\n");
  EXPECT_EQ(ListLimit(), 2000);  // the installation sets none

  IStdHelpContext* help = editor().GetHelpContext();
  ASSERT_NE(help, nullptr);
  EXPECT_STREQ(help->GetIdent(), "MORVANE HELP");
  EXPECT_EQ(help->GetExtension(), &one);
  EXPECT_EQ(help->GetHelpFlags(), 0x400000u);
  EXPECT_STREQ(help->GetHelpFile(), "mvtso.chm");
  EXPECT_STREQ(help->GetHelpTitle(), "Morvane");
  EXPECT_EQ(help->GetHelpContext(nullptr, 1), 0);
  EXPECT_EQ(help->GetHelpContext(nullptr, 1, 2), 0);
  // Each accepted identifier must give the same address as IUnknown. Every success adds a
  // reference, which is released at once.
  for (const IID& iid : {IID_IStdHelpContext, IID_IUnknown,
                         hostcommon::ParseGuid("2DC931D0-6575-11D5-862B-00010219496A")}) {
    void* face = nullptr;
    ASSERT_EQ(help->QueryInterface(iid, &face), S_OK);
    EXPECT_EQ(face, static_cast<IUnknown*>(help));
    help->Release();
  }
  // Starting from a pointer that isn't null makes the check below meaningful: the failed query
  // must have cleared it.
  void* face = &face;
  EXPECT_EQ(help->QueryInterface(IID_IStdModel, &face), E_NOINTERFACE);
  EXPECT_EQ(face, nullptr);

  const int command = bench_.FindCommand("MrvRefEd", kRefEdOpenCommand);
  ASSERT_NE(command, 0);
  // The doubled backslashes stand for a literal backslash and n, so the three parts of the command
  // text appear on one line of the dump.
  EXPECT_NE(bench_.Dump("commands")
                .find("Open the Ref Editor big windows\\nRef Editor  windows"
                      "\\n&Ref Editor"),
            std::string::npos)
      << bench_.Dump("commands");
  EXPECT_EQ(bench_.CommandState(command), 1);

  // Kept to compare after the second call, which must not replace the command server or the help
  // context, nor list a second pane. Only the extension changes, and one more icon is added, at
  // index images + 1.
  CRefEdCmdServer* server = editor().GetCommandServer();
  editor().Initialize(&bench_, &two);
  EXPECT_EQ(editor().GetExtension(), &two);
  EXPECT_EQ(bench_.GetCount(), images + 2);
  EXPECT_EQ(HelpOwnerInfo().image, images + 1);
  EXPECT_EQ(editor().GetCommandServer(), server);
  EXPECT_EQ(editor().GetHelpContext(), help);
  EXPECT_EQ(bench_.Dump("panes"), "panes MrvRefEd MORVANE HELP\n");

  // The quality model must be the single selected object before the command runs. The windows open
  // as factor, criteria, metric, the reverse of the kinds' numbers.
  bench_.Select(Wrap(quality_.model), 1);
  EXPECT_EQ(bench_.RunCommand(command), 1);
  EXPECT_EQ(Windows(), "[Factor] maint|[Criteria] read|[Metric] VG: cyclomatic");
}

// Reading stops at the first character that isn't a digit, so "12abc" gives 12. A value that is
// present but has no leading digits gives 0, whereas a missing value or a missing section gives
// the default of 2000.
TEST_F(Editors, TheListLimitIsTheValuesLeadingDigits) {
  const struct {
    const char* settings;
    int limit;
  } rows[] = {
      {"List limit=500\n", 500}, {"List limit=12abc\n", 12}, {"List limit=abc\n", 0},
      {"List limit=\n", 0},      {"Other=5\n", 2000},        {nullptr, 2000},  // no key
  };
  for (const auto& row : rows) {
    // The file always has one unrelated section, so the last row tests a missing section rather
    // than an empty file.
    std::string text = "[Software\\Harlund\\Morvane\\6.6\\Ref]\nMetricsFile=x\n";
    if (row.settings)
      text += std::string("[Software\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\Ref Editor]\n") +
              row.settings;
    const plat::SettingsStore machine(scratch_.Write("machine.ini", text), "");
    EXPECT_EQ(ReadListLimit(machine), row.limit) << (row.settings ? row.settings : "no key");
  }
}

TEST_F(Editors, TheSelectedQualityModelOpensThreeWindowsOnTheirFirstObjects) {
  // Makes sure the empty place is really there, since otherwise finding vg would prove nothing
  // about skipping it.
  ASSERT_EQ(quality_.model->GetMetricAt(0), nullptr);
  bench_.Select(Wrap(quality_.model), 1);
  editor().OpenEditors(nullptr);
  EXPECT_EQ(Windows(), "[Factor] maint|[Criteria] read|[Metric] VG: cyclomatic");
  for (int kind = 0; kind < 3; ++kind) {
    CRefEdDoc* doc = DocOf(kind);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetModel(), Wrap(FirstOf(kind))) << kind;
    // OpenEditors was given null, so the documents have no context although each shows an object.
    EXPECT_EQ(doc->GetContextModel(), nullptr);
    EXPECT_EQ(std::count(heard_[kind].kinds.begin(), heard_[kind].kinds.end(), kTsoMsgCreated), 1)
        << kind;
    // Forgets the first round, so that the count after the second opening covers only that
    // opening.
    heard_[kind].kinds.clear();
  }
  EXPECT_TRUE(DocOf(kRefEdMetric)->IsMetricDoc() && DocOf(kRefEdCriteria)->IsCriteriaDoc() &&
              DocOf(kRefEdFactor)->IsFactorDoc());

  // Again: no new window; each comes back to its first object.
  DocOf(kRefEdCriteria)->SetModel(Wrap(speed));
  QMdiSubWindow* criteria = DocOf(kRefEdCriteria)->Views().front()->GetParentFrame();
  criteria->showMinimized();
  bench_.Select(Wrap(quality_.model), 1);
  editor().OpenEditors(nullptr);
  EXPECT_EQ(Windows(), "[Factor] maint|[Criteria] read|[Metric] VG: cyclomatic");
  EXPECT_FALSE(criteria->isMinimized());
  // Each object hears 1025 again (and once more when its view becomes the activated one).
  for (int kind = 0; kind < 3; ++kind) {
    EXPECT_EQ(DocOf(kind)->GetModel(), Wrap(FirstOf(kind))) << kind;
    EXPECT_GE(std::count(heard_[kind].kinds.begin(), heard_[kind].kinds.end(), kTsoMsgCreated), 1)
        << kind;
  }
}

// The templates depend on the window application being there. After it is set, none of the rows
// opens a window: nothing selected, a criterion selected instead of a quality model, or the file's
// wrapper given with or without the file selected.
TEST_F(Editors, NothingSuitableOpensNothing) {
  // Without windows of the workbench there are no templates.
  bench_.SetWindowApplication(nullptr);
  bench_.Select(Wrap(quality_.model), 1);
  editor().OpenEditors(nullptr);
  EXPECT_EQ(editor().GetEditorTemplate(kRefEdMetric), nullptr);
  bench_.SetWindowApplication(&windows_->App());
  const struct {
    CMvMapObject* selected;  // null: nothing selected
    bool fileModel;          // the quality-model file's wrapper given (without a loaded project)
  } rows[] = {{nullptr, false}, {nullptr, true}, {read, false}, {quality_.file, true}};
  for (const auto& row : rows) {
    // Clears the selection of the row before, and for the first row that of the quality model made
    // above.
    bench_.Reset(0);
    if (row.selected) bench_.Select(Wrap(row.selected), 1);
    editor().Activate(row.fileModel ? Wrap(quality_.file) : nullptr);
    EXPECT_EQ(Windows(), "");
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(DocOf(kind), nullptr);
  }
}

TEST_F(Editors, OneWindowPerDocumentSizedByItsForm) {
  bench_.Select(Wrap(quality_.model), 1);
  editor().OpenEditors(nullptr);
  CRefEdDoc* doc = DocOf(kRefEdMetric);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->Views().size(), 1u);
  // The document already has its view, so the template refuses a second frame and answers null.
  EXPECT_EQ(editor().GetEditorTemplate(kRefEdMetric)->CreateNewFrame(*doc), nullptr);
  auto* view = dynamic_cast<CRefMetricView*>(doc->Views().front());
  ASSERT_NE(view, nullptr);
  winkit::ChildFrame* frame = view->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(dynamic_cast<CRefEdChildFrame*>(frame), nullptr);
  // An empty size would let the comparison below pass without the form having been measured. The
  // frame asks for 75 more in each direction: a form of 400 by 300 gives 475 by 375.
  EXPECT_FALSE(view->GetTotalSize().isEmpty());
  EXPECT_EQ(frame->minimumSizeHint(), view->GetTotalSize() + QSize(75, 75));
  // Closing the window ends its document; the next activation opens a new one.
  frame->close();
  // The closed window is only marked for deletion, and its document goes with it once the event is
  // delivered. From here on doc, view and frame must not be used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(DocOf(kRefEdMetric), nullptr);
  bench_.Select(Wrap(quality_.model), 1);
  editor().OpenEditors(nullptr);
  // Only the metric window is new. It was created last and so stands last again, which gives the
  // same text as the first opening.
  EXPECT_EQ(Windows(), "[Factor] maint|[Criteria] read|[Metric] VG: cyclomatic");
  // The library's end takes the windows at once, not at the next event.
  editor().CloseEditors();
  // No posted events are sent before this check, because CloseEditors has to remove the windows
  // within the call itself.
  EXPECT_TRUE(windows_->MainFrame().MdiArea().subWindowList().isEmpty());
  EXPECT_EQ(DocOf(kRefEdMetric), nullptr);
}

}  // namespace
}  // namespace mvqmodel_test
