/*
 * Drives the Tcl widget classes over live Qt controls and checks both sides: what the wrapper
 * answers and what the QWidget beneath it shows. Controls are made through Make, which leaves them
 * in the page's ownership, so pointers to them die with the page. Some setters replace the Qt
 * control, so GetWnd has to be asked again after them. BeginOptions marks the start of one widget
 * command and bounds how long an unmatched text stays pending. ModelKit adds counted models and
 * handle lists for the controls that show models.
 */
#include <gtest/gtest.h>
#include <tcl.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvplugin/tclwidgets.h"
#include "tclbridge/tclbridge.h"
#include "widget_fixture.h"
#include "winkit/recording.h"
#include "winkit/test_env.h"

namespace mrvwidgets::test {
namespace {

using Kit = WidgetTest;

// A PNG file of one colour.
std::string WritePicture(const mrv::test::ScratchDir& dir, const char* name, int size,
                         Qt::GlobalColor color) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(color);
  const std::string file = dir / name;
  // The format follows from the file suffix, so the name has to end in .png. A failed write is
  // reported, but the path is still returned and the test runs on.
  EXPECT_TRUE(image.save(QString::fromStdString(file)));
  return file;
}

TEST_F(Kit, FreshControlsShowTheirClassAtTheDefaultRectangle) {
  const struct {
    CTclWnd* widget;
    const char* text;
    int w, h;
  } cases[] = {{Make<CTclButton>(), "Button", 50, 20},
               {Make<CTclEdit>(), "Edit", 50, 20},
               {Make<CTclStatic>(), "Static", 50, 20},
               {Make<CTclCombo>(), "", 50, 130},  // a choice-only combo shows its selection
               {Make<CTclListBox>(), "ListBox", 50, 130}};
  // All five controls already stand on the page by now, made while the table was filled. The kind
  // name in the messages tells which row failed.
  for (const auto& c : cases) {
    EXPECT_EQ(c.widget->GetName(), c.text) << c.widget->GetKindName();
    EXPECT_EQ(c.widget->GetX(), 20);
    EXPECT_EQ(c.widget->GetY(), 20);
    EXPECT_EQ(c.widget->GetW(), c.w) << c.widget->GetKindName();
    EXPECT_EQ(c.widget->GetH(), c.h) << c.widget->GetKindName();
    EXPECT_TRUE(c.widget->GetState());
    EXPECT_TRUE(c.widget->GetShow());
  }
}

// Dialog units of 6 x 13: one edge or extent changes, the others stay.
TEST_F(Kit, PlacesInDialogUnitsAnswersInPixels) {
  CTclWnd* edit = Make<CTclEdit>();
  // Horizontal units count 6/4 pixels and vertical ones 13/8, fractions cut off: 10 gives 15, 20
  // gives 32 (from 32.5), 100 gives 150 and 12 gives 19 (from 19.5). The untouched width of 50 is
  // the default, which is in pixels already.
  edit->SetX(10);
  EXPECT_EQ(edit->GetX(), 15);
  EXPECT_EQ(edit->GetW(), 50);
  edit->SetY(20);
  EXPECT_EQ(edit->GetY(), 32);
  edit->SetW(100);
  EXPECT_EQ(edit->GetW(), 150);
  EXPECT_EQ(edit->GetX(), 15);
  edit->SetH(12);
  EXPECT_EQ(edit->GetH(), 19);
  EXPECT_EQ(edit->GetY(), 32);
  edit->SetState(false);
  edit->SetShow(false);
  EXPECT_FALSE(edit->GetState());
  EXPECT_FALSE(edit->GetShow());
  edit->SetBold(true);
  EXPECT_EQ(edit->GetWnd()->font().weight(), QFont::Bold);
}

TEST_F(Kit, AlignmentAndCentringLiveInTheStyle) {
  auto* label = Make<CTclStatic>();
  auto* qlabel = qobject_cast<QLabel*>(label->GetWnd());
  EXPECT_EQ(label->GetAlign(), "left");
  EXPECT_TRUE(label->GetVCenter());
  const struct {
    const char* value;
    const char* answer;
    Qt::Alignment shown;
  } cases[] = {{"center", "center", Qt::AlignHCenter},
               {"Right", "center", Qt::AlignHCenter},  // unknown words change nothing
               {"right", "right", Qt::AlignRight},
               {"left", "left", Qt::AlignLeft}};
  // The rows run in order on one label, each starting from what the last one left. "Right" is
  // expected to answer center only because the row before set center, so the rows cannot be
  // reordered freely.
  for (const auto& c : cases) {
    label->SetAlign(c.value);
    EXPECT_EQ(label->GetAlign(), c.answer) << c.value;
    EXPECT_EQ(qlabel->alignment() & Qt::AlignHorizontal_Mask, c.shown) << c.value;
  }
  label->SetVCenter(false);
  EXPECT_FALSE(label->GetVCenter());
  // The whole style is compared, not a mask: the last row put the label back to left and centring
  // is now off, so a leftover bit of either would show here.
  EXPECT_EQ(label->GetStyle(), 0x50000000u);
  EXPECT_EQ(qlabel->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
}

TEST_F(Kit, ImagesAndIcons) {
  mrv::test::ScratchDir dir("mvwidgets");
  const std::string file = WritePicture(dir, "a.png", 8, Qt::red);
  auto* picture = Make<CTclStatic>(true);
  EXPECT_EQ(picture->GetKindName(), "Image");
  picture->SetImageFile(file);
  auto* label = qobject_cast<QLabel*>(picture->GetWnd());
  EXPECT_EQ(picture->GetImageFile(), file);
  // Only the masked bits count. The second mask is wider by the lowest bit, which is clear for a
  // picture file and set for an icon: 0x20E here, 0x00F after SetIconFile.
  EXPECT_EQ(picture->GetStyle() & 0x20E, 0x20Eu);
  // The file is 8 x 8, so a 50 x 20 pixmap also shows that the proportions are not kept.
  EXPECT_EQ(label->pixmap().size(), QSize(50, 20));  // stretched to the control
  picture->SetIconFile("warning");
  EXPECT_EQ(picture->GetStyle() & 0x20F, 0x00Fu);  // loses SS_CENTERIMAGE, gains SS_ICON
  EXPECT_FALSE(label->pixmap().isNull());
  picture->SetIconFile(dir / "missing.ico");
  EXPECT_TRUE(label->pixmap().isNull());  // no picture, no complaint
}

TEST_F(Kit, MultilineEditIsMadeAgainKeepingPlaceAndText) {
  auto* edit = Make<CTclEdit>();
  edit->SetX(10);
  edit->SetName("one");
  // Position, text and state are all moved off their defaults before the switch, so that a value
  // lost in making the control again cannot pass for a kept one.
  edit->SetState(false);
  edit->SetMultiline(true);
  EXPECT_TRUE(edit->GetMultiline());
  EXPECT_EQ(edit->GetStyle() & 0x10C4, 0x10C4u);
  // The control changes its Qt class, from QLineEdit to QPlainTextEdit and back below, so any
  // QWidget pointer taken before SetMultiline is stale.
  ASSERT_NE(qobject_cast<QPlainTextEdit*>(edit->GetWnd()), nullptr);
  EXPECT_EQ(edit->GetName(), "one");
  EXPECT_EQ(edit->GetX(), 15);
  EXPECT_FALSE(edit->GetState());
  edit->SetMultiline(false);
  EXPECT_NE(qobject_cast<QLineEdit*>(edit->GetWnd()), nullptr);
  EXPECT_EQ(edit->GetStyle(), 0x50830000u);  // the automatic scrolling went with the rest
}

TEST_F(Kit, ButtonsRunTheirScriptAndKeepCheckStates) {
  env.Eval("set clicks 0");
  auto* button = Make<CTclButton>();
  qobject_cast<QPushButton*>(button->GetWnd())->click();  // empty script: nothing runs
  button->SetCommand("incr clicks");
  qobject_cast<QPushButton*>(button->GetWnd())->click();
  // A count of 1 covers both clicks: the first ran nothing and the second ran the script once. The
  // click is handled before click() returns, so the variable can be read at once.
  EXPECT_EQ(env.Eval("set clicks"), "1");
  // Entering the environment for the script has to be matched by leaving it, also for the click
  // with no script; a missed leave would keep the count above 0.
  EXPECT_NE(bench.Dump("envs").find("entered 0"), std::string::npos);

  auto* check = Make<CTclCheckBox>();
  EXPECT_EQ(check->GetKindName(), "CheckBox");
  // 0 comes last, after 2, so that unchecking is a real change and not just the state the box was
  // found in.
  for (int state : {1, 2, 0}) {
    check->SetCheck(state);
    EXPECT_EQ(check->GetCheck(), state);
  }
}

// In design mode the control takes no mouse or keys: a click does not reach the button.
TEST_F(Kit, DesignModeSwallowsTheMouse) {
  env.Eval("set clicks 0");
  auto* button = Make<CTclButton>();
  button->SetCommand("incr clicks");
  // Real events are sent because QPushButton::click() acts on the button directly and would bypass
  // the event delivery that design mode blocks. The point 5,5 lies inside the default 50 x 20
  // button, and it takes press and release together to make a click.
  auto press = [&] {
    const QPointF at(5, 5);
    QMouseEvent down(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(button->GetWnd(), &down);
    QApplication::sendEvent(button->GetWnd(), &up);
  };
  button->SetDesignMode(true);
  press();
  EXPECT_EQ(env.Eval("set clicks"), "0");
  // The same events have to work once design mode is off; otherwise the 0 above could just mean
  // that they never made a click.
  button->SetDesignMode(false);
  press();
  EXPECT_EQ(env.Eval("set clicks"), "1");
}

// A radio button click clears the others of its group only.
TEST_F(Kit, RadioButtonsOfAGroup) {
  auto* a = Make<CTclRadioButton>();  // group starts (WS_GROUP in the style)
  auto* b = Make<CTclRadioButton>();
  auto* c = Make<CTclRadioButton>();
  // This leaves two groups, {a, b} and {c}: b loses its own group start and so falls in with a,
  // while c keeps one. Clicking b must therefore clear a and leave c checked.
  b->ChangeStyle(mrvstyle::kGroup, 0);
  c->ChangeStyle(mrvstyle::kGroup, mrvstyle::kGroup);  // another group
  a->SetCheck(1);
  c->SetCheck(1);
  b->SetCommand("set picked b");
  qobject_cast<QRadioButton*>(b->GetWnd())->click();
  EXPECT_EQ(a->GetCheck(), 0);
  EXPECT_EQ(b->GetCheck(), 1);
  EXPECT_EQ(c->GetCheck(), 1);
  EXPECT_EQ(env.Eval("set picked"), "b");
}

TEST_F(Kit, ComboSelectsTheFirstOrThePendingText) {
  auto* first = Make<CTclCombo>();
  first->BeginOptions();
  first->SetStringList({"alpha", "beta", "gamma"});
  EXPECT_EQ(first->GetSelected(), "alpha");
  EXPECT_EQ(first->GetName(), "alpha");
  // -name before -stringlist in one command: pending for it.
  auto* combo = Make<CTclCombo>();
  combo->BeginOptions();
  combo->SetName("GA");
  combo->SetStringList({"alpha", "beta", "gamma"});
  // "GA" finds gamma by its first letters, whatever their case. Without the pending text the first
  // item, alpha, would be selected as above.
  EXPECT_EQ(combo->GetSelected(), "gamma");
  // A text the items have selects at once: nothing is pending.
  combo->BeginOptions();
  combo->SetName("b");
  EXPECT_EQ(combo->GetSelected(), "beta");
  combo->SetStringList({"alpha", "beta"});
  // Had "b" stayed pending after selecting beta, the new list would select beta again; alpha shows
  // that the match used it up.
  EXPECT_EQ(combo->GetSelected(), "alpha");
  combo->SetSelected("gamma");
  combo->SetStringList({"alpha", "beta", "gamma"});
  // Puts the selection on an item that is not the first, so that the failed match below can be
  // seen to leave it alone.
  combo->SetSelected("g");
  // No match: pending for this command only.
  combo->BeginOptions();
  combo->SetName("zeta");
  EXPECT_EQ(combo->GetSelected(), "gamma");
  combo->BeginOptions();
  combo->SetStringList({"zeta", "eta"});
  EXPECT_EQ(combo->GetSelected(), "zeta");  // the first, not by the forgotten text
  combo->SetSelected("E");
  // Texts match from their start: zeta comes first and contains an e, yet "E" selects eta.
  EXPECT_EQ(combo->GetSelected(), "eta");
  combo->SetSelected("nothing");
  EXPECT_EQ(combo->GetSelected(), "eta");
  EXPECT_EQ(combo->GetStringList(), (std::vector<std::string>{"zeta", "eta"}));
}

// A combo's -h is its dropped-down height: the box shows one line and covers nothing below it,
// also once made again.
TEST_F(Kit, ComboBoxIsOneLineHigh) {
  auto* combo = Make<CTclCombo>();
  combo->SetStringList({"one", "two"});
  combo->SetY(10);
  combo->SetH(80);
  auto* below = Make<CTclEdit>();
  // The combo's top is at 16 pixels (10 units) and the edit's at 42 (26 units), both at the
  // default x of 20. A box drawn at its full 130 pixels would reach down to 146 and cover the
  // edit.
  below->SetY(26);
  for (const char* sort : {"false", "true"}) {
    combo->SetSort(sort);
    // Fetched in each round, since a change of sorting replaces the Qt control.
    QWidget* box = combo->GetWnd();
    EXPECT_EQ(box->height(), box->sizeHint().height()) << sort;
    EXPECT_LT(box->height(), 2 * box->fontMetrics().height()) << sort;
    EXPECT_EQ(combo->GetH(), 130) << sort;
    EXPECT_FALSE(box->geometry().intersects(below->GetWnd()->geometry())) << sort;
  }
}

// Re-creation keeps place, size, state, text and items.
TEST_F(Kit, ComboMadeAgainForSortAndEdit) {
  auto* combo = Make<CTclCombo>();
  combo->SetX(10);
  combo->SetY(10);
  combo->SetW(60);
  combo->SetH(80);
  combo->SetStringList({"b", "c", "a"});
  combo->SetSelected("c");
  combo->SetState(false);
  QWidget* before = combo->GetWnd();
  combo->SetSort("true");
  EXPECT_NE(combo->GetWnd(), before);
  EXPECT_EQ(combo->GetSort(), "true");
  // In pixels: 10 units across are 15, 10 down are 16 (from 16.25), 60 wide are 90 and 80 high are
  // 130. A second conversion of already converted values on re-creation would show here.
  EXPECT_EQ((std::vector<int>{combo->GetX(), combo->GetY(), combo->GetW(), combo->GetH()}),
            (std::vector<int>{15, 16, 90, 130}));
  EXPECT_FALSE(combo->GetState());
  // The selection follows the text, not the index: c is second in the list as given but third once
  // sorted.
  EXPECT_EQ(combo->GetSelected(), "c");
  auto* qcombo = qobject_cast<QComboBox*>(combo->GetWnd());
  ASSERT_EQ(qcombo->count(), 3);
  EXPECT_EQ(qcombo->itemText(0), "a");                                           // shown sorted
  EXPECT_EQ(combo->GetStringList(), (std::vector<std::string>{"b", "c", "a"}));  // as given
  QWidget* sorted = combo->GetWnd();
  combo->SetSort("true");
  EXPECT_EQ(combo->GetWnd(), sorted);  // no change, not made again

  // Only the exact word "true" turns the option on; other ways of saying yes read as false.
  for (const char* value : {"1", "True", "yes"}) {
    combo->SetEdit(value);
    EXPECT_EQ(combo->GetEdit(), "false") << value;
    EXPECT_FALSE(qobject_cast<QComboBox*>(combo->GetWnd())->isEditable()) << value;
  }
  combo->SetEdit("true");
  EXPECT_EQ(combo->GetEdit(), "true");
  EXPECT_TRUE(qobject_cast<QComboBox*>(combo->GetWnd())->isEditable());
  EXPECT_EQ(combo->GetX(), 15);
  combo->SetSort("false");
  EXPECT_EQ(combo->GetSort(), "false");
}

// The change commands are called with the text as one word; a text holding Tcl syntax stays
// text.
TEST_F(Kit, ComboChangeCommandsGetTheTextAsAWord) {
  mrv::test::ScratchDir dir("mvwidgets");
  const std::string marker = dir / "made";
  // The variable gives the bracketed text below something to act on: if it were ever evaluated,
  // touch would create this file, and the file's absence is the proof that it was not.
  env.Eval("set f " + TclWord(marker));
  // The global list comes into being with the first call, so "info exists picked" tells whether
  // any command has run yet.
  env.Eval("proc picked {text} { lappend ::picked $text }");
  auto* combo = Make<CTclCombo>();
  combo->SetSelChangeCmd("picked");
  const std::string hostile = "[exec touch $f]";
  combo->SetStringList({"plain", hostile});
  EXPECT_EQ(env.Eval("info exists picked"), "0");  // the kit's own selection is not the user's
  auto* qcombo = qobject_cast<QComboBox*>(combo->GetWnd());
  // Filling the list selected item 0, so moving to 1 is a change and is reported as the user's
  // choice would be.
  qcombo->setCurrentIndex(1);
  EXPECT_EQ(env.Eval("lindex $picked 0"), hostile);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(qcombo->itemText(1).toStdString(), hostile);

  combo->SetEdit("true");
  combo->SetEditChangeCmd("picked");
  QLineEdit* field = qobject_cast<QComboBox*>(combo->GetWnd())->lineEdit();
  field->clear();
  for (const char* key : {"t", "o"}) {
    // The key code is 0 because the line edit inserts the event's text. Each key runs the command
    // once with the whole field, hence "t" and then "to"; the clear() before them adds no entry.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QApplication::sendEvent(field, &press);
  }
  EXPECT_EQ(env.Eval("lrange $picked 1 end"), "t to");
  combo->SetSelChangeCmd("");
  // The edit command is still set, but a field text that changes through the selection does not
  // count as typing. The list stays at three entries: the bracketed text, "t" and "to".
  qobject_cast<QComboBox*>(combo->GetWnd())->setCurrentIndex(0);  // no typing, no command
  EXPECT_EQ(env.Eval("llength $picked"), "3");
}

TEST_F(Kit, ListSelectionsAndPendingName) {
  auto* list = Make<CTclListBox>();
  list->BeginOptions();
  list->SetName("b");
  list->SetStringList({"apple", "banana", "cherry", "blue"});
  EXPECT_EQ(list->GetSelected(), (std::vector<std::string>{"banana"}));
  list->SetSelected({"C", "a", "nothing"});
  // "C" and "a" match cherry (row 2) and apple (row 0), and the word without a match is skipped.
  // The answer runs from the highest row down, not in the order asked for.
  EXPECT_EQ(list->GetSelected(), (std::vector<std::string>{"cherry", "apple"}));  // highest first
  // Resizing applies the pending text again.
  list->SetSelected({});
  list->SetW(80);
  EXPECT_EQ(list->GetSelected(), (std::vector<std::string>{"banana"}));
  // A new command forgets the pending "b", so this time resizing leaves the selection empty.
  list->BeginOptions();
  list->SetSelected({});
  list->SetH(40);
  EXPECT_TRUE(list->GetSelected().empty());

  env.Eval("set changes 0");
  list->SetSelChangeCmd("incr changes");
  list->SetSelected({"apple"});
  EXPECT_EQ(env.Eval("set changes"), "0");
  // Moving from apple to cherry deselects one row and selects another, yet the command must run
  // once. The selection set through SetSelected just before ran nothing.
  qobject_cast<QListWidget*>(list->GetWnd())->setCurrentRow(2);
  EXPECT_EQ(env.Eval("set changes"), "1");

  list->SetSort("true");
  EXPECT_EQ(list->GetSort(), "true");
  auto* qlist = qobject_cast<QListWidget*>(list->GetWnd());
  ASSERT_EQ(qlist->count(), 4);
  EXPECT_EQ(qlist->item(1)->text(), "banana");
  EXPECT_EQ(qlist->item(2)->text(), "blue");
  list->SetSort("1");
  EXPECT_EQ(list->GetSort(), "false");
}

class ModelKit : public WidgetTest {
 protected:
  // The test takes its own reference to each model, so they outlive the lists that show them and
  // their counts can still be read after the page is gone. The member initialisers have run by
  // now, so the pointers are set.
  ModelKit() {
    for (auto* m : {&a, &b, &c}) (*m)->AddRef();
  }
  ~ModelKit() override {
    // The controls drop their references to the models before the test gives up its own; the base
    // destructor's reset then finds the page already empty.
    page.reset();
    for (auto* m : {&a, &b, &c}) (*m)->Release();
  }
  // A Tcl list of the handles.
  Tcl_Obj* Handles(const std::vector<std::string>& handles) {
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const std::string& h : handles)
      Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(h.c_str(), -1));
    // A new Tcl object starts with a count of zero, so it is held here until TearDown, which runs
    // before the fixture and its interpreter are destroyed.
    Tcl_IncrRefCount(list);
    kept.push_back(list);
    return list;
  }
  std::vector<Tcl_Obj*> kept;
  TestModel* a = new TestModel(L"Beta model", 2, server);
  TestModel* b = new TestModel(L"alpha model", -1, server);
  TestModel* c = new TestModel(L"gamma", 1, server);

 public:
  void TearDown() override {
    for (Tcl_Obj* list : kept) Tcl_DecrRefCount(list);
  }
};

TEST_F(ModelKit, HandlesBecomeModelsAndModelsTheirIdentifiers) {
  const std::string ha = server->HandleOf(a);
  ASSERT_FALSE(ha.empty());
  // Of the five words only the first and last name models; the others are skipped without ending
  // the walk, and the order is kept.
  std::vector<IStdModel*> models = MrvModelsOfHandles(
      env.GetInterp(), Handles({ha, "i.7.123", "junk", "0x1", server->HandleOf(b)}));
  EXPECT_EQ(models, (std::vector<IStdModel*>{a, b}));
  EXPECT_EQ(std::string(Tcl_GetStringResult(env.GetInterp())), "");  // no message left
  EXPECT_TRUE(MrvModelsOfHandles(env.GetInterp(), Handles({"{"})).empty());
  Tcl_Obj* ids = MrvModelIdList({a, b});
  Tcl_IncrRefCount(ids);
  EXPECT_EQ(std::string(Tcl_GetString(ids)), ha + " " + server->HandleOf(b));
  Tcl_DecrRefCount(ids);
}

TEST_F(ModelKit, ModelListHoldsItsModelsAndSelects) {
  auto* list = Make<CTclObjList>();
  // a and b have been through the same steps so far, so this count serves as the baseline for b
  // further down as well.
  const unsigned long held = a->GetRefCount();
  list->SetModelList(MrvModelsOfHandles(
      env.GetInterp(), Handles({server->HandleOf(a), "nothing", server->HandleOf(b)})));
  EXPECT_EQ(list->GetModelList(), (std::vector<IStdModel*>{a, b}));
  EXPECT_EQ(a->GetRefCount(), held + 1);
  auto* qlist = qobject_cast<QListWidget*>(list->GetWnd());
  ASSERT_EQ(qlist->count(), 2);
  EXPECT_EQ(qlist->item(0)->text(), "Beta model");
  list->SetSelected({b});
  EXPECT_EQ(list->GetSelected(), b);
  list->SetSelected({c});  // not listed: the selection stays
  EXPECT_EQ(list->GetSelected(), b);
  list->SetSelected({});
  EXPECT_EQ(list->GetSelected(), nullptr);
  list->SetSort("true");
  // By character code "B" sorts before "a", so alpha in front shows that the order does not go by
  // code.
  EXPECT_EQ(qobject_cast<QListWidget*>(list->GetWnd())->item(0)->text(), "alpha model");
  list->SetModelList({a});
  // A new list releases the models it no longer shows; a, present in both lists, must not gain or
  // lose a reference, as the count after the page's end confirms.
  EXPECT_EQ(b->GetRefCount(), held);
  page.reset();
  EXPECT_EQ(a->GetRefCount(), held);
}

// The text starts 21 pixels in; the icon sits one pixel in, only for models with an image.
TEST_F(ModelKit, ModelListDrawsIconsAndIndentedText) {
  mrv::test::ScratchDir dir("mvwidgets");
  const std::string file = WritePicture(dir, "icon.png", 16, Qt::blue);
  TestModel* pictured =
      new TestModel(L"pictured", WkxGetAtelerImageInterface()->AddIcon(file.c_str(), 0), server);
  // Without a registered icon, row 0 would be drawn like row 1 and the bitmap check would have no
  // subject, so the test stops here.
  ASSERT_NE(pictured->GetImage(), -1);
  auto* list = Make<CTclObjList>();
  list->SetModelList({pictured, b});  // b has no image
  const auto& qt = winkit::test::WidgetEnv::Get();
  for (int row : {0, 1}) {
    winkit::RecordingDC dc(winkit::DeviceInfo{}, qt.Metrics());
    // Row 0 has the image and is drawn with both flags on, row 1 has neither. The fill and the
    // text start at 21 in both, while the focus rectangle and the bitmap belong to row 0 alone.
    list->DrawItem(dc, row, winkit::Rect{0, 30, 120, 45}, row == 0, row == 0);
    const std::string dump = dc.Dump();
    EXPECT_NE(dump.find("FillSolidRect 21 30 120 45"), std::string::npos) << dump;
    EXPECT_NE(dump.find("ExtTextOut 21 "), std::string::npos) << dump;
    EXPECT_EQ(dump.find("DrawFocusRect") != std::string::npos, row == 0) << dump;
    EXPECT_EQ(dump.find("DrawBitmap 1 30") != std::string::npos, row == 0) << dump;
  }
  // The test holds no reference of its own to pictured, so it is not used after the list lets go
  // of it.
  list->SetModelList({});
  winkit::RecordingDC empty(winkit::DeviceInfo{}, qt.Metrics());
  // Row 0 does not exist in an empty list; the call must draw nothing at all, not even a
  // background.
  list->DrawItem(empty, 0, winkit::Rect{0, 0, 120, 15}, false, false);
  EXPECT_TRUE(empty.Calls().empty());
}

TEST_F(ModelKit, ModelComboShowsEditNamesAndRunsItsScript) {
  auto* combo = Make<CTclObjCombo>();
  combo->SetModelList({a, b, c});
  auto* qcombo = qobject_cast<QComboBox*>(combo->GetWnd());
  EXPECT_EQ(qcombo->itemText(1).toStdString(), "alpha model");
  // Unlike the text combo, which selects its first item, a model combo starts with nothing
  // selected.
  EXPECT_EQ(combo->GetSelected(), nullptr);
  combo->SetSelected({c, a});
  // A combo has room for one selection, so of {c, a} the first is taken.
  EXPECT_EQ(combo->GetSelected(), c);
  combo->SetSelected({});
  EXPECT_EQ(combo->GetSelected(), nullptr);
  // This script is run as it stands, with no text added: one more word after the bracket would
  // make set fail, and chosen would never become 2.
  combo->SetSelChangeCmd("set chosen [llength {x y}]");
  qcombo->setCurrentIndex(0);
  EXPECT_EQ(env.Eval("set chosen"), "2");
  combo->SetSort("true");
  EXPECT_EQ(qobject_cast<QComboBox*>(combo->GetWnd())->itemText(0).toStdString(), "alpha model");
  EXPECT_EQ(combo->GetModelList().size(), 3u);
}

// One widget of each kind: kind, pixel geometry, text and state.
TEST_F(Kit, PageDump) {
  CTclWnd* label = Make<CTclStatic>();
  label->SetName("Name:");
  Make<CTclStatic>(true)->SetIconFile("question");
  Make<CTclGroupBox>()->SetName("Group");
  CTclWnd* edit = Make<CTclEdit>();
  edit->SetName("text {with} braces");
  Make<CTclButton>()->SetName("OK");
  auto* check = Make<CTclCheckBox>();
  check->SetCheck(1);
  check->SetState(false);
  Make<CTclRadioButton>()->SetName("Radio");
  auto* combo = Make<CTclCombo>();
  combo->SetStringList({"one", "two"});
  Make<CTclObjCombo>();
  auto* list = Make<CTclListBox>();
  list->SetStringList({"x", "y z"});
  list->SetH(30);
  Make<CTclObjList>();
  // Two columns of six rows (the lists taller), so that the picture shows every kind.
  for (size_t i = 0; i < page->GetWidgetCount(); ++i) {
    // Eleven widgets fill a column of six and one of five. The combo, at index 7, goes to column
    // 1, row 1: x is 135 units or 202 pixels, y is 27 units or 43 pixels.
    CTclWnd* widget = page->GetWidget(i);
    const int row = static_cast<int>(i % 6);
    widget->SetX(5 + static_cast<int>(i / 6) * 130);
    widget->SetY(5 + row * 22);
    widget->SetW(120);
    if (widget->GetKindName().find("List") == std::string::npos) widget->SetH(14);
  }
  const std::string dump = page->DumpWidgets();
  const std::string golden = std::string(MRV_WIDGET_DATA) + "/page.dump";
  // With the variable set to a non-empty text the golden file is rewritten first, so the
  // comparison below then matches the dump with itself and checks nothing.
  if (const char* update = std::getenv("MRV_UPDATE_GOLDEN"); update && *update)
    mrv::test::WriteFile(golden, dump);
  EXPECT_EQ(dump, mrv::test::ReadFile(golden));
  if (const char* artifacts = std::getenv("WINKIT_ARTIFACTS"); artifacts && *artifacts) {
    // The picture is only for looking at and is compared with nothing; it is written when the
    // variable names a directory.
    page->GetParentWnd()->show();
    page->GetParentWnd()->grab().save(
        QString::fromStdString(std::string(artifacts) + "/mvplugin_widget_page.png"));
  }
}

}  // namespace
}  // namespace mrvwidgets::test
