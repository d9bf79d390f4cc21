// The view base on a test form: the keyboard filter, the edit operations and their one "Edit"
// command, number texts, the activation's selection and notification, frames brought forward and
// the blue value labels.
#include "mvqmodel/refedview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "editor_env.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/wrappers.h"
#include "mvqmodel/refeddoc.h"
#include "mvqmodel/reflayout.h"
#include "nubbase/format.h"

namespace mvqmodel_test {
namespace {

// The form holding the controls that the tests address by number, among them the edits 1087, 1088
// and 1091 and the labels 1083 and 1099.
constexpr uint32_t kTestForm = 901;
constexpr double kInf = std::numeric_limits<double>::infinity();

// A view of the test form exchanging a name, a comment and a number text.
class CTestView : public CRefEdView {
 public:
  CTestView() : CRefEdView(kTestForm) {}
  std::string name, comment, number;

 protected:
  // Ties each string to its control. The tests write only to the controls and pass these strings
  // to the Edit...Property calls, which thus depend on this exchange to obtain the typed text.
  void DoDataExchange(winkit::DataExchange& dx) override {
    dx.Text(1087, name);
    dx.Text(1088, comment);
    dx.Text(1091, number);
  }
};

class Heard : public TsoObserver {
 public:
  void OnUpdate(IStdModel*, IStdMessage* message) override {
    if (message && message->GetType() == kTsoMsgCreated) ++created;
  }
  int created = 0;
};

// A criterion shown by a criteria document in a view of the test form, inside a window.
class ViewBase : public EditorTest {
 protected:
  // The view gets its parent before its controls are created, and joins the document before the
  // object is set. OnInitialUpdate comes last, when there is an object to show.
  ViewBase() {
    quality_.model->LinkCriteria(criterion);
    model = MrvMapObjectModel::FromEntity(criterion);
    doc = std::make_unique<CRefCriteriaDoc>();
    view = new CTestView;
    view->setParent(&frame);
    view->Create(*app_);
    doc->AddView(view);
    doc->SetModel(model);
    view->OnInitialUpdate();
  }
  // The view is detached while the document still exists, then deleted. Deleting a child also
  // removes it from its Qt parent, so frame doesn't delete it a second time.
  ~ViewBase() override {
    doc->RemoveView(view);
    delete view;
  }
  // The result is dereferenced unchecked, so the number must belong to a line edit of the form.
  QLineEdit& Edit(int32_t id) const { return *view->Controls()->ControlAs<QLineEdit>(id); }
  // Sends a key press of text (or of key alone) to the widget; the text it holds afterwards.
  static std::string Type(QWidget& widget, const QString& text, int key = 0) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    auto* edit = qobject_cast<QLineEdit*>(&widget);
    return edit ? edit->text().toStdString() : "";
  }

