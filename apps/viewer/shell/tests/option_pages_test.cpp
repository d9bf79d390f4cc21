// The plain option pages and the Display options dialog: options from and into the settings,
// the modified mark, refreshing the documents, and "Save" as the only writer of the profile.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/option_pages.h"
#include "shell_env.h"
#include "winkit/controls.h"
#include "winkit/recording.h"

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
    ASSERT_EQ(sheet->PageCount(), 12);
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

// ---- Colors

class ColorsPage : public OptionPages {
 protected:
  void Open() {
    page = std::make_unique<PropertyPage_ColorOptions>(*app_);
    page->OnSetActive();
    tree = page->Controls().ControlAs<winkit::TreeCtrl>(PropertyPage_ColorOptions::kTreeAttributes);
    ASSERT_NE(tree, nullptr);
  }
  // The tree's items depth first, which is the order of the page's id list.
  std::vector<winkit::TreeItem> Items() const {
    std::vector<winkit::TreeItem> out;
    for (winkit::TreeItem h = tree->FirstChild(winkit::kTreeRoot); h != winkit::kTreeRoot;
         h = tree->NextSibling(h)) {
      out.push_back(h);
      for (winkit::TreeItem c = tree->FirstChild(h); c != winkit::kTreeRoot;
           c = tree->NextSibling(c))
        out.push_back(c);
    }
    return out;
  }
  void Select(uint32_t id) {
    const std::vector<uint32_t>& ids = ColorTreeIds();
    const auto at = std::find(ids.begin(), ids.end(), id);
    ASSERT_NE(at, ids.end());
    const std::vector<winkit::TreeItem> items = Items();
    ASSERT_EQ(items.size(), ids.size());
    ASSERT_TRUE(tree->SelectItem(items[static_cast<std::size_t>(at - ids.begin())]));
  }
  QListWidget* List(int32_t id) const { return page->Controls().ControlAs<QListWidget>(id); }
  bool Shown(int32_t id) const { return !page->Controls().Control(id)->isHidden(); }
  // What the owner draws for a control (a row of a list, or a button), one call a line.
  std::string Drawn(int32_t id, int row = 0) const {
    winkit::RecordingDC dc(winkit::DeviceInfo{}, ShellEnv::Metrics());
    if (auto* list = page->Controls().ControlAs<winkit::ListBox>(id))
      list->DrawRow(dc, row);
    else
      page->Controls().ControlAs<winkit::OwnerDrawButton>(id)->DrawButton(dc);
    return dc.Dump();
  }

  std::unique_ptr<PropertyPage_ColorOptions> page;
  winkit::TreeCtrl* tree = nullptr;
};

TEST_F(ColorsPage, TheTreeGroupsTheElementKindsUnderThreeHeadingsAndTheListsHoldTheStyleKeys) {
  Open();
  std::vector<std::string> shown;
  for (winkit::TreeItem h = tree->FirstChild(winkit::kTreeRoot); h != winkit::kTreeRoot;
       h = tree->NextSibling(h)) {
    std::string line = tree->ItemText(h) + ":";
    for (winkit::TreeItem c = tree->FirstChild(h); c != winkit::kTreeRoot; c = tree->NextSibling(c))
      line += " " + tree->ItemText(c) + ";";
    shown.push_back(line);
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{
                "Kiviats colors: Outer ellipse; Inner ellipse; Good/Min-Max values; "
                "Bad/Average values; Undefined values;",
                "Call graphs colors: Direct arcs; Indirect arcs; Recursive arcs; Covered arcs; "
                "Not covered arcs;",
                "Control graph colors: Nodes: Begin/End; Nodes: Return; Nodes: Exception handler; "
                "Nodes: Exception raise; Nodes: Break; Nodes: Goto; Nodes: Continue; "
                "Nodes: Others; Covered arcs; Not covered arcs;"}));
  EXPECT_EQ(Lines(*List(PropertyPage_ColorOptions::kListLines), false),
            (std::vector<std::string>{"5,0", "0,0", "0,50", "0,100", "0,150", "0,200", "1,0", "2,0",
                                      "3,0", "4,0"}));
  EXPECT_EQ(Lines(*List(PropertyPage_ColorOptions::kListBrushes), false),
            (std::vector<std::string>{"1,4", "0,4", "2,3", "2,4", "2,5", "2,2", "2,0", "2,1"}));
  // Nothing selected yet: nothing to edit is shown.
  EXPECT_EQ(page->CurrentCopy(), nullptr);
  EXPECT_FALSE(Shown(PropertyPage_ColorOptions::kButtonDemo));
}

// What the page shows for a tree item, and the style rows the copy selects.
struct ShownCase {
  uint32_t id;
  bool line;   // line list, "Line Color..." and "Line:"
  bool brush;  // brush list, "Brush Color..." and "Brush:"
  int lineRow;
  int brushRow;
};

