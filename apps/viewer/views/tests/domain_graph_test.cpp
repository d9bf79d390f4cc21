// The workspace graphs: the layout of a laid-out builder, the drawing as a recorded dump, the
// display options and their commands, marks repainting only the boxes that changed, node clicks
// as notifications, the builder's reference, tool tips and the stored state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvlayout/graph_builder.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_list.h"
#include "mvviews/domain_graph_views.h"
#include "mvviews/workspace_document.h"
#include "nubbase/format.h"
#include "project_session.h"
#include "real_code_session.h"
#include "shell_env.h"
#include "winkit/frame.h"
#include "winkit/qt_dc.h"
#include "winkit/recording.h"
#include "workspace_fixture.h"

namespace mvshell_test {

// A call graph view that logs what it marks for repainting: "all" or the device rectangle.
class LoggedGraphView : public mvviews::CDomainCallGraphView {
  WINKIT_DECLARE_DYNAMIC(LoggedGraphView)
 public:
  std::vector<std::string> invalidated;

 protected:
  void Invalidate(const winkit::Rect* device, bool erase) override {
    invalidated.push_back(
        device ? std::to_string(device->left) + "," + std::to_string(device->top) + "," +
                     std::to_string(device->right) + "," + std::to_string(device->bottom)
               : std::string(erase ? "all" : "all, no erase"));
    mvviews::CDomainCallGraphView::Invalidate(device, erase);
  }
};
WINKIT_IMPLEMENT_DYNCREATE(LoggedGraphView, mvviews::CDomainCallGraphView)

namespace {

using namespace mvshell;
using mvviews::CDomainCallGraphView;
using mvviews::CDomainDocument;
using mvviews::CDomainUseGraphView;

const std::string kViewsData = std::string(MRV_SOURCE_DIR) + "/apps/viewer/views/tests/data/";

std::string Dump(CCallGraphView& view) {
  winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  view.OnDraw(dc);
  return dc.Dump();
}

int CountCalls(const std::string& dump, const std::string& call) {
  std::istringstream in(dump);
  std::string line;
  int n = 0;
  while (std::getline(in, line))
    if (line.rfind(call + " ", 0) == 0) ++n;
  return n;
}

// The labels of the boxes in alphabetical order, hidden ones marked.
std::string Labels(const CCallGraphView& view) {
  std::vector<std::string> labels;
  for (const auto& shape : view.GetShapes())
    labels.push_back(shape->GetLabel() + (shape->IsHidden() ? "(hidden)" : ""));
  std::sort(labels.begin(), labels.end());
  std::string out;
  for (const std::string& label : labels) out += (out.empty() ? "" : " ") + label;
  return out;
}

// A session whose project holds the functions a, b, c, "K/m" and the external x, a calling b,
// c and "K/m" and b calling x: the workspace W over a, b, c and "K/m" has 2 levels, the widest
// of 3 nodes; the workspace X over a, b and x reaches an external component.
class GraphViews : public ProjectSession {
 protected:
  void SetUp() override {
    ProjectSession::SetUp();
    functions->viewClass = &LoggedGraphView::kClass;
    for (const char16_t* name : {u"a", u"b", u"c", u"K/m"})
      project->AddFunction(model.Function(name));
    project->AddFunction(model.Function(u"x", nullptr, true));
    model.Relate(F("a"), F("b"));
    model.Relate(F("a"), F("c"));
    model.Relate(F("a"), F("K/m"));
    model.Relate(F("b"), F("x"));
    project->BuildDefaultColumns();
  }
  LoggedGraphView& Open(CWorkSpace* ws) {
    env->SetCurrentWorkspace(ws);
    winkit::Document* opened = functions->OpenDocumentFile(std::nullopt, true);
    EXPECT_NE(opened, nullptr);
    document = dynamic_cast<CDomainDocument*>(opened);
    env->SetCurrentDocument(document);
    auto* view = dynamic_cast<LoggedGraphView*>(opened->Views().front());
    QWidget* frame = app_->MainFrame();
    frame->resize(900, 700);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    if (QWidget* child = view->parentWidget()) child->resize(600, 400);
    Pump();
    view->ZoomToFit();
    return *view;
  }
  CDomainElement* E(CWorkSpace* ws, const std::string& name) const {
    return ws->FindElementByName(Wide(name), L"");
  }
  static void Run(CCallGraphView& view, uint32_t id) {
    winkit::Command command(id);
    EXPECT_TRUE(view.RouteCommand(command)) << id;
  }
  static winkit::CommandState StateOf(CCallGraphView& view, uint32_t id) {
    winkit::CmdUI ui(id);
    view.RouteUpdate(ui);
    return ui.State();
  }
  // The centre of an element's box in client pixels.
  static winkit::Point CentreOf(CCallGraphView& view, const CDomainElement* element) {
    const CCallNodeShape* shape = view.FindShape(element);
    EXPECT_NE(shape, nullptr);
    winkit::FixedFontMetrics metrics;
    winkit::DeviceInfo info;
    info.horzRes = view.width();
    info.vertRes = view.height();
    winkit::RecordingDC dc(info, metrics);
    view.OnPrepareDC(dc, nullptr);
    const winkit::Rect r = dc.LPtoDP(shape->GetRect());
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  CDisplaySettings& Settings() { return app_->GetDisplaySettings(); }

  CDomainDocument* document = nullptr;
};

TEST_F(GraphViews, TheWorkedExampleScalesToItsSizesAndDrawsAsStored) {
  CWorkSpace* ws = Workspace("W", {F("a"), F("b"), F("c"), F("K/m")});
  LoggedGraphView& view = Open(ws);
  EXPECT_EQ(view.GetNodeWidth(), 900);
  EXPECT_EQ(view.GetNodeHeight(), 300);
  EXPECT_EQ(view.GetHorizontalGap(), 300);
  EXPECT_EQ(view.GetVerticalGap(), 600);
  const winkit::Rect drawing = view.GetDrawingRect();
  EXPECT_EQ(drawing.right, 3900);
  EXPECT_EQ(drawing.bottom, 2400);
  // The root alone in the middle of the first level, the three callees spread over the second.
  std::vector<std::string> boxes;
  for (const auto& shape : view.GetShapes()) {
    const winkit::Rect r = shape->GetRect();
    boxes.push_back(shape->GetLabel() + " " + std::to_string(r.left) + "," + std::to_string(r.top));
  }
  std::sort(boxes.begin(), boxes.end());
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"K/m 300,1500", "a 1500,600", "b 2700,1500", "c 1500,1500"}));
  const std::string dump = Dump(view);
  const std::string path = kViewsData + "call_graph_worked.dump";
  if (dump != mrv::test::ReadFile(path))
    mrv::test::WriteFile(testing::TempDir() + "call_graph_worked.dump", dump);
  EXPECT_EQ(dump, mrv::test::ReadFile(path))
      << "actual in " << testing::TempDir() << "call_graph_worked.dump";
}

