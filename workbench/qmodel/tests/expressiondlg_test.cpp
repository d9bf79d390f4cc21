// The expression dialog run through a script: the text it shows, the operands it offers, what
// its menus insert, the check's messages and the one undoable step of OK.
#include "mvqmodel/expressiondlg.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "editor_env.h"
#include "mvdata/formula.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvqmodel/formulaparser.h"
#include "nubbase/format.h"

namespace mvqmodel_test {
namespace {

// Function metrics a and b, class metrics k1 (edited), k2 and k3 with a hole between them, the
// function criteria read (formula a * 0.125) and fast, the class criterion kc, a function factor.
class ExpressionDialog : public EditorTest {
 protected:
  // The link order matters: the tests expect the operands in the order in which the metrics and
  // criteria are linked here.
  ExpressionDialog() {
    CMvQualityModel* m = quality_.model;
    m->LinkMetric(new CMvFunctionMetric(u"", u"", 0, 0, 1, 0, u"a", u"a"));
    m->LinkMetric(k1);
    m->LinkMetric(new CMvFunctionMetric(u"", u"", 2, 0, 1, 0, u"b", u"b"));
    m->LinkMetric(new CMvClassMetric(u"", u"", 3, 0, 1, 0, u"k2", u"k2"));
    m->LinkMetric(new CMvClassMetric(u"", u"", 4, 0, 1, 0, u"k3", u"k3"));
    m->LinkCriteria(read);
    m->LinkCriteria(new CMvFunctionCriteria(u"fast", u"", 1));
    m->LinkCriteria(new CMvClassCriteria(u"kc", u"", 2));
    m->LinkFactor(factor);
    ResetFormulaParse();
    FormulaParseResult& parsed = ParseFormula("a * 0.125", kFormulaOfCriteria, m, read);
    // The criterion takes over the parsed tree, so the tree must be linked and not deleted by the
    // fixture.
    read->LinkFormula(parsed.formula);
    FreeFormulaScanner();
  }

  // Runs a dialog on the object of kind; steps play in it, then Cancel unless they ended it.
  int Run(CExpressionDlg& dlg, const std::function<void()>& steps) {
    // The steps run while DoModal is inside its modal loop, so capturing them by reference is
    // sound: Run has not returned yet.
    winkit::Answer play = winkit::Answer::Button(winkit::kIdCancel);
    play.steps = [&dlg, &steps] {
      steps();
      // A step that clicked OK has already closed the dialog, and a second click on Cancel must
      // not follow. Steps that leave it open, such as those that press Check, end in Cancel.
      if (dlg.isVisible()) dlg.Controls().ControlAs<QPushButton>(2)->click();
    };
    dialogs_.Expect(winkit::QuestionKind::kModal, "Expression Editor", play);
    return dlg.DoModal();
  }
  void Edit(CExpressionDlg& dlg, CMvQualityObject* object) {
    // Exactly the pointer that fits the object is set and the other two are null; m_nKind must
    // agree with it, as it selects the scope of the formula.
    dlg.m_pMetric = object->IsMetric() ? static_cast<CMvMetric*>(object) : nullptr;
    dlg.m_pCriteria = object->IsCriteria() ? static_cast<CMvCriteria*>(object) : nullptr;
    dlg.m_pFactor = object->IsFactor() ? static_cast<CMvFactor*>(object) : nullptr;
    dlg.m_nKind = object->IsMetric()     ? kFormulaOfMetric
                  : object->IsCriteria() ? kFormulaOfCriteria
                                         : kFormulaOfFactor;
  }
  static QLineEdit& Text(const CExpressionDlg& dlg) {
    return *dlg.Controls().ControlAs<QLineEdit>(kExpressionText);
  }
  // Writes the menu as "id:text " per entry, so that one comparison covers the ids, the labels and
  // their order.
  static std::string Items(const QMenu& menu) {
    std::string text;
    for (const QAction* action : menu.actions())
      text += std::to_string(action->data().toInt()) + ":" + action->text().toStdString() + " ";
    return text;
  }
  static std::string Shown(CMvQualityObject* object) {
    CMvBaseExpr* formula = object->GetFormula();
    return formula ? nub::ToUtf8(formula->GetFormulaString(nullptr, 3)) : "<none>";
  }