TEST_F(ColorsPage, TheControlsFollowWhatTheSelectedKindHas) {
  Settings().FindDrawAttribute(43)->m_logBrush = {winkit::kBrushHatched, 0,
                                                  winkit::kHatchFDiagonal};
  Settings().FindDrawAttribute(47)->m_logPen.widthX = 150;
  Open();
  // Both lists follow the copy, shown or not; a heading leaves them as they were.
  const ShownCase cases[] = {
      {54, true, false, 7, 1},   // dot pen
      {41, false, true, 1, 1},   // solid brush
      {43, true, true, 1, 5},    // solid pen, forward diagonal hatch
      {47, true, false, 4, 1},   // 150 wide
      {40, false, false, 4, 1},  // a heading
      {52, false, false, 4, 1},
  };
  for (const ShownCase& c : cases) {
    Select(c.id);
    SCOPED_TRACE(c.id);
    EXPECT_EQ(page->CurrentCopy() != nullptr, c.line || c.brush);
    for (const int32_t id :
         {PropertyPage_ColorOptions::kListLines, PropertyPage_ColorOptions::kButtonLineColor,
          PropertyPage_ColorOptions::kLabelLine})
      EXPECT_EQ(Shown(id), c.line) << id;
    for (const int32_t id :
         {PropertyPage_ColorOptions::kListBrushes, PropertyPage_ColorOptions::kButtonBrushColor,
          PropertyPage_ColorOptions::kLabelBrush})
      EXPECT_EQ(Shown(id), c.brush) << id;
    EXPECT_EQ(Shown(PropertyPage_ColorOptions::kButtonDemo), c.line || c.brush);
    EXPECT_EQ(List(PropertyPage_ColorOptions::kListLines)->currentRow(), c.lineRow);
    EXPECT_EQ(List(PropertyPage_ColorOptions::kListBrushes)->currentRow(), c.brushRow);
  }
  // Following the copy is no edit.
  EXPECT_FALSE(page->Modified());
}

TEST_F(ColorsPage, AStyleRowKeepsTheColourAndOkWritesTheCopiesBack) {
  Open();
  Select(44);  // red solid pen and brush
  List(PropertyPage_ColorOptions::kListLines)->setCurrentRow(4);
  EXPECT_TRUE(page->Modified());
  List(PropertyPage_ColorOptions::kListBrushes)->setCurrentRow(2);
  const CDrawAttribute* copy = page->CurrentCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ToText(), "[Pen]:0,150,255; [Brush]:2,255,3");
  // The live record waits for OK.
  const CDrawAttribute& live = Settings().GetDrawAttribute(44);
  EXPECT_EQ(live.ToText(), "[Pen]:0,0,255; [Brush]:0,255,0");
  // A kind without a brush keeps its pen-only shape.
  Select(46);
  List(PropertyPage_ColorOptions::kListBrushes)->setCurrentRow(3);
  EXPECT_EQ(page->CurrentCopy()->m_bHasBrush, 0);
  EXPECT_TRUE(page->OnOK());
  EXPECT_EQ(live.ToText(), "[Pen]:0,150,255; [Brush]:2,255,3");
  EXPECT_EQ(view->updates.size(), 1U);
  EXPECT_FALSE(page->Modified());
}

TEST_F(ColorsPage, AColourChosenTakesOnlyOnOkOfTheChooser) {
  Open();
  Select(43);
  winkit::Answer red = winkit::Answer::Button(winkit::kIdOk);
  red.color = winkit::Rgb(255, 0, 0);
  dialogs_.Expect(winkit::QuestionKind::kColor, "Color", winkit::Answer::Button(winkit::kIdCancel));
  dialogs_.Expect(winkit::QuestionKind::kColor, "Color", red);
  dialogs_.Expect(winkit::QuestionKind::kColor, "Color", red);
  const auto click = [this](int32_t id) {
    page->Controls().ControlAs<QAbstractButton>(id)->click();
  };
  click(PropertyPage_ColorOptions::kButtonLineColor);
  EXPECT_FALSE(page->Modified());
  EXPECT_EQ(page->CurrentCopy()->ToText(), Settings().GetDrawAttribute(43).ToText());
  click(PropertyPage_ColorOptions::kButtonLineColor);
  EXPECT_TRUE(page->Modified());
  click(PropertyPage_ColorOptions::kButtonBrushColor);
  EXPECT_TRUE(dialogs_.Finished());
  // The chooser starts from the colour in place: green.
  EXPECT_EQ(dialogs_.Asked()[0].color, winkit::Rgb(0, 255, 0));
  EXPECT_EQ(page->CurrentCopy()->ToText(), "[Pen]:0,0,255; [Brush]:0,255,0");
}