  CMvCriteria* criterion = new CMvFunctionCriteria(u"read", u"how easily", 0);
  MrvMapObjectModel* model = nullptr;
  QWidget frame;
  std::unique_ptr<CRefCriteriaDoc> doc;
  CTestView* view = nullptr;
};

TEST_F(ViewBase, DeleteIsSwallowedInEveryField) {
  for (int32_t id : {1087, 1088}) {
    Edit(id).setText("abc");
    // With the cursor at the start, a Delete that got through would leave "bc". At the end it
    // would change nothing and the check would pass regardless.
    Edit(id).setCursorPosition(0);
    EXPECT_EQ(Type(Edit(id), "\x7f", Qt::Key_Delete), "abc") << id;
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    // Qt events start out accepted, so the flag is cleared first. It can then be set only by the
    // handling of the event.
    override.ignore();
    QApplication::sendEvent(&Edit(id), &override);
    EXPECT_TRUE(override.isAccepted()) << "the workbench's Delete shortcut would fire";
  }
}

TEST_F(ViewBase, NameFieldsTakeLettersDigitsUnderscoreAndBackspaceOnly) {
  // Made after the form's controls, yet it must obey the rule of the name field it sits in. The
  // rule therefore has to reach children that are added later.
  auto* child = new QLineEdit(&Edit(1087));  // an editor in place, made later
  const struct {
    QWidget* widget;
    QString typed;
    int key;
    bool passes;
  } rows[] = {
      {&Edit(1087), "a", Qt::Key_A, true},
      {&Edit(1087), "7", Qt::Key_7, true},
      {&Edit(1087), "_", Qt::Key_Underscore, true},
      {&Edit(1087), " ", Qt::Key_Space, false},
      {&Edit(1087), "-", Qt::Key_Minus, false},
      {&Edit(1087), ".", Qt::Key_Period, false},
      {&Edit(1087), QString(QChar(0x4E2D)), 0, false},
      {child, "-", Qt::Key_Minus, false},
      {child, "b", Qt::Key_B, true},
      {&Edit(1088), "-", Qt::Key_Minus, true},
      {&Edit(1088), " ", Qt::Key_Space, true},
  };
  for (const auto& row : rows) {
    auto* edit = static_cast<QLineEdit*>(row.widget);
    edit->setText("x");
    // With the cursor at the end, a key that passes is appended: "a" gives "xa", and a refused "-"
    // leaves "x". The ideograph is refused too, although Unicode counts it as a letter.
    edit->end(false);
    EXPECT_EQ(Type(*edit, row.typed, row.key), row.passes ? "x" + row.typed.toStdString() : "x")
        << row.typed.toStdString();
  }
  Edit(1087).setText("xy");
  Edit(1087).end(false);
  EXPECT_EQ(Type(Edit(1087), "\b", Qt::Key_Backspace), "x");
}

// Text equal to the stored value creates no command and answers false. A real change writes
// through the given address, and undo and redo write the old and the new value to the same place.
TEST_F(ViewBase, AChangedFieldIsOneEditCommandThatOneUndoReverts) {
  Edit(1087).setText("read");
  EXPECT_FALSE(view->EditStringProperty(view->name, &criterion->name));
  EXPECT_EQ(bench_.Dump("undo"), "undo\nredo\n");
  Edit(1087).setText("speed");
  EXPECT_TRUE(view->EditStringProperty(view->name, &criterion->name));
  EXPECT_EQ(nub::ToUtf8(criterion->name), "speed");
  EXPECT_EQ(bench_.Dump("undo"), "undo Edit\nredo\n");
  ASSERT_EQ(bench_.Undo(), 0);
  EXPECT_EQ(nub::ToUtf8(criterion->name), "read");
  ASSERT_EQ(bench_.Redo(), 0);
  EXPECT_EQ(nub::ToUtf8(criterion->name), "speed");

  int position = 0;
  // The same rule for whole numbers: 0 onto 0 is no change, while 3 is stored and then taken back
  // by one undo.
  EXPECT_FALSE(view->EditIntProperty(0, &position));
  EXPECT_TRUE(view->EditIntProperty(3, &position));
  EXPECT_EQ(position, 3);
  ASSERT_EQ(bench_.Undo(), 0);
  EXPECT_EQ(position, 0);
}

// Leading blanks and a sign are accepted, and reading stops where the number ends. An infinity is
// found even behind other text, so "1-oo" gives minus infinity and not 1. A number too large for a
// double becomes infinity, and a text without a number leaves the field alone.
TEST_F(ViewBase, NumberFieldsReadTheLeadingNumberOrAnInfinity) {
  const struct {
    const char* text;
    double before;
    bool command;
    double after;
  } rows[] = {
      {"12abc", 0, true, 12},     {"  -2.5e1", 0, true, -25}, {"+4", 0, true, 4},
      {"abc", 7, false, 7},  // refused: the old value stays
      {"", 7, false, 7},          {"x+oo", 7, true, kInf},    {"1-oo", 7, true, -kInf},
      {"+oo", kInf, false, kInf}, {"7", 7, false, 7},         {"1e999", 0, true, kInf},
  };
  for (const auto& row : rows) {
    double field = row.before;
    Edit(1091).setText(row.text);
    EXPECT_EQ(view->EditDoubleProperty(view->number, &field), row.command) << row.text;
    EXPECT_EQ(field, row.after) << row.text;
  }
  // A lone sign or decimal point has no digit and gives no value, which is different from giving
  // 0.
  EXPECT_FALSE(CRefEdView::ReadNumberText("-").has_value());
  EXPECT_FALSE(CRefEdView::ReadNumberText(".").has_value());
}

// The second call finds the view already activated last and does nothing. Once another view has
// been activated in between, coming back counts as new and the object is notified again.
TEST_F(ViewBase, ActivatingTheSameViewTwiceSelectsAndNotifiesOnce) {
  Heard heard;
  model->AddObserver(&heard);
  CTestView other;
  view->OnActivateView(true, view, nullptr);
  view->OnActivateView(true, view, nullptr);
  EXPECT_EQ(heard.created, 1);
  EXPECT_EQ(CRefEdView::LastActivated(), view);
  IStdModels* selected = bench_.GetSelection()->GetModels();
  ASSERT_EQ(selected->GetCount(), 1);
  EXPECT_EQ(selected->Item(0), model);
  other.OnActivateView(true, &other, view);  // no document: selects nothing, tells nobody
  view->OnActivateView(false, nullptr, view);
  view->OnActivateView(true, view, &other);
  EXPECT_EQ(heard.created, 2);
  model->RemoveObserver(&heard);
}

// Hint 3 is tried first, while the frame is still minimised, because hint 2 ends that state and
// would leave nothing to tell the two apart.
TEST_F(ViewBase, HintTwoRestoresAMinimisedFrameHintThreeOnlyBringsItForward) {
  frame.showMinimized();
  view->OnUpdate(nullptr, kRefHintForward, nullptr);
  EXPECT_TRUE(frame.isMinimized());
  view->OnUpdate(nullptr, kRefHintShow, nullptr);
  EXPECT_FALSE(frame.isMinimized());
  EXPECT_TRUE(frame.isVisible());
}

TEST_F(ViewBase, TheLayoutRootIsMadeOnceAndFollowsResizes) {
  CRefLayout& root = view->EnsureLayoutRoot();
  EXPECT_EQ(&view->EnsureLayoutRoot(), &root);
  // Keeps the field's right edge 4 to the left of the view's. If the view grows from 400 to 450,
  // the edge moves to 446.
  root.Stretch(Edit(1088), CRefEdge::kRight, nullptr, CRefEdge::kRight, -4);
  view->resize(view->width() + 50, view->height());
  // Qt postpones the resize event of a widget that isn't visible, and the frame is never shown
  // here, so the layout is applied by hand.
  root.Apply();
  // QRect::right() is the last column inside the rectangle, one less than left plus width, hence
  // the 1.
  EXPECT_EQ(Edit(1088).geometry().right() + 1, view->width() - 4);
}

TEST_F(ViewBase, ValueLabelsAreBlue) {
  const auto* value = view->Controls()->ControlAs<QLabel>(1083);
  const auto* plain = view->Controls()->ControlAs<QLabel>(1099);
  EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_NE(plain->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(CRefEdView::IconOfTemplate(kMetricViewTemplate), 1008u);
  // A number without an icon of its own is returned unchanged, unlike the metric template, which
  // is mapped to 1008.
  EXPECT_EQ(CRefEdView::IconOfTemplate(555), 555u);
  // A criteria document's view takes the criteria form's expression button.
  ASSERT_NE(view->GetExpressionButton(), nullptr);
  EXPECT_FALSE(view->GetExpressionButton()->icon().isNull());
}

}  // namespace
}  // namespace mvqmodel_test
