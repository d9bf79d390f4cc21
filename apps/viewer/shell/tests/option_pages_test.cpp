// The plain option pages and the Display options dialog: options from and into the settings,
// the modified mark, refreshing the documents, and "Save" as the only writer of the profile.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/option_pages.h"
#include "shell_env.h"

namespace mvshell_test {

// A view that notes each update and whether its document was marked modified then.
class UpdateLogView : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(UpdateLogView)
 public:
  void OnDraw(winkit::DC&) override {}
  void OnUpdate(winkit::View*, int64_t, winkit::Object*) override {
    updates.push_back(GetDocument()->IsModified());
  }
  std::vector<bool> updates;
};
WINKIT_IMPLEMENT_DYNCREATE(UpdateLogView, winkit::View)

namespace {

using namespace mvshell;

constexpr uint32_t kCallGraphPage = 335;
constexpr char kOptionsKey[] = "Software\\Harlund\\Morvane\\6.6\\Viewer\\Options";

class OptionPages : public ShellTest {
 protected:
  void SetUp() override {
    view = &OpenFunctionWorkspaceView<UpdateLogView>();
    CViewerDocTemplate* other = app_->GetTemplate(kTemplateInternalStructure);
    other->documentClass = &LogComponentDocument::kClass;
    other->viewClass = &UpdateLogView::kClass;
    winkit::Document* document = other->OpenDocumentFile(std::nullopt, true);
    ASSERT_NE(document, nullptr);
    component = dynamic_cast<UpdateLogView*>(document->Views().front());
    ASSERT_NE(component, nullptr);
    view->updates.clear();
    component->updates.clear();
  }
  CDisplaySettings& Settings() { return app_->GetDisplaySettings(); }
  static bool Checked(const winkit::PropertyPage& page, int32_t id) {
    return page.Controls().ControlAs<QAbstractButton>(id)->isChecked();
  }
  static void Click(const winkit::PropertyPage& page, int32_t id) {
    page.Controls().ControlAs<QAbstractButton>(id)->click();
  }
  std::map<uint32_t, int32_t> CallGraphOptions() {
    std::map<uint32_t, int32_t> out;
    for (const uint32_t id : {32901U, 32902U, 32903U, 32904U, 32905U, 32906U})
      out[id] = Settings().GetOption(id);
    return out;
  }

  UpdateLogView* view = nullptr;       // on a workspace document
  UpdateLogView* component = nullptr;  // on a component document
};

TEST_F(OptionPages, AnUnsetPageShowsTheGroupStartAndOkStoresWithoutRefreshing) {
  PropertyPage_GlobalOptions page(*app_, kCallGraphPage);
  page.OnSetActive();
  EXPECT_TRUE(Checked(page, 32903));  // "&Names"
  for (const int32_t id : {32901, 32902, 32904, 32905, 32906})
    EXPECT_FALSE(Checked(page, id)) << id;
  EXPECT_TRUE(page.OnOK());
  EXPECT_EQ(CallGraphOptions(),
            (std::map<uint32_t, int32_t>{
                {32901, 0}, {32902, 0}, {32903, 1}, {32904, 0}, {32905, 0}, {32906, 0}}));
  EXPECT_TRUE(view->updates.empty());
  EXPECT_TRUE(component->updates.empty());
}

TEST_F(OptionPages, AClickMarksThePageAndOkRefreshesTheDocumentsMarkedModifiedMeanwhile) {
  Settings().SetOption(32902, 1);
  Settings().SetOption(32903, 0);
  Settings().SetOption(32905, 1);
  PropertyPage_GlobalOptions page(*app_, kCallGraphPage);
  page.OnSetActive();
  EXPECT_TRUE(Checked(page, 32902));
  EXPECT_FALSE(Checked(page, 32903));
  EXPECT_TRUE(Checked(page, 32905));
  EXPECT_FALSE(page.Modified());
  Click(page, 32906);
  EXPECT_TRUE(page.Modified());
  EXPECT_TRUE(page.OnOK());
  EXPECT_FALSE(page.Modified());
  EXPECT_EQ(Settings().GetOption(32906), 1);
  EXPECT_EQ(Settings().GetOption(32902), 1);
  // Another document than a workspace's is modified while its views update, then no longer.
  EXPECT_EQ(view->updates, (std::vector<bool>{false}));
  EXPECT_EQ(component->updates, (std::vector<bool>{true}));
  EXPECT_FALSE(component->GetDocument()->IsModified());
}

TEST_F(OptionPages, SaveIsEnabledByAChangeAndAloneWritesTheProfile) {
  std::vector<std::string> events;
  winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
  answer.steps = [this, &events] {
    auto* sheet = dynamic_cast<CDisplayOptionsDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->PageCount(), 11);
    QPushButton* save = sheet->ApplyButton();
    events.push_back(save->text().toStdString() + (save->isEnabled() ? " on" : " off"));
    Click(*sheet->Page(0), 32905);
    events.push_back(save->isEnabled() ? "on" : "off");
    save->click();
    events.push_back(save->isEnabled() ? "on" : "off");
    events.push_back(profile_->GetString(kOptionsKey, "32905").value_or("none"));
    Click(*sheet->Page(0), 32906);
    sheet->OkButton()->click();
  };
  dialogs_.Expect(winkit::QuestionKind::kModal, "Display options", std::move(answer));
  app_->SendCommand(kCmdDisplayOptions);
  EXPECT_TRUE(dialogs_.Finished());
  EXPECT_EQ(events,
            (std::vector<std::string>{"Save off", "on", "off",
                                      "1 (Displays the Procedure-to-Procedure Path numbers)"}));
  // OK applied the second change without writing it.
  EXPECT_EQ(Settings().GetOption(32906), 1);
  EXPECT_EQ(profile_->GetString(kOptionsKey, "32906").value_or("none").substr(0, 2), "0 ");
  // Save updated every view, the page's refresh did too, and OK once more.
  EXPECT_EQ(view->updates.size(), 4U);
}