TEST_F(ColorsPage, CancelOfTheSheetLeavesTheLiveAttributes) {
  const std::string before = Settings().GetDrawAttribute(57).ToText();
  winkit::Answer answer = winkit::Answer::Button(winkit::kIdCancel);
  answer.steps = [] {
    auto* sheet = dynamic_cast<CDisplayOptionsDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SetActivePage(10));
    auto* colors = dynamic_cast<PropertyPage_ColorOptions*>(sheet->Page(10));
    ASSERT_NE(colors, nullptr);
    auto* attributes =
        colors->Controls().ControlAs<winkit::TreeCtrl>(PropertyPage_ColorOptions::kTreeAttributes);
    const winkit::TreeItem control =
        attributes->NextSibling(attributes->NextSibling(attributes->FirstChild(winkit::kTreeRoot)));
    attributes->SelectItem(attributes->FirstChild(control));  // "Nodes: Begin/End"
    colors->Controls()
        .ControlAs<QListWidget>(PropertyPage_ColorOptions::kListLines)
        ->setCurrentRow(7);
    ASSERT_TRUE(colors->Modified());
    sheet->CancelButton()->click();
  };
  dialogs_.Expect(winkit::QuestionKind::kModal, "Display options", std::move(answer));
  app_->SendCommand(kCmdDisplayOptions);
  EXPECT_TRUE(dialogs_.Finished());
  EXPECT_EQ(Settings().GetDrawAttribute(57).ToText(), before);
}

// The demo's shape, drawn with the copy's tools inside a sunken edge, 5 pixels in.
struct DemoCase {
  uint32_t id;
  const char* shape;  // the one drawing call of the shape
};

TEST_F(ColorsPage, TheDemoDrawsARectangleALineOrAnEllipse) {
  Open();
  auto* demo = page->Controls().Control(PropertyPage_ColorOptions::kButtonDemo);
  demo->resize(60, 30);
  const DemoCase cases[] = {
      {43, "Rectangle 5 5 55 25"},  // pen and brush
      {46, "LineTo 55 25"},         // pen only
      {41, "Ellipse 5 5 55 25"},    // brush only
  };
  for (const DemoCase& c : cases) {
    Select(c.id);
    const std::string drawn = Drawn(PropertyPage_ColorOptions::kButtonDemo);
    EXPECT_NE(drawn.find("DrawSunkenEdge 0 0 60 30\n"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find(std::string(c.shape) + "\n"), std::string::npos) << drawn;
    for (const char* other : {"Rectangle ", "LineTo ", "Ellipse "}) {
      if (std::string(c.shape).rfind(other, 0) != 0) {
        EXPECT_EQ(drawn.find(other), std::string::npos) << c.id << ": " << drawn;
      }
    }
  }
  // A heading draws only the background.
  Select(40);
  EXPECT_EQ(Drawn(PropertyPage_ColorOptions::kButtonDemo).find("DrawSunkenEdge"),
            std::string::npos);
}

TEST_F(ColorsPage, TheListsAndButtonsDrawTheRowsStylesAndTheCopysColours) {
  Open();
  Select(44);  // red pen and brush
  auto* lines = List(PropertyPage_ColorOptions::kListLines);
  auto* button = page->Controls().Control(PropertyPage_ColorOptions::kButtonLineColor);
  button->resize(40, 20);
  // Row 3 is the solid line 0.5 mm wide: 2 pixels, in the window's text colour when not selected.
  lines->setCurrentRow(0);
  const std::string row = Drawn(PropertyPage_ColorOptions::kListLines, 2);
  EXPECT_NE(row.find("SelectPen 0 2 0x00000000\n"), std::string::npos) << row;
  EXPECT_NE(row.find("FillSolidRect"), std::string::npos) << row;
  // The selected row in the highlight's text colour on the highlight.
  lines->setCurrentRow(2);
  const std::string selected = Drawn(PropertyPage_ColorOptions::kListLines, 2);
  EXPECT_NE(selected.find("SelectPen 0 2 0x00ffffff\n"), std::string::npos) << selected;
  EXPECT_NE(selected.find(" 0x00800000\n"), std::string::npos) << selected;
  // The brush row: a thin black outline round the hatch, a pixel in.
  const std::string brush = Drawn(PropertyPage_ColorOptions::kListBrushes, 4);
  EXPECT_NE(brush.find("SelectPen 0 0 0x00000000\nSelectBrush 2 0x00000000 5\nRectangle 1 "),
            std::string::npos)
      << brush;
  // The colour button filled with the pen's red inside its frame.
  const std::string filled = Drawn(PropertyPage_ColorOptions::kButtonLineColor);
  EXPECT_NE(filled.find("FillSolidRect 3 3 37 17 0x000000ff\n"), std::string::npos) << filled;
}

}  // namespace
}  // namespace mvshell_test