TEST_F(GraphViews, LabelCommandsWriteTheirRadioGroupAndTheCurrentModeChangesNothing) {
  Settings().SetOption(32903, 1);  // names
  CWorkSpace* ws = Workspace("W", {F("a"), F("b"), F("c"), F("K/m")});
  LoggedGraphView& view = Open(ws);
  ASSERT_EQ(view.GetLabelMode(), kLabelNames);
  EXPECT_EQ(Labels(view), "a b c m");
  EXPECT_TRUE(StateOf(view, kCmdGraphNames).radio);
  view.invalidated.clear();
  Run(view, kCmdGraphNames);
  EXPECT_TRUE(view.invalidated.empty());
  EXPECT_EQ(Settings().GetOption(32902), -1);
  EXPECT_EQ(Settings().GetOption(32904), -1);

  struct Case {
    uint32_t command;
    int mode;
    std::vector<int32_t> options;  // 32902, 32903, 32904 afterwards
    std::string labels;
  };
  const Case cases[] = {
      {kCmdGraphNodeNumbers, kLabelNodeNumbers, {0, 0, 1}, "1 2 3 4"},
      {kCmdGraphLongNames, kLabelLongNames, {1, 0, 0}, "K/m a b c"},
      {kCmdGraphNames, kLabelNames, {0, 1, 0}, "a b c m"},
  };
  for (const Case& c : cases) {
    view.invalidated.clear();
    Run(view, c.command);
    EXPECT_EQ(view.GetLabelMode(), c.mode) << c.command;
    EXPECT_EQ((std::vector<int32_t>{Settings().GetOption(32902), Settings().GetOption(32903),
                                    Settings().GetOption(32904)}),
              c.options)
        << c.command;
    EXPECT_EQ(Labels(view), c.labels) << c.command;
    EXPECT_EQ(view.invalidated, (std::vector<std::string>{"all"})) << c.command;
    EXPECT_TRUE(StateOf(view, c.command).radio) << c.command;
  }
  // The longest label sizes the node font.
  Run(view, kCmdGraphLongNames);
  EXPECT_EQ(view.GetLongestLabel(), "K/m");
}

