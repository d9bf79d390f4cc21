// The viewer as a user reads it, on a shown main frame over the examples/ project: every name of
// the component table whole, the pseudo-code window painting its lines in its default mode, the
// control graph window's numbered boxes, a viewer left alone that does nothing, and the dialogs
// whose labels name their controls.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mvshell/main_frame.h"
#include "mvviews/component_list.h"
#include "mvviews/control_graph_view.h"
#include "mvviews/intstruct_document.h"
#include "mvviews/pseudo_code_view.h"
#include "real_code_session.h"
#include "winkit/form.h"
#include "winkit/recording.h"

namespace mvshell_test {
namespace {

// Counts the paint events of every widget while it lives.
class PaintCounter : public QObject {
 public:
  PaintCounter() { QApplication::instance()->installEventFilter(this); }
  ~PaintCounter() override { QApplication::instance()->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return QObject::eventFilter(object, event);
  }
};

// The process's processor time (user and system), in seconds.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The event loop run for a while, as the program's own loop runs it.
void RunEventLoop(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

class ShownViewer : public ExamplesSession {
 protected:
  void SetUp() override {
    InstalledSession::SetUp();
    if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
    ShowFunctionWorkspacesInTables();
    mvshell::CViewerDocTemplate* graphs = app_->GetTemplate(mvshell::kTemplateInternalStructure);
    graphs->documentClass = &mvviews::CIntStructDocument::kClass;
    graphs->viewClass = &mvviews::CCompControlGraphView::kClass;
    frame_ = dynamic_cast<mvshell::CMrvMainFrame*>(app_->MainFrame());
    frame_->LoadFrame(22);
    ASSERT_TRUE(frame_->OnCreate());
    frame_->resize(1200, 800);
    frame_->show();
    ASSERT_TRUE(env->OpenProject(project_, true));
    Pump();
  }
  // Where the pictures and dumps go: WINKIT_ARTIFACTS when it is set, else the test's scratch
  // folder, which goes with the test.
  std::string Artifact(const std::string& name) const {
    const char* dir = std::getenv("WINKIT_ARTIFACTS");
    return (dir && *dir ? std::filesystem::path(dir) : scratch_.Path()) / name;
  }
  mvviews::CDomainComponentListTable* Table() const {
    for (mvshell::CMrvDocument* document : env->GetWorkspaceDocuments())
      for (winkit::View* view : document->Views())
        if (auto* table = dynamic_cast<mvviews::CDomainComponentListTable*>(view)) return table;
    return nullptr;
  }

  // The internal-structure window of the project's function of that name, opened as the
  // workspace's subject; null when the function or the window is missing.
  mvviews::CIntStructDocument* OpenGraphOf(const wchar_t* name) const {
    CFunction* function = env->GetCurrentProject()->FindFunction(name);
    if (!function) return nullptr;
    mvshell::CMrvDocument* workspace = env->GetWorkspaceDocuments().front();
    workspace->AttachSubject(
        workspace->GetWorkspace()->FindElementByName(function->GetName(), L""));
    return dynamic_cast<mvviews::CIntStructDocument*>(
        app_->GetTemplate(mvshell::kTemplateInternalStructure)
            ->OpenDocumentFile(std::string(mvviews::kComponentDocumentPath), true));
  }

  mvshell::CMrvMainFrame* frame_ = nullptr;
};

TEST_F(ShownViewer, NamesAreWholeThePseudoCodeIsPaintedAndTheIdleViewerRests) {
  // The component table: the Name column holds its longest name at the first fill.
  mvviews::CDomainComponentListTable* table = Table();
  ASSERT_NE(table, nullptr);
  const winkit::ReportList& rows = table->GetListCtrl();
  ASSERT_GT(rows.ItemCount(), 5);
  int name = -1;
  for (int column = 0; column < rows.ColumnCount(); ++column)
    if (rows.ColumnText(column).rfind("Name", 0) == 0) name = column;
  ASSERT_GE(name, 0);
  constexpr int kCellInsets = 2 * 6;
  for (int row = 0; row < rows.ItemCount(); ++row) {
    const std::string text = rows.ItemText(row, name);
    EXPECT_LE(table->GetStringWidth(text) + kCellInsets, rows.columnWidth(name)) << text;
  }

  // The pseudo-code window of a function, in its default mode without numbers: what the list
  // shows of each row is the row's painting, texts and all.
  mvviews::CIntStructDocument* graph = OpenGraphOf(L"rpn_eval");
  ASSERT_NE(graph, nullptr);
  winkit::ChildFrame* child = graph->Views().front()->GetParentFrame();
  winkit::Command pseudoCode(32822);
  ASSERT_TRUE(child->RouteCommand(pseudoCode));
  auto* listing = dynamic_cast<mvviews::CCompPseudoCodeView*>(child->GetActiveView());
  ASSERT_NE(listing, nullptr);
  child->showMaximized();
  Pump();
  winkit::ReportList& lines = listing->GetListCtrl();
  ASSERT_GT(lines.ItemCount(), 3);
  EXPECT_EQ(lines.columnWidth(0), 0);
  EXPECT_NE(lines.ItemText(1, 1).find_first_not_of(' '), std::string::npos);
  for (int row = 0; row < lines.ItemCount(); ++row) {
    const std::string text = lines.ItemText(row, 1);
    EXPECT_LE(listing->GetStringWidth(text) + kCellInsets, lines.columnWidth(1)) << text;
  }
  const QImage shown = lines.viewport()->grab().toImage();
  shown.save(QString::fromStdString(Artifact("pseudo_code_no_numbers.png")), "PNG");
  for (int row = 0; row < 3; ++row) {
    const QRect place = lines.RowRect(row).intersected(lines.viewport()->rect());
    ASSERT_FALSE(place.isEmpty()) << row;
    const QImage painted = lines.PaintRow(row).copy(0, 0, place.width(), place.height());
    const QImage part = shown.copy(place).convertToFormat(painted.format());
    EXPECT_TRUE(part == painted) << "row " << row << " is not shown as painted";
    // The painting holds the line's text: more than one colour.
    bool twoColours = false;
    for (int y = 0; y < painted.height() && !twoColours; ++y)
      for (int x = 0; x < painted.width() && !twoColours; ++x)
        twoColours = painted.pixel(x, y) != painted.pixel(0, 0);
    EXPECT_TRUE(twoColours) << "row " << row;
  }

  // Left alone for ten seconds with the project and both windows open, the viewer paints
  // nothing and takes under a twentieth of a core.
  app_->EnableIdleProcessing();
  RunEventLoop(1000);
  PaintCounter paints;
  const double before = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  RunEventLoop(10000);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double used = ProcessorSeconds() - before;
  EXPECT_EQ(paints.count, 0);
  EXPECT_LT(used, 0.05 * wall) << used << " s of processor time in " << wall << " s";
  graph->OnCloseDocument();
}

// The control graph window of a real function, numbered by source lines: stretched to the window
// as it opens, its nodes come out square once "Retain Proportions" is on, and each box shows its
// number in pixels of its own.
TEST_F(ShownViewer, ControlGraphNodesAreSquareWhenProportionsAreKept) {
  mvviews::CIntStructDocument* graph = OpenGraphOf(L"checksum");
  ASSERT_NE(graph, nullptr);
  auto* view = dynamic_cast<mvviews::CCompControlGraphView*>(graph->Views().front());
  ASSERT_NE(view, nullptr);
  winkit::ChildFrame* child = view->GetParentFrame();
  child->showMaximized();
  Pump();
  winkit::Command lines(mvviews::CCompControlGraphView::kCmdSourceLines);
  ASSERT_TRUE(child->RouteCommand(lines));
  Pump();
  const auto deviceRect = [view](const mvshell::CGraphShape& shape) {
    static const winkit::FixedFontMetrics kMetrics;
    winkit::RecordingDC dc(view->ClientInfo(), kMetrics);
    view->OnPrepareDC(dc, nullptr);
    const winkit::Rect r = dc.LPtoDP(shape.GetRect());
    return QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                 QPoint(std::max(r.left, r.right), std::max(r.top, r.bottom)));
  };
  ASSERT_GT(view->GetShapes().size(), 3u);
  // As the window opens the drawing fills it both ways: a tall graph's boxes are wide bars.
  const QRect stretched = deviceRect(*view->GetShapes().front());
  EXPECT_GT(stretched.width(), 4 * stretched.height());
  frame_->grab().save(QString::fromStdString(Artifact("control_graph_stretched.png")), "PNG");

  winkit::Command keep(2001);
  ASSERT_TRUE(child->RouteCommand(keep));
  Pump();
  const QImage shown = view->grab().toImage();
  shown.save(QString::fromStdString(Artifact("control_graph_kept.png")), "PNG");
  for (const auto& shape : view->GetShapes()) {
    const QRect box = deviceRect(*shape);
    SCOPED_TRACE(shape->GetLabel() + " at " + std::to_string(box.x()) + "," +
                 std::to_string(box.y()));
    EXPECT_LE(std::abs(box.width() - box.height()), 1);
    if (shape->GetLabel().empty() || shape->GetLabel() == "/") continue;
    // The number: dark pixels strictly inside the frame.
    int dark = 0;
    for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
      for (int x = box.left() + 2; x < box.right() - 1; ++x)
        if (qGray(shown.pixel(x, y)) < 128) ++dark;
    EXPECT_GT(dark, 0);
  }
  graph->OnCloseDocument();
}

// Each label of the editing dialogs shows its text without the mnemonic mark, whole, beside
// the control it names (above it, or left of a button); their lists show more than four rows.
TEST_F(ShownViewer, DialogLabelsNameTheirControlsWhole) {
  for (const uint32_t number : {107u, 111u, 344u}) {
    SCOPED_TRACE("dialog " + std::to_string(number));
    winkit::Dialog dialog(*app_, number);
    dialog.show();
    Pump();
    const winkit::FormControls& controls = dialog.Controls();
    const std::string name = Artifact("dialog_" + std::to_string(number));
    mrv::test::WriteFile(name + ".dump", winkit::DumpControls(dialog, controls));
    dialog.grab().save(QString::fromStdString(name + ".png"), "PNG");
    const QFontMetrics metrics(dialog.font());
    for (size_t i = 0; i < controls.Size(); ++i) {
      const auto& [entry, widget] = controls.At(i);
      const QRect at = widget->geometry();
      if (entry.kind == winkit::ControlKind::kListBox) {
        EXPECT_GT(at.height(), 5 * metrics.height()) << "list box " << entry.id;
      }
      auto* label = dynamic_cast<QLabel*>(widget);
      if (!label) continue;
      const std::string shown = winkit::ShownText(*label);
      SCOPED_TRACE("label \"" + shown + "\"");
      EXPECT_EQ(shown.find('&'), std::string::npos);
      const QRect needed = metrics.boundingRect(QRect(0, 0, at.width(), 1000), Qt::TextWordWrap,
                                                QString::fromStdString(shown));
      EXPECT_LE(needed.width(), at.width());
      EXPECT_LE(needed.height(), at.height());
      if (i + 1 >= controls.Size()) continue;
      const QRect next = controls.At(i + 1).second->geometry();
      const bool above = next.left() == at.left() && next.top() >= at.bottom() &&
                         next.top() - at.bottom() <= metrics.height();
      const bool leftOf = next.top() == at.top() && next.left() >= at.right() &&
                          next.left() - at.right() <= metrics.height();
      EXPECT_TRUE(above || leftOf)
          << "label at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
          << ", its control at " << next.x() << "," << next.y();
    }
  }
}

}  // namespace
}  // namespace mvshell_test
