// Snapshots on a virtual X display: the desktop at the screen's size, a window found by its title
// and taken at its size, and the refusals (an unknown title, a listed path, a file that cannot be
// written) that leave the attachment list as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "case_fixture.h"
#include "caseform/capture.h"
#include "event_wait.h"

namespace caseform::test {
namespace {

// A top-level window of one colour on the display.
std::unique_ptr<QWidget> ShowWindow(const QString& title, int width, int height, QColor color) {
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(title);
  window->setFixedSize(width, height);
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, color);
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  window->show();
  return window;
}

// Lets the server map and paint what was shown.
void Settle() { RunFor(300); }

std::string Description(const CCaseMain& form, const std::string& key) {
  const std::string* value = form.attachColl.Find(key);
  return value ? *value : "<not listed>";
}

class SnapshotTest : public CaseFormTest {
 protected:
  SnapshotTest() {
    adjustSetup_ = [](CCaseSetup& setup) { setup.snapshotWait = 50; };
  }
  std::string Bmp(const std::string& name) const { return (scratch_.Path() / name).string(); }
  void ExpectChooser(const std::string& path) {
    Expect(QuestionKind::kSaveFile, T(175), Answer::Path(path));
  }
};

TEST_F(SnapshotTest, DesktopIsScreenSized) {
  auto form = Start("");
  const std::string path = Bmp("desk.bmp");
  ExpectChooser(path);
  form->OnScreenShotClick();
  const winkit::Question& asked = dialogs_.Asked().back();
  EXPECT_EQ(asked.filter, "Bitmap (*.bmp)|*.bmp");
  EXPECT_EQ(asked.text, (scratch_.Path() / "temp dir/").string());
  QImage picture(QString::fromStdString(path), "BMP");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(1024, 768));
  EXPECT_EQ(Items(*form), std::vector<std::string>{path});
  EXPECT_EQ(Description(*form, path), "Desktop Screen Capture");
  EXPECT_FALSE(form->isMinimized());
}

TEST_F(SnapshotTest, DesktopHoldsNoneOfTheToolsOwnPixels) {
  auto form = Start("");
  QPalette palette = form->palette();
  palette.setColor(QPalette::Window, QColor(250, 0, 250));
  form->setPalette(palette);
  form->setAutoFillBackground(true);
  form->show();
  Settle();
  const QPoint inside = form->mapToGlobal(QPoint(4, form->height() - 4));
  const QImage shown = zCaptureWindow().CaptureScreen();
  ASSERT_EQ(shown.pixel(inside) & 0xffffff, 0xfa00fau) << "the form is not on the screen";
  const std::string path = Bmp("desk.bmp");
  ExpectChooser(path);
  form->OnScreenShotClick();
  QImage picture(QString::fromStdString(path), "BMP");
  ASSERT_FALSE(picture.isNull());
  EXPECT_NE(picture.pixel(inside) & 0xffffff, 0xfa00fau);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(SnapshotTest, WindowFoundByTitleIsTakenAtItsSize) {
  // The exact title wins over one that only begins with the target, whichever is in front.
  struct Case {
    const char* target;
    QSize size;
    QRgb color;
  };
  auto demo = ShowWindow("Cantrel - demo", 320, 200, Qt::red);
  auto exact = ShowWindow("CANTREL", 160, 120, Qt::blue);
  Settle();
  const Case cases[] = {{"cantrel", {160, 120}, qRgb(0, 0, 255)},
                        {"cantrel -", {320, 200}, qRgb(255, 0, 0)},
                        {"Cantrel - DEMO", {320, 200}, qRgb(255, 0, 0)}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto form = Start("");
    form->productTitle = c.target;
    const std::string path = Bmp("window" + std::to_string(n++) + ".bmp");
    ExpectChooser(path);
    form->OnProductScreenClick();
    QImage picture(QString::fromStdString(path), "BMP");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), c.size);
    EXPECT_EQ(picture.pixel(c.size.width() / 2, c.size.height() / 2) & 0xffffff,
              c.color & 0xffffff);
    EXPECT_EQ(Description(*form, path), std::string(c.target) + " Window Capture");
  }
}

TEST_F(SnapshotTest, UnknownTitleTakesNothing) {
  // "Screen" is a title, not the desktop.
  for (const char* target : {"no such window", "Screen"}) {
    auto form = Start("");
    form->productTitle = target;
    ExpectChooser(Bmp("none.bmp"));
    ExpectMessage("caseform");
    form->OnProductScreenClick();
    EXPECT_NE(LastText().find(target), std::string::npos) << LastText();
    EXPECT_FALSE(std::filesystem::exists(Bmp("none.bmp")));
    EXPECT_TRUE(Items(*form).empty());
  }
}

TEST_F(SnapshotTest, ListedPathIsAskedAgain) {
  auto form = Start("");
  const std::string listed = Bmp("listed.bmp");
  ASSERT_TRUE(form->AddAttachment(listed, "mine"));
  ExpectChooser(listed);
  ExpectMessage(T(174));
  ExpectChooser(Bmp("new.bmp"));
  form->OnScreenShotClick();
  EXPECT_EQ(Items(*form), (std::vector<std::string>{listed, Bmp("new.bmp")}));
  EXPECT_EQ(Description(*form, listed), "mine");
}

TEST_F(SnapshotTest, UnwritableFileGivesTheAccessMessageAndAsksAgain) {
  auto form = Start("");
  // A folder that does not exist: the save fails as for a read-only file.
  ExpectChooser(Bmp("missing/shot.bmp"));
  ExpectMessage("caseform");
  ExpectChooser(Bmp("shot.bmp"));
  form->OnScreenShotClick();
  EXPECT_EQ(dialogs_.Asked()[1].text, T(176));
  EXPECT_EQ(Items(*form), std::vector<std::string>{Bmp("shot.bmp")});
}

TEST_F(SnapshotTest, CancelDoesNothing) {
  auto form = Start("");
  Expect(QuestionKind::kSaveFile, T(175), Answer::Button(winkit::kIdCancel));
  form->OnScreenShotClick();
  EXPECT_TRUE(Items(*form).empty());
}

TEST(CaptureWindowTest, ActiveWindowIsTheFocusedOne) {
  zCaptureWindow capture;
  ASSERT_TRUE(capture.Connected());
  auto window = ShowWindow("focus me", 200, 150, Qt::green);
  Settle();
  const std::optional<WindowId> found = capture.FindWindow("focus me");
  ASSERT_TRUE(found);
  ASSERT_TRUE(capture.Activate(*found));
  EXPECT_EQ(capture.ActiveWindow(), found);
  EXPECT_EQ(capture.CaptureActiveWindow().size(), QSize(200, 150));
  // A rectangle of the client reaching past the screen keeps its size, black beyond the edge.
  const QImage part = capture.CaptureWindow(*found, true, 100, 50, 2000, 10);
  EXPECT_EQ(part.size(), QSize(2000, 10));
  EXPECT_EQ(part.pixel(1999, 0) & 0xffffff, 0u);
}

}  // namespace
}  // namespace caseform::test