TEST_F(GraphViews, ClassWorkspacesNeverShowCoverageAndTakeNumbersFromTheirOwnOption) {
  functions->viewClass = &CDomainCallGraphView::kClass;
  Settings().SetOption(32906, 1);
  Settings().SetOption(32905, 1);
  CClass* k = model.Class(u"K");
  CClass* l = model.Class(u"L");
  project->AddClass(k);
  project->AddClass(l);
  CWorkSpace* classes = Workspace("C", {k, l}, kWorkspaceKindClass);
  env->SetCurrentWorkspace(classes);
  mvshell::CViewerDocTemplate* classTemplate = app_->GetTemplate(mvshell::kTemplateClassWorkspace);
  classTemplate->documentClass = &CDomainDocument::kClass;
  classTemplate->viewClass = &CDomainCallGraphView::kClass;
  winkit::Document* opened = classTemplate->OpenDocumentFile(std::nullopt, true);
  ASSERT_NE(opened, nullptr);
  auto* view = dynamic_cast<CDomainCallGraphView*>(opened->Views().front());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->IsFunctionWorkspace(), 0);
  EXPECT_EQ(view->GetShowCoverage(), 0);
  EXPECT_EQ(view->GetShowNumbers(), 0);
  Settings().SetOption(1011, 1);
  view->RefreshView();
  EXPECT_EQ(view->GetShowNumbers(), 1);
  EXPECT_EQ(view->GetShowCoverage(), 0);
  // Its own commands write the class options.
  Run(*view, kCmdGraphNumbersClass);
  EXPECT_EQ(Settings().GetOption(1011), 0);
  Run(*view, kCmdGraphExternalsClass);
  EXPECT_EQ(Settings().GetOption(1012), 0);
  EXPECT_EQ(Settings().GetOption(32901), -1);
  EXPECT_EQ(view->GetOptionPages()[1], 347u);
  opened->OnCloseDocument();
}

TEST_F(GraphViews, WithoutTheFullGraphTheExternalBoxAndArcAreHiddenAndItsAreaHitsNothing) {
  Settings().SetOption(32901, 0);
  CWorkSpace* ws = Workspace("X", {F("a"), F("b"), F("x")});
  LoggedGraphView& view = Open(ws);
  EXPECT_EQ(Labels(view), "a b x(hidden)");
  EXPECT_EQ(CountCalls(Dump(view), "LineTo"), 1);  // a to b only
  // A click on the hidden box sends nothing.
  Log().clear();
  view.OnLButtonDown(mvviews::kMouseLeftButton, CentreOf(view, E(ws, "x")));
  EXPECT_TRUE(document->GetElementList()->empty());
  CToolInfo tip;
  EXPECT_EQ(view.OnToolHitTest(CentreOf(view, E(ws, "x")), &tip), -1);

  Run(view, kCmdGraphExternals);
  EXPECT_EQ(Settings().GetOption(32901), 1);
  EXPECT_EQ(StateOf(view, kCmdGraphExternals).check, 1);
  EXPECT_EQ(Labels(view), "a b x");
  EXPECT_EQ(CountCalls(Dump(view), "LineTo"), 2);
  EXPECT_EQ(view.OnToolHitTest(CentreOf(view, E(ws, "x")), &tip), 1);
  EXPECT_EQ(tip.text, "x");
  EXPECT_EQ(tip.window, &view);
}