  // These are created before the constructor body runs, which links them into the model of the
  // base fixture.
  CMvMetric* k1 = new CMvClassMetric(u"", u"", 1, 0, 1, 0, u"k1", u"k1");
  CMvCriteria* read = new CMvFunctionCriteria(u"read", u"", 0);
  CMvFactor* factor = new CMvFunctionFactor(u"maint", u"", 0);
};

// The edited k1 is missing from its own list, and the function metrics are missing too, since k1
// is a class metric. The function criterion read gets the function metrics a and b, and the factor
// gets the function criteria without kc. The operand ids follow on from the eight operators, 12000
// to 12007, so they start at 12008.
TEST_F(ExpressionDialog, OffersTheOperatorsAndTheOperandsOfTheObjectsScope) {
  const struct {
    int which;  // 0 k1, 1 read, 2 factor
    const char* operands;
  } rows[] = {
      {0, "12008:k2 12009:k3 "},
      {1, "12008:a 12009:b "},
      {2, "12008:read 12009:fast "},
  };
  for (const auto& row : rows) {
    CMvQualityObject* objects[] = {k1, read, factor};
    CExpressionDlg dlg(*app_);
    Edit(dlg, objects[row.which]);
    Run(dlg, [&] {
      EXPECT_EQ(Items(dlg.OperandsMenu()), row.operands) << row.which;
      EXPECT_EQ(Items(dlg.OperatorsMenu()),
                "12000:+ 12001:- 12002:* 12003:/ 12004:** 12005:MOD 12006:LOG 12007:LOG2 ");
      EXPECT_EQ(dlg.Controls().ControlAs<QPushButton>(kExpressionOperands)->menu(),
                &dlg.OperandsMenu());
      EXPECT_FALSE(dlg.Controls().ControlAs<QPushButton>(kExpressionCheck)->icon().isNull());
    });
  }
}

TEST_F(ExpressionDialog, InsertsAtTheCaretOperatorsWithBlanksOperandsWithout) {
  CExpressionDlg dlg(*app_);
  Edit(dlg, read);
  Run(dlg, [&] {
    EXPECT_EQ(Text(dlg).text().toStdString(), "a * 0.125");
    Text(dlg).setText("ab");
    Text(dlg).setCursorPosition(1);
    // Entry 5 is MOD. With the caret between a and b, " MOD " goes in with its own blanks.
    dlg.OperatorsMenu().actions()[5]->trigger();
    EXPECT_EQ(Text(dlg).text().toStdString(), "a MOD b");
    Text(dlg).setCursorPosition(0);
    // Operand 1 is b, inserted at the very start without blanks, which gives "ba".
    dlg.OnMenuCommand(kFirstOperandCmd + 1);
    EXPECT_EQ(Text(dlg).text().toStdString(), "ba MOD b");
    dlg.OnMenuCommand(kFirstOperandCmd + 2);  // no such operand
    // One below the first operator id, so it must be ignored like the operand id past the end.
    dlg.OnMenuCommand(11999);
    EXPECT_EQ(Text(dlg).text().toStdString(), "ba MOD b");
  });
  EXPECT_EQ(Shown(read), "a * 0.125");  // cancelled: unchanged
}

TEST_F(ExpressionDialog, EveryOperandOfALongListInserts) {
  // The new metrics are function metrics and so in the scope of read: a and b plus 60 make the 62
  // entries expected below.
  for (int i = 0; i < 60; ++i) {
    const std::u16string name = u"m" + nub::FromUtf8(std::to_string(i));
    quality_.model->LinkMetric(
        new CMvFunctionMetric(u"", u"", 10 + i, 0, 1, 0, name.c_str(), name.c_str()));
  }
  CExpressionDlg dlg(*app_);
  Edit(dlg, read);
  Run(dlg, [&] {
    ASSERT_EQ(dlg.OperandsMenu().actions().size(), 62);
    Text(dlg).clear();
    dlg.OperandsMenu().actions()[51]->trigger();  // the 52nd: a, b, m0 ... m49
    EXPECT_EQ(Text(dlg).text().toStdString(), "m49");
    // Index 61 is the last entry, m59. It lands behind m49 because the caret stays after the text
    // just inserted.
    dlg.OnMenuCommand(kFirstOperandCmd + 61);
    EXPECT_EQ(Text(dlg).text().toStdString(), "m49m59");
  });
}

TEST_F(ExpressionDialog, CheckWritesTheParsersMessageAndStaysOpen) {
  CExpressionDlg dlg(*app_);
  Edit(dlg, read);
  const int end = Run(dlg, [&] {
    Text(dlg).setText("a + b");
    dlg.Controls().ControlAs<QPushButton>(kExpressionCheck)->click();
    // A text that parses writes nothing to the output window.
    EXPECT_TRUE(TakeOutput().empty());
    Text(dlg).setText("a + x");
    dlg.Controls().ControlAs<QPushButton>(kExpressionCheck)->click();
    EXPECT_EQ(TakeOutput(), std::vector<std::string>{"Unknown identifier or bad scope: x"});
    EXPECT_TRUE(dlg.isVisible());
  });
  // Check does not end the dialog, so the result comes from the Cancel that Run adds.
  EXPECT_EQ(end, winkit::kIdCancel);
  EXPECT_EQ(Shown(read), "a * 0.125");
}

TEST_F(ExpressionDialog, OkReplacesTheFormulaAsOneUndoableStep) {
  // Kept to show that undo brings back the very same tree and not an equal copy.
  CMvBaseExpr* old = read->GetFormula();
  CExpressionDlg dlg(*app_);
  Edit(dlg, read);
  EXPECT_EQ(Run(dlg,
                [&] {
                  Text(dlg).setText("MAX(a, b) / 2");
                  dlg.Controls().ControlAs<QPushButton>(1)->click();
                }),
            winkit::kIdOk);
  EXPECT_NE(read->GetFormula(), old);
  // The printed form differs from the typed text: blanks surround MAX(...) and the constant gets
  // two decimals.
  EXPECT_EQ(Shown(read), " MAX(a, b)  / 2.00");
  // One entry on the undo side and none on the redo side: the whole OK is a single step.
  EXPECT_EQ(bench_.Dump("undo"), "undo Properties\nredo\n");
  ASSERT_EQ(bench_.Undo(), 0);
  EXPECT_EQ(read->GetFormula(), old);
  EXPECT_EQ(Shown(read), "a * 0.125");
  ASSERT_EQ(bench_.Redo(), 0);
  EXPECT_EQ(Shown(read), " MAX(a, b)  / 2.00");
  EXPECT_TRUE(TakeOutput().empty());
}

TEST_F(ExpressionDialog, OkOntoAnObjectWithoutFormulaAndBack) {
  CExpressionDlg dlg(*app_);
  Edit(dlg, factor);
  Run(dlg, [&] {
    EXPECT_EQ(Text(dlg).text().toStdString(), "");
    Text(dlg).setText("read + fast");
    dlg.Controls().ControlAs<QPushButton>(1)->click();
  });
  EXPECT_EQ(Shown(factor), "read + fast");
  ASSERT_EQ(bench_.Undo(), 0);
  // Undo has to leave the factor with no formula at all, as it was before OK.
  EXPECT_EQ(Shown(factor), "<none>");
}

// The name fast is a known criterion but out of scope in a criterion's formula, so it fails like
// an unknown name. The row without text presses OK on the formula as shown.
TEST_F(ExpressionDialog, OkOnABadOrUnchangedTextChangesNothing) {
  const struct {
    const char* text;  // null: left as shown
    const char* output;
  } rows[] = {
      {"a +", "parse error"},
      {"fast", "Unknown identifier or bad scope: fast"},
      {nullptr, ""},
  };
  CMvBaseExpr* old = read->GetFormula();
  for (const auto& row : rows) {
    CExpressionDlg dlg(*app_);
    Edit(dlg, read);
    // OK closes the dialog with kIdOk even when the text does not parse; the failure shows in the
    // output window.
    EXPECT_EQ(Run(dlg,
                  [&] {
                    if (row.text) Text(dlg).setText(row.text);
                    dlg.Controls().ControlAs<QPushButton>(1)->click();
                  }),
              winkit::kIdOk);
    const std::vector<std::string> out = TakeOutput();
    if (*row.output) {
      ASSERT_EQ(out.size(), 1u);
      // A match at position 0 checks the start of the message and leaves its tail open.
      EXPECT_EQ(out[0].rfind(row.output, 0), 0u) << out[0];
    } else {
      EXPECT_TRUE(out.empty());
    }
    // Comparing pointers also rules out a replacement by an equal tree, and the empty undo list
    // rules out a step that does nothing.
    EXPECT_EQ(read->GetFormula(), old);
    EXPECT_EQ(bench_.Dump("undo"), "undo\nredo\n");
  }
  // The constant keeps its exact value.
  EXPECT_EQ(static_cast<CMvBinaryExpr*>(old)->GetRightExpr()->value, 0.125);
}

}  // namespace
}  // namespace mvqmodel_test