// How a typed path of the Global page reads back: accepted, or the message shown.
struct PathCase {
  const char* name;
  const char* file;     // made in the scratch folder first; null: none
  const char* typed;    // below the scratch folder; "" types nothing
  const char* message;  // null: accepted
};

class GlobalPage : public OptionPages, public ::testing::WithParamInterface<PathCase> {};

TEST_P(GlobalPage, AReferencePathMustNameAnExistingRefOrDatFile) {
  const PathCase& c = GetParam();
  if (c.file) scratch_.Write(c.file, "");
  PropertyPage_Global page(*app_);
  page.OnSetActive();
  const std::string typed = *c.typed ? (scratch_ / c.typed) : std::string();
  if (c.message)
    dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer",
                    winkit::Answer::Button(winkit::kIdOk));
  page.Controls()
      .ControlAs<QLineEdit>(PropertyPage_Global::kEditPath)
      ->setText(QString::fromStdString(typed));
  EXPECT_EQ(page.OnKillActive(), c.message == nullptr);
  EXPECT_TRUE(dialogs_.Finished());
  if (c.message) {
    std::string expected = c.message;
    if (const std::size_t at = expected.find("%s"); at != std::string::npos)
      expected.replace(at, 2, typed);
    EXPECT_EQ(dialogs_.Asked().back().text, expected);
    return;
  }
  page.OnOK();
  // Kept as typed, a trailing separator included.
  EXPECT_EQ(Settings().SuiteConfiguration().QualityModel(), typed);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, GlobalPage,
    ::testing::Values(PathCase{"Empty", nullptr, "", nullptr},
                      PathCase{"Ref", "m.ref", "m.ref", nullptr},
                      PathCase{"DatAnyCase", "M.DAT", "M.DAT", nullptr},
                      PathCase{"TrailingSeparator", "t.ref", "t.ref/", nullptr},
                      PathCase{"OtherSuffix", "q.txt", "q.txt", "The file name is not valid."},
                      PathCase{"Missing", nullptr, "none.ref", "%s\nThe path does not exist."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionPages, TheGlobalPageMapsItsOptionsAndTheSelectionGraph) {
  PropertyPage_Global page(*app_);
  page.OnSetActive();
  // Unset: standard selection on, warnings off, the inheritance graph.
  EXPECT_TRUE(Checked(page, PropertyPage_Global::kCheckStandardSelection));
  EXPECT_FALSE(Checked(page, PropertyPage_Global::kCheckWarnings));
  EXPECT_TRUE(Checked(page, PropertyPage_Global::kRadioInheritanceGraph));
  Click(page, PropertyPage_Global::kRadioUseGraph);
  EXPECT_TRUE(page.Modified());
  EXPECT_TRUE(page.OnKillActive());
  page.OnOK();
  EXPECT_EQ(Settings().GetOption(1035), 1);
  EXPECT_EQ(Settings().GetOption(1036), 0);
  EXPECT_EQ(Settings().GetOption(1017), 1);
  EXPECT_EQ(Settings().GetOption(1018), 0);
}

}  // namespace
}  // namespace mvshell_test