TEST_F(GraphViews, ClicksSendWhatTheirKeysSayAndTheMarksRepaintOnlyTheBoxesThatChanged) {
  CWorkSpace* ws = Workspace("W", {F("a"), F("b"), F("c"), F("K/m")});
  LoggedGraphView& view = Open(ws);
  auto* logger = dynamic_cast<LogWorkspaceDocument*>(functions->OpenDocumentFileWith(
      std::nullopt, &LogWorkspaceDocument::kClass, &CMrvBlankView::kClass, nullptr, true));
  ASSERT_NE(logger, nullptr);
  logger->name = "log";
  env->SetCurrentDocument(document);
  CDomainElement* b = E(ws, "b");
  CDomainElement* c = E(ws, "c");

  struct Case {
    const char* what;
    CDomainElement* node;
    uint32_t flags;
    std::vector<std::string> heard;
    bool bSelected;
    const char* current;
  };
  const uint32_t left = mvviews::kMouseLeftButton;
  const Case cases[] = {
      {"plain click on b", b, left, {"log:33007", "log:33003"}, true, "b"},
      {"Ctrl+click on the selected b", b, left | mvviews::kMouseControl, {"log:33003"}, true, "b"},
      {"Ctrl+click on c", c, left | mvviews::kMouseControl, {"log:33003"}, true, "c"},
      {"Shift+click on the current c", c, left | mvviews::kMouseShift, {"log:33007"}, true, "c"},
      {"Shift+click on b", b, left | mvviews::kMouseShift, {"log:33007"}, false, "c"},
  };
  for (const Case& k : cases) {
    Log().clear();
    view.invalidated.clear();
    view.OnLButtonDown(k.flags, CentreOf(view, k.node));
    std::vector<std::string> heard;
    for (const std::string& line : Log())
      if (line.rfind("log:", 0) == 0) heard.push_back(line);
    EXPECT_EQ(heard, k.heard) << k.what;
    const std::vector<CDomainElement*>& selection = *document->GetElementList();
    EXPECT_EQ(std::count(selection.begin(), selection.end(), b) == 1, k.bSelected) << k.what;
    ASSERT_NE(document->GetCurrentElement(), nullptr) << k.what;
    EXPECT_EQ(Narrow(document->GetCurrentElement()->GetName()), k.current) << k.what;
    // The marks follow the document, and only boxes whose mark changed are repainted.
    EXPECT_EQ(view.FindShape(b)->IsSelected(), k.bSelected) << k.what;
    EXPECT_TRUE(view.FindShape(E(ws, k.current))->IsCurrent()) << k.what;
    for (const std::string& repaint : view.invalidated) EXPECT_NE(repaint, "all") << k.what;
  }
  // Selecting c changes one box: its repaint draws no arcs; the paint after it draws them.
  view.invalidated.clear();
  view.OnLButtonDown(left | mvviews::kMouseShift, CentreOf(view, c));
  EXPECT_EQ(view.invalidated.size(), 1u);
  EXPECT_EQ(CountCalls(Dump(view), "LineTo"), 0);
  EXPECT_EQ(CountCalls(Dump(view), "LineTo"), 3);
}

TEST_F(GraphViews, APaintReachingBeyondTheMarkedBoxesStillDrawsTheArcs) {
  CWorkSpace* ws = Workspace("W", {F("a"), F("b"), F("c"), F("K/m")});
  LoggedGraphView& view = Open(ws);
  Pump();
  // The vertical arc from a to c runs down the middle of the drawing, between the levels.
  const winkit::Point a = CentreOf(view, E(ws, "a"));
  const winkit::Point c = CentreOf(view, E(ws, "c"));
  const auto arcShown = [&view, a, c]() {
    const QImage image = view.grab().toImage();
    const int y = (a.y + c.y) / 2;
    for (int x = a.x - 3; x <= a.x + 3; ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) return true;
    return false;
  };
  ASSERT_TRUE(arcShown());
  // A box marked, then the whole window painted (as when it is uncovered) before the box's own
  // repaint: the arcs are drawn.
  std::vector<CDomainElement*> selection = {E(ws, "b")};
  env->SendWith(kNotifySelection, document, nullptr, &selection);
  EXPECT_TRUE(arcShown());
}

