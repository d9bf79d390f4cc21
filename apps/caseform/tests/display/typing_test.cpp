// Typing into the main window on a real display: a field that selects its text on the focus keeps
// the selection when the focus came with a mouse click, so what is typed replaces the prompt.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "case_fixture.h"
#include "caseform/ids.h"
#include "event_wait.h"

namespace caseform::test {
namespace {

TEST_F(CaseFormTest, ClickingIntoAFieldSelectsItsText) {
  auto form = Start("");
  form->show();
  form->activateWindow();
  RunFor(200);
  QLineEdit& summary = Get<QLineEdit>(*form, txtSummary);
  QPlainTextEdit& problem = Get<QPlainTextEdit>(*form, txtProblem);
  const QString prompt = summary.text();
  ASSERT_FALSE(prompt.isEmpty());
  QTest::mouseClick(&summary, Qt::LeftButton, {}, summary.rect().center());
  RunFor(50);
  EXPECT_EQ(summary.selectedText(), prompt);
  QTest::keyClicks(&summary, "x");
  EXPECT_EQ(summary.text().toStdString(), "x");

  problem.setPlainText("describe it");
  QTest::mouseClick(problem.viewport(), Qt::LeftButton, {}, problem.viewport()->rect().center());
  RunFor(50);
  EXPECT_EQ(problem.textCursor().selectedText().toStdString(), "describe it");
  QTest::keyClicks(&problem, "y");
  EXPECT_EQ(problem.toPlainText().toStdString(), "y");
}

}  // namespace
}  // namespace caseform::test
