// The library's menus, keys, templates and pictures as the window kit finds them: menus and
// templates against golden files written from the viewer's lists, keys pressed in a window,
// every template built offscreen, and dialog 107 run through the DialogDriver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qt_env.h"
#include "winkit/form.h"
#include "winkit/frame.h"
#include "winkit/resource.h"

namespace mvresults_test {
namespace {

// Ends in a slash, so the tests append a golden file's name directly.
const std::string kData = std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/";

winkit::ResourceRegistry& Registry() { return winkit::ResourceRegistry::Process(); }

// The numbers of the library's templates, in the order the registry's dump gives them.
std::vector<uint32_t> TemplateNumbers() {
  std::vector<uint32_t> numbers;
  std::istringstream dump(Registry().Dump());
  for (std::string line; std::getline(dump, line);) {
    if (line.rfind("dialog ", 0) != 0) continue;
    // The numbers stand between the word and the colon: a line starting "dialog 317 318:" has its
    // colon at 14, so the 7 characters from 7 on, "317 318", are read and both numbers are added.
    // A template with two numbers therefore appears twice in the result.
    std::istringstream ids(line.substr(7, line.find(':') - 7));
    for (uint32_t id = 0; ids >> id;) numbers.push_back(id);
  }
  return numbers;
}

// A template without the places of its controls (those are the layout's, not the lists').
std::string Unplaced(const winkit::DialogTemplate& dlg) {
  std::string out = "dialog";
  for (uint32_t id : dlg.ids) out += " " + std::to_string(id);
  // A template with no caption reads differently from one whose caption is empty, which gives a
  // quoted empty text.
  out += ": " + (dlg.caption ? winkit::QuoteText(*dlg.caption) : std::string("no caption")) + "; " +
         (dlg.childForm ? "child form" : "modal") + "; " + std::to_string(dlg.width) + " x " +
         std::to_string(dlg.height) + "; " + winkit::QuoteText(dlg.font) + " " +
         std::to_string(dlg.pointSize) + "\n";
  for (const winkit::ControlTemplate& c : dlg.controls) {
    const std::string line = winkit::DumpControl(c);
    // Cuts at the last " at ", so that the same word inside a control's text does not shorten the
    // line too early.
    out += "  " + line.substr(0, line.rfind(" at ")) + "\n";
  }
  return out;
}

TEST(ViewerMenus, BarsGiveGoldenDumps) {
  for (uint32_t number : {22u, 23u, 186u}) {
    std::optional<winkit::Menu> menu = Registry().FindMenu(number);
    ASSERT_TRUE(menu.has_value()) << number;
    EXPECT_EQ(winkit::DumpMenu(*menu),
              mrv::test::ReadFile(kData + "menu" + std::to_string(number) + ".dump"))
        << number;
  }
}

TEST(ViewerMenus, EveryMenuIsThereWithItsFirstPopup) {
  const std::pair<uint32_t, const char*> rows[] = {
      {22, "&File"},     {23, "&File"},     {25, "&File"},     {150, "Messages"}, {156, "&Options"},
      {176, "&View"},    {177, "&View"},    {178, "&View"},    {179, "&View"},    {180, "&View"},
      {181, "&Options"}, {182, "&Options"}, {183, "&Options"}, {184, "&Options"}, {185, "&Options"},
      {186, "&File"},    {187, "&File"},    {188, "&Options"}, {189, "&Options"}, {190, "&View"},
      {191, "&View"},    {192, "&Window"},  {193, "&Window"},  {194, "&File"},    {195, "&View"},
      {198, "&View"}};
  // The ASSERT here also guards the code after the loop: menu 194 and the view menus are all among
  // the rows, so their lookups can be dereferenced below without a check of their own.
  for (const auto& [number, title] : rows) {
    std::optional<winkit::Menu> menu = Registry().FindMenu(number);
    ASSERT_TRUE(menu.has_value()) << number;
    EXPECT_EQ(menu->items.front().text, title) << number;
  }
  // Menu 194's Select is a grayed top item of its own, and the view popups end in a separator.
  std::optional<winkit::Menu> menu194 = Registry().FindMenu(194);
  // at() throws when the menu has fewer than three top items, so a shorter bar fails the test
  // instead of reading past the end.
  const winkit::MenuItem& select = menu194->items.at(2);
  EXPECT_EQ(select.kind, winkit::MenuItem::kCommand);
  EXPECT_EQ(select.id, 32779u);
  EXPECT_TRUE(select.grayed);
  for (uint32_t number : {176u, 177u, 178u, 179u, 180u, 190u, 191u, 195u, 198u})
    EXPECT_EQ(Registry().FindMenu(number)->items.front().items.back().kind,
              winkit::MenuItem::kSeparator)
        << number;
}

TEST(ViewerKeys, TablesHoldTheSameTwentyOneKeys) {
  std::optional<std::vector<winkit::Accelerator>> keys22 = Registry().FindAccelerators(22);
  std::optional<std::vector<winkit::Accelerator>> keys25 = Registry().FindAccelerators(25);
  ASSERT_TRUE(keys22 && keys25);
  ASSERT_EQ(keys22->size(), 21u);
  std::map<std::string, uint32_t> bound;
  for (size_t i = 0; i < keys22->size(); ++i) {
    const winkit::Accelerator& key = (*keys22)[i];
    EXPECT_EQ(key.keys, (*keys25)[i].keys);
    EXPECT_EQ(key.command, (*keys25)[i].command);
    // Each key is one Qt knows, written as Qt writes it.
    const QKeySequence sequence =
        QKeySequence::fromString(QString::fromStdString(key.keys), QKeySequence::PortableText);
    // A count of 1 means a single key combination, not a sequence of several pressed in turn. The
    // round trip below then fails for any spelling that Qt reads but would write differently.
    EXPECT_EQ(sequence.count(), 1) << key.keys;
    EXPECT_EQ(sequence.toString(QKeySequence::PortableText).toStdString(), key.keys);
    // emplace does not overwrite, so a key already in the map gives false and a key bound twice is
    // reported, even when both entries have the same command.
    EXPECT_TRUE(bound.emplace(key.keys, key.command).second) << key.keys << " twice";
  }
  const std::pair<const char*, uint32_t> rows[] = {
      {"Ctrl+C", 57634},   {"Ctrl+Ins", 57634},  {"Alt+Backspace", 57643},
      {"Ctrl+Z", 57643},   {"Ctrl+Down", 32776}, {"Ctrl+Up", 32777},
      {"F6", 57680},       {"Shift+F6", 57681},  {"Ctrl+L", 32142},
      {"Del", 32238},      {"Shift+Del", 57635}, {"F1", 57670},
      {"Shift+F1", 57669}, {"Alt+F4", 57665},    {"Ctrl+Q", 57665},
      {"Shift+Ins", 57637}};
  // Sixteen of the keys are checked against their commands by number. Indexing the map adds 0 for
  // a key that is not there, so a missing key shows up as a mismatch with 0.
  for (const auto& [keys, command] : rows) EXPECT_EQ(bound[keys], command) << keys;
}

class ViewerWindow : public ViewerAppTest {};

TEST_F(ViewerWindow, KeysOfTable22SendTheirCommands) {
  std::vector<uint32_t> sent;
  // The handler keeps its own copy of id, because the loop variable is gone by the time a key is
  // pressed; sent is shared by reference and outlives the key presses.
  for (uint32_t id : {32142u, 32776u})
    app_->OnCommand(id, [&sent, id](winkit::Command&) { sent.push_back(id); });
  auto frame = std::make_unique<winkit::MdiFrame>(*app_);
  // The application takes ownership of the frame below, so a plain pointer is kept for driving it.
  winkit::MdiFrame* main = frame.get();
  app_->SetMainFrame(std::move(frame));
  main->LoadFrame(22);
  main->resize(640, 480);
  main->show();
  main->activateWindow();
  QApplication::setActiveWindow(main);
  // Qt fires window shortcuts only in the active window, so the keys are pressed only once
  // activation has been seen.
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  QTest::keyClick(main, Qt::Key_L, Qt::ControlModifier);
  QTest::keyClick(main, Qt::Key_Down, Qt::ControlModifier);
  // Checks the order as well as the commands: Ctrl+L gives 32142 first, then Ctrl+Down gives
  // 32776, and neither is sent twice.
  EXPECT_EQ(sent, (std::vector<uint32_t>{32142, 32776}));
}

TEST(ViewerTemplates, AllGiveTheGoldenDump) {
  std::string dump;
  for (uint32_t number : TemplateNumbers()) {
    if (number == 100) continue;  // the About dialog, placed by hand
    std::optional<winkit::DialogTemplate> dlg = Registry().FindTemplate(number);
    ASSERT_TRUE(dlg.has_value()) << number;
    // A template with two numbers is met once under each; it is written only under its first, so
    // that it stands once in the golden dump.
    if (dlg->ids.front() == number) dump += Unplaced(*dlg);
  }
  EXPECT_EQ(dump, mrv::test::ReadFile(kData + "templates.dump"));
}

// The radio buttons an option page shows on while their option is unset, and no other control.
TEST(ViewerTemplates, GroupStartsAreTheOptionPagesDefaults) {
  // Pairs of dialog number and control number. Comparing the whole set fails both for a missing
  // mark and for one on a control that should have none.
  std::set<std::pair<uint32_t, int32_t>> marks;
  for (uint32_t number : TemplateNumbers()) {
    const winkit::DialogTemplate dlg = winkit::LoadTemplate(number);
    for (const winkit::ControlTemplate& c : dlg.controls)
      if (c.states & winkit::kStateGroup) marks.emplace(number, c.id);
  }
  const std::set<std::pair<uint32_t, int32_t>> expected = {
      {335, 32903}, {138, 1009}, {337, 32911}, {338, 32917}, {340, 32918}, {341, 59456}};
  EXPECT_EQ(marks, expected);
}

// The kind, number and states of each control as the built widget has them.
std::vector<std::string> Shape(const std::string& controlDump) {
  std::vector<std::string> out;
  std::istringstream in(controlDump);
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.rfind(" at "));
    // Drop the text: a tree's placeholder is not shown, a label's is.
    const size_t quote = line.find('"');
    // Removes the quoted text with the space before it. In 'button 1 "OK" (default)' the quotes
    // are at 9 and 12, so 5 characters from 8 on go and 'button 1 (default)' is left. Searching
    // for the closing quote from the end keeps quotes within the text from stopping the cut early.
    if (quote != std::string::npos) line.erase(quote - 1, line.rfind('"') - quote + 2);
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> TemplateShape(const winkit::DialogTemplate& dlg) {
  std::string lines;
  // Each control is taken by value, so clearing its text leaves the caller's template as it was.
  // The lines then go through the same Shape as a built form's dump, which makes the two
  // comparable.
  for (winkit::ControlTemplate c : dlg.controls) {
    c.text.clear();
    lines += winkit::DumpControl(c) + "\n";
  }
  return Shape(lines);
}

class ViewerForms : public ViewerAppTest {
 protected:
  // The form of a template as the viewer builds it, and the dump of its controls.
  std::string Build(uint32_t number) {
    const winkit::DialogTemplate dlg = winkit::LoadTemplate(number);
    // The template's own flag picks the widget class. Either widget lives only within this call,
    // so the dump is made into a string before it is destroyed.
    if (dlg.childForm) {
      winkit::FormView form(*app_, dlg);
      form.show();
      return winkit::DumpControls(form, form.Controls());
    }
    winkit::Dialog dialog(*app_, dlg);
    dialog.show();
    return winkit::DumpControls(dialog, dialog.Controls());
  }
};

TEST_F(ViewerForms, EveryTemplateBuildsWithItsControlsInTabOrder) {
  const std::vector<uint32_t> numbers = TemplateNumbers();
  EXPECT_EQ(numbers.size(), 53u);  // About and 50 templates, two of them with two numbers
  for (uint32_t number : numbers) {
    const winkit::DialogTemplate dlg = winkit::LoadTemplate(number);
    // Comparing the lists in order checks the sequence of the controls too, not just that each one
    // is present.
    EXPECT_EQ(Shape(Build(number)), TemplateShape(dlg)) << "dialog " << number;
  }
}

TEST_F(ViewerForms, TwoNumbersGiveOneForm) {
  // The full dumps are compared here, texts and places included, not the reduced lines of Shape.
  // The unequal pair at the end shows that the dumps can tell forms apart.
  EXPECT_EQ(Build(317), Build(318));
  EXPECT_EQ(Build(348), Build(351));
  EXPECT_NE(Build(317), Build(316));
}

// Dialog 107 run three times: OK ends it with 1, Cancel with 2, Help asks for help and leaves
// it open. Its picture and the dump of its form are kept.
TEST_F(ViewerForms, ComponentWorkspaceAnswersOkCancelAndHelp) {
  int helped = 0;
  app_->OnCommand(winkit::kIdHelp, [&](winkit::Command&) { ++helped; });
  winkit::Dialog dlg(*app_, 107);
  const std::filesystem::path dir = ArtifactDir();
  // An ASSERT inside a lambda returns from the lambda only: a missing button is recorded as a
  // failure, and the steps that called press go on.
  auto press = [&dlg](int32_t id) {
    auto* button = dlg.Controls().ControlAs<QPushButton>(id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
  };
  // Each answer names the opposite of the button its steps press. A result of kIdOk in the first
  // run thus comes from the click on button 1 and not from the scripted answer.
  winkit::Answer ok = winkit::Answer::Button(winkit::kIdCancel);
  ok.steps = [&] {
    ASSERT_TRUE(dlg.grab().toImage().save(
        QString::fromStdString((dir / "component_workspace.png").string()), "PNG"));
    mrv::test::WriteFile(dir / "component_workspace.dump",
                         winkit::DumpControls(dlg, dlg.Controls()));
    press(1);
  };
  winkit::Answer cancel = winkit::Answer::Button(winkit::kIdOk);
  cancel.steps = [&] { press(2); };
  winkit::Answer help = winkit::Answer::Button(winkit::kIdOk);
  help.steps = [&] {
    press(winkit::kIdHelp);
    // Checked right after the click, so the help command must have run before click() returned,
    // with the dialog still open. Button 2 then ends the run.
    EXPECT_EQ(helped, 1);
    EXPECT_TRUE(dlg.isVisible());
    press(2);
  };
  // The list copies the answers, so their steps have to be set before this loop. The expectations
  // are queued in the order of the three runs below.
  for (const winkit::Answer& answer : {ok, cancel, help})
    dialogs_.Expect(winkit::QuestionKind::kModal, "Component workspace", answer);
  EXPECT_EQ(dlg.DoModal(), winkit::kIdOk);
  EXPECT_EQ(dlg.DoModal(), winkit::kIdCancel);
  // Still 0 after two runs, so neither OK nor Cancel asks for help; the third run brings it to 1.
  EXPECT_EQ(helped, 0);
  EXPECT_EQ(dlg.DoModal(), winkit::kIdCancel);
  EXPECT_EQ(helped, 1);

  // Both files are written by the steps of the first run, so they can be read only after it.
  const std::string dump = mrv::test::ReadFile(dir / "component_workspace.dump");
  for (const char* line : {"list box 1074 (sorted, multiple selection)",
                           "button 1 \"OK\" (default)", "button 57670 \"&Help\""})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
  const QImage shot(QString::fromStdString((dir / "component_workspace.png").string()));
  // grab() gives device pixels while size() is in logical ones, so the two are equal at a device
  // pixel ratio of 1.
  EXPECT_EQ(shot.size(), dlg.size());
}

// Our pictures have the sizes and colours the viewer's resources call for.
TEST(ViewerPictures, BitmapsAndIconHaveTheirSizes) {
  struct Row {
    winkit::PictureKind kind;
    uint32_t id;
    int width;
    int height;
    int bits;
  };
  const Row rows[] = {{winkit::PictureKind::kBitmap, 149, 120, 260, 24},
                      {winkit::PictureKind::kBitmap, 285, 124, 264, 24},
                      {winkit::PictureKind::kBitmap, 217, 320, 200, 24},
                      {winkit::PictureKind::kBitmap, 211, 80, 16, 24},
                      {winkit::PictureKind::kIcon, 22, 32, 32, 4}};
  for (const Row& row : rows) {
    std::optional<winkit::PictureResource> picture = Registry().FindPicture(row.kind, row.id);
    ASSERT_TRUE(picture.has_value()) << row.id;
    // The depth is the one recorded with the resource; the width and height below come from the
    // decoded image itself.
    EXPECT_EQ(picture->bitsPerPixel, row.bits) << row.id;
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(picture->bytes.data()),
                                   static_cast<int>(picture->bytes.size()), "PNG"))
        << row.id;
    EXPECT_EQ(image.size(), QSize(row.width, row.height)) << row.id;
    if (row.bits == 4) {
      // A depth of 4 bits allows 2^4 = 16 palette entries, and the image has to carry a table of
      // that size. The 24-bit rows skip this check.
      EXPECT_EQ(image.colorCount(), 16) << row.id;
    }
  }
  // Number 285 is a bitmap in the rows above, so this shows that the kind is part of the lookup
  // and not just the number.
  EXPECT_FALSE(Registry().FindPicture(winkit::PictureKind::kIcon, 285).has_value());
}

}  // namespace
}  // namespace mvresults_test