TEST_F(GraphViews, ClosingTheLastGraphViewGivesItsReferenceBackAndLeavesTheBuilder) {
  CWorkSpace* ws = Workspace("W", {F("a"), F("b"), F("c"), F("K/m")});
  LoggedGraphView& view = Open(ws);
  EXPECT_TRUE(view.HoldsGraphBuilder());
  EXPECT_EQ(env->GraphBuilders().GetReferenceCount(ws), 1);
  EXPECT_EQ(env->GraphBuilders().GetMode(ws), CGraphBuilderMap::kModeCallOrInheritance);
  EXPECT_EQ(view.GetCompanionViewClass(), &mvviews::CDomainComponentListTable::kClass);
  // A second graph window on the workspace shares the builder.
  winkit::Document* second = functions->OpenDocumentFile(std::nullopt, true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(env->GraphBuilders().GetReferenceCount(ws), 2);
  // A window of another view keeps the workspace open.
  winkit::Document* other = functions->OpenDocumentFileWith(
      std::nullopt, &LogWorkspaceDocument::kClass, &CMrvBlankView::kClass, nullptr, true);
  ASSERT_NE(other, nullptr);
  second->OnCloseDocument();
  EXPECT_EQ(env->GraphBuilders().GetReferenceCount(ws), 1);
  document->OnCloseDocument();
  Pump();
  EXPECT_EQ(env->GraphBuilders().GetReferenceCount(ws), 0);
  EXPECT_NE(env->GraphBuilders().Find(ws), nullptr);
}

TEST_F(GraphViews, ARebuiltBuilderIsLaidOutAgainBeforeItsShapesAreUsed) {
  CWorkSpace* ws = Workspace("W", {F("a"), F("b"), F("c"), F("K/m")});
  LoggedGraphView& view = Open(ws);
  const uint64_t before = env->GraphBuilders().Find(ws)->GetGeneration();
  // A project change rebuilds every builder without telling the graph views.
  env->GraphBuilders().Rebuild(nullptr);
  ASSERT_NE(env->GraphBuilders().Find(ws)->GetGeneration(), before);
  std::vector<CDomainElement*> selection = {E(ws, "c")};
  env->SendWith(kNotifySelection, document, nullptr, &selection);
  EXPECT_TRUE(view.FindShape(E(ws, "c"))->IsSelected());
  EXPECT_EQ(view.GetShapes().size(), 4u);
}

TEST_F(GraphViews, AStoredViewReadsBackItsLabelModeAndABadModeReadsLongNames) {
  CWorkSpace* ws = Workspace("W", {F("a"), F("b"), F("c"), F("K/m")});
  LoggedGraphView& view = Open(ws);
  view.SetLabelMode(kLabelNames);
  view.SetShowPPPNumbers(true);
  view.SetFullGraph(false);
  const std::string stored = view.SaveState();
  ASSERT_EQ(stored.size(), 16u);
  view.SetLabelMode(kLabelNodeNumbers);
  view.SetShowPPPNumbers(false);
  view.SetFullGraph(true);
  ASSERT_TRUE(view.LoadState(stored));
  EXPECT_EQ(view.GetLabelMode(), kLabelNames);
  EXPECT_EQ(view.GetShowNumbers(), 1);
  EXPECT_EQ(view.GetFullGraph(), 0);
  std::string bad = stored;
  bad[12] = 7;
  ASSERT_TRUE(view.LoadState(bad));
  EXPECT_EQ(view.GetLabelMode(), kLabelLongNames);
  EXPECT_FALSE(view.LoadState(stored.substr(0, 12)));
  EXPECT_EQ(view.GetLabelMode(), kLabelLongNames);
}

TEST_F(GraphViews, TheUseGraphIsAClassWorkspaceViewOverTheUseBuilder) {
  CClass* k = model.Class(u"K");
  project->AddClass(k);
  CWorkSpace* classes = Workspace("C", {k}, kWorkspaceKindClass);
  env->SetCurrentWorkspace(classes);
  mvshell::CViewerDocTemplate* classTemplate = app_->GetTemplate(mvshell::kTemplateClassWorkspace);
  classTemplate->documentClass = &CDomainDocument::kClass;
  classTemplate->viewClass = &CDomainUseGraphView::kClass;
  winkit::Document* opened = classTemplate->OpenDocumentFile(std::nullopt, true);
  ASSERT_NE(opened, nullptr);
  auto* view = dynamic_cast<CDomainUseGraphView*>(opened->Views().front());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetViewNameId(), mvviews::kStringUseGraphName);
  EXPECT_EQ(env->GraphBuilders().GetMode(classes), CGraphBuilderMap::kModeUse);
  EXPECT_EQ(env->GraphBuilders().GetReferenceCount(classes), 1);
  std::wstring first = L"x";
  std::wstring second = L"y";
  view->GetItemNames(first, second);
  EXPECT_TRUE(first.empty() && second.empty());
  opened->OnCloseDocument();
  EXPECT_EQ(env->GraphBuilders().GetReferenceCount(classes), 0);
}

}  // namespace
}  // namespace mvshell_test

namespace mvshell_test {
namespace {

// The arcs of a drawing, one per MoveTo: "pen style and colour: points", then the number
// written with its place and alignment.
std::vector<std::string> Arcs(const std::string& dump) {
  std::vector<std::string> arcs;
  std::istringstream in(dump);
  std::string line;
  std::string pen;
  std::string align;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string call;
    fields >> call;
    if (call == "Rectangle") break;  // the boxes come after the arcs
    std::string x;
    std::string y;
    if (call == "SelectPen") {
      std::string style;
      std::string width;
      fields >> style >> width >> pen;
      pen = style + " " + pen;
    } else if (call == "SetTextAlign") {
      fields >> align;
    } else if (call == "MoveTo") {
      fields >> x >> y;
      arcs.push_back(pen + ": " + x + "," + y);
    } else if (call == "LineTo" && !arcs.empty()) {
      fields >> x >> y;
      arcs.back() += " " + x + "," + y;
    } else if (call == "TextOut" && !arcs.empty()) {
      fields >> x >> y;
      arcs.back() += " | " + x + "," + y + " " + align + " " + line.substr(line.find('"'));
    }
  }
  return arcs;
}

TEST_F(GraphViews, ArcsTakeTheirPenByKindAndCarryTheirRelationNumbers) {
  // a calls x directly too, and b calls a back.
  model.Relate(F("a"), F("x"));
  model.Relate(F("b"), F("a"));
  CWorkSpace* ws = Workspace("X", {F("a"), F("b"), F("x")});
  LoggedGraphView& view = Open(ws);
  Run(view, kCmdGraphNumbers);
  EXPECT_EQ(Settings().GetOption(32905), 1);
  EXPECT_EQ(StateOf(view, kCmdGraphNumbers).check, 1);
  // b calls a back, so b heads the graph: b, a and x stand one per level in one column (node
  // 666 x 222, gaps 222 and 444). Direct arcs are straight and black; b to a, upward, is red
  // and goes round on the right of the boxes (a's level is even); a to x over two levels is
  // blue and passes right of the column. Each number stands a fifth along its middle segment.
  EXPECT_EQ(Arcs(Dump(view)),
            (std::vector<std::string>{
                R"(0 0x00000000: 555,1332 555,1776 | 555,1420 0x00000018 "5")",
                R"(0 0x000000ff: 555,1332 833,1406 833,370 555,444 | 833,1198 0x00000000 "1")",
                R"(0 0x00000000: 555,666 555,1110 | 555,754 0x00000018 "6")",
                R"(0 0x00ff0000: 555,666 999,740 999,1702 555,1776 | 999,932 0x00000018 "4")",
            }));
  // With coverage shown, no call having run, every arc takes the dotted "not covered" pen.
  Run(view, kCmdGraphCoverage);
  EXPECT_EQ(Settings().GetOption(32906), 1);
  Run(view, kCmdGraphNumbers);
  for (const std::string& arc : Arcs(Dump(view))) {
    EXPECT_EQ(arc.rfind("2 0x000000ff: ", 0), 0u) << arc;
    EXPECT_EQ(arc.find('|'), std::string::npos) << arc;
  }
}

}  // namespace
}  // namespace mvshell_test

namespace mvshell_test {
namespace {

// The call graph of a new function workspace over the analyzer's results of real sources.
class GraphViewsOnRealCode : public RealCodeSession {
 protected:
  void SetUp() override { StartSession(CDomainCallGraphView::kClass); }

  // The project's function workspace in a call graph view: one box per placed node.
  CDomainCallGraphView* OpenGraph(const std::string& project) {
    EXPECT_TRUE(env->OpenProject(project, true));
    const std::vector<CMrvDocument*> documents = env->GetWorkspaceDocuments();
    EXPECT_EQ(documents.size(), 1u);
    if (documents.size() != 1) return nullptr;
    auto* view = dynamic_cast<CDomainCallGraphView*>(documents.front()->Views().front());
    EXPECT_NE(view, nullptr);
    if (!view) return nullptr;
    // One box per node the builder placed.
    int placed = 0;
    const CGraphBuilder* builder = view->GetGraphBuilder();
    EXPECT_NE(builder, nullptr);
    for (const CCallNode* node :
         DrainNewIterator(builder ? builder->NewViewNodeIterator() : nullptr))
      if (node->GetLevel() != 0 || node->GetPosition() != 0) ++placed;
    EXPECT_GT(placed, 0);
    EXPECT_EQ(static_cast<int>(view->GetShapes().size()), placed);
    return view;
  }
  // Where pictures go to be looked at: $WINKIT_ARTIFACTS, else the scratch folder.
  static std::string Artifacts(const mrv::test::ScratchDir& dir) {
    const char* set = std::getenv("WINKIT_ARTIFACTS");
    const std::string out = set && *set ? set : dir.Path().string();
    std::filesystem::create_directories(out);
    return out;
  }
};

TEST_F(GraphViewsOnRealCode, TheExamplesDrawOneLabelledBoxPerPlacedNodeOnScreen) {
  if (examples_.empty()) GTEST_SKIP() << "no analyzer results";
  CDomainCallGraphView* view = OpenGraph(examples_);
  ASSERT_NE(view, nullptr);
  QWidget* frame = app_->MainFrame();
  frame->resize(1000, 700);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  if (QWidget* child = view->parentWidget()) child->resize(900, 600);
  Pump();
  view->ZoomToFit();
  const std::string dump = view->RecordDraw();
  EXPECT_EQ(CountCalls(dump, "ExtTextOut"), static_cast<int>(view->GetShapes().size()));
  EXPECT_GT(CountCalls(dump, "LineTo"), 0);
  const std::string out = Artifacts(*examplesDir_);
  mrv::test::WriteFile(out + "/examples_call_graph.dump", dump);
  const QImage picture = view->grab().toImage();
  EXPECT_TRUE(picture.save(QString::fromStdString(out + "/examples_call_graph.png")));
  // Something besides the background was painted.
  bool painted = false;
  for (int y = 0; y < picture.height() && !painted; y += 2)
    for (int x = 0; x < picture.width() && !painted; x += 2)
      painted = picture.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_TRUE(painted);
}

TEST_F(GraphViewsOnRealCode, SqlitesCallGraphIsWrittenAsAnSvgDocument) {
  if (sqlite_.empty()) GTEST_SKIP() << "the SQLite amalgamation or its analysis cannot be had";
  CDomainCallGraphView* view = OpenGraph(sqlite_);
  ASSERT_NE(view, nullptr);
  const std::optional<winkit::Picture> picture = view->CreateMetafile();
  ASSERT_TRUE(picture.has_value());
  const winkit::Rect drawing = view->GetDrawingRect();
  const winkit::Size size = ShrinkExtent(NormalizeExtent({drawing.right, drawing.bottom}));
  const std::string path = Artifacts(*sqliteDir_) + "/sqlite_call_graph.svg";
  std::string error;
  ASSERT_TRUE(
      winkit::SavePictureSvg(*picture, size, ShellEnv::Fonts(), ShellEnv::Metrics(), path, error))
      << error;
  const std::string svg = mrv::test::ReadFile(path);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

}  // namespace
}  // namespace mvshell_test
